#pragma once

// The calendar screen of a room ("/calendar/:roomId", optionally "calendarId") and its dialogs:
// the month grid with its dots, the filter chips, the selected day's cards or the coming ones by
// day, the cards' call buttons, export and deletion, the event editor and the category sheet.
// The screen reads a CalendarScreenModel over the account's event store and index; the days'
// events are grouped once per change of the model's events, not per cell.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/calendars/calendar_ics.h"
#include "plugins/calendar/calendars/calendar_month.h"
#include "plugins/calendar/calendars/calendar_records.h"
#include "plugins/calendar/calendars/calendar_screen_model.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace diz::plugins::calendar {

class CalendarWords : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString of(const QString& name);
};

// "#AARRGGBB" of an ARGB value, as QML takes a colour.
QString argbText(quint32 color);

// How a card joins the call of its event's room; installedCallRoad() takes the app's.
struct CalendarCallRoad {
  // The voice call of the room: joined when one runs, else started.
  std::function<QCoro::Task<void>(QString roomId)> joinVoice;
  // The room's group call connected (unless it is already) and its screen shown.
  std::function<void(QString roomId, QString title)> joinVideo;
};
CalendarCallRoad installedCallRoad();

class CalendarScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY keysChanged)
  Q_PROPERTY(QString calendarId READ calendarId WRITE setCalendarId NOTIFY keysChanged)
  Q_PROPERTY(bool roomFound READ roomFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
  Q_PROPERTY(bool canManageCategories READ canManageCategories NOTIFY changed)
  Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
  Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed)
  // 42 cells: "key", "day" (0: empty), "date" (yyyy-MM-dd), "selected", "today", "dots" (colour
  // texts, "" for the primary colour; none on the selected day).
  Q_PROPERTY(diz::plugins::KeyedRowModel* cells READ cells CONSTANT)
  // One chip per category: "key" (its id), "name", "color", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* chips READ chips CONSTANT)
  Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
  // The selected day as dd.MM.yyyy.
  Q_PROPERTY(QString dayHeading READ dayHeading NOTIFY changed)
  // The day's cards, or the coming ones under their day headings: "key", "heading" (a heading
  // row's text, else ""), "eventId", "title", "timeRange", "description", "running", "over".
  Q_PROPERTY(diz::plugins::KeyedRowModel* entries READ entries CONSTANT)
  Q_PROPERTY(bool nothingComing READ nothingComing NOTIFY changed)
  // The editor's choices: {"id", "name", "color"} per category.
  Q_PROPERTY(QVariantList categoryChoices READ categoryChoices NOTIFY changed)

 public:
  explicit CalendarScreenController(QObject* parent = nullptr);
  ~CalendarScreenController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString calendarId() const { return m_calendarId; }
  void setCalendarId(const QString& calendarId);
  bool roomFound() const { return m_roomFound; }
  bool loading() const { return !m_model || m_model->loading(); }
  QString title() const { return m_title; }
  bool canEdit() const { return m_canEdit; }
  bool canManageCategories() const { return m_canManageCategories; }
  QString monthTitle() const { return m_monthTitle; }
  QStringList weekdays() const { return m_weekdays; }
  KeyedRowModel* cells() { return &m_cells; }
  KeyedRowModel* chips() { return &m_chips; }
  bool allSelected() const { return !m_model || !m_model->categoryFilter(); }
  QString dayHeading() const { return m_dayHeading; }
  KeyedRowModel* entries() { return &m_entries; }
  bool nothingComing() const { return m_nothingComing; }
  QVariantList categoryChoices() const { return m_choices; }

  // Makes the model of the installed account for the route's room and calendar; the screen
  // calls it once its keys are set.
  Q_INVOKABLE void open();
  // A test's model in place of the account's (its clock should be the controller's).
  void useModel(std::unique_ptr<CalendarScreenModel> model);
  CalendarScreenModel* model() const { return m_model.get(); }
  void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
  void setExportRoad(IcsExportRoad road) { m_exportRoad = std::move(road); }
  void setCallRoad(CalendarCallRoad road) { m_calls = std::move(road); }

  Q_INVOKABLE void selectDay(const QString& isoDate);
  Q_INVOKABLE void showPreviousMonth();
  Q_INVOKABLE void showNextMonth();
  // "Heute": today selected and its month shown.
  Q_INVOKABLE void goToToday();
  // "" for "Alle"; the chip of the set filter clears it.
  Q_INVOKABLE void chooseFilter(const QString& categoryId);
  // The editor's result; "Termin erstellt" once written.
  Q_INVOKABLE void createEvent(const QVariantMap& result);
  // Whether the own user is the event's accepted creator.
  Q_INVOKABLE bool mayDelete(const QString& eventId) const;
  Q_INVOKABLE void exportEvent(const QString& eventId);
  Q_INVOKABLE void deleteEvent(const QString& eventId);
  Q_INVOKABLE void joinCall(const QString& eventId);
  Q_INVOKABLE void joinVideo(const QString& eventId);

  // Each shows a failure's text in the snack bar and answers false; the lists stay as they were.
  QCoro::Task<bool> runCreate(QVariantMap result);
  QCoro::Task<bool> runDelete(QString eventId);
  QCoro::Task<bool> runAddCategory(quint32 color, QString name);
  QCoro::Task<bool> runRemoveCategory(QString categoryId);
  QCoro::Task<void> runExport(QString eventId);
  QCoro::Task<void> runJoinCall(QString eventId);

  // How often the events were grouped by day (once per change of the model's events).
  int groupings() const { return m_groupings; }

 signals:
  void keysChanged();
  void changed();

 private:
  QDateTime now() const;
  // Awaits the write; a failure shows its text in the error colour and answers false, a success
  // shows `doneText` (unless empty).
  QCoro::Task<bool> runWrite(std::function<QCoro::Task<void>()> write, QString doneText);
  std::optional<CalendarEvent> eventById(const QString& eventId) const;
  void redraw();
  void drawGrid(const QDateTime& moment);
  void drawEntries(const QDateTime& moment);

  QString m_roomId;
  QString m_calendarId;
  bool m_roomFound = false;
  std::unique_ptr<CalendarScreenModel> m_model;
  // Rereads the model from the cache when the room's events or categories change.
  std::unique_ptr<RoomStateWatch> m_watch;
  std::function<QDateTime()> m_now;
  IcsExportRoad m_exportRoad;
  CalendarCallRoad m_calls;
  QString m_title;
  bool m_canEdit = false;
  bool m_canManageCategories = false;
  QString m_monthTitle;
  QStringList m_weekdays;
  QString m_dayHeading;
  bool m_nothingComing = false;
  QVariantList m_choices;
  KeyedRowModel m_cells;
  KeyedRowModel m_chips;
  KeyedRowModel m_entries;
  CalendarDayGroups m_groups;
  QList<CalendarEvent> m_grouped;
  QList<CalendarCategory> m_groupedCategories;
  int m_groupings = 0;
  backend::LifetimeToken m_lifetime{"CalendarScreenController"};
};

// The new event's dialog: title, description, the date (today to today + 365 days), start and
// end time (the next and the second next full hour at the opening; hours 24 and 25 roll into the
// next day), the category. The result goes to CalendarScreenController::createEvent.
class CalendarEventEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString date READ dateIso NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString endText READ endText NOTIFY changed)
  Q_PROPERTY(int startHour READ startHour NOTIFY changed)
  Q_PROPERTY(int startMinute READ startMinute NOTIFY changed)
  Q_PROPERTY(int endHour READ endHour NOTIFY changed)
  Q_PROPERTY(int endMinute READ endMinute NOTIFY changed)

 public:
  explicit CalendarEventEditorController(QObject* parent = nullptr);

  void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QString description() const { return m_description; }
  void setDescription(const QString& description);
  QString categoryId() const { return m_categoryId; }
  void setCategoryId(const QString& categoryId);
  QString dateText() const { return m_date.toString(QStringLiteral("dd.MM.yyyy")); }
  QString dateIso() const { return m_date.toString(Qt::ISODate); }
  QString firstDay() const { return m_today.toString(Qt::ISODate); }
  QString lastDay() const;
  QString startText() const;
  QString endText() const;
  int startHour() const { return m_startMinutes / 60; }
  int startMinute() const { return m_startMinutes % 60; }
  int endHour() const { return m_endMinutes / 60; }
  int endMinute() const { return m_endMinutes % 60; }

  // The start values, taken now.
  Q_INVOKABLE void start();
  Q_INVOKABLE void setDate(int year, int month, int day);
  Q_INVOKABLE void setStartTime(int hour, int minute);
  Q_INVOKABLE void setEndTime(int hour, int minute);
  // The result map, or an empty one: nothing for a blank title, and "Endzeit muss nach Startzeit
  // liegen" in the snack bar for an end not after the start.
  Q_INVOKABLE QVariantMap save();

 signals:
  void changed();

 private:
  QDateTime combined(int minutes) const;

  std::function<QDateTime()> m_now;
  QString m_title;
  QString m_description;
  QString m_categoryId;
  QDate m_today;
  QDate m_date;
  int m_startMinutes = 0;
  int m_endMinutes = 0;
};

// The category sheet's form: the name and the chosen palette colour, reset after every change of
// the list; the list itself is the screen's.
class CategoryManagerController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::plugins::calendar::CalendarScreenController* screen READ screen WRITE setScreen NOTIFY screenChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(int colorIndex READ colorIndex WRITE setColorIndex NOTIFY changed)
  Q_PROPERTY(QStringList palette READ palette CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit CategoryManagerController(QObject* parent = nullptr);

  CalendarScreenController* screen() const { return m_screen; }
  void setScreen(CalendarScreenController* screen);
  QString name() const { return m_name; }
  void setName(const QString& name);
  int colorIndex() const { return m_colorIndex; }
  void setColorIndex(int index);
  QStringList palette() const;
  bool busy() const { return m_busy; }

  // A fresh form.
  Q_INVOKABLE void reset();
  // Nothing for a blank name.
  Q_INVOKABLE void create();
  Q_INVOKABLE void remove(const QString& categoryId);
  QCoro::Task<bool> runCreate();
  QCoro::Task<bool> runRemove(QString categoryId);

 signals:
  void screenChanged();
  void changed();

 private:
  QPointer<CalendarScreenController> m_screen;
  QString m_name;
  int m_colorIndex = 0;
  bool m_busy = false;
  backend::LifetimeToken m_lifetime{"CategoryManagerController"};
};

}  // namespace diz::plugins::calendar
