#pragma once

#include "accounts/server/account_data_access.h"
#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class SecureStore;
}

namespace diz::accounts {

// The account's one recovery code on this device (secure store, "diz_recovery_code_" + user id,
// {"code", "stand"}), the account-wide marker that the account uses one code
// ("com.diz.recovery.unified" {"v": 1, "erneuert"?}), and the verifier of the code on the app
// server. A copy older than the marker's renewal was replaced elsewhere and is stale.
class RecoveryCodeStore {
 public:
  static inline const QString kMarkerType = QStringLiteral("com.diz.recovery.unified");

  struct Parts {
    std::function<std::optional<QString>()> ownUserId;
    std::function<std::optional<QString>()> accessToken;
    std::function<std::shared_ptr<backend::SecureStore>()> secureStore;
    AccountDataAccess accountData;
    // The account's own home server: the token goes nowhere else.
    std::function<AccountServer()> server;
    std::function<QDateTime()> now;
  };

  explicit RecoveryCodeStore(Parts parts) : m_parts(std::move(parts)) {}
  // The signed-in account of the installed backend, looked up at each call; its requests go over
  // `http` when given, else over a client of the shared roots.
  static RecoveryCodeStore ofInstalledBackend(std::shared_ptr<shared::HttpClient> http = nullptr);

  // Never fails: a failure is noted.
  QCoro::Task<void> storeRecoveryCode(QString code);
  // None when nothing (readable) is kept, or the copy is stale (it is then forgotten).
  QCoro::Task<std::optional<QString>> readStoredRecoveryCode();
  QCoro::Task<void> forgetRecoveryCode();
  // {"v": 1}, with "erneuert" = now when renewed; the whole content is replaced.
  QCoro::Task<void> markUnifiedRecovery(bool renewed = false);
  QCoro::Task<std::optional<qint64>> unifiedRecoveryRenewedAt();
  QCoro::Task<bool> hasUnifiedRecovery();
  // From the cache only; a miss starts a fetch and answers false.
  bool hasUnifiedRecoveryCached() const;
  // The code (or a new backup key) becomes the account's code: the verifier on the server,
  // the marker, and the copy on this device (also when the server step failed). Without an
  // access token nothing happens.
  QCoro::Task<void> adoptKeyAsRecoveryCode(QString code, bool renewed = false);
  // The signed-in account's access token; none while there is none.
  std::optional<QString> accessToken() const { return m_parts.accessToken ? m_parts.accessToken() : std::nullopt; }
  // POST /_diz/recovery/reset {"recovery_verifier"}; any status but 200 fails.
  QCoro::Task<void> replaceRecoveryVerifier(QString accessToken, QString verifier);

 private:
  Parts m_parts;
};

}  // namespace diz::accounts
