#include "app/start/plugin_wiring.h"

#include "assistant/ai_bridge_controller.h"
#include "log/debug_log.h"
#include "plugins/boards/board_list_kind.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/screens/plugin_screens.h"

#include <QUrl>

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
}

void pluginWriteFailureHook(const QString& writeKey, const QString& error) {
  log::DebugLog::instance().recordFallback(QStringLiteral("plugin:schreiben"),
                                           writeKey + QStringLiteral(" — ") + error);
}

void registerAppPlugins(settings::ThemeStore& themes) {
  plugins::registerBuiltins(&themes);
  registerPluginScreens();
}

}  // namespace diz::app
