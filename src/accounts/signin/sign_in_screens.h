#pragma once

#include "accounts/signin/login_screen_state.h"
#include "accounts/signin/server_rules_panel_state.h"
#include "accounts/signin/sign_in_controller.h"
#include "accounts/signin/username_choice_state.h"
#include "accounts/twofactor/totp_code_entry.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace diz::accounts {

class AccountApi;
class PasskeyService;
class SocialLoginService;

// Where the sign-in screens get their states: one per visit, owned by the screen that asks
// (its QObject child, so it goes with the screen and a late answer finds it gone). The
// composition root makes it; the start fills the parts once the sign-in is composed; before that
// (and in tests of the screens alone) the screens get states over a controller of their own that
// reaches no server.
class SignInScreens : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(diz::accounts::SignInController* controller READ controller NOTIFY partsChanged)

 public:
  struct Parts {
    std::shared_ptr<SignInController> controller;
    std::shared_ptr<AccountApi> api;
    // The app's passkeys; empty: none, a passkey sign-in fails with its text.
    std::shared_ptr<PasskeyService> passkeys;
    // Empty: no external sign-ins offered.
    std::shared_ptr<SocialLoginService> social;
    // The recovery-code screen in place of the user-name choice.
    UsernameChoiceScreenState::ShowRecoveryCode showRecoveryCode;
    // The space features behind the rules panel.
    ServerRulesPanelState::Parts rules;
  };

  // The composition root makes the app's one and hands it to each engine; not
  // default-constructible, so that QML takes that one through create().
  explicit SignInScreens(Parts parts, QObject* parent = nullptr);
  ~SignInScreens() override;

  // The engine's singleton is the one its composition root handed it.
  static SignInScreens* create(QQmlEngine* engine, QJSEngine* script);

  void setParts(Parts parts);
  SignInController* controller() const;

  Q_INVOKABLE diz::accounts::LoginScreenState* loginScreen(QObject* owner);
  Q_INVOKABLE diz::accounts::TotpCodeEntry* totpEntry(QObject* owner);
  Q_INVOKABLE diz::accounts::UsernameChoiceScreenState* usernameChoice(QObject* owner, const QString& session);
  Q_INVOKABLE diz::accounts::ServerRulesPanelState* rulesPanel(QObject* owner, const QString& spaceId);

 signals:
  void partsChanged();

 private:
  // The parts with what is missing made up: a controller and account API that reach nothing.
  Parts completed(Parts parts) const;

  Parts m_parts;
};

}  // namespace diz::accounts
