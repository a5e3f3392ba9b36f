#include "app/start/plugin_wiring.h"

#include "assistant/ai_bridge_controller.h"
#include "chats/spaces/module_entry_lookup.h"
#include "log/debug_log.h"
#include "plugins/boards/board_list_kind.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/lists/list_stores.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"

#include <QUrl>

#include <algorithm>

namespace diz::app {

void registerPluginScreens() {
  // One line per screen: catalog id (or a family's screen id) and its QML file.
  plugins::PluginScreens& screens = plugins::PluginScreens::instance();
  // The twelve board plugins share the board list, told apart by their catalog id.
  for (const boardlists::BoardListKind& kind : boardlists::boardListKinds()) {
    screens.add(kind.pluginId, QUrl(QString::fromLatin1(boardlists::kBoardListScreen)),
                {{QStringLiteral("pluginId"), kind.pluginId}});
  }
  screens.add(QStringLiteral("ai_bridge"), QUrl(assistant::AiBridgeController::kScreenSource));
  screens.add(plugins::kSpaceModuleChannelsScreen,
              QUrl(QStringLiteral("qrc:/Vynora/PluginModules/qml/SpaceModuleChannelsScreen.qml")));
  // The chat tool and the room plugin "doodle" share one entry: a room id opens the chat's date
  // polls, a space id the room plugin's pages.
  screens.add(QStringLiteral("doodle"), QUrl(QStringLiteral("qrc:/Vynora/Lists/qml/DoodleScreen.qml")));
  screens.add(QStringLiteral("shopping"), QUrl(QStringLiteral("qrc:/Vynora/Lists/qml/ShoppingPluginScreen.qml")));
}

void pluginWriteFailureHook(const QString& writeKey, const QString& error) {
  log::DebugLog::instance().recordFallback(QStringLiteral("plugin:schreiben"),
                                           writeKey + QStringLiteral(" — ") + error);
}

void connectSpaceOverviewModules() {
  // Below each channel of the space overview: one entry per board plugin switched on in the
  // space with a board in that channel; a section gets none.
  spacenav::setModuleEntryLookup([](const QString& spaceId, spacenav::ModuleTargetKind kind, const QString& targetId) {
    QList<spacenav::ModuleEntry> entries;
    if (kind != spacenav::ModuleTargetKind::channel) return entries;
    const plugins::ModuleEntrySources sources = plugins::installedModuleSources();
    for (const plugins::ChannelBoardPlugin& plugin : plugins::channelBoardPlugins()) {
      const bool on = sources.isActive(spaceId, plugin.pluginId) ||
                      (!plugin.alsoPluginId.isEmpty() && sources.isActive(spaceId, plugin.alsoPluginId));
      if (!on || plugins::channelBoardChoices(sources, plugin.pluginId, spaceId, targetId).isEmpty()) continue;
      const std::shared_ptr<const plugins::RoomPluginDescriptor> catalog =
          plugins::RoomPluginRegistry::instance().byId(plugin.pluginId);
      entries.append({catalog ? plugins::displayName(*catalog) : plugin.title, plugin.icon, QString(), plugin.pluginId,
                      spaceId, targetId});
    }
    return entries;
  });
  spacenav::setChannelBoardLookup([](const QString& spaceId, const QString& channelId, const QString& pluginId) {
    spacenav::ChannelBoards found;
    const auto& known = plugins::channelBoardPlugins();
    const auto plugin = std::find_if(known.cbegin(), known.cend(),
                                     [&](const plugins::ChannelBoardPlugin& p) { return p.pluginId == pluginId; });
    if (plugin == known.cend()) return found;
    found.title = plugin->title;
    found.icon = plugin->icon;
    for (const plugins::BoardChoice& board :
         plugins::channelBoardChoices(plugins::installedModuleSources(), pluginId, spaceId, channelId)) {
      found.boards.append({board.id, board.name, board.subtitle});
    }
    found.open = [pluginId, spaceId, channelId](const QObject* context, const QString& boardId) {
      for (const plugins::BoardChoice& board :
           plugins::channelBoardChoices(plugins::installedModuleSources(), pluginId, spaceId, channelId)) {
        if (board.id == boardId) plugins::openModule(context, plugins::channelBoardOpener(pluginId, spaceId, board));
      }
    };
    return found;
  });
}

void registerAppPlugins(settings::ThemeStore& themes) {
  plugins::registerBuiltins(&themes);
  plugins::lists::registerListStores();
  registerPluginScreens();
  connectSpaceOverviewModules();
}

}  // namespace diz::app
