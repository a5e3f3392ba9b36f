#pragma once

// What both places of a trip offer, the shared store of a travel room (TravelRoomStore) and the
// account's personal store (PersonalTravelStore): a revision that screens redraw on, the queries
// over the records the store holds now, and the changes, each complete once the store has
// written it. The trip page and the editors hold a TravelStore and never ask which one it is.

#include "plugins/travel/travel_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins::travel {

// What a trip's card counts of its records.
struct TripCounters {
  int legs = 0;
  int stays = 0;
  int packing = 0;
  int packed = 0;
  bool operator==(const TripCounters&) const = default;
};

class TravelStore {
 public:
  virtual ~TravelStore() = default;

  // Raised by one after every completed change (and, for a room store, every rebuild).
  virtual int travelRevision() const = 0;
  // Runs `changed` after every raise while `context` lives.
  virtual QMetaObject::Connection onRevisionChanged(QObject* context, std::function<void()> changed) = 0;

  // Queries over the records the store holds now; a trip's records by their "trip_id".
  virtual QList<TravelTrip> trips() const = 0;
  std::optional<TravelTrip> tripById(const QString& tripId) const;
  // Ascending by departure.
  QList<TravelLeg> legsOfTrip(const QString& tripId) const;
  // Ascending by check-in.
  QList<TravelStay> staysOfTrip(const QString& tripId) const;
  QList<TravelDocument> documentsOfTrip(const QString& tripId) const;
  QList<TravelPackingItem> packingOfTrip(const QString& tripId) const;
  QList<TravelExpense> expensesOfTrip(const QString& tripId) const;
  // Ascending by start.
  QList<TravelAgendaItem> agendaOfTrip(const QString& tripId) const;
  // Cents of the trip's paid expenses, and of all of them.
  qint64 paidExpenseSum(const QString& tripId) const;
  qint64 expenseTotal(const QString& tripId) const;
  // The counters of every trip that has a leg, a stay or a packing item, by trip id, in one pass
  // over each list (a trip without any has none).
  QHash<QString, TripCounters> tripCounters() const;

  // Changes. An add takes a draft (its trip id and values) and gives it a new id.
  virtual QCoro::Task<void> updateTrip(TravelTrip trip) = 0;
  // The trip and every record of it.
  virtual QCoro::Task<void> deleteTrip(QString tripId) = 0;
  virtual QCoro::Task<TravelLeg> addLeg(TravelLeg draft) = 0;
  virtual QCoro::Task<void> updateLeg(TravelLeg leg) = 0;
  virtual QCoro::Task<void> deleteLeg(QString legId) = 0;
  virtual QCoro::Task<TravelStay> addStay(TravelStay draft) = 0;
  virtual QCoro::Task<void> updateStay(TravelStay stay) = 0;
  virtual QCoro::Task<void> deleteStay(QString stayId) = 0;
  // The draft's url is dropped: the editors never set one.
  virtual QCoro::Task<TravelDocument> addDocument(TravelDocument draft) = 0;
  virtual QCoro::Task<void> updateDocument(TravelDocument document) = 0;
  virtual QCoro::Task<void> deleteDocument(QString documentId) = 0;
  // An unchecked item.
  virtual QCoro::Task<void> addPackingItem(QString tripId, QString name) = 0;
  virtual QCoro::Task<void> updatePackingItem(TravelPackingItem item) = 0;
  // An unknown id changes nothing.
  virtual QCoro::Task<void> togglePackingItem(QString itemId) = 0;
  virtual QCoro::Task<void> deletePackingItem(QString itemId) = 0;
  // Unpaid; the payer is the store's rule (the own user in a room, nobody in the personal store).
  virtual QCoro::Task<TravelExpense> addExpense(QString tripId, QString category, qint64 amountCents, QString desc) = 0;
  virtual QCoro::Task<void> updateExpense(TravelExpense expense) = 0;
  // An unknown id changes nothing.
  virtual QCoro::Task<void> toggleExpensePaid(QString expenseId) = 0;
  virtual QCoro::Task<void> deleteExpense(QString expenseId) = 0;
  virtual QCoro::Task<TravelAgendaItem> addAgendaItem(TravelAgendaItem draft) = 0;
  virtual QCoro::Task<void> updateAgendaItem(TravelAgendaItem item) = 0;
  virtual QCoro::Task<void> deleteAgendaItem(QString itemId) = 0;

 protected:
  // Every record of the kind the store holds, in store order.
  virtual QList<TravelLeg> allLegs() const = 0;
  virtual QList<TravelStay> allStays() const = 0;
  virtual QList<TravelDocument> allDocuments() const = 0;
  virtual QList<TravelPackingItem> allPacking() const = 0;
  virtual QList<TravelExpense> allExpenses() const = 0;
  virtual QList<TravelAgendaItem> allAgenda() const = 0;
};

}  // namespace diz::plugins::travel
