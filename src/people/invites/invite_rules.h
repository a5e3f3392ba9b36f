#pragma once

#include "backend/base/backend_models.h"

#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class RoomsFacade;
class StateCache;
}  // namespace diz::backend

namespace diz::invites {

// What the invitation rules ask of the account; each an empty answer when unset.
struct InviteRules {
  // RoomsFacade::inviterOf: the sender of the own member event of a direct invitation.
  std::function<std::optional<QString>(const QString& roomId)> directInviter;
  // A joined space lists the room as its child.
  std::function<bool(const QString& roomId)> inJoinedSpace;
  // The user keeps the id among his contacts.
  std::function<bool(const QString& userId)> isContact;

  // The room's inviter as the summary names it, else the direct inviter; none when empty.
  std::optional<QString> inviterOfRoom(const backend::DizRoom& room) const;
  bool isInJoinedSpace(const QString& roomId) const { return inJoinedSpace && inJoinedSpace(roomId); }
  bool isKnownContact(const QString& userId) const { return isContact && isContact(userId); }
  // An invitation that waits for the user instead of being joined on his behalf: any space and,
  // outside the joined spaces' children, one from a person who is no contact; never one from a
  // bot (the room rules' configured accounts) or without an inviter.
  bool isContactRequest(const backend::DizRoom& room) const;
};

// Whether some joined space lists the room with a non-empty m.space.child content.
bool isInJoinedSpaceOf(const backend::RoomsFacade& rooms, const backend::StateCache& cache, const QString& roomId);

// The rules over an account's rooms and state; `isContact` from the contact list.
InviteRules inviteRulesOver(backend::RoomsFacade& rooms, backend::StateCache& cache,
                            std::function<bool(const QString& userId)> isContact);

}  // namespace diz::invites
