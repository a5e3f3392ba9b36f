#pragma once

#include "backend/base/lifetime_token.h"
#include "keys/key_backup_prompt.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <memory>

namespace diz::accounts {
struct DeviceEntry;
}

namespace diz::keys {

// "/security/devices": the installations signed in to the account, this one first, how many of
// the four without confirmation are in use, and any other one taken off the list after the
// question. Taking one off changes the list only; a session open there stays.
class DevicesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Each: "id", "title", "thisDevice".
  Q_PROPERTY(QVariantList devices READ devices NOTIFY changed)
  Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
  Q_PROPERTY(bool limitReached READ limitReached NOTIFY changed)
  Q_PROPERTY(QString limitText READ limitText CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString thisDeviceLabel READ thisDeviceLabel CONSTANT)
  Q_PROPERTY(diz::keys::KeyBackupPrompt* prompt READ prompt CONSTANT)

 public:
  static constexpr int kLimit = 4;

  explicit DevicesController(QObject* parent = nullptr);
  ~DevicesController() override;

  bool loading() const { return m_loading; }
  QVariantList devices() const;
  int count() const { return int(m_devices.size()); }
  QString countLine() const;
  bool limitReached() const { return count() >= kLimit; }
  QString limitText() const;
  QString title() const;
  QString thisDeviceLabel() const;
  KeyBackupPrompt* prompt() const { return m_prompt.get(); }

  Q_INVOKABLE void load();
  Q_INVOKABLE void remove(const QString& id);
  QCoro::Task<void> confirmRemoveDevice(QString id);

 signals:
  void changed();

 private:
  std::unique_ptr<KeyBackupPrompt> m_prompt;
  bool m_loading = true;
  QList<std::pair<QString, QString>> m_devices;  // id, model
  QString m_ownId;
  backend::LifetimeToken m_lifetime{"DevicesController"};
};

}  // namespace diz::keys
