/*
 * Brings failures that nothing handled into one log format: the sink for detached tasks and the
 * terminate handler both lead to reportUncaughtException(), which extracts the text and passes it
 * with a stack trace to reportUncaughtError().
 */
#include "app/uncaught_errors.h"

#include "backend/base/detached_task.h"
#include "base/diz_error.h"
#include "bridge/stack_trace.h"
#include "log/dev_log.h"

#include <cstdlib>

namespace diz::app {

void reportUncaughtError(const QString& errorText, const QString& stackTrace) {
  log::devLog(QStringLiteral("Startup"), QStringLiteral("Unbehandelt: ") + errorText + QLatin1Char('\n') + stackTrace);
}

void reportUncaughtException(const std::exception_ptr& error) {
  QString text = QStringLiteral("unbekannter Fehler");
  try {
    // Terminate can be reached with no active exception; the pointer is then null and the default
    // text stays.
    if (error) std::rethrow_exception(error);
  } catch (const DizError& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
  }
  // The throw site's frames are gone by now; this is the stack that caught it.
  reportUncaughtError(text, captureStackTrace(2));
}

void reportDetachedFailures() { backend::setDetachedFailureSink(&reportUncaughtException); }

void installTerminateHandler() {
  std::set_terminate([] {
    reportUncaughtException(std::current_exception());
    // A terminate handler must not return.
    std::abort();
  });
}

}  // namespace diz::app
