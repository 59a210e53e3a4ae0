// Feeds the same bytes to the help file's markup check and to the toolkit's
// parser, as the viewer does: the viewer shows a page only where both take
// it, and such a page must then lay out at once (a run's -timeout makes a
// slow one a finding). The two may disagree (the parser keeps tables open
// that a broken end tag seems to close); that is why the viewer measures the
// parsed document and does not trust the markup check alone.

#include "platform/help/HelpFile.h"
#include "platform/qt/HelpDocument.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

bool checkTakes(std::string_view html)
{
    try {
        kelvaro::HelpFile::checkMarkup(html);
        return true;
    } catch (const kelvaro::EHelpFileRefused&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::unique_ptr<QGuiApplication> application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "help_agreement";
        static char* argv[] = { name, nullptr };
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    // Only what the help file's reader lets through reaches the viewer.
    if (size > kelvaro::HelpFile::maxBytes)
        return 0;
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    if (!checkTakes(html))
        return 0;
    try {
        kelvaro::HelpDocument parsed(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
        // Laid out at the viewer's width, as the viewer would show it.
        parsed.setTextWidth(640);
        if (parsed.size().height() < 0)
            std::abort();
    } catch (const kelvaro::EHelpFileRefused&) {
    }
    return 0;
}
