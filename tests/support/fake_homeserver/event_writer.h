// Messages, state and redactions written on behalf of a signed-in device, checked like a real
// server checks them; a transaction id repeated by the same device answers the first event.
#pragma once

#include "json.h"
#include "server_state.h"
#include "user_device.h"

#include <optional>
#include <string>

namespace diz::testing::homeserver {

class EventWriter {
 public:
  explicit EventWriter(ServerState& state) : m_state(state) {}

  std::string send(const UserDevice& who, const std::string& roomId, const std::string& type, const std::string& txnId,
                   Json content);
  // Not for m.room.member, which goes through MembershipWriter. Unchanged state answers the
  // current event's id without writing again.
  std::string putState(const UserDevice& who, const std::string& roomId, const std::string& type,
                       const std::string& stateKey, Json content);
  std::string redact(const UserDevice& who, const std::string& roomId, const std::string& eventId,
                     const std::string& txnId, const std::optional<std::string>& reason);

  // Events above 64 KiB are refused with 413 M_TOO_LARGE.
  static void checkSize(const Json& content);
  // A room the user is joined to; 403 otherwise (also for rooms that do not exist).
  static Room& joinedRoom(ServerState& state, const std::string& roomId, const std::string& userId);

 private:
  ServerState& m_state;
};

}  // namespace diz::testing::homeserver
