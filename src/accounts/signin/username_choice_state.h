#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace diz::accounts {

class AccountApi;

// What a new account made through an external sign-in hands to the recovery-code screen.
struct SocialSignUpResult {
  QString recoveryCode;
  QString jwt;
  QString userName;
  std::optional<QString> serverRecoveryCode;
};

// The user-name choice after an external sign-in found no account: the name is sent with the
// sign-up session and the verifier of a recovery code made on this device (a new one each try).
class UsernameChoiceScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made per visit by SignInScreens")
  Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY changed)
  Q_PROPERTY(QString fieldError READ fieldErrorOrEmpty NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)

 public:
  // Makes the recovery-code screen's controller for the new account, as a child of the given
  // parent; none when no such screen can be shown.
  using ShowRecoveryCode = std::function<QObject*(const SocialSignUpResult&, QObject* parent)>;

  UsernameChoiceScreenState(std::shared_ptr<AccountApi> api, QString signUpSession, ShowRecoveryCode showRecoveryCode,
                            QObject* parent = nullptr);

  QString userName() const { return m_userName; }
  void setUserName(const QString& name);
  QString fieldErrorOrEmpty() const { return m_fieldError.value_or(QString()); }
  bool busy() const { return m_busy; }
  std::optional<QString> errorText() const { return m_errorText; }
  QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }

  // The button and the field's "done".
  Q_INVOKABLE void submit();
  // Answers the new account, or none (the field's or the box's text says why).
  QCoro::Task<std::optional<SocialSignUpResult>> submitName();

 signals:
  void changed();
  // The new account's recovery-code screen is to take this page's place; it is this state's child.
  void recoveryScreenReady(QObject* screen);

 private:
  std::shared_ptr<AccountApi> m_api;
  const QString m_signUpSession;
  ShowRecoveryCode m_showRecoveryCode;
  QString m_userName;
  std::optional<QString> m_fieldError;
  bool m_busy = false;
  std::optional<QString> m_errorText;
  backend::LifetimeToken m_lifetime{"UsernameChoiceScreenState"};
};

}  // namespace diz::accounts
