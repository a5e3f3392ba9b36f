/*
 * Builds the parts that live as long as the app, and the theme picture cache, whose folder depends
 * on who is signed in.
 */
#include "app/app_parts.h"

#include "accounts/passkeys/passkey_service.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "shared/client_proof.h"

#include <QStandardPaths>

#include <utility>

namespace diz::app {

namespace {

// The signed-in account's folder of theme pictures under the app's data folder.
std::optional<QString> installedAccountImageFolder() {
  // This check comes first because the next line reaches into the installed backend. A missing or
  // empty user id gives no folder.
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  const std::optional<QString> userId = backend::DizBackend::instance().graph().mirrorService().userId();
  if (!userId || userId->isEmpty()) return std::nullopt;
  return shared::themeImageFolderFor(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), *userId);
}

}  // namespace

// Members are initialised in the order the struct declares them: screenGuard must stay ahead of
// the two parts that take its channel, and catalog ahead of families, which is built from
// *catalog.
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
      families(std::make_shared<plugins::FamilyRegistry>(*catalog)),
      themeImages(makeThemeImageCache()) {}

AppParts::~AppParts() = default;

std::shared_ptr<shared::ThemeImageCache> makeThemeImageCache(
    std::function<std::shared_ptr<shared::HttpClient>()> client) {
  // The folder is handed over as a function, not as a path, because AppParts makes the cache
  // before anyone signs in.
  return std::make_shared<shared::ThemeImageCache>(
      shared::ThemeImageCache::Parts{.client = std::move(client), .accountFolder = installedAccountImageFolder});
}

}  // namespace diz::app
