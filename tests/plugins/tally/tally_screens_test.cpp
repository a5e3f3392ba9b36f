// The tally screens' controllers over an installed account whose state cache the tests fill: the
// list follows the sheets' type and not an item's alone, the sheet's take-back at 0, its reset
// button and line total, the stroke check, the item dialog's refusals; the personal tally's
// sheets and items.

#include "plugins/tally/tally_screens.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "chatlist_fixture.h"
#include "plugins/tally/personal_tally_screens.h"
#include "plugins/tally/tally_index.h"
#include "run_task.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins::tally::screens_test {
namespace {

using chatlist::testing::roomOf;
using diz::testing::runTask;

QString w(const char* text) { return QString::fromUtf8(text); }

// The name is trimmed before it is tested, so blanks alone are refused. The price goes by cents: 0
// and unreadable entries are refused, while a negative one such as "-50" for a deposit is taken.
TEST(TallyItemDialogCheck, RefusesWhatTheDialogKeepsOpenFor) {
  struct Case {
    const char* name;
    const char* price;
    bool taken;
    qint64 cents;
  };
  const Case cases[] = {
      {"Helles", "3,80", true, 380}, {"  Brezel ", "250", true, 250}, {"Pfand", "-50", true, -50},
      {"", "3,50", false, 0},        {"   ", "3,50", false, 0},       {"Bier", "0", false, 0},
      {"Bier", "0,00", false, 0},    {"Bier", "abc", false, 0},       {"Bier", "", false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<QVariantMap> input = tallyItemInput(w(c.name), w(c.price));
    ASSERT_EQ(input.has_value(), c.taken) << c.name << " / " << c.price;
    if (!input) continue;
    EXPECT_EQ(input->value(w("name")).toString(), w(c.name).trimmed());
    EXPECT_EQ(input->value(w("priceCents")).toLongLong(), c.cents);
  }
}

// Each test starts with one space holding the sheet s1 and its single item s1_i1 at price 380 and
// count 0. The own level 50 just meets the state_default of 50, so strokes are allowed until a
// test lowers the level.
class TallyScreensTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    setLevel(50);
    noState(kSpace, kTallySheetType);
    noState(kSpace, kTallyItemType);
    putState(kSpace, w("m.room.power_levels"), QString(), R"({"state_default":50})");
    putState(kSpace, kTallySheetType, w("s1"),
             R"({"name":"Stammtisch","target_type":"channel","target_id":"!k:x","order":0})");
    // The state key begins with the sheet's id, which is how the item id i1 is cut out of it.
    putState(kSpace, kTallyItemType, w("s1_i1"),
             R"({"bierdeckel_id":"s1","name":"Helles","price_cents":380,"count":0,"order":0})");
  }
  // The mirror is handed a room list with just this space, so any other space id is unknown to it.
  // Calling this again within a test changes the own level.
  void setLevel(qint64 level) {
    backend::DizRoom space = roomOf(kSpace);
    space.ownPowerLevel = level;
    space.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({space});
  }
  const QString kSpace = w("!space:example.org");
};

TEST_F(TallyScreensTest, TheListReloadsOnTheSheetTypeButNotOnAnItemAlone) {
  TallyListController list;
  list.setSpaceId(kSpace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, 5000));
  EXPECT_EQ(list.sheets()->rowAt(0).value(w("name")).toString(), w("Stammtisch"));
  EXPECT_EQ(list.sheets()->rowAt(0).value(w("target")).toString(), w("Channel: !k:x"));
  // Only the difference from this number counts, since the first load has already raised the
  // counter.
  const int before = list.reloads();
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {kTallyItemType}});
  // The event loop turns twice so that a wrongly queued reload would have run by now. Without
  // these turns the count could look unchanged merely because the reload was still waiting.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(list.reloads(), before);
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {kTallySheetType}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.reloads() == before + 1; }, 5000));
  // A space the mirror does not know: "Space not found".
  TallyListController unknown;
  unknown.setSpaceId(w("!fremd:example.org"));
  // spaceFound is only read after a first load has finished, so the wait is on the reload counter.
  ASSERT_TRUE(QTest::qWaitFor([&] { return unknown.reloads() > 0; }, 5000));
  EXPECT_FALSE(unknown.spaceFound());
}

TEST_F(TallyScreensTest, TheSheetsTakeBackAtZeroResetButtonAndLineTotal) {
  TallySheetController sheet;
  sheet.setSpaceId(kSpace);
  sheet.setSheetId(w("s1"));
  // The sheet has to be filled as soon as both ids are set, without a turn of the event loop; the
  // lines below read it at once.
  ASSERT_FALSE(sheet.loading());
  EXPECT_EQ(sheet.title(), w("Stammtisch"));
  EXPECT_FALSE(sheet.showReset());
  EXPECT_EQ(sheet.total(), w("0,00 €"));
  const QString item = sheet.shown().at(0).id;
  // The index reports the writes, so the spy sits there and must exist before the first stroke. A
  // count of 0 then proves that the refused take-back reached no write.
  QSignalSpy wrote(&TallyIndex::of(*graph), &TallyIndex::wrote);
  // At 0 the take-back writes nothing.
  EXPECT_FALSE(runTask(sheet.runStroke(item, -1)));
  EXPECT_EQ(wrote.size(), 0);
  EXPECT_TRUE(sheet.items()->rowAt(0).value(w("muted")).toBool());
  // The count goes from 0 to 1, which brings up the reset button and makes the sheet's total 1 *
  // 380 = 380 cents.
  EXPECT_TRUE(runTask(sheet.runStroke(item, 1)));
  ASSERT_EQ(wrote.size(), 1);
  EXPECT_TRUE(sheet.showReset());
  // At count 1 the line total is the unit price again.
  EXPECT_EQ(sheet.items()->rowAt(0).value(w("line")).toString(), w("x1 = 3,80 €"));
  EXPECT_EQ(sheet.total(), w("3,80 €"));
  EXPECT_TRUE(runTask(sheet.runReset()));
  EXPECT_FALSE(sheet.showReset());
  // Back at count 0 the line text is empty rather than "x0".
  EXPECT_EQ(sheet.items()->rowAt(0).value(w("line")).toString(), QString());
  // A sheet id that names no sheet: the title "Bierdeckel".
  TallySheetController none;
  none.setSpaceId(kSpace);
  none.setSheetId(w("fehlt"));
  EXPECT_EQ(none.title(), w("Bierdeckel"));
  EXPECT_EQ(none.items()->rowCountValue(), 0);
}

// One sheet stays open while items change under it, and after each step its rows are compared with
// those of a newly built controller. An update that forgot one field of a tile would show up as a
// difference.
TEST_F(TallyScreensTest, AfterEachChangeTheTilesAreTheOnesAFreshSheetDraws) {
  putState(kSpace, kTallyItemType, w("s1_i2"),
           R"({"bierdeckel_id":"s1","name":"Brezel","price_cents":250,"count":2,"order":1})", w("@anna:x"));
  TallySheetController sheet;
  sheet.setSpaceId(kSpace);
  sheet.setSheetId(w("s1"));
  // Whole row maps are collected, so each role of a tile takes part in the comparison.
  const auto rowsOf = [](TallySheetController& screen) {
    QList<QVariantMap> rows;
    for (int i = 0; i < screen.items()->rowCountValue(); ++i) rows.append(screen.items()->rowAt(i));
    return rows;
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    // How many tiles the last change should have updated; 0 means that this step's number is not
    // checked.
    int tilesRedrawn;
  };
  const auto arrive = [&](const char* key, const char* content) {
    putState(kSpace, kTallyItemType, w(key), content, w("@anna:x"));
  };
  // The steps build on each other: the count 3 of the first one returns in the rename, and the
  // price 400 of the second one is still in force at the end.
  const Step steps[] = {
      {"another member's stroke",
       [&] { arrive("s1_i2", R"({"bierdeckel_id":"s1","name":"Brezel","price_cents":250,"count":3,"order":1})"); }, 1},
      {"a new price",
       [&] { arrive("s1_i1", R"({"bierdeckel_id":"s1","name":"Helles","price_cents":400,"count":0,"order":0})"); }, 1},
      {"a new name",
       [&] {
         arrive("s1_i2", R"({"bierdeckel_id":"s1","name":"Laugenbrezel","price_cents":250,"count":3,"order":1})");
       },
       1},
      {"an own stroke", [&] { ASSERT_TRUE(runTask(sheet.runStroke(sheet.shown().at(0).id, 1))); }, 0},
      {"an item emptied", [&] { arrive("s1_i2", "{}"); }, 0},
  };
  for (const Step& step : steps) {
    step.change();
    // Read after the change, so that a reload counted during the change itself does not satisfy
    // the wait below.
    const int before = sheet.reloads();
    emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {kTallyItemType}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.reloads() > before; }, 5000)) << step.name;
    TallySheetController fresh;
    fresh.setSpaceId(kSpace);
    fresh.setSheetId(w("s1"));
    EXPECT_EQ(rowsOf(sheet), rowsOf(fresh)) << step.name;
    if (step.tilesRedrawn > 0) EXPECT_EQ(sheet.items()->lastChanges().updated, step.tilesRedrawn) << step.name;
  }
  // The content {} has no name, so s1_i2 is no longer an item. What remains is s1_i1 with the one
  // own stroke at the new price, 1 * 400 cents.
  ASSERT_EQ(sheet.items()->rowCountValue(), 1);
  EXPECT_EQ(sheet.items()->rowAt(0).value(w("line")).toString(), w("x1 = 4,00 €"));
}

TEST_F(TallyScreensTest, WithoutTheStrokeRightTheModerationSnackAndNothingWritten) {
  // Level 0 lies below the state_default of 50, which takes away the right to set strokes.
  setLevel(0);
  TallySheetController sheet;
  sheet.setSpaceId(kSpace);
  sheet.setSheetId(w("s1"));
  const QString item = sheet.shown().at(0).id;
  QSignalSpy wrote(&TallyIndex::of(*graph), &TallyIndex::wrote);
  // The snack bar host is shared by the whole process. Clearing its text keeps a message from an
  // earlier test from passing the comparison below.
  ui::SnackBarHost::instance().show(QString());
  EXPECT_FALSE(runTask(sheet.runStroke(item, 1)));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), w("Striche setzen kann hier nur die Moderation des Space."));
  EXPECT_FALSE(runTask(sheet.runReset()));
  EXPECT_FALSE(runTask(sheet.runRemove(item)));
  EXPECT_EQ(wrote.size(), 0);
  EXPECT_EQ(sheet.shown().at(0).count, 0);
  // Adding items has no stroke check.
  EXPECT_TRUE(runTask(sheet.runAdd({{w("name"), w("Brezel")}, {w("priceCents"), 250}})));
  // The single write is the added item; the refused stroke, reset and removal before it left none.
  EXPECT_EQ(wrote.size(), 1);
  EXPECT_EQ(sheet.shown().size(), 2);
}

class PersonalTallyScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    prefs = std::make_unique<backend::PreferencesStore>(dir.filePath(w("prefs.json")));
    tally.setStorage({prefs.get(), w("@anna:x")});
    // A fixed clock makes the date in a sheet's line predictable: 05.03.2025.
    tally.setClock([] { return QDateTime(QDate(2025, 3, 5), QTime(20, 0), Qt::LocalTime); });
  }
  // The order of these members matters. They are destroyed from the last to the first, so the
  // controller goes before the store it points to, and the store before the directory holding its
  // file.
  QTemporaryDir dir;
  std::unique_ptr<backend::PreferencesStore> prefs;
  PersonalTallyController tally;
};

TEST_F(PersonalTallyScreens, ANewSheetLeadsAndOpensAndEachChangeIsStored) {
  tally.load();
  EXPECT_FALSE(tally.loading());
  EXPECT_EQ(tally.sessions()->rowCountValue(), 0);
  EXPECT_FALSE(tally.create(w("   ")));
  ASSERT_TRUE(tally.create(w(" Urlaub ")));
  ASSERT_TRUE(tally.create(w("Kegeln")));
  // The sheet created last stands in row 0 and is also the open one, so the item calls below act
  // on it.
  EXPECT_EQ(tally.sessions()->rowAt(0).value(w("title")).toString(), w("Kegeln"));
  EXPECT_EQ(tally.openTitle(), w("Kegeln"));
  EXPECT_EQ(tally.sessions()->rowAt(0).value(w("line")).toString(), w("0 Artikel · 05.03.2025"));
  EXPECT_EQ(tally.sessions()->rowAt(0).value(w("total")).toString(), w("0,00 €"));
  tally.addItem({{w("name"), w("Bier")}, {w("priceCents"), 300}});
  tally.addItem({{w("name"), w("Bier")}, {w("priceCents"), 300}});
  // Both strokes go to the second item, 2 * 300 = 600 cents. The take-back on the first item,
  // still at 0, changes nothing.
  tally.addStroke(1);
  tally.addStroke(1);
  tally.takeBack(0);
  EXPECT_EQ(tally.openTotal(), w("6,00 €"));
  // Deleting the second of two equal items removes exactly that one.
  tally.deleteItem(1);
  ASSERT_EQ(tally.all().first().items.size(), 1);
  // Name and price of the two items are equal, so only the count tells which one is left: 0 means
  // the item with two strokes was deleted.
  EXPECT_EQ(tally.all().first().items.first().count, 0);
  EXPECT_TRUE(tally.rename(w("Kegelabend")));
  EXPECT_FALSE(tally.rename(w("  ")));
  // The stored text is read past the controller and parsed again, which shows that the changes
  // reached the preferences under the key ending in the user id.
  const QString stored = prefs->getString(w("bierdeckel_solo_sessions_@anna:x")).value_or(QString());
  EXPECT_EQ(tallySessionsFromJson(stored), tally.all());
  // The question names the sheet (in the test's language).
  EXPECT_TRUE(tally.deleteQuestion(tally.all().first().id).contains(w("Kegelabend")));
  tally.remove(tally.all().first().id);
  EXPECT_EQ(tally.sessions()->rowCountValue(), 1);
  EXPECT_EQ(tallySessionsFromJson(prefs->getString(w("bierdeckel_solo_sessions_@anna:x")).value_or(QString())).size(),
            1);
}

TEST_F(PersonalTallyScreens, AnUnreadableStoreShowsEmptyAndIsKeptAside) {
  // This text is no JSON, so the load cannot read any sheets from it.
  prefs->setString(w("bierdeckel_solo_sessions_@anna:x"), w("kaputt"));
  ui::SnackBarHost::instance().show(QString());
  tally.load();
  EXPECT_EQ(tally.sessions()->rowCountValue(), 0);
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  // Creating a sheet stores a new list, so the unreadable text must by then survive under its
  // separate key.
  ASSERT_TRUE(tally.create(w("Neu")));
  EXPECT_EQ(prefs->getString(w("bierdeckel_solo_sessions_unlesbar_@anna:x")), w("kaputt"));
}

}  // namespace
}  // namespace diz::plugins::tally::screens_test
