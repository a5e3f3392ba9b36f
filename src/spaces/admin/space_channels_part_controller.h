#pragma once

// The channel rows of a space's settings page: the channels in no section under "Allgemein",
// and for editors each row's menu with renaming, access, slow mode, message retention, moving
// into a section and (from level 99) deletion, and the button that creates a channel. The
// section blocks show their channels with the same rows. Slow mode and retention live in the
// channel's own "com.diz.channel_config".

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "backend/base/json_fwd.h"

namespace diz::spacenav {

class SpaceRailState;

// The channel's "com.diz.channel_config" content, an empty map when it has none.
Json channelConfigOf(const QString& channelId);
// The key's value in the content, 0 when it is absent, not an integer or unreadable.
qint64 channelConfigValue(const Json& config, const char* key);
// The content with the key set to the value (0 stays written as 0), every other key kept.
Json withChannelConfig(Json config, const char* key, qint64 value);

class SpaceChannelsPartController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The page's condition: the own user may edit the space.
  Q_PROPERTY(bool editor READ editor WRITE setEditor NOTIFY changed)
  // {"id", "name"} of the channels in no section, in the rail's order.
  Q_PROPERTY(QVariantList ungrouped READ ungrouped NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceChannelsPartController(QObject* parent = nullptr);
  SpaceChannelsPartController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool editor() const { return m_editor; }
  void setEditor(bool editor);
  QVariantList ungrouped() const;
  QVariantMap texts() const;

  // {"id", "name"} of the section's channels, in the rail's order.
  Q_INVOKABLE QVariantList channelsOf(const QString& sectionId) const;
  // The row menu: {"id", "label", "danger"}; "delete" only from level 99 in the space.
  Q_INVOKABLE QVariantList menuEntries() const;
  // The dialogs' entries {"value", "label", "checked"}, the current value checked.
  Q_INVOKABLE QVariantList retentionChoices(const QString& channelId) const;
  Q_INVOKABLE QVariantList slowModeChoices(const QString& channelId) const;
  // {"id", "label", "checked"}: "Kein Bereich" (empty id) first, then the visible sections.
  Q_INVOKABLE QVariantList sectionChoices(const QString& channelId) const;
  Q_INVOKABLE QString channelName(const QString& channelId) const;

  Q_INVOKABLE void setRetention(const QString& channelId, int days);
  Q_INVOKABLE void setSlowMode(const QString& channelId, int seconds);
  // An empty section id changes nothing.
  Q_INVOKABLE void moveToSection(const QString& channelId, const QString& sectionId);
  Q_INVOKABLE void openChannel(const QString& channelId);
  Q_INVOKABLE void openAccess(const QString& channelId);
  Q_INVOKABLE void createChannel();

 signals:
  void changed();
  // A channel configuration write ended.
  void configWritten(bool ok);

 private:
  void writeConfig(const QString& channelId, const char* key, qint64 value);
  qint64 ownLevel() const;

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  bool m_editor = false;
};

}  // namespace diz::spacenav
