#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "native_handle.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {

class AccountDataStore;
class RoomsFacade;
class VaultRingExchange;

// The work after every sync cycle: the device messages the core collected, the events it
// fetched for notifications, a check of secret storage and signing once per app run, the
// timelines read again when keys arrived, and the notification cache's sync mark.
class AfterSyncRound {
 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;
  using Reevaluate = std::function<QCoro::Task<void>()>;

  struct Parts {
    VaultRingExchange& exchange;
    AccountDataStore& accountData;
    RoomsFacade& rooms;
  };

  // Without keys arriving, the sync mark moves at most this often.
  static constexpr std::chrono::seconds kQuietMarkInterval{120};

  // `secretStorageChecked` is the once-per-run flag of the check; the app passes
  // secretStorageCheckedThisRun().
  AfterSyncRound(Parts parts, HandleFunction mirrorHandle, bool& secretStorageChecked, Clock clock = {});
  ~AfterSyncRound();
  AfterSyncRound(const AfterSyncRound&) = delete;
  AfterSyncRound& operator=(const AfterSyncRound&) = delete;

  // Empty: the open timelines of the app (reevaluateOpenTimelines).
  void setReevaluate(Reevaluate reevaluate) { m_reevaluate = std::move(reevaluate); }

  // `arrivals`: sessions taken over plus keys arrived in the cycle.
  QCoro::Task<void> run(int arrivals);

  QCoro::Task<void> fetchPendingEvents();
  // Runs once per app run; later calls return at once.
  QCoro::Task<void> checkSecretStorage();
  // Creates the signing identity when the backup status says it is missing or incomplete.
  QCoro::Task<void> catchUpSignature();

  // The time of the last sync-based update of the notifications; none before the first.
  std::optional<QDateTime> lastSyncMark() const { return m_lastSyncMark; }

  // The app's flag: the secret-storage check runs once per process, whichever account.
  static bool& secretStorageCheckedThisRun();

 private:
  QCoro::Task<void> checkBackup(bridge::DizSpiegel handle);

  Parts m_parts;
  HandleFunction m_mirrorHandle;
  bool& m_secretStorageChecked;
  Clock m_clock;
  Reevaluate m_reevaluate;
  std::optional<QDateTime> m_lastSyncMark;
  LifetimeToken m_lifetime{"AfterSyncRound"};
};

}  // namespace diz::backend
