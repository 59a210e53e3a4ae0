/*
 * Reads and writes uncompressed Windows bitmaps of 1, 4, 8 and 24 bits per pixel. viewBmp checks
 * the headers and every length against the file and answers a BmpRows that points into the
 * caller's bytes; from there decodeRow turns single rows into colours, while readBmp unpacks the
 * whole picture into a BmpImage with storage of its own. Both use unpackRow, which puts the top
 * row first and makes no bounds checks, relying on those of viewBmp. writeBmp goes the other way,
 * from a BmpImage to a bottom-up file. What breaks the rules raises BmpError.
 */
#include "resources/BmpFile.h"

#include <cstddef>
#include <limits>

namespace kelvaro {

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
// 54 bytes; the colour table starts right here.
constexpr std::size_t headersSize = fileHeaderSize + infoHeaderSize;
constexpr std::size_t paletteEntrySize = 4;
constexpr std::uint32_t compressionNone = 0; // BI_RGB
constexpr std::uint16_t signature = 0x4D42; // "BM", little-endian
// A 24-bit pixel value must fit in this, with its top byte clear.
constexpr std::uint32_t rgbMask = 0x00FFFFFFU;

// Field offsets from the start of the file.
namespace at {
constexpr std::size_t signature = 0;
constexpr std::size_t fileSize = 2;
constexpr std::size_t pixelOffset = 10;
// The info header begins here, so this offset and those below are 14 plus the field's place within
// that header.
constexpr std::size_t infoSize = 14;
constexpr std::size_t width = 18;
constexpr std::size_t height = 22;
constexpr std::size_t planes = 26;
constexpr std::size_t bitsPerPixel = 28;
constexpr std::size_t compression = 30;
constexpr std::size_t imageSize = 34;
constexpr std::size_t colorsUsed = 46;
constexpr std::size_t colorsImportant = 50;
} // namespace at

bool isSupportedDepth(std::uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// Bytes per stored row: whole 32-bit words.
std::uint64_t rowStride(std::int32_t width, std::uint32_t bits)
{
    // Ten pixels at 4 bits are 40 bits, which round up to two words, or 8 bytes. The width must be
    // positive already, since a negative one would turn into a huge unsigned number; the 64-bit
    // product cannot overflow.
    return (static_cast<std::uint64_t>(width) * bits + 31U) / 32U * 4U;
}

// Reads little-endian fields byte by byte, so neither alignment nor the machine's byte order
// matters, and each read is checked against the end of the data.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    std::uint16_t u16(std::size_t offset) const
    {
        need(offset, 2);
        return static_cast<std::uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
    }
    std::uint32_t u32(std::size_t offset) const
    {
        need(offset, 4);
        return static_cast<std::uint32_t>(m_bytes[offset])
            | (static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8)
            | (static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16)
            | (static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24);
    }
    // Reinterprets the bits, so FFFFFFFE hex becomes -2; a top-down picture's height is stored as
    // such a negative number.
    std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

private:
    void need(std::size_t offset, std::size_t count) const
    {
        // The offset is compared first so that the subtraction cannot wrap; adding offset and
        // count could overflow instead.
        if (offset > m_bytes.size() || m_bytes.size() - offset < count)
            throw BmpError("The bitmap file is truncated");
    }
    std::span<const std::uint8_t> m_bytes;
};

// Neither put16 nor put32 checks or grows the vector, so it must have its full size beforehand.
void put16(std::vector<std::uint8_t>& out, std::size_t offset, std::uint16_t value)
{
    out[offset] = static_cast<std::uint8_t>(value);
    out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

// Answers the colour as 0x00RRGGBB at every depth: directly from the pixel at 24 bits, through the
// colour table below that.
std::uint32_t BmpImage::rgbAt(std::int32_t x, std::int32_t y) const
{
    // The number of pixels is compared too, because coordinates within width and height prove
    // nothing if the vector has another length.
    if (x < 0 || y < 0 || x >= width || y >= height
        || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw BmpError("The pixel lies outside the bitmap");
    const std::uint32_t value = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    if (bitsPerPixel == 24)
        return value & rgbMask;
    // The table may hold fewer than 2^bits colours, so an index can be valid for the depth and
    // still have no entry.
    if (value >= palette.size())
        throw BmpError("The pixel refers to a colour beyond the colour table");
    const BmpColor& c = palette[value];
    return (static_cast<std::uint32_t>(c.red) << 16) | (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
}

// The result borrows the file's bytes through its pixels pointer, so they must outlive it; only
// the colour table is copied. Once this returns, each of the height rows of stride bytes is known
// to lie inside the file.
BmpRows viewBmp(std::span<const std::uint8_t> file)
{
    const Reader in(file);
    // With both headers present, none of the field reads below can run past the end.
    if (file.size() < headersSize)
        throw BmpError("The bitmap file is truncated");
    if (in.u16(at::signature) != signature)
        throw BmpError("The file is not a bitmap");
    const std::uint32_t declaredSize = in.u32(at::fileSize);
    // A file longer than it declares is accepted; the later checks measure against the real
    // length.
    if (declaredSize > file.size())
        throw BmpError("The bitmap file is truncated");
    // Only the 40-byte info header is read; bitmaps with the shorter or longer kinds are refused.
    if (in.u32(at::infoSize) != infoHeaderSize)
        throw BmpError("The bitmap's header is of an unsupported kind");

    const std::int32_t width = in.i32(at::width);
    const std::int32_t rawHeight = in.i32(at::height);
    // Both signs of the height are bounded, which also rules out the smallest 32-bit number, whose
    // negation further down would overflow.
    if (width <= 0 || width > maxBmpDimension || rawHeight == 0 || rawHeight < -maxBmpDimension
        || rawHeight > maxBmpDimension)
        throw BmpError("The bitmap's size is out of range");

    if (in.u16(at::planes) != 1)
        throw BmpError("The bitmap has more than one plane");
    const std::uint32_t bits = in.u16(at::bitsPerPixel);
    if (!isSupportedDepth(bits))
        throw BmpError("The bitmap's colour depth is not supported");
    if (in.u32(at::compression) != compressionNone)
        throw BmpError("The bitmap is compressed");

    BmpRows rows;
    rows.width = width;
    // A positive height means the bottom row is stored first, a negative one that the top row is.
    rows.bottomUp = rawHeight > 0;
    rows.height = rows.bottomUp ? rawHeight : -rawHeight;
    rows.bitsPerPixel = static_cast<std::uint16_t>(bits);

    std::size_t paletteCount = 0;
    if (bits != 24) {
        const std::uint32_t fullCount = 1U << bits;
        const std::uint32_t used = in.u32(at::colorsUsed);
        if (used > fullCount)
            throw BmpError("The bitmap's colour table is too long");
        // Zero in the file stands for a full table: 16 colours at 4 bits, so the table then ends
        // at 54 + 16 * 4 = 118. At 24 bits the count stays 0 and the field is not looked at.
        paletteCount = used == 0 ? fullCount : used;
    }
    const std::size_t paletteEnd = headersSize + paletteCount * paletteEntrySize;
    if (paletteEnd > file.size())
        throw BmpError("The bitmap's colour table is truncated");
    rows.palette.reserve(paletteCount);
    for (std::size_t i = 0; i < paletteCount; ++i) {
        const std::size_t entry = headersSize + i * paletteEntrySize;
        // Entries are stored as blue, green, red and a fourth byte, which is dropped; the result
        // is 0x00RRGGBB.
        rows.palette.push_back((static_cast<std::uint32_t>(file[entry + 2]) << 16)
            | (static_cast<std::uint32_t>(file[entry + 1]) << 8) | file[entry]);
    }

    const std::uint32_t pixelOffset = in.u32(at::pixelOffset);
    // A gap between the colour table and the pixels is allowed, an overlap is not. The upper bound
    // also keeps the subtraction in the data size check from wrapping.
    if (pixelOffset < paletteEnd || pixelOffset > file.size())
        throw BmpError("The bitmap's pixel data lies outside the file");
    const std::uint64_t stride = rowStride(width, bits);
    // Counted in 64 bits, so the product is exact before it is compared with what the file has
    // left.
    const std::uint64_t dataSize = stride * static_cast<std::uint64_t>(rows.height);
    if (dataSize > file.size() - pixelOffset)
        throw BmpError("The bitmap's pixel data is truncated");
    rows.pixels = file.data() + pixelOffset;
    rows.stride = static_cast<std::size_t>(stride);
    return rows;
}

namespace {
// Unpacks the indexes of one stored row, 8 / bits of them a byte, leftmost in
// the high bits, and looks each up in a table of the full 2^bits entries.
template <unsigned bits>
void lookUpRow(const std::uint8_t* row, std::int32_t width, const std::uint32_t* table, std::uint32_t* out)
{
    // At 4 bits a byte holds 2 indexes and the mask is 15: A7 hex gives 10 with a shift of 4, then
    // 7 with a shift of 0.
    constexpr unsigned perByte = 8 / bits;
    constexpr unsigned mask = (1U << bits) - 1U;
    // Bytes that are full of pixels go through the fast loop; the remainder is handled apart, so
    // nothing is written beyond width. Ten pixels at 1 bit are one whole byte, then pixels 8 and 9
    // from the top bits of the second.
    const auto whole = static_cast<std::int32_t>(static_cast<unsigned>(width) / perByte);
    for (std::int32_t i = 0; i < whole; ++i) {
        const unsigned byte = row[i];
        for (unsigned k = 0; k < perByte; ++k)
            out[static_cast<std::size_t>(i) * perByte + k] = table[(byte >> (8 - bits * (k + 1))) & mask];
    }
    const auto done = static_cast<std::int32_t>(static_cast<unsigned>(whole) * perByte);
    for (std::int32_t x = done; x < width; ++x) {
        const unsigned byte = row[static_cast<unsigned>(x) / perByte];
        const unsigned k = static_cast<unsigned>(x) % perByte;
        out[x] = table[(byte >> (8 - bits * (k + 1))) & mask];
    }
}

// Writes row y (top row 0) of the picture: alpha | 0x00RRGGBB at 24 bits per
// pixel, else the table's entry for each index (the table has 2^bits entries).
void unpackRow(
    const BmpRows& rows, std::int32_t y, const std::uint32_t* table, std::uint32_t alpha, std::uint32_t* out)
{
    // In a bottom-up picture of 5 rows, row 0 is stored row 4.
    const std::uint8_t* row
        = rows.pixels + rows.stride * static_cast<std::size_t>(rows.bottomUp ? rows.height - 1 - y : y);
    switch (rows.bitsPerPixel) {
    case 1:
        lookUpRow<1>(row, rows.width, table, out);
        break;
    case 4:
        lookUpRow<4>(row, rows.width, table, out);
        break;
    case 8:
        lookUpRow<8>(row, rows.width, table, out);
        break;
    default:
        // The 24-bit case. The table is not touched, so callers may pass null; at the other depths
        // it is alpha that goes unused, and the caller has to put it into the table.
        for (std::int32_t x = 0; x < rows.width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
            out[x] = alpha | (static_cast<std::uint32_t>(p[2]) << 16)
                | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        }
        break;
    }
}

// Every index stands for itself.
struct IdentityTable {
    // 256 entries cover each indexed depth, 8 bits being the largest.
    std::uint32_t entries[256];
    IdentityTable()
    {
        for (std::uint32_t i = 0; i < 256; ++i)
            entries[i] = i;
    }
};
} // namespace

// Writes width values to out, which must have room for them. Alpha is combined by OR into the
// colour, so it should carry bits in the top byte only.
void BmpRows::decodeRow(std::int32_t y, std::uint32_t* out, std::uint32_t alpha) const
{
    if (y < 0 || y >= height)
        throw BmpError("The row lies outside the bitmap");
    if (bitsPerPixel == 24) {
        unpackRow(*this, y, nullptr, alpha, out);
        return;
    }
    // A short colour table's indexes are unpacked as they stand and checked
    // before they are looked up; a full table looks them up at once.
    const std::size_t full = std::size_t { 1 } << bitsPerPixel;
    // Here out first receives bare indexes and is then converted in place. With 10 colours at 4
    // bits, index 12 is refused; the pixels before it have been converted by then.
    if (palette.size() < full) {
        static const IdentityTable identity;
        unpackRow(*this, y, identity.entries, alpha, out);
        for (std::int32_t x = 0; x < width; ++x) {
            if (out[x] >= palette.size())
                throw BmpError("The bitmap refers to a colour beyond its colour table");
            out[x] = alpha | palette[out[x]];
        }
        return;
    }
    // Built anew for each row with alpha mixed in. Only the first 2^bits entries are filled, and
    // no index of that depth can reach beyond them.
    std::uint32_t table[256];
    for (std::size_t i = 0; i < full; ++i)
        table[i] = alpha | palette[i];
    unpackRow(*this, y, table, alpha, out);
}

// Keeps the indexes of a picture with a colour table as they are, unlike decodeRow, so that
// writeBmp can store it again at the same depth.
BmpImage readBmp(std::span<const std::uint8_t> file)
{
    const BmpRows rows = viewBmp(file);
    BmpImage image;
    image.width = rows.width;
    image.height = rows.height;
    image.bitsPerPixel = rows.bitsPerPixel;
    image.palette.reserve(rows.palette.size());
    for (const std::uint32_t rgb : rows.palette)
        image.palette.push_back(BmpColor { static_cast<std::uint8_t>(rgb >> 16),
            static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb) });

    // viewBmp bounds the allocation by the file: at most 8 pixels per byte of data.
    image.pixels.resize(static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height));
    static const IdentityTable identity;
    for (std::int32_t y = 0; y < rows.height; ++y) {
        std::uint32_t* out
            = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rows.width);
        // Alpha 0 leaves the top byte of 24-bit pixels clear, as writeBmp demands.
        unpackRow(rows, y, identity.entries, 0, out);
        // Checked once here, so a picture that was read holds no index without a colour.
        if (rows.bitsPerPixel != 24)
            for (std::int32_t x = 0; x < rows.width; ++x)
                if (out[x] >= rows.palette.size())
                    throw BmpError("The bitmap refers to a colour beyond its colour table");
    }
    return image;
}

// Checks the whole image before the output is allocated, so a refused one costs no memory and
// leaves no partial file.
std::vector<std::uint8_t> writeBmp(const BmpImage& image)
{
    const std::uint32_t bits = image.bitsPerPixel;
    if (!isSupportedDepth(bits))
        throw BmpError("The bitmap's colour depth is not supported");
    if (image.width <= 0 || image.height <= 0 || image.width > maxBmpDimension
        || image.height > maxBmpDimension)
        throw BmpError("The bitmap's size is out of range");
    const std::size_t pixelCount
        = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.pixels.size() != pixelCount)
        throw BmpError("The bitmap's pixels do not match its size");
    // At 24 bits there must be no colour table; at the other depths it needs between 1 and 2^bits
    // entries.
    if (bits == 24 ? !image.palette.empty()
                   : image.palette.empty() || image.palette.size() > (std::size_t { 1 } << bits))
        throw BmpError("The bitmap's colour table does not fit its colour depth");
    for (const std::uint32_t value : image.pixels) {
        // At 24 bits this refuses values with anything in the top byte; the packing below would
        // otherwise drop it silently.
        if (bits == 24 ? value > rgbMask : value >= image.palette.size())
            throw BmpError("The bitmap refers to a colour beyond its colour table");
    }

    const std::size_t stride = static_cast<std::size_t>(rowStride(image.width, bits));
    const std::size_t dataSize = stride * static_cast<std::size_t>(image.height);
    const std::size_t pixelOffset = headersSize + image.palette.size() * paletteEntrySize;
    const std::size_t total = pixelOffset + dataSize;
    // The size and the offset are 32-bit fields in the header.
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw BmpError("The bitmap is too large");

    // The zeros matter: row padding, the fourth byte of each colour and the header fields not set
    // below stay as they are, and the index packing only adds bits.
    std::vector<std::uint8_t> out(total, 0);
    put16(out, at::signature, signature);
    put32(out, at::fileSize, static_cast<std::uint32_t>(total));
    put32(out, at::pixelOffset, static_cast<std::uint32_t>(pixelOffset));
    put32(out, at::infoSize, infoHeaderSize);
    put32(out, at::width, static_cast<std::uint32_t>(image.width));
    // Positive, which declares the bottom-up order the rows are written in.
    put32(out, at::height, static_cast<std::uint32_t>(image.height));
    put16(out, at::planes, 1);
    put16(out, at::bitsPerPixel, static_cast<std::uint16_t>(bits));
    put32(out, at::compression, compressionNone);
    put32(out, at::imageSize, static_cast<std::uint32_t>(dataSize));
    // The real count, because 0 would be read as a full table and a short one would then put the
    // pixels in the wrong place.
    put32(out, at::colorsUsed, static_cast<std::uint32_t>(image.palette.size()));
    put32(out, at::colorsImportant, static_cast<std::uint32_t>(image.palette.size()));
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const std::size_t entry = headersSize + i * paletteEntrySize;
        out[entry] = image.palette[i].blue;
        out[entry + 1] = image.palette[i].green;
        out[entry + 2] = image.palette[i].red;
    }
    for (std::int32_t y = 0; y < image.height; ++y) {
        // The image's top row goes to the end of the file, the reverse of what unpackRow does.
        std::uint8_t* row
            = out.data() + pixelOffset + stride * static_cast<std::size_t>(image.height - 1 - y);
        const std::uint32_t* in = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (std::int32_t x = 0; x < image.width; ++x) {
            if (bits == 24) {
                std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
                p[0] = static_cast<std::uint8_t>(in[x]);
                p[1] = static_cast<std::uint8_t>(in[x] >> 8);
                p[2] = static_cast<std::uint8_t>(in[x] >> 16);
            } else {
                // The leftmost pixel takes the highest bits. At 4 bits, x = 3 starts at bit 12, so
                // it goes into byte 1 with shift 0; at 1 bit, x = 10 goes into byte 1 with shift
                // 5.
                const std::size_t bitPos = static_cast<std::size_t>(x) * bits;
                const unsigned shift = 8U - bits - static_cast<unsigned>(bitPos % 8U);
                row[bitPos / 8U] = static_cast<std::uint8_t>(row[bitPos / 8U] | (in[x] << shift));
            }
        }
    }
    return out;
}

// Two colours for 1-bit pictures: index 0 is black and index 1 white.
std::vector<BmpColor> blackAndWhitePalette()
{
    return { { 0, 0, 0 }, { 255, 255, 255 } };
}

// Sixteen colours, as many as a 4-bit index can name. Their order is part of the result, since
// pixels refer to them by position.
std::vector<BmpColor> standardPalette()
{
    return {
        { 0, 0, 0 }, // black
        { 128, 0, 0 }, // maroon
        { 0, 128, 0 }, // green
        { 128, 128, 0 }, // olive
        { 0, 0, 128 }, // navy
        { 128, 0, 128 }, // purple
        { 0, 128, 128 }, // teal
        { 192, 192, 192 }, // silver
        { 128, 128, 128 }, // grey
        { 255, 0, 0 }, // red
        { 0, 255, 0 }, // lime
        { 255, 255, 0 }, // yellow
        { 0, 0, 255 }, // blue
        { 255, 0, 255 }, // fuchsia
        { 0, 255, 255 }, // aqua
        { 255, 255, 255 }, // white
    };
}

// Red changes fastest, so a colour's index is r + 6 * g + 36 * b with levels 0 to 5. Levels 5, 0,
// 1 give index 41, the colour (255, 0, 51).
std::vector<BmpColor> colourCubePalette()
{
    constexpr int levels = 6;
    // Five steps of 51 make exactly 255, so the cube reaches both ends of each channel.
    constexpr int step = 51;
    constexpr std::size_t entries = 256;
    std::vector<BmpColor> palette;
    palette.reserve(entries);
    for (int b = 0; b < levels; ++b)
        for (int g = 0; g < levels; ++g)
            for (int r = 0; r < levels; ++r)
                palette.push_back(BmpColor { static_cast<std::uint8_t>(r * step),
                    static_cast<std::uint8_t>(g * step), static_cast<std::uint8_t>(b * step) });
    // The cube fills 216 entries; the other 40 are default colours that bring the table to the
    // full 256 of an 8-bit picture.
    palette.resize(entries, BmpColor {});
    return palette;
}

} // namespace kelvaro
