#pragma once

#include "backend/base/json_fwd.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::shared {

// The signed-in account's group call as the screens above every page read it: the connected call
// room (empty without a call), its participants (the local one first, then the remote ones), the
// room's name given at the join, and the microphone. It holds no media; whatever joins a call
// fills it through joined() and setRemoteParticipants(), and until then it shows no call. The
// account's graph keeps it (of), and it goes with the account (endAccountGroupCall).
class GroupCallProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("kept by the signed-in account; the shell hands it to the call banner")
  Q_PROPERTY(QString callRoomId READ callRoomId NOTIFY changed)
  Q_PROPERTY(bool connected READ connected NOTIFY changed)
  Q_PROPERTY(QStringList participants READ participants NOTIFY changed)
  Q_PROPERTY(QString roomName READ roomName NOTIFY changed)
  Q_PROPERTY(bool microphoneOn READ microphoneOn NOTIFY changed)

 public:
  // Writes a room's state item (room id, type, state key, content).
  using StateWriter = std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)>;

  static inline const QString kActiveCallType = QStringLiteral("com.diz.active_call");

  // The writer goes to the installed account's room state unless one is given.
  explicit GroupCallProvider(StateWriter writeState = {}, QObject* parent = nullptr);

  // The account's, made on first use over its own room state and kept by its graph.
  static GroupCallProvider& of(backend::AccountGraph& graph);
  static GroupCallProvider* find(backend::AccountGraph& graph);

  QString callRoomId() const { return m_callRoomId; }
  bool connected() const { return !m_callRoomId.isEmpty(); }
  QStringList participants() const;
  QString roomName() const { return m_roomName; }
  bool microphoneOn() const { return m_microphoneOn; }
  QStringList remoteParticipants() const { return m_remote; }

  // The call of the room is joined with the microphone on.
  void joined(const QString& roomId, const QString& roomName, const QString& localParticipant);
  void setRemoteParticipants(const QStringList& remote);

  Q_INVOKABLE void toggleMicrophone();
  // Started without waiting; see leaveCall.
  Q_INVOKABLE void leave();
  // The last one out marks the room's call as over (empty content; a failure is ignored), then
  // the call is cleared. Without a call nothing happens.
  QCoro::Task<void> leaveCall();

 signals:
  void changed();

 private:
  StateWriter m_writeState;
  QString m_callRoomId;
  QString m_roomName;
  QString m_local;
  QStringList m_remote;
  bool m_microphoneOn = false;
};

// Sign-out: the account's group call goes.
void endAccountGroupCall(backend::AccountGraph& graph);

}  // namespace diz::shared
