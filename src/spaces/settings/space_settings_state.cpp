/*
 * Backs the settings page of one space: it tells the page what the member may see and do there,
 * and carries out the actions on the space itself. setSpaceId comes first and takes a copy of the
 * space; name, topic and picture are read from that copy, while rights and visibility are asked of
 * the account's services at each read. The changed signal makes the page read everything again, so
 * signals of the rail, the room state and the mirror are passed on through it. Actions that wait
 * are coroutines started detached; they hold a guard on the page's lifetime and test it before
 * they touch the page again. Failures go to the error snack bar or, for a refresh, into
 * refreshEnded.
 */
#include "spaces/settings/space_settings_state.h"

#include "backend/base/backend_clock.h"
#include "backend/base/backend_enums.h"
#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/base/transport_error.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "people/member_contact_rule.h"
#include "people/rooms/room_names.h"
#include "spaces/settings/space_invite_link.h"
#include "spaces/space_creation.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_rules_editor_controller.h"
#include "spaces/tab/space_texts.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace diz::spacesettings {

using spacenav::spaceText;

namespace {

// Needs an installed backend. Callers either ask isInstalled() first or rely on m_space, which is
// set only when a backend was there.
backend::AccountGraph& graphOf() { return backend::DizBackend::instance().graph(); }

// Space ids hold characters such as ":" that must not stand raw in a route, so each route built
// here takes the id through this.
QString encoded(const QString& id) { return ui::encodePathSegment(id); }

}  // namespace

SpaceSettingsState::SpaceSettingsState(QObject* parent) : SpaceSettingsState(Parts{}, parent) {}

// m_givenRail is computed from m_parts after the move into it, which works because m_parts is
// declared first in the class. Swapping the two members would make it read an unbuilt pointer.
SpaceSettingsState::SpaceSettingsState(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_givenRail(m_parts.rail != nullptr) {
  if (spacenav::SpaceRailState* state = rail()) {
    // The rail names the community space, on which memberListHidden and deleteOffered depend, so
    // its change must make the page read its conditions again.
    connect(state, &spacenav::SpaceRailState::changed, this, &SpaceSettingsState::changed);
  }
  connect(&spacenav::RulesSavedNotice::instance(), &spacenav::RulesSavedNotice::saved, this,
          [this](const QString& spaceId) {
            if (!m_rulesEditorOpen || spaceId != m_spaceId) return;
            m_rulesEditorOpen = false;
            rulesSaved();
          });
  // Without a backend the page still works: the conditions that need one answer false and the own
  // level is 0.
  if (backend::DizBackend::isInstalled()) {
    backend::AccountGraph& graph = graphOf();
    connect(&graph.roomStateAccess(), &backend::RoomStateAccess::changed, this, &SpaceSettingsState::changed);
    connect(&graph.roomMirror(), &backend::RoomMirror::changed, this, &SpaceSettingsState::changed);
  }
}

// A given rail that has been destroyed yields null here, not the installed rail: the flag
// remembers that one was given, which the emptied QPointer no longer can. Callers must therefore
// expect null.
spacenav::SpaceRailState* SpaceSettingsState::rail() const {
  return m_givenRail ? m_parts.rail.data() : spacenav::installedSpaceRailState();
}

void SpaceSettingsState::setSpaceId(const QString& spaceId) {
  // One object serves one space for its whole life. Coroutines copy the id or read it after a
  // wait, and both rely on it not changing once set.
  if (!m_spaceId.isEmpty() || spaceId.isEmpty()) return;
  m_spaceId = spaceId;
  std::optional<QString> role;
  connect(&spacenav::RulesSavedNotice::instance(), &spacenav::RulesSavedNotice::saved, this,
          [this](const QString& spaceId) {
            if (!m_rulesEditorOpen || spaceId != m_spaceId) return;
            m_rulesEditorOpen = false;
            rulesSaved();
          });
  if (backend::DizBackend::isInstalled()) {
    backend::AccountGraph& graph = graphOf();
    // This copy is not taken again later. When the lookup finds nothing, found() stays false and
    // the actions that need the space do nothing.
    m_space = graph.roomsFacade().room(spaceId);
    if (m_space) {
      const std::optional<Json> roles =
          graph.roomStateAccess().readState(spaceId, QStringLiteral("com.diz.member_roles"), QString());
      const std::string own = toStdString(graph.mirrorService().userId().value_or(QString()));
      // The roles are one state object with user ids as keys. A value that is not a string is
      // logged as its JSON text, so the number 5 appears as "5"; the role is used for the log line
      // only.
      if (roles && roles->is_object() && roles->contains(own)) {
        const Json& value = (*roles)[own];
        role = value.is_string() ? toQString(value.get<std::string>()) : toQString(value.dump());
      }
    }
  }
  log::DebugLog::instance().note(openingLine(spaceId, m_space, role));
  // The page can draw the copied space at once; the device check and the refresh report their
  // results later through changed.
  emit changed();
  askDeviceAuthentication();
  refreshState();
}

// Works on its arguments alone. A space with unknown level, no role and three unread messages ends
// in "Rang 0 (UNBEKANNT, gilt als 0), DIZ-Rolle keine, 3 ungelesen" when its level field is 0. An
// empty role counts as none.
QString SpaceSettingsState::openingLine(const QString& spaceId, const std::optional<backend::DizRoom>& space,
                                        const std::optional<QString>& dizRole) {
  const QString head = QStringLiteral("Space ") + spaceId + QStringLiteral(": ");
  if (!space) return head + QStringLiteral("nicht im Spiegel — nicht beigetreten?");
  QString line = head + QStringLiteral("Mitgliedschaft ") + backend::enumValueText(space->membership) +
                 QStringLiteral(", Rang ") + QString::number(space->ownPowerLevel);
  if (!space->powerLevelKnown) line += QStringLiteral(" (UNBEKANNT, gilt als 0)");
  line += QStringLiteral(", DIZ-Rolle ") + (dizRole && !dizRole->isEmpty() ? *dizRole : QStringLiteral("keine"));
  line += QStringLiteral(", ") + QString::number(space->unreadCount) + QStringLiteral(" ungelesen");
  return line;
}

// The general title "Details" belongs to the page of a space that was not found.
QString SpaceSettingsState::title() const {
  if (!m_space)
    return spaceText({u"Details", u"Details", u"Details", u"Détails", u"Detalles", u"Dettagli", u"Detalhes"});
  return spaceText({u"Space-Info", u"Space info", u"Space-info", u"Infos de l’espace", u"Información del espacio",
                    u"Info spazio", u"Informações do espaço"});
}

QString SpaceSettingsState::name() const { return m_space ? rooms::roomDisplayName(*m_space) : QString(); }

QString SpaceSettingsState::topic() const { return m_space ? m_space->topic.value_or(QString()) : QString(); }

QString SpaceSettingsState::avatarUrl() const {
  return m_space && m_space->avatar ? m_space->avatar->toString() : QString();
}

// Asks the facade instead of using the level in the copied space, so a promotion or demotion after
// the page opened counts at the next read. 0 is the answer without a space or backend, which gives
// no rights in the checks below.
qint64 SpaceSettingsState::ownLevel() const {
  if (!m_space || !backend::DizBackend::isInstalled()) return 0;
  return graphOf().roomsFacade().ownPowerLevel(m_spaceId);
}

// The right to change the room name stands for editing as a whole: it also opens the
// administration entries, the picture change and the invitation link.
bool SpaceSettingsState::editor() const {
  return m_space && backend::DizBackend::isInstalled() &&
         graphOf().roomStateAccess().canWriteState(m_spaceId, QStringLiteral("m.room.name"));
}

// Level 100 is the lower bound: 100 makes an owner, 99 does not. This is why spaceBotLevel stops
// at 99.
bool SpaceSettingsState::owner() const { return m_space && ownLevel() >= 100; }

bool SpaceSettingsState::rulesEditor() const {
  return m_space && backend::DizBackend::isInstalled() &&
         graphOf().roomStateAccess().canWriteState(m_spaceId, QStringLiteral("com.diz.space_rules"));
}

bool SpaceSettingsState::inviter() const {
  return m_space && backend::DizBackend::isInstalled() && graphOf().roomsFacade().mayInvite(m_spaceId);
}

// An owner always has a level of at least 100, and ownLevel() gives that only with an installed
// backend, so graphOf() can be used below without asking again.
bool SpaceSettingsState::spaceBotMissing() const {
  if (!owner()) return false;
  const QString bot = m_parts.spaceBotUserId.value_or(rooms::spaceBotUserId());
  if (bot.isEmpty()) return false;
  const std::optional<backend::DizUser> member = graphOf().roomsFacade().member(m_spaceId, bot);
  // A bot that is invited but has not joined still counts as missing, so the invitation stays on
  // offer until it joins.
  return !member || member->membership != backend::DizMembership::join;
}

// This is read from a property binding, so an exception must not leave it; a failed lookup counts
// as no approval needed.
bool SpaceSettingsState::approvalRequired() const {
  if (!m_space || !backend::DizBackend::isInstalled()) return false;
  try {
    return backend::requiresInviteApproval(m_spaceId);
  } catch (...) {
    return false;
  }
}

// The rail's id wins when it has one; the id known to the people module is asked only when there
// is no rail or its id is empty. An empty id from there never matches, so no space is then taken
// for the community space.
bool SpaceSettingsState::communitySpace() const {
  std::optional<QString> community;
  if (spacenav::SpaceRailState* state = rail(); state && !state->communitySpaceId().isEmpty()) {
    community = state->communitySpaceId();
  } else {
    community = people::communitySpaceId();
  }
  return community && !community->isEmpty() && *community == m_spaceId;
}

// In the community space a member at level 49 does not see the list and one at level 50 does.
// Elsewhere the level plays no part.
bool SpaceSettingsState::memberListHidden() const { return communitySpace() && ownLevel() < 50; }

// Compares with the same word that writeVisibility writes for an open space, so the two must stay
// in step.
bool SpaceSettingsState::isPublic() const {
  return m_space && backend::DizBackend::isInstalled() && people::joinRuleOf(m_spaceId) == QStringLiteral("public");
}

// There are only two wordings: any join rule other than "public" is shown as invite only.
QString SpaceSettingsState::visibilityText() const {
  if (isPublic()) {
    return spaceText({u"Öffentlich (jeder mit Link)", u"Public (anyone with the link)",
                      u"Openbaar (iedereen met de link)", u"Public (toute personne ayant le lien)",
                      u"Público (cualquiera con el enlace)", u"Pubblico (chiunque abbia il link)",
                      u"Público (qualquer pessoa com a ligação)"});
  }
  return spaceText({u"Nur per Einladung", u"Invite only", u"Alleen op uitnodiging", u"Sur invitation uniquement",
                    u"Solo por invitación", u"Solo su invito", u"Apenas por convite"});
}

// The whole block hangs on the one editor condition, not on a right for each target page. The ids
// are fixed names independent of the language, while the labels are translated; the route for
// "inviteLinks" ends in "/role-qr".
QVariantList SpaceSettingsState::adminEntries() const {
  if (!editor()) return {};
  const QString base = QStringLiteral("/space/") + encoded(m_spaceId);
  const auto entry = [](const char* id, const QString& label, const QString& route) {
    return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("route"), route}};
  };
  return {
      entry("roles",
            spaceText({u"Rollen verwalten", u"Manage roles", u"Rollen beheren", u"Gérer les rôles", u"Gestionar roles",
                       u"Gestisci ruoli", u"Gerir funções"}),
            base + QStringLiteral("/roles")),
      entry("memberRoles",
            spaceText({u"Mitglieder-Rollen", u"Member roles", u"Ledenrollen", u"Rôles des membres",
                       u"Roles de miembros", u"Ruoli dei membri", u"Funções dos membros"}),
            base + QStringLiteral("/member-roles")),
      entry("inviteLinks",
            spaceText({u"Einladungslinks", u"Invite links", u"Uitnodigingslinks", u"Liens d’invitation",
                       u"Enlaces de invitación", u"Link di invito", u"Ligações de convite"}),
            base + QStringLiteral("/role-qr")),
      entry("auditLog",
            spaceText({u"Aktivitätsprotokoll", u"Activity log", u"Activiteitenlogboek", u"Journal d’activité",
                       u"Registro de actividad", u"Registro attività", u"Registo de atividade"}),
            base + QStringLiteral("/audit-log")),
      entry("banned",
            spaceText({u"Gebannte Mitglieder", u"Banned members", u"Verbannen leden", u"Membres bannis",
                       u"Miembros expulsados", u"Membri bannati", u"Membros banidos"}),
            base + QStringLiteral("/banned")),
  };
}

// The keys are what the page looks the texts up by, so a key renamed here must be renamed there
// too. The bot question names rank 99, the cap in spaceBotLevel; change both together.
QVariantMap SpaceSettingsState::texts() const {
  return {
      {QStringLiteral("notFound"),
       spaceText({u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
                  u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"})},
      {QStringLiteral("addDescription"),
       spaceText({u"Beschreibung hinzufügen", u"Add description", u"Beschrijving toevoegen", u"Ajouter une description",
                  u"Añadir descripción", u"Aggiungi descrizione", u"Adicionar descrição"})},
      {QStringLiteral("editName"), spaceText({u"Name bearbeiten", u"Edit name", u"Naam bewerken", u"Modifier le nom",
                                              u"Editar nombre", u"Modifica nome", u"Editar nome"})},
      {QStringLiteral("nameHint"), spaceText({u"Space-Name", u"Space name", u"Space-naam", u"Nom de l’espace",
                                              u"Nombre del espacio", u"Nome dello spazio", u"Nome do espaço"})},
      {QStringLiteral("editDescription"),
       spaceText({u"Beschreibung bearbeiten", u"Edit description", u"Beschrijving bewerken", u"Modifier la description",
                  u"Editar descripción", u"Modifica descrizione", u"Editar descrição"})},
      {QStringLiteral("descriptionHint"), spaceText({u"Beschreibung", u"Description", u"Beschrijving", u"Description",
                                                     u"Descripción", u"Descrizione", u"Descrição"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("shareLink"),
       spaceText({u"Einladungslink teilen", u"Share invite link", u"Uitnodigingslink delen",
                  u"Partager le lien d’invitation", u"Compartir enlace de invitación", u"Condividi link di invito",
                  u"Partilhar ligação de convite"})},
      {QStringLiteral("copyLink"), spaceText({u"Link kopieren", u"Copy link", u"Link kopiëren", u"Copier le lien",
                                              u"Copiar enlace", u"Copia link", u"Copiar ligação"})},
      {QStringLiteral("visibility"), spaceText({u"Sichtbarkeit", u"Visibility", u"Zichtbaarheid", u"Visibilité",
                                                u"Visibilidad", u"Visibilità", u"Visibilidade"})},
      {QStringLiteral("editRules"),
       spaceText({u"Regeln bearbeiten", u"Edit Rules", u"Regels bewerken", u"Modifier les règles", u"Editar reglas",
                  u"Modifica regole", u"Editar regras"})},
      {QStringLiteral("inviteBot"),
       spaceText({u"Space-Bot einladen", u"Invite space bot", u"Space-bot uitnodigen", u"Inviter le bot de l’espace",
                  u"Invitar al bot del espacio", u"Invita il bot dello spazio", u"Convidar o bot do espaço"})},
      {QStringLiteral("inviteBotQuestion"),
       spaceText({u"Den Space-Bot einladen? Er erhält Moderationsrechte (Rang 99) in diesem Space.",
                  u"Invite the space bot? It gets moderation rights (rank 99) in this space.",
                  u"De space-bot uitnodigen? Hij krijgt moderatierechten (rang 99) in deze space.",
                  u"Inviter le bot de l’espace ? Il obtient des droits de modération (rang 99) dans cet espace.",
                  u"¿Invitar al bot del espacio? Recibe derechos de moderación (rango 99) en este espacio.",
                  u"Invitare il bot dello spazio? Riceve diritti di moderazione (grado 99) in questo spazio.",
                  u"Convidar o bot do espaço? Recebe direitos de moderação (nível 99) neste espaço."})},
      {QStringLiteral("invite"),
       spaceText({u"Einladen", u"Invite", u"Uitnodigen", u"Inviter", u"Invitar", u"Invita", u"Convidar"})},
      {QStringLiteral("leaveSpace"),
       spaceText({u"Space verlassen", u"Leave space", u"Space verlaten", u"Quitter l’espace", u"Salir del espacio",
                  u"Lascia lo spazio", u"Sair do espaço"})},
      {QStringLiteral("leaveQuestion"),
       spaceText({u"Möchtest du diesen Space wirklich verlassen?", u"Do you really want to leave this space?",
                  u"Wil je deze space echt verlaten?", u"Veux-tu vraiment quitter cet espace ?",
                  u"¿Seguro que quieres salir de este espacio?", u"Vuoi davvero lasciare questo spazio?",
                  u"Quer mesmo sair deste espaço?"})},
      {QStringLiteral("leave"),
       spaceText({u"Verlassen", u"Leave", u"Verlaten", u"Quitter", u"Salir", u"Lascia", u"Sair"})},
      {QStringLiteral("deleteSpace"),
       spaceText({u"Space löschen", u"Delete space", u"Space verwijderen", u"Supprimer l’espace", u"Eliminar espacio",
                  u"Elimina spazio", u"Eliminar espaço"})},
  };
}

// The page is handed over as a QPointer, which turns null by itself if the page is destroyed.
void SpaceSettingsState::snack(const QString& text) { ui::showSnack(QPointer<QObject>(this), text); }

void SpaceSettingsState::errorSnack(const std::exception_ptr& error) {
  ui::showErrorSnack(QPointer<QObject>(this), error);
}

// The function given in Parts goes first, then the rail's option. With neither, nothing is asked
// and the flag stays false.
void SpaceSettingsState::askDeviceAuthentication() {
  std::function<QCoro::Task<bool>()> ask = m_parts.canAuthenticate;
  if (!ask) {
    if (spacenav::SpaceRailState* state = rail()) ask = state->options().canAuthenticate;
  }
  if (!ask) return;
  // The lambda captures nothing and gets everything as parameters. Parameters are kept in the
  // coroutine's frame, while captures would die with the temporary lambda at the first suspension.
  // The other detached lambdas here follow the same rule.
  backend::startDetached([](SpaceSettingsState* self, backend::LifetimeGuard guard,
                            std::function<QCoro::Task<bool>()> ask) -> QCoro::Task<void> {
    bool yes = false;
    try {
      yes = co_await ask();
    } catch (...) {
      // A check that throws counts as a device that cannot authenticate.
      yes = false;
    }
    // The page may have closed during the wait, so self must not be used before this test. An
    // unchanged answer then ends without a signal, which spares the page a redraw.
    if (!guard.alive()) co_return;
    if (yes == self->m_canAuthenticate) co_return;
    self->m_canAuthenticate = yes;
    emit self->changed();
  }(this, m_lifetime.guard(), std::move(ask)));
}

void SpaceSettingsState::refreshState() { backend::startDetached(refresh()); }

// Two steps of different weight: the full state must load, and its failure ends the refresh with a
// text; the state log is optional. Without a known space it returns at once and emits nothing.
QCoro::Task<void> SpaceSettingsState::refresh() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_space) co_return;
  const QString spaceId = m_spaceId;
  std::optional<QString> failure;
  try {
    co_await graphOf().roomsFacade().loadFullState(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The text is made inside the handler, where the exception is at hand; the members are touched
    // only after the guard check below.
    failure = ui::userErrorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    // The flag falls before the signals, so whoever reads loading on changed or refreshEnded
    // already finds the refresh settled.
    m_loading = false;
    emit changed();
    emit refreshEnded(*failure);
    co_return;
  }
  try {
    co_await graphOf().roomStateAccess().fetchStateLog(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The server's current state only sharpens the conditions; the cached one stands.
  }
  guard.check();
  m_loading = false;
  emit changed();
  // The empty text means success. Listeners tell the two endings apart by it alone, so a real
  // failure must not arrive here as an empty string.
  emit refreshEnded(QString());
}

// A name of blanks only is dropped without a message and without actionDone. The lambda holds
// copies of id and name, because it must not depend on the caller's string once this method has
// returned.
void SpaceSettingsState::rename(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !m_space) return;
  runWrite([spaceId = m_spaceId, trimmed] { return graphOf().roomsFacade().setRoomName(spaceId, trimmed); });
}

// Unlike a name, an empty topic is written: "  " is trimmed to an empty text and clears the topic.
void SpaceSettingsState::setTopic(const QString& topic) {
  if (!m_space) return;
  runWrite(
      [spaceId = m_spaceId, text = topic.trimmed()] { return graphOf().roomsFacade().setRoomTopic(spaceId, text); });
}

// Common path for rename and setTopic. The write arrives as a function, not as a running task, so
// that it starts inside the try and an exception thrown at its start is also shown in the snack
// bar.
void SpaceSettingsState::runWrite(std::function<QCoro::Task<void>()> write) {
  backend::startDetached([](SpaceSettingsState* self, backend::LifetimeGuard guard,
                            std::function<QCoro::Task<void>()> write) -> QCoro::Task<void> {
    try {
      // The function lives in the coroutine's frame as a parameter, so its captured id and text
      // last as long as the task made from it.
      QCoro::Task<void> writing = write();
      co_await std::move(writing);
      if (!guard.alive()) co_return;
      emit self->changed();
    } catch (const backend::ObjectGone&) {
      co_return;
    } catch (...) {
      if (guard.alive()) self->errorSnack(std::current_exception());
    }
    // Reached after success and after a shown failure, but not after ObjectGone. The page is
    // tested again because a slot of the signals above may have destroyed it.
    if (guard.alive()) emit self->actionDone();
  }(this, m_lifetime.guard(), std::move(write)));
}

void SpaceSettingsState::setPublic(bool on) { backend::startDetached(writeVisibility(on)); }

// The flag is not kept in a member: after the write, changed makes the page read isPublic() from
// the room state again. The result is true only when the write went through; both endings emit
// actionDone.
QCoro::Task<bool> SpaceSettingsState::writeVisibility(bool on) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_space) co_return false;
  Json content = Json::object();
  content["join_rule"] = on ? "public" : "invite";
  std::exception_ptr failure;
  try {
    co_await graphOf().roomStateAccess().writeState(m_spaceId, QStringLiteral("m.room.join_rules"), QString(),
                                                    std::move(content));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The exception is kept and shown later, since the guard must be checked before the snack bar
    // uses the page.
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    errorSnack(failure);
  } else {
    snack(spaceText({u"Sichtbarkeit geändert.", u"Visibility changed.", u"Zichtbaarheid gewijzigd.",
                     u"Visibilité modifiée.", u"Visibilidad cambiada.", u"Visibilità modificata.",
                     u"Visibilidade alterada."}));
  }
  emit changed();
  emit actionDone();
  co_return !failure;
}

// The right and the bytes are checked here and not in runAvatarChange, so a direct caller of the
// coroutine has to check them itself.
void SpaceSettingsState::changeSpaceAvatar(const QByteArray& bytes, const QString& mimeType) {
  if (!editor() || bytes.isEmpty()) return;
  backend::startDetached(runAvatarChange(bytes, mimeType));
}

// Three steps in order: upload the bytes, set the returned address as the room's picture, wait
// until the mirror reports the change. The last step lets the page redraw with the mirror already
// up to date.
QCoro::Task<bool> SpaceSettingsState::runAvatarChange(QByteArray bytes, QString mimeType) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString spaceId = m_spaceId;
  std::exception_ptr failure;
  try {
    backend::AccountGraph& graph = graphOf();
    // Shared ownership keeps this account's graph alive across the waits below, and the write, the
    // mirror and the clock all come from the same graph.
    const std::shared_ptr<backend::AccountGraph> held = graph.shared_from_this();
    const std::optional<QUrl> uri = co_await backend::DizBackend::instance().mediaService().upload(
        std::move(bytes), QStringLiteral("avatar"), mimeType);
    // An upload that ends without an address is treated as a failure; otherwise an empty picture
    // address would be written to the room.
    if (!uri || uri->isEmpty()) throw backend::UserMessageError(ui::labelError());
    // The notice of the new picture, watched before it is set.
    const auto seen = std::make_shared<backend::OneShot>();
    // The mirror can report the change before setRoomAvatar returns. A watch set up after the call
    // could miss that notice and run into the timeout.
    const QMetaObject::Connection watch =
        connect(&held->roomMirror(), &backend::RoomMirror::roomChanged, seen.get(),
                [seen, spaceId](const backend::RoomChange& change) {
                  // Both must fit: a new name in this space or a new picture in another room does
                  // not end the wait.
                  if (change.roomId == spaceId && change.types.contains(QStringLiteral("m.room.avatar")))
                    seen->complete();
                });
    co_await held->roomsFacade().setRoomAvatar(spaceId, uri->toString());
    const bool arrived = co_await backend::OneShot::wait(seen, held->clock(), std::chrono::milliseconds(5000));
    disconnect(watch);
    // A missing notice counts as a failure although the write itself returned without error, so
    // false from this method does not prove that the old picture still stands.
    if (!arrived) {
      throw backend::TransportError(backend::TransportError::Kind::Timeout,
                                    QStringLiteral("Raumbild: keine Änderungsmeldung innerhalb von 5 s"));
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) errorSnack(failure);
  emit changed();
  emit actionDone();
  co_return !failure;
}

// An own level of 100 gives 99 and one of 50 gives 50. The type is spelled out because std::min
// cannot deduce one from an int and a qint64.
qint64 SpaceSettingsState::spaceBotLevel(qint64 ownLevel) { return std::min<qint64>(99, ownLevel); }

void SpaceSettingsState::inviteSpaceBot() { backend::startDetached(runSpaceBotInvitation()); }

// The invitation and the level are separate writes, and only the second decides the result.
// Without a known space or a configured bot it returns false and emits nothing.
QCoro::Task<bool> SpaceSettingsState::runSpaceBotInvitation() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_space) co_return false;
  const QString spaceId = m_spaceId;
  const QString bot = m_parts.spaceBotUserId.value_or(rooms::spaceBotUserId());
  if (bot.isEmpty()) co_return false;
  try {
    co_await graphOf().roomsFacade().inviteUser(spaceId, bot);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Already invited, for one: the level is set all the same.
  }
  guard.check();
  std::exception_ptr failure;
  try {
    // The full state is loaded before the own level is read, so the bot's level is worked out from
    // current power levels and not from older cached ones.
    co_await graphOf().roomsFacade().loadFullState(spaceId);
    const qint64 level = spaceBotLevel(graphOf().roomsFacade().ownPowerLevel(spaceId));
    co_await graphOf().roomsFacade().setPowerLevel(spaceId, bot, level);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    errorSnack(failure);
  } else {
    snack(spaceText({u"Space-Bot eingeladen", u"Space bot invited", u"Space-bot uitgenodigd", u"Bot de l’espace invité",
                     u"Bot del espacio invitado", u"Bot dello spazio invitato", u"Bot do espaço convidado"}));
  }
  emit changed();
  emit actionDone();
  co_return !failure;
}

// The right is checked again here, so a call that comes after the right was lost opens nothing.
void SpaceSettingsState::openRulesEditor() {
  if (!rulesEditor()) return;
  // Set before the route is opened, because a save notice is taken up only while this flag is
  // true; the first matching notice clears it again.
  m_rulesEditorOpen = true;
  openRoute(QStringLiteral("/space/") + encoded(m_spaceId) + QStringLiteral("/rules/edit"));
}

void SpaceSettingsState::rulesSaved() {
  snack(spaceText({u"Regeln gespeichert.", u"Rules saved.", u"Regels opgeslagen.", u"Règles enregistrées.",
                   u"Reglas guardadas.", u"Regole salvate.", u"Regras guardadas."}));
}

// Without a navigation around the page the call does nothing.
void SpaceSettingsState::openRoute(const QString& route) {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(route);
}

// The rail and the id go in as copies because this work may outlast the page. If leaving fails,
// neither the rail's selection nor the route is touched and the error is shown.
void SpaceSettingsState::leaveSpace() {
  if (!m_space) return;
  backend::startDetached([](SpaceSettingsState* self, backend::LifetimeGuard guard,
                            QPointer<spacenav::SpaceRailState> state, QString spaceId) -> QCoro::Task<void> {
    try {
      co_await graphOf().roomsFacade().leaveRoom(spaceId);
      // The rail is brought in order before the guard is tested, so this happens even if the page
      // was closed meanwhile. Only a selection of this very space is cleared; another selected
      // space stays.
      if (state && state->selectedSpaceId() == spaceId) co_await state->selectSpace(std::nullopt);
      // The rail is tested anew because it may have been destroyed while selectSpace was awaited;
      // the QPointer is then null.
      if (state) state->dropStaleSelection();
      if (!guard.alive()) co_return;
      if (ui::Navigation* navigation = ui::Navigation::of(self)) navigation->go(QStringLiteral("/"));
    } catch (const backend::ObjectGone&) {
      co_return;
    } catch (...) {
      if (guard.alive()) self->errorSnack(std::current_exception());
    }
    if (guard.alive()) emit self->actionDone();
  }(this, m_lifetime.guard(), QPointer<spacenav::SpaceRailState>(rail()), m_spaceId));
}

// editor() is read again for the argument, which lets spaceShareLink make an invitation when there
// is no valid one. Sharing can therefore write to the server.
void SpaceSettingsState::shareInviteLink() {
  if (!editor()) return;
  backend::startDetached(
      [](SpaceSettingsState* self, backend::LifetimeGuard guard, QString spaceId, bool editor) -> QCoro::Task<void> {
        const QString link = co_await spaceShareLink(spaceId, editor);
        if (!guard.alive()) co_return;
        if (ui::Navigation* navigation = ui::Navigation::of(self)) {
          // The share route takes files and text together; a link is text only, so the file list
          // is passed empty.
          navigation->push(QStringLiteral("/share"),
                           QVariantMap{{QStringLiteral("files"), QStringList()}, {QStringLiteral("text"), link}});
        }
        emit self->actionDone();
      }(this, m_lifetime.guard(), m_spaceId, editor()));
}

// Gets its link the same way as shareInviteLink, including a possible new invitation.
void SpaceSettingsState::copyInviteLink() {
  if (!editor()) return;
  backend::startDetached(
      [](SpaceSettingsState* self, backend::LifetimeGuard guard, QString spaceId, bool editor) -> QCoro::Task<void> {
        const QString link = co_await spaceShareLink(spaceId, editor);
        // A page closed while the link was computed leaves the clipboard as it was.
        if (!guard.alive()) co_return;
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(link);
        self->snack(spaceText({u"Link kopiert", u"Link copied", u"Link gekopieerd", u"Lien copié", u"Enlace copiado",
                               u"Link copiato", u"Ligação copiada"}));
        // Comes before actionDone, so whoever waits for the end of the action already has the
        // link.
        emit self->linkCopied(link);
        emit self->actionDone();
      }(this, m_lifetime.guard(), m_spaceId, editor()));
}

}  // namespace diz::spacesettings

#include "moc_space_settings_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
