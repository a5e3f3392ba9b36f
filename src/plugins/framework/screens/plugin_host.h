#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace diz::plugins {

// What the route of a space's module shows: the room plugin's page for the space, the
// placeholder for a catalog id without a screen, or nothing (found false) for an id the catalog
// does not hold.
class PluginHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString pluginId READ pluginId WRITE setPluginId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QUrl source READ source NOTIFY changed)
  Q_PROPERTY(QVariantMap properties READ properties NOTIFY changed)
  // The space's full state has been loaded since the page opened (or there is no account to
  // load it from); the page builds its module only then, once.
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)

 public:
  explicit PluginHost(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString pluginId() const { return m_pluginId; }
  void setPluginId(const QString& pluginId);
  bool found() const { return m_found; }
  QUrl source() const { return m_source; }
  QVariantMap properties() const { return m_properties; }
  bool loaded() const { return m_loaded; }

 signals:
  void changed();

 private:
  void resolve();
  void loadFullState();

  QString m_spaceId;
  QString m_pluginId;
  bool m_found = false;
  QUrl m_source;
  QVariantMap m_properties;
  bool m_loaded = false;
  QString m_loading;
};

}  // namespace diz::plugins
