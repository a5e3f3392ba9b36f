#pragma once

#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace diz::log {
class DebugLog;
}

namespace diz::accounts {

class AccountApi;

// The recovery screen's state for one visit ("/recover"): the password reset with the recovery
// code: its verifier first, the code itself only when the server refuses the verifier (403).
class AccountRecoveryScreenState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)
  Q_PROPERTY(bool resetDone READ resetDone NOTIFY changed)
  Q_PROPERTY(bool obscurePasswords READ obscurePasswords NOTIFY changed)

 public:
  static inline const QString kNotPossibleText = QStringLiteral(
      "Wiederherstellung nicht möglich. Entweder stimmt der Code nicht — oder für dieses Konto wurde nie einer "
      "hinterlegt. Im zweiten Fall hilft nur der Betreiber weiter; über die App gibt es dann keinen Weg zurück ins "
      "Konto.");

  // `userErrorText`: the general text of a failure that is no refusal; its own text when empty.
  AccountRecoveryScreenState(std::shared_ptr<AccountApi> api,
                             std::function<QString(const std::exception_ptr&)> userErrorText = {},
                             log::DebugLog* log = nullptr, QObject* parent = nullptr);

  bool busy() const { return m_busy; }
  std::optional<QString> errorText() const { return m_errorText; }
  QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }
  bool resetDone() const { return m_resetDone; }
  // The code that replaces the used one, none when the server sent none.
  std::optional<QString> newRecoveryCode() const { return m_newRecoveryCode; }
  bool obscurePasswords() const { return m_obscurePasswords; }
  Q_INVOKABLE void toggleObscurePasswords();

  QCoro::Task<void> recover(QString userName, QString recoveryCode, QString newPassword);

 signals:
  void changed();

 private:
  std::shared_ptr<AccountApi> m_api;
  std::function<QString(const std::exception_ptr&)> m_userErrorText;
  log::DebugLog* m_log;
  bool m_busy = false;
  std::optional<QString> m_errorText;
  bool m_resetDone = false;
  std::optional<QString> m_newRecoveryCode;
  bool m_obscurePasswords = true;
  backend::LifetimeToken m_lifetime{"AccountRecoveryScreenState"};
};

}  // namespace diz::accounts
