#pragma once

#include "backend/calls/call_manager.h"

namespace diz::backend {

class AccountGraph;

// The call manager's reads and sends over the account's mirror, rooms and state access, and its
// subscription to the rooms' changes and event stream. The graph outlives every use: the
// manager's guards hold it.
CallManager::Ports callPortsOf(AccountGraph& graph);

}  // namespace diz::backend
