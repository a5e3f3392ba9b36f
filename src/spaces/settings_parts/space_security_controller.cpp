/*
 * Backs four security switches with flags read from a space's state, and writes a changed switch
 * back to it. Flags are read on a new space id, on a refresh, after a successful write and
 * whenever the rail it follows changes; `changed` then tells the page. Writes and the device
 * question run as detached coroutines that can outlive the controller, so they hold it through a
 * QPointer and check that before touching it. No flag is set ahead of a write: the members change
 * when the state is read again, and `writeDone` reports the outcome.
 */
#include "spaces/settings_parts/space_security_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "spaces/settings_parts/space_setting_reads.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::spacenav {

namespace {

bool installed() { return backend::DizBackend::isInstalled(); }

}  // namespace

SpaceSecurityController::SpaceSecurityController(QObject* parent) : QObject(parent) { follow(); }

// QObject would drop this connection too, but only in its own destructor, after the members the
// handler uses are gone. Without a rail m_rail is still empty, and disconnecting it does nothing.
SpaceSecurityController::~SpaceSecurityController() { QObject::disconnect(m_rail); }

void SpaceSecurityController::follow() {
  // The rail is looked up once, at construction. If none is installed then, only setSpaceId,
  // refresh and a successful write read the flags.
  SpaceRailState* rail = installedSpaceRailState();
  if (!rail) return;
  // Every rebuild of the rail (a sync that changed the space, a switch of this page) reads again.
  m_rail = connect(rail, &SpaceRailState::changed, this, [this] {
    readFlags();
    emit changed();
  });
}

void SpaceSecurityController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  readFlags();
  emit changed();
}

// The device is asked only for an editor. Losing the editor role neither clears the last answer
// nor cancels an open question, so biometricOffered alone doesn't say that the user may edit.
void SpaceSecurityController::setEditor(bool editor) {
  if (editor == m_editor) return;
  m_editor = editor;
  if (m_editor) askDevice();
  emit changed();
}

// Each entry lists its texts in one fixed order: German, English, Dutch, French, Spanish, Italian,
// Portuguese. A new entry must keep that order, since nothing but the position marks the language.
// The property is CONSTANT, so `changed` does not make a binding on it run again.
QVariantMap SpaceSecurityController::texts() const {
  return {
      {QStringLiteral("biometric"),
       spaceText({u"Biometrische Sperre", u"Biometric lock", u"Biometrische vergrendeling", u"Verrouillage biométrique",
                  u"Bloqueo biométrico", u"Blocco biometrico", u"Bloqueio biométrico"})},
      {QStringLiteral("biometricLine"),
       spaceText({u"Mitglieder müssen sich per Face ID oder Fingerabdruck authentifizieren, um den Space zu öffnen",
                  u"Members must authenticate with Face ID or fingerprint to open this space",
                  u"Leden moeten zich met Face ID of vingerafdruk verifiëren om deze space te openen",
                  u"Les membres doivent s’authentifier avec Face ID ou leur empreinte digitale pour ouvrir cet espace",
                  u"Los miembros deben autenticarse con Face ID o huella dactilar para abrir este espacio",
                  u"I membri devono autenticarsi con Face ID o impronta digitale per aprire questo spazio",
                  u"Os membros têm de se autenticar com Face ID ou impressão digital para abrir este espaço"})},
      {QStringLiteral("screenshots"),
       spaceText({u"Screenshot-Sperre", u"Screenshot protection", u"Screenshotblokkering",
                  u"Protection contre les captures d’écran", u"Bloqueo de capturas de pantalla",
                  u"Blocco degli screenshot", u"Bloqueio de capturas de ecrã"})},
      {QStringLiteral("screenshotsLine"),
       spaceText({u"Screenshots und Bildschirmaufnahmen in diesem Space verhindern",
                  u"Prevent screenshots and screen recordings in this space",
                  u"Screenshots en schermopnames in deze space voorkomen",
                  u"Empêcher les captures et enregistrements d’écran dans cet espace",
                  u"Impedir capturas y grabaciones de pantalla en este espacio",
                  u"Impedisci screenshot e registrazioni dello schermo in questo spazio",
                  u"Impedir capturas e gravações de ecrã neste espaço"})},
      {QStringLiteral("approval"),
       spaceText({u"Einladungsgenehmigung", u"Invite approval", u"Goedkeuring van uitnodigingen",
                  u"Approbation des invitations", u"Aprobación de invitaciones", u"Approvazione degli inviti",
                  u"Aprovação de convites"})},
      {QStringLiteral("approvalLine"), spaceText({u"Neue Mitglieder müssen von einem Admin genehmigt werden",
                                                  u"New members must be approved by an admin",
                                                  u"Nieuwe leden moeten door een beheerder worden goedgekeurd",
                                                  u"Les nouveaux membres doivent être approuvés par un administrateur",
                                                  u"Los nuevos miembros deben ser aprobados por un administrador",
                                                  u"I nuovi membri devono essere approvati da un amministratore",
                                                  u"Os novos membros têm de ser aprovados por um administrador"})},
      {QStringLiteral("verified"),
       spaceText({u"Nur verifizierte Nutzer", u"Verified users only", u"Alleen geverifieerde gebruikers",
                  u"Utilisateurs vérifiés uniquement", u"Solo usuarios verificados", u"Solo utenti verificati",
                  u"Apenas utilizadores verificados"})},
      // The flag marks the space; nothing checks or removes members because of it.
      {QStringLiteral("verifiedLine"),
       spaceText({u"Kennzeichnet den Space als Space für verifizierte Nutzer. Der Verifiziert-Haken steht in der "
                  u"Mitgliederliste; automatisch entfernt wird niemand.",
                  u"Marks this space as one for verified users. The verified badge shows in the member list; nobody "
                  u"is removed automatically.",
                  u"Markeert deze space als space voor geverifieerde gebruikers. Het verificatievinkje staat in de "
                  u"ledenlijst; niemand wordt automatisch verwijderd.",
                  u"Signale cet espace comme réservé aux utilisateurs vérifiés. Le badge de vérification figure dans "
                  u"la liste des membres ; personne n’est retiré automatiquement.",
                  u"Marca este espacio como espacio para usuarios verificados. La insignia de verificación aparece en "
                  u"la lista de miembros; nadie se elimina automáticamente.",
                  u"Contrassegna questo spazio come spazio per utenti verificati. Il badge di verifica compare "
                  u"nell’elenco dei membri; nessuno viene rimosso automaticamente.",
                  u"Marca este espaço como espaço para utilizadores verificados. O selo de verificação aparece na "
                  u"lista de membros; ninguém é removido automaticamente."})},
  };
}

// The flags are up to date when `changed` goes out here; a device answer that arrives later and
// differs sends its own.
void SpaceSecurityController::refresh() {
  readFlags();
  if (m_editor) askDevice();
  emit changed();
}

void SpaceSecurityController::readFlags() {
  // All flags are cleared before the early return, so an empty space id or a missing backend shows
  // every switch off instead of the previous space's values.
  m_biometric = m_screenshots = m_approval = m_verified = false;
  if (!installed() || m_spaceId.isEmpty()) return;
  backend::RoomStateAccess& state = backend::DizBackend::instance().roomStateAccess();
  // Three flags share this one content, while "verified only" has a state type of its own. A
  // failed read comes back as an empty object and so turns just its own flags off.
  const Json security = readSpaceSettingLogged(state, m_spaceId, kSpaceSecurityType);
  m_biometric = settingFlag(security, "require_biometric");
  m_screenshots = settingFlag(security, "prevent_screenshots");
  m_approval = settingFlag(security, "require_invite_approval");
  m_verified = settingFlag(readSpaceSettingLogged(state, m_spaceId, kVerifiedOnlyType), "enabled");
}

void SpaceSecurityController::askDevice() {
  const DeviceQuestion question =
      m_canAuthenticate ? m_canAuthenticate : spaceOwnerCanAuthenticate(installedSpaceRailState());
  // Counted before the check for an empty question, so that this case also outdates an answer
  // still on its way. With two refreshes in a row the questions get 1 and 2; when answer 1
  // arrives, m_asked is 2 and it is dropped.
  const int asked = ++m_asked;
  if (!question) {
    // No signal here: both callers, setEditor and refresh, emit `changed` right after this
    // returns.
    m_biometricOffered = false;
    return;
  }
  const QPointer<SpaceSecurityController> self(this);
  // The lambda captures nothing and takes its values as parameters, because those are copied into
  // the coroutine frame. Captures would live in the temporary lambda, which is gone once this
  // statement ends, while the coroutine may still be waiting.
  backend::startDetached(
      [](QPointer<SpaceSecurityController> self, DeviceQuestion question, int asked) -> QCoro::Task<void> {
        bool able = false;
        try {
          able = co_await question();
        } catch (...) {
          // A question that fails counts as "cannot check", so the biometric switch is not
          // offered.
          able = false;
        }
        // The null check must come first, as the other two read through `self`. An unchanged
        // answer sends no signal.
        if (!self || self->m_asked != asked || self->m_biometricOffered == able) co_return;
        self->m_biometricOffered = able;
        emit self->changed();
      }(self, question, asked));
}

void SpaceSecurityController::setBiometricLock(bool value) { write(Flag::biometric, value); }
void SpaceSecurityController::setScreenshotLock(bool value) { write(Flag::screenshots, value); }
void SpaceSecurityController::setInviteApproval(bool value) { write(Flag::approval, value); }
void SpaceSecurityController::setVerifiedOnly(bool value) { write(Flag::verified, value); }

// The space id is copied at the call, so a page that moves on to another space during the write
// doesn't redirect it.
void SpaceSecurityController::write(Flag flag, bool value) {
  const QPointer<SpaceSecurityController> self(this);
  backend::startDetached(
      [](QPointer<SpaceSecurityController> self, QString spaceId, Flag flag, bool value) -> QCoro::Task<void> {
        // The error is kept and handled after the try block, so success and failure share one
        // check of `self`. Once the controller is gone, a failed write shows no message.
        std::exception_ptr failure;
        try {
          backend::DizBackend& backend = backend::DizBackend::instance();
          backend::RoomStateAccess& state = backend.roomStateAccess();
          // Never read, but it owns a share of the account graph until the try block ends, which
          // keeps the graph alive while the write below is suspended.
          const std::shared_ptr<backend::AccountGraph> anchor = backend.graph().shared_from_this();
          // The security content is read first; what cannot be read is never overwritten.
          QString type = kSpaceSecurityType;
          Json content;
          switch (flag) {
            // This type holds just the one key, so its content is built anew without reading the
            // current one. The other cases start from the current content, and a read that throws
            // skips the write.
            case Flag::verified:
              type = kVerifiedOnlyType;
              content = Json::object();
              content["enabled"] = value;
              break;
            case Flag::approval:
              content = inviteApprovalContent(readSpaceSettingOrFail(state, spaceId, type), value);
              break;
            case Flag::screenshots:
              content = withSettingFlag(readSpaceSettingOrFail(state, spaceId, type), "prevent_screenshots", value);
              break;
            case Flag::biometric:
              content = withSettingFlag(readSpaceSettingOrFail(state, spaceId, type), "require_biometric", value);
              break;
          }
          co_await state.writeState(spaceId, type, QString(), std::move(content));
          // The rebuild is asked for before `self` is checked, so the rail learns of the write
          // even when the page has closed. Invite approval skips it and relies on the read below.
          if (flag != Flag::approval) {
            if (SpaceRailState* rail = installedSpaceRailState()) rail->scheduleRebuild();
          }
        } catch (...) {
          failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) {
          ui::SnackBarHost::instance().show(ui::userErrorText(failure), ui::SnackBarHost::Kind::Error);
          emit self->writeDone(false);
          co_return;
        }
        // Reads the space that is open now, which may no longer be the one written. Flags and
        // `changed` come before `writeDone`, so its listeners already see the new values.
        self->readFlags();
        emit self->changed();
        emit self->writeDone(true);
      }(self, m_spaceId, flag, value));
}

}  // namespace diz::spacenav

#include "moc_space_security_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
