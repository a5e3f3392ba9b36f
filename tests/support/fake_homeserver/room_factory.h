// POST /createRoom: the create event, the creator's join, power levels, the preset's rules,
// initial state, name and topic, then the invites, in the order a real server writes them.
#pragma once

#include "json.h"
#include "server_state.h"

#include <string>

namespace diz::testing::homeserver {

class RoomFactory {
 public:
  explicit RoomFactory(ServerState& state) : m_state(state) {}

  // Answers the new room id. Throws MatrixError for a malformed request.
  std::string create(const std::string& creator, const Json& request);

 private:
  void write(Room& room, const std::string& sender, const std::string& type, const std::string& stateKey, Json content);

  ServerState& m_state;
};

}  // namespace diz::testing::homeserver
