#pragma once

// The timeline-backed stores of one signed-in account: the parts every store reaches (the
// account's timelines, redactions, read markers, power levels, storage booking), and the stores
// themselves, one per family and room (and one per personal family), made on first use. Kept by
// the account graph and gone with it at sign-out, which closes every store's timeline.

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "plugins/framework/history/room_store_families.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/framework/history/storage_backfill.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
}  // namespace diz::backend

namespace diz::plugins {

class AccountTimelineStores {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The booking of a stored file; unset: the storage back-fill waits for it.
    StoredMediaReporter reportStoredMedia;
    // The release of an attachment's stored file; unset: nothing is released.
    std::function<QCoro::Task<void>(QUrl mediaUri)> releaseStoredMedia;
    // The app's makers of the families' per-room stores (FamilyRegistry::roomStores); none: the
    // account hands out no such store.
    std::shared_ptr<const RoomStoreFamilies> roomStores;
  };

  AccountTimelineStores(backend::AccountGraph& graph, const Options& options);
  ~AccountTimelineStores();
  AccountTimelineStores(const AccountTimelineStores&) = delete;
  AccountTimelineStores& operator=(const AccountTimelineStores&) = delete;

  // The account's, made on first use.
  static AccountTimelineStores& of(backend::AccountGraph& graph, const Options& options = {});
  static AccountTimelineStores* find(backend::AccountGraph& graph);

  const TimelineStoreParts& parts() const { return m_parts; }

  // The family's store of the room, made as Store(roomId, parts) on first use.
  template <class Store>
  std::shared_ptr<Store> roomStore(const QString& family, const QString& roomId) {
    return std::static_pointer_cast<Store>(
        storeFor(family, roomId, [this](const QString& room) { return std::make_shared<Store>(room, m_parts); }));
  }
  // The personal family's one store of the account, made as Store(lookup, parts) on first use
  // with the family's room lookup (expenseRoom() or notesRoom()).
  template <class Store>
  std::shared_ptr<Store> personalStore(const QString& family, TimelineRecordStore::RoomLookup lookup) {
    return std::static_pointer_cast<Store>(storeFor(family, QString(), [this, &lookup](const QString&) {
      return std::make_shared<Store>(std::move(lookup), m_parts);
    }));
  }
  // The rooms of the two personal stores (personal_rooms.h).
  const TimelineRecordStore::RoomLookup& expenseRoom() const { return m_expenseRoom; }
  const TimelineRecordStore::RoomLookup& notesRoom() const { return m_notesRoom; }
  // Whether the family's store of the room exists.
  bool has(const QString& family, const QString& roomId = {}) const;

  // The registry of a list family (the key its catalog entry names), made on first use with the
  // family's registered maker, the account's parts and the backend clock. Throws for a key that
  // no family registered.
  RoomStoreRegistry& registry(const QString& family);
  // The family's store of the room from its registry (handed out, so touched).
  std::shared_ptr<RoomStore> listStore(const QString& family, const QString& roomId);
  template <class Store>
  std::shared_ptr<Store> listStore(const QString& family, const QString& roomId) {
    return std::dynamic_pointer_cast<Store>(listStore(family, roomId));
  }
  bool hasRegistry(const QString& family) const { return m_registries.contains(family); }

  // Every store disposed (its timeline closed) and dropped, the registries' sweeps stopped.
  void disposeAll();
  // Whether a member coroutine of this object or of a store it made is under way.
  bool atWork() const;

 private:
  using Factory = std::function<std::shared_ptr<TimelineRecordStore>(const QString& roomId)>;
  std::shared_ptr<TimelineRecordStore> storeFor(const QString& family, const QString& roomId, const Factory& make);

  std::weak_ptr<const void> m_anchor;
  // Lives as long as this object: the parts' store removal asks it first.
  std::shared_ptr<const int> m_self = std::make_shared<const int>(0);
  TimelineStoreParts m_parts;
  std::shared_ptr<const RoomStoreFamilies> m_roomStores;
  TimelineRecordStore::RoomLookup m_expenseRoom;
  TimelineRecordStore::RoomLookup m_notesRoom;
  QHash<QString, std::shared_ptr<TimelineRecordStore>> m_stores;
  QHash<QString, std::shared_ptr<RoomStoreRegistry>> m_registries;
  // The counts of the anchor scopes this object and its stores were made in.
  QList<std::shared_ptr<const backend::WorkCount>> m_work;
};

// The parts of the graph's account; `options` adds the storage booking and release.
TimelineStoreParts timelineStorePartsOf(backend::AccountGraph& graph, const AccountTimelineStores::Options& options);

}  // namespace diz::plugins
