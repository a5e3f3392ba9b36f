// The personal board's record and store over parts the tests hold: the record's key orders and
// readings, the ids, the default columns only after a read that found no board, the refusal
// while nothing was read, the due date through every write, the clean-ups (started without
// waiting by the deletions, awaited by the removal), the missing notes room, the upload whose
// card went meanwhile, and a failed save kept unsaved.

#include "plugins/kanban/personal/personal_kanban_store.h"
#include "plugins/kanban/kanban_records.h"

#include "backend/base/json.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "dev_log_capture.h"
#include "run_task.h"

#include <QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace diz::kanban::personal_store_test {
namespace {

using backend::testing::DevLogCapture;
using testing::runTask;
using testing::StartedTask;

// Runs the store without a controller over a World, whose plain fields play the account record,
// the notes room and the media. storeOver turns a World into the store's parts; a test arranges
// the World, runs a store task to its end with runTask, and compares the store's own view with
// what reached the World. Changes are refused until a read has succeeded, so most store tests
// begin with load(). Clean-ups started by deletions go on after the task has ended, and the gate
// in World holds them back until a test lets them run. The record tests check the JSON form alone.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kNotesRoom = s("!notes:x");
// The sender of the uploads made here; whether a message is from this user decides if its file is
// released.
const QString kOwn = s("@anna:x");
// The same text as the due date of "k1" in storedBoard(), so a date can be compared after reading
// and after writing.
const QString kDue = s("2026-03-01T10:00:00.000Z");

// Turns a caught exception into its text. The DizError branch stands first so that its message()
// is used rather than what(). The pointer must not be null, and an exception of neither kind
// passes through to the caller.
std::string errorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DizError& e) {
    return e.message().toStdString();
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Lists the keys in the order the Json iterates them. The expected "columns", "cards", "labels" is
// not alphabetical, so the check holds only while the record keeps the order in which its keys
// were inserted.
std::vector<std::string> keysOf(const Json& map) {
  std::vector<std::string> keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
  return keys;
}

// What the store did, and the world it met.
struct World {
  // What a read returns and a good save replaces; empty means an account without a record.
  std::optional<Json> stored;
  bool readFails = false;
  bool writeFails = false;
  // Counts only the saves that went through.
  int writes = 0;
  std::optional<QString> room = kNotesRoom;
  bool sendGivesNoId = false;
  // Runs while the file is on its way (before the send answers).
  std::function<void()> whileSending;
  int sent = 0;
  // One entry for each send that was tried, also when it gives no id.
  QList<Json> sentExtras;
  // By event id. A redacted message stays here and is only marked.
  std::map<QString, backend::DizMessage> messages;
  // Event ids whose redaction throws; they do not turn up in redacted.
  std::set<QString> failingRedactions;
  QStringList redacted;
  QStringList reasons;
  QStringList released;
  // Closed: every fetch of a message waits until it opens.
  std::shared_ptr<bool> gateOpen = std::make_shared<bool>(true);
  // The clock stands still until a test moves it, so ids made one after another meet the same
  // microsecond.
  qint64 micros = 1700000000000000;
};

backend::DizMessage fileMessage(const QString& eventId, const QString& sender) {
  backend::DizMessage message;
  message.eventId = eventId;
  message.senderId = sender;
  message.media = backend::MessageMedia{QUrl(s("mxc://x/") + eventId)};
  return message;
}

// The parts hold the World by reference, so it must outlive the store and any clean-up the store
// has started. Fields changed after this call take effect on the next use of a part.
std::unique_ptr<PersonalKanbanStore> storeOver(World& world) {
  PersonalKanbanStore::Parts parts;
  parts.readBoard = [&world]() -> QCoro::Task<std::optional<Json>> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    if (world.readFails) throw StateError(s("Konto-Daten nicht lesbar"));
    // A copy: the task's result is moved out of what co_return names.
    std::optional<Json> stored = world.stored;
    co_return stored;
  };
  parts.writeBoard = [&world](Json record) -> QCoro::Task<void> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // Fails before anything is counted or stored, so the World keeps the last good record.
    if (world.writeFails) throw StateError(s("Server antwortet nicht"));
    ++world.writes;
    world.stored = std::move(record);
  };
  parts.notesRoom = [&world]() -> QCoro::Task<std::optional<QString>> {
    std::optional<QString> room = world.room;
    co_return room;
  };
  parts.sending.sendFile = [&world](QString, backend::OutgoingAttachment,
                                    Json extra) -> QCoro::Task<std::optional<QString>> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // The hook runs after the send has begun and before it has an id, the gap in which a card can
    // be deleted under its upload.
    if (world.whileSending) world.whileSending();
    world.sentExtras.append(extra);
    if (world.sendGivesNoId) co_return std::nullopt;
    // Counts up first, so the first file gets "$sent1". A send without an id has already returned
    // and leaves the counter alone.
    const QString id = s("$sent") + QString::number(++world.sent);
    // The message is filed as the user's own, so a later clean-up can find it and release its
    // file.
    world.messages[id] = fileMessage(id, kOwn);
    co_return id;
  };
  parts.fetchEvent = [&world](QString, QString eventId) -> QCoro::Task<std::optional<backend::DizMessage>> {
    // Holds its own share of the flag while it waits. The wait sleeps in short steps instead of
    // blocking, so the event loop and the test go on meanwhile.
    const std::shared_ptr<bool> gate = world.gateOpen;
    while (!*gate) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    const auto found = world.messages.find(eventId);
    if (found == world.messages.end()) co_return std::nullopt;
    backend::DizMessage message = found->second;
    co_return message;
  };
  parts.redact = [&world](QString, QString eventId, std::optional<QString> reason) -> QCoro::Task<void> {
    // Refuses before anything is recorded or marked.
    if (world.failingRedactions.count(eventId)) throw StateError(s("Redaktion abgelehnt"));
    world.redacted.append(eventId);
    // A missing reason is recorded as an empty string, which keeps this list in step with
    // redacted.
    world.reasons.append(reason.value_or(QString()));
    world.messages[eventId].isRedacted = true;
    co_return;
  };
  parts.releaseStoredMedia = [&world](QUrl uri) -> QCoro::Task<void> {
    world.released.append(uri.toString());
    co_return;
  };
  parts.ownUserId = [] { return std::optional<QString>(kOwn); };
  parts.nowMicros = [&world] { return world.micros; };
  return std::make_unique<PersonalKanbanStore>(std::move(parts));
}

// A stored board: "Offen" with two cards (the first due, with an attachment), "Fertig" empty,
// one label on the first card.
Json storedBoard() {
  // Columns and cards are listed against their order values, "c1" has no colour and "k2" has
  // neither labels nor a due date, so reading this board takes both sorting and filling in.
  return Json::parse(R"({
    "columns": [{"id": "c2", "name": "Fertig", "color": 4278190335, "order": 1},
                {"id": "c1", "name": "Offen", "order": 0}],
    "cards": [{"id": "k2", "title": "Zwei", "column_id": "c1", "order": 1},
              {"id": "k1", "title": "Eins", "description": "d", "column_id": "c1", "order": 0,
               "label_ids": ["l1"], "due_date": "2026-03-01T10:00:00.000Z",
               "attachments": [{"event_id": "$old", "name": "plan.pdf", "msgtype": "m.file"}]}],
    "labels": [{"id": "l1", "name": "Druck", "color": 4294198070}]
  })");
}

class PersonalKanbanStoreTest : public ::testing::Test {
 protected:
  // A read that fails throws out of runTask here. The ASSERT ends only this helper, not the
  // calling test.
  void load() {
    runTask(store->loadOnce());
    ASSERT_TRUE(store->known());
  }
  // Declared before the store and so destroyed after it, as the store's parts refer to it.
  World world;
  std::unique_ptr<PersonalKanbanStore> store = storeOver(world);
};

// Missing keys take defaults. The stored lists run against their order values, so the expected
// first entries, "c1" and "k1", show that reading sorts.
TEST(PersonalKanbanRecords, WritesEveryKeyInItsOrderAndReadsWhatIsMissing) {
  PersonalKanbanBoard board = PersonalKanbanBoard::fromJson(storedBoard());
  EXPECT_EQ(keysOf(board.toJson()), (std::vector<std::string>{"columns", "cards", "labels"}));
  ASSERT_EQ(board.columns.size(), 2);
  EXPECT_EQ(board.columns[0].id, s("c1")) << "sorted by order";
  EXPECT_EQ(board.columns[0].color, 0xFF6366F1u) << "a column without colour";
  EXPECT_EQ(keysOf(board.columns[0].toJson()), (std::vector<std::string>{"id", "name", "color", "order"}));
  ASSERT_EQ(board.cards.size(), 2);
  EXPECT_EQ(board.cards[0].id, s("k1"));
  EXPECT_EQ(keysOf(board.cards[1].toJson()),
            (std::vector<std::string>{"id", "title", "description", "column_id", "order", "label_ids", "due_date",
                                      "attachments"}));
  EXPECT_TRUE(board.cards[1].labelIds.isEmpty()) << "a card without label ids";
  // A card without a due date still writes the key, with null, so the set of keys is the same for
  // every card.
  EXPECT_TRUE(board.cards[1].toJson().at("due_date").is_null());
  EXPECT_EQ(board.cards[0].dueDate, kDue);
  EXPECT_EQ(board.cards[0].toJson().at("due_date"), Json(kDue.toStdString()));
  EXPECT_EQ(keysOf(board.labels[0].toJson()), (std::vector<std::string>{"id", "name", "color"}));
  EXPECT_EQ(keysOf(attachmentEntry(s("$e"), s("a.png"), true)),
            (std::vector<std::string>{"event_id", "name", "msgtype"}));
  EXPECT_EQ(attachmentEntry(s("$e"), s("a.png"), true).at("msgtype"), "m.image");
  EXPECT_EQ(attachmentEntry(s("$e"), s("a.txt"), false).at("msgtype"), "m.file");

  // A record without "labels", and a due date that does not parse.
  const PersonalKanbanBoard bare = PersonalKanbanBoard::fromJson(
      Json::parse(R"({"columns": [{"id": "c"}], "cards": [{"id": "k", "due_date": "bald"}]})"));
  // "bald" is a string, so its type is right; as it is no date, the card reads as having none and
  // the rest of the board is kept.
  EXPECT_TRUE(bare.labels.isEmpty());
  EXPECT_EQ(bare.columns[0].name, QString());
  EXPECT_FALSE(bare.cards[0].dueDate.has_value());
}

// A missing optional key is filled in, but a wrong type anywhere, or a card without an id, throws
// for the whole record. A single bad entry is thus not dropped silently, where the next save would
// lose it for good.
TEST(PersonalKanbanRecords, AKeyOfAWrongTypeFailsTheWholeRead) {
  const char* const broken[] = {
      R"({"columns": [{"id": 7}]})",
      R"({"columns": [{"id": "c", "order": "1"}]})",
      R"({"columns": [{"id": "c"}], "cards": [{"title": "ohne id"}]})",
      R"({"columns": [{"id": "c"}], "cards": [{"id": "k", "label_ids": "l1"}]})",
      R"({"columns": [{"id": "c"}], "labels": {"id": "l"}})",
      R"({"columns": [{"id": "c"}], "cards": [{"id": "k", "attachments": ["$e"]}]})",
      R"(["kein", "Objekt"])",
  };
  for (const char* record : broken) {
    EXPECT_THROW(PersonalKanbanBoard::fromJson(Json::parse(record)), PersonalKanbanFormatError) << record;
  }
}

// A board without columns counts as new even when a record exists, so both cases end with the same
// three columns and one save.
TEST_F(PersonalKanbanStoreTest, ANewAccountGetsTheDefaultColumnsSavedAtOnce) {
  struct Case {
    const char* what;
    std::optional<Json> stored;
  };
  const Case cases[] = {
      {"no record", std::nullopt},
      {"a record whose columns were all deleted", Json::parse(R"({"columns": [], "cards": [], "labels": []})")},
  };
  for (const Case& each : cases) {
    // Each case has its own World and store, so the counts start at zero and the fixture's store
    // stays unread for the check after the loop.
    World fresh;
    fresh.stored = each.stored;
    std::unique_ptr<PersonalKanbanStore> own = storeOver(fresh);
    runTask(own->loadOnce());
    runTask(own->ensureDefaultColumns());
    ASSERT_EQ(own->columns().size(), 3) << each.what;
    // The default columns have fixed ids, not ones made from the clock, and their orders run from
    // 0 to 2.
    const QList<PersonalKanbanColumn> expected = {{s("col_0"), s("Offen"), 0xFF6366F1, 0},
                                                  {s("col_1"), s("In Arbeit"), 0xFFF59E0B, 1},
                                                  {s("col_2"), s("Erledigt"), 0xFF10B981, 2}};
    EXPECT_EQ(own->columns(), expected) << each.what;
    EXPECT_EQ(fresh.writes, 1) << each.what;
    EXPECT_EQ(fresh.stored->at("columns").size(), 3u) << each.what;
    EXPECT_EQ(own->revision(), 1) << each.what;
  }
  // A stored board keeps its columns.
  world.stored = storedBoard();
  load();
  runTask(store->ensureDefaultColumns());
  EXPECT_EQ(world.writes, 0);
  EXPECT_EQ(store->columns().first().name, s("Offen"));
}

// Walks through the three states: the read fails, each kind of change listed is refused with the
// same text, and a second load reads the board after all.
TEST_F(PersonalKanbanStoreTest, AFailedReadRefusesEveryChangeUntilARetryReadsTheBoard) {
  world.stored = storedBoard();
  world.readFails = true;
  // Must exist before the failing read to catch the line it logs.
  const DevLogCapture log;
  EXPECT_THROW(runTask(store->loadOnce()), StateError);
  EXPECT_FALSE(store->known());
  EXPECT_EQ(store->loadError(), s("Konto-Daten nicht lesbar"));
  EXPECT_TRUE(log.contains(s("PersonalKanban load error: Konto-Daten nicht lesbar")));
  // Functions rather than tasks, so each change starts only when the loop calls it, after the
  // failed read. The wrappers drop the results, which gives them all one type.
  const std::function<QCoro::Task<void>()> changes[] = {
      [&]() -> QCoro::Task<void> { co_await store->ensureDefaultColumns(); },
      [&]() -> QCoro::Task<void> { co_await store->addCard(s("c1"), s("Neu")); },
      [&]() -> QCoro::Task<void> { co_await store->addColumn(s("Neu"), 0xFF000000); },
      [&]() -> QCoro::Task<void> { co_await store->addLabel(s("Neu"), 0xFF000000); },
      [&]() -> QCoro::Task<void> { co_await store->moveCard(s("k1"), s("c2")); },
      [&]() -> QCoro::Task<void> { co_await store->deleteColumn(s("c1")); },
      [&]() -> QCoro::Task<void> {
        co_await store->addAttachment(s("k1"), backend::OutgoingAttachment{QByteArray("x"), s("a.txt")}, false);
      },
  };
  for (const auto& change : changes) {
    try {
      runTask(change());
      ADD_FAILURE() << "a change went through before the board was read";
    } catch (...) {
      EXPECT_EQ(errorOf(std::current_exception()), kBoardNotReadText.toStdString());
    }
  }
  EXPECT_EQ(world.writes, 0) << "the stored board is never written over";
  // Nothing was uploaded either: addAttachment is refused before it sends, so no file is left in
  // the room without a card.
  EXPECT_EQ(world.sent, 0);
  world.readFails = false;
  // The first loadOnce failed, so this one reads again instead of keeping the failure.
  load();
  EXPECT_EQ(store->loadError(), QString());
  EXPECT_EQ(store->cards().size(), 2);
}

// An id is a prefix and the clock's microseconds, and an order is the number of items already in
// the same place.
TEST_F(PersonalKanbanStoreTest, NewItemsTakeTheirPrefixAndTheMicrosecondsAndTheirOrders) {
  world.stored = storedBoard();
  load();
  const PersonalKanbanCard card = runTask(store->addCard(s("c1"), s("Drei")));
  EXPECT_EQ(card.id, s("card_1700000000000000"));
  // "c1" already holds "k1" and "k2" with orders 0 and 1, so the new card comes third.
  EXPECT_EQ(card.order, 2);
  EXPECT_FALSE(card.dueDate.has_value());
  const PersonalKanbanCard next = runTask(store->addCard(s("c2"), s("Vier")));
  // The clock still shows 1700000000000000, which the first card used, so this id takes the next
  // number.
  EXPECT_EQ(next.id, s("card_1700000000000001")) << "never twice in a run";
  // Orders are counted per column; "c2" was empty.
  EXPECT_EQ(next.order, 0);
  world.micros = 1800000000000000;
  EXPECT_EQ(runTask(store->addColumn(s("Später"), 0xFF3B82F6)).id, s("col_1800000000000000"));
  EXPECT_EQ(store->columns().last().order, 2);
  // The column just took 1800000000000000, so the label gets one more: the last number used is
  // shared by all prefixes.
  EXPECT_EQ(runTask(store->addLabel(s("Eilig"), 0xFFEF4444)).id, s("label_1800000000000001"));
  EXPECT_EQ(world.writes, 4);
  EXPECT_EQ(store->revision(), 4);
}

// The cards carry no order of their own. Column "b" holds three cards before the move, so "m" gets
// order 3 and comes last there, while its position in the stored list stays the first.
TEST_F(PersonalKanbanStoreTest, AMovedCardTakesTheTargetCountAndKeepsItsPlaceInTheList) {
  world.stored = Json::parse(R"({"columns": [{"id": "a", "order": 0}, {"id": "b", "order": 1}],
    "cards": [{"id": "m", "column_id": "a"}, {"id": "b1", "column_id": "b"}, {"id": "b2", "column_id": "b"},
              {"id": "b3", "column_id": "b"}]})");
  load();
  runTask(store->moveCard(s("m"), s("b")));
  EXPECT_EQ(store->cards().first().id, s("m"));
  EXPECT_EQ(store->cards().first().columnId, s("b"));
  EXPECT_EQ(store->cards().first().order, 3);
  EXPECT_EQ(world.writes, 1);
  // An unknown card changes and writes nothing.
  runTask(store->moveCard(s("nope"), s("a")));
  EXPECT_EQ(world.writes, 1);
}

// The writes run one after another on the same store, so each starts from the card the former one
// left. After every one the date of "k1" is looked up in the written record, not in memory.
TEST_F(PersonalKanbanStoreTest, TheDueDateGoesThroughEveryWrite) {
  world.stored = storedBoard();
  load();
  const std::pair<const char*, std::function<QCoro::Task<void>()>> writes[] = {
      {"move", [&]() -> QCoro::Task<void> { co_await store->moveCard(s("k1"), s("c2")); }},
      {"update",
       [&]() -> QCoro::Task<void> {
         PersonalKanbanCard edited = *store->card(s("k1"));
         edited.title = s("Neu");
         // The edited copy comes without a date, yet the written card must still have it:
         // updateCard does not let a caller's copy clear the due date.
         edited.dueDate.reset();
         co_await store->updateCard(edited);
       }},
      {"toggle label", [&]() -> QCoro::Task<void> { co_await store->toggleCardLabel(s("k1"), s("l1")); }},
      {"delete label", [&]() -> QCoro::Task<void> { co_await store->deleteLabel(s("l1")); }},
      {"add card", [&]() -> QCoro::Task<void> { co_await store->addCard(s("c1"), s("X")); }},
      {"add attachment",
       [&]() -> QCoro::Task<void> {
         co_await store->addAttachment(s("k1"), backend::OutgoingAttachment{QByteArray("x"), s("a.txt")}, false);
       }},
      {"remove attachment", [&]() -> QCoro::Task<void> { co_await store->removeAttachment(s("k1"), s("$old")); }},
  };
  for (const auto& [what, write] : writes) {
    // Only growth is checked, as what matters is that the record examined below was really written
    // by this step.
    const int before = world.writes;
    runTask(write());
    EXPECT_GT(world.writes, before) << what;
    const Json& cards = world.stored->at("cards");
    const auto k1 = std::find_if(cards.begin(), cards.end(), [](const Json& card) { return card.at("id") == "k1"; });
    ASSERT_NE(k1, cards.end()) << what;
    EXPECT_EQ(k1->at("due_date"), Json(kDue.toStdString())) << what;
  }
}

// Closing the gate stops each clean-up at its first fetch. That separates the deletion's own save,
// which must be finished by then, from the redactions, which may come only after the gate opens.
TEST_F(PersonalKanbanStoreTest, DeletionsStartTheCleanUpWithoutWaitingAndTheRemovalWaitsForIt) {
  world.stored = Json::parse(R"({"columns": [{"id": "a"}, {"id": "b", "order": 1}],
    "cards": [{"id": "k1", "column_id": "a", "attachments": [{"event_id": "$1"}, {"event_id": "$2"}]},
              {"id": "k2", "column_id": "b", "attachments": [{"event_id": "$3"}]},
              {"id": "k3", "column_id": "b", "attachments": [{"event_id": "$4"}, {"name": "ohne id"}]},
              {"id": "k4", "column_id": "b", "label_ids": ["l"], "attachments": [{"event_id": "$5"}]}],
    "labels": [{"id": "l"}]})");
  for (const char* id : {"$1", "$2", "$3", "$4", "$5"}) world.messages[s(id)] = fileMessage(s(id), kOwn);
  // Someone else's file on the user's card: its message is redacted, but its file is not released.
  world.messages[s("$4")].senderId = s("@other:x");
  load();

  // The card: saved while the clean-up still waits.
  *world.gateOpen = false;
  // Returns although the gate is shut. A deletion that waited for its clean-up could not finish
  // here.
  runTask(store->deleteCard(s("k1")));
  EXPECT_FALSE(store->card(s("k1")).has_value());
  EXPECT_EQ(world.writes, 1);
  EXPECT_TRUE(world.redacted.isEmpty()) << "the deletion did not wait for the clean-up";
  *world.gateOpen = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.redacted.size() == 2; }, 5000));
  EXPECT_EQ(world.redacted, (QStringList{s("$1"), s("$2")}));
  EXPECT_EQ(world.reasons, (QStringList{QString(), QString()})) << "redacted without a reason";
  EXPECT_EQ(world.released, (QStringList{s("mxc://x/$1"), s("mxc://x/$2")}));

  // The column: its cards in the same save, all their attachments cleaned up, a failure logged.
  world.redacted.clear();
  world.released.clear();
  // The first of the column's three attachments with an id fails, so the loop over them is seen to
  // go on to the others.
  world.failingRedactions = {s("$3")};
  const DevLogCapture log;
  *world.gateOpen = false;
  runTask(store->deleteColumn(s("b")));
  EXPECT_EQ(world.writes, 2);
  EXPECT_TRUE(store->cards().isEmpty());
  EXPECT_EQ(world.stored->at("columns").size(), 1u);
  EXPECT_TRUE(world.stored->at("cards").empty());
  EXPECT_TRUE(world.redacted.isEmpty());
  *world.gateOpen = true;
  // Of "$3", "$4" and "$5" the first is refused, so two redactions are all that can come. The
  // entry without an event id is passed over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.redacted.size() == 2; }, 5000))
      << world.redacted.join(QLatin1Char(',')).toStdString() << " " << log.lines().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(world.redacted, (QStringList{s("$4"), s("$5")}));
  // "$3" is the user's own as well, but its redaction failed, and a file is not released while its
  // message still stands.
  EXPECT_EQ(world.released, QStringList{s("mxc://x/$5")}) << "only the own upload's file is released";
  EXPECT_TRUE(log.contains(s("PersonalKanban: Anhang-Cleanup fehlgeschlagen: Redaktion abgelehnt")));
}

TEST_F(PersonalKanbanStoreTest, RemovingAnAttachmentTakesItOffTheCardThenWaitsForItsCleanUp) {
  world.stored = storedBoard();
  world.messages[s("$old")] = fileMessage(s("$old"), kOwn);
  load();
  // The clean-up is part of this task, so the lists can be compared at once, with no wait in the
  // event loop.
  runTask(store->removeAttachment(s("k1"), s("$old")));
  EXPECT_TRUE(store->card(s("k1"))->attachments.isEmpty());
  EXPECT_TRUE(world.stored->at("cards")[0].at("attachments").empty());
  EXPECT_EQ(world.redacted, QStringList{s("$old")});
  EXPECT_EQ(world.released, QStringList{s("mxc://x/$old")});
  // A failing clean-up is only logged.
  world.messages[s("$x")] = fileMessage(s("$x"), kOwn);
  world.failingRedactions = {s("$x")};
  EXPECT_NO_THROW(runTask(store->removeAttachment(s("k1"), s("$x"))));
}

// Label "l1" sits on both cards. Taking it off them and out of the label list must be one save, or
// a record in between could name a label that no longer exists.
TEST_F(PersonalKanbanStoreTest, DeletingALabelTakesItOffEveryCardInOneSave) {
  world.stored = Json::parse(R"({"columns": [{"id": "a"}], "cards": [{"id": "k1", "column_id": "a",
    "label_ids": ["l1", "l2"]}, {"id": "k2", "column_id": "a", "label_ids": ["l1"]}],
    "labels": [{"id": "l1"}, {"id": "l2"}]})");
  load();
  runTask(store->deleteLabel(s("l1")));
  EXPECT_EQ(world.writes, 1);
  EXPECT_EQ(world.stored->at("labels").size(), 1u);
  EXPECT_EQ(world.stored->at("cards")[0].at("label_ids"), Json::parse(R"(["l2"])"));
  // The emptied list is written as [] and the key stays.
  EXPECT_EQ(world.stored->at("cards")[1].at("label_ids"), Json::array());
  // The first toggle adds the label the card lacks, the second takes it off again.
  runTask(store->toggleCardLabel(s("k2"), s("l2")));
  EXPECT_EQ(store->card(s("k2"))->labelIds, QStringList{s("l2")});
  runTask(store->toggleCardLabel(s("k2"), s("l2")));
  EXPECT_TRUE(store->card(s("k2"))->labelIds.isEmpty());
}

// The sent message carries the id of its card, while the card keeps only the short entry with
// event id, name and type.
TEST_F(PersonalKanbanStoreTest, AnAttachmentGoesIntoTheNotesRoomTaggedWithItsCard) {
  world.stored = storedBoard();
  load();
  // The last argument marks a picture, which makes the entry's type "m.image".
  runTask(store->addAttachment(s("k2"), backend::OutgoingAttachment{QByteArray("img"), s("foto.jpg")}, true));
  ASSERT_EQ(world.sentExtras.size(), 1);
  EXPECT_EQ(world.sentExtras[0], Json::parse(R"({"com.diz.personal.kanban_attachment": "k2"})"));
  ASSERT_EQ(store->card(s("k2"))->attachments.size(), 1);
  EXPECT_EQ(store->card(s("k2"))->attachments[0], attachmentEntry(s("$sent1"), s("foto.jpg"), true));
  EXPECT_EQ(world.writes, 1);

  struct Refusal {
    const char* what;
    std::function<void()> arrange;
    QString text;
  };
  const Refusal refusals[] = {
      {"no notes room", [&] { world.room.reset(); }, kNoStorageRoomText},
      {"no event id", [&] { world.sendGivesNoId = true; }, s("Upload fehlgeschlagen")},
  };
  for (const Refusal& refusal : refusals) {
    // Both settings are restored for each case. Otherwise the room removed by the first would make
    // the second fail with the wrong text.
    world.room = kNotesRoom;
    world.sendGivesNoId = false;
    refusal.arrange();
    const int sent = world.sent;
    try {
      runTask(store->addAttachment(s("k2"), backend::OutgoingAttachment{QByteArray("x"), s("b.txt")}, false));
      ADD_FAILURE() << refusal.what;
    } catch (...) {
      EXPECT_EQ(errorOf(std::current_exception()), refusal.text.toStdString()) << refusal.what;
    }
    // Holds for both refusals: the first never sends, and the second returns before the counter
    // goes up.
    EXPECT_EQ(world.sent, sent) << refusal.what;
    EXPECT_EQ(store->card(s("k2"))->attachments.size(), 1) << refusal.what;
  }
  // Without the notes room an attachment cannot be opened either.
  world.room.reset();
  EXPECT_FALSE(runTask(store->fetchAttachmentEvent(s("$sent1"))).has_value());
  world.room = kNotesRoom;
  EXPECT_TRUE(runTask(store->fetchAttachmentEvent(s("$sent1"))).has_value());
  world.messages[s("$sent1")].isRedacted = true;
  // The message is still there but marked as redacted, which counts as gone.
  EXPECT_FALSE(runTask(store->fetchAttachmentEvent(s("$sent1"))).has_value());
}

// The upload must look for its card again after the send. When the card has gone meanwhile, the
// file just sent is on no card, so the store cleans it up itself and reports the error.
TEST_F(PersonalKanbanStoreTest, AFileSentToACardDeletedMeanwhileIsRedactedAndReleased) {
  world.stored = storedBoard();
  load();
  // Kept outside the hook because the deletion started there is still running when the hook
  // returns; it is finished further down.
  std::optional<StartedTask<void>> gone;
  world.whileSending = [&] { gone.emplace(store->deleteCard(s("k2"))); };
  try {
    runTask(store->addAttachment(s("k2"), backend::OutgoingAttachment{QByteArray("x"), s("spät.txt")}, false));
    ADD_FAILURE() << "the add went through";
  } catch (...) {
    EXPECT_EQ(errorOf(std::current_exception()), "Karte nicht gefunden.");
  }
  EXPECT_EQ(world.redacted, QStringList{s("$sent1")});
  // This clean-up gives a reason, unlike the one after a deletion, which redacts without any.
  EXPECT_EQ(world.reasons, QStringList{s("com.diz.plugin.cleanup")});
  EXPECT_EQ(world.released, QStringList{s("mxc://x/$sent1")});
  // Waits for the deletion's own save, so that the record read next is the final one.
  ASSERT_TRUE(gone && gone->finish());
  EXPECT_EQ(world.stored->dump().find("\"k2\""), std::string::npos);
  EXPECT_FALSE(world.stored->dump().find("$sent1") != std::string::npos) << "no card lists it";
}

// A failed save does not undo the change. Memory runs ahead of the record, and unsaved() says so
// until a write succeeds.
TEST_F(PersonalKanbanStoreTest, AFailedSaveIsPassedOnAndTheBoardStaysUnsavedUntilWritten) {
  world.stored = storedBoard();
  load();
  world.writeFails = true;
  const DevLogCapture log;
  EXPECT_THROW(runTask(store->addCard(s("c1"), s("Neu"))), StateError);
  EXPECT_TRUE(log.contains(s("PersonalKanban save error: Server antwortet nicht")));
  EXPECT_TRUE(store->unsaved());
  // The revision counts good saves only, so it stays at 0 here and becomes 1 after the write
  // below.
  EXPECT_EQ(store->revision(), 0);
  EXPECT_EQ(store->cards().size(), 3) << "the change stays in memory";
  // The next opening writes it again.
  world.writeFails = false;
  // On a board already read, loadOnce writes the unsaved state instead of reading. Reading would
  // bring back the two stored cards and lose the third.
  runTask(store->loadOnce());
  EXPECT_FALSE(store->unsaved());
  EXPECT_EQ(world.writes, 1);
  EXPECT_EQ(world.stored->at("cards").size(), 3u);
  EXPECT_EQ(store->revision(), 1);
}

}  // namespace
}  // namespace diz::kanban::personal_store_test
