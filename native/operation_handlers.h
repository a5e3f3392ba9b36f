// The handlers of the operations this library implements, registered once when it starts.
#pragma once

#include "mirror/sync_tuning.h"

namespace diz::native {

class Dispatcher;

// `sync`: the transfer limits of every mirror's sync; the product's library keeps the defaults.
void registerOperationHandlers(Dispatcher& dispatcher, const SyncTuning& sync = {});

}  // namespace diz::native
