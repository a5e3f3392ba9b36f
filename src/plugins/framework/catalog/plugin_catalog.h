#pragma once

// The app's catalog: the three registries of room plugins, core room tools and personal tools,
// the table of the families' screens and the board plugins' rows of the board list. The app's parts build one
// (AppParts::catalog) and fill it once at start (registerBuiltins, then the families' registrations through their
// FamilyRegistry); every account's start hands it to the account (startAccountPlugins), where
// the screens and services of that account read it (catalogOf). A test that builds the app's
// composition twice holds two catalogs that know nothing of each other.

#include "plugins/framework/boards/board_list_kind.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"

#include <memory>

namespace diz::backend {
class AccountGraph;
}

namespace diz::plugins {

struct PluginCatalog {
  PluginCatalog() = default;
  // The rows' pages are opened through `screens` of this very catalog: it stays where it is.
  PluginCatalog(const PluginCatalog&) = delete;
  PluginCatalog& operator=(const PluginCatalog&) = delete;

  RoomPluginRegistry roomPlugins;
  RoomToolRegistry roomTools;
  PersonalPluginRegistry personalTools;
  PluginScreens screens;
  // The board plugins' rows of the one board list screen.
  BoardLists boardLists;
  // Set by registerBuiltins before its first row, so a repeated start registers nothing again.
  bool builtinsRegistered = false;
};

// The catalog the account's start handed over (startAccountPlugins), else an empty one that
// knows no plugin and no screen.
const PluginCatalog& catalogOf(backend::AccountGraph& graph);
// The same for the installed account; the empty catalog without one.
const PluginCatalog& installedCatalog();
// The account keeps `catalog` until endAccountPlugins releases it.
void handCatalogTo(backend::AccountGraph& graph, std::shared_ptr<const PluginCatalog> catalog);
void releaseAccountCatalog(backend::AccountGraph& graph);

}  // namespace diz::plugins
