// The desktop window on the offscreen platform: where every control stands, how
// the tiles look and click, which control takes the focus and which keys act,
// the menu, the information box, the timer, the scene, and the way exceptions
// from handlers reach the report while the window goes on.

#include "platform/qt/MainWindow.h"
#include "ActivatedWindow.h"
#include "ExceptionHandlerFixture.h"
#include "RecordingEvents.h"
#include "ShownWindow.h"
#include "game/Bitmap32.h"
#include "platform/qt/KelvaroApplication.h"
#include "platform/qt/LetterTile.h"
#include "platform/qt/SceneView.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kelvaro;

namespace {

using Fixture = ActivatedWindow;

// Converting to RGB32 makes every pixel opaque, so the values read from the image can be compared
// directly with QColor::rgb(), which also carries a full alpha byte.
QImage grabbed(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts exact matches only. Edge pixels that anti-aliasing has blended with the background are
// left out, so callers ask for a minimum number of pixels and not for the area of a letter.
int countPixels(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    return count;
}

// Hands the event straight to the widget with a time stamp of the caller's choosing. The tile thus
// sees presses as far apart as the test says, however fast or slow the test itself runs. The event
// has been handled when the call returns, but anything the widget queues still needs the event
// loop.
void sendMouse(QWidget* target, QEvent::Type type, quint64 timestamp)
{
    const QPointF at(10, 10);
    // The button that caused the event is the left one in each case. The set of buttons still held
    // is empty on a release, as it describes the state after the event.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Qt Test runs the slots in this order and calls a slot with the suffix _data first to fill the
// rows of its namesake. Apart from the lifecycle test and the two exception tests, each test
// builds its own Fixture, whose log of handler calls starts empty. That is why many tests can
// compare the whole log with the calls they expect: a stray handler call fails them just as a
// missing one does.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlStandsAtItsPixelPosition_data();
    void everyControlStandsAtItsPixelPosition();
    void clientAreaIs612By394AndStaysSoWhenTheWindowIsResized();
    void windowCarriesItsCaptionFontsAndButtonFaceBackground();
    void leftPanelIsRaisedOutsideAndLoweredInside();
    void tileShowsItsCaptionColourBevelAndEnabledState_data();
    void tileShowsItsCaptionColourBevelAndEnabledState();
    void tileCaptionsRunFromAToZ();
    void tileActsOnSingleClicksOnly_data();
    void tileActsOnSingleClicksOnly();
    void toolkitDoubleClickOnATileCountsOnce();
    void disabledTileTakesNoClick();
    void onlyTheExitButtonTakesTheFocusAndHasItFromTheStart();
    void keysThatPressTheExitButton_data();
    void keysThatPressTheExitButton();
    void otherLetterKeysDoNothing();
    void menuEntriesCarryTheirCaptionsAndShortcuts_data();
    void menuEntriesCarryTheirCaptionsAndShortcuts();
    void menuCommandsReachTheirHandlers_data();
    void menuCommandsReachTheirHandlers();
    void soundEntryLeavesTheCheckMarkToItsHandler();
    void f1InAnOpenMenuAsksForHelpOnTheHighlightedEntry_data();
    void f1InAnOpenMenuAsksForHelpOnTheHighlightedEntry();
    void f1InAMenuOpenedFromTheKeyboardGivesTheKeysBackToTheExitButton_data();
    void f1InAMenuOpenedFromTheKeyboardGivesTheKeysBackToTheExitButton();
    void informationBoxIsCaptionedWithIconAndOneOkButtonCentredOnTheScreen();
    void informationBoxFitsOnTheScreenWithItsButton_data();
    void informationBoxFitsOnTheScreenWithItsButton();
    void timerTicksEvery100MsWhileOn();
    void wordTextKeepsEveryCharacter();
    void wordLabelShowsTheWholePatternOfLongWords_data();
    void wordLabelShowsTheWholePatternOfLongWords();
    void wordLabelShrinksNoFurtherThanItsSmallestSize();
    void sceneIsShownPixelForPixel();
    void lifecycleHandlersRunAtCreationActivationAndClose();
    void exceptionFromAHandlerReachesTheReportAndTheWindowGoesOn_data();
    void exceptionFromAHandlerReachesTheReportAndTheWindowGoesOn();
    void exceptionDuringCreationReachesTheReport();
};

void MainWindowTest::everyControlStandsAtItsPixelPosition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("pnlLeft") << "pnlLeft"
                             << "client" << QRect(0, 0, 520, 393);
    QTest::newRow("imgSpace") << "imgSpace"
                              << "pnlLeft" << QRect(10, 48, 500, 337);
    QTest::newRow("lblWord") << "lblWord"
                             << "pnlLeft" << QRect(8, 8, 505, 40);
    QTest::newRow("btnExit") << "btnExit"
                             << "client" << QRect(528, 352, 73, 33);
    // The tiles fill two columns in reading order: an even i goes left, an odd one right, and
    // every second tile starts a new row. Panel15 has i = 13, so it stands at x 568 and y 8 + 24 *
    // 6 = 152. Rows are 24 pixels apart but tiles are 25 high, hence the overlap of one pixel.
    for (int n = 2; n <= 27; ++n) {
        const int i = n - 2;
        const QRect expected(i % 2 == 0 ? 528 : 568, 8 + 24 * (i / 2), 33, 25);
        const QByteArray row = QStringLiteral("Panel%1").arg(n).toLatin1();
        QTest::newRow(row.constData()) << QString::fromLatin1(row) << "client" << expected;
    }
    // Spot checks of the rule: the last row is at 296 and overlaps the one above by a pixel.
    QTest::newRow("Y at the last row") << "Panel26"
                                       << "client" << QRect(528, 296, 33, 25);
    QTest::newRow("Z at the last row") << "Panel27"
                                       << "client" << QRect(568, 296, 33, 25);
}

// Geometry is relative to the parent widget, so the parent's name is checked as well: the same
// rectangle under another parent would be another place in the window.
void MainWindowTest::everyControlStandsAtItsPixelPosition()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    Fixture f;
    auto* control = f.child(name);
    // A failing QVERIFY2 returns from the test, so the lines below never use a null pointer when a
    // name is not found.
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());
}

void MainWindowTest::clientAreaIs612By394AndStaysSoWhenTheWindowIsResized()
{
    Fixture f;
    QWidget* client = f.window.centralWidget();
    QCOMPARE(client->size(), QSize(612, 394));
    // The client area starts right under the menu bar, so the bar's height comes on top of the 394
    // pixels and takes nothing away from them.
    QCOMPARE(client->mapTo(&f.window, QPoint(0, 0)).y(), f.window.menuBar()->height());

    const QRect exitBefore = f.child(QStringLiteral("btnExit"))->geometry();
    const QRect sceneBefore = f.child(QStringLiteral("imgSpace"))->geometry();
    // The new size is far larger than the client area needs. A layout that stretched or moved the
    // controls would show in the rectangles compared below. The size is polled because a resize
    // may take effect only once the event loop runs.
    f.window.resize(900, 700);
    QTRY_COMPARE(f.window.size(), QSize(900, 700));
    QCOMPARE(f.child(QStringLiteral("btnExit"))->geometry(), exitBefore);
    QCOMPARE(f.child(QStringLiteral("imgSpace"))->geometry(), sceneBefore);
    QCOMPARE(f.child(QStringLiteral("pnlLeft"))->geometry(), QRect(0, 0, 520, 393));
    QCOMPARE(f.tile(27)->geometry(), QRect(568, 296, 33, 25));
}

void MainWindowTest::windowCarriesItsCaptionFontsAndButtonFaceBackground()
{
    Fixture f;
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Kelvaro"));

    auto* word = f.child<QLabel>(QStringLiteral("lblWord"));
    QCOMPARE(word->text(), QStringLiteral("Kelvaro"));
    QCOMPARE(word->font().family(), QStringLiteral("Comic Sans MS"));
    QCOMPARE(word->font().pixelSize(), 29);
    QVERIFY(word->font().bold());
    QCOMPARE(word->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    // The mask drops the vertical flags, so the check holds for the horizontal alignment alone.
    QCOMPARE(word->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(!word->wordWrap());
    // The palette entry by itself does not prove what is painted; at least one pixel of pure navy
    // in the picture does.
    QVERIFY(countPixels(grabbed(word), QColor(0, 0, 128)) > 0);

    for (const auto& [name, pixels] :
        { std::pair { QStringLiteral("btnExit"), 13 }, { QStringLiteral("Panel2"), 16 } }) {
        const QFont font = f.child(name)->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pixelSize(), pixels);
        QVERIFY(font.bold());
    }
    QCOMPARE(f.child<QPushButton>(QStringLiteral("btnExit"))->text(), QStringLiteral("&Exit"));

    // The client area shows the button face, also where no control stands.
    QWidget* client = f.window.centralWidget();
    // The sample point (606, 391) lies in the bare margin: the right-hand tiles and the Exit
    // button both end before x = 601, and the button ends before y = 385.
    const QColor face = client->palette().color(QPalette::Button);
    QCOMPARE(client->palette().color(QPalette::Window), face);
    QCOMPARE(grabbed(client).pixel(606, 391), face.rgb());
    // imgSpace shows its parent's background until the first frame arrives,
    // painting it itself: the view is opaque, so nothing is painted under it.
    QCOMPARE(grabbed(f.child(QStringLiteral("imgSpace"))).pixel(250, 170), face.rgb());
    // With this attribute Qt does not fill the background before a paint event, so the view has to
    // cover its whole area itself, also while it has no frame yet.
    QVERIFY(f.child(QStringLiteral("imgSpace"))->testAttribute(Qt::WA_OpaquePaintEvent));
}

// The bevel is two rings of one pixel each. The panel measures 520 by 393, so the outer ring has
// its far sides at column 519 and row 392 and the inner ring at 518 and 391. The samples are taken
// at 100 along each side, well away from the corners where light and dark meet.
void MainWindowTest::leftPanelIsRaisedOutsideAndLoweredInside()
{
    Fixture f;
    QWidget* panel = f.child(QStringLiteral("pnlLeft"));
    const QImage image = grabbed(panel);
    const QColor light = panel->palette().color(QPalette::Light);
    const QColor dark = panel->palette().color(QPalette::Dark);
    // If the palette gave both colours the same value, the ring checks below would pass without
    // telling a raised edge from a lowered one.
    QVERIFY(light != dark);
    // Outer ring: light top and left, dark bottom and right.
    QCOMPARE(image.pixel(100, 0), light.rgb());
    QCOMPARE(image.pixel(0, 100), light.rgb());
    QCOMPARE(image.pixel(100, 392), dark.rgb());
    QCOMPARE(image.pixel(519, 100), dark.rgb());
    // Inner ring: the other way round.
    QCOMPARE(image.pixel(100, 1), dark.rgb());
    QCOMPARE(image.pixel(1, 100), dark.rgb());
    QCOMPARE(image.pixel(100, 391), light.rgb());
    QCOMPARE(image.pixel(518, 100), light.rgb());
}

void MainWindowTest::tileShowsItsCaptionColourBevelAndEnabledState_data()
{
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("open: black, raised") << Colors::black << true << true;
    QTest::newRow("wrong: red, lowered") << Colors::red << false << true;
    QTest::newRow("right: green, lowered") << Colors::green << false << true;
    QTest::newRow("start-up: grey, raised, disabled") << Colors::grey << true << false;
}

void MainWindowTest::tileShowsItsCaptionColourBevelAndEnabledState()
{
    QFETCH(TColor, colour);
    QFETCH(bool, raised);
    QFETCH(bool, enabled);
    Fixture f;
    const int n = 14;
    // The tile's state is NotTried in every row, so the looks are checked against the enabled
    // flag, the colour and the bevel alone.
    f.window.setTile(
        n, TileView { enabled, colour, raised ? Bevel::Raised : Bevel::Lowered, TileState::NotTried });
    QCOMPARE(f.window.tileCaptionColor(n), colour);

    LetterTile* tile = f.tile(n);
    QCOMPARE(tile->isEnabled(), enabled);
    QCOMPARE(tile->frameShape(), QFrame::Panel);
    QCOMPARE(tile->lineWidth(), 1);
    const QImage image = grabbed(tile);
    const QColor light = tile->palette().color(QPalette::Light);
    const QColor dark = tile->palette().color(QPalette::Dark);
    // The four samples are the middles of the sides of a 33 by 25 tile: top, left, bottom and
    // right. Lowering the tile swaps light and dark on all four.
    QCOMPARE(image.pixel(16, 0), (raised ? light : dark).rgb());
    QCOMPARE(image.pixel(0, 12), (raised ? light : dark).rgb());
    QCOMPARE(image.pixel(16, 24), (raised ? dark : light).rgb());
    QCOMPARE(image.pixel(32, 12), (raised ? dark : light).rgb());

    // The colour holds red in its third byte, green in the second and blue in the lowest, so
    // 0xFF0000 comes out as pure red.
    const QColor caption((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    QVERIFY2(countPixels(image, caption) > 10, "the caption is drawn in its colour");
    if (!enabled) {
        // Engraved: a light copy of the letter shows beside the grey one.
        const QImage inside = image.copy(tile->contentsRect());
        // The copied part leaves out the frame. Its light sides are brighter than the button face
        // too and would be counted as engraving.
        int lighter = 0;
        for (int y = 0; y < inside.height(); ++y)
            for (int x = 0; x < inside.width(); ++x)
                lighter += qGray(inside.pixel(x, y)) > qGray(tile->palette().color(QPalette::Button).rgb())
                    ? 1
                    : 0;
        QVERIFY(lighter > 5);
    }
}

// Panel2 is A and Panel27 is U'A' + 25, which is Z. The focus policy is checked in the same pass,
// because a tile that took the focus would draw the keys away from the Exit button.
void MainWindowTest::tileCaptionsRunFromAToZ()
{
    Fixture f;
    for (int n = 2; n <= 27; ++n) {
        QCOMPARE(f.window.tileCaption(n), static_cast<char32_t>(U'A' + (n - 2)));
        QCOMPARE(f.tile(n)->focusPolicy(), Qt::NoFocus);
    }
    // Before start-up replaces it, the caption colour is green.
    QCOMPARE(f.window.tileCaptionColor(2), Colors::green);
}

// The rows cover the different ways a platform can deliver a double-click. In all of them the
// second press of a quick pair must not click, while a third one starts afresh.
void MainWindowTest::tileActsOnSingleClicksOnly_data()
{
    // Each step: event type and time stamp in milliseconds.
    using Steps = QList<QPair<int, int>>;
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("clicks");
    const int press = QEvent::MouseButtonPress;
    const int release = QEvent::MouseButtonRelease;
    const int dbl = QEvent::MouseButtonDblClick;
    // In the slow row the second press comes at 1050 + slow. That is the double-click interval
    // plus 100 ms after the first press and plus 50 ms after the first release, so it is a new
    // click whichever of the two the interval is measured from.
    const int slow = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
    QTest::newRow("a single click") << Steps { { press, 1000 }, { release, 1050 } } << 1;
    QTest::newRow("press without release") << Steps { { press, 1000 } } << 0;
    QTest::newRow("double-click, second press delivered as a double-click")
        << Steps { { press, 1000 }, { release, 1050 }, { dbl, 1100 }, { release, 1150 } } << 1;
    // Here one physical press arrives as two events with the same time stamp. The double-click
    // event must not be taken for a third press, which would bring the count to 2.
    QTest::newRow("double-click, second press delivered as press and double-click")
        << Steps { { press, 1000 }, { release, 1050 }, { press, 1100 }, { dbl, 1100 }, { release, 1150 } }
        << 1;
    // Nothing but the closeness of the two presses marks this pair as a double-click, so the tile
    // cannot rely on the toolkit's event.
    QTest::newRow("two quick presses without a double-click event")
        << Steps { { press, 1000 }, { release, 1050 }, { press, 1100 }, { release, 1150 } } << 1;
    // The press at 1100 is swallowed as the second half of a pair and ends it. The press at 1200
    // is just as close to its predecessor, yet it counts as the first of a new pair: 2 clicks in
    // all.
    QTest::newRow("a third quick press clicks again") << Steps { { press, 1000 }, { release, 1050 },
        { press, 1100 }, { release, 1150 }, { press, 1200 }, { release, 1250 } }
                                                      << 2;
    QTest::newRow("two slow clicks") << Steps { { press, 1000 }, { release, 1050 }, { press, 1050 + slow },
        { release, 1100 + slow } } << 2;
}

void MainWindowTest::tileActsOnSingleClicksOnly()
{
    using Steps = QList<QPair<int, int>>;
    // QFETCH needs exactly the type the column was declared with. The alias also keeps the comma
    // of the template arguments out of the macro, which would otherwise split there.
    QFETCH(Steps, steps);
    QFETCH(int, clicks);
    Fixture f;
    LetterTile* tile = f.tile(5);
    for (const auto& [type, time] : steps)
        sendMouse(tile, static_cast<QEvent::Type>(type), static_cast<quint64>(time));
    // The wait gives a click that is queued, including one too many, time to reach the log before
    // it is counted.
    QTest::qWait(50);
    QCOMPARE(f.events.count(QStringLiteral("PanelClick(5)")), clicks);
    // The length of the log equals the number of tile clicks, so no other handler has run.
    QCOMPARE(f.events.calls.size(), clicks);
}

// The same rule as above, this time through Qt Test's own mouse functions, whose last argument is
// a delay in milliseconds before the event. The long delays set a sequence apart from the clicks
// before it.
void MainWindowTest::toolkitDoubleClickOnATileCountsOnce()
{
    Fixture f;
    QTest::mouseClick(f.tile(2), Qt::LeftButton);
    QTRY_COMPARE(f.events.count(QStringLiteral("PanelClick(2)")), 1);
    // The toolkit's double-click: the first click, then the second press as a double-click.
    QTest::mouseClick(f.tile(3), Qt::LeftButton, {}, QPoint(10, 10), 1000);
    QTest::mouseDClick(f.tile(3), Qt::LeftButton, {}, QPoint(10, 10), 10);
    QTest::mouseRelease(f.tile(3), Qt::LeftButton, {}, QPoint(10, 10), 10);
    QTest::qWait(50);
    QCOMPARE(f.events.count(QStringLiteral("PanelClick(3)")), 1);
    // A release outside the tile is no click.
    QTest::mousePress(f.tile(4), Qt::LeftButton, {}, QPoint(5, 5), 1000);
    // Positions are relative to the tile. At x = 60 the pointer is past its 33 pixels, though the
    // release still goes to the tile that took the press.
    QTest::mouseRelease(f.tile(4), Qt::LeftButton, {}, QPoint(60, 5));
    QTest::qWait(50);
    QCOMPARE(f.events.count(QStringLiteral("PanelClick(4)")), 0);
}

void MainWindowTest::disabledTileTakesNoClick()
{
    Fixture f;
    f.window.setTile(7, TileView {});
    QTest::mouseClick(f.tile(7), Qt::LeftButton, {}, QPoint(10, 10), 1000);
    QTest::qWait(50);
    QCOMPARE(f.events.calls, QStringList());
    // The same click at the same place now arrives. This shows that the silence before came from
    // the tile's state and not from a click that missed it.
    f.window.setTile(7, TileView { true, Colors::black, Bevel::Raised, TileState::NotTried });
    QTest::mouseClick(f.tile(7), Qt::LeftButton, {}, QPoint(10, 10), 1000);
    QTRY_COMPARE(f.events.calls, QStringList { QStringLiteral("PanelClick(7)") });
}

void MainWindowTest::onlyTheExitButtonTakesTheFocusAndHasItFromTheStart()
{
    Fixture f;
    auto* exit = f.child<QPushButton>(QStringLiteral("btnExit"));
    QCOMPARE(QApplication::focusWidget(), exit);
    const QList<QWidget*> all = f.window.findChildren<QWidget*>();
    // Guards the loop below against passing on an empty or wrong list: the 26 tiles, the left
    // panel with its picture and label, and the Exit button already make 30, and the client area
    // and the menu bar come on top.
    QVERIFY(all.size() > 30);
    for (QWidget* widget : all) {
        // Drop-down menus are children of the main window but windows of their own, and they take
        // keys while they are open. They are skipped here, as are hidden widgets.
        if (widget == exit || !widget->isVisible() || widget->window() != &f.window)
            continue;
        // The menu bar is the one exception, since it may need the keyboard while a menu is used
        // from the keys.
        QVERIFY2(widget->focusPolicy() == Qt::NoFocus || widget->inherits("QMenuBar"),
            qPrintable(widget->objectName() + " takes the focus"));
    }
    // Clicking a tile leaves the focus on the button.
    QTest::mouseClick(f.tile(9), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), exit);
}

void MainWindowTest::keysThatPressTheExitButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("E") << int(Qt::Key_E) << int(Qt::NoModifier);
    QTest::newRow("Alt+E") << int(Qt::Key_E) << int(Qt::AltModifier);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void MainWindowTest::keysThatPressTheExitButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Fixture f;
    // The key goes to whichever widget has the focus, as a real key press would. The test thus
    // depends on the Exit button having the focus as soon as the window is active.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
        static_cast<Qt::KeyboardModifiers>(modifiers));
    QTRY_COMPARE(f.events.calls, QStringList { QStringLiteral("btnExitClick") });
}

// X is among the keys because it is the underlined letter of the Exit entry in the Game menu, and
// it must not act while that menu is closed. The other letters must not pick a tile.
void MainWindowTest::otherLetterKeysDoNothing()
{
    Fixture f;
    for (const Qt::Key key : { Qt::Key_A, Qt::Key_Q, Qt::Key_X, Qt::Key_Z, Qt::Key_Escape })
        QTest::keyClick(QApplication::focusWidget(), key);
    // That nothing happens can only be shown by waiting: a handler called late would still land in
    // the log before it is compared.
    QTest::qWait(250);
    QCOMPARE(f.events.calls, QStringList());
}

void MainWindowTest::menuEntriesCarryTheirCaptionsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("New") << "New"
                         << "GameMenu"
                         << "&New Game" << QKeySequence(Qt::Key_F2);
    QTest::newRow("Sound") << "Sound"
                           << "GameMenu"
                           << "&Sound" << QKeySequence();
    QTest::newRow("Exit1") << "Exit1"
                           << "GameMenu"
                           << "E&xit" << QKeySequence();
    QTest::newRow("HelpTopics") << "HelpTopics"
                                << "HelpMenu"
                                << "Help &Topics" << QKeySequence(Qt::Key_F1);
    QTest::newRow("About") << "About"
                           << "HelpMenu"
                           << "&About Kelvaro" << QKeySequence();
}

// Each row checks one entry and also the menu that holds it, since an action found by name under
// the window could hang in another menu or in none. The menu bar and the initial check mark are
// the same for all rows and are simply checked again.
void MainWindowTest::menuEntriesCarryTheirCaptionsAndShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    Fixture f;
    auto* action = f.window.findChild<QAction*>(name);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    auto* owner = f.window.findChild<QMenu*>(menu);
    QVERIFY(owner != nullptr);
    QVERIFY(owner->actions().contains(action));

    const QList<QAction*> top = f.window.menuBar()->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->text(), QStringLiteral("&Game"));
    QCOMPARE(top[1]->text(), QStringLiteral("&Help"));
    auto* sound = f.window.findChild<QAction*>(QStringLiteral("Sound"));
    QVERIFY(sound->isCheckable());
    QVERIFY(sound->isChecked());
    QVERIFY(f.window.soundChecked());
}

// The Sound entry has a test of its own, because its check mark has to be followed too.
void MainWindowTest::menuCommandsReachTheirHandlers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("handler");
    QTest::newRow("New Game") << "New"
                              << "NewClick";
    QTest::newRow("Exit") << "Exit1"
                          << "Exit1Click";
    QTest::newRow("Help Topics") << "HelpTopics"
                                 << "HelpTopicsClick";
    QTest::newRow("About") << "About"
                           << "AboutClick";
}

void MainWindowTest::menuCommandsReachTheirHandlers()
{
    QFETCH(QString, action);
    QFETCH(QString, handler);
    Fixture f;
    f.window.findChild<QAction*>(action)->trigger();
    QTRY_COMPARE(f.events.calls, QStringList { handler });
    // The shortcuts work from the window itself.
    f.events.calls.clear();
    const QKeySequence shortcut = f.window.findChild<QAction*>(action)->shortcut();
    // Exit and About have no shortcut, so their rows end here. For the others the log was cleared
    // in between; a call left over from the trigger would otherwise pass for the work of the key.
    if (!shortcut.isEmpty()) {
        QTest::keySequence(&f.window, shortcut);
        QTRY_COMPARE(f.events.calls, QStringList { handler });
    }
}

// Qt flips a checkable action by itself when it is triggered. The window has to undo that, since
// the handler decides about the mark. The recording handler changes nothing, so the mark must
// stand as it did before: checked after the first trigger, unchecked after the second. Trying both
// directions rules out a window that merely forces one fixed state.
void MainWindowTest::soundEntryLeavesTheCheckMarkToItsHandler()
{
    Fixture f;
    auto* sound = f.window.findChild<QAction*>(QStringLiteral("Sound"));
    sound->trigger();
    QTRY_COMPARE(f.events.calls, QStringList { QStringLiteral("SoundClick") });
    QVERIFY(sound->isChecked());
    f.window.setSoundChecked(false);
    QVERIFY(!sound->isChecked());
    QVERIFY(!f.window.soundChecked());
    sound->trigger();
    QTRY_COMPARE(f.events.count(QStringLiteral("SoundClick")), 2);
    QVERIFY(!f.window.soundChecked());
}

void MainWindowTest::f1InAnOpenMenuAsksForHelpOnTheHighlightedEntry_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("context");
    QTest::newRow("New Game") << "GameMenu"
                              << "New" << 4000;
    QTest::newRow("Sound") << "GameMenu"
                           << "Sound" << 5000;
    QTest::newRow("Exit") << "GameMenu"
                          << "Exit1" << 4000;
    QTest::newRow("Help Topics") << "HelpMenu"
                                 << "HelpTopics" << 1;
    QTest::newRow("About") << "HelpMenu"
                           << "About" << 1000;
    // An empty entry name leaves the menu without a highlighted entry. The menu then answers with
    // a context of its own: 4000 for Game, 1 for Help.
    QTest::newRow("no entry highlighted in Game") << "GameMenu"
                                                  << "" << 4000;
    QTest::newRow("no entry highlighted in Help") << "HelpMenu"
                                                  << "" << 1;
}

void MainWindowTest::f1InAnOpenMenuAsksForHelpOnTheHighlightedEntry()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(int, context);
    Fixture f;
    QList<int> opened;
    // The opener takes the place of the help viewer and keeps the contexts it is asked for, so the
    // list shows both the number and how often help was requested.
    f.window.setHelpOpener([&opened](int c) { opened << c; });
    auto* popup = f.window.findChild<QMenu*>(menu);
    // popup() returns at once, unlike exec(), so the test can go on to send keys to the open menu.
    popup->popup(f.window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    if (!entry.isEmpty())
        popup->setActiveAction(f.window.findChild<QAction*>(entry));
    QTest::keyClick(popup, Qt::Key_F1);
    QTRY_COMPARE(opened, QList<int> { context });
    QTRY_VERIFY(!popup->isVisible());
    // The entry itself was not chosen.
    QTest::qWait(50);
    // F1 is also the shortcut of Help Topics. The empty log shows that the key was used up by the
    // open menu and did not reach that command as well.
    QCOMPARE(f.events.calls, QStringList());
}

void MainWindowTest::f1InAMenuOpenedFromTheKeyboardGivesTheKeysBackToTheExitButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// A menu opened with Alt and a letter puts the menu bar into keyboard mode. If closing the menu
// for help left the bar in that mode, the next Enter or Space would go to the bar and not to the
// Exit button.
void MainWindowTest::f1InAMenuOpenedFromTheKeyboardGivesTheKeysBackToTheExitButton()
{
    QFETCH(int, key);
    Fixture f;
    QList<int> opened;
    f.window.setHelpOpener([&opened](int c) { opened << c; });
    // Alt+G opens the Game menu at its first entry; Down moves to Sound.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    auto* game = f.window.findChild<QMenu*>(QStringLiteral("GameMenu"));
    QTRY_VERIFY(game->isVisible());
    QTest::keyClick(game, Qt::Key_Down);
    // Makes sure of the highlighted entry before F1 is pressed, so that a wrong context below
    // points to the help look-up and not to the arrow key.
    QCOMPARE(game->activeAction(), f.window.findChild<QAction*>(QStringLiteral("Sound")));
    QTest::keyClick(game, Qt::Key_F1);
    QTRY_COMPARE(opened, QList<int> { 5000 });
    QTRY_VERIFY(!game->isVisible());

    // The menu bar has let the keyboard go: the button has it again and the key presses it.
    // The player comes back to the window (from the help viewer, say).
    auto* exit = f.child<QPushButton>(QStringLiteral("btnExit"));
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTRY_COMPARE(QApplication::focusWidget(), exit);
    // Coming back to the window may log another activation. The wait lets it arrive and the
    // clearing removes it, so that the last comparison sees the key's effect alone.
    QTest::qWait(50);
    f.events.calls.clear();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QTRY_COMPARE(f.events.calls, QStringList { QStringLiteral("btnExitClick") });
}

void MainWindowTest::informationBoxIsCaptionedWithIconAndOneOkButtonCentredOnTheScreen()
{
    Fixture f;
    struct Seen {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool okButton = false;
        bool modal = false;
        QPoint centre, screenCentre;
        QString copied;
    } seen;
    // showInformation returns only after the box is closed, so the inspection is scheduled
    // beforehand and runs inside the box's own event loop. It just records what it sees and then
    // presses OK. The checks follow later, because a failing check in here would return before the
    // click and leave the box open. If no box is found, the fields keep their initial values and
    // the checks fail on those.
    QTimer::singleShot(200, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        seen.modal = box->isModal();
        seen.centre = box->frameGeometry().center();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        seen.copied = QGuiApplication::clipboard()->text();
        seen.screenCentre = box->screen()->geometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    // The text carries what could be mangled: leading blanks, CR LF line ends, which must come out
    // as a single LF, and an ampersand and a tag, which must show as plain characters and not as a
    // shortcut mark or markup.
    f.window.showInformation("     Game Over!\r\nThe Magic Word was:\r\n\r\n   ZZZZZ & <b>");
    QCOMPARE(seen.caption, QStringLiteral("Information"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(seen.okButton);
    QVERIFY(seen.modal);
    QCOMPARE(seen.text, QStringLiteral("     Game Over!\nThe Magic Word was:\n\n   ZZZZZ & <b>"));
    // The centre of a rectangle is rounded to whole pixels, so box and screen may differ by one in
    // each direction.
    QVERIFY2((seen.centre - seen.screenCentre).manhattanLength() <= 2, "centred on the screen");
    QCOMPARE(seen.copied, seen.text);
}

void MainWindowTest::informationBoxFitsOnTheScreenWithItsButton_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shortened");
    const QString won = QStringLiteral("    Congratulations!\nYou found the Magic Word:\n\n     ");
    QTest::newRow("an ordinary word") << won + QStringLiteral("ZEBRA") << false;
    QTest::newRow("a 60-letter word") << won + QString(60, QLatin1Char('W')) << false;
    QTest::newRow("a 100,000-letter word") << won + QString(100000, QLatin1Char('Z')) << true;
    QStringList many;
    for (int i = 1; i <= 2000; ++i)
        many << QStringLiteral("line %1").arg(i);
    QTest::newRow("2,000 lines") << many.join(QLatin1Char('\n')) << true;
    // This letter takes two UTF-16 units, so the row holds 200,000 units. Shortening that counted
    // units without regard to pairs could cut one in half.
    QString dragons;
    for (int i = 0; i < 100000; ++i)
        dragons += QStringLiteral("\U0001F409");
    QTest::newRow("100,000 letters outside the BMP") << won + dragons << true;
    // The rows above already hold their own joined strings, so changing the list now affects just
    // the row below. One long line stands in the middle and one at the end. The last one runs from
    // A to B, so that losing its true end is noticed.
    many[999] = QString(100000, QLatin1Char('Z'));
    many.back() = QStringLiteral("A") + QString(100000, QLatin1Char('Y')) + QStringLiteral("B");
    QTest::newRow("2,000 lines, two of them 100,000 letters long") << many.join(QLatin1Char('\n')) << true;
}

void MainWindowTest::informationBoxFitsOnTheScreenWithItsButton()
{
    QFETCH(QString, text);
    QFETCH(bool, shortened);
    Fixture f;
    struct Seen {
        QRect frame, area, button;
        QSize size;
        bool buttonVisible = false;
        QString shown, copied;
    } seen;
    QTimer::singleShot(200, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.frame = box->frameGeometry();
        seen.size = box->size();
        // The available area leaves out panels and task bars, so it can be smaller than the
        // screen. Both the frame and the button have to lie inside it.
        seen.area = box->screen()->availableGeometry();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        // The button's own geometry is relative to its parent, so its corner is mapped to screen
        // coordinates before it is compared with the available area.
        seen.button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen.buttonVisible = ok->isVisible();
        seen.shown = box->text();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        seen.copied = QGuiApplication::clipboard()->text();
        ok->click();
    });
    f.window.showInformation(text.toStdString());
    QVERIFY2(seen.area.contains(seen.frame),
        qPrintable(QStringLiteral("the box is %1x%2 at %3,%4")
                       .arg(seen.frame.width())
                       .arg(seen.frame.height())
                       .arg(seen.frame.x())
                       .arg(seen.frame.y())));
    QVERIFY(seen.buttonVisible);
    QVERIFY(seen.area.contains(seen.button));
    // Holds for shortened texts as well: what is copied is the full text, not the part on view.
    QCOMPARE(seen.copied, text);

    const QStringList lines = text.split(QLatin1Char('\n'));
    if (!shortened) {
        // Exactly the platform's own box for the same text.
        QCOMPARE(seen.shown, text);
        // A plain message box built here serves as the yardstick. Comparing sizes with it shows
        // that the fitting leaves ordinary texts alone, without fixing any pixel numbers that
        // depend on style and font.
        QMessageBox plain(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok);
        plain.setTextFormat(Qt::PlainText);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QCOMPARE(seen.size, plain.size());
        return;
    }
    // The beginning and the end stay in sight around an ellipsis, and no
    // character outside the BMP is cut in half.
    QVERIFY(seen.shown != text);
    // A letter cut between its two units would leave a lone surrogate, which makes the string
    // invalid.
    QVERIFY(seen.shown.isValidUtf16());
    QVERIFY(seen.shown.contains(QChar(0x2026)));
    QVERIFY2(seen.shown.startsWith(lines.front()), qPrintable(seen.shown.left(80)));
    const QString lastLine = seen.shown.split(QLatin1Char('\n')).back();
    // What follows the ellipsis in the last shown line must be the end of the real last line. When
    // that line has no ellipsis, indexOf gives -1 and mid(0) takes it whole, so the same check
    // covers both cases.
    QVERIFY2(lines.back().endsWith(lastLine.mid(lastLine.indexOf(QChar(0x2026)) + 1)), qPrintable(lastLine));
}

void MainWindowTest::timerTicksEvery100MsWhileOn()
{
    Fixture f;
    auto* timer = f.window.findChild<QTimer*>(QStringLiteral("Timer1"));
    QCOMPARE(timer->interval(), 100);
    QVERIFY(!f.window.timerEnabled());
    f.window.setTimerEnabled(true);
    QVERIFY(f.window.timerEnabled());
    // Three ticks show that the timer repeats and does not fire just once.
    QTRY_VERIFY(f.events.count(QStringLiteral("Timer1Timer")) >= 3);
    f.window.setTimerEnabled(false);
    QVERIFY(!f.window.timerEnabled());
    const int ticks = f.events.count(QStringLiteral("Timer1Timer"));
    // Three intervals long, so a timer still running would have added to the count.
    QTest::qWait(300);
    QCOMPARE(f.events.count(QStringLiteral("Timer1Timer")), ticks);
}

// The texts include trailing blanks, a letter outside the BMP and an empty string. The length is
// passed along explicitly and counts whole characters, whereas the label's string needs two units
// for the dragon.
void MainWindowTest::wordTextKeepsEveryCharacter()
{
    Fixture f;
    for (const std::u32string& text : { std::u32string(U"_ _ _ _ _ "), std::u32string(U"s _ n _ a y "),
             std::u32string(U"\u00E9 \U0001F409 "), std::u32string() }) {
        f.window.setWordText(text);
        QCOMPARE(f.child<QLabel>(QStringLiteral("lblWord"))->text(),
            QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
    }
}

// The columns of the label where its navy text has left ink, first and last.
std::pair<int, int> inkColumns(QWidget* label)
{
    const QImage image = grabbed(label);
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Navy blended into the grey background stays bluer than it is red.
            const QRgb pixel = image.pixel(x, y);
            // Pure navy differs by 128 and grey by 0, so the threshold of 40 accepts pixels that
            // are roughly a third ink or more and ignores fainter fringes.
            if (qBlue(pixel) - qRed(pixel) > 40) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return { first, last };
}

// Puts a blank after every place, the last one included, as the game's patterns have it: "ab"
// becomes "a b ".
std::u32string pattern(std::u32string_view places)
{
    std::u32string text;
    for (const char32_t c : places) {
        text += c;
        text += U' ';
    }
    return text;
}

void MainWindowTest::wordLabelShowsTheWholePatternOfLongWords_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QChar>("place");
    QTest::addColumn<bool>("fullSize");
    QTest::newRow("eight hidden places") << 8 << QChar(u'_') << true;
    QTest::newRow("eight letters m") << 8 << QChar(u'm') << true;
    QTest::newRow("34 hidden places") << 34 << QChar(u'_') << false;
    QTest::newRow("60 hidden places") << 60 << QChar(u'_') << false;
    QTest::newRow("60 letters m") << 60 << QChar(u'm') << false;
    QTest::newRow("60 letters w") << 60 << QChar(u'w') << false;
}

void MainWindowTest::wordLabelShowsTheWholePatternOfLongWords()
{
    QFETCH(int, length);
    QFETCH(QChar, place);
    QFETCH(bool, fullSize);
    Fixture f;
    auto* word = f.child<QLabel>(QStringLiteral("lblWord"));
    // Round brackets are needed for the inner string: with braces the count would be read as a
    // character. A length of 34 gives a pattern of 68 characters.
    f.window.setWordText(pattern(std::u32string(static_cast<std::size_t>(length), place.unicode())));
    // The font shrinks only for a pattern that would not fit at 29 pixels.
    QCOMPARE(word->font().pixelSize() == 29, fullSize);
    QCOMPARE(word->font().family(), QStringLiteral("Comic Sans MS"));
    QVERIFY(word->font().bold());
    // A clipped pattern leaves ink in the label's first and last columns.
    const auto [first, last] = inkColumns(word);
    // Text that fits leaves both edge columns free, so ink in either one means that something was
    // cut off.
    QVERIFY2(first > 0 && last < word->width() - 1,
        qPrintable(QStringLiteral("ink from column %1 to %2 of %3").arg(first).arg(last).arg(word->width())));
    // Both ends of the pattern show: it is centred, so its ink stands about
    // equally far from either edge.
    QVERIFY2(std::abs(first - (word->width() - 1 - last)) < word->width() / 8,
        qPrintable(QStringLiteral("ink from column %1 to %2").arg(first).arg(last)));

    // The next, short word is shown at the full size again.
    f.window.setWordText(pattern(U"_____"));
    // The size is worked out anew for each text and does not stay at the smaller value of the long
    // one.
    QCOMPARE(word->font().pixelSize(), 29);
}

// Shrinking stops at 6 pixels. Beyond that the pattern no longer fits, and the label shows a
// stretch from its middle, while the accessible name tells a reader how long the word really is.
void MainWindowTest::wordLabelShrinksNoFurtherThanItsSmallestSize()
{
    Fixture f;
    auto* word = f.child<QLabel>(QStringLiteral("lblWord"));
    const std::u32string text = pattern(std::u32string(5000, U'_'));
    f.window.setWordText(text);
    QCOMPARE(word->font().pixelSize(), 6);

    // A word of a million letters: the label is handed only the middle it can
    // show, starting on a place, and a reader hears its length and its first places.
    std::u32string places(1'000'000, U'_');
    // A single different letter halfway along the word makes it possible to see which stretch was
    // cut out.
    places[500'000] = U'q';
    f.window.setWordText(WordPattern::ofPlaces(places));
    QCOMPARE(word->font().pixelSize(), 6);
    // Polled, because the accessible name need not be ready when setWordText returns.
    QTRY_VERIFY(
        word->accessibleName().startsWith(QStringLiteral("Magic Word, 1000000 letters: blank, blank")));
    // 1,000,000 less 999,900 leaves 100 places that are read out one by one.
    QVERIFY(word->accessibleName().endsWith(QStringLiteral("and 999900 more letters")));
    const QString shown = word->text();
    QVERIFY2(shown.size() <= word->contentsRect().width(), qPrintable(QString::number(shown.size())));
    // Together with the check before it this pins the length to the label's width in pixels or one
    // less: as many characters as could show at one pixel each, and no more. The toolkit is thus
    // never asked to lay out the whole word.
    QVERIFY(shown.size() > word->contentsRect().width() - 2);
    // Places and blanks alternate, so a cut at an odd position would start with a blank.
    QCOMPARE(shown.at(0), QChar(u'_'));
    // The middle place of the word stands in the middle of what is shown.
    QVERIFY(std::abs(shown.indexOf(QChar(u'q')) - shown.size() / 2) <= 2);
}

void MainWindowTest::sceneIsShownPixelForPixel()
{
    Fixture f;
    // The ground colour is overlaid with points whose colour depends on their position; the one at
    // (3, 7) gets 3 * 131 + 7 * 17 = 512, that is 0xFF000200. A picture that was shifted, scaled
    // or smoothed would not match in the comparison below.
    Bitmap32 scene(500, 337, 0xFF204060U);
    for (int y = 0; y < 337; y += 7)
        for (int x = 0; x < 500; x += 3)
            scene.setPixel(x, y, 0xFF000000U | static_cast<std::uint32_t>((x * 131 + y * 17) & 0xFFFFFF));
    f.window.sceneChanged(scene, RowSpan { 0, 337 });
    auto* view = f.child<SceneView>(QStringLiteral("imgSpace"));
    // The view wraps the scene's buffer: no copy is made.
    QCOMPARE(view->image().constBits(), reinterpret_cast<const uchar*>(scene.data()));
    QImage shown = grabbed(view);
    QCOMPARE(shown.size(), QSize(500, 337));
    for (int y = 0; y < 337; ++y)
        for (int x = 0; x < 500; ++x)
            QCOMPARE(shown.pixel(x, y), scene.pixel(x, y));

    // A later frame drawn into the same buffer shows once presented again.
    scene.setPixel(499, 336, 0xFFFF0000U);
    // The end of the span is exclusive: { 336, 337 } is the last row alone, just as { 0, 337 }
    // above is the whole picture.
    f.window.sceneChanged(scene, RowSpan { 336, 337 });
    QCOMPARE(grabbed(view).pixel(499, 336), 0xFFFF0000U);
}

// The recorder is declared outside the inner block so that it outlives the window. The log is
// examined after the window is gone, which shows that destroying a window already closed does not
// run FormClose a second time.
void MainWindowTest::lifecycleHandlersRunAtCreationActivationAndClose()
{
    RecordingEvents events;
    {
        MainWindow window;
        window.attach(events);
        // Compared without waiting: attach runs the creation handler before it returns.
        QCOMPARE(events.calls, QStringList { QStringLiteral("FormCreate") });
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(events.count(QStringLiteral("FormActivate")) >= 1);
        const QPoint offCentre
            = window.frameGeometry().center() - window.screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "centred on the screen");
        window.closeWindow();
        QVERIFY(!window.isVisible());
    }
    QCOMPARE(events.calls.first(), QStringLiteral("FormCreate"));
    QCOMPARE(events.calls.last(), QStringLiteral("FormClose"));
    QCOMPARE(events.count(QStringLiteral("FormClose")), 1);
}

// The first three rows need an action from the test. Activation happens by itself when the window
// is shown.
void MainWindowTest::exceptionFromAHandlerReachesTheReportAndTheWindowGoesOn_data()
{
    QTest::addColumn<QString>("handler");
    QTest::newRow("tile click") << "PanelClick(2)";
    QTest::newRow("menu command") << "NewClick";
    QTest::newRow("timer tick") << "Timer1Timer";
    QTest::newRow("activation") << "FormActivate";
}

void MainWindowTest::exceptionFromAHandlerReachesTheReportAndTheWindowGoesOn()
{
    QFETCH(QString, handler);
    // Declared before the window's block, so the handler on the application is still installed
    // while the window is being torn down.
    RecordedReports recorded(RecordedReports::Sender::Named);
    const QStringList& reports = recorded.reports;
    {
        RecordingEvents events;
        // Set before the window is made, since the activation handler can run as soon as the
        // window is shown.
        events.throwFrom = handler;
        ShownWindow shown(events);
        QVERIFY(shown.active);
        MainWindow& window = shown.window;
        if (handler == QLatin1String("PanelClick(2)"))
            QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Panel2")), Qt::LeftButton);
        else if (handler == QLatin1String("NewClick"))
            QTest::keyClick(&window, Qt::Key_F2);
        else if (handler == QLatin1String("Timer1Timer"))
            window.setTimerEnabled(true);
        QTRY_VERIFY(!reports.isEmpty());
        // A running timer would throw again on every tick and keep adding reports while the rest
        // of the test runs.
        window.setTimerEnabled(false);
        // The first report is taken because the timer may have thrown more than once by now. Its
        // ending shows that the object whose event was being handled came along with the
        // exception.
        QCOMPARE(reports.first(), "raised in " + handler + " from an object");

        // The loop goes on: the next click and the next command still arrive.
        events.calls.clear();
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Panel3")), Qt::LeftButton, {}, {}, 1000);
        QTest::keyClick(&window, Qt::Key_F2);
        // Looks for the call anywhere in the log, since the window may log other calls, such as
        // activations or ticks, in the meantime.
        QTRY_VERIFY(events.calls.contains(QStringLiteral("PanelClick(3)")));
        QTRY_VERIFY(events.calls.contains(QStringLiteral("NewClick")));
    }
}

void MainWindowTest::exceptionDuringCreationReachesTheReport()
{
    RecordedReports recorded;
    RecordingEvents events;
    events.throwFrom = QStringLiteral("FormCreate");
    MainWindow window;
    // attach is called directly and not from the event loop, so the exception would otherwise
    // leave the test function. runGuarded passes it to the same handler that receives exceptions
    // from events.
    recorded.application().runGuarded(&window, [&] { window.attach(events); });
    QCOMPARE(recorded.reports, QStringList { QStringLiteral("raised in FormCreate") });
    // The window is still there and works.
    window.showCentred();
    // The activation arrives although FormCreate threw, so the handlers stay attached after a
    // failed creation.
    QTRY_VERIFY(events.count(QStringLiteral("FormActivate")) >= 1);
}

// Written out in place of QTEST_MAIN, which would create a plain QApplication.
// ScopedExceptionHandler looks for a KelvaroApplication and throws std::logic_error when it finds
// another kind. The application also has to exist before the first widget is built.
int main(int argc, char** argv)
{
    KelvaroApplication app(argv[0]);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
