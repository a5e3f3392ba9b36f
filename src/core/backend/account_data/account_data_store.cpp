/*
 * Serves account data from the cache and fills gaps from the native mirror. A miss in read or
 * watchType starts a detached refill, while load awaits the same native call itself. Both put
 * their answer into the cache only if the type is still unknown after the await, so a slow answer
 * cannot replace newer content. Writes go into the cache first, then queue per type before
 * reaching the API, and a failure undoes the cache entry only if it is still this write's own.
 * After an await, the lifetime guard is checked before members are used again.
 */
#include "backend/account_data/account_data_store.h"

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/state/state_event_conversion.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QCoroSignal>
#include <QStringList>

namespace diz::backend {

namespace {

const QString kMirrorTag = QStringLiteral("Spiegel");

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

// None stays none and marks the type as known to be absent; text that is no JSON object becomes {}
// and so counts as content.
std::optional<Json> contentOf(const std::optional<QString>& contentJson) {
  if (!contentJson) return std::nullopt;
  return AccountDataStore::parseContent(*contentJson);
}

}  // namespace

AccountDataStore::AccountDataStore(AccountDataApi& api, AccountDataCache& cache, HandleFunction mirrorHandle,
                                   Clock clock)
    : m_api(api), m_cache(cache), m_mirrorHandle(std::move(mirrorHandle)), m_clock(std::move(clock)) {}

AccountDataStore::~AccountDataStore() = default;

Json AccountDataStore::parseContent(const QString& contentJson) { return objectContentOf(contentJson); }

std::optional<Json> AccountDataStore::read(const QString& type) {
  if (const Json* content = readInPlace(type)) return *content;
  return std::nullopt;
}

const Json* AccountDataStore::readInPlace(const QString& type) {
  // A type known to be absent also counts as a hit: the result is null, but no fetch starts.
  if (m_cache.isKnown(type)) {
    debugLog().recordNative(QStringLiteral("konto:read"));
    return m_cache.find(type);
  }
  requestFetch(type);
  rememberAskedType(type);
  debugLog().recordFallback(QStringLiteral("konto:read"));
  return nullptr;
}

void AccountDataStore::requestFetch(const QString& type) {
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle || m_cache.isKnown(type)) return;
  const auto failed = m_lastFetchFailure.constFind(type);
  // The block is measured in milliseconds: after a failure at 12:00:00 a request at 12:00:09
  // returns here (9000 < 10000), one at 12:00:10 goes on.
  if (failed != m_lastFetchFailure.cend() &&
      failed->msecsTo(now()) < std::chrono::milliseconds(kFailureBlock).count()) {
    return;
  }
  if (m_fetchesRunning.contains(type)) return;
  // Marked before the task starts, so a further request for the type finds it running.
  m_fetchesRunning.insert(type);
  startDetached(refill(type, *handle));
}

QCoro::Task<void> AccountDataStore::refill(QString type, bridge::DizSpiegel handle) {
  const LifetimeGuard guard = m_lifetime.guard();
  try {
    const std::optional<QString> contentJson = co_await bridge::nativeGetAccountData(handle, type);
    guard.check();
    m_lastFetchFailure.remove(type);
    // A write or a sync round that came meanwhile is newer than what the store answered.
    if (!m_cache.isKnown(type)) m_cache.put(type, contentOf(contentJson));
  } catch (const std::exception& e) {
    // The failure may be that the store is gone; checking again leaves the handler before any
    // member is used.
    guard.check();
    const QString error = errorText(e);
    // Starts the waiting time that requestFetch enforces; a successful fetch clears it.
    m_lastFetchFailure.insert(type, now());
    debugLog().recordFallback(QStringLiteral("konto:nachfuellen"), type + QStringLiteral(": ") + error);
    log::devLog(kMirrorTag, QStringLiteral("Konto-Daten ") + type + QStringLiteral(" nicht nachgefüllt: ") + error);
  }
  // Reached after success and after a handled failure alike; an entry left behind would block
  // later fetches of the type.
  m_fetchesRunning.remove(type);
}

void AccountDataStore::rememberAskedType(const QString& type) {
  if (m_askedTypes.contains(type)) return;
  // Entered before the prefs are written, so a failed save is logged once and not tried again by
  // this store.
  m_askedTypes.insert(type);
  try {
    m_prefs.appendOnce(kAskedTypesKey, type);
  } catch (const std::exception& e) {
    log::devLog(kMirrorTag, QStringLiteral("Konto-Typ nicht zu merken: ") + errorText(e));
  }
}

// Unlike requestFetch, this heeds neither the failure block nor a running refill, and a native
// error goes to the caller without starting a block.
QCoro::Task<std::optional<Json>> AccountDataStore::load(QString type) {
  if (m_cache.isKnown(type)) {
    debugLog().recordNative(QStringLiteral("konto:readSicher"));
    co_return m_cache.get(type);
  }
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) {
    debugLog().recordFallback(QStringLiteral("konto:readSicher"));
    throw StateError(QStringLiteral("Konto-Daten „") + type +
                     QStringLiteral("\" sind gerade nicht zu lesen — der Abgleich läuft noch nicht."));
  }
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> contentJson = co_await bridge::nativeGetAccountData(*handle, type);
  guard.check();
  debugLog().recordNative(QStringLiteral("konto:readSicher"));
  // A write or a sync round that came meanwhile is newer than what the store answered.
  if (m_cache.isKnown(type)) co_return m_cache.get(type);
  const std::optional<Json> content = contentOf(contentJson);
  m_cache.put(type, content);
  co_return content;
}

AccountDataWatch& AccountDataStore::watchType(const QString& type) {
  requestFetch(type);
  return m_cache.watch(type);
}

QCoro::Task<void> AccountDataStore::write(QString type, Json content) {
  // Both values are taken before the put below, which makes the type known and replaces its
  // content; restore needs the earlier state.
  const bool wasKnown = m_cache.isKnown(type);
  const std::optional<Json> previous = m_cache.get(type);
  // Watchers see the new content at once.
  m_cache.put(type, content);
  const LifetimeGuard guard = m_lifetime.guard();
  // Two writes in flight could reach the server in either order and leave the older content
  // there: this one starts when the one before it has ended.
  const std::shared_ptr<OneShot> before = m_lastWrites.value(type);
  const auto turn = std::make_shared<OneShot>();
  // Replacing the entry builds a chain: with writes A, B and C, B waits for A's turn and C for
  // B's.
  m_lastWrites.insert(type, turn);
  // The turn ends however this write ends, also when the store went away meanwhile.
  const OneShotTurn turnEnd{turn};
  // A turn that is already done is skipped, since its signal would not come again to resume this
  // write.
  if (before && !before->isDone()) {
    co_await qCoro(before.get(), &OneShot::done);
    guard.check();
  }
  std::exception_ptr failure;
  try {
    co_await m_api.write(type, content);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // A later write may have put its own turn here; removing that one would let the next write start
  // without waiting for it.
  if (m_lastWrites.value(type) == turn) m_lastWrites.remove(type);
  if (!failure) co_return;
  // The server does not hold the content: show what it holds, unless something newer arrived
  // meanwhile (a sync round or another write).
  const std::optional<Json> current = m_cache.get(type);
  // Example: the cache held A and writing B fails. If it still prints as B, A returns, or the type
  // becomes unknown again if it was before; if a sync brought C meanwhile, C stays. The error is
  // passed on in each case.
  if (current && current->dump() == content.dump()) m_cache.restore(type, previous, wasKnown);
  std::rethrow_exception(failure);
}

}  // namespace diz::backend
