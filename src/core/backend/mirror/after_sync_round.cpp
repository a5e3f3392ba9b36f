// g++ 12 at -O1 misreads the disengaged optionals of a default-made FetchedEvent that the list
// decoder moves into place as uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "backend/mirror/after_sync_round.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/backend_models.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/services/rooms_facade.h"
#include "backend/timeline/refresh_timelines_after_send.h"
#include "backend/vault/vault_ring_exchange.h"
#include "base/text.h"
#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "log/debug_log.h"

#include <QStringList>

#include <algorithm>

namespace diz::backend {

namespace {

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

// Shared by checkBackup and catchUpSignature, so both ways of creating the identity are recorded
// under one key.
const QString kSigningIdentityKey = QStringLiteral("krypto:signaturIdentitaet");

// The text under `name` when it is one; none otherwise.
std::optional<QString> textOf(const Json& content, const char* name) {
  // find() gives end() on a value that is not an object, so such content yields none instead of
  // throwing.
  const auto it = content.find(name);
  if (it == content.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get<std::string>());
}

// "Geheimspeicher: key, Felder a,b, iv da, mac FEHLT, Verfahren m.secret_storage.v1.aes-hmac-sha2"
QString descriptionNote(const QString& key, const Json& description) {
  QStringList fields;
  for (auto it = description.begin(); it != description.end(); ++it) fields.append(toQString(it.key()));
  // Json keeps the order of its members; sorting makes the note the same for the same fields in
  // whatever order they came.
  std::sort(fields.begin(), fields.end());
  // Tells only whether a text is there, so the values of iv and mac stay out of the log.
  const auto present = [&](const char* name) {
    return textOf(description, name) ? QStringLiteral("da") : QStringLiteral("FEHLT");
  };
  QString algorithm = QStringLiteral("FEHLT");
  const auto a = description.find("algorithm");
  // An algorithm that is not a text is written as its JSON: the number 5 appears as "5" and is not
  // mistaken for a missing field.
  if (a != description.end()) algorithm = a->is_string() ? toQString(a->get<std::string>()) : toQString(a->dump());
  return QStringLiteral("Geheimspeicher: ") + key + QStringLiteral(", Felder ") + fields.join(QLatin1Char(',')) +
         QStringLiteral(", iv ") + present("iv") + QStringLiteral(", mac ") + present("mac") +
         QStringLiteral(", Verfahren ") + algorithm;
}

}  // namespace

AfterSyncRound::AfterSyncRound(Parts parts, HandleFunction mirrorHandle, bool& secretStorageChecked, Clock clock)
    : m_parts(parts),
      m_mirrorHandle(std::move(mirrorHandle)),
      m_secretStorageChecked(secretStorageChecked),
      m_clock(std::move(clock)) {}

AfterSyncRound::~AfterSyncRound() = default;

bool& AfterSyncRound::secretStorageCheckedThisRun() {
  // One flag for the whole process, handed out by reference so that rounds built one after another
  // can share it through the constructor's `bool&`.
  static bool checked = false;
  return checked;
}

QCoro::Task<void> AfterSyncRound::run(int arrivals) {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await m_parts.exchange.fetchDeviceMessages();
  // The account may end while a call is suspended. Each check after a co_await stops the round
  // then, before it touches members again.
  guard.check();
  co_await fetchPendingEvents();
  guard.check();
  // Detached because the check can end in a password prompt; awaiting it would hold the round up
  // until the user answers.
  startDetached(checkSecretStorage());
  if (arrivals < 1) {
    const QDateTime now = m_clock.now();
    // A quiet round moves the mark only when there is none yet or the interval has passed since
    // the last one; rounds in between leave it alone.
    if (!m_lastSyncMark || m_lastSyncMark->msecsTo(now) >= std::chrono::milliseconds(kQuietMarkInterval).count()) {
      m_lastSyncMark = now;
    }
    co_return;
  }
  // A local copy, so the function stays alive across the co_await even if the member is replaced
  // meanwhile.
  const Reevaluate reevaluate = m_reevaluate ? m_reevaluate : Reevaluate(&reevaluateOpenTimelines);
  co_await reevaluate();
  guard.check();
  // Set after the re-evaluation, so one that throws leaves the old mark standing.
  m_lastSyncMark = m_clock.now();
}

QCoro::Task<void> AfterSyncRound::fetchPendingEvents() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) co_return;
  QList<bridge::FetchedEvent> events;
  // The error is kept as text and handled after guard.check(), so an ended account stops the work
  // before anything is logged.
  std::optional<QString> failure;
  try {
    events = co_await bridge::nativeFetchPendingEvents(*handle);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    // Recorded, not thrown: run() goes on with its remaining steps after a failed fetch.
    debugLog().recordFallback(QStringLiteral("ereignisse:abholen"), failure);
    co_return;
  }
  if (events.isEmpty()) co_return;
  QStringList types;
  QList<FetchedRoomMessage> messages;
  messages.reserve(events.size());
  for (const bridge::FetchedEvent& e : events) {
    // Lists each type once, in order of first appearance: events of types a, b, a are noted as "3
    // (a, b)".
    if (!types.contains(e.event.eventType)) types.append(e.event.eventType);
    messages.append(FetchedRoomMessage{DizMessage::fromEvent(e.event, e.roomId), e.roomId});
  }
  debugLog().note(QStringLiteral("Ereignisse abgeholt: ") + QString::number(events.size()) + QStringLiteral(" (") +
                  types.join(QStringLiteral(", ")) + QStringLiteral(")"));
  m_parts.rooms.emitFetchedEvents(messages);
}

QCoro::Task<void> AfterSyncRound::checkSecretStorage() {
  if (m_secretStorageChecked) co_return;
  // Set before the first co_await, so a round that comes while this check is suspended does not
  // start a second one. It is not reset on failure, so a failed check is not repeated while the
  // flag stands.
  m_secretStorageChecked = true;
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> failure;
  try {
    const std::optional<Json> defaultKey =
        co_await m_parts.accountData.load(QStringLiteral("m.secret_storage.default_key"));
    guard.check();
    const std::optional<QString> key = defaultKey ? textOf(*defaultKey, "key") : std::nullopt;
    // A missing entry, a key that is not a text and an empty key are treated alike.
    if (!key || key->isEmpty()) {
      debugLog().note(QStringLiteral("Geheimspeicher: KEIN Standardschlüssel gesetzt"));
      // This branch returns before checkBackup, so a missing signature has to be dealt with here.
      co_await catchUpSignature();
      co_return;
    }
    const std::optional<Json> description =
        co_await m_parts.accountData.load(QStringLiteral("m.secret_storage.key.") + *key);
    guard.check();
    // A missing or an empty description ends the check with a note; checkBackup is then not
    // reached.
    if (!description) {
      debugLog().note(QStringLiteral("Geheimspeicher: Beschreibung zu ") + *key + QStringLiteral(" FEHLT ganz"));
      co_return;
    }
    if (description->empty()) {
      debugLog().note(QStringLiteral("Geheimspeicher: Beschreibung zu ") + *key +
                      QStringLiteral(" ist LEER — so hinterlässt das Entwerten einen alten Schlüssel"));
      co_return;
    }
    const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
    if (handle) {
      // checkBackup logs its own failures and does not pass them on, so the note on the
      // description is still written after one.
      co_await checkBackup(*handle);
      guard.check();
    }
    debugLog().note(descriptionNote(*key, *description));
  } catch (const ObjectGone&) {
    // Passed on so that the end of the account is not logged as a finding about the secret
    // storage.
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  if (failure) debugLog().recordFallback(QStringLiteral("geheimspeicher:befund"), failure);
}

// The handle is taken by value, so the coroutine has its own copy across its suspensions.
QCoro::Task<void> AfterSyncRound::checkBackup(bridge::DizSpiegel handle) {
  QString status;
  try {
    status = co_await bridge::nativeBackupStatusText(handle);
  } catch (...) {
    debugLog().recordFallback(QStringLiteral("sicherung:befund"), errorText(std::current_exception()));
    co_return;
  }
  debugLog().note(QStringLiteral("Sicherung: ") + status);
  // The finding is read from the wording of the native text: a status with neither word is only
  // noted. "FEHLT" is tested first, so a status holding both words leads to a new identity, not
  // just to signing the device.
  if (status.contains(QLatin1String("FEHLT"))) {
    std::optional<QString> failure;
    try {
      const QString after = co_await createSigningIdentity(handle);
      debugLog().recordNative(kSigningIdentityKey);
      debugLog().note(QStringLiteral("Sicherung danach: ") + after);
    } catch (...) {
      // ObjectGone from createSigningIdentity is caught here too; the guard check in
      // checkSecretStorage then ends the work.
      failure = errorText(std::current_exception());
    }
    if (failure) debugLog().recordFallback(kSigningIdentityKey, failure);
  } else if (status.contains(QLatin1String("unvollstaendig"))) {
    const QString key = QStringLiteral("krypto:geraetSigniert");
    std::optional<QString> failure;
    try {
      co_await bridge::nativeSignOwnDevice(handle);
      debugLog().recordNative(key);
      // The status is read again so that the log shows the effect of the signing.
      const QString after = co_await bridge::nativeBackupStatusText(handle);
      debugLog().note(QStringLiteral("Sicherung danach: ") + after);
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    if (failure) debugLog().recordFallback(key, failure);
  }
}

QString AfterSyncRound::signingPasswordTitle() { return QStringLiteral("Signaturidentität anlegen"); }

QCoro::Task<QString> AfterSyncRound::createSigningIdentity(bridge::DizSpiegel handle) {
  const LifetimeGuard guard = m_lifetime.guard();
  QString asked;
  try {
    co_return co_await bridge::nativeCreateSigningIdentity(handle);
  } catch (const bridge::NativeError& error) {
    // Only the text is kept, because co_await is not allowed inside a catch handler and the prompt
    // has to be awaited. Errors of other types go straight to the caller.
    asked = error.nativeText();
  }
  guard.check();
  // Servers of some versions ask for the password even for the first signing keys.
  const PasswordPrompt prompt = m_passwordPrompt;
  // Asks the user only if a prompt is set and the error names both the demanded confirmation and
  // the password step; otherwise the first error is thrown again with its text.
  if (!prompt || !asked.contains(QStringLiteral("verlangt eine Bestätigung")) ||
      !asked.contains(QLatin1String("m.login.password"))) {
    throw bridge::NativeError(asked);
  }
  debugLog().note(QStringLiteral("Signaturidentität: der Server verlangt das Passwort"));
  const std::optional<QString> password = co_await prompt(signingPasswordTitle());
  guard.check();
  // A cancelled or empty entry reports the server's original demand, not an error of its own.
  if (!password || password->isEmpty()) throw bridge::NativeError(asked);
  // Stands outside the try, so a refused password reaches the caller as an error and is not asked
  // for a second time.
  co_return co_await bridge::nativeRenewSigningKeyWithToken(handle, *password);
}

QCoro::Task<void> AfterSyncRound::catchUpSignature() {
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) co_return;
  std::optional<QString> failure;
  try {
    const QString status = co_await bridge::nativeBackupStatusText(*handle);
    // Unlike checkBackup, this creates the identity for either word; with neither there is nothing
    // to catch up, and it ends without a note.
    if (!status.contains(QLatin1String("FEHLT")) && !status.contains(QLatin1String("unvollstaendig"))) co_return;
    debugLog().note(QStringLiteral("Signatur nachholen: ") + status + QStringLiteral(" — Identität wird angelegt"));
    const QString result = co_await createSigningIdentity(*handle);
    debugLog().recordNative(kSigningIdentityKey);
    debugLog().note(QStringLiteral("Signatur nachgeholt: ") + result);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  if (failure) debugLog().recordFallback(kSigningIdentityKey, failure);
}

}  // namespace diz::backend
