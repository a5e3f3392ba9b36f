// The handlers of the operations this library implements, registered once when it starts.
#pragma once

#include "crypto/backup_tuning.h"
#include "mirror/sync_tuning.h"

namespace diz::native {

class Dispatcher;

// `sync`: the transfer limits of every mirror's sync, `backup` those of its key backup; the
// product's library keeps the defaults.
void registerOperationHandlers(Dispatcher& dispatcher, const SyncTuning& sync = {},
                               const crypto::BackupTuning& backup = {});

}  // namespace diz::native
