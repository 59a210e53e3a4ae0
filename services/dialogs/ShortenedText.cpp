#include "services/dialogs/ShortenedText.h"

#include "services/dialogs/Utf16Units.h"
#include "services/dialogs/VisibleText.h"

#include <algorithm>
#include <vector>

namespace kelvaro {

namespace {

// The line's beginning and end around an ellipsis, as much of both as fits;
// one more character on each side widens the line, so the most that fits is
// found by halving. A surrogate pair is never cut.
std::u16string elidedMiddle(std::u16string_view line, const LineWidth& width, int maxWidth)
{
    const auto candidate = [&](std::size_t keep) {
        std::size_t head = keep;
        std::size_t tail = keep;
        if (head > 0 && head < line.size() && isLowSurrogate(line[head]))
            ++head;
        if (tail > 0 && tail < line.size() && isLowSurrogate(line[line.size() - tail]))
            ++tail;
        std::u16string shown(line.substr(0, head));
        shown.push_back(ellipsis);
        shown += line.substr(line.size() - tail);
        return shown;
    };
    std::size_t low = 1;
    std::size_t high = (line.size() - 1) / 2;
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (width(candidate(middle)) <= maxWidth)
            low = middle;
        else
            high = middle - 1;
    }
    return candidate(low);
}

} // namespace

std::u16string shortenedText(std::u16string_view whole, const LineWidth& width, int maxWidth, int maxLines)
{
    const std::size_t most = static_cast<std::size_t>(std::max(maxLines, 3));
    // A line of maxWidth pixels holds at most maxWidth characters, so the
    // search below, which copies and measures the lines, works on no more
    // than the box can show, however long the text.
    const std::u16string visible = visibleText(whole, static_cast<std::size_t>(std::max(maxWidth, 1)), most);
    const std::u16string_view text(visible);
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(u'\n', start);
        std::u16string_view line
            = text.substr(start, end == std::u16string_view::npos ? text.size() - start : end - start);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    std::vector<std::u16string> shown;
    const auto take = [&](std::u16string_view line) {
        shown.push_back(line.size() > 2 && width(line) > maxWidth ? elidedMiddle(line, width, maxWidth)
                                                                  : std::u16string(line));
    };
    if (lines.size() > most) {
        for (std::size_t i = 0; i < most - 2; ++i)
            take(lines[i]);
        shown.emplace_back(1, ellipsis);
        take(lines.back());
    } else {
        for (const std::u16string_view line : lines)
            take(line);
    }
    std::u16string joined;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            joined += u"\r\n";
        joined += shown[i];
    }
    return joined;
}

} // namespace kelvaro
