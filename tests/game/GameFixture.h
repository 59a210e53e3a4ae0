#pragma once

// What the game tests run on: small fixture pictures with the real frame
// layouts (every frame band a colour of its own, so a scene pixel tells which
// picture and frame was drawn there), a built-in word list of the test's
// choosing, the real sound bank playing into a simulated output that records
// what the game asked of it, and a fresh current folder per test (where
// wlist.txt is looked for).

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/ScenePictures.h"
#include "platform/headless/SimAudioOutput.h"
#include "platform/headless/SimSoundModule.h"
#include "platform/headless/sim/SimDriver.h"
#include "resources/MemoryResourceModule.h"

namespace kelvaro::testing_support {

// The colour of frame f of a fixture strip: distinct for every picture and frame.
std::uint32_t fixtureColor(Picture picture, std::int32_t frame);
// The fixture's width of a picture (the heights are the real ones).
std::int32_t fixtureWidth(Picture picture);

// A 24-bit BMP file of the given pixels (0x..RRGGBB, top row first).
std::vector<std::uint8_t> bmp24(
    std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels);

// The resources: the eighteen fixture pictures, "WORDS" and the five "WAVE"s,
// leaving out the names given.
void addFixtureResources(
    MemoryResourceModule& module, const std::string& words, const std::set<std::string>& leaveOut = {});

// Script lines that guess `count` (at most 21) letters none of which is in
// "front", the fixture's usual word, each line ending in a newline.
std::string wrongLettersForFront(int count);
// The wrong letters that free the dragon, as a script.
std::string tenWrongLetters();

// The sound bank's module over a simulated output, recording every request
// that reaches the output. The fixture's waves are no playable images, so
// every request is heard and none plays on.
class SoundRecorder {
public:
    struct Call {
        std::int64_t tick;
        std::string op; // "play", "nostop" or "stop"
        std::string name; // empty for "stop"
        friend bool operator==(const Call&, const Call&) = default;
    };

    // The module names the sounds; it must outlive the recorder.
    explicit SoundRecorder(const ResourceModule& resources);
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // The names of the sounds in the bank, in the order of their indexes.
    std::vector<std::string> added() const;

    std::vector<Call> calls;
    // Where the tick number of each call comes from (none: tick 0).
    const SimDriver* clock = nullptr;

private:
    const ResourceModule& m_resources;
    SimAudioOutput m_output;
    SimSoundModule m_module;
};

// A temporary folder made current for the life of the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    void write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// A sim over the fixtures. The word list holds `words` (one entry a line), and
// wlist.txt, when given, is written into the fresh current folder before start.
class FixtureGame {
public:
    explicit FixtureGame(const std::string& words = "front\n", std::uint32_t seed = 1,
        const std::set<std::string>& leaveOut = {});
    ~FixtureGame();

    // Runs script lines; answers what they printed.
    std::string run(const std::string& script);
    std::string output() const { return m_out.str(); }
    // The value of a field in a JSON line, as written there ("-70", "true", "\"front\"").
    static std::string field(const std::string& jsonLine, const std::string& name);
    // The last line that printed the state.
    std::string lastState() const;
    // The texts of the information boxes so far.
    const std::vector<std::string>& messages() { return sim.window().informationTexts(); }
    // Starts new games until the creature is the one wanted.
    void newGameUntilActor(std::int32_t actor);
    // The calls the game made of the sound bank, without the tick stamps, after the
    // first `from`.
    std::vector<std::string> soundCalls(std::size_t from = 0) const;

    ScratchFolder folder;
    MemoryResourceModule resources;
    SoundRecorder waves;

private:
    std::ostringstream m_out;

public:
    SimDriver sim;
};

} // namespace kelvaro::testing_support
