#pragma once

// One plugin's stores, one per room: handed out on first use, kept while a screen listens or
// while they were handed out within the last 15 minutes, swept every 300 s on the backend clock,
// and all disposed at sign-out. The account's registries live in AccountTimelineStores, named by
// the family key that the catalog entry carries.

#include "backend/base/backend_clock.h"
#include "plugins/framework/history/room_store.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace diz::plugins {

class RoomStoreRegistry {
 public:
  using Factory = std::function<std::shared_ptr<RoomStore>(const QString& roomId)>;

  static constexpr std::chrono::seconds kSweepPeriod{300};
  static constexpr std::chrono::seconds kIdleLimit{900};

  // `factory` makes the plugin's store for a room (getOrCreate without one uses it).
  explicit RoomStoreRegistry(backend::Clock clock, Factory factory = {});
  ~RoomStoreRegistry();
  RoomStoreRegistry(const RoomStoreRegistry&) = delete;
  RoomStoreRegistry& operator=(const RoomStoreRegistry&) = delete;

  // The room's store, made by the factory when there is none; touched on every hand-out, and
  // the sweep timer started with the first.
  std::shared_ptr<RoomStore> getOrCreate(const QString& roomId, const Factory& factory);
  std::shared_ptr<RoomStore> getOrCreate(const QString& roomId);
  template <class Store>
  std::shared_ptr<Store> storeOf(const QString& roomId) {
    return std::static_pointer_cast<Store>(getOrCreate(roomId));
  }

  // Drops every store without a listener whose last use is 15 minutes or more ago.
  void sweep();
  // Takes the room's store out and disposes it (a room the user left); nothing without one.
  void remove(const QString& roomId);
  // Stops the sweep, disposes every store (its timeline closed, its load forgotten) and forgets
  // them all.
  void disposeAll();

  bool has(const QString& roomId) const { return m_stores.contains(roomId); }
  qsizetype size() const { return m_stores.size(); }
  bool isSweepRunning() const { return m_sweepContext != nullptr; }

 private:
  void scheduleSweep();

  backend::Clock m_clock;
  Factory m_factory;
  QHash<QString, std::shared_ptr<RoomStore>> m_stores;
  // The sweep's timer lives while this context does.
  std::unique_ptr<QObject> m_sweepContext;
};

}  // namespace diz::plugins
