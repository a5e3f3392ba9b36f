#pragma once

// The space services of one signed-in account, from the start of its services to its sign-out:
// the renewal of section keys, the leave watcher of space rings, the answers to other devices'
// ring requests and the check of rings they deliver, the own-rank repair 8 s after the start,
// the roles given on the requests of members who came through a role's link, and the space
// profiles and do-not-contact notices in the own member events. Kept by the account graph and
// gone with it.

#include "spaces/role_request_grant.h"
#include "spaces/space_member_settings.h"
#include "spaces/vault_leave_watcher.h"
#include "spaces/vault_renewal_service.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::rooms {

class AccountSpaceServices {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The app's bots: no candidates to rotate a ring, no other holders of a rank.
    std::function<bool(const QString&)> isBot;
    // Shows a notice to the user (the app's snack bar); empty: none is shown.
    std::function<void(const QString&)> showNotice;
  };

  AccountSpaceServices(backend::AccountGraph& graph, Options options);
  AccountSpaceServices(const AccountSpaceServices&) = delete;
  AccountSpaceServices& operator=(const AccountSpaceServices&) = delete;

  static AccountSpaceServices& of(backend::AccountGraph& graph, Options options);
  static AccountSpaceServices* find(backend::AccountGraph& graph);

  VaultRenewalService& renewal() { return m_renewal; }
  VaultLeaveWatcher& leaveWatcher() { return m_leaveWatcher; }
  RoleRequestGrant& roleRequests() { return m_roleRequests; }
  SpaceProfileService& spaceProfiles() { return m_profiles; }
  SpaceNoticeSync& noticeSync() { return m_notices; }
  bool roleRepairDone() const { return *m_roleRepairDone; }

  // Wires the ring exchange, starts the leave watcher, reads the due list and starts the space
  // profiles, then the notices; a second call does nothing.
  void start();
  // The own-rank repair (`roleRepairAfterSignIn`), which the account start runs 8 s after it.
  QCoro::Task<void> repairRanks();

 private:
  backend::AccountGraph& m_graph;
  Options m_options;
  VaultRenewalService m_renewal;
  VaultLeaveWatcher m_leaveWatcher;
  RoleRequestGrant m_roleRequests;
  SpaceProfileService m_profiles;
  SpaceNoticeSync m_notices;
  QObject m_context;
  bool m_started = false;
  std::shared_ptr<bool> m_roleRepairDone = std::make_shared<bool>(false);
};

// The process-wide hooks of the structure: section changes reach the enforcement, and a role
// taken away renews the keys of the sections the member lost.
void installSpaceHooks();
// After sign-in: the account's space services made and started.
void startAccountSpaceServices(backend::AccountGraph& graph, AccountSpaceServices::Options options);
// At sign-out: they go, and the next account is asked again whether it can protect keys.
void endAccountSpaceServices(backend::AccountGraph& graph);

}  // namespace diz::rooms
