#include "app/app_parts.h"

#include "accounts/passkeys/passkey_service.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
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
      catalog(std::make_shared<plugins::PluginCatalog>()),
      families(std::make_shared<plugins::FamilyRegistry>(*catalog)) {}

AppParts::~AppParts() = default;

}  // namespace diz::app
