#include "platform/headless/sim/ProgramSim.h"

#include "resources/Resources.h"

namespace kelvaro {

namespace {
constexpr const char* opNames[] = { "play", "nostop", "stop" };
}

ProgramSim::ProgramSim(std::ostream& out)
    : m_audio(&programModule())
    , m_sound(m_audio)
{
    SimDriver::Setup setup;
    setup.resources = &programModule();
    // What `state` and the output need is the window's present state; a run
    // of any number of games keeps no history of them.
    setup.history = HeadlessWindow::History::Dropped;
    setup.advanceAudio
        = [this](int milliseconds) { m_audio.advance(static_cast<std::uint32_t>(milliseconds)); };
    setup.playingName = [this]() -> std::optional<std::string> {
        if (!m_audio.isPlaying())
            return std::nullopt;
        return m_audio.playingName();
    };
    m_driver.emplace(out, std::move(setup));
    m_audio.setListener([this](const SoundEvent& event) {
        m_driver->soundEvent(opNames[static_cast<int>(event.op)], event.name, event.started);
    });
}

ProgramSim::~ProgramSim()
{
    // Detached first, so that the stop at shutdown cannot reach a destroyed driver.
    m_audio.setListener({});
    // The window goes first; the sound module's shutdown then stops any sound.
    m_driver.reset();
}

} // namespace kelvaro
