/*
 * Takes a role out of everything that names it and then clears its definition. A pure planning
 * function first works out the changes from a snapshot, and only then are they written one after
 * another: assignments, channels, sections and last the definition. If a write throws midway, the
 * role is therefore still defined and the deletion can be started again.
 */
#include "spaces/role_deletion.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/role_assignment.h"
#include "spaces/section_service.h"
#include "spaces/space_backend.h"
#include "ui/i18n.h"

namespace diz::rooms {

// Only compares and copies, without writing anything. The plan holds just the entries that change;
// a role nobody uses gives an empty plan, and assignments stays unset so that the table is not
// rewritten for nothing.
RoleDeletionPlan planRoleDeletion(const QString& roleId, const MemberRoleTable& table,
                                  const QList<QPair<QString, ChannelAccess>>& channels,
                                  const QList<SpaceSection>& sections,
                                  const std::function<bool(const QString& sectionId)>& hasOwnKey) {
  RoleDeletionPlan plan;
  MemberRoleTable cleaned = table;
  bool assignmentsChanged = false;
  for (auto it = cleaned.begin(); it != cleaned.end(); ++it) {
    // Users who lose their last role stay in the table with an empty list.
    if (it.value().removeAll(roleId) > 0) assignmentsChanged = true;
  }
  if (assignmentsChanged) plan.assignments = cleaned;

  for (const auto& [channelId, current] : channels) {
    ChannelAccess access = current;
    bool changed = false;
    if (access.isRestricted && access.allowedRoles.contains(roleId)) {
      access.allowedRoles.removeAll(roleId);
      // Without any allowed role it stays restricted: closed, never opened to everyone.
      changed = true;
    }
    if (access.writeMode == ChannelWriteMode::roles && access.writeAllowedRoles.contains(roleId)) {
      access.writeAllowedRoles.removeAll(roleId);
      // Writing behaves differently from access here: with [r1, r2] the deletion of r1 leaves [r2]
      // in roles mode, but with [r1] alone the mode falls back to all, so everyone the channel
      // admits may write.
      if (access.writeAllowedRoles.isEmpty()) access.writeMode = ChannelWriteMode::all;
      changed = true;
    }
    if (changed) plan.channels.append({channelId, access});
  }

  for (const SpaceSection& section : sections) {
    if (!section.isRestricted || !section.allowedRoles.contains(roleId)) continue;
    QStringList remaining = section.allowedRoles;
    remaining.removeAll(roleId);
    // A section with its own key that would lose its last role stays as it is.
    if (remaining.isEmpty() && hasOwnKey && hasOwnKey(section.id)) continue;
    // Deleting r1 from [r1, r2] keeps the section restricted to r2. With r1 alone and no own key,
    // the restriction is dropped together with the role.
    plan.sections.append(section.copyWith(std::nullopt, std::nullopt, !remaining.isEmpty(), remaining));
  }
  return plan;
}

QString defaultRoleUndeletableText() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Standard-Rolle kann nicht gelöscht werden", u"The default role cannot be deleted",
       u"De standaardrol kan niet worden verwijderd", u"Le rôle par défaut ne peut pas être supprimé",
       u"El rol predeterminado no se puede eliminar", u"Il ruolo predefinito non può essere eliminato",
       u"A função predefinida não pode ser eliminada"}));
}

QCoro::Task<void> deleteRole(QString spaceId, QString roleId) {
  // Tested before anything is read or written, so a refusal leaves the space untouched. The
  // default role is what highestRoleOf falls back to for users without an assignment.
  if (roleId == defaultRoleId(spaceId)) throw backend::UserMessageError(defaultRoleUndeletableText());
  backend::AccountGraph& graph = spaceGraph();
  QList<QPair<QString, ChannelAccess>> channels;
  for (const QString& channelId : graph.roomsFacade().roomsInSpace(spaceId))
    channels.append({channelId, channelAccessOf(channelId)});
  backend::VaultRingStore& rings = graph.vaultRingStore();
  const RoleDeletionPlan plan =
      planRoleDeletion(roleId, memberRoleAssignments(spaceId), channels, cachedSections(spaceId),
                       [&rings, spaceId](const QString& sectionId) {
                         return rings.isVaultEnabled(backend::composeRingId(spaceId, sectionId));
                       });
  if (plan.assignments) co_await writeMemberRoles(spaceId, *plan.assignments);
  for (const auto& [channelId, access] : plan.channels) co_await writeChannelAccess(channelId, access);
  for (const SpaceSection& section : plan.sections) co_await saveSection(spaceId, section);
  // State events are overwritten, not removed, so an empty object under the role's id stands for
  // the deleted role.
  const Json deleted = Json::object();
  // Comes last on purpose of order: cleared earlier, a failure in the writes above would leave
  // assignments and channels naming a role that is no longer defined.
  co_await spaceGraph().roomStateAccess().writeState(spaceId, QStringLiteral("com.diz.role"), roleId, deleted);
}

}  // namespace diz::rooms
