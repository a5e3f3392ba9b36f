#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "backend/base/string_list_prefs.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class AccountDataCache;
class RoomMirror;
class SecureStore;
class StateCache;

// The signed-in account's native store and what the backend reads of the account: user id,
// device id, access token (from the device session the secure store keeps), the mirror handle
// of the open store, its sync loop and the one-shot ready signal of the opening attempt. One
// per account graph. The opening runs once at a time, fills the in-memory mirror from what the
// store holds before the network answers, and starts the loop. A store that does not open is
// never deleted.
class MirrorService : public QObject {
  Q_OBJECT

 public:
  using AfterCycle = MirrorSyncLoop::AfterCycle;

  // Secure-store keys.
  static inline const QString kMigrationCompleteKey = QStringLiteral("diz_native_umzug_vollstaendig");
  static inline const QString kMigratedSessionsKey = QStringLiteral("diz_native_umzug_sitzungen");
  static inline const QString kDeviceSessionKey = QStringLiteral("diz_native_geraet_sitzung");
  static inline const QString kStoreKeyKey = QStringLiteral("diz_native_speicher_schluessel");
  static inline const QString kStoreKeyClassKey = QStringLiteral("diz_native_speicher_klasse_v2");
  // Preference keys of the types the app once asked for.
  static inline const QString kRememberedAccountTypesKey = QStringLiteral("diz_gefragte_konto_typen");
  static inline const QString kRememberedStateTypesKey = QStringLiteral("diz_gefragte_zustands_typen");

  static constexpr std::chrono::seconds kHandoverWait{60};
  static constexpr std::chrono::seconds kRefillDelay{3};

  // The state and account-data types filled from the store at every opening.
  static const QStringList& defaultStateTypes();
  static const QStringList& defaultAccountDataTypes();

  struct Options {
    // Where the device session and the store key live; none: no session is stored.
    std::shared_ptr<SecureStore> secureStore;
    Clock clock;
    // The store directory; empty: the app data folder + "/diz_native_store".
    QString storePath;
  };

  // What the store is opened with besides the session: the built-in home server, the
  // installation's client id and receipt ("" while unknown) and the root certificates (PEM)
  // the app's TLS context trusts.
  struct OpeningPlace {
    QString homeServer;
    QString clientId;
    QString clientReceipt;
    QList<QString> rootCertificates;
  };

  explicit MirrorService(Options options = {}, QObject* parent = nullptr);
  ~MirrorService() override;

  std::optional<QString> userId() const { return m_userId; }
  std::optional<QString> deviceId() const { return m_deviceId; }
  std::optional<QString> accessToken() const { return m_accessToken; }
  std::optional<bridge::DizSpiegel> handle() const { return m_handle; }
  MirrorSyncLoop* syncLoop() const { return m_syncLoop.get(); }
  bool isOpening() const { return m_opening != nullptr; }
  bool migrationComplete() const { return m_migrationComplete; }
  std::optional<int> migratedSessionCount() const { return m_migratedSessionCount; }
  bool nativeSessionActive() const { return m_nativeSessionActive; }
  void setNativeSessionActive(bool active);
  int sessionCheckCounter() const { return m_sessionCheckCounter; }

  void setSession(std::optional<QString> userId, std::optional<QString> deviceId, std::optional<QString> accessToken);
  void setHandle(std::optional<bridge::DizSpiegel> handle);

  // The ready signal: completed at the end of every opening attempt, whatever its outcome.
  bool isReady() const { return m_ready; }
  void completeReady();
  // Puts a new, open ready signal in place (the store was closed).
  void resetReady();
  // Completes when the ready signal is (or becomes) complete.
  QCoro::Task<void> ready();
  // Waits at most `limit` for the ready signal; true when it completed in time.
  QCoro::Task<bool> waitReady(std::chrono::milliseconds limit);

  // The opening, once at a time: a second call while one runs joins it and gets its result.
  QCoro::Task<bool> start(RoomMirror& rooms, AccountDataCache& accountData, AfterCycle afterCycle, StateCache& state);
  // True when a loop exists afterwards. Never throws but ObjectGone; completes ready.
  QCoro::Task<bool> openStore(RoomMirror& rooms, AccountDataCache& accountData, AfterCycle afterCycle,
                              StateCache& state);
  // Stops the loop (at most 2 s), closes the handle and empties the in-memory mirror and
  // caches; the secure store and the native store stay as they are.
  // A fresh login's mirror, opened by the hand-over (operation 89): a running loop stopped, the
  // session read from the device session, the handle installed, the room mirror and caches
  // emptied and a new loop started; an opening waiting for the hand-over is released and the
  // ready signal completed.
  QCoro::Task<void> startSyncLoop(bridge::DizSpiegel handle, QString deviceSession, RoomMirror& rooms,
                                  AccountDataCache& accountData, AfterCycle afterCycle, StateCache& state);
  QCoro::Task<void> stopAndClear(RoomMirror& rooms, AccountDataCache& accountData, StateCache& state);
  void wakeSyncLoop();
  // Fills user id, device id and access token from a device session JSON.
  void readStoredSession(const QString& json);
  QString nativeStorePath() const;
  // The store key from the secure store; made from 32 secure random bytes when missing.
  QCoro::Task<QString> nativeStoreKey();
  // The store did not open: counted and logged; nothing of it is touched.
  void reportStoreUnusable();

  // The session migration's records beside the device session. markDeviceSession: the flag that
  // a device session is known, the session read in, the hand-over waiter opened (a concurrent
  // opening waits for the loop), the text kept in the secure store, then deviceSessionMarked.
  QCoro::Task<void> markDeviceSession(QString sessionText);
  // The complete flag set and kept ("1"); with a count, the moved-session count too.
  QCoro::Task<void> markMigrationComplete(std::optional<int> movedSessions);
  // Whether the secure store holds an exported device session; kept as the known flag.
  QCoro::Task<bool> hasNativeDeviceSession();
  bool deviceSessionKnown() const { return m_deviceSessionKnown; }
  // nativeDeviceId of the running mirror; none without one.
  QCoro::Task<std::optional<QString>> currentNativeDeviceId();
  // Back to the state before the migration: the loop stopped and the mirror cleared, the
  // device session, the complete flag and the moved count removed from the secure store, the
  // native store deleted (a failure there is logged and passed over).
  QCoro::Task<void> resetNativeDevice(RoomMirror& rooms, AccountDataCache& accountData, StateCache& state);

  // A fresh login is being handed to the core: an opening meanwhile waits for it (at most
  // 60 s) instead of opening the store a second time.
  void beginFreshLoginHandover();
  void releaseMigrationWaiters();

  // Slots the composition fills; an empty one does nothing.
  void setOpeningPlace(std::function<OpeningPlace()> source) { m_openingPlace = std::move(source); }
  void setRememberedTypes(StringListPrefs prefs) { m_prefs = std::move(prefs); }
  void setCycleApplier(MirrorSyncLoop::CycleApplier apply) { m_cycleApplier = std::move(apply); }
  void setSnapshotScheduler(MirrorSyncLoop::RoomStateStored schedule) { m_snapshotScheduler = std::move(schedule); }
  void setRoomBackfillStarter(std::function<void(bridge::DizSpiegel handle, RoomMirror& rooms)> start) {
    m_roomBackfillStarter = std::move(start);
  }
  // The task it returns must not depend on the function's closure (call a member coroutine).
  void setSummaryCatchUp(MirrorSyncLoop::CatchUp catchUp) { m_summaryCatchUp = std::move(catchUp); }
  void setOutboxSenderSource(MirrorSyncLoop::OutboxSenderSource source) { m_outboxSender = std::move(source); }
  // What stopAndClear empties besides the room mirror and the caches it is given (the pending
  // room snapshots and their timer, the presence cache).
  void setOnClear(std::function<void()> clear) { m_onClear = std::move(clear); }
  // The presence every sync of a new loop sends from its first cycle on ("online",
  // "unavailable"), read when the loop starts; nothing leaves the server's default.
  void setSyncPresenceChoice(std::function<std::optional<QString>()> choice) {
    m_syncPresenceChoice = std::move(choice);
  }

 signals:
  void readyCompleted();
  // The mirror handle was set or cleared.
  void handleChanged();
  void nativeSessionChanged(bool active);
  void sessionCheckCounterChanged(int counter);
  // A device session was recorded by markDeviceSession.
  void deviceSessionMarked(bool known);

 private:
  struct Opening;
  QCoro::Task<void> runOpening(std::shared_ptr<Opening> opening, RoomMirror& rooms, AccountDataCache& accountData,
                               AfterCycle afterCycle, StateCache& state);
  // Steps from the secure store to the running loop; false when the store did not open.
  QCoro::Task<bool> openFromStoredSession(RoomMirror& rooms, AccountDataCache& accountData, AfterCycle afterCycle,
                                          StateCache& state);
  QCoro::Task<void> warmStart(bridge::DizSpiegel handle, RoomMirror& rooms, AccountDataCache& accountData,
                              StateCache& state);
  QCoro::Task<void> refillRememberedStateTypes(quint64 opening, StateCache& state);
  QCoro::Task<std::optional<QString>> readSecure(QString key);
  void makeSyncLoop(const bridge::DizSpiegel& handle, RoomMirror& rooms, AfterCycle afterCycle);
  // The chosen presence told to the mirror before its loop's first request; a failure is logged.
  QCoro::Task<void> presetSyncPresence(bridge::DizSpiegel handle);
  QStringList rememberedTypes(const QString& key) const;

  Options m_options;
  std::unique_ptr<MirrorSyncLoop> m_syncLoop;
  std::optional<bridge::DizSpiegel> m_handle;
  // Counts the openings and closings: a refill due for an earlier one does nothing.
  quint64 m_openingCount = 0;
  bool m_migrationComplete = false;
  std::optional<int> m_migratedSessionCount;
  bool m_nativeSessionActive = false;
  bool m_deviceSessionKnown = false;
  int m_sessionCheckCounter = 0;
  bool m_ready = false;
  std::shared_ptr<Opening> m_opening;
  std::shared_ptr<OneShot> m_freshLoginHandover;
  std::optional<QString> m_userId;
  std::optional<QString> m_deviceId;
  std::optional<QString> m_accessToken;

  std::function<OpeningPlace()> m_openingPlace;
  StringListPrefs m_prefs;
  MirrorSyncLoop::CycleApplier m_cycleApplier;
  MirrorSyncLoop::RoomStateStored m_snapshotScheduler;
  std::function<void(bridge::DizSpiegel, RoomMirror&)> m_roomBackfillStarter;
  MirrorSyncLoop::CatchUp m_summaryCatchUp;
  MirrorSyncLoop::OutboxSenderSource m_outboxSender;
  std::function<void()> m_onClear;
  std::function<std::optional<QString>()> m_syncPresenceChoice;
  LifetimeToken m_lifetime{"MirrorService"};
};

}  // namespace diz::backend
