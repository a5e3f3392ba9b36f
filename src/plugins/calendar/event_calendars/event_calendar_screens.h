#pragma once

// The event calendars' screens over the account's EventCalendarCache: the boards of a space with
// their create, move and delete flows (EventCalendarBoardListController) and one board as an
// agenda with its month groups, category chips, exports and the new-event and new-category
// dialogs (EventCalendarBoardController). Names, titles, places and descriptions are members'
// plain text.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/calendars/calendar_ics.h"
#include "plugins/calendar/event_calendars/event_calendar_records.h"
#include "plugins/framework/screens/keyed_row_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

namespace diz::backend {
class Clock;
}

namespace diz::plugins::calendar {

class EventCalendarCache;

// The signed-in account's cache; none without an installed account.
EventCalendarCache* eventCalendarCache();
// Where the exports go and which clock spaces a category's files (tests set their own).
void setEventCalendarExportRoadForTests(std::optional<IcsExportRoad> road);
void setEventCalendarClockForTests(const backend::Clock* clock);

// What the board screen draws of its events: month groups ("MMMM yyyy" in the language, upper
// case) in the order of their first events, each followed by its events.
struct EventCalendarMonthGroup {
  QString heading;
  QList<EventCalendarEvent> events;
};
QList<EventCalendarMonthGroup> monthGroupsOf(const QList<EventCalendarEvent>& sortedEvents,
                                             const QString& languageCode);
// "Ganztägig" or "10:00 – 12:00" (the language's "Hm").
QString eventTimeText(const EventCalendarEvent& event, const QString& languageCode);
// The export's description: the event's description when not blank, then "[" + category + "]".
QString eventExportDescription(const EventCalendarEvent& event, const std::optional<QString>& categoryName);

class EventCalendarBoardListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool mayManage READ mayManage NOTIFY changed)
  // Per board: "key", "name", "subtitle".
  Q_PROPERTY(diz::plugins::KeyedRowModel* boards READ boards CONSTANT)
  // The create dialog's choices, each {"id", "name"}.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)
  // "delete", "move" or empty; the board asked about; the place dialog's rows.
  Q_PROPERTY(QString question READ question NOTIFY askedChanged)
  Q_PROPERTY(QString askedName READ askedName NOTIFY askedChanged)
  Q_PROPERTY(QVariantList placeRows READ placeRows NOTIFY askedChanged)
  Q_PROPERTY(bool placeEmpty READ placeEmpty NOTIFY askedChanged)

 public:
  explicit EventCalendarBoardListController(QObject* parent = nullptr);
  ~EventCalendarBoardListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  bool mayManage() const { return m_mayManage; }
  plugins::KeyedRowModel* boards() { return &m_boards; }
  QVariantList channels() const { return m_channels; }
  QVariantList sections() const { return m_sections; }
  bool creating() const { return m_creating; }
  QString question() const { return m_question; }
  QString askedName() const { return m_asked ? m_asked->name : QString(); }
  QVariantList placeRows() const { return m_placeRows; }
  bool placeEmpty() const { return m_placeEmpty; }

  Q_INVOKABLE QString text(const QString& german) const;
  Q_INVOKABLE bool canCreate(const QString& name, const QString& targetId) const {
    return !name.trimmed().isEmpty() && !targetId.isEmpty();
  }
  // "Erstellen": created() once written (the list reads again); a failure keeps the dialog.
  Q_INVOKABLE void create(const QString& name, bool section, const QString& targetId);
  Q_INVOKABLE void askDelete(const QString& boardId);
  Q_INVOKABLE void confirmDelete();
  Q_INVOKABLE void askMove(const QString& boardId);
  // The place dialog's choice.
  Q_INVOKABLE void moveTo(const QString& placeId);
  Q_INVOKABLE void dismiss();

  // The flows, awaitable for tests.
  QCoro::Task<void> reloadState();
  QCoro::Task<bool> runCreate(QString name, bool section, QString targetId);
  QCoro::Task<void> runDelete(QString boardId);
  QCoro::Task<void> runMove(QString boardId, bool isChannel, QString targetId, QString placeName);

 signals:
  void changed();
  void askedChanged();
  void created();

 private:
  void redraw();
  QString placeName(const EventCalendarBoard& board) const;

  QString m_spaceId;
  bool m_loading = true;
  bool m_mayManage = false;
  bool m_creating = false;
  QList<EventCalendarBoard> m_loaded;
  plugins::KeyedRowModel m_boards;
  QVariantList m_channels;
  QVariantList m_sections;
  QString m_question;
  std::optional<EventCalendarBoard> m_asked;
  QVariantList m_placeRows;
  bool m_placeEmpty = false;
  backend::LifetimeToken m_lifetime{"EventCalendarBoardListController"};
};

class EventCalendarBoardController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(QString boardName READ boardName WRITE setBoardName NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
  // Each {"id", "name", "selected"}: "Alle" (id "") first, then the categories in order.
  Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
  Q_PROPERTY(bool filtered READ filtered NOTIFY changed)
  Q_PROPERTY(QString filterId READ filterId NOTIFY changed)
  // Month headers ("kind" "month", "heading") and events ("kind" "event", "key", "day",
  // "weekday", "title", "time", "location", "category", "past").
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)
  Q_PROPERTY(int eventCount READ eventCount NOTIFY changed)
  // The new-event dialog's range of days ("yyyy-MM-dd": today - 30 to today + 730) and its
  // categories ({"id", "name"}, in order).
  Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)

 public:
  explicit EventCalendarBoardController(QObject* parent = nullptr);
  ~EventCalendarBoardController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  QString boardName() const { return m_boardName; }
  void setBoardName(const QString& name);
  bool found() const { return m_board.has_value(); }
  bool canEdit() const { return m_canEdit; }
  QVariantList chips() const { return m_chips; }
  bool filtered() const { return m_filter.has_value(); }
  QString filterId() const { return m_filter.value_or(QString()); }
  plugins::KeyedRowModel* rows() { return &m_rows; }
  int eventCount() const { return static_cast<int>(m_shown.size()); }
  QString firstDay() const;
  QString lastDay() const;
  QVariantList categories() const { return m_categoryRows; }

  Q_INVOKABLE QString text(const QString& german) const;
  // A chip: "" ("Alle") clears the filter, the selected category too, another one sets it.
  Q_INVOKABLE void tapChip(const QString& categoryId);
  Q_INVOKABLE void exportEvent(const QString& eventId);
  Q_INVOKABLE void exportCategory();
  Q_INVOKABLE void deleteEvent(const QString& eventId);
  // The dialog's texts: the day ("yyyy-MM-dd") as "yMMMd", a time as formatTimeOfDay writes it.
  Q_INVOKABLE QString dayText(const QString& isoDay) const;
  Q_INVOKABLE QString timeText(int hour, int minute) const;
  Q_INVOKABLE QString today() const;
  // "Speichern" of the new-event dialog; nothing for a blank title. An empty category, place or
  // description is none.
  Q_INVOKABLE void saveEvent(const QString& title, const QString& isoDay, bool allDay, int fromHour, int fromMinute,
                             int untilHour, int untilMinute, const QString& categoryId, const QString& location,
                             const QString& description);
  // "Speichern" of the new-category dialog; nothing for a blank name.
  Q_INVOKABLE void saveCategory(const QString& name);
  Q_INVOKABLE void reload();

  // The flows, awaitable for tests.
  QCoro::Task<bool> runSaveEvent(QString title, QDate day, bool allDay, QTime from, QTime until, QString categoryId,
                                 QString location, QString description);
  QCoro::Task<bool> runSaveCategory(QString name);
  QCoro::Task<bool> runDeleteEvent(QString eventId);

 signals:
  void changed();
  // A write of this screen ended (saved or refused).
  void written();

 private:
  void lookUp();
  QDate todayDate() const;
  QString languageCode() const;
  std::optional<QString> categoryName(const std::optional<QString>& categoryId) const;

  QString m_spaceId;
  QString m_boardId;
  QString m_boardName;
  std::optional<EventCalendarBoard> m_board;
  std::optional<QString> m_filter;
  bool m_canEdit = false;
  QVariantList m_chips;
  QVariantList m_categoryRows;
  QList<EventCalendarCategory> m_categories;
  QHash<QString, EventCalendarEvent> m_shown;
  plugins::KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"EventCalendarBoardController"};
};

}  // namespace diz::plugins::calendar
