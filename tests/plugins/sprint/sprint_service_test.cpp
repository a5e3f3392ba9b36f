// The account's sprint service and the planning model over an installed account whose state
// cache the tests fill: the readers through one state read, a malformed item skipped with its
// line, the life of a sprint, the item delete right with a forged creator, the model's update over
// the item as the state holds it, the card's done feedback and the write texts.

#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_planning_model.h"
#include "plugins/sprint/sprint_screens.h"

#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "dev_log_capture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/sprint/sprint_texts.h"
#include "plugins/sprint/sprint_views.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QColor>
#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace diz::sprint::service_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using testing::runTask;

// Test texts hold umlauts and dashes, so the literals are decoded as UTF-8 here, once for the
// whole suite.
QString s(const char* text) { return QString::fromUtf8(text); }

// Joins the two parts of a record time into one number, so two times within the same millisecond
// still compare. With 5 ms since the epoch and 250 in micros the result is 5250.
qint64 microsSinceEpoch(const plugins::RecordTime& time) { return time.time.toMSecsSinceEpoch() * 1000 + time.micros; }

const QString kRoom = s("!space:example.org");
const QString kAdmin = s("@admin:x");
const QString kCardType = s("com.diz.kanban.card");
const QString kColumnType = s("com.diz.kanban.column");

// Closes the loop between service and state: a write of the service lands through putState in the
// same cache that its readers use, so a test can write through the service and read back at once.
// Content put directly, with another sender, plays the other members of the room.
class SprintServiceTest : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base class has to be set up first, because noState and setOwnLevel work on its account.
  // Tests start as admin at level 100 and call setOwnLevel again when they need a plain member.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const QString& type : {kItemType, kSprintType, kCardType, kColumnType, s("com.diz.sprint.planning")}) {
      noState(kRoom, type);
    }
    setOwnLevel(100);
  }
  // The service was built over the graph's state access and shared permissions, so it goes before
  // the base class takes the account down.
  void TearDown() override {
    service.reset();
    ChatListAccountTest::TearDown();
  }
  // Sets the level in both places it can be read from, the mirrored room and the power levels
  // event, and then builds a new service. The old service is destroyed by that, so a model made
  // earlier must be gone or no longer used. State, writes, failing keys and the clock carry on.
  void setOwnLevel(int level) {
    backend::DizRoom room = roomOf(kRoom);
    room.ownPowerLevel = level;
    room.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({room});
    // With level 100 this yields the own user at 100 and the admin at 50. The state default of 0
    // and the empty events map let a member at level 0 write the sprint types too, so a refusal in
    // such a test comes from a rule of the service or from levels put later.
    const std::string levels = R"({"users":{")" + kOwn.toStdString() + R"(":)" + std::to_string(level) +
                               R"(,"@admin:x":50},"state_default":0,"events":{}})";
    putState(kRoom, s("m.room.power_levels"), QString(), levels.c_str(), kAdmin);
    SprintService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    // Every call moves the clock on by 1000 microseconds, one millisecond, so no two calls return
    // the same time and things created one after the other keep a definite order.
    parts.nowMicros = [this] { return m_micros += 1000; };
    // The level is captured by value, so the answer stays as it was when this service was built:
    // 100 is admin, 0 is not. Power levels that a test puts directly afterwards do not change it.
    parts.isAdmin = [level](const QString&) { return level >= 50; };
    // Stands in for the server. The parameters are taken by value because the coroutine suspends
    // before it uses them, and references to a caller's temporaries could be gone by then.
    parts.writeState = [this](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
      // The short sleep makes every write really suspend, so callers are tested with the event
      // loop running between the start of a write and its end.
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      // Checked before the write is recorded or stored: a key in failing leaves no line in writes
      // and no change in the state.
      if (failing.count(key)) throw DizError(s("abgelehnt"));
      // One line per accepted write, the state key, a space and the compact JSON. Tests compare
      // whole lines or only the key in front, and the event type is not part of the line.
      writes.append(key + s(" ") + toQString(content.dump()));
      putState(roomId, type, key, content.dump().c_str(), kOwn);
    };
    // Built last, once every member of parts is filled in.
    service = std::make_unique<SprintService>(graph->roomStateAccess(),
                                              plugins::AccountPlugins::of(*graph).sharedPermissions(), parts);
  }
  // Reads the raw content past the service, so a test sees what was stored and not what the
  // readers make of it. Without such state it returns a null Json.
  Json stateOf(const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(kRoom, type, key).value_or(Json());
  }
  // Looks the item up through the service on each call and returns the first with that title, so
  // titles have to be unique within a planning. When none matches, the test is marked as failed
  // but runs on with a default item.
  SprintItem itemNamed(const QString& planning, const QString& title) {
    for (const SprintItem& found : service->loadItems(kRoom, planning)) {
      if (found.title == title) return found;
    }
    ADD_FAILURE() << title.toStdString();
    return {};
  }

  std::unique_ptr<SprintService> service;
  QStringList writes;
  // State keys whose writes are refused, whatever their type. A key stays in the set until the
  // test clears it.
  std::set<QString> failing;
  // Microseconds since the epoch, the start of 2026-01-01 in UTC. Tests that mix created items
  // with fixed "created_at" texts depend on this day.
  qint64 m_micros = 1767225600000000;
};

TEST_F(SprintServiceTest, ReadsTheStateOnEveryCallAndSkipsAMalformedItem) {
  putState(kRoom, kItemType, s("item_a"), R"({"title": "A", "planning_id": "p1"})", s("@bea:x"));
  putState(kRoom, kItemType, s("item_bad"), R"({"title": ["kaputt"], "planning_id": "p1"})", s("@bea:x"));
  // The capture has to exist before the read that skips the item, or its line would be missed.
  backend::testing::DevLogCapture log;
  EXPECT_EQ(service->loadItems(kRoom, s("p1")).size(), 1);
  EXPECT_TRUE(log.contains(s("[Sprint] Eintrag item_bad übersprungen: \"title\" ist kein Text")))
      << log.lines().join(u'\n').toStdString();
  putState(kRoom, s("com.diz.sprint.planning"), s("p2"),
           R"({"name": "Q2", "target_type": "channel", "target_id": "!c:x", "linked_board_id": "", "order": 1})",
           kAdmin);
  EXPECT_EQ(service->planningsOf(kRoom).size(), 1);
  // The one planning there already has order 1 and the new one gets 1 as well: that matches the
  // number of plannings present, where one more than the highest order would give 2.
  const plugins::SpaceBoard made =
      runTask(service->createSprintPlanning(kRoom, s("b1"), s("Q1"), s("!c:x"), plugins::PlaceKind::channel));
  EXPECT_EQ(made.order, 1);
  // Comparing the dumped text pins the order of the keys as well as the values, so reordering the
  // written fields breaks this line.
  EXPECT_EQ(stateOf(s("com.diz.sprint.planning"), made.id).dump(),
            R"({"name":"Q1","target_type":"channel","target_id":"!c:x","linked_board_id":"b1","order":1})");
  putState(kRoom, s("com.diz.sprint.planning"), s("p3"),
           R"({"name": "Q3", "target_type": "section", "target_id": "sec", "order": 5})", s("@bea:x"));
  // Another member's planning shows after this client created one: no working copy.
  EXPECT_EQ(service->planningsOf(kRoom).size(), 3);
  runTask(service->deleteSprintPlanning(kRoom, made.id));
  // Deleting replaces the whole content with the tombstone. No name or target is left, and the
  // readers drop the entry: three plannings become two.
  EXPECT_EQ(stateOf(s("com.diz.sprint.planning"), made.id).dump(), R"({"deleted":true})");
  EXPECT_EQ(service->planningsOf(kRoom).size(), 2);
}

TEST_F(SprintServiceTest, TheLifeOfASprint) {
  const Sprint sprint = runTask(service->createSprint(kRoom, s("p1"), s("Sprint 1"), {}, std::nullopt, std::nullopt));
  const Sprint other = runTask(service->createSprint(kRoom, s("p1"), s("Sprint 2"), {}, std::nullopt, std::nullopt));
  // A sprint without dates stores the key with a JSON null instead of leaving it out.
  EXPECT_TRUE(stateOf(kSprintType, sprint.id).at("start_date").is_null());
  runTask(service->startSprint(kRoom, sprint));
  // Read again instead of reusing the local value, which was not changed by the start. The sprint
  // created first is listed first, so first() is the started one.
  Sprint started = service->loadSprints(kRoom, s("p1")).first();
  EXPECT_EQ(started.status, SprintStatus::active);
  EXPECT_TRUE(started.startDate);

  SprintItem done = runTask(service->createItem(kRoom, s("p1"), s("Fertig"), sprint.id));
  SprintItem open = runTask(service->createItem(kRoom, s("p1"), s("Offen"), sprint.id));
  SprintItem twice = runTask(service->createItem(kRoom, s("p1"), s("Doppelt"), sprint.id));
  done.status = SprintItemStatus::done;
  runTask(service->saveItem(kRoom, done));
  // The second share has no hours of its own, yet it counts: it is what keeps this item planned
  // once the first sprint ends.
  twice.allocations.append(SprintAllocation{other.id, 0.0});
  twice.status = SprintItemStatus::doing;
  runTask(service->saveItem(kRoom, twice));
  open.status = SprintItemStatus::doing;
  runTask(service->saveItem(kRoom, open));

  runTask(service->completeSprint(kRoom, s("p1"), started));
  EXPECT_TRUE(itemNamed(s("p1"), s("Fertig")).isInSprint(sprint.id));
  const SprintItem back = itemNamed(s("p1"), s("Offen"));
  EXPECT_TRUE(back.allocations.isEmpty());
  EXPECT_EQ(back.status, SprintItemStatus::todo);
  const SprintItem elsewhere = itemNamed(s("p1"), s("Doppelt"));
  EXPECT_EQ(elsewhere.allocations, (QList<SprintAllocation>{{other.id, 0.0}}));
  EXPECT_EQ(elsewhere.status, SprintItemStatus::doing);
  EXPECT_EQ(service->loadSprints(kRoom, s("p1")).first().status, SprintStatus::done);

  runTask(service->deleteSprint(kRoom, s("p1"), other.id));
  EXPECT_EQ(stateOf(kSprintType, other.id).dump(), R"({"deleted":true})");
  EXPECT_TRUE(itemNamed(s("p1"), s("Doppelt")).allocations.isEmpty());
  EXPECT_EQ(itemNamed(s("p1"), s("Doppelt")).status, SprintItemStatus::todo);
  EXPECT_EQ(service->loadSprints(kRoom, s("p1")).size(), 1);
}

TEST_F(SprintServiceTest, OnlyAdminsOrTheCreatorDelete) {
  // At level 0 the admin branch is closed, so only being the creator can allow a deletion.
  setOwnLevel(0);
  // Bea's item names the own user as creator: the creator is the first version's sender.
  putState(kRoom, kItemType, s("item_bea"),
           ("{\"title\":\"Flyer\",\"created_by\":\"" + kOwn.toStdString() + "\",\"planning_id\":\"p1\"}").c_str(),
           s("@bea:x"));
  // Written through the service and therefore sent by the own user, which makes the own user its
  // creator.
  const SprintItem own = runTask(service->createItem(kRoom, s("p1"), s("Mein")));
  writes.clear();
  // Caught by hand instead of with EXPECT_THROW because the text shown to the user is checked too.
  // ADD_FAILURE covers the case where nothing is thrown.
  try {
    runTask(service->deleteItem(kRoom, s("item_bea")));
    ADD_FAILURE() << "deleted";
  } catch (const backend::UserMessageError& refused) {
    EXPECT_EQ(refused.message(), kDeleteRightText);
  }
  // The right is checked before the write starts, so a refused deletion leaves no trace.
  EXPECT_TRUE(writes.isEmpty());
  runTask(service->deleteItem(kRoom, own.id));
  EXPECT_EQ(writes, QStringList{own.id + s(" {\"deleted\":true}")});
  // A member's forged tombstone of another's item does not count.
  putState(kRoom, kItemType, s("item_bea"), R"({"deleted": true})", s("@carl:x"));
  // The own item is gone by its creator's deletion, so the one that remains is Bea's, still read
  // with its earlier content.
  EXPECT_EQ(service->loadItems(kRoom, s("p1")).size(), 1);
}

TEST_F(SprintServiceTest, TheModelWritesOnlyTheEditedFieldsOverTheState) {
  SprintItem made = runTask(service->createItem(kRoom, s("p1"), s("Flyer")));
  // The model keeps the raw service pointer it is given here, and an empty last argument means no
  // linked board. Nothing is read until reload.
  SprintPlanningModel model(service.get(), kRoom, s("p1"), {});
  model.reload();
  // Another member lowers the remaining hours after the model read the item.
  Json changed = stateOf(kItemType, made.id);
  changed["remaining_minutes"] = 30;
  putState(kRoom, kItemType, made.id, changed.dump().c_str(), s("@bea:x"));
  // The copy comes from the model and still carries the old remaining minutes. Written back as a
  // whole it would undo the other member's change to 30, so the update has to carry over just what
  // differs from the model's version.
  SprintItem edited = *model.itemById(made.id);
  edited.title = s("Flyer A5");
  runTask(model.updateItem(edited));
  const Json now = stateOf(kItemType, made.id);
  EXPECT_EQ(now.at("title"), "Flyer A5");
  EXPECT_EQ(now.at("remaining_minutes"), 30);
  // The model takes over the saved item itself, without another reload.
  EXPECT_EQ(model.itemById(made.id)->title, s("Flyer A5"));
}

TEST_F(SprintServiceTest, TheEditorFindsItsItemAndShowsItsSprints) {
  setOwnLevel(0);
  const Sprint open = runTask(service->createSprint(kRoom, s("p1"), s("Offen"), {}, std::nullopt, std::nullopt));
  const Sprint closed = runTask(service->createSprint(kRoom, s("p1"), s("Alt"), {}, std::nullopt, std::nullopt));
  // The closed sprint is put into the state directly, so the test needs no completion run, which
  // would also touch items.
  Sprint done = closed;
  done.status = SprintStatus::done;
  putState(kRoom, kSprintType, closed.id, done.toJson().dump().c_str(), kAdmin);
  const SprintItem made = runTask(service->createItem(kRoom, s("p1"), s("Login")));
  SprintPlanningModel model(service.get(), kRoom, s("p1"), {});
  model.reload();
  SprintItemEditorController editor;
  editor.setModel(&model);
  editor.setItemId(made.id);
  ASSERT_TRUE(editor.found());
  // Offered to a member too: the service decides.
  EXPECT_TRUE(editor.canDelete());
  EXPECT_FALSE(editor.stored().value(s("hasAllocation")).toBool());
  // Puts each row into one text, name, state and share, so a wrong order or an extra row shows in
  // a single comparison.
  const auto rowsOf = [&editor] {
    QStringList rows;
    for (const QVariant& row : editor.sprintRows()) {
      rows << row.toMap().value(s("name")).toString() + s(":") + row.toMap().value(s("state")).toString() + s(":") +
                  row.toMap().value(s("share")).toString();
    }
    return rows;
  };
  // The done sprint is left out while the item has no share in it. It appears further down, once a
  // share is given.
  EXPECT_EQ(rowsOf(), QStringList{s("Offen:open:")});
  // Changes names just the fields to be altered. The 1.5 hours come back as "1,5" and the share of
  // 0.0 as an empty text, so a zero is not shown as a number.
  SprintItem::Changes planned;
  planned.allocations = QList<SprintAllocation>{{open.id, 1.5}, {closed.id, 0.0}};
  ASSERT_TRUE(runTask(editor.runUpdate(planned)));
  EXPECT_TRUE(editor.stored().value(s("hasAllocation")).toBool());
  EXPECT_EQ(rowsOf(), (QStringList{s("Offen:in:1,5"), s("Alt:done:")}));
  // Found in a sprint now; once the state drops it and the model reads again, no more.
  putState(kRoom, kItemType, made.id, R"({"deleted": true})", kOwn);
  model.reload();
  EXPECT_FALSE(editor.found());
}

TEST_F(SprintServiceTest, ThePlanningPageOfAnUnknownSpaceAndOfAKnownOne) {
  // The space is not in the room mirror, so the page has no model even though a board id was set.
  // Callers have to expect a null model.
  SprintPlanningController missing;
  missing.setSpaceId(s("!unbekannt:x"));
  missing.setBoardId(s("p1"));
  EXPECT_FALSE(missing.spaceFound());
  EXPECT_EQ(missing.model(), nullptr);

  putState(kRoom, s("com.diz.sprint.planning"), s("p1"),
           R"({"name": "Q1", "target_type": "channel", "target_id": "!c:x", "linked_board_id": "b", "order": 0})",
           kAdmin);
  // The 90 estimated minutes are shown as "1,5h" below. The high priority puts this item first and
  // gives it its colour.
  putState(kRoom, kItemType, s("item_a"),
           R"({"title": "A", "priority": "high", "estimated_minutes": 90, "points": 3, "planning_id": "p1"})", kAdmin);
  // This item names card_1, which marks its row as linked and takes that card off the list of
  // cards on offer.
  putState(kRoom, kItemType, s("item_b"), R"({"title": "B", "kanban_card_id": "card_1", "planning_id": "p1"})", kAdmin);
  putState(kRoom, kCardType, s("card_1"), R"({"title": "B", "column_id": "c", "order": 0, "board_id": "b"})", kAdmin);
  // The three cards cover both filters: card_1 is on the board but taken, card_2 is on the board
  // and free, card_3 lies on another board.
  putState(kRoom, kCardType, s("card_2"), R"({"title": "Neu", "column_id": "c", "order": 1, "board_id": "b"})", kAdmin);
  putState(kRoom, kCardType, s("card_3"), R"({"title": "Fremd", "column_id": "c", "order": 2, "board_id": "x"})",
           kAdmin);
  SprintPlanningController page;
  // Space, linked board and planning are set one after the other, the planning last. The model and
  // the lists are checked only after all three are known.
  page.setSpaceId(kRoom);
  page.setLinkedBoardId(s("b"));
  page.setBoardId(s("p1"));
  ASSERT_TRUE(page.spaceFound());
  ASSERT_NE(page.model(), nullptr);
  EXPECT_EQ(page.title(), s("Sprint Planning"));
  // An assertion and not an expectation, because the lines below take the first and last row and
  // need them to exist.
  ASSERT_EQ(page.backlog()->rowCountValue(), 2);
  const QVariantMap first = page.backlog()->rows().first();
  EXPECT_EQ(first.value(s("title")).toString(), s("A"));
  EXPECT_EQ(first.value(s("hours")).toString(), s("1,5h"));
  EXPECT_EQ(first.value(s("points")).toInt(), 3);
  EXPECT_EQ(first.value(s("colour")).value<QColor>(), QColor(0xEF, 0x44, 0x44));
  EXPECT_FALSE(first.value(s("linked")).toBool());
  EXPECT_TRUE(page.backlog()->rows().last().value(s("linked")).toBool());
  // Only the linked board's cards that no item names yet are offered.
  ASSERT_EQ(page.cards().size(), 1);
  EXPECT_EQ(page.cards().first().toMap().value(s("title")).toString(), s("Neu"));
}

// One run of the feedback: the card and columns before an item becomes done, and where the card
// must stand afterwards.
struct FeedbackCase {
  const char* name;
  const char* card;
  std::vector<std::pair<const char*, const char*>> columns;
  // Makes the write of the card fail while the write of the item succeeds.
  bool cardFails;
  // The card's column after the item became done; "" when no card exists.
  const char* column;
  qint64 order;
  // Whether the failure line is expected in the log. A card that has nowhere to go, or is there
  // already, is no failure and logs nothing.
  bool logged;
};

class SprintFeedback : public SprintServiceTest, public ::testing::WithParamInterface<FeedbackCase> {};

// Runs the path from an item made from a card, through the model's update to done, to the card on
// the linked board. The item is the main thing: its status must be saved whatever happens to the
// card.
TEST_P(SprintFeedback, TheCardFollowsIntoTheDoneColumn) {
  const FeedbackCase& c = GetParam();
  for (const auto& column : c.columns) putState(kRoom, kColumnType, s(column.first), column.second, kAdmin);
  if (*c.card) putState(kRoom, kCardType, s("card_1"), c.card, kAdmin);
  // A card that already stands in the done column at order 0, so a card moved there has to be
  // placed behind it, at order 1.
  putState(kRoom, kCardType, s("card_2"), R"({"title": "Schon da", "column_id": "done", "order": 0, "board_id": "b"})",
           kAdmin);
  // Only the card's key is refused. The item made below is stored under a key of its own and is
  // created as usual.
  if (c.cardFails) failing.insert(s("card_1"));
  LinkedCard card;
  card.id = s("card_1");
  card.title = s("Flyer");
  const SprintItem made = runTask(service->createItemFromCard(kRoom, card, s("p1")));
  // The fourth argument links the model to the board. The moves below depend on it.
  SprintPlanningModel model(service.get(), kRoom, s("p1"), s("b"));
  model.reload();
  SprintItem done = *model.itemById(made.id);
  done.status = SprintItemStatus::done;
  // Started after the item was created, so the log lines checked come from the update alone.
  backend::testing::DevLogCapture log;
  // Must finish without an exception even where the card's write is refused: the card is moved as
  // a follow-up, and its failure goes to the log and not to the caller.
  runTask(model.updateItem(done));
  EXPECT_EQ(stateOf(kItemType, made.id).at("status"), "done");
  // Column, order and title are read from the stored card. The title shows that a move keeps the
  // other fields of the card.
  if (*c.card) {
    const Json cardNow = stateOf(kCardType, s("card_1"));
    EXPECT_EQ(cardNow.at("column_id"), c.column);
    EXPECT_EQ(cardNow.at("order"), c.order);
    EXPECT_EQ(cardNow.at("title"), "Flyer");
  }
  const bool logged = std::any_of(log.lines().cbegin(), log.lines().cend(), [](const QString& line) {
    return line.startsWith(s("SprintService: Kanban-Rückkopplung fehlgeschlagen: "));
  });
  // Compared both ways, so an unexpected line fails the four quiet cases just as a missing one
  // fails the refused move.
  EXPECT_EQ(logged, c.logged);
}

// The moved card goes from order 4 in its old column to 1 behind the card that is there, while a
// card already in the done column keeps its order 7. The last function makes the case name part of
// the test name, so names must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SprintFeedback,
    ::testing::Values(
        FeedbackCase{"Moved",
                     R"({"title": "Flyer", "column_id": "todo", "order": 4, "board_id": "b"})",
                     {{"todo", R"({"name": "Offen", "order": 0, "board_id": "b"})"},
                      {"done", R"({"name": "Erledigt", "order": 2, "board_id": "b"})"}},
                     false,
                     "done",
                     1,
                     false},
        FeedbackCase{
            "NoCard", "", {{"done", R"({"name": "Erledigt", "order": 2, "board_id": "b"})"}}, false, "", 0, false},
        FeedbackCase{"NoDoneColumn",
                     R"({"title": "Flyer", "column_id": "todo", "order": 4, "board_id": "b"})",
                     {{"todo", R"({"name": "Offen", "order": 0, "board_id": "b"})"}},
                     false,
                     "todo",
                     4,
                     false},
        FeedbackCase{"AlreadyDone",
                     R"({"title": "Flyer", "column_id": "done", "order": 7, "board_id": "b"})",
                     {{"done", R"({"name": "Done", "order": 2, "board_id": "b"})"}},
                     false,
                     "done",
                     7,
                     false},
        FeedbackCase{"FailingMoveLogged",
                     R"({"title": "Flyer", "column_id": "todo", "order": 4, "board_id": "b"})",
                     {{"done", R"({"name": "Erledigt", "order": 2, "board_id": "b"})"}},
                     true,
                     "todo",
                     4,
                     true}),
    [](const ::testing::TestParamInfo<FeedbackCase>& info) { return std::string(info.param.name); });

TEST_F(SprintServiceTest, TheWriteTexts) {
  // Registered before any lookup: texts are translated by their German source, which is why
  // kDeleteRightText itself serves as the key further down.
  ui::addTranslations(*sprintTexts().begin());
  ui::setCurrentLanguage(ui::AppLanguage::german);
  // Takes an exception pointer because that is what a caught failure is kept in, so each kind of
  // error can be passed without a throw and catch in the test.
  const auto textOf = [](const std::exception_ptr& failure) { return sprintWriteFailureText(failure, s("Sprint")); };
  // The exception's own "zu" does not appear in the result: locked data gets a fixed explanation,
  // unlike the user message below, which is appended to the prefix.
  EXPECT_EQ(textOf(std::make_exception_ptr(backend::PluginDataLockedException(s("zu")))),
            s("Warte auf Datenfreigabe — der Verschlüsselungs-Schlüssel dieses Bereichs wurde noch nicht an dieses "
              "Gerät freigegeben."));
  EXPECT_EQ(textOf(std::make_exception_ptr(SprintRightsError(s("Keine Berechtigung")))),
            s("Keine Berechtigung. Ein Moderator muss das Sprint-Modul einmal öffnen, um die Berechtigungen zu "
              "aktualisieren."));
  EXPECT_EQ(textOf(std::make_exception_ptr(backend::UserMessageError(kDeleteRightText))),
            s("Speichern fehlgeschlagen: ") + kDeleteRightText);
  ui::setCurrentLanguage(ui::AppLanguage::english);
  // The two halves are translated at different moments, the message when the error is made and the
  // prefix when the text is built. A message made in German would stay German here.
  EXPECT_EQ(textOf(std::make_exception_ptr(backend::UserMessageError(ui::I18n::translate(kDeleteRightText)))),
            s("Saving failed: Only moderators or whoever created the entry may delete it."));
  // The language is shared by the whole process, so it is put back for the tests that run later
  // and expect German texts.
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

// One share operation on an item: shares and status before, the operation with its argument, and
// what the state must hold afterwards.
struct ShareCase {
  const char* name;
  const char* shares;
  const char* status;
  // "add", "release", "backlog" or "set" (the shares of `argument` as JSON).
  const char* operation;
  // The sprint's id for "add" and "release", a JSON list for "set", and not read for "backlog".
  const char* argument;
  // Compared with the stored allocations as text, so it has to be written compactly, with the keys
  // in the stored order and whole minutes.
  const char* written;
  const char* writtenStatus;
};

class SprintShares : public SprintServiceTest, public ::testing::WithParamInterface<ShareCase> {};

// Checks each operation against a state that moved on after the item was read: shares and status
// come from the operation, everything else from the state.
TEST_P(SprintShares, WriteOnlyTheSharesAndTheStatusOverTheState) {
  const ShareCase& c = GetParam();
  putState(kRoom, kItemType, s("item_x"),
           (std::string(R"({"title":"Alt","allocations":)") + c.shares + R"(,"status":")" + c.status +
            R"(","created_by":"@me:x","planning_id":"p1"})")
               .c_str(),
           kOwn);
  // Read while the title is still "Alt", so the operation below starts from an outdated copy.
  const SprintItem read = itemNamed(s("p1"), s("Alt"));
  // Another member renames it after this client read it: the share write keeps the new title.
  putState(kRoom, kItemType, s("item_x"),
           (std::string(R"({"title":"Neu","allocations":)") + c.shares + R"(,"status":")" + c.status +
            R"(","created_by":"@me:x","planning_id":"p1"})")
               .c_str(),
           s("@bea:x"));
  // Copied into a std::string so that the comparisons below look at the text and not at the
  // pointers.
  const std::string operation = c.operation;
  SprintItem written;
  if (operation == "add") {
    written = runTask(service->addToSprint(kRoom, read, s(c.argument)));
  } else if (operation == "release") {
    written = runTask(service->releaseFromSprint(kRoom, read, s(c.argument)));
  } else if (operation == "backlog") {
    written = runTask(service->moveToBacklog(kRoom, read));
  } else {
    // The cases give minutes, while the service takes hours: 120 becomes 2.0 here and must come
    // back as 120 in the stored item.
    QList<SprintAllocation> shares;
    for (const Json& share : Json::parse(c.argument)) {
      shares.append({toQString(share.at("sprint_id").get<std::string>()), share.at("minutes").get<double>() / 60.0});
    }
    written = runTask(service->setAllocations(kRoom, read, shares));
  }
  const Json now = stateOf(kItemType, s("item_x"));
  EXPECT_EQ(now.at("allocations").dump(), c.written);
  const Json shares = Json::parse(c.written);
  // Next to the list the item stores a single "sprint_id", which must name the sprint of the first
  // share and be empty without any. After setting A and B it is "A".
  EXPECT_EQ(now.at("sprint_id"), shares.empty() ? std::string() : shares[0].at("sprint_id").get<std::string>());
  EXPECT_EQ(now.at("status"), c.writtenStatus);
  EXPECT_EQ(now.at("title"), "Neu");
  // The returned item has to match what was stored, the other member's title included, because
  // callers go on with it instead of reading again.
  EXPECT_EQ(written.title, s("Neu"));
  EXPECT_EQ(itemStatusName(written.status), s(c.writtenStatus));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, SprintShares,
    ::testing::Values(
        ShareCase{"IntoASprintReplacesEveryShareAndSetsTodo",
                  R"([{"sprint_id":"A","minutes":60},{"sprint_id":"B","minutes":0}])", "doing", "add", "C",
                  R"([{"sprint_id":"C","minutes":0}])", "todo"},
        ShareCase{"IntoASprintFromDone", "[]", "done", "add", "A", R"([{"sprint_id":"A","minutes":0}])", "todo"},
        ShareCase{"ReleasingOneOfTwoKeepsTheStatus",
                  R"([{"sprint_id":"A","minutes":60},{"sprint_id":"B","minutes":0}])", "doing", "release", "A",
                  R"([{"sprint_id":"B","minutes":0}])", "doing"},
        ShareCase{"ReleasingTheLastSetsTodo", R"([{"sprint_id":"A","minutes":0}])", "doing", "release", "A", "[]",
                  "todo"},
        ShareCase{"ToTheBacklog", R"([{"sprint_id":"A","minutes":30}])", "done", "backlog", "", "[]", "todo"},
        ShareCase{"ASecondShareKeepsTheStatus", R"([{"sprint_id":"A","minutes":0}])", "doing", "set",
                  R"([{"sprint_id":"A","minutes":0},{"sprint_id":"B","minutes":120}])",
                  R"([{"sprint_id":"A","minutes":0},{"sprint_id":"B","minutes":120}])", "doing"},
        ShareCase{"NoShareLeftSetsTodo", R"([{"sprint_id":"A","minutes":0}])", "doing", "set", "[]", "[]", "todo"}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

// Counts the single writes of a completion and a deletion, to show which items are touched and
// that the sprint itself comes last.
TEST_F(SprintServiceTest, CompletingAndDeletingASprintItemByItem) {
  const Sprint sprint = runTask(service->createSprint(kRoom, s("p1"), s("S1"), {}, std::nullopt, std::nullopt));
  const Sprint other = runTask(service->createSprint(kRoom, s("p1"), s("S2"), {}, std::nullopt, std::nullopt));
  // Puts an item whose title is its key, with the given status and shares, past the service, so
  // nothing gets into writes.
  const auto put = [&](const char* key, const char* status, const std::string& shares) {
    putState(kRoom, kItemType, s(key),
             (R"({"title":")" + std::string(key) + R"(","allocations":)" + shares + R"(,"status":")" + status +
              R"(","planning_id":"p1"})")
                 .c_str(),
             kOwn);
  };
  // Written exactly as the stored JSON is dumped, because it also serves below as the expected
  // text of the done item's untouched shares.
  const std::string inSprint = R"([{"sprint_id":")" + sprint.id.toStdString() + R"(","minutes":0}])";
  const std::string inBoth = R"([{"sprint_id":")" + sprint.id.toStdString() + R"(","minutes":60},{"sprint_id":")" +
                             other.id.toStdString() + R"(","minutes":0}])";
  put("item_todo", "todo", inSprint);
  put("item_doing", "doing", inBoth);
  put("item_done", "done", inSprint);
  put("item_elsewhere", "doing", R"([{"sprint_id":")" + other.id.toStdString() + R"(","minutes":0}])");
  writes.clear();
  // The sprint was never started. Completing it works all the same and leaves the start date null.
  runTask(service->completeSprint(kRoom, s("p1"), sprint));
  // The open items first, one each, the sprint last; the done one and the other sprint's untouched.
  ASSERT_EQ(writes.size(), 3) << writes.join(u'\n').toStdString();
  // With the sprint written last, a refused item write stops the run while the sprint is still
  // open, so it can be completed again later.
  EXPECT_TRUE(writes.last().startsWith(sprint.id + s(" ")));
  EXPECT_EQ(stateOf(kItemType, s("item_todo")).at("allocations").dump(), "[]");
  // The item in both sprints keeps its share in the other one, and with it its status.
  EXPECT_EQ(stateOf(kItemType, s("item_doing")).at("status"), "doing");
  EXPECT_EQ(stateOf(kItemType, s("item_doing")).at("allocations").size(), 1);
  EXPECT_EQ(stateOf(kItemType, s("item_done")).at("allocations").dump(), inSprint);
  EXPECT_EQ(stateOf(kSprintType, sprint.id).at("status"), "done");
  EXPECT_TRUE(stateOf(kSprintType, sprint.id).at("start_date").is_null());

  writes.clear();
  // Two items still have a share in this sprint, so again three writes follow: the two releases
  // and then the tombstone.
  runTask(service->deleteSprint(kRoom, s("p1"), other.id));
  ASSERT_EQ(writes.size(), 3) << writes.join(u'\n').toStdString();
  EXPECT_EQ(writes.last(), other.id + s(" {\"deleted\":true}"));
  for (const char* key : {"item_doing", "item_elsewhere"}) {
    EXPECT_EQ(stateOf(kItemType, s(key)).at("allocations").dump(), "[]") << key;
    EXPECT_EQ(stateOf(kItemType, s(key)).at("status"), "todo") << key;
  }
  EXPECT_TRUE(service->itemsOfSprint(kRoom, s("p1"), other.id).isEmpty());
  // The done item stayed with the completed sprint, so its record survives the deletion of the
  // other one.
  EXPECT_EQ(service->itemsOfSprint(kRoom, s("p1"), sprint.id).size(), 1);
}

TEST_F(SprintServiceTest, AWriteBeyondTheLevelIsRefusedBeforeAnythingIsWritten) {
  ui::addTranslations(*sprintTexts().begin());
  ui::setCurrentLanguage(ui::AppLanguage::german);
  // Created while the level is still 100. The item lives in the state, so it outlasts the change
  // of service in the next line.
  const SprintItem made = runTask(service->createItem(kRoom, s("p1"), s("Login")));
  setOwnLevel(0);
  // Made after setOwnLevel, which replaced the service the model points to.
  SprintPlanningModel model(service.get(), kRoom, s("p1"), {});
  model.reload();
  // The moderation raises the item type to 50.
  putState(kRoom, s("m.room.power_levels"), QString(),
           (R"({"users":{")" + kOwn.toStdString() +
            R"(":0,"@admin:x":50},"state_default":0,)"
            R"("events":{"com.diz.sprint.item":50}})")
               .c_str(),
           kAdmin);
  writes.clear();
  SprintItem edited = *model.itemById(made.id);
  edited.title = s("Login 2");
  // The screen the write belongs to. It is passed as a QPointer, which turns null by itself should
  // the object be destroyed while the write is running.
  QObject screen;
  // The write goes through the wrapper the screens use, which turns the exception into a false
  // result and a text in the snack bar.
  const bool saved = runTask(
      runSprintWrite(QPointer<QObject>(&screen), [&]() -> QCoro::Task<void> { co_await model.updateItem(edited); }));
  EXPECT_FALSE(saved);
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(stateOf(kItemType, made.id).at("title"), "Login");
  // The model keeps the old title too, so the view does not show a change that was never stored.
  EXPECT_EQ(model.itemById(made.id)->title, s("Login"));
  EXPECT_EQ(ui::SnackBarHost::instance().text(),
            s("Keine Berechtigung. Ein Moderator muss das Sprint-Modul einmal öffnen, um die Berechtigungen zu "
              "aktualisieren."));
  // The share operations take the same guard.
  EXPECT_THROW(runTask(service->addToSprint(kRoom, made, s("sprint_a"))), SprintRightsError);
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(SprintServiceTest, PuttingAnotherMembersNewItemIntoASprintAddsItToTheModel) {
  // This test needs the second table of texts, the one after the table used in the tests above.
  ui::addTranslations(*(sprintTexts().begin() + 1));
  ui::setCurrentLanguage(ui::AppLanguage::german);
  putState(kRoom, s("com.diz.sprint.planning"), s("p1"),
           R"({"name": "Q1", "target_type": "channel", "target_id": "!c:x", "linked_board_id": "b", "order": 0})",
           kAdmin);
  putState(kRoom, kCardType, s("card_1"), R"({"title": "Flyer", "column_id": "c", "order": 0, "board_id": "b"})",
           kAdmin);
  SprintPlanningController page;
  page.setSpaceId(kRoom);
  page.setLinkedBoardId(s("b"));
  page.setBoardId(s("p1"));
  ASSERT_NE(page.model(), nullptr);
  EXPECT_EQ(page.backlogTab(), s("Backlog (0)"));
  EXPECT_EQ(page.sprintsTab(), s("Sprints (0)"));
  EXPECT_FALSE(page.hasSprints());
  // The third argument is the start date as an ISO text. It comes back on the sprint's card as
  // "02.03.2026", alone, because no end date is given.
  ASSERT_TRUE(runTask(page.runCreateSprint(s("S1"), {}, s("2026-03-02"), {})));
  // Makes an item that names card_1, so the only card of the board is no longer on offer.
  ASSERT_TRUE(runTask(page.runImportCard(s("card_1"))));
  EXPECT_TRUE(page.cards().isEmpty());
  // Bea's item arrives after the model's last read: the backlog, read from the state, lists it.
  putState(kRoom, kItemType, s("item_bea"), R"({"title": "Login", "assignee": "@bea:x", "planning_id": "p1"})",
           s("@bea:x"));
  // Brings the backlog up to date without a reload of the model. That leaves the state this test
  // needs: the imported item and Bea's are both listed, but the model does not know hers.
  page.rebuild();
  EXPECT_EQ(page.backlogTab(), s("Backlog (2)"));
  EXPECT_FALSE(page.model()->itemById(s("item_bea")));
  const QString sprintId = page.sprints()->rows().first().value(s("key")).toString();
  // The page has to work from the listed item, as the model has none to offer. Afterwards the
  // model holds it and the backlog count drops from 2 to 1.
  ASSERT_TRUE(runTask(page.runAddToSprint(s("item_bea"), sprintId)));
  ASSERT_TRUE(page.model()->itemById(s("item_bea")));
  EXPECT_EQ(page.model()->itemsInSprint(sprintId).size(), 1);
  EXPECT_EQ(page.backlogTab(), s("Backlog (1)"));
  const QVariantMap card = page.sprints()->rows().first();
  EXPECT_EQ(card.value(s("itemsText")).toString(), s("1 Items"));
  EXPECT_EQ(card.value(s("dates")).toString(), s("02.03.2026"));
  // No item has points, so the text is empty and the progress lies below zero, which tells it
  // apart from a sprint at 0 percent.
  EXPECT_EQ(card.value(s("pointsText")).toString(), QString());
  EXPECT_LT(card.value(s("progress")).toDouble(), 0.0);
  // The imported card's item deleted: its card is offered again.
  const QString flyer = page.backlog()->rows().first().value(s("key")).toString();
  // Deleted through the service and not through the page, hence the rebuild that follows.
  runTask(page.model()->service()->deleteItem(kRoom, flyer));
  page.rebuild();
  ASSERT_EQ(page.cards().size(), 1);
  EXPECT_EQ(page.cards().first().toMap().value(s("id")).toString(), s("card_1"));
}

TEST_F(SprintServiceTest, TheEditorFindsTheStatesBacklogFirstThenTheModelsSprints) {
  const Sprint sprint = runTask(service->createSprint(kRoom, s("p1"), s("S1"), {}, std::nullopt, std::nullopt));
  SprintPlanningModel model(service.get(), kRoom, s("p1"), {});
  model.reload();
  SprintItemEditorController editor;
  editor.setModel(&model);
  // Another member's new backlog item, not read by the model yet: found from the state.
  putState(kRoom, kItemType, s("item_new"), R"({"title": "Neu", "planning_id": "p1"})", s("@bea:x"));
  // The model is not read again before this, so a hit can only come from the state.
  editor.setItemId(s("item_new"));
  ASSERT_TRUE(editor.findItem());
  EXPECT_EQ(editor.findItem()->title, s("Neu"));
  // An item in a sprint comes from the model's sprints; once the state holds it in the backlog
  // again, the state's version is found first.
  putState(kRoom, kItemType, s("item_planned"),
           (R"({"title": "Geplant", "allocations": [{"sprint_id": ")" + sprint.id.toStdString() +
            R"(", "minutes": 0}], "planning_id": "p1"})")
               .c_str(),
           kOwn);
  // Needed for the planned item: it has a share and is thus no backlog entry, so the editor
  // depends on what the model has read.
  model.reload();
  editor.setItemId(s("item_planned"));
  ASSERT_TRUE(editor.findItem());
  EXPECT_TRUE(editor.findItem()->isInSprint(sprint.id));
  // No reload follows. The model still holds the version called "Geplant" with its share, so the
  // new title proves that the state's backlog is asked first.
  putState(kRoom, kItemType, s("item_planned"), R"({"title": "Zurück", "allocations": [], "planning_id": "p1"})", kOwn);
  EXPECT_EQ(editor.findItem()->title, s("Zurück"));
  EXPECT_TRUE(editor.findItem()->allocations.isEmpty());
  // Gone from the state's backlog and from the model: not found.
  editor.setItemId(s("item_keins"));
  EXPECT_FALSE(editor.findItem());
  // Entries the state's backlog does not list and the model's sprints do not hold: not found.
  const struct {
    const char* key;
    const char* content;
  } unlisted[] = {
      {"item_p2", R"({"title": "Anderswo", "planning_id": "p2"})"},
      {"item_kaputt", R"({"title": ["kaputt"], "planning_id": "p1"})"},
      {"item_fremd", R"({"title": "Fremd", "allocations": [{"sprint_id": "sprint_unbekannt", "minutes": 0}],
          "planning_id": "p1"})"},
  };
  for (const auto& entry : unlisted) putState(kRoom, kItemType, s(entry.key), entry.content, s("@bea:x"));
  // Read again so that the items are not missed merely because the model is out of date.
  model.reload();
  for (const auto& entry : unlisted) {
    editor.setItemId(s(entry.key));
    EXPECT_FALSE(editor.findItem()) << entry.key;
  }
  // The found item is the one the backlog lists, field for field.
  editor.setItemId(s("item_planned"));
  const QList<SprintItem> backlog = service->loadBacklog(kRoom, s("p1"));
  const auto listed =
      std::find_if(backlog.cbegin(), backlog.cend(), [](const SprintItem& i) { return i.id == s("item_planned"); });
  // Stops here when the item is not listed, because the iterator is used below.
  ASSERT_NE(listed, backlog.cend());
  std::optional<SprintItem> found = editor.findItem();
  ASSERT_TRUE(found);
  // Without "created_at" the item counts as made at each read's time.
  EXPECT_GT(microsSinceEpoch(found->createdAt), microsSinceEpoch(listed->createdAt));
  // Set equal so that the comparison covers all the other fields. The two times differ for the
  // reason given above and would make it fail every time.
  found->createdAt = listed->createdAt;
  EXPECT_EQ(*found, *listed);
}

// The backlog follows the cached items change by change, and lists what the whole read lists: a
// forged deletion does not count, the creator's does, the own new item shows at once.
TEST_F(SprintServiceTest, TheBacklogFollowsEachChangeAsTheWholeReadDoes) {
  // At level 0 deletions are judged by who created the item.
  setOwnLevel(0);
  // The list under test, which is kept up to date from one change to the next.
  const auto titles = [this] {
    QStringList shown;
    for (const SprintItem& found : service->loadBacklog(kRoom, s("p1"))) shown << found.title;
    return shown.join(u' ');
  };
  // The reference: reads all items afresh and filters and sorts them, so any drift of the list
  // above shows as a difference.
  const auto wholeRead = [this] {
    QStringList shown;
    for (const SprintItem& found : backlogOf(service->loadItems(kRoom, s("p1")))) shown << found.title;
    return shown.join(u' ');
  };
  const QString bea = s("@bea:x");
  putState(kRoom, kItemType, s("item_a"),
           R"({"title": "A", "priority": "high", "created_by": "@bea:x", "created_at": "2026-01-01T10:00:00.000Z",
               "planning_id": "p1"})",
           bea);
  putState(kRoom, kItemType, s("item_b"),
           R"({"title": "B", "created_by": "@bea:x", "created_at": "2026-01-01T09:00:00.000Z", "planning_id": "p1"})",
           bea);
  putState(kRoom, kItemType, s("item_c"),
           R"({"title": "C", "priority": "high", "created_by": "@bea:x", "created_at": "2026-01-01T11:00:00.000Z",
               "planning_id": "p1"})",
           bea);
  // Priority goes before time: A and C are high and stand in the order of their creation, 10:00
  // and 11:00. B was made first, at 09:00, but has no priority and comes last.
  EXPECT_EQ(titles(), s("A C B"));
  // The steps build on each other and cannot be reordered. After C is lowered it still stands
  // before B, though B is two hours older, so an item without a priority sorts behind a low one.
  // Changes by another member count as well, as long as they are not deletions.
  const struct {
    const char* name;
    const char* key;
    const char* content;
    const char* sender;
    const char* backlog;
  } steps[] = {
      {"forged deletion", "item_a", R"({"deleted": true})", "@carl:x", "A C B"},
      {"into a sprint", "item_a",
       R"({"title": "A", "priority": "high", "allocations": [{"sprint_id": "s1", "minutes": 0}],
           "created_by": "@bea:x", "created_at": "2026-01-01T10:00:00.000Z", "planning_id": "p1"})",
       "@bea:x", "C B"},
      {"lower priority", "item_c",
       R"({"title": "C", "priority": "low", "created_by": "@bea:x", "created_at": "2026-01-01T11:00:00.000Z",
           "planning_id": "p1"})",
       "@carl:x", "C B"},
      {"the creator's deletion", "item_c", R"({"deleted": true})", "@bea:x", "B"},
      {"back from the sprint", "item_a",
       R"({"title": "A", "priority": "high", "allocations": [], "created_by": "@bea:x",
           "created_at": "2026-01-01T10:00:00.000Z", "planning_id": "p1"})",
       "@carl:x", "A B"},
  };
  for (const auto& step : steps) {
    // Asking for the list after each single step checks every change on its own, not just the end
    // result.
    putState(kRoom, kItemType, s(step.key), step.content, s(step.sender));
    EXPECT_EQ(titles(), s(step.backlog)) << step.name;
    EXPECT_EQ(wholeRead(), s(step.backlog)) << step.name;
  }
  // Made at the service's clock, at the start of the day: before B.
  runTask(service->createItem(kRoom, s("p1"), s("Neu")));
  EXPECT_EQ(titles(), s("A Neu B"));
  EXPECT_EQ(wholeRead(), s("A Neu B"));
}

// One item's shares and estimate, and the rows the editor must show for them.
struct ShareRowCase {
  const char* name;
  const char* allocations;
  double estimateMinutes;
  // Each row as "name:state:label:hours".
  QStringList rows;
};

class SprintShareRows : public SprintServiceTest, public ::testing::WithParamInterface<ShareRowCase> {};

TEST_P(SprintShareRows, OpenSprintsThenTheDoneOnesWithAShare) {
  const ShareRowCase& c = GetParam();
  // Puts a sprint with a chosen creation time, as the order of the open ones is part of what is
  // checked.
  const auto sprintNamed = [&](const char* id, const char* name, const char* status, const char* created) {
    putState(kRoom, kSprintType, s(id),
             (std::string(R"({"name":")") + name + R"(","status":")" + status + R"(","created_at":")" + created +
              R"(","planning_id":"p1"})")
                 .c_str(),
             kAdmin);
  };
  sprintNamed("sprint_a", "A", "active", "2026-01-01T10:00:00.000");
  sprintNamed("sprint_b", "B", "planning", "2026-01-02T10:00:00.000");
  // Created first, listed last: a done sprint follows the open ones.
  sprintNamed("sprint_c", "C", "done", "2025-12-31T10:00:00.000");
  // The estimate is cast to int because std::to_string of a double would write 360.000000.
  putState(kRoom, kItemType, s("item_x"),
           (std::string(R"({"title":"X","allocations":)") + c.allocations + R"(,"estimated_minutes":)" +
            std::to_string(static_cast<int>(c.estimateMinutes)) + R"(,"planning_id":"p1"})")
               .c_str(),
           kOwn);
  SprintPlanningModel model(service.get(), kRoom, s("p1"), {});
  model.reload();
  SprintItemEditorController editor;
  editor.setModel(&model);
  editor.setItemId(s("item_x"));
  ASSERT_TRUE(editor.found());
  // Label and hours are joined in as well, so each expected row fixes the sprint's status text and
  // the hours counted for it.
  QStringList rows;
  for (const QVariant& row : editor.sprintRows()) {
    const QVariantMap map = row.toMap();
    rows << map.value(s("name")).toString() + s(":") + map.value(s("state")).toString() + s(":") +
                map.value(s("label")).toString() + s(":") + map.value(s("hours")).toString();
  }
  EXPECT_EQ(rows, c.rows);
}

// A share of 0 minutes counts the item's whole estimate when it is the only one, so 360 minutes
// give "6h". Beside a second share it shows no hours, while 90 minutes of its own show as "1,5h".
// The done sprint is listed only in the case that has a share in it.
INSTANTIATE_TEST_SUITE_P(
    Rows, SprintShareRows,
    ::testing::Values(ShareRowCase{"NoShare", "[]", 360, {s("A:open:Aktiv:"), s("B:open:Planung:")}},
                      ShareRowCase{"OnlyShareCountsTheEstimate",
                                   R"([{"sprint_id":"sprint_a","minutes":0}])",
                                   360,
                                   {s("A:in:Aktiv:6h"), s("B:open:Planung:")}},
                      ShareRowCase{"OwnHoursAndASecondZeroShare",
                                   R"([{"sprint_id":"sprint_a","minutes":90},{"sprint_id":"sprint_b","minutes":0}])",
                                   360,
                                   {s("A:in:Aktiv:1,5h"), s("B:in:Planung:")}},
                      ShareRowCase{"ADoneSprintWithAShare",
                                   R"([{"sprint_id":"sprint_c","minutes":120}])",
                                   360,
                                   {s("A:open:Aktiv:"), s("B:open:Planung:"), s("C:done:Abgeschlossen:2h")}}),
    [](const ::testing::TestParamInfo<ShareRowCase>& info) { return std::string(info.param.name); });

// The sprint's detail over the model: the admin's menu by status, an item added into the sprint,
// the status cycle fed back into the model, a completion stopped by a refused write (the sprint
// stays active, the view stays, the model read again), then completed and deleted; a member sees
// no menu.
TEST_F(SprintServiceTest, TheDetailRunsTheLifecycleGuardedAndReadsTheModelAgain) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  const Sprint sprint = runTask(service->createSprint(kRoom, s("p1"), s("S1"), QString(), std::nullopt, std::nullopt));
  const SprintItem a = runTask(service->createItem(kRoom, s("p1"), s("A"), sprint.id));
  const SprintItem b = runTask(service->createItem(kRoom, s("p1"), s("B"), sprint.id));
  // Model and detail are held by pointers so that they can be destroyed before the service is
  // replaced near the end.
  auto model = std::make_unique<SprintPlanningModel>(service.get(), kRoom, s("p1"), QString());
  model->reload();
  auto detail = std::make_unique<SprintDetailController>();
  detail->setModel(model.get());
  detail->setSprintId(sprint.id);
  // The menu is compared by its values and not by its labels, which depend on the language.
  const auto values = [&detail] {
    QStringList shown;
    for (const QVariant& entry : detail->menuEntries()) shown << entry.toMap().value(s("value")).toString();
    return shown;
  };
  ASSERT_TRUE(detail->found());
  EXPECT_EQ(detail->title(), s("S1"));
  EXPECT_EQ(values(), (QStringList{s("start"), s("delete")}));
  EXPECT_EQ(detail->todoLabel(), s("Offen (2)"));
  EXPECT_EQ(detail->pointsLine(), QString());
  // No status cycle while the sprint is planned.
  EXPECT_FALSE(runTask(detail->runCycle(a.id)));
  // The steps have fixed numbers, 0 to start, 1 to complete and 2 to delete, and are no positions
  // in the menu: 2 still deletes when "delete" is the only entry left.
  EXPECT_TRUE(runTask(detail->runStep(0)));
  EXPECT_EQ(detail->status(), s("active"));
  EXPECT_EQ(values(), (QStringList{s("complete"), s("delete")}));
  EXPECT_TRUE(runTask(detail->runAddItem(s("C"))));
  EXPECT_EQ(detail->todoLabel(), s("Offen (3)"));
  // todo → doing → done → todo → doing → done, each step in the model and the state.
  const QStringList steps{s("doing"), s("done"), s("todo"), s("doing"), s("done")};
  for (const QString& step : steps) {
    EXPECT_TRUE(runTask(detail->runCycle(a.id)));
    EXPECT_EQ(itemStatusName(model->itemById(a.id)->status), step);
    EXPECT_EQ(stateOf(kItemType, a.id).at("status"), step.toStdString());
  }
  EXPECT_EQ(detail->doneLabel(), s("Erledigt (1)"));
  EXPECT_EQ(detail->doneItems()->rows().first().value(s("done")).toBool(), true);
  // B's release is refused: the sprint stays active and the view stays.
  failing.insert(b.id);
  int finished = 0;
  // Counts the signal that closes the view. It must stay at 0 after the failed completion and then
  // rise by one for the completion and one for the deletion.
  QObject::connect(detail.get(), &SprintDetailController::finished, [&finished] { ++finished; });
  EXPECT_FALSE(runTask(detail->runStep(1)));
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(detail->status(), s("active"));
  EXPECT_EQ(stateOf(kSprintType, sprint.id).at("status"), "active");
  EXPECT_TRUE(ui::SnackBarHost::instance().text().startsWith(s("Speichern fehlgeschlagen: ")))
      << ui::SnackBarHost::instance().text().toStdString();
  // What was written before the refusal shows: the model was read again.
  EXPECT_EQ(model->itemsInSprint(sprint.id).size(),
            static_cast<qsizetype>(service->itemsOfSprint(kRoom, s("p1"), sprint.id).size()));
  failing.clear();
  // The same step can simply be run again: the sprint is still active, and what was released
  // already does no harm.
  EXPECT_TRUE(runTask(detail->runStep(1)));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(detail->status(), s("done"));
  EXPECT_EQ(values(), QStringList{s("delete")});
  EXPECT_TRUE(stateOf(kItemType, b.id).at("allocations").empty());
  // The finished item keeps its share through the completion. It loses it only when the sprint is
  // deleted.
  EXPECT_EQ(stateOf(kItemType, a.id).at("allocations").size(), 1U);
  EXPECT_TRUE(runTask(detail->runStep(2)));
  EXPECT_EQ(finished, 2);
  // With the sprint gone the view stays usable: it reports nothing found and falls back to a
  // general title.
  EXPECT_FALSE(detail->found());
  EXPECT_EQ(detail->title(), s("Sprint"));
  EXPECT_EQ(stateOf(kSprintType, sprint.id).dump(), R"({"deleted":true})");
  EXPECT_TRUE(stateOf(kItemType, a.id).at("allocations").empty());

  // A member: no menu.
  const Sprint other = runTask(service->createSprint(kRoom, s("p1"), s("S2"), QString(), std::nullopt, std::nullopt));
  // Detail first, then the model it points to, then the service in setOwnLevel: each is destroyed
  // before the thing it uses.
  detail.reset();
  model.reset();
  setOwnLevel(0);
  SprintPlanningModel memberModel(service.get(), kRoom, s("p1"), QString());
  memberModel.reload();
  SprintDetailController member;
  member.setModel(&memberModel);
  member.setSprintId(other.id);
  // The sprint is found, so the empty menu comes from the missing right and not from a missing
  // sprint.
  ASSERT_TRUE(member.found());
  EXPECT_TRUE(member.menuEntries().isEmpty());
}

}  // namespace
}  // namespace diz::sprint::service_test
