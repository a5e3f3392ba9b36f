#pragma once

// The views of one sprint and of the planning over time, all on the planning's shared model: the
// sprint's detail with its items by status, the lifecycle and the status button
// (SprintDetailController), the workload of the sprint's members against their availabilities and
// bookings (SprintWorkloadController) and the timeline of the dated sprints
// (SprintTimelineController). The figures are plain functions so that they can be checked without
// a screen.

#include "backend/base/lifetime_token.h"
#include "backend/state/state_content_map.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/sprint/sprint_planning_model.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_time_records.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace diz::sprint {

// --- figures -----------------------------------------------------------------------------------

// The hours of a profile from the start's local calendar date to the end's, both included, each
// day once; 0 for an end before the start.
double availableHours(const PlanningAvailability& profile, const QDateTime& start, const QDateTime& end);

struct SprintWorkloadRow {
  QString userId;
  QString name;
  double available = 0.0;
  double planned = 0.0;
  double booked = 0.0;
  bool overbooked() const { return available > 0.0 && planned > available; }
};

// The rows of a sprint: the distinct assignees of its items in item order, then the users with
// time data of their own; a member with three zeros left out; overbooked first, then by planned
// hours, the largest first. `nameOf` gives the shown name of a user id.
QList<SprintWorkloadRow> sprintWorkloadRows(const QList<SprintItem>& items, const Sprint& sprint,
                                            const QString& planningId, const backend::StateSenderMap& availabilities,
                                            const backend::StateSenderMap& bookings,
                                            const std::function<QString(const QString&)>& nameOf);
// The users whose own records of the two time types the room holds, sorted.
QStringList membersWithTimeData(const backend::StateSenderMap& availabilities, const backend::StateSenderMap& bookings);

// The member card's line: planned of available with what is free or overbooked, or planned without
// availability, and the booked hours when above 0.
QString workloadMemberSummary(const SprintWorkloadRow& row);
// The "Team" card's line over the totals.
QString workloadTeamLine(double available, double planned);

// The three bars as fractions of the largest of the figures and 1 h, each 0…1; `over` is the
// part of the planned bar beyond the available hours (0 unless overbooked).
struct WorkloadBars {
  double available = 0.0;
  double planned = 0.0;
  double over = 0.0;
  double booked = 0.0;
};
WorkloadBars workloadBars(double available, double planned, double booked);

// "13%": done × 100 / total, rounded half away from zero; "" without points.
QString donePercentText(qint64 done, qint64 total);

// The timeline's layout in pixels: 18 a day, a 44 px header, 56 px a row.
inline constexpr int kTimelineDayWidth = 18;
inline constexpr int kTimelineHeaderHeight = 44;
inline constexpr int kTimelineRowHeight = 56;
inline constexpr int kTimelineBarHeight = 40;
inline constexpr int kTimelineMinBarWidth = 48;

struct TimelineBarPlace {
  QString sprintId;
  int x = 0;
  int y = 0;
  int width = 0;
};
struct TimelineLayout {
  QDate scaleStart;
  int days = 0;
  int width = 0;
  int height = 0;
  int todayX = 0;
  // The dated sprints by start date, the earliest first.
  QList<TimelineBarPlace> bars;
  // The names of the sprints without both dates, in model order.
  QStringList undated;
};
// Seven days around the dated sprints' first and last day, today included; calendar days in
// local time.
TimelineLayout timelineLayout(const QList<Sprint>& sprints, const QDate& today);
// The figures of each bar of the layout, in its order: the planned hours of the sprint's items,
// the available hours of every member with time data (each member's profile read once), the done
// and total points.
struct TimelineBarFigures {
  TimelineBarPlace place;
  const Sprint* sprint = nullptr;
  double planned = 0.0;
  double available = 0.0;
  qint64 donePoints = 0;
  qint64 totalPoints = 0;
};
QList<TimelineBarFigures> timelineFigures(const TimelineLayout& layout, const QList<Sprint>& sprints,
                                          const QList<SprintItem>& items, const QString& planningId,
                                          const backend::StateSenderMap& availabilities,
                                          const backend::StateSenderMap& bookings);
// The bar's second line: "" without planned hours.
QString timelineBarText(double planned, double available);

// --- the sprint's detail -----------------------------------------------------------------------

class SprintDetailController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::sprint::SprintPlanningModel* model READ model WRITE setModel NOTIFY changed)
  Q_PROPERTY(QString sprintId READ sprintId WRITE setSprintId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // "planning", "active" or "done".
  Q_PROPERTY(QString status READ status NOTIFY changed)
  // The admin's menu, each {"value", "label"}; empty for members.
  Q_PROPERTY(QVariantList menuEntries READ menuEntries NOTIFY changed)
  Q_PROPERTY(QString goal READ goal NOTIFY changed)
  // "{erledigt} / {gesamt} Story Points" and "13%"; "" without points.
  Q_PROPERTY(QString pointsLine READ pointsLine NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  // Per item: "key", "title", "done", "colour", "hours", "points", "chip", "chipName", "multi",
  // "status" (its name).
  Q_PROPERTY(diz::plugins::KeyedRowModel* todoItems READ todoItems CONSTANT)
  Q_PROPERTY(diz::plugins::KeyedRowModel* doingItems READ doingItems CONSTANT)
  Q_PROPERTY(diz::plugins::KeyedRowModel* doneItems READ doneItems CONSTANT)
  Q_PROPERTY(QString todoLabel READ todoLabel NOTIFY changed)
  Q_PROPERTY(QString doingLabel READ doingLabel NOTIFY changed)
  Q_PROPERTY(QString doneLabel READ doneLabel NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit SprintDetailController(QObject* parent = nullptr);
  ~SprintDetailController() override;

  SprintPlanningModel* model() const { return m_model; }
  void setModel(SprintPlanningModel* model);
  QString sprintId() const { return m_sprintId; }
  void setSprintId(const QString& sprintId);
  bool found() const { return m_sprint.has_value(); }
  QString title() const;
  QString status() const { return m_sprint ? sprintStatusName(m_sprint->status) : QString(); }
  QVariantList menuEntries() const;
  QString goal() const { return m_sprint ? m_sprint->goal : QString(); }
  QString pointsLine() const { return m_pointsLine; }
  QString percentText() const { return m_percentText; }
  double progress() const { return m_progress; }
  plugins::KeyedRowModel* todoItems() { return &m_todo; }
  plugins::KeyedRowModel* doingItems() { return &m_doing; }
  plugins::KeyedRowModel* doneItems() { return &m_done; }
  QString todoLabel() const;
  QString doingLabel() const;
  QString doneLabel() const;
  bool busy() const { return m_busy; }

  // The menu's values: "start" at once, "complete" and "delete" after their questions.
  Q_INVOKABLE void start();
  Q_INVOKABLE void complete();
  Q_INVOKABLE void remove();
  Q_INVOKABLE void addItem(const QString& title);
  Q_INVOKABLE void cycleStatus(const QString& itemId);

  // The next status of the cycle todo → doing → done → todo.
  static SprintItemStatus nextStatus(SprintItemStatus status);

  // The flows, awaitable for tests. A step: 0 start, 1 complete, 2 delete; the model is read again
  // after success and failure alike.
  QCoro::Task<bool> runStep(int step);
  QCoro::Task<bool> runAddItem(QString title);
  QCoro::Task<bool> runCycle(QString itemId);

 signals:
  void changed();
  // After a completion or deletion written whole: the view closes.
  void finished();

 private:
  void rebuild();

  QPointer<SprintPlanningModel> m_model;
  QString m_sprintId;
  std::optional<Sprint> m_sprint;
  QString m_pointsLine;
  QString m_percentText;
  double m_progress = -1.0;
  bool m_busy = false;
  plugins::KeyedRowModel m_todo;
  plugins::KeyedRowModel m_doing;
  plugins::KeyedRowModel m_done;
  QMetaObject::Connection m_modelChanged;
  backend::LifetimeToken m_lifetime{"SprintDetailController"};
};

// --- the sprint's workload ---------------------------------------------------------------------

class SprintWorkloadController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::sprint::SprintPlanningModel* model READ model WRITE setModel NOTIFY changed)
  Q_PROPERTY(QString sprintId READ sprintId WRITE setSprintId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString teamLine READ teamLine NOTIFY changed)
  Q_PROPERTY(bool teamOverbooked READ teamOverbooked NOTIFY changed)
  // "{h} ohne zugewiesenes Mitglied", "" without such hours.
  Q_PROPERTY(QString unassignedLine READ unassignedLine NOTIFY changed)
  Q_PROPERTY(bool datesMissing READ datesMissing NOTIFY changed)
  // The two lines shown without rows.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // {"available", "planned", "over", "booked"} as fractions.
  Q_PROPERTY(QVariantMap teamBars READ teamBars NOTIFY changed)
  // Per member: "key", "name", "initial", "overbooked", "summary", "bars", "items" (each {"key",
  // "title", "done", "colour", "hours"}).
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)

 public:
  explicit SprintWorkloadController(QObject* parent = nullptr);
  ~SprintWorkloadController() override;

  SprintPlanningModel* model() const { return m_model; }
  void setModel(SprintPlanningModel* model);
  QString sprintId() const { return m_sprintId; }
  void setSprintId(const QString& sprintId);
  bool found() const { return m_found; }
  QString title() const { return m_title; }
  QString teamLine() const { return m_teamLine; }
  bool teamOverbooked() const { return m_teamOverbooked; }
  QString unassignedLine() const { return m_unassignedLine; }
  bool datesMissing() const { return m_datesMissing; }
  static QString emptyText();
  QVariantMap teamBars() const { return m_teamBars; }
  plugins::KeyedRowModel* rows() { return &m_rows; }

  Q_INVOKABLE void rebuild();

 signals:
  void changed();

 private:
  QString nameOf(const QString& roomId, const QString& userId);

  QPointer<SprintPlanningModel> m_model;
  QString m_sprintId;
  bool m_found = false;
  bool m_membersAsked = false;
  QString m_title;
  QString m_teamLine;
  bool m_teamOverbooked = false;
  QString m_unassignedLine;
  bool m_datesMissing = false;
  QVariantMap m_teamBars;
  plugins::KeyedRowModel m_rows;
  QMetaObject::Connection m_modelChanged;
};

// --- the timeline ------------------------------------------------------------------------------

class SprintTimelineController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::sprint::SprintPlanningModel* model READ model WRITE setModel NOTIFY changed)
  Q_PROPERTY(bool hasDated READ hasDated NOTIFY changed)
  // The scale's first day, "yyyy-MM-dd".
  Q_PROPERTY(QString scaleStart READ scaleStartText NOTIFY changed)
  Q_PROPERTY(int days READ days NOTIFY changed)
  Q_PROPERTY(int chartWidth READ chartWidth NOTIFY changed)
  Q_PROPERTY(int chartHeight READ chartHeight NOTIFY changed)
  Q_PROPERTY(int todayX READ todayX NOTIFY changed)
  // "Ohne Zeitraum: {sprints}", "" when every sprint is dated.
  Q_PROPERTY(QString undatedText READ undatedText NOTIFY changed)
  // The two lines shown without a dated sprint.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // Per dated sprint: "key", "name", "status", "barLeft", "barTop", "barWidth", "progress" (-1 without points),
  // "text", "overbooked".
  Q_PROPERTY(diz::plugins::KeyedRowModel* bars READ bars CONSTANT)

 public:
  explicit SprintTimelineController(QObject* parent = nullptr);
  ~SprintTimelineController() override;

  SprintPlanningModel* model() const { return m_model; }
  void setModel(SprintPlanningModel* model);
  bool hasDated() const { return !m_layout.bars.isEmpty(); }
  QDate scaleStart() const { return m_layout.scaleStart; }
  QString scaleStartText() const { return m_layout.scaleStart.toString(Qt::ISODate); }
  int days() const { return m_layout.days; }
  int chartWidth() const { return m_layout.width; }
  int chartHeight() const { return m_layout.height; }
  int todayX() const { return m_layout.todayX; }
  QString undatedText() const;
  static QString emptyText();
  plugins::KeyedRowModel* bars() { return &m_bars; }

  Q_INVOKABLE void rebuild();

 signals:
  void changed();

 private:
  QPointer<SprintPlanningModel> m_model;
  TimelineLayout m_layout;
  plugins::KeyedRowModel m_bars;
  QMetaObject::Connection m_modelChanged;
};

}  // namespace diz::sprint
