#pragma once

// The events a window delivers to the game, one handler each, named after the
// control and the event. TfMain implements it; every platform calls it, all on
// the one user-interface thread, and never while another handler runs.

namespace kelvaro {

class WindowEvents {
public:
    virtual void FormCreate() = 0;
    // The window became the active one; the first time, the game starts.
    virtual void FormActivate() = 0;
    virtual void FormClose() = 0;
    virtual void btnExitClick() = 0;
    virtual void Exit1Click() = 0;
    virtual void NewClick() = 0;
    virtual void SoundClick() = 0;
    virtual void HelpTopicsClick() = 0;
    virtual void AboutClick() = 0;
    // A click on letter tile n, 2 to 27.
    virtual void PanelClick(int n) = 0;
    // Timer1's tick, every 100 ms while the timer is on.
    virtual void Timer1Timer() = 0;

protected:
    ~WindowEvents() = default;
};

} // namespace kelvaro
