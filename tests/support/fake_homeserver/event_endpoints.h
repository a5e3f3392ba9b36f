// Writing and reading room events: send, state (one event or all), redact.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class EventEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
