// Cross-signing: keys/device_signing/upload (user-interactive auth by password once the user has
// a master key, as servers ask since first uploads go without), keys/signatures/upload, and the
// cross-signing part of the keys/query answer.
#pragma once

#include "router.h"
#include "server_state.h"

#include <string>

namespace diz::testing::homeserver {

class SigningEndpoints {
 public:
  static void add(Router& router, ServerState& state);
  // master_keys, self_signing_keys and (for the reader itself) user_signing_keys of the users
  // the answer lists, and the uploaded signatures added to their device keys.
  static void addToQuery(const ServerState& state, const std::string& reader, Json& answer);
};

}  // namespace diz::testing::homeserver
