// Profiles (display name and avatar, mirrored into the member's room memberships) and the user
// directory search.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class ProfileEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
