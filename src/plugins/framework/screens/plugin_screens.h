#pragma once

#include "plugins/framework/screens/plugin_page.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace diz::plugins {

// The screen id of the page that lists a space's channels carrying one core tool.
inline const QString kSpaceModuleChannelsScreen = QStringLiteral("space_module_channels");

// The QML screens of the plugin families, by catalog id (or by a family's own screen id, such as
// "agenda.board" for one agenda), part of the app's PluginCatalog. A family registers each screen
// with one line of its registration (FamilyRegistry::addScreen). The page's initial properties
// are what the opener hands: "spaceId" for a room plugin, "roomId" for a core tool, none for a
// personal tool, and a board's "spaceId", "boardId", "boardName".
class PluginScreens {
 public:
  void add(const QString& screenId, const QUrl& source);
  // A screen shared by several ids, told apart by the fixed properties it gets beside the
  // opener's (the board list of each board plugin gets its "pluginId").
  void add(const QString& screenId, const QUrl& source, const QVariantMap& fixedProperties);
  std::optional<QUrl> source(const QString& screenId) const;
  // The registered screen with the properties, or the placeholder naming the id.
  PluginPage page(const QString& screenId, QVariantMap properties = {}) const;

  static QUrl placeholderSource();

 private:
  QHash<QString, QUrl> m_sources;
  QHash<QString, QVariantMap> m_fixed;
};

// Puts the page on the router's stack above the context's screen (a page without a route path).
// False when the context belongs to no engine with a navigation.
bool openPluginPage(const QObject* context, const PluginPage& page);

}  // namespace diz::plugins
