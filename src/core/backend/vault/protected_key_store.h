#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {

class SecureStore;

// The device-protected key store of section rings. On this platform a protected value is kept
// in the secure store under its own name space, apart from the plain ring entries; the ring
// store opens what it releases only for a section ring's idle time. Failures are logged and
// answered as "not stored" / "nothing", as the callers expect of the platform channel.
class ProtectedKeyStore {
 public:
  // Without a secure store the device cannot protect keys.
  explicit ProtectedKeyStore(std::shared_ptr<SecureStore> store) : m_store(std::move(store)) {}

  bool isAvailable() const { return m_store != nullptr; }
  QCoro::Task<bool> store(QString name, QString value);
  // The stored value; none when absent or unreadable. The reason is what the owner would be
  // shown when asked.
  QCoro::Task<std::optional<QString>> fetch(QString name, QString reason);
  QCoro::Task<void> remove(QString name);

  // Where a protected value lives in the secure store.
  static QString entryName(const QString& name);

 private:
  std::shared_ptr<SecureStore> m_store;
};

}  // namespace diz::backend
