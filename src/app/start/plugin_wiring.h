#pragma once

#include <QString>

namespace diz::settings {
class ThemeStore;
}

namespace diz::app {

// The start's registration of the plugins: the catalog and the built-in themes (once per
// process), then the screens the app carries for catalog ids. A family's screen is one line in
// registerPluginScreens.
void registerAppPlugins(settings::ThemeStore& themes);
void registerPluginScreens();
// Fills the space overview's slots for its channel entries: the board plugins with boards in a
// channel, and the opening of one of them (with the choice dialog for several).
void connectSpaceOverviewModules();

// The start's plugin write failure slot: a plugin write the server refused (or that could not be
// queued) is recorded as the debug log's fallback "plugin:schreiben", with the write key (room |
// type | state key) and the error.
void pluginWriteFailureHook(const QString& writeKey, const QString& error);

}  // namespace diz::app
