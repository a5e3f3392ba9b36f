#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace diz::accounts {

class AccountApi;
class PasskeyService;
class SignInController;
class SocialLoginService;

// The sign-in screen's state for one visit ("/login"): its fields and their first values, and
// the passkey button's flow (begin at the app server, the passkey ceremony, finish, then the
// token sign-in on the controller). The screen's layout binds to these properties.
class LoginScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made per visit by SignInScreens")
  Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY changed)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
  Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY changed)
  Q_PROPERTY(bool passkeyBusy READ passkeyBusy NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)
  Q_PROPERTY(bool googleBusy READ googleBusy NOTIFY changed)
  Q_PROPERTY(QString googleErrorText READ googleErrorTextOrEmpty NOTIFY changed)
  Q_PROPERTY(bool passwordFormOpen READ passwordFormOpen NOTIFY changed)
  Q_PROPERTY(bool googleAvailable READ googleAvailable NOTIFY changed)
  Q_PROPERTY(bool appleWebAvailable READ appleWebAvailable NOTIFY changed)
  Q_PROPERTY(bool appleBusy READ appleBusy NOTIFY changed)
  Q_PROPERTY(QString appleErrorText READ appleErrorTextOrEmpty NOTIFY changed)
  // The form's texts under its fields after a submit; empty while valid.
  Q_PROPERTY(QString userNameError READ userNameErrorOrEmpty NOTIFY changed)
  Q_PROPERTY(QString passwordError READ passwordErrorOrEmpty NOTIFY changed)

 public:
  static inline const QString kEmptyUserNameText = QStringLiteral("Bitte Benutzername eingeben");
  static inline const QString kNoPasskeyText = QStringLiteral(
      "Für diesen Nutzer ist kein Passkey hinterlegt. Melde dich mit Passwort an und richte in den Einstellungen "
      "einen Passkey ein.");
  static inline const QString kPasskeyFailedText =
      QStringLiteral("Passkey-Anmeldung wurde abgebrochen oder ist fehlgeschlagen.");
  static inline const QString kEmptyPasswordText = QStringLiteral("Bitte Passwort eingeben");

  LoginScreenState(std::shared_ptr<AccountApi> api, PasskeyService& passkeys, SignInController& controller,
                   QObject* parent = nullptr);

  QString userName() const { return m_userName; }
  void setUserName(const QString& name);
  QString password() const { return m_password; }
  void setPassword(const QString& password);
  bool obscurePassword() const { return m_obscurePassword; }
  Q_INVOKABLE void toggleObscurePassword();
  bool passkeyBusy() const { return m_passkeyBusy; }
  std::optional<QString> errorText() const { return m_errorText; }
  QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }
  bool googleBusy() const { return m_googleBusy; }
  QString googleErrorTextOrEmpty() const { return m_googleErrorText.value_or(QString()); }
  bool passwordFormOpen() const { return m_passwordFormOpen; }
  Q_INVOKABLE void openPasswordForm();
  bool googleAvailable() const { return m_googleAvailable; }
  bool appleWebAvailable() const { return m_appleWebAvailable; }
  bool appleBusy() const { return m_appleBusy; }
  QString appleErrorTextOrEmpty() const { return m_appleErrorText.value_or(QString()); }
  // The external sign-ins the server offers, once they are known.
  void setSocialOptions(bool googleAvailable, bool appleWebAvailable);

  // Where the external sign-ins go; none: their buttons stay hidden.
  void setSocialLogin(SocialLoginService* social) { m_social = social; }
  // At first display: which external sign-ins the server offers.
  QCoro::Task<void> loadSocialOptions();
  // The screen opened: the offers are asked for without waiting.
  Q_INVOKABLE void open();
  // The Google or Apple button. A new user's sign-up session is answered, for the user-name
  // screen; a known user is signed in with the token (failures through the controller).
  QCoro::Task<std::optional<QString>> signInWithProvider(bool apple);

  // The passkey button; answers whether the account is ready for use.
  QCoro::Task<bool> signInWithPasskey();
  // The password button: the user name trimmed, the password as typed (only emptiness is
  // checked). A demand for the second factor asks for the code step (totpStepNeeded).
  QCoro::Task<bool> signInWithPassword();

  QString userNameErrorOrEmpty() const { return m_userNameError.value_or(QString()); }
  QString passwordErrorOrEmpty() const { return m_passwordError.value_or(QString()); }

  // The buttons, started without waiting; each does nothing while its flow cannot start.
  Q_INVOKABLE void pressPasskey();
  Q_INVOKABLE void pressPassword();
  Q_INVOKABLE void pressProvider(bool apple);
  // The user-name choice a new external user was sent to is closed: that button is free again.
  Q_INVOKABLE void signUpClosed(bool apple);
  // "Konto erstellen": the controller's error and pending code step go first.
  Q_INVOKABLE void prepareRegistration();

 signals:
  void changed();
  // The server asks for the second factor; the controller keeps name and password for it.
  void totpStepNeeded();
  // No account exists for the external identity: the user-name choice with this session.
  void signUpNeeded(bool apple, const QString& session);

 private:
  // The trimmed user name; none (and the screen's text) when it is empty.
  std::optional<QString> namedUser();

  std::shared_ptr<AccountApi> m_api;
  PasskeyService& m_passkeys;
  SocialLoginService* m_social = nullptr;
  SignInController& m_controller;
  QString m_userName;
  QString m_password;
  bool m_obscurePassword = true;
  bool m_passkeyBusy = false;
  std::optional<QString> m_errorText;
  bool m_googleBusy = false;
  std::optional<QString> m_googleErrorText;
  bool m_passwordFormOpen = false;
  bool m_googleAvailable = false;
  bool m_appleWebAvailable = false;
  bool m_appleBusy = false;
  std::optional<QString> m_appleErrorText;
  std::optional<QString> m_userNameError;
  std::optional<QString> m_passwordError;
  backend::LifetimeToken m_lifetime{"LoginScreenState"};
};

}  // namespace diz::accounts
