#include "plugins/travel/travel_store.h"

#include <algorithm>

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
  std::stable_sort(records.begin(), records.end(),
                   [&key](const Record& a, const Record& b) { return travelMicros(key(a)) < travelMicros(key(b)); });
  return records;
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

}  // namespace diz::plugins::travel
