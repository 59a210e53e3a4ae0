/*
 * Builds in memory what a simulated game needs for a test, runs the game and reads its answers
 * back. FixtureGame ties the parts together: a scratch folder becomes current, the recorder
 * attaches to the sound output, bitmaps, words and waves fill the resource module, and then the
 * sim starts on them. Scripts print into one growing stream that is searched as text, while sounds
 * gather in the recorder's list. The current folder and the fixed seed reach beyond the object, so
 * destructors undo both.
 */
#include "tests/game/GameFixture.h"

#include <fstream>
#include <stdexcept>

#include "bytes/LittleEndian.h"
#include "game/SceneConstants.h"
#include "services/Random.h"
#include "sound/TWaveResource.h"
#include "sound/Wave.h"
#include "tests/support/ScratchDir.h"

namespace kelvaro::testing_support {

namespace {
// The height is that of the whole strip; the frames are equal bands stacked in it, so 1280 rows in
// 10 frames make bands of 128.
struct Layout {
    std::int32_t height;
    std::int32_t frames;
};

Layout layoutOf(Picture picture)
{
    switch (picture) {
    case Picture::imgDragon1:
    case Picture::mskDragon1:
    case Picture::imgDragon2:
    case Picture::mskDragon2:
    case Picture::imgDragon3:
    case Picture::mskDragon3:
    case Picture::imgDragon4:
    case Picture::mskDragon4:
        return { 800, 4 };
    case Picture::imgRat:
    case Picture::mskRat:
    case Picture::imgWizard1:
    case Picture::mskWizard1:
        return { 512, 4 };
    case Picture::imgWizard2:
    case Picture::mskWizard2:
        return { 1280, 10 };
    case Picture::imgCage:
    case Picture::mskCage:
        return { 200, 1 };
    case Picture::imgchain:
    case Picture::mskChain:
        return { 160, 1 };
    }
    throw std::logic_error("unknown picture");
}

bool isMask(Picture picture)
{
    return pictureName(picture).substr(0, 3) == "msk";
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    littleEndian::append16(out, static_cast<std::uint16_t>(value));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    littleEndian::append32(out, value);
}

const char* const waveNames[] = { "CHAIN", "CLICK", "CRY", "FIRE", "MAGIC" };
} // namespace

std::string wrongLettersForFront(int count)
{
    // The alphabet without f, r, o, n and t: 21 letters, none twice, so each script line is a
    // fresh wrong guess.
    static constexpr std::string_view notInFront = "abcdeghijklmpqsuvwxyz";
    if (count < 0 || static_cast<std::size_t>(count) > notInFront.size())
        throw std::invalid_argument("no such number of letters outside \"front\"");
    std::string script;
    for (int i = 0; i < count; ++i)
        script += std::string("letter ") + notInFront[static_cast<std::size_t>(i)] + "\n";
    return script;
}

std::string tenWrongLetters()
{
    return wrongLettersForFront(scene::wrongLettersToEscape);
}

std::uint32_t fixtureColor(Picture picture, std::int32_t frame)
{
    // Red is the picture's number plus one, green the frame plus one, blue fixed: picture 2, frame
    // 3 gives 0x030411. Frames reach 9 at most, so green never carries into red, and no colour
    // equals the masks' black.
    return 0x010000U * (static_cast<std::uint32_t>(picture) + 1)
        + 0x0100U * static_cast<std::uint32_t>(frame + 1) + 0x11U;
}

std::int32_t fixtureWidth(Picture picture)
{
    // Narrow pictures, at least 3 columns apart at the scene's positions.
    return picture == Picture::imgchain || picture == Picture::mskChain ? 1 : 3;
}

std::vector<std::uint8_t> bmp24(
    std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels)
{
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and become 12, 1
    // pixel takes 3 and becomes 4.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3U;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(height);
    const std::uint32_t headers = 14 + 40;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, headers + dataBytes);
    put32(out, 0);
    put32(out, headers);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    // A positive height declares the rows bottom-up, which is why the loop below starts with the
    // last row.
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, dataBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (std::int32_t x = 0; x < width; ++x) {
            // The caller must pass width times height pixels. Writing the lowest byte first gives
            // the blue, green, red order of the format.
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(static_cast<std::uint8_t>(p >> 8U));
            out.push_back(static_cast<std::uint8_t>(p >> 16U));
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

void addFixtureResources(
    MemoryResourceModule& module, const std::string& words, const std::set<std::string>& leaveOut)
{
    for (std::size_t i = 0; i < pictureCount; ++i) {
        const auto picture = static_cast<Picture>(i);
        const std::string name(pictureName(picture));
        if (leaveOut.contains(name))
            continue;
        const Layout layout = layoutOf(picture);
        const std::int32_t width = fixtureWidth(picture);
        const std::int32_t frameHeight = layout.height / layout.frames;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * layout.height);
        // For a dragon of 800 rows in bands of 200, row 799 gives 0 / 200 = 0, row 599 gives 200 /
        // 200 = 1 and row 0 gives 799 / 200 = 3.
        for (std::int32_t y = 0; y < layout.height; ++y) {
            // Frames count from the bottom band.
            const std::int32_t frame = (layout.height - 1 - y) / frameHeight;
            for (std::int32_t x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x]
                    = isMask(picture) ? 0x000000U : fixtureColor(picture, frame);
        }
        module.add(name, "BITMAP", bmp24(width, layout.height, pixels));
    }
    if (!leaveOut.contains("WORDS"))
        module.add("WORDS", "TEXT", std::vector<std::uint8_t>(words.begin(), words.end()));
    for (const char* wave : waveNames)
        if (!leaveOut.contains(wave))
            module.add(wave, "WAVE", std::vector<std::uint8_t>(8, 0));
}

SoundRecorder::SoundRecorder(const ResourceModule& resources)
    : m_resources(resources)
    , m_output(&resources)
    , m_module(m_output)
{
    m_output.setListener([this](const SoundEvent& event) {
        // Indexed by the operation's number, so the order must follow the Op enum. A stop is
        // recorded without a name, any other request that has none as unknown.
        static constexpr const char* opNames[] = { "play", "nostop", "stop" };
        const bool stop = event.op == SoundEvent::Op::Stop;
        calls.push_back({ clock != nullptr ? clock->ticks() : 0, opNames[static_cast<int>(event.op)],
            stop ? std::string() : event.name.value_or("<unknown>") });
    });
}

SoundRecorder::~SoundRecorder()
{
    // The bank's shutdown stops the output once more; nobody hears it now.
    m_output.setListener({});
}

std::vector<std::string> SoundRecorder::added() const
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < WaveTable->Count(); ++i) {
        const auto& wave = dynamic_cast<const TWaveResource&>(*WaveTable->GetObject(i));
        // A bank entry offers a handle, not a name, so the name is found again from the address of
        // the locked data.
        names.emplace_back(m_resources.nameAt(m_resources.lockResource(wave.Handle()).data()));
    }
    return names;
}

ScratchFolder::ScratchFolder()
    : m_previous(std::filesystem::current_path())
{
    m_path = support::makeScratchDir("kelvaro-game-");
    std::filesystem::current_path(m_path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The folder is left before it is deleted, as some systems refuse to remove a current folder.
    // The error codes keep the destructor from throwing.
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream(m_path / name, std::ios::binary) << bytes;
}

namespace {
SimDriver::Setup fixtureSetup(MemoryResourceModule& resources)
{
    SimDriver::Setup setup;
    setup.resources = &resources;
    return setup;
}
} // namespace

// Members are built in the order the class declares them: folder, resources, waves, m_out, sim.
// The comma expression fills the module just before the sim is constructed, so declaring sim
// earlier would start it without its stream or its resources.
FixtureGame::FixtureGame(const std::string& words, std::uint32_t seed, const std::set<std::string>& leaveOut)
    : waves(resources)
    , sim(m_out, (addFixtureResources(resources, words, leaveOut), fixtureSetup(resources)))
{
    waves.clock = &sim;
    setFixedSeed(seed);
}

FixtureGame::~FixtureGame()
{
    // The sim goes before the recorder, whose clock it is.
    waves.clock = nullptr;
    // Otherwise the next test in this process would inherit the seed.
    setFixedSeed(std::nullopt);
}

std::string FixtureGame::run(const std::string& script)
{
    const std::size_t before = m_out.str().size();
    std::istringstream in(script);
    std::ostringstream errors;
    if (sim.runScript(in, errors) != 0)
        throw std::runtime_error("bad script: " + errors.str());
    return m_out.str().substr(before);
}

std::string FixtureGame::field(const std::string& jsonLine, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const auto at = jsonLine.find(key);
    if (at == std::string::npos)
        return "<none>";
    std::size_t i = at + key.size();
    const std::size_t start = i;
    if (i < jsonLine.size() && jsonLine[i] == '"') {
        ++i;
        // A backslash also skips the character after it, so an escaped quote does not end the
        // value. The enclosing quotes stay in the answer.
        while (i < jsonLine.size() && jsonLine[i] != '"')
            i += jsonLine[i] == '\\' ? 2 : 1;
        return jsonLine.substr(start, i + 1 - start);
    }
    while (i < jsonLine.size() && jsonLine[i] != ',' && jsonLine[i] != '}')
        ++i;
    return jsonLine.substr(start, i - start);
}

std::string FixtureGame::lastState() const
{
    const std::string all = m_out.str();
    const auto at = all.rfind("{\"ticks\":");
    if (at == std::string::npos)
        return {};
    // Without a closing newline find gives npos, and substr then takes all that is left.
    return all.substr(at, all.find('\n', at) - at);
}

void FixtureGame::newGameUntilActor(std::int32_t actor)
{
    // No game is started if the wanted creature is already there. The cap of 200 turns a creature
    // that never comes into an exception instead of an endless loop.
    for (int attempt = 0; attempt < 200 && sim.form().state().ActorIndex != actor; ++attempt)
        sim.newGame();
    if (sim.form().state().ActorIndex != actor)
        throw std::runtime_error("the creature never came up");
}

std::vector<std::string> FixtureGame::soundCalls(std::size_t from) const
{
    std::vector<std::string> out;
    for (std::size_t i = from; i < waves.calls.size(); ++i)
        out.push_back(waves.calls[i].op + (waves.calls[i].name.empty() ? "" : " " + waves.calls[i].name));
    return out;
}

} // namespace kelvaro::testing_support
