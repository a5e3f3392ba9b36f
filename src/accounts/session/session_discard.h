#pragma once

#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace diz::backend {
class MirrorService;
class SecureStore;
}  // namespace diz::backend

namespace diz::log {
class DebugLog;
}

namespace diz::accounts {

// The mirror service no longer holds a session: waiters released, ids and token cleared, the
// device session's secure key deleted.
QCoro::Task<void> forgetDeviceSession(backend::MirrorService& mirror, backend::SecureStore& secureStore);

// Deletes the native store and its set-aside copy and forgets the device session, so the
// migration can run again. Never throws; a store that cannot be deleted ends it early.
QCoro::Task<void> discardNativeStore(backend::MirrorService& mirror, backend::SecureStore& secureStore,
                                     log::DebugLog* log = nullptr);

// What dropping a rejected session reaches beyond the mirror service.
struct RejectedSessionParts {
  AccountServer server;
  // MirrorService::stopAndClear with the account's caches.
  std::function<QCoro::Task<void>()> stopMirror;
  // The ringing service's unregistration.
  std::function<QCoro::Task<void>()> unregisterRinging;
  // clearAccountState and the resets that go with it.
  std::function<QCoro::Task<void>()> clearAccountState;
  // The session controller tells its listeners.
  std::function<void()> notify;
};

inline constexpr std::chrono::seconds kRejectedSessionReadyWait{30};

// When the server no longer takes the stored token (only "M_UNKNOWN_TOKEN"), the local session
// is dropped without asking the server again; the native store stays. A session signed in while
// the server answered is another one and stays. Answers whether it was dropped.
QCoro::Task<bool> dropRejectedSession(backend::MirrorService& mirror, backend::SecureStore& secureStore,
                                      RejectedSessionParts parts, log::DebugLog* log = nullptr);

}  // namespace diz::accounts
