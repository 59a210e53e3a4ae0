#pragma once

// The system message box without a screen: it writes the box to standard error
// (unless told to keep quiet), records it, and answers with a scripted answer or
// else with the first button of the box's style.

#include "services/SystemMessageBox.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvaro {

class HeadlessFallbackDialog final : public SystemMessageBox {
public:
    struct Shown {
        std::string text;
        std::string caption;
        std::uint32_t style = 0;
    };

    int show(const std::string& text, const std::string& caption, std::uint32_t style) override;

    void setAnswer(std::optional<int> answer) { m_answer = answer; }
    void setEcho(bool echo) { m_echo = echo; }
    const std::vector<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::optional<int> m_answer;
    bool m_echo = true;
};

} // namespace kelvaro
