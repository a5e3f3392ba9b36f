/*
 * Fills the one dispatcher with handlers by passing it to each area's registration function in
 * turn. The mirror area alone also receives the two tunings, for sync and for key backup; the
 * other areas get nothing but the dispatcher.
 */
#include "operation_handlers.h"

#include "exchange/backup_handlers.h"
#include "exchange/exchange_handlers.h"
#include "exchange/migration_handlers.h"
#include "exchange/signing_handlers.h"
#include "mirror/mirror_handlers.h"
#include "room/room_handlers.h"
#include "runtime/dispatcher.h"
#include "timeline/timeline_handlers.h"

namespace diz::native {

// Operations without a handler answer the dispatcher's "noch nicht verfügbar".
void registerOperationHandlers(Dispatcher& dispatcher, const SyncTuning& sync, const crypto::BackupTuning& backup) {
  registerMirrorHandlers(dispatcher, sync, backup);
  registerTimelineHandlers(dispatcher);
  registerRoomHandlers(dispatcher);
  registerExchangeHandlers(dispatcher);
  registerSigningHandlers(dispatcher);
  registerBackupHandlers(dispatcher);
  registerMigrationHandlers(dispatcher);
}

}  // namespace diz::native
