#include "people/space_roles.h"

#include "backend/base/json.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/state/room_state_access.h"
#include "text.h"

namespace diz::people {

namespace {

backend::RoomStateAccess& state() { return backend::DizBackend::instance().roomStateAccess(); }

bool flagOf(const Json& flags, const char* name) {
  const auto value = flags.find(name);
  return value != flags.end() && value->is_boolean() && value->get<bool>();
}

SpaceRole roleOf(const QString& id, const Json& content) {
  SpaceRole role;
  role.id = id;
  if (const std::optional<QString> name = backend::nonEmptyTextOf(content, "name")) role.name = *name;
  if (const std::optional<QString> colour = backend::nonEmptyTextOf(content, "color")) role.colour = *colour;
  const auto position = content.find("position");
  if (position != content.end() && position->is_number_integer()) role.position = position->get<qint64>();
  const auto flags = content.find("permissions");
  if (flags != content.end() && flags->is_object()) {
    RolePermissions& p = role.permissions;
    p.manageRoles = flagOf(*flags, "manageRoles");
    p.manageChannels = flagOf(*flags, "manageChannels");
    p.kickMembers = flagOf(*flags, "kickMembers");
    p.banMembers = flagOf(*flags, "banMembers");
    p.inviteMembers = flagOf(*flags, "inviteMembers");
    p.manageSpace = flagOf(*flags, "manageSpace");
    p.managePlugins = flagOf(*flags, "managePlugins");
    p.manageNotes = flagOf(*flags, "manageNotes");
  }
  return role;
}

}  // namespace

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

QMap<QString, SpaceRole> spaceRoles(const QString& spaceId) {
  QMap<QString, SpaceRole> roles;
  const backend::StateContentMap items = state().readStates(spaceId, QStringLiteral("com.diz.role"));
  for (auto it = items.cbegin(); it != items.cend(); ++it) {
    if (it.key().isEmpty() || !it.value().is_object() || it.value().empty()) continue;
    roles.insert(it.key(), roleOf(it.key(), it.value()));
  }
  return roles;
}

QString defaultRoleId(const QString& spaceId) {
  const std::optional<Json> config = state().readState(spaceId, QStringLiteral("com.diz.role_config"), QString());
  return backend::nonEmptyTextOf(config, "default_role").value_or(QString());
}

QStringList memberRoleIds(const QString& spaceId, const QString& userId) {
  const std::optional<Json> assignments = state().readState(spaceId, QStringLiteral("com.diz.member_roles"), QString());
  QStringList ids;
  for (const QString& id : backend::listTextsOf(assignments, toStdString(userId).c_str())) {
    if (!id.isEmpty() && !ids.contains(id)) ids.append(id);
  }
  return ids;
}

QStringList rolesOfUser(const QString& spaceId, const QString& userId) {
  QStringList ids = memberRoleIds(spaceId, userId);
  const QString fallback = defaultRoleId(spaceId);
  if (!fallback.isEmpty() && !ids.contains(fallback)) ids.append(fallback);
  return ids;
}

}  // namespace diz::people
