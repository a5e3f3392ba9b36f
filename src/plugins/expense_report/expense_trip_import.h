#pragma once

// The import of a trip's expenses into a report: the trips of the personal travel planner and of
// every travel room (a room whose store does not load is left out), and the copy of the chosen
// expenses as receipt positions, one after another, dated on the trip's start.

#include "plugins/expense_report/expense_records.h"
#include "plugins/travel/travel_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins::expense_report {

class ExpenseReportStore;

struct TripCandidate {
  travel::TravelTrip trip;
  // Every expense of the trip in its store's order, whatever its amount.
  QList<travel::TravelExpense> expenses;
  // The travel room's name; none for a trip of the personal planner.
  std::optional<QString> roomName;
};

// One place's trips; one that fails is left out.
using TripLoader = std::function<QCoro::Task<QList<TripCandidate>>()>;

// The trips of the loaders, in their order.
QCoro::Task<QList<TripCandidate>> collectTrips(QList<TripLoader> loaders);
// The account's places: the personal planner, then each travel room in the room list's order.
QList<TripLoader> accountTripLoaders(backend::AccountGraph& graph);

// The expenses offered from a trip: those whose amount is above 0.
QList<travel::TravelExpense> offeredExpenses(const TripCandidate& candidate);

// The new receipt position of one expense: the store's new item with the trip's start as date,
// the expense's text, amount and mapped category.
ExpenseItem importedItem(const ExpenseReportStore& store, const QString& reportId, const travel::TravelTrip& trip,
                         const travel::TravelExpense& expense);

struct ImportOutcome {
  int added = 0;
  // The first failure; the positions before it stay.
  std::exception_ptr error;
};
QCoro::Task<ImportOutcome> importExpenses(ExpenseReportStore& store, QString reportId, travel::TravelTrip trip,
                                          QList<travel::TravelExpense> chosen);

}  // namespace diz::plugins::expense_report
