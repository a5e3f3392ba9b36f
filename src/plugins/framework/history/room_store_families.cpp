/*
 * Lists the registered family keys in sorted order, since the hash has none.
 */
#include "plugins/framework/history/room_store_families.h"

namespace diz::plugins {

QStringList RoomStoreFamilies::keys() const {
  QStringList keys = m_makers.keys();
  keys.sort();
  return keys;
}

}  // namespace diz::plugins
