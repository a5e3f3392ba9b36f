#pragma once

#include "accounts/server/account_data_access.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::accounts {

// One installation in the account's list: {"id", "model"}.
struct DeviceEntry {
  QString id;
  QString model;
  bool operator==(const DeviceEntry&) const = default;
};

// The account's installations (account data "com.diz.devices") and this installation's id
// (preference "diz_install_id", made once, kept over sign-out).
class DeviceRegistry {
 public:
  static inline const QString kDevicesType = QStringLiteral("com.diz.devices");
  static inline const QString kInstallIdKey = QStringLiteral("diz_install_id");
  static constexpr int kDevicesWithoutConfirmation = 4;

  // `deviceName`: the platform's name of this computer; empty: the host name.
  DeviceRegistry(std::shared_ptr<backend::PreferencesStore> preferences, AccountDataAccess accountData,
                 std::function<QString()> deviceName = {});

  QString installId();
  QString deviceName();
  // The stored list; a malformed entry fails the read.
  QCoro::Task<QList<DeviceEntry>> devices();
  // The list as cached; empty while not cached.
  QList<DeviceEntry> knownDevices() const;
  QCoro::Task<bool> isKnownOrHasRoom();
  QCoro::Task<void> registerThisDevice();
  // registerThisDevice with every failure ignored.
  QCoro::Task<void> registerDeviceQuietly();
  QCoro::Task<void> removeDevice(QString id);

 private:
  QCoro::Task<void> writeDevices(QList<DeviceEntry> list);

  std::shared_ptr<backend::PreferencesStore> m_preferences;
  AccountDataAccess m_accountData;
  std::function<QString()> m_platformName;
  std::optional<QString> m_installId;
  std::optional<QString> m_deviceName;
};

// The entries of a "com.diz.devices" content; missing content or key: empty; an entry that is
// no object of texts fails.
QList<DeviceEntry> devicesFrom(const std::optional<Json>& content);
// 32 lower-case hex digits from 16 secure random bytes.
QString newInstallId();
// The list with this installation's entries first, the others in their stored order.
QList<DeviceEntry> thisInstallationFirst(QList<DeviceEntry> list, const QString& installId);

// What removing an entry does, said as it is: the list changes, the session there stays.
QString removeDeviceTitle();
QString removeDeviceText();

// The account's handle (account data "com.diz.handle").
std::optional<QString> ownHandle(const AccountDataAccess& accountData);
// Writes the handle, then sets the own display name to it.
QCoro::Task<void> saveOwnHandle(AccountDataAccess accountData,
                                std::function<QCoro::Task<void>(QString)> setOwnDisplayName, QString handle);

}  // namespace diz::accounts
