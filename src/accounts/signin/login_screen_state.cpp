/*
 * Holds the sign-in screen's state and runs its password, passkey and external sign-in flows. The
 * press methods start these coroutines detached; each flow awaits its service and leaves the
 * actual sign-in to the shared SignInController, whose busy() also blocks new presses. State
 * changes reach the layout through one common changed signal. The screen can close while a request
 * runs, so the flows check a LifetimeGuard after suspending and before they touch members again.
 */
#include "accounts/signin/login_screen_state.h"

#include "accounts/passkeys/passkey_service.h"
#include "accounts/server/account_api.h"
#include "accounts/signin/sign_in_controller.h"
#include "accounts/signin/social_login_service.h"
#include "backend/base/detached_task.h"
#include "base/text.h"

namespace diz::accounts {

LoginScreenState::LoginScreenState(std::shared_ptr<AccountApi> api, PasskeyService& passkeys,
                                   SignInController& controller, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_passkeys(passkeys), m_controller(controller) {}

void LoginScreenState::setUserName(const QString& name) {
  // An unchanged value sends no signal, so a field that writes its own text back does not set off
  // another round.
  if (name == m_userName) return;
  m_userName = name;
  emit changed();
}

void LoginScreenState::setPassword(const QString& password) {
  if (password == m_password) return;
  m_password = password;
  emit changed();
}

void LoginScreenState::toggleObscurePassword() {
  m_obscurePassword = !m_obscurePassword;
  emit changed();
}

void LoginScreenState::openPasswordForm() {
  m_passwordFormOpen = true;
  emit changed();
}

void LoginScreenState::setSocialOptions(bool googleAvailable, bool appleWebAvailable) {
  m_googleAvailable = googleAvailable;
  m_appleWebAvailable = appleWebAvailable;
  emit changed();
}

std::optional<QString> LoginScreenState::namedUser() {
  const QString name = m_userName.trimmed();
  if (!name.isEmpty()) return name;
  // This is the text for the whole screen, used by the passkey flow; signInWithPassword puts the
  // same words under the field through m_userNameError.
  m_errorText = kEmptyUserNameText;
  emit changed();
  return std::nullopt;
}

QCoro::Task<bool> LoginScreenState::signInWithPassword() {
  const QString name = m_userName.trimmed();
  // Both fields are judged before returning, so two empty fields show two messages, and a field
  // filled since the last try loses its old one.
  m_userNameError = name.isEmpty() ? std::optional<QString>(kEmptyUserNameText) : std::nullopt;
  m_passwordError = m_password.isEmpty() ? std::optional<QString>(kEmptyPasswordText) : std::nullopt;
  emit changed();
  // The messages are already published here, so they appear even while the controller is busy;
  // only the request is held back.
  if (m_userNameError || m_passwordError || m_controller.busy()) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const bool ready = co_await m_controller.signInWithPassword(name, m_password);
  guard.check();
  if (m_controller.totpRequired()) emit totpStepNeeded();
  co_return ready;
}

void LoginScreenState::open() { backend::startDetached(loadSocialOptions()); }

void LoginScreenState::pressPasskey() {
  // The check belongs here because signInWithPasskey does not look at the busy flags itself; a
  // double press would start two ceremonies.
  if (m_passkeyBusy || m_controller.busy()) return;
  backend::startDetached(signInWithPasskey());
}

// Needs no check of its own: signInWithPassword stops when the controller is busy.
void LoginScreenState::pressPassword() { backend::startDetached(signInWithPassword()); }

void LoginScreenState::pressProvider(bool apple) {
  // Of the two provider flags only the pressed one counts: while a new Google user is choosing a
  // name, the Apple button still works.
  if (m_controller.busy() || m_passkeyBusy || (apple ? m_appleBusy : m_googleBusy)) return;
  backend::startDetached(signInWithProvider(apple));
}

// Counterpart to signUpNeeded: signInWithProvider leaves the flag set in that case, and
// pressProvider refuses this button until it is cleared here.
void LoginScreenState::signUpClosed(bool apple) {
  (apple ? m_appleBusy : m_googleBusy) = false;
  emit changed();
}

void LoginScreenState::prepareRegistration() { m_controller.clearSignInState(); }

QCoro::Task<void> LoginScreenState::loadSocialOptions() {
  if (m_social == nullptr) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  SocialLoginService* social = m_social;
  const bool google = co_await social->googleAvailable();
  guard.check();
  const bool appleWeb = co_await social->appleWebAvailable();
  guard.check();
  // Both answers are applied together, so the two buttons appear with a single signal; if either
  // question throws, neither flag changes.
  setSocialOptions(google, appleWeb);
}

QCoro::Task<std::optional<QString>> LoginScreenState::signInWithProvider(bool apple) {
  if (m_social == nullptr) co_return std::nullopt;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  (apple ? m_appleBusy : m_googleBusy) = true;
  (apple ? m_appleErrorText : m_googleErrorText).reset();
  emit changed();
  SocialLoginService* social = m_social;
  std::optional<SocialLoginOutcome> outcome;
  std::optional<QString> failure;
  try {
    if (apple) {
      outcome = co_await social->appleSignIn();
    } else {
      outcome = co_await social->googleSignIn();
    }
  } catch (const backend::ObjectGone&) {
    // Passed on ahead of the general handler, which would otherwise turn the end of this object
    // into an error text and carry on.
    throw;
  } catch (const ApiRequestError& refused) {
    failure = refused.message();
  } catch (...) {
    failure = apple ? QStringLiteral("Apple-Anmeldung fehlgeschlagen. Bitte erneut versuchen.")
                    : QStringLiteral("Google-Anmeldung fehlgeschlagen. Bitte erneut versuchen.");
  }
  guard.check();
  std::optional<QString> signUpSession;
  // `outcome` is set whenever `failure` is not, so the branches below may dereference it.
  if (failure) {
    (apple ? m_appleErrorText : m_googleErrorText) = failure;
  } else if (outcome->isNewUser()) {
    signUpSession = outcome->session;
  } else {
    const QString token = outcome->jwt.value_or(QString());
    co_await m_controller.signInWithJwt(token);
    guard.check();
  }
  if (signUpSession) {
    // The button stays busy until the user-name choice is closed.
    emit changed();
    emit signUpNeeded(apple, *signUpSession);
    co_return signUpSession;
  }
  (apple ? m_appleBusy : m_googleBusy) = false;
  emit changed();
  co_return signUpSession;
}

QCoro::Task<bool> LoginScreenState::signInWithPasskey() {
  // The name is checked before the busy flag is set, so this early return has nothing to reset.
  const std::optional<QString> name = namedUser();
  if (!name) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_passkeyBusy = true;
  m_errorText.reset();
  emit changed();
  // The local shared pointer keeps the API object alive across the awaits even if this screen
  // state is destroyed.
  const std::shared_ptr<AccountApi> api = m_api;
  std::optional<QString> token;
  std::optional<QString> failure;
  try {
    const CeremonyStart begun = co_await api->passkeyLoginBegin(*name);
    // m_passkeys is a member, so the check must come before the next line uses it.
    guard.check();
    const Json assertion = co_await m_passkeys.signIn(begun.options);
    guard.check();
    // The session from the begin answer goes back with the assertion, so the server can match it
    // to the ceremony it started.
    const Json finished = co_await api->passkeyLoginFinish(begun.session, assertion);
    token = finished.contains("jwt") && finished["jwt"].is_string() ? toQString(finished["jwt"].get<std::string>())
                                                                    : QString();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const ApiRequestError& refused) {
    // A user without a passkey gets a text that points to the password; other refusals show the
    // server's own message.
    failure = refused.errcode() == QLatin1String("M_NO_CREDENTIALS") ? kNoPasskeyText : refused.message();
  } catch (...) {
    failure = kPasskeyFailedText;
  }
  guard.check();
  // `failure` and `token` exclude each other: an exception leaves `token` unset, so the sign-in
  // below is skipped and `ready` stays false.
  if (failure) m_errorText = failure;
  bool ready = false;
  // The token sign-in reports its failures through the controller's error text.
  if (token) ready = co_await m_controller.signInWithJwt(*token);
  guard.check();
  // Cleared only after the token sign-in, so the button stays busy through the whole flow; refused
  // and failed ceremonies pass here too.
  m_passkeyBusy = false;
  emit changed();
  co_return ready;
}

}  // namespace diz::accounts

#include "moc_login_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
