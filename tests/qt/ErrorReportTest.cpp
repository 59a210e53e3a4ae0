// The whole way of an error: a handler of the real window raises, the
// application object catches it while dispatching the event, the error report
// shows it in its dialog, and once the dialog is closed the window goes on.

#include "services/ErrorReport.h"
#include "RecordingEvents.h"
#include "platform/qt/KelvaroApplication.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/dialogs/QtDialogFactory.h"
#include "services/ApplicationObject.h"
#include "services/DialogFactory.h"
#include "services/Exceptions.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace kelvaro;

namespace {

// Handlers that raise the program's own errors from a tile and from the tick.
class FailingEvents final : public MainWindowEvents {
public:
    // Each recorded call is noted before its handler raises, so a test can see that the handler
    // ran even when it failed.
    QStringList calls;
    bool failTile = true;
    bool failTick = false;
    bool abortTile = false;

    void FormCreate() override { }
    void FormActivate() override { }
    void FormClose() override { }
    void btnExitClick() override { }
    void Exit1Click() override { }
    void NewClick() override { calls << QStringLiteral("NewClick"); }
    void SoundClick() override { }
    void HelpTopicsClick() override { }
    void AboutClick() override { }
    void PanelClick(int n) override
    {
        calls << QStringLiteral("PanelClick(%1)").arg(n);
        // Tested first because failTile is on by default; a test for the silent abort needs to set
        // just this flag.
        if (abortTile)
            throw EAbort("silent");
        if (failTile)
            throw Exception("Cannot open file wlist.txt");
    }
    void Timer1Timer() override
    {
        calls << QStringLiteral("Timer1Timer");
        if (failTick)
            throw ERangeError("Range check error", 0x00401234);
    }
};

// What one dialog showed, copied before it is closed.
struct SeenDialog {
    QString caption;
    QString message;
    QStringList buttons;
};

// Closes the next modal dialog with its OK button, noting what it showed.
void closeNextDialog(QList<SeenDialog>& seen)
{
    // The timer runs inside the dialog's own event loop, so it has to be set before the action
    // that opens the dialog. The list is held by reference and must outlive the timer.
    QTimer::singleShot(100, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            // No dialog is open yet, so another timer is set and the look is repeated every 100 ms
            // until one appears.
            closeNextDialog(seen);
            return;
        }
        SeenDialog dialog;
        dialog.caption = modal->windowTitle();
        if (auto* message = modal->findChild<QLabel*>(QStringLiteral("Message")))
            dialog.message = message->text();
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            dialog.buttons << button->text();
            if (button->objectName() == QLatin1String("OK"))
                ok = button;
        }
        // Noted before the click, so the record is complete by the time the dialog's loop ends.
        seen << dialog;
        // Without an OK button the dialog is closed directly, as it would otherwise keep the test
        // blocked.
        if (ok != nullptr)
            ok->click();
        else
            modal->close();
    });
}

} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test and joins the chain: the application object catches what a
    // handler raises and passes it on to handleException, and the report gets its dialog from the
    // installed factory.
    void initTestCase()
    {
        installDialogFactory(&m_dialogs);
        InstallExceptionHandler();
        // The cast relies on main having created a KelvaroApplication.
        qobject_cast<KelvaroApplication*>(QCoreApplication::instance())
            ->setExceptionHandler([](QObject* sender, std::exception_ptr error) {
                applicationObject().handleException(sender, error);
            });
    }

    void cleanupTestCase()
    {
        // The handler goes first, so no report can ask for a dialog once the factory is taken out.
        RemoveExceptionHandler();
        installDialogFactory(nullptr);
    }

    void errorFromATileClickIsShownInTheErrorDialogAndTheGameGoesOn()
    {
        FailingEvents events;
        MainWindow window;
        window.attach(events);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QList<SeenDialog> seen;
        // Has to come before the click, since the dialog then blocks until something closes it.
        closeNextDialog(seen);
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Panel2")), Qt::LeftButton);
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0].caption, QStringLiteral("Error"));
        // The error was raised without a full stop; the report adds one.
        QCOMPARE(seen[0].message, QStringLiteral("Cannot open file wlist.txt."));
        QCOMPARE(seen[0].buttons, QStringList { QStringLiteral("OK") });

        // The loop carries on: the window is active again, and the next
        // command and the next click arrive.
        events.failTile = false;
        // The key press needs the window to be active again after the dialog has closed.
        QTRY_VERIFY(window.isActiveWindow());
        QTest::keyClick(&window, Qt::Key_F2);
        // The last argument delays the click by 1000 ms.
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Panel3")), Qt::LeftButton, {}, {}, 1000);
        QTRY_VERIFY(events.calls.contains(QStringLiteral("PanelClick(3)")));
        // Needs no polling: F2 was sent before the click whose arrival has just been seen.
        QVERIFY(events.calls.contains(QStringLiteral("NewClick")));
        QVERIFY(window.isVisible());
    }

    void rangeErrorFromATickIsReportedWithItsAddress()
    {
        FailingEvents events;
        // Leaves the tick as the one handler that raises.
        events.failTile = false;
        events.failTick = true;
        MainWindow window;
        window.attach(events);
        window.showCentred();
        QList<SeenDialog> seen;
        closeNextDialog(seen);
        window.setTimerEnabled(true);
        // Ticks go on while the timer is enabled, so the test waits for at least one dialog, not
        // for exactly one, and then stops the timer.
        QTRY_VERIFY(!seen.isEmpty());
        window.setTimerEnabled(false);
        QCOMPARE(seen[0].caption, QStringLiteral("Error"));
        // The address given to the error, 0x00401234, ends the message as eight hexadecimal
        // digits.
        QCOMPARE(seen[0].message, QStringLiteral("Range check error at 00401234."));
    }

    void silentAbortShowsNothing()
    {
        FailingEvents events;
        events.abortTile = true;
        MainWindow window;
        window.attach(events);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Panel4")), Qt::LeftButton);
        // Shows that the handler was reached and raised, so a missing dialog is not due to a
        // missing click.
        QTRY_VERIFY(events.calls.contains(QStringLiteral("PanelClick(4)")));
        // Allows a dialog time to open. Nothing is set to close one here, so it would still be
        // there for the check below.
        QTest::qWait(300);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

private:
    // Installed by address for all the tests, so it lives in the test object and not in a single
    // test.
    QtDialogFactory m_dialogs;
};

int main(int argc, char** argv)
{
    // Made before the test object and therefore destroyed after it, so the dialog factory never
    // outlives the application.
    KelvaroApplication app(argv[0]);
    ErrorReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorReportTest.moc"
