// Registers the operations of the mirror engine: session take-over, opening the mirror, sync,
// rooms, stored picture, room state and account data from the server, outbox, sign-out.
#pragma once

#include "crypto/backup_tuning.h"
#include "mirror/sync_tuning.h"

namespace diz::native {
class Dispatcher;
// Every mirror these handlers open syncs with `sync` and backs its keys up with `backup`.
void registerMirrorHandlers(Dispatcher& dispatcher, const SyncTuning& sync = {},
                            const crypto::BackupTuning& backup = {});
}  // namespace diz::native
