/*
 * Keeps the pointer to the box in use and supplies a fallback that writes to stderr. The pointer
 * is looked up at each call of systemMessageBox, so installing another box takes effect from the
 * next call. Since the fallback cannot ask anyone, it derives its answer from the style.
 */
#include "services/SystemMessageBox.h"

#include <cstdio>

namespace kelvaro {

namespace {
SystemMessageBox* g_installedBox = nullptr;

class StandardErrorMessageBox final : public SystemMessageBox {
public:
    int show(const std::string& text, const std::string& caption, std::uint32_t style) override
    {
        // fwrite rather than a formatted print: the text may hold '%' and
        // any number of characters.
        std::fwrite(caption.data(), 1, caption.size(), stderr);
        std::fputs(": ", stderr);
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        return firstAnswerOf(style);
    }
};
} // namespace

void installSystemMessageBox(SystemMessageBox* box)
{
    g_installedBox = box;
}

SystemMessageBox& systemMessageBox()
{
    return g_installedBox ? *g_installedBox : standardErrorMessageBox();
}

SystemMessageBox& standardErrorMessageBox()
{
    static StandardErrorMessageBox box;
    return box;
}

int firstAnswerOf(std::uint32_t style)
{
    // The mask drops icon and modality bits: 0x34 leaves 0x4, yesNo, and gives yes. Both ok and
    // okCancel reach the default.
    switch (style & MessageBoxStyle::buttonsMask) {
    case MessageBoxStyle::abortRetryIgnore:
        return MessageBoxAnswer::abort;
    case MessageBoxStyle::yesNoCancel:
    case MessageBoxStyle::yesNo:
        return MessageBoxAnswer::yes;
    case MessageBoxStyle::retryCancel:
        return MessageBoxAnswer::retry;
    default:
        return MessageBoxAnswer::ok;
    }
}

} // namespace kelvaro
