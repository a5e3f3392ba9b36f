#pragma once

#include <QtQml/qqmlregistration.h>
#include "accounts/signup/recovery_code_screen_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace diz::accounts {
class PasskeyService;
class RegisterScreenState;
}  // namespace diz::accounts

namespace diz::signup {

// The registration screen's controller ("/register"): the form's fields and their rules, the
// challenge line, the register button's flow (RegisterScreenState) and, once the server took
// the account, the recovery-code screen's controller that the screen shows on top.
class RegisterScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString userName MEMBER m_userName NOTIFY fieldsChanged)
  Q_PROPERTY(QString inviteCode MEMBER m_inviteCode NOTIFY fieldsChanged)
  Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
  Q_PROPERTY(QString confirmation MEMBER m_confirmation NOTIFY fieldsChanged)
  Q_PROPERTY(QString honeypot MEMBER m_honeypot NOTIFY fieldsChanged)
  Q_PROPERTY(QString userNameError READ userNameError NOTIFY fieldsChanged)
  Q_PROPERTY(QString inviteCodeError READ inviteCodeError NOTIFY fieldsChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldsChanged)
  Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldsChanged)
  Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
  Q_PROPERTY(bool confirmationHidden READ confirmationHidden NOTIFY changed)
  Q_PROPERTY(bool started READ started NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool challengeLoading READ challengeLoading NOTIFY changed)
  Q_PROPERTY(bool challengeHeld READ challengeHeld NOTIFY changed)
  Q_PROPERTY(bool challengeFailed READ challengeFailed NOTIFY changed)
  Q_PROPERTY(QString challengeFailureText READ challengeFailureText NOTIFY changed)
  Q_PROPERTY(bool inviteRequired READ inviteRequired NOTIFY changed)
  Q_PROPERTY(bool canRegister READ canRegister NOTIFY changed)
  Q_PROPERTY(diz::signup::RecoveryCodeScreenController* recoveryScreen READ recoveryScreen NOTIFY changed)

 public:
  explicit RegisterScreenController(QObject* parent = nullptr);
  ~RegisterScreenController() override;

  // A field's error is shown once the form was validated; empty while it has none.
  QString userNameError() const;
  QString inviteCodeError() const;
  QString passwordError() const;
  QString confirmationError() const;
  bool passwordHidden() const { return m_passwordHidden; }
  bool confirmationHidden() const { return m_confirmationHidden; }
  bool started() const { return m_started; }
  bool busy() const;
  QString errorText() const;
  bool challengeLoading() const;
  bool challengeHeld() const;
  bool challengeFailed() const;
  QString challengeFailureText() const;
  bool inviteRequired() const;
  bool canRegister() const;
  RecoveryCodeScreenController* recoveryScreen() const { return m_recoveryScreen; }
  accounts::RegisterScreenState& state() const { return *m_state; }

  // The screen's first display: after one turn of the event loop the form, then the challenge.
  Q_INVOKABLE void start();
  Q_INVOKABLE void loadChallenge();
  // Validates the form and, when it passes and a challenge is held, registers.
  Q_INVOKABLE void submit();
  Q_INVOKABLE void togglePasswordHidden();
  Q_INVOKABLE void toggleConfirmationHidden();
  // Whether every field passes its rule; shows the fields' errors from now on.
  bool validate();

 signals:
  void changed();
  void fieldsChanged();

 private:
  // Held for the state, which uses them by reference.
  std::shared_ptr<accounts::PasskeyService> m_passkeys;
  std::unique_ptr<accounts::RegisterScreenState> m_state;
  QString m_userName;
  QString m_inviteCode;
  QString m_password;
  QString m_confirmation;
  QString m_honeypot;
  bool m_validated = false;
  bool m_passwordHidden = true;
  bool m_confirmationHidden = true;
  bool m_started = false;
  QPointer<RecoveryCodeScreenController> m_recoveryScreen;
};

}  // namespace diz::signup
