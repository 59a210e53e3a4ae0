#include "services/dialogs/VisibleText.h"

#include "services/dialogs/Utf16Units.h"

#include <algorithm>
#include <vector>

namespace kelvaro {

namespace {

// The line's first and last keep characters around an ellipsis, no surrogate
// pair cut; the line is longer than 2 * keep + 1.
void appendEnds(std::u16string& out, std::u16string_view line, std::size_t keep)
{
    std::size_t head = keep;
    if (isHighSurrogate(line[head - 1]))
        ++head;
    std::size_t tail = keep;
    if (isLowSurrogate(line[line.size() - tail]))
        ++tail;
    out += line.substr(0, head);
    out.push_back(ellipsis);
    out += line.substr(line.size() - tail);
}

} // namespace

std::u16string visibleText(std::u16string_view text, std::size_t mostAcross, std::size_t mostLines)
{
    const std::size_t keep = std::max<std::size_t>(mostAcross, 1);
    const std::size_t most = std::max<std::size_t>(mostLines, 1);
    // Only the lines that can show are found: the first ones from the start,
    // the last one from the end, so the lines between cost no more than the
    // search for their breaks.
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    bool more = true;
    while (more && lines.size() < most) {
        const std::size_t end = text.find(u'\n', start);
        more = end != std::u16string_view::npos;
        lines.push_back(text.substr(start, (more ? end : text.size()) - start));
        start = more ? end + 1 : text.size();
    }
    bool leftOut = false;
    if (more) {
        const std::size_t lastStart = text.rfind(u'\n') + 1;
        leftOut = lastStart > start;
        lines.push_back(text.substr(lastStart));
    }
    const auto tooLong = [keep](std::u16string_view line) {
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        return line.size() > 2 * keep + 1;
    };
    if (!more && std::none_of(lines.begin(), lines.end(), tooLong))
        return std::u16string(text);
    std::u16string shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            shown.push_back(u'\n');
        if (leftOut && i + 1 == lines.size()) {
            shown.push_back(ellipsis);
            shown.push_back(u'\n');
        }
        std::u16string_view line = lines[i];
        // The CR of a CR LF break is no part of the line's characters.
        const bool carriageReturn = !line.empty() && line.back() == u'\r';
        if (carriageReturn)
            line.remove_suffix(1);
        if (line.size() > 2 * keep + 1)
            appendEnds(shown, line, keep);
        else
            shown += line;
        if (carriageReturn)
            shown.push_back(u'\r');
    }
    return shown;
}

} // namespace kelvaro
