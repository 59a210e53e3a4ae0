// The help viewer: it shows the help file at the topic of a help context, and
// tells the player when the file is missing or is no file.

#include "platform/qt/HelpViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace kelvaro;

namespace {

// A help file whose topics lie far apart, marked by id as the real one is.
QByteArray helpFile()
{
    QByteArray html = "<html><body><h1 id=\"context-1\">Kelvaro</h1>";
    for (const int context : { 4000, 5000, 1000 }) {
        for (int i = 0; i < 60; ++i)
            html += "<p>Filler line " + QByteArray::number(i) + "</p>";
        html += "<h2 id=\"context-" + QByteArray::number(context) + "\">Topic " + QByteArray::number(context)
            + "</h2>";
    }
    html += "<p>End.</p></body></html>";
    return html;
}

// Answers the next modal box and notes its caption, icon and text.
struct SeenBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

void answerNextBox(SeenBox& seen)
{
    QTimer::singleShot(100, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            answerNextBox(seen);
            return;
        }
        seen = { box->windowTitle(), box->text(), box->icon() };
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        QDir::setCurrent(m_folder.path());
        QFile::remove(QStringLiteral("Kelvaro.HLP"));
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
        file.close();

        HelpViewer viewer(QStringLiteral("Kelvaro.HLP"));
        QVERIFY(viewer.open(context));
        QTextBrowser* window = viewer.window();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Kelvaro Help"));
        QVERIFY(window->toPlainText().contains(QStringLiteral("Topic 5000")));
        const int position = window->verticalScrollBar()->value();
        if (atTop) {
            QCOMPARE(position, 0);
        } else {
            if (context != 1)
                QVERIFY2(position > 0, "the viewer did not scroll to the topic");
            // The topic's heading is in view.
            const QString heading
                = context == 1 ? QStringLiteral("Kelvaro") : QStringLiteral("Topic %1").arg(context);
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
        answerNextBox(seen);
        QVERIFY(!viewer.open(1));
        QCOMPARE(seen.caption, QStringLiteral("Warning"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY2(seen.text.contains(QStringLiteral("\"Kelvaro.HLP\"")), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QDir::currentPath()), "the message says where the file was looked for");
        QCOMPARE(viewer.window(), nullptr);
    }

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
