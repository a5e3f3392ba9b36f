/*
 * Finds the ring that protects a room, tracks whether it is open, and picks the text that explains
 * a locked room. setRoomId() and onRoomChanged() look up the ring through locateRing() and may
 * then queue one automatic unlock. runUnlock() checks the device, asks the ring store to open the
 * ring and, if that fails, looks at the account's roles. Closing is noticed in onRingChanged(),
 * called by the store's signal and on return to the foreground. The outcome sits in m_open,
 * m_failed, m_roleMatches and m_deviceCanCheck, which explanation() reads in a fixed order.
 */
#include "keys/vault_gate_state.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_locator.h"
#include "backend/vault/vault_ring_store.h"
#include "keys/key_backup_status.h"
#include "spaces/channel_visibility.h"
#include "spaces/protected_key_check.h"
#include "spaces/space_structure.h"
#include "ui/i18n.h"

#include <QGuiApplication>
#include <QTimer>

namespace diz::keys {

namespace {

// The seven texts go by position: German, English, Dutch, French, Spanish, Italian, Portuguese. A
// text in the wrong place would be shown in the wrong language, so new texts must keep this order.
QString localized(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

const std::array<const char16_t*, 7> kTitle = {u"Geschützter Bereich", u"Protected section", u"Beschermd gedeelte",
                                               u"Zone protégée",       u"Área protegida",    u"Area protetta",
                                               u"Área protegida"};

}  // namespace

VaultGateState::VaultGateState(QObject* parent) : QObject(parent) {
  connect(&KeyBackupStatus::instance(), &KeyBackupStatus::changed, this, &VaultGateState::changed);
  // The cast gives null when the application object is missing or is not a GUI one; the gate then
  // works without foreground changes.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, &VaultGateState::onApplicationState);
  }
}

VaultGateState::~VaultGateState() = default;

void VaultGateState::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  // Listeners of the installed account's ring store and room notices for the life of the gate (or
  // of the room).
  QObject::disconnect(m_ringConnection);
  QObject::disconnect(m_stateConnection);
  // A failure belongs to the previous room's ring and must not colour the explanation for the new
  // one.
  m_failed = false;
  if (backend::DizBackend::isInstalled() && !roomId.isEmpty()) {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    m_ringConnection = connect(&graph.vaultRingStore().changeSignal(), &backend::VaultRingChanges::changed, this,
                               &VaultGateState::onRingChanged);
    m_stateConnection =
        connect(&graph.roomMirror(), &backend::RoomMirror::roomChanged, this, &VaultGateState::onRoomChanged);
  }
  // Located before the signal, so that listeners read the new room's state; the automatic unlock
  // comes last because it depends on m_open.
  locateRing();
  emit changed();
  unlockOnceWhileLocked();
}

// Sets m_ringId and m_open afresh from the room's current state. It sends no signal; callers do
// that once they have updated their other fields.
void VaultGateState::locateRing() {
  m_ringId.reset();
  // Open is the starting point: without a backend, a room or a ring there is nothing to unlock,
  // and the gate must not block the content.
  m_open = true;
  if (!backend::DizBackend::isInstalled() || m_roomId.isEmpty()) return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  m_ringId = backend::VaultRingLocator(graph.roomStateAccess(), graph.roomMirror()).findRing(m_roomId);
  if (!m_ringId) return;
  m_open = graph.vaultRingStore().isRingOpen(*m_ringId);
  // A ring found open is about to be used, so the store is told of the use; a closed one is left
  // alone.
  if (m_open) graph.vaultRingStore().touchRing(*m_ringId);
}

// Queues an unlock by itself at most once: the flag is set before the timer fires, and setRoomId()
// does not clear it. After that, locked content waits for an explicit unlock().
void VaultGateState::unlockOnceWhileLocked() {
  if (m_open || m_autoUnlockDone) return;
  m_autoUnlockDone = true;
  // A zero timer runs the unlock from the event loop, after the caller has returned and its
  // changed signal has been handled.
  QTimer::singleShot(0, this, &VaultGateState::unlock);
}

// Looks for a new ring when the room's placing changes. The tests run from cheap to costly, since
// the mirror reports changes of other rooms here too.
void VaultGateState::onRoomChanged(const backend::RoomChange& change) {
  if (m_roomId.isEmpty() || !backend::DizBackend::isInstalled()) return;
  // The room's own pointer to its ring, and the space's channel sections and their vault switches.
  static const QSet<QString> kPlacing{QStringLiteral("com.diz.vault"), QStringLiteral("com.diz.channel_section")};
  if (!change.affectsAny(kPlacing)) return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  // A change in another room matters only if that room is a parent space of this one, because the
  // space's sections can decide which ring applies.
  if (change.roomId != m_roomId) {
    const std::optional<backend::DizRoom> room = graph.roomMirror().room(m_roomId);
    if (!room || !room->parentSpaceIds.contains(change.roomId)) return;
  }
  // The same ring: whether it is open is the ring store's and the unlock's to tell.
  if (backend::VaultRingLocator(graph.roomStateAccess(), graph.roomMirror()).findRing(m_roomId) == m_ringId) return;
  locateRing();
  // The failure was about the old ring; the new one starts without it.
  m_failed = false;
  emit changed();
  unlockOnceWhileLocked();
}

bool VaultGateState::backupLocked() const { return KeyBackupStatus::instance().lockedOnDevice(); }

QString VaultGateState::title() { return localized(kTitle); }

QString VaultGateState::unlockLabel() {
  return localized(
      {u"Entsperren", u"Unlock", u"Ontgrendelen", u"Déverrouiller", u"Desbloquear", u"Sblocca", u"Desbloquear"});
}

QString VaultGateState::backupLabel() {
  return localized({u"Schlüsselsicherung öffnen", u"Open key backup", u"Sleutelback-up openen",
                    u"Ouvrir la sauvegarde des clés", u"Abrir la copia de claves", u"Apri il backup delle chiavi",
                    u"Abrir a cópia das chaves"});
}

// The first matching cause wins, so the order of the tests is part of the meaning: missing role,
// device without a check, unopened key backup, not yet unlocked, and last a failed unlock. With no
// role and a locked backup, for example, the role text is shown.
QString VaultGateState::explanation() const {
  if (!m_roleMatches) {
    return localized(
        {u"Der Schlüssel für diesen Bereich ist auf diesem Gerät noch nicht angekommen. Er wird von einem Mitglied "
         u"des Bereichs übergeben, sobald dessen App läuft — das kann einen Moment dauern.\n\nHier ist außerdem "
         u"keine passende Rolle für den Bereich zu sehen. Prüfe im Space unter Rollen, ob dein Konto eine der "
         u"zugelassenen Rollen trägt.",
         u"The key for this section has not reached this device yet. A member of the section hands it over as soon "
         u"as their app is running — that can take a moment.\n\nAlso, no matching role for the section is visible "
         u"here. Check under Roles in the space whether your account holds one of the admitted roles.",
         u"De sleutel voor dit gedeelte is nog niet op dit apparaat aangekomen. Een lid van het gedeelte geeft hem "
         u"door zodra diens app draait — dat kan even duren.\n\nBovendien is hier geen passende rol voor het "
         u"gedeelte te zien. Controleer in de space onder Rollen of je account een van de toegelaten rollen heeft.",
         u"La clé de cette zone n’est pas encore arrivée sur cet appareil. Un membre de la zone la transmet dès que "
         u"son application tourne — cela peut prendre un moment.\n\nDe plus, aucun rôle adapté à la zone n’est "
         u"visible ici. Vérifie sous Rôles dans l’espace si ton compte porte l’un des rôles admis.",
         u"La clave de esta área aún no ha llegado a este dispositivo. Un miembro del área la entrega en cuanto su "
         u"app esté en marcha — puede tardar un momento.\n\nAdemás, aquí no se ve ningún rol adecuado para el área. "
         u"Comprueba en el espacio, en Roles, si tu cuenta tiene uno de los roles admitidos.",
         u"La chiave di quest’area non è ancora arrivata su questo dispositivo. Un membro dell’area la consegna "
         u"appena la sua app è in funzione — può volerci un momento.\n\nInoltre qui non si vede alcun ruolo adatto "
         u"all’area. Controlla nello spazio, sotto Ruoli, se il tuo account ha uno dei ruoli ammessi.",
         u"A chave desta área ainda não chegou a este dispositivo. Um membro da área entrega-a assim que a app dele "
         u"estiver a correr — pode demorar um momento.\n\nAlém disso, aqui não se vê nenhuma função adequada para a "
         u"área. Verifique no espaço, em Funções, se a sua conta tem uma das funções admitidas."});
  }
  // Comes from the last runUnlock(), which stops before opening the ring when the device can make
  // no check.
  if (m_deviceCanCheck == false) {
    return localized(
        {u"Dieses Gerät kann geschützte Bereiche nicht öffnen: Es prüft weder Gesicht oder Fingerabdruck noch ein "
         u"Passwort. Richte in den Systemeinstellungen eine Displaysperre bzw. ein Anmeldepasswort ein — danach "
         u"geht es sofort.",
         u"This device cannot open protected sections: it checks neither face or fingerprint nor a password. Set up "
         u"a screen lock or a sign-in password in the system settings — then it works right away.",
         u"Dit apparaat kan beschermde gedeelten niet openen: het controleert gezicht, vingerafdruk noch "
         u"wachtwoord. Stel in de systeeminstellingen een schermvergrendeling of aanmeldwachtwoord in — daarna "
         u"werkt het meteen.",
         u"Cet appareil ne peut pas ouvrir les zones protégées : il ne vérifie ni visage ou empreinte, ni mot de "
         u"passe. Configure un verrouillage d’écran ou un mot de passe de session dans les réglages du système — "
         u"ensuite, cela fonctionne aussitôt.",
         u"Este dispositivo no puede abrir áreas protegidas: no comprueba ni cara o huella ni contraseña. Configura "
         u"un bloqueo de pantalla o una contraseña de inicio de sesión en los ajustes del sistema — después "
         u"funciona enseguida.",
         u"Questo dispositivo non può aprire aree protette: non verifica né volto o impronta né una password. "
         u"Imposta un blocco schermo o una password di accesso nelle impostazioni di sistema — dopo funziona "
         u"subito.",
         u"Este dispositivo não consegue abrir áreas protegidas: não verifica rosto, impressão digital nem "
         u"palavra-passe. Configure um bloqueio de ecrã ou uma palavra-passe de início de sessão nas definições do "
         u"sistema — depois funciona de imediato."});
  }
  // After a failed attempt this is skipped even while the backup is locked, and the text at the
  // end is shown instead.
  if (!m_failed && backupLocked()) {
    return localized(
        {u"Dieses Gerät hat deine Schlüsselsicherung noch nie geöffnet. Solange das so ist, gilt es als unbestätigt "
         u"und bekommt den Schlüssel für diesen Bereich nur, wenn ihn jemand von Hand freigibt. Gib einmal deinen "
         u"Wiederherstellungs-Code ein — danach geht es von allein.",
         u"This device has never opened your key backup. As long as that is so, it counts as unconfirmed and only "
         u"gets the key for this section when someone releases it by hand. Enter your recovery code once — after "
         u"that it works by itself.",
         u"Dit apparaat heeft je sleutelback-up nog nooit geopend. Zolang dat zo is, geldt het als onbevestigd en "
         u"krijgt het de sleutel voor dit gedeelte alleen als iemand hem handmatig vrijgeeft. Voer één keer je "
         u"herstelcode in — daarna gaat het vanzelf.",
         u"Cet appareil n’a jamais ouvert ta sauvegarde des clés. Tant que c’est le cas, il est considéré comme non "
         u"confirmé et ne reçoit la clé de cette zone que si quelqu’un la libère à la main. Saisis une fois ton code "
         u"de récupération — ensuite, cela se fait tout seul.",
         u"Este dispositivo nunca ha abierto tu copia de claves. Mientras sea así, se considera no confirmado y solo "
         u"recibe la clave de esta área si alguien la libera a mano. Introduce una vez tu código de recuperación — "
         u"después funciona solo.",
         u"Questo dispositivo non ha mai aperto il tuo backup delle chiavi. Finché è così, è considerato non "
         u"confermato e riceve la chiave di quest’area solo se qualcuno la rilascia a mano. Inserisci una volta il "
         u"codice di recupero — poi funziona da solo.",
         u"Este dispositivo nunca abriu a sua cópia das chaves. Enquanto for assim, é considerado não confirmado e "
         u"só recebe a chave desta área se alguém a libertar manualmente. Introduza uma vez o seu código de "
         u"recuperação — depois funciona sozinho."});
  }
  if (!m_failed) {
    return localized(
        {u"Diese Daten liegen hinter einem eigenen Schlüssel, den das Gerät nur nach einer Prüfung herausgibt — "
         u"Gesicht, Fingerabdruck oder Gerätepasswort.",
         u"These data lie behind a key of their own that the device only releases after a check — face, "
         u"fingerprint or device password.",
         u"Deze gegevens liggen achter een eigen sleutel die het apparaat pas na een controle vrijgeeft — gezicht, "
         u"vingerafdruk of apparaatwachtwoord.",
         u"Ces données sont protégées par une clé propre que l’appareil ne libère qu’après une vérification — "
         u"visage, empreinte ou mot de passe de l’appareil.",
         u"Estos datos están tras una clave propia que el dispositivo solo entrega tras una comprobación — cara, "
         u"huella o contraseña del dispositivo.",
         u"Questi dati sono dietro una chiave propria che il dispositivo rilascia solo dopo una verifica — volto, "
         u"impronta o password del dispositivo.",
         u"Estes dados estão atrás de uma chave própria que o dispositivo só liberta após uma verificação — rosto, "
         u"impressão digital ou palavra-passe do dispositivo."});
  }
  // Left over for m_failed: the device could check and the role did not rule the account out, but
  // the ring did not open.
  return localized(
      {u"Nicht entsperrt. Wenn sich Gesicht oder Finger auf diesem Gerät geändert haben, ist der Schlüssel "
       u"verfallen — dann hilft die Wiederherstellung.",
       u"Not unlocked. If face or finger have changed on this device, the key has expired — then recovery helps.",
       u"Niet ontgrendeld. Als gezicht of vinger op dit apparaat zijn veranderd, is de sleutel vervallen — dan "
       u"helpt het herstel.",
       u"Non déverrouillé. Si le visage ou le doigt ont changé sur cet appareil, la clé a expiré — la récupération "
       u"aide alors.",
       u"No desbloqueado. Si la cara o el dedo han cambiado en este dispositivo, la clave ha caducado — entonces "
       u"ayuda la recuperación.",
       u"Non sbloccato. Se volto o dito sono cambiati su questo dispositivo, la chiave è scaduta — allora aiuta il "
       u"ripristino.",
       u"Não desbloqueado. Se o rosto ou o dedo mudaram neste dispositivo, a chave expirou — então ajuda a "
       u"recuperação."});
}

void VaultGateState::unlock() { backend::startDetached(runUnlock()); }

// Makes one attempt to open the ring and writes its outcome into the flags. changed is sent at
// each stage, so that the screen can show the progress.
QCoro::Task<void> VaultGateState::runUnlock() {
  // m_busy is set before the first wait, so a second tap or the queued automatic attempt ends here
  // instead of raising another device prompt.
  if (!m_ringId || m_busy) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A copy that lasts through the waits below, during which locateRing() may reset m_ringId.
  const QString ringId = *m_ringId;
  m_busy = true;
  m_failed = false;
  emit changed();
  const bool available = co_await rooms::isProtectedKeyAvailable();
  guard.check();
  // m_failed stays false on this path: the attempt was not refused, the device just cannot check,
  // and explanation() has its own text for that.
  if (!available) {
    m_busy = false;
    m_deviceCanCheck = false;
    emit changed();
    co_return;
  }
  m_deviceCanCheck = true;
  emit changed();
  bool opened = false;
  if (backend::DizBackend::isInstalled()) {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    // Shares ownership of the graph until the wait is over, so that its ring store outlives the
    // call even if the backend is uninstalled meanwhile.
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    const std::optional<backend::VaultKeyRing> ring =
        co_await graph.vaultRingStore().openProtectedRing(ringId, title());
    guard.check();
    opened = ring.has_value();
  }
  // The role is only looked up when opening failed; an open ring counts as a match without asking.
  const bool roleOk = opened || hasMatchingRole(ringId);
  m_busy = false;
  m_open = opened;
  // Not opened with a matching role is a failure. Not opened without one leaves m_failed false and
  // m_roleMatches false, so the screen names the missing role instead of changed biometrics.
  m_failed = !opened && roleOk;
  m_roleMatches = roleOk;
  emit changed();
}

// Reports use of the ring to the store; does nothing while the gate is closed or the room has no
// ring.
void VaultGateState::touch() {
  if (!m_ringId || !m_open || !backend::DizBackend::isInstalled()) return;
  backend::DizBackend::instance().graph().vaultRingStore().touchRing(*m_ringId);
}

void VaultGateState::onApplicationState(Qt::ApplicationState state) {
  if (!m_ringId || !backend::DizBackend::isInstalled()) return;
  backend::VaultRingStore& rings = backend::DizBackend::instance().graph().vaultRingStore();
  // On return the ring may have been closed in the meantime, so the gate is compared with the
  // store at once instead of waiting for a signal. Any other state goes to the store as false.
  if (state == Qt::ApplicationActive) {
    rings.touchRing(*m_ringId);
    onRingChanged();
  } else {
    rings.touchRing(*m_ringId, false);
  }
}

// Only ever closes the gate. A ring that opens is not taken over here; m_open becomes true through
// runUnlock() or locateRing().
void VaultGateState::onRingChanged() {
  if (!m_ringId || !m_open || !backend::DizBackend::isInstalled()) return;
  if (backend::DizBackend::instance().graph().vaultRingStore().isRingOpen(*m_ringId)) return;
  m_open = false;
  // Closing is not a failed attempt, so the explanation goes back to asking for the check.
  m_failed = false;
  emit changed();
}

// Answers false only when the section's rules and the account are both known and the roles do not
// fit. Whatever cannot be read counts as a match, so that a gap in the local data does not send
// the user looking for a missing role.
bool VaultGateState::hasMatchingRole(const QString& ringId) {
  const std::optional<QString> section = backend::ringSectionOf(ringId);
  // A ring without a section has no role list to compare with.
  if (!section || !backend::DizBackend::isInstalled()) return true;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const QString spaceId = backend::ringRoomOf(ringId);
  const std::optional<Json> content =
      graph.roomStateAccess().readState(spaceId, QStringLiteral("com.diz.section"), *section);
  // A missing, malformed or empty section state says nothing about roles, so it is treated as
  // unknown.
  if (!content || !content->is_object() || content->empty()) return true;
  const std::optional<rooms::SpaceSection> parsed = rooms::SpaceSection::fromState(*section, *content);
  if (!parsed) return true;
  const std::optional<QString> own = graph.mirrorService().userId();
  if (!own || own->isEmpty()) return true;
  // The space that holds the section also supplies the member's roles; both are read from the ring
  // id's room, not from m_roomId.
  return rooms::sectionAllows(parsed->isRestricted, parsed->allowedRoles, rooms::memberRoleIds(spaceId, *own));
}

}  // namespace diz::keys

#include "moc_vault_gate_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
