/*
 * Stores a shared catalog pointer in an account's graph and reads it back. Where there is no
 * installed backend, no holder or a null pointer, readers get one static empty catalog, so they
 * never have to check for null.
 */
#include "plugins/framework/catalog/plugin_catalog.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"

namespace diz::plugins {

namespace {

// What an account keeps of the app's catalog.
struct AccountCatalog {
  std::shared_ptr<const PluginCatalog> catalog;
};

const PluginCatalog& emptyCatalog() {
  static const PluginCatalog empty;
  return empty;
}

}  // namespace

const PluginCatalog& catalogOf(backend::AccountGraph& graph) {
  const AccountCatalog* held = graph.kept<AccountCatalog>();
  return held && held->catalog ? *held->catalog : emptyCatalog();
}

const PluginCatalog& installedCatalog() {
  if (!backend::DizBackend::isInstalled()) return emptyCatalog();
  return catalogOf(backend::DizBackend::instance().graph());
}

void handCatalogTo(backend::AccountGraph& graph, std::shared_ptr<const PluginCatalog> catalog) {
  // A repeated hand-over replaces the pointer in the existing holder; references to the former
  // catalog then last only while another owner keeps it.
  if (AccountCatalog* held = graph.kept<AccountCatalog>()) {
    held->catalog = std::move(catalog);
    return;
  }
  graph.keep(std::make_shared<AccountCatalog>(AccountCatalog{std::move(catalog)}));
}

void releaseAccountCatalog(backend::AccountGraph& graph) { graph.release<AccountCatalog>(); }

}  // namespace diz::plugins
