#pragma once

#include "accounts/screens/account_tools.h"

#include <memory>

namespace diz::app {

class SignInComposition;

// The tools of the composed sign-in for the account screens: its account server, and the
// deletion's local clean-up through it. Nothing of a composition that is gone.
accounts::AccountTools accountToolsOf(const std::weak_ptr<SignInComposition>& signIn);

}  // namespace diz::app
