// Creating a room, a space or a direct chat: one createRoom request with the client's initial
// state, creation content and power-level override as given, then, for a direct chat, the
// room recorded in the account's m.direct.
#pragma once

#include "room/room_requests.h"
#include "runtime/native_types.h"

#include <optional>
#include <string>

namespace diz::native {

struct RoomCreationRequest {
  Opt<Text> name;
  Opt<Text> topic;
  bool encrypted = false;
  bool isSpace = false;
  bool isDirect = false;
  // An open channel: anyone who finds the room may join it (join rule public); it is not
  // listed in the server's room directory all the same.
  bool open = false;
  List<Text> invitees;
  Text initialStateJson;  // a JSON array of {"type", "state_key", "content"}
  Opt<Text> creationContentJson;
  Opt<Text> powerLevelsJson;
};

class RoomCreation {
 public:
  explicit RoomCreation(const RoomRequests& requests) : m_requests(requests) {}

  // Answers the new room's id. Every argument is checked before the request.
  std::string create(const RoomCreationRequest& request) const;

  // The createRoom body for a request; NativeError naming the fault when an argument is
  // malformed.
  static Json requestBody(const RoomCreationRequest& request);
  // The content of the m.room.encryption the room is made with; none for a room made without.
  static std::optional<Json> encryptionOf(const RoomCreationRequest& request);

 private:
  // Adds the room under each invitee in m.direct. The room exists by then, so a failure is
  // logged and does not fail the creation: a caller would take it for no room and create a
  // second one.
  void recordDirect(const std::string& roomId, const List<Text>& invitees) const;

  const RoomRequests& m_requests;
};

}  // namespace diz::native
