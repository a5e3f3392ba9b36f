#include "people/contact_request.h"

#include "people/contact_service.h"
#include "people/room_relations.h"

namespace diz::people {

bool isContactRequest(const backend::DizRoom& room, const ContactRequestRules& rules) {
  const std::optional<QString> inviter = inviterOfRoom(room);
  if (!inviter || inviter->isEmpty()) return false;
  if (rules.isBotAccount && rules.isBotAccount(*inviter)) return false;
  const bool statusRoom = rules.isStatusRoom && rules.isStatusRoom(room);
  if (!statusRoom) {
    if (room.isSpace) return true;
    if (isInJoinedSpace(room.roomId)) return false;
  }
  return !ContactService::isContact(*inviter);
}

}  // namespace diz::people
