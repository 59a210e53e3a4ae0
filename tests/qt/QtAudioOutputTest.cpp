// The audio output on a real sound server: the test starts its own PulseAudio
// server with a null sink in a private folder before the application connects,
// and stops it at the end. Without the server programs it says so and skips.

#include "platform/qt/QtAudioOutput.h"
#include "resources/Resources.h"
#include "sound/AudioOutput.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

using namespace kelvaro;

namespace {

// The private server, started before the application object exists.
struct PrivateSoundServer {
    // Declared before the process, so it is destroyed after it: the folder with the socket is
    // removed once the server has ended.
    QTemporaryDir folder;
    QProcess server;
    // Stays true when the program exists but fails to start; init() skips on a false value here,
    // but fails on a false running.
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
        const QString socket = folder.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The server's runtime files, state and home all go into the temporary folder, apart from
        // those of the user's own sound server.
        for (const char* name : { "PULSE_RUNTIME_PATH", "HOME", "XDG_RUNTIME_DIR", "PULSE_STATE_PATH" })
            env.insert(QString::fromLatin1(name), folder.path());
        // The child should not inherit the address of some other server.
        env.remove(QStringLiteral("PULSE_SERVER"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With -n the default start-up script is not loaded, so the server has just the two
        // modules named here. Staying in the foreground keeps it the direct child that the
        // destructor can end, and the idle time of -1 keeps it alive while no client is connected.
        server.start(QStringLiteral("pulseaudio"),
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=kelvaro_unit"),
                QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket) });
        // This tells only that the process was launched; whether it accepts clients is judged by
        // the socket below.
        if (!server.waitForStarted(10000)) {
            why = QStringLiteral("pulseaudio did not start");
            return;
        }
        // Waits at most 100 times 50 ms, that is 5 seconds, and leaves the loop as soon as the
        // socket exists.
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QTest::qSleep(50);
        running = QFile::exists(socket);
        if (!running)
            why = QStringLiteral("pulseaudio made no socket");
        // Changes the environment of the test process itself, so it has to happen before main()
        // creates the application object.
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    }

    ~PrivateSoundServer()
    {
        // SIGTERM comes first and gets 5 seconds; only then is the process killed, and the last
        // wait collects it.
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
    }
};

// Points to the server on main()'s stack; it is set before the tests run, and init() reads it
// before each of them.
PrivateSoundServer* g_server = nullptr;

std::span<const std::uint8_t> sound(const char* name)
{
    return resourceBytes(name, "WAVE");
}

} // namespace

class QtAudioOutputTest : public QObject {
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
        // Without the embedded sounds, later failures to play would look like faults of the
        // output.
        QVERIFY(!sound("CHAIN").empty());
    }

    void theSoundsOwnFormatIsUsedWhereTheDeviceTakesIt()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QVERIFY(!device.isNull());
        // The request is 11025 Hz, one channel, 8-bit unsigned. Rate and channel count must come
        // back unchanged; the sample kind is not compared.
        const auto chosen = QtAudioOutput::chooseFormat(device, { 11025, 1, SampleKind::UInt8 });
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->sampleRate, 11025);
        QCOMPARE(chosen->channels, 1);
        // A default-constructed QAudioDevice is a null device, for which no format can be chosen.
        QVERIFY(QtAudioOutput::chooseFormat(QAudioDevice(), { 8000, 1, SampleKind::UInt8 }) == std::nullopt);
    }

    void aSoundPlaysUntilItHasDrainedThenStops()
    {
        QtAudioOutput output;
        QVERIFY(!output.isPlaying());
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(output.isPlaying());
        QVERIFY(output.deviceFormat().has_value());
        // The sounds have different rates, CLICK 8000, CHAIN 11025 and MAGIC 16000, so the device
        // format reveals which one is being played.
        QCOMPARE(output.deviceFormat()->sampleRate, 8000);
        // CLICK lasts about a third of a second.
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 5000);
    }

    void noStopPlayIsDroppedWhileASoundPlaysAndPlainPlayCutsIn()
    {
        QtAudioOutput output;
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(!output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory | PlayFlag::NoStop));
        QVERIFY(output.isPlaying());
        // Still CHAIN's rate: the refused CLICK has not replaced the format with its own 8000.
        QCOMPARE(output.deviceFormat()->sampleRate, 11025);
        QVERIFY(output.play(sound("MAGIC"), PlayFlag::Async | PlayFlag::Memory));
        QVERIFY(output.isPlaying());
        QCOMPARE(output.deviceFormat()->sampleRate, 16000);
        output.stop();
        QVERIFY(!output.isPlaying());
        // Once nothing plays, a NoStop play starts.
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Async | PlayFlag::Memory | PlayFlag::NoStop));
        QVERIFY(output.isPlaying());
        output.stop();
        // A second stop with nothing playing must change nothing.
        output.stop();
        QVERIFY(!output.isPlaying());
    }

    void damagedImagesPlayNothingAndCutOffTheSoundPlaying_data()
    {
        QTest::addColumn<QByteArray>("image");
        const auto chain = sound("CHAIN");
        const QByteArray whole(
            reinterpret_cast<const char*>(chain.data()), static_cast<qsizetype>(chain.size()));
        QTest::newRow("empty") << QByteArray();
        // The length is given because the literal contains zero bytes, at which a plain C string
        // would end.
        QTest::newRow("not RIFF") << QByteArray("RIFX\x10\0\0\0WAVEfmt ", 16);
        // The RIFF header takes 12 bytes and the chunk header 8, so a cut at 30 falls 10 bytes
        // into the 16-byte format body.
        QTest::newRow("cut inside the header") << whole.left(30);
        // QByteArray shares its data until written to, so changing this copy leaves the whole
        // image as it was.
        QByteArray wideSamples = whole;
        // Bits per sample, at its place in a 16-byte format chunk: 24 bits is not taken.
        wideSamples[34] = 24;
        QTest::newRow("24-bit samples") << wideSamples;
    }

    void damagedImagesPlayNothingAndCutOffTheSoundPlaying()
    {
        QFETCH(QByteArray, image);
        QtAudioOutput output;
        QVERIFY(output.play(sound("CHAIN"), PlayFlag::Async | PlayFlag::Memory));
        // The span only views the bytes of image, which lives until the test ends.
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(image.constData()), static_cast<std::size_t>(image.size()));
        QVERIFY(!output.play(bytes, PlayFlag::Async | PlayFlag::Memory));
        // The refused play must also have silenced CHAIN, which was started just before.
        QVERIFY(!output.isPlaying());
    }

    void aSynchronousPlayReturnsOnceTheSoundHasEnded()
    {
        QtAudioOutput output;
        QVERIFY(output.play(sound("CLICK"), PlayFlag::Sync | PlayFlag::Memory));
        // Checked at once, without the polling that the asynchronous tests need, because the call
        // itself has to wait for the end.
        QVERIFY(!output.isPlaying());
    }
};

int main(int argc, char** argv)
{
    // Built first so that PULSE_SERVER is set before QApplication exists, and destroyed last,
    // after the application has gone.
    PrivateSoundServer server;
    g_server = &server;
    QApplication app(argc, argv);
    QtAudioOutputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtAudioOutputTest.moc"
