#pragma once

// What the trip page's tabs and editors decide without a screen: the clock and money texts, the
// budget amount read as an exact decimal, the working values of the appointment, leg and stay
// editors with their date rules, and the timeline's rows in their order with their day headers.

#include "plugins/travel/travel_store.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace diz::plugins::travel {

// "HH:mm" of minutes after midnight (900 → "15:00").
QString formatClockMinutes(int minutes);
// Cents as euros with two decimals, a point and no thousands separator: "12.50 €".
QString formatEuroCents(qint64 cents);
// The same without " €", as the expense editor shows a stored amount.
QString euroAmountText(qint64 cents);
// The amount text of the expense editor in cents: trimmed, an optional "-", digits with at most
// one "," or "." between them, rounded to the cent with halves away from zero. None for anything
// else, also for an amount whose cents leave the 64-bit range.
std::optional<qint64> parseAmountCents(const QString& text);

// The next full hour after `now` (23:30 → 00:00 of the next day).
QDateTime nextFullHour(const QDateTime& now);
// The pickers' limits of the editors.
inline const QDate kFirstItemDay{2020, 1, 1};
inline const QDate kLastItemDay{2100, 1, 1};

// The working values of "Termin".
struct AgendaDraft {
  QString title;
  QString place;
  QString notes;
  QDateTime start;
  std::optional<QDateTime> end;
  bool allDay = false;

  static AgendaDraft fresh(const QDateTime& now);
  static AgendaDraft of(const TravelAgendaItem& item);
  bool confirmable() const { return !title.trimmed().isEmpty(); }
  // A new day keeps the times of start and end.
  void pickDate(const QDate& day);
  void pickStartTime(const QTime& time);
  // The end on the start's day.
  void pickEndTime(const QTime& time);
  // On also drops the end.
  void setAllDay(bool on);
  // The saved values: an all-day start at its midnight and no end; an end only after the start.
  TravelAgendaItem toItem(const QString& id, const QString& tripId) const;
};

// The seven modes of a leg in the editor's order.
QStringList legModes();
// The six kinds of a document and the five categories of an expense, in the editors' order.
QStringList documentKinds();
QStringList expenseCategories();

// The working values of "Fahrt".
struct LegDraft {
  QString mode = QStringLiteral("flight");
  QString from;
  QString to;
  QString booking;
  QString notes;
  QDateTime departure;
  QDateTime arrival;

  static LegDraft fresh(const QDateTime& now);
  static LegDraft of(const TravelLeg& leg);
  bool confirmable() const { return !from.trimmed().isEmpty(); }
  // A departure at or after the arrival moves the arrival to two hours after it.
  void pickDeparture(const QDateTime& moment);
  void pickArrival(const QDateTime& moment) { arrival = moment; }
  TravelLeg toLeg(const QString& id, const QString& tripId) const;
};

// The working values of "Unterkunft"; the times of day are minutes after midnight, -1 unset.
struct StayDraft {
  QString name;
  QString address;
  QString booking;
  QString pin;
  QString notes;
  QDateTime arrival;
  QDateTime departure;
  int checkInFrom = -1;
  int checkOutUntil = -1;

  static StayDraft fresh(const QDateTime& now);
  static StayDraft of(const TravelStay& stay);
  bool confirmable() const { return !name.trimmed().isEmpty(); }
  // The day's midnight; a departure not after it moves to the next day's midnight.
  void pickArrival(const QDate& day);
  void pickDeparture(const QDate& day);
  TravelStay toStay(const QString& id, const QString& tripId) const;
};

// One row of the trip's timeline.
struct TimelineEntry {
  QString key;
  QDateTime time;
  bool allDay = false;
  int icon = 0;
  QString title;
  QString subtitle;
  QString notes;
  std::optional<TravelAgendaItem> agendaItem;
  std::optional<TravelLeg> leg;

  bool editable() const { return agendaItem.has_value() || leg.has_value(); }
};

// The arrival and departure rows of the trip (when it is given) with the stays' times, the legs
// and the appointments, ordered by day, all-day rows first, then by time, ties in that order.
QList<TimelineEntry> collectTimeline(const std::optional<TravelTrip>& trip, const QList<TravelLeg>& legs,
                                     const QList<TravelStay>& stays, const QList<TravelAgendaItem>& agenda);
// The day header "EEEE, dd. MMMM" in the app's language, in capitals.
QString timelineDayHeader(const QDate& day);
// The rows as the tab shows them: "key", "time", "allDay", "icon", "title", "subtitle", "notes",
// "editable", "kind" ("leg", "agenda" or ""), "itemId" and "header" (the day header above the
// first row of a day, else empty).
QList<QVariantMap> timelineRows(const QList<TimelineEntry>& entries);
// The timeline tab's rows of the trip as the store holds it now.
QList<QVariantMap> timelineRowsOf(const TravelStore& store, const QString& tripId);

// The timeline tab's rows as timelineRowsOf makes them, over one trip's revisions: a leg's or an
// appointment's row is made again only when the record changed, the arrival and departure rows
// only when the trip or its stays did, and a row whose values and header stayed is handed out as
// the same map, so the row model compares it at once. A change of the app's language, of the
// system's zone or of the trip makes every row anew.
class TimelineRowCache {
 public:
  QList<QVariantMap> rowsOf(const TravelStore& store, const QString& tripId);

 private:
  struct Held {
    std::variant<std::monostate, TravelLeg, TravelAgendaItem> source;
    // The row's values with the header it had last.
    QVariantMap row;
    QDate day;
    bool allDay = false;
    qint64 instant = 0;
  };
  template <class Record>
  static void hold(QList<Held>& next, QHash<QString, qsizetype>& nextIndex, const Record& record,
                   const QList<Held>& before, const QHash<QString, qsizetype>& beforeIndex, TravelInstants& instants,
                   TimelineEntry (*build)(const Record&));

  QString m_language;
  QByteArray m_zone;
  QString m_tripId;
  bool m_tripMade = false;
  std::optional<TravelTrip> m_trip;
  QList<TravelStay> m_stays;
  QList<Held> m_tripRows;
  // The legs' and the appointments' rows in the store's order, and where each id's row lies.
  QList<Held> m_items;
  QHash<QString, qsizetype> m_legIndex;
  QHash<QString, qsizetype> m_agendaIndex;
  QHash<QDate, QString> m_headers;
};

// The icons of a leg's mode, a document's kind and an expense's category (an unknown one: the
// icon of "other"), and their labels in the app's language.
int legModeIcon(const QString& mode);
QString legModeLabel(const QString& mode);
int documentKindIcon(const QString& kind);
QString documentKindLabel(const QString& kind);
int expenseCategoryIcon(const QString& category);
QString expenseCategoryLabel(const QString& category);

}  // namespace diz::plugins::travel
