/*
 * Fills an editable form from a channel's stored access rule and hands the edited rule to the
 * space moderation controller on save. Setting either id runs reload(), which needs both ids and
 * both rooms before it loads anything; after that the setters touch only members, so edits stay
 * local until save(). The outcome of a save comes back through the signals of m_moderation:
 * success goes out as saved(), failure frees the form again. All properties that can change share
 * the one signal changed(), so each emit makes QML bindings read their getters again.
 */
#include "spaces/admin/channel_access_controller.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "spaces/tab/space_member_actions.h"
#include "spaces/tab/space_texts.h"

#include <algorithm>

namespace diz::spacenav {

ChannelAccessController::ChannelAccessController(QObject* parent) : QObject(parent) {
  connect(&m_moderation, &SpaceModerationController::channelAccessSaved, this, &ChannelAccessController::saved);
  // A failed save leaves the form as the user filled it, ready to be saved again; after a
  // successful one the screen closes with the busy flag still set.
  connect(&m_moderation, &SpaceModerationController::done, this, [this](bool ok) {
    if (ok) return;
    m_busy = false;
    emit changed();
  });
}

// The same id again returns early, so a QML binding that writes back an unchanged value neither
// reloads nor throws away edits. A new id reloads and replaces what the user has changed but not
// saved.
void ChannelAccessController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  // The moderation controller gets the space as well, because save() passes it only the channel id
  // and the rule.
  m_moderation.setSpaceId(spaceId);
  reload();
}

// QML may set the two ids in either order. The first one to arrive finds the other still empty and
// leaves found() false; the second one fills the form.
void ChannelAccessController::setChannelId(const QString& channelId) {
  if (channelId == m_channelId) return;
  m_channelId = channelId;
  reload();
}

// Loads the form from the room mirror and the stored rule. It runs only when an id changes, so a
// rule that changes while the screen is open does not overwrite the user's edits.
void ChannelAccessController::reload() {
  // Both are reset first, so that after a change to an unknown channel the screen does not offer
  // the previous space's roles and save() is blocked.
  m_found = false;
  m_roles.clear();
  if (!m_spaceId.isEmpty() && !m_channelId.isEmpty() && backend::DizBackend::isInstalled()) {
    backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
    // Both rooms have to be known; one alone gives neither a role list nor a rule to edit.
    m_found = rooms.hasRoom(m_spaceId) && rooms.hasRoom(m_channelId);
  }
  if (m_found) {
    m_roles = rooms::spaceRoles(m_spaceId).values();
    // Highest position first: positions 10, 50, 20 come out as 50, 20, 10. The stable sort leaves
    // roles of equal position in the order values() gave them. The comparison has to stay strict,
    // since ">=" would break the ordering that std::stable_sort requires.
    std::stable_sort(m_roles.begin(), m_roles.end(),
                     [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
    // From here the members are a working copy of the rule. The setters change this copy, and
    // accessOfForm() turns it back into a rule.
    const rooms::ChannelAccess access = rooms::channelAccessOf(m_channelId);
    m_restricted = access.isRestricted;
    m_onlyNamed = access.nurGenannteRollen;
    m_allowed = access.allowedRoles;
    m_writeMode = access.writeMode;
    m_writeRoles = access.writeAllowedRoles;
  }
  emit changed();
}

// Keeps the order made in reload(). The position itself is not handed to QML, so the list order is
// the only sign of rank there.
QVariantList ChannelAccessController::roles() const {
  QVariantList list;
  for (const rooms::SpaceRole& role : m_roles)
    list.append(QVariantMap{{QStringLiteral("id"), role.id}, {QStringLiteral("name"), role.name}});
  return list;
}

// Switching the restriction off leaves m_allowed untouched, so switching it on again before saving
// brings back the same selection.
void ChannelAccessController::setRestricted(bool restricted) {
  if (restricted == m_restricted) return;
  m_restricted = restricted;
  emit changed();
}

void ChannelAccessController::setOnlyNamedRoles(bool onlyNamed) {
  if (onlyNamed == m_onlyNamed) return;
  m_onlyNamed = onlyNamed;
  emit changed();
}

// Changing the mode keeps m_writeRoles, so going from "roles" to "all" and back shows the earlier
// choice again.
void ChannelAccessController::setWriteMode(const QString& mode) {
  // The comparison is exact and case-sensitive: "roles" selects the role list, while "Roles" falls
  // through to all.
  const rooms::ChannelWriteMode chosen = mode == QLatin1String("admins")  ? rooms::ChannelWriteMode::admins
                                         : mode == QLatin1String("roles") ? rooms::ChannelWriteMode::roles
                                                                          : rooms::ChannelWriteMode::all;
  if (chosen == m_writeMode) return;
  m_writeMode = chosen;
  emit changed();
}

namespace {
// Adds or removes one id and keeps the order of the rest. Switching on an id that is already
// listed changes nothing, so no duplicates arise; switching off removes each occurrence, and an
// unknown id is simply ignored. With the list a, b, switching a off leaves b, and switching it on
// again gives b, a.
void toggle(QStringList& ids, const QString& id, bool on) {
  if (on && !ids.contains(id)) ids.append(id);
  if (!on) ids.removeAll(id);
}
}  // namespace

// Emits changed() even when the list stays the same, unlike the setters above, because toggle()
// does not report whether it did anything.
void ChannelAccessController::setAllowed(const QString& roleId, bool allowed) {
  toggle(m_allowed, roleId, allowed);
  emit changed();
}

void ChannelAccessController::setWriter(const QString& roleId, bool writes) {
  toggle(m_writeRoles, roleId, writes);
  emit changed();
}

// Passes on the raw form state, including lists that do not count in the current mode;
// channelAccessOfForm() decides what enters the rule.
rooms::ChannelAccess ChannelAccessController::accessOfForm() const {
  return channelAccessOfForm(m_allowed, m_restricted, m_onlyNamed, m_writeMode, m_writeRoles);
}

// Without a found channel the members hold no rule loaded for it, so there is nothing meaningful
// to write. The busy check swallows a second press while a save is running.
void ChannelAccessController::save() {
  if (!m_found || m_busy) return;
  // The flag is set before the call, so that a failure reported while saveChannelAccess() is still
  // running can clear it. Set afterwards, it would stay on and block the next attempt.
  m_busy = true;
  emit changed();
  m_moderation.saveChannelAccess(m_channelId, accessOfForm());
}

// Stands apart from texts(), which is constant for QML, because this line follows m_onlyNamed and
// has to be read again on changed(). As with each spaceText() call here, the seven texts come in
// the order German, English, Dutch, French, Spanish, Italian, Portuguese; a text in another place
// would appear in the wrong language.
QString ChannelAccessController::onlyNamedLine() const {
  return m_onlyNamed
             ? spaceText({u"Auch Moderation und Administration bleiben draussen — für Vertrauensperson, Beschwerdeweg "
                          u"oder Kassenprüfung.",
                          u"Moderators and admins stay out as well — for a confidant, a complaints channel or an "
                          u"audit of the accounts.",
                          u"Ook moderatie en beheer blijven buiten — voor een vertrouwenspersoon, klachtenroute of "
                          u"kascontrole.",
                          u"La modération et l'administration restent dehors aussi — pour une personne de confiance, "
                          u"les réclamations ou la vérification des comptes.",
                          u"También moderación y administración quedan fuera — para una persona de confianza, las "
                          u"quejas o la auditoría de cuentas.",
                          u"Anche moderazione e amministrazione restano fuori — per una persona di fiducia, i reclami "
                          u"o la revisione dei conti.",
                          u"Também moderação e administração ficam de fora — para uma pessoa de confiança, "
                          u"reclamações ou auditoria de contas."})
             : spaceText({u"Zusätzlich kommt hinein, wer eine höhere Rolle trägt als jede hier genannte.",
                          u"Anyone holding a role above every role named here gets in as well.",
                          u"Daarnaast komt binnen wie een hogere rol heeft dan elke hier genoemde.",
                          u"Entre aussi quiconque a un rôle supérieur à tous ceux nommés ici.",
                          u"También entra quien tenga un rol superior a todos los nombrados aquí.",
                          u"Entra anche chi ha un ruolo superiore a tutti quelli nominati qui.",
                          u"Entra também quem tiver uma função acima de todas as aqui nomeadas."});
}

// The property is declared CONSTANT, so bindings do not read it again on changed(); a text that
// depends on the form's state does not belong here. The keys are looked up by name from QML, where
// a renamed key yields undefined instead of a build error.
QVariantMap ChannelAccessController::texts() const {
  return {
      {QStringLiteral("title"), spaceText({u"Channel-Zugriff", u"Channel access", u"Channeltoegang", u"Accès au canal",
                                           u"Acceso al canal", u"Accesso al canale", u"Acesso ao canal"})},
      {QStringLiteral("notFound"),
       spaceText({u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
                  u"Chat no encontrado", u"Chat non trovata", u"Chat não encontrado"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("restrict"),
       spaceText({u"Zugriff beschränken", u"Restrict access", u"Toegang beperken", u"Restreindre l'accès",
                  u"Restringir acceso", u"Limita accesso", u"Restringir acesso"})},
      {QStringLiteral("restrictLine"),
       spaceText({u"Nur ausgewählte Rollen können diesen Channel sehen", u"Only selected roles can see this channel",
                  u"Alleen geselecteerde rollen kunnen deze channel zien",
                  u"Seuls les rôles sélectionnés peuvent voir ce canal",
                  u"Solo los roles seleccionados pueden ver este canal",
                  u"Solo i ruoli selezionati possono vedere questo canale",
                  u"Apenas as funções selecionadas podem ver este canal"})},
      {QStringLiteral("allowedRoles"),
       spaceText({u"Erlaubte Rollen", u"Allowed roles", u"Toegestane rollen", u"Rôles autorisés", u"Roles permitidos",
                  u"Ruoli consentiti", u"Funções permitidas"})},
      {QStringLiteral("onlyNamed"),
       spaceText({u"Nur die genannten Rollen", u"Only the named roles", u"Alleen de genoemde rollen",
                  u"Seulement les rôles nommés", u"Solo los roles nombrados", u"Solo i ruoli nominati",
                  u"Apenas as funções nomeadas"})},
      {QStringLiteral("writeHeading"),
       spaceText({u"Schreibrechte", u"Write permissions", u"Schrijfrechten", u"Droits d'écriture",
                  u"Permisos de escritura", u"Permessi di scrittura", u"Permissões de escrita"})},
      {QStringLiteral("writeLine"),
       spaceText({u"Wer darf in diesem Channel Nachrichten senden? Lesen können alle, die den Channel sehen.",
                  u"Who is allowed to send messages here? Everyone with read access can still see the channel.",
                  u"Wie mag in deze channel berichten sturen? Iedereen die de channel ziet, kan lezen.",
                  u"Qui peut envoyer des messages ici ? Tous ceux qui voient le canal peuvent lire.",
                  u"¿Quién puede enviar mensajes aquí? Todos los que ven el canal pueden leer.",
                  u"Chi può inviare messaggi qui? Tutti quelli che vedono il canale possono leggere.",
                  u"Quem pode enviar mensagens aqui? Todos os que veem o canal podem ler."})},
      {QStringLiteral("modeAll"), spaceText({u"Alle Mitglieder", u"All members", u"Alle leden", u"Tous les membres",
                                             u"Todos los miembros", u"Tutti i membri", u"Todos os membros"})},
      {QStringLiteral("modeAdmins"), spaceText({u"Nur Admins", u"Admins only", u"Alleen admins", u"Admins uniquement",
                                                u"Solo admins", u"Solo admin", u"Apenas admins"})},
      {QStringLiteral("modeRoles"),
       spaceText({u"Eigene Auswahl", u"Custom roles", u"Eigen selectie", u"Rôles personnalisés",
                  u"Roles personalizados", u"Ruoli personalizzati", u"Funções personalizadas"})},
      {QStringLiteral("writeRoles"),
       spaceText({u"Schreibberechtigte Rollen", u"Roles allowed to write", u"Rollen die mogen schrijven",
                  u"Rôles autorisés à écrire", u"Roles que pueden escribir", u"Ruoli che possono scrivere",
                  u"Funções que podem escrever"})},
  };
}

}  // namespace diz::spacenav

#include "moc_channel_access_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
