/*
 * Sounds play one at a time through a QAudioSink that pulls converted samples from m_buffer, which
 * reads m_data. A play parses the image, picks a format the device takes, converts the samples and
 * starts the sink, which is kept for later sounds of the same device format. Whether a sound is
 * still playing is judged from the sink's state together with m_clock and m_lengthMs, since the
 * sink goes idle before the last samples are heard. Loops are restarted from the sink's state
 * signal, so they depend on a running event loop.
 */
#include "platform/qt/QtAudioOutput.h"

#include "sound/RiffWave.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <array>

namespace kelvaro {

namespace {
constexpr qint64 msPerSecond = 1000;
// How often a synchronous play looks whether its sound has ended.
constexpr int syncPollMs = 10;

QAudioFormat::SampleFormat toQt(SampleKind kind)
{
    switch (kind) {
    case SampleKind::UInt8:
        return QAudioFormat::UInt8;
    case SampleKind::Int16:
        return QAudioFormat::Int16;
    case SampleKind::Int32:
        return QAudioFormat::Int32;
    case SampleKind::Float:
        return QAudioFormat::Float;
    }
    return QAudioFormat::Unknown;
}

std::optional<SampleKind> fromQt(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return SampleKind::UInt8;
    case QAudioFormat::Int16:
        return SampleKind::Int16;
    case QAudioFormat::Int32:
        return SampleKind::Int32;
    case QAudioFormat::Float:
        return SampleKind::Float;
    default:
        return std::nullopt;
    }
}

// WAVE PCM is unsigned at 8 bits and signed at 16 and 32.
std::optional<SampleKind> kindOfBits(std::uint16_t bits)
{
    switch (bits) {
    case 8:
        return SampleKind::UInt8;
    case 16:
        return SampleKind::Int16;
    case 32:
        return SampleKind::Int32;
    default:
        return std::nullopt;
    }
}

QAudioFormat toQt(const PcmFormat& format)
{
    QAudioFormat qt;
    qt.setSampleRate(format.sampleRate);
    qt.setChannelCount(format.channels);
    qt.setSampleFormat(toQt(format.kind));
    return qt;
}
} // namespace

QtAudioOutput::QtAudioOutput(QObject* parent)
    : QObject(parent)
{
}

QtAudioOutput::~QtAudioOutput()
{
    release();
}

// The first supported candidate wins: an 8-bit sound on a device that refuses 8 bits but takes 16
// keeps its rate and channels and changes only its sample type.
std::optional<PcmFormat> QtAudioOutput::chooseFormat(const QAudioDevice& device, const PcmFormat& source)
{
    if (device.isNull())
        return std::nullopt;
    // The sound's own format first, then wider sample types at its rate, and
    // last whatever the device prefers, rate and channels included.
    const std::array<PcmFormat, 4> sameRate { {
        source,
        { source.sampleRate, source.channels, SampleKind::Int16 },
        { source.sampleRate, source.channels, SampleKind::Float },
        { source.sampleRate, source.channels, SampleKind::Int32 },
    } };
    for (const PcmFormat& candidate : sameRate) {
        if (device.isFormatSupported(toQt(candidate)))
            return candidate;
    }
    const QAudioFormat preferred = device.preferredFormat();
    const std::optional<SampleKind> kind = fromQt(preferred.sampleFormat());
    if (!kind || preferred.sampleRate() <= 0 || preferred.channelCount() <= 0)
        return std::nullopt;
    return PcmFormat { preferred.sampleRate(), preferred.channelCount(), *kind };
}

bool QtAudioOutput::play(std::span<const std::uint8_t> riffImage, std::uint16_t flags)
{
    // Checked before the image is parsed, so a refused request leaves the current sound alone even
    // when its own image is damaged.
    if ((flags & PlayFlag::NoStop) != 0 && isPlaying())
        return false;
    RiffWave wave;
    try {
        wave = parseRiffWave(riffImage);
    } catch (const Exception&) {
        // A damaged image plays nothing; it cuts off the sound playing as any other sound would.
        stop();
        return false;
    }
    const std::optional<SampleKind> kind = kindOfBits(wave.format.bitsPerSample);
    if (!kind) {
        stop();
        return false;
    }
    const PcmFormat format { static_cast<int>(wave.format.sampleRate), static_cast<int>(wave.format.channels),
        *kind };
    return playPcm(wave.data, format, flags);
}

bool QtAudioOutput::playPcm(
    std::span<const std::uint8_t> samples, const PcmFormat& format, std::uint16_t flags)
{
    // Repeated for callers that come here directly with raw samples.
    if ((flags & PlayFlag::NoStop) != 0 && isPlaying())
        return false;
    // The old sound must end before m_data is replaced below, because the sink reads from it
    // through m_buffer. Closing the buffer also matters: QBuffer takes new data only while closed.
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const std::optional<PcmFormat> target = chooseFormat(device, format);
    if (!target)
        return false;
    const std::vector<std::uint8_t> converted = convertPcm(samples, format, *target);
    if (converted.empty())
        return false;

    // A sink's format is fixed when it is built, so a different target format needs a new one.
    if (!m_sink || !m_deviceFormat || *m_deviceFormat != *target) {
        release();
        m_sink = std::make_unique<QAudioSink>(device, toQt(*target));
        connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtAudioOutput::onStateChanged);
        m_deviceFormat = target;
    }
    // This copies the samples into a member: the sink goes on reading after an asynchronous play
    // has returned and the local vector is gone.
    m_data = QByteArray(
        reinterpret_cast<const char*>(converted.data()), static_cast<qsizetype>(converted.size()));
    m_buffer.setBuffer(&m_data);
    m_buffer.open(QIODevice::ReadOnly);
    m_loop = (flags & PlayFlag::Loop) != 0;
    // The length is counted in target frames: 22050 frames at 44100 per second give 500 ms.
    const auto frames = static_cast<qint64>(converted.size() / bytesPerFrame(*target));
    m_lengthMs = frames * msPerSecond / target->sampleRate;
    m_clock.start();
    m_sink->start(&m_buffer);
    // Dropping the failed sink makes the next play build a new one instead of reusing it.
    if (m_sink->error() != QAudio::NoError) {
        release();
        return false;
    }
    if ((flags & PlayFlag::Async) == 0 && !m_loop) {
        // A synchronous play returns when its sound has ended; input waits meanwhile.
        QEventLoop wait;
        QTimer poll;
        // Polling is needed because the end of a sound is partly a matter of elapsed time, for
        // which the sink sends no signal.
        connect(&poll, &QTimer::timeout, &wait, [this, &wait] {
            if (!isPlaying())
                wait.quit();
        });
        poll.start(syncPollMs);
        // Timers and other events still run in this nested loop, so a stop or another play can
        // arrive before the wait is over.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void QtAudioOutput::onStateChanged()
{
    // Idle is the state in which the sink has run out of data. The stop below changes the state as
    // well, but not to idle, so a nested call returns here.
    if (!m_sink || m_sink->state() != QAudio::IdleState)
        return;
    if (m_loop) {
        m_sink->stop();
        m_buffer.seek(0);
        m_clock.start();
        m_sink->start(&m_buffer);
    }
}

// The sink and its format stay in place for the next play; release is the one that discards them.
// The sink is stopped before the buffer it reads is closed.
void QtAudioOutput::stop()
{
    if (m_sink && m_sink->state() != QAudio::StoppedState)
        m_sink->stop();
    m_buffer.close();
    m_loop = false;
    m_lengthMs = 0;
}

bool QtAudioOutput::isPlaying() const
{
    if (!m_sink)
        return false;
    // A loop counts as playing even while idle, which covers the gap until onStateChanged starts
    // the next round.
    switch (m_sink->state()) {
    case QAudio::ActiveState:
    case QAudio::SuspendedState:
        return true;
    case QAudio::IdleState:
        // Every byte has gone to the device, which plays on until the sound's length has passed.
        return m_loop || m_clock.elapsed() < m_lengthMs;
    case QAudio::StoppedState:
        return false;
    }
    return false;
}

void QtAudioOutput::release()
{
    if (m_sink) {
        // Disconnecting first keeps the stop from calling onStateChanged on a sink that is being
        // discarded.
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.close();
    // With the format cleared, the next play cannot match it and builds a new sink.
    m_deviceFormat.reset();
}

} // namespace kelvaro
