/*
 * Passes what the plugin families bring on to the catalog, the store makers and the translation
 * table, and notes under the current family's name which screens, board lists, stores and
 * translations came from it. The name set by beginFamily applies until the next call, so a family
 * has to call it before adding anything.
 */
#include "plugins/framework/family_registry.h"

#include "plugins/framework/catalog/plugin_catalog.h"

namespace diz::plugins {

FamilyRegistry::FamilyRegistry(PluginCatalog& catalog) : m_catalog(catalog) {}

void FamilyRegistry::beginFamily(const QString& name) {
  m_current = name;
  if (!m_families.contains(name)) m_families.append(name);
}

void FamilyRegistry::addRoomPlugin(std::shared_ptr<const RoomPluginDescriptor> plugin) {
  m_catalog.roomPlugins.registerPlugin(std::move(plugin));
}

void FamilyRegistry::addRoomTool(std::shared_ptr<const RoomToolDescriptor> tool) {
  m_catalog.roomTools.registerTool(std::move(tool));
}

void FamilyRegistry::addPersonalTool(std::shared_ptr<const PersonalPluginDescriptor> tool) {
  PersonalPluginRegistry& tools = m_catalog.personalTools;
  // Here the first tool with an id stays and a later one is ignored, unlike room plugins and room
  // tools, where the later one replaces it.
  if (!tools.byId(tool->id)) tools.add(std::move(tool));
}

void FamilyRegistry::addScreen(const QString& screenId, const QUrl& source, const QVariantMap& fixedProperties) {
  if (fixedProperties.isEmpty()) {
    m_catalog.screens.add(screenId, source);
  } else {
    m_catalog.screens.add(screenId, source, fixedProperties);
  }
  QStringList& ids = m_screenIds[m_current];
  if (!ids.contains(screenId)) ids.append(screenId);
}

void FamilyRegistry::addBoardList(BoardListKind kind) {
  // Taken before the kind is moved away, since the screen and the family's list below still need
  // it.
  const QString pluginId = kind.pluginId;
  m_catalog.boardLists.add(std::move(kind));
  // Board lists share one screen source; the fixed pluginId property tells it which board to show.
  addScreen(pluginId, QUrl(QString::fromLatin1(kBoardListScreen)), {{QStringLiteral("pluginId"), pluginId}});
  QStringList& ids = m_boardLists[m_current];
  if (!ids.contains(pluginId)) ids.append(pluginId);
}

void FamilyRegistry::addRoomStore(const QString& key, const RoomStoreMaker& maker) {
  m_roomStores->add(key, maker);
  QStringList& keys = m_stores[m_current];
  if (!keys.contains(key)) keys.append(key);
}

void FamilyRegistry::addTranslations(const QList<ui::TranslationBlock>& blocks) {
  QStringList& keys = m_translations[m_current];
  for (const ui::TranslationBlock& block : blocks) {
    ui::addTranslations(block);
    for (const ui::TranslationEntry& entry : block) {
      const QString key = QString::fromUtf16(entry.key);
      if (!keys.contains(key)) keys.append(key);
    }
  }
}

void registerFamilies(FamilyRegistry& registry, std::initializer_list<FamilyRegistration> families) {
  // Runs in list order, so of two families giving the same room tool id, the later one's row
  // remains.
  for (const FamilyRegistration family : families) family(registry);
}

}  // namespace diz::plugins
