#pragma once

#include "backend/base/json_fwd.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace diz::backend {

class NativeSessionProvider;

// The room-state operations that run on the native session (runNative): writing a state event,
// redacting, the room's whole state log and all items of one type. Failures are passed on.
class RoomStateApi {
 public:
  explicit RoomStateApi(NativeSessionProvider& sessions);

  // "write": the new event's id.
  QCoro::Task<QString> write(QString roomId, QString type, QString stateKey, Json content);
  // "redact": the redaction's event id.
  QCoro::Task<QString> redact(QString roomId, QString eventId, std::optional<QString> reason);
  // "fetchStateLog": the room's complete current state.
  QCoro::Task<QList<FetchedStateEvent>> fetchStateLog(QString roomId);
  // "fetchAll": state key → content of every item of the type.
  QCoro::Task<StateContentMap> fetchAll(QString roomId, QString type);

  // Content read through the session: an object is taken, anything else gives {}; text that is
  // no JSON at all also gives {} and a developer log line.
  static Json decodeContent(const QString& contentJson);

 private:
  NativeSessionProvider& m_sessions;
};

}  // namespace diz::backend
