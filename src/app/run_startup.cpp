#include "run_startup.h"

#include "dev_log.h"
#include "diz_error.h"
#include "native_lib.h"

namespace diz::app {

namespace {
void logNativeUnavailable(const QString& reason) {
  log::devLog(QStringLiteral("Startup"),
              QStringLiteral("Native Bibliothek nicht ladbar — weiter über den Ersatzweg: ") + reason);
}
}  // namespace

QCoro::Task<StartupResult> runStartup() {
  try {
    // A retry after a successful start keeps the bridge it has: it cannot start twice.
    if (!bridge::NativeLib::instance().isStarted()) co_await bridge::initNativeLibrary();
  } catch (const DizError& e) {
    logNativeUnavailable(e.message());
  } catch (const std::exception& e) {
    logNativeUnavailable(QString::fromUtf8(e.what()));
  }
  co_return StartupResult{};
}

}  // namespace diz::app
