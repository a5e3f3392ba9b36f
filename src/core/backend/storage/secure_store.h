#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace diz::backend {

// The device's credential store. Secrets live only here, never in preferences, files or logs.
// Every operation throws SecureStorageException when the store cannot be reached; there is no
// fallback to a plain file.
class SecureStore {
 public:
  virtual ~SecureStore() = default;

  // The value under key; none when the key is absent.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  // Removing an absent key is no error.
  virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace diz::backend
