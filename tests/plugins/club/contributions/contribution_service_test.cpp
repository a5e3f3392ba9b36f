// The account's contribution service on an installed account whose state the tests fill: tiers,
// assignments and payments written and read back, an assignment's replacement dropping its own
// amount and dates, a member's dues, a payment recorded with and without its booking, in a
// closed year and with its own write failing, and the take-back's orders and texts.

#include "plugins/club/contributions/contribution_service.h"

#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/club/club_texts.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/translation_table.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace diz::club::contribution_service_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kKasse = s("!kasse:example.org");

// The failure's text of an awaited task ("no failure" without one).
template <typename T>
std::string failureOf(QCoro::Task<T> task) {
  try {
    // An exception thrown inside the coroutine surfaces here, where the task is run to its end,
    // and not where the test created it.
    testing::runTask(std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  // A success comes back as a text as well, so a missing failure shows up as a readable mismatch
  // in the comparison.
  return "no failure";
}

// 15 May 2025, noon UTC.
const std::chrono::system_clock::time_point kNow{std::chrono::milliseconds(1'747'310'400'000)};

// The fixture runs the real service on a prepared account with one book whose channel the user may
// write to. Two things can be swapped: the clock, fixed for all tests, and the state write,
// replaced only where a test needs a failure or a change in between.
class ContributionServiceTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const ui::TranslationBlock& block : clubTexts()) ui::addTranslations(block);
    ui::setCurrentLanguage(ui::AppLanguage::german);
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    backend::DizRoom kasse = roomOf(kKasse);
    kasse.ownPowerLevel = 50;
    kasse.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({space, kasse});
    // The user holds exactly the 50 that "state_default" asks for and no type has a level of its
    // own, so every type may be written until a test says otherwise.
    const std::string levels =
        Json{{"users", {{kOwn.toStdString(), 50}}}, {"state_default", 50}, {"events", Json::object()}}.dump();
    putState(kKasse, s("m.room.power_levels"), QString(), levels.c_str());
    for (const QString& type : {kCashBookingType, kCashBookClosingType, kContributionTierType,
                                kContributionAssignmentType, kContributionPaymentType}) {
      noState(kKasse, type);
    }
    book = CashBookConfig::initial(s("buch1"), s("Vereinskasse"), kKasse);
    book.proRata = true;
    service = &ContributionService::of(*graph);
    // Payments dated by the service fall on 15 May 2025, so closing the fiscal year 2025 is what
    // blocks them.
    service->setClock([] { return kNow; });
  }
  // Returns the raw content, including the {"deleted": true} left by a deletion, which the
  // service's own loaders leave out.
  std::optional<Json> stored(const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(kKasse, type, key);
  }
  // The key joins book and year, for example "buch1_2025". A tombstone put under the same key
  // opens the year again.
  void closeYear(int year) {
    putState(kKasse, kCashBookClosingType, book.id + s("_") + QString::number(year),
             Json{{"buch_id", "buch1"}, {"jahr", std::to_string(year)}}.dump().c_str());
  }
  // Payments written through the account's road, except the failing ones.
  void failPaymentWrites(const char* text) {
    // The lambda outlives this call, so it keeps a pointer to the account's state access and its
    // own copy of the text.
    backend::RoomStateAccess* state = &graph->roomStateAccess();
    const std::string reason = text;
    service->setStateWrite(
        [state, reason](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
          // Only payments fail. Bookings and their deletion still go through, which is what lets
          // the service undo the first half of its work.
          if (type == kContributionPaymentType) throw backend::UserMessageError(QString::fromStdString(reason));
          co_await state->writeState(std::move(roomId), std::move(type), std::move(key), std::move(content));
        });
  }

  CashBookConfig book;
  ContributionService* service = nullptr;
};

TEST_F(ContributionServiceTest, TiersAreWrittenUnderNewIdsAndReadBackByAmount) {
  const ContributionTier aktiv = testing::runTask(service->createTier(book, 500, s("Aktiv"), Rhythmus::monatlich));
  // The id is new on each run, so only its shape is checked: lower-case letters or digits, an
  // underscore and four hex digits.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-z]+_[0-9a-f]{4}$")).match(aktiv.id).hasMatch()) << aktiv.id.toStdString();
  // Comparing the dump fixes the order of the keys and shows that no further field is written.
  EXPECT_EQ(stored(kContributionTierType, aktiv.id)->dump(),
            R"({"buch_id":"buch1","name":"Aktiv","betrag_cent":500,"rhythmus":"monatlich"})");
  const ContributionTier passiv = testing::runTask(service->createTier(book, 0, s("Passiv"), Rhythmus::jaehrlich));
  EXPECT_NE(passiv.id, aktiv.id);
  // Higher amounts come first, so 500 stands before 0. After the change below, 9000 moves the
  // second tier to the front.
  EXPECT_EQ(service->loadTiers(book), (QList<ContributionTier>{aktiv, passiv}));

  ContributionTier changed = passiv;
  changed.amountCents = 9000;
  changed.name = s("Familie");
  testing::runTask(service->saveTier(book, changed));
  EXPECT_EQ(service->loadTiers(book), (QList<ContributionTier>{changed, aktiv}));

  // A deleted tier's assignments stay.
  testing::runTask(service->assignTier(book, s("m1"), changed.id));
  testing::runTask(service->deleteTier(book, changed));
  // Deleting overwrites the entry under its key with a tombstone. The raw state still has it,
  // while loadTiers() no longer returns it.
  EXPECT_EQ(stored(kContributionTierType, changed.id), Json({{"deleted", true}}));
  EXPECT_EQ(service->loadTiers(book), QList<ContributionTier>{aktiv});
  ASSERT_TRUE(service->readAssignment(book, s("m1")));
  // The assignment still names the deleted tier; deleting a tier does not touch the members who
  // had it.
  EXPECT_EQ(service->readAssignment(book, s("m1"))->tierId, changed.id);
}

TEST_F(ContributionServiceTest, AssigningATierReplacesTheWholeAssignment) {
  // The old entry has all three optional fields, an own amount, a start and an end, so that each
  // can be seen to vanish.
  putState(kKasse, kContributionAssignmentType, s("buch1_m1"),
           R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "alt", "betrag_cent": 250, "ab": "2025-03-01",
               "bis": "2025-09-30"})");
  ASSERT_TRUE(service->readAssignment(book, s("m1")));
  EXPECT_EQ(service->readAssignment(book, s("m1"))->amountCents, 250);
  testing::runTask(service->assignTier(book, s("m1"), s("neu")));
  // The optional fields are left out of the content altogether, not written as null. Merging with
  // the old entry would have kept the 250 cents and limited the new tier to March through
  // September.
  EXPECT_EQ(stored(kContributionAssignmentType, s("buch1_m1"))->dump(),
            R"({"buch_id":"buch1","mitglied_id":"m1","stufe_id":"neu"})");
  EXPECT_EQ(service->readAssignment(book, s("m1")),
            (ContributionAssignment{book.id, s("m1"), s("neu"), std::nullopt, std::nullopt, std::nullopt}));
  testing::runTask(service->removeAssignment(book, s("m1")));
  EXPECT_EQ(stored(kContributionAssignmentType, s("buch1_m1")), Json({{"deleted", true}}));
  EXPECT_FALSE(service->readAssignment(book, s("m1")));
}

TEST_F(ContributionServiceTest, TheDuesOfAMemberFollowTheBooksRuleAndTheShownYear) {
  const ContributionTier aktiv = testing::runTask(service->createTier(book, 500, s("Aktiv"), Rhythmus::monatlich));
  putState(kKasse, kContributionAssignmentType, s("buch1_m1"),
           Json{{"buch_id", "buch1"}, {"mitglied_id", "m1"}, {"stufe_id", aktiv.id.toStdString()}, {"ab", "2025-04-10"}}
               .dump()
               .c_str());
  testing::runTask(service->recordPayment(book, 2000, std::nullopt, QDate(2025, 6, 1), s("m1")));
  // One payment in the following year and one by another member: neither may count towards the
  // first member's 2025.
  testing::runTask(service->recordPayment(book, 700, std::nullopt, QDate(2026, 1, 1), s("m1")));
  testing::runTask(service->recordPayment(book, 900, std::nullopt, QDate(2025, 6, 1), s("m2")));
  const CashBookPeriod year2025 = book.fiscalYearOf(QDate(2025, 5, 1));
  // Joining on 10 April makes April a full month, so 9 × 500 = 4500 are due; only the 2000 paid in
  // June 2025 count.
  EXPECT_EQ(service->duesOf(book, s("m1"), year2025), (MemberDues{4500, 2000}));
  // The next year has all twelve months, 6000, and takes the payment of 1 January.
  EXPECT_EQ(service->duesOf(book, s("m1"), year2025.following()), (MemberDues{6000, 700}));
  // This member has paid 900, yet both numbers are zero: without an assignment the payments are
  // not counted either.
  EXPECT_EQ(service->duesOf(book, s("m2"), year2025), MemberDues{}) << "no assignment, nothing counted";
  // The rule is read from the book passed in, so changing the local copy is enough and nothing has
  // to be saved. The same year now owes the full 12 × 500.
  book.proRata = false;
  EXPECT_EQ(service->duesOf(book, s("m1"), year2025), (MemberDues{6000, 2000}));
  // The ledger of one read gives the same.
  EXPECT_EQ(service->ledger(book).duesOf(s("m1"), year2025, Eintrittsregel::voll), (MemberDues{6000, 2000}));
  const QList<ContributionPayment> payments = service->loadPayments(book, s("m1"));
  ASSERT_EQ(payments.size(), 2);
  EXPECT_EQ(payments.first().date, QDate(2026, 1, 1)) << "newest first";
}

TEST_F(ContributionServiceTest, APaymentIsRecordedWithOrWithoutItsBooking) {
  struct Case {
    const char* member;
    bool alsoBook;
  };
  for (const Case& c : {Case{"mit", true}, Case{"ohne", false}}) {
    SCOPED_TRACE(c.member);
    const QString member = s(c.member);
    // No date is passed: payment and booking both take theirs from the service's clock.
    const ContributionPayment payment = testing::runTask(service->recordPaymentOf(book, member, 3000, c.alsoBook));
    EXPECT_EQ(payment.amountCents, 3000);
    EXPECT_EQ(payment.date, QDate(2025, 5, 15));
    EXPECT_EQ(service->loadPayments(book, member), QList<ContributionPayment>{payment});
    QList<CashBooking> bookings;
    // Both cases write into the same book, so the second one still finds the first one's booking.
    // Filtering by member keeps them apart.
    for (const CashBooking& booking : service->cashBook().loadBookings(book)) {
      if (booking.memberId == member) bookings.append(booking);
    }
    if (!c.alsoBook) {
      EXPECT_TRUE(bookings.isEmpty());
      EXPECT_FALSE(payment.bookingId);
      continue;
    }
    ASSERT_EQ(bookings.size(), 1);
    const CashBooking& booking = bookings.first();
    // The payment keeps the booking's id; this link is what a later take-back follows.
    EXPECT_EQ(payment.bookingId, booking.id);
    EXPECT_EQ(booking.kind, Buchungsart::einnahme);
    EXPECT_EQ(booking.amountCents, 3000);
    EXPECT_EQ(booking.date, QDate(2025, 5, 15));
    EXPECT_EQ(booking.accountId, s("kasse")) << "the book's first account";
    EXPECT_EQ(booking.category, s("Mitgliedsbeiträge"));
    // This test stores no member entry, so there is no name and the purpose can only be the
    // member's id.
    EXPECT_EQ(booking.purpose, member);
    // VAT, target account and receipt are optionals, and the line holds only if all three are
    // empty.
    EXPECT_FALSE(booking.vatBasisPoints || booking.targetAccountId || booking.receipt);
  }
}

TEST_F(ContributionServiceTest, TheBookingsCategoryStaysGermanInEveryLanguage) {
  // Switched before recording, so a translated category would show up in the stored booking.
  ui::setCurrentLanguage(ui::AppLanguage::english);
  testing::runTask(service->recordPaymentOf(book, s("m1"), 1500, true));
  ui::setCurrentLanguage(ui::AppLanguage::german);
  ASSERT_EQ(service->cashBook().loadBookings(book).size(), 1);
  EXPECT_EQ(service->cashBook().loadBookings(book).first().category, s("Mitgliedsbeiträge"));
  // The category is data of the book, not a label on the screen. A booking with a translated name
  // would match none of the book's categories.
  EXPECT_TRUE(book.categories.contains(s("Mitgliedsbeiträge")));
}

TEST_F(ContributionServiceTest, AClosedYearRefusesTheBookedPaymentBeforeAnythingIsWritten) {
  closeYear(2025);
  EXPECT_EQ(failureOf(service->recordPaymentOf(book, s("m1"), 3000, true)),
            "Das Geschäftsjahr 2025 ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  // The closing is checked before the first write, so neither a booking nor a payment has to be
  // undone.
  EXPECT_TRUE(service->cashBook().loadBookings(book).isEmpty());
  EXPECT_TRUE(service->loadPayments(book, s("m1")).isEmpty());
  // Without the booking the closing is not the payment's matter.
  testing::runTask(service->recordPaymentOf(book, s("m1"), 3000, false));
  EXPECT_EQ(service->loadPayments(book, s("m1")).size(), 1);
}

TEST_F(ContributionServiceTest, AFailedPaymentWriteTakesItsBookingBack) {
  // The booking is written first and the payment second, so the failure hits when the income is
  // already in the book.
  failPaymentWrites("Der Bereich ist geschlossen.");
  // The caller gets the reason of the failed payment itself; taking the booking back does not
  // replace it.
  EXPECT_EQ(failureOf(service->recordPaymentOf(book, s("m1"), 3000, true)), "Der Bereich ist geschlossen.");
  EXPECT_TRUE(service->loadPayments(book, s("m1")).isEmpty());
  EXPECT_TRUE(service->cashBook().loadBookings(book).isEmpty()) << "no income without its payment";
  // The service's loader hides deleted entries, so the raw state is read as well. One entry with a
  // tombstone shows that the booking was written and then removed, not merely skipped.
  const backend::StateContentMap bookings = graph->roomStateAccess().readStates(kKasse, kCashBookingType);
  ASSERT_EQ(bookings.size(), 1);
  EXPECT_EQ(bookings.cbegin().value(), Json({{"deleted", true}}));
}

TEST_F(ContributionServiceTest, TakingBackDeletesPaymentAndBookingUnlessTheBookingsYearIsClosed) {
  const ContributionPayment booked = testing::runTask(service->recordPaymentOf(book, s("m1"), 3000, true));
  ASSERT_TRUE(booked.bookingId);

  // A closed year: the fiscal-year message, and both stay.
  closeYear(2025);
  // The year that counts is the booking's. It is checked before the payment is deleted, so a
  // refusal changes nothing.
  EXPECT_EQ(failureOf(service->takeBackPayment(book, booked)),
            "Das Geschäftsjahr 2025 ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  EXPECT_EQ(service->loadPayments(book, s("m1")), QList<ContributionPayment>{booked});
  EXPECT_EQ(service->cashBook().loadBookings(book).size(), 1);

  // Reopened: both become tombstones.
  putState(kKasse, kCashBookClosingType, s("buch1_2025"), R"({"deleted": true})");
  testing::runTask(service->takeBackPayment(book, booked));
  EXPECT_EQ(stored(kContributionPaymentType, booked.id), Json({{"deleted", true}}));
  EXPECT_EQ(stored(kCashBookingType, *booked.bookingId), Json({{"deleted", true}}));
  EXPECT_TRUE(service->loadPayments(book, s("m1")).isEmpty());

  // A booking no longer found is ignored; a payment without booking goes alone.
  ContributionPayment orphan =
      testing::runTask(service->recordPayment(book, 100, s("weg"), QDate(2024, 1, 1), s("m1")));
  // recordPayment() only stored the id "weg" on the payment and created no booking for it, so
  // there is nothing to delete on that side.
  testing::runTask(service->takeBackPayment(book, orphan));
  const ContributionPayment plain = testing::runTask(service->recordPaymentOf(book, s("m1"), 100, false));
  testing::runTask(service->takeBackPayment(book, plain));
  EXPECT_TRUE(service->loadPayments(book, s("m1")).isEmpty());
}

TEST_F(ContributionServiceTest, ABookingThatCannotGoLeavesThePaymentDeletedAndSaysSo) {
  CashBooking booking;
  booking.id = s("b1");
  booking.bookId = book.id;
  booking.date = QDate(2025, 5, 15);
  booking.kind = Buchungsart::einnahme;
  booking.amountCents = 3000;
  booking.memberId = s("m1");
  // Booking and payment are put in by hand, linked through "b1", so the test knows the booking it
  // moves later.
  putState(kKasse, kCashBookingType, booking.id, booking.toJson().dump().c_str());
  putState(kKasse, kContributionPaymentType, s("p1"),
           R"({"buch_id": "buch1", "mitglied_id": "m1", "betrag_cent": 3000, "datum": "2025-05-15",
               "buchung_id": "b1"})");
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), R"({"buch_id": "buch1", "jahr": "2024"})");
  // Another device moves the booking into the closed year while the payment is being deleted.
  service->setStateWrite([this, booking](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
    // This runs inside the first write of the take-back, the payment's deletion. By then the check
    // has passed, because the booking was still dated 2025 and only 2024 is closed. The booking's
    // own deletion afterwards meets the closed year.
    CashBooking moved = booking;
    moved.date = QDate(2024, 6, 1);
    // The move goes directly into the state and not through the service, so it does not call this
    // replaced write again.
    putState(kKasse, kCashBookingType, moved.id, moved.toJson().dump().c_str());
    co_await graph->roomStateAccess().writeState(std::move(roomId), std::move(type), std::move(key),
                                                 std::move(content));
  });
  const QList<ContributionPayment> payments = service->loadPayments(book, s("m1"));
  ASSERT_EQ(payments.size(), 1);
  // The message has two parts: what was done and what stayed, followed by the reason the booking
  // could not go. The caller can tell this from a refusal in which nothing changed.
  EXPECT_EQ(failureOf(service->takeBackPayment(book, payments.first())),
            "Die Zahlung ist zurückgenommen, die Buchung im Kassenbuch blieb stehen: Das Geschäftsjahr 2024 ist "
            "abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  // The payment's deletion is not rolled back; only the moved booking remains.
  EXPECT_TRUE(service->loadPayments(book, s("m1")).isEmpty());
  EXPECT_EQ(service->cashBook().loadBookings(book).size(), 1);
}

TEST_F(ContributionServiceTest, TheRightToWriteFollowsTheChannelsPowerLevels) {
  EXPECT_TRUE(service->mayWrite(book, kContributionPaymentType));
  const std::string levels = Json{{"users", {{kOwn.toStdString(), 50}}},
                                  {"state_default", 50},
                                  {"events", {{kContributionTierType.toStdString(), 100}}}}
                                 .dump();
  putState(kKasse, s("m.room.power_levels"), QString(), levels.c_str());
  // The type's own entry of 100 outweighs "state_default", so a level of 50 is too low for tiers.
  EXPECT_FALSE(service->mayWrite(book, kContributionTierType));
  // Assignments have no entry of their own and fall back to "state_default", which 50 still meets.
  EXPECT_TRUE(service->mayWrite(book, kContributionAssignmentType));
  // A book without a channel has nowhere to keep contributions: writing is denied, and loading
  // gives an empty list instead of failing.
  CashBookConfig nowhere = book;
  nowhere.targetId.clear();
  EXPECT_FALSE(service->mayWrite(nowhere, kContributionPaymentType));
  EXPECT_TRUE(service->loadTiers(nowhere).isEmpty());
}

}  // namespace
}  // namespace diz::club::contribution_service_test
