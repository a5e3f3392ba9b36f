/*
 * Puts the kanban family into the plugin registry: it opens the family, adds the catalog's room
 * plugin again with a store key filled in, ties four screen ids to their QML sources and hands
 * over the translation rows.
 */
#include "plugins/kanban/kanban_family.h"

#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/kanban/kanban_screen_ids.h"
#include "plugins/kanban/kanban_texts.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace diz::kanban {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("kanban"));
  // The built-in row, naming the service its screens take.
  if (const std::shared_ptr<const plugins::RoomPluginDescriptor> builtin =
          registry.catalog().roomPlugins.byId(QStringLiteral("kanban"))) {
    // The catalog lends its descriptor as const, so the key goes into a copy. Without a built-in
    // row this step is left out and the screens are registered all the same.
    auto named = std::make_shared<plugins::RoomPluginDescriptor>(*builtin);
    named->stateStore = QString::fromLatin1(kKanbanStateStore);
    registry.addRoomPlugin(std::move(named));
  }
  registry.addScreen(QString::fromLatin1(kKanbanPluginId), QUrl(QString::fromLatin1(kListScreenSource)));
  registry.addScreen(QString::fromLatin1(kKanbanBoardScreenId), QUrl(QString::fromLatin1(kBoardScreenSource)));
  registry.addScreen(QString::fromLatin1(kKanbanWorkloadScreenId), QUrl(QString::fromLatin1(kWorkloadScreenSource)));
  registry.addScreen(QString::fromLatin1(kPersonalKanbanToolId), QUrl(QString::fromLatin1(kPersonalBoardScreenSource)));
  registry.addTranslations(kanbanTexts());
}

}  // namespace diz::kanban
