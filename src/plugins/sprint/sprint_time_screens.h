#pragma once

// The time plugin's screens over the account's SprintTimeService: the plannings of a space
// (AvailabilityScreenController), one planning's two tabs (PlanningTimesController with
// AvailabilityTabController and BookingsTabController) and the state of their dialogs
// (ExceptionDialogState, BookingDialogState). Every write goes through runSprintWrite with the
// translated plugin name "Zeiten".

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_time_records.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

namespace diz::plugins {
class RoomStateWatch;
}

namespace diz::sprint {

class SprintTimeService;

inline constexpr char kTimePluginId[] = "time";
inline constexpr char kAvailabilityScreenSource[] = "qrc:/Vynora/Sprint/qml/AvailabilityScreen.qml";
inline const QString kNoPlanningsText = QStringLiteral(
    "Noch keine Sprint-Planungen.\nVerfügbarkeit und Buchungen gehören immer zu einer Planung aus dem Sprint-Modul.");

// The installed account's time service; none without an account.
SprintTimeService* sprintTimeService();

class SprintPlanningModel;

// The assignee picker's hour line of a member for the item's current sprint (its first share in a
// sprint not done): the member's capacity there less what he plans in it; "" without such a sprint.
QString assigneeHoursLine(const SprintPlanningModel& model, const SprintItem& item, const QString& member);

// The picker's range of the time dialogs: from 1 January of the previous year.
QDate firstTimeDay(const QDate& today);
// To 1 January of the year after next (exceptions).
QDate lastExceptionDay(const QDate& today);

class AvailabilityScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per planning: "key", "name".
  Q_PROPERTY(diz::plugins::KeyedRowModel* plannings READ plannings CONSTANT)
  // The text without plannings, in two lines.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  explicit AvailabilityScreenController(QObject* parent = nullptr);
  ~AvailabilityScreenController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  plugins::KeyedRowModel* plannings() { return &m_plannings; }
  static QString emptyText();

  // The full state, the vault ring, then the plannings; a member of level 50 or more lets every
  // member write the two time types.
  QCoro::Task<void> load();

 signals:
  void changed();

 private:
  // The plannings as the state holds them now.
  void showPlannings();

  QString m_spaceId;
  bool m_loading = true;
  plugins::KeyedRowModel m_plannings;
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"AvailabilityScreenController"};
};

// One planning's screen: its title and the refresh both tabs follow.
class PlanningTimesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool roomFound READ roomFound NOTIFY changed)
  Q_PROPERTY(int revision READ revision NOTIFY refreshed)

 public:
  explicit PlanningTimesController(QObject* parent = nullptr) : QObject(parent) {}
  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool roomFound() const { return m_roomFound; }
  int revision() const { return m_revision; }
  // Redraws both tabs.
  Q_INVOKABLE void refresh();

 signals:
  void changed();
  void refreshed();

 private:
  QString m_spaceId;
  bool m_roomFound = false;
  int m_revision = 0;
};

class AvailabilityTabController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY opened)
  Q_PROPERTY(QString planningId READ planningId WRITE setPlanningId NOTIFY opened)
  // The seven fields as opened, Monday first.
  Q_PROPERTY(QStringList initialFields READ initialFields NOTIFY opened)
  Q_PROPERTY(QStringList fields READ fields NOTIFY changed)
  Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
  Q_PROPERTY(QString weekTotal READ weekTotal NOTIFY changed)
  Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // Per exception: "key" (its index), "title", "subtitle".
  Q_PROPERTY(diz::plugins::KeyedRowModel* exceptions READ exceptions CONSTANT)

 public:
  explicit AvailabilityTabController(QObject* parent = nullptr);
  ~AvailabilityTabController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString planningId() const { return m_planningId; }
  void setPlanningId(const QString& planningId);
  QStringList initialFields() const { return m_initial; }
  QStringList fields() const { return m_fields; }
  static QStringList weekdays();
  QString weekTotal() const;
  bool dirty() const { return m_dirty; }
  bool saving() const { return m_saving; }
  plugins::KeyedRowModel* exceptions() { return &m_exceptionRows; }
  const QList<AvailabilityException>& exceptionList() const { return m_exceptions; }

  // The availability the fields and the list give now.
  PlanningAvailability edited() const;
  // "dd.MM.yyyy – dd.MM.yyyy" and "{stunden}/Tag" or "Abwesend", with " · " and the note.
  static QString exceptionTitle(const AvailabilityException& exception);
  static QString exceptionSubtitle(const AvailabilityException& exception);

  Q_INVOKABLE void setField(int weekday, const QString& text);
  // The exception dialog's "Hinzufügen": days as "yyyy-MM-dd"; nothing unless both are read.
  Q_INVOKABLE void addException(const QString& from, const QString& to, const QString& hours, const QString& note);
  Q_INVOKABLE void removeException(int index);
  Q_INVOKABLE void save();

  // The flow, awaitable for tests; a failure keeps the fields, the list and the changed flag.
  QCoro::Task<bool> runSave();

 signals:
  void opened();
  void changed();
  void saved();

 private:
  void open();
  void showExceptions();

  QString m_spaceId;
  QString m_planningId;
  QStringList m_initial;
  QStringList m_fields;
  QList<AvailabilityException> m_exceptions;
  bool m_dirty = false;
  bool m_saving = false;
  plugins::KeyedRowModel m_exceptionRows;
  backend::LifetimeToken m_lifetime{"AvailabilityTabController"};
};

// The exception dialog's days: both unset at first; "Von" also sets "Bis" while that is unset.
// "Hinzufügen" only with both days and "Bis" not before "Von".
class ExceptionDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString from READ from NOTIFY changed)
  Q_PROPERTY(QString to READ to NOTIFY changed)
  Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
  Q_PROPERTY(QString toText READ toText NOTIFY changed)
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay CONSTANT)
  Q_PROPERTY(QString lastDay READ lastDay CONSTANT)

 public:
  explicit ExceptionDialogState(QObject* parent = nullptr);
  QString from() const { return iso(m_from); }
  QString to() const { return iso(m_to); }
  QString fromText() const { return shown(m_from); }
  QString toText() const { return shown(m_to); }
  bool canAdd() const { return m_from.isValid() && m_to.isValid() && m_from <= m_to; }
  QString firstDay() const { return iso(m_first); }
  QString lastDay() const { return iso(m_last); }
  // "Von": the first day, else today; "Bis": the last day, else the first day, else today.
  Q_INVOKABLE QString initialDay(bool forFrom) const;
  Q_INVOKABLE void setDate(bool forFrom, int year, int month, int day);
  Q_INVOKABLE void clear();

  static QString iso(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate) : QString(); }
  static QString shown(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
  }

 signals:
  void changed();

 private:
  QDate m_from;
  QDate m_to;
  QDate m_first;
  QDate m_last;
};

class BookingsTabController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString planningId READ planningId WRITE setPlanningId NOTIFY changed)
  Q_PROPERTY(QString total READ total NOTIFY changed)
  // Per booking, newest first: "key", "hours", "label", "subtitle".
  Q_PROPERTY(diz::plugins::KeyedRowModel* bookings READ bookings CONSTANT)

 public:
  explicit BookingsTabController(QObject* parent = nullptr);
  ~BookingsTabController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString planningId() const { return m_planningId; }
  void setPlanningId(const QString& planningId);
  // "Gesamt: {stunden}"; "" without bookings.
  QString total() const { return m_total; }
  plugins::KeyedRowModel* bookings() { return &m_rows; }

  // The item's title, else the sprint's name, else "Allgemein".
  static QString bookingLabel(const HourBooking& booking, const QList<SprintItem>& items, const QList<Sprint>& sprints);

  // Reads the own bookings of the planning again.
  Q_INVOKABLE void reload();
  // The dialog's "Buchen": date as "yyyy-MM-dd", hours as typed; booked() once written.
  Q_INVOKABLE void book(const QString& date, const QString& hours, const QString& sprintId, const QString& itemId,
                        const QString& comment);
  Q_INVOKABLE void remove(const QString& bookingId);

  // The flows, awaitable for tests.
  QCoro::Task<bool> runBook(QDate date, double hours, QString sprintId, QString itemId, QString comment);
  QCoro::Task<bool> runRemove(QString bookingId);

 signals:
  void changed();
  void booked();
  void removed();

 private:
  QString m_spaceId;
  QString m_planningId;
  QString m_total;
  QList<HourBooking> m_shown;
  plugins::KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"BookingsTabController"};
};

// The booking dialog's state, taken when it opens (`open`): today, no sprint, no item; the
// planning's open sprints and its items; the picker from 1 January of the previous year to today.
class BookingDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString date READ date NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
  Q_PROPERTY(QString sprintId READ sprintId NOTIFY changed)
  Q_PROPERTY(QString itemId READ itemId NOTIFY changed)
  Q_PROPERTY(QString hours READ hours WRITE setHours NOTIFY changed)
  Q_PROPERTY(bool canBook READ canBook NOTIFY changed)
  // Each {"id", "name"}; the first entry's id is "" ("Kein Sprint (allgemein)" / "Kein Item").
  Q_PROPERTY(QVariantList sprintChoices READ sprintChoices NOTIFY changed)
  Q_PROPERTY(QVariantList itemChoices READ itemChoices NOTIFY changed)

 public:
  explicit BookingDialogState(QObject* parent = nullptr);
  QString date() const { return ExceptionDialogState::iso(m_date); }
  QString dateText() const { return ExceptionDialogState::shown(m_date); }
  QString firstDay() const { return ExceptionDialogState::iso(firstTimeDay(m_today)); }
  QString lastDay() const { return ExceptionDialogState::iso(m_today); }
  QString sprintId() const { return m_sprintId; }
  QString itemId() const { return m_itemId; }
  QString hours() const { return m_hours; }
  void setHours(const QString& hours);
  bool canBook() const { return parseHoursText(m_hours) > 0.0; }
  // Empty while no sprint is open.
  QVariantList sprintChoices() const;
  // Empty unless a sprint is chosen and it holds items not done.
  QVariantList itemChoices() const;

  // Opens with the planning's sprints and items, read now.
  Q_INVOKABLE void open(const QString& spaceId, const QString& planningId);
  // Fills from given lists (tests).
  void openWith(const QList<Sprint>& sprints, const QList<SprintItem>& items, const QDate& today);
  Q_INVOKABLE void setDate(int year, int month, int day);
  // Another sprint clears the item.
  Q_INVOKABLE void chooseSprint(const QString& sprintId);
  Q_INVOKABLE void chooseItem(const QString& itemId);

 signals:
  void changed();

 private:
  QDate m_today;
  QDate m_date;
  QString m_sprintId;
  QString m_itemId;
  QString m_hours;
  QList<Sprint> m_sprints;
  QList<SprintItem> m_items;
};

}  // namespace diz::sprint
