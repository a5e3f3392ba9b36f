#pragma once

// Accounts of the integration tests' home server composed as the app composes them: each device a
// graph of its own (its preferences file, an in-memory secure store, the server's certificates),
// its sync loop started on the account's mirror until the first room list, and the account's
// plugin services over a catalog the app's families filled. `signOutAll` ends the plugin services
// and stops every sync loop, newest device first.

#include "native_account.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "app/start/plugin_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"

#include <QList>
#include <QString>
#include <QTest>

#include <memory>

namespace diz::testing {

class ComposedAccounts {
 public:
  ComposedAccounts() {
    plugins::registerBuiltins(*m_catalog, nullptr);
    app::registerAppFamilies(m_families);
  }

  // A device of the account, composed and synced once; none when its first room list did not come.
  std::shared_ptr<backend::AccountGraph> compose(NativeAccount& account, const QString& preferencesFile,
                                                 int waitMs = 60000) {
    backend::AccountGraph::Options options;
    options.homeServer = q(TestHomeserver::instance().baseUrl());
    options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
    options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
    std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
    QList<QString> roots;
    for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
    graph->sessions().setRootCertificates(roots);
    const Json session{
        {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
        {"tokens", {{"access_token", account.credentials().accessToken}}}};
    m_graphs.append(graph);
    runTask(graph->umzugService().startSyncLoop(account.mirror(), q(session.dump())), waitMs);
    if (!QTest::qWaitFor([&] { return graph->roomMirror().isLoaded(); }, waitMs)) return nullptr;
    plugins::AccountPlugins::Options plugins;
    plugins.roomStores = m_families.roomStores();
    plugins.catalog = m_catalog;
    plugins::startAccountPlugins(*graph, std::move(plugins));
    return graph;
  }

  void signOutAll() {
    while (!m_graphs.isEmpty()) {
      const std::shared_ptr<backend::AccountGraph> graph = m_graphs.takeLast();
      plugins::endAccountPlugins(*graph);
      if (graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
  }

 private:
  std::shared_ptr<plugins::PluginCatalog> m_catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry m_families{*m_catalog};
  QList<std::shared_ptr<backend::AccountGraph>> m_graphs;
};

}  // namespace diz::testing
