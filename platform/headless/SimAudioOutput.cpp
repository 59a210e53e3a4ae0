/*
 * Simulates one sound channel that counts in microseconds. play() takes the length from the image
 * and sets the playing state, advance() moves the position until the length is used up, and stop()
 * clears the state. play() and stop() report to the listener once the state is settled, so a
 * listener that asks isPlaying() sees the outcome. A sound that runs out in advance() ends without
 * an event.
 */
#include "platform/headless/SimAudioOutput.h"

#include "sound/RiffWave.h"

namespace kelvaro {

namespace {
constexpr std::uint64_t MicrosecondsPerMillisecond = 1000;
}

std::string soundEventJson(const SoundEvent& event)
{
    // Indexed by the value of Op, so the order must follow the enumerators Play, NoStop, Stop.
    static constexpr const char* OpNames[] = { "play", "nostop", "stop" };
    std::string json = R"({"event":"sound","op":")";
    json += OpNames[static_cast<int>(event.op)];
    json += R"(","name":)";
    if (event.name) {
        json += '"';
        for (const char c : *event.name) {
            // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
            const auto code = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (code < 0x20) {
                static constexpr char Hex[] = "0123456789abcdef";
                json += "\\u00";
                json += Hex[code >> 4];
                json += Hex[code & 0xF];
            } else {
                json += c;
            }
        }
        json += '"';
    } else {
        json += "null";
    }
    json += event.started ? R"(,"started":true})" : R"(,"started":false})";
    return json;
}

SimAudioOutput::SimAudioOutput(const ResourceModule* names)
    : m_names(names)
{
}

std::optional<std::string> SimAudioOutput::nameOf(std::span<const std::uint8_t> image) const
{
    if (m_names == nullptr || image.empty())
        return std::nullopt;
    const auto name = m_names->nameAt(image.data());
    if (name.empty())
        return std::nullopt;
    return std::string(name);
}

void SimAudioOutput::report(SoundEvent::Op op, std::optional<std::string> name, bool started)
{
    if (m_listener)
        m_listener(SoundEvent { op, std::move(name), started });
}

bool SimAudioOutput::play(std::span<const std::uint8_t> riffImage, std::uint16_t flags)
{
    const bool noStop = (flags & PlayFlag::NoStop) != 0;
    const auto op = noStop ? SoundEvent::Op::NoStop : SoundEvent::Op::Play;
    auto name = nameOf(riffImage);
    // Tested before the image is parsed, so even a damaged image is refused here while a sound
    // plays.
    if (noStop && m_playing) {
        report(op, std::move(name), false);
        return false;
    }
    std::uint64_t length = 0;
    try {
        // Parsed before the state changes, so a damaged image leaves the current sound untouched.
        length = parseRiffWave(riffImage).durationMicroseconds();
    } catch (const EInvalidWave&) {
        report(op, std::move(name), false);
        return false;
    }
    const bool async = (flags & PlayFlag::Async) != 0;
    m_looping = (flags & PlayFlag::Loop) != 0;
    m_playing = async && (length > 0 || m_looping);
    m_playingName = m_playing ? name : std::nullopt;
    m_length = length;
    m_played = 0;
    report(op, std::move(name), true);
    return true;
}

void SimAudioOutput::stop()
{
    const bool wasPlaying = m_playing;
    // Taken before the reset below, because the event names the sound that was stopped.
    auto name = wasPlaying ? m_playingName : std::nullopt;
    m_playing = false;
    m_looping = false;
    m_playingName.reset();
    m_played = 0;
    report(SoundEvent::Op::Stop, std::move(name), wasPlaying);
}

bool SimAudioOutput::isPlaying() const
{
    return m_playing;
}

void SimAudioOutput::advance(std::uint32_t milliseconds)
{
    if (!m_playing)
        return;
    // The 64-bit constant widens the product: 5,000,000 ms is 5,000,000,000 microseconds, too much
    // for 32 bits.
    m_played += milliseconds * MicrosecondsPerMillisecond;
    if (m_looping) {
        // Keeps the position within one pass: 250 ms into a 100 ms loop leaves 50000. A zero
        // length cannot be a divisor.
        if (m_length > 0)
            m_played %= m_length;
        return;
    }
    if (m_played >= m_length) {
        m_playing = false;
        m_playingName.reset();
        m_played = 0;
    }
}

std::string SimAudioOutput::playingName() const
{
    return m_playing ? m_playingName.value_or("") : "";
}

} // namespace kelvaro
