// The timeline-backed store base end to end on the real native library against the home server
// of the integration tests. Anna's and Bernd's accounts are composed with the account's plugin
// services (`startAccountPlugins`), which keep the stores; each takes the test family's store of
// a room from its account and loads it: a long room's history loads to its bound, two members'
// edits of the same records fold to the same result on both devices, and each device redacts
// its own superseded versions, with the clean-up reason, and no one else's.

#include "probe_record_store.h"

#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "backend/account_data/account_data_store.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/personal_rooms.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace diz::testing::timeline_flow {
namespace {

constexpr int kWait = 60000;
const QString kFamily = QStringLiteral("probe");

QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  graph->sessions().setRootCertificates(roots);
  return graph;
}

void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

std::shared_ptr<ProbeRecordStore> storeOf(backend::AccountGraph& graph, const QString& roomId) {
  plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(graph);
  if (!stores) throw std::runtime_error("the account's plugin services hold no timeline stores");
  return stores->roomStore<ProbeRecordStore>(kFamily, roomId);
}

class TimelineStoreFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (!graph) continue;
      plugins::endAccountPlugins(*graph);
      if (graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  QString createRoom(const NativeAccount& owner, const char* name) const {
    const Json created = MatrixHttp(TestHomeserver::instance())
                             .callOk("POST", "/_matrix/client/v3/createRoom",
                                     Json{{"name", name}, {"preset", "public_chat"}}, owner.token());
    return q(created.at("room_id").get<std::string>());
  }
  void join(const NativeAccount& account, const QString& roomId) const {
    MatrixHttp(TestHomeserver::instance())
        .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/join",
                Json::object(), account.token());
  }
  // The server's events of the room of that type, as `member` reads them (the fake's store, or
  // the room's history on a real server).
  static std::vector<Json> stored(const NativeAccount& member, const QString& roomId, const std::string& type) {
    std::vector<Json> found;
    for (const Json& event : RoomPair::serverEvents(member, roomId)) {
      if (event.at("type") == type) found.push_back(event);
    }
    return found;
  }
  static std::string eventIdOf(const NativeAccount& member, const QString& roomId, const std::string& version) {
    for (const Json& event : stored(member, roomId, kProbeEntry.toStdString())) {
      if (event.at("content").value("version", std::string()) == version) return event.at("event_id");
    }
    for (const Json& event : stored(member, roomId, kProbeList.toStdString())) {
      if (event.at("content").value("version", std::string()) == version) return event.at("event_id");
    }
    return {};
  }
  // Sends through the account's rooms and waits until the server holds it (as `member` reads the
  // room), so the next version is sent after it.
  void send(backend::AccountGraph& graph, const NativeAccount& member, const QString& roomId, const QString& type,
            const Json& content) {
    const std::size_t before = RoomPair::serverEvents(member, roomId).size();
    runTask(graph.roomsFacade().sendEvent(roomId, type, content), 30000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RoomPair::serverEvents(member, roomId).size() > before; }, kWait));
  }

  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(TimelineStoreFlow, ALongHistoryLoadsToItsBound) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  NativeAccount anna = NativeAccount::registerNew("anna-lang");
  anna.openMirror();
  const QString room = createRoom(anna, "Lange Liste");
  std::vector<Json> entries;
  constexpr int kSeeded = 3300;
  entries.reserve(kSeeded);
  for (int i = 0; i < kSeeded; ++i) entries.push_back(Json{{"id", "h" + std::to_string(i)}, {"name", "Posten"}});
  TestHomeserver::instance().fake()->appendRoomEvents(room.toStdString(), anna.credentials().userId,
                                                      kProbeEntry.toStdString(), entries);

  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(room).has_value(); }, kWait));

  const std::shared_ptr<ProbeRecordStore> store = storeOf(*a, room);
  runTask(store->ensureLoaded(), 240000);
  EXPECT_TRUE(store->isHistoryComplete());
  // 100 pages of 30 beyond the first window, and older events remain unread.
  EXPECT_TRUE(store->timeline()->hasMore());
  EXPECT_GE(store->entries.size(), 3000);
  EXPECT_LT(store->entries.size(), kSeeded);
  EXPECT_TRUE(store->entries.contains(QStringLiteral("h3299")));
  EXPECT_FALSE(store->entries.contains(QStringLiteral("h0")));
  // The account's store is one per room, and a finished load is not repeated.
  EXPECT_EQ(storeOf(*a, room), store);
  const qsizetype loaded = store->timeline()->messageSnapshot().size();
  runTask(store->ensureLoaded(), 30000);
  EXPECT_EQ(store->timeline()->messageSnapshot().size(), loaded);
}

TEST_F(TimelineStoreFlow, TwoMembersFoldTheSameRecordsAndEachTidiesOnlyItsOwnVersionsOfRecordsNoOtherWrote) {
  NativeAccount anna = NativeAccount::registerNew("anna-falt");
  NativeAccount bernd = NativeAccount::registerNew("bernd-falt");
  anna.openMirror();
  bernd.openMirror();
  const QString room = createRoom(anna, "Einkauf");
  join(bernd, room);

  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, {});
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);
  plugins::startAccountPlugins(*b, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(room) && b->roomsFacade().room(room); }, kWait));

  const std::string annaId = anna.credentials().userId;
  const std::string berndId = bernd.credentials().userId;
  // Anna's list and three entries; Bernd rewrites her list (he is below level 50), edits e1
  // and writes e3 first; Anna edits e3 after him and deletes e2; each votes, and Bernd forges a
  // vote in Anna's name.
  send(*a, anna, room, kProbeList, Json{{"id", "L"}, {"name", "Wocheneinkauf"}, {"version", "L-anna"}});
  send(*a, anna, room, kProbeEntry, Json{{"id", "e1"}, {"name", "Milch"}, {"version", "e1-anna"}});
  send(*a, anna, room, kProbeEntry, Json{{"id", "e2"}, {"name", "Brot"}, {"version", "e2-anna"}});
  send(*b, anna, room, kProbeEntry, Json{{"id", "e3"}, {"name", "Eier"}, {"version", "e3-bernd"}});
  send(*b, anna, room, kProbeList, Json{{"id", "L"}, {"name", "Gekapert"}, {"version", "L-bernd"}});
  send(*b, anna, room, kProbeEntry, Json{{"id", "e1"}, {"name", "Hafermilch"}, {"version", "e1-bernd"}});
  send(*a, anna, room, kProbeEntry, Json{{"id", "e3"}, {"name", "Zehn Eier"}, {"version", "e3-anna"}});
  send(*a, anna, room, kProbeEntry, Json{{"id", "e2"}, {"deleted", true}, {"version", "e2-tomb"}});
  send(*a, anna, room, kProbeVote, Json{{"id", "L:" + annaId}, {"list_id", "L"}, {"voter", annaId}, {"wahl", "ja"}});
  send(*b, anna, room, kProbeVote,
       Json{{"id", "L:" + berndId}, {"list_id", "L"}, {"voter", berndId}, {"wahl", "nein"}});
  send(*b, anna, room, kProbeVote,
       Json{{"id", "L:" + annaId}, {"list_id", "L"}, {"voter", annaId}, {"wahl", "gefälscht"}});

  // Read before the clean-up strips the versions' contents.
  const std::map<std::string, std::string> expected = {{eventIdOf(anna, room, "e2-anna"), annaId}};
  ASSERT_EQ(expected.size(), 1u);
  ASSERT_EQ(expected.count(""), 0u);

  const std::shared_ptr<ProbeRecordStore> annas = storeOf(*a, room);
  const std::shared_ptr<ProbeRecordStore> bernds = storeOf(*b, room);
  runTask(annas->ensureLoaded(), 60000);
  runTask(bernds->ensureLoaded(), 60000);

  // Both devices fold the same records once both have seen every event and the clean-up.
  const auto settled = [&](const ProbeRecordStore& store) {
    return store.entries.size() == 2 && store.votes.value(QStringLiteral("L")).size() == 2;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*annas) && settled(*bernds); }, kWait))
      << "Anna " << annas->describe() << "\nBernd " << bernds->describe();
  EXPECT_EQ(annas->describe(), bernds->describe());
  EXPECT_EQ(annas->lists.value(QStringLiteral("L"))->value("name", ""), "Wocheneinkauf");
  EXPECT_EQ(annas->entries.value(QStringLiteral("e1"))->value("name", ""), "Hafermilch");
  EXPECT_EQ(annas->entries.value(QStringLiteral("e3"))->value("name", ""), "Zehn Eier");
  EXPECT_FALSE(annas->entries.contains(QStringLiteral("e2")));
  EXPECT_EQ(annas->votes.value(QStringLiteral("L")).value(q(annaId))->value("wahl", ""), "ja");
  EXPECT_EQ(annas->votes.value(QStringLiteral("L")).value(q(berndId))->value("wahl", ""), "nein");

  // The clean-up: Anna's superseded e2 by Anna, with the reason. The first versions of e1 (Anna's)
  // and e3 (Bernd's) stay beside the other member's, so every reader finds their owners; nobody
  // redacts another's version, Bernd's dropped rewrite and forged vote stay.
  const auto redactions = [&] {
    std::map<std::string, std::string> by;
    for (const Json& event : stored(anna, room, "m.room.redaction"))
      by[event.value("redacts", "")] = event.at("sender");
    return by;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return redactions().size() >= expected.size(); }, kWait));
  EXPECT_EQ(redactions(), expected);
  for (const Json& event : stored(anna, room, "m.room.redaction")) {
    EXPECT_EQ(event.at("content").value("reason", ""), "com.diz.plugin.cleanup") << event.dump();
  }
  // Once the timelines show them redacted, nothing is asked again.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        int redacted = 0;
        for (const backend::DizMessage& m : annas->timeline()->messageSnapshot()) redacted += m.isRedacted ? 1 : 0;
        return redacted == 1;
      },
      kWait));
  EXPECT_EQ(annas->describe(), bernds->describe());
  EXPECT_EQ(stored(anna, room, "m.room.redaction").size(), expected.size());
}

// The two personal stores find their rooms through the account: each room made and named in the
// account data when none is named, and kept.
TEST_F(TimelineStoreFlow, ThePersonalStoresFindTheirRooms) {
  NativeAccount anna = NativeAccount::registerNew("anna-eigen");
  anna.openMirror();
  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, {});
  plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(*a);
  ASSERT_TRUE(stores);

  // No pointer on the server: the notes' first load makes the room and names it.
  const auto notes = stores->personalStore<ProbeRecordStore>(QStringLiteral("probe.notes"), stores->notesRoom());
  runTask(notes->loadUnguarded(), 60000);
  EXPECT_TRUE(notes->isHistoryComplete());
  const QString notesRoom = notes->roomId();
  ASSERT_FALSE(notesRoom.isEmpty());
  const std::optional<Json> notesPointer = a->accountDataStore().read(plugins::kPersonalNotesRoomType);
  ASSERT_TRUE(notesPointer);
  EXPECT_EQ(notesPointer->value("room_id", ""), notesRoom.toStdString());
  send(*a, anna, notesRoom, kProbeEntry, Json{{"id", "n1"}, {"name", "Gedanke"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return notes->entries.contains(QStringLiteral("n1")); }, kWait));
  EXPECT_EQ(notes->entries.value(QStringLiteral("n1"))->value("name", ""), "Gedanke");
  EXPECT_EQ(stores->personalStore<ProbeRecordStore>(QStringLiteral("probe.notes"), stores->notesRoom()), notes);

  const auto expenses = stores->personalStore<ProbeRecordStore>(QStringLiteral("probe.expense"), stores->expenseRoom());
  runTask(expenses->ensureLoaded(), 60000);
  EXPECT_TRUE(expenses->isHistoryComplete());
  const QString expenseRoom = expenses->roomId();
  ASSERT_FALSE(expenseRoom.isEmpty());
  const std::optional<Json> named = a->accountDataStore().read(plugins::kExpenseRoomType);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->value("room_id", ""), expenseRoom.toStdString());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> room = a->roomsFacade().room(expenseRoom);
        return room && room->name == plugins::kExpenseRoomName;
      },
      kWait));
  // Named and joined: the next lookup finds it and makes none.
  const plugins::TimelineRecordStore::RoomLookup lookup = stores->expenseRoom();
  EXPECT_EQ(runTask(lookup(), 30000), expenseRoom);
}

}  // namespace
}  // namespace diz::testing::timeline_flow
