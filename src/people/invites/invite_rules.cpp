/*
 * Finds an invitation's inviter and whether a joined space lists the room, and passes both to the
 * shared contact request rule. inviteRulesOver ties the questions to one account; its callbacks
 * refer to the facade and the cache, so the rules must not outlive either.
 */
#include "people/invites/invite_rules.h"

#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "people/contact_request.h"

namespace diz::invites {

namespace {

const QString kSpaceChildType = QStringLiteral("m.space.child");

}  // namespace

std::optional<QString> InviteRules::inviterOfRoom(const backend::DizRoom& room) const {
  if (room.inviterId && !room.inviterId->isEmpty()) return room.inviterId;
  // Asked only when the summary names nobody; an empty id from here counts as no inviter too.
  std::optional<QString> direct = directInviter ? directInviter(room.roomId) : std::nullopt;
  if (direct && !direct->isEmpty()) return direct;
  return std::nullopt;
}

bool InviteRules::isContactRequest(const backend::DizRoom& room) const {
  return people::isContactRequestBy(room, inviterOfRoom(room), inJoinedSpace, isContact);
}

bool isInJoinedSpaceOf(const backend::RoomsFacade& rooms, const backend::StateCache& cache, const QString& roomId) {
  for (const backend::DizRoom& space : rooms.allRooms()) {
    if (!space.isSpace || space.membership != backend::DizMembership::join) continue;
    const std::optional<backend::StateItems> children = cache.statesOfType(space.roomId, kSpaceChildType);
    // Nothing cached for this space says nothing about the others, so the search goes on.
    if (!children) continue;
    const backend::StateRecord* child = children->find(roomId);
    // Matrix removes a space child by emptying its content while the state event remains:
    // {"via":["x"]} counts as listed, {} does not.
    if (child && child->content.is_object() && !child->content.empty()) return true;
  }
  return false;
}

InviteRules inviteRulesOver(backend::RoomsFacade& rooms, backend::StateCache& cache,
                            std::function<bool(const QString& userId)> isContact) {
  InviteRules rules;
  rules.directInviter = [&rooms](const QString& roomId) { return rooms.inviterOf(roomId); };
  rules.inJoinedSpace = [&rooms, &cache](const QString& roomId) { return isInJoinedSpaceOf(rooms, cache, roomId); };
  rules.isContact = std::move(isContact);
  return rules;
}

}  // namespace diz::invites
