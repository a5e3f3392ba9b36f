#pragma once

#include "backend/base/lifetime_token.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {
class SecureStore;
class OneShot;
}  // namespace diz::backend

namespace diz::log {
class DebugLog;
}

namespace diz::chat {

// The folder of the app's private files, each encrypted in the media file format under a key
// derived from the device secret. The secret ("diz_db_encryption_key" in the secure store) is
// made once per installation and kept over sign-outs; the key exists only in memory. One store
// per process: the start installs it over the device's secure store.
class EncryptedFileStore {
 public:
  static inline const QString kDeviceSecretKey = QStringLiteral("diz_db_encryption_key");
  static inline const QString kFolderName = QStringLiteral("encrypted_media");

  struct Options {
    std::shared_ptr<backend::SecureStore> secureStore;
    // Empty: the user's documents folder + "/encrypted_media".
    QString folder{};
    // Empty: the app's DebugLog.
    log::DebugLog* debugLog = nullptr;
  };

  explicit EncryptedFileStore(Options options);
  ~EncryptedFileStore();
  EncryptedFileStore(const EncryptedFileStore&) = delete;
  EncryptedFileStore& operator=(const EncryptedFileStore&) = delete;

  // The process's store, none before the start installed it.
  static std::shared_ptr<EncryptedFileStore> installed();
  static void install(std::shared_ptr<EncryptedFileStore> store);

  // Key and folder; throws SecureStorageException or the file system's DizError.
  QCoro::Task<void> ensureReady();
  // The full path written.
  QCoro::Task<QString> writeFile(QString name, QByteArray bytes);
  // A file of the older layout is rewritten in the current one after reading.
  QCoro::Task<QByteArray> readFile(QString name);
  QCoro::Task<bool> exists(QString name);
  // A missing file is no error.
  QCoro::Task<void> deleteFile(QString name);

  // The device secret, made when the secure store has none; one loading at a time, shared by
  // every caller, forgotten when it failed.
  QCoro::Task<QString> loadDeviceSecret();

  // HMAC-SHA-256 of the secret's characters under the build's fixed label.
  static QByteArray fileKeyOf(const QString& deviceSecret);
  // The first 8 hex digits of SHA-256 over the text: for diagnostics only.
  static QString keyFingerprint(const QString& text);
  // The folder; empty before ready.
  QString folder() const { return m_folder.value_or(QString()); }

 private:
  struct Loading;
  QCoro::Task<void> runLoading(std::shared_ptr<Loading> loading);
  QString pathOf(const QString& storedName) const;

  Options m_options;
  std::optional<QByteArray> m_key;
  std::optional<QString> m_folder;
  std::shared_ptr<Loading> m_loading;
  std::optional<QString> m_secret;
  backend::LifetimeToken m_lifetime{"EncryptedFileStore"};
};

}  // namespace diz::chat
