// Versions, registration (the m.login.dummy flow), password login, whoami, logout, password
// change (m.login.password) and filters.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class AuthEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
