/*
 * Gives the profile screen a source that builds its parts on demand: preferences, the web host for
 * links and the sign-out. The composition is held weakly, the preferences are shared.
 */
#include "app/start/profile_wiring.h"

#include "accounts/signin/sign_in_controller.h"
#include "app/shell/app_link.h"
#include "app/start/sign_in_composition.h"
#include "backend/storage/preferences_store.h"
#include "settings/profile/profile_controller.h"

namespace diz::app {

void installProfileScreen(const std::shared_ptr<SignInComposition>& composition,
                          std::shared_ptr<backend::PreferencesStore> preferences) {
  profile::ProfileController::setPartsSource(
      [weak = std::weak_ptr<SignInComposition>(composition), preferences = std::move(preferences)] {
        profile::ProfileParts parts;
        parts.preferences = preferences;
        // The stored host is read at each call. A value of blanks counts as unset, and others lose
        // their outer blanks.
        parts.webHost = [preferences] {
          const std::optional<QString> stored =
              preferences ? preferences->getString(kWebHostKey) : std::optional<QString>();
          return stored && !stored->trimmed().isEmpty() ? stored->trimmed() : appLinkHosts().webHost;
        };
        parts.signOut = [weak]() -> QCoro::Task<void> {
          const std::shared_ptr<SignInComposition> held = weak.lock();
          // With the composition gone there is nothing to sign out, so the task ends without an
          // error.
          if (!held) co_return;
          co_await held->controller().signOut();
        };
        return parts;
      });
}

}  // namespace diz::app
