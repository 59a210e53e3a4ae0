#include "tests/golden/ScriptGenerator.h"

#include <string_view>

namespace kelvaro::golden {

namespace {
// splitmix64: fixed forever, so that a script depends on its number alone.
class ScriptRandom {
public:
    explicit ScriptRandom(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // From 0 to n - 1; the small bias of the modulo does not matter here.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t m_state;
};

// Short words make wins likely; "Sunday" has a capital, "tick tock" a blank no
// tile carries, and the empty line an empty word.
constexpr std::string_view shortWords = "zebra\r\nSunday\r\nox\r\nkiwi\r\ntick tock\r\n\r\nmississippi\r\n";

// Letters in about the order of their frequency in English words: a burst of
// these finds most words before the tenth wrong letter.
constexpr std::string_view frequentLetters = "EAIORTNSLCUDPMHGBYFVKWZXQJ";

constexpr int minCommands = 20;
constexpr int extraCommands = 60;
} // namespace

GoldenScript makeScript(std::uint32_t number)
{
    ScriptRandom random(0x4B454C5641524FULL ^ (std::uint64_t { number } * 0x100000001B3ULL));
    GoldenScript script;
    script.seed = static_cast<std::uint32_t>(random.next());
    if (random.below(4) == 0)
        script.wordFile = std::string(shortWords);

    std::string& out = script.text;
    out += "# golden script " + std::to_string(number) + "\n";
    out += "start\n";
    // Each script leans towards some commands, so that the set holds long
    // waits, bursts of clicks and frequent New Games alike.
    const int clickWeight = 20 + random.below(40);
    const int tickWeight = 15 + random.below(40);
    const int longTickPercent = random.below(30);
    const int commands = minCommands + random.below(extraCommands);
    for (int i = 0; i < commands; ++i) {
        const int roll = random.below(clickWeight + tickWeight + 30);
        if (roll < clickWeight) {
            const int kind = random.below(3);
            const int tile = 2 + random.below(26);
            const char letter = static_cast<char>('A' + tile - 2);
            if (kind == 0)
                out += "click " + std::to_string(tile) + "\n";
            else if (kind == 1)
                out += std::string("letter ") + letter + "\n";
            else
                out += std::string("letter ") + static_cast<char>(letter - 'A' + 'a') + "\n";
        } else if (roll < clickWeight + tickWeight) {
            const int count = random.below(100) < longTickPercent ? 40 + random.below(120) : random.below(25);
            out += count == 1 && random.below(2) == 0 ? std::string("tick\n")
                                                      : "tick " + std::to_string(count) + "\n";
        } else if (roll < clickWeight + tickWeight + 4) {
            const int length = 6 + random.below(20);
            for (int k = 0; k < length; ++k) {
                out += std::string("letter ") + frequentLetters[static_cast<std::size_t>(k)] + "\n";
                if (random.below(3) == 0)
                    out += "tick " + std::to_string(random.below(4)) + "\n";
            }
        } else {
            const int other = random.below(26);
            if (other < 3)
                out += "new\n";
            else if (other < 6)
                out += "sound\n";
            else if (other < 16)
                out += "state\n";
            else if (other < 24)
                out += "frame scene.png\n";
            else
                out += "   # a comment line\n\n";
        }
    }
    out += "state\nframe scene.png\n";
    return script;
}

} // namespace kelvaro::golden
