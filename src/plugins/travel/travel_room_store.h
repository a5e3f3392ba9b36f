#pragma once

// The shared trips of one travel room, kept as timeline records of the room: every save sends
// the record's whole JSON as a new event of its type, a deletion the tombstone {"id", "deleted":
// true}. Every member's client folds the seven types alike (the newest version wins; any member
// of the room plans with the others, so every member's version counts), redacts the own
// superseded versions, counts what it could not read and asks once per room and account for the
// missing keys. Handed out per room by the account's registry under "travel", swept when idle and
// disposed at sign-out.

#include "plugins/framework/history/room_store.h"
#include "plugins/travel/travel_store.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <tuple>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins::travel {

inline const QString kTravelKey = QStringLiteral("travel");
inline const QString kTravelLogTag = QStringLiteral("[SharedTravel] ");

class TravelRoomStore : public RoomStore, public TravelStore {
  Q_OBJECT

 public:
  TravelRoomStore(QString roomId, TimelineStoreParts parts);

  // The account's store of the room (the registry's hand-out, so touched).
  static std::shared_ptr<TravelRoomStore> of(backend::AccountGraph& graph, const QString& roomId);

  // Whether the history was read to its start.
  bool isLoaded() const { return isHistoryComplete(); }
  // The counts of the last rebuild.
  int loadedEventCount() const { return m_loadedEvents; }
  int travelEventCount() const { return m_travelEvents; }
  int undecryptableCount() const { return m_undecryptable; }

  QList<TravelTrip> tripList() const { return trips(); }
  QList<TravelLeg> legsOf(const QString& tripId) const { return legsOfTrip(tripId); }
  QList<TravelStay> staysOf(const QString& tripId) const { return staysOfTrip(tripId); }
  QList<TravelPackingItem> packingOf(const QString& tripId) const { return packingOfTrip(tripId); }

  // A new trip with empty notes.
  QCoro::Task<TravelTrip> createTrip(QString name, QString destination, RecordTime start, RecordTime end);
  // Sends the trip as it is (new or changed).
  QCoro::Task<void> upsertTrip(TravelTrip trip);
  // Leaves the room, raises the revision, and takes the store out of the account's registry,
  // which closes its timeline. The room's trips stay for the other members.
  QCoro::Task<void> leave();

  // TravelStore.
  int travelRevision() const override { return revision(); }
  QMetaObject::Connection onRevisionChanged(QObject* context, std::function<void()> changed) override;
  QList<TravelTrip> trips() const override;
  QCoro::Task<void> updateTrip(TravelTrip trip) override;
  QCoro::Task<void> deleteTrip(QString tripId) override;
  QCoro::Task<TravelLeg> addLeg(TravelLeg draft) override;
  QCoro::Task<void> updateLeg(TravelLeg leg) override;
  QCoro::Task<void> deleteLeg(QString legId) override;
  QCoro::Task<TravelStay> addStay(TravelStay draft) override;
  QCoro::Task<void> updateStay(TravelStay stay) override;
  QCoro::Task<void> deleteStay(QString stayId) override;
  QCoro::Task<TravelDocument> addDocument(TravelDocument draft) override;
  QCoro::Task<void> updateDocument(TravelDocument document) override;
  QCoro::Task<void> deleteDocument(QString documentId) override;
  QCoro::Task<void> addPackingItem(QString tripId, QString name) override;
  QCoro::Task<void> updatePackingItem(TravelPackingItem item) override;
  QCoro::Task<void> togglePackingItem(QString itemId) override;
  QCoro::Task<void> deletePackingItem(QString itemId) override;
  QCoro::Task<TravelExpense> addExpense(QString tripId, QString category, qint64 amountCents, QString desc) override;
  QCoro::Task<void> updateExpense(TravelExpense expense) override;
  QCoro::Task<void> toggleExpensePaid(QString expenseId) override;
  QCoro::Task<void> deleteExpense(QString expenseId) override;
  QCoro::Task<TravelAgendaItem> addAgendaItem(TravelAgendaItem draft) override;
  QCoro::Task<void> updateAgendaItem(TravelAgendaItem item) override;
  QCoro::Task<void> deleteAgendaItem(QString itemId) override;

 protected:
  void fold(const QList<backend::DizMessage>& messages) override;
  QList<TravelLeg> allLegs() const override;
  QList<TravelStay> allStays() const override;
  QList<TravelDocument> allDocuments() const override;
  QList<TravelPackingItem> allPacking() const override;
  QList<TravelExpense> allExpenses() const override;
  QList<TravelAgendaItem> allAgenda() const override;

 private:
  template <class Record>
  QMap<QString, Record>& records() {
    return std::get<QMap<QString, Record>>(m_records);
  }
  template <class Record>
  const QMap<QString, Record>& records() const {
    return std::get<QMap<QString, Record>>(m_records);
  }
  template <class Record>
  void foldKind(const QList<backend::DizMessage>& messages, qint64 now);
  // Send first; the map and the revision change only after the send succeeded.
  template <class Record>
  QCoro::Task<Record> addRecord(Record draft);
  template <class Record>
  QCoro::Task<void> sendRecord(Record record);
  template <class Record>
  QCoro::Task<void> deleteRecord(QString recordId, bool raise);
  // Refuses a record of the type before it goes out when the room's power levels ask more of it
  // than the own level: in an encrypted room the server sees only the sealed type and cannot.
  // Unknown levels let the send through.
  void checkMaySend(const QString& type) const;
  void requestKeysOnce();

  std::tuple<QMap<QString, TravelTrip>, QMap<QString, TravelLeg>, QMap<QString, TravelStay>,
             QMap<QString, TravelDocument>, QMap<QString, TravelPackingItem>, QMap<QString, TravelExpense>,
             QMap<QString, TravelAgendaItem>>
      m_records;
  // The decoded winners by event id: an event's content never changes, so a rebuild decodes only
  // the winners it has not met before.
  std::tuple<QHash<QString, TravelTrip>, QHash<QString, TravelLeg>, QHash<QString, TravelStay>,
             QHash<QString, TravelDocument>, QHash<QString, TravelPackingItem>, QHash<QString, TravelExpense>,
             QHash<QString, TravelAgendaItem>>
      m_decoded;
  int m_loadedEvents = 0;
  int m_travelEvents = 0;
  int m_undecryptable = 0;
};

}  // namespace diz::plugins::travel
