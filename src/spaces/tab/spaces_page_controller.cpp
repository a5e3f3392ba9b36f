/*
 * Drives the spaces page: it decides which view the pane shows, builds the menus and sheets as
 * lists for QML, and turns the chosen entries into routes or actions. The rail state is the shared
 * source for selection, folders and collapsed sections; nearly every method checks it for null
 * first, because the page can exist without one. Changes flow from that state through changed() to
 * the view, while the section overview is rebuilt explicitly where its rows depend on page state.
 * Slow actions run as detached coroutines that hold guarded pointers and report their end with
 * actionDone().
 */
#include "spaces/tab/spaces_page_controller.h"

#include "spaces/tab/module_entry_lookup.h"

#include <algorithm>

#include "backend/account_data/account_data_cache.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chats/account_chat_list.h"
#include "chats/visible_channels.h"
#include "notifications/account_notifications.h"
#include "notifications/section_mute.h"
#include "people/invites/account_invites.h"
#include "people/rooms/room_names.h"
#include "spaces/space_rules.h"
#include "spaces/tab/service_channels.h"
#include "spaces/tab/space_badges.h"
#include "spaces/tab/space_channel_join.h"
#include "spaces/tab/space_deletion_controller.h"
#include "spaces/tab/space_menu_actions.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::spacenav {

namespace {

// An id goes into a route as a single path segment, so each id is passed through here before it is
// joined to a route.
QString encoded(const QString& id) { return ui::encodePathSegment(id); }

}  // namespace

// The order of the checks is the priority. Without spaces the result is noCommunities even if an
// id is still selected, and rulesToAccept counts only once a space is chosen. For example (true,
// "!a", true) gives rules, (true, "!a", false) gives panel, and (true, nullopt, true) gives
// selectHint.
PaneView paneViewOf(bool hasSpaces, const std::optional<QString>& selectedSpaceId, bool rulesToAccept) {
  if (!hasSpaces) return PaneView::noCommunities;
  if (!selectedSpaceId || selectedSpaceId->isEmpty()) return PaneView::selectHint;
  return rulesToAccept ? PaneView::rules : PaneView::panel;
}

// The names are what the view compares against, so renaming one here means changing its readers
// too. There is no default label, which lets the compiler warn when a new enumerator is not
// handled; panel leaves the switch and shares the final return.
QString paneViewName(PaneView view) {
  switch (view) {
    case PaneView::noCommunities: return QStringLiteral("noCommunities");
    case PaneView::selectHint: return QStringLiteral("selectHint");
    case PaneView::rules: return QStringLiteral("rules");
    case PaneView::panel: break;
  }
  return QStringLiteral("panel");
}

SpacesPageController::SpacesPageController(QObject* parent) : SpacesPageController(installedSpaceRailState(), parent) {}

SpacesPageController::SpacesPageController(SpaceRailState* state, QObject* parent) : QObject(parent) { attach(state); }

// Hands the state to the rail and the overview even when it is null, so both are set up in either
// case. Only the signal connections need a real state, which is why the null check comes after
// them.
void SpacesPageController::attach(SpaceRailState* state) {
  m_state = state;
  m_rail.setState(state);
  // The callback is kept by the overview and reads the page at the time it is called, not at the
  // time of attaching. A new selection or layout therefore reaches the rows only after a
  // rebuild().
  m_overview.setState(state, state ? &state->collapsedSections() : nullptr, [this]() {
    OverviewInputs inputs;
    inputs.selectedChannelId = shownChatId();
    if (m_state) {
      if (notifications::SpaceStille* stille = notifications::spaceStilleOf(m_state->graph())) {
        inputs.spaceQuiet = stille->settings().isQuiet();
        // The predicate may be kept longer than the object it asks, so it holds a guarded pointer.
        // Once that object is gone, it answers false for every channel.
        inputs.followsQuietLevel = [guard = QPointer<notifications::SpaceStille>(stille)](const QString& roomId) {
          return guard && guard->isQuietSpaceChannel(roomId);
        };
      }
    }
    return inputs;
  });
  if (!state) return;
  connect(state, &SpaceRailState::changed, this, &SpacesPageController::changed);
  // An acceptance (here or on another device) or a first fetch of the acceptances opens the gate.
  backend::AccountDataWatch& accepted = state->graph().accountDataCache().watch(rooms::kRulesAcceptedType);
  connect(&accepted, &backend::AccountDataWatch::contentChanged, this, &SpacesPageController::changed);
  connect(&accepted, &backend::AccountDataWatch::contentRemoved, this, &SpacesPageController::changed);
}

// An empty id stands for no selection and is turned into nullopt here. The rules are looked up
// only for a real selection.
PaneView SpacesPageController::pane() const {
  const QString selected = selectedSpaceId();
  return paneViewOf(hasSpaces(), selected.isEmpty() ? std::nullopt : std::optional<QString>(selected),
                    !selected.isEmpty() && rulesToAccept());
}

// Both conditions are needed: a space that has no rules is never held back, and one that has them
// is held back only until the acceptance is known. The answer is read afresh on each call, so it
// follows the signals connected in attach().
bool SpacesPageController::rulesToAccept() const {
  const QString spaceId = selectedSpaceId();
  if (spaceId.isEmpty()) return false;
  return rooms::readSpaceRules(spaceId).has_value() && !rooms::hasAcceptedSpaceRules(spaceId);
}

bool SpacesPageController::roomListLoaded() const { return m_state && m_state->graph().roomMirror().isLoaded(); }

// No selected space counts as empty too. With a selection, one visible section is enough to make
// the panel non-empty, even if that section holds no channels.
bool SpacesPageController::panelEmpty() const {
  if (!m_state || !m_state->selectedSpace()) return true;
  return m_state->visibleSections().isEmpty() && m_state->visibleChannels().isEmpty();
}

void SpacesPageController::setAvailableWidth(qreal width) {
  // qFuzzyCompare is a relative comparison and does not work well when one side is 0. Adding 1 to
  // both sides keeps it usable for a width of 0, the likely value before the first layout.
  if (qFuzzyCompare(width + 1, m_availableWidth + 1)) return;
  // Must be read before the new width is stored, otherwise the comparison below would look at the
  // same layout twice. layoutChanged() goes out for each real change of width, but the rebuild and
  // changed() only when the layout switches between narrow and wide.
  const bool wasWide = wideLayout();
  m_availableWidth = width;
  emit layoutChanged();
  if (wasWide == wideLayout()) return;
  // The rows mark the chat beside the pane only while it is shown.
  m_overview.rebuild();
  emit changed();
}

// Opens the same details route as the edit entry of the space sheet, but for the selected space
// and only when that space is available.
void SpacesPageController::openSpaceSettings() {
  if (m_state && m_state->selectedSpace()) editSpace(m_state->selectedSpaceId());
}

void SpacesPageController::openSpaceModules() {
  if (!m_state || !m_state->selectedSpace()) return;
  push(QStringLiteral("/space/") + encoded(m_state->selectedSpaceId()) + QStringLiteral("/apps"));
}

// Changes no state. It only makes the view read again those properties that are computed on each
// call, for inputs that send no signal of their own to this class.
void SpacesPageController::reevaluate() { emit changed(); }

QString SpacesPageController::selectedSpaceId() const { return m_state ? m_state->selectedSpaceId() : QString(); }

// The id can be set while the space itself is not available; the name is then empty although
// selectedSpaceId() is not.
QString SpacesPageController::selectedSpaceName() const {
  if (!m_state || !m_state->selectedSpace()) return {};
  return rooms::roomDisplayName(*m_state->selectedSpace());
}

// Adding a room to a Matrix space means writing an m.space.child state event in that space, so the
// right to write that event decides.
bool SpacesPageController::mayManageChildren() const {
  if (!m_state || !m_state->selectedSpace()) return false;
  return m_state->graph().roomStateAccess().canWriteState(m_state->selectedSpaceId(), QStringLiteral("m.space.child"));
}

// One right covers the whole list: whoever may not write m.room.name in the space gets no entries
// at all, and whoever may gets all of them. Each entry carries a finished route, such as
// "/space/<encoded id>/roles", which the view can pass to openRoute() unchanged.
QVariantList SpacesPageController::adminEntries() const {
  QVariantList entries;
  if (!m_state || !m_state->selectedSpace()) return entries;
  const QString spaceId = m_state->selectedSpaceId();
  if (!m_state->graph().roomStateAccess().canWriteState(spaceId, QStringLiteral("m.room.name"))) return entries;
  const QString base = QStringLiteral("/space/") + ui::encodePathSegment(spaceId);
  // Captures base by reference, which is fine only because the lambda is used within this call and
  // is not stored.
  const auto entry = [&base](const char* id, const QString& label, const char* path) {
    return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("route"), base + QString::fromLatin1(path)}};
  };
  entries.append(entry("roles",
                       spaceText({u"Rollen verwalten", u"Manage roles", u"Rollen beheren", u"Gérer les rôles",
                                  u"Gestionar roles", u"Gestisci ruoli", u"Gerir funções"}),
                       "/roles"));
  entries.append(entry("memberRoles",
                       spaceText({u"Mitglieder-Rollen", u"Member roles", u"Ledenrollen", u"Rôles des membres",
                                  u"Roles de miembros", u"Ruoli dei membri", u"Funções dos membros"}),
                       "/member-roles"));
  entries.append(entry("inviteLinks",
                       spaceText({u"Einladungslinks", u"Invite links", u"Uitnodigingslinks", u"Liens d'invitation",
                                  u"Enlaces de invitación", u"Link di invito", u"Links de convite"}),
                       "/role-qr"));
  entries.append(entry("storage",
                       spaceText({u"Speicher", u"Storage", u"Opslag", u"Stockage", u"Almacenamiento", u"Archiviazione",
                                  u"Armazenamento"}),
                       "/storage"));
  entries.append(entry("bannedMembers",
                       spaceText({u"Gebannte Mitglieder", u"Banned members", u"Verbannen leden", u"Membres bannis",
                                  u"Miembros expulsados", u"Membri bannati", u"Membros banidos"}),
                       "/banned"));
  entries.append(entry("auditLog",
                       spaceText({u"Aktivitätsprotokoll", u"Audit log", u"Activiteitenlogboek", u"Journal d'activité",
                                  u"Registro de actividad", u"Registro attività", u"Registo de atividade"}),
                       "/audit-log"));
  return entries;
}

QVariantList SpacesPageController::folders() const {
  QVariantList list;
  if (!m_state) return list;
  for (const SpaceFolder& folder : m_state->folders()) {
    list.append(QVariantMap{{QStringLiteral("id"), folder.id}, {QStringLiteral("name"), folder.name}});
  }
  return list;
}

// The overview is rebuilt before changed() is emitted, so that a view reacting to the signal finds
// the rows already marked for the new channel.
void SpacesPageController::setSelectedChannelId(const QString& roomId) {
  if (roomId == m_selectedChannel) return;
  m_selectedChannel = roomId;
  m_overview.rebuild();
  emit changed();
}

// Each row lists its texts in the fixed order German, English, Dutch, French, Spanish, Italian,
// Portuguese. A row with fewer than seven still compiles and leaves null pointers at the end, so
// count them when adding one. Some keys are also looked up by spaceSheetEntries() and
// folderSheetEntries(); a key that does not match there yields an empty label, not an error.
QVariantMap SpacesPageController::texts() const {
  return {
      {QStringLiteral("createSpace"),
       spaceText({u"Space erstellen", u"Create space", u"Space maken", u"Créer un espace", u"Crear espacio",
                  u"Crea spazio", u"Criar espaço"})},
      {QStringLiteral("edit"),
       spaceText({u"Bearbeiten", u"Edit", u"Bewerken", u"Modifier", u"Editar", u"Modifica", u"Editar"})},
      {QStringLiteral("moveToFolder"),
       spaceText({u"In Ordner verschieben", u"Move to folder", u"Naar map verplaatsen", u"Déplacer dans un dossier",
                  u"Mover a carpeta", u"Sposta nella cartella", u"Mover para pasta"})},
      {QStringLiteral("removeFromFolder"),
       spaceText({u"Aus Ordner entfernen", u"Remove from folder", u"Uit map verwijderen", u"Retirer du dossier",
                  u"Quitar de la carpeta", u"Rimuovi dalla cartella", u"Remover da pasta"})},
      {QStringLiteral("createFolder"),
       spaceText({u"Ordner erstellen", u"Create folder", u"Map maken", u"Créer un dossier", u"Crear carpeta",
                  u"Crea cartella", u"Criar pasta"})},
      {QStringLiteral("folderName"), spaceText({u"Ordnername", u"Folder name", u"Mapnaam", u"Nom du dossier",
                                                u"Nombre de la carpeta", u"Nome della cartella", u"Nome da pasta"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("create"), spaceText({u"Erstellen", u"Create", u"Maken", u"Créer", u"Crear", u"Crea", u"Criar"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("leaveSpace"),
       spaceText({u"Space verlassen", u"Leave space", u"Space verlaten", u"Quitter l’espace", u"Salir del espacio",
                  u"Lascia lo spazio", u"Sair do espaço"})},
      {QStringLiteral("joinDefault"),
       spaceText({u"Vynora beitreten", u"Join Vynora", u"Lid worden van Vynora", u"Rejoindre Vynora",
                  u"Unirse a Vynora", u"Unisciti a Vynora", u"Aderir ao Vynora"})},
      {QStringLiteral("leaveQuestion"),
       spaceText({u"Möchtest du diesen Space wirklich verlassen?", u"Do you really want to leave this space?",
                  u"Wil je deze space echt verlaten?", u"Veux-tu vraiment quitter cet espace ?",
                  u"¿Seguro que quieres salir de este espacio?", u"Vuoi davvero lasciare questo spazio?",
                  u"Quer mesmo sair deste espaço?"})},
      {QStringLiteral("leave"),
       spaceText({u"Verlassen", u"Leave", u"Verlaten", u"Quitter", u"Salir", u"Lascia", u"Sair"})},
      {QStringLiteral("renameFolder"),
       spaceText({u"Ordner umbenennen", u"Rename folder", u"Map hernoemen", u"Renommer le dossier",
                  u"Renombrar carpeta", u"Rinomina cartella", u"Mudar o nome da pasta"})},
      {QStringLiteral("deleteFolder"),
       spaceText({u"Ordner löschen", u"Delete folder", u"Map verwijderen", u"Supprimer le dossier", u"Eliminar carpeta",
                  u"Elimina cartella", u"Eliminar pasta"})},
      {QStringLiteral("deleteFolderQuestion"),
       spaceText({u"Ordner löschen? Die Spaces bleiben erhalten.", u"Delete folder? The spaces are kept.",
                  u"Map verwijderen? De spaces blijven behouden.",
                  u"Supprimer le dossier ? Les espaces sont conservés.",
                  u"¿Eliminar la carpeta? Los espacios se conservan.", u"Eliminare la cartella? Gli spazi restano.",
                  u"Eliminar a pasta? Os espaços mantêm-se."})},
      {QStringLiteral("delete"),
       spaceText({u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Eliminar"})},
      {QStringLiteral("noChannels"),
       spaceText({u"Noch keine Channels", u"No channels yet", u"Nog geen kanalen", u"Pas encore de canaux",
                  u"Aún no hay canales", u"Ancora nessun canale", u"Ainda sem canais"})},
      {QStringLiteral("loadingTitle"),
       spaceText({u"Konto wird eingerichtet …", u"Setting up your account …", u"Account wordt ingericht …",
                  u"Configuration du compte …", u"Configurando tu cuenta …", u"Configurazione dell’account …",
                  u"A configurar a tua conta …"})},
      {QStringLiteral("loadingLine"),
       spaceText({u"Chats und Communities werden geladen. Das kann einen Moment dauern.",
                  u"Chats and communities are loading. This may take a moment.",
                  u"Chats en community’s worden geladen. Dit kan even duren.",
                  u"Les discussions et communautés se chargent. Cela peut prendre un moment.",
                  u"Se están cargando los chats y las comunidades. Esto puede tardar un momento.",
                  u"Chat e community in caricamento. Potrebbe volerci un momento.",
                  u"As conversas e comunidades estão a carregar. Isto pode demorar um momento."})},
      {QStringLiteral("noCommunities"),
       spaceText({u"Keine Communities", u"No communities", u"Geen community’s", u"Aucune communauté",
                  u"Sin comunidades", u"Nessuna community", u"Sem comunidades"})},
      {QStringLiteral("createOrJoin"),
       spaceText({u"Erstelle eine Community oder tritt einer bei", u"Create a community or join one",
                  u"Maak een community of word lid van een", u"Crée une communauté ou rejoins-en une",
                  u"Crea una comunidad o únete a una", u"Crea una community o unisciti a una",
                  u"Cria uma comunidade ou junta-te a uma"})},
      {QStringLiteral("selectCommunity"),
       spaceText({u"Wähle eine Community", u"Select a community", u"Kies een community", u"Choisis une communauté",
                  u"Elige una comunidad", u"Scegli una community", u"Escolhe uma comunidade"})},
      {QStringLiteral("channelsHeader"),
       spaceText({u"Channels", u"Channels", u"Kanalen", u"Canaux", u"Canales", u"Canali", u"Canais"})},
      {QStringLiteral("modules"),
       spaceText({u"Module", u"Modules", u"Modules", u"Modules", u"Módulos", u"Moduli", u"Módulos"})},
      {QStringLiteral("noSections"),
       spaceText({u"Noch keine Bereiche", u"No sections yet", u"Nog geen secties", u"Pas encore de sections",
                  u"Aún no hay secciones", u"Ancora nessuna sezione", u"Ainda sem secções"})},
      {QStringLiteral("createChannel"), spaceText({u"Channel erstellen", u"Create channel", u"Kanaal maken",
                                                   u"Créer un canal", u"Crear canal", u"Crea canale", u"Criar canal"})},
      {QStringLiteral("spaceSettings"),
       spaceText({u"Space-Einstellungen", u"Space settings", u"Space-instellingen", u"Paramètres de l’espace",
                  u"Ajustes del espacio", u"Impostazioni dello spazio", u"Definições do espaço"})},
  };
}

// The navigation is looked up from this object on each call. When none is found the request is
// dropped silently, so callers need no check of their own.
void SpacesPageController::push(const QString& target) {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(target);
}

void SpacesPageController::snack(const QString& text) { ui::showSnack(QPointer<QObject>(this), text); }

// Opens the space in a detached task and tells the view when it is over, whether or not it opened.
void SpacesPageController::openSpace(const QString& spaceId) {
  if (!m_state) return;
  const QPointer<SpacesPageController> self(this);
  const QPointer<SpaceRailState> state(m_state);
  // The coroutine lambda captures nothing and takes its values as parameters. Parameters are moved
  // into the coroutine frame and live as long as it does, while captures would belong to the
  // lambda object, which is gone once this statement ends.
  backend::startDetached(
      [](QPointer<SpacesPageController> self, QPointer<SpaceRailState> state, QString spaceId) -> QCoro::Task<void> {
        // Taken before the attempt, since opening may change the lock state. Only a space that was
        // locked at that point gets the authentication message; if another space fails to open, no
        // message appears.
        const bool needsCheck = state->requiresBiometricUnlock(spaceId) && !state->isUnlocked(spaceId);
        const bool opened = co_await state->openSpace(spaceId);
        if (!self) co_return;
        if (!opened && needsCheck) self->snack(authenticationFailedText());
        emit self->actionDone();
      }(self, state, spaceId));
}

void SpacesPageController::toggleFolder(const QString& folderId) {
  if (m_state) m_state->toggleFolder(folderId);
}

void SpacesPageController::dropRow(int oldIndex, int newIndex) {
  if (m_state) m_state->dropRow(oldIndex, newIndex);
}

void SpacesPageController::createSpace() { push(QStringLiteral("/create-space")); }

// These are the ids that switchNotifications() acts on. They come from the same lookup as the
// channels in spaceSheet(), so the switch covers the channels its label was derived from.
QStringList SpacesPageController::visibleChannelIds(const QString& spaceId) const {
  QStringList ids;
  if (!m_state) return ids;
  for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(spaceId)) ids.append(channel.roomId);
  return ids;
}

// Collects the facts about one space that decide which rows its sheet has. An empty map means
// there is no state, and spaceSheetEntries() relies on that to return no rows.
QVariantMap SpacesPageController::spaceSheet(const QString& spaceId) const {
  QVariantMap sheet;
  if (!m_state) return sheet;
  const QList<backend::DizRoom> channels = chatlist::visibleChannelsOfSpace(spaceId);
  notifications::SpaceStille* stille = notifications::spaceStilleOf(m_state->graph());
  // Without the notification settings object the space counts as not quiet. The predicate holds a
  // plain pointer, which is enough because it is used only during this call.
  const bool quiet = stille && spaceChannelsQuiet(channels, [stille](const QString& id) {
                       return notifications::followsQuietLevel(id, *stille);
                     });
  const bool inFolder = m_state->folderOf(spaceId).has_value();
  sheet.insert(QStringLiteral("canLeave"), spaceId != m_state->communitySpaceId());
  sheet.insert(QStringLiteral("hasChannels"), !channels.isEmpty());
  // The value says what the switch would do, not how the space is now: it is true when the
  // channels are quiet, so tapping makes them loud. switchNotifications() reads it as its target.
  sheet.insert(QStringLiteral("loud"), quiet);
  sheet.insert(QStringLiteral("notificationTitle"),
               ui::I18n::translate(quiet ? QStringLiteral("Benachrichtigungen einschalten")
                                         : QStringLiteral("Benachrichtigungen ausschalten")));
  sheet.insert(QStringLiteral("notificationSubtitle"),
               ui::I18n::translate(quiet ? QStringLiteral("Jede Nachricht in diesem Space meldet sich.")
                                         : QStringLiteral("Neues zeigt nur noch ein Punkt in der App.")));
  // Moving needs a folder to move into and a space that is in none yet. A space already in a
  // folder gets the remove row instead, so the two rows never appear together.
  sheet.insert(QStringLiteral("moveToFolder"), !m_state->folders().isEmpty() && !inFolder);
  sheet.insert(QStringLiteral("removeFromFolder"), inFolder);
  return sheet;
}

namespace {

// Each normal row has the same five keys, with an empty subtitle and danger false unless given, so
// the view can read them without checking whether they exist.
QVariantMap sheetEntry(const QString& id, const QString& label, const QString& subtitle = {}, bool danger = false) {
  return {{QStringLiteral("id"), id},
          {QStringLiteral("label"), label},
          {QStringLiteral("subtitle"), subtitle},
          {QStringLiteral("danger"), danger},
          {QStringLiteral("divider"), false}};
}

// A divider has an empty id and no label, so a view must test the divider key before treating a
// row as an action.
QVariantMap sheetDivider() { return {{QStringLiteral("id"), QString()}, {QStringLiteral("divider"), true}}; }

}  // namespace

// Turns the facts from spaceSheet() into rows, in display order. Edit and create folder are there
// whenever a state exists; the others depend on their flag. For a space with channels, outside any
// folder while folders exist, the rows start with edit, notifications, moveToFolder, createFolder.
QVariantList SpacesPageController::spaceSheetEntries(const QString& spaceId) const {
  const QVariantMap sheet = spaceSheet(spaceId);
  const QVariantMap names = texts();
  QVariantList entries;
  if (sheet.isEmpty()) return entries;
  entries.append(sheetEntry(QStringLiteral("edit"), names.value(QStringLiteral("edit")).toString()));
  if (sheet.value(QStringLiteral("hasChannels")).toBool())
    entries.append(sheetEntry(QStringLiteral("notifications"),
                              sheet.value(QStringLiteral("notificationTitle")).toString(),
                              sheet.value(QStringLiteral("notificationSubtitle")).toString()));
  if (sheet.value(QStringLiteral("moveToFolder")).toBool())
    entries.append(sheetEntry(QStringLiteral("moveToFolder"), names.value(QStringLiteral("moveToFolder")).toString()));
  if (sheet.value(QStringLiteral("removeFromFolder")).toBool())
    entries.append(
        sheetEntry(QStringLiteral("removeFromFolder"), names.value(QStringLiteral("removeFromFolder")).toString()));
  entries.append(sheetEntry(QStringLiteral("createFolder"), names.value(QStringLiteral("createFolder")).toString()));
  if (sheet.value(QStringLiteral("canLeave")).toBool()) {
    entries.append(sheetDivider());
    entries.append(sheetEntry(QStringLiteral("leave"), names.value(QStringLiteral("leaveSpace")).toString(), {}, true));
  }
  // A short-lived deletion controller is made just to ask whether this space may be deleted and to
  // borrow its label, so the rule and the wording stay in one place. It is destroyed when this
  // method returns; the deletion itself is not started here.
  SpaceDeletionController deletion(m_state.data());
  deletion.setSpaceId(spaceId);
  if (deletion.mayDelete()) {
    entries.append(
        sheetEntry(QStringLiteral("delete"), deletion.texts().value(QStringLiteral("delete")).toString(), {}, true));
  }
  return entries;
}

QVariantList SpacesPageController::folderSheetEntries() const {
  const QVariantMap names = texts();
  return {sheetEntry(QStringLiteral("renameFolder"), names.value(QStringLiteral("renameFolder")).toString()),
          sheetEntry(QStringLiteral("deleteFolder"), names.value(QStringLiteral("deleteFolder")).toString(), {}, true)};
}

// An unknown folder id gives an empty name, the same result as having no state.
QString SpacesPageController::folderName(const QString& folderId) const {
  if (!m_state) return {};
  for (const SpaceFolder& folder : m_state->folders()) {
    if (folder.id == folderId) return folder.name;
  }
  return {};
}

void SpacesPageController::editSpace(const QString& spaceId) {
  push(QStringLiteral("/space/") + encoded(spaceId) + QStringLiteral("/details"));
}

// Flips the notifications of all visible channels of the space to the opposite of what the sheet
// reports.
void SpacesPageController::switchNotifications(const QString& spaceId) {
  if (!m_state) return;
  notifications::SpaceStille* stille = notifications::spaceStilleOf(m_state->graph());
  if (!stille) return;
  // Direction and channel list are both fixed before the task starts, so channels that appear
  // while it runs are not included.
  const bool makeLoud = spaceSheet(spaceId).value(QStringLiteral("loud")).toBool();
  const QPointer<SpacesPageController> self(this);
  backend::startDetached([](QPointer<SpacesPageController> self, backend::RoomsFacade& rooms,
                            notifications::SpaceStille& stille, QStringList ids, bool makeLoud) -> QCoro::Task<void> {
    try {
      const QuietSwitchOutcome outcome = co_await switchSpaceChannels(rooms, stille, ids, makeLoud);
      if (!self) co_return;
      // Two kinds of failure are kept apart: the outcome can carry a message although the call
      // returned normally, while an exception lands in the catch below. Either way the task goes
      // on to actionDone(), so the view is not left waiting.
      if (const std::optional<QString> text = outcome.failureText()) self->snack(*text);
    } catch (...) {
      if (self) ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
    }
    if (self) emit self->actionDone();
  }(self, m_state->graph().roomsFacade(), *stille, visibleChannelIds(spaceId), makeLoud));
}

void SpacesPageController::moveToFolder(const QString& spaceId, const QString& folderId) {
  if (m_state) m_state->moveToFolder(spaceId, folderId);
}

void SpacesPageController::removeFromFolders(const QString& spaceId) {
  if (m_state) m_state->removeFromFolders(spaceId);
}

// The name is trimmed and a blank one is ignored, so "  Work " creates "Work" and "   " creates
// nothing. The folder has to exist first, because the move needs the id that createFolder()
// returns.
void SpacesPageController::createFolderFor(const QString& spaceId, const QString& name) {
  const QString trimmed = name.trimmed();
  if (!m_state || trimmed.isEmpty()) return;
  const SpaceFolder folder = m_state->createFolder(trimmed);
  m_state->moveToFolder(spaceId, folder.id);
}

// A blank name leaves the folder as it is, so renaming cannot produce a folder without a name.
void SpacesPageController::renameFolder(const QString& folderId, const QString& name) {
  const QString trimmed = name.trimmed();
  if (m_state && !trimmed.isEmpty()) m_state->renameFolder(folderId, trimmed);
}

void SpacesPageController::deleteFolder(const QString& folderId) {
  if (m_state) m_state->removeFolder(folderId);
}

// The community space is refused here as well, although canLeave already hides the row for it, so
// the rule holds for a direct call too.
void SpacesPageController::leaveSpace(const QString& spaceId) {
  if (!m_state || spaceId == m_state->communitySpaceId()) return;
  const QPointer<SpacesPageController> self(this);
  const QPointer<SpaceRailState> state(m_state);
  backend::startDetached(
      [](QPointer<SpacesPageController> self, QPointer<SpaceRailState> state, QString spaceId) -> QCoro::Task<void> {
        try {
          co_await state->graph().roomsFacade().leaveRoom(spaceId);
          // The state can disappear during each wait, so it is checked again after leaving and
          // once more after the selection is cleared.
          if (!state) co_return;
          // The selection is cleared only if it is still the space just left; the user may have
          // picked another one in the meantime, and that choice is kept.
          if (state->selectedSpaceId() == spaceId) co_await state->selectSpace(std::nullopt);
          if (state) state->dropStaleSelection();
        } catch (...) {
          if (self) ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
        }
        // Reached after a failure as well, once the error has been shown, so the view can finish
        // its pending action.
        if (self) emit self->actionDone();
      }(self, state, spaceId));
}

bool SpacesPageController::hasSpaces() const {
  if (!m_state) return false;
  // Only joined ones: a space mirrored with an invitation or after leaving is none of the user's.
  const QList<backend::DizRoom> spaces = m_state->orderedSpaces();
  return std::any_of(spaces.cbegin(), spaces.cend(),
                     [](const backend::DizRoom& space) { return space.membership == backend::DizMembership::join; });
}

// Waits until the room mirror is loaded. Before that, a missing membership would look the same as
// not having joined, and the offer could flash up for someone who is already a member.
bool SpacesPageController::joinDefaultOffered() const {
  if (!m_state || m_state->communitySpaceId().isEmpty() || !m_state->graph().roomMirror().isLoaded()) return false;
  return mirroredMembership(m_state->graph(), m_state->communitySpaceId()) != backend::DizMembership::join;
}

void SpacesPageController::joinDefaultSpace() {
  if (!m_state || m_state->communitySpaceId().isEmpty()) return;
  invites::AccountInvites* invites = invites::AccountInvites::find(m_state->graph());
  if (!invites) return;
  // The namespace must be written out: inside this class the plain name finds the member function,
  // not the free one. The task gets no pointer to this page, so it does not depend on the page
  // staying open, and it sends no actionDone().
  backend::startDetached(spacenav::joinDefaultSpace(ServiceChannelParts{
      m_state->graph(), invites->joinMemory(), m_state->communitySpaceId(), m_state->options().requestsChannelOf}));
}

// Writes to the same store that attach() gave to the overview, so the rebuild afterwards picks up
// the new state. Rebuilding first would show the old one.
void SpacesPageController::toggleSection(const QString& sectionId) {
  if (!m_state) return;
  CollapsedSectionsStore& store = m_state->collapsedSections();
  store.setCollapsed(sectionId, !store.isCollapsed(sectionId));
  m_overview.rebuild();
}

// In the wide layout the chat is shown beside the pane, so the channel is only marked as selected
// and no page is pushed. In the narrow layout the chat becomes a page of its own and the selection
// stays as it was.
void SpacesPageController::openChannel(const QString& roomId) {
  if (roomId.isEmpty()) return;
  if (wideLayout()) {
    setSelectedChannelId(roomId);
    return;
  }
  push(QStringLiteral("/chat/") + encoded(roomId));
}

void SpacesPageController::addChannel(const QString& sectionId) {
  if (!m_state || !m_state->selectedSpace()) return;
  Q_UNUSED(sectionId);
  push(QStringLiteral("/space/") + encoded(m_state->selectedSpaceId()) + QStringLiteral("/create-channel"));
}

void SpacesPageController::openRoute(const QString& route) {
  if (!route.isEmpty()) push(route);
}

// A given route always wins. Without one, the boards of the module in this channel are looked up:
// none does nothing, one opens at once, and several are offered through boardChoiceAsked(), whose
// answer comes back through openChosenBoard().
void SpacesPageController::openModuleEntry(const QString& route, const QString& pluginId, const QString& spaceId,
                                           const QString& channelId) {
  if (!route.isEmpty() || pluginId.isEmpty()) {
    // This is also reached when both route and plugin id are empty; openRoute() then ignores the
    // empty route.
    openRoute(route);
    return;
  }
  const ChannelBoards found = channelBoardsFor(spaceId, channelId, pluginId);
  if (found.boards.isEmpty() || !found.open) return;
  if (found.boards.size() == 1) {
    found.open(this, found.boards.first().id);
    return;
  }
  QVariantList rows;
  for (const BoardChoiceEntry& board : found.boards) {
    rows.append(QVariantMap{{QStringLiteral("id"), board.id},
                            {QStringLiteral("name"), board.name},
                            {QStringLiteral("subtitle"), board.subtitle}});
  }
  emit boardChoiceAsked(pluginId, spaceId, channelId, found.title, found.icon, rows);
}

// The boards are looked up again rather than kept from the question, because they may have changed
// while the choice was on screen. An id that is no longer among them opens nothing.
void SpacesPageController::openChosenBoard(const QString& pluginId, const QString& spaceId, const QString& channelId,
                                           const QString& boardId) {
  const ChannelBoards found = channelBoardsFor(spaceId, channelId, pluginId);
  const bool present = std::any_of(found.boards.cbegin(), found.boards.cend(),
                                   [&](const BoardChoiceEntry& board) { return board.id == boardId; });
  if (present && found.open) found.open(this, boardId);
}

// Builds the menu of one section from its overview block. The ids returned here are the ones
// sectionMenuAction() understands, so both methods have to change together.
QVariantList SpacesPageController::sectionMenu(const QString& sectionId) const {
  QVariantList entries;
  if (!m_state) return entries;
  const OverviewBlock* block = m_overview.block(sectionId);
  if (!block) return entries;
  const bool hasChannels = !block->channels.isEmpty();
  const bool manage = block->mayManageChildren;
  // Sorting makes sense only with at least two items, so a single section or a single channel gets
  // no sort row. Sections are counted over the whole space, channels within this block.
  const bool reorderSections = manage && m_state->visibleSections().size() >= 2;
  const bool reorderChannels = manage && block->channels.size() >= 2;
  if (!hasChannels && !reorderSections && !reorderChannels && !manage) return entries;
  const auto entry = [](const QString& id, const QString& label, const QString& subtitle = {}) {
    return sheetEntry(id, label, subtitle);
  };
  const QVariantMap divider = sheetDivider();
  if (hasChannels) {
    // Unmute is offered only when all channels of the section are muted. If some of them are still
    // loud, the durations are listed instead, so the rest can be muted as well.
    if (block->allChannelsMuted) {
      entries.append(entry(QStringLiteral("unmute"), QStringLiteral("Bereich wieder laut stellen")));
    } else {
      const QList<notifications::SectionMuteDuration>& durations = notifications::sectionMuteDurations();
      for (qsizetype i = 0; i < durations.size(); ++i) {
        // The row id carries the position in the duration list, such as "mute:0" for the first and
        // "mute:2" for the third. sectionMenuAction() uses that number as an index into the same
        // list, so both sides depend on its order.
        entries.append(entry(QStringLiteral("mute:") + QString::number(i),
                             QStringLiteral("Bereich stumm: ") + durations.at(i).label));
      }
    }
    entries.append(divider);
  }
  if (manage) {
    entries.append(
        entry(QStringLiteral("access"),
              spaceText({u"Zugriff konfigurieren", u"Configure access", u"Toegang instellen", u"Configurer l’accès",
                         u"Configurar acceso", u"Configura accesso", u"Configurar acesso"}),
              spaceText({u"Eigener Schlüssel", u"Separate key", u"Eigen sleutel", u"Clé distincte", u"Clave propia",
                         u"Chiave separata", u"Chave própria"})));
    entries.append(divider);
  }
  if (reorderSections)
    entries.append(
        entry(QStringLiteral("sections"),
              spaceText({u"Bereiche sortieren", u"Reorder sections", u"Secties sorteren", u"Trier les sections",
                         u"Ordenar secciones", u"Ordina sezioni", u"Ordenar secções"})));
  if (reorderChannels)
    entries.append(entry(QStringLiteral("channels"),
                         spaceText({u"Kanäle sortieren", u"Reorder channels", u"Kanalen sorteren", u"Trier les canaux",
                                    u"Ordenar canales", u"Ordina canali", u"Ordenar canais"})));
  return entries;
}

// Handles the rows built by sectionMenu(). The three that only open a page come first and return,
// so they work even when there is no mute service; everything after them concerns muting.
void SpacesPageController::sectionMenuAction(const QString& sectionId, const QString& entryId) {
  if (!m_state || !m_state->selectedSpace()) return;
  const OverviewBlock* block = m_overview.block(sectionId);
  if (!block) return;
  const QString space = encoded(m_state->selectedSpaceId());
  if (entryId == QStringLiteral("access")) {
    push(QStringLiteral("/space/") + space + QStringLiteral("/section-access/") + encoded(sectionId));
    return;
  }
  if (entryId == QStringLiteral("sections")) {
    push(QStringLiteral("/space/") + space + QStringLiteral("/section-order"));
    return;
  }
  if (entryId == QStringLiteral("channels")) {
    push(QStringLiteral("/space/") + space + QStringLiteral("/channel-order/") + encoded(sectionId));
    return;
  }
  notifications::MuteService* mutes = notifications::muteServiceOf(m_state->graph());
  if (!mutes) return;
  notifications::SectionMuteChoice choice;
  if (entryId == QStringLiteral("unmute")) {
    choice.unmute = true;
  } else if (entryId.startsWith(QStringLiteral("mute:"))) {
    // Cuts off the five characters of "mute:" and reads the rest as an index, so "mute:2" gives 2.
    // The range check is needed because QList::at() must not be called with an index outside the
    // list.
    const qsizetype at = entryId.mid(5).toLongLong();
    const QList<notifications::SectionMuteDuration>& durations = notifications::sectionMuteDurations();
    if (at < 0 || at >= durations.size()) return;
    choice.duration = durations.at(at).duration;
  } else {
    // An id that is neither a page, unmute nor a duration must stop here, otherwise the default
    // choice would be applied to the channels.
    return;
  }
  QStringList ids;
  // The ids are copied out before the task starts. The block belongs to the overview, which may be
  // rebuilt while the task is waiting, so the pointer must not be carried into it.
  for (const OverviewChannel& channel : block->channels) ids.append(channel.roomId);
  const QPointer<SpacesPageController> self(this);
  backend::startDetached([](QPointer<SpacesPageController> self, notifications::MuteService& mutes, QStringList ids,
                            notifications::SectionMuteChoice choice) -> QCoro::Task<void> {
    const notifications::SectionMuteOutcome outcome = co_await notifications::setSectionMuted(mutes, ids, choice);
    if (!self) co_return;
    // The overview is rebuilt before actionDone(), so a menu opened afterwards sees the new mute
    // state and offers unmute or the durations accordingly. This happens after a partial failure
    // too, because some channels may have changed.
    self->m_overview.rebuild();
    if (const std::optional<QString> text = outcome.failureText()) self->snack(*text);
    emit self->actionDone();
  }(self, *mutes, ids, choice));
}

// Two separate rights are combined. The channel row depends on writing m.space.child, the section
// rows on the user's own power level of at least 50. A member with level 50 who may not write
// m.space.child therefore gets the two section rows but not the channel row.
QVariantList SpacesPageController::addMenuEntries() const {
  QVariantList entries;
  if (!m_state || !m_state->selectedSpace()) return entries;
  const bool manager = m_state->selectedSpace()->ownPowerLevel >= 50;
  if (mayManageChildren())
    entries.append(sheetEntry(QStringLiteral("createChannel"),
                              spaceText({u"Channel erstellen", u"Create channel", u"Kanaal maken", u"Créer un canal",
                                         u"Crear canal", u"Crea canale", u"Criar canal"})));
  if (manager) {
    entries.append(sheetEntry(QStringLiteral("createSection"),
                              spaceText({u"Bereich erstellen", u"Create section", u"Sectie maken", u"Créer une section",
                                         u"Crear sección", u"Crea sezione", u"Criar secção"})));
    entries.append(
        sheetEntry(QStringLiteral("manageSections"),
                   spaceText({u"Bereiche verwalten", u"Manage sections", u"Secties beheren", u"Gérer les sections",
                              u"Gestionar secciones", u"Gestisci sezioni", u"Gerir secções"})));
  }
  return entries;
}

// The channel entry leads to the same route as addChannel(). Ids other than the two checked here
// push nothing.
void SpacesPageController::addMenuAction(const QString& entryId) {
  if (!m_state || !m_state->selectedSpace()) return;
  const QString space = encoded(m_state->selectedSpaceId());
  if (entryId == QStringLiteral("createChannel"))
    push(QStringLiteral("/space/") + space + QStringLiteral("/create-channel"));
  if (entryId == QStringLiteral("manageSections"))
    push(QStringLiteral("/space/") + space + QStringLiteral("/sections"));
}

}  // namespace diz::spacenav

#include "moc_spaces_page_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
