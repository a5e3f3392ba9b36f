#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "settings/theme/builtin_themes.h"

namespace diz::plugins {

namespace {

bool g_registered = false;

}  // namespace

void registerBuiltins(settings::ThemeStore* themes) {
  if (!g_registered) {
    g_registered = true;
    RoomToolRegistry& toolRegistry = RoomToolRegistry::instance();
    const QList<std::shared_ptr<const RoomToolDescriptor>> tools = builtinRoomTools();
    // The derived room plugins hold the very tools the tool registry holds.
    for (const auto& plugin : builtinRoomPlugins(tools)) RoomPluginRegistry::instance().registerPlugin(plugin);
    for (const auto& tool : tools) toolRegistry.registerTool(tool);
    for (const auto& tool : builtinPersonalTools()) PersonalPluginRegistry::instance().add(tool);
  }
  if (themes) settings::registerBuiltinThemes(*themes);
}

bool builtinsRegistered() { return g_registered; }

}  // namespace diz::plugins
