#pragma once

// The two background workers as a platform that runs them starts them: the push worker in a
// foreground-service host and the catch-up task through the task scheduler, each with parts of
// its own (preferences over the shared file, the device's secure store, an HTTP client of its
// own, the desktop's notifications) and the account's home server only. The desktop app makes
// this factory in its composition and starts neither.

#include "notifications/push/background_sync.h"
#include "notifications/push/ntfy_service.h"
#include "notifications/push/service_host.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace diz::notifications::push {

struct BackgroundWorkerFactory {
  static constexpr std::chrono::milliseconds kDefaultTick{60000};

  // The preferences file the app writes; each worker reads it through a store of its own.
  QString preferencesFile;
  std::shared_ptr<backend::SecureStore> secureStore;
  QUrl homeServer;
  std::function<std::shared_ptr<shared::HttpClient>()> newHttpClient;
  std::function<std::shared_ptr<LocalNotifications>()> newNotifications;
  backend::Clock clock;
  std::function<QCoro::Task<void>()> initNativeLibrary;

  // One worker's parts.
  PushWorkerParts workerParts() const;
  // The push worker started in a host of its own, ticking every `tick`.
  std::unique_ptr<ForegroundServiceHost> startPushWorker(std::chrono::milliseconds tick = kDefaultTick) const;
  // One run of the catch-up task through a scheduler of its own; the scheduler's report.
  QCoro::Task<bool> runBackgroundTask() const;
};

}  // namespace diz::notifications::push
