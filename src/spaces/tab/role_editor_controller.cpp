/*
 * Edits one role of a space, or creates one when no existing role was loaded. Setting the space or
 * role id runs load(), which copies a found role into the editable fields; save() checks name and
 * rank, builds the full role from the fields and writes it in a detached coroutine. The table from
 * flagRows() ties the parts together: permissions() lists it for the screen, setPermission() finds
 * flags by its keys and roleSaveRefusal() reads from it which flags are guarded. While the screen
 * lives, finished follows each attempt that passes the first check in save(), and saved precedes
 * it only after a successful write.
 */
#include "spaces/tab/role_editor_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "spaces/role_assignment.h"
#include "spaces/section_service.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace diz::spacenav {

namespace {

using Flag = bool rooms::RolePermissions::*;

// One permission as the screen, the setter and the refusal check see it. The flag is a pointer to
// member, so the same row reads or writes that permission in whichever RolePermissions it is
// applied to. A guarded flag may only be given by someone whose own role has it. Both text arrays
// hold the languages in the same order as the other spaceText calls: German, English, Dutch,
// French, Spanish, Italian, Portuguese.
struct FlagRow {
  const char* key;
  Flag flag;
  bool guarded;
  std::array<const char16_t*, 7> label;
  std::array<const char16_t*, 7> description;
};

// Built once, on the first call. The order of the rows is the order on the screen. A new
// permission needs a row here and a larger array size; without a row it is neither shown, nor
// settable by key, nor checked on save.
const std::array<FlagRow, 8>& flagRows() {
  static const std::array<FlagRow, 8> rows{{
      {"manageRoles",
       &rooms::RolePermissions::manageRoles,
       true,
       {u"Rollen verwalten", u"Manage roles", u"Rollen beheren", u"Gérer les rôles", u"Gestionar roles",
        u"Gestisci ruoli", u"Gerir funções"},
       {u"Kann Rollen erstellen, bearbeiten und löschen", u"Can create, edit and delete roles",
        u"Kan rollen maken, bewerken en verwijderen", u"Peut créer, modifier et supprimer des rôles",
        u"Puede crear, editar y eliminar roles", u"Può creare, modificare ed eliminare ruoli",
        u"Pode criar, editar e eliminar funções"}},
      {"manageChannels",
       &rooms::RolePermissions::manageChannels,
       true,
       {u"Channels verwalten", u"Manage channels", u"Kanalen beheren", u"Gérer les canaux", u"Gestionar canales",
        u"Gestisci canali", u"Gerir canais"},
       {u"Kann Channels erstellen, bearbeiten und löschen", u"Can create, edit and delete channels",
        u"Kan kanalen maken, bewerken en verwijderen", u"Peut créer, modifier et supprimer des canaux",
        u"Puede crear, editar y eliminar canales", u"Può creare, modificare ed eliminare canali",
        u"Pode criar, editar e eliminar canais"}},
      {"kickMembers",
       &rooms::RolePermissions::kickMembers,
       true,
       {u"Mitglieder entfernen", u"Kick members", u"Leden verwijderen", u"Exclure des membres", u"Expulsar miembros",
        u"Rimuovi membri", u"Remover membros"},
       {u"Kann Mitglieder aus dem Space entfernen", u"Can remove members from the space",
        u"Kan leden uit de space verwijderen", u"Peut retirer des membres de l’espace",
        u"Puede quitar miembros del espacio", u"Può rimuovere membri dallo spazio", u"Pode remover membros do espaço"}},
      {"banMembers",
       &rooms::RolePermissions::banMembers,
       true,
       {u"Mitglieder sperren", u"Ban members", u"Leden verbannen", u"Bannir des membres", u"Bloquear miembros",
        u"Banna membri", u"Banir membros"},
       {u"Kann Mitglieder dauerhaft sperren", u"Can ban members permanently", u"Kan leden permanent verbannen",
        u"Peut bannir définitivement des membres", u"Puede bloquear miembros de forma permanente",
        u"Può bannare membri in modo permanente", u"Pode banir membros permanentemente"}},
      {"inviteMembers",
       &rooms::RolePermissions::inviteMembers,
       true,
       {u"Mitglieder einladen", u"Invite members", u"Leden uitnodigen", u"Inviter des membres", u"Invitar miembros",
        u"Invita membri", u"Convidar membros"},
       {u"Kann neue Mitglieder einladen", u"Can invite new members", u"Kan nieuwe leden uitnodigen",
        u"Peut inviter de nouveaux membres", u"Puede invitar a nuevos miembros", u"Può invitare nuovi membri",
        u"Pode convidar novos membros"}},
      {"manageSpace",
       &rooms::RolePermissions::manageSpace,
       true,
       {u"Space verwalten", u"Manage space", u"Space beheren", u"Gérer l’espace", u"Gestionar espacio",
        u"Gestisci spazio", u"Gerir espaço"},
       {u"Kann Space-Einstellungen ändern", u"Can change the space settings", u"Kan space-instellingen wijzigen",
        u"Peut modifier les paramètres de l’espace", u"Puede cambiar los ajustes del espacio",
        u"Può modificare le impostazioni dello spazio", u"Pode alterar as definições do espaço"}},
      {"managePlugins",
       &rooms::RolePermissions::managePlugins,
       false,
       {u"Module verwalten", u"Manage modules", u"Modules beheren", u"Gérer les modules", u"Gestionar módulos",
        u"Gestisci moduli", u"Gerir módulos"},
       {u"Kann Module aktivieren, deaktivieren und konfigurieren", u"Can enable, disable and configure modules",
        u"Kan modules in- en uitschakelen en instellen", u"Peut activer, désactiver et configurer des modules",
        u"Puede activar, desactivar y configurar módulos", u"Può attivare, disattivare e configurare moduli",
        u"Pode ativar, desativar e configurar módulos"}},
      {"manageNotes",
       &rooms::RolePermissions::manageNotes,
       false,
       {u"Notizen verwalten", u"Manage notes", u"Notities beheren", u"Gérer les notes", u"Gestionar notas",
        u"Gestisci note", u"Gerir notas"},
       {u"Kann Notizen erstellen, archivieren und löschen", u"Can create, archive and delete notes",
        u"Kan notities maken, archiveren en verwijderen", u"Peut créer, archiver et supprimer des notes",
        u"Puede crear, archivar y eliminar notas", u"Può creare, archiviare ed eliminare note",
        u"Pode criar, arquivar e eliminar notas"}},
  }};
  return rows;
}

QString higherRoleText() {
  return spaceText({u"Kann keine höhere Rolle bearbeiten", u"Cannot edit a higher role",
                    u"Kan geen hogere rol bewerken", u"Impossible de modifier un rôle supérieur",
                    u"No se puede editar un rol superior", u"Impossibile modificare un ruolo superiore",
                    u"Não é possível editar uma função superior"});
}

QString noPermissionText() {
  return spaceText({u"Keine Berechtigung", u"No permission", u"Geen toestemming", u"Aucune autorisation",
                    u"Sin permiso", u"Nessuna autorizzazione", u"Sem permissão"});
}

}  // namespace

// Works on numbers alone, where a higher position means a higher rank. Positions {5, 8} give 4.
// With {0, 3} the lowest is already below 1, so the result goes above the highest and is 4.
qint64 newRolePosition(const QList<qint64>& positions, const std::optional<qint64>& ownRolePosition) {
  qint64 position = 10;
  if (!positions.isEmpty()) {
    const qint64 lowest = *std::min_element(positions.begin(), positions.end());
    const qint64 highest = *std::max_element(positions.begin(), positions.end());
    position = lowest < 1 ? highest + 1 : lowest - 1;
  }
  // Keeps the new role strictly below the creator's own: for {0, 3} and an own position of 3, the
  // 4 from above becomes 2. Without an own position there is no cap. The result can be negative,
  // as with {0} and an own position of 0, which gives -1.
  if (ownRolePosition && position >= *ownRolePosition) position = *ownRolePosition - 1;
  return position;
}

// Checks in a fixed order, and the first hit decides the message: full level, then rank, then the
// single flags. The result is a text ready to be shown; no value means the save may go on.
std::optional<QString> roleSaveRefusal(qint64 ownLevel, const std::optional<rooms::SpaceRole>& ownRole,
                                       const std::optional<rooms::SpaceRole>& edited,
                                       const rooms::RolePermissions& wanted) {
  if (ownLevel >= 100) return std::nullopt;
  // Equal rank is refused too, so a member cannot edit the very role that gives them their rank. A
  // new role has no edited value and skips this test; its position is limited by newRolePosition()
  // instead.
  if (edited && ownRole && edited->position >= ownRole->position) return higherRoleText();
  // Without an own role the comparison uses a default-constructed set of permissions.
  const rooms::RolePermissions own = ownRole ? ownRole->permissions : rooms::RolePermissions{};
  for (const FlagRow& row : flagRows()) {
    // Looks at the wanted flags as a whole, not at what changed: if the role already had
    // banMembers and the own role lacks it, even a mere renaming is refused until that flag is
    // switched off. Switching a flag off is never refused here, nor is switching on an unguarded
    // one.
    if (row.guarded && wanted.*row.flag && !(own.*row.flag)) return noPermissionText();
  }
  return std::nullopt;
}

RoleEditorController::RoleEditorController(QObject* parent) : QObject(parent) {}

// Loads again with whatever role id is set, so the two ids may be set in either order; the load
// that has both finds the role.
void RoleEditorController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  load();
}

void RoleEditorController::setRoleId(const QString& roleId) {
  if (roleId == m_roleId) return;
  m_roleId = roleId;
  load();
}

// Overwrites name, colour and flags only when the role is found, and edits made before that are
// lost. Otherwise the fields keep their values, which for a new role are the defaults of the
// members, and m_existing stays empty, so save() will create a role.
void RoleEditorController::load() {
  m_existing.reset();
  // isInstalled() must come first: the short circuit keeps instance() from being called without a
  // backend. The result also gates save(), which uses the backend without asking again.
  m_found = backend::DizBackend::isInstalled() && backend::DizBackend::instance().roomsFacade().room(m_spaceId);
  if (m_found && !m_roleId.isEmpty()) {
    const QMap<QString, rooms::SpaceRole> roles = rooms::spaceRoles(m_spaceId);
    if (const auto it = roles.constFind(m_roleId); it != roles.constEnd()) {
      m_existing = *it;
      m_name = it->name;
      m_colour = it->color;
      m_flags = it->permissions;
    }
  }
  emit changed();
}

void RoleEditorController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void RoleEditorController::setColour(const QString& colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  emit changed();
}

// Builds a fresh list on each read, so the "on" values follow m_flags; changed makes QML read it
// again.
QVariantList RoleEditorController::permissions() const {
  QVariantList list;
  for (const FlagRow& row : flagRows()) {
    list.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(row.key)},
                            {QStringLiteral("label"), spaceText(row.label)},
                            {QStringLiteral("description"), spaceText(row.description)},
                            {QStringLiteral("on"), m_flags.*row.flag}});
  }
  return list;
}

// A key that matches no row changes no flag, though changed is emitted all the same. The keys are
// those handed out by permissions().
void RoleEditorController::setPermission(const QString& key, bool on) {
  for (const FlagRow& row : flagRows()) {
    if (key == QLatin1String(row.key)) m_flags.*row.flag = on;
  }
  emit changed();
}

QVariantMap RoleEditorController::texts() const {
  return {
      {QStringLiteral("editTitle"), spaceText({u"Rolle bearbeiten", u"Edit role", u"Rol bewerken", u"Modifier le rôle",
                                               u"Editar rol", u"Modifica ruolo", u"Editar função"})},
      {QStringLiteral("createTitle"), spaceText({u"Rolle erstellen", u"Create role", u"Rol maken", u"Créer un rôle",
                                                 u"Crear rol", u"Crea ruolo", u"Criar função"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("roleName"), spaceText({u"Rollenname", u"Role name", u"Rolnaam", u"Nom du rôle",
                                              u"Nombre del rol", u"Nome del ruolo", u"Nome da função"})},
      {QStringLiteral("roleColour"), spaceText({u"Rollenfarbe", u"Role colour", u"Rolkleur", u"Couleur du rôle",
                                                u"Color del rol", u"Colore del ruolo", u"Cor da função"})},
      {QStringLiteral("permissions"), spaceText({u"Berechtigungen", u"Permissions", u"Rechten", u"Autorisations",
                                                 u"Permisos", u"Autorizzazioni", u"Permissões"})},
      {QStringLiteral("saved"), spaceText({u"Rolle gespeichert", u"Role saved", u"Rol opgeslagen", u"Rôle enregistré",
                                           u"Rol guardado", u"Ruolo salvato", u"Função guardada"})},
  };
}

void RoleEditorController::save() {
  // Ignores the call without a known space and while a write is running, so a double tap cannot
  // create two roles; in these cases finished is not emitted.
  if (!m_found || m_saving) return;
  const QPointer<QObject> screen(this);
  const QString name = m_name.trimmed();
  // The message for a missing name is just the label of the field, taken from texts(), so that key
  // must stay in the map.
  if (name.isEmpty()) {
    ui::SnackBarHost::instance().show(texts().value(QStringLiteral("roleName")).toString(),
                                      ui::SnackBarHost::Kind::Error);
    emit finished();
    return;
  }
  backend::DizBackend& backend = backend::DizBackend::instance();
  const qint64 ownLevel = backend.roomsFacade().ownPowerLevel(m_spaceId);
  const std::optional<QString> own = backend.graph().mirrorService().userId();
  // The own role is looked up only below level 100. From 100 on the refusal check passes without
  // it, and a new role's position is then not capped either.
  const std::optional<rooms::SpaceRole> ownRole =
      ownLevel < 100 && own ? rooms::highestRoleOf(m_spaceId, *own) : std::nullopt;
  // Uses the role as it was loaded for the rank test and the flags as they are now for the
  // permission test.
  if (const std::optional<QString> refusal = roleSaveRefusal(ownLevel, ownRole, m_existing, m_flags)) {
    ui::showSnack(screen, *refusal);
    emit finished();
    return;
  }
  rooms::SpaceRole role;
  if (m_existing) {
    // Starts from the loaded role so that its id, its position and whatever else it carries
    // survive; only name, colour and permissions are replaced below.
    role = *m_existing;
  } else {
    // The id comes from the clock in milliseconds, so two roles made at different moments get
    // different ids without asking anyone for a number.
    role.id = QStringLiteral("role_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    QList<qint64> positions;
    // Reads the roles at the time of saving, not those seen by load(), so roles added in between
    // count for the position.
    for (const rooms::SpaceRole& existing : rooms::spaceRoles(m_spaceId)) positions.append(existing.position);
    role.position = newRolePosition(positions, ownRole ? std::optional<qint64>(ownRole->position) : std::nullopt);
  }
  role.name = name;
  role.color = m_colour;
  role.permissions = m_flags;
  // Set before the coroutine starts, so that a second save() is already turned away while the
  // first write is suspended.
  m_saving = true;
  emit changed();
  const QPointer<RoleEditorController> self(this);
  // Space id and role are passed by value and live in the coroutine's frame: leaving the screen
  // does not disturb a write under way, and later edits of the fields do not change what is
  // written.
  backend::startDetached(
      [](QPointer<RoleEditorController> self, QString spaceId, rooms::SpaceRole role) -> QCoro::Task<void> {
        try {
          co_await rooms::saveRole(spaceId, role);
          // With the screen gone the write stands, but there is nobody left to tell, so message
          // and signals are dropped.
          if (!self) co_return;
          ui::showSnack(QPointer<QObject>(self.data()), self->texts().value(QStringLiteral("saved")).toString());
          emit self->saved(role.id);
        } catch (...) {
          if (!self) co_return;
          ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
          // Frees the screen for another attempt; the fields still hold what was entered.
          self->m_saving = false;
          emit self->changed();
        }
        emit self->finished();
      }(self, m_spaceId, role));
}

}  // namespace diz::spacenav

#include "moc_role_editor_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
