#include "plugins/framework/family_registry.h"

#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"

namespace diz::plugins {

FamilyRegistry::FamilyRegistry(PluginScreens& screens) : m_screens(screens) {}

void FamilyRegistry::beginFamily(const QString& name) {
  m_current = name;
  if (!m_families.contains(name)) m_families.append(name);
}

void FamilyRegistry::addRoomPlugin(std::shared_ptr<const RoomPluginDescriptor> plugin) {
  RoomPluginRegistry::instance().registerPlugin(std::move(plugin));
}

void FamilyRegistry::addRoomTool(std::shared_ptr<const RoomToolDescriptor> tool) {
  RoomToolRegistry::instance().registerTool(std::move(tool));
}

void FamilyRegistry::addPersonalTool(std::shared_ptr<const PersonalPluginDescriptor> tool) {
  PersonalPluginRegistry& tools = PersonalPluginRegistry::instance();
  if (!tools.byId(tool->id)) tools.add(std::move(tool));
}

void FamilyRegistry::addScreen(const QString& screenId, const QUrl& source, const QVariantMap& fixedProperties) {
  if (fixedProperties.isEmpty()) {
    m_screens.add(screenId, source);
  } else {
    m_screens.add(screenId, source, fixedProperties);
  }
  QStringList& ids = m_screenIds[m_current];
  if (!ids.contains(screenId)) ids.append(screenId);
}

void FamilyRegistry::addRoomStore(const QString& key, const RoomStoreMaker& maker) {
  m_roomStores->add(key, maker);
  QStringList& keys = m_stores[m_current];
  if (!keys.contains(key)) keys.append(key);
}

void FamilyRegistry::addTranslations(const QList<ui::TranslationBlock>& blocks) {
  for (const ui::TranslationBlock& block : blocks) ui::addTranslations(block);
}

void registerFamilies(FamilyRegistry& registry, std::initializer_list<FamilyRegistration> families) {
  for (const FamilyRegistration family : families) family(registry);
}

}  // namespace diz::plugins
