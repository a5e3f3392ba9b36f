#pragma once

// A space's calendars ("/space/:spaceId/calendars" and the room plugin "calendar"): the cards
// with the channel or section each belongs to, the full-page editor of a new calendar (name,
// target, edit roles) and deletion behind the shown code. Creating and deleting are offered
// only to a member whose level reaches the space's level for calendars, which the server
// enforces.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/calendars/calendar_records.h"
#include "plugins/framework/places/space_places.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace diz::plugins::calendar {

// "/calendar/" + the space + "?calendarId=" + the calendar, encoded.
QString calendarRoute(const QString& spaceId, const QString& calendarId);
// The card's second line: "Channel: " or "Ordner: " and the target's name, else its id.
QString calendarTargetLine(const SpaceCalendar& calendar, const QString& channelName,
                           const QList<rooms::SpaceSection>& sections);

class CalendarListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Whether the own level reaches the space's level for calendars: "+" and the delete buttons.
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  // Per calendar: "key" (its id), "name", "target".
  Q_PROPERTY(diz::plugins::KeyedRowModel* calendars READ calendars CONSTANT)

 public:
  explicit CalendarListController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  bool loading() const { return m_loading; }
  bool canManage() const { return m_canManage; }
  KeyedRowModel* calendars() { return &m_rows; }

  Q_INVOKABLE void reload();
  // The editor's result.
  Q_INVOKABLE void create(const QVariantMap& result);
  // After the code was confirmed.
  Q_INVOKABLE void deleteCalendar(const QString& calendarId);
  Q_INVOKABLE void openCalendar(const QString& calendarId);

  QCoro::Task<void> load();
  QCoro::Task<bool> runCreate(QVariantMap result);
  QCoro::Task<void> runDelete(QString calendarId);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void redraw();

  QString m_spaceId;
  bool m_spaceFound = false;
  bool m_loading = true;
  bool m_canManage = false;
  QList<SpaceCalendar> m_shown;
  QList<rooms::SpaceSection> m_sections;
  KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"CalendarListController"};
};

// The new calendar's page: name, "Channel" or "Ordner" and the target's radio rows, the edit
// role chips; submit gives the result or nothing.
class CalendarEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  // "channel" or "section".
  Q_PROPERTY(QString targetType READ targetType WRITE setTargetType NOTIFY changed)
  Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY changed)
  // "key" (the id), "name", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* targets READ targets CONSTANT)
  Q_PROPERTY(diz::plugins::KeyedRowModel* roles READ roles CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  explicit CalendarEditorController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  bool loading() const { return m_loading; }
  QString name() const { return m_name; }
  void setName(const QString& name);
  QString targetType() const { return m_section ? QStringLiteral("section") : QStringLiteral("channel"); }
  void setTargetType(const QString& type);
  QString targetId() const { return m_targetId; }
  void setTargetId(const QString& id);
  KeyedRowModel* targets() { return &m_targets; }
  KeyedRowModel* roles() { return &m_roleRows; }
  QString emptyText() const;
  QStringList selectedRoles() const { return m_selectedRoles; }

  // A fresh form and the choices read again.
  Q_INVOKABLE void start();
  Q_INVOKABLE void toggleRole(const QString& roleId);
  // {"name", "targetType", "targetId", "editRoles"}; empty without a name or a target.
  Q_INVOKABLE QVariantMap submit() const;
  // The channels, sections and roles from these sources (installedSpacePlaces() by default); a
  // failed section load shows its text and takes the cached sections.
  QCoro::Task<void> loadChoices(SpacePlacesSources sources);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void drawChoices();

  QString m_spaceId;
  bool m_spaceFound = false;
  bool m_loading = true;
  QString m_name;
  bool m_section = false;
  QString m_targetId;
  QStringList m_selectedRoles;
  QList<QPair<QString, QString>> m_channels;
  QList<rooms::SpaceSection> m_sections;
  QMap<QString, rooms::SpaceRole> m_roles;
  KeyedRowModel m_targets;
  KeyedRowModel m_roleRows;
  backend::LifetimeToken m_lifetime{"CalendarEditorController"};
};

}  // namespace diz::plugins::calendar
