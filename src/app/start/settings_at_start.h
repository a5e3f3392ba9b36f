#pragma once

// What the step "Einstellungen" reads beside the settings record: the collapsed section blocks of
// the space overview, the dropped contact requests and the only-from-contacts flag. Their stores
// live with the account, which is made later, so the read sets wait in the start's slot for the
// account that starts first in this run; a later account (after a sign-out, whose wipe removed
// these keys) reads its own.

#include <QCoroTask>
#include <QStringList>

#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
class SecureStore;
}  // namespace diz::backend

namespace diz::spacenav {
class CollapsedSectionsStore;
}

namespace diz::invites {
class ContactRequestService;
}

namespace diz::app {

struct SettingsAtStart {
  // None: unreadable or not read.
  std::optional<QStringList> collapsedSections;
  std::optional<QStringList> dismissedRequests;
  bool onlyFromContacts = true;
};

// Where the step leaves what it read, handed down by the start to the account's start; the first
// account takes it (std::exchange with nullopt), later ones find none.
using SettingsAtStartSlot = std::optional<SettingsAtStart>;

class AppSettingsController;

// The body of "Einstellungen": the settings record (a failure fails the step), then the collapsed
// sections and the dropped requests, each read logging its own failure; the flag is the record's
// "spaceEinladungenNurKontakte" as the load read it.
QCoro::Task<void> loadSettingsStep(AppSettingsController& settings,
                                   std::shared_ptr<backend::PreferencesStore> preferences,
                                   std::shared_ptr<backend::SecureStore> secureStore,
                                   std::shared_ptr<SettingsAtStartSlot> slot);
// The account's stores take what the step read (each only while it has not read on its own).
void handSettingsAtStart(const SettingsAtStart& loaded, spacenav::CollapsedSectionsStore* collapsed,
                         invites::ContactRequestService* requests);

}  // namespace diz::app
