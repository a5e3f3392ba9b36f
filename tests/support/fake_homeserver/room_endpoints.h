// Creating rooms and membership: createRoom, join, leave, invite, kick, ban, unban, forget,
// members and joined_members.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class RoomEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
