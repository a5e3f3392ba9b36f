#pragma once

#include <QString>

namespace diz::settings {
class ThemeStore;
}
namespace diz::plugins {
class FamilyRegistry;
struct PluginCatalog;
}  // namespace diz::plugins

namespace diz::app {

// The start's registration of the plugins: the catalog's constant rows and the built-in themes
// (once per catalog), then every family of the app's list into the app's registry
// (AppParts::families, over AppParts::catalog).
void registerAppPlugins(settings::ThemeStore& themes, plugins::FamilyRegistry& families);
// The app's list of families: each family's one registration function, called once.
void registerAppFamilies(plugins::FamilyRegistry& registry);
// The catalog as the app's start fills it (its constant rows, then every family's rows and
// screens), for screens shown without the app's parts.
void registerAppCatalog(plugins::PluginCatalog& catalog);
// Fills the space overview's slots for its channel entries: the board plugins with boards in a
// channel, and the opening of one of them (with the choice dialog for several).
void connectSpaceOverviewModules();

// The start's plugin write failure slot: a plugin write the server refused (or that could not be
// queued) is recorded as the debug log's fallback "plugin:schreiben", with the write key (room |
// type | state key) and the error.
void pluginWriteFailureHook(const QString& writeKey, const QString& error);

}  // namespace diz::app
