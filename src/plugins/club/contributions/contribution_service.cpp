/*
 * Stores the contribution tiers, tier assignments and payments of a cash book as state records in
 * the book's room, and reads them back as one ledger. Reads go through followLedger, which updates
 * a kept ledger by what changed, or through full reads compared with the last ones. Single records
 * are written through m_write, and a deletion writes kDeletedBoard under the same key. Payments
 * can be tied to a booking of the cash book service: the booking is made before the payment that
 * names it, and on taking back the payment goes before the booking.
 */
#include "plugins/club/contributions/contribution_service.h"

#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "plugins/framework/boards/plugin_board.h"
#include "plugins/framework/family_services.h"
#include "shared/local_id.h"
#include "ui/i18n.h"
#include "ui/user_error_text.h"

#include <QDateTime>

#include <algorithm>

namespace diz::club {

ContributionService::ContributionService(backend::RoomStateAccess& state, CashBookService& cashBook)
    : m_state(state),
      m_cashBook(cashBook),
      m_write([&state](QString roomId, QString type, QString stateKey, Json content) {
        // The lambda holds the room state access by reference, so that object has to outlive the
        // service and its running writes.
        return state.writeState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
      }),
      m_now([] { return std::chrono::system_clock::now(); }),
      m_random(QRandomGenerator::securelySeeded()) {}

// One service per account graph: a later call gets the kept instance, and with it the ledgers
// already followed.
ContributionService& ContributionService::of(backend::AccountGraph& graph) {
  if (ContributionService* existing = graph.kept<ContributionService>()) return *existing;
  // Made after the account's cash book service, so it goes before it at sign-out.
  CashBookService& cashBook = CashBookService::of(graph);
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return plugins::keepFamilyService(graph, std::make_shared<ContributionService>(graph.roomStateAccess(), cashBook));
}

QDate ContributionService::today() const {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(m_now().time_since_epoch()).count();
  // The date is in the device's local time zone: 23:30 UTC on 31 December is already 1 January at
  // UTC+1, which can put a payment in another fiscal year.
  return QDateTime::fromMSecsSinceEpoch(millis).date();
}

QString ContributionService::newId() {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(m_now().time_since_epoch()).count();
  // The random part, 0 to 65534, keeps two ids made within the same microsecond apart in all but
  // rare cases.
  return shared::localIdFrom(static_cast<qint64>(micros), static_cast<int>(m_random.bounded(0xffffU)));
}

namespace {

// More changed payments than this in one pass are grouped anew.
constexpr qsizetype kPlacedOneByOne = 64;

// Takes the payment out of its member's list; false when it is not there.
bool takeOut(QHash<QString, QList<ContributionPayment>>& payments, const ContributionPayment& payment) {
  // Expects the payment as it was before the change: the member and the sort position are looked
  // up from its old values, so the new ones could lead to the wrong list or place.
  const auto own = payments.find(payment.memberId);
  if (own == payments.end()) return false;
  const auto at = std::lower_bound(own->cbegin(), own->cend(), payment, &paymentListedBefore);
  // The binary search gives the first payment not listed before this one, which may be a different
  // payment; only the same id counts as found.
  if (at == own->cend() || at->id != payment.id) return false;
  own->removeAt(at - own->cbegin());
  // No empty list stays behind, so the map looks the same as after a fresh grouping, where members
  // without payments have no entry.
  if (own->isEmpty()) payments.erase(own);
  return true;
}

// Inserts at the sorted position, creating the list for a member's first payment. The order must
// hold after each insert, because takeOut searches by it.
void putIn(QHash<QString, QList<ContributionPayment>>& payments, const ContributionPayment& payment) {
  QList<ContributionPayment>& own = payments[payment.memberId];
  own.insert(std::lower_bound(own.cbegin(), own.cend(), payment, &paymentListedBefore) - own.cbegin(), payment);
}

}  // namespace

// Returns a reference into the kept ledger, which the next pass for the same key changes in place;
// ledger() hands its callers a copy.
const ContributionLedger& ContributionService::followLedger(const QString& key, const CashBookConfig& book,
                                                            const backend::StateItems& tiers,
                                                            const backend::StateItems& assignments,
                                                            const backend::StateItems& payments) const {
  FollowedLedger& followed = m_followedLedgers[key];
  // On the first pass the remembered versions come from no read yet, so "made" forces both reads
  // whatever the versions say.
  ContributionLedger& out = followed.ledger;
  // Tiers and assignments are few and seldom change: read anew when their items did.
  if (!followed.made || followed.tiersVersion != tiers.version()) {
    out.tiers = readContributionTiers(m_state.readStates(book.targetId, kContributionTierType), book.id);
    followed.tiersVersion = tiers.version();
  }
  if (!followed.made || followed.assignmentsVersion != assignments.version()) {
    out.assignments =
        readContributionAssignments(m_state.readStates(book.targetId, kContributionAssignmentType), book.id);
    followed.assignmentsVersion = assignments.version();
  }
  followed.made = true;
  const std::string wanted = toStdString(book.id);
  const auto decode = [&wanted](const backend::StateItems::Item& item) {
    return readContributionPayment(item.stateKey, item.record.content, wanted);
  };
  const auto pass = followed.payments.follow(payments, decode, kPlacedOneByOne);
  if (pass.same) return out;
  // Up to 64 changed payments are placed singly; with 65 the lists are rebuilt, as is the case
  // when a removal below fails.
  bool placed = !pass.many;
  for (const auto& change : pass.changes) {
    // Stopping halfway leaves the lists partly updated, which does no harm because the regrouping
    // clears them first.
    if (change.before && *change.before && !takeOut(out.payments, **change.before)) {
      placed = false;
      break;
    }
    // An edited payment is removed with its old values and inserted with its new ones, so a
    // changed date or member moves it. A change without an old value only inserts, one without a
    // new value only removes.
    if (change.after && *change.after) putIn(out.payments, **change.after);
  }
  if (!placed) {
    // The first pass, many changes, or lists that no longer matched their records: grouped anew.
    out.payments.clear();
    // Entries without a value did not decode to a payment of this book and are skipped.
    for (const auto& entry : followed.payments.entries()) {
      if (entry.value) out.payments[entry.value->memberId].append(*entry.value);
    }
    // The entries are appended in their own order, so each list is sorted here before a later pass
    // searches it.
    for (QList<ContributionPayment>& own : out.payments) std::sort(own.begin(), own.end(), &paymentListedBefore);
  }
  return out;
}

ContributionLedger ContributionService::ledger(const CashBookConfig& book) const {
  ContributionLedger out;
  if (book.targetId.isEmpty()) return out;
  // Both ids form the key because several books can share one room: room "r" with books "a" and
  // "b" gives "r|a" and "r|b", two separate ledgers.
  const QString key = book.targetId + QLatin1Char('|') + book.id;
  // Nothing over the cached (or opened) items: the change followed item by item.
  if (const std::optional<backend::StateItems> plainTiers =
          m_state.readPlainItems(book.targetId, kContributionTierType)) {
    const std::optional<backend::StateItems> plainAssignments =
        m_state.readPlainItems(book.targetId, kContributionAssignmentType);
    // Following needs plain items for all three types; if one is not available, the full reads
    // below serve the whole ledger.
    const std::optional<backend::StateItems> plainPayments =
        plainAssignments ? m_state.readPlainItems(book.targetId, kContributionPaymentType) : std::nullopt;
    if (plainPayments) return followLedger(key, book, *plainTiers, *plainAssignments, *plainPayments);
  }
  backend::StateContentMap tiers = m_state.readStates(book.targetId, kContributionTierType);
  backend::StateContentMap assignments = m_state.readStates(book.targetId, kContributionAssignmentType);
  backend::StateContentMap payments = m_state.readStates(book.targetId, kContributionPaymentType);
  // The same reads as the book's last ledger: that one again, not read anew.
  if (const ContributionLedger* kept = m_ledgers.find(key, tiers, assignments, payments)) return *kept;
  out.tiers = readContributionTiers(tiers, book.id);
  out.assignments = readContributionAssignments(assignments, book.id);
  out.payments = readContributionPayments(payments, book.id);
  return m_ledgers.keep(key, std::move(out), tiers, assignments, payments);
}

QList<ContributionTier> ContributionService::loadTiers(const CashBookConfig& book) const {
  if (book.targetId.isEmpty()) return {};
  return readContributionTiers(m_state.readStates(book.targetId, kContributionTierType), book.id);
}

// The arguments are taken by value, here and in the other coroutines, so they stay valid while the
// write is suspended even if the caller's own objects are gone. The tier is returned only after
// the write succeeded.
QCoro::Task<ContributionTier> ContributionService::createTier(CashBookConfig book, qint64 amountCents, QString name,
                                                              Rhythmus rhythm) {
  ContributionTier tier{newId(), book.id, std::move(name), amountCents, rhythm};
  co_await m_write(book.targetId, kContributionTierType, tier.id, tier.toJson());
  co_return tier;
}

QCoro::Task<void> ContributionService::saveTier(CashBookConfig book, ContributionTier tier) {
  // The tier is stored for the book passed in, whatever book id it carried. Its own id stays the
  // key, so the stored tier is replaced.
  tier.bookId = book.id;
  co_await m_write(book.targetId, kContributionTierType, tier.id, tier.toJson());
}

// Writes only the tier's record; assignments that name the tier are not touched.
QCoro::Task<void> ContributionService::deleteTier(CashBookConfig book, ContributionTier tier) {
  co_await m_write(book.targetId, kContributionTierType, tier.id, plugins::kDeletedBoard);
}

std::optional<ContributionAssignment> ContributionService::readAssignment(const CashBookConfig& book,
                                                                          const QString& memberId) const {
  if (book.targetId.isEmpty()) return std::nullopt;
  return readContributionAssignment(
      m_state.readState(book.targetId, kContributionAssignmentType, ContributionAssignment::keyOf(book.id, memberId)),
      book.id);
}

// The key is built from book and member, so a new assignment replaces the previous one instead of
// adding a second. memberId is copied, not moved, because the key still needs it.
QCoro::Task<void> ContributionService::assignTier(CashBookConfig book, QString memberId, QString tierId) {
  const ContributionAssignment assignment{book.id,      memberId,     std::move(tierId),
                                          std::nullopt, std::nullopt, std::nullopt};
  co_await m_write(book.targetId, kContributionAssignmentType, ContributionAssignment::keyOf(book.id, memberId),
                   assignment.toJson());
}

QCoro::Task<void> ContributionService::removeAssignment(CashBookConfig book, QString memberId) {
  co_await m_write(book.targetId, kContributionAssignmentType, ContributionAssignment::keyOf(book.id, memberId),
                   plugins::kDeletedBoard);
}

QList<ContributionPayment> ContributionService::loadPayments(const CashBookConfig& book,
                                                             const QString& memberId) const {
  if (book.targetId.isEmpty()) return {};
  // A member without payments gets an empty list.
  return readContributionPayments(m_state.readStates(book.targetId, kContributionPaymentType), book.id).value(memberId);
}

QCoro::Task<ContributionPayment> ContributionService::recordPayment(CashBookConfig book, qint64 amountCents,
                                                                    std::optional<QString> bookingId, QDate date,
                                                                    QString memberId) {
  ContributionPayment payment{newId(), book.id, std::move(memberId), amountCents, date, std::move(bookingId)};
  co_await m_write(book.targetId, kContributionPaymentType, payment.id, payment.toJson());
  co_return payment;
}

QCoro::Task<void> ContributionService::deletePayment(CashBookConfig book, ContributionPayment payment) {
  co_await m_write(book.targetId, kContributionPaymentType, payment.id, plugins::kDeletedBoard);
}

MemberDues ContributionService::duesOf(const CashBookConfig& book, const QString& memberId,
                                       const CashBookPeriod& year) const {
  const std::optional<ContributionAssignment> assignment = readAssignment(book, memberId);
  // Without an assignment the result is the default dues, and payments are not read at all.
  if (!assignment) return {};
  // A ledger holding just this member lets the same calculation serve as for the full ledger.
  ContributionLedger one;
  one.tiers = loadTiers(book);
  one.assignments.insert(memberId, *assignment);
  one.payments.insert(memberId, loadPayments(book, memberId));
  return one.duesOf(memberId, year, eintrittsregelOf(book));
}

QCoro::Task<ContributionPayment> ContributionService::recordPaymentOf(CashBookConfig book, QString memberId,
                                                                      qint64 amountCents, bool alsoBook) {
  // Read once, so booking and payment carry the same date even if midnight passes during the
  // writes.
  const QDate day = today();
  std::optional<CashBooking> booking;
  if (alsoBook) {
    NewCashBooking input;
    input.kind = Buchungsart::einnahme;
    input.amountCents = amountCents;
    input.date = day;
    input.category = kContributionCategory;
    // The income goes to the book's first account; a book without accounts gives an empty account
    // id.
    input.accountId = book.accounts.isEmpty() ? QString() : book.accounts.first().id;
    input.purpose = memberId;
    input.memberId = memberId;
    // Comes first because the payment stores the booking's id. If this throws, no payment has been
    // written and there is nothing to undo.
    booking = co_await m_cashBook.addCashBooking(book, input);
  }
  const std::optional<QString> bookingId = booking ? std::optional(booking->id) : std::nullopt;
  std::exception_ptr failure;
  try {
    // The co_await inside the try is what brings a failed write to the handler below; success
    // leaves the function here.
    co_return co_await recordPayment(book, amountCents, bookingId, day, memberId);
  } catch (...) {
    // A coroutine cannot co_await inside a catch block, so the exception is kept and the booking
    // is removed after it.
    failure = std::current_exception();
  }
  // An income without its payment would be booked twice by the retry: it goes again first.
  if (booking) {
    try {
      co_await m_cashBook.deleteBooking(book, *booking);
    } catch (...) {
      // The payment's failure is the one to tell.
    }
  }
  std::rethrow_exception(failure);
}

QCoro::Task<void> ContributionService::takeBackPayment(CashBookConfig book, ContributionPayment payment) {
  std::optional<CashBooking> booking;
  if (payment.bookingId) {
    for (const CashBooking& stored : m_cashBook.loadBookings(book)) {
      // A booking id that no longer matches a stored booking leaves this empty, and the payment is
      // then taken back like one without a booking.
      if (stored.id == *payment.bookingId) booking = stored;
    }
  }
  // A booking of a closed year stays, and so does its payment.
  if (booking) m_cashBook.ensureYearOpen(book, booking->date);
  // The payment goes first: if this write fails, the booking is still there and the two still
  // match.
  co_await deletePayment(book, payment);
  if (!booking) co_return;
  try {
    co_await m_cashBook.deleteBooking(book, *booking);
  } catch (...) {
    // At this point the payment is already gone, so the message says which half succeeded and adds
    // the reason for the other.
    throw backend::UserMessageError(
        ui::I18n::translate(
            QStringLiteral("Die Zahlung ist zurückgenommen, die Buchung im Kassenbuch blieb stehen: {grund}"))
            .replace(QStringLiteral("{grund}"), ui::userErrorText(std::current_exception())));
  }
}

bool ContributionService::mayWrite(const CashBookConfig& book, const QString& type) const {
  // A book without a room is not writable; the room state is not asked in that case.
  return !book.targetId.isEmpty() && m_state.canWriteState(book.targetId, type);
}

}  // namespace diz::club
