#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::chat {

// The platform's audio recorder: Opus into a file, 32 kbit/s, 16 kHz, two channels, no gain,
// echo or noise processing, the default input device.
class AudioRecorder {
 public:
  virtual ~AudioRecorder() = default;
  // Whether the microphone may be used.
  virtual QCoro::Task<bool> mayRecord() = 0;
  virtual QCoro::Task<void> start(QString path) = 0;
  // The finished file's path, or none.
  virtual QCoro::Task<std::optional<QString>> stop() = 0;
  virtual QCoro::Task<void> cancel() = 0;
};

// The recorder of a desktop without audio input: the microphone is never available.
class UnavailableAudioRecorder : public AudioRecorder {
 public:
  QCoro::Task<bool> mayRecord() override;
  QCoro::Task<void> start(QString path) override;
  QCoro::Task<std::optional<QString>> stop() override;
  QCoro::Task<void> cancel() override;
};

// Voice messages: one recording at a time into the given folder (the app's: this run's own,
// 0700), "voice_" and the start's milliseconds since 1970 with ".ogg", the file 0600. A stopped
// recording counts only when its file holds bytes; a cancelled one is deleted.
class VoiceRecorderService {
 public:
  using NowMs = std::function<qint64()>;

  // `nowMs` empty: the system clock.
  explicit VoiceRecorderService(std::shared_ptr<AudioRecorder> recorder, QString tempFolder, NowMs nowMs = {});

  // The process-wide service, on the microphone's recorder (OpusAudioRecorder) until another
  // is installed.
  static VoiceRecorderService& shared();
  // This run's own folder for recordings (shared::runFolder); empty when none could be made.
  static QString privateFolder();
  static void installShared(std::shared_ptr<VoiceRecorderService> service);

  // True when a recording started.
  QCoro::Task<bool> start();
  QCoro::Task<std::optional<QString>> stop();
  QCoro::Task<void> cancel();

  std::optional<QString> recordingPath() const { return m_recordingPath; }

 private:
  std::shared_ptr<AudioRecorder> m_recorder;
  QString m_tempFolder;
  NowMs m_nowMs;
  std::optional<QString> m_recordingPath;
};

}  // namespace diz::chat
