#pragma once

#include "accounts/recovery/recovery_code_screen_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace diz::signup {

// Whether a recovery-code screen is open: the router keeps "/register" for it, although the
// account signed in meanwhile.
bool recoveryCodeScreenShown();

// The recovery-code screen's controller: the state of the sign-up's completion, the backup
// line the screen shows, and the copies of the codes (always the clearing copy).
class RecoveryCodeScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the registration screen")
  Q_PROPERTY(QString recoveryCode READ recoveryCode CONSTANT)
  Q_PROPERTY(QString accountCode READ accountCode CONSTANT)
  Q_PROPERTY(bool hasAccountCode READ hasAccountCode CONSTANT)
  Q_PROPERTY(bool savedConfirmed READ savedConfirmed WRITE setSavedConfirmed NOTIFY changed)
  Q_PROPERTY(bool settingUp READ settingUp NOTIFY changed)
  Q_PROPERTY(bool accountReady READ accountReady NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool backupRunning READ backupRunning NOTIFY changed)
  Q_PROPERTY(BackupLine backupLine READ backupLine NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)

 public:
  enum class BackupLine { None, Running, Done, Failed };
  Q_ENUM(BackupLine)

  RecoveryCodeScreenController(QString recoveryCode, QString loginToken, QString userName,
                               std::optional<QString> accountCode, accounts::RecoveryCodeScreenState::Parts parts,
                               QObject* parent = nullptr);
  ~RecoveryCodeScreenController() override;

  QString recoveryCode() const { return m_state->recoveryCode(); }
  QString accountCode() const { return m_state->accountCode().value_or(QString()); }
  bool hasAccountCode() const { return !accountCode().isEmpty(); }
  bool savedConfirmed() const { return m_state->savedConfirmed(); }
  void setSavedConfirmed(bool confirmed) { m_state->setSavedConfirmed(confirmed); }
  bool settingUp() const { return m_state->settingUp(); }
  bool accountReady() const { return m_state->accountReady(); }
  QString errorText() const { return m_state->errorTextOrEmpty(); }
  bool backupRunning() const { return m_state->backupRunning(); }
  BackupLine backupLine() const;
  bool canContinue() const { return m_state->canContinue(); }
  accounts::RecoveryCodeScreenState& state() const { return *m_state; }

  // The completion, once per screen: later calls do nothing.
  Q_INVOKABLE void start();
  // After a failed sign-in: every step again.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void copyRecoveryCode();
  Q_INVOKABLE void copyAccountCode();

 signals:
  void changed();
  // A code went onto the clipboard.
  void copied();

 private:
  void copy(const QString& secret);

  std::unique_ptr<accounts::RecoveryCodeScreenState> m_state;
  bool m_started = false;
};

}  // namespace diz::signup
