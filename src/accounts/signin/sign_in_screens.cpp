#include "accounts/signin/sign_in_screens.h"

#include "accounts/passkeys/passkey_service.h"
#include "accounts/server/account_api.h"
#include "accounts/signin/login_screen_state.h"
#include "accounts/signin/matrix_login.h"
#include "accounts/signin/sign_in_controller.h"
#include "accounts/twofactor/totp_code_entry.h"
#include "shared/engine_objects.h"

#include <QQmlEngine>
#include <QSslConfiguration>

namespace diz::accounts {

SignInScreens::SignInScreens(Parts parts, QObject* parent) : QObject(parent), m_parts(completed(std::move(parts))) {}

SignInScreens::~SignInScreens() = default;

SignInScreens* SignInScreens::create(QQmlEngine* engine, QJSEngine*) {
  return shared::engineSingletonOf<SignInScreens>(engine);
}

SignInScreens::Parts SignInScreens::completed(Parts parts) const {
  // Nothing listens there: a sign-in before the start composed one fails with a text.
  const QUrl nowhere(QStringLiteral("https://127.0.0.1:1"));
  if (!parts.controller || !parts.api) {
    const auto http = std::make_shared<shared::HttpClient>(QSslConfiguration::defaultConfiguration());
    if (!parts.controller) {
      parts.controller =
          std::make_shared<SignInController>(std::make_shared<MatrixLogin>(http, nowhere), SignInController::Hooks{});
    }
    if (!parts.api) parts.api = std::make_shared<AccountApi>(http, nowhere);
  }
  // Passkeys of their own, as the app makes them, until the start hands over the app's.
  if (!parts.passkeys) parts.passkeys = makeSoftwarePasskeys();
  return parts;
}

void SignInScreens::setParts(Parts parts) {
  m_parts = completed(std::move(parts));
  emit partsChanged();
}

SignInController* SignInScreens::controller() const { return m_parts.controller.get(); }

LoginScreenState* SignInScreens::loginScreen(QObject* owner) {
  auto* state = new LoginScreenState(m_parts.api, *m_parts.passkeys, *m_parts.controller, owner);
  state->setSocialLogin(m_parts.social.get());
  return state;
}

TotpCodeEntry* SignInScreens::totpEntry(QObject* owner) { return new TotpCodeEntry(m_parts.controller.get(), owner); }

UsernameChoiceScreenState* SignInScreens::usernameChoice(QObject* owner, const QString& session) {
  return new UsernameChoiceScreenState(m_parts.api, session, m_parts.showRecoveryCode, owner);
}

ServerRulesPanelState* SignInScreens::rulesPanel(QObject* owner, const QString& spaceId) {
  return new ServerRulesPanelState(spaceId, m_parts.rules, owner);
}

}  // namespace diz::accounts

#include "moc_sign_in_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
