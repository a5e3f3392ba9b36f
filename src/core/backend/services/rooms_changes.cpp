/*
 * Forwards the changed signals of the mirror and the cache to its own through signal-to-signal
 * connections, which Qt drops when either end is destroyed.
 */
#include "backend/services/rooms_changes.h"

#include "backend/mirror/room_mirror.h"
#include "backend/state/state_cache.h"

namespace diz::backend {

RoomsChanges::RoomsChanges(RoomMirror& mirror, StateCache& cache) {
  connect(&mirror, &RoomMirror::changed, this, &RoomsChanges::changed);
  connect(&cache, &StateCache::changed, this, &RoomsChanges::changed);
}

}  // namespace diz::backend

#include "moc_rooms_changes.cpp"  // NOLINT(bugprone-suspicious-include): moc output
