// Push rules: the whole set, single rules, their enabled flag and actions.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class PushRuleEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
