#pragma once

// The contributions of one account's cash books: tiers, assignments and payments in the book's
// channel, the dues of a member per fiscal year, and a payment recorded with its income booking
// or taken back with it. It holds no data besides its generator of ids: every call reads the room
// state anew (this device's pending writes laid over) and every write goes through writeState.
// Kept by the account graph (ContributionService::of) and freed at sign-out with the family's
// other services. Whether a write is accepted is the channel's power levels' matter; mayWrite
// tells the screens beforehand.

#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/contributions/contribution_records.h"
#include "plugins/framework/records/read_memo.h"

#include <QCoroTask>
#include <QRandomGenerator>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
}  // namespace diz::backend

namespace diz::club {

// The category of a payment's booking, stored in German as a new book's categories hold it.
inline const QString kContributionCategory = QStringLiteral("Mitgliedsbeiträge");

class ContributionService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  ContributionService(backend::RoomStateAccess& state, CashBookService& cashBook);

  static ContributionService& of(backend::AccountGraph& graph);

  // Where the contribution records are written: the room state access unless replaced.
  using StateWrite = std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)>;
  void setStateWrite(StateWrite write) { m_write = std::move(write); }
  void setClock(Clock now) { m_now = std::move(now); }
  QDate today() const;
  // The time in microseconds in base 36, "_" and four hex digits from this service's generator.
  QString newId();

  // One read of each of the three types, for a draw of many members.
  ContributionLedger ledger(const CashBookConfig& book) const;

  QList<ContributionTier> loadTiers(const CashBookConfig& book) const;
  QCoro::Task<ContributionTier> createTier(CashBookConfig book, qint64 amountCents, QString name, Rhythmus rhythm);
  QCoro::Task<void> saveTier(CashBookConfig book, ContributionTier tier);
  // A tombstone; the assignments that name the tier stay.
  QCoro::Task<void> deleteTier(CashBookConfig book, ContributionTier tier);

  std::optional<ContributionAssignment> readAssignment(const CashBookConfig& book, const QString& memberId) const;
  // The whole assignment replaced by book, member and tier: an own amount, start and end go.
  QCoro::Task<void> assignTier(CashBookConfig book, QString memberId, QString tierId);
  QCoro::Task<void> removeAssignment(CashBookConfig book, QString memberId);

  // The member's payments in the book, newest first.
  QList<ContributionPayment> loadPayments(const CashBookConfig& book, const QString& memberId) const;
  QCoro::Task<ContributionPayment> recordPayment(CashBookConfig book, qint64 amountCents,
                                                 std::optional<QString> bookingId, QDate date, QString memberId);
  QCoro::Task<void> deletePayment(CashBookConfig book, ContributionPayment payment);

  MemberDues duesOf(const CashBookConfig& book, const QString& memberId, const CashBookPeriod& year) const;

  // A payment of today, with its income booked into the book first when `book` is set (category
  // "Mitgliedsbeiträge", the first account, the member's id as purpose and member). A closed year
  // refuses before anything is written; when the payment's write fails the booking is taken back.
  QCoro::Task<ContributionPayment> recordPaymentOf(CashBookConfig book, QString memberId, qint64 amountCents,
                                                   bool alsoBook);
  // The payment and its booking deleted. A booking in a closed year refuses before anything is
  // deleted; another failure of the booking's deletion leaves the payment deleted and fails with
  // "Die Zahlung ist zurückgenommen, die Buchung im Kassenbuch blieb stehen: {grund}".
  QCoro::Task<void> takeBackPayment(CashBookConfig book, ContributionPayment payment);

  // Whether this account may write the type in the book's channel.
  bool mayWrite(const CashBookConfig& book, const QString& type) const;
  CashBookService& cashBook() const { return m_cashBook; }

 private:
  backend::RoomStateAccess& m_state;
  CashBookService& m_cashBook;
  StateWrite m_write;
  Clock m_now;
  QRandomGenerator m_random;
  // Per book, while nothing lies over the cached items of the three types (sealed ones opened):
  // the ledger, the versions of the tier and assignment items it read, and each payment item's
  // record, so a changed payment is decoded and placed alone.
  struct FollowedLedger {
    ContributionLedger ledger;
    bool made = false;
    quint64 tiersVersion = 0;
    quint64 assignmentsVersion = 0;
    plugins::FollowedItems<std::optional<ContributionPayment>> payments;
  };
  const ContributionLedger& followLedger(const QString& key, const CashBookConfig& book,
                                         const backend::StateItems& tiers, const backend::StateItems& assignments,
                                         const backend::StateItems& payments) const;
  mutable QHash<QString, FollowedLedger> m_followedLedgers;
  // Otherwise (writes on their way, sealed items) the last ledger of each book, while its channel
  // holds the three types unchanged.
  mutable plugins::ReadMemo<ContributionLedger, backend::StateContentMap, backend::StateContentMap,
                            backend::StateContentMap>
      m_ledgers;
};

}  // namespace diz::club
