// Server-side key backup: /room_keys/version (create, read the current or a named version,
// update, delete) and /room_keys/keys (store into and read from a version).
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class RoomKeyEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
