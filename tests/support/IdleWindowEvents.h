#pragma once

// Window events that do nothing: for a window driven only to be looked at or
// measured. A test that wants some events recorded overrides just those.

#include "game/WindowEvents.h"

namespace kelvaro::testing_support {

class IdleWindowEvents : public WindowEvents {
public:
    void FormCreate() override { }
    void FormActivate() override { }
    void FormClose() override { }
    void btnExitClick() override { }
    void Exit1Click() override { }
    void NewClick() override { }
    void SoundClick() override { }
    void HelpTopicsClick() override { }
    void AboutClick() override { }
    void PanelClick(int) override { }
    void Timer1Timer() override { }
};

} // namespace kelvaro::testing_support
