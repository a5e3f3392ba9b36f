// Per-user writes outside the timeline: account data (global and per room), to-device
// messages, presence, typing, receipts and read markers.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class UserEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
