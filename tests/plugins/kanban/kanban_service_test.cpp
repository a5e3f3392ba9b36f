// The account's kanban service over an installed account whose state cache the tests fill: the
// readers through one state read, the order numbers, the delete right with forged creators and
// tombstones, the attachment chain, and what every deletion writes and redacts, in which order.

#include "plugins/kanban/kanban_service.h"

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_key_ring.h"
#include "backend/vault/vault_ring_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "dev_log_capture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/creator_guard.h"
#include "plugins/framework/history/record_fold.h"
#include "run_task.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace diz::kanban::service_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using testing::runTask;
using testing::StartedTask;

QString s(const char* text) { return QString::fromUtf8(text); }

const QString kRoom = s("!space:example.org");
const QString kAnna = s("@anna:x");
const QString kAdmin = s("@admin:x");

// What the service did to the room, in order.
struct Journal {
  // Entries read "write <key> <json>", "failed <key>", "sent <id> <json>" or "redact <id>
  // <reason>". Media releases go to `released` instead, so a test can't tell from here whether a
  // file went before or after a step.
  QStringList steps;
  // State keys whose write fails; keys whose write is taken but never reaches the state.
  std::set<QString> failing;
  // The write still shows up in `steps` and its caller sees success; what is left out is the
  // putState after it. That is how a test holds the room's state behind what the service believes
  // it wrote.
  std::set<QString> swallowed;
  // The messages the room holds, by event id.
  std::map<QString, backend::DizMessage> messages;
  QStringList released;
  // Counts uploads and numbers their event ids, the first being "$file1". Tests that name "$file2"
  // in advance rely on the order of uploads within the test.
  int sent = 0;
};

// Turns a held exception into the bare text the tests compare. The pointer must hold an exception,
// since std::rethrow_exception has no defined behaviour on a null one; an exception of neither
// caught type leaves this function again.
std::string errorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DizError& e) {
    return e.message().toStdString();
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Runs the real service over the graph's state while the outside world is replaced by the
// callbacks from parts(). Those log into `journal`, and a write that succeeds goes back into the
// state through putState, so the service's next read sees its own change. Members of the room are
// played with card(), which sets the sender freely.
class KanbanServiceTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const QString& type : {kCardType, kColumnType, kLabelType, s("com.diz.kanban.board")}) noState(kRoom, type);
    // Ends with a service built at level 100, so a test that says nothing about levels may delete
    // cards of others and write columns, labels and boards.
    setOwnLevel(100);
  }
  void TearDown() override {
    // The service was built from the graph's state access, rooms facade and shared permissions, so
    // it is destroyed before the base class does its own clean-up.
    service.reset();
    ChatListAccountTest::TearDown();
  }
  // Sets the level in both places it is held, the room mirror's entry and the power levels event,
  // so the two agree. It also replaces the service: whatever the old one remembered of creators or
  // attachment lists is gone after this call, which some tests depend on.
  void setOwnLevel(int level) {
    backend::DizRoom room = roomOf(kRoom);
    room.ownPowerLevel = level;
    room.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({room});
    // For level 0 this gives
    // {"users":{"@ich:example.org":0,"@admin:x":50},"state_default":50,"events":{"com.diz.kanban.card":0}}.
    // Cards can thus be written at level 0, while the other kanban types fall under the default of
    // 50. Members not listed, such as @anna:x and @bernd:x, have level 0.
    const std::string levels = R"({"users":{")" + kOwn.toStdString() + R"(":)" + std::to_string(level) +
                               R"(,"@admin:x":50},"state_default":50,"events":{"com.diz.kanban.card":0}})";
    putState(kRoom, s("m.room.power_levels"), QString(), levels.c_str(), kAdmin);
    service = std::make_unique<KanbanService>(graph->roomStateAccess(), graph->roomsFacade(),
                                              plugins::AccountPlugins::of(*graph).sharedPermissions(), parts());
  }
  // The callbacks capture the fixture and share its journal and clock, so a second service built
  // from a new set goes on with the same messages, file numbers and time.
  KanbanService::Parts parts() {
    KanbanService::Parts made;
    made.ownUserId = [] { return std::optional<QString>(kOwn); };
    // The clock moves on by 1000 before it answers, so no two readings are equal and ids made from
    // it differ. The first reading is 1'700'000'000'001'000.
    made.nowMicros = [this] { return m_micros += 1000; };
    // A write lands in the room's state as the server confirmed it.
    made.writeState = [this](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
      // One turn of the event loop, as a write that waits for the vault.
      co_await QCoro::sleepFor(std::chrono::milliseconds(2));
      const QString step = s("write ") + key + s(" ") + toQString(content.dump());
      // Checked before the write is logged, so a refused write appears as "failed card_2" and not
      // as "write card_2 ...", and the state keeps its former content.
      if (journal.failing.count(key)) {
        journal.steps.append(s("failed ") + key);
        throw DizError(s("abgelehnt"));
      }
      journal.steps.append(step);
      if (journal.swallowed.count(key)) co_return;
      // The content goes in just as the service handed it over, with the own user as sender.
      // Sealing happens in card() and in the arrive helper, not here.
      putState(roomId, type, key, content.dump().c_str(), kOwn);
    };
    made.sendFile = [this](QString, backend::OutgoingAttachment file,
                           Json extra) -> QCoro::Task<std::optional<QString>> {
      // The upload suspends here before it has an id. A test can therefore start it, change the
      // card, and then let it finish against the changed room.
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      const QString id = s("$file") + QString::number(++journal.sent);
      backend::DizMessage message;
      message.eventId = id;
      message.roomId = kRoom;
      message.senderId = kOwn;
      // `extra` arrives with the tag the service adds for the card; the file name joins it, and
      // the whole becomes the content of the held message, so a later clean-up can read the tag
      // back through fetchEvent.
      extra["body"] = toStdString(file.fileName);
      message.content = extra;
      message.media = backend::MessageMedia{QUrl(s("mxc://hs/") + id.mid(1))};
      journal.messages[id] = message;
      journal.steps.append(s("sent ") + id + s(" ") + toQString(extra.dump()));
      co_return id;
    };
    made.fetchEvent = [this](QString, QString eventId) -> QCoro::Task<std::optional<backend::DizMessage>> {
      const auto found = journal.messages.find(eventId);
      // An id the room does not hold gives an empty result rather than an error, as for "$gone" in
      // the clean-up test.
      if (found == journal.messages.end()) co_return std::nullopt;
      co_return std::as_const(found->second);
    };
    made.redact = [this](QString, QString eventId, QString reason) -> QCoro::Task<void> {
      // `failing` serves event ids as well as state keys. A refused redaction leaves no step
      // behind, so tests recognise it by the log line and by the file that was not released.
      if (journal.failing.count(eventId)) throw DizError(s("nicht erlaubt"));
      journal.steps.append(s("redact ") + eventId + s(" ") + reason);
      // The message stays in the map and is merely marked, so fetching it again yields a redacted
      // message and not an empty result.
      journal.messages[eventId].isRedacted = true;
      co_return;
    };
    made.releaseStoredMedia = [this](QUrl uri) -> QCoro::Task<void> {
      journal.released.append(uri.toString());
      co_return;
    };
    return made;
  }
  // Places a card as `sender` wrote it. The sender and the "created_by" inside `fields` are
  // independent, which is what lets a test forge a creator. `fields` must be valid JSON, as
  // Json::parse throws otherwise.
  void card(const char* key, const char* sender, const char* fields) {
    putState(kRoom, kCardType, s(key), sealedIfOn(s(key), Json::parse(fields)).dump().c_str(), s(sender));
  }
  // The room's vault on and its ring open: the cards the members' syncs bring are sealed.
  void sealCards() {
    putState(kRoom, s("com.diz.vault"), QString(), R"({"enabled":true,"current_kid":"k1"})");
    // The kid "k1" and the 32 bytes must match the vault event above and the values in sealedIfOn;
    // with a different key the ring could not open what card() seals.
    backend::VaultKeyRing ring;
    ring.keys.insert(s("k1"), QByteArray(32, 'K'));
    ring.currentKid = s("k1");
    runTask(graph->vaultRingStore().storeRing(kRoom, ring));
    // From here on card() seals what it places. Cards put into the room earlier would stay plain,
    // so this belongs before the first card.
    sealedCards = true;
  }
  Json sealedIfOn(const QString& key, const Json& fields) const {
    if (!sealedCards) return fields;
    return backend::encryptStateContent(fields, kCardType, QByteArray(32, 'K'), s("k1"), kRoom, key);
  }
  void followBoardSteps();
  // Adds a message to the room without logging a step. `taggedCard` names the card the file claims
  // to belong to; a null pointer leaves the tag out altogether.
  void message(const char* id, const char* sender, const char* taggedCard) {
    backend::DizMessage held;
    held.eventId = s(id);
    held.roomId = kRoom;
    held.senderId = s(sender);
    Json content{{"msgtype", "m.file"}, {"body", "x.pdf"}};
    if (taggedCard) content[kAttachmentKey] = taggedCard;
    held.content = content;
    held.media = backend::MessageMedia{QUrl(s("mxc://hs/") + s(id).mid(1))};
    journal.messages[s(id)] = held;
  }
  // Gives the content as text, or "none" where the state has no such entry. Comparing the dump
  // checks the order of the fields along with their values.
  std::string stored(const QString& type, const QString& key) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kRoom, type, key);
    return content ? content->dump() : std::string("none");
  }
  // Besides listing titles in the order the service returns them, the call makes the service take
  // note of the cards' creators. Several tests call it for that effect before they change a card.
  QStringList titles(const QString& board = s("b")) {
    QStringList list;
    for (const KanbanCard& c : service->loadKanbanCards(kRoom, board)) list.append(c.title);
    return list;
  }
  // Runs the task to its end and returns the error text. "allowed" means that no exception came
  // out; it does not prove that the work inside succeeded, as a failed redaction that is just
  // logged shows.
  std::string refusalOf(QCoro::Task<void> task) {
    try {
      runTask(std::move(task));
    } catch (...) {
      return errorOf(std::current_exception());
    }
    return "allowed";
  }

  Journal journal;
  std::unique_ptr<KanbanService> service;
  // Microseconds. It belongs to the fixture and not to the service, so ids do not repeat when a
  // test replaces the service.
  qint64 m_micros = 1'700'000'000'000'000;
  bool sealedCards = false;
};

TEST_F(KanbanServiceTest, DefaultColumnsCardsAndTheirOrderNumbers) {
  // The ids come from the board id and the position, "col_b_0" to "col_b_2", and not from the
  // clock. The first card below therefore still gets the clock's first reading.
  runTask(service->createDefaultKanbanColumns(kRoom, s("b")));
  EXPECT_EQ(stored(kColumnType, s("col_b_0")), R"({"name":"Offen","color":4284704497,"order":0,"board_id":"b"})");
  EXPECT_EQ(stored(kColumnType, s("col_b_1")), R"({"name":"In Arbeit","color":4294286859,"order":1,"board_id":"b"})");
  EXPECT_EQ(stored(kColumnType, s("col_b_2")), R"({"name":"Erledigt","color":4279286145,"order":2,"board_id":"b"})");

  const KanbanCard first = runTask(service->createKanbanCard(kRoom, s("b"), s("col_b_0"), s("Plakat")));
  const KanbanCard second = runTask(service->createKanbanCard(kRoom, s("b"), s("col_b_0"), s("Flyer")));
  EXPECT_EQ(first.order, 0);
  EXPECT_EQ(second.order, 1);
  EXPECT_EQ(first.id, s("card_1700000000001000"));
  EXPECT_EQ(first.createdAt.time.timeSpec(), Qt::LocalTime) << "written without a zone";
  // The expected creation time is taken from the returned card, since its text depends on the time
  // zone of the machine. What is checked is that the stored text and the returned value agree.
  EXPECT_EQ(stored(kCardType, first.id),
            R"({"title":"Plakat","description":"","column_id":"col_b_0","order":0,"assignee_id":null,)"
            R"("due_date":null,"estimated_minutes":0,"label_ids":[],"created_by":"@ich:example.org","created_at":")" +
                recordTimeText(first.createdAt).toStdString() +
                R"(","deleted":false,"board_id":"b","attachments":[]})");

  // Into its own column: to the end, itself counted; into another: after what is there.
  runTask(service->moveKanbanCard(kRoom, first.id, s("col_b_0")));
  // The column holds orders 0 and 1, the card itself being the 0, so it goes to 2. The other card
  // keeps its 1; nothing is renumbered.
  EXPECT_EQ(service->cardOf(kRoom, first.id)->order, 2);
  runTask(service->moveKanbanCard(kRoom, second.id, s("col_b_2")));
  EXPECT_EQ(service->cardOf(kRoom, second.id)->order, 0);
  EXPECT_EQ(service->cardOf(kRoom, second.id)->columnId, s("col_b_2"));
  EXPECT_EQ(service->loadKanbanCardsInColumn(kRoom, s("b"), s("col_b_0")).size(), 1);

  const KanbanColumn added = runTask(service->createKanbanColumn(kRoom, s("b"), 0xFF000000, s("Test")));
  // The three default columns have 0, 1 and 2, so the new one comes after them, and the loaded
  // list follows these numbers.
  EXPECT_EQ(added.order, 3);
  QStringList names;
  for (const KanbanColumn& column : service->loadKanbanColumns(kRoom, s("b"))) names.append(column.name);
  EXPECT_EQ(names, (QStringList{s("Offen"), s("In Arbeit"), s("Erledigt"), s("Test")}));
  const KanbanLabel label = runTask(service->createKanbanLabel(kRoom, s("b"), 0xFFEF4444, s("Dringend")));
  // The colour is stored as a decimal number with the alpha byte included: 0xFFEF4444 is
  // 4293870660.
  EXPECT_EQ(stored(kLabelType, label.id), R"({"name":"Dringend","color":4293870660,"board_id":"b"})");
}

TEST_F(KanbanServiceTest, AMalformedCardIsSkippedWithOneLineAndTheBoardStillShows) {
  card("card_1", "@anna:x", R"({"title":"Gut","column_id":"c","board_id":"b","created_by":"@anna:x"})");
  card("card_2", "@anna:x", R"({"title":["kaputt"],"column_id":"c","board_id":"b"})");
  // The capture has to exist before the first read, because the skipped card is reported then. The
  // second read proves that the line is not repeated on each load.
  const backend::testing::DevLogCapture log;
  EXPECT_EQ(titles(), (QStringList{s("Gut")}));
  EXPECT_EQ(titles(), (QStringList{s("Gut")}));
  EXPECT_EQ(log.lines().count(s("[Kanban] Eintrag card_2 übersprungen: \"title\" ist kein Text")), 1)
      << log.lines().join(s("\n")).toStdString();
}

TEST_F(KanbanServiceTest, TheDeleteRightByLevelAndByTheCreatorThisClientTook) {
  // At level 0 moderation is out of the picture, so a deletion can be allowed only on account of
  // the creator.
  setOwnLevel(0);
  card("card_own", "@ich:example.org",
       R"({"title":"Meine","column_id":"c","board_id":"b","created_by":"@ich:example.org"})");
  card("card_anna", "@anna:x", R"({"title":"Annas","column_id":"c","board_id":"b","created_by":"@anna:x"})");
  card("card_forged", "@anna:x",
       R"({"title":"Untergeschoben","column_id":"c","board_id":"b","created_by":"@ich:example.org"})");
  card("card_unread", "@anna:x", R"({"title":"Ungelesen","column_id":"c","board_id":"b","created_by":"@anna:x"})");
  // This read is where the service takes the creators. It must come before the rewrite of card_own
  // below, or that rewrite would be the first thing the service sees of the card.
  ASSERT_EQ(titles().size(), 4);
  // The own card got its creator: a later rewrite naming someone else changes nothing.
  card("card_own", "@anna:x", R"({"title":"Meine","column_id":"c","board_id":"b","created_by":"@anna:x"})");
  const std::string refused = kDeleteRightText.toStdString();
  // The room's levels would let this member write any card event, and the fake write checks no
  // level. The refusal therefore comes from the service itself.
  EXPECT_EQ(refusalOf(service->deleteKanbanCard(kRoom, s("card_anna"))), refused);
  EXPECT_EQ(refusalOf(service->deleteKanbanCard(kRoom, s("card_forged"))), refused) << "created_by names the reader";
  // An unknown card gets the same text as a card of someone else.
  EXPECT_EQ(refusalOf(service->deleteKanbanCard(kRoom, s("card_missing"))), refused);
  EXPECT_TRUE(journal.steps.isEmpty()) << "nothing written or redacted before the refusal";
  EXPECT_EQ(refusalOf(service->deleteKanbanCard(kRoom, s("card_own"))), "allowed");
  EXPECT_EQ(stored(kCardType, s("card_own")), R"({"deleted":true})");

  // The call also brings in a fresh service that has read no cards, so here the level alone
  // decides.
  setOwnLevel(50);
  EXPECT_EQ(refusalOf(service->deleteKanbanCard(kRoom, s("card_anna"))), "allowed") << "a moderator";
  setOwnLevel(0);
  // No titles() call precedes this deletion. Even so the card counts as someone else's, since its
  // event was sent by @anna:x.
  EXPECT_EQ(refusalOf(service->deleteKanbanCard(kRoom, s("card_unread"))), refused) << "a service new to the room";
}

TEST_F(KanbanServiceTest, ATombstoneCountsOnlyFromTheCreatorOrAModerator) {
  card("card_1", "@anna:x", R"({"title":"Eins","column_id":"c","board_id":"b","created_by":"@anna:x"})");
  card("card_2", "@anna:x", R"({"title":"Zwei","column_id":"c","board_id":"b","created_by":"@anna:x"})");
  card("card_3", "@anna:x", R"({"title":"Drei","column_id":"c","board_id":"b","created_by":"@anna:x"})");
  // Lets the service take @anna:x as creator of the three cards. Without this read the edit below
  // would be its first sight of card_1.
  ASSERT_EQ(titles().size(), 3);
  // Every member moves and edits every card.
  card("card_1", "@bernd:x", R"({"title":"Eins!","column_id":"c","board_id":"b","created_by":"@bernd:x"})");
  ASSERT_TRUE(titles().contains(s("Eins!")));
  // @bernd:x is at level 0 and did not create the card, although his edit wrote his name into
  // "created_by". For card_2 the sender's level of 50 is enough, and for card_3 the sender is the
  // creator.
  card("card_1", "@bernd:x", R"({"deleted":true})");
  card("card_2", "@admin:x", R"({"deleted":true})");
  card("card_3", "@anna:x", R"({"deleted":true})");
  EXPECT_EQ(titles(), (QStringList{s("Eins!")})) << "a member's tombstone of another's card leaves it as last taken";
  // A card this client made counts as its own before any read: a tombstone right after stays out.
  const KanbanCard made = runTask(service->createKanbanCard(kRoom, s("b"), s("c"), s("Neu")));
  // Placed without a titles() call in between, so the service can know the creator only from
  // having made the card itself.
  card(made.id.toUtf8().constData(), "@bernd:x", R"({"deleted":true})");
  EXPECT_EQ(titles(), (QStringList{s("Eins!"), s("Neu")}));
  // Another service on the same account, new to the room, never shows a tombstone it has nothing for.
  service = std::make_unique<KanbanService>(graph->roomStateAccess(), graph->roomsFacade(),
                                            plugins::AccountPlugins::of(*graph).sharedPermissions(), parts());
  // The state now holds tombstones for the four cards. The earlier service could show two of them
  // from what it had taken; this one has nothing to fall back on.
  EXPECT_TRUE(titles().isEmpty());
}

TEST_F(KanbanServiceTest, AfterEachChangeTheBoardsAreWhatAWholeReadMakesOfTheRoom) { followBoardSteps(); }

// The same changes in a room whose vault is on: the guard follows the cards as the vault opened
// them, card by card, and the boards are what a whole read makes of the room.
TEST_F(KanbanServiceTest, InARoomWithItsVaultOnTheOpenedCardsAreFollowedCardByCard) {
  sealCards();
  followBoardSteps();
}

// Applies a series of changes and after each compares the service, which keeps results between
// loads, with a comparison guard that goes through the room's cards anew. The steps build on one
// another, so moving or dropping one changes what the later ones meet and what the final lists
// should be.
void KanbanServiceTest::followBoardSteps() {
  const auto content = [](const char* title, const char* column, const char* board, int order, const char* by) {
    return Json{{"title", title},
                {"column_id", column},
                {"order", order},
                {"created_by", by},
                {"board_id", board},
                {"created_at", "2025-01-01T10:00:00.000Z"},
                {"label_ids", Json::array()}};
  };
  card("card_1", "@anna:x", content("Eins", "c", "b", 0, "@anna:x").dump().c_str());
  card("card_2", "@anna:x", content("Zwei", "c", "b", 1, "@anna:x").dump().c_str());
  card("card_3", "@anna:x", content("Drei", "d", "b", 0, "@anna:x").dump().c_str());
  card("card_4", "@anna:x", content("Vier", "d", "b", 0, "@anna:x").dump().c_str());
  card("card_5", "@bernd:x", content("Fünf", "c", "x", 0, "@bernd:x").dump().c_str());
  // A card without a column: it is in the state but on no board, and the final list for "b" leaves
  // it out.
  card("card_6", "@bernd:x", content("Ohne Spalte", "", "b", 0, "@bernd:x").dump().c_str());
  // One card as a sync brings it: the room's other cards keep their versions.
  const auto arrive = [this](const char* key, const char* sender, const Json& fields) {
    graph->stateCache().applyStateEvents(
        kRoom, {backend::FetchedStateEvent{kCardType, s(key), s(sender), sealedIfOn(s(key), fields),
                                           QDateTime::currentDateTimeUtc()}});
  };
  // The whole read: a guard of its own that followed every read of the room's cards.
  plugins::CreatorGuard whole(s("Kanban"));
  const auto wholeRead = [&](const QString& board) {
    backend::RoomStateAccess& state = graph->roomStateAccess();
    const std::optional<Json> levels = state.readState(kRoom, s("m.room.power_levels"), QString());
    // Looks the level up in the power levels read just now, so a raised member counts from the
    // next read on. `levels` is captured by reference and must outlive the follow() call.
    const auto levelOf = [&levels](const QString& userId) { return plugins::memberLevelIn(levels, userId); };
    return cardsOfBoard(whole.follow(kRoom, state.readStatesWithSender(kRoom, kCardType), levelOf), board,
                        plugins::RecordTime{}, {});
  };
  QString own;
  // `name` goes into the failure messages, as the checks below are the same for all steps.
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as first read", [] {}},
      {"an own new card",
       [&] {
         const KanbanCard made = runTask(service->createKanbanCard(kRoom, s("b"), s("c"), s("Neu")));
         // The service remembers a card it makes at once, before any read. The comparison guard
         // has to be told, or the two would part ways when @bernd:x puts a tombstone on this card.
         whole.takeOwn(kRoom, made.id, kOwn, made.toJson());
         // Kept for the later step that places a tombstone on this card; the lambdas capture by
         // reference and run in table order, so the id is set by then.
         own = made.id;
       }},
      {"another member edits a card", [&] { arrive("card_1", "@bernd:x", content("Eins!", "c", "b", 5, "@bernd:x")); }},
      {"another member's new card", [&] { arrive("card_7", "@bernd:x", content("Sieben", "d", "b", 0, "@bernd:x")); }},
      {"a card moved to the other board",
       [&] { arrive("card_2", "@bernd:x", content("Zwei", "c", "x", 1, "@anna:x")); }},
      {"a member's tombstone of another's card",
       [&] {
         arrive("card_3", "@bernd:x", Json{{"deleted", true}});
       }},
      {"the creator's tombstone",
       [&] {
         arrive("card_4", "@anna:x", Json{{"deleted", true}});
       }},
      {"a member's tombstone of the own new card",
       [&] {
         arrive(own.toUtf8().constData(), "@bernd:x", Json{{"deleted", true}});
       }},
      {"a malformed card",
       [&] {
         arrive("card_8", "@bernd:x", Json{{"title", Json::array({"kaputt"})}, {"column_id", "c"}, {"board_id", "b"}});
       }},
      {"the tombstoning member raised to 50",
       [&] {
         // No card changes here, yet two go: the tombstones of @bernd:x on card_3 and on the own
         // card were ignored at level 0 and count at 50. A result kept for the cards alone would
         // be stale after this step.
         graph->stateCache().applyStateEvents(
             kRoom, {backend::FetchedStateEvent{s("m.room.power_levels"), QString(), kAdmin,
                                                Json::parse(R"({"users":{"@ich:example.org":100,"@admin:x":50,)"
                                                            R"("@bernd:x":50},"state_default":50,)"
                                                            R"("events":{"com.diz.kanban.card":0}})"),
                                                QDateTime::currentDateTimeUtc()}});
       }},
      {"a moderator's tombstone",
       [&] {
         arrive("card_7", "@admin:x", Json{{"deleted", true}});
       }},
      {"the creator brings a deleted card back",
       [&] { arrive("card_4", "@anna:x", content("Vier!", "d", "b", 2, "@anna:x")); }},
      {"the cards read anew without one",
       [&] {
         QList<backend::FetchedStateEvent> kept;
         const std::optional<backend::StateItems> held = graph->stateCache().statesOfType(kRoom, kCardType);
         // A failed assertion leaves just this lambda; the loop over the steps goes on.
         ASSERT_TRUE(held.has_value());
         for (const backend::StateItems::Item& one : *held) {
           // card_5 disappears without a tombstone. The board must drop it because the cached list
           // no longer has it, not because anyone deleted it.
           if (one.stateKey == s("card_5")) continue;
           // Content, sender and time are passed on as cached, so in the room with its vault on
           // the cards stay sealed.
           kept.append({kCardType, one.stateKey, one.record.sender, one.record.content, one.record.time});
         }
         graph->stateCache().putType(kRoom, kCardType, kept);
       }},
  };
  for (const Step& step : steps) {
    step.change();
    // Nothing lies over the cached cards: the guard follows them one by one, sealed or not.
    EXPECT_TRUE(graph->roomStateAccess().readPlainItems(kRoom, kCardType).has_value()) << step.name;
    for (const QString& board : {s("b"), s("x")}) {
      // The comparison guard reads both boards in each step, so it misses none of the changes.
      const QList<KanbanCard> expected = wholeRead(board);
      // Twice: the second load answers from what the first one kept.
      EXPECT_EQ(service->loadKanbanCards(kRoom, board), expected) << step.name << " " << board.toStdString();
      EXPECT_EQ(service->loadKanbanCards(kRoom, board), expected) << step.name << " " << board.toStdString();
      for (const KanbanCard& shown : expected) {
        // The single-card lookup has to agree with the board's list, so an edit based on it starts
        // from what is shown.
        EXPECT_EQ(service->cardOf(kRoom, shown.id), shown) << step.name << " " << shown.id.toStdString();
      }
    }
  }
  // The table changed what it meant to.
  EXPECT_EQ(titles(), (QStringList{s("Vier!"), s("Eins!")}));
  QStringList other;
  for (const KanbanCard& c : service->loadKanbanCards(kRoom, s("x"))) other.append(c.title);
  EXPECT_EQ(other, (QStringList{s("Zwei")}));
}

TEST_F(KanbanServiceTest, SavesReadTheCardFirstAndKeepWhatOthersChanged) {
  const KanbanCard made = runTask(service->createKanbanCard(kRoom, s("b"), s("c0"), s("Alt")));
  const KanbanCard seen = *service->cardOf(kRoom, made.id);
  // Another member moves it meanwhile.
  Json moved = made.toJson();
  moved["column_id"] = "c2";
  moved["order"] = 7;
  card(made.id.toUtf8().constData(), "@anna:x", moved.dump().c_str());
  KanbanCard edited = seen;
  edited.title = s("Neu");
  // `seen` is what the edit started from, so the service can tell what the user changed. Between
  // `seen` and `edited` just the title differs, "Alt" to "Neu"; column c2 and order 7 come from
  // the card as it is now and not from the older c0 and 0.
  runTask(service->saveKanbanCard(kRoom, edited, seen));
  const KanbanCard after = *service->cardOf(kRoom, made.id);
  EXPECT_EQ(after.title, s("Neu"));
  EXPECT_EQ(after.columnId, s("c2"));
  EXPECT_EQ(after.order, 7);

  // A card deleted meanwhile is not brought back.
  card(made.id.toUtf8().constData(), "@admin:x", R"({"deleted":true})");
  // Without the third argument there is nothing to compare against, and the deleted card is still
  // refused instead of written anew.
  EXPECT_EQ(refusalOf(service->saveKanbanCard(kRoom, edited)), kCardNotFoundText.toStdString());
  EXPECT_EQ(refusalOf(service->moveKanbanCard(kRoom, made.id, s("c0"))), kCardNotFoundText.toStdString());
  EXPECT_EQ(stored(kCardType, made.id), R"({"deleted":true})");
}

TEST_F(KanbanServiceTest, TheAttachmentChainOfACard) {
  const KanbanCard made = runTask(service->createKanbanCard(kRoom, s("b"), s("c0"), s("Plakat")));
  KanbanAttachmentService& files = service->attachments();
  // Two adds right after each other: both entries stay.
  StartedTask<void> first(files.addAttachment(kRoom, made.id, {QByteArray("a"), s("a.pdf")}, false));
  StartedTask<void> second(files.addAttachment(kRoom, made.id, {QByteArray("b"), s("b.png")}, true));
  ASSERT_TRUE(first.finish() && second.finish());
  ASSERT_FALSE(first.error() || second.error()) << (first.error() ? errorOf(first.error()) : std::string()) << " "
                                                << (second.error() ? errorOf(second.error()) : std::string());
  // Cuts the text from "attachments" to the end, which works because it is the card's last field.
  // The last argument of addAttachment shows up as the msgtype: false gives m.file, true gives
  // m.image.
  EXPECT_EQ(stored(kCardType, made.id).substr(stored(kCardType, made.id).find("\"attachments\"")),
            R"("attachments":[{"event_id":"$file1","name":"a.pdf","msgtype":"m.file"},)"
            R"({"event_id":"$file2","name":"b.png","msgtype":"m.image"}]})");
  const QStringList sends = journal.steps.filter(s("sent "));
  ASSERT_EQ(sends.size(), 2);
  // The message itself names its card. A card's clean-up goes by this tag before it redacts a
  // message listed there.
  EXPECT_TRUE(sends.first().contains(s(R"("com.diz.kanban_attachment":")") + made.id)) << sends.first().toStdString();

  // A failed step fails its caller; the next one runs all the same.
  journal.failing.insert(made.id);
  StartedTask<void> failing(files.removeAttachment(kRoom, made.id, s("$file1")));
  ASSERT_TRUE(failing.finish());
  EXPECT_EQ(errorOf(failing.error()), "abgelehnt");
  journal.failing.clear();
  runTask(files.removeAttachment(kRoom, made.id, s("$file2")));
  // The entry left is $file1, whose removal failed above. The shorter list is written before the
  // message is redacted, so a failed write leaves the message and its file alone.
  EXPECT_EQ(files.currentAttachments(kRoom, made.id).size(), 1);
  EXPECT_TRUE(journal.steps.contains(s("redact $file2 com.diz.plugin.cleanup")));
  EXPECT_EQ(journal.released, (QStringList{s("mxc://hs/file2")}));
  EXPECT_FALSE(journal.steps.contains(s("redact $file1 com.diz.plugin.cleanup"))) << "its list was not written";

  // The kept list until the state shows the same event ids.
  journal.swallowed.insert(made.id);
  // This upload is $file3. Its write is taken but does not reach the state, so the state still
  // lists $file1 alone while the service already counts two.
  runTask(files.addAttachment(kRoom, made.id, {QByteArray("c"), s("c.txt")}, false));
  EXPECT_EQ(files.currentAttachments(kRoom, made.id).size(), 2) << "kept while the state shows one";
  EXPECT_EQ(service->cardOf(kRoom, made.id)->attachments.size(), 1);
  Json caughtUp = service->cardOf(kRoom, made.id)->toJson();
  // The same two ids in another order and with other names. That is enough to count as caught up,
  // so the state's list replaces the kept one, in which $file1 would come first.
  caughtUp["attachments"] = Json::parse(R"([{"event_id":"$file3","name":"anders"},{"event_id":"$file1","name":"a"}])");
  card(made.id.toUtf8().constData(), "@ich:example.org", caughtUp.dump().c_str());
  EXPECT_EQ(files.currentAttachments(kRoom, made.id).first().dump(), R"({"event_id":"$file3","name":"anders"})")
      << "the state's list once it caught up";
  journal.swallowed.clear();

  // A card another member deleted meanwhile is never written.
  card(made.id.toUtf8().constData(), "@admin:x", R"({"deleted":true})");
  journal.steps.clear();
  // Neither update throws: for a deleted or unknown card the step ends without a write, which
  // would otherwise bring the card back.
  runTask(files.enqueueUpdate(kRoom, made.id, [](QList<Json> list) { return list; }));
  runTask(files.enqueueUpdate(kRoom, s("card_missing"), [](QList<Json> list) { return list; }));
  EXPECT_TRUE(journal.steps.isEmpty()) << journal.steps.join(s("\n")).toStdString();
}

TEST_F(KanbanServiceTest, AnUploadWhoseCardWentMeanwhileIsRedactedAndReleased) {
  const KanbanCard made = runTask(service->createKanbanCard(kRoom, s("b"), s("c0"), s("Plakat")));
  journal.steps.clear();
  const backend::testing::DevLogCapture log;
  // The card is deleted while the file is on its way.
  StartedTask<void> upload(service->attachments().addAttachment(kRoom, made.id, {QByteArray("a"), s("a.pdf")}, false));
  // Runs before the event loop turns again, so the upload is still waiting in sendFile and finds
  // the card gone when it resumes.
  card(made.id.toUtf8().constData(), "@admin:x", R"({"deleted":true})");
  ASSERT_TRUE(upload.finish());
  EXPECT_EQ(errorOf(upload.error()), kCardNotFoundText.toStdString());
  ASSERT_EQ(journal.steps.size(), 2) << journal.steps.join(s("\n")).toStdString();
  EXPECT_TRUE(journal.steps.first().startsWith(s("sent $file1 ")));
  EXPECT_EQ(journal.steps.last(), s("redact $file1 com.diz.plugin.cleanup")) << "the card is not written";
  EXPECT_EQ(journal.released, (QStringList{s("mxc://hs/file1")}));
  EXPECT_EQ(stored(kCardType, made.id), R"({"deleted":true})");

  // A failed redaction is logged like the other clean-ups, and the caller still hears of the card.
  const KanbanCard other = runTask(service->createKanbanCard(kRoom, s("b"), s("c0"), s("Flyer")));
  // The next upload gets this id, as one file has been sent so far.
  journal.failing.insert(s("$file2"));
  StartedTask<void> refused(service->attachments().addAttachment(kRoom, other.id, {QByteArray("b"), s("b")}, false));
  card(other.id.toUtf8().constData(), "@admin:x", R"({"deleted":true})");
  ASSERT_TRUE(refused.finish());
  EXPECT_EQ(errorOf(refused.error()), kCardNotFoundText.toStdString());
  EXPECT_TRUE(log.contains(s("Kanban: Anhang-Cleanup fehlgeschlagen: nicht erlaubt")))
      << log.lines().join(s("\n")).toStdString();
  // Still just the first file: the message of the second could not be redacted, so its file is not
  // released.
  EXPECT_EQ(journal.released, (QStringList{s("mxc://hs/file1")}));
}

TEST_F(KanbanServiceTest, ARemovalWhoseRedactionFailsIsLoggedAndTheEntryStaysOffTheCard) {
  const KanbanCard made = runTask(service->createKanbanCard(kRoom, s("b"), s("c0"), s("Plakat")));
  KanbanAttachmentService& files = service->attachments();
  runTask(files.addAttachment(kRoom, made.id, {QByteArray("a"), s("a.pdf")}, false));
  ASSERT_EQ(service->cardOf(kRoom, made.id)->attachments.size(), 1);
  journal.failing.insert(s("$file1"));
  const backend::testing::DevLogCapture log;
  // The shortened list has been written by the time the redaction fails. Reporting an error here
  // would suggest that the entry was still on the card.
  EXPECT_EQ(refusalOf(files.removeAttachment(kRoom, made.id, s("$file1"))), "allowed") << "the caller hears nothing";
  EXPECT_TRUE(service->cardOf(kRoom, made.id)->attachments.isEmpty());
  EXPECT_TRUE(log.contains(s("Kanban: Anhang-Redact fehlgeschlagen: nicht erlaubt")))
      << log.lines().join(s("\n")).toStdString();
  EXPECT_TRUE(journal.released.isEmpty()) << "a message that stays keeps its file";
}

TEST_F(KanbanServiceTest, AnUploadWithoutEventIdFails) {
  KanbanService::Parts failing = parts();
  // An upload that ends without an event id and without an exception. There is nothing the card
  // could refer to, so the service has to turn this into an error itself and leave the list empty.
  failing.sendFile = [](QString, backend::OutgoingAttachment, Json) -> QCoro::Task<std::optional<QString>> {
    co_return std::nullopt;
  };
  service = std::make_unique<KanbanService>(graph->roomStateAccess(), graph->roomsFacade(),
                                            plugins::AccountPlugins::of(*graph).sharedPermissions(), failing);
  const KanbanCard made = runTask(service->createKanbanCard(kRoom, s("b"), s("c0"), s("Plakat")));
  EXPECT_EQ(refusalOf(service->attachments().addAttachment(kRoom, made.id, {QByteArray("a"), s("a")}, false)),
            kUploadFailedText.toStdString());
  EXPECT_TRUE(service->cardOf(kRoom, made.id)->attachments.isEmpty());
}

TEST_F(KanbanServiceTest, ACardsCleanUpRedactsOnlyItsOwnMessagesAndReleasesOnlyOwnFiles) {
  message("$own", "@ich:example.org", "card_1");
  message("$annas", "@anna:x", "card_1");
  message("$foreign", "@ich:example.org", "card_other");
  message("$plain", "@ich:example.org", nullptr);
  message("$broken", "@ich:example.org", "card_1");
  // $broken stands first in the card's list, so the redactions after it show that one failure does
  // not stop the rest.
  journal.failing.insert(s("$broken"));
  card("card_1", "@anna:x",
       R"({"title":"Eins","column_id":"c","board_id":"b","created_by":"@anna:x","attachments":[)"
       R"({"event_id":"$broken"},{"event_id":"$own"},{"event_id":"$annas"},{"event_id":"$foreign"},)"
       R"({"event_id":"$plain"},{"event_id":"$gone"},{"event_id":7},{"name":"x"}]})");
  const backend::testing::DevLogCapture log;
  runTask(service->deleteKanbanCard(kRoom, s("card_1")));
  // Left alone are $foreign (tagged for another card), $plain (no tag), $gone (not in the room),
  // the id that is a number and the entry without an id. The tombstone comes last, after the
  // clean-up has gone through the list.
  EXPECT_EQ(journal.steps,
            (QStringList{s("redact $own com.diz.plugin.cleanup"), s("redact $annas com.diz.plugin.cleanup"),
                         s(R"(write card_1 {"deleted":true})")}));
  // $annas is redacted too, but its file was uploaded by another member and is not released.
  EXPECT_EQ(journal.released, (QStringList{s("mxc://hs/own")}));
  EXPECT_TRUE(log.contains(s("Kanban: Anhang-Cleanup fehlgeschlagen: nicht erlaubt")))
      << log.lines().join(s("\n")).toStdString();
}

TEST_F(KanbanServiceTest, TheCascadesAndTheirOrder) {
  const char* live =
      R"({"title":"%1","column_id":"%2","order":%3,"board_id":"b","created_by":"@anna:x","label_ids":%4,)"
      R"("attachments":%5})";
  const auto put = [&](const char* key, const char* title, const char* column, int order, const char* labels,
                       const char* attachments) {
    // The two-argument arg() fills %1 and %2 in one go, then %3 takes the order, and %4 and %5 the
    // two lists. Their texts contain no percent sign, which a later arg() could take for a place
    // marker.
    const QString content = s(live).arg(s(title), s(column)).arg(order).arg(s(labels), s(attachments));
    card(key, "@anna:x", content.toUtf8().constData());
  };
  message("$a1", "@anna:x", "card_1");
  put("card_1", "Eins", "c0", 0, R"(["l1"])", R"([{"event_id":"$a1"}])");
  put("card_2", "Zwei", "c0", 1, R"([])", R"([])");
  put("card_3", "Drei", "c1", 0, R"(["l1","l2"])", R"([])");
  putState(kRoom, kColumnType, s("c0"), R"({"name":"Offen","order":0,"board_id":"b"})", kAdmin);
  putState(kRoom, kColumnType, s("c1"), R"({"name":"Erledigt","order":1,"board_id":"b"})", kAdmin);
  putState(kRoom, kLabelType, s("l1"), R"({"name":"Dringend","board_id":"b"})", kAdmin);
  ASSERT_EQ(titles().size(), 3);

  // A failing card stops the column's deletion before the column.
  journal.failing.insert(s("card_2"));
  EXPECT_EQ(refusalOf(service->deleteKanbanColumn(kRoom, s("b"), s("c0"))), "abgelehnt");
  // Card by card, a card's attachments go before its own tombstone. card_1 is therefore done when
  // card_2 fails, and the column has not been touched.
  EXPECT_EQ(journal.steps, (QStringList{s("redact $a1 com.diz.plugin.cleanup"), s(R"(write card_1 {"deleted":true})"),
                                        s("failed card_2")}));
  EXPECT_EQ(service->loadKanbanColumns(kRoom, s("b")).size(), 2) << "the column stays while a card of it lives";
  journal.failing.clear();
  journal.steps.clear();
  runTask(service->deleteKanbanColumn(kRoom, s("b"), s("c0")));
  // The second attempt picks up where the first stopped: card_1 is already a tombstone and is not
  // written again, and the column follows its last card.
  EXPECT_EQ(journal.steps, (QStringList{s(R"(write card_2 {"deleted":true})"), s(R"(write c0 {"deleted":true})")}));

  // A label: its tombstone, then the cards that carry it rewritten without it.
  journal.steps.clear();
  runTask(service->deleteKanbanLabel(kRoom, s("b"), s("l1")));
  // card_1 carried the label as well but is deleted, so just card_3 is rewritten, from ["l1","l2"]
  // to ["l2"].
  ASSERT_EQ(journal.steps.size(), 2);
  EXPECT_EQ(journal.steps.first(), s(R"(write l1 {"deleted":true})"));
  EXPECT_EQ(service->cardOf(kRoom, s("card_3"))->labelIds, QStringList{s("l2")});
  EXPECT_TRUE(service->loadKanbanLabels(kRoom, s("b")).isEmpty());

  // The board: its tombstone, then its cards; columns and labels stay.
  putState(kRoom, s("com.diz.kanban.board"), s("b"),
           R"({"name":"Team","target_type":"channel","target_id":"!k","order":0})", kAdmin);
  ASSERT_EQ(service->boardsOf(kRoom).size(), 1);
  journal.steps.clear();
  runTask(service->deleteKanbanBoard(kRoom, s("b")));
  // Unlike a column, the board goes before its cards. card_3 is the last one living.
  EXPECT_EQ(journal.steps, (QStringList{s(R"(write b {"deleted":true})"), s(R"(write card_3 {"deleted":true})")}));
  EXPECT_TRUE(service->boardsOf(kRoom).isEmpty());
  EXPECT_TRUE(titles().isEmpty());
  // The remaining column is c1; c0 was deleted above.
  EXPECT_EQ(service->loadKanbanColumns(kRoom, s("b")).size(), 1);
}

TEST_F(KanbanServiceTest, BoardsColumnsAndLabelsAreWrittenOnlyWithTheRoomsStateLevel) {
  setOwnLevel(0);
  // Level 0 against the room's default of 50. The column, label and board named below do not exist
  // in the room, and the answer is still the missing permission, with nothing written.
  EXPECT_EQ(refusalOf(service->createDefaultKanbanColumns(kRoom, s("b"))), kNoPermissionText.toStdString());
  EXPECT_EQ(refusalOf(service->deleteKanbanColumn(kRoom, s("b"), s("c0"))), kNoPermissionText.toStdString());
  EXPECT_EQ(refusalOf(service->deleteKanbanLabel(kRoom, s("b"), s("l1"))), kNoPermissionText.toStdString());
  EXPECT_EQ(refusalOf(service->deleteKanbanBoard(kRoom, s("b"))), kNoPermissionText.toStdString());
  EXPECT_TRUE(journal.steps.isEmpty());
  // Cards stay open to every member.
  EXPECT_EQ(runTask(service->createKanbanCard(kRoom, s("b"), s("c0"), s("Meine"))).order, 0);
}

}  // namespace
}  // namespace diz::kanban::service_test
