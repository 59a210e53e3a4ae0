// kelvaro-make-sounds OUTDIR: synthesises the game's five sounds and writes them
// as OUTDIR/CHAIN.wav, CLICK.wav, CRY.wav, FIRE.wav and MAGIC.wav, printing the
// loudness of each.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "Sounds.h"
#include "WaveFile.h"

namespace {

using namespace kelvaro::sounds;

// The layout serves twice: its rate and count are passed to make, and the whole of it then goes to
// encodeWave.
struct SoundJob {
    const char* name;
    WaveLayout layout;
    Signal (*make)(double sampleRate, std::size_t samples);
};

// Each layout lists rate, sample count, long format chunk, fact chunk. Count over rate gives the
// length: CHAIN lasts 15041 / 11025, about 1.36 s, and its odd byte count calls for the pad byte.
const SoundJob Jobs[] = {
    { "CHAIN", { 11025, 15041, false, true }, makeChain },
    { "CLICK", { 8000, 2577, true, true }, makeClick },
    { "CRY", { 8000, 14711, false, false }, makeCry },
    { "FIRE", { 8000, 19568, false, true }, makeFire },
    { "MAGIC", { 16000, 28714, false, false }, makeMagic },
};

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Streams don't throw by default, so a failed open also surfaces here, as the write then
    // leaves the stream failed.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // Creates missing parents too, and an existing folder is no error.
        std::filesystem::create_directories(folder);
        for (const auto& job : Jobs) {
            const Signal signal = job.make(job.layout.sampleRate, job.layout.sampleCount);
            const auto samples = toSamples(signal);
            writeFile(folder / (std::string(job.name) + ".wav"), encodeWave(job.layout, samples));
            // Starting at the opposite extremes lets the first sample set both bounds.
            int low = 255;
            int high = 0;
            for (auto s : samples) {
                low = s < low ? s : low;
                high = s > high ? s : high;
            }
            // The figures describe the quantised samples, not the signal. front() and back() need
            // at least one sample, so no job may have a count of zero.
            std::printf("%-6s %5u Hz %6zu samples  RMS %6.2f dB  peak %6.2f dB  range %3d..%3d  ends %d %d\n",
                job.name, job.layout.sampleRate, samples.size(), rmsDb(samples), peakDb(samples), low, high,
                samples.front(), samples.back());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
