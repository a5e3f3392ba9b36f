#pragma once

#include "backend/base/backend_models.h"
#include "people/rooms/bot_accounts.h"

#include <QString>

#include <functional>
#include <optional>

namespace diz::people {

// The room rules a contact request is told by: the app's bots by full user id and the status
// room type unless a caller passes its own; an empty one answers no.
struct ContactRequestRules {
  std::function<bool(const QString& userId)> isBotAccount = rooms::isBotAccount;
  std::function<bool(const backend::DizRoom& room)> isStatusRoom = [](const backend::DizRoom& room) {
    return room.isStatusRoom();
  };
};

// The rule over what it needs: an invitation counts as a contact request not without an
// inviter or from a bot; outside the status rooms not for a room a joined space lists (a space
// always is one); else exactly when the inviter is no contact.
bool isContactRequestBy(const backend::DizRoom& room, const std::optional<QString>& inviter,
                        const std::function<bool(const QString& roomId)>& inJoinedSpace,
                        const std::function<bool(const QString& userId)>& isContact,
                        const ContactRequestRules& rules = {});
// The rule on the installed backend and the contact list. Fails with the backend's state error
// when none is installed.
bool isContactRequest(const backend::DizRoom& room, const ContactRequestRules& rules = {});

}  // namespace diz::people
