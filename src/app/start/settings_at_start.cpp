/*
 * Reads the settings record in one start step, along with two lists whose stores are made later,
 * and passes them on when those stores exist. loadSettingsStep empties the slot first and fills it
 * last, so whoever looks into it finds either nothing or a finished set. handSettingsAtStart then
 * feeds such a set to the stores it is given and passes over a null one.
 */
#include "app/start/settings_at_start.h"

#include "app/start/app_settings_controller.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "people/invites/contact_request_service.h"
#include "spaces/tab/collapsed_sections_store.h"

namespace diz::app {

QCoro::Task<void> loadSettingsStep(AppSettingsController& settings,
                                   std::shared_ptr<backend::PreferencesStore> preferences,
                                   std::shared_ptr<backend::SecureStore> secureStore,
                                   std::shared_ptr<SettingsAtStartSlot> slot) {
  if (slot) slot->reset();
  // Held by the step until its end: the reads run across waits.
  const std::shared_ptr<backend::PreferencesStore> prefs = std::move(preferences);
  const std::shared_ptr<backend::SecureStore> secure = std::move(secureStore);
  co_await settings.load();
  // A list whose store is null stays nullopt here, which handSettingsAtStart leaves alone; an
  // empty list is a real value and is adopted.
  SettingsAtStart loaded;
  loaded.onlyFromContacts = settings.settings().spaceInvitationsOnlyFromContacts;
  if (prefs) {
    spacenav::CollapsedSectionsStore collapsed(prefs);
    collapsed.load();
    loaded.collapsedSections = collapsed.ids();
  }
  if (secure) loaded.dismissedRequests = co_await invites::ContactRequestService::readDismissed(*secure);
  if (slot) *slot = std::move(loaded);
}

void handSettingsAtStart(const SettingsAtStart& loaded, spacenav::CollapsedSectionsStore* collapsed,
                         invites::ContactRequestService* requests) {
  if (collapsed && loaded.collapsedSections) collapsed->adoptLoaded(*loaded.collapsedSections);
  if (!requests) return;
  // The flag has no unread state, so it is set even when both lists are nullopt.
  requests->setOnlyContactsMayInviteToSpaces(loaded.onlyFromContacts);
  if (loaded.dismissedRequests) requests->adoptDismissed(*loaded.dismissedRequests);
}

}  // namespace diz::app
