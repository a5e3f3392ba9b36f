#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class SecureStore;

// The device-protected key store of section rings. On this platform a protected value is kept
// in the secure store under its own name space, apart from the plain ring entries, and released
// only after the device owner's check (the account password, DeviceAuth) passed; the ring store
// opens what it releases only for a section ring's idle time. Failures are logged and
// answered as "not stored" / "nothing", as the callers expect of the platform channel.
class ProtectedKeyStore {
 public:
  // Asks the device owner with the reason shown; true only when the check passed.
  using OwnerCheck = std::function<QCoro::Task<bool>(QString reason)>;

  // Without a secure store or an owner check the device cannot protect keys.
  ProtectedKeyStore(std::shared_ptr<SecureStore> store, OwnerCheck ownerCheck)
      : m_store(std::move(store)), m_ownerCheck(std::move(ownerCheck)) {}

  bool isAvailable() const { return m_store != nullptr && m_ownerCheck != nullptr; }
  QCoro::Task<bool> store(QString name, QString value);
  // The stored value once the owner's check passed; none when the check failed, or the value
  // is absent or unreadable. The reason is what the owner is shown.
  QCoro::Task<std::optional<QString>> fetch(QString name, QString reason);
  QCoro::Task<void> remove(QString name);

  // Where a protected value lives in the secure store.
  static QString entryName(const QString& name);

 private:
  std::shared_ptr<SecureStore> m_store;
  OwnerCheck m_ownerCheck;
};

}  // namespace diz::backend
