/*
 * Records each box before echoing or answering it, so the record stands even if a later step
 * throws.
 */
#include "platform/headless/HeadlessFallbackDialog.h"

namespace kelvaro {

int HeadlessFallbackDialog::show(const std::string& text, const std::string& caption, std::uint32_t style)
{
    m_shown.push_back(Shown { text, caption, style });
    if (m_echo)
        standardErrorMessageBox().show(text, caption, style);
    return m_answer.value_or(firstAnswerOf(style));
}

} // namespace kelvaro
