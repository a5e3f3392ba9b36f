#include "plugins/framework/history/room_store_families.h"

#include <QHash>

namespace diz::plugins {

namespace {

QHash<QString, RoomStoreMaker>& makers() {
  static QHash<QString, RoomStoreMaker> table;
  return table;
}

}  // namespace

void registerRoomStoreFamily(const QString& family, RoomStoreMaker maker) { makers().insert(family, std::move(maker)); }

RoomStoreMaker roomStoreMaker(const QString& family) { return makers().value(family); }

QStringList registeredRoomStoreFamilies() {
  QStringList keys = makers().keys();
  keys.sort();
  return keys;
}

}  // namespace diz::plugins
