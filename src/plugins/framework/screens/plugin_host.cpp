/*
 * Turns a space id and a plugin id into the page to show. Either setter runs resolve, which looks
 * the plugin up, takes source and properties from its builder and starts loading the space's
 * state. That load ends later in a callback, which sets loaded and emits changed a second time.
 */
#include "plugins/framework/screens/plugin_host.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/loaders/screen_loaders.h"

#include <QPointer>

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
  const std::shared_ptr<const RoomPluginDescriptor> plugin = installedCatalog().roomPlugins.byId(m_pluginId);
  // A known plugin is not enough: without a space id found stays false and no load starts.
  m_found = plugin && !m_spaceId.isEmpty();
  if (m_found) {
    const PluginPage page = plugin->builder(m_spaceId);
    m_source = page.source;
    m_properties = page.properties;
    loadFullState();
  } else {
    m_source.clear();
    m_properties.clear();
  }
  emit changed();
}

void PluginHost::loadFullState() {
  // Once per space the page shows; the module is built when it has finished.
  if (m_loading == m_spaceId) return;
  if (!backend::DizBackend::isInstalled()) {
    // No account to load from: the module reads what there is.
    m_loaded = true;
    return;
  }
  // Noted before the task starts, so another plugin id in the same space starts no second load.
  m_loading = m_spaceId;
  m_loaded = false;
  const QString space = m_spaceId;
  QPointer<PluginHost> page(this);
  backend::startDetached(plugins::loadFullStateFirst(
      backend::DizBackend::instance().graph(), space, false,
      [page, space] {
        // The page may be gone or show another space by now; a late result must not mark that one
        // loaded.
        if (page.isNull() || page->m_spaceId != space) return;
        page->m_loaded = true;
        emit page->changed();
      },
      QPointer<QObject>(this)));
}

}  // namespace diz::plugins

#include "moc_plugin_host.cpp"  // NOLINT(bugprone-suspicious-include): moc output
