// The home server's plugin services beside the client-server API: the time service's board calls
// (POST /zeit/umziehen, POST /zeit/brett/loeschen) and the video service's tidy-up
// (POST /videokurse/abgleich). A refusal answers a status other than 200 with {"fehler": text}.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class PluginServiceEndpoints {
 public:
  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
