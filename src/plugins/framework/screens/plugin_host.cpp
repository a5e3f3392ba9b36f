#include "plugins/framework/screens/plugin_host.h"

#include "plugins/framework/catalog/plugin_registries.h"

namespace diz::plugins {

PluginHost::PluginHost(QObject* parent) : QObject(parent) {}

void PluginHost::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  resolve();
}

void PluginHost::setPluginId(const QString& pluginId) {
  if (pluginId == m_pluginId) return;
  m_pluginId = pluginId;
  resolve();
}

void PluginHost::resolve() {
  const std::shared_ptr<const RoomPluginDescriptor> plugin = RoomPluginRegistry::instance().byId(m_pluginId);
  m_found = plugin && !m_spaceId.isEmpty();
  if (m_found) {
    const PluginPage page = plugin->builder(m_spaceId);
    m_source = page.source;
    m_properties = page.properties;
  } else {
    m_source.clear();
    m_properties.clear();
  }
  emit changed();
}

}  // namespace diz::plugins
