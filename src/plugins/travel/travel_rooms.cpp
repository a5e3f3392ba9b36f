/*
 * Picks the account's travel rooms out of the room mirror by filtering ids, then resolves those
 * ids to whole rooms.
 */
#include "plugins/travel/travel_rooms.h"

#include "backend/services/rooms_facade.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/travel/travel_room_store.h"

namespace diz::plugins::travel {

QStringList travelRoomIds(const backend::RoomsFacade& rooms) {
  QStringList ids;
  if (!rooms.isMirrorLoaded()) return ids;
  for (const backend::DizRoom& room : rooms.allRooms()) {
    if (room.membership != backend::DizMembership::join || room.isSpace) continue;
    if (enabledRoomPlugins(room.roomId).contains(kTravelKey)) ids.append(room.roomId);
  }
  return ids;
}

QList<backend::DizRoom> travelRooms(const backend::RoomsFacade& rooms) {
  QList<backend::DizRoom> found;
  for (const QString& id : travelRoomIds(rooms)) {
    // An id the mirror can't resolve is skipped, so this list may be shorter than that of the ids.
    if (std::optional<backend::DizRoom> room = rooms.room(id)) found.append(std::move(*room));
  }
  return found;
}

}  // namespace diz::plugins::travel
