#pragma once

#include "backend/storage/secure_store.h"

#include <QString>

namespace diz::backend {

// The secure store over the system's keychain (QtKeychain: the Secret Service on Linux, the
// Credential Manager on Windows). Every entry sits under one service name and its key as the
// callers name it. An absent entry reads as none; any other failure of the keychain (no
// service, access denied, ...) throws SecureStorageException with a text for the user. There
// is no fallback to a plain file, and no value is ever logged. A keychain that stays locked (its
// unlock prompt dismissed, or none to show) answers a read with none and removes nothing without
// saying so; only a write fails there.
class KeychainSecureStore : public SecureStore {
 public:
  // The app's service name in the keychain.
  static inline const QString kAppService = QStringLiteral("Vynora");

  explicit KeychainSecureStore(QString service = kAppService);

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

  QString service() const { return m_service; }

  // The user's texts of a keychain that cannot be reached, and of one that refused access.
  static QString unreachableText();
  static QString deniedText();

 private:
  QString m_service;
};

}  // namespace diz::backend
