#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/calls/media_room.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace diz::shared {
class HttpClient;
}

namespace diz::calls {

// A media room on the loopback media hub that the local servers start beside them: the token's
// address names it. Publications are names and kinds; no sound or picture travels. The frame key
// never leaves the device: the hub only compares a keyed hash of it, so a participant with
// another key gets no track.
class LoopbackMediaRoom : public backend::MediaRoom {
  Q_OBJECT

 public:
  explicit LoopbackMediaRoom(QObject* parent = nullptr);
  ~LoopbackMediaRoom() override;

  QCoro::Task<void> connect(QString url, QString token, backend::MediaRoomOptions options, QString frameKey) override;
  QCoro::Task<void> setMicrophoneEnabled(bool on) override;
  QCoro::Task<void> setCameraEnabled(bool on) override;
  QCoro::Task<void> setScreenShareEnabled(bool on) override;
  QCoro::Task<void> setMetadata(QString metadata) override;
  QString localIdentity() const override { return m_identity; }
  QList<backend::MediaParticipant> remoteParticipants() const override { return m_participants; }
  QStringList activeSpeakers() const override { return {}; }
  bool isConnected() const override { return m_connected; }
  QCoro::Task<void> disconnect() override;

  // The keyed hash the hub compares: HMAC-SHA-256 of a fixed label under the key's bytes.
  static QString frameCheckOf(const QString& frameKey);

 private:
  QCoro::Task<void> publish(QString kind, bool on);
  QCoro::Task<void> pollEvents();
  void applyMetadata(const QString& identity, const QString& metadata);
  void apply(const QString& kind, const QString& identity, const QString& trackId, const QString& trackKind);

  std::shared_ptr<shared::HttpClient> m_http;
  QUrl m_base;
  QString m_session;
  QString m_identity;
  QList<backend::MediaParticipant> m_participants;
  bool m_connected = false;
  qint64 m_after = 0;
  backend::LifetimeToken m_lifetime{"LoopbackMediaRoom"};
};

}  // namespace diz::calls
