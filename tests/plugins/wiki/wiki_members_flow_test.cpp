// The community wiki of two members end to end on the real native library against the home server
// of the integration tests, with ordinary sync, in a space whose vault is on and whose ring both
// hold. Anna (level 100) adds "Regeln" and "FAQ" and writes "Hausordnung" in "Regeln"; Bernd
// (level 0) reads both sections after his sync, "Regeln" with one article, without the writing
// controls, finds it by "HAUS", and his save through his composed account is refused before
// anything is written. Anna deletes "Regeln": Bernd's wiki shows "Hausordnung" under "Ohne
// Kategorie". The server holds categories and articles only sealed. Both take the service from
// their composed account.

#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/family_services.h"
#include "plugins/wiki/wiki_family.h"
#include "plugins/wiki/wiki_records.h"
#include "plugins/wiki/wiki_screens.h"
#include "plugins/wiki/wiki_service.h"
#include "ui/app_language.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace diz::testing::wiki_members_flow {
namespace {

using plugins::wiki::WikiService;

// Milliseconds. The waits end as soon as their condition holds, so the full minute passes only
// when a condition never becomes true.
constexpr int kWait = 60000;

// Gives the account's login as the JSON text that startSyncLoop takes: user and device under
// "meta", the access token under "tokens".
QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// Each call makes its own in-memory secure store and takes its own preferences file, so the two
// accounts share no local data and Bernd can learn of Anna's writes only through the server. The
// root certificates are set here, before start() opens the sync.
std::shared_ptr<backend::AccountGraph> composedGraph(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  graph->sessions().setRootCertificates(roots);
  // Answers yes at once, because nobody sits at the test to confirm being the owner.
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

// Only the room id is escaped, since it contains characters such as "!" and ":". The rest is
// appended as it is, so a caller must escape a state key in it first.
std::string roomPath(const QString& roomId, const std::string& rest) {
  return "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + rest;
}

// Flattens the overview to entries such as "Regeln:1", in the order of the sections, so that one
// comparison checks names, counts and order together. Whether the overview is built for an editor
// follows from the service's own moderator check.
QStringList sectionLine(WikiService& service, const QString& space) {
  QStringList line;
  for (const plugins::wiki::WikiSection& section :
       plugins::wiki::wikiOverview(service, space, service.isModerator(space)).sections) {
    line.append(section.name + QLatin1Char(':') + QString::number(section.count));
  }
  return line;
}

class WikiMembersFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    // The catalog is filled before start() hands it to either account.
    plugins::registerBuiltins(*catalog, nullptr);
    plugins::wiki::registerFamily(families);
  }
  // This runs after a failed assertion too, so either graph may still be null. For each graph the
  // plugins end first, while its sync and caches still exist; then the loop stops and the caches
  // are cleared; the graphs are released only after that.
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (!graph) continue;
      plugins::endAccountPlugins(*graph);
      // A graph whose start failed before the loop existed has nothing to stop.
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
  // Brings one account up in a fixed order: sync, a loaded room mirror, then the plugins, which so
  // find the rooms in place. A failed ASSERT only leaves this function, therefore callers wrap it
  // in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void start(backend::AccountGraph& graph, NativeAccount& account) {
    plugins::AccountPlugins::Options options;
    options.catalog = catalog;
    runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
    plugins::startAccountPlugins(graph, options);
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  // Must stay declared below the catalog: members are constructed in the order of declaration, and
  // this one dereferences the catalog pointer.
  plugins::FamilyRegistry families{*catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(WikiMembersFlow, TheModerationWritesAndAMemberReadsThroughSync) {
  // The expected section names and messages below are the German ones.
  ui::setCurrentLanguage(ui::AppLanguage::german);
  RoomPair pair = RoomPair::accounts();
  MatrixHttp http(TestHomeserver::instance());

  // Anna's space, Bernd joined at level 0.
  Json request = Json::object();
  request["name"] = "Hausverein";
  request["preset"] = "private_chat";
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId});
  // Anna is listed with 100, Bernd falls under users_default with 0. As state events need 50, the
  // server itself would also refuse a wiki entry from him; the test shows that the refusal comes
  // earlier, in the client.
  request["power_level_content_override"] =
      Json{{"users", Json{{pair.a.credentials().userId, 100}}}, {"users_default", 0}, {"state_default", 50}};
  const QString space =
      q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token()).at("room_id").get<std::string>());
  // The join works because the creation request already invited Bernd; a private_chat room admits
  // nobody uninvited.
  http.callOk("POST", roomPath(space, "/join"), Json::object(), pair.b.token());
  a = composedGraph(dir.filePath(QStringLiteral("anna.json")));
  // Only Anna's graph is installed as the backend of the process. Bernd's services are therefore
  // always fetched from his graph explicitly.
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  ASSERT_NO_FATAL_FAILURE(start(*a, pair.a));
  b = composedGraph(dir.filePath(QStringLiteral("bernd.json")));
  ASSERT_NO_FATAL_FAILURE(start(*b, pair.b));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Seeing the room is not enough: Anna's level must have arrived as well, or her first
        // write could be refused for lack of permission.
        return a->roomsFacade().room(space) && b->roomsFacade().room(space) &&
               a->roomsFacade().ownPowerLevel(space) == 100;
      },
      kWait));
  // The vault on, its ring held by both.
  runTask(a->roomsFacade().loadFullState(space), kWait);
  // The ring that enableVault returns is merged into Bernd's store by hand below. The test thus
  // covers reading with a held key, not how a key travels from one member to another.
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(space), kWait);
  runTask(b->roomsFacade().loadFullState(space), kWait);
  runTask(b->vaultRingStore().mergeRing(space, ring), kWait);

  WikiService& annas = WikiService::of(*a);
  WikiService& bernds = WikiService::of(*b);
  EXPECT_EQ(&annas, &WikiService::of(*a)) << "kept by the account";
  EXPECT_TRUE(plugins::FamilyServices::find(*a)) << "on the account's plugin registry";

  // 1. The empty wiki; "Regeln" and "FAQ".
  EXPECT_TRUE(sectionLine(annas, space).isEmpty());
  EXPECT_EQ(plugins::wiki::wikiOverview(annas, space, annas.isModerator(space)).emptyText,
            QStringLiteral("Noch keine Artikel. Leg den ersten an!"));
  // The order of these two calls matters later: a new category takes the number of existing ones
  // as its order, so "Regeln" gets 0 and "FAQ" 1. With equal orders the name would decide and
  // "FAQ" would come first.
  const QString rules = runTask(annas.createCategory(space, QStringLiteral("Regeln")), kWait);
  const QString faq = runTask(annas.createCategory(space, QStringLiteral("FAQ")), kWait);

  // 2. "Hausordnung" in "Regeln".
  const QString delta =
      QStringLiteral(R"([{"insert":"Ruhezeiten"},{"insert":"\n","attributes":{"header":1}},)"
                     R"({"insert":"Ab 22 Uhr leise"},{"insert":"\n","attributes":{"list":"bullet"}}])");
  // No id means a new article; the returned id is its state key and serves for all later reads.
  const QString id = runTask(annas.saveArticle(space, std::nullopt, QStringLiteral("Hausordnung"), delta,
                                               QStringLiteral("Ruhezeiten\nAb 22 Uhr leise"), rules),
                             kWait);

  // 3. Bernd after his sync: both sections, "Regeln" with one article, no writing controls, the
  // search by "HAUS".
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // States on the way, such as "Regeln:0" before the article has arrived, simply keep the
        // wait going. "FAQ:0" shows that a category without articles is listed too.
        return sectionLine(bernds, space) == QStringList{QStringLiteral("Regeln:1"), QStringLiteral("FAQ:0")};
      },
      kWait))
      << sectionLine(bernds, space).join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(bernds.isModerator(space));
  ASSERT_EQ(bernds.articles(space, QStringLiteral("HAUS")).size(), 1);
  // The formatted text must come back character for character after sealing, sync and opening.
  EXPECT_EQ(bernds.article(space, id)->delta, delta);

  // 4. Bernd's save is refused before anything is written.
  const Json before = b->roomStateAccess().readState(space, plugins::wiki::kWikiArticleType, id).value_or(Json());
  QString refusal;
  try {
    // The refusal leaves the task as an exception. If none is thrown, the text stays empty and the
    // comparison below fails.
    runTask(bernds.saveArticle(space, id, QStringLiteral("Meins"), QStringLiteral("[]"), QString(), std::nullopt),
            kWait);
  } catch (const backend::UserMessageError& error) {
    refusal = error.message();
  }
  EXPECT_EQ(refusal, QStringLiteral("Keine Berechtigung"));
  EXPECT_EQ(b->roomStateAccess().readState(space, plugins::wiki::kWikiArticleType, id).value_or(Json()), before);
  // An unchanged state alone would not reveal a write that is queued for later, hence the look at
  // the pending ones.
  EXPECT_EQ(b->roomStateAccess().pendingWriteCount(), 0);

  // 5. "Regeln" deleted: "Hausordnung" under "Ohne Kategorie" for Bernd.
  runTask(annas.deleteCategory(space, rules), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The section without a category stands behind the named ones and appears only now that an
        // article belongs in it.
        return sectionLine(bernds, space) == QStringList{QStringLiteral("FAQ:0"), QStringLiteral("Ohne Kategorie:1")};
      },
      kWait))
      << sectionLine(bernds, space).join(QLatin1Char(',')).toStdString();

  // The server holds the article and the categories only sealed.
  for (const QString& type : {plugins::wiki::kWikiArticleType, plugins::wiki::kWikiCategoryType}) {
    // The category is checked on "FAQ", because "Regeln" has just been deleted and no longer has a
    // content to look at.
    const QString key = type == plugins::wiki::kWikiArticleType ? id : faq;
    // Asks the server directly over HTTP, past both clients, so the answer is what the server
    // stores and not what a client has opened.
    const std::string held =
        http.callOk("GET",
                    roomPath(space, "/state/" + type.toStdString() + "/" + MatrixHttp::escape(key.toStdString())),
                    nullptr, pair.b.token())
            .dump();
    EXPECT_EQ(held.find("Hausordnung"), std::string::npos) << held;
    EXPECT_EQ(held.find("Ruhezeiten"), std::string::npos) << held;
    EXPECT_EQ(held.find("FAQ"), std::string::npos) << held;
    // Without this check an empty content would pass the three searches above.
    EXPECT_NE(held.find("\"ct\""), std::string::npos) << held;
  }
}

}  // namespace
}  // namespace diz::testing::wiki_members_flow
