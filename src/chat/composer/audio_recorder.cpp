/*
 * Records voice messages by passing PCM chunks from an input straight into an Opus file writer.
 * start() makes the input first, because the writer is opened with that input's rate and channels,
 * and lets sound flow last; stop() drains the input, finishes the file and returns its path, while
 * cancel() deletes the file. Input, writer and path are set together in start() and cleared
 * together in end().
 */
#include "chat/composer/audio_recorder.h"

#include "base/diz_error.h"
#include "log/dev_log.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>

namespace diz::chat {

namespace {

class MicrophoneInput : public PcmInput {
 public:
  MicrophoneInput(const QAudioDevice& device, const QAudioFormat& format) : m_device(device), m_format(format) {}

  int sampleRate() const override { return m_format.sampleRate(); }
  int channelCount() const override { return m_format.channelCount(); }

  bool start() override {
    m_source = std::make_unique<QAudioSource>(m_device, m_format);
    m_io = m_source->start();
    if (!m_io) return false;
    connect(m_io, &QIODevice::readyRead, this, [this] { handOut(); });
    return true;
  }

  void stop() override {
    if (!m_source) return;
    // Reads the buffered rest while the source still runs. m_io belongs to m_source, so it is
    // cleared before the source is destroyed and handOut() meets null instead of a dangling
    // pointer.
    handOut();
    m_source->stop();
    m_io = nullptr;
    m_source.reset();
  }

 private:
  void handOut() {
    if (!m_io) return;
    const QByteArray bytes = m_io->readAll();
    if (!bytes.isEmpty()) emit samples(bytes);
  }

  QAudioDevice m_device;
  QAudioFormat m_format;
  std::unique_ptr<QAudioSource> m_source;
  QIODevice* m_io = nullptr;
};

}  // namespace

std::unique_ptr<PcmInput> openMicrophone() {
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  if (device.isNull()) return nullptr;
  QAudioFormat format;
  format.setSampleRate(OpusAudioRecorder::kSampleRate);
  format.setChannelCount(OpusAudioRecorder::kChannels);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) {
    // The device's own rate and channels; the encoder takes any rate.
    format = device.preferredFormat();
    format.setSampleFormat(QAudioFormat::Int16);
    // A device that prefers 48 kHz and six channels is asked for 48 kHz and two; if it refuses
    // that in 16 bits, there is no input.
    if (format.channelCount() > 2) format.setChannelCount(2);
    if (!device.isFormatSupported(format)) return nullptr;
  }
  return std::make_unique<MicrophoneInput>(device, format);
}

OpusAudioRecorder::OpusAudioRecorder(InputFactory input) : m_makeInput(std::move(input)) {
  if (!m_makeInput) m_makeInput = openMicrophone;
}

OpusAudioRecorder::~OpusAudioRecorder() { end(); }

QCoro::Task<bool> OpusAudioRecorder::mayRecord() {
  // Also false while a recording holds the input. Otherwise an input is made only to see whether
  // there is one, and dropped without being started.
  if (m_input) co_return false;
  co_return m_makeInput() != nullptr;
}

QCoro::Task<void> OpusAudioRecorder::start(QString path) {
  end();
  std::unique_ptr<PcmInput> input = m_makeInput();
  if (!input) throw DizError(QStringLiteral("Kein Mikrofon verfügbar"));
  std::unique_ptr<OpusFileWriter> writer =
      OpusFileWriter::open(path, input->sampleRate(), input->channelCount(), kBitRate);
  if (!writer) throw DizError(QStringLiteral("Aufnahmedatei nicht anlegbar"));
  m_failed = false;
  m_path = path;
  m_writer = std::move(writer);
  m_input = std::move(input);
  QObject::connect(m_input.get(), &PcmInput::samples, m_input.get(), [this](const QByteArray& interleaved) {
    if (!m_writer || m_failed) return;
    // A frame is one sample per channel: 3200 bytes in two channels are 3200 / (2 * 2) = 800
    // frames. After one failed write the later chunks are ignored and stop() discards the file.
    const int frames = int(interleaved.size() / qsizetype(sizeof(qint16) * m_writer->channels()));
    if (!m_writer->write(reinterpret_cast<const qint16*>(interleaved.constData()), frames)) m_failed = true;
  });
  if (!m_input->start()) {
    end();
    QFile::remove(path);
    throw DizError(QStringLiteral("Mikrofon lässt sich nicht öffnen"));
  }
  co_return;
}

QCoro::Task<std::optional<QString>> OpusAudioRecorder::stop() {
  if (!m_writer) co_return std::nullopt;
  // The last chunk still comes through samples() during this call, so the writer must be open here
  // and m_failed is read only afterwards.
  if (m_input) m_input->stop();
  // finish() stands first so that it runs even after a failed write.
  const bool finished = m_writer->finish() && !m_failed;
  const QString path = m_path;
  end();
  if (!finished) {
    log::devLog(QStringLiteral("[Aufnahme] Datei unvollständig — verworfen"));
    QFile::remove(path);
    co_return std::nullopt;
  }
  co_return path;
}

QCoro::Task<void> OpusAudioRecorder::cancel() {
  // Copied before end() clears it; empty when nothing was being recorded, and then no file is
  // removed.
  const QString path = m_path;
  if (m_input) m_input->stop();
  end();
  if (!path.isEmpty()) QFile::remove(path);
  co_return;
}

void OpusAudioRecorder::end() {
  m_input.reset();
  m_writer.reset();
  m_path.clear();
}

}  // namespace diz::chat

#include "moc_audio_recorder.cpp"  // NOLINT(bugprone-suspicious-include): moc output
