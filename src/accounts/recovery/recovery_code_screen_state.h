#pragma once

#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDateTime;

namespace diz::accounts {

// The secure-store key of an account's recovery code, and the record kept there.
QString recoveryCodeStorageKey(const QString& userId);
QString storedRecoveryCodeRecord(const QString& code, const QDateTime& at);

// The last step of a sign-up: the recovery code made on this device is shown once while the
// sign-up completes (the login token signed in, the handle recorded, the code kept in the
// secure store, the key backup made from it). What other areas own comes in through `Parts`.
class RecoveryCodeScreenState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool savedConfirmed READ savedConfirmed WRITE setSavedConfirmed NOTIFY changed)
  Q_PROPERTY(bool settingUp READ settingUp NOTIFY changed)
  Q_PROPERTY(bool accountReady READ accountReady NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)
  Q_PROPERTY(bool backupRunning READ backupRunning NOTIFY changed)
  Q_PROPERTY(bool backupDone READ backupDone NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)

 public:
  struct Parts {
    // SignInController::signInWithJwt; its error text when it answers false.
    std::function<QCoro::Task<bool>(QString token)> signInWithToken;
    std::function<std::optional<QString>()> signInErrorText;
    // The handle (user name in lower case) as account data and display name.
    std::function<QCoro::Task<void>(QString handle)> saveHandle;
    // The account uses one code for the password reset and the key backup.
    std::function<QCoro::Task<void>()> markRecoveryUnified;
    // The code into the secure store under the signed-in account's key.
    std::function<QCoro::Task<void>(QString code)> storeRecoveryCode;
    // The key backup from the normalised code: its text, none when one is made elsewhere.
    std::function<QCoro::Task<std::optional<QString>>(QString normalizedCode)> createKitBackup;
    std::function<void()> clearBackupPrompt;
  };

  RecoveryCodeScreenState(QString recoveryCode, QString loginToken, QString userName,
                          std::optional<QString> accountCode, Parts parts, QObject* parent = nullptr);

  QString recoveryCode() const { return m_recoveryCode; }
  std::optional<QString> accountCode() const { return m_accountCode; }
  bool savedConfirmed() const { return m_savedConfirmed; }
  // Only while no backup runs.
  void setSavedConfirmed(bool confirmed);
  bool settingUp() const { return m_settingUp; }
  bool accountReady() const { return m_accountReady; }
  std::optional<QString> errorText() const { return m_errorText; }
  QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }
  bool backupRunning() const { return m_backupRunning; }
  bool backupDone() const { return m_backupDone; }
  bool canContinue() const { return m_savedConfirmed && m_accountReady && !m_backupRunning; }

  // Runs the whole completion; a retry after a failed sign-in repeats every step.
  QCoro::Task<void> completeSignUp();

 signals:
  void changed();

 private:
  QString m_recoveryCode;
  QString m_loginToken;
  QString m_userName;
  std::optional<QString> m_accountCode;
  Parts m_parts;
  bool m_savedConfirmed = false;
  bool m_settingUp = true;
  bool m_accountReady = false;
  std::optional<QString> m_errorText;
  bool m_backupRunning = false;
  bool m_backupDone = false;
  backend::LifetimeToken m_lifetime{"RecoveryCodeScreenState"};
};

}  // namespace diz::accounts
