#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "bridge/native_handle.h"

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
  // Asks the user for the account password under that (untranslated) title; none when cancelled.
  using PasswordPrompt = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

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
  // Empty: a server that asks for the password before it takes the signing keys gets none, and
  // the identity stays missing until the next run.
  void setPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }

  // The title of the password question when the server asks before it takes the signing keys.
  static QString signingPasswordTitle();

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
  // Op 87; when the server asks for the account password first, the user is asked and the
  // identity made with it (op 86). Answers op 87's or op 86's status; throws their failure.
  QCoro::Task<QString> createSigningIdentity(bridge::DizSpiegel handle);

  Parts m_parts;
  HandleFunction m_mirrorHandle;
  bool& m_secretStorageChecked;
  Clock m_clock;
  Reevaluate m_reevaluate;
  PasswordPrompt m_passwordPrompt;
  std::optional<QDateTime> m_lastSyncMark;
  LifetimeToken m_lifetime{"AfterSyncRound"};
};

}  // namespace diz::backend
