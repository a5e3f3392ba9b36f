/*
 * Sorts an invitation into contact request or not, from its inviter, the kind of room and the
 * contact list. isContactRequest hands the live lookups to isContactRequestBy, whose checks run in
 * order and stop at the first that decides.
 */
#include "people/contact_request.h"

#include "people/contact_service.h"
#include "people/room_relations.h"

namespace diz::people {

bool isContactRequestBy(const backend::DizRoom& room, const std::optional<QString>& inviter,
                        const std::function<bool(const QString& roomId)>& inJoinedSpace,
                        const std::function<bool(const QString& userId)>& isContact, const ContactRequestRules& rules) {
  if (!inviter || inviter->isEmpty()) return false;
  if (rules.isBotAccount && rules.isBotAccount(*inviter)) return false;
  const bool statusRoom = rules.isStatusRoom && rules.isStatusRoom(room);
  // Status rooms skip both room checks, so from here the contact list alone decides.
  if (!statusRoom) {
    if (room.isSpace) return true;
    if (inJoinedSpace && inJoinedSpace(room.roomId)) return false;
  }
  // Without an isContact function the inviter counts as unknown, which gives true.
  return !(isContact && isContact(*inviter));
}

bool isContactRequest(const backend::DizRoom& room, const ContactRequestRules& rules) {
  return isContactRequestBy(
      room, inviterOfRoom(room), [](const QString& roomId) { return isInJoinedSpace(roomId); },
      [](const QString& userId) { return ContactService::isContact(userId); }, rules);
}

}  // namespace diz::people
