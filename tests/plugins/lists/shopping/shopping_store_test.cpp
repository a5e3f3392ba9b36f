// The shopping lists: the categories and their detection, the two records' JSON byte for byte and
// their reading rules, the fold with the assign rule of admin-only lists, the assign mode of the
// first version and the skipped unreadable record, and the writes with their local changes.

#include "list_test_room.h"

#include "dev_log_capture.h"
#include "run_task.h"

#include "plugins/lists/shopping/shopping_category.h"
#include "plugins/lists/shopping/shopping_room_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using plugins::lists::detectShoppingCategory;
using plugins::lists::ShoppingAssignMode;
using plugins::lists::ShoppingCategory;
using plugins::lists::ShoppingItem;
using plugins::lists::ShoppingList;
using plugins::lists::ShoppingRoomStore;

// Feeds hand-written events to a ShoppingRoomStore and compares what comes out: the folded lists
// and items, the log, the events given to the room for sending and the revision signal. The fold
// tests fill the room's history before load(), which builds the store and runs its loading; the
// write tests load an empty room and then act through the store. Store and test share one
// ListTestRoom, whose clock, admin flag and failure index the test changes between calls. The
// category and record tests need no room and call the functions directly.
const QString kList = plugins::lists::kShoppingListType;
const QString kItem = plugins::lists::kShoppingItemType;

// Many rows are near neighbours, so that a changed keyword or a changed table order shows up:
// "Paprika" is produce but "Paprikapulver" spices, "Ei" and "Bio-Eier" are dairy, while "Brei"
// contains the same letters and must stay other.
TEST(ShoppingCategories, DetectionByTheFirstKeywordInTableOrder) {
  struct Case {
    // The u prefix makes each text UTF-16, so fromUtf16 takes the umlauts as they are and nothing
    // depends on the compiler's narrow character set.
    const char16_t* text;
    ShoppingCategory category;
  };
  using C = ShoppingCategory;
  // Blank text falls to other. "MILCH" beside "milch" and "ÖL" beside "Öl" hold the rule that case
  // does not matter, for umlauts as well.
  const Case cases[] = {
      {u"", C::other},
      {u"   ", C::other},
      {u"Tee", C::drinks},
      {u"Grüner Tee", C::drinks},
      {u"Eistee", C::other},
      {u"Pfefferminztee", C::spices},
      {u"Ei", C::dairy},
      {u"Eier", C::dairy},
      {u"Bio-Eier", C::dairy},
      {u"Brei", C::other},
      {u"Eis", C::frozen},
      {u"Eiskaffee", C::drinks},
      {u"TK-Erbsen", C::frozen},
      {u"Öl", C::pantry},
      {u"Olivenöl", C::pantry},
      {u"Reis", C::pantry},
      {u"Dosentomaten", C::produce},
      {u"Paprika", C::produce},
      {u"Paprikapulver", C::spices},
      {u"Kräuter", C::produce},
      {u"Kräuter der Provence", C::spices},
      {u"Apfelsaft", C::drinks},
      {u"Bananenmilch", C::dairy},
      {u"Kaffeefilter", C::drinks},
      {u"Salzstangen", C::spices},
      {u"Spülmittel", C::household},
      {u"Seife", C::household},
      {u"Küchenrolle", C::household},
      {u"MILCH", C::dairy},
      {u"milch", C::dairy},
      {u"Milchshake", C::drinks},
      {u"Butterkekse", C::dairy},
      {u"Fischstäbchen", C::meat},
      {u"Zahnpasta", C::pantry},
      {u"Preiselbeeren", C::produce},
      {u"Vollkornbrot", C::bakery},
      {u"2 Eier", C::dairy},
      {u"ÖL", C::pantry},
  };
  for (const Case& test : cases) {
    const QString text = QString::fromUtf16(test.text);
    // The text goes into the message because all rows fail on this same line.
    EXPECT_EQ(detectShoppingCategory(text), test.category) << text.toStdString();
  }
}

TEST(ShoppingCategories, StoredNamesAndDisplayNames) {
  EXPECT_EQ(plugins::lists::shoppingCategoryFromName(QStringLiteral("produce")), ShoppingCategory::produce);
  // Only the exact stored name counts: "Produce" misses by its capital. An unknown name is no
  // error but reads as other, so the record that carries it stays readable.
  for (const char* text : {"Produce", "", "gemüse"}) {
    EXPECT_EQ(plugins::lists::shoppingCategoryFromName(QString::fromLatin1(text)), ShoppingCategory::other) << text;
  }
  QStringList names;
  // The round trip also proves the stored names distinct: if two categories shared one, one of
  // them could not read back as itself.
  for (ShoppingCategory category : plugins::lists::kShoppingCategories) {
    EXPECT_EQ(plugins::lists::shoppingCategoryFromName(plugins::lists::shoppingCategoryName(category)), category);
    names.append(plugins::lists::shoppingCategoryDisplayName(category));
  }
  // Joining the names compares the wording, the number and the order of all eleven in one go.
  EXPECT_EQ(names.join(QLatin1Char('|')), QString::fromUtf8("Obst & Gemüse|Backwaren & Backzutaten|Molkereiprodukte|"
                                                            "Fleisch & Fisch|Tiefkühl|Vorrat & Trockenes|Gewürze|"
                                                            "Süßes & Snacks|Getränke|Haushalt & Drogerie|Sonstiges"));
}

// The expected texts are not in alphabetical order of keys, so comparing the dump holds the order
// in which toJson writes them. A key moved there fails here even if the values stay right.
TEST(ShoppingRecords, JsonByteForByte) {
  ShoppingList list{QStringLiteral("list_1"), QStringLiteral("Wocheneinkauf"), ShoppingAssignMode::adminOnly, kMe,
                    1700000000000};
  EXPECT_EQ(list.toJson().dump(),
            R"({"id":"list_1","name":"Wocheneinkauf","assign_mode":"admin_only","created_by":"@ich:fake.test",)"
            R"("created_at":1700000000000})");
  // Quantity, assignee and the two done fields stay unset here. The expected text leaves their
  // keys out, whereas done is written even when it is false.
  ShoppingItem item;
  item.id = QStringLiteral("item_2");
  item.listId = QStringLiteral("list_1");
  item.name = QStringLiteral("Milch");
  item.category = ShoppingCategory::dairy;
  item.createdBy = kMe;
  item.createdAt = 5;
  const std::string fresh = R"({"id":"item_2","list_id":"list_1","name":"Milch","category":"dairy","done":false,)"
                            R"("created_by":"@ich:fake.test","created_at":5})";
  EXPECT_EQ(item.toJson().dump(), fresh);
  ShoppingItem full = item;
  full.quantity = QStringLiteral("2 Liter");
  full.assignedTo = kOther;
  full.done = true;
  full.doneBy = kOther;
  full.doneAt = 9;
  EXPECT_EQ(full.toJson().dump(),
            R"({"id":"item_2","list_id":"list_1","name":"Milch","quantity":"2 Liter","category":"dairy",)"
            R"("assigned_to":"@andere:fake.test","done":true,"done_by":"@andere:fake.test","done_at":9,)"
            R"("created_by":"@ich:fake.test","created_at":5})");
  // Read back, every field survives; an open copy writes the short form again.
  EXPECT_EQ(ShoppingItem::fromJson(full.toJson()), full);
  EXPECT_EQ(ShoppingList::fromJson(list.toJson()), list);
  // An empty text or a 0 given to copyWith is a value to set, not a sign to leave the field alone.
  // Name, category and creation data are not named and therefore stay.
  const ShoppingItem reopened =
      full.copyWith({.quantity = QString(), .assignedTo = QString(), .done = false, .doneBy = QString(), .doneAt = 0});
  EXPECT_EQ(reopened.toJson().dump(), fresh);
}

TEST(ShoppingRecords, ReadingRules) {
  // No field is required for reading: an empty object gives the default list and throws nothing.
  const ShoppingList bare = ShoppingList::fromJson(Json::object());
  EXPECT_EQ(bare, ShoppingList{});
  // The mode is matched exactly, and whatever is not "admin_only" reads as everyone; capitals are
  // enough to miss it.
  EXPECT_EQ(ShoppingList::fromJson(Json{{"assign_mode", "ADMIN_ONLY"}}).assignMode, ShoppingAssignMode::everyone);
  EXPECT_EQ(ShoppingList::fromJson(Json{{"assign_mode", "admin_only"}}).assignMode, ShoppingAssignMode::adminOnly);
  // Fractions are cut toward zero: 12.9 gives 12, and the -0.5 further down gives 0, where
  // rounding down would give -1.
  EXPECT_EQ(ShoppingList::fromJson(Json{{"created_at", 12.9}}).createdAt, 12);
  // A null counts like a missing key and leaves the default, and an unknown category becomes
  // other. Neither makes the record unreadable.
  const ShoppingItem item = ShoppingItem::fromJson(
      Json{{"id", "i"}, {"name", nullptr}, {"done", nullptr}, {"category", "nonsense"}, {"done_at", -0.5}});
  EXPECT_EQ(item.name, QString());
  EXPECT_FALSE(item.done);
  EXPECT_EQ(item.category, ShoppingCategory::other);
  EXPECT_EQ(item.quantity, QString());
  EXPECT_EQ(item.doneAt, 0);
  struct Bad {
    const char* what;
    Json content;
  };
  // A value of the wrong type is different from null: it throws, and nothing is converted, neither
  // the text "5" to a number nor "true" to a truth value.
  const Bad bad[] = {
      {"number as name", Json{{"id", "i"}, {"name", 3}}},
      {"text as done", Json{{"id", "i"}, {"done", "true"}}},
      {"text as time", Json{{"id", "i"}, {"created_at", "5"}}},
      {"list as quantity", Json{{"id", "i"}, {"quantity", Json::array()}}},
  };
  for (const Bad& test : bad) {
    EXPECT_THROW(ShoppingItem::fromJson(test.content), plugins::lists::RecordFormatError) << test.what;
  }
}

// The creator is the same whoever sends the event; the sender is given separately to eventRecord.
// A test can thus let another member send a version of a list that @ich created.
Json listContent(const char* id, const char* mode, const char* name = "Liste") {
  return Json{{"id", id}, {"name", name}, {"assign_mode", mode}, {"created_by", "@ich:fake.test"}, {"created_at", 1}};
}

// Leaves assigned_to out for an empty assignee, as the record's own JSON does. The assignee is
// read through its pointer, so nobody is passed as "" and not as null.
Json itemContent(const char* id, const char* list, const char* assignee, bool done = false) {
  Json c{{"id", id}, {"list_id", list}, {"name", "Brot"}, {"category", "bakery"}};
  if (*assignee) c["assigned_to"] = assignee;
  c["done"] = done;
  c["created_by"] = "@ich:fake.test";
  c["created_at"] = 2;
  return c;
}

// Fill room.history first, then call load(); store is null until then. The room is declared before
// the store and so outlives this pointer to it, which matters because the store keeps asking the
// room for clock and rights after loading.
struct LoadedStore {
  ListTestRoom room;
  std::shared_ptr<ShoppingRoomStore> store;
  void load() {
    store = std::make_shared<ShoppingRoomStore>(kRoom, room.parts());
    runTask(store->ensureLoaded());
  }
};

// A version is judged as a whole. In the second case the member's version changes the assignee and
// also sets done; both are dropped, so the item stays open. In the third the assignee is the same
// as before, and the member's tick counts.
TEST(ShoppingFold, OnAdminOnlyListsOnlyLevelFiftyHandsOutItems) {
  struct Case {
    const char* name;
    const char* mode;
    QList<bridge::EventRecord> versions;
    // "" expects the item to exist without an assignee, nullptr expects no item at all. The last
    // case needs that difference: its only version is passed over, so nothing is left to show.
    const char* assignee;
    bool done;
  };
  const Case cases[] = {
      {"a member assigns on an everyone list",
       "everyone",
       {eventRecord("$1", kItem, kMe, itemContent("i", "l", ""), 10),
        eventRecord("$2", kItem, kOther, itemContent("i", "l", "@andere:fake.test"), 20)},
       "@andere:fake.test",
       false},
      {"a member's assignment on an admin-only list is passed over",
       "admin_only",
       {eventRecord("$1", kItem, kMe, itemContent("i", "l", ""), 10),
        eventRecord("$2", kItem, kOther, itemContent("i", "l", "@andere:fake.test", true), 20)},
       "",
       false},
      {"level fifty assigns, a member ticks without changing the assignee",
       "admin_only",
       {eventRecord("$1", kItem, kMe, itemContent("i", "l", ""), 10),
        eventRecord("$2", kItem, kAdmin, itemContent("i", "l", "@andere:fake.test"), 20),
        eventRecord("$3", kItem, kOther, itemContent("i", "l", "@andere:fake.test", true), 30)},
       "@andere:fake.test",
       true},
      {"a member's clearing of the assignee is passed over, the admin's assignment stays",
       "admin_only",
       {eventRecord("$1", kItem, kAdmin, itemContent("i", "l", "@ich:fake.test"), 10),
        eventRecord("$2", kItem, kOther, itemContent("i", "l", ""), 20)},
       "@ich:fake.test",
       false},
      {"a member's first version already assigned is passed over",
       "admin_only",
       {eventRecord("$1", kItem, kOther, itemContent("i", "l", "@andere:fake.test"), 10)},
       nullptr,
       false},
  };
  for (const Case& test : cases) {
    LoadedStore s;
    // The list comes at time 1, before the item versions from 10 on, and brings the assign mode
    // they are judged by.
    s.room.history = {eventRecord("$l", kList, kMe, listContent("l", test.mode), 1)};
    s.room.history.append(test.versions);
    s.load();
    const auto item = s.store->items().constFind(QStringLiteral("i"));
    if (!test.assignee) {
      EXPECT_EQ(item, s.store->items().cend()) << test.name;
      // Leaves before the lines below, which would read through the end iterator.
      continue;
    }
    ASSERT_NE(item, s.store->items().cend()) << test.name;
    EXPECT_EQ(item->assignedTo, QString::fromLatin1(test.assignee)) << test.name;
    EXPECT_EQ(item->done, test.done) << test.name;
  }
}

// The power to change the list decides over its items too, so one history checks both: whether the
// list stays admin-only can be seen from what happens to item "i".
TEST(ShoppingFold, AMembersVersionThatOpensOrDeletesTheListIsPassedOverAndUnreadableRecordsAreSkipped) {
  LoadedStore s;
  s.room.history = {
      eventRecord("$l1", kList, kMe, listContent("l", "admin_only", "Alt"), 1),
      // A member's newer version would open the list for everyone, a later one delete it: both
      // are passed over.
      eventRecord("$l2", kList, kOther, listContent("l", "everyone", "Neu"), 2),
      eventRecord("$l3", kList, kOther, Json{{"id", "l"}, {"deleted", true}}, 7),
      eventRecord("$bad", kList, kOther, Json{{"id", "kaputt"}, {"name", 42}}, 3),
      eventRecord("$ok", kList, kOther, listContent("m", "everyone"), 4),
      eventRecord("$i1", kItem, kOther, itemContent("i", "l", "@andere:fake.test"), 5),
      eventRecord("$i-bad", kItem, kOther, Json{{"id", "j"}, {"list_id", "m"}, {"done", "ja"}}, 6),
  };
  // The capture has to exist before load(), since the skipped records are logged while the store
  // folds the history.
  backend::testing::DevLogCapture log;
  s.load();
  ASSERT_EQ(s.store->lists().size(), 2);
  const ShoppingList list = *s.store->list(QStringLiteral("l"));
  // The old name shows that the member's version is dropped whole, not just its assign mode.
  EXPECT_EQ(list.name, QStringLiteral("Alt"));
  EXPECT_EQ(list.assignMode, ShoppingAssignMode::adminOnly);
  EXPECT_TRUE(s.store->list(QStringLiteral("m")));
  EXPECT_FALSE(s.store->list(QStringLiteral("kaputt")));
  // Member-assigned, so kept only if $l2 had opened the list. Its absence shows that items are
  // judged by the mode that really holds.
  EXPECT_FALSE(s.store->items().contains(QStringLiteral("i")));
  EXPECT_FALSE(s.store->items().contains(QStringLiteral("j")));
  // The line names the event and the key at fault. One unreadable record costs only itself: list
  // "m", sent after it, is there.
  EXPECT_TRUE(log.contains(QString::fromUtf8("[Shopping] Datensatz $bad übersprungen: \"name\" ist kein Text")))
      << log.lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(
      log.contains(QString::fromUtf8("[Shopping] Datensatz $i-bad übersprungen: \"done\" ist kein Wahrheitswert")));
  // The power levels are read once per rebuild.
  EXPECT_EQ(s.room.powerLevelReads, 1);
}

TEST(ShoppingFold, TombstonesFailedAndPendingSendsAndTheOrders) {
  LoadedStore s;
  s.room.history = {
      eventRecord("$l1", kList, kMe, Json{{"id", "old"}, {"name", "A"}, {"created_at", 1}}, 1),
      eventRecord("$l2", kList, kMe, Json{{"id", "new"}, {"name", "B"}, {"created_at", 2}}, 2),
      eventRecord("$l3", kList, kOther, Json{{"id", "gone"}, {"deleted", true}}, 3),
      eventRecord("$i1", kItem, kMe, Json{{"id", "b"}, {"list_id", "new"}, {"created_at", 7}}, 4),
      eventRecord("$i2", kItem, kMe, Json{{"id", "a"}, {"list_id", "new"}, {"created_at", 7}}, 5),
      eventRecord("$i3", kItem, kMe, Json{{"id", "c"}, {"list_id", "new"}, {"created_at", 3}}, 6),
      eventRecord("$i4", kItem, kOther, Json{{"id", "c"}, {"list_id", "new"}, {"name", "kaputt"}}, 7,
                  bridge::DizSendezustand::gescheitert),
      eventRecord("$i5", kItem, kMe, Json{{"id", "a"}, {"deleted", true}}, 8, bridge::DizSendezustand::unterwegs),
  };
  s.load();
  const QList<ShoppingList> lists = s.store->listsNewestFirst();
  // "gone" has nothing but a tombstone, which makes no list, so "old" and "new" remain.
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists.at(0).id, QStringLiteral("new"));
  EXPECT_EQ(lists.at(1).id, QStringLiteral("old"));
  QStringList order;
  // Items come oldest first, unlike the lists: "c" was created at 3, "b" at 7. Neither has a
  // category, so grouping plays no part.
  for (const ShoppingItem& item : s.store->itemsOfList(QStringLiteral("new"))) order.append(item.id);
  // "a" is deleted by a tombstone still being sent; the failed rename of "c" does not count.
  EXPECT_EQ(order, QStringList({QStringLiteral("c"), QStringLiteral("b")}));
  // The version that counts is $i3, which has no name; the failed one would have given "kaputt".
  EXPECT_EQ(s.store->items().value(QStringLiteral("c")).name, QString());
  // Nothing is tidied while the newest version is still being sent.
  EXPECT_TRUE(s.room.redactions.isEmpty());
}

TEST(ShoppingWrites, EachWriteSendsItsRecordAndChangesTheMapsAtOnce) {
  LoadedStore s;
  s.load();
  // Attached after loading, so that only the writes below are counted.
  QSignalSpy revisions(s.store.get(), &plugins::TimelineRecordStore::revisionChanged);
  s.room.nowMicros = 1'700'000'000'123'456;
  const ShoppingList list = runTask(s.store->createList(ShoppingAssignMode::adminOnly, QStringLiteral("Markt")));
  EXPECT_TRUE(list.id.startsWith(QStringLiteral("list_")));
  // The clock runs in microseconds, records hold milliseconds: 1'700'000'000'123'456 loses its
  // last three digits.
  EXPECT_EQ(list.createdAt, 1'700'000'000'123);
  ASSERT_EQ(s.room.sent.size(), 1);
  EXPECT_EQ(s.room.sent.at(0).first, kList);
  EXPECT_EQ(s.room.sent.at(0).second, list.toJson());
  EXPECT_EQ(s.store->list(list.id), list);
  // Having created the list is not enough to assign on an admin-only one. After the flag changes,
  // the same question gets the other answer without a reload.
  EXPECT_FALSE(s.store->mayAssign(list));
  s.room.ownAdmin = true;
  EXPECT_TRUE(s.store->mayAssign(list));

  const ShoppingItem milk = runTask(s.store->addItem(QString(), list.id, QStringLiteral("Milch")));
  EXPECT_EQ(milk.category, ShoppingCategory::dairy);
  // The id is made at run time, so the expected text is put together around it. The empty first
  // argument of addItem leaves no assigned_to key.
  EXPECT_EQ(s.room.sent.at(1).second.dump(),
            R"({"id":")" + milk.id.toStdString() + R"(","list_id":")" + list.id.toStdString() +
                R"(","name":"Milch","category":"dairy","done":false,"created_by":"@ich:fake.test",)"
                R"("created_at":1700000000123})");
  // Five seconds on, so that done_at cannot be mistaken for created_at.
  s.room.nowMicros += 5'000'000;
  runTask(s.store->toggleDone(milk));
  // milk is still the record as it was added, so the ticked one is fetched from the store.
  const ShoppingItem ticked = s.store->items().value(milk.id);
  EXPECT_TRUE(ticked.done);
  EXPECT_EQ(ticked.doneBy, kMe);
  EXPECT_EQ(ticked.doneAt, 1'700'000'005'123);
  runTask(s.store->toggleDone(ticked));
  // Unticking drops done_by and done_at again, so the event equals the one that added the item.
  EXPECT_EQ(s.room.sent.last().second, milk.toJson());
  // One each for the list, the item, the tick and its removal.
  EXPECT_EQ(revisions.count(), 4);

  // Clearing without done items sends nothing and raises the revision once.
  runTask(s.store->clearDone(list.id));
  EXPECT_EQ(s.room.sent.size(), 4);
  EXPECT_EQ(revisions.count(), 5);

  const ShoppingItem bread = runTask(s.store->addItem(kOther, list.id, QStringLiteral("Brot")));
  runTask(s.store->toggleDone(bread));
  runTask(s.store->clearDone(list.id));
  // A tombstone carries just the id and the mark; the other fields are not sent again.
  EXPECT_EQ(s.room.sent.last().second.dump(), R"({"id":")" + bread.id.toStdString() + R"(","deleted":true})");
  EXPECT_EQ(s.room.sent.last().first, kItem);
  EXPECT_FALSE(s.store->items().contains(bread.id));
  EXPECT_TRUE(s.store->items().contains(milk.id));
}

TEST(ShoppingWrites, DeletingAListSendsItsItemsTombstonesFirstAndStopsAtAFailure) {
  LoadedStore s;
  s.load();
  const ShoppingList empty = runTask(s.store->createList(ShoppingAssignMode::everyone, QStringLiteral("Leer")));
  const qsizetype before = s.room.sent.size();
  runTask(s.store->deleteList(empty.id));
  // An empty list costs one event, its own tombstone.
  ASSERT_EQ(s.room.sent.size(), before + 1);
  EXPECT_EQ(s.room.sent.last().first, kList);
  EXPECT_FALSE(s.store->list(empty.id));

  const ShoppingList list = runTask(s.store->createList(ShoppingAssignMode::everyone, QStringLiteral("Voll")));
  const ShoppingItem a = runTask(s.store->addItem(QString(), list.id, QStringLiteral("A")));
  const ShoppingItem b = runTask(s.store->addItem(QString(), list.id, QStringLiteral("B")));
  QSignalSpy revisions(s.store.get(), &plugins::TimelineRecordStore::revisionChanged);
  // The index counts attempts from zero, so sendAttempts alone would fail the very next send. With
  // one more, the first item's tombstone goes through and the second item's fails.
  s.room.failSendAt = s.room.sendAttempts + 1;
  EXPECT_THROW(runTask(s.store->deleteList(list.id)), DizError);
  // The first item went, the second and the list stay, and nothing was redrawn.
  EXPECT_FALSE(s.store->items().contains(a.id));
  EXPECT_TRUE(s.store->items().contains(b.id));
  // The list's tombstone goes last. A failure midway therefore leaves the list in place with the
  // items not yet deleted, and the deletion can be started again.
  EXPECT_TRUE(s.store->list(list.id));
  EXPECT_EQ(revisions.count(), 0);
}

}  // namespace
}  // namespace diz::testing
