// The desktop's message dialogs as the user meets them: real widgets on the
// offscreen platform, driven with keys and clicks while the dialog runs its
// modal loop.

#include "platform/qt/dialogs/QtDialogFactory.h"
#include "platform/qt/dialogs/QtSystemMessageBox.h"
#include "services/ApplicationObject.h"
#include "services/ErrorReport.h"
#include "services/Exceptions.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace kelvaro;

namespace {

// The result a test's own watcher gives a dialog that its checks left open.
constexpr int leftOpenResult = 99;

// Runs check on the next modal window that opens, from inside its modal loop,
// and closes the window afterwards should the check have left it open.
void whenModalOpens(std::function<void(QWidget*)> check)
{
    // The call that opens a dialog blocks until it is answered, so the check has to be armed
    // beforehand. The dialog's own modal loop then delivers these timeouts, one every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        // Stopped before the check runs, because a check may process events itself and a further
        // timeout would start it a second time.
        timer->stop();
        // The timer is emitting the signal that runs this lambda, so it must not be deleted
        // directly here.
        timer->deleteLater();
        check(modal);
        // A failed QVERIFY returns only from the check, not from the test, and would leave the
        // dialog waiting for ever. Ending it with leftOpenResult lets the blocked call return and
        // the test go on to its comparisons.
        if (modal->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(leftOpenResult);
        }
    });
    timer->start();
}

// An icon's picture as a button shows it. The first rendering of an icon and
// the later ones, from the pixmap cache, need not agree to the pixel; the
// picture is taken once the icon has been rendered before, as a button's has.
QImage pictureOf(const QIcon& icon)
{
    (void)icon.pixmap(16, 16);
    // The fixed pixel format gives both pictures of a comparison the same channel depth.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Takes the style's icon through the same two renderings as a button's icon, so that samePicture
// compares like with like.
QImage standardPicture(QStyle::StandardPixmap which)
{
    return pictureOf(QApplication::style()->standardIcon(which));
}

// Two renderings of one picture may differ by the rounding of their scaling;
// different pictures differ by far more than this in some pixel.
constexpr int scalingTolerance = 24;

// Each channel, alpha included, may differ by up to 24: 200 against 224 still counts as the same,
// 200 against 225 does not. A single pixel beyond that decides.
bool samePicture(const QImage& a, const QImage& b)
{
    // A null picture never matches, not even another null one, so a missing icon cannot pass as
    // equal.
    if (a.isNull() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > scalingTolerance
                || std::abs(qGreen(p) - qGreen(q)) > scalingTolerance
                || std::abs(qBlue(p) - qBlue(q)) > scalingTolerance
                || std::abs(qAlpha(p) - qAlpha(q)) > scalingTolerance)
                return false;
        }
    }
    return true;
}

// Relies on the object names that the dialog gives its buttons; the result is null when there is
// no such button.
QPushButton* buttonNamed(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Keys go to the widget with the focus, as they would from a keyboard, or to the dialog itself
// when nothing has it.
void press(QWidget* dialog, Qt::Key key)
{
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

// The first row of a region of a window's picture that differs from the
// window's background: the top of what is drawn there. -1 when nothing is.
int firstInkRow(const QImage& picture, const QRect& region)
{
    // Takes the pixel near the corner as background, so nothing may be drawn at that place.
    const QRgb background = picture.pixel(1, 1);
    // Keeps the reads within the picture. A region wholly outside gives an empty rectangle, the
    // loops do not run and the result is -1.
    const QRect inside = region.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (picture.pixel(x, y) != background)
                return y;
    return -1;
}

// How far the text's first line stands below the icon's top in a shown box.
int textBelowIcon(QWidget* box, QWidget* icon, QWidget* text)
{
    // Geometry is relative to the parent widget, so icon and text must be direct children of the
    // box for their rectangles to fit this picture.
    const QImage picture = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int iconTop = firstInkRow(picture, icon->geometry());
    const int textTop = firstInkRow(picture, text->geometry());
    // A distance of -1000 marks a failed measurement. With the icon's ink starting at row 20 and
    // the text's at row 28, the result would be 8.
    if (iconTop < 0 || textTop < 0)
        return -1000;
    return textTop - iconTop;
}

// Refuses to build a dialog, which forces MessageDialog to turn to the installed system message
// box.
class ThrowingFactory final : public DialogFactory {
public:
    std::unique_ptr<MessageForm> createMessageDialog(const std::string&, MsgDlgType, MsgDlgButtons) override
    {
        throw EOutOfResources("Out of window resources");
    }
};

} // namespace

// Most tests follow one pattern: arm a check with whenModalOpens, call MessageDialog, which blocks
// while the check reads and answers the dialog, then compare the result. Slots ending in _data
// supply the rows for the test of the same name. Values needed after the dialog has gone are
// copied out by the check into locals of the test.
class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The factory and the box are registered by address and owned by this test object;
        // cleanup() takes both registrations back.
        installDialogFactory(&m_factory);
        installSystemMessageBox(&m_box);
        // One test object serves all tests, so topics recorded by an earlier one must go.
        m_helpOpened.clear();
        applicationObject().setHelpHandler([this](int context) { m_helpOpened.push_back(context); });
    }
    void cleanup()
    {
        // Runs after a failed test too, and also removes a local factory or box that the test had
        // put in place of the members.
        installDialogFactory(nullptr);
        installSystemMessageBox(nullptr);
        // An empty handler replaces the lambda that holds this object's address.
        applicationObject().setHelpHandler({});
    }

    void reportDialogHasOneOkPictureButtonForEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        // The key is stored as an int because QFETCH must ask for the very type of the column.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void reportDialogHasOneOkPictureButtonForEnterAndEsc()
    {
        QFETCH(int, key);
        whenModalOpens([key](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Error"));
            // This flag turns off the default title bar hints, so the missing close button and
            // system menu checked next are a deliberate choice of the dialog.
            QVERIFY(dialog->windowFlags().testFlag(Qt::CustomizeWindowHint));
            QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowSystemMenuHint));

            auto* image = dialog->findChild<QLabel*>(QStringLiteral("Image"));
            QVERIFY(image != nullptr);
            // The style's icon is requested at the size the label already shows, so both pictures
            // are scaled down from equal sizes.
            QCOMPARE(image->pixmap().toImage().scaled(16, 16),
                QApplication::style()
                    ->standardIcon(QStyle::SP_MessageBoxCritical)
                    .pixmap(image->pixmap().size())
                    .toImage()
                    .scaled(16, 16));
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("Message"));
            QVERIFY(message != nullptr);
            QVERIFY(message->wordWrap());
            // The exception below says "Disk full" without a full stop; the one expected here is
            // added as the text passes through ReportText.
            QCOMPARE(message->text(), QStringLiteral("Disk full."));

            // The search covers all descendants, so a stray Help or close button would be counted
            // as well.
            const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 1);
            QPushButton* ok = buttons.front();
            QCOMPARE(ok->objectName(), QStringLiteral("OK"));
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(!ok->icon().isNull());
            // Compared with a tolerance, since the button's icon and the style's may be scaled
            // with different rounding.
            QVERIFY(samePicture(pictureOf(ok->icon()), standardPicture(QStyle::SP_DialogOkButton)));
            QVERIFY(ok->isDefault());
            QVERIFY(ok->height() >= 25);
            // Enter and Esc must both end in the same OK result, checked after the call returns.
            press(dialog, Qt::Key(key));
        });
        const std::uint16_t result = MessageDialog(ReportText(Exception("Disk full")), "Error",
            MsgDlgType::Error, { MsgDlgBtn::OK }, 0, 0, false, 0);
        QCOMPARE(int(result), ModalResult::ok);
    }

    void showErrorShowsTheReportDialog()
    {
        // Stays empty if no dialog opens, and the title comparison below then fails.
        QString seenTitle;
        whenModalOpens([&](QWidget* dialog) {
            seenTitle = dialog->windowTitle();
            press(dialog, Qt::Key_Return);
        });
        ShowError("Sound not found.", 0);
        QCOMPARE(seenTitle, QStringLiteral("Error"));
        // Nothing recorded here means that the real dialog appeared and the fallback box was not
        // asked.
        QVERIFY(m_box.shown.empty());
    }

    void yesNoHasYesAsDefaultAndEscDoesNothing()
    {
        whenModalOpens([](QWidget* dialog) {
            QPushButton* yes = buttonNamed(dialog, "Yes");
            QPushButton* no = buttonNamed(dialog, "No");
            // Ends the check before a null button is used; the watcher then closes the dialog.
            QVERIFY(yes && no);
            QVERIFY(yes->isDefault());
            QCOMPARE(yes->text(), QStringLiteral("&Yes"));
            QVERIFY(samePicture(pictureOf(yes->icon()), standardPicture(QStyle::SP_DialogYesButton)));
            QVERIFY(samePicture(pictureOf(no->icon()), standardPicture(QStyle::SP_DialogNoButton)));
            // Makes sure that the two matches above mean something: were Yes and No drawn alike,
            // both would pass with the icons swapped.
            QVERIFY(!samePicture(pictureOf(yes->icon()), pictureOf(no->icon())));
            // There is no Cancel button here, so Esc has no answer to give.
            QTest::keyClick(dialog, Qt::Key_Escape);
            // Lets a close that the key might have caused take effect before the dialog is
            // checked.
            QCoreApplication::processEvents();
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(no, Qt::LeftButton);
        });
        const std::uint16_t result = MessageDialog("Really?", "Confirm", MsgDlgType::Confirmation,
            { MsgDlgBtn::Yes, MsgDlgBtn::No }, 0, 0, false, 0);
        // The No comes from the click; had Esc ended the dialog, the check above would have failed
        // first.
        QCOMPARE(int(result), ModalResult::no);
    }

    void yesNoCancelAnswersEscWithCancel()
    {
        // The same key as in the Yes and No dialog, but with a Cancel button in the set it now has
        // an answer.
        whenModalOpens([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        const std::uint16_t result = MessageDialog("Save?", "Confirm", MsgDlgType::Confirmation,
            { MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel }, 0, 0, false, 0);
        QCOMPARE(int(result), ModalResult::cancel);
    }

    void noToAllAndYesToAllAreFourPixelsWider()
    {
        whenModalOpens([](QWidget* dialog) {
            QPushButton* yes = buttonNamed(dialog, "Yes");
            QPushButton* no = buttonNamed(dialog, "No");
            QPushButton* noToAll = buttonNamed(dialog, "NoToAll");
            QPushButton* yesToAll = buttonNamed(dialog, "YesToAll");
            QVERIFY(yes && no && noToAll && yesToAll);
            QCOMPARE(no->width(), yes->width());
            // The two long captions get four more pixels than Yes, whatever the width of Yes is.
            QCOMPARE(noToAll->width(), yes->width() + 4);
            QCOMPARE(yesToAll->width(), yes->width() + 4);
            // At their factory positions: one step apart, in list order.
            const int step = no->x() - yes->x();
            QVERIFY(step > 0);
            // The extra width does not push the next button along: with Yes at 10 and a step of
            // 80, NoToAll stands at 170 and YesToAll at 250.
            QCOMPARE(noToAll->x(), yes->x() + 2 * step);
            QCOMPARE(yesToAll->x(), yes->x() + 3 * step);
            QCOMPARE(noToAll->y(), yes->y());
            // The accelerator is the letter after the ampersand, here O, so that it does not clash
            // with the N of No.
            QCOMPARE(noToAll->text(), QStringLiteral("N&o to All"));
            QTest::mouseClick(yesToAll, Qt::LeftButton);
        });
        const std::uint16_t result = MessageDialog("Replace?", "Confirm", MsgDlgType::Confirmation,
            { MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::NoToAll, MsgDlgBtn::YesToAll }, 0, 0, false, 0);
        QCOMPARE(int(result), ModalResult::yesToAll);
    }

    void helpButtonOpensTheTopicAndLeavesTheDialogOpen()
    {
        // Starts as false, so a check that breaks off early also fails the test.
        bool stayedOpen = false;
        whenModalOpens([&](QWidget* dialog) {
            QPushButton* help = buttonNamed(dialog, "Help");
            QVERIFY(help != nullptr);
            QCOMPARE(help->text(), QStringLiteral("&Help"));
            QVERIFY(samePicture(pictureOf(help->icon()), standardPicture(QStyle::SP_DialogHelpButton)));
            QTest::mouseClick(help, Qt::LeftButton);
            // Gives a wrongly closing dialog the chance to disappear before its visibility is
            // read.
            QCoreApplication::processEvents();
            stayedOpen = dialog->isVisible();
            // Help gives no answer, so another button has to end the modal loop.
            QTest::mouseClick(buttonNamed(dialog, "OK"), Qt::LeftButton);
        });
        // The button set names only OK. The help context of 4000 brings the Help button; the
        // report dialog test passes 0 and finds a single button.
        const std::uint16_t result = MessageDialog(
            "See the help.", "Error", MsgDlgType::Error, { MsgDlgBtn::OK }, 4000, 0, false, 0);
        QCOMPARE(int(result), ModalResult::ok);
        QVERIFY(stayedOpen);
        // Comparing the whole list shows that the topic was opened exactly once.
        QCOMPARE(m_helpOpened, std::vector<int> { 4000 });
    }

    void focusButtonDecidesWhatEnterAnswers_data()
    {
        QTest::addColumn<bool>("focusWanted");
        QTest::addColumn<int>("focusButton");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("result");
        // The number stands for a kind of button: 1 is No, so the focus leaves the default Yes and
        // Enter answers No.
        QTest::newRow("No wanted") << true << 1 << QStringLiteral("No") << ModalResult::no;
        // 2 stands for OK, which a dialog with Yes and No lacks; the focus stays on Yes and the
        // request is ignored.
        QTest::newRow("OK wanted, none there") << true << 2 << QStringLiteral("Yes") << ModalResult::yes;
        // The same 1 as in the first row, but with the flag off it has no effect.
        QTest::newRow("no focus wanted") << false << 1 << QStringLiteral("Yes") << ModalResult::yes;
    }
    void focusButtonDecidesWhatEnterAnswers()
    {
        QFETCH(bool, focusWanted);
        QFETCH(int, focusButton);
        QFETCH(QString, focused);
        QFETCH(int, result);
        QString seenFocus;
        whenModalOpens([&](QWidget* dialog) {
            // An empty name stands for no focus at all and matches none of the rows.
            seenFocus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            press(dialog, Qt::Key_Return);
        });
        const std::uint16_t answer = MessageDialog("Choose.", "Confirm", MsgDlgType::Confirmation,
            { MsgDlgBtn::Yes, MsgDlgBtn::No }, 0, 0, focusWanted, static_cast<std::uint8_t>(focusButton));
        QCOMPARE(seenFocus, focused);
        QCOMPARE(int(answer), result);
    }

    void focusButtonPastTheListFocusesHelp()
    {
        bool stayedOpen = false;
        QString seenFocus;
        whenModalOpens([&](QWidget* dialog) {
            seenFocus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            // Enter goes to the focused Help button, so it opens the topic instead of answering
            // Yes.
            press(dialog, Qt::Key_Return);
            QCoreApplication::processEvents();
            stayedOpen = dialog->isVisible();
            QTest::mouseClick(buttonNamed(dialog, "Yes"), Qt::LeftButton);
        });
        // The 12 matches neither button of the set, and the context of 1000 supplies the Help
        // button that is expected to take the focus.
        const std::uint16_t answer = MessageDialog("Choose.", "Confirm", MsgDlgType::Confirmation,
            { MsgDlgBtn::Yes, MsgDlgBtn::No }, 1000, 0, true, 12);
        QCOMPARE(seenFocus, QStringLiteral("Help"));
        QVERIFY(stayedOpen);
        QCOMPARE(m_helpOpened, std::vector<int> { 1000 });
        QCOMPARE(int(answer), ModalResult::yes);
    }

    void everyButtonShowsAPictureAndTabsFromLeftToRight()
    {
        QStringList tabbed;
        int withoutPicture = 0;
        whenModalOpens([&](QWidget* dialog) {
            const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
            // One button for each of the eleven bits set in 0x07FF.
            QCOMPARE(buttons.size(), 11);
            for (const QPushButton* button : buttons)
                withoutPicture += button->icon().isNull() ? 1 : 0;
            // Follow the focus chain from the leftmost button.
            QPushButton* first = buttonNamed(dialog, "Yes");
            QWidget* at = first;
            // The focus chain is a ring, so the walk ends on coming back to the first button. The
            // limit of 20 names stops it if the ring passes the other buttons without reaching the
            // first again.
            do {
                // Labels and other widgets are part of the chain too, and only the buttons are
                // recorded.
                if (qobject_cast<QPushButton*>(at) != nullptr)
                    tabbed << at->objectName();
                at = at->nextInFocusChain();
            } while (at != first && tabbed.size() < 20);
            QTest::mouseClick(buttonNamed(dialog, "All"), Qt::LeftButton);
        });
        // 0x07FF is 2047, eleven ones in binary, which asks for the full set of buttons at once.
        const std::uint16_t answer = MessageDialog("Everything.", "Confirm", MsgDlgType::Confirmation,
            MsgDlgButtons::fromBits(0x07FF), 0, 0, false, 0);
        QCOMPARE(int(answer), ModalResult::all);
        QCOMPARE(withoutPicture, 0);
        // The extra parentheses keep the commas of the list from being read as further arguments
        // of the macro.
        QCOMPARE(tabbed,
            (QStringList { "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll",
                "YesToAll", "Help" }));
    }

    void anAcceleratorAnswersItsButton()
    {
        whenModalOpens([](QWidget* dialog) {
            // A shortcut is matched only in the active window, so the key must wait until the
            // dialog has become active.
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_N, Qt::AltModifier);
            // A shortcut presses its button with a short animation first.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 2000);
        });
        const std::uint16_t answer = MessageDialog("Choose.", "Confirm", MsgDlgType::Confirmation,
            { MsgDlgBtn::Yes, MsgDlgBtn::No }, 0, 0, false, 0);
        QCOMPARE(int(answer), ModalResult::no);
    }

    void ampersandsAreShownAsWritten()
    {
        QString shown;
        whenModalOpens([&](QWidget* dialog) {
            // text() returns the string as the label received it, so a doubled ampersand or an
            // escaped tag would show up in the comparison.
            shown = dialog->findChild<QLabel*>(QStringLiteral("Message"))->text();
            press(dialog, Qt::Key_Return);
        });
        MessageDialog("Fish & Chips && Peas <b>bold</b>", "Error", MsgDlgType::Error, { MsgDlgBtn::OK }, 0, 0,
            false, 0);
        QCOMPARE(shown, QStringLiteral("Fish & Chips && Peas <b>bold</b>"));
    }

    void theDialogIsCentredOnTheScreen()
    {
        QPoint centre;
        whenModalOpens([&](QWidget* dialog) {
            // Measured with the window frame included and while the dialog is still open.
            centre = dialog->frameGeometry().center();
            press(dialog, Qt::Key_Return);
        });
        MessageDialog("Centred.", "Information", MsgDlgType::Information, { MsgDlgBtn::OK }, 0, 0, false, 0);
        // The available geometry leaves out areas reserved by the desktop, such as panels, so this
        // can differ from the centre of the full screen.
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Allows for the rounding of halved sizes: one pixel off both across and down adds up to 2
        // and passes.
        QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
            qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
    }

    void theFallbackBoxShowsTheTextUndoubledWhenTheFactoryFails()
    {
        ThrowingFactory throwing;
        // Takes the place of the factory from init(), so that MessageDialog meets the exception.
        installDialogFactory(&throwing);
        QtSystemMessageBox systemBox;
        // The real box replaces the recording one, which would answer without opening a window.
        installSystemMessageBox(&systemBox);
        QString text;
        QString title;
        // Starts with a value other than the expected one, so a check that never ran is noticed.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenModalOpens([&](QWidget* modal) {
            // The cast gives null for the ordinary report dialog, so this also proves that the
            // fallback was reached.
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const std::uint16_t result
            = MessageDialog("Fish & Chips", "Error", MsgDlgType::Error, { MsgDlgBtn::OK }, 0, 0, false, 0);
        // The answer is the fallback box's own OK, handed on as the result of MessageDialog.
        QCOMPARE(int(result), MessageBoxAnswer::ok);
        QCOMPARE(text, QStringLiteral("Fish & Chips"));
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void ctrlCCopiesTheMessageAndLeavesTheBoxOpen_data()
    {
        QTest::addColumn<bool>("fallback");
        QTest::newRow("report dialog") << false;
        QTest::newRow("system message box") << true;
    }
    void ctrlCCopiesTheMessageAndLeavesTheBoxOpen()
    {
        QFETCH(bool, fallback);
        ThrowingFactory throwing;
        QtSystemMessageBox systemBox;
        // Without the fallback, the factory from init() stays in place and the ordinary report
        // dialog is tested.
        if (fallback) {
            installDialogFactory(&throwing);
            installSystemMessageBox(&systemBox);
        }
        // Both rows copy the same text, so what the first row left behind could let the second
        // pass without copying.
        QGuiApplication::clipboard()->clear();
        QString copied;
        bool openAfterCopy = false;
        whenModalOpens([&](QWidget* dialog) {
            QTest::keyClick(
                dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_C, Qt::ControlModifier);
            // Read while the dialog is open, since the copy has to happen on the key and not on
            // closing.
            copied = QGuiApplication::clipboard()->text();
            openAfterCopy = dialog->isVisible();
            press(dialog, Qt::Key_Return);
        });
        MessageDialog("Cannot open file Fish & Chips.txt.", "Error", MsgDlgType::Error, { MsgDlgBtn::OK }, 0,
            0, false, 0);
        QCOMPARE(copied, QStringLiteral("Cannot open file Fish & Chips.txt."));
        QVERIFY(openAfterCopy);
    }

    void iconAndOneLineTextStandAsInTheInformationBox()
    {
        const QString text = QStringLiteral("Disk full.");
        // Qt's own message box with the same icon and text serves as the measure, so no pixel
        // distance is fixed in the test.
        QMessageBox reference(QMessageBox::Critical, QStringLiteral("Error"), text);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        // These are the names Qt gives the labels inside its QMessageBox. They are internal to Qt,
        // so a Qt release that renames them would make these lookups return null.
        const int expected = textBelowIcon(&reference,
            reference.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")),
            reference.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        // Hidden before the watcher is armed: whenModalOpens takes whichever modal window it
        // finds, and a QMessageBox built this way is modal.
        reference.hide();
        // Rules out the failure mark of textBelowIcon, which would make the later comparison
        // meaningless.
        QVERIFY(expected > -1000);

        // Begins with the failure mark, so a check that breaks off before measuring fails the
        // comparison.
        int seen = -1000;
        QRect image, message;
        whenModalOpens([&](QWidget* dialog) {
            auto* icon = dialog->findChild<QLabel*>(QStringLiteral("Image"));
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("Message"));
            // The dialog must have been laid out and shown before its picture and geometry are
            // taken.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            seen = textBelowIcon(dialog, icon, label);
            image = icon->geometry();
            message = label->geometry();
            press(dialog, Qt::Key_Return);
        });
        MessageDialog(text.toStdString(), "Error", MsgDlgType::Error, { MsgDlgBtn::OK }, 0, 0, false, 0);
        // One pixel of difference is accepted; the positions in the message help to tell a moved
        // icon from a moved text.
        QVERIFY2(std::abs(seen - expected) <= 1,
            qPrintable(
                QStringLiteral("the text stands %1 px below the icon's top, the box's %2 px (icon %3,%4 "
                               "%5x%6, text %7,%8)")
                    .arg(seen)
                    .arg(expected)
                    .arg(image.x())
                    .arg(image.y())
                    .arg(image.width())
                    .arg(image.height())
                    .arg(message.x())
                    .arg(message.y())));
    }

    void theFallbackBoxAnswersWithTheButtonPressed()
    {
        QtSystemMessageBox systemBox;
        whenModalOpens([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            // Yes, No and Cancel, as the style below asks for.
            QCOMPARE(box->buttons().size(), 3);
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        // The box is called directly here, without MessageDialog or an installed factory.
        QCOMPARE(systemBox.show("Save?", "Confirm", MessageBoxStyle::yesNoCancel | MessageBoxStyle::iconHand),
            MessageBoxAnswer::no);
    }

private:
    // A recording stand-in for the fallback box, so that a test notices when
    // the real dialog was not shown.
    struct RecordingBox final : SystemMessageBox {
        // Answers OK at once without opening a window, so a wrongly used fallback does not block
        // the test and is visible only in the recorded texts.
        int show(const std::string& text, const std::string&, std::uint32_t) override
        {
            shown.push_back(text);
            return MessageBoxAnswer::ok;
        }
        std::vector<std::string> shown;
    };

    // A member rather than a local of init(), because the registered pointer has to stay valid
    // through the whole test.
    QtDialogFactory m_factory;
    RecordingBox m_box;
    // Filled by the help handler that init() installs, one entry for each topic opened.
    std::vector<int> m_helpOpened;
};

// Supplies main(), which creates the QApplication that the widgets need before the tests run.
QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
