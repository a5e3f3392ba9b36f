#pragma once

#include "accounts/manage/account_deletion_state.h"
#include "accounts/passkeys/passkeys_state.h"
#include "accounts/server/account_management_api.h"
#include "accounts/signin/screen_hooks.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::accounts {
class PasskeyService;
}

namespace diz::shared {
class SecureCopy;
}

namespace diz::app {

class SignInComposition;

// What the account screens of a signed-in account work with: where their requests go, the app's
// snack bar, router and error texts, the passkey ceremony, the deletion's further parts, the
// secret copy and the share sheet. The confirmation is each screen's own dialog.
struct AccountTools {
  // None: no request is sent (no account server is known yet).
  std::optional<accounts::AccountServer> server;
  accounts::ScreenHooks hooks;
  accounts::PasskeysState::Ceremony ceremony;
  accounts::AccountDeletionParts deletion;
  // A secret put on the clipboard and cleared again; empty: nothing is copied.
  std::function<QCoro::Task<void>(QString text)> copySecret;
  // The platform's share sheet with the text; empty: nothing is shared.
  std::function<void(QString text)> share;
};

// Where the screens' controllers get their tools from when they are built: the composition root
// fills it once the sign-in is composed. Unfilled: the app's snack bar, router and error texts,
// the installed backend's token (none without a backend) and no account server.
void setAccountToolsSource(std::function<AccountTools()> source);
AccountTools currentAccountTools();
// The tools of the composed sign-in: its account server, and the deletion's local clean-up
// through it; the app's passkey ceremony and secret copy. Nothing of a composition that is gone.
AccountTools accountToolsOf(const std::weak_ptr<SignInComposition>& signIn, const QPointer<shared::SecureCopy>& copy,
                            const std::shared_ptr<accounts::PasskeyService>& passkeys);
// What the app fills in where a source leaves a hook empty.
AccountTools withAppDefaults(AccountTools tools);

}  // namespace diz::app
