/*
 * Computes what the travel screens show from plain values, without touching a widget or sending
 * anything. Trips are split at a moment the caller passes in and sorted by start keys, then turned
 * into card rows; a TripDraft carries a trip through a dialog and back. Stored times pass through
 * tripMoment, so dates are shown and compared as local time with millisecond precision.
 */
#include "plugins/travel/travel_screen_rules.h"

#include "ui/i18n.h"

#include <QLocale>
#include <QTime>

#include <algorithm>

namespace diz::plugins::travel {

QDateTime tripMoment(const RecordTime& time) { return time.time.toLocalTime(); }

// The extra microseconds are set to 0, so two trips that start within the same millisecond count
// as equal and their ids decide.
qint64 tripStartKey(TravelInstants& instants, const TravelTrip& trip) {
  return instants.micros(RecordTime{trip.startDate.time, 0});
}

void sortByStart(QList<TravelTrip>& trips) {
  // Each start's instant taken once: a local time's conversion costs more than the comparison,
  // and a sort compares each trip many times.
  TravelInstants instants;
  // Pairs of start key and index are sorted instead of the trips, which keeps the large records in
  // place until the order is known.
  QList<std::pair<qint64, qsizetype>> order;
  order.reserve(trips.size());
  for (qsizetype i = 0; i < trips.size(); ++i) order.append({tripStartKey(instants, trips.at(i)), i});
  std::stable_sort(order.begin(), order.end(), [&trips](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return trips.at(a.second).id < trips.at(b.second).id;
  });
  QList<TravelTrip> sorted;
  sorted.reserve(trips.size());
  // The trips are moved out only now, because the comparison above still reads their ids. Each
  // index occurs once, so no trip is moved twice.
  for (const auto& entry : std::as_const(order)) sorted.append(std::move(trips[entry.second]));
  trips = std::move(sorted);
}

// Only the end decides, so a trip that is under way still counts as upcoming.
TripSplit splitTrips(QList<TravelTrip> trips, const QDateTime& now) {
  TripSplit split;
  for (TravelTrip& trip : trips) {
    if (tripMoment(trip.endDate) > now) {
      split.upcoming.append(std::move(trip));
    } else {
      split.past.append(std::move(trip));
    }
  }
  sortByStart(split.upcoming);
  sortByStart(split.past);
  // Reversing turns earliest first into latest first: starts on 1 May and 3 May end up as 3 May, 1
  // May. Trips with equal starts are thereby listed by descending id here.
  std::reverse(split.past.begin(), split.past.end());
  return split;
}

QString tripDateRange(const TravelTrip& trip) {
  const QString pattern = QStringLiteral("dd. MMM yyyy");
  const QLocale locale;
  return locale.toString(tripMoment(trip.startDate), pattern) + QStringLiteral(" – ") +
         locale.toString(tripMoment(trip.endDate), pattern);
}

QString tripDayText(const QDateTime& moment) { return moment.toString(QStringLiteral("dd.MM.yyyy")); }

QVariantMap tripCardRow(const TravelStore& store, const TravelTrip& trip, const QString& roomId, qint64 members) {
  // A trip without an entry in the counters gets a default-constructed one.
  return tripCardRow(store.tripCounters().value(trip.id), trip, roomId, members);
}

// The counter row depends on the number of packing items, not on the packed ones, so a list with 0
// of 3 packed still shows it. An empty room id is what marks the trip as personal.
QVariantMap tripCardRow(const TripCounters& counters, const TravelTrip& trip, const QString& roomId, qint64 members) {
  return {
      {QStringLiteral("key"), trip.id},
      {QStringLiteral("name"), trip.name},
      {QStringLiteral("destination"), trip.destination},
      {QStringLiteral("dates"), tripDateRange(trip)},
      {QStringLiteral("legs"), counters.legs},
      {QStringLiteral("stays"), counters.stays},
      {QStringLiteral("packed"), counters.packed},
      {QStringLiteral("packing"), counters.packing},
      {QStringLiteral("counters"), counters.legs > 0 || counters.stays > 0 || counters.packing > 0},
      {QStringLiteral("shared"), !roomId.isEmpty()},
      {QStringLiteral("members"), members},
      {QStringLiteral("roomId"), roomId},
  };
}

PlannerEmptyView plannerEmptyView(int loaded, int travel, int undecryptable) {
  PlannerEmptyView view;
  view.locked = undecryptable > 0;
  QVariantMap counts{{QStringLiteral("geladen"), loaded}, {QStringLiteral("eigene"), travel}};
  if (view.locked) {
    counts.insert(QStringLiteral("unlesbar"), undecryptable);
    view.title = ui::I18n::translate(QStringLiteral("Reisen noch nicht lesbar"));
    view.text = ui::I18n::translate(
        QStringLiteral("Dieses Gerät hat die Schlüssel für {n} Einträge noch nicht. Die Anfrage läuft — lass die "
                       "App auf einem Gerät offen, das die Reisen schon zeigt."),
        {{QStringLiteral("n"), undecryptable}});
    view.counts = ui::I18n::translate(
        QStringLiteral("Verlauf: {geladen} Einträge geladen, davon {eigene} zum Reiseplaner, {unlesbar} nicht lesbar."),
        counts);
  } else {
    view.title = ui::I18n::translate(QStringLiteral("Noch keine Reise"));
    view.text = ui::I18n::translate(
        QStringLiteral("Plant hier gemeinsam eure Reisen — Etappen, Unterkünfte, Packliste und Budget. Alle im Chat "
                       "sehen dieselben Reisen."));
    view.counts = ui::I18n::translate(
        QStringLiteral("Verlauf: {geladen} Einträge geladen, davon {eigene} zum Reiseplaner."), counts);
  }
  return view;
}

TripDraft TripDraft::fresh(const QDateTime& now) {
  TripDraft draft;
  draft.start = now;
  draft.end = now.addDays(7);
  return draft;
}

TripDraft TripDraft::of(const TravelTrip& trip) {
  TripDraft draft;
  draft.name = trip.name;
  draft.destination = trip.destination;
  draft.notes = trip.notes;
  draft.start = tripMoment(trip.startDate);
  draft.end = tripMoment(trip.endDate);
  return draft;
}

// With a trip from 10 to 17 May, picking 20 May sets both start and end to 20 May, 00:00. Picking
// 12 May leaves the end alone.
void TripDraft::pickStart(const QDate& day) {
  start = QDateTime(day, QTime(0, 0));
  if (end < start) end = start;
}

void TripDraft::pickEnd(const QDate& day) { end = QDateTime(day, QTime(0, 0)); }

// An empty name isn't refused here; confirmable() tells the dialog beforehand. Start and end come
// from QDateTime, which holds milliseconds, so the microsecond part is 0.
TravelTrip TripDraft::toTrip(const QString& id) const {
  TravelTrip trip;
  trip.id = id;
  trip.name = name.trimmed();
  trip.destination = destination.trimmed();
  trip.notes = notes.trimmed();
  trip.startDate = RecordTime{start, 0};
  trip.endDate = RecordTime{end, 0};
  return trip;
}

QList<ShareCandidate> shareCandidates(const QList<backend::DizRoom>& postable,
                                      const std::function<bool(const QString&)>& mayManageTools,
                                      const std::function<bool(const QString&)>& hasTravel) {
  QList<ShareCandidate> candidates;
  for (const backend::DizRoom& room : postable) {
    // The tests run from left to right, so hasTravel is asked only for rooms that aren't spaces
    // and whose tools the user may manage.
    if (room.isSpace || !mayManageTools(room.roomId) || hasTravel(room.roomId)) continue;
    candidates.append({room.roomId, room.name, room.isDirect, room.joinedMemberCount});
  }
  return candidates;
}

QString shareCandidateLine(const ShareCandidate& candidate) {
  if (candidate.direct) return ui::I18n::translate(QStringLiteral("1:1-Chat"));
  return ui::I18n::translate(QStringLiteral("{n} Mitglieder"), {{QStringLiteral("n"), candidate.members}});
}

QString sharedTripDeleteMessage(const QString& name) {
  return ui::I18n::translate(
      QStringLiteral("„{name}\" wird für alle gelöscht — samt Etappen, Unterkünften, Packliste und Budget. Die "
                     "übrigen Reisen und der Chat bleiben bestehen."),
      {{QStringLiteral("name"), name}});
}

// The question consists of the name and punctuation alone, so it doesn't go through the
// translation.
QString personalTripDeleteQuestion(const QString& name) { return QStringLiteral("\"") + name + QStringLiteral("\"?"); }

}  // namespace diz::plugins::travel
