/*
 * Waits for a store's load on behalf of a screen and turns a failure into a log line or a text, so
 * `finish` runs either way. The shared pointer keeps the store alive during the wait, and the
 * QPointer becomes null if the screen is destroyed meanwhile.
 */
#include "plugins/framework/history/store_screen_load.h"

#include "backend/base/error_text.h"
#include "log/dev_log.h"
#include "ui/user_error_text.h"

#include <exception>

namespace diz::plugins {

QCoro::Task<void> loadStoreForScreen(std::shared_ptr<TimelineRecordStore> store, QString logPrefix,
                                     QPointer<QObject> screen, std::function<void()> finish) {
  try {
    co_await store->ensureLoaded();
  } catch (...) {
    log::devLog(logPrefix + store->roomId() + QStringLiteral(" nicht ladbar: ") +
                backend::errorText(std::current_exception()));
  }
  if (screen && finish) finish();
}

QCoro::Task<void> loadStoreWithErrorText(std::shared_ptr<TimelineRecordStore> store, QPointer<QObject> screen,
                                         std::function<void(std::optional<QString> errorText)> finish, bool unguarded) {
  std::optional<QString> error;
  try {
    if (unguarded) {
      // A paging failure reaches the catch below from here, while the load behind ensureLoaded
      // logs it at most and still succeeds.
      co_await store->loadUnguarded();
    } else {
      co_await store->ensureLoaded();
    }
  } catch (...) {
    error = ui::userErrorText(std::current_exception());
  }
  if (screen && finish) finish(std::move(error));
}

}  // namespace diz::plugins
