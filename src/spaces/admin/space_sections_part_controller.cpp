/*
 * Supplies a QML settings page with the sections of one space and hands the page's edits to the
 * shared rail state. No rows are cached here: the getters compute them from the state on each
 * read, and a single changed signal makes QML read again, whether the state, the space id or the
 * editor flag moved. The section count, the rows and the edits depend on the rail having this very
 * space selected. Until the space id is set and matches, the list stays empty and edits do
 * nothing.
 */
#include "spaces/admin/space_sections_part_controller.h"

#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/navigation.h"

namespace diz::spacenav {

// QML creates the element without arguments, so this constructor fetches the installed state once
// and delegates. The other one takes the state from its caller.
SpaceSectionsPartController::SpaceSectionsPartController(QObject* parent)
    : SpaceSectionsPartController(installedSpaceRailState(), parent) {}

SpaceSectionsPartController::SpaceSectionsPartController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state) {
  // A null state is allowed: the controller then behaves as if no space were open. The state's
  // signal is forwarded directly, and Qt drops the connection when either object dies.
  if (m_state) connect(m_state, &SpaceRailState::changed, this, &SpaceSectionsPartController::changed);
}

void SpaceSectionsPartController::setSpaceId(const QString& spaceId) {
  // Setting the same id again stays silent, otherwise every binding on changed would be evaluated
  // again for nothing.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void SpaceSectionsPartController::setEditor(bool editor) {
  if (editor == m_editor) return;
  m_editor = editor;
  emit changed();
}

bool SpaceSectionsPartController::opened() const {
  // The order matters: the QPointer turns null when the state is destroyed, so it is tested before
  // use. The empty check keeps an unset id from matching an empty selection.
  return m_state && !m_spaceId.isEmpty() && m_state->selectedSpaceId() == m_spaceId;
}

QString SpaceSectionsPartController::heading() const {
  // opened() also guards the pointer here. With no open space the heading still shows, ending in
  // "(0)".
  const qsizetype count = opened() ? m_state->visibleSections().size() : 0;
  return spaceText({u"Bereiche", u"Sections", u"Secties", u"Sections", u"Secciones", u"Sezioni", u"Secções"}) +
         QStringLiteral(" (") + QString::number(count) + QStringLiteral(")");
}

QVariantList SpaceSectionsPartController::sections() const {
  if (!opened()) return {};
  QHash<QString, qsizetype> counts;
  // Channels without a section come under an empty key and are skipped, since they belong to no
  // row.
  for (const auto& [section, channels] : m_state->channelsBySection())
    if (section) counts.insert(*section, channels.size());
  const QString word = spaceText({u"Channels", u"Channels", u"Channels", u"Canaux", u"Canales", u"Canali", u"Canais"});
  QVariantList rows;
  // A section missing from the counts gets 0 from value(), so a new one reads "0 Channels", and
  // one with three channels "3 Channels" in English.
  for (const rooms::SpaceSection& section : m_state->visibleSections()) {
    rows.append(
        QVariantMap{{QStringLiteral("id"), section.id},
                    {QStringLiteral("name"), section.name},
                    {QStringLiteral("count"), QString::number(counts.value(section.id)) + QLatin1Char(' ') + word}});
  }
  return rows;
}

QVariantList SpaceSectionsPartController::menuEntries() const {
  const QVariantMap t = texts();
  // The second argument is a key of texts(), not the label itself. A key that texts() lacks would
  // give an empty label.
  const auto entry = [&t](const char* id, const char* text, bool danger = false) {
    return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("label"), t.value(QString::fromLatin1(text)).toString()},
                       {QStringLiteral("danger"), danger},
                       {QStringLiteral("divider"), false}};
  };
  return {entry("edit", "edit"), entry("access", "access"), entry("delete", "delete", true)};
}

void SpaceSectionsPartController::createSection(const QString& name) {
  const QString trimmed = name.trimmed();
  // Nothing is emitted here; the page follows when the state reports its own change.
  if (!opened() || trimmed.isEmpty()) return;
  m_state->addSection(trimmed);
}

void SpaceSectionsPartController::editSection(const QString& sectionId, const QString& name) {
  const QString trimmed = name.trimmed();
  if (!opened() || trimmed.isEmpty()) return;
  // The whole section is handed back, so it is looked up first and copied with only the name
  // replaced. An unknown id changes nothing, and the first match ends the search.
  for (const rooms::SpaceSection& section : m_state->sections()) {
    if (section.id == sectionId) {
      m_state->updateSection(section.copyWith(trimmed));
      return;
    }
  }
}

void SpaceSectionsPartController::deleteSection(const QString& sectionId) {
  if (!opened()) return;
  m_state->removeSection(sectionId);
}

void SpaceSectionsPartController::openAccess(const QString& sectionId) {
  // Both ids are encoded as single path segments, so that special characters in them cannot break
  // up the route. Without a navigation around this object the call does nothing.
  if (ui::Navigation* navigation = ui::Navigation::of(this)) {
    navigation->push(QStringLiteral("/space/") + ui::encodePathSegment(m_spaceId) + QStringLiteral("/section-access/") +
                     ui::encodePathSegment(sectionId));
  }
}

// Each list holds the languages in one fixed order: German, English, Dutch, French, Spanish,
// Italian, Portuguese. A new text must keep it, as the position alone tells the languages apart.
// menuEntries() takes its labels from the keys "edit", "access" and "delete", so renaming one
// means changing both places.
QVariantMap SpaceSectionsPartController::texts() const {
  return {
      {QStringLiteral("create"), spaceText({u"Bereich erstellen", u"Create section", u"Sectie maken",
                                            u"Créer une section", u"Crear sección", u"Crea sezione", u"Criar secção"})},
      {QStringLiteral("none"),
       spaceText({u"Noch keine Bereiche", u"No sections yet", u"Nog geen secties", u"Pas encore de sections",
                  u"Aún no hay secciones", u"Ancora nessuna sezione", u"Ainda sem secções"})},
      {QStringLiteral("edit"),
       spaceText({u"Bereich bearbeiten", u"Edit section", u"Sectie bewerken", u"Modifier la section", u"Editar sección",
                  u"Modifica sezione", u"Editar secção"})},
      {QStringLiteral("access"),
       spaceText({u"Zugriff konfigurieren", u"Configure access", u"Toegang configureren", u"Configurer l'accès",
                  u"Configurar acceso", u"Configura accesso", u"Configurar acesso"})},
      {QStringLiteral("delete"),
       spaceText({u"Bereich löschen", u"Delete section", u"Sectie verwijderen", u"Supprimer la section",
                  u"Eliminar sección", u"Elimina sezione", u"Eliminar secção"})},
      {QStringLiteral("deleteQuestion"),
       spaceText({u"Möchtest du diesen Bereich wirklich löschen? Channels werden nicht gelöscht.",
                  u"Are you sure you want to delete this section? Channels will not be deleted.",
                  u"Weet je zeker dat je deze sectie wilt verwijderen? Channels worden niet verwijderd.",
                  u"Voulez-vous vraiment supprimer cette section ? Les canaux ne seront pas supprimés.",
                  u"¿Seguro que quieres eliminar esta sección? Los canales no se eliminarán.",
                  u"Vuoi davvero eliminare questa sezione? I canali non verranno eliminati.",
                  u"Tens a certeza de que queres eliminar esta secção? Os canais não serão eliminados."})},
      {QStringLiteral("nameHint"), spaceText({u"Bereichsname", u"Section name", u"Sectienaam", u"Nom de la section",
                                              u"Nombre de la sección", u"Nome della sezione", u"Nome da secção"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
  };
}

}  // namespace diz::spacenav

#include "moc_space_sections_part_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
