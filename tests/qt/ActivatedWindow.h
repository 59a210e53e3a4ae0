#pragma once

// A shown, activated main window with recording handlers, fresh for each
// test: the set-up the window's widget tests share.

#include "RecordingEvents.h"
#include "platform/qt/LetterTile.h"
#include "platform/qt/MainWindow.h"

#include <QTest>

namespace kelvaro {

struct ActivatedWindow {
    RecordingEvents events;
    MainWindow window;

    ActivatedWindow()
    {
        window.attach(events);
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(events.count(QStringLiteral("FormActivate")) >= 1);
        // Both the showing and the activation ask for the start-up sequence; let both arrive.
        QTest::qWait(50);
        events.calls.clear();
    }

    template <typename T = QWidget> T* child(const QString& name) const { return window.findChild<T*>(name); }
    LetterTile* tile(int n) const { return child<LetterTile>(QStringLiteral("Panel%1").arg(n)); }
};

} // namespace kelvaro
