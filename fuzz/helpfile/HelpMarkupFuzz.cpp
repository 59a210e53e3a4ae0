// Feeds arbitrary bytes to the help file's markup check and checks what every
// answer must satisfy: the check ends, refuses only with one of its own
// reasons, and takes the first half of whatever it takes (nothing that comes
// later in a file can make an earlier part nest deeper or hold more).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/help/HelpFile.h"

namespace {

// The reason the markup is refused for, or "" when it is taken.
std::string refusal(std::string_view html)
{
    try {
        kelvaro::HelpFile::checkMarkup(html);
        return "";
    } catch (const kelvaro::EHelpFileRefused& refused) {
        return refused.message();
    }
}

bool isOwnReason(const std::string& reason)
{
    using kelvaro::HelpFile;
    return reason
        == "its elements stand more than " + std::to_string(HelpFile::maxNesting) + " deep inside one another"
        || reason
        == "its tables stand more than " + std::to_string(HelpFile::maxTableNesting)
            + " deep inside one another"
        || reason == "it holds more than " + std::to_string(HelpFile::maxElements) + " elements"
        || reason == "it shows more than " + std::to_string(HelpFile::maxPictures) + " pictures";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const std::string whole = refusal(html);
    if (!whole.empty() && !isOwnReason(whole))
        std::abort();
    // The first half ends just before a tag, so that no tag's name is cut short.
    const std::size_t half = html.rfind('<', size / 2);
    if (whole.empty() && !refusal(html.substr(0, half == std::string_view::npos ? size / 2 : half)).empty())
        std::abort();
    return 0;
}
