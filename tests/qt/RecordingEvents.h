#pragma once

// Handlers that record the order in which the window calls them, and can be told
// to throw from one of them.

#include "game/WindowEvents.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kelvaro {

class RecordingEvents final : public WindowEvents {
public:
    QStringList calls;
    // The handler (named as in calls) that raises instead of returning.
    QString throwFrom;

    int count(const QString& name) const { return static_cast<int>(calls.count(name)); }

    void FormCreate() override { record(QStringLiteral("FormCreate")); }
    void FormActivate() override { record(QStringLiteral("FormActivate")); }
    void FormClose() override { record(QStringLiteral("FormClose")); }
    void btnExitClick() override { record(QStringLiteral("btnExitClick")); }
    void Exit1Click() override { record(QStringLiteral("Exit1Click")); }
    void NewClick() override { record(QStringLiteral("NewClick")); }
    void SoundClick() override { record(QStringLiteral("SoundClick")); }
    void HelpTopicsClick() override { record(QStringLiteral("HelpTopicsClick")); }
    void AboutClick() override { record(QStringLiteral("AboutClick")); }
    void PanelClick(int n) override { record(QStringLiteral("PanelClick(%1)").arg(n)); }
    void Timer1Timer() override { record(QStringLiteral("Timer1Timer")); }

private:
    void record(const QString& call)
    {
        calls << call;
        if (call == throwFrom)
            throw std::runtime_error(("raised in " + call).toStdString());
    }
};

} // namespace kelvaro
