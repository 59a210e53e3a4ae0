// kelvaro-art: the picture converter.
//
//   kelvaro-art picture --source S.png [--mask-source M.png] --depth 1|4|8|24
//                       --palette bw|standard|cube|none --outside black|white|keep
//                       --image I.bmp [--mask K.bmp --mask-depth 1|4]
//       Quantises a rendered picture to its colour table and writes the image and
//       its mask. A pixel is opaque where the alpha of the mask source (or of the
//       source, without one) is at least half; the mask is black there and white
//       elsewhere. Outside the sprite the image is black or white, or keeps the
//       source's own colours. Indexed pictures must use table colours only: a
//       rendered colour that is not exactly in the table is an error, so that the
//       art is designed in the colours it is stored in.
//   kelvaro-art icon --source S.png --out X.ico
//       The 16-colour program icon, flattened onto white, with no transparent pixels.
//   kelvaro-art compose --image I.bmp --mask K.bmp --frame-height H --out-prefix P
//       Draws every frame onto white the way the scene does, (beneath AND mask)
//       OR image, and writes P-<frame>.png for each.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "IconFile.h"
#include "PngFile.h"
#include "Quantiser.h"
#include "resources/BmpFile.h"

namespace {

using kelvaro::BmpColor;
using kelvaro::BmpImage;
using namespace kelvaro::art;

constexpr std::uint8_t opaqueAlpha = 128;
constexpr std::uint32_t rgbWhite = 0xFFFFFF;

class Options {
public:
    Options(int argc, char** argv, int first)
    {
        for (int i = first; i < argc; i += 2) {
            const std::string key = argv[i];
            if (key.rfind("--", 0) != 0 || i + 1 >= argc)
                throw std::runtime_error("expected --option value, found " + key);
            m_values[key.substr(2)] = argv[i + 1];
        }
    }
    std::string get(const std::string& key) const
    {
        const auto it = m_values.find(key);
        if (it == m_values.end())
            throw std::runtime_error("missing --" + key);
        return it->second;
    }
    std::string get(const std::string& key, const std::string& fallback) const
    {
        const auto it = m_values.find(key);
        return it == m_values.end() ? fallback : it->second;
    }

private:
    std::map<std::string, std::string> m_values;
};

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<BmpColor> paletteNamed(const std::string& name)
{
    if (name == "bw")
        return kelvaro::blackAndWhitePalette();
    if (name == "standard")
        return kelvaro::standardPalette();
    if (name == "cube")
        return kelvaro::colourCubePalette();
    if (name == "none")
        return {};
    throw std::runtime_error("unknown palette " + name);
}

std::uint32_t indexOf(const std::vector<BmpColor>& palette, BmpColor colour)
{
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == colour)
            return static_cast<std::uint32_t>(i);
    throw std::runtime_error("the colour table lacks black or white");
}

int makePicture(const Options& options)
{
    const std::string sourcePath = options.get("source");
    const RgbaImage source = readPng(sourcePath);
    const std::string maskSourcePath = options.get("mask-source", "");
    const RgbaImage maskSource = maskSourcePath.empty() ? source : readPng(maskSourcePath);
    if (maskSource.width != source.width || maskSource.height != source.height)
        throw std::runtime_error(maskSourcePath + " is not the size of " + sourcePath);
    const int depth = std::stoi(options.get("depth"));
    const std::string outside = options.get("outside");
    if (outside != "black" && outside != "white" && outside != "keep")
        throw std::runtime_error("--outside must be black, white or keep");

    const auto opaque = [&](std::int32_t x, std::int32_t y) { return maskSource.at(x, y)[3] >= opaqueAlpha; };

    BmpImage image;
    image.width = source.width;
    image.height = source.height;
    image.bitsPerPixel = static_cast<std::uint16_t>(depth);
    image.palette = paletteNamed(options.get("palette"));
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // A 24-bit picture keeps its colours; the quantiser only serves indexed ones.
    const bool indexed = !image.palette.empty();
    const Quantiser quantiser(indexed ? image.palette : std::vector<BmpColor> { BmpColor {} });
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = source.at(x, y);
            std::uint32_t rgb = (std::uint32_t { p[0] } << 16) | (std::uint32_t { p[1] } << 8) | p[2];
            if (outside != "keep" && !opaque(x, y))
                rgb = outside == "white" ? rgbWhite : 0;
            else if (p[3] < opaqueAlpha)
                throw std::runtime_error(sourcePath + " is transparent where its colours are kept");
            const BmpColor colour { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb) };
            image.pixels[static_cast<std::size_t>(y) * image.width + x]
                = indexed ? quantiser.nearest(colour.red, colour.green, colour.blue) : rgb;
        }
    }
    if (indexed && quantiser.inexactCount() != 0)
        throw std::runtime_error(sourcePath + ": " + std::to_string(quantiser.inexactCount())
            + " pixels are not in the colour table");
    writeFile(options.get("image"), kelvaro::writeBmp(image));

    const std::string maskPath = options.get("mask", "");
    if (!maskPath.empty()) {
        BmpImage mask;
        mask.width = image.width;
        mask.height = image.height;
        mask.bitsPerPixel = static_cast<std::uint16_t>(std::stoi(options.get("mask-depth", "1")));
        mask.palette = mask.bitsPerPixel == 1 ? kelvaro::blackAndWhitePalette() : kelvaro::standardPalette();
        const std::uint32_t black = indexOf(mask.palette, BmpColor { 0, 0, 0 });
        const std::uint32_t white = indexOf(mask.palette, BmpColor { 255, 255, 255 });
        mask.pixels.resize(image.pixels.size());
        for (std::int32_t y = 0; y < mask.height; ++y)
            for (std::int32_t x = 0; x < mask.width; ++x)
                mask.pixels[static_cast<std::size_t>(y) * mask.width + x] = opaque(x, y) ? black : white;
        writeFile(maskPath, kelvaro::writeBmp(mask));
    }
    return 0;
}

int makeIcon(const Options& options)
{
    const RgbaImage source = readPng(options.get("source"));
    BmpImage image;
    image.width = source.width;
    image.height = source.height;
    image.bitsPerPixel = 4;
    image.palette = kelvaro::standardPalette();
    const Quantiser quantiser(image.palette);
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            // Flattened onto white: the icon has no transparent pixels.
            const std::uint8_t* p = source.at(x, y);
            const auto over = [&](std::uint8_t c) {
                return static_cast<std::uint8_t>((c * p[3] + 255 * (255 - p[3]) + 127) / 255);
            };
            image.pixels.push_back(quantiser.nearest(over(p[0]), over(p[1]), over(p[2])));
        }
    }
    writeFile(options.get("out"), writeOpaqueIcon(image));
    return 0;
}

int compose(const Options& options)
{
    const BmpImage image = kelvaro::readBmp(readFile(options.get("image")));
    const BmpImage mask = kelvaro::readBmp(readFile(options.get("mask")));
    const std::int32_t frameHeight = std::stoi(options.get("frame-height"));
    if (mask.width != image.width || mask.height != image.height || frameHeight <= 0
        || image.height % frameHeight != 0)
        throw std::runtime_error("the image, its mask and the frame height do not fit together");
    const std::int32_t frames = image.height / frameHeight;
    for (std::int32_t frame = 0; frame < frames; ++frame) {
        // Frame 0 is the lowest band of the strip.
        const std::int32_t top = image.height - (frame + 1) * frameHeight;
        RgbaImage out;
        out.width = image.width;
        out.height = frameHeight;
        out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        for (std::int32_t y = 0; y < frameHeight; ++y) {
            for (std::int32_t x = 0; x < image.width; ++x) {
                const std::uint32_t beneath = rgbWhite;
                const std::uint32_t result = (beneath & mask.rgbAt(x, top + y)) | image.rgbAt(x, top + y);
                std::uint8_t* p = out.at(x, y);
                p[0] = static_cast<std::uint8_t>(result >> 16);
                p[1] = static_cast<std::uint8_t>(result >> 8);
                p[2] = static_cast<std::uint8_t>(result);
                p[3] = 255;
            }
        }
        writePng(options.get("out-prefix") + "-" + std::to_string(frame) + ".png", out);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc < 2)
            throw std::runtime_error("usage: kelvaro-art picture|icon|compose --option value ...");
        const std::string command = argv[1];
        const Options options(argc, argv, 2);
        if (command == "picture")
            return makePicture(options);
        if (command == "icon")
            return makeIcon(options);
        if (command == "compose")
            return compose(options);
        throw std::runtime_error("unknown command " + command);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvaro-art: %s\n", error.what());
        return 1;
    }
}
