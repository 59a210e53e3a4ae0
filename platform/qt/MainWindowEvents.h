#pragma once

// The handlers that the desktop window calls, named after the control and the
// event as the game's window class names them. The program forwards them to
// TfMain; the widget tests record them.

namespace kelvaro {

class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;

    virtual void FormCreate() = 0;
    virtual void FormActivate() = 0;
    virtual void FormClose() = 0;
    virtual void btnExitClick() = 0;
    virtual void Exit1Click() = 0;
    virtual void NewClick() = 0;
    virtual void SoundClick() = 0;
    virtual void HelpTopicsClick() = 0;
    virtual void AboutClick() = 0;
    // n is the tile number, 2 to 27.
    virtual void PanelClick(int n) = 0;
    virtual void Timer1Timer() = 0;
};

} // namespace kelvaro
