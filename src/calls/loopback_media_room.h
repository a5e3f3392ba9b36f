#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/calls/media_room.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>

namespace diz::shared {
class HttpClient;
}

namespace diz::calls {

class FrameSource;

// A media room on the loopback media hub that the local servers start beside them: the token's
// address names it. Publications are names and kinds; no sound travels, but a published camera or
// screen track sends its pictures (the device's camera, else a moving test picture; the chosen
// screen) as JPEG frames sealed under the frame key (AES-256-GCM, a fresh nonce each, bound to the
// publisher's identity and the track's kind), and an attached video sink of another participant's
// track receives and opens them by a long poll per sink. The frame key never leaves the device:
// the hub only compares a keyed hash of it and carries ciphertext, so a participant with another
// key gets no track, and no picture even from a hub that hands the frames out anyway.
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
  QList<backend::MediaPublication> localPublications() const override;
  void setScreenSource(const QString& sourceId) override { m_screenSource = sourceId; }
  QCoro::Task<void> switchCamera() override;
  void attachVideoSink(const QString& participant, const QString& kind, QVideoSink* sink) override;
  void detachVideoSink(QVideoSink* sink) override;

  // The keyed hash the hub compares: HMAC-SHA-256 of a fixed label under the key's bytes.
  static QString frameCheckOf(const QString& frameKey);
  // A frame as it travels: the JPEG sealed under a key derived from the frame key, with the
  // publisher's identity and the kind as authenticated data.
  static QByteArray sealFrame(const QString& frameKey, const QString& identity, const QString& kind,
                              const QByteArray& jpeg);
  // The JPEG of a sealed frame; empty for a frame of another key, publisher or kind, or altered.
  static QByteArray openFrame(const QString& frameKey, const QString& identity, const QString& kind,
                              const QByteArray& sealed);

 private:
  QCoro::Task<void> publish(QString kind, bool on);
  QCoro::Task<void> pollEvents();
  void applyMetadata(const QString& identity, const QString& metadata);
  void apply(const QString& kind, const QString& identity, const QString& trackId, const QString& trackKind);

  // An own track, with the source of its pictures for a camera or screen.
  struct LocalTrack {
    QString trackId;
    std::unique_ptr<FrameSource> source;
    QImage last;
    bool uploading = false;
  };
  // A sink that shows a participant's track; `polling` while its frame poll runs.
  struct Attachment {
    quint64 id = 0;
    QString participant;
    QString kind;
    QPointer<QVideoSink> sink;
    bool polling = false;
  };
  void onLocalFrame(const QString& kind, const QImage& picture);
  QCoro::Task<void> uploadFrame(QString kind, QByteArray sealed);
  QCoro::Task<void> pollFrames(quint64 attachment);
  Attachment* attachment(quint64 id);
  bool publishes(const QString& identity, const QString& kind) const;
  // Starts the frame poll of every remote attachment that has none (after the join, and when a
  // track is published).
  void startFramePolls();

  std::shared_ptr<shared::HttpClient> m_http;
  QUrl m_base;
  QString m_session;
  QString m_identity;
  QList<backend::MediaParticipant> m_participants;
  bool m_connected = false;
  qint64 m_after = 0;
  std::map<QString, LocalTrack> m_local;
  QList<Attachment> m_attachments;
  quint64 m_nextAttachment = 1;
  QString m_screenSource;
  QString m_frameKey;
  backend::LifetimeToken m_lifetime{"LoopbackMediaRoom"};
};

}  // namespace diz::calls
