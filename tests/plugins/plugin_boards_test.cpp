// The first-generation boards: the reading rule, ids and order, the moves of their entries
// between channels (on a state door that can refuse one write) and the agenda's flows on an
// installed account.

#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "chatlist_fixture.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/board_service.h"
#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/boards/plugin_board.h"
#include "run_task.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace diz::plugins {
namespace {

using chatlist::testing::roomOf;

// Checks the boards in two layers. The MoveStateEntries cases call moveStateEntries directly on a
// MemoryState, whose door() supplies the read and the write, so that chosen writes can fail and
// the accepted ones are counted. The Boards cases go through AgendaService on the fixture's
// account: board configs are planted with putState and read back through the service or the
// account's room state access. In the move case setStateDoor puts the entries in a MemoryState
// while the configs stay in the account. Service calls that write are coroutines, which runTask
// drives to their end before results are compared.
QString s(const char* text) { return QString::fromUtf8(text); }

// Room state in memory; a write to a key in `refused` fails as a vault refusal would.
struct MemoryState {
  // Keyed by slot(), "room|type"; the inner map goes from state key to content.
  QHash<QString, backend::StateContentMap> rooms;
  // Holds "room|state key" without the type, so "!y|e3" refuses that key in the room for every
  // type.
  QSet<QString> refused;
  // Counts accepted writes only: a refusal throws before the increment, and put() goes past it.
  int writes = 0;

  static QString slot(const QString& room, const QString& type) { return room + s("|") + type; }
  // Both closures capture this object, so it has to stay alive and in place for as long as the
  // door is used.
  StateDoor door() {
    // A room or type never written yields an empty map, not an error.
    return {[this](const QString& room, const QString& type) { return rooms.value(slot(room, type)); },
            [this](QString room, QString type, QString key, Json content) -> QCoro::Task<void> {
              // Thrown before anything changes, so a refused write leaves the earlier content as
              // it was.
              if (refused.contains(room + s("|") + key)) throw StateError(s("Bereich ist zu"));
              ++writes;
              // Clearing arrives here as a write of {}: the key stays in the map, which is how
              // at() can tell a cleared entry from one that never existed.
              rooms[slot(room, type)][key] = std::move(content);
              co_return;
            }};
  }
  // Plants content directly, past the refusals and the count, so a test's starting state never
  // shows up in its numbers.
  void put(const char* room, const char* type, const char* key, const char* content) {
    rooms[slot(s(room), s(type))][s(key)] = Json::parse(content);
  }
  // Gives the content as serialised text, so comparisons cover the whole entry: "{}" is an entry
  // that was cleared, "none" a key never written.
  std::string at(const char* room, const char* type, const char* key) const {
    const backend::StateContentMap map = rooms.value(slot(s(room), s(type)));
    return map.contains(s(key)) ? map.value(s(key)).dump() : std::string("none");
  }
};

const char* kEntry = "com.diz.agenda.eintrag";

// Moves the entries of board b1. The filter and the transform come from the same scope, so the
// board id written is the one already there and moved content arrives unchanged.
MoveCounts move(MemoryState& state, const char* from, const char* to) {
  const MoveScope scope{PluginBoard{s("b1"), s("Agenda"), s(from), 0, Json::object()}, s(from), {}};
  return testing::runTask(moveStateEntries(state.door(), entriesNaming("brett_id")(scope), s(to), s("!space"),
                                           s(kEntry), s(from), settingBoardId("brett_id")(scope)));
}

// The entry matches the filter, so the zeros come from the rooms being equal. Treated like other
// moves, the entry would be found at the target and then cleared at the source, which here is its
// only copy.
TEST(MoveStateEntries, EqualRoomsReadAndWriteNothing) {
  MemoryState state;
  state.put("!x", kEntry, "e1", R"({"brett_id":"b1"})");
  EXPECT_EQ(move(state, "!x", "!x"), (MoveCounts{0, 0, 0}));
  EXPECT_EQ(state.writes, 0);
}

// Five keys, one for each case: "mine" is plainly moved, "there" is already at the target,
// "emptyThere" meets a cleared entry, and "other" and "cleared" are passed over without being
// counted.
TEST(MoveStateEntries, RejectedAndClearedEntriesStayAndTheTargetWins) {
  MemoryState state;
  state.put("!x", kEntry, "mine", R"({"brett_id":"b1","titel":"A"})");
  state.put("!x", kEntry, "other", R"({"brett_id":"b2"})");
  state.put("!x", kEntry, "cleared", R"({})");
  state.put("!x", kEntry, "there", R"({"brett_id":"b1","titel":"alt"})");
  state.put("!y", kEntry, "there", R"({"brett_id":"b1","titel":"neu"})");
  // A cleared entry at the target counts as a free place, so the source's content is written over
  // it and counted as moved.
  state.put("!y", kEntry, "emptyThere", R"({})");
  state.put("!x", kEntry, "emptyThere", R"({"brett_id":"b1"})");
  const MoveCounts counts = move(state, "!x", "!y");
  // In the order moved, already there, failed: 2 are "mine" and "emptyThere", 1 is "there".
  EXPECT_EQ(counts, (MoveCounts{2, 1, 0}));
  EXPECT_EQ(counts.text(), s("2 verschoben, 1 schon da, 0 fehlgeschlagen"));
  EXPECT_EQ(state.at("!y", kEntry, "mine"), R"({"brett_id":"b1","titel":"A"})");
  EXPECT_EQ(state.at("!x", kEntry, "mine"), "{}");
  EXPECT_EQ(state.at("!x", kEntry, "other"), R"({"brett_id":"b2"})") << "another board's entry stays";
  EXPECT_EQ(state.at("!y", kEntry, "other"), "none");
  EXPECT_EQ(state.at("!y", kEntry, "cleared"), "none");
  EXPECT_EQ(state.at("!y", kEntry, "there"), R"({"brett_id":"b1","titel":"neu"})") << "the target wins";
  // The source is cleared although its "alt" was not taken over; the entry then lives on in one
  // room only.
  EXPECT_EQ(state.at("!x", kEntry, "there"), "{}");
  EXPECT_EQ(state.at("!y", kEntry, "emptyThere"), R"({"brett_id":"b1"})");
}

// A move is two writes, the copy to the target and then the clearing of the source. "stuck" fails
// at the second write, "stuckThere" needs only the clearing and fails there too, and "free" passes
// both.
TEST(MoveStateEntries, ACopyThatCannotBeClearedAtTheSourceCountsAsFailed) {
  MemoryState state;
  state.put("!x", kEntry, "stuck", R"({"brett_id":"b1","titel":"A"})");
  state.put("!x", kEntry, "stuckThere", R"({"brett_id":"b1","titel":"B"})");
  state.put("!y", kEntry, "stuckThere", R"({"brett_id":"b1","titel":"B2"})");
  state.put("!x", kEntry, "free", R"({"brett_id":"b1","titel":"C"})");
  // The refusals name the source room, so the copies into !y still go through.
  state.refused = {s("!x|stuck"), s("!x|stuckThere")};
  const MoveCounts counts = move(state, "!x", "!y");
  EXPECT_EQ(counts.text(), s("1 verschoben, 0 schon da, 2 fehlgeschlagen"));
  EXPECT_EQ(state.at("!y", kEntry, "stuck"), R"({"brett_id":"b1","titel":"A"})");
  EXPECT_EQ(state.at("!x", kEntry, "stuck"), R"({"brett_id":"b1","titel":"A"})") << "the copy that stays";
  EXPECT_EQ(state.at("!x", kEntry, "free"), "{}");
  // Once the source can be cleared, a second run finishes the move.
  state.refused.clear();
  // Both stuck entries are now found at the target, so they count as already there, not as moved.
  // "free" is {} at the source and is not counted again.
  EXPECT_EQ(move(state, "!x", "!y").text(), s("0 verschoben, 2 schon da, 0 fehlgeschlagen"));
  EXPECT_EQ(state.at("!x", kEntry, "stuck"), "{}");
}

// Filter and transform get different scopes here: entries of b1 are picked but written with the id
// "neu", while the other field, "rest", is carried along untouched.
TEST(MoveStateEntries, TheTransformWritesTheBoardId) {
  MemoryState state;
  state.put("!x", kEntry, "e", R"({"brett_id":"b1","rest":1})");
  const MoveScope board{PluginBoard{s("b1"), s("Agenda"), s("!x"), 0, Json::object()}, s("!x"), {}};
  const EntryTransform transform =
      settingBoardId("brett_id")(MoveScope{PluginBoard{s("neu"), {}, {}, 0, Json::object()}, s("!x"), {}});
  testing::runTask(moveStateEntries(state.door(), entriesNaming("brett_id")(board), s("!y"), s("!s"), s(kEntry),
                                    s("!x"), transform));
  EXPECT_EQ(state.at("!y", kEntry, "e"), R"({"brett_id":"neu","rest":1})");
}

// An agenda service whose moves run on the memory state; its config lives in the installed
// account's real room state access.
class Boards : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.ownPowerLevel = 100;
    // Only this full id is in the mirror. The short "!x" used as a target in other cases names no
    // known room, which suffices where no channel name is looked up.
    backend::DizRoom x = roomOf(s("!x:example.org"));
    x.name = s("Kanal X");
    graph->roomMirror().replaceRooms({space, x});
    noState(kSpace, agenda::kAgendaConfigType);
  }
  // Has to yield the same service on each call: the move case sets the state door through one call
  // and moves the board through the next.
  agenda::AgendaService& service() { return agenda::AgendaService::of(*graph); }
  const QString kSpace = s("!space:example.org");
};

// For a row that is not listed, name and order are fillers and are never compared.
struct ReadCase {
  const char* key;
  const char* content;
  bool listed;
  const char* name;
  int order;
};

// The rows pin how odd content is read: 2.7 is cut to 2, a missing or non-text name becomes
// "Agenda", only a real true in "deleted" hides a board (the text "true" does not), and an empty
// object or an array is no board.
TEST_F(Boards, TheReadingRule) {
  const ReadCase cases[] = {
      {"a", R"({"name":"Eins","ziel_id":"!x","order":2.7})", true, "Eins", 2},
      {"b", R"({"ziel_id":"!x"})", true, "Agenda", 0},
      {"c", R"({})", false, "", 0},
      {"d", R"({"deleted":true})", false, "", 0},
      {"e", R"({"name":"Fünf","deleted":false,"order":-1})", true, "Fünf", -1},
      {"f", R"({"name":"Sechs","deleted":"true"})", true, "Sechs", 0},
      {"g", R"([1,2])", false, "", 0},
      {"h", R"({"name":7,"ziel_id":3})", true, "Agenda", 0},
  };
  for (const ReadCase& c : cases) putState(kSpace, agenda::kAgendaConfigType, s(c.key), c.content);
  QHash<QString, PluginBoard> byId;
  QStringList order;
  for (const PluginBoard& board : service().loadBoards(kSpace)) {
    byId.insert(board.id, board);
    order.append(board.id);
  }
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(byId.contains(s(c.key)), c.listed);
    if (!c.listed) continue;
    EXPECT_EQ(byId.value(s(c.key)).name, s(c.name));
    EXPECT_EQ(byId.value(s(c.key)).order, c.order);
  }
  EXPECT_EQ(byId.value(s("h")).targetId, QString());
  // e has -1, then b, f and h share 0 and follow each other by key, then a with 2.
  EXPECT_EQ(order, (QStringList{s("e"), s("b"), s("f"), s("h"), s("a")})) << "ascending by order";
  EXPECT_EQ(service().findBoard(kSpace, s("a"))->targetId, s("!x"));
  EXPECT_FALSE(service().findBoard(kSpace, s("d")));
}

TEST_F(Boards, IdsOrdersAndTheChannelLine) {
  const QRegularExpression pattern(s("^[0-9a-z]+_[0-9a-f]{4}$"));
  QSet<QString> ids;
  for (int i = 0; i < 50; ++i) {
    const QString id = newBoardId();
    EXPECT_TRUE(pattern.match(id).hasMatch()) << id.toStdString();
    ids.insert(id);
  }
  // The set drops duplicates, so a repeated id among the 50 would make it smaller.
  EXPECT_EQ(ids.size(), 50);
  putState(kSpace, agenda::kAgendaConfigType, s("a"), R"({"name":"A","ziel_id":"!x","order":0})");
  putState(kSpace, agenda::kAgendaConfigType, s("b"), R"({"name":"B","ziel_id":"!x","order":5})");
  // The boards present have the orders 0 and 5; the new one gets 2, their count, and not 6.
  const PluginBoard made = testing::runTask(service().createBoard(kSpace, true, s("Neu"), s("!x:example.org")));
  EXPECT_EQ(made.order, 2) << "the number of boards, whatever their orders";
  const PluginBoard next = testing::runTask(service().createBoard(kSpace, true, s("Noch"), s("!x:example.org")));
  EXPECT_EQ(next.order, 3) << "the pending write of the first counts";
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, agenda::kAgendaConfigType, made.id)->dump(),
            R"({"name":"Neu","ziel_id":"!x:example.org","order":2})");
  // The language holds for the whole process, so it is put back below, or later tests would run in
  // English.
  const ui::AppLanguage language = ui::currentLanguage();
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(service().channelSubtitle(made), s("Kanal: Kanal X"));
  // A channel the mirror does not know is shown by its bare id.
  EXPECT_EQ(service().channelSubtitle(PluginBoard{s("z"), s("Z"), s("!unbekannt:hs"), 0, Json::object()}),
            s("Kanal: !unbekannt:hs"));
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(service().channelSubtitle(made), s("Channel: Kanal X"));
  ui::setCurrentLanguage(language);
  EXPECT_THROW(testing::runTask(service().createBoard(kSpace, false, s("Bereich"), s("sektion"))), StateError);
}

// A refused entry does not stop its own type: e1, e2, e4 and e5 are moved around e3. It does stop
// the move before the next type and before the board's config is changed.
TEST_F(Boards, AMoveThatFailsMidTypeSaysSoAndARerunFinishesIt) {
  putState(kSpace, agenda::kAgendaConfigType, s("b1"), R"({"name":"Agenda","ziel_id":"!x","order":0})");
  MemoryState items;
  for (const char* key : {"e1", "e2", "e3", "e4", "e5"}) items.put("!x", kEntry, key, R"({"brett_id":"b1"})");
  items.put("!x", "com.diz.agenda.notiz", "n1", R"({"brett_id":"b1"})");
  // The refusal is at the target this time, so the copy itself fails and e3 exists only at the
  // source.
  items.refused.insert(s("!y|e3"));
  service().setStateDoor(items.door());
  try {
    testing::runTask(service().moveBoard(kSpace, s("b1"), true, s("!y")));
    FAIL() << "the move should have failed";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(),
              s("Umzug unvollständig (4 verschoben, 0 schon da, 1 fehlgeschlagen) — die Agenda bleibt, wo sie ist."));
  }
  EXPECT_EQ(items.at("!x", kEntry, "e3"), R"({"brett_id":"b1"})");
  EXPECT_EQ(items.at("!y", kEntry, "e1"), R"({"brett_id":"b1"})");
  EXPECT_EQ(items.at("!y", "com.diz.agenda.notiz", "n1"), "none") << "the second type is not touched";
  EXPECT_EQ(service().findBoard(kSpace, s("b1"))->targetId, s("!x")) << "the config keeps the old channel";

  items.refused.clear();
  // The entries moved before are {} at the source, so only e3 and the note are left to move; after
  // them the config is pointed to the new channel.
  testing::runTask(service().moveBoard(kSpace, s("b1"), true, s("!y")));
  EXPECT_EQ(items.at("!y", kEntry, "e3"), R"({"brett_id":"b1"})");
  EXPECT_EQ(items.at("!x", kEntry, "e3"), "{}");
  EXPECT_EQ(items.at("!y", "com.diz.agenda.notiz", "n1"), R"({"brett_id":"b1"})");
  EXPECT_EQ(service().findBoard(kSpace, s("b1"))->targetId, s("!y"));

  // To the channel it hangs on: nothing written.
  const int writes = items.writes;
  testing::runTask(service().moveBoard(kSpace, s("b1"), true, s("!y")));
  EXPECT_EQ(items.writes, writes);
}

TEST_F(Boards, NotFoundPlaceCheckAndDelete) {
  try {
    testing::runTask(service().moveBoard(kSpace, s("weg"), true, s("!y")));
    FAIL();
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), s("Agenda nicht gefunden"));
  }
  try {
    // Wrong in two ways, an unknown board and a target that is no channel; the message shows which
    // check comes first.
    testing::runTask(service().moveBoard(kSpace, s("weg"), false, s("sektion")));
    FAIL();
  } catch (const StateError& error) {
    EXPECT_TRUE(error.message().startsWith(s("Eine Agenda gehört an einen Kanal."))) << "checked before the lookup";
  }
  putState(kSpace, agenda::kAgendaConfigType, s("b1"), R"({"name":"Agenda","ziel_id":"!x","order":0})");
  testing::runTask(service().deleteBoard(kSpace, s("b1")));
  // Deleting replaces the whole config with a marker, which the reading rule then leaves out of
  // loadBoards.
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, agenda::kAgendaConfigType, s("b1"))->dump(),
            R"({"deleted":true})");
  EXPECT_TRUE(service().loadBoards(kSpace).isEmpty());
}

}  // namespace
}  // namespace diz::plugins
