/*
 * Stands in for a real media room by writing down what its own side does and handing out whatever
 * participants and speakers a test has set. Commands go into a log shared with the test, while the
 * public fields feed the query methods. Joining switches the connected state on and leaving
 * switches it off, and the local identity depends on it. Changing the fields informs nobody until
 * changedBy() emits the event.
 */
#pragma once

// A media room held in memory: who is in it, what they publish and say, what the own side
// published; a join can be refused. Tests add and change the remote participants and tell the
// room's listeners with `changedBy`.

#include "backend/calls/media_room.h"
#include "base/diz_error.h"

#include <QStringList>

#include <memory>

namespace diz::testing {

// Held by shared pointer, so a test can still read it after the room is destroyed, and several
// rooms can write to one log.
struct FakeMediaRoomLog {
  int made = 0;
  QStringList joins;      // url + " " + frame key
  QStringList published;  // "audio on", "video off", "metadata {…}", "leave"
  QString cameraDevice;
  QString screenSource;
};

class FakeMediaRoom : public backend::MediaRoom {
 public:
  explicit FakeMediaRoom(std::shared_ptr<FakeMediaRoomLog> log, QString identity = QStringLiteral("@ich:hs"))
      : m_log(std::move(log)), m_identity(std::move(identity)) {}

  // Read when connect() is called, so it has to be set before the join.
  bool refuseJoin = false;
  QList<backend::MediaParticipant> remote;
  QStringList speakers;

  QCoro::Task<void> connect(QString url, QString token, backend::MediaRoomOptions options, QString frameKey) override {
    Q_UNUSED(token);
    Q_UNUSED(options);
    // Thrown ahead of the log entry and the state change, so a refused join leaves no trace in
    // either. As this is a coroutine, the error reaches the caller when the task is awaited.
    if (refuseJoin) throw DizError(QStringLiteral("Medienraum hat abgelehnt: 403"));
    m_log->joins << url + QLatin1Char(' ') + frameKey;
    m_connected = true;
    co_return;
  }
  QCoro::Task<void> setMicrophoneEnabled(bool on) override { return record(QStringLiteral("audio"), on); }
  QCoro::Task<void> setCameraEnabled(bool on) override { return record(QStringLiteral("video"), on); }
  QCoro::Task<void> setScreenShareEnabled(bool on) override { return record(QStringLiteral("screen"), on); }
  // Leaves two marks: the chosen device in cameraDevice and the same "video on" entry as
  // setCameraEnabled(true).
  QCoro::Task<void> enableCamera(QString deviceId, backend::MediaCapture capture) override {
    Q_UNUSED(capture);
    m_log->cameraDevice = deviceId;
    return record(QStringLiteral("video"), true);
  }
  QCoro::Task<void> enableScreenShare(QString sourceId, backend::MediaCapture capture) override {
    Q_UNUSED(capture);
    m_log->screenSource = sourceId;
    return record(QStringLiteral("screen"), true);
  }
  QCoro::Task<void> setMetadata(QString metadata) override {
    m_log->published << QStringLiteral("metadata ") + metadata;
    co_return;
  }
  // Empty before the join and again after leaving.
  QString localIdentity() const override { return m_connected ? m_identity : QString(); }
  QList<backend::MediaParticipant> remoteParticipants() const override { return remote; }
  QStringList activeSpeakers() const override { return speakers; }
  bool isConnected() const override { return m_connected; }
  // Does not ask whether the room was joined, so each call adds a "leave" entry.
  QCoro::Task<void> disconnect() override {
    m_connected = false;
    m_log->published << QStringLiteral("leave");
    co_return;
  }

  // Change `remote` or `speakers` first: a directly connected listener runs inside this call and
  // reads them as they are then.
  void changedBy(backend::MediaEventKind kind, const QString& participant = {}) {
    emit mediaEvent(backend::MediaEvent{kind, participant, {}});
  }

 private:
  // The task starts at once and never suspends, so `kind` is read while the caller's temporary
  // still lives. Adding a co_await before that read would need `kind` by value. "audio" with true
  // is logged as "audio on".
  QCoro::Task<void> record(const QString& kind, bool on) {
    m_log->published << kind + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
    co_return;
  }

  std::shared_ptr<FakeMediaRoomLog> m_log;
  QString m_identity;
  bool m_connected = false;
};

inline backend::MediaParticipant remoteParticipant(const QString& identity,
                                                   QList<backend::MediaPublication> tracks = {},
                                                   const QString& metadata = {}) {
  return backend::MediaParticipant{identity, metadata, std::move(tracks)};
}

}  // namespace diz::testing
