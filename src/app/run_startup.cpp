#include "run_startup.h"

#include "backend/storage/secure_store.h"
#include "dev_log.h"
#include "diz_error.h"
#include "native_lib.h"

namespace diz::app {

namespace {

// Written and removed again at start, only to reach the keychain.
const QString kKeychainProbeKey = QStringLiteral("diz_schluesselbund_probe");

void logNativeUnavailable(const QString& reason) {
  log::devLog(QStringLiteral("Startup"),
              QStringLiteral("Native Bibliothek nicht ladbar — weiter über den Ersatzweg: ") + reason);
}
}  // namespace

QCoro::Task<StartupResult> runStartup(backend::DeviceStores stores) {
  if (!stores.secureStore) throw StateError(QStringLiteral("Start ohne sicheren Speicher"));
  try {
    // A retry after a successful start keeps the bridge it has: it cannot start twice.
    if (!bridge::NativeLib::instance().isStarted()) co_await bridge::initNativeLibrary();
  } catch (const DizError& e) {
    logNativeUnavailable(e.message());
  } catch (const std::exception& e) {
    logNativeUnavailable(QString::fromUtf8(e.what()));
  }
  // Secrets are never kept anywhere else, so a keychain that cannot be reached stops the start
  // here, with its own message for the user, instead of a start that cannot keep a session. A
  // write, since a locked keychain answers reads as if it were empty.
  co_await stores.secureStore->write(kKeychainProbeKey, QStringLiteral("1"));
  co_await stores.secureStore->remove(kKeychainProbeKey);
  co_return StartupResult{};
}

}  // namespace diz::app
