// Reading a room's history: /messages, one event, its context, and the events related to one.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class HistoryEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
