// The signed-in device behind a request: who acts, and who looks at events.
#pragma once

#include <string>

namespace diz::testing::homeserver {

struct UserDevice {
  std::string userId;
  std::string deviceId;
};

}  // namespace diz::testing::homeserver
