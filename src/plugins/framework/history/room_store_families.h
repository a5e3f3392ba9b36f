#pragma once

// The families whose stores a RoomStoreRegistry hands out, by the key that their catalog entries
// name (RoomToolDescriptor::roomStore, RoomPluginDescriptor::roomStore): each family registers
// how its store is made once at start, and every account makes its registry of the family from
// that. Process-wide, filled before the first account signs in.

#include "plugins/framework/history/room_store.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace diz::plugins {

using RoomStoreMaker =
    std::function<std::shared_ptr<RoomStore>(const QString& roomId, const TimelineStoreParts& parts)>;

// Registers (or replaces) the family's maker.
void registerRoomStoreFamily(const QString& family, RoomStoreMaker maker);
// The family's maker; none for a key nobody registered.
RoomStoreMaker roomStoreMaker(const QString& family);
QStringList registeredRoomStoreFamilies();

// The maker of a store type constructed as Store(roomId, parts).
template <class Store>
RoomStoreMaker roomStoreMakerOf() {
  return [](const QString& roomId, const TimelineStoreParts& parts) { return std::make_shared<Store>(roomId, parts); };
}

}  // namespace diz::plugins
