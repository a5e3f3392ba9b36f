/*
 * Builds a separate set of parts for each worker and starts it, either in a service host or as one
 * pass through a task scheduler. The two share no objects but those the factory itself hands out.
 */
#include "notifications/push/background_workers.h"

#include "backend/storage/preferences_store.h"

namespace diz::notifications::push {

PushWorkerParts BackgroundWorkerFactory::workerParts() const {
  PushWorkerParts parts;
  parts.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  parts.secureStore = secureStore;
  // An unset factory function means the default HTTP client; the notifications below work the same
  // way.
  parts.http = newHttpClient ? newHttpClient() : std::shared_ptr<shared::HttpClient>(shared::newHttpClient());
  parts.notifications = newNotifications ? newNotifications() : std::make_shared<FreedesktopNotifications>();
  parts.homeServer = homeServer;
  parts.clock = clock;
  parts.initNativeLibrary = initNativeLibrary;
  return parts;
}

std::unique_ptr<ForegroundServiceHost> BackgroundWorkerFactory::startPushWorker(std::chrono::milliseconds tick) const {
  auto host = std::make_unique<ForegroundServiceHost>(clock, tick);
  const PushWorkerParts parts = workerParts();
  host->start([parts](ForegroundServiceHost& started) { return startCallback(parts, started); });
  return host;
}

QCoro::Task<bool> BackgroundWorkerFactory::runBackgroundTask() const {
  // Lives in this coroutine's frame, so the task must be awaited here before the scheduler goes
  // away.
  BackgroundTaskScheduler scheduler;
  callbackDispatcher(scheduler, workerParts());
  QCoro::Task<void> registering = scheduler.registerTask(kBackgroundTaskName);
  co_await std::move(registering);
  QCoro::Task<bool> running = scheduler.run(kBackgroundTaskName);
  const bool reported = co_await std::move(running);
  co_return reported;
}

}  // namespace diz::notifications::push
