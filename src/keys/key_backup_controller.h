#pragma once

#include "backend/base/backend_enums.h"
#include "backend/base/lifetime_token.h"
#include "keys/key_backup_prompt.h"
#include "keys/key_backup_services.h"
#include "keys/recovery_key_presenter.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace diz::keys {

// The key backup screen ("/security/key-backup"): whether the account has a key backup and this
// device opened it, and its four actions: set up, renew with a new key, restore from a typed key
// and show the recovery code kept here. Every action shows the screen busy, and its failure in
// the error box.
class KeyBackupController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  // "none", "locked" or "ready".
  Q_PROPERTY(QString stateName READ stateName NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(bool showsKeyUnknownLine READ showsKeyUnknownLine NOTIFY changed)
  // This device holds no signing identity yet: its own other devices are unverified here.
  Q_PROPERTY(bool showsNoIdentityLine READ showsNoIdentityLine NOTIFY changed)
  Q_PROPERTY(bool hasStoredCode READ hasStoredCode NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  Q_PROPERTY(diz::keys::KeyBackupPrompt* prompt READ prompt CONSTANT)
  Q_PROPERTY(diz::keys::RecoveryKeyPresenter* keyPresenter READ keyPresenter CONSTANT)
  // The stored code while its dialog is shown (after the owner's check); empty otherwise.
  Q_PROPERTY(QString shownCode READ shownCode NOTIFY changed)

 public:
  static constexpr std::chrono::seconds kRenewLimit{90};

  explicit KeyBackupController(QObject* parent = nullptr);
  ~KeyBackupController() override;

  bool loading() const { return m_loading; }
  bool ready() const { return m_ready; }
  backend::DizBackupState backupState() const { return m_backupState; }
  QString stateName() const;
  QString statusText() const;
  bool hasSigningIdentity() const { return m_hasSigningIdentity; }
  std::optional<bool> unifiedMarker() const { return m_unifiedMarker; }
  std::optional<QString> storedCode() const { return m_storedCode; }
  bool hasStoredCode() const { return m_storedCode.has_value(); }
  // Ready, and no stored code or no marker: the device does not know the key yet.
  bool showsKeyUnknownLine() const;
  bool showsNoIdentityLine() const { return !m_loading && !m_identityHere; }
  QString errorText() const { return m_errorText.value_or(QString()); }
  QVariantMap texts() const;
  KeyBackupPrompt* prompt() const { return m_prompt.get(); }
  RecoveryKeyPresenter* keyPresenter() const { return m_keyPresenter.get(); }
  QString shownCode() const { return m_shownCode; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void setUpBackup();
  Q_INVOKABLE void renewBackup();
  Q_INVOKABLE void restoreFromKey();
  Q_INVOKABLE void revealRecoveryCode();
  Q_INVOKABLE void copyShownCode();
  Q_INVOKABLE void closeShownCode();
  Q_INVOKABLE void copyNewKey();

  QCoro::Task<void> load();
  QCoro::Task<void> setUp();
  QCoro::Task<void> renew();
  QCoro::Task<void> restore();
  QCoro::Task<void> showRecoveryCode();
  // The typed confirmation word of a device that cannot check its owner.
  static bool isRenewalWord(const QString& text);

 signals:
  void changed();

 private:
  QCoro::Task<bool> confirmRenewal();
  QCoro::Task<bool> repairSigningIdentity();
  QCoro::Task<std::optional<QString>> askPassword();
  QCoro::Task<std::optional<QString>> askRecoveryKey();
  QCoro::Task<void> showRecoveryKey(QString key);
  void reportError(const QString& step, const std::exception_ptr& error);
  void setBusy(bool busy);

  std::unique_ptr<KeyBackupPrompt> m_prompt;
  std::unique_ptr<RecoveryKeyPresenter> m_keyPresenter;
  bool m_loading = true;
  bool m_ready = false;
  backend::DizBackupState m_backupState = backend::DizBackupState::none;
  bool m_hasSigningIdentity = true;
  bool m_identityHere = true;
  std::optional<bool> m_unifiedMarker;
  std::optional<QString> m_storedCode;
  std::optional<QString> m_errorText;
  QString m_shownCode;
  backend::LifetimeToken m_lifetime{"KeyBackupController"};
};

}  // namespace diz::keys
