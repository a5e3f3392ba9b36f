#include "backend/state/room_state_access.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/composition/backend_slots.h"
#include "backend/outbox/korb_eintrag.h"
#include "backend/outbox/state_outbox.h"
#include "backend/session/native_calls.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/power_level_check.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "backend/state/state_write_key.h"
#include "log/dev_log.h"

#include <QCoroSignal>

namespace diz::backend {

namespace {

const QString kCallStateType = QStringLiteral("com.diz.active_call");
const QString kAccessPowerLevelsType = QStringLiteral("m.room.power_levels");

void outboxLog(const QString& text) { log::devLog(QStringLiteral("Ausgangskorb"), text); }

}  // namespace

RoomStateAccess::RoomStateAccess(UserIdFunction ownUserId, StateParts state, VaultRoad vault, StateOutbox& outbox,
                                 BackendSlots& backendSlots, Clock clock)
    : m_ownUserId(std::move(ownUserId)),
      m_state(state),
      m_vault(std::move(vault)),
      m_outbox(outbox),
      m_slots(backendSlots),
      m_clock(std::move(clock)) {
  connect(&m_state.cache, &StateCache::changed, this, &RoomStateAccess::changed);
  connect(&m_state.cache, &StateCache::itemArrived, this, &RoomStateAccess::settleArrived);
  connect(&m_outbox, &StateOutbox::changes, this, &RoomStateAccess::changed);
  connect(&m_state.cache, &StateCache::roomsChanged, this, &RoomStateAccess::dropKeptReads);
}

RoomStateAccess::~RoomStateAccess() = default;

void RoomStateAccess::checkWriteAllowed(const QString& roomId, const QString& type,
                                        const std::optional<QString>& ringId) const {
  if (m_vault.checkWriteAllowed) m_vault.checkWriteAllowed(roomId, type, ringId);
}

qint64 RoomStateAccess::now() const { return m_clock.nowMs(); }

std::optional<Json> RoomStateAccess::vaultRead(const QString& roomId, const QString& type, const QString& stateKey,
                                               const std::optional<QString>& ringId) {
  if (m_vault.readState) return m_vault.readState(roomId, type, stateKey, ringId);
  return m_state.fill.readCachedState(roomId, type, stateKey);
}

std::optional<Json> RoomStateAccess::readState(const QString& roomId, const QString& type, const QString& stateKey,
                                               const std::optional<QString>& ringId) {
  // An empty outbox holds no queued write: the key text is not built for it.
  if (m_outbox.store().size() > 0) {
    if (const KorbEintrag* queued = m_outbox.entry(stateWriteKey(roomId, type, stateKey));
        queued && queued->isClean()) {
      return queued->content;
    }
  }
  std::optional<Json> server = vaultRead(roomId, type, stateKey, ringId);
  if (std::optional<Json> pending = m_pending.overlayOne(roomId, type, stateKey, server, now())) return pending;
  return server;
}

void RoomStateAccess::settleArrived(const QString& roomId, const QString& type, const QString& stateKey) {
  if (m_pending.size() == 0) return;
  std::optional<QString> ringId;
  if (!m_pending.holds(stateWriteKey(roomId, type, stateKey), &ringId)) return;
  // Compared now, with what just arrived: a newer write of the item later in the batch, or in a
  // sync before the next read, would otherwise hide behind the own one until it expires.
  std::optional<Json> arrived;
  try {
    arrived = vaultRead(roomId, type, stateKey, ringId);
  } catch (...) {
    // Unreadable here (a ring not open): the next read compares it, as before.
    return;
  }
  m_pending.overlayOne(roomId, type, stateKey, arrived, now());
}

bool RoomStateAccess::holdsNothingOf(const QString& roomId, const QString& type) const {
  return m_outbox.store().size() == 0 && m_pending.size() == 0 && m_state.cache.holdsNoItemOf(roomId, type);
}

std::optional<StateItems> RoomStateAccess::readPlainItems(const QString& roomId, const QString& type,
                                                          const std::optional<QString>& ringId) {
  if (m_outbox.store().size() != 0 || m_pending.size() != 0) return std::nullopt;
  // A vault that reads the items but cannot hand them on as they are is read through readStates.
  if (m_vault.readStates) {
    return m_vault.readPlainItems ? m_vault.readPlainItems(roomId, type, ringId) : std::nullopt;
  }
  std::optional<StateItems> items = m_state.fill.cachedItems(roomId, type);
  if (items) m_state.fill.countAllRead();
  return items;
}

RoomStateAccess::KeptRead& RoomStateAccess::keptRead(const QString& roomId, const QString& type,
                                                     const std::optional<QString>& ringId) {
  // A named ring and the room's own are kept apart: the ring read for each may differ.
  const QString key = ringId ? type + QLatin1Char('|') + *ringId : type;
  KeptRead& kept = m_keptReads[roomId][key];
  if (kept.type.isEmpty()) kept.type = type;
  return kept;
}

void RoomStateAccess::dropKeptReads(const QStringList& roomIds, bool all) {
  // What the cache no longer holds goes; the rest is brought up to the items at its next read.
  const auto dropGone = [this](const QString& roomId, QHash<QString, KeptRead>& reads) {
    for (auto it = reads.begin(); it != reads.end();) {
      it = m_state.cache.isTypeLoaded(roomId, it->type) ? std::next(it) : reads.erase(it);
    }
  };
  if (all) {
    for (auto room = m_keptReads.begin(); room != m_keptReads.end();) {
      dropGone(room.key(), room.value());
      room = room->isEmpty() ? m_keptReads.erase(room) : std::next(room);
    }
    return;
  }
  for (const QString& roomId : roomIds) {
    const auto room = m_keptReads.find(roomId);
    if (room == m_keptReads.end()) continue;
    dropGone(roomId, room.value());
    if (room->isEmpty()) m_keptReads.erase(room);
  }
}

// The items whose version differs from the one the map took are taken anew, the keys gone are
// dropped, the rest stay as they are. A map nobody else holds is changed in place; one still
// shared is copied first.
template <typename Map, typename Make>
const Map& RoomStateAccess::followItems(KeptMap<Map>& kept, const StateItems& items, const Make& make) {
  if (kept.map && kept.version == items.version()) return *kept.map;
  if (!kept.map) kept.map.emplace();
  Map& map = *kept.map;
  QList<quint64> versions;
  versions.reserve(items.size());
  try {
    auto at = map.begin();
    qsizetype old = 0;
    for (const StateItems::Item& item : items) {
      // Most items stand where they stood: one comparison of keys that share their text.
      bool same = at != map.end() && at.key() == item.stateKey;
      while (!same && at != map.end() && at.key() < item.stateKey) {
        at = map.erase(at);
        ++old;
        same = at != map.end() && at.key() == item.stateKey;
      }
      if (same) {
        if (kept.itemVersions.value(old) != item.version) at.value() = make(item);
        ++at;
        ++old;
      } else {
        at = std::next(map.insert(at, item.stateKey, make(item)));
      }
      versions.append(item.version);
    }
    while (at != map.end()) at = map.erase(at);
  } catch (...) {
    // Half brought up, the map no longer matches its versions: the next read makes it anew.
    kept = {};
    throw;
  }
  kept.itemVersions = std::move(versions);
  kept.version = items.version();
  return map;
}

StateContentMap RoomStateAccess::readStates(const QString& roomId, const QString& type,
                                            const std::optional<QString>& ringId) {
  // Nothing over the cache: the cached (or opened) contents, made into a map once per change of
  // the items.
  if (const std::optional<StateItems> plain = readPlainItems(roomId, type, ringId)) {
    return followItems(keptRead(roomId, type, ringId).contents, *plain,
                       [](const StateItems::Item& item) { return item.record.content; });
  }
  StateContentMap server =
      m_vault.readStates ? m_vault.readStates(roomId, type, ringId) : m_state.fill.readAllCached(roomId, type);
  const StateContentMap pending = pendingOverlay(roomId, type, server);
  const StateContentMap queued = pendingWrites(roomId, type);
  if (pending.isEmpty() && queued.isEmpty()) return server;
  // Outbox over pending write over server.
  for (auto it = pending.cbegin(); it != pending.cend(); ++it) server.insert(it.key(), it.value());
  for (auto it = queued.cbegin(); it != queued.cend(); ++it) server.insert(it.key(), it.value());
  return server;
}

StateSenderMap RoomStateAccess::readStatesWithSender(const QString& roomId, const QString& type) {
  if (const std::optional<StateItems> plain = readPlainItems(roomId, type)) {
    return followItems(keptRead(roomId, type, std::nullopt).senders, *plain, [](const StateItems::Item& item) {
      return ContentWithSender{item.record.content, item.record.sender};
    });
  }
  StateSenderMap server = m_vault.readStatesWithSender ? m_vault.readStatesWithSender(roomId, type)
                                                       : m_state.fill.readAllWithSender(roomId, type);
  const std::optional<QString> own = m_ownUserId ? m_ownUserId() : std::nullopt;
  if (!own || own->isEmpty()) return server;
  // The pending writes are compared only with the items they name: a copy of every content for
  // that cost as much as the read itself.
  StateContentMap contents;
  for (const QString& key : m_pending.stateKeysOf(roomId, type)) {
    const auto item = server.constFind(key);
    if (item != server.cend()) contents.insert(key, item.value().content);
  }
  const StateContentMap pending = pendingOverlay(roomId, type, contents);
  const StateContentMap queued = pendingWrites(roomId, type);
  for (auto it = pending.cbegin(); it != pending.cend(); ++it) server.insert(it.key(), {it.value(), *own});
  for (auto it = queued.cbegin(); it != queued.cend(); ++it) server.insert(it.key(), {it.value(), *own});
  return server;
}

QCoro::Task<StateContentMap> RoomStateAccess::fetchStates(QString roomId, QString type) {
  const LifetimeGuard guard = m_lifetime.guard().with(m_outbox.lifetimeGuard());
  // A copy: the road goes with this object while the call runs.
  const auto readStates = m_vault.readDecryptedStates;
  StateContentMap fetched = co_await readStates(roomId, type);
  guard.check();
  const StateContentMap queued = pendingWrites(roomId, type);
  for (auto it = queued.cbegin(); it != queued.cend(); ++it) fetched.insert(it.key(), it.value());
  co_return fetched;
}

StateContentMap RoomStateAccess::pendingOverlay(const QString& roomId, const QString& type,
                                                const StateContentMap& server) {
  return m_pending.overlay(roomId, type, server, now());
}

StateContentMap RoomStateAccess::pendingWrites(const QString& roomId, const QString& type) const {
  return m_outbox.cleanContentsOf(roomId, type);
}

QCoro::Task<void> RoomStateAccess::writeState(QString roomId, QString type, QString stateKey, Json content,
                                              std::optional<QString> ringId) {
  std::exception_ptr locked;
  try {
    checkWriteAllowed(roomId, type, ringId);
  } catch (const PluginDataLockedException&) {
    locked = std::current_exception();
  }
  if (locked) {
    // A copy: the slot may be refilled while the prompt is open.
    const auto prompt = m_slots.writeUnlockPrompt;
    if (!prompt) std::rethrow_exception(locked);
    const LifetimeGuard guard = m_lifetime.guard();
    const bool opened = co_await prompt(roomId, ringId);
    guard.check();
    if (!opened) std::rethrow_exception(locked);
    checkWriteAllowed(roomId, type, ringId);
  }
  // A copy: the road goes with this object while the check runs.
  if (const auto checkOverwrite = m_vault.checkOverwrite) {
    const LifetimeGuard guard = m_lifetime.guard();
    co_await checkOverwrite(roomId, type, stateKey, ringId);
    guard.check();
  }

  std::optional<Json> base = vaultRead(roomId, type, stateKey, ringId);
  const QString itemKey = stateWriteKey(roomId, type, stateKey);
  const quint64 token = m_pending.put(itemKey, content, now(), ringId);
  // Not awaited: the write shows at once and the caller does not wait for the server.
  startDetached(sendPendingWrite(std::move(base), std::move(content), std::move(ringId), std::move(roomId),
                                 std::move(stateKey), std::move(type), itemKey, token));
}

QCoro::Task<void> RoomStateAccess::sendPendingWrite(std::optional<Json> base, Json content,
                                                    std::optional<QString> ringId, QString roomId, QString stateKey,
                                                    QString type, QString itemKey, quint64 pendingToken) {
  // Started detached: when the access or the outbox went meanwhile (sign-out, another
  // account), it ends quietly at its guard.
  const std::shared_ptr<const int> underWay = m_sendMark;
  const LifetimeGuard guard = m_lifetime.guard().with(m_outbox.lifetimeGuard());
  // Two sends of one item in flight could reach the server in either order and leave the older
  // content there: this one starts when the one before it has ended.
  const std::shared_ptr<OneShot> before = m_lastSends.value(itemKey);
  const auto turn = std::make_shared<OneShot>();
  m_lastSends.insert(itemKey, turn);
  const OneShotTurn turnEnd{turn};
  if (before && !before->isDone()) {
    co_await qCoro(before.get(), &OneShot::done);
    guard.check();
  }
  const qint64 started = now();
  // A copy: the road goes with this object while the call runs.
  const auto writeState = m_vault.writeEncryptedState;
  std::exception_ptr failure;
  try {
    co_await writeState(roomId, type, stateKey, content, ringId);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (m_lastSends.value(itemKey) == turn) m_lastSends.remove(itemKey);

  if (!failure) {
    // The pending write stays until the server content confirms it or it expires. An entry
    // that an earlier run stored and that is not read yet is settled by this write too.
    if (!m_outbox.entry(itemKey) && m_outbox.isLoaded()) co_return;
    std::optional<QString> removeFailure;
    try {
      co_await m_outbox.remove(itemKey, started);
    } catch (...) {
      removeFailure = errorText(std::current_exception());
    }
    guard.check();
    if (removeFailure) outboxLog(itemKey + QStringLiteral(" nicht aus dem Korb genommen: ") + *removeFailure);
    co_return;
  }

  m_pending.removeWrite(itemKey, pendingToken);
  const QString error = errorText(failure);
  if (isWriteRefusal(failure) || type == kCallStateType) {
    emit writeRefused(roomId, type, stateKey);
    m_slots.reportRefusedWrite(itemKey, error);
    outboxLog(QStringLiteral("abgelehnt: ") + itemKey + QStringLiteral(" (") + error + QLatin1Char(')'));
    co_return;
  }

  std::optional<QString> queueFailure;
  try {
    co_await m_outbox.enqueue(base, content, now(), roomId, stateKey, ringId, type);
  } catch (...) {
    queueFailure = errorText(std::current_exception());
  }
  guard.check();
  if (queueFailure) {
    emit writeRefused(roomId, type, stateKey);
    m_slots.reportRefusedWrite(itemKey, *queueFailure);
    outboxLog(QStringLiteral("NICHT aufhebbar: ") + itemKey + QStringLiteral(" (") + *queueFailure + QLatin1Char(')'));
    co_return;
  }
  outboxLog(QStringLiteral("aufgehoben: ") + itemKey + QStringLiteral(" (") + error + QLatin1Char(')'));
}

QCoro::Task<std::optional<QString>> RoomStateAccess::sendEvent(QString roomId, Json content, QString type,
                                                               bool immediate) {
  // The guards hold the account while the call runs; nothing here is touched afterwards.
  const LifetimeGuard lease = m_lifetime.guard();
  co_return co_await m_state.fill.send(roomId, std::move(content), type, immediate);
}

QCoro::Task<void> RoomStateAccess::redactEvent(QString roomId, QString eventId, std::optional<QString> reason) {
  const LifetimeGuard lease = m_lifetime.guard();
  co_await m_state.api.redact(roomId, eventId, reason);
}

bool RoomStateAccess::canSendEvent(const QString& roomId, const QString& type) {
  return m_state.powerLevels.canWrite(roomId, type, false);
}

bool RoomStateAccess::canWriteState(const QString& roomId, const QString& type) {
  return m_state.powerLevels.canWrite(roomId, type, true);
}

bool RoomStateAccess::hasPowerLevels(const QString& roomId) {
  return readState(roomId, kAccessPowerLevelsType, QString()).has_value();
}

QCoro::Task<QList<FetchedStateEvent>> RoomStateAccess::fetchStateLog(QString roomId) {
  const LifetimeGuard lease = m_lifetime.guard();
  co_return co_await m_state.api.fetchStateLog(roomId);
}

void RoomStateAccess::openVaultRing(const QString& ringId) {
  if (m_vault.openRing) m_vault.openRing(ringId);
}

void RoomStateAccess::clearVaultCaches() {
  m_keptReads.clear();
  if (m_vault.clearCaches) m_vault.clearCaches();
}

QCoro::Task<Json> RoomStateAccess::sealTimeContent(QString roomId, QString stateKey, Json content, QString ringId) {
  const LifetimeGuard lease = m_lifetime.guard();
  const auto seal = m_vault.sealTimeContent;
  if (!seal) co_return content;
  co_return co_await seal(std::move(roomId), std::move(stateKey), std::move(content), std::move(ringId));
}

}  // namespace diz::backend

#include "moc_room_state_access.cpp"  // NOLINT(bugprone-suspicious-include): moc output
