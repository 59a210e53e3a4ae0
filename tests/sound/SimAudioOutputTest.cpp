// The simulated audio output: true lengths on a clock moved in timer ticks, and
// the one-sound-at-a-time rules of the sound service.
#include <gtest/gtest.h>

#include <vector>

#include "WaveImage.h"
#include "platform/headless/SimAudioOutput.h"
#include "resources/MemoryResourceModule.h"
#include "resources/Resources.h"

namespace kelvaro {
namespace {

using namespace kelvaro::test;

// Milliseconds per tick. A length in ticks is the length divided by this and rounded up, so
// 322.125 ms takes 4 ticks.
constexpr std::uint32_t TickMs = 100;
constexpr std::uint16_t PlayFlags = PlayFlag::Async | PlayFlag::Memory;
constexpr std::uint16_t NoStopFlags = PlayFlags | PlayFlag::NoStop;

// The number of whole ticks after which a sound is no longer playing.
int ticksUntilSilent(SimAudioOutput& out)
{
    int ticks = 0;
    // The limit ends the wait for a sound that never falls silent, such as a loop, and the caller
    // then gets 1000. With nothing playing the answer is 0.
    while (out.isPlaying() && ticks < 1000) {
        out.advance(TickMs);
        ++ticks;
    }
    return ticks;
}

class SimAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module.add("LONG", "WAVE", simpleWave(8000, 8000)); // 1 s
        module.add("SHORT", "WAVE", simpleWave(8000, 2577)); // 322.125 ms
        // The RIFF tag and only two of the four size bytes that belong after it, so the header
        // itself is incomplete.
        module.add("BROKEN", "WAVE", { 'R', 'I', 'F', 'F', 0, 0 });
        out.setListener([this](const SoundEvent& e) { events.push_back(e); });
    }

    // The bytes come from the module that the output was given, which is what lets playingName
    // tell their name. A wave built on the spot by simpleWave has none.
    std::span<const std::uint8_t> image(const char* name)
    {
        return module.lockResource(module.loadResource(module.findResource(name, "WAVE")));
    }

    // Declared before the output, which keeps a pointer to it, so that it is also destroyed after
    // the output.
    MemoryResourceModule module;
    SimAudioOutput out { &module };
    std::vector<SoundEvent> events;
};

TEST_F(SimAudioOutputTest, ASoundPlaysForExactlyItsLengthInTicks)
{
    struct Case {
        std::uint32_t rate;
        std::size_t bytes;
        int ticks;
    };
    // The expected ticks are bytes divided by rate, rounded up: 801 bytes at 8000 a second last
    // 100.125 ms and need a second tick, and 28714 at 16000 last 1794.6 ms and need 18.
    const Case cases[] = {
        { 8000, 800, 1 }, // exactly 100 ms
        { 8000, 801, 2 }, // a sample longer
        { 8000, 2577, 4 }, // 322 ms
        { 11025, 15041, 14 }, // 1364 ms
        { 16000, 28714, 18 }, // 1795 ms
    };
    for (const auto& c : cases) {
        const auto wave = simpleWave(c.rate, c.bytes);
        ASSERT_TRUE(out.play(wave, PlayFlags));
        EXPECT_EQ(ticksUntilSilent(out), c.ticks) << c.rate << " Hz, " << c.bytes << " bytes";
    }
}

TEST_F(SimAudioOutputTest, TheEmbeddedSoundsPlayForTheirLengths)
{
    // An output of its own over the program's module, because the fixture's output can name only
    // what the fixture's module holds.
    SimAudioOutput program(&programModule());
    const std::pair<const char*, int> sounds[]
        = { { "CHAIN", 14 }, { "CLICK", 4 }, { "CRY", 19 }, { "FIRE", 25 }, { "MAGIC", 18 } };
    for (const auto& [name, ticks] : sounds) {
        ASSERT_TRUE(program.play(resourceBytes(name, "WAVE"), PlayFlags)) << name;
        EXPECT_EQ(program.playingName(), name);
        EXPECT_EQ(ticksUntilSilent(program), ticks) << name;
        EXPECT_EQ(program.playingName(), "");
    }
}

TEST_F(SimAudioOutputTest, APlainPlayCutsOffTheSoundPlaying)
{
    ASSERT_TRUE(out.play(image("LONG"), PlayFlags));
    // Half of LONG is left at this point, which would take 5 more ticks. The 4 counted below can
    // therefore only be SHORT from its beginning.
    out.advance(5 * TickMs);
    ASSERT_TRUE(out.play(image("SHORT"), PlayFlags));
    EXPECT_EQ(out.playingName(), "SHORT");
    EXPECT_EQ(ticksUntilSilent(out), 4) << "the new sound plays its whole length";
    // Being cut off gives no Stop event of its own; the two plays are all that is reported.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].op, SoundEvent::Op::Play);
    EXPECT_EQ(events[1].name, "SHORT");
    EXPECT_TRUE(events[1].started);
}

TEST_F(SimAudioOutputTest, ANoStopPlayIsDroppedWhileASoundPlaysAndStartsAfterIt)
{
    ASSERT_TRUE(out.play(image("SHORT"), PlayFlags));
    // One tick leaves 222.125 ms of SHORT, hence the 3 ticks counted after the refused play.
    out.advance(TickMs);
    EXPECT_FALSE(out.play(image("LONG"), NoStopFlags));
    EXPECT_EQ(out.playingName(), "SHORT");
    EXPECT_EQ(ticksUntilSilent(out), 3) << "the first sound goes on undisturbed";
    EXPECT_TRUE(out.play(image("LONG"), NoStopFlags));
    EXPECT_EQ(out.playingName(), "LONG");

    // A refused play is reported too, with started false, while a sound that runs out by itself
    // reports nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].op, SoundEvent::Op::NoStop);
    EXPECT_EQ(events[1].name, "LONG");
    EXPECT_FALSE(events[1].started);
    EXPECT_EQ(events[2].op, SoundEvent::Op::NoStop);
    EXPECT_TRUE(events[2].started);
}

TEST_F(SimAudioOutputTest, StopEndsTheSoundAndIsHarmlessWhenNonePlays)
{
    out.stop();
    ASSERT_TRUE(out.play(image("LONG"), PlayFlags));
    out.stop();
    EXPECT_FALSE(out.isPlaying());
    EXPECT_EQ(out.playingName(), "");
    // One event for each call, in the order stop, play, stop. In a Stop event started tells
    // whether there was a sound to end, and the name is that sound's.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].op, SoundEvent::Op::Stop);
    EXPECT_FALSE(events[0].started);
    EXPECT_FALSE(events[0].name.has_value());
    EXPECT_EQ(events[2].op, SoundEvent::Op::Stop);
    EXPECT_TRUE(events[2].started);
    EXPECT_EQ(events[2].name, "LONG");
}

TEST_F(SimAudioOutputTest, ADamagedImagePlaysNothingAndLeavesTheSoundPlayingAlone)
{
    EXPECT_FALSE(out.play(image("BROKEN"), PlayFlags));
    EXPECT_FALSE(out.isPlaying());
    ASSERT_TRUE(out.play(image("SHORT"), PlayFlags));
    EXPECT_FALSE(out.play(image("BROKEN"), PlayFlags));
    EXPECT_EQ(out.playingName(), "SHORT");
    EXPECT_FALSE(out.play({}, PlayFlags));
    // The four calls in order were BROKEN, SHORT, BROKEN and the empty image. Each left an event,
    // whether it started or not.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "BROKEN");
    EXPECT_FALSE(events[0].started);
    EXPECT_FALSE(events[3].name.has_value()) << "an empty image has no name";
}

TEST_F(SimAudioOutputTest, AnImageTheModuleDoesNotKnowHasNoName)
{
    // Never added to the module, so it plays like any other image but cannot be named.
    const auto wave = simpleWave(8000, 800);
    ASSERT_TRUE(out.play(wave, PlayFlags));
    EXPECT_TRUE(out.isPlaying());
    EXPECT_EQ(out.playingName(), "");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].name.has_value());
}

TEST_F(SimAudioOutputTest, ALoopPlaysUntilStoppedAndASyncPlayHasEndedOnReturn)
{
    ASSERT_TRUE(out.play(image("SHORT"), PlayFlags | PlayFlag::Loop));
    // Five seconds, more than 15 times the length of SHORT, so only the loop can keep it going.
    out.advance(50 * TickMs);
    EXPECT_TRUE(out.isPlaying());
    out.stop();
    EXPECT_FALSE(out.isPlaying());

    // The clock is not advanced between this call and the check, so the one-second sound must be
    // over when play returns.
    ASSERT_TRUE(out.play(image("LONG"), PlayFlag::Sync | PlayFlag::Memory));
    EXPECT_FALSE(out.isPlaying());
}

TEST(SoundEventJson, WritesOneObjectPerEventWithNullForAMissingName)
{
    struct Case {
        SoundEvent event;
        const char* json;
    };
    const Case cases[] = {
        { { SoundEvent::Op::Play, "CHAIN", true },
            R"({"event":"sound","op":"play","name":"CHAIN","started":true})" },
        { { SoundEvent::Op::NoStop, "CRY", false },
            R"({"event":"sound","op":"nostop","name":"CRY","started":false})" },
        { { SoundEvent::Op::Stop, std::nullopt, false },
            R"({"event":"sound","op":"stop","name":null,"started":false})" },
        { { SoundEvent::Op::Play, std::string("a\"b\\c\n"), true },
            R"({"event":"sound","op":"play","name":"a\"b\\c\u000a","started":true})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundEventJson(c.event), c.json);
}

} // namespace
} // namespace kelvaro
