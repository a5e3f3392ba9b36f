// The tally index over an installed account whose state cache the tests fill: the orders after
// a deletion, the write order of a sheet's deletion, the reset, the strokes counted from the
// state at the moment of the write, the working lists until the next notice, the stroke right,
// and a sheet read key by key answering what a whole read of the items answers.

#include "plugins/tally/tally_index.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "chatlist_fixture.h"
#include "run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace diz::plugins::tally::index_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using diz::testing::runTask;

QString u(const char* text) { return QString::fromUtf8(text); }

// The helpers put raw JSON into the room's state behind the index's back, and the tests then ask
// the index what it makes of it. Writes made through the index can be read back through the same
// room state access, even before a server has echoed them.
class TallyIndexTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    graph->roomMirror().replaceRooms({roomOf(kSpace)});
    noState(kSpace, kTallySheetType);
    noState(kSpace, kTallyItemType);
    // The space starts with a state_default of 50; the test of the stroke right replaces this
    // content case by case.
    putState(kSpace, u("m.room.power_levels"), QString(), R"({"state_default":50})");
    // The index works on the graph's own state access, mirror and cache, so it can only be built
    // once the base class has set up the account.
    index = std::make_unique<TallyIndex>(graph->roomStateAccess(), &graph->roomMirror(), &graph->stateCache());
  }
  void TearDown() override {
    // The index was handed objects of the graph, so it goes before the base class takes the
    // account down.
    index.reset();
    ChatListAccountTest::TearDown();
  }
  // The id becomes the state key and is not part of the content. The target type is fixed to a
  // channel. Values are pasted into the JSON unescaped, so names must not contain quotes or
  // backslashes.
  void sheet(const char* id, const char* name, int order, const char* target = "!kneipe:x") {
    const std::string content = std::string(R"({"name":")") + name + R"(","target_type":"channel","target_id":")" +
                                target + R"(","order":)" + std::to_string(order) + "}";
    putItems(kTallySheetType, id, content);
  }
  // The state key joins both ids, so item("s1", "i1", ...) lands under s1_i1, while the content
  // names the sheet once more in bierdeckel_id. The price is fixed at 380. A second call with the
  // same ids replaces the entry.
  void item(const char* sheetId, const char* id, const char* name, int count, int order) {
    const std::string content = std::string(R"({"bierdeckel_id":")") + sheetId + R"(","name":")" + name +
                                R"(","price_cents":380,"count":)" + std::to_string(count) + R"(,"order":)" +
                                std::to_string(order) + "}";
    putItems(kTallyItemType, (std::string(sheetId) + "_" + id).c_str(), content);
  }
  // Several entries of one type: the fixture keeps the others.
  void putItems(const QString& type, const char* key, const std::string& content) {
    putState(kSpace, type, u(key), content.c_str());
  }
  // Renders each item as name:count, such as Helles:3, so one list comparison covers order, names
  // and counts.
  QStringList names(const QList<TallyItem>& items) {
    QStringList out;
    for (const TallyItem& i : items) out.append(i.name + QStringLiteral(":") + QString::number(i.count));
    return out;
  }
  // Answers -1 when the entry cannot be read or has no count, which keeps a deleted item apart
  // from one that stands at 0.
  qint64 storedCount(const QString& key) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kSpace, kTallyItemType, key);
    return content && content->contains("count") ? content->at("count").get<qint64>() : -1;
  }

  const QString kSpace = u("!space:example.org");
  std::unique_ptr<TallyIndex> index;
};

TEST_F(TallyIndexTest, ReadsSheetsAndItemsInOrder) {
  // Sheets and items are put in against their order values, so an answer in order of arrival would
  // fail.
  sheet("s2", "Zweiter", 1);
  sheet("s1", "Erster", 0, "!other:x");
  item("s1", "i2", "Brezel", 0, 1);
  item("s1", "i1", "Helles", 3, 0);
  item("s2", "i3", "Wasser", 1, 0);
  const QList<TallySheet> sheets = index->talliesOf(kSpace);
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(sheets[0].name, u("Erster"));
  EXPECT_EQ(names(index->itemsOf(kSpace, u("s1"))), (QStringList{u("Helles:3"), u("Brezel:0")}));
  EXPECT_EQ(index->itemsOfRoom(kSpace).size(), 3);
  ASSERT_TRUE(index->tallyForChannel(kSpace, u("!kneipe:x")));
  EXPECT_EQ(index->tallyForChannel(kSpace, u("!kneipe:x"))->id, u("s2"));
  // The target's type counts besides its id: the same id finds s2 as a channel and nothing as a
  // section.
  EXPECT_FALSE(index->tallyForSection(kSpace, u("!kneipe:x")));
  EXPECT_EQ(index->findTally(kSpace, u("s1"))->name, u("Erster"));
  EXPECT_FALSE(index->findTally(kSpace, u("none")));
}

// The next order is the number of entries left, not the highest order plus one. Orders can
// therefore repeat after a deletion, and the lists have to cope with ties.
TEST_F(TallyIndexTest, ANewSheetAndItemTakeTheNextOrderAfterADeletion) {
  sheet("s1", "Erster", 0);
  sheet("s2", "Zweiter", 1);
  runTask(index->deleteTally(kSpace, u("s1")));
  // One sheet is left, so the next one takes order 1 (the count of the sheets there are).
  const TallySheet made = runTask(index->createTally(kSpace, u("Neu"), u("!c:x"), BierdeckelTargetType::section));
  EXPECT_EQ(made.order, 1);
  EXPECT_EQ(made.targetType, BierdeckelTargetType::section);
  EXPECT_TRUE(index->hasWorkingLists(kSpace));
  const QList<TallySheet> sheets = index->talliesOf(kSpace);
  ASSERT_EQ(sheets.size(), 2);
  // Both sheets now hold order 1, the old one from before and the new one from the count. The new
  // sheet is expected behind the old one.
  EXPECT_EQ(sheets[1].id, made.id);
  const TallyItem first = runTask(index->addItem(kSpace, made.id, u("Helles"), 380));
  const TallyItem second = runTask(index->addItem(kSpace, made.id, u("Brezel"), 250));
  EXPECT_EQ(first.order, 0);
  EXPECT_EQ(second.order, 1);
  EXPECT_EQ(second.stateKey, made.id + u("_") + second.id);
  runTask(index->deleteItem(kSpace, first));
  const TallyItem third = runTask(index->addItem(kSpace, made.id, u("Radler"), 350));
  // With Helles deleted only Brezel is left, at order 1, so the count gives Radler 1 as well; the
  // highest order plus one would give 2.
  EXPECT_EQ(third.order, 1);
  const std::optional<Json> stored = graph->roomStateAccess().readState(kSpace, kTallyItemType, third.stateKey);
  ASSERT_TRUE(stored);
  // The dumped text fixes the order of the keys too. Sorted by name, count would come before name,
  // so the fields must be kept in the order they were written.
  EXPECT_EQ(stored->dump(), "{\"bierdeckel_id\":\"" + made.id.toStdString() +
                                "\",\"name\":\"Radler\",\"price_cents\":350,\"count\":0,\"order\":1}");
}

TEST_F(TallyIndexTest, DeletingASheetEmptiesItsItemsBeforeTheSheet) {
  sheet("s1", "Erster", 0);
  item("s1", "i1", "Helles", 3, 0);
  item("s1", "i2", "Brezel", 0, 1);
  // An item of s2, for which there is no sheet entry. It must survive the deletion of s1 and is
  // still listed for the room.
  item("s2", "i3", "Wasser", 1, 0);
  // The signal carries the event type, the state key and the written content, in that order. The
  // spy has to exist before the deletion starts, or writes would go uncounted.
  QSignalSpy wrote(index.get(), &TallyIndex::wrote);
  runTask(index->deleteTally(kSpace, u("s1")));
  ASSERT_EQ(wrote.size(), 3);
  const QStringList order{wrote[0][1].toString(), wrote[1][1].toString(), wrote[2][1].toString()};
  // The sheet goes last, so a deletion that breaks off midway leaves a sheet with fewer items
  // rather than items without their sheet.
  EXPECT_EQ(order, (QStringList{u("s1_i1"), u("s1_i2"), u("s1")}));
  EXPECT_EQ(wrote[2][0].toString(), kTallySheetType);
  // Matrix state entries cannot be removed, only overwritten, so a deletion writes an empty
  // object, and the readers take such an entry as no sheet or item.
  for (const QList<QVariant>& write : wrote) EXPECT_EQ(write[2].value<Json>().dump(), "{}");
  EXPECT_TRUE(index->talliesOf(kSpace).isEmpty());
  EXPECT_EQ(names(index->itemsOfRoom(kSpace)), (QStringList{u("Wasser:1")}));
}

TEST_F(TallyIndexTest, ResetWritesEveryItemAndTakeBackStopsAtZero) {
  sheet("s1", "Erster", 0);
  item("s1", "i1", "Helles", 3, 0);
  item("s1", "i2", "Brezel", 0, 1);
  QSignalSpy wrote(index.get(), &TallyIndex::wrote);
  runTask(index->resetCounts(kSpace, u("s1")));
  // Brezel already stands at 0 and is written all the same: two items, two writes.
  ASSERT_EQ(wrote.size(), 2);
  EXPECT_EQ(wrote[0][1].toString(), u("s1_i1"));
  EXPECT_EQ(wrote[1][1].toString(), u("s1_i2"));
  EXPECT_EQ(storedCount(u("s1_i1")), 0);
  // The item at position 1 is Brezel, with count 0. Taking back a stroke there must neither go
  // below zero nor write, so the spy stays at the two writes of the reset.
  const TallyItem atZero = index->itemsOf(kSpace, u("s1")).at(1);
  runTask(index->decrementItem(kSpace, atZero));
  EXPECT_EQ(wrote.size(), 2);
}

TEST_F(TallyIndexTest, AStrokeCountsFromTheStateNotFromTheShownCopy) {
  sheet("s1", "Erster", 0);
  item("s1", "i1", "Helles", 1, 0);
  // This copy keeps count 1 for the rest of the test. The index may use it to know which item is
  // meant, but not as the base of the new count.
  TallyItem shown = index->itemsOf(kSpace, u("s1")).at(0);
  // Another member's stroke arrived after the screen drew: the state holds 2.
  item("s1", "i1", "Helles", 2, 0);
  runTask(index->incrementItem(kSpace, shown));
  // The state's 2 plus one gives 3. Counting from the shown copy would give 2 and lose the other
  // member's stroke.
  EXPECT_EQ(storedCount(u("s1_i1")), 3);
  // Two strokes in a row: the second starts from this device's own pending write.
  runTask(index->incrementItem(kSpace, shown));
  EXPECT_EQ(storedCount(u("s1_i1")), 4);
  runTask(index->decrementItem(kSpace, shown));
  EXPECT_EQ(storedCount(u("s1_i1")), 3);
  // Deleted meanwhile by another member: a stroke does not bring it back.
  item("s1", "i2", "Brezel", 1, 1);
  // The copy is taken while the item still exists; the next line empties the entry in the state,
  // so the stroke is made on an item that is gone.
  const TallyItem other = index->itemsOf(kSpace, u("s1")).at(1);
  putItems(kTallyItemType, "s1_i2", "{}");
  QSignalSpy wrote(index.get(), &TallyIndex::wrote);
  runTask(index->incrementItem(kSpace, other));
  // Writing the copy with its count raised would recreate the item with name and price, so the
  // stroke must end without a write.
  EXPECT_EQ(wrote.size(), 0);
}

// A write through the index leaves working lists for its room. They are dropped only by a notice
// that names both this room and a tally type; the first two notices below each miss one of these
// conditions.
TEST_F(TallyIndexTest, WorkingListsLastUntilTheNextTallyNotice) {
  runTask(index->createTally(kSpace, u("Neu"), u("!c:x"), BierdeckelTargetType::channel));
  ASSERT_TRUE(index->hasWorkingLists(kSpace));
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {u("m.room.name")}});
  EXPECT_TRUE(index->hasWorkingLists(kSpace));
  emit graph->roomMirror().roomChanged(backend::RoomChange{u("!other:x"), {kTallySheetType}});
  EXPECT_TRUE(index->hasWorkingLists(kSpace));
  // An item notice is enough, although only a sheet was created: the working lists of a room are
  // dropped together.
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {kTallyItemType}});
  EXPECT_FALSE(index->hasWorkingLists(kSpace));
  // Read from the state again: the own pending write is there.
  EXPECT_EQ(index->talliesOf(kSpace).size(), 1);
  runTask(index->createTally(kSpace, u("Zwei"), u("!c:x"), BierdeckelTargetType::channel));
  // A direct call drops the lists as the notice does, without a change in the mirror.
  index->invalidate(kSpace);
  EXPECT_FALSE(index->hasWorkingLists(kSpace));
}

// The level needed is the entry for the item type under events, else state_default, else 50. The
// member's own level must reach it, and the member must have joined.
TEST_F(TallyIndexTest, TheStrokeRightFollowsThePowerLevelsOfTheItemType) {
  struct Case {
    const char* name;
    const char* powerLevels;
    qint64 ownLevel;
    backend::DizMembership membership;
    bool may;
  };
  const auto join = backend::DizMembership::join;
  // The cases cover both sides of each step. An event entry beats state_default in either
  // direction: 0 passes where the default asks 50, and 50 fails where the entry asks 100. With
  // neither named, 49 is just short of 50.
  const Case cases[] = {
      {"level 50 of state_default 50", R"({"state_default":50})", 50, join, true},
      {"level 0 of state_default 50", R"({"state_default":50})", 0, join, false},
      {"the item type opened to 0", R"({"state_default":50,"events":{"com.diz.bierdeckel.item":0}})", 0, join, true},
      {"the item type raised to 100", R"({"state_default":0,"events":{"com.diz.bierdeckel.item":100}})", 50, join,
       false},
      {"state_default only, at 0", R"({"state_default":0})", 0, join, true},
      {"neither named: 50", R"({"users":{}})", 49, join, false},
      {"invited, not joined", R"({"state_default":0})", 100, backend::DizMembership::invite, false},
  };
  for (const Case& c : cases) {
    // The needed level comes from this state content, the own level and the membership from the
    // mirror's room, so each case has to replace both before it asks.
    putState(kSpace, u("m.room.power_levels"), QString(), c.powerLevels);
    backend::DizRoom room = roomOf(kSpace);
    room.membership = c.membership;
    room.ownPowerLevel = c.ownLevel;
    room.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({room});
    EXPECT_EQ(index->mayTally(kSpace), c.may) << c.name;
  }
  // A space the mirror does not hold gives false.
  EXPECT_FALSE(index->mayTally(u("!unknown:example.org")));
}

// One item of the cache changed as a sync brings it: the others keep their versions.
void arrive(backend::AccountGraph& graph, const QString& space, const QString& key, const char* content,
            const QString& sender) {
  // Only the cache changes here. The index is not told, so the caller has to invalidate the space
  // before reading again.
  graph.stateCache().applyStateEvents(
      space, {backend::FetchedStateEvent{kTallyItemType, key, sender, Json::parse(content),
                                         QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)}});
}

// After every change, the answers of the index are compared with a plain reference that parses all
// items anew. The steps build on each other: each starts from the state the previous ones left, so
// moving, adding or removing one changes what later steps meet and the final lists.
TEST_F(TallyIndexTest, ASheetReadKeyByKeyAnswersWhatTheWholeReadAnswers) {
  sheet("s1", "Erster", 0);
  sheet("s2", "Zweiter", 1);
  // Dunkles and Radler share order 1, so ties are tested from the start, and Helles comes last in
  // spite of its key. The item id a occurs in both sheets; only the full state keys s1_a and s2_a
  // differ.
  item("s1", "a", "Helles", 1, 2);
  item("s1", "b", "Dunkles", 0, 1);
  item("s1", "c", "Radler", 3, 1);
  item("s2", "a", "Wasser", 2, 0);
  const QString anna = u("@anna:x");
  // What the sheet's items are by one whole read of the room's items.
  const auto wholeRead = [&](const QString& sheetId) {
    QList<TallyItem> items;
    const backend::StateContentMap entries = graph->roomStateAccess().readStates(kSpace, kTallyItemType);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
      std::optional<TallyItem> item = TallyItem::fromState(it.key(), it.value());
      if (item && item->bierdeckelId == sheetId) items.append(*item);
    }
    // A stable sort leaves items of equal order in the sequence the state map gave them, and the
    // index must settle ties the same way.
    std::stable_sort(items.begin(), items.end(),
                     [](const TallyItem& x, const TallyItem& y) { return x.order < y.order; });
    return items;
  };
  // Looks the item up when the step runs, so own writes start from an item as the state then holds
  // it. A missing key fails the test without stopping it and hands back an empty item.
  const auto itemOf = [&](const char* key) {
    for (const QString& sheetId : {u("s1"), u("s2")}) {
      for (const TallyItem& held : wholeRead(sheetId)) {
        if (held.stateKey == u(key)) return held;
      }
    }
    ADD_FAILURE() << key << " missing";
    return TallyItem{};
  };
  struct Step {
    const char* name;
    // The change is a function and not a prepared value because several steps look up items that
    // earlier steps have altered.
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as first read", [] {}},
      {"another member's stroke",
       [&] {
         arrive(*graph, kSpace, u("s1_a"),
                R"({"bierdeckel_id":"s1","name":"Helles","price_cents":380,"count":2,"order":2})", anna);
       }},
      {"another member's new item",
       [&] {
         arrive(*graph, kSpace, u("s1_d"),
                R"({"bierdeckel_id":"s1","name":"Cola","price_cents":250,"count":0,"order":0})", anna);
       }},
      {"an own stroke not yet echoed", [&] { runTask(index->incrementItem(kSpace, itemOf("s1_b"))); }},
      {"a second own stroke on another item", [&] { runTask(index->incrementItem(kSpace, itemOf("s1_c"))); }},
      {"an own new item not yet echoed",
       [&] {
         // At this point s1 holds four items, a to d, so Schorle gets order 4 and stays at the end
         // of the list.
         runTask(index->addItem(kSpace, u("s1"), u("Schorle"), 300));
         index->invalidate(kSpace);
       }},
      {"an item moved to the other sheet",
       [&] {
         // The key still begins with s1, but the content now names s2. One changed entry thus has
         // to leave the one sheet and appear in the other.
         arrive(*graph, kSpace, u("s1_d"),
                R"({"bierdeckel_id":"s2","name":"Cola","price_cents":250,"count":0,"order":3})", anna);
       }},
      {"an own take-back", [&] { runTask(index->decrementItem(kSpace, itemOf("s1_c"))); }},
      {"an item emptied by another member", [&] { arrive(*graph, kSpace, u("s1_a"), "{}", anna); }},
      {"an own deletion not yet echoed", [&] { runTask(index->deleteItem(kSpace, itemOf("s2_a"))); }},
      {"an item of a wrong name type",
       [&] { arrive(*graph, kSpace, u("s2_x"), R"({"bierdeckel_id":"s2","name":5})", anna); }},
      {"an item this device cannot open",
       [&] {
         // The content has none of an item's readable fields. Both ways of reading must leave it
         // out, without letting it disturb the other items of the sheet.
         arrive(*graph, kSpace, u("s1_z"), R"({"v":1,"alg":"A256GCM","ct":"AAAA","iv":"AAAA","kid":"ring"})", anna);
       }},
      {"another change beside the closed one",
       [&] {
         // Radler went from 3 to 4 and back to 3 through this device's own strokes. The content
         // arriving now replaces that: the final list expects 9.
         arrive(*graph, kSpace, u("s1_c"),
                R"({"bierdeckel_id":"s1","name":"Radler","price_cents":330,"count":9,"order":1})", anna);
       }},
      {"the items read anew without one",
       [&] {
         // Rebuilds the whole item type from the cache's entries except s1_z, keeping sender,
         // content and time of the rest. This tests an entry that vanishes outright instead of
         // being emptied.
         QList<backend::FetchedStateEvent> kept;
         const std::optional<backend::StateItems> held = graph->stateCache().statesOfType(kSpace, kTallyItemType);
         // Inside a lambda a fatal assertion only leaves the lambda; it does protect the loop
         // below from an empty optional.
         ASSERT_TRUE(held.has_value());
         for (const backend::StateItems::Item& one : *held) {
           if (one.stateKey == u("s1_z")) continue;
           kept.append({kTallyItemType, one.stateKey, one.record.sender, one.record.content, one.record.time});
         }
         graph->stateCache().putType(kSpace, kTallyItemType, kept);
       }},
  };
  for (const Step& step : steps) {
    step.change();
    // What the change notice does.
    index->invalidate(kSpace);
    // Both sheets are read after each step, including the one the step did not touch, because a
    // change to one must not alter or spoil what is kept for the other.
    for (const QString& sheetId : {u("s1"), u("s2")}) {
      // Twice: the second read answers from what the first one kept.
      EXPECT_EQ(index->itemsOf(kSpace, sheetId), wholeRead(sheetId)) << step.name << " " << sheetId.toStdString();
      EXPECT_EQ(index->itemsOf(kSpace, sheetId), wholeRead(sheetId)) << step.name << " " << sheetId.toStdString();
      const QList<TallySheet> sheets = index->talliesOf(kSpace);
      const auto listed =
          std::find_if(sheets.cbegin(), sheets.cend(), [&](const TallySheet& s) { return s.id == sheetId; });
      // Fatal because the next line reads through the iterator, which must not be the end. Finding
      // a single sheet has to agree with the list of all sheets.
      ASSERT_NE(listed, sheets.cend()) << step.name;
      EXPECT_EQ(index->findTally(kSpace, sheetId)->name, listed->name) << step.name;
    }
  }
  // The table changed what it meant to.
  EXPECT_EQ(names(index->itemsOf(kSpace, u("s1"))), (QStringList{u("Dunkles:1"), u("Radler:9"), u("Schorle:0")}));
  // Wasser was deleted and the entry with a number as its name is no item, which leaves the moved
  // Cola.
  EXPECT_EQ(names(index->itemsOf(kSpace, u("s2"))), (QStringList{u("Cola:0")}));
  EXPECT_FALSE(index->findTally(kSpace, u("s3")).has_value());
}

}  // namespace
}  // namespace diz::plugins::tally::index_test
