// The space's boxes in room state through the index on the real state road against the
// scriptable double: what the reader lists and how it sorts, a new box's order, the expenses of
// a box with their author from the entry's sender, the box's deletion in its order and its stop
// at the first failure, a write the vault refuses that leaves nothing shown, and the store's
// "Space nicht verfügbar".

#include "state_access_fixture.h"

#include "backend/base/backend_models.h"
#include "base/diz_error.h"
#include "failure_text.h"
#include "plugins/group_cash/group_cash_box_index.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace diz::plugins::group_cash::index_test {
namespace {

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::testing::failureText;
using diz::testing::runTask;

const char* const kSpace = "!space:hs";
const char* const kBox = "com.diz.gruppenkasse";
const char* const kExpense = "com.diz.gruppenkasse.expense";

// Puts a RoomStateAccess of its own over the base fixture's cache, API, fill, outbox and slots, so
// that the vault road can carry a test's write check. A test seeds state, scripts the double's
// answers, and picks with refuseAt which write check throws.
class GroupCashIndex : public StateRoad {
 protected:
  void SetUp() override {
    StateRoad::SetUp();
    signIn();
    // The road the app builds, with a vault that refuses the writes the test names.
    VaultRoad road = m_vault->road(*m_api, *m_fill);
    // The count runs only while refuseAt is 0 or more, and the check whose number equals it
    // throws. With refuseAt 1 the first write passes (0), the second is refused (1) and later ones
    // pass again. A refused write never reaches checkedTypes, so that list names only the writes
    // let through.
    road.checkWriteAllowed = [this](const QString&, const QString& type, const std::optional<QString>&) {
      if (refuseAt >= 0 && checks++ == refuseAt) throw PluginDataLockedException(SectionVault::lockedText());
      checkedTypes.append(type);
    };
    m_ownAccess =
        std::make_unique<RoomStateAccess>([this] { return m_graph->mirrorService().userId(); },
                                          RoomStateAccess::StateParts{*m_cache, *m_api, *m_fill, *m_powerLevels},
                                          std::move(road), *m_outbox, *m_slots, clock());
    // m_access is what the tests read through; it must point at the access the index writes to, or
    // their own pending writes would not show there.
    m_access = m_ownAccess.get();
    index = std::make_unique<GroupCashBoxIndex>(
        *m_access,
        GroupCashBoxIndex::Parts{[] { return std::optional<QString>(s("@me:hs")); }, [this] { return nowMicros; }});
  }
  // The index was built on *m_access, so it goes before the road is reset.
  void TearDown() override {
    index.reset();
    resetRoad();
  }
  // Keeps the order of boxesOf, so comparing these ids checks the sorting as well as the
  // selection.
  QStringList boxIds() {
    QStringList ids;
    for (const GroupCashBox& box : index->boxesOf(s(kSpace))) ids.append(box.id);
    return ids;
  }
  // Every write of the test answered by the double.
  void acceptWrites(int count) {
    for (int i = 0; i < count; ++i) theDouble().script(21, okText(QStringLiteral("$w%1").arg(i)));
  }

  std::unique_ptr<GroupCashBoxIndex> index;
  // About 25 hours after the newest created_at seeded in this suite, so an expense added by a test
  // sorts first. The last digits are not zero, so a time cut to milliseconds would not compare
  // equal.
  qint64 nowMicros = 1'741'000'000'123'456;
  int refuseAt = -1;
  int checks = 0;
  QStringList checkedTypes;
};

TEST_F(GroupCashIndex, TheReaderListsBoxesByOrderAndANewBoxCountsThem) {
  // "b" is seeded before "a" with the same order, so the expected "a", "b" cannot come from the
  // seeding order. "c" has no order and "f" has a text, so both count as 0 and stand before the
  // two 3s.
  seed(kSpace, kBox,
       {stateEvent(kBox, "b", R"({"name":"Zwei","order":3})"), stateEvent(kBox, "a", R"({"name":"Eins","order":3})"),
        stateEvent(kBox, "c", R"({"name":"Null"})"), stateEvent(kBox, "d", "{}"),
        stateEvent(kBox, "e", R"({"currency":"EUR"})"),
        stateEvent(kBox, "f", R"({"name":"Kanal","target_id":"!urlaub:hs","order":"5"})")});
  EXPECT_EQ(boxIds(), (QStringList{s("c"), s("f"), s("a"), s("b")}))
      << "no content or no name: no box; equal orders as the state yields them; a text order reads as 0";
  EXPECT_EQ(index->boxForChannel(s(kSpace), s("!urlaub:hs"))->id, s("f"));
  EXPECT_FALSE(index->boxForChannel(s(kSpace), s("!anderswo:hs")));

  acceptWrites(1);
  // Four of the six seeded entries are boxes (c, f, a, b), so the new one gets order 4; counting
  // the nameless "d" and "e" too would give 6.
  const GroupCashBox made = runTask(index->createBox(s(kSpace), s("EUR"), s("Neu"), s("!urlaub:hs"), s("channel")));
  EXPECT_EQ(made.order, 4) << "the number of boxes, even beside another of that order";
  EXPECT_EQ(index->boxesOf(s(kSpace)).last(), made) << "the own pending write shows at once";
  // The whole text is compared, so the names, their sequence and the starting values (not settled,
  // no guests) are all fixed here. The state key is the generated id, known only from the returned
  // box.
  EXPECT_EQ(m_access->readState(s(kSpace), s(kBox), made.id)->dump(),
            R"({"name":"Neu","target_type":"channel","target_id":"!urlaub:hs","currency":"EUR","settled":false,)"
            R"("order":4,"custom_members":{}})");
}

TEST_F(GroupCashIndex, ExpensesOfABoxNewestFirstWithTheSenderAsAuthor) {
  // A state key joins box id and expense id with an underscore, and both ids may hold one
  // themselves: "k1_a_k2_b" must give "k2_b" for the box "k1_a". "ohne" has no underscore and
  // "k1_a_k4" no title, so three of the five entries are expenses.
  seed(
      kSpace, kExpense,
      {stateEvent(kExpense, "k1_a_k2_b",
                  R"({"gruppenkasse_id":"k1_a","title":"Finca","amount_cents":9000,"paid_by":"@b:hs",)"
                  R"("created_by":"@me:hs","created_at":"2025-03-01T10:00:00Z"})",
                  "@b:hs"),
       stateEvent(kExpense, "k1_a_k3_c",
                  R"({"gruppenkasse_id":"k1_a","title":"Taxi","amount_cents":300,"created_at":"2025-03-02T10:00:00Z"})",
                  "@c:hs"),
       stateEvent(kExpense, "x_y", R"({"gruppenkasse_id":"z","title":"Woanders"})"),
       stateEvent(kExpense, "ohne", R"({"gruppenkasse_id":"k1_a","title":"Kein Strich"})"),
       stateEvent(kExpense, "k1_a_k4", R"({"gruppenkasse_id":"k1_a"})")});
  const QList<GroupCashExpense> all = index->expensesOf(s(kSpace));
  ASSERT_EQ(all.size(), 3);
  const QList<GroupCashExpense> ofBox = index->expensesOfBox(s(kSpace), s("k1_a"));
  ASSERT_EQ(ofBox.size(), 2);
  EXPECT_EQ(ofBox[0].id, s("k3_c"));
  EXPECT_EQ(ofBox[1].id, s("k2_b"));
  EXPECT_EQ(ofBox[1].createdBy, s("@b:hs")) << "the entry's sender, not the content's claim";
  // The box comes from the content ("z"), not from the key's start ("x"). value(0) gives an empty
  // expense instead of failing an assertion if the list is empty.
  EXPECT_EQ(index->expensesOfBox(s(kSpace), s("z")).value(0).id, s("y"));

  acceptWrites(1);
  // A negative amount is taken as it is, here a refund of 12,50.
  const GroupCashExpense added =
      runTask(index->addExpense(s(kSpace), -1250, s("EUR"), s("k1_a"), s("@me:hs"), {s("@me:hs")}, s("Erstattung")));
  EXPECT_EQ(index->expensesOfBox(s(kSpace), s("k1_a")).first(), added);
  EXPECT_EQ(added.createdBy, s("@me:hs"));
}

TEST_F(GroupCashIndex, DeletingABoxEmptiesEachExpenseBeforeTheBoxAndStopsAtTheFirstFailure) {
  const QList<FetchedStateEvent> expenses{
      stateEvent(kExpense, "k_e1", R"({"gruppenkasse_id":"k","title":"A","created_at":"2025-03-01T10:00:00Z"})",
                 "@b:hs"),
      stateEvent(kExpense, "k_e2", R"({"gruppenkasse_id":"k","title":"B","created_at":"2025-03-02T10:00:00Z"})",
                 "@me:hs"),
      stateEvent(kExpense, "j_e3", R"({"gruppenkasse_id":"j","title":"C"})")};
  seed(kSpace, kBox, {stateEvent(kBox, "k", R"({"name":"K"})"), stateEvent(kBox, "j", R"({"name":"J"})")});
  seed(kSpace, kExpense, expenses);

  // The newest expense goes first, so check 0 lets k_e2 through and check 1 refuses k_e1; the
  // box's own write is not reached. Deleting writes the content "{}", which the reader skips.
  refuseAt = 1;
  EXPECT_EQ(failureText<PluginDataLockedException>(index->deleteBox(s(kSpace), s("k"))),
            s("PluginDataLockedException: ") + SectionVault::lockedText());
  EXPECT_EQ(m_access->readState(s(kSpace), s(kExpense), s("k_e2"))->dump(), "{}") << "the newest first, written";
  EXPECT_NE(m_access->readState(s(kSpace), s(kExpense), s("k_e1"))->dump(), "{}") << "the refused one stays";
  EXPECT_EQ(boxIds(), (QStringList{s("j"), s("k")})) << "the box stays after a failure";

  refuseAt = -1;
  // The first attempt already recorded its write of k_e2, which would otherwise stand in front of
  // the two expected here.
  checkedTypes.clear();
  // No answer was scripted for the first attempt's write of k_e2, so three cover that one, k_e1
  // and the box.
  acceptWrites(3);
  runTask(index->deleteBox(s(kSpace), s("k")));
  EXPECT_EQ(checkedTypes, (QStringList{s(kExpense), s(kBox)})) << "the one expense left, then the box";
  EXPECT_EQ(boxIds(), (QStringList{s("j")}));
  EXPECT_TRUE(index->expensesOfBox(s(kSpace), s("k")).isEmpty());
  EXPECT_EQ(index->expensesOfBox(s(kSpace), s("j")).size(), 1) << "another box keeps its expenses";
}

TEST_F(GroupCashIndex, AWriteTheVaultRefusesLeavesNothingShown) {
  seed(kSpace, kBox, {});
  seed(kSpace, kExpense, {});
  refuseAt = 0;
  EXPECT_EQ(
      failureText<PluginDataLockedException>(index->createBox(s(kSpace), s("EUR"), s("Nie"), s("!c:hs"), s("channel"))),
      s("PluginDataLockedException: ") + SectionVault::lockedText());
  EXPECT_TRUE(boxIds().isEmpty());
  refuseAt = 0;
  // The refused box left the count at 1; without starting again at 0 the expense's check would not
  // match refuseAt and would pass.
  checks = 0;
  EXPECT_ANY_THROW(runTask(index->addExpense(s(kSpace), 100, s("EUR"), s("k"), s("@me:hs"), {}, s("Nie"))));
  EXPECT_TRUE(index->expensesOf(s(kSpace)).isEmpty());
  // A later box of this device is listed alone: nothing of the refused one is kept.
  refuseAt = -1;
  acceptWrites(1);
  runTask(index->createBox(s(kSpace), s("EUR"), s("Ja"), s("!c:hs"), s("channel")));
  EXPECT_EQ(index->boxesOf(s(kSpace)).size(), 1);
  // Had the refused box been kept, the count would be 1 and so would this order.
  EXPECT_EQ(index->boxesOf(s(kSpace)).first().order, 0);
}

TEST_F(GroupCashIndex, TheStoreWithoutItsRoomRefusesAddsAndDoesNothingElse) {
  seed(kSpace, kBox, {stateEvent(kBox, "k", R"({"name":"K"})")});
  seed(kSpace, kExpense, {});
  bool known = false;
  // The store asks through a reference to known, so setting it later makes this same store find
  // its room.
  GroupCashBoxStore store(s(kSpace), *index, [&known](const QString&) { return known; });
  EXPECT_FALSE(store.roomId());
  EXPECT_FALSE(store.boxById(s("k")));
  EXPECT_TRUE(store.expensesOf(s("k")).isEmpty());
  // Taken from the index, because the store itself yields no box while its room is unknown.
  const GroupCashBox box = index->boxesOf(s(kSpace)).first();
  EXPECT_EQ(failureText<diz::StateError>(store.addExpense(100, s("EUR"), s("k"), s("@me:hs"), {}, s("T"))),
            s("Space nicht verfügbar"));
  EXPECT_EQ(failureText<diz::StateError>(store.addCustomMember(box, s("Carla"))), s("Space nicht verfügbar"));
  // Unlike the two adds, settling without the room ends without a failure and leaves the box open.
  runTask(store.markSettled(box));
  EXPECT_EQ(checks, 0) << "nothing written";
  EXPECT_FALSE(index->boxesOf(s(kSpace)).first().settled);

  known = true;
  EXPECT_EQ(store.roomId(), s(kSpace));
  acceptWrites(2);
  const GroupCashBox withGuest = runTask(store.addCustomMember(box, s("Carla")));
  // The guest's key is generated, so it is read from the returned box and then looked up in the
  // stored one.
  EXPECT_EQ(store.boxById(s("k"))->customMembers.value(withGuest.customMembers.firstKey()), s("Carla"));
  EXPECT_TRUE(withGuest.customMembers.firstKey().startsWith(s("custom::")));
  runTask(store.markSettled(withGuest));
  EXPECT_TRUE(store.boxById(s("k"))->settled);
  EXPECT_EQ(store.boxById(s("k"))->settledAtMicros, nowMicros);
}

}  // namespace
}  // namespace diz::plugins::group_cash::index_test
