#pragma once

// The chat's module buttons in its app bar: the modules its space offers to it, then its own
// tools; the first two as icon buttons and, with more, a "+N" button to the chat's module page.

#include "plugins/modules/space_module_entries.h"

#include <QList>
#include <QString>

namespace diz::plugins {

// The chat's module page, given the chat's "roomId".
inline const QString kModulesPageSource = QStringLiteral("qrc:/Vynora/PluginModules/qml/ModulesPage.qml");

// The entries' sources over the installed account (its room state, its module activation, its
// power levels and roles); nothing is switched on without an installed account.
ModuleEntrySources installedModuleSources();

struct ModuleTab {
  QString name;
  int icon = 0;
  bool mirrored = false;
  ModuleOpener open;
};

// The space's entries when the chat is no direct chat and its first parent space is a known
// room, then one tab per core tool switched on in the chat.
QList<ModuleTab> chatModuleTabs(const ModuleEntrySources& sources, const QString& roomId);

struct AppBarTabSplit {
  int buttons = 0;
  // The N of "+N"; 0: no such button.
  int more = 0;
  bool operator==(const AppBarTabSplit&) const = default;
};
AppBarTabSplit splitAppBarTabs(int tabCount);

// Opens the module on the navigation of the context's engine: the route pushed, or the page.
bool openModule(const QObject* context, const ModuleOpener& open);

}  // namespace diz::plugins
