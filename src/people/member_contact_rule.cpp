/*
 * Answers from room state, read anew on each call through the installed backend, whether a member
 * may be contacted directly. Questions about a room first look for its space with owningSpaceOf;
 * questions about a space then weigh its switch or default, the member's opt-out and the
 * exemptions. Nothing is remembered between calls.
 */
#include "people/member_contact_rule.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "people/contact_service.h"
#include "people/role_permission_service.h"
#include "people/room_relations.h"

namespace diz::people {

namespace {

backend::DizBackend& installed() { return backend::DizBackend::instance(); }

// The empty default key addresses state that exists once per room; member state is read with the
// user id as key.
std::optional<Json> stateOf(const QString& roomId, const QString& type, const QString& stateKey = QString()) {
  return installed().roomStateAccess().readState(roomId, type, stateKey);
}

// Keeps an explicit false apart from a field that is not set, which lets the caller fall back to a
// default. A value that is no boolean, such as the text "true", counts as not set.
std::optional<bool> boolOf(const std::optional<Json>& content, const char* field) {
  if (!content || !content->is_object()) return std::nullopt;
  const auto value = content->find(field);
  if (value == content->end() || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

const QString kMemberEventType = QStringLiteral("m.room.member");

}  // namespace

std::optional<QString> communitySpaceId() {
  const QString id = qEnvironmentVariable("VYNORA_COMMUNITY_SPACE");
  if (id.isEmpty()) return std::nullopt;
  return id;
}

QString joinRuleOf(const QString& roomId) {
  return backend::nonEmptyTextOf(stateOf(roomId, QStringLiteral("m.room.join_rules")), "join_rule").value_or(QString());
}

bool defaultMemberContactAllowed(const QString& spaceId) {
  // Tested first, so that neither the verified-only mark nor the join rule can turn the default on
  // here. With the variable unset the optional is empty and equals no space id.
  if (spaceId == communitySpaceId()) return false;
  if (backend::isTrueOf(stateOf(spaceId, QStringLiteral("com.diz.verified_only")), "enabled")) return true;
  const QString rule = joinRuleOf(spaceId);
  return rule == QLatin1String("invite") || rule == QLatin1String("knock");
}

bool isMemberContactAllowed(const QString& spaceId) {
  const std::optional<bool> rule = boolOf(stateOf(spaceId, QStringLiteral("com.diz.space_anschreiben")), "enabled");
  // An explicit switch wins in both directions: true allows contact even in the community space,
  // false forbids it even in an invite-only one.
  return rule ? *rule : defaultMemberContactAllowed(spaceId);
}

std::optional<QString> owningSpaceOf(const backend::DizRoom& room) {
  backend::RoomsFacade& rooms = installed().roomsFacade();
  for (const QString& parent : room.parentSpaceIds) {
    const std::optional<backend::DizRoom> space = rooms.room(parent);
    if (!space || space->membership != backend::DizMembership::join) continue;
    // The room naming a parent is not enough, the parent must list the room as well. With parents
    // [A, B], A not joined and B joined and listing the room, the answer is B.
    if (spaceListsChild(parent, room.roomId)) return parent;
  }
  return std::nullopt;
}

bool isMemberContactBlocked(const QString& roomId) {
  const std::optional<backend::DizRoom> room = installed().roomsFacade().room(roomId);
  if (!room) return true;
  const std::optional<QString> space = room->isSpace ? std::optional<QString>(room->roomId) : owningSpaceOf(*room);
  if (!space) return true;
  return !isMemberContactAllowed(*space);
}

bool optOutOf(const std::optional<Json>& memberContent) {
  return backend::isTrueOf(memberContent, "com.diz.nicht_anschreiben");
}

bool memberOptedOut(const QString& spaceId, const QString& userId, const std::optional<QString>& roomId) {
  if (optOutOf(stateOf(spaceId, kMemberEventType, userId))) return true;
  // Either place is enough: an opt-out in the room counts even when the member state in the space
  // carries none.
  return roomId && optOutOf(stateOf(*roomId, kMemberEventType, userId));
}

bool isSpaceManager(const QString& spaceId, const std::optional<QString>& userId) {
  if (!userId) return false;
  // Any one of the three permissions makes a manager.
  for (const char* permission : {"manageSpace", "kickMembers", "banMembers"}) {
    if (RolePermissionService::hasPermission(spaceId, *userId, QLatin1String(permission))) return true;
  }
  return false;
}

bool mayContactMemberInSpace(const QString& spaceId, const QString& userId, bool optedOut) {
  const bool allowed = isMemberContactAllowed(spaceId);
  // The exemptions return before the last line and so outrank both the switch and the opt-out:
  // with contact switched off and the member opted out, an existing direct chat still gives true.
  // Without an exemption the space must allow contact and the member must not have opted out.
  if (installed().roomsFacade().directRoomIdWith(userId)) return true;
  if (ContactService::isContact(userId)) return true;
  if (isSpaceManager(spaceId, installed().graph().mirrorService().userId())) return true;
  if (isSpaceManager(spaceId, userId)) return true;
  return allowed && !optedOut;
}

bool mayContactSpaceMember(const QString& spaceId, const QString& userId, const std::optional<QString>& roomId) {
  return mayContactMemberInSpace(spaceId, userId, memberOptedOut(spaceId, userId, roomId));
}

bool mayMessageMemberFromRoom(const QString& roomId, const QString& userId) {
  const std::optional<backend::DizRoom> room = installed().roomsFacade().room(roomId);
  if (!room) return true;
  const std::optional<QString> space = owningSpaceOf(*room);
  // The rule limits contact made through a space, so without a space there is nothing to forbid.
  // isMemberContactBlocked answers the other way and reports such a room as blocked.
  if (!space) return true;
  return mayContactSpaceMember(*space, userId, roomId);
}

}  // namespace diz::people
