#pragma once

// The families whose stores a RoomStoreRegistry hands out, by the key that their catalog entries
// name (RoomToolDescriptor::roomStore, RoomPluginDescriptor::roomStore): each family registers
// how its store is made once at start (FamilyRegistry::addRoomStore), into the app's table, which
// the account's start hands to its AccountTimelineStores.

#include "plugins/framework/history/room_store.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace diz::plugins {

using RoomStoreMaker =
    std::function<std::shared_ptr<RoomStore>(const QString& roomId, const TimelineStoreParts& parts)>;

class RoomStoreFamilies {
 public:
  // Registers (or replaces) the family's maker.
  void add(const QString& family, const RoomStoreMaker& maker) { m_makers.insert(family, maker); }
  // The family's maker; none for a key nobody registered.
  RoomStoreMaker maker(const QString& family) const { return m_makers.value(family); }
  // The registered keys, sorted.
  QStringList keys() const;

 private:
  QHash<QString, RoomStoreMaker> m_makers;
};

// The maker of a store type constructed as Store(roomId, parts).
template <class Store>
RoomStoreMaker roomStoreMakerOf() {
  return [](const QString& roomId, const TimelineStoreParts& parts) { return std::make_shared<Store>(roomId, parts); };
}

}  // namespace diz::plugins
