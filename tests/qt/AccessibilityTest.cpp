// What the desktop window offers a screen reader, on the offscreen platform:
// the tiles as push buttons with their states and a press that clicks, the
// spelt word and the described scene, the boxes as alerts, and text that stays
// readable under a dark theme.

#include "ActivatedWindow.h"
#include "RecordingEvents.h"
#include "platform/qt/KelvaroApplication.h"
#include "platform/qt/LetterTile.h"
#include "platform/qt/MainWindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <map>

using namespace kelvaro;

Q_DECLARE_METATYPE(kelvaro::TileState)

namespace {

// Looks up what a screen reader would get for a child widget by its object name. An unknown name
// gives null, and the interface belongs to Qt's cache, so tests must not delete it.
struct Fixture : ActivatedWindow {
    QAccessibleInterface* accessible(const QString& name) const
    {
        return QAccessible::queryAccessibleInterface(child(name));
    }
};

// Tiles are numbered 2 to 27 for A to Z, so the F tile is number 7 and its object name is
// "Panel7".
QString tileName(int n)
{
    return QStringLiteral("Panel%1").arg(n);
}

// Relative luminance and contrast ratio of two opaque sRGB colours.
double luminance(QColor colour)
{
    // Undoes the sRGB transfer curve, which is linear near black and a power curve above that; 0
    // maps to 0 and 255 to 1.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and pure red 0.2126.
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green())
        + 0.0722 * channel(colour.blue());
}

// The lighter colour goes on top, so the order of the arguments does not matter and the result is
// at least 1. Black on white gives 1.05 / 0.05 = 21, pure red on white 1.05 / 0.2626, just under
// 4.
double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the image have: the background behind the text.
QColor commonest(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The image needs at least one pixel, because an empty map has no largest entry to
    // dereference. On a tie the lowest colour value wins, as the map is ordered by it.
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })->first);
}

// Counts exact matches, so the blended pixels at the edges of smoothed glyphs are left out.
int countPixels(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    return count;
}

QImage grabbed(QWidget* widget, QRect area = {})
{
    // RGB32 pixels read back with full alpha, which lets countPixels compare them directly with
    // QColor::rgb().
    const QImage whole = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A default-constructed area is null and stands for the whole widget.
    return area.isNull() ? whole : whole.copy(area);
}

// A dark desktop theme, as the dark variants of the common styles give it.
QPalette darkPalette()
{
    // The constructor takes the button colour and then the window colour and derives the other
    // roles; the text roles are then set outright, so they do not depend on that derivation.
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    return dark;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyTileIsAPushButtonNamedByItsLetter();
    void tileIsDescribedByItsState_data();
    void tileIsDescribedByItsState();
    void noTileCanBeGuessedBeforeTheFirstGame();
    void tileIsDescribedOnceTheEventIsDone();
    void pressActionClicksTheTile();
    void tileOffersNoPressWhereItTakesNoClick();
    void wordLabelSpellsThePattern();
    void wordTextKeepsItsLengthWhileLettersAreFound();
    void exitIsAPushButtonNamedByItsCaption();
    void soundIsReadWithItsCheck();
    void sceneIsAnImageDescribedWhenTheGameSaysSo();
    void announcementIsANotificationShownToTheReader();
    void informationBoxIsAnAlertWithItsWholeText();
    void everyTextStaysReadable_data();
    void everyTextStaysReadable();
};

void AccessibilityTest::everyTileIsAPushButtonNamedByItsLetter()
{
    Fixture f;
    for (int n = 2; n <= 27; ++n) {
        QAccessibleInterface* tile = f.accessible(tileName(n));
        QVERIFY(tile != nullptr);
        QCOMPARE(tile->role(), QAccessible::Button);
        // Tile 2 gives 'A' + 0 and tile 27 gives 'A' + 25, which is 'Z'.
        QCOMPARE(tile->text(QAccessible::Name), QString(QChar(u'A' + (n - 2))));
        QVERIFY(!tile->state().focusable);
    }
}

void AccessibilityTest::tileIsDescribedByItsState_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<TileState>("state");
    QTest::addColumn<QString>("description");
    QTest::newRow("open") << true << Colors::black << TileState::NotTried << "not tried";
    QTest::newRow("right") << true << Colors::green << TileState::InWord << "in the word";
    QTest::newRow("wrong") << true << Colors::red << TileState::NotInWord << "not in the word";
    // The colour says wrong; the state, which the rules decide, says right.
    QTest::newRow("right, pressed again") << true << Colors::red << TileState::InWord << "in the word";
    QTest::newRow("start-up") << false << Colors::grey << TileState::Unavailable << "unavailable";
}

void AccessibilityTest::tileIsDescribedByItsState()
{
    QFETCH(bool, enabled);
    QFETCH(TColor, colour);
    QFETCH(TileState, state);
    QFETCH(QString, description);
    Fixture f;
    const int f_tile = 2 + ('F' - 'A');
    f.window.setTile(f_tile, TileView { enabled, colour, Bevel::Lowered, state });
    QAccessibleInterface* tile = f.accessible(tileName(f_tile));
    QTRY_COMPARE(tile->text(QAccessible::Description), description);
    QCOMPARE(tile->state().disabled, !enabled);
    QCOMPARE(f.window.tileCaptionColor(f_tile), colour);
}

void AccessibilityTest::noTileCanBeGuessedBeforeTheFirstGame()
{
    // The recording handlers start no game: the window stays as it was made,
    // its tiles green and enabled, as after a start-up that failed.
    Fixture f;
    for (int n = 2; n <= 27; ++n)
        QCOMPARE(f.accessible(tileName(n))->text(QAccessible::Description), QStringLiteral("unavailable"));
    f.window.setTile(2, TileView { true, Colors::black, Bevel::Raised, TileState::NotTried });
    QTRY_COMPARE(f.accessible(tileName(2))->text(QAccessible::Description), QStringLiteral("not tried"));
    QCOMPARE(f.accessible(tileName(3))->text(QAccessible::Description), QStringLiteral("unavailable"));
}

void AccessibilityTest::tileIsDescribedOnceTheEventIsDone()
{
    Fixture f;
    const int n = 2 + ('R' - 'A');
    f.window.setTile(n, TileView { true, Colors::black, Bevel::Raised, TileState::NotTried });
    QTRY_COMPARE(f.accessible(tileName(n))->text(QAccessible::Description), QStringLiteral("not tried"));
    auto* tile = f.child(tileName(n));
    // Two views set within one event: a reader hears only the last.
    f.window.setTile(n, TileView { true, Colors::red, Bevel::Lowered, TileState::NotInWord });
    f.window.setTile(n, TileView { true, Colors::green, Bevel::Lowered, TileState::InWord });
    QCOMPARE(tile->accessibleDescription(), QStringLiteral("not tried"));
    QTRY_COMPARE(tile->accessibleDescription(), QStringLiteral("in the word"));
}

void AccessibilityTest::pressActionClicksTheTile()
{
    Fixture f;
    f.window.setTile(9, TileView { true, Colors::black, Bevel::Raised, TileState::NotTried });
    QAccessibleActionInterface* action = f.accessible(tileName(9))->actionInterface();
    QVERIFY(action != nullptr);
    QCOMPARE(action->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    QVERIFY(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()).isEmpty());
    action->doAction(QAccessibleActionInterface::pressAction());
    // A press reaches the handler the way a click does: once, from the event loop.
    QCOMPARE(f.events.count(QStringLiteral("PanelClick(9)")), 0);
    QTRY_COMPARE(f.events.calls, QStringList { QStringLiteral("PanelClick(9)") });
    // Other actions do nothing.
    action->doAction(QAccessibleActionInterface::toggleAction());
    QTest::qWait(50);
    QCOMPARE(f.events.calls.size(), 1);
}

void AccessibilityTest::tileOffersNoPressWhereItTakesNoClick()
{
    Fixture f;
    f.window.setTile(5, TileView {});
    QAccessibleActionInterface* disabled = f.accessible(tileName(5))->actionInterface();
    QVERIFY(disabled->actionNames().isEmpty());
    disabled->doAction(QAccessibleActionInterface::pressAction());

    // Behind an open box the window takes no input, through its tiles' presses neither.
    QStringList offered;
    QTimer::singleShot(200, [&] {
        QAccessibleActionInterface* behind = f.accessible(tileName(6))->actionInterface();
        offered = behind->actionNames();
        behind->doAction(QAccessibleActionInterface::pressAction());
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    f.window.showInformation("Kelvaro");
    QVERIFY(offered.isEmpty());
    QTest::qWait(50);
    QCOMPARE(f.events.count(QStringLiteral("PanelClick(5)")), 0);
    QCOMPARE(f.events.count(QStringLiteral("PanelClick(6)")), 0);
    QCOMPARE(f.accessible(tileName(6))->actionInterface()->actionNames().size(), 1);
}

void AccessibilityTest::wordLabelSpellsThePattern()
{
    Fixture f;
    QAccessibleInterface* word = f.accessible(QStringLiteral("lblWord"));
    // The design-time caption is read as it stands.
    QCOMPARE(word->text(QAccessible::Name), QStringLiteral("Kelvaro"));
    // Each letter takes a character and a space, so these 14 characters make 7 letters, and an
    // underscore is read as "blank".
    f.window.setWordText(U"_ a _ _ e _ _ ");
    QTRY_COMPARE(word->text(QAccessible::Name),
        QStringLiteral("Magic Word, 7 letters: blank, a, blank, blank, e, blank, blank"));
    // A second guess must replace the spelt name, with the new letter r at the sixth place.
    f.window.setWordText(U"_ a _ _ e r _ ");
    QTRY_COMPARE(word->text(QAccessible::Name),
        QStringLiteral("Magic Word, 7 letters: blank, a, blank, blank, e, r, blank"));
    // What the eye sees stays the pattern.
    QCOMPARE(f.child<QLabel>(QStringLiteral("lblWord"))->text(), QStringLiteral("_ a _ _ e r _ "));
}

void AccessibilityTest::wordTextKeepsItsLengthWhileLettersAreFound()
{
    Fixture f;
    QAccessibleInterface* word = f.accessible(QStringLiteral("lblWord"));
    QAccessibleTextInterface* text = word->textInterface();
    QVERIFY(text != nullptr);
    f.window.setWordText(U"_ _ _ ");
    const QString blanks = QStringLiteral("Magic Word, 3 letters: blank, blank, blank");
    QTRY_COMPARE(word->text(QAccessible::Name), blanks);
    QCOMPARE(text->text(0, -1), blanks);
    const int length = text->characterCount();
    QCOMPARE(length, blanks.size());
    f.window.setWordText(U"_ o _ ");
    const QString found = QStringLiteral("Magic Word, 3 letters: blank, o, blank");
    QTRY_COMPARE(word->text(QAccessible::Name), found);
    // The same length: a range a reader took before the guess reads it whole.
    QCOMPARE(text->characterCount(), length);
    QCOMPARE(text->text(0, length).trimmed(), found);
    QCOMPARE(text->text(0, length), found.leftJustified(length));
    QCOMPARE(text->text(23, 28), QStringLiteral("blank"));
    QCOMPARE(text->characterRect(0), word->rect());
    QVERIFY(text->characterRect(length).isNull());
}

void AccessibilityTest::exitIsAPushButtonNamedByItsCaption()
{
    Fixture f;
    QAccessibleInterface* exit = f.accessible(QStringLiteral("btnExit"));
    QCOMPARE(exit->role(), QAccessible::Button);
    QCOMPARE(exit->text(QAccessible::Name), QStringLiteral("Exit"));
    QVERIFY(exit->state().focusable);
    QVERIFY(exit->state().focused);
    QAccessibleActionInterface* action = exit->actionInterface();
    QCOMPARE(action->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    QCOMPARE(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList { QKeySequence(Qt::ALT | Qt::Key_E).toString(QKeySequence::NativeText) });
    // Pressed, it closes the program, as a click does.
    action->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(f.events.count(QStringLiteral("btnExitClick")), 1);
}

void AccessibilityTest::soundIsReadWithItsCheck()
{
    Fixture f;
    auto* sound = f.window.findChild<QAction*>(QStringLiteral("Sound"));
    QVERIFY(sound != nullptr);
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(sound);
    QVERIFY(item != nullptr);
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Sound"));
    QVERIFY(item->state().checkable);
    QVERIFY(item->state().checked);
    QCOMPARE(item->text(QAccessible::Description), QString());
    f.window.setSoundChecked(false);
    QVERIFY(!item->state().checked);
    QCOMPARE(item->text(QAccessible::Description), QStringLiteral("not checked"));
    // Its place in its menu is found, as a reader asks for it.
    QAccessibleInterface* menu = item->parent();
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->indexOfChild(item), 1);
    // Toggled, it does what choosing it does: the game hears of it.
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(f.events.count(QStringLiteral("SoundClick")), 1);
}

void AccessibilityTest::sceneIsAnImageDescribedWhenTheGameSaysSo()
{
    Fixture f;
    // The interface is fetched once and asked again after each change, so it must report the
    // current description and not one from the time of the lookup.
    QAccessibleInterface* scene = f.accessible(QStringLiteral("imgSpace"));
    QCOMPARE(scene->role(), QAccessible::Graphic);
    QCOMPARE(scene->text(QAccessible::Name), QStringLiteral("Dragon, cage and wizard"));
    f.window.sceneDescribed("3 of 10 wrong letters");
    // Compared without polling: the scene's description has to be in place as soon as
    // sceneDescribed returns.
    QCOMPARE(scene->text(QAccessible::Description), QStringLiteral("3 of 10 wrong letters"));
    f.window.sceneDescribed("The dragon has escaped");
    QCOMPARE(scene->text(QAccessible::Description), QStringLiteral("The dragon has escaped"));
}

void AccessibilityTest::announcementIsANotificationShownToTheReader()
{
    // Whether a reader speaks it is for the screen-reader test, which runs one;
    // the offscreen platform carries no accessibility events.
    Fixture f;
    auto* announcer = f.child(QStringLiteral("Announcer"));
    QVERIFY(announcer != nullptr);
    f.window.announce("Q is not in the word.");
    f.window.announce("E is in the word.");
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("E is in the word."));
    // A sighted player never sees it, and it takes neither focus nor a click.
    QVERIFY(!announcer->isVisible());
    QCOMPARE(announcer->size(), QSize(0, 0));
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
}

void AccessibilityTest::informationBoxIsAnAlertWithItsWholeText()
{
    Fixture f;
    struct Seen {
        QAccessible::Role role = QAccessible::NoRole;
        QString name, description, button;
        QStringList labels;
    } seen;
    QTimer::singleShot(200, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
        seen.role = alert->role();
        seen.name = alert->text(QAccessible::Name);
        seen.description = alert->text(QAccessible::Description);
        for (int i = 0; i < alert->childCount(); ++i)
            if (alert->child(i)->role() == QAccessible::StaticText)
                seen.labels << alert->child(i)->text(QAccessible::Name);
        seen.button
            = QAccessible::queryAccessibleInterface(box->button(QMessageBox::Ok))->text(QAccessible::Name);
        box->button(QMessageBox::Ok)->click();
    });
    f.window.showInformation("     Game Over!\r\nThe Magic Word was:\r\n\r\n   FRONT");
    QCOMPARE(seen.role, QAccessible::AlertMessage);
    QCOMPARE(seen.name, QStringLiteral("Information"));
    // The whole text is read once, from the label that shows it: a reader
    // reads an alert's labels and then its description again.
    QVERIFY(seen.labels.contains(QStringLiteral("     Game Over!\nThe Magic Word was:\n\n   FRONT")));
    QCOMPARE(seen.description, QString());
    QCOMPARE(seen.button, QStringLiteral("OK"));
}

void AccessibilityTest::everyTextStaysReadable_data()
{
    QTest::addColumn<bool>("dark");
    // A style of the desktop's, by its toolkit name; empty for the default.
    QTest::addColumn<QString>("style");
    QTest::newRow("light theme") << false << QString();
    QTest::newRow("dark theme") << true << QString();
    // GNOME's styles for Qt (adwaita-qt6), whose high-contrast ones draw
    // buttons in colours of their own.
    QTest::newRow("Adwaita") << false << QStringLiteral("Adwaita");
    QTest::newRow("Adwaita dark") << false << QStringLiteral("Adwaita-Dark");
    QTest::newRow("high contrast") << false << QStringLiteral("Adwaita-HighContrast");
    QTest::newRow("high contrast inverse") << false << QStringLiteral("Adwaita-HighContrastInverse");
}

void AccessibilityTest::everyTextStaysReadable()
{
    QFETCH(bool, dark);
    QFETCH(QString, style);
    const QPalette before = QApplication::palette();
    const QString styleBefore = QApplication::style()->name();
    if (!style.isEmpty()) {
        if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
            // The style is a required package of the accessibility checks.
            QFAIL(qPrintable(QStringLiteral("the style %1 is not installed (adwaita-qt6)").arg(style)));
        QApplication::setStyle(QStyleFactory::create(style));
    }
    if (dark)
        QApplication::setPalette(darkPalette());
    const auto restore = qScopeGuard([&before, &styleBefore] {
        QApplication::setStyle(QStyleFactory::create(styleBefore));
        QApplication::setPalette(before);
    });
    Fixture f;
    f.window.setWordText(U"_ a _ _ e _ _ ");

    struct Text {
        QString what;
        QWidget* widget;
        QRect area;
        QColor colour;
        double least;
    };
    const int wrongTile = 3;
    const int rightTile = 4;
    const int openTile = 5;
    f.window.setTile(wrongTile, TileView { true, Colors::red, Bevel::Lowered, TileState::NotInWord });
    f.window.setTile(rightTile, TileView { true, Colors::green, Bevel::Lowered, TileState::InWord });
    f.window.setTile(openTile, TileView { true, Colors::black, Bevel::Raised, TileState::NotTried });
    auto* word = f.child<QLabel>(QStringLiteral("lblWord"));
    auto* exit = f.child<QPushButton>(QStringLiteral("btnExit"));
    const auto inside = [&f](int n) { return f.child<LetterTile>(tileName(n))->contentsRect(); };
    const QList<Text> texts = {
        { QStringLiteral("the word"), word, {}, QColor(0, 0, 128), 4.5 },
        { QStringLiteral("an open tile"), f.child(tileName(openTile)), inside(openTile), Qt::black, 4.5 },
        { QStringLiteral("a right tile"), f.child(tileName(rightTile)), inside(rightTile), QColor(0, 128, 0),
            4.5 },
        // The red of a wrong letter is the tile's state colour; on the light
        // face it reaches 3.5:1, and no light face takes it past 4:1. The
        // lowered bevel and the tile's description tell the state as well.
        { QStringLiteral("a wrong tile"), f.child(tileName(wrongTile)), inside(wrongTile), QColor(255, 0, 0),
            3.4 },
        { QStringLiteral("the Exit button"), exit, exit->rect().adjusted(4, 4, -4, -4),
            exit->palette().color(QPalette::ButtonText), 4.5 },
        { QStringLiteral("the menu bar"), f.window.menuBar(), {},
            f.window.menuBar()->palette().color(QPalette::ButtonText), 4.5 },
    };
    for (const Text& text : texts) {
        const QImage image = grabbed(text.widget, text.area);
        const QColor background = commonest(image);
        const double ratio = contrast(text.colour, background);
        qInfo("%s: %s on %s, %.2f:1", qPrintable(text.what), qPrintable(text.colour.name()),
            qPrintable(background.name()), ratio);
        QVERIFY2(
            countPixels(image, text.colour) > 0, qPrintable(text.what + QStringLiteral(" shows no text")));
        QVERIFY2(ratio >= text.least, qPrintable(QStringLiteral("%1 at %2:1").arg(text.what).arg(ratio)));
    }
}

int main(int argc, char** argv)
{
    // The application object has to exist before any widget is made, and the tests need this class
    // in place of a plain QApplication, hence a main of its own.
    KelvaroApplication application(argv[0]);
    // Every platform's palette is the same here, whatever style the machine prefers.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    AccessibilityTest test;
    // Returns 0 when all tests pass and a non-zero value otherwise, which becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibilityTest.moc"
