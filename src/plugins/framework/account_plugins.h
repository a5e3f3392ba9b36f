#pragma once

// The plugin framework's services of one signed-in account: the module switches of its spaces,
// the permission service and the favourite personal tools. Kept by the account graph and
// gone with it, so the next account starts with empty caches. The plugin families' services are
// kept beside it through the account's FamilyServices (accountBoardService, accountSpaceService),
// which endAccountPlugins releases.

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/favorites/plugin_favorites.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "plugins/framework/space_record_parts.h"
#include "plugins/framework/switches/space_module_activation.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}  // namespace diz::backend

namespace diz::plugins {

// The preference that names the support bot's account; unset or no full user id: no bot steps.
inline const QString kSupportBotPreference = QStringLiteral("diz_support_bot_user_id");

// "@name:server" with both parts non-empty and no white space.
bool isFullUserId(const QString& text);
std::optional<QString> supportBotUserId(const backend::PreferencesStore* preferences);

class AccountPlugins {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // What the timeline-backed stores book and release of their attachments' storage.
    StoredMediaReporter reportStoredMedia;
    std::function<QCoro::Task<void>(QUrl mediaUri)> releaseStoredMedia;
    // The app's makers of the families' per-room stores.
    std::shared_ptr<const RoomStoreFamilies> roomStores;
    // The app's catalog and screen table (AppParts::catalog), which the account's screens read
    // through catalogOf; none: an empty one.
    std::shared_ptr<const PluginCatalog> catalog;
  };

  AccountPlugins(backend::AccountGraph& graph, Options options);
  AccountPlugins(const AccountPlugins&) = delete;
  AccountPlugins& operator=(const AccountPlugins&) = delete;

  // The account's, made on first use.
  static AccountPlugins& of(backend::AccountGraph& graph, Options options = {});
  static AccountPlugins* find(backend::AccountGraph& graph);

  SpaceModuleActivation& activation() { return m_activation; }
  PluginPermissionService& permissions() { return *m_permissions; }
  PluginFavorites& favorites() { return m_favorites; }
  // The device's preferences the account's start handed over; none in tests without them.
  backend::PreferencesStore* preferences() const { return m_options.preferences.get(); }
  // Shared with the families' board services, which may outlive this object at sign-out.
  std::shared_ptr<PluginPermissionService> sharedPermissions() const { return m_permissions; }

  // The parts the account's start hands over, for plugins made on first use before it.
  void takeStartOptions(Options options);
  void start();

 private:
  Options m_options;
  std::shared_ptr<PluginPermissionService> m_permissions;
  SpaceModuleActivation m_activation;
  PluginFavorites m_favorites;
};

// A family's board service of the account, made on first use beside the account's plugin
// services (anchored like the graph's own objects, so a call under way holds the account). The
// service is built from the account's room state access, rooms facade and permission service.
template <typename Service>
Service& accountBoardService(backend::AccountGraph& graph) {
  if (Service* existing = graph.kept<Service>()) return *existing;
  std::shared_ptr<PluginPermissionService> permissions = AccountPlugins::of(graph).sharedPermissions();
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return keepFamilyService(
      graph, std::make_shared<Service>(graph.roomStateAccess(), graph.roomsFacade(), std::move(permissions)));
}

// The account's own user id and the wall clock, as the space record services take them.
SpaceRecordParts accountSpaceRecordParts(backend::AccountGraph& graph);

// A family's service over the records members write in a space (the space polls, the space date
// polls), made on first use like a board service from the account's room state access, rooms
// facade, permission service and SpaceRecordParts, whose owners are kept under the record kind.
template <typename Service>
Service& accountSpaceService(backend::AccountGraph& graph, const QString& recordKind) {
  if (Service* existing = graph.kept<Service>()) return *existing;
  std::shared_ptr<PluginPermissionService> permissions = AccountPlugins::of(graph).sharedPermissions();
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  SpaceRecordParts parts = accountSpaceRecordParts(graph);
  parts.owners = accountOwnerBook(graph, recordKind);
  return keepFamilyService(graph, std::make_shared<Service>(graph.roomStateAccess(), graph.roomsFacade(),
                                                            std::move(permissions), std::move(parts)));
}

// With the account's services: the framework's (the timeline-backed stores' parts among them),
// then the families'; at sign-out every family service the account's FamilyServices made goes,
// then the framework's, and the stores' timelines are closed.
void startAccountPlugins(backend::AccountGraph& graph, AccountPlugins::Options options);
void endAccountPlugins(backend::AccountGraph& graph);

// What of the account's writing still runs: the plugin services (the framework's, the families'
// and the timeline-backed stores) with a member coroutine under way, and the sends of written
// room state that have not ended.
struct AccountWritesUnderWay {
  QStringList services;
  int sends = 0;

  bool none() const { return services.isEmpty() && sends == 0; }
  // "BulletinBoardService; 1 Sendung(en)"
  QString text() const;
};
AccountWritesUnderWay accountWritesUnderWay(backend::AccountGraph& graph);

inline constexpr std::chrono::milliseconds kAccountWritesLimit{20000};

// Before a sign-out ends anything of the account: an operation of its plugin services still
// running (a move that writes its entries and then the board's new place) goes on to its end and
// every item written is sent, so nothing the user did is lost; the wait ends when nothing runs
// any more, at the latest after `limit`, when what still runs is logged ("Abmelden") and ends
// with the account. A failed write is reported as any other. Never fails.
QCoro::Task<void> finishAccountWrites(std::shared_ptr<backend::AccountGraph> graph,
                                      std::chrono::milliseconds limit = kAccountWritesLimit);

}  // namespace diz::plugins
