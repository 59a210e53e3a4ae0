#include "game/WordList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "game/Utf8.h"
#include "services/OpenDenyingWrite.h"
#include "services/Random.h"

namespace kelvaro {

namespace {
constexpr unsigned char carriageReturn = 0x0D;
constexpr unsigned char lineFeed = 0x0A;
constexpr std::size_t readChunk = std::size_t { 1 } << 20U;

// Code points of the bytes 0x80 to 0x9F in Windows-1252. The five bytes the
// code page leaves undefined map to the control character of the same value,
// as the system's own conversion does; 0xA0 to 0xFF equal Latin-1.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

char32_t fromWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return windows1252High[byte - 0x80];
    return byte;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char* data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        if (data[i + 1] < low || data[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((data[i + k] & 0xC0U) != 0x80U)
                return false;
        i += length;
    }
    return true;
}

constexpr unsigned char utf8Bom[3] = { 0xEF, 0xBB, 0xBF };

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};
} // namespace

WordList WordList::parse(std::span<const std::uint8_t> bytes)
{
    WordList list;
    list.assign(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return list;
}

void WordList::clear()
{
    m_text = std::string();
    m_starts = std::vector<std::size_t>();
}

void WordList::assign(std::string&& bytes)
{
    clear();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    const bool utf8 = isValidUtf8(data, size);
    // A byte-order mark says how the file is encoded; it is not part of the first word.
    std::size_t i = 0;
    if (utf8 && size >= sizeof utf8Bom && std::equal(utf8Bom, utf8Bom + sizeof utf8Bom, data))
        i = sizeof utf8Bom;
    // One offset per line break, plus the start and a last line without a break:
    // counted first so that the offsets are allocated once, at their size.
    std::size_t breaks = 0;
    for (std::size_t k = i; k < size; ++k)
        if (data[k] == lineFeed || (data[k] == carriageReturn && (k + 1 == size || data[k + 1] != lineFeed)))
            ++breaks;
    m_starts.reserve(breaks + 2);
    m_starts.push_back(0);
    // UTF-8 text stays where it is: the entries are moved down over the line
    // breaks in the same buffer. Windows-1252 text is decoded into a new one.
    std::string decoded;
    if (!utf8)
        decoded.reserve(size);
    std::size_t written = 0;
    // Whether anything follows the last line break: a line of its own.
    bool lineOpen = false;
    while (i < size) {
        const unsigned char byte = data[i];
        if (byte == carriageReturn || byte == lineFeed) {
            m_starts.push_back(utf8 ? written : decoded.size());
            lineOpen = false;
            ++i;
            if (byte == carriageReturn && i < size && data[i] == lineFeed)
                ++i;
            continue;
        }
        lineOpen = true;
        if (utf8) {
            std::size_t end = i + 1;
            while (end < size && data[end] != carriageReturn && data[end] != lineFeed)
                ++end;
            if (written != i)
                std::memmove(bytes.data() + written, bytes.data() + i, end - i);
            written += end - i;
            i = end;
        } else {
            appendUtf8(decoded, fromWindows1252(byte));
            ++i;
        }
    }
    if (utf8) {
        bytes.resize(written);
        m_text = std::move(bytes);
    } else {
        m_text = std::move(decoded);
    }
    if (lineOpen)
        m_starts.push_back(m_text.size());
}

bool WordList::replaceFromFile(const std::filesystem::path& name)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
        return false;
    clear();
    const std::string failure = "Cannot open file " + name.string();
    // Others may go on reading the file, but a program that holds it for
    // writing keeps us out.
    FileDescriptor file(openDenyingWrite(name));
    if (file.get() < 0)
        throw EFOpenError(failure);
    struct stat info { };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(failure);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + readChunk);
    std::size_t filled = 0;
    for (;;) {
        if (bytes.size() - filled < readChunk)
            bytes.resize(filled + readChunk);
        const ssize_t got = ::read(file.get(), bytes.data() + filled, readChunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(failure);
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    assign(std::move(bytes));
    return true;
}

std::string_view WordList::entryUtf8(std::size_t index) const
{
    if (index >= count())
        return {};
    return std::string_view(m_text).substr(m_starts[index], m_starts[index + 1] - m_starts[index]);
}

std::u32string WordList::entry(std::size_t index) const
{
    return utf8ToU32(entryUtf8(index));
}

std::u32string WordList::pick() const
{
    const auto range = static_cast<std::int32_t>(
        std::min<std::size_t>(count(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    return entry(static_cast<std::size_t>(randomGenerator().uniform(range)));
}

} // namespace kelvaro
