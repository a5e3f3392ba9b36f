/*
 * Turns the cached state of a space and its channels into sections, roles, channel access and
 * member roles. The parsers yield a value or nothing, and the cached readers drop and log
 * unreadable entries instead of failing. Member roles take a further step: roleAuthorityOf gathers
 * power levels, creator and roles, and checkedMemberRoles keeps an assignment only if its sender
 * was entitled to give it. No results are kept between calls, so each call reads the cached state
 * again. The toJson methods build the matching content, but nothing here writes it.
 */
#include "spaces/space_structure.h"

#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "spaces/channel_visibility.h"

#include <algorithm>
#include <cmath>

namespace diz::rooms {

namespace {

// The state key carries the meaning: a section's or role's id, the channel's id for a channel
// section kept in the space (empty when kept in the channel), the member's id for member roles
// (empty for the shared table), and the child room's id.
const QString kSectionType = QStringLiteral("com.diz.section");
const QString kChannelSectionType = QStringLiteral("com.diz.channel_section");
const QString kRoleType = QStringLiteral("com.diz.role");
const QString kMemberRolesType = QStringLiteral("com.diz.member_roles");
const QString kChildType = QStringLiteral("m.space.child");

// Looked up on every call instead of being stored, so no reference to an account's state access is
// held here.
backend::RoomStateAccess& state() { return backend::DizBackend::instance().roomStateAccess(); }

void logSkipped(const char* kind, const QString& roomId, const QString& stateKey) {
  log::devLog(QStringLiteral("Space"), QString::fromUtf8(kind) + QLatin1Char(' ') + stateKey + QStringLiteral(" in ") +
                                           roomId + QStringLiteral(" übersprungen: unlesbar"));
}

// Room state cannot be deleted, only overwritten or redacted, so null or {} stands for a removed
// entry. An empty array is not covered.
bool isEmptyContent(const Json& content) { return content.is_null() || (content.is_object() && content.empty()); }

// The value under `key` when present and not null.
const Json* field(const Json& content, const char* key) {
  if (!content.is_object()) return nullptr;
  const auto it = content.find(key);
  // The pointer leads into `content` and is valid only as long as that value lives unchanged.
  return it == content.end() || it->is_null() ? nullptr : &*it;
}

std::optional<QString> textFieldOf(const Json& content, const char* key) {
  const Json* value = field(content, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return toQString(value->get_ref<const std::string&>());
}

std::optional<QString> nonEmptySectionId(const std::optional<Json>& content) {
  return backend::nonEmptyTextOf(content, "section_id");
}

}  // namespace

// Strict parsing: a present field of the wrong type rejects the whole section. Missing or null
// fields other than the name fall back to order 0, unrestricted and no roles.
std::optional<SpaceSection> SpaceSection::fromState(const QString& stateKey, const Json& content) {
  if (stateKey.isEmpty() || isEmptyContent(content) || field(content, "name") == nullptr) return std::nullopt;
  const Json* name = field(content, "name");
  const Json* order = field(content, "order");
  const Json* restricted = field(content, "is_restricted");
  const Json* roles = field(content, "allowed_roles");
  // Only whole JSON integers pass as order, so 3 is accepted, while 1.5 and "3" reject the
  // section.
  if (!name->is_string() || (order && !order->is_number_integer()) || (restricted && !restricted->is_boolean()) ||
      (roles && !roles->is_array())) {
    return std::nullopt;
  }
  SpaceSection section;
  section.id = stateKey;
  section.name = toQString(name->get_ref<const std::string&>());
  section.order = order ? order->get<qint64>() : 0;
  section.isRestricted = restricted && restricted->get<bool>();
  if (roles) {
    for (const Json& role : *roles) {
      // One unreadable role drops the section, so a restriction is never applied with a shortened
      // role list: ["a", 5] gives no section, not one open to "a" alone.
      if (!role.is_string()) return std::nullopt;
      section.allowedRoles.append(toQString(role.get_ref<const std::string&>()));
    }
  }
  return section;
}

// Writes the keys fromState reads, so the content can be parsed back. The id is left out because
// it is the state key and must be passed separately.
Json SpaceSection::toJson() const {
  Json roles = Json::array();
  for (const QString& role : allowedRoles) roles.push_back(toStdString(role));
  return Json{{"name", toStdString(name)}, {"order", order}, {"is_restricted", isRestricted}, {"allowed_roles", roles}};
}

// An absent argument keeps the current value. To clear the roles, pass an empty list, not nullopt.
// The id cannot be changed here.
SpaceSection SpaceSection::copyWith(std::optional<QString> newName, std::optional<qint64> newOrder,
                                    std::optional<bool> restricted, std::optional<QStringList> roles) const {
  SpaceSection copy = *this;
  if (newName) copy.name = *newName;
  if (newOrder) copy.order = *newOrder;
  if (restricted) copy.isRestricted = *restricted;
  if (roles) copy.allowedRoles = *roles;
  return copy;
}

// The same eight names appear in allows and fromJson. A new permission has to be added in all
// three, or it is lost on writing, ignored on reading or denied when asked for.
Json RolePermissions::toJson() const {
  return Json{{"manageRoles", manageRoles},     {"manageChannels", manageChannels}, {"kickMembers", kickMembers},
              {"banMembers", banMembers},       {"inviteMembers", inviteMembers},   {"manageSpace", manageSpace},
              {"managePlugins", managePlugins}, {"manageNotes", manageNotes}};
}

Json SpaceRole::toJson() const {
  return Json{{"name", toStdString(name)},
              {"color", toStdString(color)},
              {"position", position},
              {"permissions", permissions.toJson()}};
}

// There is no default case, so compilers can warn about an unhandled enumerator; a value outside
// the enum ends up as "all". ChannelAccess::fromJson reads these names back.
QString writeModeName(ChannelWriteMode mode) {
  switch (mode) {
    case ChannelWriteMode::admins: return QStringLiteral("admins");
    case ChannelWriteMode::roles: return QStringLiteral("roles");
    case ChannelWriteMode::all: break;
  }
  return QStringLiteral("all");
}

Json ChannelAccess::toJson() const {
  const auto listOf = [](const QStringList& ids) {
    Json list = Json::array();
    for (const QString& id : ids) list.push_back(toStdString(id));
    return list;
  };
  return Json{{"allowedRoles", listOf(allowedRoles)},
              {"isRestricted", isRestricted},
              {"writeMode", toStdString(writeModeName(writeMode))},
              {"writeAllowedRoles", listOf(writeAllowedRoles)},
              {"nurGenannteRollen", nurGenannteRollen}};
}

// Names are compared exactly, including case, and an unknown name is denied.
bool RolePermissions::allows(const QString& permission) const {
  const std::pair<const char*, bool> flags[] = {
      {"manageRoles", manageRoles},     {"manageChannels", manageChannels}, {"kickMembers", kickMembers},
      {"banMembers", banMembers},       {"inviteMembers", inviteMembers},   {"manageSpace", manageSpace},
      {"managePlugins", managePlugins}, {"manageNotes", manageNotes},
  };
  for (const auto& [name, on] : flags) {
    if (permission == QLatin1String(name)) return on;
  }
  return false;
}

// A value that is no object gives the default permissions, and missing or null keys keep their
// defaults.
std::optional<RolePermissions> RolePermissions::fromJson(const Json& value) {
  RolePermissions p;
  if (!value.is_object()) return p;
  const std::pair<const char*, bool*> flags[] = {
      {"manageRoles", &p.manageRoles},     {"manageChannels", &p.manageChannels}, {"kickMembers", &p.kickMembers},
      {"banMembers", &p.banMembers},       {"inviteMembers", &p.inviteMembers},   {"manageSpace", &p.manageSpace},
      {"managePlugins", &p.managePlugins}, {"manageNotes", &p.manageNotes}};
  for (const auto& [key, flag] : flags) {
    const Json* v = field(value, key);
    if (v == nullptr) continue;
    // A known key with a non-boolean value, such as "kickMembers": "true", fails the whole set,
    // and SpaceRole::fromState then drops the role. Unknown keys are not looked at.
    if (!v->is_boolean()) return std::nullopt;
    *flag = v->get<bool>();
  }
  return p;
}

// More lenient than the section parser: a missing or mistyped name becomes empty, and an unusable
// color, position or permissions object leaves the default. Only an unreadable flag inside the
// permissions rejects the role.
std::optional<SpaceRole> SpaceRole::fromState(const QString& stateKey, const Json& content) {
  if (stateKey.isEmpty() || isEmptyContent(content) || !content.is_object()) return std::nullopt;
  SpaceRole role;
  role.id = stateKey;
  role.name = textFieldOf(content, "name").value_or(QString());
  role.color = textFieldOf(content, "color").value_or(role.color);
  if (const Json* position = field(content, "position"); position && position->is_number_integer()) {
    role.position = position->get<qint64>();
  }
  if (const Json* permissions = field(content, "permissions"); permissions && permissions->is_object()) {
    const std::optional<RolePermissions> parsed = RolePermissions::fromJson(*permissions);
    if (!parsed) return std::nullopt;
    role.permissions = *parsed;
  }
  return role;
}

ChannelAccess ChannelAccess::fromJson(const Json& content) {
  ChannelAccess access;
  if (!content.is_object()) return access;
  // Copied into an optional because the reader helpers take their content in that form.
  const std::optional<Json> rule = content;
  access.allowedRoles = backend::listTextsOf(rule, "allowedRoles");
  access.writeAllowedRoles = backend::listTextsOf(rule, "writeAllowedRoles");
  access.isRestricted = backend::isTrueOf(rule, "isRestricted");
  access.nurGenannteRollen = backend::isTrueOf(rule, "nurGenannteRollen");
  const std::optional<QString> mode = textFieldOf(content, "writeMode");
  // A missing or unknown mode matches neither line and leaves the default write mode.
  if (mode == QStringLiteral("admins")) access.writeMode = ChannelWriteMode::admins;
  if (mode == QStringLiteral("roles")) access.writeMode = ChannelWriteMode::roles;
  return access;
}

QList<SpaceSection> cachedSections(const QString& spaceId) {
  QList<SpaceSection> sections;
  const backend::StateContentMap entries = state().readStates(spaceId, kSectionType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // Removed entries and entries without a name are skipped silently. What fails after this check
    // is malformed and gets logged.
    if (it.key().isEmpty() || isEmptyContent(it.value()) || field(it.value(), "name") == nullptr) continue;
    if (std::optional<SpaceSection> section = SpaceSection::fromState(it.key(), it.value())) {
      sections.append(std::move(*section));
    } else {
      logSkipped("Bereich", spaceId, it.key());
    }
  }
  // Sections of equal order keep the sequence in which the entries were read, so ties do not
  // change places between calls on the same state.
  std::stable_sort(sections.begin(), sections.end(),
                   [](const SpaceSection& a, const SpaceSection& b) { return a.order < b.order; });
  return sections;
}

// The entry in the space wins. When it is missing or its section id is empty, the channel's own
// state is asked.
std::optional<QString> sectionIdOfChannel(const QString& spaceId, const QString& channelId) {
  if (std::optional<QString> id = nonEmptySectionId(state().readState(spaceId, kChannelSectionType, channelId))) {
    return id;
  }
  return nonEmptySectionId(state().readState(channelId, kChannelSectionType, QString()));
}

std::optional<SpaceSection> sectionOfChannel(const QString& spaceId, const QString& channelId) {
  const std::optional<QString> id = sectionIdOfChannel(spaceId, channelId);
  if (!id) return std::nullopt;
  for (const SpaceSection& section : cachedSections(spaceId)) {
    if (section.id == *id) return section;
  }
  // The id may name a section that was removed or is unreadable; the channel then counts as having
  // none.
  return std::nullopt;
}

ChannelSectionMap channelSections(const QString& spaceId) {
  // Indexed once, so the sections are not read and sorted again for each channel.
  QMap<QString, SpaceSection> byId;
  for (const SpaceSection& section : cachedSections(spaceId)) byId.insert(section.id, section);
  ChannelSectionMap result;
  const backend::StateContentMap entries = state().readStates(spaceId, kChannelSectionType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const std::optional<QString> id = nonEmptySectionId(it.value());
    // Keys are taken as they stand, without checking that the channel is still listed in the
    // space.
    if (!it.key().isEmpty() && id && byId.contains(*id)) result.insert(it.key(), byId.value(*id));
  }
  for (const QString& roomId : backend::DizBackend::instance().roomsFacade().roomsInSpace(spaceId)) {
    // The space's entry has priority, so the room's own state is used only where the first pass
    // gave nothing, which includes an entry naming an unknown section.
    if (result.contains(roomId)) continue;
    const std::optional<QString> id = nonEmptySectionId(state().readState(roomId, kChannelSectionType, QString()));
    if (id && byId.contains(*id)) result.insert(roomId, byId.value(*id));
  }
  return result;
}

QMap<QString, SpaceRole> spaceRoles(const QString& spaceId) {
  QMap<QString, SpaceRole> roles;
  const backend::StateContentMap entries = state().readStates(spaceId, kRoleType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (it.key().isEmpty() || isEmptyContent(it.value())) continue;
    if (std::optional<SpaceRole> role = SpaceRole::fromState(it.key(), it.value())) {
      roles.insert(it.key(), *role);
    } else {
      logSkipped("Rolle", spaceId, it.key());
    }
  }
  return roles;
}

// An empty result means that no default role is set; rolesOfUser relies on this.
QString defaultRoleId(const QString& spaceId) {
  const std::optional<Json> config = state().readState(spaceId, QStringLiteral("com.diz.role_config"), QString());
  return config ? textFieldOf(*config, "default_role").value_or(QString()) : QString();
}

// The user's own entry comes first, then "users_default", then 0. A user entry that is no number,
// such as "100" in quotes, is passed over in favour of the default.
qint64 RoleAuthority::levelOf(const QString& userId) const {
  if (!powerLevels || !powerLevels->is_object()) return 0;
  if (const Json* users = field(*powerLevels, "users"); users && users->is_object()) {
    const auto it = users->find(toStdString(userId));
    // Fractions are cut, not rounded, so 99.9 counts as 99 and does not reach the owner level of
    // 100.
    if (it != users->end() && it->is_number()) return qint64(std::trunc(it->get<double>()));
  }
  if (const Json* fallback = field(*powerLevels, "users_default"); fallback && fallback->is_number()) {
    return qint64(std::trunc(fallback->get<double>()));
  }
  return 0;
}

bool RoleAuthority::isOwner(const QString& userId) const {
  // The creator may be unknown, so an empty id must be turned away before the comparison or it
  // could match an empty creator.
  if (userId.isEmpty()) return false;
  return userId == creatorId || (powerLevels && levelOf(userId) >= 100);
}

namespace {

// The lowest level whose assignments can count without being owner. Owners start at 100, which
// leaves exactly 99 for admins.
constexpr qint64 kAdminLevel = 99;

QStringList roleIdsOf(const Json& list) {
  QStringList texts;
  if (!list.is_array()) return texts;
  for (const Json& element : list) {
    // Elements that are no texts are kept in their JSON form, so ["a", "a", 5, ""] becomes "a" and
    // "5": duplicates and empty ids are dropped.
    const QString id = element.is_string() ? toQString(element.get<std::string>()) : toQString(element.dump());
    if (!id.isEmpty() && !texts.contains(id)) texts.append(id);
  }
  return texts;
}

// Keeps the order and removes only what the sender may not give, so an unchanged size means that
// every role counted.
QStringList countedRoles(const RoleAuthority& authority, const QString& sender, const QString& userId,
                         const QStringList& roleIds) {
  QStringList counted;
  for (const QString& role : roleIds) {
    if (authority.mayGive(sender, userId, role)) counted.append(role);
  }
  return counted;
}

}  // namespace

// An owner may give any role. An admin at 99 may give a role implying level 50 to anyone, but one
// implying 99 only to a member whose own level is already 99 or more. Without power levels only
// the creator's assignments count.
bool RoleAuthority::mayGive(const QString& sender, const QString& userId, const QString& roleId) const {
  if (sender.isEmpty()) return false;
  if (isOwner(sender)) return true;
  if (!powerLevels) return false;
  const qint64 senderLevel = levelOf(sender);
  if (senderLevel < kAdminLevel) return false;
  const qint64 rank = roleImpliedLevel(roles, roleId);
  if (rank < senderLevel) return true;
  // A role of the admin's own rank: it counts only where the server already holds the member at
  // that rank, so no admin makes another one by the table alone.
  return levelOf(userId) >= rank;
}

// Collects everything the checks need in one go, so testing many members reads no further state.
// An unknown room or creator leaves creatorId at its default.
RoleAuthority roleAuthorityOf(const QString& spaceId) {
  RoleAuthority authority;
  authority.powerLevels = state().readState(spaceId, QStringLiteral("m.room.power_levels"), QString());
  const std::optional<backend::DizRoom> room = backend::DizBackend::instance().roomsFacade().room(spaceId);
  if (room && room->creatorId) authority.creatorId = *room->creatorId;
  authority.roles = spaceRoles(spaceId);
  return authority;
}

// Merges the shared table, stored under the empty key, with the members' single entries. Each is
// judged by its own sender, and a member left without a counted role gets no entry at all.
MemberRoleTable checkedMemberRoles(const backend::StateSenderMap& entries, const RoleAuthority& authority) {
  MemberRoleTable table;
  const auto shared = entries.constFind(QString());
  if (shared != entries.cend()) {
    const Json* assignments = field(shared->content, "assignments");
    if (assignments && assignments->is_object()) {
      for (auto it = assignments->begin(); it != assignments->end(); ++it) {
        const QString user = toQString(it.key());
        const QStringList counted = countedRoles(authority, shared->sender, user, roleIdsOf(it.value()));
        if (!counted.isEmpty()) table.insert(user, counted);
      }
    }
  }
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // The shared table wins only where a role counted. If a sender at level 50 names Ann there,
    // that is dropped, and her single entry still counts when an owner sent it.
    if (it.key().isEmpty() || table.contains(it.key())) continue;
    const Json* roles = field(it.value().content, "roles");
    if (!roles) continue;
    const QStringList counted = countedRoles(authority, it.value().sender, it.key(), roleIdsOf(*roles));
    if (!counted.isEmpty()) table.insert(it.key(), counted);
  }
  return table;
}

// All or nothing, unlike checkedMemberRoles: one role that would not count makes the whole shared
// table fail. A missing table passes, since it has no wrong entry.
bool centralTableTrusted(const backend::StateSenderMap& entries, const RoleAuthority& authority) {
  const auto shared = entries.constFind(QString());
  if (shared == entries.cend()) return true;
  if (authority.isOwner(shared->sender)) return true;
  if (!authority.powerLevels) return false;
  // Checked before the assignments, so a table from a sender below 99 fails even when it names
  // nobody.
  if (authority.levelOf(shared->sender) < kAdminLevel) return false;
  const Json* assignments = field(shared->content, "assignments");
  if (!assignments || !assignments->is_object()) return true;
  for (auto it = assignments->begin(); it != assignments->end(); ++it) {
    const QString user = toQString(it.key());
    const QStringList named = roleIdsOf(it.value());
    // If an admin at 99 names two roles for a member at level 0 and one of them implies 99, only
    // one of two counts and the result is false.
    if (countedRoles(authority, shared->sender, user, named).size() != named.size()) return false;
  }
  return true;
}

MemberRoleTable memberRoleAssignments(const QString& spaceId) {
  return checkedMemberRoles(state().readStatesWithSender(spaceId, kMemberRolesType), roleAuthorityOf(spaceId));
}

QStringList memberRoleIds(const QString& spaceId, const QString& userId) {
  // Builds the table of the whole space for one member; for several members, call
  // memberRoleAssignments once. The default role is not included.
  return memberRoleAssignments(spaceId).value(userId);
}

QStringList rolesOfUser(const QString& spaceId, const QString& userId, const std::optional<MemberRoleTable>& table) {
  QStringList roles =
      table && table->contains(userId) ? table->value(userId) : memberRoleAssignments(spaceId).value(userId);
  const QString defaultRole = defaultRoleId(spaceId);
  // The default role applies to everyone without an assignment, so no sender is checked; it is
  // added only if not already held.
  if (!defaultRole.isEmpty() && !roles.contains(defaultRole)) roles.append(defaultRole);
  return roles;
}

ChannelAccess channelAccessOf(const QString& channelId) {
  const std::optional<Json> rule = state().readState(channelId, QStringLiteral("com.diz.channel_access"), QString());
  return rule ? ChannelAccess::fromJson(*rule) : ChannelAccess{};
}

QStringList spaceChildIds(const QString& spaceId) {
  QStringList ids;
  const backend::StateContentMap children = state().readStates(spaceId, kChildType);
  for (auto it = children.cbegin(); it != children.cend(); ++it) {
    // A child entry with emptied content is a removed child, though its key is still in the state.
    if (!isEmptyContent(it.value())) ids.append(it.key());
  }
  return ids;
}

bool isInJoinedSpace(const QString& roomId) {
  backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
  // False can also mean that the rooms are not loaded yet, so it is no proof that the room lies
  // outside every space.
  if (!rooms.isMirrorLoaded()) return false;
  for (const backend::DizRoom& room : rooms.allRooms()) {
    if (!room.isSpace || room.membership != backend::DizMembership::join) continue;
    // Looks at direct children only: a room in a nested space is found through that space, and
    // only when it is joined too.
    const std::optional<Json> child = state().readState(room.roomId, kChildType, roomId);
    if (child && !isEmptyContent(*child)) return true;
  }
  return false;
}

}  // namespace diz::rooms
