#pragma once

// The sound service on Qt Multimedia: one sound at a time through a QAudioSink on
// the default output device. The 8-bit sounds are sent as they are where the
// device takes them, else converted to a sample type, channel count and rate it
// does take. Without a device (no sound card, no sound server) every play answers
// false and the game runs on silently.

#include "platform/qt/PcmConversion.h"
#include "sound/AudioOutput.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <optional>

class QAudioDevice;
class QAudioSink;

namespace kelvaro {

class QtAudioOutput final : public QObject, public AudioOutput {
    Q_OBJECT
public:
    explicit QtAudioOutput(QObject* parent = nullptr);
    ~QtAudioOutput() override;

    bool play(std::span<const std::uint8_t> riffImage, std::uint16_t flags) override;
    void stop() override;
    bool isPlaying() const override;

    // Plays raw interleaved samples of the given format, with the same flags.
    bool playPcm(std::span<const std::uint8_t> samples, const PcmFormat& format, std::uint16_t flags);

    // The format the device was last given, once a sound has started.
    std::optional<PcmFormat> deviceFormat() const { return m_deviceFormat; }

    // The format a device is sent a sound of the given format in, if it takes any.
    static std::optional<PcmFormat> chooseFormat(const QAudioDevice& device, const PcmFormat& source);

private:
    void onStateChanged();
    void release();

    std::unique_ptr<QAudioSink> m_sink;
    std::optional<PcmFormat> m_deviceFormat;
    QByteArray m_data;
    QBuffer m_buffer;
    // Started with the sound; the sound has drained once its length has passed.
    QElapsedTimer m_clock;
    qint64 m_lengthMs = 0;
    bool m_loop = false;
};

} // namespace kelvaro
