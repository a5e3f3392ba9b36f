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

// What the call screen and the call banner show of the current call: the stage, the partner's
// name and picture, the flags and the running duration.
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

  Stage stage() const { return m_stage; }
  bool microphoneMuted() const { return m_microphoneMuted; }
  bool videoOn() const { return m_videoOn; }
  bool speakerOn() const { return m_speakerOn; }
  int durationSeconds() const { return m_durationSeconds; }
  QString partnerName() const { return m_partnerName; }
  std::optional<QString> partnerAvatar() const { return m_partnerAvatar; }
  QString partnerAvatarText() const { return m_partnerAvatar.value_or(QString()); }
  std::optional<CallKind> callKind() const { return m_callKind; }

  void onCallState(const std::optional<CallRecord>& call);
  void startDurationTimer();
  void reset();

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
  // A cancelled timer's tick finds a newer number.
  quint64 m_timerGeneration = 0;
};

}  // namespace diz::app
