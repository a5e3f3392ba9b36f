#pragma once

#include "accounts/signup/sign_up_services.h"

#include <QUrl>

#include <memory>

namespace diz::accounts {
struct AccountServer;
}

namespace diz::app {

struct AppParts;
class SignInComposition;

// The sign-up screens' services as the app composes them: the account endpoints on the home
// server's host, the sign-in controller's token sign-in, the handle and the unified-code flag
// written to the installed backend's account data, and the code kept in the secure store under
// the signed-in account's key, and the message key backup made from the code by the installed
// backend's crypto service.
// The app's passkeys and its clearing secret copy come from its parts.
signup::SignUpServices signUpServicesOf(const accounts::AccountServer& server,
                                        const std::shared_ptr<SignInComposition>& composition, AppParts& app);

}  // namespace diz::app
