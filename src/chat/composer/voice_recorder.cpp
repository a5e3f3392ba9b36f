/*
 * Records voice messages into files of a private folder through an exchangeable AudioRecorder.
 * start() picks the path and remembers it, stop() hands a finished file to the caller, and
 * cancel() discards the recording and deletes the remembered file. One shared service is created
 * on first use unless another was installed before.
 */
#include "chat/composer/voice_recorder.h"

#include "backend/base/error_text.h"
#include "chat/composer/audio_recorder.h"
#include "log/dev_log.h"
#include "shared/private_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace diz::chat {

// Refusing here makes VoiceRecorderService::start() return false before it reaches the recorder's
// start().
QCoro::Task<bool> UnavailableAudioRecorder::mayRecord() { co_return false; }

QCoro::Task<void> UnavailableAudioRecorder::start(QString /*path*/) { co_return; }

QCoro::Task<std::optional<QString>> UnavailableAudioRecorder::stop() { co_return std::nullopt; }

QCoro::Task<void> UnavailableAudioRecorder::cancel() { co_return; }

namespace {

std::shared_ptr<VoiceRecorderService>& sharedService() {
  static std::shared_ptr<VoiceRecorderService> service;
  return service;
}

}  // namespace

VoiceRecorderService::VoiceRecorderService(std::shared_ptr<AudioRecorder> recorder, QString tempFolder, NowMs nowMs)
    : m_recorder(std::move(recorder)), m_tempFolder(std::move(tempFolder)), m_nowMs(std::move(nowMs)) {
  if (!m_nowMs) m_nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Builds the default service only while the slot is empty, so installing null makes the next call
// build a new one. The returned reference lasts only as long as the slot or another owner holds
// the service.
VoiceRecorderService& VoiceRecorderService::shared() {
  std::shared_ptr<VoiceRecorderService>& service = sharedService();
  if (!service) {
    service = std::make_shared<VoiceRecorderService>(std::make_shared<OpusAudioRecorder>(), privateFolder());
  }
  return *service;
}

QString VoiceRecorderService::privateFolder() {
  return diz::shared::runFolder(QStringLiteral("sprachaufnahmen")).value_or(QString());
}

void VoiceRecorderService::installShared(std::shared_ptr<VoiceRecorderService> service) {
  sharedService() = std::move(service);
}

QCoro::Task<bool> VoiceRecorderService::start() {
  // The local copy keeps the recorder alive while the coroutine is suspended.
  const std::shared_ptr<AudioRecorder> recorder = m_recorder;
  const bool allowed = co_await recorder->mayRecord();
  if (!allowed) co_return false;
  // No folder of its own: nothing is recorded into a shared one.
  if (m_tempFolder.isEmpty()) {
    log::devLog(QStringLiteral("VoiceRecorderService: kein eigener Ordner für Aufnahmen"));
    co_return false;
  }
  const QString path = m_tempFolder + QStringLiteral("/voice_") + QString::number(m_nowMs()) + QStringLiteral(".ogg");
  // Remembered before recording begins, so cancel() can still remove a partial file if starting
  // fails.
  m_recordingPath = path;
  co_await recorder->start(path);
  co_return true;
}

QCoro::Task<std::optional<QString>> VoiceRecorderService::stop() {
  const std::shared_ptr<AudioRecorder> recorder = m_recorder;
  const std::optional<QString> path = co_await recorder->stop();
  // Forgotten as soon as the recorder has stopped, so a later cancel() cannot delete a file
  // already handed to the caller.
  m_recordingPath.reset();
  if (!path) co_return std::nullopt;
  const QFileInfo file(*path);
  // A missing or empty file counts as no recording.
  if (!file.exists() || file.size() == 0) co_return std::nullopt;
  QFile::setPermissions(*path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  co_return path;
}

QCoro::Task<void> VoiceRecorderService::cancel() {
  const std::shared_ptr<AudioRecorder> recorder = m_recorder;
  try {
    co_await recorder->cancel();
  } catch (...) {
    log::devLog(QStringLiteral("VoiceRecorderService: cancel failed: ") + backend::errorText(std::current_exception()));
  }
  // Taking the path also clears it, so a second cancel() finds nothing to delete.
  if (const std::optional<QString> path = std::exchange(m_recordingPath, std::nullopt)) {
    if (QFile::exists(*path)) QFile::remove(*path);
  }
}

}  // namespace diz::chat
