/*
 * Passes each window event straight to the handler of the same name on the game's form, with no
 * state or logic of its own between them; PanelClick hands its number on unchanged.
 */
#pragma once

// Hands the window's events to the game's window class, handler by handler.

#include "game/TfMain.h"
#include "platform/qt/MainWindowEvents.h"

namespace kelvaro {

class TfMainEvents final : public MainWindowEvents {
public:
    explicit TfMainEvents(TfMain& form)
        : m_form(form)
    {
    }

    void FormCreate() override { m_form.FormCreate(); }
    void FormActivate() override { m_form.FormActivate(); }
    void FormClose() override { m_form.FormClose(); }
    void btnExitClick() override { m_form.btnExitClick(); }
    void Exit1Click() override { m_form.Exit1Click(); }
    void NewClick() override { m_form.NewClick(); }
    void SoundClick() override { m_form.SoundClick(); }
    void HelpTopicsClick() override { m_form.HelpTopicsClick(); }
    void AboutClick() override { m_form.AboutClick(); }
    void PanelClick(int n) override { m_form.PanelClick(n); }
    void Timer1Timer() override { m_form.Timer1Timer(); }

private:
    // Held by reference and not owned, so the form must outlive this object.
    TfMain& m_form;
};

} // namespace kelvaro
