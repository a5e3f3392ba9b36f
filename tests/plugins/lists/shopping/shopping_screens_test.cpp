// The shopping screens' rules and controllers over a store whose timeline the test fills: the
// count lines, the names and detail lines, the category groups and the done order under the
// filter, the item editor's following category, the rows changed one by one on a tick, the
// assign refusal, the add under "Für mich" on an admin-only list, the editor's result and a failed
// add that gives the text back.

#include "../fed_room.h"

#include "language_scope.h"
#include "run_task.h"

#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/lists/shopping/shopping_screens.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::plugins::lists::shopping_screens_test {
namespace {

using namespace fed;
using diz::testing::LanguageScope;
using diz::testing::runTask;

// Decodes the literals as UTF-8, so the umlauts, the "·" and the German quotation marks compare
// equal to the screens' texts.
QString q(const char* text) { return QString::fromUtf8(text); }

// The id doubles as the name, so the expected key lists below read like item names. Whatever the
// assignee, a done item was ticked by kOther, which lets a detail line show whether it names the
// assignee or the person who ticked.
ShoppingItem item(const char* id, ShoppingCategory category, qint64 createdAt, const QString& assignee = {},
                  bool done = false, qint64 doneAt = 0) {
  ShoppingItem i;
  i.id = q(id);
  i.listId = q("l1");
  i.name = q(id);
  i.category = category;
  i.assignedTo = assignee;
  i.done = done;
  i.doneAt = doneAt;
  if (done) i.doneBy = kOther;
  i.createdAt = createdAt;
  return i;
}

// The display-name lookup always answers with an empty text, so the fallback is what gets used:
// kMe becomes "mir" and kOther becomes "andere", the part of the user id between "@" and ":".
QString nameOf(const QString& userId) {
  return shoppingPersonName(userId, kMe, [](const QString&) { return q(""); });
}

TEST(ShoppingTexts, CountLinesNamesAndDetailLines) {
  // The count lines and most detail lines are translated, so the language is fixed for the test.
  // The detail cases further down nest a scope of their own for each row.
  const LanguageScope german(ui::AppLanguage::german);
  struct Counts {
    QList<ShoppingItem> items;
    const char* line;
  };
  // An empty list has a sentence of its own instead of two zeros. As soon as there is one item
  // both numbers are shown, even when one of them is 0, as in "0 offen · 3 erledigt".
  const Counts counts[] = {
      {{}, "Noch nichts drauf"},
      {{item("a", ShoppingCategory::dairy, 1)}, "1 offen · 0 erledigt"},
      {{item("a", ShoppingCategory::dairy, 1, {}, true, 5), item("b", ShoppingCategory::dairy, 2, {}, true, 6),
        item("c", ShoppingCategory::dairy, 3, {}, true, 7)},
       "0 offen · 3 erledigt"},
  };
  for (const Counts& c : counts) EXPECT_EQ(shoppingCountsLine(c.items), q(c.line)) << c.line;

  // Three kinds of answer: a real name for kOther, blanks only for kAdmin and nothing for the
  // rest. Blanks have to count as no name, otherwise a line would end in "für" with nothing
  // readable after it.
  const auto display = [](const QString& userId) {
    return userId == kOther ? q("Bernd") : userId == kAdmin ? q("   ") : QString();
  };
  struct Name {
    QString userId;
    const char* shown;
  };
  // kMe gives "mir" although the lookup has no name for it, so the own user is recognised by id.
  // kAdmin and @carla:example.org have no usable name and fall back to the id without "@" and
  // server. No user gives an empty text.
  const Name names[] = {
      {QString(), ""}, {kMe, "mir"}, {kOther, "Bernd"}, {kAdmin, "admin"}, {q("@carla:example.org"), "carla"},
  };
  for (const Name& n : names) EXPECT_EQ(shoppingPersonName(n.userId, kMe, display), q(n.shown)) << n.shown;

  struct Detail {
    ui::AppLanguage language;
    ShoppingItem item;
    const char* line;
  };
  // The first item is open and assigned to kMe, the second is also assigned to kMe but ticked by
  // kOther. The second must therefore name "andere" and drop the assignee.
  ShoppingItem withQuantity = item("Milch", ShoppingCategory::dairy, 1, kMe);
  withQuantity.quantity = q("2 Liter");
  ShoppingItem doneWithQuantity = item("Brot", ShoppingCategory::bakery, 1, kMe, true, 9);
  doneWithQuantity.quantity = q("1");
  // The quantity comes first and " · " stands only between two parts, so an item with neither
  // quantity nor person has an empty line. In English "done by" is translated while "für mir"
  // stays German; the paired rows pin down both.
  const Detail details[] = {
      {ui::AppLanguage::german, item("a", ShoppingCategory::other, 1), ""},
      {ui::AppLanguage::german, withQuantity, "2 Liter · für mir"},
      {ui::AppLanguage::english, withQuantity, "2 Liter · für mir"},
      {ui::AppLanguage::german, doneWithQuantity, "1 · erledigt von andere"},
      {ui::AppLanguage::english, doneWithQuantity, "1 · done by andere"},
      {ui::AppLanguage::german, item("b", ShoppingCategory::other, 1, kOther), "für andere"},
  };
  for (const Detail& d : details) {
    const LanguageScope language(d.language);
    EXPECT_EQ(shoppingDetailLine(d.item, nameOf), q(d.line)) << d.line;
  }
}

// Headers and items share one flat row list, so the sequence of keys alone proves the grouping,
// the order and which headers exist.
QStringList keysOf(const ShoppingListView& view) {
  QStringList keys;
  for (const QVariantMap& row : view.rows) keys.append(row.value(q("key")).toString());
  return keys;
}

TEST(ShoppingListRows, CategoryGroupsDoneOrderAndTheFilter) {
  const LanguageScope english(ui::AppLanguage::english);
  // The input order deliberately differs from the result: a drink comes before the produce, and
  // the bread, ticked at 50, stands before the milk, ticked at 70. Rows passed through unsorted
  // would fail.
  const QList<ShoppingItem> all = {
      item("wasser", ShoppingCategory::drinks, 1),
      item("apfel", ShoppingCategory::produce, 2, kMe),
      item("saft", ShoppingCategory::drinks, 3, kMe),
      item("brot", ShoppingCategory::bakery, 4, kMe, true, 50),
      item("milch", ShoppingCategory::dairy, 5, {}, true, 70),
      item("tomate", ShoppingCategory::produce, 6, kOther),
  };
  struct Case {
    const char* name;
    bool mineOnly;
    QStringList keys;
    int myOpen;
    bool hasDone;
    bool empty;
  };
  // Produce leads although "wasser" has the earliest creation time, 1. Inside a group the creation
  // time decides, so apfel (2) precedes tomate (6). Among the done items the order is reversed by
  // tick time: milch (70), then brot (50). Bakery and dairy get no header, because their only
  // items are done.
  const Case cases[] = {
      {"enumeration order of the groups, latest tick first",
       false,
       {q("category:produce"), q("apfel"), q("tomate"), q("category:drinks"), q("wasser"), q("saft"), q("done"),
        q("milch"), q("brot")},
       2,
       true,
       false},
      {"mine only: the items assigned to me, done or not",
       true,
       {q("category:produce"), q("apfel"), q("category:drinks"), q("saft"), q("done"), q("brot")},
       2,
       true,
       false},
  };
  for (const Case& c : cases) {
    const ShoppingListView view = shoppingListView(all, kMe, c.mineOnly, nameOf);
    EXPECT_EQ(keysOf(view), c.keys) << c.name;
    // Two in both cases: apfel and saft. The bread is also assigned to kMe but is done, and the
    // filter does not change the number.
    EXPECT_EQ(view.myOpenCount, c.myOpen) << c.name;
    EXPECT_EQ(view.hasDone, c.hasDone) << c.name;
    EXPECT_EQ(view.empty, c.empty) << c.name;
  }
  const ShoppingListView view = shoppingListView(all, kMe, false, nameOf);
  EXPECT_EQ(view.rows.at(0).value(q("title")).toString(), q("OBST & GEMÜSE")) << "German in every language";
  // Index 6 follows from the first case: the produce header with two items, then the drinks header
  // with two items fill rows 0 to 5. The 2 in the title counts milch and brot.
  EXPECT_EQ(view.rows.at(6).value(q("title")).toString(), q("Done (2)"));
  EXPECT_TRUE(view.rows.at(0).value(q("header")).toBool());
  EXPECT_TRUE(view.rows.at(1).value(q("assigned")).toBool());

  // Nothing of mine: empty under the filter, yet a done item of another keeps "clear done" on.
  const QList<ShoppingItem> others = {item("milch", ShoppingCategory::dairy, 1, kOther, true, 3)};
  const ShoppingListView mine = shoppingListView(others, kMe, true, nameOf);
  EXPECT_TRUE(mine.empty);
  EXPECT_TRUE(mine.hasDone);
  EXPECT_EQ(mine.myOpenCount, 0);
}

TEST(ShoppingItemEditor, TheCategoryFollowsTheTextUntilChosen) {
  // The steps of a case run on the same editor one after the other, so the state left by one step
  // is part of what the next one checks.
  struct Step {
    const char* typed;  // nullptr: choose the category by hand
    // Read only when typed is null; the typed steps leave it at {}.
    ShoppingCategory chosen;
    ShoppingCategory expected;
  };
  struct Case {
    const char* name;
    const char* stored;
    ShoppingCategory storedCategory;
    bool follows;
    QList<Step> steps;
  };
  // start() receives just a name, a quantity and a category, so whether the category was picked by
  // hand has to be told from the pair. "Milch" with dairy matches the detection and follows the
  // text; "Milch" with other does not match and counts as chosen. "Geschirrspültabs" is detected
  // as other, so there the same category still follows.
  const Case cases[] = {
      {"detected category follows, a choice ends it",
       "Milch",
       ShoppingCategory::dairy,
       true,
       {{"Milchshake", {}, ShoppingCategory::drinks},
        {nullptr, ShoppingCategory::other, ShoppingCategory::other},
        {"Milchshake Erdbeer", {}, ShoppingCategory::other}}},
      {"a category chosen before stays",
       "Milch",
       ShoppingCategory::other,
       false,
       {{"Milchreis", {}, ShoppingCategory::other}}},
      {"other as detected follows",
       "Geschirrspültabs",
       ShoppingCategory::other,
       true,
       {{"Spülmittel", {}, ShoppingCategory::household}}},
      {"a cleared name gives other", "Milch", ShoppingCategory::dairy, true, {{"", {}, ShoppingCategory::other}}},
  };
  for (const Case& c : cases) {
    ShoppingItemEditorState editor;
    editor.start(q(c.stored), q("1"), static_cast<int>(c.storedCategory));
    EXPECT_EQ(editor.followsText(), c.follows) << c.name;
    for (const Step& step : c.steps) {
      // After the choice in the first case even "Milchshake Erdbeer" stays other, although
      // "Milchshake" alone had just given drinks.
      if (step.typed) editor.setName(q(step.typed));
      else editor.chooseCategory(static_cast<int>(step.chosen));
      EXPECT_EQ(editor.category(), step.expected) << c.name << " / " << (step.typed ? step.typed : "chosen");
    }
  }
  // The position in this list is the number that goes through start() and chooseCategory(), so
  // names and enumeration must keep the same order. Eleven names mean valid numbers from 0 to 10.
  EXPECT_EQ(ShoppingItemEditorState::categoryNames().size(), 11);
  EXPECT_EQ(ShoppingItemEditorState::categoryNames().first(), q("Obst & Gemüse"));
}

// The creator is the other member, so the own user never counts as owner of these lists.
// created_at decides the order in the overview, where the newest comes first.
Json listJson(const char* id, const char* mode, const char* name, qint64 at) {
  return Json{{"id", id},
              {"name", name},
              {"assign_mode", mode},
              {"created_by", "@andere:fake.test"},
              {"created_at", at}};
}

// Fields without a value are left out and not sent empty: no assigned_to for an unassigned item,
// no done_by or done_at for an open one. Sending the same id again with other content is how the
// tests tick and untick an item.
Json itemJson(const char* id, const char* list, const char* name, const char* category, qint64 at,
              const char* assignee = "", bool done = false, qint64 doneAt = 0) {
  Json c{{"id", id}, {"list_id", list}, {"name", name}, {"category", category}};
  if (*assignee) c["assigned_to"] = assignee;
  c["done"] = done;
  if (done) {
    c["done_by"] = "@andere:fake.test";
    c["done_at"] = doneAt;
  }
  c["created_by"] = "@andere:fake.test";
  c["created_at"] = at;
  return c;
}

// Both controllers work on the same store, so one arriving event reaches the overview and the open
// list alike. Tests change the room and then wait for the controllers, since the changes come
// through asynchronously.
class ShoppingScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    TimelineStoreParts parts = room.parts();
    // The own sends come back through the timeline and are announced like every change.
    auto send = parts.sendEvent;
    // The original function is captured by copy, because this assignment replaces the member it
    // was read from. failSends is looked up at each send, so a test can switch it on after the
    // store has been built.
    parts.sendEvent = [this, send](QString roomId, QString type, Json content) -> QCoro::Task<void> {
      // Thrown inside the coroutine, so it reaches whoever awaits the task, as a failed request
      // would.
      if (failSends) throw std::runtime_error("Keine Verbindung zum Server");
      co_await send(roomId, type, content);
      // Announced only after the send has finished, so the new event is already there when the
      // store is told of a change. A failed send announces nothing.
      room.announce();
    };
    room.arrive(kShoppingListType, kOther, listJson("l1", "everyone", "Wocheneinkauf", 10), 10);
    room.arrive(kShoppingListType, kOther, listJson("l2", "admin_only", "Vereinsfest", 20), 11);
    store = std::make_shared<ShoppingRoomStore>(kRoom, parts);
    overview.setStore(store);
    screen.setDisplayName([](const QString& userId) { return userId == kOther ? q("Bernd") : QString(); });
    // Here the id is set before the store; the tests on "l2" change it with the store already in
    // place. The controller has to cope with both orders.
    screen.setListId(q("l1"));
    screen.setStore(store);
    // Loading is asynchronous, so the tests start only when both controllers are done and "l1" is
    // known. A failed assertion here keeps the test body from running.
    ASSERT_TRUE(waitFor([&] { return !screen.loading() && !overview.loading() && screen.exists(); }));
  }
  // Keeps processing events while it waits and returns as soon as the condition holds; after ten
  // seconds it gives false. A plain blocking wait would stop the very events the condition depends
  // on.
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }
  QStringList keys() {
    QStringList out;
    for (const QVariantMap& row : screen.rows()->rows()) out.append(row.value(q("key")).toString());
    return out;
  }

  const LanguageScope german{ui::AppLanguage::german};
  // Declared before the store and the controllers, so it is destroyed after them; the store's
  // functions refer to this room.
  FedRoom room;
  bool failSends = false;
  std::shared_ptr<ShoppingRoomStore> store;
  ShoppingPluginController overview;
  ShoppingListController screen;
};

TEST_F(ShoppingScreens, TheOverviewShowsTheListsNewestFirstWithTheirCounts) {
  ASSERT_EQ(overview.lists()->rowCount(), 2);
  // "l2" was created at 20 and "l1" at 10, so "l2" is row 0.
  EXPECT_EQ(overview.lists()->rowAt(0).value(q("key")).toString(), q("l2"));
  EXPECT_TRUE(overview.lists()->rowAt(0).value(q("adminOnly")).toBool());
  EXPECT_EQ(overview.lists()->rowAt(1).value(q("line")).toString(), q("Noch nichts drauf"));
  EXPECT_TRUE(overview.lists()->rowAt(1).value(q("muted")).toBool());
  room.arrive(kShoppingItemType, kOther, itemJson("i1", "l1", "Milch", "dairy", 30), 30);
  ASSERT_TRUE(waitFor([&] { return overview.lists()->rowAt(1).value(q("line")) == q("1 offen · 0 erledigt"); }));
  EXPECT_FALSE(overview.lists()->rowAt(1).value(q("muted")).toBool());
  // The item belongs to "l1", so the row of "l2" has to stay untouched. Rebuilding the whole model
  // would show more than this single change.
  EXPECT_EQ(overview.lists()->lastChanges(), (KeyedRowModel::Changes{0, 0, 0, 1})) << "only the list that changed";

  struct Name {
    const char* typed;
    bool enabled;
  };
  // The button's rule and the sending agree on trimming: blanks alone are not a name, and "
  // Drogerie " is enough for one.
  for (const Name& n : {Name{"", false}, Name{"   ", false}, Name{" Drogerie ", true}})
    EXPECT_EQ(ShoppingPluginController::canCreate(q(n.typed)), n.enabled) << n.typed;
  // The false picks the mode in which everyone may assign, checked below as "everyone". The name
  // goes out without its outer blanks.
  EXPECT_TRUE(runTask(overview.runCreateList(q("  Drogerie  "), false)));
  EXPECT_EQ(room.sent.last().second["name"], "Drogerie");
  EXPECT_EQ(room.sent.last().second["assign_mode"], "everyone");
  ASSERT_TRUE(waitFor([&] { return overview.lists()->rowCount() == 3; }));
  EXPECT_EQ(overview.lists()->rowAt(0).value(q("name")).toString(), q("Drogerie")) << "the newest on top";
}

TEST_F(ShoppingScreens, ATickMovesOneRowAndTheHeadersFollow) {
  room.arrive(kShoppingItemType, kOther, itemJson("i1", "l1", "Milch", "dairy", 30), 30);
  room.arrive(kShoppingItemType, kOther, itemJson("i2", "l1", "Äpfel", "produce", 31, "@ich:fake.test"), 31);
  room.arrive(kShoppingItemType, kOther, itemJson("i3", "l1", "Käse", "dairy", 32), 32);
  // Three items in two categories make five rows, because each of the two groups brings a header.
  ASSERT_TRUE(waitFor([&] { return screen.rows()->rowCount() == 5; }));
  EXPECT_EQ(keys(), (QStringList{q("category:produce"), q("i2"), q("category:dairy"), q("i1"), q("i3")}));
  // Only "i2" is assigned to the own user, hence the 1.
  EXPECT_EQ(screen.mineChip(), q("Für mich (1)"));

  // Bernd ticks the milk: the row moves under the new done header, nothing else is redrawn.
  room.arrive(kShoppingItemType, kOther, itemJson("i1", "l1", "Milch", "dairy", 30, "", true, 40), 40);
  ASSERT_TRUE(waitFor([&] { return keys().contains(q("done")); }));
  EXPECT_EQ(keys(), (QStringList{q("category:produce"), q("i2"), q("category:dairy"), q("i3"), q("done"), q("i1")}));
  // Five rows become six: the done header is new, and "i1" goes from row 3 to row 5. The dairy
  // header survives because "i3" is still open.
  const KeyedRowModel::Changes tick = screen.rows()->lastChanges();
  EXPECT_EQ(tick.inserted, 1) << "the done header";
  EXPECT_EQ(tick.removed, 0);
  // The exact order is already proved by the keys; this bound only rules out that more rows than
  // necessary were moved.
  EXPECT_LE(tick.moved, 1);
  EXPECT_EQ(tick.updated, 1) << "the ticked row only";
  // "Bernd" comes from the lookup set in SetUp. Without it the fallback "andere" would stand here.
  EXPECT_EQ(screen.rows()->rowAt(5).value(q("detail")).toString(), q("erledigt von Bernd"));
  EXPECT_TRUE(screen.canClearDone());

  // Unticked, it goes back to its group at its creation position.
  room.arrive(kShoppingItemType, kOther, itemJson("i1", "l1", "Milch", "dairy", 30), 41);
  ASSERT_TRUE(waitFor([&] { return !keys().contains(q("done")); }));
  // With nothing done the done header goes as well. "i1" was created at 30 and "i3" at 32, so "i1"
  // returns to the place above it, although its last event is the newest.
  EXPECT_EQ(keys(), (QStringList{q("category:produce"), q("i2"), q("category:dairy"), q("i1"), q("i3")}));

  // The own tick is written through the store.
  screen.toggleItem(q("i3"));
  // toggleItem hands back no result, so the test waits until the own event has come round through
  // the room and the rows show it.
  ASSERT_TRUE(waitFor([&] { return keys().contains(q("done")); }));
  EXPECT_EQ(room.sent.last().second["done"], true);
  EXPECT_EQ(room.sent.last().second["done_by"], "@ich:fake.test");
}

TEST_F(ShoppingScreens, TheFilterShowsMineAndItsEmptyText) {
  screen.setMineOnly(true);
  EXPECT_TRUE(screen.empty());
  EXPECT_EQ(screen.emptyText(), q("Dir ist gerade nichts zugewiesen."));
  // With nothing assigned the chip drops the number instead of showing "(0)".
  EXPECT_EQ(screen.mineChip(), q("Für mich"));
  room.arrive(kShoppingItemType, kOther, itemJson("i1", "l1", "Brot", "bakery", 30), 30);
  // empty() is true before and after the item comes, so it cannot serve as the signal. Waiting for
  // the store and a redraw makes sure the next check sees the item and the filter hiding it.
  ASSERT_TRUE(waitFor([&] { return screen.redraws() > 0 && store->items().contains(q("i1")); }));
  EXPECT_TRUE(screen.empty()) << "another's unassigned item shows only under Alles";
  screen.setMineOnly(false);
  // The text depends on the filter, not on whether there are rows: it is the one for an empty list
  // although "i1" is on it now.
  EXPECT_EQ(screen.emptyText(), q("Die Liste ist leer — schreib unten, was fehlt."));
  EXPECT_FALSE(screen.empty());
}

TEST_F(ShoppingScreens, AssigningOnAnAdminOnlyListIsRefusedWithoutTheRight) {
  room.arrive(kShoppingItemType, kOther, itemJson("i9", "l2", "Grillkohle", "other", 30), 30);
  screen.setListId(q("l2"));
  // One group header and one item.
  ASSERT_TRUE(waitFor([&] { return screen.rows()->rowCount() == 2; }));
  struct Case {
    bool admin;
    bool refused;
  };
  // Both requests end in false, for different reasons. Without the right a notice is shown; with
  // it the check passes, but the members cannot be read, so there is neither a notice nor a sheet.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    // The right is looked up when the request is made; no event tells the controller about this
    // change.
    room.ownAdmin = c.admin;
    // Fresh spies in each round, so the second one does not count the first one's notice.
    QSignalSpy snack(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed);
    QSignalSpy sheet(&screen, &ShoppingListController::assignSheetReady);
    EXPECT_FALSE(runTask(screen.runRequestAssign(q("i9")))) << "no installed account: the members are not read";
    EXPECT_EQ(snack.count() > 0, c.refused) << c.admin;
    if (c.refused) {
      EXPECT_EQ(ui::SnackBarHost::instance().text(), ShoppingListController::assignRefusalText());
    }
    EXPECT_EQ(sheet.count(), 0);
  }
  EXPECT_EQ(ShoppingListController::assignRefusalText(), q("Bei dieser Liste verteilen nur Admins die Einträge."));
}

TEST_F(ShoppingScreens, AnItemAddedUnderMineOnlyGoesToMeOrToAllWithANotice) {
  screen.setListId(q("l2"));
  ASSERT_TRUE(waitFor([&] { return screen.exists(); }));
  struct Case {
    bool admin;
    const char* typed;
    const char* assignee;
    bool mineOnlyAfter;
  };
  // Without the right "Bratwurst" goes out unassigned. The filter would hide it at once, so it is
  // switched off and a notice explains why. With the right "Senf" is assigned to the own user and
  // the filter can stay on.
  for (const Case c : {Case{false, "  Bratwurst ", "", false}, Case{true, "Senf", "@ich:fake.test", true}}) {
    room.ownAdmin = c.admin;
    // Set in each round, because the first one ends with the filter off.
    screen.setMineOnly(true);
    QSignalSpy snack(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed);
    EXPECT_TRUE(runTask(screen.runAddFromInput(q(c.typed))));
    const Json sent = room.sent.last().second;
    EXPECT_EQ(sent["name"], QString(q(c.typed).trimmed()).toStdString());
    // An unassigned item has no such field at all, hence the default for a missing key.
    EXPECT_EQ(sent.value("assigned_to", ""), c.assignee) << c.typed;
    EXPECT_EQ(screen.mineOnly(), c.mineOnlyAfter) << c.typed;
    EXPECT_EQ(snack.count() > 0, !c.mineOnlyAfter) << c.typed;
  }
  // "Senf" was sent last, so the event before it is "Bratwurst". Its category was detected from
  // the name, as nobody chose one.
  EXPECT_EQ(room.sent.at(room.sent.size() - 2).second["category"], "meat");
  EXPECT_EQ(ShoppingListController::addedUnassignedText(q("Bratwurst")),
            q("Bei dieser Liste verteilen nur Admins — „Bratwurst\" liegt in „Alles\"."));
}

TEST_F(ShoppingScreens, TheEditorsResultIsSavedRefusedOrDeletes) {
  room.arrive(kShoppingItemType, kOther, itemJson("i1", "l1", "Milch", "dairy", 30, "@andere:fake.test"), 30);
  ASSERT_TRUE(waitFor([&] { return screen.rows()->rowCount() == 2; }));
  EXPECT_EQ(screen.itemForEditor(q("i1")).value(q("category")).toInt(), static_cast<int>(ShoppingCategory::dairy));

  const qsizetype before = room.sent.size();
  // The name is checked after trimming and before anything is sent, so three blanks are refused
  // like an empty one.
  EXPECT_FALSE(runTask(screen.runApplyEditor(q("i1"), false, q("   "), q("2"), 2)));
  EXPECT_EQ(room.sent.size(), before) << "nothing is stored";
  EXPECT_EQ(ui::SnackBarHost::instance().text(), ShoppingListController::nameMissingText());

  EXPECT_TRUE(runTask(screen.runApplyEditor(q("i1"), false, q(" Hafermilch "), q(" 2 Liter "),
                                            static_cast<int>(ShoppingCategory::drinks))));
  const Json saved = room.sent.last().second;
  EXPECT_EQ(saved["name"], "Hafermilch");
  EXPECT_EQ(saved["quantity"], "2 Liter");
  EXPECT_EQ(saved["category"], "drinks");
  // The editor passes no assignee, so saving has to take it over from the stored item; otherwise
  // every edit would clear the assignment.
  EXPECT_EQ(saved["assigned_to"], "@andere:fake.test") << "the assignee stays";

  // When deleting, the name, quantity and category are ignored: the empty name does not trigger
  // the refusal above. Only the id and the mark are sent, without any of the old content.
  EXPECT_TRUE(runTask(screen.runApplyEditor(q("i1"), true, {}, {}, 10)));
  EXPECT_EQ(room.sent.last().second, (Json{{"id", "i1"}, {"deleted", true}}));
}

TEST_F(ShoppingScreens, AFailedAddGivesTheTextBackAndShowsTheError) {
  failSends = true;
  QSignalSpy restored(&screen, &ShoppingListController::inputRestored);
  EXPECT_FALSE(runTask(screen.runAddFromInput(q(" Eier "))));
  ASSERT_EQ(restored.count(), 1);
  // What comes back is the trimmed text, so the person can send it again without typing it anew.
  EXPECT_EQ(restored.at(0).at(0).toString(), q("Eier"));
  EXPECT_TRUE(ui::SnackBarHost::instance().showing());
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
}

TEST_F(ShoppingScreens, AListThatGoesShowsItsGoneState) {
  // Read while the list still exists, since the question is built from its name.
  EXPECT_EQ(screen.deleteQuestion(), q("„Wocheneinkauf\" wird für alle im Chat gelöscht — samt aller Einträge."));
  // The deletion comes from the other member while the list is open, in the same short form the
  // own deletion uses.
  room.arrive(kShoppingListType, kOther, Json{{"id", "l1"}, {"deleted", true}}, 50);
  ASSERT_TRUE(waitFor([&] { return !screen.exists(); }));
  EXPECT_EQ(screen.title(), QString());
}

}  // namespace
}  // namespace diz::plugins::lists::shopping_screens_test
