#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace diz::plugins {

// A plugin's screen as the router shows it: the QML file and its initial properties. A catalog id
// that has no screen yet opens the placeholder page, which names the id.
struct PluginPage {
  QString pluginId;
  QUrl source;
  QVariantMap properties;
  bool placeholder = false;
};

}  // namespace diz::plugins
