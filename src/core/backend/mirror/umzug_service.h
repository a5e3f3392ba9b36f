#pragma once

// The session migration's start of the native mirror: the first opening after sign-in or
// restore, and the reopening after 5, 20 and 60 s while a native session is active and the
// store did not open. The migration itself, the after-cycle work and the check of the backend
// come in through slots; an empty slot does nothing.

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "backend/mirror/mirror_service.h"

#include <QCoroTask>
#include <QObject>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

namespace diz::backend {

class AccountDataCache;
class MirrorService;
class RoomMirror;
class StateCache;

class UmzugService : public QObject {
  Q_OBJECT

 public:
  static constexpr std::array<std::chrono::seconds, 3> kRetryPauses{std::chrono::seconds(5), std::chrono::seconds(20),
                                                                    std::chrono::seconds(60)};
  static constexpr std::chrono::seconds kMigrationDelay{30};

  struct Parts {
    MirrorService& mirror;
    RoomMirror& rooms;
    AccountDataCache& accountData;
    StateCache& state;
  };
  // Like the sync loop, its guards hold no account graph: a reopening that waits out its pause
  // must not keep an ended account, nor open its store again afterwards. The opening itself
  // holds the graph through MirrorService.
  static std::unique_ptr<UmzugService> create(Parts parts, Clock clock = {});
  ~UmzugService() override;
  UmzugService(const UmzugService&) = delete;
  UmzugService& operator=(const UmzugService&) = delete;

  // Opens the store (joining an opening under way); runs the migration check after it and,
  // when no loop runs, the retries.
  QCoro::Task<void> startNativeMirror();
  QCoro::Task<void> retryNativeMirror();
  // The store a fresh login opened runs with this account's after-cycle work.
  QCoro::Task<void> startSyncLoop(bridge::DizSpiegel handle, QString deviceSession);

  // The work after each applied sync cycle, with the number of taken-over sessions and keys.
  void setAfterSyncRound(std::function<QCoro::Task<void>(int count)> afterSyncRound) {
    m_afterSyncRound = std::move(afterSyncRound);
  }
  // The migration step after an opening attempt (told whether the store opened).
  void setMigrationCheck(std::function<QCoro::Task<void>(bool opened)> check) { m_migrationCheck = std::move(check); }
  void setMigrationHooksInstaller(std::function<void()> install) { m_installHooks = std::move(install); }
  // Throws the state error when the backend is not installed.
  void setInstalledCheck(std::function<void()> check) { m_installedCheck = std::move(check); }

 private:
  UmzugService(Parts parts, Clock clock);
  MirrorService::AfterCycle afterCycle();
  QCoro::Task<bool> openJoined();
  QCoro::Task<void> runMigrationCheck(bool opened);
  bool loopRuns() const;

  Parts m_parts;
  Clock m_clock;
  std::function<QCoro::Task<void>(int)> m_afterSyncRound;
  std::function<QCoro::Task<void>(bool)> m_migrationCheck;
  std::function<void()> m_installHooks;
  std::function<void()> m_installedCheck;
  // The pause of the reopening under way.
  std::shared_ptr<OneShot> m_pause;
  LifetimeToken m_lifetime{"UmzugService"};
};

}  // namespace diz::backend
