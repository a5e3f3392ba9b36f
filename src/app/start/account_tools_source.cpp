/*
 * Builds a set of callbacks whose captures decide how long each object behind them lives. The
 * sign-in composition is held weakly by the deletion callback, while the passkey and social
 * sign-in services are shared and stay alive as long as the callbacks do. A callback whose service
 * is absent is left unassigned.
 */
#include "app/start/account_tools_source.h"

#include "accounts/passkeys/passkey_service.h"
#include "accounts/signin/social_login_service.h"
#include "app/start/sign_in_composition.h"
#include "shared/secure_copy.h"

namespace diz::app {

accounts::AccountTools accountToolsOf(const std::weak_ptr<SignInComposition>& signIn,
                                      const QPointer<shared::SecureCopy>& copy,
                                      const std::shared_ptr<accounts::PasskeyService>& passkeys) {
  accounts::AccountTools tools;
  const std::shared_ptr<SignInComposition> held = signIn.lock();
  // With the composition gone even the copy and passkey tools are left out, although they do not
  // depend on it.
  if (!held) return tools;
  tools.copySecret = [copy](QString text) { return shared::copySecretWhileAlive(copy, std::move(text)); };
  if (passkeys) {
    tools.ceremony.createCredential = [passkeys](Json options) {
      return passkeys->createCredential(std::move(options));
    };
  }
  tools.server = held->accountServer();
  // Captures the weak pointer, not held, so the tools do not prolong the composition's life. The
  // lock is taken when the deletion finishes, and the local shared pointer keeps the composition
  // alive across the co_await; if it is gone by then, the task completes without doing anything.
  tools.deletion.finishAccountDeletion = [signIn]() -> QCoro::Task<void> {
    const std::shared_ptr<SignInComposition> composition = signIn.lock();
    if (composition) co_await composition->discardDeletedAccount();
  };
  // The provider's re-confirmation and the links run on the composition's external sign-in,
  // which lives as long as the app.
  const std::shared_ptr<accounts::SocialLoginService> social = held->social();
  if (social) {
    tools.deletion.reauthWithProvider = [social](const QString& provider, QString accessToken) {
      // Only the exact text "apple" takes the Apple path; any other provider name goes to Google.
      return provider == QLatin1String("apple") ? social->reauthWithApple(std::move(accessToken))
                                                : social->reauthWithGoogle(std::move(accessToken));
    };
    tools.linking.linkWithGoogle = [social](QString accessToken) {
      return social->linkWithGoogle(std::move(accessToken));
    };
    tools.linking.linkWithApple = [social](QString accessToken) {
      return social->linkWithApple(std::move(accessToken));
    };
    tools.linking.googleAvailable = [social] { return social->googleAvailable(); };
    tools.linking.appleWebAvailable = [social] { return social->appleWebAvailable(); };
  }
  return tools;
}

}  // namespace diz::app
