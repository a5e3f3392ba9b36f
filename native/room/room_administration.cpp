/*
 * Writes room settings as state events under the empty state key and posts reports of events.
 * Avatar, name, topic and encryption replace their event's content through writeState without
 * reading it first; setPowerLevel has to read before it writes, because all users' levels share
 * one event. Ids are checked before the first request.
 */
#include "room/room_administration.h"

#include "event/matrix_id.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

namespace diz::native {
namespace {

// Power levels are integers in the range canonical JSON allows.
constexpr I64 kMaxLevel = (I64{1} << 53) - 1;

}  // namespace

void RoomAdministration::writeState(const char* doing, const std::string& roomId, const char* type,
                                    const Json& content) const {
  requireRoomId(roomId);
  serverCall(doing, [&] { m_requests.putState(roomId, type, "", content); });
}

void RoomAdministration::setPowerLevel(const std::string& roomId, const std::string& userId, I64 level) const {
  requireRoomId(roomId);
  requireUserId(userId);
  // Both ends are allowed: 9007199254740991 passes, 9007199254740992 throws.
  if (level > kMaxLevel || level < -kMaxLevel) {
    throw NativeError("Machtstufe " + std::to_string(level) + " liegt außerhalb des erlaubten Bereichs");
  }
  serverCall("Machtstufe setzen", [&] {
    std::optional<Json> levels = m_requests.stateContent(roomId, "m.room.power_levels", "");
    // A fresh event written here would hold this one user and nothing else, so a room without
    // levels is refused.
    if (!levels) throw NativeError("Machtstufe setzen: der Raum " + roomId + " hat keine Machtstufen");
    if (!levels->is_object()) throw NativeError("Machtstufe setzen: Machtstufen des Servers sind kein JSON-Objekt");
    // The reference points into the levels just read, so the entry set below goes out together
    // with the other users and thresholds. A missing "users" is created as null by this access and
    // then turned into an object.
    Json& users = (*levels)["users"];
    if (!users.is_object()) users = Json::object();
    users[userId] = level;
    m_requests.putState(roomId, "m.room.power_levels", "", *levels);
  });
}

void RoomAdministration::setAvatar(const std::string& roomId, const std::string& avatarUri) const {
  // Every member's client loads it: only media of a home server, never an arbitrary address.
  if (!avatarUri.empty() && avatarUri.rfind("mxc://", 0) != 0) {
    throw NativeError("Raumbild: nur mxc-Adressen sind erlaubt");
  }
  // State is replaced, not deleted, so removing the avatar means writing a content without url.
  writeState("Raumbild setzen", roomId, "m.room.avatar", avatarUri.empty() ? Json::object() : Json{{"url", avatarUri}});
}

void RoomAdministration::setName(const std::string& roomId, const std::string& name) const {
  writeState("Raumnamen setzen", roomId, "m.room.name", Json{{"name", name}});
}

void RoomAdministration::setTopic(const std::string& roomId, const std::string& topic) const {
  writeState("Raumthema setzen", roomId, "m.room.topic", Json{{"topic", topic}});
}

void RoomAdministration::enableEncryption(const std::string& roomId) const {
  writeState("Verschlüsselung einschalten", roomId, "m.room.encryption", Json{{"algorithm", kMegolmAlgorithm}});
}

void RoomAdministration::report(const std::string& roomId, const std::string& eventId,
                                const std::string& reason) const {
  requireRoomId(roomId);
  requireEventId(eventId);
  serverCall("Melden", [&] {
    m_requests.post(clientPath({"/rooms/", roomId, "/report/", eventId}), Json{{"reason", reason}});
  });
}

}  // namespace diz::native
