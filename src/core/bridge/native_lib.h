#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace diz::bridge {

class LoadedLibrary;
class OperationObject;

// Where the library is looked for and which one is loaded; only tests override these.
struct NativeLibOverrides {
  // An already opened library to use instead of the search (tests).
  std::shared_ptr<LoadedLibrary> library;
  // The content hash the client expects; defaults to the one of the interface description.
  std::optional<qint32> expectedContentHash;
};

// The bridge's entry point: empty until a start succeeded, then holds the loaded library and
// the operation object for the rest of the process.
class NativeLib {
 public:
  NativeLib();
  ~NativeLib();
  NativeLib(const NativeLib&) = delete;
  NativeLib& operator=(const NativeLib&) = delete;

  // The one instance of the process, which the typed operation functions use.
  static NativeLib& instance();

  // Loads the library, checks its content hash and prepares it for calls. Fails with a
  // StateError when already started or when the hashes differ (the state then stays empty),
  // and with the loader's error when no library can be opened.
  QCoro::Task<void> start(NativeLibOverrides overrides = {});

  bool isStarted() const { return m_state != nullptr; }

  // The started operation object; throws the "not initialised" StateError before a start.
  OperationObject& operations() const;

  // The loaded library's debug description (empty before a start).
  QString libraryDescription() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// Starts the process-wide bridge with no overrides.
QCoro::Task<void> initNativeLibrary();

}  // namespace diz::bridge
