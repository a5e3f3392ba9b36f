#pragma once

// The trips the user plans alone, with their records, as seven lists kept in the account data
// "com.diz.personal.travel" (one object with the keys "trips", "legs", "stays", "documents",
// "packing", "expenses", "agenda", in this order). One per account, made on first use and freed
// with the account at sign-out.
//
// Nothing is written before the document was read: the load awaits the account data (a document,
// or the known absence of one); a failed or unreadable load leaves the store not loaded, the next
// load tries again, and every save until then fails, so the user's document is never replaced by
// lists that never saw it. A failed save reaches the caller and the lists go back to the last
// saved document. A stay's booking PIN stays on the device that entered it: it is kept in the
// device's secure store under the stay's id and never written into the account data.

#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "plugins/travel/travel_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <tuple>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins::travel {

inline const QString kPersonalTravelType = QStringLiteral("com.diz.personal.travel");

class PersonalTravelStore : public QObject, public TravelStore {
  Q_OBJECT

 public:
  struct Parts {
    // The account data of the type, awaited (AccountDataStore::load); none: the account has none.
    std::function<QCoro::Task<std::optional<Json>>()> readDocument;
    // AccountDataStore::write of the type.
    std::function<QCoro::Task<void>(Json content)> writeDocument;
    // The device's secure store: read, write, remove under a key.
    std::function<QCoro::Task<std::optional<QString>>(QString key)> readSecret;
    std::function<QCoro::Task<void>(QString key, QString value)> writeSecret;
    std::function<QCoro::Task<void>(QString key)> removeSecret;
    // The account's own prefix of the PIN keys; the stay id follows.
    QString secretPrefix;
    // Microseconds since the epoch; unset: the system clock.
    std::function<qint64()> nowMicros;
  };

  explicit PersonalTravelStore(Parts parts);

  // The account's store, made on first use.
  static PersonalTravelStore& of(backend::AccountGraph& graph);

  bool isLoaded() const { return m_loaded; }
  // Reads the document unless it was read already; concurrent callers share one read. A failure
  // is logged ("PersonalTravel load error: ") and passed on; the next call reads again.
  QCoro::Task<void> load();
  // Replaces all seven lists from the content, or none when one of them does not decode.
  void applyJson(const Json& content);
  // The lists as the document; without PINs.
  Json toJson() const;
  // Writes the whole document, then raises the revision. Fails before a successful load; a
  // failed write is logged ("PersonalTravel save error: ") and passed on, the lists back at the
  // last saved document.
  QCoro::Task<void> save();

  // End strictly after now, by start ascending; past: the others, by start descending.
  QList<TravelTrip> upcomingTrips() const;
  QList<TravelTrip> pastTrips() const;

  // A new trip with empty notes, appended and saved.
  QCoro::Task<TravelTrip> addTrip(QString name, QString destination, RecordTime start, RecordTime end);
  QCoro::Task<TravelTrip> createTrip(QString name, QString destination, RecordTime start, RecordTime end) {
    return addTrip(std::move(name), std::move(destination), std::move(start), std::move(end));
  }
  // The trip and every record of it, in one save.
  QCoro::Task<void> removeTrip(QString tripId) { return deleteTrip(std::move(tripId)); }

  // TravelStore.
  int travelRevision() const override { return m_revision; }
  QMetaObject::Connection onRevisionChanged(QObject* context, std::function<void()> changed) override;
  QList<TravelTrip> trips() const override { return list<TravelTrip>(); }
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

 signals:
  void revisionChanged(int revision);
  void loadEnded();

 protected:
  QList<TravelLeg> allLegs() const override { return list<TravelLeg>(); }
  QList<TravelStay> allStays() const override { return list<TravelStay>(); }
  QList<TravelDocument> allDocuments() const override { return list<TravelDocument>(); }
  QList<TravelPackingItem> allPacking() const override { return list<TravelPackingItem>(); }
  QList<TravelExpense> allExpenses() const override { return list<TravelExpense>(); }
  QList<TravelAgendaItem> allAgenda() const override { return list<TravelAgendaItem>(); }

 private:
  using Lists = std::tuple<QList<TravelTrip>, QList<TravelLeg>, QList<TravelStay>, QList<TravelDocument>,
                           QList<TravelPackingItem>, QList<TravelExpense>, QList<TravelAgendaItem>>;

  template <class Record>
  const QList<Record>& list() const {
    return std::get<QList<Record>>(m_lists);
  }
  template <class Record>
  QList<Record>& list() {
    return std::get<QList<Record>>(m_lists);
  }
  template <class Record>
  QCoro::Task<Record> addRecord(Record draft);
  template <class Record>
  QCoro::Task<void> replaceRecord(Record record);
  template <class Record>
  QCoro::Task<void> removeRecord(QString recordId);

  QCoro::Task<void> readOnce();
  QString newId(const QString& prefix);
  qint64 now() const;
  QString pinKey(const QString& stayId) const { return m_parts.secretPrefix + stayId; }

  Parts m_parts;
  Lists m_lists;
  // The lists as last read or saved; a failed save goes back to them.
  Lists m_saved;
  bool m_loaded = false;
  bool m_loading = false;
  int m_revision = 0;
  qint64 m_lastIdMicros = 0;
  backend::LifetimeToken m_lifetime{"PersonalTravelStore"};
};

}  // namespace diz::plugins::travel
