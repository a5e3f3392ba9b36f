/*
 * Holds the form for a new channel and hands it to SpaceRailState::createChannel. Setting the
 * space loads its roles and has the rail select that space; its sections can be listed and
 * preselected only once the rail has it selected, which is learned through the rail's changed
 * signal. The setters change members and emit changed, on which the screen reads the properties
 * again. create() checks the form and runs the call detached; created reports success, and
 * finished follows in either case.
 */
#include "spaces/tab/create_channel_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

#include <algorithm>

namespace diz::spacenav {

CreateChannelController::CreateChannelController(QObject* parent)
    : CreateChannelController(installedSpaceRailState(), parent) {}

CreateChannelController::CreateChannelController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state) {
  if (m_state) {
    // The rail selects a space asynchronously, so its sections may show up only with a later
    // signal; each signal tries the preselection again before the screen reads the new state. With
    // this as the context object, the connection ends with the controller.
    connect(m_state, &SpaceRailState::changed, this, [this] {
      preselect();
      emit changed();
    });
  }
}

void CreateChannelController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  reload();
  emit changed();
}

// Starts over for the current space. The roles are dropped first, so an unknown space or a missing
// rail leaves an empty list rather than the former space's roles.
void CreateChannelController::reload() {
  m_roles.clear();
  m_preselected = false;
  if (!m_state || m_spaceId.isEmpty()) return;
  const std::optional<backend::DizRoom> space = m_state->graph().roomsFacade().room(m_spaceId);
  if (!space) return;
  m_roles = rooms::spaceRoles(m_spaceId);
  // With another space selected, preselect() would find nothing yet; it runs when the rail reports
  // the change. With this space already selected no signal need come, so it is called directly.
  if (m_state->selectedSpaceId() != m_spaceId) {
    backend::startDetached(m_state->selectSpace(space));
  } else {
    preselect();
  }
}

void CreateChannelController::preselect() {
  // Takes effect at most once per reload: m_preselected is set only when sections are there, so an
  // empty list leaves the attempt open for the next signal.
  if (m_preselected || !m_state || m_state->selectedSpaceId() != m_spaceId) return;
  const QList<rooms::SpaceSection> visible = m_state->visibleSections();
  if (visible.isEmpty()) return;
  m_preselected = true;
  // A section picked before the list arrived is kept.
  if (m_selectedSection.isEmpty()) m_selectedSection = visible.first().id;
}

void CreateChannelController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void CreateChannelController::setPrivate(bool on) {
  m_private = on;
  emit changed();
}

void CreateChannelController::setEncrypted(bool on) {
  m_encrypted = on;
  emit changed();
}

void CreateChannelController::setRestrictAccess(bool on) {
  m_restrict = on;
  emit changed();
}

QVariantList CreateChannelController::sectionChoices() const {
  QVariantList list;
  // While the rail still has another space selected, its sections are left out because they belong
  // to that space; the entry for a new section is offered even then.
  if (m_state && m_state->selectedSpaceId() == m_spaceId) {
    for (const rooms::SpaceSection& section : m_state->visibleSections())
      list.append(QVariantMap{{QStringLiteral("id"), section.id}, {QStringLiteral("name"), section.name}});
  }
  list.append(QVariantMap{{QStringLiteral("id"), kNewSection},
                          {QStringLiteral("name"), texts().value(QStringLiteral("createSection"))}});
  return list;
}

int CreateChannelController::selectedIndex() const {
  const QVariantList choices = sectionChoices();
  // Stops before the last entry, the one for a new section, which is an action and can't be the
  // selection. With two sections there are three choices, and only indexes 0 and 1 are compared.
  for (qsizetype i = 0; i + 1 < choices.size(); ++i) {
    if (choices.at(i).toMap().value(QStringLiteral("id")).toString() == m_selectedSection) return int(i);
  }
  return -1;
}

QVariantList CreateChannelController::roles() const {
  QList<rooms::SpaceRole> sorted = m_roles.values();
  // values() comes in id order, and the stable sort keeps that order among roles of equal
  // position, so the chips don't change places between reads.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
  QVariantList list;
  for (const rooms::SpaceRole& role : sorted) {
    list.append(QVariantMap{{QStringLiteral("id"), role.id},
                            {QStringLiteral("name"), role.name},
                            {QStringLiteral("color"), role.color},
                            {QStringLiteral("selected"), m_selectedRoles.contains(role.id)}});
  }
  return list;
}

QVariantMap CreateChannelController::texts() const {
  // The strings of each entry stand in the order German, English, Dutch, French, Spanish, Italian,
  // Portuguese. sectionChoices() and create() look up "createSection" and "enterName" here by key,
  // so renaming a key affects them as well as the screen.
  return {
      {QStringLiteral("title"), spaceText({u"Channel erstellen", u"Create channel", u"Kanaal maken", u"Créer un canal",
                                           u"Crear canal", u"Crea canale", u"Criar canal"})},
      {QStringLiteral("sections"),
       spaceText({u"Bereiche", u"Sections", u"Secties", u"Sections", u"Secciones", u"Sezioni", u"Secções"})},
      {QStringLiteral("createSection"),
       spaceText({u"Bereich erstellen", u"Create section", u"Sectie maken", u"Créer une section", u"Crear sección",
                  u"Crea sezione", u"Criar secção"})},
      {QStringLiteral("selectSection"), selectSectionText()},
      {QStringLiteral("sectionName"), spaceText({u"Bereichsname", u"Section name", u"Sectienaam", u"Nom de la section",
                                                 u"Nombre de la sección", u"Nome della sezione", u"Nome da secção"})},
      {QStringLiteral("channelName"), spaceText({u"Channel-Name", u"Channel name", u"Kanaalnaam", u"Nom du canal",
                                                 u"Nombre del canal", u"Nome del canale", u"Nome do canal"})},
      {QStringLiteral("private"), spaceText({u"Privater Channel", u"Private channel", u"Privékanaal", u"Canal privé",
                                             u"Canal privado", u"Canale privato", u"Canal privado"})},
      {QStringLiteral("privateLine"),
       spaceText({u"Nur eingeladene Mitglieder können beitreten", u"Only invited members can join",
                  u"Alleen uitgenodigde leden kunnen deelnemen", u"Seuls les membres invités peuvent rejoindre",
                  u"Solo los miembros invitados pueden unirse", u"Solo i membri invitati possono entrare",
                  u"Só membros convidados podem entrar"})},
      {QStringLiteral("encrypted"),
       spaceText({u"Verschlüsselung aktivieren", u"Enable encryption", u"Versleuteling inschakelen",
                  u"Activer le chiffrement", u"Activar cifrado", u"Attiva la crittografia", u"Ativar encriptação"})},
      {QStringLiteral("encryptedLine"),
       spaceText({u"Ende-zu-Ende verschlüsselt", u"End-to-end encrypted", u"End-to-end versleuteld",
                  u"Chiffré de bout en bout", u"Cifrado de extremo a extremo", u"Crittografato end-to-end",
                  u"Encriptado ponto a ponto"})},
      {QStringLiteral("restrict"),
       spaceText({u"Zugriff beschränken", u"Restrict access", u"Toegang beperken", u"Restreindre l’accès",
                  u"Restringir acceso", u"Limita accesso", u"Restringir acesso"})},
      {QStringLiteral("restrictLine"),
       spaceText({u"Nur ausgewählte Rollen können diesen Channel sehen", u"Only selected roles can see this channel",
                  u"Alleen gekozen rollen kunnen dit kanaal zien", u"Seuls les rôles choisis peuvent voir ce canal",
                  u"Solo los roles elegidos pueden ver este canal", u"Solo i ruoli scelti possono vedere questo canale",
                  u"Só as funções escolhidas podem ver este canal"})},
      {QStringLiteral("allowedRoles"),
       spaceText({u"Erlaubte Rollen", u"Allowed roles", u"Toegestane rollen", u"Rôles autorisés", u"Roles permitidos",
                  u"Ruoli consentiti", u"Funções permitidas"})},
      {QStringLiteral("create"), spaceText({u"Erstellen", u"Create", u"Maken", u"Créer", u"Crear", u"Crea", u"Criar"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("enterName"),
       spaceText({u"Bitte Channel-Name eingeben", u"Please enter a channel name", u"Voer een kanaalnaam in",
                  u"Saisis un nom de canal", u"Introduce un nombre de canal", u"Inserisci un nome per il canale",
                  u"Introduza um nome de canal"})},
  };
}

void CreateChannelController::chooseSection(const QString& sectionId) {
  if (sectionId == kNewSection) {
    // The selection stays as it was, so cancelling the name dialog keeps the earlier section.
    emit newSectionAsked();
    return;
  }
  m_selectedSection = sectionId;
  emit changed();
}

void CreateChannelController::addSection(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !m_state) return;
  const std::optional<rooms::SpaceSection> added = m_state->addSection(trimmed);
  if (!added) return;
  // The last visible section is the one just added.
  const QList<rooms::SpaceSection> visible = m_state->visibleSections();
  m_selectedSection = visible.isEmpty() ? added->id : visible.last().id;
  emit changed();
}

void CreateChannelController::toggleRole(const QString& roleId) {
  if (!m_selectedRoles.remove(roleId)) m_selectedRoles.insert(roleId);
  emit changed();
}

std::optional<rooms::ChannelAccess> CreateChannelController::accessRule() const {
  if (!m_restrict || m_selectedRoles.isEmpty()) return std::nullopt;
  rooms::ChannelAccess access;
  // Goes through the space's roles rather than the selection, so a selected id that isn't a role
  // of this space is left out, and the ids come in the map's key order.
  for (const QString& id : m_roles.keys()) {
    if (m_selectedRoles.contains(id)) access.allowedRoles.append(id);
  }
  access.isRestricted = true;
  access.writeMode = rooms::ChannelWriteMode::all;
  return access;
}

void CreateChannelController::create() {
  if (m_busy) return;
  const QString name = m_name.trimmed();
  const QPointer<QObject> screen(this);
  // Both form errors emit finished but leave busy unset, so the user can correct the form and try
  // again.
  if (name.isEmpty()) {
    ui::showSnack(screen, texts().value(QStringLiteral("enterName")).toString());
    emit finished();
    return;
  }
  if (m_selectedSection.isEmpty() || !m_state) {
    ui::showSnack(screen, selectSectionText());
    emit finished();
    return;
  }
  m_busy = true;
  emit changed();
  const QPointer<CreateChannelController> self(this);
  // The lambda captures nothing: it is a temporary that is gone after this statement, while its
  // coroutine may still be suspended. What it needs is passed by value and lives in the
  // coroutine's frame, so edits to the form during the call don't change what is created.
  backend::startDetached([](QPointer<CreateChannelController> self, QPointer<SpaceRailState> state, QString spaceId,
                            std::optional<rooms::ChannelAccess> access, QString name, bool encrypted, bool isPrivate,
                            QString section) -> QCoro::Task<void> {
    try {
      // Thrown rather than returned, so a rail that has vanished takes the same path as a failed
      // call: snack bar, busy cleared, finished.
      if (!state) throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Kein Space geöffnet")));
      const std::optional<QString> sectionId = section;
      const QString channelId = co_await state->createChannel(spaceId, access, name, encrypted, isPrivate, sectionId);
      // The controller may have been destroyed during the call; the channel exists then, but
      // nobody is left to be told.
      if (!self) co_return;
      emit self->created(channelId);
    } catch (...) {
      if (!self) co_return;
      ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
      // Busy is cleared only on failure. After success it stays set, so a further create() is
      // ignored while the screen closes.
      self->m_busy = false;
      emit self->changed();
    }
    emit self->finished();
  }(self, m_state, m_spaceId, accessRule(), name, m_encrypted, m_private, m_selectedSection));
}

}  // namespace diz::spacenav

#include "moc_create_channel_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
