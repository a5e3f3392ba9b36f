/*
 * Gathers the trips whose expenses can go into a report and copies the chosen expenses into it as
 * receipt items. accountTripLoaders makes one deferred loader for the personal planner and one for
 * each travel room; collectTrips runs them one after another and joins what they find.
 * offeredExpenses narrows a candidate to what can be offered, and importExpenses turns each choice
 * into an item through importedItem and awaits its saving before the next. The graph and the
 * report store are held by pointer or reference, so they must outlive the loaders and tasks that
 * use them.
 */
#include "plugins/expense_report/expense_trip_import.h"

#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "plugins/expense_report/expense_report_store.h"
#include "plugins/expense_report/expense_screen_rules.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/travel_room_store.h"
#include "plugins/travel/travel_rooms.h"

#include <exception>

namespace diz::plugins::expense_report {

namespace {

// Reads the store as it stands and loads nothing, so the caller must have awaited the load first.
// Each candidate gets the same room name.
QList<TripCandidate> candidatesOf(const travel::TravelStore& store, const std::optional<QString>& roomName) {
  QList<TripCandidate> candidates;
  for (const travel::TravelTrip& trip : store.trips()) {
    candidates.append(TripCandidate{trip, store.expensesOfTrip(trip.id), roomName});
  }
  return candidates;
}

}  // namespace

// The list is taken by value because a coroutine lambda reads its captures from the lambda object
// itself: the copy in this frame keeps them alive while a loader is suspended.
QCoro::Task<QList<TripCandidate>> collectTrips(QList<TripLoader> loaders) {
  QList<TripCandidate> all;
  for (const TripLoader& loader : loaders) {
    try {
      QList<TripCandidate> found = co_await loader();
      all.append(found);
    } catch (const std::exception&) {
      // A place whose trips cannot be read is left out; the others are offered.
    }
  }
  co_return all;
}

QList<TripLoader> accountTripLoaders(backend::AccountGraph& graph) {
  QList<TripLoader> loaders;
  backend::AccountGraph* account = &graph;
  loaders.append([account]() -> QCoro::Task<QList<TripCandidate>> {
    travel::PersonalTravelStore& personal = travel::PersonalTravelStore::of(*account);
    co_await personal.load();
    co_return candidatesOf(personal, std::nullopt);
  });
  for (const backend::DizRoom& room : travel::travelRooms(graph.roomsFacade())) {
    // Copied out for the lambda, since the loop's room is gone by the time the loader runs.
    const QString roomId = room.roomId;
    const QString name = room.name;
    loaders.append([account, roomId, name]() -> QCoro::Task<QList<TripCandidate>> {
      // The shared pointer stays in the coroutine's frame and keeps the store alive across the
      // wait.
      const std::shared_ptr<travel::TravelRoomStore> store = travel::TravelRoomStore::of(*account, roomId);
      co_await store->ensureLoaded();
      co_return candidatesOf(*store, name);
    });
  }
  return loaders;
}

QList<travel::TravelExpense> offeredExpenses(const TripCandidate& candidate) {
  QList<travel::TravelExpense> offered;
  for (const travel::TravelExpense& expense : candidate.expenses) {
    if (expense.amount > 0) offered.append(expense);
  }
  return offered;
}

ExpenseItem importedItem(const ExpenseReportStore& store, const QString& reportId, const travel::TravelTrip& trip,
                         const travel::TravelExpense& expense) {
  ExpenseItem item = store.newItem(reportId, ExpenseItemKind::receipt);
  // The amount is taken over unchanged: 1250 in the expense becomes 1250 gross cents.
  return item.copyWith({.date = trip.startDate.time,
                        .description = expense.desc,
                        .category = categoryOfTravelExpense(expense.category),
                        .grossCents = expense.amount});
}

QCoro::Task<ImportOutcome> importExpenses(ExpenseReportStore& store, QString reportId, travel::TravelTrip trip,
                                          QList<travel::TravelExpense> chosen) {
  ImportOutcome outcome;
  // Stops at the first item that cannot be saved. With three chosen expenses and a failure at the
  // second, added is 1, error is set and the third is not tried.
  for (const travel::TravelExpense& expense : chosen) {
    ExpenseItem item = importedItem(store, reportId, trip, expense);
    try {
      co_await store.addItem(std::move(item));
    } catch (...) {
      outcome.error = std::current_exception();
      co_return outcome;
    }
    ++outcome.added;
  }
  co_return outcome;
}

}  // namespace diz::plugins::expense_report
