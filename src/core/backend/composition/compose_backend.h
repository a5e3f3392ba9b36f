#pragma once

#include "backend/composition/backend_slots.h"
#include "backend/storage/device_stores.h"

#include <QString>

namespace diz::backend {

class AccountGraph;

// Builds the signed-in account's graph (its caches, the holder of its mirror handle, its outbox
// and slots, the services) and installs it as the backend; answers the installed graph. Each
// call replaces the earlier account, whose graph goes once no call runs on it any more.
// `startSlots` are the start sequence's slots; the graph fills its own. `stores` are the
// device's, the same for every account (see AccountGraph::Options). Does no input or output and
// does not fail.
AccountGraph& composeBackend(QString homeServer, BackendSlots startSlots = {}, DeviceStores stores = {});

}  // namespace diz::backend
