#include "bridge/native_lib.h"

#include "base/diz_error.h"
#include "bridge/loaded_library.h"
#include "bridge/operation_object.h"
#include "bridge/reply_hub.h"
#include "diz_abi.h"
#include "diz_interface.h"

#include <QCoreApplication>

#include <cstdlib>
#include <vector>

namespace diz::bridge {

namespace {

// Shutdown hooks of every library this process started.
std::vector<DizShutdownFn>& shutdownHooks() {
  static std::vector<DizShutdownFn> hooks;
  return hooks;
}

// Stops every started library's workers: long polls end and the threads are joined. Run first
// as the application object is destroyed, the last step of main in the app and in every test, so
// no worker is still inside a library while the process's statics go (which a library's workers
// use: its JSON parser's implementations, its TLS state). The exit handler is the last resort of
// a process that never made or never left its application object; a library stopped before finds
// nothing left to do there.
void stopNativeLibraries() {
  for (DizShutdownFn fn : shutdownHooks()) fn();
}

void registerShutdownHook(DizShutdownFn hook) {
  static bool stopsInstalled = false;
  auto& hooks = shutdownHooks();
  for (DizShutdownFn known : hooks) {
    if (known == hook) return;
  }
  hooks.push_back(hook);
  if (!stopsInstalled) {
    stopsInstalled = true;
    qAddPostRoutine(&stopNativeLibraries);
    std::atexit(&stopNativeLibraries);
  }
}

void postFromNative(int64_t port, const uint8_t* data, int32_t length) { ReplyHub::post(port, data, length); }

}  // namespace

struct NativeLib::State {
  std::shared_ptr<LoadedLibrary> library;
  std::unique_ptr<OperationObject> operations;
};

NativeLib::NativeLib() = default;
NativeLib::~NativeLib() = default;

NativeLib& NativeLib::instance() {
  static NativeLib* lib = new NativeLib();
  return *lib;
}

QCoro::Task<void> NativeLib::start(NativeLibOverrides overrides) {
  if (m_state) {
    throw StateError(QStringLiteral("NativeLib is already initialised: the bridge must not be initialised twice"));
  }
  std::shared_ptr<LoadedLibrary> library = overrides.library ? overrides.library : LoadedLibrary::openDefault();

  const auto contentHash = library->entry<DizContentHashFn>(DIZ_SYM_CONTENT_HASH);
  const qint32 expected = overrides.expectedContentHash.value_or(iface::kContentHash);
  const qint32 reported = contentHash();
  if (reported != expected) {
    throw StateError(QStringLiteral("Content hash mismatch: the client expects %1, the native library "
                                    "reports %2. Client and native library are out of sync and must be "
                                    "rebuilt together from the same interface description.")
                         .arg(expected)
                         .arg(reported));
  }

  auto operations = std::make_unique<OperationObject>(library);

  // Replies are posted from native threads; the hub must exist in this (the UI) thread first.
  ReplyHub::instance();
  library->entry<DizStorePostFn>(DIZ_SYM_STORE_POST)(&postFromNative);
  const DizHostInterface host{sizeof(DizHostInterface), DIZ_ABI_VERSION};
  if (const int32_t refused = library->entry<DizInitHostFn>(DIZ_SYM_INIT_HOST)(&host); refused != 0) {
    throw StateError(QStringLiteral("The native library refused the host interface (ABI %1, code %2)")
                         .arg(DIZ_ABI_VERSION)
                         .arg(refused));
  }
  registerShutdownHook(library->entry<DizShutdownFn>(DIZ_SYM_SHUTDOWN));

  auto state = std::make_unique<State>();
  state->library = std::move(library);
  state->operations = std::move(operations);
  m_state = std::move(state);
  // No native operation runs as part of the start.
  co_return;
}

OperationObject& NativeLib::operations() const {
  if (!m_state) {
    throw StateError(
        QStringLiteral("The native bridge has not been initialised. Did you forget to call initNativeLibrary()?"));
  }
  return *m_state->operations;
}

QString NativeLib::libraryDescription() const { return m_state ? m_state->library->description() : QString(); }

QCoro::Task<void> initNativeLibrary() { co_await NativeLib::instance().start(); }

}  // namespace diz::bridge
