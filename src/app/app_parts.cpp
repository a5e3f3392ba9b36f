#include "app/app_parts.h"

#include "accounts/passkeys/passkey_service.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/screens/plugin_screens.h"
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
      passkeys(accounts::makeSoftwarePasskeys()),
      families(std::make_shared<plugins::FamilyRegistry>(plugins::PluginScreens::instance())) {}

AppParts::~AppParts() = default;

}  // namespace diz::app
