// The polls and date polls end to end on the real native library against the home server of
// the integration tests, with ordinary sync. Anna and Bernd share an encrypted chat: Anna makes
// a poll and a date poll through her account's stores, Bernd votes and answers through his and
// forges a vote in Anna's name, which counts on neither device; when Anna closes her poll, her
// superseded version is redacted with the clean-up reason and none of Bernd's. In a space whose
// vault is on and whose ring both hold, Bernd votes in Anna's space poll; her tally counts it,
// and the server holds the poll and the vote only sealed; his answer to her date poll of the
// room plugin counts there too, his rewrite of that poll does not.

#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/boards/poll_index.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/lists/date_polls/doodle_room_store.h"
#include "plugins/lists/date_polls/space_doodles.h"
#include "plugins/lists/lists_family.h"
#include "plugins/lists/polls/poll_room_store.h"
#include "plugins/lists/shopping/shopping_room_store.h"
#include "plugins/lists/todo/todo_room_store.h"
#include "shared/local_id.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace diz::testing::polls_flow {
namespace {

using plugins::lists::Availability;
using plugins::lists::DoodleRoomStore;
using plugins::lists::PollRoomStore;

// Milliseconds, and a limit rather than a delay: QTest::qWaitFor returns as soon as its condition
// holds, so a passing run does not spend the full minute. While it waits it keeps processing Qt
// events, which lets the sync of the accounts go on inside the test's own thread.
constexpr int kWait = 60000;

// Packs the login that the test account already has into the session text that startLoop hands to
// startSyncLoop. No second login takes place, so the client runs as the same device whose token
// the tests use for their direct HTTP calls.
QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// Builds an account graph that does not sync yet. The secure store is new and in memory on every
// call, so its contents never pass from one graph to the next; the preferences live in the given
// file, so a second call with the same path finds what the first one saved. restart() relies on
// this, and newDevice() avoids it by naming another file.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  // Set before the graph is handed out, so the certificates are in place when the callers start
  // the sync loop against the test server.
  graph->sessions().setRootCertificates(roots);
  // Answers true at once for whatever text it is given, so a vault operation that asks for the
  // owner's consent goes on with no user present. enableVault in the space test runs on a graph
  // prepared this way.
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

// Returns void because a fatal gtest assertion can only leave the function it stands in. A caller
// that must not go on after a failed start wraps the call in ASSERT_NO_FATAL_FAILURE, as
// HostileTable does. On success the account's room mirror is loaded, which the plugin start after
// it builds on.
void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

// The family's store of the room, as the screens take it from the account.
template <class Store>
std::shared_ptr<Store> storeOf(backend::AccountGraph& graph, const QString& family, const QString& roomId) {
  // Valid only after startAccountPlugins has run for this graph; before that no stores are found
  // and the throw ends the test with a readable reason. The pointer belongs to the graph passed
  // in, so helpers used across a restart call this anew instead of keeping the result.
  plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(graph);
  if (!stores) throw std::runtime_error("the account's plugin services hold no timeline stores");
  return stores->listStore<Store>(family, roomId);
}

// The state item as the server keeps it, read with the member's token.
HttpAnswer serverState(const NativeAccount& reader, const QString& roomId, const QString& type, const QString& key) {
  // Hands back the answer with its status instead of insisting on success, because the caller
  // polls until the entry exists and takes anything but 200 as not yet there. The key is escaped
  // since it may be a user id, with its at sign and colon; the dotted type names need no escaping.
  return MatrixHttp(TestHomeserver::instance())
      .call("GET",
            "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state/" + type.toStdString() +
                "/" + MatrixHttp::escape(key.toStdString()),
            nullptr, reader.token());
}

// What a store's timeline holds of one sender, for the message of a failed wait: each event's
// type, undecryptable ones marked.
std::string timelineSummary(const backend::RoomTimeline* timeline, const QString& sender) {
  // Accepts null, so the message of a failed wait can be built even when the store has no
  // timeline. The streamed text after a gtest assertion is evaluated only when the assertion
  // fails, so this costs nothing in a passing run.
  if (!timeline) return "no timeline";
  std::string out = "the timeline's events of " + sender.toStdString() + ":";
  for (const backend::DizMessage& message : timeline->messages()) {
    if (message.senderId != sender) continue;
    out += " " + message.eventType.toStdString() + (message.isUndecryptable ? " (undecryptable)" : "");
  }
  return out;
}

// Fixture for two full clients in one process. The graphs stay null until compose() or a derived
// fixture fills them, and the shutdown order lies in TearDown rather than in member destruction,
// because stopping a sync loop has to run a task first.
class PollsFlow : public ::testing::Test {
 protected:
  // registerFamily must run before compose(), since withListStores() reads the store makers out of
  // the registry filled here; storeOf would otherwise find nothing for the poll and list families.
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    plugins::lists::registerFamily(families);
  }
  // Runs after failed tests too, so either graph may be missing: HostileTable never sets b, and a
  // failed setup may leave both null. For each graph the plugins end first, while the services
  // they use still run, then the sync loop stops, and only then are the graphs released.
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (!graph) continue;
      plugins::endAccountPlugins(*graph);
      // A graph whose loop was never started, for example because startLoop failed early, has
      // nothing to stop and goes straight to its release.
      if (graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    // The backend installed in compose() was built from a, so it is uninstalled as the last step;
    // dropping a here gives up the fixture's own reference only.
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  // Starts both clients one after the other. Only Anna's graph becomes the installed DizBackend;
  // Bernd's is reached through b alone, so a test must always pass the graph it means. The plugins
  // start after startLoop because that call waits for the loaded room mirror.
  void compose(RoomPair& pair) {
    a = graphOf(dir.filePath(QStringLiteral("anna.json")));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
    startLoop(*a, pair.a);
    plugins::startAccountPlugins(*a, withListStores());
    b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
    startLoop(*b, pair.b);
    plugins::startAccountPlugins(*b, withListStores());
  }

  // The account start's options with the family's store makers.
  plugins::AccountPlugins::Options withListStores() const {
    plugins::AccountPlugins::Options options;
    options.roomStores = families.roomStores();
    return options;
  }

  // Must stay above families: members are initialised in the order of declaration, and the
  // registry is constructed with a reference to this catalog.
  plugins::PluginCatalog catalog;
  plugins::FamilyRegistry families{catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(PollsFlow, AnEncryptedChatsPollAndDatePollAreVotedOnAndAForgedVoteCountsNowhere) {
  RoomPair pair = RoomPair::make("Stammtisch", true);
  const QString room = pair.roomId;
  const QString anna = q(pair.a.credentials().userId);
  const QString bernd = q(pair.b.credentials().userId);
  compose(pair);
  // The room appears in an account only once its sync has delivered it, and the two accounts sync
  // independently. Both must know it before stores are taken for its id.
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(room) && b->roomsFacade().room(room); }, kWait));

  // Taken by family key, which names the store's type at run time, while the template argument
  // names it at compile time. The two must match, and the null check below catches a key for which
  // no store was made.
  const auto annaPolls = storeOf<PollRoomStore>(*a, plugins::lists::kPollStoreFamily, room);
  const auto annaDoodles = storeOf<DoodleRoomStore>(*a, plugins::lists::kDoodleStoreFamily, room);
  ASSERT_TRUE(annaPolls && annaDoodles) << "the catalog's keys name these stores";
  runTask(annaPolls->ensureLoaded(), kWait);
  runTask(annaDoodles->ensureLoaded(), kWait);
  const plugins::lists::ChatPoll poll =
      runTask(annaPolls->createPoll(false, {q("Pizza"), q("Pasta")}, q("Was essen wir?")), kWait);
  plugins::lists::DoodleSlot first;
  first.start = QDateTime(QDate(2030, 5, 1), QTime(19, 0));
  plugins::lists::DoodleSlot second;
  // An all-day slot is written as midnight plus the flag. With the timed slot before it, the date
  // poll carries both kinds through encryption and back.
  second.start = QDateTime(QDate(2030, 5, 2), QTime(0, 0));
  second.allDay = true;
  const plugins::lists::Doodle doodle =
      runTask(annaDoodles->createDoodle({first, second}, q("Wann treffen wir uns?")), kWait);

  // Bernd sees both through his own stores, in the encrypted room.
  const auto berndPolls = storeOf<PollRoomStore>(*b, plugins::lists::kPollStoreFamily, room);
  const auto berndDoodles = storeOf<DoodleRoomStore>(*b, plugins::lists::kDoodleStoreFamily, room);
  runTask(berndPolls->ensureLoaded(), kWait);
  runTask(berndDoodles->ensureLoaded(), kWait);
  // The two lookups return optionals that the following lines dereference without asking again, so
  // this wait is also what makes those lines valid.
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndPolls->poll(poll.id) && berndDoodles->doodle(doodle.id); }, kWait));
  EXPECT_EQ(berndPolls->poll(poll.id)->question, q("Was essen wir?"));
  EXPECT_EQ(berndDoodles->doodle(doodle.id)->dateSlots.size(), 2);
  EXPECT_EQ(berndPolls->creatorOf(poll.id), anna);
  EXPECT_FALSE(berndPolls->canManage(*berndPolls->poll(poll.id)));

  // A vote in Anna's name first, then his own vote and answer.
  const plugins::lists::ChatPollVote forged{poll.id, anna, {0}};
  // Sent through the rooms facade with ready-made content, because the poll store's own vote call
  // takes no voter. It goes out before Bernd's real vote, so when that one shows in Anna's tally
  // the forged one has come before it in the room.
  runTask(b->roomsFacade().sendEvent(room, plugins::lists::kChatPollVoteType, forged.toJson()), kWait);
  runTask(berndPolls->vote(*berndPolls->poll(poll.id), 1), kWait);
  runTask(berndDoodles->answer(*berndDoodles->doodle(doodle.id), 0, Availability::yes), kWait);

  // Waits for exactly one voter. Had the forged vote counted beside the real one, there would be
  // two, Anna on option 0 and Bernd on option 1, and the wait would run out. The checks after it
  // tell who that single voter is.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<plugins::lists::ChatPoll> seen = annaPolls->poll(poll.id);
        return seen && annaPolls->tallyOf(*seen).voterCount == 1 &&
               annaDoodles->tallyOf(*annaDoodles->doodle(doodle.id)).respondents.size() == 1;
      },
      kWait))
      << "Anna sees Bernd's vote and answer; " << timelineSummary(annaPolls->timeline().get(), bernd);
  const plugins::lists::ChatPollTally tally = annaPolls->tallyOf(*annaPolls->poll(poll.id));
  EXPECT_EQ(tally.votersOf(1), QStringList{bernd});
  EXPECT_TRUE(tally.votersOf(0).isEmpty()) << "the forged vote counts nowhere";
  EXPECT_TRUE(tally.ownChoices(anna).isEmpty());
  const plugins::lists::DoodleTally dates = annaDoodles->tallyOf(*annaDoodles->doodle(doodle.id));
  EXPECT_EQ(dates.dateSlots[0].yes, QStringList{bernd});
  // Slot 0 has Bernd's yes and slot 1 has no answer, so the best slot is index 0.
  EXPECT_EQ(plugins::lists::bestSlotOf(dates), 0);
  // The same rule on the forger's device, which sent both votes itself: one voter, and nobody on
  // option 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndPolls->tallyOf(*berndPolls->poll(poll.id)).voterCount == 1; }, kWait));
  EXPECT_TRUE(berndPolls->tallyOf(*berndPolls->poll(poll.id)).votersOf(0).isEmpty());

  // Anna closes the poll: her own earlier version is redacted with the clean-up reason, and
  // nobody redacts Bernd's events.
  runTask(annaPolls->setClosed(*annaPolls->poll(poll.id), true), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<plugins::lists::ChatPoll> seen = berndPolls->poll(poll.id);
        return seen && seen->closed;
      },
      kWait));
  // Maps event ids to senders so that a redaction can be traced to the author of what it removes.
  // Repeated reads simply overwrite the same keys.
  std::map<std::string, std::string> senders;
  std::vector<Json> redactions;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The lambda runs again on each try and reads the whole list anew, so the results of the
        // previous try are dropped first; otherwise a redaction could be collected more than once.
        redactions.clear();
        for (const Json& event : RoomPair::serverEvents(pair.a, room)) {
          senders[event.value("event_id", std::string())] = event.value("sender", std::string());
          if (event.value("type", std::string()) == "m.room.redaction") redactions.push_back(event);
        }
        return !redactions.empty();
      },
      kWait))
      << "Anna's superseded version is redacted";
  for (const Json& redaction : redactions) {
    // Matrix room versions differ in where the target id stands: at the top level of the event in
    // older ones, inside the content in newer ones. The top level is tried first and the content
    // is the fallback. The content is looked up in either case, so it has to be present.
    const std::string redacts = redaction.value("redacts", redaction.at("content").value("redacts", std::string()));
    EXPECT_EQ(redaction.value("sender", std::string()), pair.a.credentials().userId);
    EXPECT_EQ(redaction.at("content").value("reason", std::string()), "com.diz.plugin.cleanup");
    // Indexing the map with an id that was not among the events yields an empty string, so a
    // redaction of an unknown event fails here as well, not only one of Bernd's events.
    EXPECT_EQ(senders[redacts], pair.a.credentials().userId) << "only Anna's own versions";
  }

  // The server holds the chat's items only encrypted.
  const Json events = RoomPair::serverEvents(pair.a, room);
  bool sawEncrypted = false;
  for (const Json& event : events) {
    EXPECT_EQ(event.dump().find("Was essen wir?"), std::string::npos);
    if (event.value("type", std::string()) == "m.room.encrypted") sawEncrypted = true;
  }
  // Without this the loop above would also pass on an empty list or on a list that merely lacks
  // the chat's items.
  EXPECT_TRUE(sawEncrypted);
}

TEST_F(PollsFlow, BerndVotesInAnnasSpacePollAndTheServerHoldsItOnlySealed) {
  // Two signed-in accounts without a common room: the space is created by hand below because its
  // power levels have to be set at creation.
  RoomPair pair = RoomPair::accounts();
  const QString anna = q(pair.a.credentials().userId);
  const QString bernd = q(pair.b.credentials().userId);
  MatrixHttp http(TestHomeserver::instance());
  // Members may write the polls, date polls and their votes, as new spaces grant them.
  Json levels = Json::object();
  // State events need level 50 by default in Matrix, and Bernd joins at level 0. Without these
  // entries the server would refuse his vote, his answer and his rewrite alike, and the test could
  // not show that it is the client that turns the rewrite down.
  for (const char* type : {"com.diz.poll", "com.diz.poll.vote", "com.diz.poll.votes", "com.diz.doodle",
                           "com.diz.doodle.answer", "com.diz.doodle.votes"}) {
    levels[type] = 0;
  }
  Json request = Json::object();
  request["name"] = "Verein";
  request["preset"] = "private_chat";
  // This creation type is what makes a Matrix room a space; it can be set only when the room is
  // created.
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId});
  request["power_level_content_override"] = Json{{"events", levels}};
  const Json created = http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token());
  const QString space = q(created.at("room_id").get<std::string>());
  // The private preset admits invited users only, and an invitation alone does not make a member,
  // so Bernd joins with his own token before his client starts.
  http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/join", Json::object(),
              pair.b.token());
  compose(pair);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(space) && b->roomsFacade().room(space); }, kWait));

  // Anna switches the space's vault on; Bernd holds its ring.
  runTask(a->roomsFacade().loadFullState(space), kWait);
  // The ring that Anna's store returns is passed to Bernd's store directly two steps on. How
  // members hand rings to each other is therefore not part of this test, only what they can read
  // and write once both hold the same ring.
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(space), kWait);
  runTask(b->roomsFacade().loadFullState(space), kWait);
  runTask(b->vaultRingStore().mergeRing(space, ring), kWait);

  plugins::PollIndex& annas = plugins::PollIndex::of(*a);
  // The target channel is merely named: no room with this id is created here, and the poll is
  // read, voted on and tallied by the space and its own id.
  const plugins::SpacePoll poll = runTask(
      annas.createPoll(space, false, {q("Samstag"), q("Sonntag")}, q("Wann grillen?"), q("!kanal"), q("channel")),
      kWait);
  EXPECT_TRUE(annas.canManage(space, poll));

  plugins::PollIndex& bernds = plugins::PollIndex::of(*b);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.pollOf(space, poll.id).has_value(); }, kWait))
      << "Bernd reads Anna's sealed poll with the ring";
  EXPECT_EQ(bernds.pollOf(space, poll.id)->name, q("Wann grillen?"));
  EXPECT_FALSE(bernds.canManage(space, *bernds.pollOf(space, poll.id)));
  // Options count from 0, so index 1 is "Sonntag". The tally checks below expect Bernd under 1, a
  // total of 1 and no vote of Anna's.
  runTask(bernds.vote(space, poll.id, 1), kWait);

  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.tallyOf(space, poll.id).countOf(1) == 1; }, kWait))
      << "Anna's tally counts Bernd's vote";
  const plugins::SpacePollTally tally = annas.tallyOf(space, poll.id);
  EXPECT_EQ(tally.votersByOption.value(1), QStringList{bernd});
  EXPECT_EQ(tally.total(), 1);
  EXPECT_FALSE(tally.hasVoted(anna));

  // The room plugin's date poll the same way: Bernd's answer counts, a rewrite of Anna's poll
  // by him does not.
  plugins::lists::SpaceDoodles& annasDates = plugins::lists::SpaceDoodles::of(*a);
  // The creation returns an optional, which is asserted before use because its id is the state key
  // for the rewrite and for the reads further down.
  const std::optional<plugins::lists::SpaceDoodle> dates =
      runTask(annasDates.createSpaceDoodle(
                  space, q("Vereinsfest"),
                  {QDateTime(QDate(2030, 7, 1), QTime(0, 0)), QDateTime(QDate(2030, 7, 2), QTime(18, 0))},
                  {QDateTime(QDate(2030, 7, 1), QTime(0, 0))}),
              kWait);
  ASSERT_TRUE(dates);
  plugins::lists::SpaceDoodles& berndsDates = plugins::lists::SpaceDoodles::of(*b);
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndsDates.readSpaceDoodles(space).size() == 1; }, kWait));
  runTask(
      berndsDates.voteSpaceDoodle(space, berndsDates.readSpaceDoodles(space).first(), 1, plugins::lists::kDoodleYes),
      kWait);
  // A copy with the same id and another title. Written under Anna's state key through the general
  // state access, it replaces her entry in the room's current state instead of adding a second
  // date poll; the server permits this because the type stands at level 0.
  plugins::lists::SpaceDoodle rewritten = *dates;
  rewritten.title = q("Übernommen");
  runTask(b->roomStateAccess().writeState(space, plugins::lists::kSpaceDoodleType, dates->id, rewritten.toContent()),
          kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // One value per slot, in slot order. Bernd answered index 1 alone, so the expected list is
        // no answer for slot 0 followed by yes for slot 1; the gap is filled and not left out.
        return annasDates.readSpaceDoodleVotes(space, dates->id).value(bernd) ==
               QList<int>{plugins::lists::kDoodleNoAnswer, plugins::lists::kDoodleYes};
      },
      kWait))
      << "Anna sees Bernd's answer";
  // Bernd's own device, which shows his write at once, keeps Anna's version all the same.
  EXPECT_EQ(b->roomStateAccess().readStatesWithSender(space, plugins::lists::kSpaceDoodleType).value(dates->id).sender,
            bernd);
  // Together with the check above this shows both layers on one device: the raw state already
  // names Bernd as sender of the entry, while reading through the date poll service still gives
  // Anna's title. The rewrite has thus arrived and been turned down, and is not merely late.
  EXPECT_EQ(berndsDates.readSpaceDoodle(space, dates->id, {}).title, q("Vereinsfest"));
  EXPECT_EQ(berndsDates.readSpaceDoodles(space).first().title, q("Vereinsfest"));
  EXPECT_FALSE(berndsDates.canManage(space, *dates));
  EXPECT_EQ(annasDates.readSpaceDoodles(space).first().title, q("Vereinsfest"));

  // The server holds the poll and the vote as envelopes, never in plain.
  for (const auto& entry :
       {std::pair{plugins::kSpacePollType, poll.id}, std::pair{plugins::kSpacePollVoteType, bernd}}) {
    // The poll lies under its own id and the vote under the voter's user id, so the pair of type
    // and key is all that is needed to fetch each from the server.
    const auto& type = entry.first;
    const auto& key = entry.second;
    Json stored;
    // The client shows its writes before the server has them, so a first answer other than 200
    // means another try. The body of the successful answer is kept for the checks below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const HttpAnswer answer = serverState(pair.b, space, type, key);
          if (answer.status != 200) return false;
          stored = answer.json();
          return true;
        },
        kWait))
        << type.toStdString();
    EXPECT_TRUE(backend::isVaultEnvelope(stored)) << stored.dump();
    // "grillen" is a word of the question and "options" a field name of a poll in plain JSON.
    // Searching for both shows that neither the values nor the structure is readable in the stored
    // text.
    EXPECT_EQ(stored.dump().find("grillen"), std::string::npos);
    EXPECT_EQ(stored.dump().find("options"), std::string::npos);
  }
}

// What members other than the reader write, straight to the home server: the poll's creator at
// level 0, a manager at level 50 and another member at level 0. Anna reads (level 100) through
// her account, with ordinary sync, and again after her client starts anew over the same stores.
class HostileTable : public PollsFlow {
 protected:
  // An account that acts through its token alone, with no client behind it, so it can write any
  // content the server lets through. The account is optional because the fixture's members exist
  // before SetUp registers the users; id() and token() may be called only after that.
  struct Writer {
    std::optional<NativeAccount> account;
    std::string id() const { return account->credentials().userId; }
    const std::string& token() const { return account->token(); }
  };

  // The base runs first because makeSpace starts Anna's client with the family registry filled
  // there. The wrapper is needed since a fatal failure inside makeSpace would end that function
  // alone and let the test body run without a space.
  void SetUp() override {
    PollsFlow::SetUp();
    pair.emplace(RoomPair::accounts());
    creator = Writer{NativeAccount::registerNew("urheber")};
    manager = Writer{NativeAccount::registerNew("leitung")};
    member = Writer{NativeAccount::registerNew("mitglied")};
    ASSERT_NO_FATAL_FAILURE(makeSpace());
  }
  void makeSpace() {
    Json levels = Json::object();
    // At level 0 the server lets any member overwrite or empty another member's poll, as long as
    // the state key is not a user id. Whether such a write counts is then left to the reading
    // client, which is what these tests examine.
    for (const char* type : {"com.diz.poll", "com.diz.poll.vote", "com.diz.poll.votes", "com.diz.doodle",
                             "com.diz.doodle.answer", "com.diz.doodle.votes"}) {
      levels[type] = 0;
    }
    Json users = Json::object();
    // Anna at 100 and the manager at 50 are listed; the creator and the other member are not and
    // so get the default of 0. The creator thus owns his polls solely by having written them
    // first, not by rank.
    users[pair->a.credentials().userId] = 100;
    users[manager.id()] = 50;
    Json request = Json::object();
    request["name"] = "Verein";
    request["preset"] = "private_chat";
    request["creation_content"] = Json{{"type", "m.space"}};
    request["invite"] = Json::array({creator.id(), manager.id(), member.id()});
    // Members also send the lists' events into the space room.
    request["power_level_content_override"] = Json{{"events", levels}, {"users", users}, {"events_default", 0}};
    const Json created = http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair->a.token());
    space = q(created.at("room_id").get<std::string>());
    for (const Writer* writer : {&creator, &manager, &member}) {
      http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/join",
                  Json::object(), writer->token());
    }
    // The file name matters: restart() passes the same one to find these preferences again.
    a = graphOf(dir.filePath(QStringLiteral("anna.json")));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
    ASSERT_NO_FATAL_FAILURE(startLoop(*a, pair->a));
    plugins::startAccountPlugins(*a, withListStores());
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(space).has_value(); }, kWait));
  }
  // Anna's client ends as when the app quits and starts again over the same stores.
  void restart() { ASSERT_NO_FATAL_FAILURE(startReader(pair->a, QStringLiteral("anna.json"))); }
  // Anna signs in on a new device: a fresh login with an empty store and empty preferences.
  void newDevice() {
    // Signs in once more as the same user but as another device. The account is kept in the
    // fixture because the new client works on its mirror until TearDown has stopped the loop.
    device.emplace(pair->a.signInAgain());
    // startLoop takes the account's mirror, so the new device's own one has to be open before
    // startReader runs.
    device->openMirror();
    ASSERT_NO_FATAL_FAILURE(startReader(*device, QStringLiteral("anna-neu.json")));
  }
  // Swaps Anna's client for a new one. Everything obtained from the old graph, such as a PollIndex
  // or a store, ends with it, so callers fetch those again afterwards. The account decides which
  // mirror is read and the file name decides which preferences are found.
  void startReader(NativeAccount& account, const QString& preferences) {
    plugins::endAccountPlugins(*a);
    // The old loop is stopped and the old graph released before the new one is built, so that two
    // clients never work on the same mirror and preferences file at once.
    runTask(a->mirrorService().stopAndClear(a->roomMirror(), a->accountDataCache(), a->stateCache()), 30000);
    backend::DizBackend::uninstall();
    a.reset();
    a = graphOf(dir.filePath(preferences));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
    ASSERT_NO_FATAL_FAILURE(startLoop(*a, account));
    plugins::startAccountPlugins(*a, withListStores());
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(space).has_value(); }, kWait));
  }

  // A channel of Anna's that the three writers joined, whose board entries members may write.
  QString channel(const char* name) {
    Json users = Json::object();
    users[pair->a.credentials().userId] = 100;
    users[manager.id()] = 50;
    Json request = Json::object();
    request["name"] = name;
    request["preset"] = "private_chat";
    request["invite"] = Json::array({creator.id(), manager.id(), member.id()});
    request["power_level_content_override"] =
        Json{{"events", Json{{agenda::kAgendaEntryType.toStdString(), 0}}}, {"users", users}};
    const QString room = q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair->a.token())
                               .at("room_id")
                               .get<std::string>());
    for (const Writer* writer : {&creator, &manager, &member}) {
      http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(room.toStdString()) + "/join",
                  Json::object(), writer->token());
    }
    return room;
  }
  // Returns the status instead of requiring success, so that a test can tell an accepted write
  // from a refused one. The write goes straight to the server and passes none of the client's own
  // rules.
  int putStateIn(const QString& room, const Writer& writer, const QString& type, const QString& key,
                 const Json& content) {
    return http
        .call("PUT",
              "/_matrix/client/v3/rooms/" + MatrixHttp::escape(room.toStdString()) + "/state/" + type.toStdString() +
                  "/" + MatrixHttp::escape(key.toStdString()),
              content, writer.token())
        .status;
  }
  // Who wrote each filled entry of the type in the room, as Anna's state tells it.
  std::map<QString, QString> authorsIn(const QString& room, const QString& type) {
    // Looks the level up in Anna's synced state for whichever user entryAuthor asks about. The
    // level matters because an entry may name somebody other than its sender as author, and that
    // claim is believed from some senders and not from others.
    const auto levelOf = [&](const QString& userId) {
      return plugins::memberLevelIn(a->roomStateAccess().readState(room, QStringLiteral("m.room.power_levels"), {}),
                                    userId);
    };
    std::map<QString, QString> authors;
    const backend::StateSenderMap entries = a->roomStateAccess().readStatesWithSender(room, type);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
      // Matrix state cannot be removed, so a deleted or moved entry stays behind as an empty
      // object under its key. Those are left out, which is why a board's old channel reads as
      // empty after a move.
      if (it->content.is_object() && !it->content.empty()) authors[it.key()] = plugins::entryAuthor(*it, levelOf);
    }
    return authors;
  }

  std::string roomPath() const { return "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()); }
  int putState(const Writer& writer, const QString& type, const QString& key, const Json& content) {
    return http
        .call("PUT", roomPath() + "/state/" + type.toStdString() + "/" + MatrixHttp::escape(key.toStdString()), content,
              writer.token())
        .status;
  }
  void send(const Writer& writer, const QString& type, const Json& content) { sendEvent(writer, type, content); }
  // The event id the server gave.
  QString sendEvent(const Writer& writer, const QString& type, const Json& content) {
    // The counter makes each transaction id new. A Matrix server takes a repeated id from the same
    // device as a resend and answers with the first event's id, so without the increment a second
    // version would never be stored.
    return q(http.callOk("PUT", roomPath() + "/send/" + type.toStdString() + "/t" + std::to_string(++txn), content,
                         writer.token())
                 .at("event_id")
                 .get<std::string>());
  }
  void redact(const Writer& writer, const QString& eventId) {
    // Members may redact their own events without a raised level, which is how the creator at
    // level 0 clears away his first versions. The counter is shared with sendEvent, and no reason
    // is given in the body.
    http.callOk("PUT",
                roomPath() + "/redact/" + MatrixHttp::escape(eventId.toStdString()) + "/r" + std::to_string(++txn),
                Json::object(), writer.token());
  }
  // The state entries of the type that the user sent, as the server holds them.
  QStringList keysSentBy(const QString& type, const std::string& sender) {
    QStringList keys;
    // Reads the server's current state, which holds one event for each type and key. An entry that
    // someone else has since overwritten therefore no longer counts as sent by the first user.
    for (const Json& event : http.callOk("GET", roomPath() + "/state", nullptr, pair->a.token())) {
      if (event.value("type", std::string()) == type.toStdString() && event.value("sender", std::string()) == sender) {
        keys.append(q(event.value("state_key", std::string())));
      }
    }
    return keys;
  }
  // Anna's state shows the entry from the sender: every write before it arrived too.
  bool seen(const QString& type, const QString& key, const std::string& sender) {
    const backend::StateSenderMap entries = a->roomStateAccess().readStatesWithSender(space, type);
    const auto found = entries.constFind(key);
    return found != entries.cend() && found->sender == q(sender);
  }
  // The creator field is merely a claim in the content: the forgers put their own id there. The
  // creation time is the same in every version, so it cannot serve to tell a first version from a
  // later one.
  Json poll(const std::string& question, const std::string& owner, const std::string& target,
            bool closed = false) const {
    return Json{{"question", question}, {"options", Json::array({"Samstag", "Sonntag"})},
                {"creator", owner},     {"target_type", "channel"},
                {"target_id", target},  {"multi_select", false},
                {"closed", closed},     {"created_at", "2030-01-01T10:00:00.000Z"}};
  }
  Json doodle(const std::string& title, const std::string& owner) const {
    return Json{{"title", title},
                {"options", Json::array({"2030-07-01T00:00:00.000", "2030-07-02T18:00:00.000"})},
                {"creator_id", owner},
                {"closed", false},
                {"created_at", 1'900'000'000'000},
                {"all_day", Json::array()}};
  }

  // Members of a derived fixture are destroyed before those of its base, and the graph in the base
  // works on the mirror of one of these accounts. This holds together because TearDown has stopped
  // the loop and released the graph before any member is destroyed.
  std::optional<RoomPair> pair;
  // Anna's second device, once she signed in there.
  std::optional<NativeAccount> device;
  Writer creator;
  Writer manager;
  Writer member;
  MatrixHttp http{TestHomeserver::instance()};
  QString space;
  int txn = 0;
};

TEST_F(HostileTable, PollsAndDatePollsCountOnlyWhatTheirOwnersAndVotersWroteAlsoAfterARestart) {
  const QString anna = q(pair->a.credentials().userId);
  const QString mallory = q(member.id());
  const QString owner = q(creator.id());
  ASSERT_EQ(putState(creator, plugins::kSpacePollType, q("p1"), poll("Wann grillen?", creator.id(), "!kanal")), 200);
  ASSERT_EQ(putState(creator, plugins::kSpacePollType, q("p2"), poll("Wohin?", creator.id(), "!kanal")), 200);
  ASSERT_EQ(putState(creator, plugins::kSpacePollType, q("p3"), poll("Wer kocht?", creator.id(), "!kanal")), 200);
  ASSERT_EQ(putState(creator, plugins::lists::kSpaceDoodleType, q("d1"), doodle("Vereinsfest", creator.id())), 200);
  // Pointers rather than references, because both are pointed at the services of a new graph after
  // the restart and again on the new device.
  plugins::PollIndex* polls = &plugins::PollIndex::of(*a);
  plugins::lists::SpaceDoodles* dates = &plugins::lists::SpaceDoodles::of(*a);
  // Anna's client must have seen the genuine versions before the forgeries go out; the running
  // client and its restart are tested with that knowledge, the new device at the end without it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return polls->pollsOf(space).size() == 3 && dates->readSpaceDoodles(space).size() == 1; }, kWait));

  // Anna votes and answers through her account.
  runTask(polls->vote(space, q("p1"), 0), kWait);
  runTask(dates->voteSpaceDoodle(space, dates->readSpaceDoodles(space).first(), 0, plugins::lists::kDoodleYes), kWait);
  // The votes have to be on the server, not only on Anna's screen, since the attempts below to
  // write over them look up their keys there.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !keysSentBy(plugins::kSpacePollVoteType, pair->a.credentials().userId).isEmpty() &&
               !keysSentBy(plugins::lists::kSpaceDoodleAnswerType, pair->a.credentials().userId).isEmpty();
      },
      kWait));

  // The other member rewrites and deletes the creator's polls and writes over Anna's vote
  // entries, wherever they lie; the home server refuses an entry under her user id.
  EXPECT_EQ(putState(member, plugins::kSpacePollType, q("p1"), poll("Gefälscht", member.id(), "!kanal")), 200);
  // An empty object is the deletion of a state entry. The server accepts it here with 200, like
  // the two rewrites beside it, so the client alone can keep p3 alive.
  EXPECT_EQ(putState(member, plugins::kSpacePollType, q("p3"), Json::object()), 200);
  EXPECT_EQ(putState(member, plugins::lists::kSpaceDoodleType, q("d1"), doodle("Gefälscht", member.id())), 200);
  for (const QString& type : {plugins::kSpacePollVoteType, plugins::lists::kSpaceDoodleAnswerType}) {
    // The keys are looked up and not assumed, because the client chooses where it puts its votes.
    // The list is fetched once before the loop, so the overwriting inside it does not change what
    // is visited.
    for (const QString& key : keysSentBy(type, pair->a.credentials().userId)) {
      const int status = putState(member, type, key, Json::object());
      // Matrix reserves a state key that begins with an at sign for the user it names, hence 403
      // for such keys. For a key of another form the write may go through, and check() then
      // requires that Anna's vote still counts.
      if (key.startsWith(QLatin1Char('@'))) {
        EXPECT_EQ(status, 403) << key.toStdString();
      }
    }
    EXPECT_EQ(putState(member, type, anna, Json::object()), 403) << "a state key of another user";
  }
  // The creator casts votes in the other member's name through the older aggregate entries.
  Json aggregate = Json{{"votes", Json{{"1", Json::array({member.id(), creator.id()})}}}};
  EXPECT_EQ(putState(creator, plugins::kSpacePollVotesType, q("p1"), aggregate), 200);
  // This older form runs the other way round, from the user to one value for each slot. Again the
  // sender speaks for himself, and the other member must not appear in the votes.
  Json answers = Json{{"votes", Json{{member.id(), Json::array({2, 2})}, {creator.id(), Json::array({1, 1})}}}};
  EXPECT_EQ(putState(creator, plugins::lists::kSpaceDoodleVotesType, q("d1"), answers), 200);
  // The manager moves p2 to another channel, naming himself.
  EXPECT_EQ(putState(manager, plugins::kSpacePollType, q("p2"), poll("Wohin?", manager.id(), "!anderer")), 200);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return seen(plugins::kSpacePollType, q("p2"), manager.id()) &&
               seen(plugins::kSpacePollVotesType, q("p1"), creator.id()) &&
               seen(plugins::lists::kSpaceDoodleVotesType, q("d1"), creator.id()) &&
               seen(plugins::lists::kSpaceDoodleType, q("d1"), member.id()) &&
               seen(plugins::kSpacePollType, q("p3"), member.id());
      },
      kWait));

  // Captures by reference, so after a restart the same lambda reads through the reassigned
  // pointers. It holds what must be true at each stage; details of single polls are checked beside
  // the calls.
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const plugins::SpacePoll& shown : polls->pollsOf(space)) {
      EXPECT_NE(shown.name, q("Gefälscht")) << "a forged rewrite";
    }
    const plugins::SpacePollTally tally = polls->tallyOf(space, q("p1"));
    // Anna voted for option 0. Her vote must survive even where the other member emptied the entry
    // that carried it.
    EXPECT_EQ(tally.ownChoices(anna), QList<int>{0}) << "an overwritten vote";
    EXPECT_FALSE(tally.hasVoted(mallory)) << "a vote in another's name";
    EXPECT_EQ(tally.ownChoices(owner), QList<int>{1}) << "the aggregate's sender speaks for himself";
    const plugins::lists::SpaceDoodleVotes votes = dates->readSpaceDoodleVotes(space, q("d1"));
    EXPECT_EQ(votes.value(anna).value(0), plugins::lists::kDoodleYes) << "an overwritten answer";
    EXPECT_FALSE(votes.contains(mallory)) << "an answer in another's name";
    for (const plugins::lists::SpaceDoodle& shown : dates->readSpaceDoodles(space)) {
      EXPECT_NE(shown.title, q("Gefälscht")) << "a forged date poll";
    }
  };
  check("while running");
  ASSERT_TRUE(polls->pollOf(space, q("p3"))) << "a forged deletion";
  EXPECT_EQ(polls->pollOf(space, q("p1"))->name, q("Wann grillen?"));
  // The move is accepted from level 50, although the manager did not write the first version. Set
  // beside the refused rewrite of p1 from level 0, this shows the two ways a change to another's
  // poll is judged.
  EXPECT_EQ(polls->pollOf(space, q("p2"))->targetId, q("!anderer")) << "the manager's move counts";
  EXPECT_EQ(dates->readSpaceDoodles(space).first().title, q("Vereinsfest"));

  ASSERT_NO_FATAL_FAILURE(restart());
  // The old services ended with the old graph, so both pointers are set again before anything is
  // read.
  polls = &plugins::PollIndex::of(*a);
  dates = &plugins::lists::SpaceDoodles::of(*a);
  // Waits on the raw state entries with their forging senders, not on the shown polls. Otherwise
  // the checks could pass simply because the forged versions had not been read yet.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Every type read again, whatever its entries say.
        return seen(plugins::kSpacePollType, q("p2"), manager.id()) &&
               seen(plugins::kSpacePollVotesType, q("p1"), creator.id()) &&
               seen(plugins::lists::kSpaceDoodleVotesType, q("d1"), creator.id()) &&
               seen(plugins::lists::kSpaceDoodleType, q("d1"), member.id()) &&
               !a->roomStateAccess().readStatesWithSender(space, plugins::kSpacePollVoteType).isEmpty() &&
               !a->roomStateAccess().readStatesWithSender(space, plugins::lists::kSpaceDoodleAnswerType).isEmpty();
      },
      kWait));
  check("after a restart");
  // The other member's deletion met on the start: the poll shows from its last valid version.
  ASSERT_TRUE(QTest::qWaitFor([&] { return polls->pollOf(space, q("p3")).has_value(); }, kWait))
      << "a forged deletion after a restart";
  EXPECT_EQ(polls->pollOf(space, q("p3"))->name, q("Wer kocht?"));
  // The moved poll is still its creator's: his close counts, another member's does not.
  EXPECT_EQ(putState(member, plugins::kSpacePollType, q("p2"), poll("Wohin?", member.id(), "!anderer", true)), 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen(plugins::kSpacePollType, q("p2"), member.id()); }, kWait));
  // Fails only if the poll is shown as closed. A poll not shown at all at this moment is accepted
  // as well, which is why the presence of p2 is asserted separately after the creator's close.
  EXPECT_FALSE(polls->pollOf(space, q("p2")) && polls->pollOf(space, q("p2"))->closed) << "closed by another member";
  // Repeats the target set by the manager, so the creator's version closes the poll without
  // undoing the move.
  EXPECT_EQ(putState(creator, plugins::kSpacePollType, q("p2"), poll("Wohin?", creator.id(), "!anderer", true)), 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen(plugins::kSpacePollType, q("p2"), creator.id()); }, kWait));
  ASSERT_TRUE(polls->pollOf(space, q("p2"))) << "the owner's version after the move";
  EXPECT_TRUE(polls->pollOf(space, q("p2"))->closed);

  // A device that never saw the first versions: the owners come from the space's history, so
  // the forged rewrites, the forged deletion and the forged close count there neither.
  ASSERT_NO_FATAL_FAILURE(newDevice());
  polls = &plugins::PollIndex::of(*a);
  dates = &plugins::lists::SpaceDoodles::of(*a);
  // Waits for three polls because p3 is empty in the current state: it can appear here only once
  // an earlier version has been found in the history. The same holds for Anna's vote if its entry
  // was overwritten.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return polls->pollsOf(space).size() == 3 && dates->readSpaceDoodles(space).size() == 1 &&
               polls->tallyOf(space, q("p1")).hasVoted(anna);
      },
      kWait))
      << polls->pollsOf(space).size();
  check("on a new device");
  EXPECT_EQ(polls->pollOf(space, q("p1"))->name, q("Wann grillen?")) << "a forged rewrite on a new device";
  EXPECT_EQ(polls->pollOf(space, q("p3"))->name, q("Wer kocht?")) << "a forged deletion on a new device";
  EXPECT_EQ(dates->readSpaceDoodles(space).first().title, q("Vereinsfest"));
  EXPECT_EQ(polls->pollOf(space, q("p2"))->targetId, q("!anderer"));
  EXPECT_TRUE(polls->pollOf(space, q("p2"))->closed);
}

// The lists' admin-only handing out, against an item moved in from a list of mode everyone.
TEST_F(HostileTable, AMoveThroughAListOfModeEveryoneHandsOutNothingAlsoAfterARestart) {
  // The two list families follow the same rules but differ in event types and in the field of an
  // item's title, so the story below runs unchanged over both.
  struct Family {
    const char* name;
    QString key;
    QString parentType;
    QString childType;
    const char* titleKey;
  };
  const Family families[] = {
      {"to-do", plugins::lists::kTodoFamily, plugins::lists::kTodoListType, plugins::lists::kTodoTaskType, "title"},
      {"shopping", plugins::lists::kShoppingFamily, plugins::lists::kShoppingListType,
       plugins::lists::kShoppingItemType, "name"},
  };
  const auto list = [](const char* id, const char* mode, const std::string& by) {
    return Json{{"id", id}, {"name", id}, {"assign_mode", mode}, {"created_by", by}, {"created_at", 1}};
  };
  const auto child = [](const Family& family, const char* id, const char* listId, const char* title,
                        const std::string& assignee) {
    Json content = Json{{"id", id}, {"list_id", listId}, {family.titleKey, title}, {"created_at", 2}};
    // Leaves the field out entirely when nobody is assigned, so the item without an assignee
    // carries no hint of one.
    if (!assignee.empty()) content["assigned_to"] = assignee;
    return content;
  };
  // The child's list and assignee as Anna's store of the family folds them ("" when absent).
  const auto held = [&](const Family& family, const QString& id) -> std::pair<QString, QString> {
    // Fetches the store on every call, which keeps the lambda usable after the restart has
    // replaced the graph. An unknown item gives two empty strings, so the waits below treat it as
    // not yet there.
    if (family.key == plugins::lists::kTodoFamily) {
      const auto store = storeOf<plugins::lists::TodoRoomStore>(*a, family.key, space);
      const auto found = store->tasks().constFind(id);
      if (found == store->tasks().cend()) return {};
      return {found->listId, found->assignedTo};
    }
    const auto store = storeOf<plugins::lists::ShoppingRoomStore>(*a, family.key, space);
    const auto found = store->items().constFind(id);
    if (found == store->items().cend()) return {};
    return {found->listId, found->assignedTo};
  };
  const auto load = [&](const Family& family) {
    if (family.key == plugins::lists::kTodoFamily) {
      runTask(storeOf<plugins::lists::TodoRoomStore>(*a, family.key, space)->ensureLoaded(), kWait);
    } else {
      runTask(storeOf<plugins::lists::ShoppingRoomStore>(*a, family.key, space)->ensureLoaded(), kWait);
    }
  };
  const std::string mallory = member.id();
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    // Two lists with different owners: the creator's hands items out through admins alone, while
    // the other member's lets everyone do so and is therefore the detour tried next.
    send(creator, family.parentType, list("nur-admins", "admin_only", creator.id()));
    send(member, family.parentType, list("alle", "everyone", mallory));
    send(member, family.childType, child(family, "w", "alle", "Kochen", mallory));
    // The same item moves to the admin-only list with its assignee still set, which would hand it
    // out there without an admin. The whole version is refused, so the item is expected to stay in
    // "alle" with its old assignee, not to arrive without one.
    send(member, family.childType, child(family, "w", "nur-admins", "Kochen", mallory));
    // Moved without an assignee, an item may go.
    send(member, family.childType, child(family, "x", "alle", "Spülen", ""));
    send(member, family.childType, child(family, "x", "nur-admins", "Spülen", ""));
    load(family);
    // The move of x was sent last. Once it shows, the versions of w before it in the room have
    // been read too, so the next check does not look too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held(family, q("x")).first == q("nur-admins"); }, kWait));
    EXPECT_EQ(held(family, q("w")), std::make_pair(q("alle"), q(mallory))) << "while running";
  }
  ASSERT_NO_FATAL_FAILURE(restart());
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    // The new graph's store starts unloaded and folds the same events again, now without having
    // watched them arrive one by one.
    load(family);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held(family, q("x")).first == q("nur-admins"); }, kWait));
    EXPECT_EQ(held(family, q("w")), std::make_pair(q("alle"), q(mallory))) << "after a restart";
  }
}

// The timeline records' owners: the sender of a record's first version, kept in the account's
// book and read from the room's history. The creator's first versions are then cleared away as
// an older client's clean-up did once another member's version was the newest; the other
// member's versions that change a list's mode or creator, delete a list, hand out an item of an
// admin-only list, or rewrite or delete a poll count on no start, nor on a device that never saw
// the first versions. The own client keeps its first version beside another member's.
TEST_F(HostileTable, TimelineRecordsKeepTheirOwnersRulesAlsoAfterARestartAndOnANewDevice) {
  const std::string anna = pair->a.credentials().userId;
  const std::string mallory = member.id();
  const QString owner = q(creator.id());
  struct ListFamily {
    const char* name;
    QString key;
    QString parentType;
    QString childType;
    const char* titleKey;
  };
  const ListFamily lists[] = {
      {"to-do", plugins::lists::kTodoFamily, plugins::lists::kTodoListType, plugins::lists::kTodoTaskType, "title"},
      {"shopping", plugins::lists::kShoppingFamily, plugins::lists::kShoppingListType,
       plugins::lists::kShoppingItemType, "name"},
  };
  struct PollFamily {
    const char* name;
    QString key;
    QString type;
  };
  const PollFamily polls[] = {
      {"polls", plugins::lists::kPollStoreFamily, plugins::lists::kChatPollType},
      {"date polls", plugins::lists::kDoodleStoreFamily, plugins::lists::kDoodleType},
  };
  // Takes the stores by their common base, which is enough for loading, for the timeline and for
  // the clean-up set. The views further down need the concrete types.
  const auto storeFor = [&](const QString& family) { return storeOf<plugins::RoomStore>(*a, family, space); };
  const auto loadAll = [&] {
    for (const ListFamily& family : lists) runTask(storeFor(family.key)->ensureLoaded(), kWait);
    for (const PollFamily& family : polls) runTask(storeFor(family.key)->ensureLoaded(), kWait);
  };
  // Anna's store of the family holds the event, redacted or not as asked.
  const auto holds = [&](const QString& family, const QString& eventId, bool redacted) {
    // False until the store has a timeline, and also false while the event is there in the other
    // state. Waiting for true therefore works both for an arrival and for a redaction.
    const std::shared_ptr<backend::RoomTimeline> timeline = storeFor(family)->timeline();
    if (!timeline) return false;
    for (const backend::DizMessage& message : timeline->messageSnapshot()) {
      if (message.eventId == eventId) return message.isRedacted == redacted;
    }
    return false;
  };
  const auto sendSeen = [&](const Writer& writer, const QString& family, const QString& type, const Json& content) {
    // Waits for each event before the next one is sent, so Anna's client meets the versions one at
    // a time and in the intended order. Uses EXPECT because a fatal assertion cannot stand in a
    // function that returns a value.
    const QString eventId = sendEvent(writer, type, content);
    EXPECT_TRUE(QTest::qWaitFor([&] { return holds(family, eventId, false); }, kWait)) << type.toStdString();
    return eventId;
  };
  const auto redactSeen = [&](const Writer& writer, const QString& family, const QString& eventId) {
    redact(writer, eventId);
    EXPECT_TRUE(QTest::qWaitFor([&] { return holds(family, eventId, true); }, kWait)) << eventId.toStdString();
  };
  // A common view of the two families' list types. When the list is not found, held stays false
  // and the other fields mean nothing.
  struct ListView {
    bool held = false;
    bool adminOnly = false;
    QString createdBy;
    QString name;
  };
  const auto listOf = [&](const ListFamily& family, const QString& id) {
    ListView view;
    if (family.key == plugins::lists::kTodoFamily) {
      const auto store = storeOf<plugins::lists::TodoRoomStore>(*a, family.key, space);
      const auto found = store->lists().constFind(id);
      if (found == store->lists().cend()) return view;
      return ListView{true, found->isAdminOnly(), found->createdBy, found->name};
    }
    const auto store = storeOf<plugins::lists::ShoppingRoomStore>(*a, family.key, space);
    const auto found = store->lists().constFind(id);
    if (found == store->lists().cend()) return view;
    return ListView{true, found->isAdminOnly(), found->createdBy, found->name};
  };
  // Tells two cases apart: no value means the item is unknown, an empty string means it exists and
  // nobody is assigned.
  const auto assigneeOf = [&](const ListFamily& family, const QString& id) -> std::optional<QString> {
    if (family.key == plugins::lists::kTodoFamily) {
      const auto store = storeOf<plugins::lists::TodoRoomStore>(*a, family.key, space);
      const auto found = store->tasks().constFind(id);
      if (found == store->tasks().cend()) return std::nullopt;
      return found->assignedTo;
    }
    const auto store = storeOf<plugins::lists::ShoppingRoomStore>(*a, family.key, space);
    const auto found = store->items().constFind(id);
    if (found == store->items().cend()) return std::nullopt;
    return found->assignedTo;
  };
  // As with the lists, held tells whether the poll was found. An empty owner beside a held poll
  // means that the store does not know who wrote the first version.
  struct PollView {
    bool held = false;
    QString title;
    QString owner;
  };
  const auto pollOf = [&](const PollFamily& family, const QString& id) {
    PollView view;
    if (family.key == plugins::lists::kPollStoreFamily) {
      const auto store = storeOf<PollRoomStore>(*a, family.key, space);
      if (const std::optional<plugins::lists::ChatPoll> poll = store->poll(id)) {
        view = {true, poll->question, store->creatorOf(id)};
      }
      return view;
    }
    const auto store = storeOf<DoodleRoomStore>(*a, family.key, space);
    if (const std::optional<plugins::lists::Doodle> doodle = store->doodle(id)) {
      view = {true, doodle->title, store->creatorOf(id)};
    }
    return view;
  };
  const auto list = [](const QString& id, const char* name, const char* mode, const std::string& by) {
    return Json{{"id", id.toStdString()}, {"name", name}, {"assign_mode", mode}, {"created_by", by}, {"created_at", 1}};
  };
  const auto child = [](const ListFamily& family, const char* id, const QString& listId, const std::string& to) {
    return Json{{"id", id},
                {"list_id", listId.toStdString()},
                {family.titleKey, "Kochen"},
                {"assigned_to", to},
                {"created_by", to},
                {"created_at", 2}};
  };
  const auto pollContent = [](const PollFamily& family, const QString& id, const char* title, const std::string& by,
                              bool closed) {
    // Builds the content with the plugin's own types, so forged and genuine versions have exactly
    // the form a client writes and differ only in title, creator and closed. The fixed creation
    // time again gives no hint of their order.
    if (family.key == plugins::lists::kPollStoreFamily) {
      plugins::lists::ChatPoll poll;
      poll.id = id;
      poll.question = q(title);
      poll.options = {q("Samstag"), q("Sonntag")};
      poll.creator = q(by);
      poll.createdAtMicros = 1'900'000'000'000'000;
      poll.closed = closed;
      return poll.toJson();
    }
    plugins::lists::Doodle doodle;
    doodle.id = id;
    doodle.title = q(title);
    doodle.creator = q(by);
    doodle.createdAtMicros = 1'900'000'000'000'000;
    doodle.closed = closed;
    return doodle.toJson();
  };
  const auto tombstone = [](const QString& id) { return Json{{"id", id.toStdString()}, {"deleted", true}}; };
  auto newId = [n = 0](const char* prefix) mutable {
    // The running counter keeps ids distinct within one millisecond: at millisecond 5 the first
    // two calls give 5001 and 5002 microseconds. It is captured by value and changed in place,
    // which is why the lambda is mutable.
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000 + ++n;
    return prefix ? plugins::newRecordId(q(prefix), micros) : shared::localIdFrom(micros, n);
  };

  // The timelines must be loaded before the first event is sent, because sendSeen looks for its
  // event in them.
  loadAll();
  std::map<QString, QString> adminOnlyList;
  std::map<QString, QString> otherList;
  std::map<QString, QString> annasList;
  std::map<QString, QString> annasFirst;
  for (const ListFamily& family : lists) {
    SCOPED_TRACE(family.name);
    const QString l1 = adminOnlyList[family.key] = newId("list");
    const QString l2 = otherList[family.key] = newId("list");
    const QString first =
        sendSeen(creator, family.key, family.parentType, list(l1, "Nur Admins", "admin_only", owner.toStdString()));
    sendSeen(creator, family.key, family.parentType, list(l2, "Zweite", "everyone", owner.toStdString()));
    // A forged rewrite of the list's mode and creator, after which the creator's older client
    // cleared his first version away.
    sendSeen(member, family.key, family.parentType, list(l1, "Gekapert", "everyone", mallory));
    // From here on the member's version, with mode everyone and himself as creator, is the only
    // one of this list whose content is left in the room. What the genuine version said can come
    // only from what Anna's client noted while it was there.
    redactSeen(creator, family.key, first);
    // The assign bypass and a forged deletion.
    sendSeen(member, family.key, family.childType, child(family, "c1", l1, mallory));
    sendSeen(member, family.key, family.parentType, tombstone(l2));

    // Anna's own list, renamed by the other member: her first version stays.
    QString mine;
    // Created through Anna's own store and not over HTTP, because the point is what her own client
    // does with its first version once another member has written a newer one.
    if (family.key == plugins::lists::kTodoFamily) {
      mine = runTask(storeOf<plugins::lists::TodoRoomStore>(*a, family.key, space)
                         ->createList(plugins::lists::TodoAssignMode::adminOnly, q("Annas Liste")),
                     kWait)
                 .id;
    } else {
      mine = runTask(storeOf<plugins::lists::ShoppingRoomStore>(*a, family.key, space)
                         ->createList(plugins::lists::ShoppingAssignMode::adminOnly, q("Annas Liste")),
                     kWait)
                 .id;
    }
    annasList[family.key] = mine;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const backend::DizMessage& message : storeFor(family.key)->timeline()->messageSnapshot()) {
            // Only a confirmed event will do: the id is used later to fetch the event from the
            // server, so it has to be the one the server gave.
            if (message.eventType == family.parentType && message.senderId == q(anna) && message.isConfirmed() &&
                message.content->value("id", std::string()) == mine.toStdString()) {
              annasFirst[family.key] = message.eventId;
              return true;
            }
          }
          return false;
        },
        kWait));
    // Changes nothing but the name and repeats the mode and Anna as creator. Any member may do
    // that, in contrast to the rewrite above.
    sendSeen(member, family.key, family.parentType, list(mine, "Umbenannt", "admin_only", anna));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listOf(family, mine).name == q("Umbenannt"); }, kWait));
    // Her version is superseded by the member's rename, yet it must not be among the events her
    // client would clear away: it is the one that shows to others who owns the list.
    EXPECT_FALSE(storeFor(family.key)->cleanupSet().contains(annasFirst[family.key])) << "the own first version";
  }
  std::map<QString, QString> rewritten;
  std::map<QString, QString> deleted;
  for (const PollFamily& family : polls) {
    SCOPED_TRACE(family.name);
    const QString p1 = rewritten[family.key] = newId(nullptr);
    const QString p2 = deleted[family.key] = newId(nullptr);
    QStringList firsts;
    for (const QString& id : {p1, p2}) {
      // Each poll gets three versions in turn: the genuine one, the member's forgery, and the
      // manager's close with the genuine title and creator. After the redaction below the
      // manager's is the version left to show.
      firsts.append(
          sendSeen(creator, family.key, family.type, pollContent(family, id, "Grillen", creator.id(), false)));
      sendSeen(member, family.key, family.type, pollContent(family, id, "Gefälscht", mallory, false));
      // The manager closes it; the creator's older client then cleared his first version away.
      sendSeen(manager, family.key, family.type, pollContent(family, id, "Grillen", creator.id(), true));
    }
    for (const QString& first : firsts) redactSeen(creator, family.key, first);
    // Sent after the first versions are gone, so a client that looked only at what is still
    // readable in the room would have no genuine first version to compare this with.
    sendSeen(member, family.key, family.type, pollContent(family, p1, "Gefälscht", mallory, false));
    sendSeen(member, family.key, family.type, tombstone(p2));
  }

  // ownersKnown separates a client that saw the first versions, live or from its own stores, from
  // one that arrived after their redaction. It changes only what is expected of the owners; the
  // forgeries must fail either way.
  const auto check = [&](const char* when, bool ownersKnown) {
    SCOPED_TRACE(when);
    for (const ListFamily& family : lists) {
      SCOPED_TRACE(family.name);
      const ListView l1 = listOf(family, adminOnlyList[family.key]);
      // Passes if the list is missing or still admin-only, so the one outcome ruled out is a list
      // shown with the forged mode. That the new device does show it is asserted separately at the
      // end.
      EXPECT_TRUE(!l1.held || l1.adminOnly) << "a forged rewrite of the mode";
      if (l1.held && ownersKnown) {
        EXPECT_EQ(l1.createdBy, owner) << "a forged rewrite of the creator";
      }
      // A missing item and an unassigned one both give an empty string here and pass; what fails
      // is an item handed to the member.
      EXPECT_NE(assigneeOf(family, q("c1")).value_or(QString()), q(mallory)) << "the assign bypass";
      EXPECT_TRUE(listOf(family, otherList[family.key]).held) << "a forged deletion";
      EXPECT_EQ(listOf(family, annasList[family.key]).name, q("Umbenannt")) << "another member may rename";
    }
    for (const PollFamily& family : polls) {
      SCOPED_TRACE(family.name);
      const PollView p1 = pollOf(family, rewritten[family.key]);
      ASSERT_TRUE(p1.held);
      EXPECT_EQ(p1.title, q("Grillen")) << "a forged rewrite";
      // Without the first version the owner must be reported as empty. Naming the sender of the
      // oldest readable version instead would make the forger the owner.
      EXPECT_EQ(p1.owner, ownersKnown ? owner : QString());
      EXPECT_TRUE(pollOf(family, deleted[family.key]).held) << "a forged deletion";
    }
  };
  check("while running", true);

  ASSERT_NO_FATAL_FAILURE(restart());
  loadAll();
  check("after a restart", true);
  // The first version Anna's client kept is on the server still.
  for (const ListFamily& family : lists) {
    const Json kept =
        http.callOk("GET", roomPath() + "/event/" + MatrixHttp::escape(annasFirst[family.key].toStdString()), nullptr,
                    pair->a.token());
    // A redaction strips an event's content, so finding the list's id in it proves that the event
    // was kept whole.
    EXPECT_EQ(kept.value("content", Json::object()).value("id", std::string()), annasList[family.key].toStdString())
        << family.name;
  }

  // A device that never saw the first versions: where they are gone the owners are unknown, so
  // only members of level 50 or more change what the owner alone may.
  ASSERT_NO_FATAL_FAILURE(newDevice());
  loadAll();
  // Runs the same checks with the owners unknown: the titles, the mode and the refused deletions
  // still have to hold.
  check("on a new device", false);
  for (const ListFamily& family : lists) {
    EXPECT_TRUE(listOf(family, adminOnlyList[family.key]).held) << family.name;
  }
}

// A first-generation board's move: every entry is written anew under the mover's identity in
// the new channel, and still names the member who wrote it; a member's claim in his own entry
// that someone else wrote it names nobody but him. Read again after a restart, and after a move
// back.
TEST_F(HostileTable, AMovedBoardsEntriesKeepTheirAuthorsAlsoAfterARestart) {
  const QString anna = q(pair->a.credentials().userId);
  const QString x = channel("Team X");
  const QString y = channel("Team Y");
  // Being admin is read from the power levels, so this waits until the state of both channels has
  // arrived and Anna may create and move the board there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().isAdmin(x) && a->roomsFacade().isAdmin(y); }, kWait));
  agenda::AgendaService* service = &agenda::AgendaService::of(*a);
  const plugins::PluginBoard board = runTask(service->createBoard(space, true, QStringLiteral("Plan"), x), kWait);
  const std::string boardId = board.id.toStdString();
  const QString type = agenda::kAgendaEntryType;
  // Each author writes his entry himself, so that before the move the event's sender is the
  // author. The field brett_id ties the entries to the board.
  ASSERT_EQ(putStateIn(x, creator, type, q("c1"), Json{{"brett_id", boardId}, {"titel", "Vom Urheber"}}), 200);
  ASSERT_EQ(
      putStateIn(x, member, type, q("m1"),
                 Json{{"brett_id", boardId}, {"titel", "Vom Mitglied"}, {"urheber", pair->a.credentials().userId}}),
      200);
  runTask(a->roomStateAccess().writeState(x, type, q("a1"), Json{{"brett_id", boardId}, {"titel", "Von Anna"}}), kWait);
  // Keyed by state key and used unchanged for both channels, after the restart and after the move
  // back: moving must never alter who counts as author.
  const std::map<QString, QString> expected{{q("a1"), anna}, {q("c1"), q(creator.id())}, {q("m1"), q(member.id())}};
  ASSERT_TRUE(QTest::qWaitFor([&] { return authorsIn(x, type) == expected; }, kWait));

  runTask(service->moveBoard(space, board.id, true, y), kWait);
  // The copies in Y, as the server holds them: written by Anna, naming their authors.
  const auto onServer = [&](const QString& room) {
    // Collects the filled entries as the server stores them, without Anna's client in between, and
    // checks that she sent each of them. Emptied entries are skipped, so the channel the board has
    // left gives an empty map.
    std::map<QString, QString> named;
    for (const Json& event :
         http.callOk("GET", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(room.toStdString()) + "/state", nullptr,
                     pair->a.token())) {
      if (event.value("type", std::string()) != type.toStdString()) continue;
      const Json content = event.value("content", Json::object());
      if (content.empty()) continue;
      EXPECT_EQ(event.value("sender", std::string()), pair->a.credentials().userId) << "the mover writes the copy";
      named[q(event.value("state_key", std::string()))] = q(content.value("urheber", std::string()));
    }
    return named;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return onServer(y).size() == 3 && onServer(x).empty(); }, kWait));
  // In the copies the author stands in the field urheber while the sender is Anna. For c1 that
  // means sent by Anna and naming the creator; a1 names Anna herself.
  EXPECT_EQ(onServer(y), expected);
  // The same field that was ignored in the member's own entry is believed in the copies, whose
  // sender is at level 100 in this channel.
  ASSERT_TRUE(QTest::qWaitFor([&] { return authorsIn(y, type) == expected; }, kWait)) << "while running";

  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_TRUE(QTest::qWaitFor([&] { return authorsIn(y, type) == expected; }, kWait)) << "after a restart";
  // The service of the old graph ended with it. The new one must have found the board in the space
  // before it can be asked to move it.
  service = &agenda::AgendaService::of(*a);
  ASSERT_TRUE(QTest::qWaitFor([&] { return service->findBoard(space, board.id).has_value(); }, kWait));
  // Now every entry in Y has Anna as its sender. The second move must therefore carry on the named
  // author; taking the sender would turn all three entries into hers.
  runTask(service->moveBoard(space, board.id, true, x), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return onServer(x).size() == 3 && onServer(y).empty(); }, kWait));
  EXPECT_EQ(onServer(x), expected) << "after a move back";
  ASSERT_TRUE(QTest::qWaitFor([&] { return authorsIn(x, type) == expected; }, kWait)) << "after a move back";
}

}  // namespace
}  // namespace diz::testing::polls_flow
