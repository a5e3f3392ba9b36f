// Reporting an event to the server's administrators (POST /rooms/{roomId}/report/{eventId}).
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class ReportEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
