// The cash book's bookings and the contributions' ledger as the services keep them between draws,
// followed item by item while no write lies over the cache (the sealed ones as the vault opened
// them), against a reading from scratch of the same room state, on the account's own state road
// and vault: after every step of a table of changes (added, changed, moved, deleted, another
// sender, other levels, another book, the type put anew, a sealed item with its ring closed and
// opened, changed sealed, one this device cannot open) both give the same answer.

#include "state_access_fixture.h"

#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/contributions/contribution_service.h"
#include "plugins/framework/records/read_memo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace diz::club::followed_reads_test {
namespace {

using backend::FetchedStateEvent;
using backend::testing::j;

// Everything here lies in this one room: the book, the levels and the ring. It also goes into the
// encryption below, so a sealed event belongs to this room.
const QString kKasse = s("!kasse:hs");
const QString kKid = s("k1");

QByteArray ringKey() { return QByteArray(32, '1'); }

// One key under one id, which is also the current one. `sealed` encrypts with the same key and id,
// so once this ring is stored the device can open what `sealed` made.
backend::VaultKeyRing ring() {
  backend::VaultKeyRing out;
  out.keys.insert(kKid, ringKey());
  out.currentKid = kKid;
  return out;
}

// The default sender is the one `SetUp` gives level 50. The time is the same for all events, so
// two events differ by type, key, sender or content and never by when they were sent.
FetchedStateEvent event(const QString& type, const char* key, const char* content, const char* sender = "@kw:hs") {
  FetchedStateEvent e;
  e.type = type;
  e.stateKey = s(key);
  e.sender = s(sender);
  e.content = j(content);
  e.time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  return e;
}

// Works on a copy of the event and swaps its content for the envelope. Type and state key are
// inputs of the encryption, so the event has to be complete before it is sealed; renaming its key
// afterwards would leave an envelope made for another key.
FetchedStateEvent sealed(FetchedStateEvent e) {
  e.content = backend::encryptStateContent(e.content, e.type, ringKey(), kKid, kKasse, e.stateKey);
  return e;
}

// Sealed under an epoch this device never held.
FetchedStateEvent sealedElsewhere(FetchedStateEvent e) {
  // Both the key and its id differ from those in `ring()`, so storing that ring does not help
  // here: an event made this way stays closed to the end of a table.
  e.content = backend::encryptStateContent(e.content, e.type, QByteArray(32, '9'), s("k9"), kKasse, e.stateKey);
  return e;
}

// Whether the records hold one of the id.
template <typename Record>
bool holds(const QList<Record>& records, const char* id) {
  return std::any_of(records.cbegin(), records.cend(), [id](const Record& record) { return record.id == s(id); });
}

// Puts the two services on the fixture's state road and gives the tables their steps. The services
// live for a whole test, so what they keep from one step is what the next step has to bring up to
// date.
class FollowedReads : public backend::testing::StateRoad {
 protected:
  // Set in the constructor because the base's `SetUp` runs only after it; the choice of the
  // account's vault has to stand by then.
  FollowedReads() { m_accountVault = true; }

  void SetUp() override {
    StateRoad::SetUp();
    // Asking for a ring ends at once and brings none. The ring therefore comes when a step calls
    // `openRing`, and the steps before it really run with the ring closed.
    m_graph->roomVault().setRingRequest([](QString, bool) -> QCoro::Task<void> { co_return; });
    levels(R"({"users":{"@kw:hs":50}})");
    // The book has the id "buch1", which the contents below name in "buch_id"; those with "buch2"
    // belong to another book in the same room.
    book = CashBookConfig::initial(s("buch1"), s("Vereinskasse"), kKasse);
    cashBook = std::make_unique<CashBookService>(*m_access, *m_rooms, nullptr);
    contributions = std::make_unique<ContributionService>(*m_access, *cashBook);
  }
  void TearDown() override {
    // The contributions were built on a reference to the cash book, so they go first. Both hold
    // references into the fixture, so both go before the base takes it down.
    contributions.reset();
    cashBook.reset();
    StateRoad::TearDown();
  }

  // The steps of the tables call these.
 public:
  void levels(const char* content) {
    // Goes through the same cache call as the items do, so a change of levels is a change of room
    // state that leaves the followed items untouched.
    m_cache->applyStateEvents(kKasse, {event(s("m.room.power_levels"), "", content)});
  }
  // Runs the storing to its end before it returns, so the reads after the step already have the
  // ring.
  void openRing() { diz::testing::runTask(m_graph->vaultRingStore().storeRing(kKasse, ring())); }
  // Whether the services can follow the type's items one by one (the cached or opened ones).
  bool plain(const QString& type) { return m_access->readPlainItems(kKasse, type).has_value(); }

 protected:
  // One step of a table: what it does to the room state (or the ring), and whether the items of
  // the type can be followed one by one after it.
  struct Step {
    // The tables fill this struct by position, as in {"the ring opens", change, true, "b4", true}.
    // A field put in between or moved would shift those values.
    const char* name;
    std::function<void(FollowedReads&)> change;
    // Every step of both tables leaves this true, the ones with a closed ring or a foreign key
    // included: an item that cannot be opened must not end the following of the others.
    bool plain = true;
    // A record whose showing the step decides, and whether it shows after it.
    const char* key = nullptr;
    // Read only when `key` is set; without a key the step is checked by the comparison alone.
    bool shown = false;
  };
  // Hands all events over in a single call, so a step with two events is one change to the cache.
  // The lambda copies the vector, since the list written in the table is gone by the time the step
  // runs.
  static Step arrives(const char* name, const std::vector<FetchedStateEvent>& events, bool plain = true) {
    return {name,
            [events](FollowedReads& t) {
              t.m_cache->applyStateEvents(kKasse, QList<FetchedStateEvent>(events.cbegin(), events.cend()));
            },
            plain};
  }
  static Step shows(Step step, const char* key, bool shown) {
    step.key = key;
    step.shown = shown;
    return step;
  }
  // Hands over the type's whole list instead of single events. A key missing from it is gone
  // afterwards, without a deleted entry: "b2" leaves the bookings this way.
  static Step putAnew(const char* name, const QString& type, const std::vector<FetchedStateEvent>& events) {
    return {name, [type, events](FollowedReads& t) {
              t.m_cache->putType(kKasse, type, QList<FetchedStateEvent>(events.cbegin(), events.cend()));
            }};
  }

  CashBookConfig book;
  std::unique_ptr<CashBookService> cashBook;
  std::unique_ptr<ContributionService> contributions;
};

// The three forms of this booking differ in one value at a time: 500 to 650 cents on the same day,
// then 650 cents moved from March to September. The second step keeps its place in the order, the
// third changes it.
const char* const kBooking1 =
    R"({"buch_id":"buch1","datum":"2024-3-1","konto_id":"kasse","betrag_cent":500,"art":"einnahme"})";
const char* const kBooking1More =
    R"({"buch_id":"buch1","datum":"2024-3-1","konto_id":"kasse","betrag_cent":650,"art":"einnahme"})";
const char* const kBooking1Later =
    R"({"buch_id":"buch1","datum":"2024-9-1","konto_id":"kasse","betrag_cent":650,"art":"einnahme"})";
const char* const kBooking2 =
    R"({"buch_id":"buch1","datum":"2024-3-1","konto_id":"bank","betrag_cent":200,"art":"ausgabe"})";
const char* const kBooking3 =
    R"({"buch_id":"buch1","datum":"2024-5-7","konto_id":"bank","betrag_cent":90,"art":"ausgabe"})";
const char* const kOtherBook = R"({"buch_id":"buch2","datum":"2024-5-7","konto_id":"bank","betrag_cent":1})";
const char* const kOtherMoved = R"({"buch_id":"buch1","datum":"2024-5-8","konto_id":"bank","betrag_cent":1})";
// The amount is a string and day and account are missing; `kMended` brings all three under the
// same key, so one item goes from unreadable to readable.
const char* const kBroken = R"({"buch_id":"buch1","betrag_cent":"7"})";
const char* const kMended = R"({"buch_id":"buch1","datum":"2024-3-1","konto_id":"bank","betrag_cent":7})";
const char* const kGone = R"({"deleted":true})";

TEST_F(FollowedReads, TheBooksBookingsFollowedItemByItemAreTheOnesReadFromScratch) {
  const QString type = kCashBookingType;
  // The room starts with two bookings of the book, one of another book, a broken one and a deleted
  // one, so the first read already has to tell them apart.
  m_cache->putType(kKasse, type,
                   {event(type, "b1", kBooking1), event(type, "b2", kBooking2), event(type, "fremd", kOtherBook),
                    event(type, "kaputt", kBroken), event(type, "weg", kGone)});
  // Each step builds on the state the earlier ones left, so their order matters. "b4" must arrive
  // before the ring opens to show an item that becomes readable without being written again, and
  // the sealed changes after it need the open ring.
  const std::vector<Step> steps = {
      {"the first read", [](FollowedReads&) {}},
      arrives("a booking added", {event(type, "b3", kBooking3)}),
      arrives("a booking changed", {event(type, "b1", kBooking1More)}),
      arrives("a booking moved to a later day", {event(type, "b1", kBooking1Later)}),
      arrives("the same content from another sender", {event(type, "b2", kBooking2, "@other:hs")}),
      {"other levels", [](FollowedReads& t) { t.levels(R"({"users":{"@kw:hs":100}})"); }},
      arrives("another book's booking moved into this book", {event(type, "fremd", kOtherMoved)}),
      arrives("the broken one mended", {event(type, "kaputt", kMended)}),
      arrives("a booking deleted", {event(type, "b3", kGone)}),
      arrives("a deleted one back and a new one at once", {event(type, "b3", kBooking3), event(type, "b0", kBooking2)}),
      putAnew("the type put anew without one booking", type,
              {event(type, "b0", kBooking2), event(type, "b1", kBooking1), event(type, "b3", kBooking3)}),
      shows(arrives("a sealed booking while the ring is closed", {sealed(event(type, "b4", kBooking3))}), "b4", false),
      {"the ring opens", [](FollowedReads& t) { t.openRing(); }, true, "b4", true},
      shows(arrives("the sealed booking changed sealed", {sealed(event(type, "b4", kBooking2))}), "b4", true),
      shows(arrives("a booking this device cannot open", {sealedElsewhere(event(type, "b5", kBooking2))}), "b5", false),
      shows(arrives("a plain booking sealed", {sealed(event(type, "b3", kBooking3))}), "b3", true),
      arrives("the sealed booking written plain", {event(type, "b4", kBooking1More)}),
      arrives("one booking changed after the roads changed", {event(type, "b0", kBooking1Later)}),
  };
  for (const Step& step : steps) {
    step.change(*this);
    EXPECT_EQ(plain(type), step.plain) << step.name;
    // Read and parsed anew from the state on each step, past the service, so nothing kept from an
    // earlier step can get into the expected list.
    const QList<CashBooking> fromScratch = readBookings(m_access->readStates(kKasse, type), book.id);
    EXPECT_EQ(cashBook->loadBookings(book), fromScratch) << step.name;
    // A second draw over the same state gives the same again.
    EXPECT_EQ(cashBook->loadBookings(book), fromScratch) << step.name;
    // Asked of the list from scratch; the comparisons above carry the answer over to the service.
    // Without this, both sides could leave out an opened booking and still agree.
    if (step.key) EXPECT_EQ(holds(fromScratch, step.key), step.shown) << step.name;
  }
  // After the last step "b0" lies on 2024-9-1, "b3" on 2024-5-7, and "b1" and "b4" both on
  // 2024-3-1, where the id decides. "b5" is missing because it never opened, "b2" since the type
  // was put anew.
  const QList<CashBooking> last = cashBook->loadBookings(book);
  QStringList ids;
  for (const CashBooking& booking : last) ids.append(booking.id);
  EXPECT_EQ(ids, (QStringList{s("b0"), s("b3"), s("b1"), s("b4")})) << "the newest day first, of one day by id";
}

const char* const kTier = R"({"buch_id":"buch1","name":"Voll","betrag_cent":1000,"rhythmus":"jaehrlich"})";
const char* const kTierMore = R"({"buch_id":"buch1","name":"Voll","betrag_cent":1200,"rhythmus":"jaehrlich"})";
const char* const kAssignA = R"({"buch_id":"buch1","mitglied_id":"a","stufe_id":"t1"})";
const char* const kAssignB = R"({"buch_id":"buch1","mitglied_id":"b","stufe_id":"t1"})";
// The first three forms change the amount (500 to 700) and then the member (a to b), so the last
// one has to leave one member's list and enter another's. `kPayA2` shares their day, which leaves
// the order to the id.
const char* const kPayA1 = R"({"buch_id":"buch1","mitglied_id":"a","betrag_cent":500,"datum":"2024-3-1"})";
const char* const kPayA1More = R"({"buch_id":"buch1","mitglied_id":"a","betrag_cent":700,"datum":"2024-3-1"})";
const char* const kPayA1ToB = R"({"buch_id":"buch1","mitglied_id":"b","betrag_cent":700,"datum":"2024-3-1"})";
const char* const kPayA2 = R"({"buch_id":"buch1","mitglied_id":"a","betrag_cent":300,"datum":"2024-3-1"})";
const char* const kPayB1 = R"({"buch_id":"buch1","mitglied_id":"b","betrag_cent":100,"datum":"2024-6-1"})";
const char* const kPayOther = R"({"buch_id":"buch2","mitglied_id":"a","betrag_cent":1,"datum":"2024-6-1"})";
const char* const kPayBroken = R"({"buch_id":"buch1","mitglied_id":"a","betrag_cent":"x"})";

// Compares the payments of all members at once, so a payment left behind under its former member
// shows up as well as one missing under the new one.
void expectSameLedger(const ContributionLedger& kept, const ContributionLedger& fromScratch, const char* name) {
  EXPECT_EQ(kept.tiers, fromScratch.tiers) << name;
  EXPECT_EQ(kept.assignments, fromScratch.assignments) << name;
  EXPECT_EQ(kept.payments, fromScratch.payments) << name;
}

TEST_F(FollowedReads, TheLedgerFollowedItemByItemIsTheOneReadFromScratch) {
  const QString tiers = kContributionTierType;
  const QString assignments = kContributionAssignmentType;
  const QString payments = kContributionPaymentType;
  // The ledger is put together from three state types. The steps change them one at a time, so a
  // change in one has to come through while the other two stand still.
  m_cache->putType(kKasse, tiers, {event(tiers, "t1", kTier)});
  m_cache->putType(kKasse, assignments, {event(assignments, "buch1_a", kAssignA)});
  m_cache->putType(
      kKasse, payments,
      {event(payments, "p1", kPayA1), event(payments, "p9", kPayOther), event(payments, "px", kPayBroken)});
  // "p1" moves to b early on, which leaves "p2" as a's only payment; deleting it then empties a's
  // list. Later "p9" and "px" turn valid in one step and vanish again when the type is put anew.
  const std::vector<Step> steps = {
      {"the first read", [](FollowedReads&) {}},
      arrives("a payment of the same day added", {event(payments, "p2", kPayA2)}),
      arrives("a payment changed", {event(payments, "p1", kPayA1More)}),
      arrives("a payment moved to another member", {event(payments, "p1", kPayA1ToB)}),
      arrives("the other member's second payment", {event(payments, "p3", kPayB1)}),
      arrives("the same content from another sender", {event(payments, "p3", kPayB1, "@other:hs")}),
      {"other levels", [](FollowedReads& t) { t.levels(R"({"users":{"@kw:hs":100}})"); }},
      arrives("a tier changed", {event(tiers, "t1", kTierMore)}),
      arrives("a member assigned", {event(assignments, "buch1_b", kAssignB)}),
      arrives("a member's only payment deleted", {event(payments, "p2", kGone)}),
      arrives("the broken one mended, the foreign one into this book",
              {event(payments, "px", kPayA2), event(payments, "p9", kPayA1)}),
      putAnew("the payments put anew without one", payments,
              {event(payments, "p1", kPayA1ToB), event(payments, "p3", kPayB1)}),
      shows(arrives("a sealed payment while the ring is closed", {sealed(event(payments, "p4", kPayA1))}), "p4", false),
      {"the ring opens", [](FollowedReads& t) { t.openRing(); }, true, "p4", true},
      shows(arrives("the sealed payment changed sealed", {sealed(event(payments, "p4", kPayA1More))}), "p4", true),
      shows(arrives("a payment this device cannot open", {sealedElsewhere(event(payments, "p5", kPayA2))}), "p5",
            false),
      arrives("a sealed tier changed", {sealed(event(tiers, "t1", kTierMore))}),
      arrives("the sealed payment written plain", {event(payments, "p4", kPayA2)}),
      arrives("one payment changed after the roads changed", {event(payments, "p3", kPayA1More)}),
  };
  for (const Step& step : steps) {
    step.change(*this);
    // Asks about the payments alone; tiers and assignments are covered by the ledger comparison.
    EXPECT_EQ(plain(payments), step.plain) << step.name;
    ContributionLedger fromScratch;
    fromScratch.tiers = readContributionTiers(m_access->readStates(kKasse, tiers), book.id);
    fromScratch.assignments = readContributionAssignments(m_access->readStates(kKasse, assignments), book.id);
    fromScratch.payments = readContributionPayments(m_access->readStates(kKasse, payments), book.id);
    expectSameLedger(contributions->ledger(book), fromScratch, step.name);
    expectSameLedger(contributions->ledger(book), fromScratch, step.name);
    // The sealed payments followed here all belong to member a. If a has no payments, `value`
    // gives an empty list and `holds` answers false.
    if (step.key) EXPECT_EQ(holds(fromScratch.payments.value(s("a")), step.key), step.shown) << step.name;
  }
  // The last step moves "p3" from b to a on 2024-3-1, the day "p4" has too, so a's order is by id
  // and b keeps "p1" alone. The 1200 cents come from the tier that was sealed last.
  const ContributionLedger last = contributions->ledger(book);
  EXPECT_EQ(last.tiers.value(0).amountCents, 1200);
  QStringList ofA;
  for (const ContributionPayment& payment : last.payments.value(s("a"))) ofA.append(payment.id);
  EXPECT_EQ(ofA, (QStringList{s("p3"), s("p4")})) << "of one day by id";
  EXPECT_EQ(last.payments.value(s("b")).size(), 1) << "p1 moved to b";
}

// The framework's follower of cached items on its own: what it decodes and what it tells.
TEST(FollowedItems, OnlyItemsOfANewVersionAreDecodedAndEveryChangeIsTold) {
  plugins::FollowedItems<int> followed;
  QStringList decodes;
  const auto decode = [&decodes](const backend::StateItems::Item& item) {
    decodes.append(item.stateKey);
    return int(item.record.content.value("n", 0));
  };
  const auto item = [](const char* key, int n) {
    backend::StateRecord record;
    record.content = Json{{"n", n}};
    return backend::StateItems::Item{s(key), record, 0};
  };
  // Writes each change as key:before>after with "-" for a missing side: "b:2>5" is a change,
  // "c:->3" an arrival, "0:5>-" a removal.
  const auto told = [](const plugins::FollowedItems<int>::Pass& pass) {
    QStringList out;
    for (const auto& change : pass.changes) {
      out.append(change.key + s(":") + (change.before ? QString::number(*change.before) : s("-")) + s(">") +
                 (change.after ? QString::number(*change.after) : s("-")));
    }
    return out;
  };
  backend::StateItems items = backend::StateItems::fromUnsorted({item("a", 1), item("b", 2)});
  auto pass = followed.follow(items, decode, 10);
  EXPECT_EQ(decodes, (QStringList{s("a"), s("b")}));
  EXPECT_EQ(told(pass), (QStringList{s("a:->1"), s("b:->2")})) << "the first pass tells every item as come";

  // Emptied before the pass, as the lambda only appends; otherwise the decodes of the first pass
  // would still be counted.
  decodes.clear();
  pass = followed.follow(items, decode, 10);
  EXPECT_TRUE(pass.same);
  EXPECT_TRUE(decodes.isEmpty());

  backend::StateRecord changed;
  changed.content = Json{{"n", 5}};
  // Inserting under a key that is already there replaces that item and leaves "a" at its version,
  // so a pass decodes "b" alone.
  items.insert(s("b"), changed);
  pass = followed.follow(items, decode, 10);
  EXPECT_EQ(decodes, (QStringList{s("b")})) << "the one changed item alone";
  EXPECT_EQ(told(pass), (QStringList{s("b:2>5")}));

  decodes.clear();
  // "0" sorts before "a" and "b", so the new item shifts the position of both; they must still be
  // recognised by key and not decoded again.
  items.insert(s("0"), changed);
  pass = followed.follow(items, decode, 10);
  EXPECT_EQ(decodes, (QStringList{s("0")})) << "a new key alone";
  EXPECT_EQ(told(pass), (QStringList{s("0:->5")}));

  // The same count of keys with one gone and one come, all put together under one version.
  decodes.clear();
  // Three keys before (0, a, b) and three after (a, b, c), so the count alone would not show the
  // change. "a" and "b" are told as 1>1 and 5>5: a new version counts as a change even if the
  // value is equal.
  items = backend::StateItems::fromUnsorted({item("a", 1), item("b", 5), item("c", 3)});
  pass = followed.follow(items, decode, 10);
  EXPECT_EQ(decodes, (QStringList{s("a"), s("b"), s("c")})) << "a list put anew is decoded anew";
  EXPECT_EQ(told(pass), (QStringList{s("0:5>-"), s("a:1>1"), s("b:5>5"), s("c:->3")}));
  QStringList kept;
  for (const auto& entry : followed.entries()) kept.append(entry.key + s("=") + QString::number(entry.value));
  EXPECT_EQ(kept, (QStringList{s("a=1"), s("b=5"), s("c=3")}));

  decodes.clear();
  items = backend::StateItems::fromUnsorted({item("d", 4), item("e", 6)});
  // Three keys go and two come, five changes against a limit of 2. The pass then gives no single
  // changes, but the entries have moved on to "d" and "e", so a reader can build from them.
  pass = followed.follow(items, decode, 2);
  EXPECT_TRUE(pass.many) << "more changes than asked for: the reader builds anew";
  EXPECT_TRUE(pass.changes.isEmpty());
  EXPECT_EQ(followed.entries().size(), 2U);

  // The items are the same as in the pass before; forgetting the kept entries is what makes both
  // be told as new.
  followed.clear();
  decodes.clear();
  pass = followed.follow(items, decode, 10);
  EXPECT_EQ(told(pass), (QStringList{s("d:->4"), s("e:->6")})) << "after clear, every item comes again";
}

}  // namespace
}  // namespace diz::club::followed_reads_test
