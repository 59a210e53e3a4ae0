// The sound bank: indexes in the order of AddWave, the errors of a missing or
// unloadable wave, the play flags that reach the output, stopping, and the
// table's ownership of its waves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WaveImage.h"
#include "platform/headless/SimAudioOutput.h"
#include "resources/MemoryResourceModule.h"
#include "sound/TWaveResource.h"
#include "sound/Wave.h"
#include "tables/TableErrors.h"

namespace kelvaro {
namespace {

using namespace kelvaro::test;

// Records every call the bank makes on the audio output.
class RecordingOutput final : public AudioOutput {
public:
    // The address is kept rather than the bytes, so a test can tell the resource's own memory from
    // a copy of it.
    struct Call {
        const std::uint8_t* image;
        std::size_t size;
        std::uint16_t flags;
    };
    explicit RecordingOutput(const MemoryResourceModule& module)
        : m_module(module)
    {
    }
    // Starts no sound: it notes the call and returns the answer the test has chosen.
    bool play(std::span<const std::uint8_t> image, std::uint16_t flags) override
    {
        plays.push_back({ image.data(), image.size(), flags });
        return answer;
    }
    void stop() override
    {
        ++stops;
        freesAtStop.push_back(m_module.freeCount());
    }
    // Constant, so the recorder never looks busy, whatever was played before.
    bool isPlaying() const override { return false; }

    std::vector<Call> plays;
    int stops = 0;
    // The module's free count at each stop, to see that stopping came first.
    std::vector<int> freesAtStop;
    // Set to false to stand for an output that refuses the play.
    bool answer = true;

private:
    const MemoryResourceModule& m_module;
};

const char* const GameSounds[] = { "CHAIN", "CLICK", "CRY", "FIRE", "MAGIC" };

class WaveBankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::uint32_t rate = 8000;
        // The rate is raised before each use, giving 9000 to 13000, so the five images differ from
        // one another.
        for (const char* name : GameSounds)
            module.add(name, "WAVE", simpleWave(rate += 1000, 400));
        // The last argument makes loading fail although the resource can be found.
        module.add("BAD", "WAVE", simpleWave(8000, 10), true);
        module.add("PICTURE", "BITMAP", { 'B', 'M' });
        module.add("BROKEN", "WAVE", { 'R', 'I', 'F', 'F' });
        // A name of exactly the greatest length, to be found by a longer name once that has been
        // cut.
        module.add(std::string(TWaveTable::MaxNameLength, 'N'), "WAVE", simpleWave(8000, 10));
        installAudioOutput(&output);
        InitWaveModule();
    }
    void TearDown() override
    {
        // Freeing the table stops the sound through the installed output, so the output is taken
        // away only afterwards. A test may already have called DoneWaveModule, as a second call
        // does nothing.
        DoneWaveModule();
        installAudioOutput(nullptr);
    }

    std::span<const std::uint8_t> bytesOf(const std::string& name)
    {
        return module.lockResource(module.loadResource(module.findResource(name, "WAVE")));
    }

    // The recorder refers to the module and reads its free count at every stop, so the module
    // comes first and is destroyed last.
    MemoryResourceModule module;
    RecordingOutput output { module };
};

TEST_F(WaveBankTest, TheFirstWavesGetTheIndexesZeroToFourInOrder)
{
    for (WaveIndex expected = 0; expected < 5; ++expected)
        EXPECT_EQ(AddWave(GameSounds[expected], module), expected);
    EXPECT_EQ(WaveTable->Count(), 5);
    // One load for each wave added. This is checked before bytesOf is used, since that loads
    // through the same module.
    EXPECT_EQ(module.loadCount(), 5);

    PlayWave(3);
    ASSERT_EQ(output.plays.size(), 1u);
    EXPECT_EQ(output.plays[0].image, bytesOf("FIRE").data()) << "played straight from the resource's bytes";
    EXPECT_EQ(output.plays[0].size, bytesOf("FIRE").size());
}

// AddWave does not look for an entry of the same name: each call makes a new one, and both play
// the same bytes.
TEST_F(WaveBankTest, TheSameNameTwiceGivesTwoPlayableEntries)
{
    const WaveIndex first = AddWave("CRY", module);
    const WaveIndex second = AddWave("CRY", module);
    EXPECT_NE(first, second);
    EXPECT_EQ(WaveTable->Count(), 2);
    PlayWave(first);
    PlayWave(second);
    ASSERT_EQ(output.plays.size(), 2u);
    EXPECT_EQ(output.plays[0].image, bytesOf("CRY").data());
    EXPECT_EQ(output.plays[1].image, bytesOf("CRY").data());
}

TEST_F(WaveBankTest, AWaveThatIsNotThereOrDoesNotLoadIsReportedAndNotAdded)
{
    struct Case {
        const char* name;
        std::string message;
        bool notFound;
    };
    // A wave that cannot be found raises EResNotFound, and one that is found but does not load
    // raises EOutOfResources. The empty name leaves two spaces in a row in its message.
    const Case cases[] = {
        { "NOSUCH", "Wave NOSUCH not found", true },
        { "PICTURE", "Wave PICTURE not found", true }, // a resource, but not of type WAVE
        { "chain", "Wave chain not found", true }, // names are exact
        { "", "Wave  not found", true },
        { "BAD", "Wave BAD not loaded", false },
    };
    // One good wave goes in first, so that a failed call which changed the table would show in the
    // count and in the next index.
    AddWave("CHAIN", module);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            AddWave(c.name, module);
            ADD_FAILURE() << "no error";
        } catch (const EResNotFound& e) {
            EXPECT_TRUE(c.notFound);
            EXPECT_EQ(e.message(), c.message);
        } catch (const EOutOfResources& e) {
            EXPECT_FALSE(c.notFound);
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(WaveTable->Count(), 1);
    }
    EXPECT_EQ(module.freeCount(), 0) << "a wave that failed holds nothing to release";
    EXPECT_EQ(module.badFreeCount(), 0);
    EXPECT_EQ(AddWave("CLICK", module), 1) << "the next wave takes the next index";
}

TEST_F(WaveBankTest, PlayWaveAndPlayWaveNoStopReachTheOutputWithFlags5And0x15)
{
    AddWave("CHAIN", module);
    PlayWave(0);
    PlayWaveNoStop(0);
    // NoStop is an option kept in the table, so it would still be set from the call before if
    // PlayWave did not clear it.
    PlayWave(0);
    ASSERT_EQ(output.plays.size(), 3u);
    // Async is 0x01 and Memory 0x04, together 0x05; NoStop adds 0x10.
    EXPECT_EQ(output.plays[0].flags, 0x05);
    EXPECT_EQ(output.plays[1].flags, 0x15);
    EXPECT_EQ(output.plays[2].flags, 0x05) << "PlayWave clears NoStop again";
    EXPECT_FALSE(WaveTable->NoStop);
}

TEST_F(WaveBankTest, PlayFlagsFollowLoopSyncAndNoStop)
{
    struct Case {
        bool loop, sync, noStop;
        std::uint16_t flags;
    };
    // NoStop adds 0x10 in every combination. Sync only leaves out the 0x01 of Async, and Loop,
    // which adds 0x08, overrules it: with both set the result is 0x09, not 0x08.
    const Case cases[] = {
        { false, false, false, 0x01 },
        { false, false, true, 0x11 },
        { false, true, false, 0x00 },
        { false, true, true, 0x10 },
        { true, false, false, 0x09 },
        { true, false, true, 0x19 },
        { true, true, false, 0x09 },
        { true, true, true, 0x19 },
    };
    AddWave("MAGIC", module);
    EXPECT_EQ(WaveTable->PlayFlags(), 0x01) << "the options start false";
    for (const auto& c : cases) {
        WaveTable->Loop = c.loop;
        WaveTable->Sync = c.sync;
        WaveTable->NoStop = c.noStop;
        EXPECT_EQ(WaveTable->PlayFlags(), c.flags) << c.loop << c.sync << c.noStop;
        WaveTable->PlayItem(0);
        // Memory is not part of PlayFlags; PlayItem adds it, so 0x19 reaches the output as 0x1D.
        EXPECT_EQ(output.plays.back().flags, c.flags | PlayFlag::Memory);
    }
}

TEST_F(WaveBankTest, StopWaveStopsTheOutputAndNeedsNoWave)
{
    // The table is still empty here, and the stop reaches the output all the same.
    StopWave();
    EXPECT_EQ(output.stops, 1);
    AddWave("CRY", module);
    PlayWaveNoStop(0);
    StopWave();
    EXPECT_EQ(output.stops, 2);
}

TEST_F(WaveBankTest, FreeingTheTableStopsTheSoundFirstThenFreesEveryWaveInAscendingOrder)
{
    std::vector<ResourceHandle> loaded;
    for (const char* name : GameSounds) {
        const WaveIndex index = AddWave(name, module);
        // The cast to a reference throws if the entry is not a TWaveResource, so a wrong type
        // fails the test here.
        loaded.push_back(dynamic_cast<TWaveResource&>(*WaveTable->GetObject(index)).Handle());
    }
    PlayWave(2);
    DoneWaveModule();
    EXPECT_EQ(WaveTable, nullptr);
    ASSERT_EQ(output.stops, 1);
    // The output is given the resource's own bytes, so freeing a wave before the stop could take
    // them from under a playing sound.
    EXPECT_EQ(output.freesAtStop[0], 0) << "the sound stops before any wave is freed";
    EXPECT_EQ(module.freeCount(), 5);
    EXPECT_EQ(module.badFreeCount(), 0);
    // The handles were collected by index from 0 to 4, so equal lists prove the order as well as
    // the set.
    EXPECT_EQ(module.freedHandles(), loaded);
}

TEST_F(WaveBankTest, ANameLongerThan255CharactersIsCutTo255)
{
    const std::string exact(TWaveTable::MaxNameLength, 'N');
    // 260 characters are cut to 255 and so match the name added in SetUp; uncut, the name would
    // not be found.
    EXPECT_EQ(AddWave(exact + "NNNNN", module), 0);
    try {
        AddWave(std::string(300, 'X'), module);
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.message(), "Wave " + std::string(TWaveTable::MaxNameLength, 'X') + " not found");
    }
    // The length is passed because a plain literal would already end at the zero. The index is 1
    // since the failed name before it took no place.
    EXPECT_EQ(AddWave(std::string("CLICK\0junk", 10), module), 1) << "a name ends at a zero character";
}

TEST_F(WaveBankTest, AnIndexThatAddWaveNeverReturnedPlaysNothing)
{
    PlayWave(0);
    AddWave("CHAIN", module);
    // With one wave in the table, 1 is the first index past the end; 0xFFFF below is the largest a
    // 16-bit index can hold.
    PlayWave(1);
    PlayWaveNoStop(0xFFFF);
    EXPECT_TRUE(output.plays.empty());
    PlayWave(0);
    EXPECT_EQ(output.plays.size(), 1u);
}

TEST_F(WaveBankTest, APlayThatTheOutputRefusesIsIgnored)
{
    AddWave("CHAIN", module);
    output.answer = false;
    EXPECT_NO_THROW(PlayWave(0));
    // The call did reach the output, so the refusal was dropped by the bank and not avoided.
    EXPECT_EQ(output.plays.size(), 1u);
}

TEST_F(WaveBankTest, TheTableIsStaticOwningAndLimitedToSixteenBitIndexes)
{
    EXPECT_TRUE(WaveTable->Static());
    EXPECT_TRUE(WaveTable->OwnsObjects());
    EXPECT_EQ(WaveTable->ItemClass(), nullptr);
    AddWave("CHAIN", module);
    // The table is now full with CHAIN. CLICK is loaded before the table turns it away, so its
    // resource has to be released again, which is the single free counted below.
    WaveTable->SetMaxCount(1);
    EXPECT_THROW(AddWave("CLICK", module), ETableMaxSize);
    EXPECT_EQ(WaveTable->Count(), 1);
    EXPECT_EQ(module.freeCount(), 1) << "the wave that found no place is released";
    EXPECT_EQ(module.badFreeCount(), 0);
}

// Uses no fixture, because WaveBankTest would have started the module already.
TEST(WaveModule, OutsideItsLifeAddWaveRaisesAndThePlayRoutinesPlayNothing)
{
    MemoryResourceModule module;
    module.add("CHAIN", "WAVE", simpleWave(8000, 10));
    RecordingOutput output(module);
    installAudioOutput(&output);
    ASSERT_EQ(WaveTable, nullptr);
    EXPECT_THROW(AddWave("CHAIN", module), Exception);
    PlayWave(0);
    PlayWaveNoStop(0);
    EXPECT_TRUE(output.plays.empty());
    InitWaveModule();
    EXPECT_EQ(AddWave("CHAIN", module), 0);
    // A new table here would lose CHAIN and bring the count back to 0.
    InitWaveModule();
    EXPECT_EQ(WaveTable->Count(), 1) << "a second start keeps the table";
    DoneWaveModule();
    // With the table already gone this call frees nothing, so the free count stays at 1.
    DoneWaveModule();
    EXPECT_EQ(module.freeCount(), 1);
    // The output is a local variable, so it must not stay installed once the test returns.
    installAudioOutput(nullptr);
}

TEST(TWaveResource, HoldsItsLoadedResourceUntilDestroyed)
{
    MemoryResourceModule module;
    module.add("CLICK", "WAVE", simpleWave(8000, 10));
    // Declared outside the block so that it can be compared after the wave is destroyed.
    ResourceHandle handle = 0;
    {
        TWaveResource wave("CLICK", module);
        handle = wave.Handle();
        EXPECT_FALSE(module.lockResource(handle).empty()) << "the handle is the loaded one";
        EXPECT_EQ(module.freeCount(), 0);
    }
    ASSERT_EQ(module.freedHandles().size(), 1u);
    EXPECT_EQ(module.freedHandles()[0], handle);
}

// The bank over the simulated output: the service's rules as the game meets them.
class WaveBankWithSimOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module.add("LONG", "WAVE", simpleWave(8000, 8000));
        // 1600 bytes at 8000 a second last 200 ms, two steps of 100 in the test below.
        module.add("SHORT", "WAVE", simpleWave(8000, 1600));
        // A whole RIFF header with no chunks after it. AddWave takes it, because loading does not
        // look at the contents; only playing does.
        module.add("BROKEN", "WAVE", { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' });
        installAudioOutput(&output);
        InitWaveModule();
        longWave = AddWave("LONG", module);
        shortWave = AddWave("SHORT", module);
        brokenWave = AddWave("BROKEN", module);
    }
    void TearDown() override
    {
        DoneWaveModule();
        installAudioOutput(nullptr);
    }
    MemoryResourceModule module;
    SimAudioOutput output { &module };
    WaveIndex longWave = 0, shortWave = 0, brokenWave = 0;
};

TEST_F(WaveBankWithSimOutputTest, PlayWaveCutsOffAndPlayWaveNoStopWaitsItsTurn)
{
    PlayWaveNoStop(longWave);
    // LONG has 700 ms left, so SHORT can only be heard if PlayWave cuts it off.
    output.advance(300);
    PlayWave(shortWave);
    EXPECT_EQ(output.playingName(), "SHORT");
    output.advance(100);
    PlayWaveNoStop(longWave);
    EXPECT_EQ(output.playingName(), "SHORT") << "dropped while SHORT plays";
    output.advance(100);
    EXPECT_FALSE(output.isPlaying());
    // The play refused before was not queued: silence followed SHORT, and LONG starts only because
    // it is asked for again.
    PlayWaveNoStop(longWave);
    EXPECT_EQ(output.playingName(), "LONG");
}

TEST_F(WaveBankWithSimOutputTest, ADamagedWaveIsSkippedSilently)
{
    EXPECT_NO_THROW(PlayWave(brokenWave));
    EXPECT_FALSE(output.isPlaying());
    PlayWave(longWave);
    // This time a sound is playing, and the damaged wave must not cut it off even though PlayWave
    // normally does.
    EXPECT_NO_THROW(PlayWave(brokenWave));
    EXPECT_EQ(output.playingName(), "LONG");
}

TEST_F(WaveBankWithSimOutputTest, FreeingTheTableWhileASoundPlaysStopsIt)
{
    PlayWave(longWave);
    ASSERT_TRUE(output.isPlaying());
    DoneWaveModule();
    EXPECT_FALSE(output.isPlaying());
    // The table no longer exists at this point, and StopWave must cope without it.
    StopWave();
    EXPECT_FALSE(output.isPlaying()) << "stopping with nothing playing does nothing";
}

} // namespace
} // namespace kelvaro
