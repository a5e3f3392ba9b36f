#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace diz::plugins {

// A catalog entry's name and description in the current language, for a page that names a tool
// or module by its id (the placeholder of one without a screen yet): a personal tool, a chat's
// core tool or a space's module; found false for an id the catalog does not hold.
class PluginCatalogEntry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString pluginId READ pluginId WRITE setPluginId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString description READ description NOTIFY changed)

 public:
  explicit PluginCatalogEntry(QObject* parent = nullptr);

  QString pluginId() const { return m_pluginId; }
  void setPluginId(const QString& pluginId);
  bool found() const { return m_found; }
  QString name() const { return m_name; }
  QString description() const { return m_description; }

 signals:
  void changed();

 private:
  QString m_pluginId;
  bool m_found = false;
  QString m_name;
  QString m_description;
};

}  // namespace diz::plugins
