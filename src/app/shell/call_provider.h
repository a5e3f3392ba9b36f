#pragma once

#include "app/shell/call_source.h"
#include "backend/base/backend_clock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::app {

// One video view's source: a track of the call's media room (the participant's identity, empty
// for the own, and the kind "video" or "screen"), which a CallVideoView shows. Ready once it was
// initialised; without a source it shows nothing.
class CallRenderer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the call provider")
  Q_PROPERTY(QObject* room READ room NOTIFY changed)
  Q_PROPERTY(QString participant READ participant NOTIFY changed)
  Q_PROPERTY(QString kind READ kind NOTIFY changed)
  Q_PROPERTY(bool hasSource READ hasSource NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)

 public:
  using QObject::QObject;

  QObject* room() const { return m_room.data(); }
  QString participant() const { return m_stream ? m_stream->participant : QString(); }
  QString kind() const { return m_stream ? m_stream->kind : QString(); }
  bool hasSource() const { return m_room && m_stream.has_value(); }
  bool ready() const { return m_ready; }

  void initialise();
  void setSource(QObject* room, const VideoStream& stream);
  void clearSource();

 signals:
  void changed();

 private:
  QPointer<QObject> m_room;
  std::optional<VideoStream> m_stream;
  bool m_ready = false;
};

// What the call screen and the call banner show of the current call: the stage, the partner's
// name and picture, the flags and the running duration; the own and the partner's video, and the
// media operations the screen's controls run.
class CallProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the shell")
  Q_PROPERTY(Stage stage READ stage NOTIFY changed)
  Q_PROPERTY(bool microphoneMuted READ microphoneMuted NOTIFY changed)
  Q_PROPERTY(bool videoOn READ videoOn NOTIFY changed)
  Q_PROPERTY(bool speakerOn READ speakerOn NOTIFY changed)
  Q_PROPERTY(int durationSeconds READ durationSeconds NOTIFY changed)
  Q_PROPERTY(QString partnerName READ partnerName NOTIFY changed)
  Q_PROPERTY(QString partnerAvatar READ partnerAvatarText NOTIFY changed)
  Q_PROPERTY(bool videoCall READ videoCall NOTIFY changed)
  Q_PROPERTY(bool screenSharing READ screenSharing NOTIFY changed)
  Q_PROPERTY(diz::app::CallRenderer* localRenderer READ localRenderer CONSTANT)
  Q_PROPERTY(diz::app::CallRenderer* remoteRenderer READ remoteRenderer CONSTANT)
  Q_PROPERTY(bool renderersReady READ renderersReady NOTIFY changed)

 public:
  enum class Stage { idle, ringing, connecting, connected, ended };
  Q_ENUM(Stage)

  struct Profile {
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
  };
  struct Parts {
    // The name of a room as the mirror knows it; none for an unknown room.
    std::function<std::optional<QString>(const QString& roomId)> roomName;
    // The partner's profile; a failure is logged and changes nothing.
    std::function<QCoro::Task<Profile>(QString userId)> loadProfile;
    backend::Clock clock;
  };

  // Follows the source's current call at once; without a source it stays idle.
  CallProvider(CallSource* source, Parts parts, QObject* parent = nullptr);
  ~CallProvider() override;

  // The app's one provider, which every screen reaches: the latest made, while it lives.
  static CallProvider* appWide();

  Stage stage() const { return m_stage; }
  bool microphoneMuted() const { return m_microphoneMuted; }
  bool videoOn() const { return m_videoOn; }
  bool speakerOn() const { return m_speakerOn; }
  int durationSeconds() const { return m_durationSeconds; }
  QString partnerName() const { return m_partnerName; }
  std::optional<QString> partnerAvatar() const { return m_partnerAvatar; }
  QString partnerAvatarText() const { return m_partnerAvatar.value_or(QString()); }
  std::optional<CallKind> callKind() const { return m_callKind; }
  bool videoCall() const { return m_callKind == CallKind::video; }
  bool screenSharing() const { return m_source && m_source->screenSharing(); }
  CallRenderer* localRenderer() const { return m_localRenderer; }
  CallRenderer* remoteRenderer() const { return m_remoteRenderer; }
  bool renderersReady() const { return m_renderersReady; }

  void onCallState(const std::optional<CallRecord>& call);
  void startDurationTimer();
  void reset();

  // Both renderers initialised, once; before a call starts and when the call screen opens.
  Q_INVOKABLE void ensureRenderers();
  // The own camera's stream into the local renderer and the partner's into the remote one, each
  // only when it exists; nothing before the renderers are ready.
  void updateStreams();
  void clearRenderers();

  // The media operations of the running call, forwarded to the call manager.
  Q_INVOKABLE void switchCamera();
  // Sharing switches to the opposite of the manager's flag.
  Q_INVOKABLE void toggleScreenShare();
  Q_INVOKABLE void toggleSpeaker();
  Q_INVOKABLE void toggleCamera();
  Q_INVOKABLE void toggleMicrophone();
  // Hangs up without waiting for it.
  Q_INVOKABLE void hangUp();

 signals:
  void changed();

 private:
  void scheduleTick(quint64 generation);
  QCoro::Task<void> loadPeerProfile(QString userId, QString callId);

  QPointer<CallSource> m_source;
  Parts m_parts;
  Stage m_stage = Stage::idle;
  bool m_microphoneMuted = false;
  bool m_videoOn = false;
  bool m_speakerOn = false;
  int m_durationSeconds = 0;
  QString m_partnerName;
  std::optional<QString> m_partnerAvatar;
  std::optional<CallKind> m_callKind;
  QString m_callId;
  CallRenderer* m_localRenderer;
  CallRenderer* m_remoteRenderer;
  bool m_renderersReady = false;
  // A cancelled timer's tick finds a newer number.
  quint64 m_timerGeneration = 0;
};

}  // namespace diz::app
