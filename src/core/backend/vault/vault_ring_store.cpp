/*
 * Keeps opened key rings in memory and their text in two places: room rings in the secure store,
 * section rings in the protected key store, which gives them out only after the owner's check.
 * Section rings close again through idle timers, which a read of their keys restarts; room rings
 * have no timer. Switching a vault on and rotating its key both store the ring first and then
 * publish the current key id as room state through the state port. Rings from other devices are
 * merged and stored the same way. The change signal names the ring concerned, or carries an empty
 * text when all were cleared.
 */
#include "backend/vault/vault_ring_store.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/state/room_state_fill.h"
#include "backend/storage/secure_store.h"
#include "backend/vault/protected_key_store.h"
#include "backend/vault/vault_ring_id.h"
#include "base/text.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {

const QString kVaultType = QStringLiteral("com.diz.vault");
const QString kUnwiredPort = QStringLiteral("Vault: RoomStatePort nicht verdrahtet");

void vaultLog(const QString& text) { log::devLog(QStringLiteral("Vault: ") + text); }

// Text that is no JSON and JSON that is no ring both end in none with the reason in error, so
// callers need no try block of their own.
std::optional<VaultKeyRing> parseRing(const QString& text, QString* error) {
  try {
    std::optional<VaultKeyRing> ring = VaultKeyRing::fromJson(Json::parse(text.toStdString()));
    if (!ring) *error = QStringLiteral("kein Schlüsselring");
    return ring;
  } catch (const std::exception& e) {
    *error = QString::fromUtf8(e.what());
  }
  return std::nullopt;
}

// The request function is held by this frame: its closure outlives the store's slot.
QCoro::Task<void> askOtherDevices(VaultRingStore::RingRequest request, QString ringId, bool force) {
  co_await request(std::move(ringId), force);
}

QString ringText(const VaultKeyRing& ring) { return toQString(ring.toJson().dump()); }

// Local time, ISO-8601 without zone, with microseconds.
QString localStamp(const QDateTime& time) {
  // Qt formats milliseconds, so three zeros fill up to six digits: 12:30:05.042 becomes
  // 12:30:05.042000.
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000");
}

}  // namespace

VaultRingStore::VaultRingStore(RoomStateFill& fill, Clock clock) : m_fill(fill), m_clock(std::move(clock)) {}

VaultRingStore::~VaultRingStore() = default;

void VaultRingStore::setStores(std::shared_ptr<SecureStore> secure, std::function<QString()> ownUserId) {
  m_secure = std::move(secure);
  m_ownUserId = std::move(ownUserId);
  // The protected store is built from the secure store and the owner's check together. Both
  // setters rebuild it, so they may be called in either order.
  m_protectedKeys = std::make_unique<ProtectedKeyStore>(m_secure, m_ownerCheck);
}

void VaultRingStore::setOwnerCheck(OwnerCheck check) {
  m_ownerCheck = std::move(check);
  m_protectedKeys = std::make_unique<ProtectedKeyStore>(m_secure, m_ownerCheck);
}

QString VaultRingStore::storageKey(const QString& ringId) const {
  // The user id is asked for at each call, so the key follows the account signed in at that
  // moment.
  return vaultRingStorageKey(m_ownUserId ? m_ownUserId() : QString(), ringId);
}

std::optional<VaultKeyRing> VaultRingStore::openedRing(const QString& ringId) const {
  const auto it = m_opened.constFind(ringId);
  if (it == m_opened.cend()) return std::nullopt;
  return *it;
}

// Gives keys only of a ring that is already open and loads nothing. The read counts as use and
// starts a section ring's idle time again.
std::optional<RingKeysView> VaultRingStore::openRingKeys(const QString& ringId) {
  const auto it = m_opened.constFind(ringId);
  if (it == m_opened.cend()) return std::nullopt;
  RingKeysView keys = it->keys;
  // In the background a read keeps the short period: the ring still closes soon.
  touchRing(ringId, !m_background);
  return keys;
}

void VaultRingStore::touchRing(const QString& ringId, bool longPeriod) {
  if (!isSectionRing(ringId) || !m_opened.contains(ringId)) return;
  // Timers are not cancelled, only outdated. If a first touch draws 1 and a second draws 2, the
  // first callback finds 2 stored and does nothing; the second closes the ring. One counter serves
  // all rings, so a reopened ring does not match an old callback.
  const quint64 generation = ++m_timerGeneration;
  m_timers.insert(ringId, generation);
  m_clock.callLater(longPeriod ? std::chrono::milliseconds(kLongIdle) : std::chrono::milliseconds(kShortIdle),
                    &m_timerContext, [this, ringId, generation] {
                      if (m_timers.value(ringId) == generation) closeRing(ringId);
                    });
}

void VaultRingStore::setForeground(bool foreground) {
  m_background = !foreground;
  const QStringList open = m_opened.keys();
  // Each open section ring starts a new period, long in the foreground and short in the
  // background, replacing the one that was running.
  for (const QString& ringId : open) touchRing(ringId, foreground);
}

void VaultRingStore::closeRing(const QString& ringId) {
  m_timers.remove(ringId);
  // A ring that was not open ends here, so listeners are not told of a closing that did not
  // happen.
  if (m_opened.remove(ringId) == 0) return;
  // Without this mark loadRing refuses a section ring, so after closing it opens again only
  // through openProtectedRing.
  m_protectedRings.remove(ringId);
  // A copy: the slot may clear what holds it.
  const auto onClosed = m_onClosed;
  if (onClosed) onClosed(ringId);
  vaultLog(ringId + QStringLiteral(" zugefallen"));
  ++m_changes;
  emit m_changeSignal.changed(ringId);
}

void VaultRingStore::clearAll() {
  // Callbacks still pending find no number for their ring and close nothing.
  m_timers.clear();
  m_opened.clear();
  m_protectedRings.clear();
  emit m_changeSignal.changed(QString());
}

QCoro::Task<std::optional<VaultKeyRing>> VaultRingStore::loadRing(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (const auto open = openedRing(ringId)) co_return open;
  // A section ring is not read from the plain store unless it carries the mark, even if a copy
  // lies there.
  if (isSectionRing(ringId) && !m_protectedRings.contains(ringId)) co_return std::nullopt;
  const std::shared_ptr<SecureStore> secure = m_secure;
  if (!secure) co_return std::nullopt;
  const std::optional<QString> text = co_await secure->read(storageKey(ringId));
  guard.check();
  if (!text) co_return std::nullopt;
  QString error;
  std::optional<VaultKeyRing> ring = parseRing(*text, &error);
  if (!ring) {
    vaultLog(QStringLiteral("lokaler Schlüsselring unlesbar: ") + error);
    co_return std::nullopt;
  }
  m_opened.insert(ringId, *ring);
  emit m_changeSignal.changed(ringId);
  co_return ring;
}

QCoro::Task<std::optional<RingKeysView>> VaultRingStore::openRing(QString ringId) {
  const std::optional<VaultKeyRing> ring = co_await loadRing(std::move(ringId));
  if (!ring) co_return std::nullopt;
  co_return ring->keys;
}

QCoro::Task<void> VaultRingStore::storeRing(QString ringId, VaultKeyRing ring) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Memory comes first, so the ring can be used at once, whatever the storage below does.
  m_opened.insert(ringId, ring);
  emit m_changeSignal.changed(ringId);
  const QString value = ringText(ring);
  if (isSectionRing(ringId)) {
    // A section ring is not written to the plain store as a substitute: that would go round the
    // owner's check.
    if (!m_protectedKeys || !m_protectedKeys->isAvailable()) {
      vaultLog(ringId + QStringLiteral(
                            " NICHT abgelegt — dieses Gerät kann keine Prüfung. Der Ring gilt nur für diese Sitzung."));
      co_return;
    }
    const bool stored = co_await m_protectedKeys->store(storageKey(ringId), value);
    guard.check();
    if (stored) {
      // Set only after the protected store has taken the ring.
      m_protectedRings.insert(ringId);
    } else {
      vaultLog(ringId + QStringLiteral(" NICHT geschützt ablegbar — nicht abgelegt"));
    }
    co_return;
  }
  const std::shared_ptr<SecureStore> secure = m_secure;
  if (secure) co_await secure->write(storageKey(ringId), value);
}

QCoro::Task<std::optional<VaultKeyRing>> VaultRingStore::openProtectedRing(QString ringId, QString reason) {
  const LifetimeGuard guard = m_lifetime.guard();
  // An open ring is given without asking the owner again.
  if (const auto open = openedRing(ringId)) {
    touchRing(ringId, true);
    co_return open;
  }
  if (!m_protectedKeys || !m_protectedKeys->isAvailable()) {
    vaultLog(ringId + QStringLiteral(" bleibt zu — dieses Gerät kann nicht prüfen"));
    co_return std::nullopt;
  }
  const std::optional<QString> text = co_await m_protectedKeys->fetch(storageKey(ringId), std::move(reason));
  guard.check();
  // Without the owner's check nothing is released, not even from the plain store.
  if (!text) {
    vaultLog(ringId + QStringLiteral(" bleibt zu — nicht freigegeben"));
    co_return std::nullopt;
  }
  {
    QString error;
    if (std::optional<VaultKeyRing> ring = parseRing(*text, &error)) {
      m_opened.insert(ringId, *ring);
      m_protectedRings.insert(ringId);
      touchRing(ringId, !m_background);
      // By now the ring is in memory, marked and timed, so whoever hears the signal or the
      // callback can read it at once.
      emit m_changeSignal.changed(ringId);
      const auto onOpened = m_onOpened;
      if (onOpened) onOpened(ringId);
      co_return ring;
    }
    vaultLog(QStringLiteral("freigegebener Ring ") + ringId + QStringLiteral(" unlesbar: ") + error);
  }
  // The owner has released the ring and only its text was unreadable. The mark lets loadRing pass
  // its section test and try the plain store.
  m_protectedRings.insert(ringId);
  co_return co_await loadRing(std::move(ringId));
}

QCoro::Task<VaultKeyRing> VaultRingStore::enableVault(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const bool alreadyOn = isVaultEnabled(ringId);
  // A section that is already on is left as it is: an open ring is returned without writing state,
  // a closed one must be unlocked first.
  if (isSectionRing(ringId) && alreadyOn) {
    if (const auto open = openedRing(ringId)) co_return *open;
    throw VaultSetupError(
        QStringLiteral("Der Bereich ist bereits gesichert, sein Schlüssel ist auf diesem Gerät aber verschlossen. "
                       "Bitte den Bereich zuerst entsperren."));
  }
  std::optional<VaultKeyRing> ring = co_await loadRing(ringId);
  guard.check();
  // Creating a fresh ring here would replace a key that other devices already use. The ring is
  // asked for with force instead, and the request runs on its own while the caller gets the error.
  if (!ring && alreadyOn) {
    if (m_ringRequest) startDetached(askOtherDevices(m_ringRequest, ringId, true));
    throw VaultSetupError(QStringLiteral(
        "Die Verschlüsselung ist bereits eingeschaltet, der Schlüssel liegt auf diesem Gerät aber noch nicht vor. Er "
        "wurde bei den anderen Geräten angefragt — bitte kurz warten und erneut versuchen."));
  }
  if (!ring) {
    ring = VaultKeyRing::createFresh();
    // Stored before the state is sent, so the key id published below is one this device holds. If
    // sending fails, a second call finds this ring and does not create another.
    co_await storeRing(ringId, *ring);
    guard.check();
  }
  const StatePort port = m_statePort;
  if (!port) throw StateError(kUnwiredPort);
  Json meta = Json::object();
  meta["enabled"] = true;
  meta["current_kid"] = toStdString(ring->currentKid);
  meta["alg"] = "aes-256-gcm";
  meta["since"] = toStdString(localStamp(m_clock.now()));
  if (const auto section = ringSectionOf(ringId)) meta["bereich"] = toStdString(*section);
  const VaultKeyRing result = *ring;
  co_await port(ringRoomOf(ringId), kVaultType, ringSectionKey(ringId), std::move(meta));
  co_return result;
}

QCoro::Task<VaultKeyRing> VaultRingStore::rotate(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<VaultKeyRing> ring = co_await loadRing(ringId);
  guard.check();
  if (!ring) throw StateError(QStringLiteral("Vault: Rotation ohne Schlüsselring"));
  const VaultKeyRing renewed = ring->withNewKey();
  // As when switching on, the new key is stored before its id is published.
  co_await storeRing(ringId, renewed);
  guard.check();
  // A section ring stays open only for its idle time, as when it was opened.
  touchRing(ringId, !m_background);
  const StatePort port = m_statePort;
  if (!port) throw StateError(kUnwiredPort);
  const QString now = localStamp(m_clock.now());
  // "since" keeps the day the vault was switched on. A meta with since T1, rotated at T2, gives
  // since T1 and rotated_at T2; without a readable value both are T2.
  QString since = now;
  if (const std::optional<Json> meta = cachedMeta(ringId)) {
    const auto given = meta->find("since");
    if (given != meta->end() && given->is_string()) since = toQString(given->get<std::string>());
  }
  Json content = Json::object();
  content["enabled"] = true;
  content["current_kid"] = toStdString(renewed.currentKid);
  content["alg"] = "aes-256-gcm";
  content["since"] = toStdString(since);
  content["rotated_at"] = toStdString(now);
  if (const auto section = ringSectionOf(ringId)) content["bereich"] = toStdString(*section);
  co_await port(ringRoomOf(ringId), kVaultType, ringSectionKey(ringId), std::move(content));
  co_return renewed;
}

QCoro::Task<void> VaultRingStore::deleteRing(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  // The ring leaves memory before the first wait, so no read finds it while the stores are still
  // being cleared.
  m_opened.remove(ringId);
  m_timers.remove(ringId);
  m_protectedRings.remove(ringId);
  emit m_changeSignal.changed(ringId);
  const QString key = storageKey(ringId);
  if (m_protectedKeys) {
    co_await m_protectedKeys->remove(key);
    guard.check();
  }
  if (const std::shared_ptr<SecureStore> secure = m_secure) {
    // A failure in the plain store is only logged, so that the state below is still emptied.
    try {
      co_await secure->remove(key);
    } catch (...) {
      vaultLog(QStringLiteral("örtlicher Ring ") + ringId + QStringLiteral(" nicht löschbar: ") +
               errorText(std::current_exception()));
    }
    guard.check();
  }
  const StatePort port = m_statePort;
  try {
    if (!port) throw StateError(kUnwiredPort);
    // The empty object has no "enabled", so isVaultMetaEnabled reads the vault as off.
    co_await port(ringRoomOf(ringId), kVaultType, ringSectionKey(ringId), Json::object());
  } catch (...) {
    vaultLog(QStringLiteral("Meta von ") + ringId + QStringLiteral(" nicht löschbar: ") +
             errorText(std::current_exception()));
  }
}

std::optional<Json> VaultRingStore::cachedMeta(const QString& ringId) const {
  std::optional<Json> meta = m_fill.readCachedState(ringRoomOf(ringId), kVaultType, ringSectionKey(ringId));
  // Content that is no object counts as no meta, so callers can search it for fields directly.
  if (!meta || !meta->is_object()) return std::nullopt;
  return meta;
}

bool VaultRingStore::isVaultEnabled(const QString& ringId) const {
  if (ringId.isEmpty()) return false;
  // An installed reader takes precedence over the cached state. The key id and the rotation time
  // come from the cache in either case.
  const std::optional<Json> meta = m_metaReader
                                       ? m_metaReader(ringRoomOf(ringId), kVaultType, ringSectionKey(ringId))
                                       : m_fill.readCachedState(ringRoomOf(ringId), kVaultType, ringSectionKey(ringId));
  return isVaultMetaEnabled(meta);
}

QString VaultRingStore::currentKid(const QString& ringId) const {
  const std::optional<Json> meta = cachedMeta(ringId);
  if (!meta) return {};
  const auto kid = meta->find("current_kid");
  if (kid == meta->end() || !kid->is_string()) return {};
  return toQString(kid->get<std::string>());
}

std::optional<QDateTime> VaultRingStore::lastRotation(const QString& ringId) const {
  const std::optional<Json> meta = cachedMeta(ringId);
  if (!meta) return std::nullopt;
  const auto rotated = meta->find("rotated_at");
  if (rotated == meta->end() || !rotated->is_string()) return std::nullopt;
  // The stamp carries no zone, so Qt reads it as local time, the way localStamp wrote it.
  const QDateTime parsed = QDateTime::fromString(toQString(rotated->get<std::string>()), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

std::optional<RingEpoch> VaultRingStore::currentRingKey(const QString& ringId) const {
  const auto open = m_opened.constFind(ringId);
  if (open == m_opened.cend()) return std::nullopt;
  const QString kid = currentKid(ringId);
  // The published key id goes before the ring's own. With k1 and k2 in the ring and k1 current, a
  // meta naming k2 gives k2; one naming k3 gives none, not an older key. Only without a published
  // id does the ring's current key count.
  if (!kid.isEmpty()) {
    const auto key = open->keys.constFind(kid);
    if (key == open->keys.cend()) return std::nullopt;
    return RingEpoch{*key, kid};
  }
  const auto key = open->keys.constFind(open->currentKid);
  if (key == open->keys.cend()) return std::nullopt;
  return RingEpoch{*key, open->currentKid};
}

QCoro::Task<void> VaultRingStore::mergeRing(QString ringId, VaultKeyRing received) {
  // Every key is an AES-256 key: one of another length would fail every write from now on.
  for (auto it = received.keys.cbegin(); it != received.keys.cend(); ++it) {
    if (it.value().size() != kRingKeyBytes) {
      vaultLog(QStringLiteral("gelieferter Ring ") + ringId + QStringLiteral(" verworfen — Schlüssel ") + it.key() +
               QStringLiteral(" hat ") + QString::number(it.value().size()) + QStringLiteral(" statt 32 Bytes"));
      co_return;
    }
  }
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<VaultKeyRing> stored = co_await loadRing(ringId);
  guard.check();
  VaultKeyRing merged = stored ? VaultKeyRing::merge(*stored, received) : received;
  const QString kid = currentKid(ringId);
  // Keeps the merged ring in step with the published state: if the merge makes k3 current while
  // the meta names k2 and the ring holds it, k2 becomes current again. An id the ring lacks
  // changes nothing.
  if (!kid.isEmpty() && merged.keys.contains(kid) && merged.currentKid != kid) merged = merged.withCurrent(kid);
  co_await storeRing(ringId, std::move(merged));
  guard.check();
  // A section ring that came from another device is protected like one opened here: it closes
  // after its idle time and opens again only after the owner's check.
  touchRing(ringId, !m_background);
}

}  // namespace diz::backend
