#include "plugins/framework/screens/plugin_catalog_entry.h"

#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"

#include <memory>
#include <optional>

namespace diz::plugins {

PluginCatalogEntry::PluginCatalogEntry(QObject* parent) : QObject(parent) {}

namespace {

// The entry's texts, and whether the catalog has them in every language.
struct Texts {
  QString name;
  QString description;
  bool localized = false;
};

template <typename Descriptor>
std::optional<Texts> textsOf(const std::shared_ptr<const Descriptor>& entry) {
  if (!entry) return std::nullopt;
  return Texts{displayName(*entry), displayDescription(*entry), entry->localizedName.has_value()};
}

}  // namespace

void PluginCatalogEntry::setPluginId(const QString& pluginId) {
  if (pluginId == m_pluginId) return;
  m_pluginId = pluginId;
  // The texts are read in the language current when the page is built; a new language builds
  // every screen again. An id in several parts of the catalog (a chat's tool that is also a
  // space's module) takes the first entry that has its texts in every language.
  const std::optional<Texts> found[] = {textsOf(installedCatalog().personalTools.byId(pluginId)),
                                        textsOf(installedCatalog().roomTools.byId(pluginId)),
                                        textsOf(installedCatalog().roomPlugins.byId(pluginId))};
  const std::optional<Texts>* chosen = nullptr;
  for (const std::optional<Texts>& texts : found) {
    if (!texts) continue;
    if (!chosen) chosen = &texts;
    if (texts->localized) {
      chosen = &texts;
      break;
    }
  }
  m_found = chosen != nullptr;
  m_name = chosen ? (*chosen)->name : pluginId;
  m_description = chosen ? (*chosen)->description : QString();
  emit changed();
}

}  // namespace diz::plugins

#include "moc_plugin_catalog_entry.cpp"  // NOLINT(bugprone-suspicious-include): moc output
