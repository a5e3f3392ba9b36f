#include "app/app_parts.h"

#include "accounts/passkeys/passkey_service.h"
#include "shared/client_proof.h"

namespace diz::app {

AppParts::AppParts(QGuiApplication* application)
    : theme(nullptr),
      passwordPrompt(nullptr),
      screenGuard(application),
      screenProtection(screenGuard.channel()),
      secureCopy(screenGuard.channel()),
      homeTab(nullptr),
      signInScreens(accounts::SignInScreens::Parts{}),
      clientProof(std::make_shared<shared::ClientProof>()),
      passkeys(accounts::makeSoftwarePasskeys()) {}

AppParts::~AppParts() = default;

}  // namespace diz::app
