// Registers the operations of the mirror engine: session take-over, opening the mirror, sync,
// rooms, stored picture, room state and account data from the server, outbox, sign-out.
#pragma once

#include "mirror/sync_tuning.h"

namespace diz::native {
class Dispatcher;
// Every mirror these handlers open syncs with `sync`.
void registerMirrorHandlers(Dispatcher& dispatcher, const SyncTuning& sync = {});
}  // namespace diz::native
