#pragma once

// Whether a member may be written to directly because he shares a space with the own user: the
// space's switch "com.diz.space_anschreiben" (else its default), the member's opt-out
// "com.diz.nicht_anschreiben" in his member state, and the exemptions (an existing direct chat,
// a contact, a manager of the space on either side). Synchronous over cached state; each fails
// with the backend's state error when none is installed.

#include "backend/base/backend_models.h"

#include <QString>

#include <optional>

namespace diz::people {

// The configured community space (VYNORA_COMMUNITY_SPACE); none when unset.
std::optional<QString> communitySpaceId();

// "join_rule" of the room's m.room.join_rules; empty when there is none.
QString joinRuleOf(const QString& roomId);
// The rule when the space sets none: off in the community space, on in a verified-only space
// and in invite-only or knock spaces, off elsewhere.
bool defaultMemberContactAllowed(const QString& spaceId);
bool isMemberContactAllowed(const QString& spaceId);
// The first joined space, in the room's parent order, that lists the room as its child.
std::optional<QString> owningSpaceOf(const backend::DizRoom& room);
// Direct contact is off for the room's space (an unknown room or one without space: true).
bool isMemberContactBlocked(const QString& roomId);
// The member's opt-out in the space, else in the room when one is given.
bool memberOptedOut(const QString& spaceId, const QString& userId, const std::optional<QString>& roomId = {});
// The member's member state carries the opt-out.
bool optOutOf(const std::optional<Json>& memberContent);
bool isSpaceManager(const QString& spaceId, const std::optional<QString>& userId);
bool mayContactMemberInSpace(const QString& spaceId, const QString& userId, bool optedOut);
bool mayContactSpaceMember(const QString& spaceId, const QString& userId, const std::optional<QString>& roomId = {});
bool mayMessageMemberFromRoom(const QString& roomId, const QString& userId);

}  // namespace diz::people
