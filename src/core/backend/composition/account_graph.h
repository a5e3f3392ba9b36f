#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/string_list_prefs.h"
#include "backend/composition/backend_slots.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/device_stores.h"
#include "backend/vault/vault_road.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace diz::backend {

class AccountDataApi;
class AccountDataCache;
class AccountDataStore;
class AfterSyncRound;
class BackendErrorClassifier;
class CallManager;
class CryptoService;
class MediaService;
class MirrorService;
class NativeSessionProvider;
class PeopleService;
class PowerLevelCheck;
class PresenceCache;
class PushRuleService;
class RoomBackfill;
class RoomMirror;
class RoomSending;
class RoomSnapshotWriter;
class RoomStateApi;
class RoomStateFill;
class RoomsFacade;
class SecureStore;
class StateCache;
class StateOutbox;
class StateOutboxSender;
class SyncCycleApply;
class UmzugService;
class RoomVault;
class VaultExchangeService;
class VaultRingExchange;
class VaultRingStore;

// Everything of one signed-in account: its caches, the holder of its mirror handle, its outbox
// with the sender, its slots, the native session and the services DizBackend hands out. Each
// object gets its collaborators from here, by reference. The composition root builds one per
// sign-in; the graph goes when the account ends and the last call under way in it has ended
// (the guards of its objects hold it, see LifetimeToken).
class AccountGraph : public std::enable_shared_from_this<AccountGraph> {
 public:
  // The vault's road for room state, over the account's state API and fill.
  using RoadFactory = std::function<VaultRoad(RoomStateApi& api, RoomStateFill& fill)>;

  struct Options {
    // The built-in default home server the native session is taken over on.
    QString homeServer;
    // The slots the start sequence fills (writeUnlockPrompt, refusedWriteReport); the graph
    // fills the others itself.
    BackendSlots startSlots;
    // Empty: the system clock with Qt timers, and the road through the account's RoomVault.
    // Tests bring a clock they move and a road whose sections they close.
    Clock clock;
    RoadFactory makeRoad;
    // The device's stores. An empty secure store: one in memory that keeps nothing beyond the
    // graph; no preferences: the asked state and account-data types are not remembered.
    DeviceStores stores;
    // The native store's directory; empty: the app data folder's "diz_native_store".
    QString storePath;
  };

  static std::shared_ptr<AccountGraph> create(Options options);
  ~AccountGraph();
  AccountGraph(const AccountGraph&) = delete;
  AccountGraph& operator=(const AccountGraph&) = delete;

  // Where the account's secrets live (the device session among them).
  SecureStore& secureStore() const { return *m_secureStore; }
  // The string lists the account remembers in the preferences (the asked state and account-data
  // types); not connected when the graph has no preferences.
  const StringListPrefs& stringListPrefs() const { return m_stringListPrefs; }
  MirrorService& mirrorService() const { return *m_mirrorService; }
  UmzugService& umzugService() const { return *m_umzugService; }
  RoomMirror& roomMirror() const { return *m_roomMirror; }
  StateCache& stateCache() const { return *m_stateCache; }
  AccountDataCache& accountDataCache() const { return *m_accountDataCache; }
  NativeSessionProvider& sessions() const { return *m_sessions; }
  RoomStateApi& stateApi() const { return *m_stateApi; }
  RoomStateFill& stateFill() const { return *m_stateFill; }
  PowerLevelCheck& powerLevelCheck() const { return *m_powerLevels; }
  AccountDataApi& accountDataApi() const { return *m_accountDataApi; }
  VaultRingStore& vaultRingStore() const { return *m_vaultRingStore; }
  RoomVault& roomVault() const { return *m_roomVault; }
  VaultRingExchange& vaultRingExchange() const { return *m_vaultRingExchange; }
  StateOutbox& outbox() const { return *m_outbox; }
  StateOutboxSender& outboxSender() const { return *m_outboxSender; }
  BackendSlots& backendSlots() { return m_slots; }
  // The clock every service of the account was given.
  const Clock& clock() const { return m_clock; }
  // What a sync cycle feeds: the presence, the apply of its result, the room snapshots, the work
  // after it, and the room time backfill after opening.
  PresenceCache& presenceCache() const { return *m_presenceCache; }
  SyncCycleApply& syncCycleApply() const { return *m_syncCycleApply; }
  RoomSnapshotWriter& roomSnapshotWriter() const { return *m_snapshotWriter; }
  AfterSyncRound& afterSyncRound() const { return *m_afterSyncRound; }
  RoomBackfill& roomBackfill() const { return *m_roomBackfill; }

  // The services of DizBackend.
  RoomStateAccess& roomStateAccess() const { return *m_roomStateAccess; }
  RoomsFacade& roomsFacade() const { return *m_roomsFacade; }
  RoomSending& roomSending() const { return *m_roomSending; }
  MediaService& mediaService() const { return *m_mediaService; }
  PeopleService& peopleService() const { return *m_peopleService; }
  PushRuleService& pushRuleService() const { return *m_pushRuleService; }
  CallManager& callManager() const { return *m_callManager; }
  CryptoService& cryptoService() const { return *m_cryptoService; }
  VaultExchangeService& vaultExchangeService() const { return *m_vaultExchangeService; }
  BackendErrorClassifier& errorClassifier() const { return *m_errorClassifier; }
  AccountDataStore& accountDataStore() const { return *m_accountDataStore; }

  // What a feature above the backend keeps for this account, one per type; it goes with the
  // graph, before anything of the graph it uses.
  template <class T>
  T& keep(std::shared_ptr<T> part) {
    T& kept = *part;
    m_kept[std::type_index(typeid(T))] = std::move(part);
    return kept;
  }
  template <class T>
  T* kept() const {
    const auto it = m_kept.find(std::type_index(typeid(T)));
    return it == m_kept.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The account ended while the graph stays for the next one.
  template <class T>
  void release() {
    m_kept.erase(std::type_index(typeid(T)));
  }

 private:
  AccountGraph();
  // Builds the objects; runs with the graph anchored, so their guards hold it.
  void build(Options options);
  void connectSyncLoop();
  // The ring store's stores and ports, and the room vault over them.
  void buildVault(MirrorService& mirror);

  // Users after what they use: they go first.
  std::shared_ptr<SecureStore> m_secureStore;
  StringListPrefs m_stringListPrefs;
  std::unique_ptr<MirrorService> m_mirrorService;
  std::unique_ptr<RoomMirror> m_roomMirror;
  std::unique_ptr<StateCache> m_stateCache;
  std::unique_ptr<AccountDataCache> m_accountDataCache;
  std::unique_ptr<UmzugService> m_umzugService;
  std::unique_ptr<PresenceCache> m_presenceCache;
  std::unique_ptr<NativeSessionProvider> m_sessions;
  std::unique_ptr<RoomStateApi> m_stateApi;
  std::unique_ptr<RoomStateFill> m_stateFill;
  std::unique_ptr<PowerLevelCheck> m_powerLevels;
  std::unique_ptr<AccountDataApi> m_accountDataApi;
  std::unique_ptr<VaultRingStore> m_vaultRingStore;
  std::unique_ptr<RoomVault> m_roomVault;
  std::unique_ptr<VaultRingExchange> m_vaultRingExchange;
  std::unique_ptr<CallManager> m_callManager;
  std::unique_ptr<RoomSending> m_roomSending;
  std::unique_ptr<RoomsFacade> m_roomsFacade;
  std::unique_ptr<StateOutbox> m_outbox;
  std::shared_ptr<StateOutboxSender> m_outboxSender;
  BackendSlots m_slots;
  Clock m_clock;
  std::unique_ptr<RoomStateAccess> m_roomStateAccess;
  std::unique_ptr<PushRuleService> m_pushRuleService;
  std::unique_ptr<AccountDataStore> m_accountDataStore;
  std::unique_ptr<PeopleService> m_peopleService;
  std::unique_ptr<MediaService> m_mediaService;
  std::unique_ptr<CryptoService> m_cryptoService;
  std::unique_ptr<VaultExchangeService> m_vaultExchangeService;
  std::unique_ptr<BackendErrorClassifier> m_errorClassifier;
  std::unique_ptr<RoomSnapshotWriter> m_snapshotWriter;
  std::unique_ptr<SyncCycleApply> m_syncCycleApply;
  std::unique_ptr<AfterSyncRound> m_afterSyncRound;
  std::unique_ptr<RoomBackfill> m_roomBackfill;
  // Last: what the features keep goes first.
  std::unordered_map<std::type_index, std::shared_ptr<void>> m_kept;
};

// The debug note for encrypted items in a ring whose vault switch is off.
QString vaultContradictionNote(const QString& ringId, const QString& eventType, int count);

}  // namespace diz::backend
