#include "platform/help/HelpFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "game/FileKind.h"
#include "services/FileDescriptor.h"
#include "services/MemoryFiles.h"
#include "services/OpenWithoutWaiting.h"

namespace kelvaro {

namespace {

// Elements without content, and elements that a new one of the same kind
// closes: neither kind can stand inside itself, so neither adds to the nesting.
constexpr std::array<std::string_view, 22> flatElements
    = { "area", "base", "br", "col", "dd", "dt", "embed", "hr", "img", "input", "li", "link", "meta",
          "option", "p", "param", "source", "td", "th", "tr", "track", "wbr" };

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiLetterOrDigit(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The system's text for an error number, as a clause: "permission denied".
std::string errorClause(const std::error_code& error)
{
    std::string text = error.message();
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string errorClause(int error)
{
    return errorClause(std::error_code(error, std::generic_category()));
}

[[noreturn]] void refuseKind(const std::filesystem::path& where, std::filesystem::file_type type)
{
    throw EHelpFileRefused(where.string() + " is " + fileKindName(type) + ", not a file");
}

[[noreturn]] void refuseSize()
{
    throw EHelpFileRefused("it is larger than " + std::to_string(HelpFile::maxBytes / 1024)
        + " KB, the most a help file may hold");
}

// read for a file that the platform holds in memory, judged as a file on disk.
std::string readHeld(const MemoryFiles& held, const std::filesystem::path& name)
{
    const MemoryFiles::File* file = held.find(name.string());
    if (file == nullptr)
        throw EHelpFileRefused("there is no such file in " + held.folder());
    if (!file->readable)
        throw EHelpFileRefused(errorClause(std::make_error_code(std::errc::permission_denied)));
    if (file->statedSize > HelpFile::maxBytes)
        refuseSize();
    HelpFile::checkMarkup(file->bytes);
    return file->bytes;
}

} // namespace

std::string HelpFile::read(const std::filesystem::path& name)
{
    if (const MemoryFiles* held = installedMemoryFiles())
        return readHeld(*held, name);

    std::error_code ignored;
    const std::filesystem::path where = std::filesystem::absolute(name, ignored).lexically_normal();

    // What stands under the name is looked at before it is opened: a device is
    // never opened, and a named pipe would block the open until a writer came.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
            throw EHelpFileRefused("there is no such file in " + where.parent_path().string());
        throw EHelpFileRefused(errorClause(error));
    }
    if (status.type() != std::filesystem::file_type::regular)
        refuseKind(where, status.type());
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (error)
        throw EHelpFileRefused(errorClause(error));
    if (size > maxBytes)
        refuseSize();

    // The name may have been given to something else since: the open does not
    // wait, and the opened file is looked at again.
    const FileDescriptor file(openWithoutWaiting(name));
    if (file.get() < 0)
        throw EHelpFileRefused(errorClause(errno));
    struct stat info { };
    if (::fstat(file.get(), &info) != 0)
        throw EHelpFileRefused(errorClause(errno));
    if (!S_ISREG(info.st_mode))
        refuseKind(where, fileTypeOfMode(info.st_mode));

    // One byte more than the limit is asked for, so that a file that has grown
    // since it was looked at is still refused.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EHelpFileRefused(errorClause(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes)
        refuseSize();
    bytes.resize(filled);
    checkMarkup(bytes);
    return bytes;
}

void HelpFile::checkMarkup(std::string_view html)
{
    // The elements open at this point, innermost last; never more than maxNesting.
    std::vector<std::string> open;
    open.reserve(maxNesting);
    int tables = 0;
    int pictures = 0;
    int elements = 0;

    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            ++i;
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            const std::size_t end = html.find("-->", i + 4);
            if (end == std::string_view::npos)
                return;
            i = end + 3;
            continue;
        }
        std::size_t j = i + 1;
        const bool closing = j < html.size() && html[j] == '/';
        if (closing)
            ++j;
        // Only a letter starts a tag's name; "<!DOCTYPE", "<?xml" and a lone "<"
        // open no element.
        if (j >= html.size() || !isAsciiLetter(html[j])) {
            ++i;
            continue;
        }
        const std::size_t nameStart = j;
        while (j < html.size() && isAsciiLetterOrDigit(html[j]))
            ++j;
        const std::string name = lowerAscii(html.substr(nameStart, j - nameStart));

        // The tag runs to the first '>' outside a quoted word. As the toolkit
        // reads a start tag, a quote opens a quoted word only where a word
        // begins (after a blank or an '='), not inside one; an end tag holds
        // no words at all.
        char quote = 0;
        char lastSeen = 0;
        for (; j < html.size(); ++j) {
            const char c = html[j];
            const char before = html[j - 1];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if ((c == '"' || c == '\'') && !closing && (isBlank(before) || before == '=')) {
                quote = c;
                lastSeen = c;
            } else if (c == '>') {
                break;
            } else if (!isBlank(c)) {
                lastSeen = c;
            }
        }
        i = j + 1;

        if (!closing && ++elements > maxElements)
            refuseElementCount();
        if (!closing && name == "img" && ++pictures > maxPictures)
            refusePictureCount();
        const bool flat = std::find(flatElements.begin(), flatElements.end(), name) != flatElements.end();
        if (flat || (!closing && lastSeen == '/'))
            continue;
        if (closing) {
            // An end tag closes the innermost open element of its name and every
            // element opened inside it; an end tag of nothing open is ignored.
            const auto found = std::find(open.rbegin(), open.rend(), name);
            if (found == open.rend())
                continue;
            const auto first = found.base() - 1;
            tables -= static_cast<int>(std::count(first, open.end(), std::string("table")));
            open.erase(first, open.end());
            continue;
        }
        if (static_cast<int>(open.size()) == maxNesting)
            refuseNesting();
        if (name == "table" && ++tables > maxTableNesting)
            refuseTableNesting();
        open.push_back(name);
    }
}

void HelpFile::refuseTableNesting()
{
    throw EHelpFileRefused(
        "its tables stand more than " + std::to_string(maxTableNesting) + " deep inside one another");
}

void HelpFile::refuseElementCount()
{
    throw EHelpFileRefused("it holds more than " + std::to_string(maxElements) + " elements");
}

void HelpFile::refuseNesting()
{
    throw EHelpFileRefused(
        "its elements stand more than " + std::to_string(maxNesting) + " deep inside one another");
}

void HelpFile::refusePictureCount()
{
    throw EHelpFileRefused("it shows more than " + std::to_string(maxPictures) + " pictures");
}

} // namespace kelvaro
