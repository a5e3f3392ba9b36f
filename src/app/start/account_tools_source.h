#pragma once

#include "accounts/screens/account_tools.h"

#include <QPointer>

#include <memory>

namespace diz::accounts {
class PasskeyService;
}

namespace diz::shared {
class SecureCopy;
}

namespace diz::app {

class SignInComposition;

// The tools of the composed sign-in for the account screens: its account server, the
// deletion's local clean-up through it, its external sign-in's re-confirmation and links; the
// app's passkey ceremony and secret copy. Nothing of a
// composition that is gone.
accounts::AccountTools accountToolsOf(const std::weak_ptr<SignInComposition>& signIn,
                                      const QPointer<shared::SecureCopy>& copy,
                                      const std::shared_ptr<accounts::PasskeyService>& passkeys);

}  // namespace diz::app
