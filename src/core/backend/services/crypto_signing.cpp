// The crypto service's restore, device signing, signing identity, recovery kit merge, signing
// key renewal with its key reset, and the renewal's follow-up.

#include "backend/base/backend_errors.h"
#include "backend/base/code_text.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/time_limited.h"
#include "backend/base/user_message_error.h"
#include "backend/services/crypto_service.h"
#include "backend/session/native_calls.h"
#include "backend/storage/preferences_store.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace diz::backend {

namespace {

// The names from here to kVaultAfterRestore are passed to recordNative and recordFallback. A step
// that records both outcomes uses the same name for both, so a changed text splits its entries in
// the debug log.
const QString kRestore = QStringLiteral("krypto:sicherungWiederherstellen");
const QString kSignDevice = QStringLiteral("krypto:geraetSigniert");
const QString kHasSigning = QStringLiteral("krypto:signaturVorhanden");
const QString kMergeKit = QStringLiteral("kit:zusammenlegen");
const QString kRenewSigning = QStringLiteral("krypto:signaturErneuern");
const QString kSigningPasskey = QStringLiteral("krypto:signaturPasskey");
const QString kSigningProvider = QStringLiteral("krypto:signaturAnbieter");
const QString kSigningReset = QStringLiteral("krypto:signaturZuruecksetzen");
const QString kPendingRenewal = QStringLiteral("krypto:signaturNachholen");
const QString kVaultAfterRenewal = QStringLiteral("krypto:tresorNachErneuern");
const QString kInvalidateOldKey = QStringLiteral("krypto:altenSchluesselEntwerten");
const QString kVaultAfterRestore = QStringLiteral("tresor:nachWiederherstellen");
const QString kNotReady =
    QStringLiteral("Der Umbau ist noch nicht bereit. Starte die App neu und versuche es gleich danach noch einmal.");

log::DebugLog& signingLog() { return log::DebugLog::instance(); }

// The label stands for the text in the log: restoreBackup notes the label and the length of a
// form, not the key itself.
struct Candidate {
  QString label;
  QString text;
};

// The forms a typed key is tried in, each once: as typed, canonical, without white space.
QList<Candidate> restoreCandidates(const QString& key) {
  static const QRegularExpression kWhiteSpace(QStringLiteral("\\s"));
  QString blankFree = key;
  blankFree.remove(kWhiteSpace);
  // The order matters, because restoreBackup stops at the first form the core accepts. " ab-cd ef
  // " becomes "ab-cd ef", then "ABCDEF", then "ab-cdef".
  const QList<Candidate> all{{QStringLiteral("roh"), key.trimmed()},
                             {QStringLiteral("kanonisch"), normalizedCodeText(key)},
                             {QStringLiteral("ohne Leerzeichen"), blankFree}};
  QList<Candidate> tried;
  for (const Candidate& candidate : all) {
    // A key made only of white space leaves no form at all, so callers must expect an empty list.
    if (candidate.text.isEmpty()) continue;
    // Compares the texts and ignores the labels: for "ABCDEF" all three forms are equal and only
    // the first, "roh", remains.
    const bool seen = std::any_of(tried.cbegin(), tried.cend(),
                                  [&candidate](const Candidate& earlier) { return earlier.text == candidate.text; });
    if (!seen) tried << candidate;
  }
  return tried;
}

// Reads a list of strings out of a server answer without throwing on an unexpected shape: a
// missing name or a value that is no array gives an empty list, and entries that are not strings
// are skipped. ["passkey", 3] gives just "passkey".
QStringList textList(const Json& options, const char* name) {
  QStringList out;
  if (!options.is_object()) return out;
  const auto it = options.find(name);
  if (it == options.end() || !it->is_array()) return out;
  for (const Json& item : *it) {
    if (item.is_string()) out << toQString(item.get<std::string>());
  }
  return out;
}

}  // namespace

// The base is initialised before the member, so the message still reads lastFailure before it is
// moved into m_lastFailure.
KeyResetNeedsPasswordError::KeyResetNeedsPasswordError(std::optional<QString> lastFailure)
    : DizError(QStringLiteral("Der Schlüssel-Reset braucht dein Passwort") +
               (lastFailure ? QStringLiteral(": ") + *lastFailure : QString())),
      m_lastFailure(std::move(lastFailure)) {}

QStringList restoreCandidateTexts(const QString& key) {
  QStringList texts;
  const QList<Candidate> candidates = restoreCandidates(key);
  for (const Candidate& candidate : candidates) texts << candidate.text;
  return texts;
}

// Opening the backup decides success or failure; the steps after it (signing, vault rings, older
// messages) only log what goes wrong. After each wait the guard is checked before the service's
// members are used again, and ObjectGone leaves without being logged as a failed restore.
QCoro::Task<void> CryptoService::restoreBackup(QString key) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    signingLog().recordFallback(kRestore);
    throw NoSdkPathError(QStringLiteral("Sicherung wiederherstellen"));
  }
  std::exception_ptr failure;
  try {
    std::exception_ptr lastError;
    // Stays empty until a form is accepted. A restore that brings keys for 0 rooms still sets it
    // and therefore counts as accepted.
    std::optional<quint32> rooms;
    const QList<Candidate> candidates = restoreCandidates(key);
    for (const Candidate& candidate : candidates) {
      const QString length = QString::number(candidate.text.size());
      try {
        rooms = co_await bridge::nativeRestoreKeyBackup(*handle, candidate.text);
      } catch (...) {
        // A refused form must not end the loop, so its error is only kept. Each later refusal
        // replaces it, and the caller gets the one from the last form tried.
        lastError = std::current_exception();
      }
      guard.check();
      if (rooms) {
        signingLog().note(QStringLiteral("Sicherung: ") + candidate.label + QStringLiteral(" angenommen (") + length +
                          QStringLiteral(" Zeichen)"));
        break;
      }
      signingLog().note(QStringLiteral("Sicherung: ") + candidate.label + QStringLiteral(" abgelehnt (") + length +
                        QStringLiteral(" Zeichen)"));
    }
    // Without a stored error the loop had nothing to try, which happens for an empty or blank key;
    // that case needs an exception of its own.
    if (!rooms) {
      if (lastError) std::rethrow_exception(lastError);
      throw DizError(QStringLiteral("kein Versuch lief"));
    }
    signingLog().recordNative(kRestore);
    signingLog().note(QStringLiteral("Sicherung: Sitzungen für ") + QString::number(*rooms) +
                      QStringLiteral(" Räume geholt"));
    // signWith keeps its own failures to the log, so a device that could not be signed does not
    // turn an opened backup into a failed restore.
    co_await signWith(*handle);
    guard.check();
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    reportFailure(kRestore, failure);
    // The core's own words: a key that does not fit says so, instead of a missing native side.
    std::rethrow_exception(failure);
  }
  std::optional<QString> syncFailure;
  // The copy lives in the coroutine frame, so the callable being run does not depend on
  // m_functions during the wait.
  if (const auto sync = m_functions.syncVaultSecrets) {
    try {
      // Gets the key as it was typed, not the form that the core accepted above.
      co_await sync(key);
    } catch (...) {
      // This also catches an ObjectGone thrown by the sync; the guard check after the block then
      // decides whether this service still exists.
      syncFailure = errorText(std::current_exception());
    }
    guard.check();
  }
  if (syncFailure) signingLog().recordFallback(kVaultAfterRestore, syncFailure);
  // Comes last because older messages can only be decrypted on a new fetch once the restored keys
  // are there.
  if (const auto backfill = m_functions.retriggerBackfill) backfill();
}

// Lets only ObjectGone out; any other failure ends as a log entry. restoreBackup and signDevice
// rely on this and do not handle signing errors themselves.
QCoro::Task<void> CryptoService::signWith(bridge::DizSpiegel handle) {
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> failure;
  try {
    co_await bridge::nativeSignOwnDevice(handle);
    guard.check();
    signingLog().recordNative(kSignDevice);
    const QString status = co_await bridge::nativeBackupStatusText(handle);
    guard.check();
    signingLog().note(QStringLiteral("Sicherung danach: ") + status);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  if (failure) signingLog().recordFallback(kSignDevice, failure);
}

QCoro::Task<void> CryptoService::signDevice() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  // No mirror is not an error for the caller: it is recorded and the device stays unsigned.
  if (!handle) {
    signingLog().recordFallback(kSignDevice, QStringLiteral("kein Spiegel"));
    co_return;
  }
  co_await signWith(*handle);
}

// Inherits the defaults of signingStand: false without a handle, but true when the status could
// not be read.
QCoro::Task<bool> CryptoService::hasSigningIdentity() {
  const SigningStand stand = co_await signingStand();
  co_return stand.identity;
}

// Derives both flags from the wording of the native status text, so a change of that wording
// changes the result. "Signaturidentität vorhanden, auf diesem Gerät nicht geladen" has no "FEHLT"
// and does not end in "vorhanden", which gives identity true and heldHere false.
QCoro::Task<CryptoService::SigningStand> CryptoService::signingStand() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    signingLog().recordFallback(kHasSigning, QStringLiteral("Spiegel trägt nicht"));
    co_return SigningStand{false, false};
  }
  std::optional<QString> failure;
  QString status;
  try {
    status = co_await bridge::nativeBackupStatusText(*handle);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Befund nicht lesbar: ") + *failure);
    // An unreadable status answers with both defaults true, so a passing query error is not
    // reported as a missing identity.
    co_return SigningStand{};
  }
  // "…; Signaturidentität vorhanden" only when this device holds it; "…, auf diesem Gerät
  // nicht geladen" or "Signaturidentität FEHLT" otherwise.
  co_return SigningStand{!status.contains(QStringLiteral("FEHLT")),
                         status.endsWith(QStringLiteral("Signaturidentität vorhanden"))};
}

QCoro::Task<void> CryptoService::mergeRecoveryKit(QString newCode, bool renew, std::optional<QString> oldSecret) {
  const LifetimeGuard guard = m_lifetime.guard();
  // The new code is used in canonical form on both paths, for the merge and for a fresh backup.
  const QString normalized = normalizedCodeText(newCode);
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    signingLog().recordFallback(kMergeKit);
    throw NoSdkPathError(QStringLiteral("Kit zusammenlegen"));
  }
  bool merge = false;
  if (!renew) {
    // A failed query throws out of here instead of counting as none, so an unknown state cannot
    // lead to a fresh backup. With renew set the state is not asked for at all.
    const DizBackupState state = co_await backupState();
    guard.check();
    merge = state != DizBackupState::none;
  }
  if (!merge) {
    // The code serves as the passphrase of the new backup. The recovery key that renewBackup
    // answers is dropped here, and oldSecret is not needed on this path.
    co_await renewBackup(normalized);
    co_return;
  }
  const QString old = oldSecret.value_or(QString()).trimmed();
  // A missing secret and a blank one are treated alike, and both stop before the core is asked to
  // change anything.
  if (old.isEmpty()) throw UserMessageError(QStringLiteral("Altes Backup vorhanden — altes Geheimnis erforderlich"));
  std::optional<QString> failure;
  std::exception_ptr error;
  try {
    co_await bridge::nativeMergeRecoveryKit(*handle, old, normalized);
  } catch (...) {
    // The exception itself is kept beside its text: the log needs the text, while the caller gets
    // the original type back.
    error = std::current_exception();
    failure = errorText(error);
  }
  guard.check();
  if (failure) {
    signingLog().recordFallback(kMergeKit, failure);
    std::rethrow_exception(error);
  }
  signingLog().recordNative(kMergeKit);
  QString status;
  try {
    status = co_await bridge::nativeBackupStatusText(*handle);
  } catch (...) {
    // The merge has already succeeded at this point, so a status that cannot be read only changes
    // the note and is not thrown.
    status = errorText(std::current_exception());
  }
  guard.check();
  signingLog().note(QStringLiteral("Recovery-Kit: danach ") + status);
}

QCoro::Task<QString> CryptoService::renewSigningKey(std::optional<QString> password) {
  const LifetimeGuard guard = m_lifetime.guard();
  signingLog().note(QStringLiteral("Signaturschlüssel erneuern: angefangen"));
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    signingLog().recordFallback(kRenewSigning, QStringLiteral("Spiegel trägt nicht"));
    throw StateError(kNotReady);
  }
  // An empty password counts as none and takes the way through the reset.
  const bool withPassword = password && !password->isEmpty();
  if (!withPassword) {
    // The answer is ignored on purpose of the flow: false means going on without a reset.
    // KeyResetNeedsPasswordError passes through instead and ends the renewal before the native
    // call.
    co_await resetSigningIdentity();
    guard.check();
  }
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(kSigningLimit);
  std::optional<QString> status;
  std::exception_ptr error;
  try {
    QCoro::Task<QString> native = withPassword ? bridge::nativeRenewSigningKeyWithToken(*handle, *password)
                                               : bridge::nativeRenewSigningKey(*handle);
    // The limit of 60 s is handed over as 60000 ms; an empty result means that it ran out before
    // the core answered.
    QCoro::Task<std::optional<QString>> limited = awaitWithin(std::move(native), m_functions.clock, limit);
    status = co_await std::move(limited);
    if (!status) {
      // Turning the time limit into an exception sends it through the same logging and rethrowing
      // as a failure of the core.
      throw UserMessageError(QStringLiteral("Zeitgrenze: keine Antwort nach ") +
                             QString::number(kSigningLimit.count()) + QStringLiteral(" s"));
    }
  } catch (...) {
    error = std::current_exception();
  }
  guard.check();
  if (error) {
    signingLog().recordFallback(kRenewSigning, errorText(error));
    std::rethrow_exception(error);
  }
  signingLog().recordNative(kRenewSigning);
  signingLog().note(QStringLiteral("Signaturschlüssel danach: ") + *status);
  co_return std::as_const(*status);
}

// There are three ways out: true after an authorised reset, false when the renewal may go on
// without one, and KeyResetNeedsPasswordError when the server answered but no offered way
// succeeded.
QCoro::Task<bool> CryptoService::resetSigningIdentity() {
  const LifetimeGuard guard = m_lifetime.guard();
  // Works on a copy, so a call of setKeyResetWays during one of the waits does not change the ways
  // in the middle of a reset.
  const KeyResetWays ways = m_keyReset;
  const std::optional<QString> token = ways.accessToken ? ways.accessToken() : std::nullopt;
  // The token is only checked for being there and is not passed on from here.
  if (!token || token->isEmpty() || !ways.begin) co_return false;
  std::optional<QString> lastFailure;
  bool authorised = false;
  std::optional<QString> startFailure;
  try {
    const KeyResetStart start = co_await ways.begin();
    guard.check();
    const QStringList modes = textList(start.options, "modes");
    const QStringList providers = textList(start.options, "providers");
    if (modes.contains(QStringLiteral("passkey")) && ways.passkey) {
      const auto it = start.options.find("passkey_options");
      // The ceremony's options may be nested under "passkey_options"; when that is missing or no
      // object, the whole answer is used. The options are an object here, since modes would
      // otherwise be empty.
      const Json passkeyOptions = (it != start.options.end() && it->is_object()) ? *it : start.options;
      try {
        co_await ways.passkey(start.session, passkeyOptions);
        authorised = true;
      } catch (const ObjectGone&) {
        throw;
      } catch (...) {
        // A failed passkey is kept and not thrown, so that the provider's way below still gets its
        // turn.
        lastFailure = errorText(std::current_exception());
      }
      guard.check();
      if (lastFailure) signingLog().recordFallback(kSigningPasskey, lastFailure);
    }
    if (!authorised && modes.contains(QStringLiteral("social")) && !providers.isEmpty() && ways.social) {
      // Google wins when both are offered: ["apple", "google"] gives "google", ["apple"] gives
      // "apple".
      const bool apple = providers.contains(QStringLiteral("apple")) && !providers.contains(QStringLiteral("google"));
      std::optional<QString> socialFailure;
      try {
        co_await ways.social(apple ? QStringLiteral("apple") : QStringLiteral("google"));
        authorised = true;
      } catch (const ObjectGone&) {
        throw;
      } catch (...) {
        socialFailure = errorText(std::current_exception());
      }
      guard.check();
      if (socialFailure) {
        signingLog().recordFallback(kSigningProvider, socialFailure);
        // Replaces a failure of the passkey, so the error thrown below names the provider's
        // failure when both ways were tried.
        lastFailure = socialFailure;
      }
    }
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    // Failures of the two ways are caught further in, so what arrives here comes from starting the
    // reset or reading its answer.
    startFailure = errorText(std::current_exception());
  }
  if (startFailure) {
    // The core then tries the renewal without a reset.
    signingLog().recordFallback(kSigningReset, startFailure);
    co_return false;
  }
  // Must stay outside the try block, where the general handler would turn it into a start failure
  // and the renewal would go on without a password.
  if (!authorised) throw KeyResetNeedsPasswordError(lastFailure);
  signingLog().note(QStringLiteral("Signaturschlüssel: alte Identität entfernt"));
  co_return true;
}

QCoro::Task<void> CryptoService::runPendingSigningKeyRenewal() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<PreferencesStore> preferences = m_preferences;
  // Only a stored true starts the renewal; without a store or without the mark nothing happens.
  if (!preferences || preferences->getBool(kPendingRenewalKey) != true) co_return;
  signingLog().note(QStringLiteral("Signaturschlüssel: vorgemerkt, wird jetzt erneuert"));
  std::optional<QString> failure;
  QString status;
  try {
    // Runs without a password, so it goes through resetSigningIdentity. If that demands the
    // password, the exception ends up in failure like any other and does not reach the caller.
    status = co_await renewSigningKey();
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    // The mark stays: the next sign-in tries again.
    signingLog().recordFallback(kPendingRenewal, failure);
    co_return;
  }
  preferences->remove(kPendingRenewalKey);
  signingLog().note(QStringLiteral("Signaturschlüssel danach: ") + status);
}

// The order protects the vault: its rings are stored under the new key first, and the old key is
// invalidated only if that succeeded. Each step has its own limit of 30 s, so both together can
// wait up to 60 s.
QCoro::Task<void> CryptoService::renewalFollowUp(QString recoveryKey, std::optional<QString> previousKeyId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(kFollowUpLimit);
  std::optional<QString> syncFailure;
  if (const auto sync = m_functions.syncVaultSecrets) {
    try {
      // The lambda takes its values as parameters and captures nothing, because parameters are
      // kept in the coroutine frame while captures would die with the temporary lambda. It answers
      // true so that an empty optional can only mean the time limit.
      QCoro::Task<std::optional<bool>> limited = awaitWithin(
          [](std::function<QCoro::Task<void>(QString)> run, QString key) -> QCoro::Task<bool> {
            co_await run(std::move(key));
            co_return true;
          }(sync, recoveryKey),
          m_functions.clock, limit);
      const std::optional<bool> ended = co_await std::move(limited);
      if (!ended) syncFailure = QStringLiteral("Zeitgrenze: keine Antwort nach 30 s");
    } catch (...) {
      syncFailure = errorText(std::current_exception());
    }
    guard.check();
  }
  // Stopping here leaves the old key valid, since the rings may still be readable only with it.
  if (syncFailure) {
    log::devLog(QStringLiteral("Krypto"), QStringLiteral("Tresor-Abgleich nach dem Erneuern: ") + *syncFailure);
    signingLog().recordFallback(kVaultAfterRenewal, syncFailure);
    signingLog().note(
        QStringLiteral("Sicherung erneuert: alter Schlüssel bleibt gültig — Tresor nicht umgeschlüsselt"));
    co_return;
  }
  // Takes the handle that is there now and does not wait for the mirror; without one the old key
  // is not invalidated.
  const std::optional<bridge::DizSpiegel> handle = m_functions.mirrorHandle ? m_functions.mirrorHandle() : std::nullopt;
  if (handle) {
    QCoro::Task<std::optional<bool>> limited = awaitWithin(
        [](CryptoService* self, bridge::DizSpiegel held, std::optional<QString> id) -> QCoro::Task<bool> {
          co_await self->invalidateOldKey(held, std::move(id));
          co_return true;
        }(this, *handle, previousKeyId),
        m_functions.clock, limit);
    // invalidateOldKey logs failures of the core itself, so only the time limit has to be recorded
    // here.
    const std::optional<bool> ended = co_await std::move(limited);
    guard.check();
    if (!ended) signingLog().recordFallback(kInvalidateOldKey, QStringLiteral("Zeitgrenze: keine Antwort nach 30 s"));
  }
  signingLog().note(QStringLiteral("Sicherung erneuert: Nacharbeit durch"));
}

QCoro::Task<void> CryptoService::invalidateOldKey(bridge::DizSpiegel handle, std::optional<QString> previousKeyId) {
  // Without a previous key there is nothing to invalidate, as after a first setup.
  if (!previousKeyId) co_return;
  const LifetimeGuard guard = m_lifetime.guard();
  const QStringList rings = m_functions.vaultRingIds ? m_functions.vaultRingIds() : QStringList();
  std::optional<QString> failure;
  quint32 count = 0;
  try {
    count = co_await bridge::nativeInvalidateOldKey(handle, *previousKeyId, rings);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    signingLog().recordFallback(kInvalidateOldKey, failure);
    co_return;
  }
  // The count the core answers becomes part of the recorded name: 3 gives
  // "krypto:altenSchluesselEntwerten (3)".
  signingLog().recordNative(kInvalidateOldKey + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")"));
}

}  // namespace diz::backend
