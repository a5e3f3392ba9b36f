/*
 * Turns a space's roles into a ready-made list for a QML screen and starts the two actions on
 * them, editing and deleting. refresh() is the one place that fills the found flag, the default
 * role and the list; a new space id or a finished deletion leads back to it, and it ends with
 * changed(), on which bound properties are read again. Methods that test the flag answer false or
 * zero, or do nothing, until a refresh() has found the space. Deletion runs as a detached
 * coroutine that may outlive the controller and reports back through snack bars and signals.
 */
#include "spaces/tab/roles_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "people/role_permission_service.h"
#include "spaces/role_colour.h"
#include "spaces/role_deletion.h"
#include "spaces/space_structure.h"
#include "spaces/tab/space_texts.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>

#include <algorithm>

namespace diz::spacenav {

RolesController::RolesController(QObject* parent) : QObject(parent) {}

void RolesController::setSpaceId(const QString& spaceId) {
  // Setting the same id again does not reload; refresh() has to be called for that.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  refresh();
}

// Rebuilds everything from the backend instead of patching the old list, so an unknown space ends
// with an empty list and m_found false. m_defaultRole then keeps its old value, which is why its
// readers test m_found first.
void RolesController::refresh() {
  m_roles.clear();
  // The order of the two tests matters: without an installed backend the short circuit keeps
  // instance() from being reached. m_found must also be set before the loop below, because
  // memberCountOf() returns 0 while it is false.
  m_found = backend::DizBackend::isInstalled() && backend::DizBackend::instance().roomsFacade().room(m_spaceId);
  if (m_found) {
    m_defaultRole = rooms::defaultRoleId(m_spaceId);
    QList<rooms::SpaceRole> sorted = rooms::spaceRoles(m_spaceId).values();
    // Positions 1, 5, 5 become 5, 5, 1, and the two fives keep the order in which values() gave
    // them. The comparison must stay strict, since std::stable_sort requires that equal elements
    // do not compare as less.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
    for (const rooms::SpaceRole& role : sorted) {
      m_roles.append(QVariantMap{
          {QStringLiteral("id"), role.id},
          {QStringLiteral("name"), role.name},
          {QStringLiteral("color"), rooms::parseRoleColor(role.color)},
          {QStringLiteral("isDefault"), role.id == m_defaultRole},
          {QStringLiteral("members"), texts().value(QStringLiteral("members")).toString() + QStringLiteral(" (") +
                                          QString::number(memberCountOf(role.id)) + QStringLiteral(")")}});
    }
  }
  emit changed();
}

// Worked out at each read and not cached, but a QML binding asks again only after changed(). A
// level of 99 or more is enough by itself; at 50, say, the signed-in user's "manageRoles"
// permission decides, and without a user id the answer is false.
bool RolesController::canManageRoles() const {
  if (!m_found) return false;
  backend::DizBackend& backend = backend::DizBackend::instance();
  if (backend.roomsFacade().ownPowerLevel(m_spaceId) >= 99) return true;
  const std::optional<QString> own = backend.graph().mirrorService().userId();
  return own && people::RolePermissionService::hasPermission(m_spaceId, *own, QStringLiteral("manageRoles"));
}

// Counts joined members and not mere assignments: if three users carry the role in the table and
// one of them has left the space, the result is 2. The table is fetched anew per call, so
// refresh() does this once for each role.
int RolesController::memberCountOf(const QString& roleId) const {
  if (!m_found) return 0;
  const rooms::MemberRoleTable table = rooms::memberRoleAssignments(m_spaceId);
  backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
  int count = 0;
  for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
    if (!it.value().contains(roleId)) continue;
    // The table can name users who are no longer joined or whom the facade does not know; both are
    // passed over.
    const std::optional<backend::DizUser> member = rooms.member(m_spaceId, it.key());
    if (member && member->membership == backend::DizMembership::join) ++count;
  }
  return count;
}

QVariantList RolesController::roles() const { return m_roles; }

// The keys are shared with the QML side and with this class: refresh() reads "members" and the
// deletion reads "deleted". A renamed key raises no error, since value() on a missing key yields
// an empty string.
QVariantMap RolesController::texts() const {
  return {
      {QStringLiteral("title"), spaceText({u"Rollen verwalten", u"Manage roles", u"Rollen beheren", u"Gérer les rôles",
                                           u"Gestionar roles", u"Gestisci ruoli", u"Gerir funções"})},
      {QStringLiteral("notFound"),
       spaceText({u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
                  u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"})},
      {QStringLiteral("noPermission"),
       spaceText({u"Keine Berechtigung", u"No permission", u"Geen toestemming", u"Aucune autorisation", u"Sin permiso",
                  u"Nessuna autorizzazione", u"Sem permissão"})},
      {QStringLiteral("noRoles"), spaceText({u"Keine Rollen vorhanden", u"No roles yet", u"Geen rollen", u"Aucun rôle",
                                             u"No hay roles", u"Nessun ruolo", u"Sem funções"})},
      {QStringLiteral("standard"), spaceText({u"Standard", u"Default", u"Standaard", u"Par défaut", u"Predeterminado",
                                              u"Predefinito", u"Predefinida"})},
      {QStringLiteral("members"),
       spaceText({u"Mitglieder", u"Members", u"Leden", u"Membres", u"Miembros", u"Membri", u"Membros"})},
      {QStringLiteral("deleteTitle"),
       spaceText({u"Rolle löschen", u"Delete role", u"Rol verwijderen", u"Supprimer le rôle", u"Eliminar rol",
                  u"Elimina ruolo", u"Eliminar função"})},
      {QStringLiteral("deleteQuestion"),
       spaceText({u"Möchtest du diese Rolle wirklich löschen?", u"Do you really want to delete this role?",
                  u"Wil je deze rol echt verwijderen?", u"Veux-tu vraiment supprimer ce rôle ?",
                  u"¿Seguro que quieres eliminar este rol?", u"Vuoi davvero eliminare questo ruolo?",
                  u"Quer mesmo eliminar esta função?"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("deleted"), spaceText({u"Rolle gelöscht", u"Role deleted", u"Rol verwijderd", u"Rôle supprimé",
                                             u"Rol eliminado", u"Ruolo eliminato", u"Função eliminada"})},
  };
}

void RolesController::openEditor(const QString& roleId) {
  ui::Navigation* navigation = ui::Navigation::of(this);
  if (!navigation) return;
  QString target = QStringLiteral("/space/") + ui::encodePathSegment(m_spaceId) + QStringLiteral("/roles/edit");
  // An empty id leaves out the query. Otherwise the id is percent-encoded, so that "a&b" becomes
  // "a%26b" and does not end the value early; the encoded bytes are plain ASCII, so fromLatin1
  // loses nothing.
  if (!roleId.isEmpty()) target += QStringLiteral("?roleId=") + QString::fromLatin1(QUrl::toPercentEncoding(roleId));
  navigation->push(target);
}

bool RolesController::mayDelete(const QString& roleId) {
  if (!m_found) return false;
  if (roleId == m_defaultRole) {
    ui::showSnack(QPointer<QObject>(this), rooms::defaultRoleUndeletableText());
    return false;
  }
  return true;
}

void RolesController::deleteRole(const QString& roleId) {
  // Repeats the test of mayDelete() without its notice, so the default role is kept even when a
  // caller skips that question.
  if (!m_found || roleId == m_defaultRole) return;
  const QPointer<RolesController> self(this);
  // The lambda captures nothing and takes its data as parameters, because a coroutine copies its
  // parameters into its own frame, while captures would die with the temporary lambda at the first
  // suspension. The space id is thus also fixed at the time of the call.
  backend::startDetached([](QPointer<RolesController> self, QString spaceId, QString roleId) -> QCoro::Task<void> {
    try {
      co_await rooms::deleteRole(spaceId, roleId);
      // The screen may have been closed during the wait. The role is deleted by then, and nobody
      // is left to tell.
      if (!self) co_return;
      // The list is reloaded before deleted() goes out, so its receivers already see the roles
      // without this one.
      self->refresh();
      ui::showSnack(QPointer<QObject>(self.data()), self->texts().value(QStringLiteral("deleted")).toString());
      emit self->deleted();
    } catch (...) {
      if (!self) co_return;
      ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
    }
    // Reached after success and after a shown error alike, so a busy state in the UI can end here;
    // deleted() marks success alone.
    emit self->finished();
  }(self, m_spaceId, roleId));
}

}  // namespace diz::spacenav

#include "moc_roles_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
