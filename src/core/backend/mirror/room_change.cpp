/*
 * Tells whether a room's changed types overlap the caller's own; an empty side on either hand
 * never matches.
 */
#include "backend/mirror/room_change.h"

namespace diz::backend {

bool RoomChange::affectsAny(const QStringList& ownTypes) const {
  for (const QString& type : ownTypes) {
    if (types.contains(type)) return true;
  }
  return false;
}

bool RoomChange::affectsAny(const QSet<QString>& ownTypes) const { return types.intersects(ownTypes); }

}  // namespace diz::backend
