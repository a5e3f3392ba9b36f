#pragma once

#include "accounts/manage/account_deletion_state.h"
#include "accounts/manage/linked_accounts_state.h"
#include "accounts/passkeys/passkeys_state.h"
#include "accounts/server/account_management_api.h"
#include "accounts/signin/screen_hooks.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::accounts {

// What the account screens of a signed-in account work with: where their requests go, the
// snack bar, the navigation and the error texts, the passkey ceremony, the deletion's further parts, the
// secret copy and the share sheet. The confirmation is each screen's own dialog.
struct AccountTools {
  // None: no request is sent (no account server is known yet).
  std::optional<AccountServer> server;
  ScreenHooks hooks;
  PasskeysState::Ceremony ceremony;
  AccountDeletionParts deletion;
  // The external sign-ins' link flows and what the server offers; empty: nothing can be linked.
  LinkedAccountsState::Flows linking;
  // A secret put on the clipboard and cleared again; empty: nothing is copied.
  std::function<QCoro::Task<void>(QString text)> copySecret;
  // The platform's share sheet with the text; empty: nothing is shared.
  std::function<void(QString text)> share;
};

// Where the screens' controllers get their tools from when they are built: the composition root
// fills it once the sign-in is composed. Unfilled: no account server (withAppDefaults adds the
// rest).
void setAccountToolsSource(std::function<AccountTools()> source);
AccountTools currentAccountTools();
// What a screen gets where a source leaves a hook empty: the snack bar, the error texts, the
// navigation of the engine that built `screen` and the installed backend's token (none without a
// backend or an account server); the secret copy is the source's (the app's SecureCopy).
AccountTools withAppDefaults(AccountTools tools, const QObject* screen = nullptr);

}  // namespace diz::accounts
