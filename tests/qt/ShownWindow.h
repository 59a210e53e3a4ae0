#pragma once

// The main window as the program starts it: attached to its handlers, then
// shown centred; the test waits for it to become the active window.

#include "game/WindowEvents.h"
#include "platform/qt/MainWindow.h"

#include <QTest>

namespace kelvaro {

struct ShownWindow {
    explicit ShownWindow(WindowEvents& events)
    {
        window.attach(events);
        window.showCentred();
        active = QTest::qWaitForWindowActive(&window);
    }

    MainWindow window;
    // Whether the window became active in time.
    bool active = false;
};

} // namespace kelvaro
