/*
 * Builds the objects of one signed-in account and joins them to each other. create() makes the
 * shared graph and runs build(), which constructs the parts in dependency order, since many
 * constructors take references to earlier ones. Where two parts need each other, the later one is
 * handed over through a setter or a function slot once both exist. Parts that need the mirror's
 * handle or the own user id get lambdas that ask the mirror service at each call, so the wiring
 * need not be repeated when the store opens or closes. buildVault() runs midway, when the state
 * parts stand, and connectSyncLoop() near the end, because it hands the cycle parts to the mirror
 * service.
 */
#include "backend/composition/account_graph.h"

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/call_ports.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/after_sync_round.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "backend/mirror/room_backfill.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/room_snapshot_writer.h"
#include "backend/mirror/summary_catch_up.h"
#include "backend/mirror/sync_cycle_apply.h"
#include "backend/mirror/umzug_service.h"
#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "backend/presence/presence_cache.h"
#include "backend/services/crypto_service.h"
#include "backend/services/media_service.h"
#include "backend/services/people_service.h"
#include "backend/services/push_rule_api.h"
#include "backend/services/push_rule_service.h"
#include "backend/services/room_sending.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/backend_error_classifier.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/power_level_check.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"

#include <QPointer>

#include <utility>
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_exchange_service.h"
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"

namespace diz::backend {

namespace {

// The catch-up's view of its loop. The loop may go with its account while the catch-up waits,
// so every part asks first whether it is still there.
SummaryCatchUpParts catchUpPartsOf(MirrorSyncLoop& loop, RoomMirror& rooms) {
  // Each lambda below copies this pointer; QPointer turns null by itself when the loop is
  // destroyed. The room mirror is passed on without such a guard, so it has to outlive the
  // catch-up.
  const QPointer<MirrorSyncLoop> alive = &loop;
  SummaryCatchUpParts parts{[alive] { return alive && alive->isRunning(); },
                            [alive](std::chrono::milliseconds wait) -> QCoro::Task<QList<bridge::RoomSummary>> {
                              // The captures of a coroutine lambda live in the lambda object, not
                              // in the coroutine frame. QCoro tasks start at once, so alive is
                              // read before the first suspension; code that reads it after a
                              // co_await would also need the lambda to be still there. A vanished
                              // loop answers an empty list, the same as a loop without summaries.
                              if (!alive) co_return QList<bridge::RoomSummary>();
                              co_return co_await alive->summaries(static_cast<int>(wait.count()));
                            },
                            [alive](std::chrono::milliseconds pause) -> QCoro::Task<void> {
                              if (!alive) co_return;
                              co_await alive->pause(pause);
                            },
                            rooms};
  return parts;
}
}  // namespace

// Needs the ring store, the state fill, the state api, the room mirror and the secure store in
// place, as it dereferences or hands on all of them. The lambdas keep references to these parts,
// so they must not run once the graph has let go of them.
void AccountGraph::buildVault(MirrorService& mirror) {
  VaultRingStore& rings = *m_vaultRingStore;
  RoomStateFill& fill = *m_stateFill;
  // The user id is asked at each use because the mirror may have none yet; without one the rings
  // get an empty string.
  rings.setStores(m_secureStore, [&mirror] { return mirror.userId().value_or(QString()); });
  rings.setStatePort([&fill](QString roomId, QString type, QString stateKey, Json content) {
    return fill.putLocalState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
  });
  RoomMirror& rooms = *m_roomMirror;
  rings.setSecretStoragePorts({[&mirror] { return mirror.handle(); },
                               [&rooms] {
                                 QStringList spaces;
                                 // An unloaded room list answers no spaces, which the receiver
                                 // can't tell from an account without spaces.
                                 if (!rooms.isLoaded()) return spaces;
                                 // The const local keeps the range-for from detaching the
                                 // implicitly shared Qt list.
                                 const QList<DizRoom> mirrored = rooms.rooms();
                                 for (const DizRoom& room : mirrored) {
                                   if (room.isSpace) spaces << room.roomId;
                                 }
                                 return spaces;
                               }});
  m_roomVault = std::make_unique<RoomVault>(RoomVault::Parts{fill, *m_stateApi, *m_roomMirror, rings});
  RoomVault& vault = *m_roomVault;
  // Protected plaintexts leave memory with their ring.
  rings.setOnClosed([&vault](const QString&) { vault.clearCaches(); });
  vault.setContradictionHook([this](const QString& ringId, const QString& eventType, int count) {
    // Read at each report, so a reporter put into the slot later is used too. The copy keeps the
    // function alive while it runs, even if the slot is replaced meanwhile.
    const auto report = m_slots.vaultContradictionReporter;
    if (report) report(ringId, eventType, count);
  });
}

// The log text for entries that are encrypted although com.diz.vault says off for their ring, in
// which case the ring is never asked for. With count 2 it starts "Tresor WIDERSPRUCH: 2
// Eintrag/Einträge in ", followed by the event type and, further on, the ring id.
QString vaultContradictionNote(const QString& ringId, const QString& eventType, int count) {
  return QStringLiteral("Tresor WIDERSPRUCH: ") + QString::number(count) + QStringLiteral(" Eintrag/Einträge in ") +
         eventType + QStringLiteral(" verschlüsselt, aber com.diz.vault sagt AUS für ") + ringId +
         QStringLiteral(" — es wird nie nach dem Ring gefragt");
}

std::shared_ptr<AccountGraph> AccountGraph::create(Options options) {
  std::shared_ptr<AccountGraph> graph(new AccountGraph());
  // The scope takes the shared owner, so the graph must be held by a shared_ptr before it is
  // built. It stays open during build(), so each part made there is constructed inside it.
  const LifetimeAnchor::Scope anchored(graph);
  graph->build(std::move(options));
  return graph;
}

AccountGraph::AccountGraph() = default;

// Defaulted here, where the included headers make the parts' types complete; destroying a
// unique_ptr requires that.
AccountGraph::~AccountGraph() = default;

// Options are moved out piece by piece. stores.preferences is needed twice, here at the start and
// again for the crypto service, so it must not be moved from in between.
void AccountGraph::build(Options options) {
  m_secureStore =
      options.stores.secureStore ? std::move(options.stores.secureStore) : std::make_shared<InMemorySecureStore>();
  // Without preferences this member keeps its default value and is still passed to the state fill,
  // the account data store and the mirror service.
  if (options.stores.preferences) m_stringListPrefs = stringListPrefsOf(options.stores.preferences);

  m_clock = options.clock;
  const Clock& clock = m_clock;
  m_mirrorService =
      std::make_unique<MirrorService>(MirrorService::Options{m_secureStore, clock, std::move(options.storePath)});
  // A plain pointer that the lambdas copy. It doesn't own the service, so none of them may be
  // called after the service is gone.
  MirrorService* mirror = m_mirrorService.get();
  const auto ownUserId = [mirror] { return mirror->userId(); };
  const auto mirrorHandle = [mirror] { return mirror->handle(); };

  m_roomMirror = std::make_unique<RoomMirror>(clock);
  m_stateCache = std::make_unique<StateCache>(clock);
  m_accountDataCache = std::make_unique<AccountDataCache>();
  m_umzugService =
      UmzugService::create(UmzugService::Parts{*mirror, *m_roomMirror, *m_accountDataCache, *m_stateCache}, clock);
  // The result is dropped: the call to instance() is itself the check.
  m_umzugService->setInstalledCheck([] { DizBackend::instance(); });

  // The rooms' own-user-id function checks that the backend is installed.
  const auto checkedOwnUserId = [mirror] {
    DizBackend::instance();
    return mirror->userId();
  };
  m_roomsFacade = std::make_unique<RoomsFacade>(checkedOwnUserId, mirrorHandle, *m_roomMirror, *m_stateCache, clock);
  m_roomSending = std::make_unique<RoomSending>(
      RoomSending::Parts{mirrorHandle, [mirror](std::chrono::milliseconds limit) { return mirror->waitReady(limit); },
                         *m_roomMirror, clock});
  // The facade is constructed before the sending part and gets it afterwards; its event fetcher
  // leads to the same object.
  m_roomsFacade->attachSending(*m_roomSending);
  m_roomsFacade->setEventFetcher([sending = m_roomSending.get()](QString roomId, QString eventId) {
    return sending->fetchEvent(std::move(roomId), std::move(eventId));
  });

  m_sessions = std::make_unique<NativeSessionProvider>(
      std::move(options.homeServer), ownUserId, [mirror] { return mirror->deviceId(); },
      [mirror] { return mirror->accessToken(); });
  NativeSessionProvider& sessions = *m_sessions;
  // The dependency runs both ways: the sessions ask the mirror for user id, device id and access
  // token, and the mirror asks the sessions where to open. Both sides are functions, so neither
  // value has to exist while the graph is built.
  mirror->setOpeningPlace([&sessions] {
    return MirrorService::OpeningPlace{sessions.homeServer(), sessions.clientId(), sessions.clientReceipt(),
                                       sessions.rootCertificates()};
  });

  m_stateApi = std::make_unique<RoomStateApi>(sessions);
  RoomStateApi& stateApi = *m_stateApi;
  m_stateFill = std::make_unique<RoomStateFill>(stateApi, mirrorHandle, *m_roomMirror, *m_stateCache, clock);
  RoomStateFill& stateFill = *m_stateFill;
  stateFill.setOwnUserId(ownUserId);
  stateFill.setPrefs(m_stringListPrefs);
  stateFill.setMirrorReadyWait([mirror](std::chrono::milliseconds limit) { return mirror->waitReady(limit); });
  m_powerLevels = std::make_unique<PowerLevelCheck>(*m_roomMirror, *m_stateCache, stateFill);

  m_pushRuleService = std::make_unique<PushRuleService>(
      std::make_shared<PushRuleApi>(sessions), *m_accountDataCache,
      MirrorAccess{mirrorHandle, [rooms = m_roomMirror.get()] { return rooms->isLoaded(); }});

  m_accountDataApi = std::make_unique<AccountDataApi>(sessions);
  m_accountDataStore = std::make_unique<AccountDataStore>(*m_accountDataApi, *m_accountDataCache, mirrorHandle, clock);
  m_accountDataStore->setPrefs(m_stringListPrefs);

  m_peopleService = std::make_unique<PeopleService>(sessions, mirrorHandle);
  m_mediaService = std::make_unique<MediaService>(sessions, mirrorHandle);

  m_vaultRingStore = std::make_unique<VaultRingStore>(stateFill, clock);
  m_slots = std::move(options.startSlots);
  // Must follow the takeover of the start slots; in the other order their value would overwrite
  // this reporter.
  m_slots.vaultContradictionReporter = [](const QString& ringId, const QString& eventType, int count) {
    log::DebugLog::instance().note(vaultContradictionNote(ringId, eventType, count));
  };
  buildVault(*mirror);

  m_outbox = std::make_unique<StateOutbox>(mirrorHandle);
  StateOutbox* outbox = m_outbox.get();
  // The stored entries can only be read through the mirror: read them as soon as it is open,
  // so that nothing queued before a restart is missed or overwritten.
  QObject::connect(mirror, &MirrorService::handleChanged, outbox, [outbox, mirror] {
    // A change that leaves no handle is skipped, and an outbox already loaded is not read again.
    // The outbox is the connection's context object, so Qt drops the connection when it is
    // destroyed.
    if (mirror->handle() && !outbox->isLoaded()) startDetached(outbox->reload());
  });
  // A road given through the options replaces the vault's own, which exists only after
  // buildVault(). The sender gets a copy first; the move into the room state access comes after
  // that and empties this local.
  VaultRoad road = options.makeRoad ? options.makeRoad(stateApi, stateFill) : m_roomVault->road();
  m_outboxSender = std::make_shared<StateOutboxSender>(*outbox, road);
  m_slots.outboxSenderSlot = m_outboxSender;
  // The sync loop delivers the outbox after each applied cycle.
  mirror->setOutboxSenderSource([this] { return m_slots.outboxSenderSlot; });

  m_roomStateAccess = std::make_unique<RoomStateAccess>(
      ownUserId, RoomStateAccess::StateParts{*m_stateCache, stateApi, stateFill, *m_powerLevels}, std::move(road),
      *outbox, m_slots, clock);
  // The ring meta reads with this device's own writes laid over it.
  RoomStateAccess& access = *m_roomStateAccess;
  // This can't happen in the ring store's constructor: the access takes a road, the road by
  // default comes from the vault, and the vault is built over the ring store. The setter closes
  // that circle.
  m_vaultRingStore->setMetaReader([&access](const QString& roomId, const QString& type, const QString& stateKey) {
    return access.readState(roomId, type, stateKey);
  });

  // Created without its ports, because the ring exchange needs the pointer as a peer below. The
  // ports follow at the end of build().
  m_callManager = std::make_unique<CallManager>(clock);

  CryptoService::Functions crypto{[] { return true; }, mirrorHandle, [mirror] { return mirror->ready(); },
                                  [mirror](std::chrono::milliseconds limit) { return mirror->waitReady(limit); },
                                  clock};
  VaultRingStore* ringStore = m_vaultRingStore.get();
  crypto.syncVaultSecrets = [ringStore](QString recoveryKey) {
    return ringStore->syncWithSecretStorage(std::move(recoveryKey));
  };
  crypto.vaultRingIds = [ringStore, rooms = m_roomMirror.get()] {
    QStringList rings;
    const QList<DizRoom> mirrored = rooms->rooms();
    for (const DizRoom& room : mirrored) {
      if (!room.isSpace) continue;
      // The space's own id comes first, then its protected sections: a space with two section
      // rings adds three ids. Rooms that are no space add nothing themselves.
      rings << room.roomId << ringStore->protectedSectionRings(room.roomId);
    }
    return rings;
  };
  crypto.retriggerBackfill = [this] {
    // The backfill is created further down, so it is looked up through the graph at each call;
    // before it exists the call does nothing.
    if (m_roomBackfill) startDetached(m_roomBackfill->retriggerRoomBackfill());
  };
  m_cryptoService = std::make_unique<CryptoService>(std::move(crypto));
  m_cryptoService->setPreferences(options.stores.preferences);
  m_vaultRingExchange = std::make_unique<VaultRingExchange>(VaultRingExchange::mirrorServiceFunctions(*mirror), clock);
  m_vaultExchangeService = std::make_unique<VaultExchangeService>(*m_vaultRingExchange, [] { return true; });
  m_errorClassifier = std::make_unique<BackendErrorClassifier>();

  // Plain pointers to parts the graph keeps owning; all four have to be constructed by now.
  m_vaultRingExchange->setPeers({m_callManager.get(), m_vaultRingStore.get(), m_roomMirror.get(), m_roomsFacade.get()});
  // A ring this device does not hold is asked of the other devices.
  VaultRingExchange* exchange = m_vaultRingExchange.get();
  const auto askDevices = [exchange](QString ringId, bool force) {
    return exchange->requestRing(std::move(ringId), force);
  };
  // The ring store and the vault are older than the exchange, so both learn only here whom to ask
  // for a missing ring. They get the same function and thus share one exchange.
  m_vaultRingStore->setRingRequest(askDevices);
  m_roomVault->setRingRequest(askDevices);
  m_presenceCache = std::make_unique<PresenceCache>();
  m_snapshotWriter = std::make_unique<RoomSnapshotWriter>(*m_stateCache, mirrorHandle, clock);
  // The writer comes before the cycle apply, whose callback schedules a snapshot for a room
  // through this pointer.
  RoomSnapshotWriter* snapshots = m_snapshotWriter.get();
  m_syncCycleApply = std::make_unique<SyncCycleApply>(
      SyncCycleApply::Targets{*m_roomMirror, *m_stateCache, *m_accountDataCache, *m_presenceCache},
      [snapshots](const QString& roomId) { snapshots->scheduleSnapshot(roomId); });
  m_afterSyncRound =
      std::make_unique<AfterSyncRound>(AfterSyncRound::Parts{*m_vaultRingExchange, *m_accountDataStore, *m_roomsFacade},
                                       mirrorHandle, AfterSyncRound::secretStorageCheckedThisRun(), clock);
  // Copied once during the build: without a prompt none is set, and one put into the slot later
  // does not reach this part, unlike the outbox sender.
  if (const auto ask = m_slots.accountPasswordPrompt) {
    m_afterSyncRound->setPasswordPrompt([ask](const QString& title) { return ask(title); });
  }
  m_roomBackfill = std::make_unique<RoomBackfill>(clock);
  // Has to follow the cycle apply, the snapshot writer, the presence cache, the round work and the
  // backfill, since it takes their pointers and would otherwise capture null.
  connectSyncLoop();
  // Last, because the ports are made from the whole graph.
  m_callManager->setPorts(callPortsOf(*this));
}

// The opening and the loop take what the cycle needs through slots: the apply, the snapshots,
// the backfill after a warm start, the summary catch-up beside the loop and the work after each
// cycle.
void AccountGraph::connectSyncLoop() {
  MirrorService& mirror = *m_mirrorService;
  // The lambdas below outlive this function, so they capture these pointers by value and not the
  // locals by reference.
  SyncCycleApply* apply = m_syncCycleApply.get();
  RoomSnapshotWriter* snapshots = m_snapshotWriter.get();
  RoomBackfill* backfill = m_roomBackfill.get();
  RoomMirror* rooms = m_roomMirror.get();
  PresenceCache* presence = m_presenceCache.get();
  AfterSyncRound* afterRound = m_afterSyncRound.get();

  mirror.setRememberedTypes(m_stringListPrefs);
  mirror.setCycleApplier([apply](const bridge::SyncResult& result, const MirrorSyncLoop::RoomStateStored& stored) {
    apply->apply(result, stored);
  });
  mirror.setSnapshotScheduler([snapshots](const QString& roomId) { snapshots->scheduleSnapshot(roomId); });
  // Started detached, so the opening does not wait for the backfill to finish.
  mirror.setRoomBackfillStarter([backfill](bridge::DizSpiegel handle, RoomMirror& mirrored) {
    startDetached(backfill->startRoomBackfill(std::move(handle), mirrored));
  });
  // The loop comes in as an argument, so the guard on its lifetime is made anew for each catch-up.
  mirror.setSummaryCatchUp([rooms](MirrorSyncLoop& loop) { return catchUpSummaries(catchUpPartsOf(loop, *rooms)); });
  RoomsFacade* roomsFacade = m_roomsFacade.get();
  // A closed store forgets what the rooms asked for, so the next opening asks again.
  mirror.setOnClear([snapshots, presence, roomsFacade, backfill] {
    snapshots->clear();
    backfill->reset();
    presence->clear();
    roomsFacade->clearRequests();
  });
  // The result of run() goes back to the umzug service, whereas the backfill above is started
  // without anyone receiving its result.
  m_umzugService->setAfterSyncRound([afterRound](int count) { return afterRound->run(count); });
}

}  // namespace diz::backend
