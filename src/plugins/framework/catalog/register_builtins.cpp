/*
 * Fills the catalog with the built-in room plugins, room tools and personal tools, once per
 * catalog.
 */
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "settings/theme/builtin_themes.h"

namespace diz::plugins {

void registerBuiltins(PluginCatalog& catalog, settings::ThemeStore* themes) {
  // Personal tools are appended unchecked, so a second pass would list them twice.
  if (!catalog.builtinsRegistered) {
    catalog.builtinsRegistered = true;
    const QList<std::shared_ptr<const RoomToolDescriptor>> tools = builtinRoomTools(catalog.screens);
    // The derived room plugins hold the very tools the tool registry holds.
    for (const auto& plugin : builtinRoomPlugins(tools, catalog.screens)) catalog.roomPlugins.registerPlugin(plugin);
    for (const auto& tool : tools) catalog.roomTools.registerTool(tool);
    for (const auto& tool : builtinPersonalTools(catalog.screens)) catalog.personalTools.add(tool);
  }
  // Stands outside the guard, so themes are registered even when the catalog is already filled.
  if (themes) settings::registerBuiltinThemes(*themes);
}

}  // namespace diz::plugins
