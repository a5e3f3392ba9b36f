#pragma once

// When the session migration runs and what counts as done: the check after each opening of the
// native store (nothing, the full automatic migration, or the catch-up of missing sessions), the
// two runs themselves behind one running flag, the progress the banner shows, the sign-in
// trigger after a new device session, and the cleanup of the earlier database once everything is
// accounted for and the key backup is ready. One per account graph.

#include "backend/base/backend_clock.h"
#include "backend/base/backend_enums.h"
#include "backend/base/lifetime_token.h"
#include "umzug/check/legacy_store_cleanup.h"
#include "umzug/check/umzug_decision.h"
#include "umzug/run/login_token_fetch.h"
#include "umzug/run/umzug_migration.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class MirrorService;
class UmzugService;
}  // namespace diz::backend

namespace diz::umzug {

class UmzugController : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kFinishedShown{2};
  static constexpr int kLoggedFailures = 20;

  using FullRunHook = std::function<QCoro::Task<UmzugHookOutcome>(QString loginToken)>;
  using CatchUpHook = std::function<QCoro::Task<UmzugHookOutcome>()>;

  struct Parts {
    backend::MirrorService& mirror;
    backend::UmzugService& starter;
    std::shared_ptr<const LegacyStore> store;
    std::shared_ptr<const UmzugMarkers> markers;
    std::shared_ptr<UmzugMigration> migration;
    std::shared_ptr<LoginTokenFetch> tokens;
    LegacyStoreCleanup cleanup;
    // CryptoService::backupState; empty: none.
    std::function<QCoro::Task<backend::DizBackupState>()> backupState;
    // The developer reset: MirrorService::resetNativeDevice with the account's caches.
    std::function<QCoro::Task<void>()> resetNativeDevice;
    backend::Clock clock;
  };

  explicit UmzugController(Parts parts, QObject* parent = nullptr);
  ~UmzugController() override;

  // Slots the composition fills; an empty one is skipped (the renewal with a log line).
  // The pending signing-key renewal the sign-in trigger starts.
  void setPendingSigningKeyRenewal(std::function<QCoro::Task<void>()> renew) { m_pendingRenewal = std::move(renew); }
  // Asks the device owner before the developer reset; empty: the reset is refused.
  void setOwnerCheck(std::function<QCoro::Task<bool>(QString reason)> check) { m_ownerCheck = std::move(check); }

  // installMigrationHooks: the full-run and catch-up hooks over the migration.
  void installMigrationHooks();

  QCoro::Task<void> runMigrationCheck(bool opened);
  QCoro::Task<UmzugResult> runAutomatic();
  QCoro::Task<UmzugResult> catchUp();
  QCoro::Task<void> finishProgress(bool success);
  QCoro::Task<void> cleanUpLegacyStoreIfSafe();
  // The sign-in trigger, on each value of the mirror's device-session stream.
  void onDeviceSessionMarked(bool known);
  // The migration screen's reset, after the owner confirmed: the device back to before the
  // migration and the marker list cleared. False when the owner did not confirm.
  QCoro::Task<bool> resetDevice();

  // The migration screen's runs.
  QCoro::Task<UmzugReport> startByPassword(UmzugReporter reporter, QString password);
  QCoro::Task<std::optional<QString>> currentDeviceId();

  const UmzugProgress& progress() const { return m_progress; }
  bool isRunning() const { return m_running; }
  // Why the last cleanup kept the old database, as a text of the translation table and its
  // values; none while it was not asked or the database went.
  struct KeptReason {
    QString text;
    QVariantMap values;
    bool operator==(const KeptReason&) const = default;
  };
  const std::optional<KeptReason>& keptReason() const { return m_keptReason; }

 signals:
  void progressChanged();
  void keptReasonChanged();

 private:
  void setHooks(FullRunHook fullRun, CatchUpHook catchUp);
  void setProgress(UmzugProgress progress);
  QCoro::Task<UmzugHookOutcome> createDevice();
  QCoro::Task<UmzugHookOutcome> fullRun(QString loginToken);
  QCoro::Task<UmzugHookOutcome> stragglers();
  static QCoro::Task<void> startMirror(backend::UmzugService& starter);
  void conclude(const UmzugResult& result);
  void logResult(const UmzugResult& result);
  void setKeptReason(std::optional<KeptReason> reason);

  Parts m_parts;
  std::optional<KeptReason> m_keptReason;
  bool m_running = false;
  UmzugProgress m_progress;
  FullRunHook m_fullRunHook;
  CatchUpHook m_catchUpHook;
  std::function<QCoro::Task<void>()> m_pendingRenewal;
  std::function<QCoro::Task<bool>(QString)> m_ownerCheck;
  backend::LifetimeToken m_lifetime{"UmzugController"};
};

}  // namespace diz::umzug
