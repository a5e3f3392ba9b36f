#include "app/start/plugin_wiring.h"

#include "assistant/ai_bridge_controller.h"
#include "log/debug_log.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/lists/list_stores.h"

#include <QUrl>

namespace diz::app {

void registerPluginScreens() {
  // One line per screen: catalog id (or a family's screen id) and its QML file.
  plugins::PluginScreens& screens = plugins::PluginScreens::instance();
  screens.add(QStringLiteral("agenda"), QUrl(QStringLiteral("qrc:/Vynora/Agenda/qml/AgendaBoardListScreen.qml")));
  screens.add(QStringLiteral("ai_bridge"), QUrl(assistant::AiBridgeController::kScreenSource));
}

void pluginWriteFailureHook(const QString& writeKey, const QString& error) {
  log::DebugLog::instance().recordFallback(QStringLiteral("plugin:schreiben"),
                                           writeKey + QStringLiteral(" — ") + error);
}

void registerAppPlugins(settings::ThemeStore& themes) {
  plugins::registerBuiltins(&themes);
  plugins::lists::registerListStores();
  registerPluginScreens();
}

}  // namespace diz::app
