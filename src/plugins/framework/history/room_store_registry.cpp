/*
 * Keeps one shared store per room and drops idle ones on a timer that arms itself again after each
 * sweep. The first hand-out creates the context object that carries the timer and marks the sweep
 * as running; disposeAll destroys it, and a later hand-out starts a new one.
 */
#include "plugins/framework/history/room_store_registry.h"

#include <stdexcept>

namespace diz::plugins {

RoomStoreRegistry::RoomStoreRegistry(backend::Clock clock, Factory factory)
    : m_clock(std::move(clock)), m_factory(std::move(factory)) {}

RoomStoreRegistry::~RoomStoreRegistry() { disposeAll(); }

std::shared_ptr<RoomStore> RoomStoreRegistry::getOrCreate(const QString& roomId) {
  if (!m_factory) throw std::logic_error("RoomStoreRegistry without a factory");
  return getOrCreate(roomId, m_factory);
}

std::shared_ptr<RoomStore> RoomStoreRegistry::getOrCreate(const QString& roomId, const Factory& factory) {
  auto it = m_stores.find(roomId);
  // A factory must return a store and not null, because the result is touched right away.
  if (it == m_stores.end()) it = m_stores.insert(roomId, factory(roomId));
  std::shared_ptr<RoomStore> store = it.value();
  store->touch();
  if (!m_sweepContext) {
    m_sweepContext = std::make_unique<QObject>();
    scheduleSweep();
  }
  return store;
}

void RoomStoreRegistry::scheduleSweep() {
  m_clock.callLater(kSweepPeriod, m_sweepContext.get(), [this] {
    sweep();
    // The timer keeps running until disposeAll.
    if (m_sweepContext) scheduleSweep();
  });
}

void RoomStoreRegistry::sweep() {
  const qint64 now = m_clock.nowMs();
  const qint64 idleLimitMs = std::chrono::milliseconds(kIdleLimit).count();
  for (auto it = m_stores.begin(); it != m_stores.end();) {
    const std::shared_ptr<RoomStore>& store = it.value();
    // A store idle for 899,999 ms stays, one idle for exactly 900,000 ms goes unless something
    // listens to it.
    if (store->hasListeners() || now - store->lastUseMs() < idleLimitMs) {
      ++it;
      continue;
    }
    // `store` refers to the map's own entry, so the disposal has to come before the erase.
    store->dispose();
    it = m_stores.erase(it);
  }
}

void RoomStoreRegistry::remove(const QString& roomId) {
  const std::shared_ptr<RoomStore> store = m_stores.take(roomId);
  if (store) store->dispose();
}

void RoomStoreRegistry::disposeAll() {
  m_sweepContext.reset();
  // The map is emptied before the disposals, so a call that reaches the registry during them
  // cannot change the hash being walked.
  const QHash<QString, std::shared_ptr<RoomStore>> stores = std::exchange(m_stores, {});
  for (const std::shared_ptr<RoomStore>& store : stores) store->dispose();
}

}  // namespace diz::plugins
