#pragma once

#include "accounts/signin/matrix_login.h"
#include "backend/base/lifetime_token.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class SecureStore;
}
namespace diz::log {
class DebugLog;
}

namespace diz::accounts {

// A fresh login handed to the native core through the backend: the store opened for the new
// session (backend::openStoreAfterLogin) with the installation's credential and the trusted
// roots, its session snapshot kept as the device session, the migration marked complete, and the
// mirror's sync loop started on it. One retry after a failed attempt, with the half-built store
// cleared or set aside first; a switch to another user clears the previous account first.
class SessionHandOver {
 public:
  struct Parts {
    QString homeServer;
    // The installation's client id and receipt ("" while unknown), read at each attempt.
    std::function<QString()> clientId;
    std::function<QString()> clientReceipt;
    QList<QString> rootCertificates;
    QString storePath;
    std::function<QCoro::Task<QString>()> storeKey;
    std::shared_ptr<backend::SecureStore> secureStore;
    // The user whose session the mirror holds now, none when nobody is signed in.
    std::function<std::optional<QString>()> currentUserId;
    // The previous account's local state and store cleared (sign-out's wipe); empty: nothing.
    std::function<QCoro::Task<void>()> clearPreviousAccount;
    // The mirror takes the new handle and its session and starts its loop.
    std::function<QCoro::Task<void>(bridge::DizSpiegel handle, QString deviceSession)> startSyncLoop;
    // The server sign-out mark of the previous session is cleared; empty: nothing.
    std::function<void()> clearSignedOutMark;
    log::DebugLog* log = nullptr;
  };

  explicit SessionHandOver(Parts parts);

  // Throws StateError "Die Sitzung konnte nicht übernommen werden." when no mirror opened.
  QCoro::Task<void> handOverSession(LoginSession session);
  QCoro::Task<std::optional<bridge::DizSpiegel>> handOverWithRetry(LoginSession session);
  // One attempt; the native core's error as it is. Answers the handle and the device session.
  QCoro::Task<std::pair<bridge::DizSpiegel, QString>> openNativeSession(LoginSession session);

  static inline const QString kSetAsideSuffix = QStringLiteral(".beiseite");

 private:
  QCoro::Task<std::optional<std::pair<bridge::DizSpiegel, QString>>> attemptTwice(LoginSession session);
  log::DebugLog& debugLog() const;

  Parts m_parts;
  backend::LifetimeToken m_lifetime{"SessionHandOver"};
};

}  // namespace diz::accounts
