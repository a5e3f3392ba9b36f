#pragma once

#include "sign_up_services.h"

#include <QUrl>

#include <memory>

namespace diz::accounts {
struct AccountServer;
}

namespace diz::app {

class SignInComposition;

// The sign-up screens' services as the app composes them: the account endpoints on the home
// server's host, the sign-in controller's token sign-in, the handle and the unified-code flag
// written to the installed backend's account data, and the code kept in the secure store under
// the signed-in account's key. The key backup from the code comes with the key-backup area; until
// then none is made and the screen shows its warning line.
signup::SignUpServices signUpServicesOf(const accounts::AccountServer& server,
                                        const std::shared_ptr<SignInComposition>& composition);

}  // namespace diz::app
