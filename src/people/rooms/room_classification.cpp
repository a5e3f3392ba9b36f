/*
 * Answers from the rooms facade whether a room is a status room, and leaves the building of the
 * m.direct content to the backend's directChatsWith.
 */
#include "people/rooms/room_classification.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"

namespace diz::rooms {

bool isStatusRoom(const QString& roomId) {
  const std::optional<backend::DizRoom> room = backend::DizBackend::instance().roomsFacade().room(roomId);
  return room && room->isStatusRoom();
}

Json addDirectRoom(const std::optional<Json>& current, const QString& userId, const QString& roomId) {
  return backend::directChatsWith(current, userId, roomId);
}

}  // namespace diz::rooms
