// End-to-end keys: keys/upload, keys/query, keys/claim and keys/changes, and what a device's
// end leaves behind.
#pragma once

#include "router.h"
#include "server_state.h"

#include <string>

namespace diz::testing::homeserver {

class KeyEndpoints {
 public:
  static void add(Router& router, ServerState& state);
  // A signed-out or deleted device: its keys and pending device messages go; when it had device
  // keys, its user's device list changed.
  static void deviceRemoved(ServerState& state, const std::string& userId, const std::string& deviceId);
};

}  // namespace diz::testing::homeserver
