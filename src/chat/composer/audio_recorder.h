#pragma once

// The desktop's recorder of voice messages: the default microphone through Qt Multimedia,
// encoded as Ogg Opus at 32 kbit/s, 16 kHz and two channels where the device gives them.

#include "chat/composer/opus_file_writer.h"
#include "chat/composer/voice_recorder.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace diz::chat {

// Where recorded sound comes from: interleaved 16-bit samples in chunks.
class PcmInput : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual int sampleRate() const = 0;
  virtual int channelCount() const = 0;
  virtual bool start() = 0;
  // Hands out what is still buffered, then ends.
  virtual void stop() = 0;

 signals:
  void samples(const QByteArray& interleaved);
};

// The default input device; none when the machine has no microphone.
std::unique_ptr<PcmInput> openMicrophone();

class OpusAudioRecorder : public AudioRecorder {
 public:
  static constexpr int kBitRate = 32000;
  static constexpr int kSampleRate = 16000;
  static constexpr int kChannels = 2;

  using InputFactory = std::function<std::unique_ptr<PcmInput>()>;
  // Empty: the microphone.
  explicit OpusAudioRecorder(InputFactory input = {});
  ~OpusAudioRecorder() override;

  // False without an input device.
  QCoro::Task<bool> mayRecord() override;
  QCoro::Task<void> start(QString path) override;
  QCoro::Task<std::optional<QString>> stop() override;
  QCoro::Task<void> cancel() override;

 private:
  void end();

  InputFactory m_makeInput;
  std::unique_ptr<PcmInput> m_input;
  std::unique_ptr<OpusFileWriter> m_writer;
  QString m_path;
  bool m_failed = false;
};

}  // namespace diz::chat
