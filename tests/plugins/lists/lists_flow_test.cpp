// The shopping and to-do lists end to end on the real native library against the home server of
// the integration tests. The start's plugin registration names the lists' stores in the catalog;
// Anna's and Bernd's accounts are composed with the account's plugin services, and each takes
// the room's store by the catalog entry's key from its account. In an encrypted chat whose vault
// is on, Anna makes a shopping list and a to-do list, Bernd sees them and ticks an item and a
// task, Anna sees the ticks; Anna's superseded versions are redacted with the clean-up reason,
// Bernd's are not (only Bernd's own device would). The server holds the records only as
// ciphertext. Sign-out frees the stores.

#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "app/start/plugin_wiring.h"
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
#include "backend/vault/vault_ring_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/voter_state.h"
#include "plugins/lists/shopping/shopping_room_store.h"
#include "plugins/lists/todo/todo_room_store.h"
#include "settings/theme/theme_store.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace diz::testing::lists_flow {
namespace {

constexpr int kWait = 60000;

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
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

// The store the tool's screens take: by the catalog entry's key, from the account's stores.
template <class Store>
std::shared_ptr<Store> toolStore(backend::AccountGraph& graph, const char* toolId, const QString& roomId) {
  const auto tool = plugins::catalogOf(graph).roomTools.byId(QString::fromLatin1(toolId));
  if (!tool || tool->roomStore.isEmpty()) throw std::runtime_error("the catalog names no store for the tool");
  plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(graph);
  if (!stores) throw std::runtime_error("the account's plugin services hold no timeline stores");
  std::shared_ptr<Store> store = stores->listStore<Store>(tool->roomStore, roomId);
  if (!store) throw std::runtime_error("the tool's store is of another type");
  return store;
}

class ListsFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    static settings::ThemeStore themes;
    app::registerAppPlugins(themes, families);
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
  QString createEncryptedRoom(const NativeAccount& owner, const NativeAccount& invited, const char* name) const {
    const Json created =
        MatrixHttp(TestHomeserver::instance())
            .callOk("POST", "/_matrix/client/v3/createRoom",
                    Json{{"name", name},
                         {"preset", "private_chat"},
                         {"invite", Json::array({invited.credentials().userId})},
                         {"initial_state", Json::array({Json{{"type", "m.room.encryption"},
                                                             {"state_key", ""},
                                                             {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}}}}})}},
                    owner.token());
    return q(created.at("room_id").get<std::string>());
  }
  void join(const NativeAccount& account, const QString& roomId) const {
    MatrixHttp(TestHomeserver::instance())
        .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/join",
                Json::object(), account.token());
  }
  // The room's events of that type as the server holds them, read by the member.
  static std::vector<Json> stored(const NativeAccount& member, const QString& roomId, const std::string& type) {
    std::vector<Json> found;
    for (const Json& event : RoomPair::serverEvents(member, roomId)) {
      if (event.at("type") == type) found.push_back(event);
    }
    return found;
  }

  // The account start's options with the family's store makers.
  plugins::AccountPlugins::Options withListStores() const {
    plugins::AccountPlugins::Options options;
    options.roomStores = families.roomStores();
    options.catalog = catalog;
    return options;
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry families{*catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(ListsFlow, ListsMadeByOneMemberAreTickedByTheOtherAndEachTidiesOnlyItsOwnVersions) {
  NativeAccount anna = NativeAccount::registerNew("anna-listen");
  NativeAccount bernd = NativeAccount::registerNew("bernd-listen");
  anna.openMirror();
  bernd.openMirror();
  const QString room = createEncryptedRoom(anna, bernd, "Haushalt");
  join(bernd, room);

  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, withListStores());
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);
  plugins::startAccountPlugins(*b, withListStores());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto forA = a->roomsFacade().room(room);
        const auto forB = b->roomsFacade().room(room);
        return forA && forB && forA->isEncrypted && forB->isEncrypted;
      },
      kWait));

  // Anna switches the chat's vault on; Bernd holds its ring as Anna's device hands it over.
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(room), 30000);
  runTask(b->vaultRingStore().mergeRing(room, ring), 30000);

  const auto annasShopping = toolStore<plugins::lists::ShoppingRoomStore>(*a, "shopping", room);
  const auto annasTodo = toolStore<plugins::lists::TodoRoomStore>(*a, "todo", room);
  runTask(annasShopping->ensureLoaded(), kWait);
  runTask(annasTodo->ensureLoaded(), kWait);

  using plugins::lists::ShoppingAssignMode;
  using plugins::lists::TodoAssignMode;
  const plugins::lists::ShoppingList shopping =
      runTask(annasShopping->createList(ShoppingAssignMode::everyone, QStringLiteral("Wochenmarkt")), kWait);
  const plugins::lists::ShoppingItem milk =
      runTask(annasShopping->addItem(QString(), shopping.id, QStringLiteral("Milch")), kWait);
  const plugins::lists::ShoppingItem bread =
      runTask(annasShopping->addItem(QString(), shopping.id, QStringLiteral("Brot")), kWait);
  const plugins::lists::TodoList todo =
      runTask(annasTodo->createList(TodoAssignMode::everyone, QStringLiteral("Umzug")), kWait);
  const plugins::lists::TodoTask boxes = runTask(annasTodo->createTask(todo.id, QStringLiteral("Kartons")), kWait);
  // Anna renames her task: its first version is superseded by her own.
  runTask(annasTodo->saveTask(boxes.copyWith({.notes = QStringLiteral("im Keller")})), kWait);

  const auto berndsShopping = toolStore<plugins::lists::ShoppingRoomStore>(*b, "shopping", room);
  const auto berndsTodo = toolStore<plugins::lists::TodoRoomStore>(*b, "todo", room);
  runTask(berndsShopping->ensureLoaded(), kWait);
  runTask(berndsTodo->ensureLoaded(), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return berndsShopping->itemsOfList(shopping.id).size() == 2 &&
               berndsTodo->tasks().value(boxes.id).notes == QStringLiteral("im Keller");
      },
      kWait))
      << "Bernd sees " << berndsShopping->items().size() << " items";
  EXPECT_EQ(berndsShopping->list(shopping.id)->name, QStringLiteral("Wochenmarkt"));
  EXPECT_EQ(berndsShopping->items().value(milk.id).category, plugins::lists::ShoppingCategory::dairy);
  EXPECT_EQ(berndsTodo->sortedLists().size(), 1);

  // Bernd ticks the milk and the task.
  runTask(berndsShopping->toggleDone(berndsShopping->items().value(milk.id)), kWait);
  runTask(berndsTodo->toggleDone(berndsTodo->tasks().value(boxes.id)), kWait);
  const QString berndId = q(bernd.credentials().userId);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const plugins::lists::ShoppingItem seen = annasShopping->items().value(milk.id);
        const plugins::lists::TodoTask task = annasTodo->tasks().value(boxes.id);
        return seen.done && seen.doneBy == berndId && task.done && task.doneBy == berndId;
      },
      kWait));
  EXPECT_FALSE(annasShopping->items().value(bread.id).done);
  EXPECT_EQ(annasTodo->tasks().value(boxes.id).notes, QStringLiteral("im Keller"));

  // Anna's superseded task version (her rename's predecessor) is redacted by her device with the
  // reason; the first versions of the milk and the task stay beside Bernd's newer ones, so every
  // reader finds their owner; Bernd's own versions are newest and stay.
  const std::string annaId = anna.credentials().userId;
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(anna, room, "m.room.redaction").size() >= 1; }, kWait));
  for (const Json& event : stored(anna, room, "m.room.redaction")) {
    EXPECT_EQ(event.at("sender"), annaId) << event.dump();
    EXPECT_EQ(event.at("content").value("reason", ""), "com.diz.plugin.cleanup") << event.dump();
  }
  std::set<std::string> berndsEvents;
  for (const Json& event : RoomPair::serverEvents(anna, room)) {
    if (event.at("sender") == bernd.credentials().userId && event.at("type") == "m.room.encrypted") {
      berndsEvents.insert(event.at("event_id"));
    }
  }
  EXPECT_EQ(berndsEvents.size(), 2U);
  for (const Json& event : stored(anna, room, "m.room.redaction")) {
    EXPECT_EQ(berndsEvents.count(event.value("redacts", "")), 0U) << event.dump();
  }
  // The server holds the records only as ciphertext.
  EXPECT_TRUE(stored(anna, room, "com.diz.shopping.list").empty());
  EXPECT_TRUE(stored(anna, room, "com.diz.shopping.item").empty());
  EXPECT_TRUE(stored(anna, room, "com.diz.todo.task").empty());
  const std::string all = RoomPair::serverEvents(anna, room).dump();
  EXPECT_EQ(all.find("Wochenmarkt"), std::string::npos);
  EXPECT_EQ(all.find("Kartons"), std::string::npos);

  // Sign-out frees the stores and closes their timelines.
  const std::shared_ptr<backend::RoomTimeline> timeline = annasShopping->timeline();
  ASSERT_TRUE(timeline);
  plugins::endAccountPlugins(*a);
  EXPECT_FALSE(plugins::AccountTimelineStores::find(*a));
  EXPECT_FALSE(annasShopping->timeline());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline->isOpen(); }, kWait));
}

// The per-voter state entries: each member's entry under parent id + "|" + user id, read only
// when its sender is that user; an entry withdrawn is empty and read as none.
TEST_F(ListsFlow, PerVoterEntriesCountOnlyFromTheirVoter) {
  NativeAccount anna = NativeAccount::registerNew("anna-stimme");
  NativeAccount bernd = NativeAccount::registerNew("bernd-stimme");
  anna.openMirror();
  bernd.openMirror();
  const QString room = createEncryptedRoom(anna, bernd, "Abstimmung");
  join(bernd, room);
  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  startLoop(*a, anna);
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(room) && b->roomsFacade().room(room); }, kWait));

  const QString type = QStringLiteral("com.diz.poll.vote");
  const QString annaId = q(anna.credentials().userId);
  const QString berndId = q(bernd.credentials().userId);
  runTask(plugins::writeVoterState(a->roomStateAccess(), room, type, QStringLiteral("p1"), annaId,
                                   Json{{"options", Json::array({1})}}),
          kWait);
  runTask(plugins::writeVoterState(a->roomStateAccess(), room, type, QStringLiteral("p2"), annaId,
                                   Json{{"options", Json::array({0})}}),
          kWait);
  // Entries Anna writes in Bernd's name, or under keys without both parts, count nowhere.
  runTask(a->roomStateAccess().writeState(room, type, QStringLiteral("p1|") + berndId,
                                          Json{{"voter", berndId.toStdString()}, {"options", Json::array({2})}}),
          kWait);
  runTask(a->roomStateAccess().writeState(room, type, QStringLiteral("|") + annaId, Json{{"options", 1}}), kWait);
  runTask(a->roomStateAccess().writeState(room, type, QStringLiteral("p3|"), Json{{"options", 1}}), kWait);
  runTask(a->roomStateAccess().writeState(room, type, QStringLiteral("p3"), Json{{"options", 1}}), kWait);
  // Each write leaves without waiting for the one before; the withdrawal follows once Bernd has
  // seen the vote it takes back.
  backend::RoomStateAccess& berndsState = b->roomStateAccess();
  const auto seen = [&](const QString& key) {
    const std::optional<Json> entry = berndsState.readState(room, type, key);
    return entry && !entry->empty();
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> own = berndsState.readState(room, type, annaId);
        const bool bothVotes =
            own && own->contains("entries") && own->at("entries").contains("p1") && own->at("entries").contains("p2");
        return bothVotes && seen(QStringLiteral("p1|") + berndId) && seen(QStringLiteral("|") + annaId) &&
               seen(QStringLiteral("p3|")) && seen(QStringLiteral("p3"));
      },
      kWait));
  EXPECT_EQ(plugins::readVoterStates(berndsState, room, type).value(QStringLiteral("p2")).keys(),
            QList<QString>{annaId});
  // Anna takes back her vote in p2.
  runTask(plugins::writeVoterState(a->roomStateAccess(), room, type, QStringLiteral("p2"), annaId, Json::object()),
          kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !plugins::readVoterStates(berndsState, room, type).contains(QStringLiteral("p2")); }, kWait));
  const plugins::VoterStates votes = plugins::readVoterStates(b->roomStateAccess(), room, type);
  EXPECT_EQ(votes.keys(), QList<QString>{QStringLiteral("p1")});
  ASSERT_EQ(votes.value(QStringLiteral("p1")).keys(), QList<QString>{annaId});
  EXPECT_EQ(votes.value(QStringLiteral("p1")).value(annaId).dump(), R"({"options":[1]})");
}

}  // namespace
}  // namespace diz::testing::lists_flow
