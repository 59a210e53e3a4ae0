// The help viewer: it shows the help file at the topic of a help context,
// beside the game's window, closes on Esc and Ctrl+W, loads nothing the file
// refers to, and tells the player when the file is missing, is no plain file or
// is beyond the limits of a help file.

#include "platform/qt/HelpViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <sys/stat.h>

using namespace kelvaro;

namespace {

// A help file whose topics lie far apart, marked by id as the real one is.
QByteArray helpFile()
{
    // The page opens with the heading for context 1, so that topic is reached without scrolling,
    // while the topics after it need the page to move.
    QByteArray html = "<html><body><h1 id=\"context-1\">Kelvaro</h1>";
    // The numbers stand in page order, not in numeric order: 4000 comes first and 1000 last.
    // topicsFurtherDownScrollFurther relies on this when it expects context 1000 to scroll further
    // than 4000.
    for (const int context : { 4000, 5000, 1000 }) {
        for (int i = 0; i < 60; ++i)
            html += "<p>Filler line " + QByteArray::number(i) + "</p>";
        html += "<h2 id=\"context-" + QByteArray::number(context) + "\">Topic " + QByteArray::number(context)
            + "</h2>";
    }
    // The link test replaces this closing paragraph by its exact text, so a change here has to be
    // made there too, or its links never get into the page.
    html += "<p>End.</p></body></html>";
    return html;
}

// Answers the next modal box and notes its caption, icon and text.
struct SeenBox {
    // The field order matters, because answerNextBox fills the struct with a braced list of
    // caption, text and icon. Until a box is answered the icon stays NoIcon, which no test here
    // expects, so a box that never came fails the comparison.
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// A failing check in here returns from this helper only: the test is marked as failed, but its
// caller runs on. The file is closed when the helper returns, so the bytes are on disk before a
// viewer opens it.
void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Call this before the call that brings up the box. A modal box holds its caller in an event loop
// of its own, and the timer started here fires inside that loop.
void answerNextBox(SeenBox& seen)
{
    // The lambda keeps a reference, so the SeenBox must live until the box has been answered. When
    // no box is up yet, the function arms itself again: a box that appears after 250 ms is
    // answered at about 300 ms.
    QTimer::singleShot(100, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            answerNextBox(seen);
            return;
        }
        // Everything is read before the click, since the click ends the box's loop and lets the
        // waiting open() return.
        seen = { box->windowTitle(), box->text(), box->icon() };
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

// The tests share one temporary folder as the current directory, and each puts what it needs there
// under the name Kelvaro.HLP. They depend on init() to clear the leftovers of the test or data row
// before.
class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before each of its data rows, so a
    // pipe, link or folder made for one row is gone when the next one starts.
    void init()
    {
        QVERIFY(m_folder.isValid());
        // The viewers are given the bare name "Kelvaro.HLP", which is looked up in the current
        // directory. Without this step they would search wherever the test program was started.
        QDir::setCurrent(m_folder.path());
        for (const QString& name : { QStringLiteral("Kelvaro.HLP"), QStringLiteral("pipe.png"),
                 QStringLiteral("zero.png"), QStringLiteral("other.html") })
            QFile::remove(name);
        // QFile::remove does not delete a folder, so the rows that make a folder named Kelvaro.HLP
        // need this second step. It fails when there is no such folder, and that result is ignored
        // on purpose.
        QDir(m_folder.path()).rmdir(QStringLiteral("Kelvaro.HLP"));
    }

    void opensTheFileBesideTheProgramAtTheTopicOfTheContext_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<bool>("atTop");
        QTest::newRow("Help Topics") << 1 << false;
        QTest::newRow("the Game menu") << 4000 << false;
        QTest::newRow("Sound") << 5000 << false;
        QTest::newRow("About") << 1000 << false;
        // Neither 77 nor -1 has a matching id in helpFile(). The viewer must still open, and it
        // stays at the top of the page.
        QTest::newRow("a context without a topic") << 77 << true;
        QTest::newRow("a negative context") << -1 << true;
    }

    void opensTheFileBesideTheProgramAtTheTopicOfTheContext()
    {
        QFETCH(int, context);
        QFETCH(bool, atTop);
        QFile file(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(helpFile());
        // Closing writes out what the file object still buffers. The viewer reads the same file by
        // name while this object is alive, so it could otherwise find the page incomplete.
        file.close();

        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(viewer.open(context));
        QTextBrowser* window = viewer.window();
        QVERIFY(window != nullptr);
        // Scroll positions and cursor rectangles are read only once the window is on the screen
        // and has its final size.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Kelvaro Help"));
        QVERIFY(window->toPlainText().contains(QStringLiteral("Topic 5000")));
        const int position = window->verticalScrollBar()->value();
        if (atTop) {
            QCOMPARE(position, 0);
        } else {
            // Context 1 is left out because its heading is the first thing on the page, where a
            // scroll position of 0 is correct.
            if (context != 1)
                QVERIFY2(position > 0, "the viewer did not scroll to the topic");
            // The topic's heading is in view.
            const QString heading
                = context == 1 ? QStringLiteral("Kelvaro") : QStringLiteral("Topic %1").arg(context);
            // The search returns a null cursor when the text is absent. cursorRect() answers in
            // viewport coordinates, so the result can be held against the viewport's own
            // rectangle.
            const QTextCursor found = window->document()->find(heading);
            QVERIFY(!found.isNull());
            QVERIFY(window->viewport()->rect().contains(window->cursorRect(found).center()));
        }
    }

    void topicsFurtherDownScrollFurther()
    {
        QFile file(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(helpFile());
        file.close();
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(viewer.open(4000));
        QVERIFY(QTest::qWaitForWindowExposed(viewer.window()));
        const int game = viewer.window()->verticalScrollBar()->value();
        // The second open() goes to the same viewer without closing it. Topic 4000 stands after 60
        // filler lines and topic 1000 after 180, so the scroll position has to grow.
        QVERIFY(viewer.open(1000));
        const int about = viewer.window()->verticalScrollBar()->value();
        QVERIFY2(about > game, "the same window did not move on to the later topic");
    }

    void missingOrFolderHelpFileIsReportedByName_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no such file") << false;
        QTest::newRow("a folder of that name") << true;
    }

    void missingOrFolderHelpFileIsReportedByName()
    {
        QFETCH(bool, folder);
        if (folder)
            QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("Kelvaro.HLP")));
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        SeenBox seen;
        // The answer is armed first, because open() does not return until the warning has been
        // dismissed.
        answerNextBox(seen);
        QVERIFY(!viewer.open(1));
        QCOMPARE(seen.caption, QStringLiteral("Warning"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY2(seen.text.contains(QStringLiteral("\"Kelvaro.HLP\"")), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QDir::currentPath()), "the message says where the file was looked for");
        // A refused file leaves no window behind, not even an empty one.
        QCOMPARE(viewer.window(), nullptr);
    }

    void refusedFilesAreReportedWithTheirReason_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a named pipe") << QByteArray("fifo") << QStringLiteral("is a named pipe, not a file.");
        QTest::newRow("a link to /dev/zero")
            << QByteArray("zero") << QStringLiteral("is a device, not a file.");
        QTest::newRow("a folder") << QByteArray("folder") << QStringLiteral("is a folder, not a file.");
        // The file holds 2 * 1024 * 1024 = 2,097,152 bytes against a limit of 32 * 1024 = 32,768,
        // so its size alone is reason enough to refuse it.
        QTest::newRow("a 2 MB word") << QByteArray(
            "word") << QStringLiteral("it is larger than 32 KB, the most a help file may hold.");
        // The tables are nested 300 deep but take only 300 * 15 = 4,500 bytes. The file passes the
        // size limit, and the nesting is what gets it refused.
        QTest::newRow("tables in tables") << QByteArray(
            "tables") << QStringLiteral("its tables stand more than 3 deep inside one another.");
    }

    void refusedFilesAreReportedWithTheirReason()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, reason);
        // This full path and the bare name given to the viewer mean the same file, because init()
        // made the folder the current directory.
        const QString path = QDir(m_folder.path()).filePath(QStringLiteral("Kelvaro.HLP"));
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == "folder")
            QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("Kelvaro.HLP")));
        else if (kind == "word")
            writeFile(path, QByteArray(2 * 1024 * 1024, 'x'));
        else
            writeFile(path, QByteArray("<table><tr><td>").repeated(300));
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        SeenBox seen;
        answerNextBox(seen);
        QVERIFY(!viewer.open(1));
        QCOMPARE(seen.caption, QStringLiteral("Warning"));
        QVERIFY2(seen.text.startsWith(QStringLiteral("The help file \"Kelvaro.HLP\" cannot be shown: ")),
            qPrintable(seen.text));
        // The message is checked at both ends, the fixed opening above and the row's reason here.
        // What stands between them is left open.
        QVERIFY2(seen.text.endsWith(reason), qPrintable(seen.text));
        QCOMPARE(viewer.window(), nullptr);
        QFile::remove(path);
    }

    void proseWithinTheLimitIsShown()
    {
        QByteArray prose = "<p>";
        // Each round adds 56 bytes, so the loop stops at 3 + 549 * 56 = 30,747 bytes, below the
        // limit of 32,768. The text has no topic ids either, yet asking for context 1 must
        // succeed.
        while (prose.size() < 30 * 1024)
            prose += "The dragon sits in its cage and the wizard keeps watch. ";
        writeFile(QStringLiteral("Kelvaro.HLP"), prose);
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(viewer.open(1));
        QVERIFY(viewer.window()->toPlainText().startsWith(QStringLiteral("The dragon sits")));
    }

    void picturesAndStyleSheetsTheFileNamesAreNotLoaded()
    {
        // Reading either would never end, or never start.
        QCOMPARE(::mkfifo("pipe.png", 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("zero.png")));
        // The page refers to the pipe as a style sheet and as a picture, and to the endless device
        // both through the link and by a file address. A viewer that tried to read one of them
        // would hang here instead of failing a check.
        writeFile(QStringLiteral("Kelvaro.HLP"),
            "<html><head><link rel=\"stylesheet\" href=\"pipe.png\"></head><body><h1 "
            "id=\"context-1\">Help</h1>"
            "<img src=\"pipe.png\"><img src=\"zero.png\" width=\"30000\" height=\"30000\"><img "
            "src=\"file:///dev/zero\"><p>End.</p></body></html>");
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(viewer.open(1));
        QVERIFY(QTest::qWaitForWindowExposed(viewer.window()));
        // Laid out and painted in full, pictures and all.
        QVERIFY(viewer.window()->document()->size().height() > 0);
        // Grabbing paints the widget into a pixmap, so a picture that is fetched only when it is
        // drawn would be caught as well.
        QVERIFY(!viewer.window()->grab().isNull());
        QVERIFY2(viewer.window()->toPlainText().contains(QStringLiteral("End.")),
            qPrintable(viewer.window()->toPlainText()));
    }

    void linksToTopicsScrollAndLinksToFilesLeadNowhere()
    {
        QByteArray html = helpFile();
        html.replace("<p>End.</p>", "<p><a href=\"#context-1\">Top</a> <a href=\"other.html\">Other</a></p>");
        writeFile(QStringLiteral("Kelvaro.HLP"), html);
        writeFile(QStringLiteral("other.html"), "<p>Another page</p>");
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(viewer.open(1000));
        QTextBrowser* window = viewer.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->verticalScrollBar()->value() > 0);
        // This emits the browser's own signal by name, as a click on the link would, so the test
        // needs no pixel position of a link. The connected code has run when the call returns.
        QVERIFY(QMetaObject::invokeMethod(
            window, "anchorClicked", Q_ARG(QUrl, QUrl(QStringLiteral("other.html")))));
        QVERIFY(window->toPlainText().contains(QStringLiteral("Topic 5000")));
        QVERIFY(!window->toPlainText().contains(QStringLiteral("Another page")));
        // The position is taken after the file link was followed and before the topic link, so the
        // comparison below measures the second link alone.
        const int atAbout = window->verticalScrollBar()->value();
        QVERIFY(QMetaObject::invokeMethod(
            window, "anchorClicked", Q_ARG(QUrl, QUrl(QStringLiteral("#context-1")))));
        QVERIFY(window->verticalScrollBar()->value() < atAbout);
        const QTextCursor heading = window->document()->find(QStringLiteral("Kelvaro"));
        QVERIFY(window->viewport()->rect().contains(window->cursorRect(heading).center()));
    }

    void escapeAndCtrlWCloseTheViewer_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Key and modifiers travel through the data table as plain integers and are cast back to
        // their Qt types in the test.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void escapeAndCtrlWCloseTheViewer()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        writeFile(QStringLiteral("Kelvaro.HLP"), helpFile());
        QWidget game;
        game.setGeometry(QRect(0, 0, 100, 100));
        game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&game));
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        // The companion is the window that has to become active again once the viewer closes,
        // which is checked below.
        viewer.setCompanion(&game);
        QVERIFY(viewer.open(1));
        QTextBrowser* window = viewer.window();
        // A key press reaches the viewer's shortcuts reliably only when its window is the active
        // one, so being visible is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!window->isVisible());
        // The game's window has the keyboard again.
        QTRY_COMPARE(QApplication::activeWindow(), &game);
        // It opens again, at the topic asked for.
        QVERIFY(viewer.open(4000));
        // The check uses the pointer taken before the viewer was closed. Closing must therefore
        // hide the window and keep it for the next open(), not destroy it.
        QVERIFY(window->isVisible());
    }

    void otherKeysLeaveTheViewerOpen()
    {
        writeFile(QStringLiteral("Kelvaro.HLP"), helpFile());
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(viewer.open(1));
        QVERIFY(QTest::qWaitForWindowActive(viewer.window()));
        // W without Ctrl must not count as Ctrl+W. The short wait below gives a delayed close the
        // time to show itself.
        QTest::keyClick(viewer.window(), Qt::Key_W);
        QTest::keyClick(viewer.window(), Qt::Key_PageDown);
        QTest::qWait(50);
        QVERIFY(viewer.window()->isVisible());
    }

    void opensBesideTheGameWindow_data()
    {
        QTest::addColumn<QRect>("game");
        QTest::addColumn<bool>("toTheRight");
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        QTest::newRow("room on the right")
            << QRect(screen.topLeft() + QPoint(0, 40), QSize(120, 100)) << true;
        // topRight() is the last column that still belongs to the screen, so 119 is subtracted for
        // a window 120 wide. On a screen from 0 to 799 it covers the columns 680 to 799.
        QTest::newRow("room on the left only")
            << QRect(screen.topRight() + QPoint(-119, 40), QSize(120, 100)) << false;
    }

    void opensBesideTheGameWindow()
    {
        QFETCH(QRect, game);
        QFETCH(bool, toTheRight);
        writeFile(QStringLiteral("Kelvaro.HLP"), helpFile());
        QWidget companion;
        companion.setGeometry(game);
        companion.show();
        QVERIFY(QTest::qWaitForWindowExposed(&companion));
        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        viewer.setCompanion(&companion);
        QVERIFY(viewer.open(1));
        QVERIFY(QTest::qWaitForWindowExposed(viewer.window()));
        const QRect help = viewer.window()->frameGeometry();
        const QRect gameFrame = companion.frameGeometry();
        QVERIFY2(!help.intersects(gameFrame), "the viewer covers the game");
        QVERIFY(QApplication::primaryScreen()->availableGeometry().contains(help));
        QCOMPARE(viewer.window()->size(), QSize(640, 480));
        QCOMPARE(help.top(), gameFrame.top());
        // The limit of 16 leaves some play for window frames. right() is the last column inside a
        // rectangle, so a gap of 8 pixels gives a difference of 9.
        if (toTheRight)
            QVERIFY(help.left() > gameFrame.right() && help.left() - gameFrame.right() <= 16);
        else
            QVERIFY(help.right() < gameFrame.left() && gameFrame.left() - help.right() <= 16);

        // Moved by the player, an open viewer stays where it is when help is asked for again.
        const QPoint moved = help.topLeft() + QPoint(0, 20);
        viewer.window()->move(moved);
        QVERIFY(viewer.open(4000));
        QCOMPARE(viewer.window()->frameGeometry().topLeft(), moved);
    }

    void placeBesideUsesTheRoomTheScreenHas_data()
    {
        QTest::addColumn<QRect>("game");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        const QRect wide(0, 0, 1920, 1080);
        // The viewer starts 8 pixels after the game: 654 + 612 + 8 = 1274, and 1274 + 640 = 1914
        // still fits in 1920. In the next row the right side is full, so it goes to 1300 - 8 - 640
        // = 652.
        QTest::newRow("right of the game") << QRect(654, 300, 612, 440) << wide << QRect(1274, 300, 640, 480);
        QTest::newRow("left of the game") << QRect(1300, 300, 612, 440) << wide << QRect(652, 300, 640, 480);
        // Level with the game it would reach down to 900 + 480 = 1380, so it is moved up to 1080 -
        // 480 = 600.
        QTest::newRow("kept above the screen's foot")
            << QRect(0, 900, 612, 170) << wide << QRect(620, 600, 640, 480);
        QTest::newRow("a second screen's own coordinates")
            << QRect(1920, 100, 612, 440) << QRect(1920, 0, 1920, 1080) << QRect(2540, 100, 640, 480);
        // After the gap of 8 both sides have 326 pixels, and the tie goes to the right. In the
        // next row the left has 392 against 260, so the left side is taken.
        QTest::newRow("narrowed to the wider side")
            << QRect(334, 292, 612, 440) << QRect(0, 0, 1280, 1024) << QRect(954, 292, 326, 480);
        QTest::newRow("narrowed on the left")
            << QRect(400, 292, 612, 440) << QRect(0, 0, 1280, 1024) << QRect(0, 292, 392, 480);
        QTest::newRow("no room: over the game's left part, where the scene is")
            << QRect(94, 90, 612, 440) << QRect(0, 0, 800, 600) << QRect(0, 90, 640, 480);
        // The right side offers 1224 - 920 = 304 pixels and is refused, while 326 was accepted
        // above. The viewer then starts at the screen's left edge, 200, and covers part of the
        // game.
        QTest::newRow("no room on a screen that does not start at 0")
            << QRect(300, 90, 612, 440) << QRect(200, 0, 1024, 768) << QRect(200, 90, 640, 480);
        QTest::newRow("a screen smaller than the viewer")
            << QRect(0, 0, 300, 200) << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 300);
    }

    void placeBesideUsesTheRoomTheScreenHas()
    {
        QFETCH(QRect, game);
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        QCOMPARE(HelpViewer::placeBeside(game, QSize(640, 480), screen), expected);
    }

private:
    // One folder serves the whole run and is deleted together with the test object.
    QTemporaryDir m_folder;
};

QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
