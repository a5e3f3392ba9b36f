/*
 * Backs the section management screen. The section and role lists are read afresh on each call,
 * while the controller itself holds just the space id and a room snapshot taken when that id is
 * set. Edits go to the shared rail state, whose change signal is passed on so that QML reads the
 * notifying properties again. Sections come from the space selected in the rail, so the list stays
 * empty while that is not the screen's space. Wiping runs detached and checks after each wait that
 * the controller still exists.
 */
#include "spaces/tab/sections_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <algorithm>

namespace diz::spacenav {

namespace {

// The lowest own power level that manages: 50 does, 49 does not.
constexpr qint64 kManagerLevel = 50;

// Room ids carry characters such as "!" and ":", so an id is encoded before it becomes one segment
// of a navigation path.
QString encoded(const QString& id) { return ui::encodePathSegment(id); }

// Sets all five keys, so QML finds an empty subtitle and a false divider instead of undefined
// values.
QVariantMap menuEntry(const QString& id, const QString& label, bool danger = false) {
  return {{QStringLiteral("id"), id},
          {QStringLiteral("label"), label},
          {QStringLiteral("subtitle"), QString()},
          {QStringLiteral("danger"), danger},
          {QStringLiteral("divider"), false}};
}

}  // namespace

QString wipeReportText(const rooms::WipeReport& report) {
  // A wipe that did not fully succeed shows no counts, even when some entries were cleared.
  if (!report.succeeded())
    return spaceText(
        {u"Nicht alles konnte gelöscht werden. Bitte erneut versuchen, solange die Sicherung noch vorliegt.",
         u"Not everything could be deleted. Please try again while the backup is still at hand.",
         u"Niet alles kon worden verwijderd. Probeer het opnieuw zolang de back-up er nog is.",
         u"Tout n’a pas pu être supprimé. Réessaie tant que la sauvegarde est encore disponible.",
         u"No se pudo eliminar todo. Vuelve a intentarlo mientras aún tengas la copia de seguridad.",
         u"Non è stato possibile eliminare tutto. Riprova finché hai ancora il backup.",
         u"Não foi possível eliminar tudo. Tenta de novo enquanto ainda tens a cópia de segurança."});
  const QString entries = QString::number(report.entriesCleared);
  const QString members = QString::number(report.membersRemoved);
  // The placeholders are the same in each language, so one pair of replacements serves them all.
  const QString text = spaceText({u"Gelöscht — {e} Einträge entfernt, {m} Mitglieder hinausgeworfen",
                                  u"Deleted — {e} entries removed, {m} members kicked",
                                  u"Verwijderd — {e} items verwijderd, {m} leden verwijderd",
                                  u"Supprimé — {e} entrées retirées, {m} membres exclus",
                                  u"Eliminado — {e} entradas quitadas, {m} miembros expulsados",
                                  u"Eliminato — {e} voci rimosse, {m} membri espulsi",
                                  u"Eliminado — {e} entradas removidas, {m} membros expulsos"});
  // replace() changes the string in place, hence the copy of the const text. 12 entries and 3
  // members give "Deleted — 12 entries removed, 3 members kicked".
  return QString(text).replace(QStringLiteral("{e}"), entries).replace(QStringLiteral("{m}"), members);
}

SectionsController::SectionsController(QObject* parent) : SectionsController(installedSpaceRailState(), parent) {}

// The state may be null, and as a QPointer it also turns null when the rail state is destroyed
// first. The methods that use it therefore check it on each call.
SectionsController::SectionsController(SpaceRailState* state, QObject* parent) : QObject(parent), m_state(state) {
  if (state) connect(state, &SpaceRailState::changed, this, &SectionsController::changed);
}

void SectionsController::setSpaceId(const QString& spaceId) {
  // Setting the same id again neither reads the room anew nor emits the signal.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  // Dropped first, so that an empty id or a missing state leaves no room of the previous space
  // behind.
  m_space.reset();
  // A snapshot: manages() and wipe() work from the room as it was when the id was set.
  if (m_state && !spaceId.isEmpty()) m_space = m_state->graph().roomsFacade().room(spaceId);
  emit changed();
}

// False while no room is known, which also empties menuEntries() and turns canReorder() off.
bool SectionsController::manages() const { return m_space && m_space->ownPowerLevel >= kManagerLevel; }

QList<rooms::SpaceSection> SectionsController::listedSections() const {
  // visibleSections() takes no space id and follows the rail's selection. Without this comparison,
  // another space's sections would appear under this screen's id.
  if (!m_state || m_spaceId.isEmpty() || m_state->selectedSpaceId() != m_spaceId) return {};
  return m_state->visibleSections();
}

bool SectionsController::canReorder() const { return manages() && listedSections().size() >= 2; }

QVariantList SectionsController::sections() const {
  QVariantList list;
  for (const rooms::SpaceSection& section : listedSections()) {
    list.append(QVariantMap{{QStringLiteral("id"), section.id},
                            {QStringLiteral("name"), section.name},
                            {QStringLiteral("restricted"), section.isRestricted}});
  }
  return list;
}

QVariantList SectionsController::roles() const {
  QVariantList list;
  // The roles are looked up by space id, so unlike the sections they do not depend on the space
  // selected in the rail.
  if (!m_state || m_spaceId.isEmpty()) return list;
  QList<rooms::SpaceRole> roles = rooms::spaceRoles(m_spaceId).values();
  // Positions 1, 3, 2 come out as 3, 2, 1. The stable sort keeps roles of equal position in the
  // order values() gave them.
  std::stable_sort(roles.begin(), roles.end(),
                   [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
  for (const rooms::SpaceRole& role : roles)
    list.append(QVariantMap{{QStringLiteral("id"), role.id}, {QStringLiteral("name"), role.name}});
  return list;
}

// The property is CONSTANT, so changed() does not make QML read the texts again. menuEntries()
// also looks up "editSection" here, and a renamed key would leave its label empty.
QVariantMap SectionsController::texts() const {
  return {
      {QStringLiteral("title"),
       spaceText({u"Bereiche verwalten", u"Manage sections", u"Secties beheren", u"Gérer les sections",
                  u"Gestionar secciones", u"Gestisci sezioni", u"Gerir secções"})},
      {QStringLiteral("reorder"),
       spaceText({u"Bereiche sortieren", u"Reorder sections", u"Secties sorteren", u"Trier les sections",
                  u"Ordenar secciones", u"Ordina sezioni", u"Ordenar secções"})},
      {QStringLiteral("empty"),
       spaceText({u"Noch keine Bereiche", u"No sections yet", u"Nog geen secties", u"Pas encore de sections",
                  u"Aún no hay secciones", u"Ancora nessuna sezione", u"Ainda sem secções"})},
      {QStringLiteral("createSection"),
       spaceText({u"Bereich erstellen", u"Create section", u"Sectie maken", u"Créer une section", u"Crear sección",
                  u"Crea sezione", u"Criar secção"})},
      {QStringLiteral("editSection"),
       spaceText({u"Bereich bearbeiten", u"Edit section", u"Sectie bewerken", u"Modifier la section", u"Editar sección",
                  u"Modifica sezione", u"Editar secção"})},
      {QStringLiteral("sectionName"), spaceText({u"Bereichsname", u"Section name", u"Sectienaam", u"Nom de la section",
                                                 u"Nombre de la sección", u"Nome della sezione", u"Nome da secção"})},
      {QStringLiteral("restrict"),
       spaceText({u"Zugriff beschränken", u"Restrict access", u"Toegang beperken", u"Restreindre l’accès",
                  u"Restringir acceso", u"Limita accesso", u"Restringir acesso"})},
      {QStringLiteral("restrictLine"),
       spaceText({u"Nur ausgewählte Rollen können diesen Bereich sehen", u"Only selected roles can see this section",
                  u"Alleen geselecteerde rollen kunnen deze sectie zien",
                  u"Seuls les rôles sélectionnés peuvent voir cette section",
                  u"Solo los roles seleccionados pueden ver esta sección",
                  u"Solo i ruoli selezionati possono vedere questa sezione",
                  u"Apenas as funções selecionadas podem ver esta secção"})},
      {QStringLiteral("allowedRoles"),
       spaceText({u"Erlaubte Rollen", u"Allowed roles", u"Toegestane rollen", u"Rôles autorisés", u"Roles permitidos",
                  u"Ruoli consentiti", u"Funções permitidas"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("create"), spaceText({u"Erstellen", u"Create", u"Maken", u"Créer", u"Crear", u"Crea", u"Criar"})},
  };
}

QVariantList SectionsController::menuEntries() const {
  // Without the manager's level the row menu has no entries at all.
  if (!manages()) return {};
  return {
      menuEntry(QStringLiteral("edit"), texts().value(QStringLiteral("editSection")).toString()),
      menuEntry(QStringLiteral("access"),
                spaceText({u"Zugriff konfigurieren", u"Configure access", u"Toegang instellen", u"Configurer l’accès",
                           u"Configurar acceso", u"Configura accesso", u"Configurar acesso"})),
      menuEntry(QStringLiteral("delete"),
                spaceText({u"Bereich löschen", u"Delete section", u"Sectie verwijderen", u"Supprimer la section",
                           u"Eliminar sección", u"Elimina sezione", u"Eliminar secção"}),
                true)};
}

// Searches the listed sections only, so the name is also empty while another space is selected in
// the rail.
QString SectionsController::sectionName(const QString& sectionId) const {
  for (const rooms::SpaceSection& section : listedSections()) {
    if (section.id == sectionId) return section.name;
  }
  return {};
}

QStringList SectionsController::channelsOf(const QString& sectionId) const {
  QStringList ids;
  if (m_spaceId.isEmpty() || !m_state) return ids;
  // The map leads from channel to section, so finding one section's channels means walking through
  // all of it.
  const rooms::ChannelSectionMap placed = rooms::channelSections(m_spaceId);
  for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
    if (it.value().id == sectionId) ids.append(it.key());
  }
  return ids;
}

void SectionsController::rename(const QString& sectionId, const QString& name) {
  const QString trimmed = name.trimmed();
  // A name of blanks only leaves the section as it is.
  if (!m_state || trimmed.isEmpty()) return;
  // listedSections() returns its own list, so a change of the rail state during updateSection()
  // does not disturb the loop. An id that is not listed matches nothing and sends no update.
  for (const rooms::SpaceSection& section : listedSections()) {
    if (section.id == sectionId) m_state->updateSection(section.copyWith(trimmed));
  }
}

std::optional<SectionDraft> sectionDraftOf(const QString& name, bool restrictSwitch, const QStringList& chosenRoles) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  // With the switch on, an empty role list gives restricted = false and one role gives true. With
  // the switch off it is false, and the chosen roles are still handed on.
  return SectionDraft{trimmed, restrictSwitch && !chosenRoles.isEmpty(), chosenRoles};
}

void SectionsController::createSection(const QString& name, bool restricted, const QStringList& roleIds) {
  const std::optional<SectionDraft> draft = sectionDraftOf(name, restricted, roleIds);
  // addSection() takes no space id, so the section could land in another space if the rail's
  // selection differed from this screen's space.
  if (!m_state || !draft || m_state->selectedSpaceId() != m_spaceId) return;
  // When nothing was added, the method ends here and the success text stays away.
  if (!m_state->addSection(draft->name, draft->restricted, draft->allowedRoles)) return;
  ui::showSnack(QPointer<QObject>(this),
                spaceText({u"Bereich erstellt", u"Section created", u"Sectie gemaakt", u"Section créée",
                           u"Sección creada", u"Sezione creata", u"Secção criada"}));
}

void SectionsController::push(const QString& target) {
  // Does nothing when no navigation is found for this object.
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(target);
}

// Space "a" and section "b" give "/space/a/section-access/b", the screen behind
// SectionAccessController.
void SectionsController::openAccess(const QString& sectionId) {
  push(QStringLiteral("/space/") + encoded(m_spaceId) + QStringLiteral("/section-access/") + encoded(sectionId));
}

void SectionsController::openReorder() {
  push(QStringLiteral("/space/") + encoded(m_spaceId) + QStringLiteral("/section-order"));
}

void SectionsController::wipe(const QString& sectionId) {
  if (!m_space || !m_state) return;
  const QPointer<SectionsController> self(this);
  // The lambda captures nothing and takes its values as parameters. Parameters are copied into the
  // coroutine frame, while captures would die with the temporary lambda at the first suspension.
  // The copied space id also keeps the wipe on its space if the screen's id changes meanwhile.
  backend::startDetached([](QPointer<SectionsController> self, QPointer<SpaceRailState> state, QString sectionId,
                            QString spaceId) -> QCoro::Task<void> {
    const rooms::WipeReport report = co_await rooms::SpaceLeaveService::wipeSection(sectionId, spaceId);
    // The controller may be destroyed during the wipe. The wipe call has ended by then, and only
    // the reload and the report are dropped.
    if (!self) co_return;
    // Read again before the report, so the list is renewed by the time the text appears.
    if (state) co_await state->reloadSections();
    // The reload is another suspension, so the pointer needs a second check.
    if (!self) co_return;
    const QString text = wipeReportText(report);
    ui::showSnack(QPointer<QObject>(self.data()), text);
    emit self->wiped(text);
  }(self, m_state, sectionId, m_spaceId));
}

}  // namespace diz::spacenav

#include "moc_sections_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
