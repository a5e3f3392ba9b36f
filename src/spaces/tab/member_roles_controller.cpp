/*
 * Supplies a page of space members with their role chips and a sheet for changing one member's
 * roles. Setting the space id starts a member load and two alignment jobs, which run detached and
 * independently of each other. Names and avatars are kept in the controller from the last
 * successful load, while roles are read from the space on each call of members() and sheetRoles().
 * A role change therefore needs only a signal and no new member load. Coroutines that report back
 * hold a QPointer and test it after waiting, since the page may be closed by then.
 */
#include "spaces/tab/member_roles_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "log/debug_log.h"
#include "people/role_permission_service.h"
#include "people/rooms/room_names.h"
#include "spaces/rank_reconcile.h"
#include "spaces/role_assignment.h"
#include "spaces/role_colour.h"
#include "spaces/space_structure.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

#include <QPointer>

#include <algorithm>

namespace diz::spacenav {

namespace {

// Highest position first. The values leave the map in key order and the sort is stable, so roles
// with equal positions keep a fixed order and rows do not swap places between two calls.
QList<rooms::SpaceRole> rolesByPosition(const QString& spaceId) {
  QList<rooms::SpaceRole> sorted = rooms::spaceRoles(spaceId).values();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
  return sorted;
}

}  // namespace

MemberRolesController::MemberRolesController(QObject* parent) : QObject(parent) {}

void MemberRolesController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  // Set before the two calls below, as both read m_spaceId when they start their coroutines.
  m_spaceId = spaceId;
  loadMembers();
  reconcile();
}

void MemberRolesController::reconcile() {
  if (!backend::DizBackend::isInstalled() || !backend::DizBackend::instance().roomsFacade().room(m_spaceId)) return;
  const QPointer<MemberRolesController> self(this);
  // The levels the checked roles imply, raised where they are missing; the list read again
  // when someone was raised. The channels are aligned beside it.
  backend::startDetached([](QPointer<MemberRolesController> self, QString spaceId) -> QCoro::Task<void> {
    int raised = 0;
    try {
      // Yields how many members were raised; it stays 0 on failure, and then no reload follows.
      raised = co_await rooms::alignPowerLevelsWithRoles(spaceId);
    } catch (const backend::ObjectGone&) {
      // Needs its own handler ahead of the general one, which would otherwise swallow it and log
      // it as a failed alignment.
      throw;
    } catch (...) {
      // Alignment runs in the background without the user asking for it, so a failure goes to the
      // debug log and not into a snack bar.
      log::DebugLog::instance().note(QStringLiteral("Ränge nicht angeglichen in ") + spaceId + QStringLiteral(": ") +
                                     backend::errorText(std::current_exception()));
    }
    // The page may have moved to another space during the wait. That space got its own load from
    // setSpaceId(), so a reload on behalf of the old one is skipped.
    if (self && raised > 0 && self->m_spaceId == spaceId) self->loadMembers();
  }(self, m_spaceId));
  // Takes no pointer to the controller because nothing here is written back; the job needs only
  // its copy of the space id.
  backend::startDetached([](QString spaceId) -> QCoro::Task<void> {
    try {
      co_await rooms::alignChannelMembership(spaceId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      log::DebugLog::instance().note(QStringLiteral("Kanal-Mitgliedschaft nicht angeglichen in ") + spaceId +
                                     QStringLiteral(": ") + backend::errorText(std::current_exception()));
    }
  }(m_spaceId));
}

QVariantMap MemberRolesController::texts() const {
  return {
      {QStringLiteral("title"), spaceText({u"Mitglieder-Rollen", u"Member roles", u"Ledenrollen", u"Rôles des membres",
                                           u"Roles de miembros", u"Ruoli dei membri", u"Funções dos membros"})},
      {QStringLiteral("assign"),
       spaceText({u"Rollen zuweisen", u"Assign roles", u"Rollen toewijzen", u"Attribuer des rôles", u"Asignar roles",
                  u"Assegna ruoli", u"Atribuir funções"})},
      {QStringLiteral("notFound"),
       spaceText({u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
                  u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"})},
      {QStringLiteral("noPermission"),
       spaceText({u"Keine Berechtigung", u"No permission", u"Geen toestemming", u"Pas de permission", u"Sin permiso",
                  u"Nessun permesso", u"Sem permissão"})},
      {QStringLiteral("noRoles"), spaceText({u"Keine Rollen vorhanden", u"No roles available", u"Geen rollen",
                                             u"Aucun rôle", u"No hay roles", u"Nessun ruolo", u"Sem funções"})},
  };
}

bool MemberRolesController::canManageRoles() const {
  if (!backend::DizBackend::isInstalled()) return false;
  backend::DizBackend& backend = backend::DizBackend::instance();
  // Levels 99 and 100 pass without any role; from 98 down the account needs a role that grants
  // "manageRoles".
  if (backend.roomsFacade().ownPowerLevel(m_spaceId) > 98) return true;
  const std::optional<QString> own = backend.graph().mirrorService().userId();
  return own && people::RolePermissionService::hasPermission(m_spaceId, *own, QStringLiteral("manageRoles"));
}

QString MemberRolesController::pageState() const {
  if (!backend::DizBackend::isInstalled() || !backend::DizBackend::instance().roomsFacade().room(m_spaceId)) {
    return QStringLiteral("notFound");
  }
  // Tested before m_loading, so someone without the right sees "noPermission" at once, even while
  // the members are still being fetched.
  if (!canManageRoles()) return QStringLiteral("noPermission");
  return m_loading ? QStringLiteral("loading") : QStringLiteral("list");
}

void MemberRolesController::loadMembers() {
  if (!backend::DizBackend::isInstalled() || !backend::DizBackend::instance().roomsFacade().room(m_spaceId)) return;
  m_loading = true;
  emit changed();
  const QPointer<MemberRolesController> self(this);
  backend::startDetached([](QPointer<MemberRolesController> self, QString spaceId) -> QCoro::Task<void> {
    try {
      const QList<backend::DizUser> members =
          co_await backend::DizBackend::instance().roomsFacade().loadMembers(spaceId);
      if (!self) co_return;
      // Cleared only after the load has succeeded, so a failed one leaves the old rows on the
      // page.
      self->m_members.clear();
      self->m_avatars.clear();
      for (const backend::DizUser& member : members) {
        // Invited people are listed beside those who joined, so they can be given roles before
        // they accept. Any other membership is left out.
        if (member.membership != backend::DizMembership::join && member.membership != backend::DizMembership::invite)
          continue;
        // A display name of blanks only counts as missing and falls back to the short form of the
        // user id. A usable name is kept untrimmed.
        const QString name = member.displayName && !member.displayName->trimmed().isEmpty()
                                 ? *member.displayName
                                 : rooms::shortUserName(member.userId);
        self->m_members.append({member.userId, name});
        if (member.avatarUrl) self->m_avatars.insert(member.userId, member.avatarUrl->toString());
      }
    } catch (...) {
      // The previous list stays.
    }
    // Tested again because a failed load arrives here through the handler, past the check above.
    if (!self) co_return;
    // Ends the loading state after a failure too; otherwise the page would stay on "loading".
    self->m_loading = false;
    emit self->changed();
  }(self, m_spaceId));
}

QVariantList MemberRolesController::members() const {
  QVariantList list;
  if (!backend::DizBackend::isInstalled()) return list;
  // Roles and assignments are read once per call, ahead of the loop, and not once per member.
  const QMap<QString, rooms::SpaceRole> roles = rooms::spaceRoles(m_spaceId);
  const rooms::MemberRoleTable table = rooms::memberRoleAssignments(m_spaceId);
  for (const auto& [userId, name] : m_members) {
    QVariantList chips;
    for (const QString& roleId : table.value(userId)) {
      // An assigned id that is not among the space's roles gets no chip, and the member's other
      // chips still appear.
      if (const auto it = roles.constFind(roleId); it != roles.constEnd())
        chips.append(QVariantMap{{QStringLiteral("name"), it->name},
                                 {QStringLiteral("color"), rooms::parseRoleColor(it->color)}});
    }
    list.append(QVariantMap{{QStringLiteral("userId"), userId},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("avatarUrl"), m_avatars.value(userId)},
                            {QStringLiteral("roles"), chips}});
  }
  return list;
}

// The rank rule is strict: with an own highest position of 5, a role at 4 can be switched, while
// those at 5 and 6 are shown disabled. Level 100 lifts the rule. Level 99 is enough for
// canManageRoles() but still needs an own role here.
QVariantList MemberRolesController::sheetRoles(const QString& userId) const {
  QVariantList rows;
  if (!backend::DizBackend::isInstalled()) return rows;
  backend::DizBackend& backend = backend::DizBackend::instance();
  const bool topAdmin = backend.roomsFacade().ownPowerLevel(m_spaceId) >= 100;
  const std::optional<QString> own = backend.graph().mirrorService().userId();
  // Without a known account or without a role of its own this is empty, and then only level 100
  // enables rows.
  const std::optional<rooms::SpaceRole> ownRole = own ? rooms::highestRoleOf(m_spaceId, *own) : std::nullopt;
  const QStringList held = rooms::memberRoleIds(m_spaceId, userId);
  for (const rooms::SpaceRole& role : rolesByPosition(m_spaceId)) {
    rows.append(QVariantMap{{QStringLiteral("id"), role.id},
                            {QStringLiteral("name"), role.name},
                            {QStringLiteral("checked"), held.contains(role.id)},
                            {QStringLiteral("enabled"), topAdmin || (ownRole && role.position < ownRole->position)}});
  }
  return rows;
}

void MemberRolesController::setRole(const QString& userId, const QString& roleId, bool on) {
  const QPointer<MemberRolesController> self(this);
  backend::startDetached([](QPointer<MemberRolesController> self, QString spaceId, QString userId, QString roleId,
                            bool on) -> QCoro::Task<void> {
    try {
      if (on) {
        co_await rooms::assignRole(spaceId, userId, roleId);
      } else {
        co_await rooms::removeRole(spaceId, userId, roleId);
      }
    } catch (...) {
      if (self) ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
    }
    if (!self) co_return;
    // Both signals follow a failure as well, so the views can return to the roles really held.
    // sheetRoles() is a method and not a property, so changed() alone does not refresh the sheet;
    // roleChanged() tells it to ask again.
    emit self->changed();
    emit self->roleChanged();
  }(self, m_spaceId, userId, roleId, on));
}

}  // namespace diz::spacenav

#include "moc_member_roles_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
