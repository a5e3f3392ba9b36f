#pragma once

// The plugin catalog a test's account reads, made as the app's start makes it: the catalog's
// constant rows (registerBuiltins), handed to the account's graph as the account's start does.
// A test that also needs the families' screens fills it with app::registerAppCatalog instead.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"

#include <QString>

#include <memory>
#include <utility>

namespace diz::testing {

inline std::shared_ptr<plugins::PluginCatalog> builtinCatalog() {
  auto catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::registerBuiltins(*catalog, nullptr);
  return catalog;
}

// The catalog's constant rows, handed to the account.
inline std::shared_ptr<plugins::PluginCatalog> handBuiltinCatalog(backend::AccountGraph& graph) {
  std::shared_ptr<plugins::PluginCatalog> catalog = builtinCatalog();
  plugins::handCatalogTo(graph, catalog);
  return catalog;
}

// The account start's plugin options with the app's catalog.
inline plugins::AccountPlugins::Options withCatalog(std::shared_ptr<const plugins::PluginCatalog> catalog,
                                                    plugins::AccountPlugins::Options options = {}) {
  options.catalog = std::move(catalog);
  return options;
}

// An account that was never signed in, installed as the backend with the catalog, for screens
// that only read the catalog through the account; uninstalled when it goes.
class CatalogAccount {
 public:
  explicit CatalogAccount(std::shared_ptr<const plugins::PluginCatalog> catalog) {
    backend::AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.example");
    m_graph = backend::AccountGraph::create(std::move(options));
    plugins::handCatalogTo(*m_graph, std::move(catalog));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(m_graph));
  }
  ~CatalogAccount() { backend::DizBackend::uninstall(); }
  CatalogAccount(const CatalogAccount&) = delete;
  CatalogAccount& operator=(const CatalogAccount&) = delete;

  backend::AccountGraph& graph() const { return *m_graph; }

 private:
  std::shared_ptr<backend::AccountGraph> m_graph;
};

}  // namespace diz::testing
