// The room operations of RoomsFacade: each one native call on the mirror handle, through the
// native-or-fallback shape, and the creation of rooms with the m.direct entry of a direct chat.

#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_calls.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {

using NativeStep = std::function<QCoro::Task<void>(bridge::DizSpiegel)>;

// The DebugLog key of an operation and the name its NoSdkPathError carries.
const RoomsFacade::Operation kJoin{QStringLiteral("beitreten"), QStringLiteral("Beitreten")};
const RoomsFacade::Operation kLeave{QStringLiteral("verlassen"), QStringLiteral("Verlassen")};
const RoomsFacade::Operation kForget{QStringLiteral("vergessen"), QStringLiteral("Raum vergessen")};
const RoomsFacade::Operation kInvite{QStringLiteral("einladen"), QStringLiteral("Einladen")};
const RoomsFacade::Operation kKick{QStringLiteral("rauswerfen"), QStringLiteral("Hinauswerfen")};
const RoomsFacade::Operation kBan{QStringLiteral("verbannen"), QStringLiteral("Sperren")};
const RoomsFacade::Operation kUnban{QStringLiteral("entbannen"), QStringLiteral("Sperre aufheben")};
const RoomsFacade::Operation kPowerLevel{QStringLiteral("machtstufe"), QStringLiteral("Machtstufe setzen")};
const RoomsFacade::Operation kName{QStringLiteral("raumName"), QStringLiteral("Raumnamen setzen")};
const RoomsFacade::Operation kTopic{QStringLiteral("raumThema"), QStringLiteral("Raumthema setzen")};
const RoomsFacade::Operation kAvatar{QStringLiteral("raumBild"), QStringLiteral("Raumbild setzen")};
const RoomsFacade::Operation kEncryption{QStringLiteral("verschluesselung"),
                                         QStringLiteral("Verschlüsselung einschalten")};
const RoomsFacade::Operation kNotifyLevel{QStringLiteral("benachrichtigungStufe"),
                                          QStringLiteral("Benachrichtigungsstufe setzen")};
const RoomsFacade::Operation kReport{QStringLiteral("reportEvent"), QStringLiteral("Melden")};
const RoomsFacade::Operation kToDevices{QStringLiteral("sendToDevices"), QStringLiteral("An Geräte senden")};
// sendTyping and createRoom need only a key. They do not go through runOperation: the one has no
// error to name, the other gives its own name when it throws.
const QString kTypingKey = QStringLiteral("tippen");
const QString kCreateKey = QStringLiteral("raumAnlegen");

// The level as the text nativeSetNotifyLevel is given. `all` leaves the switch and shares the
// final return, so a value outside the enumerators also ends as "alles".
QString notifyLevelText(DizNotifyState state) {
  switch (state) {
    case DizNotifyState::mentionsOnly: return QStringLiteral("erwaehnungen");
    case DizNotifyState::none: return QStringLiteral("nichts");
    case DizNotifyState::all: break;
  }
  return QStringLiteral("alles");
}

// Keeps "not given" apart from "given but empty": none stays none, while an empty object becomes
// the text "{}".
std::optional<QString> jsonTextOf(const std::optional<Json>& value) {
  if (!value) return std::nullopt;
  return toQString(value->dump());
}

}  // namespace

// Example: stored {"@a:x": ["!1", "", 5], "@b:x": "!2"} with partner "@b:x" and room "!3" gives
// {"@a:x": ["!1"], "@b:x": ["!3"]}. Without a stored object the result holds just the new entry.
// Calling it again with its own result changes nothing.
Json directChatsWith(const std::optional<Json>& stored, const QString& partner, const QString& roomId) {
  Json direct = Json::object();
  if (stored && stored->is_object()) {
    for (auto it = stored->begin(); it != stored->end(); ++it) {
      // An entry that is no list is dropped with its key; if it was the partner's, a fresh list is
      // started for it below.
      if (!it.value().is_array()) continue;
      Json rooms = Json::array();
      for (const Json& element : it.value()) {
        if (element.is_string() && !element.get_ref<const std::string&>().empty()) rooms.push_back(element);
      }
      direct[it.key()] = std::move(rooms);
    }
  }
  // operator[] creates a missing key with a null value, so the array check on the next line is
  // what turns a new partner's entry into an empty list before it is searched and appended to.
  Json& rooms = direct[toStdString(partner)];
  if (!rooms.is_array()) rooms = Json::array();
  const std::string id = toStdString(roomId);
  if (std::find(rooms.begin(), rooms.end(), Json(id)) == rooms.end()) rooms.push_back(id);
  return direct;
}

// The shared path of the operations that return nothing. Its parameters are taken by value so that
// the coroutine keeps its own copies while it is suspended.
QCoro::Task<void> RoomsFacade::runOperation(Operation operation, NativeStep op) {
  // The loaded state is passed as a function, so it is read when the access is checked and not
  // when this object is built.
  const MirrorAccess access{m_mirrorHandle, [this] { return m_mirror.isLoaded(); }};
  std::function<QCoro::Task<void>()> fallback = [name = operation.name]() -> QCoro::Task<void> {
    throw NoSdkPathError(name);
    // Never reached, but it makes the lambda a coroutine: the error then travels in the returned
    // task and appears where that is awaited, instead of being thrown by the call itself.
    co_return;
  };
  co_await callNativeOrFallback<void>(access, std::move(op), std::move(fallback), operation.key);
}

QCoro::Task<void> RoomsFacade::join(QString roomId) {
  // The closure owns copies of its arguments, because it is handed on and called later with the
  // handle. The operations below follow the same pattern.
  NativeStep op = [roomId](bridge::DizSpiegel h) { return bridge::nativeJoinRoom(std::move(h), roomId); };
  co_await runOperation(kJoin, std::move(op));
}

QCoro::Task<void> RoomsFacade::leaveRoom(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Noted first, so that the room is not joined again automatically while the leave runs.
  const SelfLeftFunction record = m_recordSelfLeft;
  // Without a recorder the leave runs at once. With one, a failure while recording ends the method
  // before the native leave is tried.
  if (record) {
    co_await record(roomId);
    // The facade may have been destroyed while the recorder was awaited, so this check has to come
    // before runOperation touches its members.
    guard.check();
  }
  NativeStep op = [roomId](bridge::DizSpiegel h) { return bridge::nativeLeaveRoom(std::move(h), roomId); };
  co_await runOperation(kLeave, std::move(op));
}

QCoro::Task<void> RoomsFacade::forgetRoom(QString roomId) {
  NativeStep op = [roomId](bridge::DizSpiegel h) { return bridge::nativeForgetRoom(std::move(h), roomId); };
  co_await runOperation(kForget, std::move(op));
}

QCoro::Task<void> RoomsFacade::inviteUser(QString roomId, QString userId) {
  NativeStep op = [roomId, userId](bridge::DizSpiegel h) { return bridge::nativeInvite(std::move(h), roomId, userId); };
  co_await runOperation(kInvite, std::move(op));
}

QCoro::Task<void> RoomsFacade::kick(QString roomId, QString userId) {
  NativeStep op = [roomId, userId](bridge::DizSpiegel h) {
    // The last, optional argument stays unset, since neither this method nor ban takes a value for
    // it.
    return bridge::nativeKick(std::move(h), roomId, userId, std::nullopt);
  };
  co_await runOperation(kKick, std::move(op));
}

QCoro::Task<void> RoomsFacade::ban(QString roomId, QString userId) {
  NativeStep op = [roomId, userId](bridge::DizSpiegel h) {
    return bridge::nativeBan(std::move(h), roomId, userId, std::nullopt);
  };
  co_await runOperation(kBan, std::move(op));
}

QCoro::Task<void> RoomsFacade::unban(QString roomId, QString userId) {
  NativeStep op = [roomId, userId](bridge::DizSpiegel h) { return bridge::nativeUnban(std::move(h), roomId, userId); };
  co_await runOperation(kUnban, std::move(op));
}

QCoro::Task<void> RoomsFacade::setPowerLevel(QString roomId, QString userId, qint64 level) {
  NativeStep op = [roomId, userId, level](bridge::DizSpiegel h) {
    return bridge::nativeSetPowerLevel(std::move(h), roomId, userId, level);
  };
  co_await runOperation(kPowerLevel, std::move(op));
}

// The mirror is not changed here; of the operations in this file only setNotifyLevel writes its
// result back.
QCoro::Task<void> RoomsFacade::setRoomName(QString roomId, QString name) {
  NativeStep op = [roomId, name](bridge::DizSpiegel h) {
    return bridge::nativeSetRoomName(std::move(h), roomId, name);
  };
  co_await runOperation(kName, std::move(op));
}

QCoro::Task<void> RoomsFacade::setRoomTopic(QString roomId, QString topic) {
  NativeStep op = [roomId, topic](bridge::DizSpiegel h) {
    return bridge::nativeSetRoomTopic(std::move(h), roomId, topic);
  };
  co_await runOperation(kTopic, std::move(op));
}

QCoro::Task<void> RoomsFacade::setRoomAvatar(QString roomId, QString avatarUri) {
  NativeStep op = [roomId, avatarUri](bridge::DizSpiegel h) {
    return bridge::nativeSetRoomAvatar(std::move(h), roomId, avatarUri);
  };
  co_await runOperation(kAvatar, std::move(op));
}

QCoro::Task<void> RoomsFacade::enableEncryption(QString roomId) {
  NativeStep op = [roomId](bridge::DizSpiegel h) { return bridge::nativeEnableEncryption(std::move(h), roomId); };
  co_await runOperation(kEncryption, std::move(op));
}

QCoro::Task<void> RoomsFacade::sendTyping(QString roomId, bool typing) {
  const std::optional<DizRoom> mirrored = m_mirror.room(roomId);
  // The mirror's membership decides: for a room that is unknown, merely invited to or already
  // left, this returns without an error and without a native call.
  if (!mirrored || mirrored->membership != DizMembership::join) co_return;
  const MirrorAccess access{m_mirrorHandle, [this] { return m_mirror.isLoaded(); }};
  NativeStep op = [roomId, typing](bridge::DizSpiegel h) {
    return bridge::nativeSendTyping(std::move(h), roomId, typing);
  };
  // Takes the place of runOperation's throwing fallback, so a missing native side ends the call
  // quietly.
  std::function<QCoro::Task<void>()> nothing = []() -> QCoro::Task<void> { co_return; };
  co_await callNativeOrFallback<void>(access, std::move(op), std::move(nothing), kTypingKey);
}

QCoro::Task<void> RoomsFacade::setNotifyLevel(QString roomId, DizNotifyState state) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString level = notifyLevelText(state);
  NativeStep op = [roomId, level](bridge::DizSpiegel h) {
    return bridge::nativeSetNotifyLevel(std::move(h), roomId, level);
  };
  co_await runOperation(kNotifyLevel, std::move(op));
  guard.check();
  // Read only after the native call, so that the write below starts from the room as it is now and
  // does not bring back fields that changed during the wait. If the operation throws, this point
  // is not reached and the mirror keeps the old level.
  std::optional<DizRoom> mirrored = m_mirror.room(roomId);
  // A room the mirror lacks is not added, and one that already shows the new level is not written
  // again.
  if (!mirrored || mirrored->notifyState == state) co_return;
  mirrored->notifyState = state;
  m_mirror.upsertRooms({*mirrored});
}

QCoro::Task<void> RoomsFacade::reportEvent(QString roomId, QString eventId, QString reason) {
  NativeStep op = [roomId, eventId, reason](bridge::DizSpiegel h) {
    return bridge::nativeReportEvent(std::move(h), roomId, eventId, reason);
  };
  co_await runOperation(kReport, std::move(op));
}

QCoro::Task<void> RoomsFacade::sendToDevices(QStringList userIds, QString eventType, Json content) {
  // Serialized once, before the closure is built; the one text goes out for the whole list of
  // users.
  const QString contentText = toQString(content.dump());
  NativeStep op = [userIds, eventType, contentText](bridge::DizSpiegel h) {
    return bridge::nativeSendToDevices(std::move(h), userIds, eventType, contentText);
  };
  co_await runOperation(kToDevices, std::move(op));
}

// Does by hand what runOperation does for the others, because it has a room id to return.
QCoro::Task<QString> RoomsFacade::createRoom(NewRoomOptions options) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  // Thrown before the try block, so a missing native side is not recorded as a fallback under
  // kCreateKey.
  if (!handle || !m_mirror.isLoaded()) throw NoSdkPathError(QStringLiteral("Raum anlegen"));
  QString roomId;
  std::exception_ptr failure;
  try {
    // Starts as an array so that no events still give a valid text. With default options
    // initialText is "[]", while creationText and powerText are none.
    Json initialState = Json::array();
    for (const InitialStateEvent& event : options.initialState) {
      initialState.push_back(Json{{"type", toStdString(event.type)},
                                  {"state_key", toStdString(event.stateKey)},
                                  {"content", event.content}});
    }
    const QString initialText = toQString(initialState.dump());
    const std::optional<QString> creationText = jsonTextOf(options.creationContent);
    const std::optional<QString> powerText = jsonTextOf(options.powerLevelOverride);
    roomId = co_await bridge::nativeCreateRoom(*handle, options.name, options.topic, options.encrypted, options.isSpace,
                                               options.isDirect, options.open, options.invitees, initialText,
                                               creationText, powerText);
    log::DebugLog::instance().recordNative(kCreateKey);
  } catch (const ObjectGone&) {
    // A vanished owner is passed on without being logged or counted as a failed creation.
    throw;
  } catch (...) {
    // Kept for the block below, which logs and counts it and then rethrows the same exception, so
    // callers can still tell errors apart by type. Errors from building the JSON texts take this
    // path too.
    failure = std::current_exception();
  }
  if (failure) {
    const QString text = errorText(failure);
    log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Raum anlegen über Native fehlgeschlagen: ") + text);
    log::DebugLog::instance().recordFallback(kCreateKey, text);
    std::rethrow_exception(failure);
  }
  // From the native call up to here only locals and the log singletons are used, which is why the
  // check can wait until the result is about to be returned.
  guard.check();
  // A direct chat is noted in m.direct by the native core, from the server's current list.
  co_return roomId;
}

}  // namespace diz::backend
