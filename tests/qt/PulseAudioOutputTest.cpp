// The audio output on a real sound server: the test starts its own PulseAudio
// server with a null sink in a private folder before the output connects, and
// stops it at the end; it also stalls, kills and restarts that server. Without
// the server programs it says so and skips.

#include "platform/qt/PulseAudioOutput.h"
#include "resources/Resources.h"
#include "sound/AudioOutput.h"
#include "sound/Wave.h"
#include "tests/sound/WaveImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

using namespace kelvaro;

namespace {

// The private server, started before the output connects. A test may stop it
// (SIGSTOP), let it go on, kill it and start it again on the same socket.
struct PrivateSoundServer {
    QTemporaryDir folder;
    QProcess server;
    bool installed = true;
    bool running = false;
    QString why;

    PrivateSoundServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
            why = QStringLiteral("pulseaudio is not installed");
            installed = false;
            return;
        }
        start();
        qputenv("PULSE_SERVER", ("unix:" + socket()).toLocal8Bit());
    }

    ~PrivateSoundServer() { kill(SIGTERM); }

    QString socket() const { return folder.filePath(QStringLiteral("native")); }

    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "PULSE_RUNTIME_PATH", "HOME", "XDG_RUNTIME_DIR", "PULSE_STATE_PATH" })
            env.insert(QString::fromLatin1(name), folder.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("pulseaudio"),
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=kelvaro_unit"),
                QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()) });
        running = false;
        if (!server.waitForStarted(10000)) {
            why = QStringLiteral("pulseaudio did not start");
            return;
        }
        for (int i = 0; i < 100 && !QFile::exists(socket()); ++i)
            QTest::qSleep(50);
        running = QFile::exists(socket());
        if (!running)
            why = QStringLiteral("pulseaudio made no socket");
    }

    void signal(int number) const
    {
        if (server.processId() > 0)
            ::kill(static_cast<pid_t>(server.processId()), number);
    }

    // Ends the server with the signal and waits until it has gone.
    void kill(int number)
    {
        if (server.state() == QProcess::NotRunning)
            return;
        signal(SIGCONT);
        signal(number);
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
        running = false;
    }
};

// Lets a stopped server go on after a while, in case a call waits on it: the
// test then learns that it had to.
class Watchdog {
public:
    Watchdog(const PrivateSoundServer& server, std::chrono::milliseconds patience)
        : m_thread([this, &server, patience] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, patience, [this] { return m_cancelled; })) {
                m_fired = true;
                server.signal(SIGCONT);
            }
        })
    {
    }
    ~Watchdog() { cancel(); }

    // Answers whether it had to wake the server.
    bool cancel()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_cancelled = false;
    bool m_fired = false;
    std::thread m_thread;
};

PrivateSoundServer* g_server = nullptr;

// A few attempts to connect: the output tries again every second.
constexpr int connectTimeoutMs = 15000;

// The test program run as a child that ends through exit() while a sound plays.
const char* const endThroughExitArgument = "--end-through-exit-while-playing";
constexpr int endThroughExitStatus = 1;
constexpr int endThroughExitRuns = 5;
constexpr int endThroughExitNoSound = 2;

std::span<const std::uint8_t> sound(const char* name)
{
    return resourceBytes(name, "WAVE");
}

} // namespace

class PulseAudioOutputTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Only a machine without the server program skips these tests; a
        // server that is installed but will not start is a fault to report.
        if (!g_server->installed)
            QSKIP(qPrintable("no private sound server: " + g_server->why));
        if (!g_server->running)
            QFAIL(qPrintable("no private sound server: " + g_server->why));
        QVERIFY(!sound("CHAIN").empty());
    }

    void aSoundPlaysUntilItHasDrainedThenStops()
    {
        PulseAudioOutput output;
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(!output.isPlaying());
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(output.isPlaying());
        // CLICK lasts about a third of a second.
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 5000);
    }

    void noStopPlayIsDroppedWhileASoundPlaysAndPlainPlayCutsIn()
    {
        PulseAudioOutput output;
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(!output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory | PlayFlag::NoStop));
        QVERIFY(output.isPlaying());
        QVERIFY(output.play(sound("MAGIC"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(output.isPlaying());
        output.stop();
        QVERIFY(!output.isPlaying());
        // Once nothing plays, a NoStop play starts.
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory | PlayFlag::NoStop));
        QVERIFY(output.isPlaying());
        output.stop();
        output.stop();
        QVERIFY(!output.isPlaying());
    }

    void everyPcmSampleWidthAndChannelCountPlays_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("8-bit mono") << 8 << 1 << 11025;
        QTest::newRow("16-bit stereo") << 16 << 2 << 22050;
        QTest::newRow("32-bit mono") << 32 << 1 << 8000;
        QTest::newRow("16-bit, 8 channels") << 16 << 8 << 8000;
    }

    void everyPcmSampleWidthAndChannelCountPlays()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        test::FormatFields format;
        format.bitsPerSample = static_cast<std::uint16_t>(bits);
        format.channels = static_cast<std::uint16_t>(channels);
        format.sampleRate = static_cast<std::uint32_t>(rate);
        // A fifth of a second of silence; the image lives to the end of the test.
        const test::Bytes image = test::riff({ test::chunk("fmt ", test::formatBody(format)),
            test::chunk("data", test::Bytes(static_cast<std::size_t>(rate * channels * bits / 8 / 5), 0)) });
        PulseAudioOutput output;
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(output.play(image, PlayFlag::Async | PlayFlag::Memory));
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 5000);
    }

    void damagedImagesPlayNothingAndCutOffTheSoundPlaying_data()
    {
        QTest::addColumn<QByteArray>("image");
        const auto chain = sound("CHAIN");
        const QByteArray whole(
            reinterpret_cast<const char*>(chain.data()), static_cast<qsizetype>(chain.size()));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not RIFF") << QByteArray("RIFX\x10\0\0\0WAVEfmt ", 16);
        QTest::newRow("cut inside the header") << whole.left(30);
        QByteArray wideSamples = whole;
        // Bits per sample, at its place in a 16-byte format chunk: 24 bits is not taken.
        wideSamples[34] = 24;
        QTest::newRow("24-bit samples") << wideSamples;
    }

    void damagedImagesPlayNothingAndCutOffTheSoundPlaying()
    {
        QFETCH(QByteArray, image);
        PulseAudioOutput output;
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(image.constData()), static_cast<std::size_t>(image.size()));
        QVERIFY(!output.play(bytes, PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(!output.isPlaying());
    }

    void aSynchronousPlayReturnsOnceTheSoundHasEnded()
    {
        PulseAudioOutput output;
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Sync | PlayFlag::Memory));
        QVERIFY(!output.isPlaying());
    }

    void aStalledServerHoldsUpNoCallAndItsLateSoundsAreSkipped()
    {
        PulseAudioOutput output;
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 10000);

        g_server->signal(SIGSTOP);
        {
            // Were a call to wait on the stopped server, it would wait until the
            // watchdog lets the server go on.
            Watchdog watchdog(*g_server, std::chrono::seconds(20));
            const bool taken = output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory);
            output.stop();
            static_cast<void>(output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory));
            static_cast<void>(
                output.play(sound("CRY"), PlayFlag::Async | PlayFlag::Memory | PlayFlag::NoStop));
            // A sound that cannot start is not playing once its start allowance has passed.
            QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 10000);
            // Nor does a sound asked for while the server has not answered the one before.
            QVERIFY(!output.play(sound("FIRE"), PlayFlag::Async | PlayFlag::Memory | PlayFlag::NoStop));
            QVERIFY(!output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
            QTest::qWait(static_cast<int>(2 * PulseAudioOutput::startAllowance.count()));
            QVERIFY(!output.isPlaying());
            output.stop();
            QVERIFY2(!watchdog.cancel(), "a call waited on the stopped sound server");
            QVERIFY(taken);
        }
        g_server->signal(SIGCONT);
        // The sounds asked for while the server stood still do not come late.
        QTest::qWait(static_cast<int>(2 * PulseAudioOutput::startAllowance.count()));
        QVERIFY(!output.isPlaying());
        QVERIFY(output.isConnected());
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(output.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 5000);
    }

    void anOutputStartedAtItsFirstSoundPlaysThatSound()
    {
        PulseAudioOutput output(PulseAudioOutput::Start::AtFirstSound);
        QTest::qWait(300);
        QVERIFY2(!output.isStarted(), "the library was asked for before any sound");
        QVERIFY(!output.isConnected());
        QVERIFY(!output.isPlaying());
        // CHAIN lasts 1.36 s: it waits for the connection, counting as playing,
        // and is still playing once the server has taken it.
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(output.isStarted());
        QVERIFY(output.isPlaying());
        QVERIFY(!output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory | PlayFlag::NoStop));
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY2(output.isPlaying(), "the sound that waited for the connection did not start");
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 5000);
    }

    void aSoundWaitingForTheConnectionIsStoppedAndCutOffAsAnother()
    {
        PulseAudioOutput output(PulseAudioOutput::Start::AtFirstSound);
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        // A damaged image cuts the waiting sound off and plays nothing.
        QVERIFY(!output.play({}, PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(!output.isPlaying());
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        output.stop();
        QVERIFY(!output.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QTest::qWait(static_cast<int>(PulseAudioOutput::startAllowance.count()));
        QVERIFY2(!output.isPlaying(), "a stopped sound started once the server answered");
    }

    void theSoundBankStopsCleanlyWhenTheProcessEndsThroughExit()
    {
        for (int run = 0; run < endThroughExitRuns; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(
                QCoreApplication::applicationFilePath(), { QString::fromLatin1(endThroughExitArgument) });
            QVERIFY(child.waitForFinished(2 * connectTimeoutMs));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), endThroughExitStatus);
        }
    }

    void theOutputConnectsAgainWhenTheServerComesBack()
    {
        PulseAudioOutput output;
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        g_server->kill(SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!output.isConnected(), 5000);
        // The sound went with the server, and nothing plays without one.
        QVERIFY(!output.isPlaying());
        QVERIFY(!output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(!output.isPlaying());

        g_server->start();
        QVERIFY2(g_server->running, qPrintable(g_server->why));
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), connectTimeoutMs);
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(output.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 5000);
    }
};

// What the program does when its display connection breaks: the toolkit calls
// exit() from inside its event loop, so neither the application object nor the
// output is destroyed, and the exit handlers destroy the sound bank's table,
// which stops the sound, after the toolkit's own globals have gone.
int endThroughExitWhilePlaying(int argc, char** argv)
{
    static_cast<void>(new QCoreApplication(argc, argv));
    InitWaveModule();
    auto* output = new PulseAudioOutput;
    installAudioOutput(output);
    QElapsedTimer waited;
    waited.start();
    while (!output->play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory)) {
        if (waited.elapsed() > connectTimeoutMs)
            return endThroughExitNoSound;
        QThread::msleep(50);
    }
    std::exit(endThroughExitStatus);
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], endThroughExitArgument) == 0)
        return endThroughExitWhilePlaying(argc, argv);
    PrivateSoundServer server;
    g_server = &server;
    QCoreApplication app(argc, argv);
    PulseAudioOutputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PulseAudioOutputTest.moc"
