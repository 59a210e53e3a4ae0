#include "game/WordList.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "game/FileKind.h"
#include "game/Utf16Decoder.h"
#include "game/Utf8.h"
#include "services/FileDescriptor.h"
#include "services/OpenDenyingWrite.h"
#include "services/Random.h"

namespace kelvaro {

namespace {
constexpr unsigned char carriageReturn = 0x0D;
constexpr unsigned char lineFeed = 0x0A;
// The piece of a file read at a time: the only buffer besides the list itself.
constexpr std::size_t readChunk = std::size_t { 64 } << 10U;
constexpr unsigned char utf8Bom[3] = { 0xEF, 0xBB, 0xBF };
// The most bytes one character takes in UTF-8 after Windows-1252 decoding.
constexpr std::size_t decodedBytesPerByte = 3;
static_assert(WordList::maxFileBytes * decodedBytesPerByte < std::numeric_limits<std::uint32_t>::max(),
    "every offset into the decoded text fits in 32 bits");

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

// The refusal of a text or file over the limit, which it names.
std::string tooLargeMessage(const std::string& what)
{
    return what + " is too large for a word list: the limit is "
        + std::to_string(WordList::maxFileBytes >> 20U) + " MiB (" + std::to_string(WordList::maxFileBytes)
        + " bytes)";
}

// Checks strict UTF-8 a byte at a time, so that text read in pieces is judged
// as a whole: no overlong forms, no surrogates, nothing above U+10FFFF, and no
// sequence cut short, by a line break or by the end of the text.
class Utf8Validator {
public:
    void take(unsigned char byte)
    {
        if (!m_valid)
            return;
        if (m_pending > 0) {
            if (byte < m_low || byte > m_high) {
                m_valid = false;
                return;
            }
            --m_pending;
            m_low = 0x80;
            m_high = 0xBF;
            return;
        }
        if (byte < 0x80)
            return;
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_pending = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_pending = 2;
            if (byte == 0xE0)
                m_low = 0xA0;
            else if (byte == 0xED)
                m_high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_pending = 3;
            if (byte == 0xF0)
                m_low = 0x90;
            else if (byte == 0xF4)
                m_high = 0x8F;
        } else {
            m_valid = false;
        }
    }
    // Takes a piece; runs of ASCII between sequences are passed over eight
    // bytes at a time, since they cannot make the text invalid.
    void takeAll(std::span<const unsigned char> piece)
    {
        std::size_t i = 0;
        while (i < piece.size() && m_valid) {
            if (m_pending == 0 && piece.size() - i >= sizeof(std::uint64_t)) {
                std::uint64_t word = 0;
                std::memcpy(&word, piece.data() + i, sizeof word);
                if ((word & highBits) == 0) {
                    i += sizeof word;
                    continue;
                }
            }
            take(piece[i++]);
        }
    }
    bool validAtEnd() const { return m_valid && m_pending == 0; }

private:
    static constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    bool m_valid = true;
    // Continuation bytes still due, and the range the next one must lie in.
    int m_pending = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// Splits text into entries as it arrives, piece by piece, and decides its
// encoding once the whole text has been seen. The entries' bytes go straight
// into one buffer, each followed by one LF whatever its line break was.
class LineCollector {
public:
    // The text's buffer is sized once its encoding is known: growing it
    // later would hold the old buffer and a larger one at the same time.
    explicit LineCollector(std::size_t expectedBytes = 0)
        : m_expectedBytes(std::min(expectedBytes, WordList::maxFileBytes))
    {
    }

    void take(std::span<const unsigned char> piece)
    {
        if (piece.size() > WordList::maxFileBytes - m_seen)
            throw EReadError(tooLargeMessage("Text"));
        m_seen += piece.size();
        if (m_encoding == Encoding::Undecided) {
            // The first two bytes tell UTF-16 by its byte-order mark.
            std::size_t used = 0;
            while (m_headSize < m_head.size() && used < piece.size())
                m_head.at(m_headSize++) = piece[used++];
            if (m_headSize < m_head.size())
                return;
            piece = piece.subspan(used);
            decide();
        }
        if (m_encoding == Encoding::Bytes) {
            takeBytes(piece);
            return;
        }
        m_decoded.clear();
        m_utf16.take(piece, m_decoded);
        splitLines(std::span(reinterpret_cast<const unsigned char*>(m_decoded.data()), m_decoded.size()));
    }

    // Ends the text and hands it over, each entry followed by an LF.
    void finish(std::string& text)
    {
        if (m_encoding == Encoding::Undecided)
            decide();
        if (m_encoding != Encoding::Bytes) {
            m_decoded.clear();
            m_utf16.finish(m_decoded);
            splitLines(std::span(reinterpret_cast<const unsigned char*>(m_decoded.data()), m_decoded.size()));
        }
        if (m_lineOpen)
            m_text.push_back(static_cast<char>(lineFeed));
        // UTF-16 was decoded as it came, without its byte-order mark.
        if (m_encoding == Encoding::Bytes) {
            if (!m_utf8.validAtEnd())
                decodeWindows1252();
            else if (m_bomSeen && m_bytesTaken >= sizeof utf8Bom)
                dropUtf8ByteOrderMark();
        }
        text = std::move(m_text);
    }

private:
    // How the text is encoded: undecided until its first two bytes are seen;
    // Bytes is UTF-8 or, if it is not valid as that, Windows-1252.
    enum class Encoding { Undecided, Bytes, Utf16LittleEndian, Utf16BigEndian };

    void decide()
    {
        const std::span head(m_head.data(), m_headSize);
        if (m_headSize == m_head.size() && m_head[0] == 0xFF && m_head[1] == 0xFE) {
            m_encoding = Encoding::Utf16LittleEndian;
            m_utf16 = Utf16Decoder(false);
        } else if (m_headSize == m_head.size() && m_head[0] == 0xFE && m_head[1] == 0xFF) {
            m_encoding = Encoding::Utf16BigEndian;
            m_utf16 = Utf16Decoder(true);
        } else {
            // Every line break becomes one byte, and a last line without one
            // gets one: the text takes at most the input and a byte (a
            // decoding from Windows-1252 sizes its own buffer).
            m_encoding = Encoding::Bytes;
            m_text.reserve(m_expectedBytes + 1);
            takeBytes(head);
            return;
        }
        // UTF-16 grows in UTF-8: a code unit of two bytes takes up to three (a
        // lone surrogate too, as U+FFFD), a pair of four takes four; an odd
        // last byte becomes a U+FFFD of three, and the last line gets its LF.
        m_text.reserve(m_expectedBytes / 2 * 3 + 3 + 1);
    }

    void takeBytes(std::span<const unsigned char> piece)
    {
        for (std::size_t k = 0; k < piece.size() && m_bytesTaken + k < sizeof utf8Bom; ++k)
            m_bomSeen = m_bomSeen && piece[k] == utf8Bom[m_bytesTaken + k];
        m_bytesTaken += piece.size();
        m_utf8.takeAll(piece);
        splitLines(piece);
    }

    // Appends the piece with its line breaks made LFs: a CR LF and a lone CR
    // become one LF each, also when the CR ends one piece and the LF begins
    // the next.
    void splitLines(std::span<const unsigned char> piece)
    {
        if (piece.empty())
            return;
        const std::size_t from = m_text.size();
        m_text.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        char* const text = m_text.data();
        std::size_t read = from;
        std::size_t write = from;
        if (m_afterCarriageReturn && text[read] == static_cast<char>(lineFeed))
            ++read;
        m_afterCarriageReturn = false;
        // Text without a CR is taken as it stands.
        const void* firstCr = std::memchr(text + read, carriageReturn, m_text.size() - read);
        if (firstCr == nullptr) {
            if (read != write)
                std::memmove(text + write, text + read, m_text.size() - read);
            write += m_text.size() - read;
        } else {
            const auto crAt = static_cast<std::size_t>(static_cast<const char*>(firstCr) - text);
            std::memmove(text + write, text + read, crAt - read);
            write += crAt - read;
            read = crAt;
            const std::size_t end = m_text.size();
            while (read < end) {
                const char byte = text[read++];
                if (byte == static_cast<char>(carriageReturn)) {
                    text[write++] = static_cast<char>(lineFeed);
                    if (read == end)
                        m_afterCarriageReturn = true;
                    else if (text[read] == static_cast<char>(lineFeed))
                        ++read;
                } else {
                    text[write++] = byte;
                }
            }
        }
        m_text.resize(write);
        if (write > 0)
            m_lineOpen = m_text.back() != static_cast<char>(lineFeed);
    }

    // A byte-order mark says how the file is encoded; it is not part of the
    // first word, which holds it whole since it has no line break.
    void dropUtf8ByteOrderMark() { m_text.erase(0, sizeof utf8Bom); }

    void decodeWindows1252()
    {
        // Sized exactly first, so that the text is held at most twice, never
        // also in a buffer that outgrew itself.
        std::size_t decodedSize = 0;
        for (const char byte : m_text) {
            const char32_t c = fromWindows1252(static_cast<unsigned char>(byte));
            decodedSize += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
        std::string decoded;
        decoded.reserve(decodedSize);
        for (const char byte : m_text)
            appendUtf8(decoded, fromWindows1252(static_cast<unsigned char>(byte)));
        m_text = std::move(decoded);
    }

    std::string m_text;
    Utf8Validator m_utf8;
    Encoding m_encoding = Encoding::Undecided;
    // The first bytes, held until the encoding is decided.
    std::array<unsigned char, 2> m_head {};
    std::size_t m_headSize = 0;
    Utf16Decoder m_utf16;
    // One piece of UTF-16 decoded into UTF-8; reused from piece to piece.
    std::string m_decoded;
    // Bytes taken so far; never more than maxFileBytes.
    std::size_t m_seen = 0;
    // The size the caller expects the text to have, capped at the limit.
    std::size_t m_expectedBytes = 0;
    // Bytes of a text that is not UTF-16 taken so far.
    std::size_t m_bytesTaken = 0;
    // Whether the bytes so far agree with a UTF-8 byte-order mark.
    bool m_bomSeen = true;
    bool m_afterCarriageReturn = false;
    // Whether anything follows the last line break: a line of its own.
    bool m_lineOpen = false;
};

} // namespace

WordList WordList::parse(std::span<const std::uint8_t> bytes)
{
    LineCollector collector(bytes.size());
    collector.take(bytes);
    WordList list;
    collector.finish(list.m_text);
    list.index();
    return list;
}

void WordList::clear()
{
    m_text = std::string();
    m_blockStarts = std::vector<std::uint32_t>();
    m_count = 0;
}

namespace {

// The bytes of word that are LFs: the high bit of each such byte set, every
// other bit clear (a byte of x is zero exactly where the word holds an LF).
std::uint64_t lineFeedsOf(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = word ^ (ones * lineFeed);
    return ~(((x & low7) + low7) | x | low7);
}

} // namespace

void WordList::index()
{
    // The LFs are counted eight bytes at a time, first to size the index
    // exactly, then to fill it; only the word that holds the LF ending a
    // block is looked at byte by byte.
    const char* const text = m_text.data();
    const std::size_t size = m_text.size();
    const std::size_t words = size / sizeof(std::uint64_t) * sizeof(std::uint64_t);
    auto wordAt = [text](std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + at, sizeof word);
        return word;
    };
    std::size_t count = 0;
    for (std::size_t i = 0; i < words; i += sizeof(std::uint64_t))
        count += static_cast<std::size_t>(std::popcount(lineFeedsOf(wordAt(i))));
    for (std::size_t i = words; i < size; ++i)
        count += text[i] == static_cast<char>(lineFeed) ? 1 : 0;

    m_blockStarts = std::vector<std::uint32_t>();
    m_blockStarts.reserve((count + entriesPerBlock - 1) / entriesPerBlock + 1);
    m_blockStarts.push_back(0);
    std::size_t seen = 0;
    auto takeByte = [&](std::size_t at) {
        if (text[at] != static_cast<char>(lineFeed))
            return;
        ++seen;
        // An entry after this one starts a block.
        if (seen % entriesPerBlock == 0 && seen < count)
            m_blockStarts.push_back(static_cast<std::uint32_t>(at + 1));
    };
    for (std::size_t i = 0; i < words; i += sizeof(std::uint64_t)) {
        const auto lfs = static_cast<std::size_t>(std::popcount(lineFeedsOf(wordAt(i))));
        if (seen % entriesPerBlock + lfs < entriesPerBlock) {
            seen += lfs;
            continue;
        }
        for (std::size_t k = 0; k < sizeof(std::uint64_t); ++k)
            takeByte(i + k);
    }
    for (std::size_t i = words; i < size; ++i)
        takeByte(i);
    m_count = count;
}

bool WordList::replaceFromHeldFile(const std::filesystem::path& name, const MemoryFiles::File* file)
{
    if (file == nullptr)
        return false;
    clear();
    if (!file->readable)
        throw EFOpenError("Cannot open file " + name.string());
    if (file->statedSize > maxFileBytes)
        throw EReadError(tooLargeMessage("File " + name.string()));
    LineCollector collector(file->bytes.size());
    collector.take(std::span(reinterpret_cast<const unsigned char*>(file->bytes.data()), file->bytes.size()));
    collector.finish(m_text);
    index();
    return true;
}

bool WordList::replaceFromFile(const std::filesystem::path& name)
{
    if (MemoryFiles* held = installedMemoryFiles()) {
        // The list is read once, at the start, and the bytes are not wanted
        // after that: they are taken out of the set, and freed when this
        // read ends, however it ends, so that a page's long list does not
        // hold its memory for the rest of the session.
        const std::optional<MemoryFiles::File> file = held->take(name.string());
        return replaceFromHeldFile(name, file ? &*file : nullptr);
    }
    // Only no file at all, or a folder, leaves the built-in list: anything
    // else under the name is the player's word list, and what keeps it from
    // being read is said.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
        clear();
        throw EFOpenError("Cannot open file " + name.string() + ": " + error.message());
    }
    if (error || status.type() == std::filesystem::file_type::directory)
        return false;
    clear();
    const std::string failure = "Cannot open file " + name.string();
    auto refuseKind = [&](std::filesystem::file_type type) {
        throw EFOpenError(failure + ": it is " + fileKindName(type) + ", not a file");
    };
    if (status.type() != std::filesystem::file_type::regular)
        refuseKind(status.type());
    // Others may go on reading the file, but a program that holds it for
    // writing keeps us out. The name may stand for something else by now: the
    // open does not wait, and the opened file is looked at again.
    FileDescriptor file(openDenyingWrite(name));
    if (file.get() < 0)
        throw EFOpenError(failure);
    struct stat info { };
    if (::fstat(file.get(), &info) != 0)
        throw EFOpenError(failure);
    if (!S_ISREG(info.st_mode))
        refuseKind(fileTypeOfMode(info.st_mode));
    const std::string tooLarge = tooLargeMessage("File " + name.string());
    const auto statedSize = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (statedSize > maxFileBytes)
        throw EReadError(tooLarge);
    // The stated size only sizes the text buffer; the bytes actually read are
    // counted again, since a file can grow while it is read.
    LineCollector collector(static_cast<std::size_t>(statedSize));
    std::vector<unsigned char> piece(readChunk);
    std::size_t total = 0;
    for (;;) {
        // One byte past the limit is enough to know that the file is over it.
        const std::size_t wanted = std::min(readChunk, maxFileBytes + 1 - total);
        const ssize_t got = ::read(file.get(), piece.data(), wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(failure);
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
        if (total > maxFileBytes)
            throw EReadError(tooLarge);
        collector.take(std::span<const unsigned char>(piece.data(), static_cast<std::size_t>(got)));
    }
    collector.finish(m_text);
    index();
    return true;
}

std::string_view WordList::entryUtf8(std::size_t index) const
{
    if (index >= count())
        return {};
    const char* const text = m_text.data();
    const char* const end = text + m_text.size();
    const char* start = text + m_blockStarts[index / entriesPerBlock];
    for (std::size_t skip = index % entriesPerBlock; skip > 0; --skip)
        start = static_cast<const char*>(std::memchr(start, lineFeed, static_cast<std::size_t>(end - start)))
            + 1;
    const auto* stop
        = static_cast<const char*>(std::memchr(start, lineFeed, static_cast<std::size_t>(end - start)));
    return { start, static_cast<std::size_t>(stop - start) };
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
