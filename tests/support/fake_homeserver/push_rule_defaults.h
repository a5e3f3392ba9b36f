// The server-default push rules of the Matrix client-server API for one user.
#pragma once

#include "json.h"

#include <string>

namespace diz::testing::homeserver {

// {"override": [...], "content": [...], "room": [], "sender": [], "underride": [...]}
Json defaultPushRules(const std::string& userId, const std::string& localpart);

}  // namespace diz::testing::homeserver
