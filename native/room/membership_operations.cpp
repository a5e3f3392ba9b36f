/*
 * Sends each membership change as one POST through the shared RoomRequests, inside serverCall.
 * Invite, kick, ban and unban run through changeMember, while join, leave and forget build their
 * own request; only join looks at the answer. The requests object is held by reference and must
 * outlive this one.
 */
#include "room/membership_operations.h"

#include "event/json_fields.h"
#include "event/matrix_id.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

namespace diz::native {

void MembershipOperations::join(const std::string& roomIdOrAlias) const {
  requireRoomIdOrAlias(roomIdOrAlias);
  serverCall("Beitreten", [&] {
    const Json answer = m_requests.post(clientPath({"/join/", roomIdOrAlias}), Json::object());
    // The answer must name a well-formed room; without it this throws even though the server may
    // already have carried out the join. The id is checked but not handed back, so a caller who
    // joined by alias does not learn it here.
    const std::string* joined = jsonString(answer, "room_id");
    if (!joined || !isRoomId(*joined)) throw NativeError("Beitreten: Antwort des Servers ohne room_id");
  });
}

void MembershipOperations::leave(const std::string& roomId) const {
  requireRoomId(roomId);
  serverCall("Verlassen", [&] { m_requests.post(clientPath({"/rooms/", roomId, "/leave"}), Json::object()); });
}

void MembershipOperations::forget(const std::string& roomId) const {
  requireRoomId(roomId);
  serverCall("Raum vergessen", [&] { m_requests.post(clientPath({"/rooms/", roomId, "/forget"}), Json::object()); });
}

void MembershipOperations::invite(const std::string& roomId, const std::string& userId) const {
  changeMember("Einladen", "/invite", roomId, userId, std::nullopt);
}

void MembershipOperations::kick(const std::string& roomId, const std::string& userId, const Opt<Text>& reason) const {
  changeMember("Hinauswerfen", "/kick", roomId, userId, reason);
}

void MembershipOperations::ban(const std::string& roomId, const std::string& userId, const Opt<Text>& reason) const {
  changeMember("Sperren", "/ban", roomId, userId, reason);
}

void MembershipOperations::unban(const std::string& roomId, const std::string& userId) const {
  changeMember("Sperre aufheben", "/unban", roomId, userId, std::nullopt);
}

void MembershipOperations::changeMember(const char* doing, const char* action, const std::string& roomId,
                                        const std::string& userId, const Opt<Text>& reason) const {
  requireRoomId(roomId);
  requireUserId(userId);
  Json body{{"user_id", userId}};
  // Without a reason the key is left out rather than sent as null.
  if (reason) body["reason"] = *reason;
  serverCall(doing, [&] { m_requests.post(clientPath({"/rooms/", roomId, action}), body); });
}

}  // namespace diz::native
