#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_enums.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace diz::backend {
class AccountGraph;
class CryptoService;
class RoomMirror;
}  // namespace diz::backend

namespace diz::app {

// The session as the app shows it: whether the account syncs, with a grace time so that a short
// hiccup does not flash an error, and the start of the signed-in account's services.
class SessionController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the start sequence")
  Q_PROPERTY(SyncState syncState READ syncState NOTIFY changed)
  Q_PROPERTY(bool backupNeedsAttention READ backupNeedsAttention NOTIFY changed)
  Q_PROPERTY(bool backupLockedOnDevice READ backupLockedOnDevice NOTIFY changed)

 public:
  enum class SyncState { initial, syncing, synced, error };
  Q_ENUM(SyncState)

  // Before the first synced report a failure waits longer before it shows.
  static constexpr std::chrono::milliseconds kFirstErrorGrace{8000};
  static constexpr std::chrono::milliseconds kErrorGrace{5000};

  // What the account start calls of the services beside the session; an empty slot is skipped.
  struct AccountStart {
    // The signed-in account's services (the native mirror among them), started without waiting.
    std::function<void()> startAccountServices;
    // Drops a session the server no longer accepts.
    std::function<QCoro::Task<void>()> dropRejectedSession;
    // The work that waits for the first sync (push, presence, notifications, device), started
    // in this order without waiting.
    std::function<void()> startAfterSyncWork;
    // The background catch-up, started when the mirror holds an access token and a user id.
    std::function<void()> startBackgroundSync;
    // The key-backup check after a synced report.
    std::function<void()> checkKeyBackup;
    // Records this installation in the account's device list.
    std::function<QCoro::Task<void>()> registerDevice;
    // The push receiver's check (it waits for the ready mirror and the first sync itself).
    std::function<QCoro::Task<void>()> checkPushReceiver;
    // The notification steps after the first sync, in this order: the levels reconciled with
    // the push rules, the expired mutes lifted and the room rules repaired (each awaited, a
    // failure swallowed), then the quiet level of space channels started.
    std::function<QCoro::Task<void>()> reconcileNotificationLevels;
    std::function<QCoro::Task<void>()> checkExpiredMutes;
    std::function<QCoro::Task<void>()> repairRoomPushRules;
    std::function<void()> startSpaceStille;
  };

  // The steps of a sign-out beside this controller's own; an empty one is skipped.
  struct SignOutSteps {
    // The token ended at the server (at most once per session).
    std::function<QCoro::Task<void>()> serverSignOut;
    // The account's services reset in memory.
    std::function<QCoro::Task<void>()> endAccountServices;
    // The server sign-out once more, the mirror stopped, the native store and the account's
    // preferences and keys wiped.
    std::function<QCoro::Task<void>()> discardLocalSession;
  };

  explicit SessionController(backend::Clock clock = {}, QObject* parent = nullptr);
  ~SessionController() override;

  SyncState syncState() const { return m_syncState; }
  bool hasSyncedOnce() const { return m_hasSyncedOnce; }
  bool errorTimerPending() const { return m_errorTimerPending; }
  bool isDisposed() const { return m_disposed; }
  // The key backup check of this session ran (or runs).
  bool backupChecked() const { return m_backupChecked; }
  // No backup, or one this device has not opened.
  bool backupNeedsAttention() const { return m_backupNeedsAttention; }
  // A backup exists on the server that this device has not opened.
  bool backupLockedOnDevice() const { return m_backupLockedOnDevice; }

  void setAccountStart(AccountStart start) { m_accountStart = std::move(start); }

  // Starts the account at launch: nothing but a notice when nobody is signed in; fails with the
  // backend's state error when no backend is installed.
  QCoro::Task<void> startAtLaunch();
  // Starts a freshly signed-in account: the sync-state watch, the account services, the work
  // after the first sync, the device registration after it and the background catch-up; none
  // is awaited. Fails with the backend's state error when no backend is installed.
  void startAfterSignIn();
  // Once the first synced report came (at once when it did) records this installation;
  // failures are ignored.
  QCoro::Task<void> registerDeviceAfterSync();
  // Completes with the first synced report of this session (at once when it came).
  QCoro::Task<void> awaitFirstSync();
  // The push receiver's check, started without waiting.
  void registerPushAfterSync();
  // After the first sync (at once when it came) the notification steps; never fails.
  QCoro::Task<void> reconcileNotificationsAfterSync();
  QCoro::Task<void> notificationStepsAfterSync();
  // Stops watching the sync state and forgets the first sync, runs the steps in their order and
  // ends in the initial state with its listeners told: nobody is signed in any more.
  QCoro::Task<void> signOut(SignOutSteps steps);
  // Back to initial, and listening to the rooms' sync health anew.
  void watchSyncState(backend::RoomMirror& rooms);
  // The sync health as the loop reports it, and a failure of the report stream itself.
  void onSyncReport(backend::DizSyncState state);
  void onSyncStreamError();
  // No notices after this.
  void dispose();
  // Once per session, after a synced report: raises the flags when the backup is missing or not
  // open here, and signs this device when the account has a signing identity. A state that
  // could not be learned leaves the check to the next report.
  QCoro::Task<void> checkKeyBackup(backend::CryptoService& crypto);
  // A backup was set up, restored or made at sign-up: the check is done and the prompts go.
  void clearBackupPrompt();

 signals:
  void changed();
  // An account was just signed in through the sign-in flow (its password or token proved now);
  // never sent for an account restored at launch.
  void signedInAfresh();

 private:
  void notifyIfActive();
  void cancelErrorTimer();
  void startErrorTimer();
  void listenToSessionChecks(backend::AccountGraph& graph);

  backend::Clock m_clock;
  AccountStart m_accountStart;
  SyncState m_syncState = SyncState::initial;
  QMetaObject::Connection m_syncSubscription;
  // Each grace timer carries its number; a cancelled one finds a newer number when it fires.
  quint64 m_errorTimerGeneration = 0;
  bool m_errorTimerPending = false;
  bool m_disposed = false;
  bool m_hasSyncedOnce = false;
  bool m_backupChecked = false;
  bool m_backupNeedsAttention = false;
  bool m_backupLockedOnDevice = false;
  std::shared_ptr<backend::OneShot> m_firstSync = std::make_shared<backend::OneShot>();
  bool m_listeningToSessionChecks = false;
  bool m_sessionCheckRunning = false;
  backend::LifetimeToken m_lifetime{"SessionController"};
};

}  // namespace diz::app
