/*
 * Runs the change to a single recovery code as a small state machine: load() finds out whether the
 * old secret must be asked for, and switchToOneCode() then does the message part, the account
 * part, the marker and the storing of the code, in that order. m_messagesDone and m_accountDone
 * record the finished parts, so run() can be called again after an error and continue where it
 * stopped. A failure in either part returns to the intro phase with an error text; a failed marker
 * is only logged. QML follows all of it through the one changed signal.
 */
#include "keys/unified_recovery_controller.h"

#include "accounts/recovery/recovery_code_store.h"

#include "accounts/recovery/recovery_code.h"
#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/services/crypto_service.h"
#include "keys/key_backup_services.h"
#include "log/debug_log.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::keys {

namespace {

QString tu(const char16_t* german) { return ui::I18n::translate(QString::fromUtf16(german)); }

// The key under which every fallback of this flow is logged, whichever step failed.
const QString kSwitchKey = QStringLiteral("recovery:umstellen");

}  // namespace

UnifiedRecoveryController::UnifiedRecoveryController(QObject* parent) : QObject(parent) {}

void UnifiedRecoveryController::setRenew(bool renew) {
  if (renew == m_renew) return;
  m_renew = renew;
  emit changed();
}

QString UnifiedRecoveryController::phase() const {
  switch (m_phase) {
    case Phase::intro: return QStringLiteral("intro");
    case Phase::working: return QStringLiteral("working");
    case Phase::done: return QStringLiteral("done");
    case Phase::loading: break;
  }
  // Also the value for Phase::loading, which breaks out of the switch; the return after it keeps a
  // result on every path.
  return QStringLiteral("loading");
}

void UnifiedRecoveryController::setOldSecret(const QString& secret) {
  if (secret == m_oldSecret) return;
  m_oldSecret = secret;
  emit changed();
}

void UnifiedRecoveryController::setHideSecret(bool hide) {
  if (hide == m_hideSecret) return;
  m_hideSecret = hide;
  emit changed();
}

void UnifiedRecoveryController::setSaved(bool saved) {
  if (saved == m_saved) return;
  m_saved = saved;
  emit changed();
}

// Built anew on each read, because the wording depends on m_renew and m_errorText. With an error
// set the run button offers a retry in both modes; without one it names the action of the mode.
QVariantMap UnifiedRecoveryController::texts() const {
  return {
      {QStringLiteral("title"), m_renew ? tu(u"Recovery-Code erneuern") : tu(u"Ein Code für alles")},
      {QStringLiteral("heading"), m_renew ? tu(u"Neuer Code, alter ungültig") : tu(u"Ein Code statt zwei")},
      {QStringLiteral("intro"),
       m_renew ? tu(u"Du bekommst einen neuen Recovery-Code für Konto und Nachrichten. Dein bisheriger Code wird damit "
                    u"ungültig — auch auf deinen anderen Geräten.\n\nDie Nachrichten auf diesem Gerät wandern in eine "
                    u"frische Sicherung. Bewahre den neuen Code danach sicher auf.")
               : tu(u"Bisher gab es zwei getrennte Geheimnisse: einen Code für dein Konto und einen für deine "
                    u"verschlüsselten Nachrichten. Ab jetzt reicht EIN Code für beides — einmal sicher aufbewahren, "
                    u"fertig.\n\nDeine Nachrichten, Geräte-Verifizierungen und Backups bleiben dabei vollständig "
                    u"erhalten. Nur deine bisherigen Codes werden durch den neuen ersetzt.")},
      {QStringLiteral("secretLine"),
       tu(u"Zum Umziehen brauchen wir einmalig dein bisheriges Geheimnis (Passphrase oder Recovery-Key deiner "
          u"Schlüsselsicherung):")},
      {QStringLiteral("secretLabel"), tu(u"Bisherige Passphrase oder Recovery-Key")},
      {QStringLiteral("run"),
       m_errorText ? tu(u"Erneut versuchen") : (m_renew ? tu(u"Neuen Code erzeugen") : tu(u"Jetzt umstellen"))},
      {QStringLiteral("later"), tu(u"Später")},
      {QStringLiteral("working"), tu(u"Dein Konto wird umgestellt …")},
      {QStringLiteral("doneHeading"), tu(u"Geschafft — dein neuer Code")},
      {QStringLiteral("doneText"),
       tu(u"Dieser eine Code stellt ab jetzt deinen Konto-Zugang UND deine verschlüsselten Nachrichten wieder her. "
          u"Deine bisherigen Codes und Passphrasen sind damit ungültig.\n\nEr wird NUR EINMAL angezeigt — bewahre ihn "
          u"sicher auf (Passwort-Manager oder Ausdruck).")},
      {QStringLiteral("copy"), tu(u"Kopieren")},
      {QStringLiteral("savedCheck"), tu(u"Ich habe meinen neuen Code sicher gespeichert")},
      {QStringLiteral("finish"), tu(u"Fertig")},
  };
}

void UnifiedRecoveryController::start() { backend::startDetached(load()); }
void UnifiedRecoveryController::run() { backend::startDetached(switchToOneCode()); }

void UnifiedRecoveryController::copyCode() {
  if (!m_newCode) return;
  // Cleared from the clipboard again after a minute.
  if (const auto copy = KeyBackupServices::current().copySecret) backend::startDetached(copy(*m_newCode));
  ui::SnackBarHost::instance().show(tu(u"Code kopiert"));
}

// Decides m_backupOpen before the intro is shown. Without a service, or when the backup's state
// cannot be told, it is taken as open, so in switch mode the user is asked for the old secret
// rather than the question being left out.
QCoro::Task<void> UnifiedRecoveryController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  bool open = true;
  const auto crypto = KeyBackupServices::current().crypto;
  backend::CryptoService* service = crypto ? crypto() : nullptr;
  if (service) {
    try {
      open = co_await service->isBackupReady();
    } catch (const backend::BackupStateUnknownError&) {
      open = true;
    }
    // Follows the wait directly: the members below may only be written while the controller still
    // exists.
    guard.check();
  }
  m_backupOpen = open;
  m_phase = Phase::intro;
  emit changed();
}

// Does the whole change, skipping parts already done. Parts that fail are reported through
// m_errorText; ObjectGone is passed on untouched, since then there is no controller left to write
// to.
QCoro::Task<void> UnifiedRecoveryController::switchToOneCode() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString oldSecret = m_oldSecret.trimmed();
  // A secret of blanks only, such as "   ", is trimmed to empty and refused here, before the phase
  // changes. Once the message part is done asksOldSecret() is false, so a retry of the account
  // part does not need the secret.
  if (asksOldSecret() && oldSecret.isEmpty()) {
    m_errorText = tu(u"Bitte gib deine bisherige Passphrase oder deinen Recovery-Key ein.");
    emit changed();
    co_return;
  }
  m_phase = Phase::working;
  m_errorText.reset();
  // Made only on the first attempt. If the message part succeeded and the account part failed, the
  // retry must send the same code, or messages and account would end up with different ones.
  if (!m_newCode) m_newCode = accounts::generateRecoveryCode();
  emit changed();
  const QString code = *m_newCode;
  const KeyBackupServices& services = KeyBackupServices::current();
  // The functions are copied out before the first wait, because the installed set can be replaced
  // while this coroutine is suspended.
  const auto crypto = services.crypto;
  const auto codesOf = services.codes;
  backend::CryptoService* service = crypto ? crypto() : nullptr;

  if (!m_messagesDone) {
    std::exception_ptr failure;
    try {
      if (!service) throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Nicht angemeldet")));
      // The old secret is passed on only in switch mode with an open backup. Renewing sends none,
      // even if text was left in the field.
      const bool withSecret = !m_renew && m_backupOpen;
      co_await service->mergeRecoveryKit(code, m_renew, withSecret ? std::optional<QString>(oldSecret) : std::nullopt);
      guard.check();
      // Set only after the merge has returned without an error; from here on a retry goes straight
      // to the account part.
      m_messagesDone = true;
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      log::DebugLog::instance().recordFallback(
          kSwitchKey, QStringLiteral("Schritt 1 (Nachrichten-Teil) gescheitert: ") + backend::errorText(failure));
      const QString reason = ui::userErrorText(failure);
      // The text points at the entered secret only when one was sent along; otherwise the user
      // would be told to check a field that was not shown.
      m_errorText =
          (!m_renew && m_backupOpen)
              ? tu(u"Umzug fehlgeschlagen — stimmt die eingegebene Passphrase bzw. der Recovery-Key?\n\n"
                   u"Grund: {grund}")
                    .replace(QStringLiteral("{grund}"), reason)
              : tu(u"Einrichtung fehlgeschlagen.\n\nGrund: {grund}").replace(QStringLiteral("{grund}"), reason);
      m_phase = Phase::intro;
      emit changed();
      co_return;
    }
  }
  // Reached only with the message part done, in this run or an earlier one, which is why the error
  // text below can say that only the account part is left.
  if (!m_accountDone) {
    std::exception_ptr failure;
    try {
      if (!codesOf) throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Nicht angemeldet")));
      accounts::RecoveryCodeStore codes = codesOf();
      const std::optional<QString> token = codes.accessToken();
      // The account side receives a proof derived from the code, not the code itself. A missing
      // access token goes out as an empty string.
      co_await codes.replaceRecoveryVerifier(token.value_or(QString()), accounts::accountResetProof(code));
      guard.check();
      m_accountDone = true;
    } catch (const backend::ObjectGone&) {
      // Must stand before the catch-all, which would otherwise treat the end of the object as a
      // failed step and go on to write to its members.
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      log::DebugLog::instance().recordFallback(
          kSwitchKey, QStringLiteral("Schritt 2 (Konto-Teil) gescheitert: ") + backend::errorText(failure));
      m_errorText = tu(u"Server nicht erreichbar — der Nachrichten-Teil ist schon umgestellt, es fehlt nur noch der "
                       u"Konto-Teil. Einfach erneut versuchen.\n\nGrund: {grund}")
                        .replace(QStringLiteral("{grund}"), ui::userErrorText(failure));
      m_phase = Phase::intro;
      emit changed();
      co_return;
    }
  }
  accounts::RecoveryCodeStore codes = codesOf();
  // Both parts already use the new code at this point, so a failure to set the marker does not
  // stop the flow: it is logged, and the code is still stored and shown.
  std::optional<QString> markFailure;
  try {
    co_await codes.markUnifiedRecovery(m_renew);
    guard.check();
    log::DebugLog::instance().note(m_renew ? QStringLiteral("Recovery: Code erneuert")
                                           : QStringLiteral("Recovery: auf einen Code umgestellt"));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    markFailure = backend::errorText(std::current_exception());
  }
  if (markFailure) {
    log::DebugLog::instance().recordFallback(kSwitchKey, QStringLiteral("Marke nicht gesetzt (") + *markFailure +
                                                             QStringLiteral(") — der Hinweis kommt wieder"));
  }
  co_await codes.storeRecoveryCode(code);
  guard.check();
  // Only now does the phase turn to done, after the code has been stored.
  m_phase = Phase::done;
  emit changed();
}

}  // namespace diz::keys

#include "moc_unified_recovery_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
