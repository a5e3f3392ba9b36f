/*
 * Keeps screen ids in two hashes, one for the QML source and one for fixed properties; a lookup
 * merges them into a page value, which a separate function pushes through the navigation found
 * from the context.
 */
#include "plugins/framework/screens/plugin_screens.h"

#include "ui/navigation.h"

namespace diz::plugins {

void PluginScreens::add(const QString& screenId, const QUrl& source) {
  m_sources.insert(screenId, source);
  // Without this, an id registered earlier with fixed properties would still have them merged into
  // its new page.
  m_fixed.remove(screenId);
}

void PluginScreens::add(const QString& screenId, const QUrl& source, const QVariantMap& fixedProperties) {
  m_sources.insert(screenId, source);
  m_fixed.insert(screenId, fixedProperties);
}

std::optional<QUrl> PluginScreens::source(const QString& screenId) const {
  const auto found = m_sources.constFind(screenId);
  if (found == m_sources.cend()) return std::nullopt;
  return *found;
}

PluginPage PluginScreens::page(const QString& screenId, QVariantMap properties) const {
  if (const std::optional<QUrl> found = source(screenId)) {
    const QVariantMap fixed = m_fixed.value(screenId);
    // insert replaces an equal key, so the fixed value wins: fixed pluginId "a" over an opener's
    // "b" gives "a".
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) properties.insert(it.key(), it.value());
    return {screenId, *found, std::move(properties), false};
  }
  return {screenId, placeholderSource(), {{QStringLiteral("pluginId"), screenId}}, true};
}

QUrl PluginScreens::placeholderSource() {
  return QUrl(QStringLiteral("qrc:/Vynora/Plugins/qml/PluginPlaceholderPage.qml"));
}

bool openPluginPage(const QObject* context, const PluginPage& page) {
  ui::Navigation* navigation = ui::Navigation::of(context);
  if (!navigation) return false;
  navigation->pushPage(page.source, page.properties);
  return true;
}

}  // namespace diz::plugins
