/*
 * Drives the encryption card of a space's settings: whether the vault is on, the texts, and the
 * one-way activation. An activation switches the vault on, waits for the confirmation, and only
 * then has the existing entries written again; both steps are replaceable functions. The busy flag
 * and the progress text are shared with the view through the changed signal, and activationEnded
 * reports the result at the end.
 */
#include "spaces/settings/space_encryption_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_store.h"
#include "spaces/settings/space_data_encryption.h"
#include "spaces/space_creation.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::spacesettings {

SpaceEncryptionController::SpaceEncryptionController(QObject* parent) : SpaceEncryptionController(Steps{}, parent) {}

// Fills in the real function for each step left empty, so a caller can replace one and keep the
// other. After this both can be called without a test.
SpaceEncryptionController::SpaceEncryptionController(Steps steps, QObject* parent)
    : QObject(parent), m_steps(std::move(steps)) {
  if (!m_steps.enableAndWait) {
    m_steps.enableAndWait = [](QString spaceId) { return rooms::enableVaultAndWait(std::move(spaceId)); };
  }
  if (!m_steps.reencrypt) {
    // Drops the number of entries written, since the step is declared without a result.
    m_steps.reencrypt = [](QString spaceId) -> QCoro::Task<void> { co_await reencryptSpaceData(std::move(spaceId)); };
  }
  // Without an installed backend there is no graph to connect to. With one, each reported state
  // change makes the view read the vault's status again, also when another device switched it on.
  if (backend::DizBackend::isInstalled()) {
    connect(&backend::DizBackend::instance().graph().roomStateAccess(), &backend::RoomStateAccess::changed, this,
            &SpaceEncryptionController::changed);
  }
}

void SpaceEncryptionController::setSpaceId(const QString& spaceId) {
  // The same id emits nothing. A run already under way is not affected by a new id, as it works on
  // its own copy.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

bool SpaceEncryptionController::vaultOn() const {
  // The order matters: instance() is reached only once a space is set and the backend is
  // installed; otherwise the vault counts as off.
  return !m_spaceId.isEmpty() && backend::DizBackend::isInstalled() &&
         backend::DizBackend::instance().graph().vaultRingStore().isVaultEnabled(m_spaceId);
}

QString SpaceEncryptionController::description() const {
  return vaultOn() ? QStringLiteral(
                         "Modul-Daten (Kanban, Sprints, Kalender, Notizen …) werden Ende-zu-Ende "
                         "verschlüsselt gespeichert — der Server sieht nur Ciphertext.")
                   : QStringLiteral(
                         "Modul-Daten dieses Space liegen unverschlüsselt auf dem Server. Nach der "
                         "Aktivierung werden neue und bestehende Einträge Ende-zu-Ende verschlüsselt.");
}

QVariantMap SpaceEncryptionController::texts() const {
  return {
      {QStringLiteral("title"), QStringLiteral("Datenverschlüsselung")},
      {QStringLiteral("active"), QStringLiteral("Aktiv")},
      {QStringLiteral("inactive"), QStringLiteral("Inaktiv")},
      {QStringLiteral("activate"), QStringLiteral("Verschlüsselung aktivieren")},
      {QStringLiteral("dialogTitle"), QStringLiteral("Verschlüsselung aktivieren")},
      {QStringLiteral("dialogText"),
       QStringLiteral("Alle Modul-Daten dieses Space werden ab jetzt Ende-zu-Ende verschlüsselt gespeichert, "
                      "bestehende Einträge werden nachverschlüsselt.\n\nWichtig: Richte eine Schlüsselsicherung "
                      "(Recovery-Kit) ein. Gehen alle Geräte mit Schlüssel verloren, sind die Daten sonst "
                      "unwiederbringlich verschlüsselt.\n\nDie Aktivierung kann nicht rückgängig gemacht werden.")},
      // The one translated label of the card.
      {QStringLiteral("cancel"),
       ui::I18n::pickLocalized(ui::I18n::languageMap(
           {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}))},
      {QStringLiteral("confirm"), QStringLiteral("Aktivieren")},
  };
}

void SpaceEncryptionController::activate() {
  // Tested here to avoid starting a task for nothing; runActivation tests the busy flag again, as
  // it can also be awaited directly.
  if (m_busy || m_spaceId.isEmpty()) return;
  backend::startDetached(runActivation());
}

QCoro::Task<bool> SpaceEncryptionController::runActivation() {
  // The controller may be destroyed while a step is awaited. The check after an await must come
  // before the next use of a member, or the coroutine would touch a dead object.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A second call ends here with false and without signals, so the first run's progress stays as
  // it is.
  if (m_busy) co_return false;
  // Copied so that both steps work on the same space even if setSpaceId is called in between.
  const QString spaceId = m_spaceId;
  m_busy = true;
  m_progress = QStringLiteral("Schlüssel wird erzeugt …");
  emit changed();
  std::exception_ptr failure;
  try {
    const bool confirmed = co_await m_steps.enableAndWait(spaceId);
    guard.check();
    if (!confirmed) {
      // A missing confirmation is turned into an exception to share the failure path below. It
      // also keeps the entries from being written again while the vault is not confirmed as on.
      throw backend::UserMessageError(QStringLiteral("Server-Bestätigung ausgeblieben — bitte erneut versuchen"));
    }
    co_await m_steps.reencrypt(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Kept for after the block, so success and failure share the same clean-up. A failure in the
    // second step does not switch the vault off again.
    failure = std::current_exception();
  }
  // Needed again here, because a step may also have ended with an exception after the controller
  // was gone.
  guard.check();
  if (failure) {
    ui::SnackBarHost::instance().show(QStringLiteral("Aktivierung fehlgeschlagen: ") + ui::userErrorText(failure),
                                      ui::SnackBarHost::Kind::Error);
  }
  // Reset before the signals, so a listener already finds the controller idle and may start a new
  // attempt from activationEnded.
  m_busy = false;
  m_progress.clear();
  emit changed();
  emit activationEnded(!failure);
  co_return !failure;
}

}  // namespace diz::spacesettings

#include "moc_space_encryption_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
