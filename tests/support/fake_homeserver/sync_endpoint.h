// GET /sync: the since token, the filter's timeline limit and lazy loading of members,
// full_state, set_presence, and the long poll that waits up to "timeout" ms for anything new for
// this device.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class SyncEndpoint {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
