/*
 * Answers the trip queries that both kinds of store share, using just the lists that trips() and
 * the all... methods of the concrete store supply. Nothing is cached: each call filters the full
 * lists by trip id and, where a time gives the order, sorts the result. The lists returned are
 * copies, so a later change in the store does not show in them.
 */
#include "plugins/travel/travel_store.h"

#include <algorithm>
#include <utility>

namespace diz::plugins::travel {

namespace {

template <class Record>
QList<Record> ofTrip(const QList<Record>& records, const QString& tripId) {
  QList<Record> mine;
  for (const Record& record : records) {
    if (record.tripId == tripId) mine.append(record);
  }
  return mine;
}

template <class Record, class Key>
QList<Record> sortedBy(QList<Record> records, Key key) {
  // Each record's time is turned into microseconds once: a local time's conversion costs more
  // than the comparison, and a sort compares each record many times.
  TravelInstants instants;
  // Pairs of instant and original position, so the sort moves small pairs instead of whole
  // records.
  QList<std::pair<qint64, qsizetype>> order;
  order.reserve(records.size());
  for (qsizetype i = 0; i < records.size(); ++i) order.append({instants.micros(key(records.at(i))), i});
  // Stable, so records with the same instant stay in store order and do not swap places between
  // two calls.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<Record> sorted;
  sorted.reserve(records.size());
  // Each position occurs once in `order`, so no record is moved from twice.
  for (const auto& entry : order) sorted.append(std::move(records[entry.second]));
  return sorted;
}

}  // namespace

std::optional<TravelTrip> TravelStore::tripById(const QString& tripId) const {
  for (const TravelTrip& trip : trips()) {
    if (trip.id == tripId) return trip;
  }
  return std::nullopt;
}

QList<TravelLeg> TravelStore::legsOfTrip(const QString& tripId) const {
  return sortedBy(ofTrip(allLegs(), tripId), [](const TravelLeg& leg) { return leg.depTime; });
}

QList<TravelStay> TravelStore::staysOfTrip(const QString& tripId) const {
  return sortedBy(ofTrip(allStays(), tripId), [](const TravelStay& stay) { return stay.checkIn; });
}

QList<TravelDocument> TravelStore::documentsOfTrip(const QString& tripId) const {
  return ofTrip(allDocuments(), tripId);
}

QList<TravelPackingItem> TravelStore::packingOfTrip(const QString& tripId) const {
  return ofTrip(allPacking(), tripId);
}

QList<TravelExpense> TravelStore::expensesOfTrip(const QString& tripId) const { return ofTrip(allExpenses(), tripId); }

QList<TravelAgendaItem> TravelStore::agendaOfTrip(const QString& tripId) const {
  return sortedBy(ofTrip(allAgenda(), tripId), [](const TravelAgendaItem& item) { return item.start; });
}

qint64 TravelStore::paidExpenseSum(const QString& tripId) const {
  qint64 sum = 0;
  for (const TravelExpense& expense : expensesOfTrip(tripId)) {
    if (expense.paid) sum += expense.amount;
  }
  return sum;
}

qint64 TravelStore::expenseTotal(const QString& tripId) const {
  qint64 sum = 0;
  for (const TravelExpense& expense : expensesOfTrip(tripId)) sum += expense.amount;
  return sum;
}

QHash<QString, TripCounters> TravelStore::tripCounters() const {
  QHash<QString, TripCounters> counters;
  // operator[] creates a zeroed entry at a trip's first record, which is why trips without any
  // such record are missing from the result.
  for (const TravelLeg& leg : allLegs()) ++counters[leg.tripId].legs;
  for (const TravelStay& stay : allStays()) ++counters[stay.tripId].stays;
  for (const TravelPackingItem& item : allPacking()) {
    // The reference holds because nothing is inserted into the hash while it is in use.
    TripCounters& of = counters[item.tripId];
    ++of.packing;
    if (item.checked) ++of.packed;
  }
  return counters;
}

}  // namespace diz::plugins::travel
