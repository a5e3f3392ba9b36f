/*
 * Supplies the account screens with their tools: a source held for the process builds them from
 * the composed sign-in, and withAppDefaults fills the hooks it left empty. The tools are built
 * anew at each request, so a source set later reaches only controllers made after it.
 */
#include "app/account/account_tools.h"

#include "accounts/passkeys/passkey_service.h"
#include "accounts/server/account_server.h"
#include "app/router/router.h"
#include "app/start/sign_in_composition.h"
#include "app/text/snack_bar.h"
#include "app/text/user_error_text.h"
#include "backend/composition/diz_backend.h"
#include "shared/secure_copy.h"

namespace diz::app {

namespace {

std::function<AccountTools()>& source() {
  static std::function<AccountTools()> held;
  return held;
}

}  // namespace

void setAccountToolsSource(std::function<AccountTools()> from) { source() = std::move(from); }

// Running this twice changes nothing further, since only empty hooks are filled. The token is the
// exception: without a server it is replaced by one that answers none, even if the source had set
// its own.
AccountTools withAppDefaults(AccountTools tools) {
  accounts::ScreenHooks& hooks = tools.hooks;
  if (!hooks.snackBar) hooks.snackBar = [](const QString& text) { SnackBarHost::instance().show(text); };
  if (!hooks.errorText) hooks.errorText = [](const std::exception_ptr& error) { return userErrorText(error); };
  if (!hooks.replaceRoute) hooks.replaceRoute = [](const QString& route) { Router::instance().go(route); };
  if (!tools.server) {
    // Without a server to send to, the screens are signed out.
    hooks.accessToken = [] { return std::optional<QString>(); };
  } else if (!hooks.accessToken) {
    // The backend is looked up at each call, so tools built before it is installed find its token
    // later.
    hooks.accessToken = []() -> std::optional<QString> {
      if (!backend::DizBackend::isInstalled()) return std::nullopt;
      return accounts::currentAccessToken();
    };
  }
  return tools;
}

AccountTools accountToolsOf(const std::weak_ptr<SignInComposition>& signIn, const QPointer<shared::SecureCopy>& copy,
                            const std::shared_ptr<accounts::PasskeyService>& passkeys) {
  AccountTools tools;
  // This lock lasts only while the tools are built; the deletion callback keeps the weak pointer,
  // so tools held by a screen don't keep the composition alive.
  const std::shared_ptr<SignInComposition> held = signIn.lock();
  if (!held) return tools;
  tools.copySecret = [copy](QString text) { return shared::copySecretWhileAlive(copy, std::move(text)); };
  if (passkeys) {
    tools.ceremony.createCredential = [passkeys](Json options) {
      return passkeys->createCredential(std::move(options));
    };
  }
  tools.server = held->accountServer();
  tools.deletion.finishAccountDeletion = [signIn]() -> QCoro::Task<void> {
    // The lock is held across the await, so the composition stays until its clean-up has ended.
    const std::shared_ptr<SignInComposition> composition = signIn.lock();
    if (composition) co_await composition->discardDeletedAccount();
  };
  return tools;
}

AccountTools currentAccountTools() {
  const std::function<AccountTools()> from = source();
  return withAppDefaults(from ? from() : AccountTools{});
}

}  // namespace diz::app
