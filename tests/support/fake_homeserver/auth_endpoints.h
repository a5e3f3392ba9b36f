// Versions, registration (the m.login.dummy flow), password login, whoami, logout, password
// change (m.login.password) and filters.
#pragma once

#include "router.h"
#include "server_state.h"

#include <optional>
#include <string>

namespace diz::testing::homeserver {

class AuthEndpoints {
 public:
  static void add(Router& router, ServerState& state);
  // The caller's user-interactive auth by password for purpose, as /account/password and
  // /keys/device_signing/upload take it: the 401 answer with the flow and the session to send
  // next, or none when the body's "auth" completes it; the caller closes the session once the
  // request succeeded.
  struct PasswordAuth {
    std::optional<Reply> refusal;
    std::string session;
  };
  static PasswordAuth passwordAuth(Call& call, ServerState& state, const std::string& purpose);
};

}  // namespace diz::testing::homeserver
