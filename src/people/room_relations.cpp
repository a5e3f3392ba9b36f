/*
 * Answers from the installed backend who invited the own user and whether spaces list a room.
 * isInJoinedSpace puts the question of spaceListsChild to the joined spaces and stops at the first
 * hit.
 */
#include "people/room_relations.h"

#include "backend/base/json.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"

namespace diz::people {

using backend::DizBackend;

std::optional<QString> inviterOfRoom(const backend::DizRoom& room) {
  if (room.inviterId && !room.inviterId->isEmpty()) return room.inviterId;
  return DizBackend::instance().roomsFacade().inviterOf(room.roomId);
}

bool spaceListsChild(const QString& spaceId, const QString& roomId) {
  const std::optional<Json> child =
      DizBackend::instance().roomStateAccess().readState(spaceId, QStringLiteral("m.space.child"), roomId);
  // Matrix state is taken back by emptying its content, so a child event that exists as {} gives
  // false.
  return child && !child->is_null() && !child->empty();
}

bool isInJoinedSpace(const QString& roomId) {
  const QList<backend::DizRoom> rooms = DizBackend::instance().roomsFacade().allRooms();
  for (const backend::DizRoom& space : rooms) {
    if (space.isSpace && space.membership == backend::DizMembership::join && spaceListsChild(space.roomId, roomId)) {
      return true;
    }
  }
  return false;
}

}  // namespace diz::people
