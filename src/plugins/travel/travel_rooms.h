#pragma once

// The travel rooms of the signed-in account: joined rooms, not spaces, whose switched-on tools
// include "travel" (a "com.diz.room_plugin" entry or the older trip-room marker).

#include "backend/base/backend_models.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace diz::backend {
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins::travel {

// The ids in the room mirror's order; empty while the mirror is not loaded.
QStringList travelRoomIds(const backend::RoomsFacade& rooms);
// The room of each of those ids that the mirror knows, in that order.
QList<backend::DizRoom> travelRooms(const backend::RoomsFacade& rooms);

}  // namespace diz::plugins::travel
