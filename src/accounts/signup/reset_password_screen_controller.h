#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <memory>

namespace diz::accounts {
class AccountRecoveryScreenState;
}

namespace diz::signup {

// The password reset's controller ("/recover"): the form's fields and rules, the reset with the
// recovery code (AccountRecoveryScreenState) and the new code a server may hand out, which is
// copied only with the clearing copy.
class ResetPasswordScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString userName MEMBER m_userName NOTIFY fieldsChanged)
  Q_PROPERTY(QString recoveryCode MEMBER m_recoveryCode NOTIFY fieldsChanged)
  Q_PROPERTY(QString newPassword MEMBER m_newPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString confirmation MEMBER m_confirmation NOTIFY fieldsChanged)
  Q_PROPERTY(QString userNameError READ userNameError NOTIFY fieldsChanged)
  Q_PROPERTY(QString recoveryCodeError READ recoveryCodeError NOTIFY fieldsChanged)
  Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY fieldsChanged)
  Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldsChanged)
  Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool done READ done NOTIFY changed)
  Q_PROPERTY(QString newRecoveryCode READ newRecoveryCode NOTIFY changed)

 public:
  explicit ResetPasswordScreenController(QObject* parent = nullptr);
  ~ResetPasswordScreenController() override;

  QString userNameError() const;
  QString recoveryCodeError() const;
  QString newPasswordError() const;
  QString confirmationError() const;
  bool passwordHidden() const;
  bool busy() const;
  QString errorText() const;
  bool done() const;
  // Empty when the server handed out none.
  QString newRecoveryCode() const;
  accounts::AccountRecoveryScreenState& state() const { return *m_state; }

  // Whether every field passes its rule; shows the fields' errors from now on.
  bool validate();
  Q_INVOKABLE void submit();
  Q_INVOKABLE void togglePasswordHidden();
  Q_INVOKABLE void copyNewRecoveryCode();

 signals:
  void changed();
  void fieldsChanged();
  void copied();

 private:
  std::unique_ptr<accounts::AccountRecoveryScreenState> m_state;
  QString m_userName;
  QString m_recoveryCode;
  QString m_newPassword;
  QString m_confirmation;
  bool m_validated = false;
};

}  // namespace diz::signup
