/*
 * Answers two questions about a room by its id, each through the installed backend's rooms facade
 * at the moment of the call.
 */
#include "shared/room_helpers.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"

namespace diz::shared {

bool isRoomAdmin(const QString& roomId) { return backend::DizBackend::instance().roomsFacade().isAdmin(roomId); }

std::optional<backend::DizRoom> roomModelOf(const QString& roomId) {
  return backend::DizBackend::instance().roomsFacade().room(roomId);
}

}  // namespace diz::shared
