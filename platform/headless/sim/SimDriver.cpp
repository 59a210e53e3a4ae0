/*
 * Drives the main window from text commands and reports on it as JSON lines. runScript reads and
 * counts the lines, runLine picks the command, and the command's method calls the form's event
 * handler. The form acts on m_window, whose information and close handlers lead back into the
 * driver. Two kinds of failure stay apart: what a form handler throws is caught in handle() and
 * the script goes on, while a ScriptError or a frame that cannot be written leaves runLine and
 * ends the run. start must come before the other commands, since they need m_form.
 */
#include "platform/headless/sim/SimDriver.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>

#include "game/SceneConstants.h"
#include "game/Utf8.h"
#include "platform/headless/sim/JsonLine.h"
#include "platform/headless/sim/PngWriter.h"
#include "services/ErrorReport.h"

namespace kelvaro {

namespace {
constexpr char commentMark = '#';

std::string_view trim(std::string_view text)
{
    // The carriage return counts as blank, so scripts with Windows line ends work too.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Splits off the first word of the text; the rest is trimmed.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text)
{
    // Expects trimmed text, as a leading blank would give an empty word. Blanks inside the rest
    // survive: "frame my file.png" gives "frame" and "my file.png".
    const auto blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos)
        return { text, {} };
    return { text.substr(0, blank), trim(text.substr(blank)) };
}

std::int64_t parseNumber(std::string_view text, std::string_view command)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" parses as 12 with end
    // short of the text; comparing end rejects it. A value too big for 64 bits sets error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw ScriptError(std::string(command) + ": \"" + std::string(text) + "\" is not a number");
    return value;
}

// What the tile looks like, one character: the trace records what a sighted
// player sees.
char tileLook(const TileView& tile)
{
    // Enabled state, colour and bevel must all match for a look to count; any other mix gives the
    // question mark at the end.
    if (tile.enabled && tile.color == Colors::black && tile.bevel == Bevel::Raised)
        return '.';
    if (tile.enabled && tile.color == Colors::red && tile.bevel == Bevel::Lowered)
        return 'r';
    if (tile.enabled && tile.color == Colors::green && tile.bevel == Bevel::Lowered)
        return 'g';
    if (!tile.enabled && tile.color == Colors::grey && tile.bevel == Bevel::Raised)
        return 'x';
    return '?';
}
} // namespace

std::string errorReportText(const std::exception& error)
{
    return ReportText(error);
}

SimDriver::SimDriver(std::ostream& out, Setup setup)
    : m_out(out)
    , m_setup(std::move(setup))
{
    if (m_setup.resources == nullptr)
        throw std::invalid_argument("the sim needs resources");
    // An information box is closed with OK as soon as it opens.
    m_window.setInformationHandler([this](const std::string& text) {
        print(JsonLine().field("event", "message").field("caption", "Information").field("text", text).str());
    });
    // m_form is still null while the TfMain constructor runs, so a close requested during it calls
    // no FormClose.
    m_window.setCloseHandler([this] {
        if (m_form)
            m_form->FormClose();
    });
}

// Members are destroyed in reverse order, so the form goes before the window it was built on.
SimDriver::~SimDriver() = default;

void SimDriver::print(const std::string& line)
{
    // Flushed line by line, so that what has happened is already out if the run stops early.
    m_out << line << '\n' << std::flush;
}

void SimDriver::handle(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EAbort&) {
        // The silent abort is never shown.
    } catch (const std::exception& error) {
        print(JsonLine().field("event", "error").field("text", errorReportText(error)).str());
    }
}

void SimDriver::soundEvent(std::string_view op, const std::optional<std::string>& name, bool started)
{
    print(JsonLine()
              .field("event", "sound")
              .field("op", op)
              .field("name", name)
              .field("started", started)
              .str());
}

TfMain& SimDriver::form()
{
    requireWindow("form");
    return *m_form;
}

void SimDriver::requireWindow(std::string_view command) const
{
    if (!m_form)
        throw ScriptError(std::string(command) + ": the window has not been created (no start)");
}

void SimDriver::start()
{
    if (m_form)
        throw ScriptError("start: the window exists already");
    // If the constructor throws, handle() prints the error and m_form stays null, so a later start
    // may try again.
    handle([this] { m_form = std::make_unique<TfMain>(m_window, *m_setup.resources); });
    if (!m_form)
        return;
    // Each handler has its own handle() call, so FormActivate runs even after FormCreate has
    // thrown.
    handle([this] { m_form->FormCreate(); });
    handle([this] { m_form->FormActivate(); });
}

void SimDriver::click(int tile)
{
    requireWindow("click");
    if (tile < scene::firstTile || tile > scene::lastTile)
        throw ScriptError("click: there is no tile " + std::to_string(tile) + " (tiles are 2 to 27)");
    handle([this, tile] { m_form->PanelClick(tile); });
}

void SimDriver::letter(char32_t c)
{
    requireWindow("letter");
    const int tile = scene::tileOfLetter(c);
    // Zero is the answer for a letter without a tile; it cannot be mistaken for one, as tile
    // numbers start at 2.
    if (tile == 0)
        throw ScriptError("letter: no tile carries \"" + u32ToUtf8(std::u32string(1, c)) + "\"");
    click(tile);
}

void SimDriver::tick(std::int64_t count)
{
    requireWindow("tick");
    if (count < 0)
        throw ScriptError("tick: the count must not be negative");
    // The timer is looked at before each tick, so a handler that turns it off ends the loop: if
    // the tenth of 50 ticks does so, m_ticks grows by 10.
    for (std::int64_t i = 0; i < count && m_window.timerEnabled(); ++i) {
        // The audio clock moves first, so a sound that runs out in this interval has ended when
        // the timer handler looks.
        if (m_setup.advanceAudio)
            m_setup.advanceAudio(scene::timerIntervalMs);
        // Counted before the handler runs, so a tick whose handler throws counts as well.
        ++m_ticks;
        handle([this] { m_form->Timer1Timer(); });
    }
}

void SimDriver::newGame()
{
    requireWindow("new");
    handle([this] { m_form->NewClick(); });
}

void SimDriver::toggleSound()
{
    requireWindow("sound");
    handle([this] { m_form->SoundClick(); });
}

std::string SimDriver::stateJson() const
{
    if (!m_form)
        throw ScriptError("state: the window has not been created (no start)");
    const SceneState& f = m_form->state();
    std::string tiles;
    // One character a tile in number order, so tile n stands at position n - 2 of the string.
    for (int n = scene::firstTile; n <= scene::lastTile; ++n)
        tiles += tileLook(m_window.tile(n));
    JsonLine line;
    // MagicWord comes from the round and lblWord from the window's label, so the two can differ.
    // playing is null when no sound plays or no playingName callback was given.
    line.field("ticks", m_ticks)
        .field("timer", m_window.timerEnabled())
        .field("ActorIndex", f.ActorIndex)
        .field("ActorFrame", f.ActorFrame)
        .field("ActorX", f.ActorX)
        .field("ActorY", f.ActorY)
        .field("WizardIndex", f.WizardIndex)
        .field("WizardFrame", f.WizardFrame)
        .field("WizardX", f.WizardX)
        .field("WizardY", f.WizardY)
        .field("CageX", f.CageX)
        .field("CageY", f.CageY)
        .field("CageTargetY", f.CageTargetY)
        .field("ChainX", f.ChainX)
        .field("ChainY", f.ChainY)
        .field("WordFound", f.WordFound)
        .field("EndCountdown", f.EndCountdown)
        .field("MagicWord", u32ToUtf8(m_form->round().magicWord()))
        .field("lblWord", u32ToUtf8(m_window.wordText()))
        .field("sound", m_window.soundChecked())
        .field("playing", m_setup.playingName ? m_setup.playingName() : std::nullopt)
        .field("tiles", tiles);
    return line.str();
}

void SimDriver::state()
{
    print(stateJson());
}

void SimDriver::frame(const std::string& file)
{
    requireWindow("frame");
    if (file.empty())
        throw ScriptError("frame: a file name is needed");
    // A frame that is not written is a failure of the run, not an error the game
    // reports and gets over.
    writePng(file, m_form->sceneImage());
}

void SimDriver::runLine(std::string_view line)
{
    // The mark starts a comment wherever it stands, even inside an argument: "frame a#1.png"
    // leaves the file name "a".
    const auto comment = line.find(commentMark);
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    line = trim(line);
    if (line.empty())
        return;
    const auto [command, argument] = firstWord(line);
    // The init-captures make copies because a lambda cannot capture structured bindings by name
    // before C++20.
    const auto noArgument = [&, command = command, argument = argument] {
        if (!argument.empty())
            throw ScriptError(std::string(command) + " takes no argument");
    };
    if (command == "start") {
        noArgument();
        start();
    } else if (command == "click") {
        const std::int64_t tile = parseNumber(argument, command);
        // Checked here before the cast to int, which could cut a large number down to a valid
        // tile: 4294967298 would become 2.
        if (tile < scene::firstTile || tile > scene::lastTile)
            throw ScriptError("click: there is no tile " + std::string(argument) + " (tiles are 2 to 27)");
        click(static_cast<int>(tile));
    } else if (command == "letter") {
        const std::u32string letterText = utf8ToU32(argument);
        // The size counts code points, not bytes, so a letter of several UTF-8 bytes passes. A
        // missing argument has size 0 and is refused here too.
        if (letterText.size() != 1)
            throw ScriptError("letter: one letter is needed");
        letter(letterText[0]);
    } else if (command == "tick") {
        tick(argument.empty() ? 1 : parseNumber(argument, command));
    } else if (command == "new") {
        noArgument();
        newGame();
    } else if (command == "sound") {
        noArgument();
        toggleSound();
    } else if (command == "state") {
        noArgument();
        state();
    } else if (command == "frame") {
        frame(std::string(argument));
    } else {
        throw ScriptError("unknown command \"" + std::string(command) + "\"");
    }
}

int SimDriver::runScript(std::istream& script, std::ostream& errors)
{
    // Room for the longest line, its line break, and the one byte more that
    // tells a line that is too long.
    std::string buffer(maxScriptLineBytes + 2, '\0');
    int number = 0;
    // Captures number by reference, so the message names the line being run at the time of the
    // call.
    const auto stop = [&](int status, const std::string& problem) {
        errors << "kelvaro-sim: line " << number << ": " << problem << '\n';
        return status;
    };
    for (;;) {
        // Cleared so that a cause printed below comes from this read and not from an earlier call.
        errno = 0;
        script.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (script.bad()) {
            const int cause = errno;
            errors << "kelvaro-sim: the script cannot be read";
            // number has not been raised for the failed read, so it names the last line that was
            // read.
            if (number > 0)
                errors << " past line " << number;
            if (cause != 0)
                errors << ": " << std::strerror(cause);
            errors << '\n';
            return runFailedStatus;
        }
        // gcount includes the line break: "abc" with a break gives 4 and length 3, while "abc" at
        // the end of the script gives 3 and length 3.
        const auto got = static_cast<std::size_t>(script.gcount());
        // Nothing read at the end means the script ended with a line break; that is no further
        // line. An empty line gives 1 and goes on.
        if (got == 0 && script.eof())
            break;
        ++number;
        // The line break, when there was one, is counted but not stored.
        const std::size_t length = script.eof() || script.fail() ? got : got - 1;
        // getline fails without reaching the end when the buffer fills before a line break. A line
        // of 8193 bytes still fits the buffer, so the length test has to catch that one.
        if ((script.fail() && !script.eof()) || length > maxScriptLineBytes)
            return stop(scriptErrorStatus,
                "the line is longer than " + std::to_string(maxScriptLineBytes) + " bytes");
        try {
            runLine(std::string_view(buffer.data(), length));
        } catch (const ScriptError& error) {
            // ScriptError must be caught before std::exception, or a wrong script would end with
            // the status of a failed run.
            return stop(scriptErrorStatus, error.what());
        } catch (const std::bad_alloc&) {
            return stop(runFailedStatus, "out of memory");
        } catch (const std::exception& error) {
            return stop(runFailedStatus, error.what());
        }
        // A failed write marks the stream and by default throws nothing, so it is looked at after
        // every line.
        if (!m_out)
            return stop(runFailedStatus, "the output cannot be written");
        // A last line without a break has already set the end flag when it was read; it has now
        // been run, so the loop can stop.
        if (script.eof())
            break;
    }
    return runCompleteStatus;
}

} // namespace kelvaro
