// The agenda end to end on the real native library against the home server of the integration
// tests. Anna's account is composed as the app's start composes it (the backend installed, the
// space hooks, the account's plugin services, the start's write failure slot): she makes a space
// with two channels, puts an agenda with entries in X through the account's AgendaService and
// moves it to Y. Bernd's device sees the entries in Y and none in X; his write of a board config,
// below the level the space asks for it, is refused by the server and reaches the failure slot.

#include "matrix_http.h"
#include "native_account.h"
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
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/boards/board_list_controller.h"
#include "plugins/education/video_course_service.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/screens/plugin_host.h"
#include "shared/trusted_roots.h"
#include "spaces/account_space_services.h"
#include "spaces/protected_key_check.h"
#include "spaces/space_creation.h"
#include "test_catalog.h"
#include "ui/i18n.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {
namespace {

constexpr int kWait = 40000;

QList<QString> rootCertificates() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// A graph with the start's slots, its sync loop over the account's native mirror.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  options.startSlots.refusedWriteReport = app::pluginWriteFailureHook;
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  graph->sessions().setRootCertificates(rootCertificates());
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

// The entries of the type in the room that hold content, by state key.
QStringList filledKeys(backend::AccountGraph& graph, const QString& room, const QString& type) {
  QStringList keys;
  const backend::StateContentMap entries = graph.roomStateAccess().readStates(room, type);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (it.value().is_object() && !it.value().empty()) keys.append(it.key());
  }
  return keys;
}

class AgendaFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    log::DebugLog::instance().clear();
    app::registerAppCatalog(*catalog);
    // The app's own TLS context trusts the test server's authority through its development
    // setting, read when the context is first made.
    static const QTemporaryDir caDir;
    const QString caFile = caDir.filePath(QStringLiteral("ca.pem"));
    // A server on plain http (a real one on loopback) has no roots to add: an empty file would
    // be no set of roots at all.
    if (rootCertificates().isEmpty()) {
      qunsetenv(shared::TrustedRoots::kExtraCaVariable);
    } else {
      if (!QFile::exists(caFile)) {
        QFile file(caFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString& pem : rootCertificates()) file.write(pem.toUtf8() + '\n');
      }
      qputenv(shared::TrustedRoots::kExtraCaVariable, caFile.toUtf8());
    }
  }
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (graph && graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    rooms::setProtectedKeyCheck({});
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  Json serverState(const NativeAccount& reader, const QString& roomId, const std::string& type,
                   const std::string& stateKey = {}) const {
    const HttpAnswer answer = MatrixHttp(TestHomeserver::instance())
                                  .call("GET",
                                        "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) +
                                            "/state/" + type + "/" + MatrixHttp::escape(stateKey),
                                        nullptr, reader.token());
    return answer.status == 200 ? answer.json() : Json();
  }
  void join(const NativeAccount& account, const QString& roomId) const {
    MatrixHttp(TestHomeserver::instance())
        .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/join",
                Json::object(), account.token());
  }

  QTemporaryDir dir;
  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(AgendaFlow, AnAgendaMovesWithItsEntriesAndAWriteBelowTheLevelReachesTheFailureSlot) {
  NativeAccount anna = NativeAccount::registerNew("anna-agenda");
  NativeAccount bernd = NativeAccount::registerNew("bernd-agenda");
  anna.openMirror();
  bernd.openMirror();

  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  rooms::installSpaceHooks();
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, testing::withCatalog(catalog));
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);

  const QString space = runTask(rooms::createSpace(QStringLiteral("Praxis"), std::nullopt), 60000);
  const QString x = runTask(rooms::createChannel(QStringLiteral("Team X"), space), 60000);
  const QString y = runTask(rooms::createChannel(QStringLiteral("Team Y"), space), 60000);
  for (const QString& room : {space, x, y}) join(bernd, room);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return a->roomsFacade().isAdmin(x) && a->roomsFacade().isAdmin(y) && b->roomsFacade().room(y); }, kWait));

  // The space's vault is on: Bernd holds its ring as a delivery from Anna's device hands it over.
  const std::optional<backend::VaultKeyRing> ring = runTask(a->vaultRingStore().loadRing(space), 30000);
  ASSERT_TRUE(ring);
  runTask(b->vaultRingStore().mergeRing(space, *ring), 30000);

  // The agenda in X, through the account's service; its entry types are opened for members.
  agenda::AgendaService* service = &agenda::AgendaService::of(*a);
  const plugins::PluginBoard board = runTask(service->createBoard(space, true, QStringLiteral("Geburten"), x), 30000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return serverState(anna, x, "m.room.power_levels")["events"].value("com.diz.agenda.eintrag", -1) == 0; },
      kWait));
  const std::string boardId = board.id.toStdString();
  for (const char* key : {"e1", "e2", "e3"}) {
    runTask(a->roomStateAccess().writeState(x, agenda::kAgendaEntryType, QString::fromLatin1(key),
                                            Json{{"brett_id", boardId}, {"titel", key}}),
            30000);
  }
  runTask(a->roomStateAccess().writeState(x, agenda::kAgendaNoteType, QStringLiteral("n1"),
                                          Json{{"brett_id", boardId}, {"text", "Notiz"}}),
          30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return serverState(anna, x, "com.diz.agenda.notiz", "n1").is_object(); }, kWait));

  // Bernd reads them in X before the move.
  ASSERT_TRUE(QTest::qWaitFor([&] { return filledKeys(*b, x, agenda::kAgendaEntryType).size() == 3; }, kWait))
      << "server: " << serverState(bernd, x, "com.diz.agenda.eintrag", "e1").dump();

  runTask(service->moveBoard(space, board.id, true, y), 60000);
  EXPECT_EQ(service->findBoard(space, board.id)->targetId, y);

  // Bernd's device: the entries in Y, none left in X, the config naming Y.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return filledKeys(*b, y, agenda::kAgendaEntryType).size() == 3 &&
               filledKeys(*b, y, agenda::kAgendaNoteType).size() == 1 &&
               filledKeys(*b, x, agenda::kAgendaEntryType).isEmpty() &&
               filledKeys(*b, x, agenda::kAgendaNoteType).isEmpty();
      },
      kWait))
      << "Y " << filledKeys(*b, y, agenda::kAgendaEntryType).join(QLatin1Char(',')).toStdString() << " X "
      << filledKeys(*b, x, agenda::kAgendaEntryType).join(QLatin1Char(',')).toStdString();
  const Json entry = b->roomStateAccess().readState(y, agenda::kAgendaEntryType, QStringLiteral("e2")).value();
  EXPECT_EQ(entry["titel"], "e2");
  EXPECT_EQ(entry["brett_id"], boardId);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> config = b->roomStateAccess().readState(space, agenda::kAgendaConfigType, board.id);
        return config && config->value("ziel_id", std::string()) == y.toStdString();
      },
      kWait));

  // Bernd has level 0 in the space; the board config asks for the space's state default.
  const QString refusedKey =
      space + QStringLiteral("|") + agenda::kAgendaConfigType + QStringLiteral("|") + QStringLiteral("fremd");
  runTask(b->roomStateAccess().writeState(space, agenda::kAgendaConfigType, QStringLiteral("fremd"),
                                          Json{{"name", "Fremd"}, {"ziel_id", y.toStdString()}, {"order", 0}}),
          30000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const log::DebugLogEntry& logged : log::DebugLog::instance().entriesSnapshot()) {
          if (!logged.native && logged.text.contains(QStringLiteral("plugin:schreiben")) && logged.detail &&
              logged.detail->startsWith(refusedKey + QStringLiteral(" — "))) {
            return true;
          }
        }
        return false;
      },
      kWait));
  EXPECT_FALSE(serverState(anna, space, "com.diz.agenda.config", "fremd").is_object());
}

// The agenda's list as the app composes it: the module route of "agenda" hosts the board list;
// Anna, a manager, creates an agenda in X through its name and place dialogs; Bernd has the same
// list open on his device and sees it; Anna moves it to Y and Bernd's open list rebuilds through
// its watch of the sync's change notices.
TEST_F(AgendaFlow, AManagersAgendaAndItsMoveReachTheOpenListOfAnotherMember) {
  NativeAccount anna = NativeAccount::registerNew("anna-liste");
  NativeAccount bernd = NativeAccount::registerNew("bernd-liste");
  anna.openMirror();
  bernd.openMirror();

  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  rooms::installSpaceHooks();
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, testing::withCatalog(catalog));
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);
  plugins::startAccountPlugins(*b, testing::withCatalog(catalog));

  const QString space = runTask(rooms::createSpace(QStringLiteral("Praxis"), std::nullopt), 60000);
  const QString x = runTask(rooms::createChannel(QStringLiteral("Team X"), space), 60000);
  const QString y = runTask(rooms::createChannel(QStringLiteral("Team Y"), space), 60000);
  for (const QString& room : {space, x, y}) join(bernd, room);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return a->roomsFacade().isAdmin(space) && a->roomsFacade().isAdmin(x) && b->roomsFacade().room(y) &&
               b->roomsFacade().room(space);
      },
      kWait));
  const std::optional<backend::VaultKeyRing> ring = runTask(a->vaultRingStore().loadRing(space), 30000);
  ASSERT_TRUE(ring);
  runTask(b->vaultRingStore().mergeRing(space, *ring), 30000);

  // The module's route shows the board list for the catalog id.
  plugins::PluginHost annasRoute;
  annasRoute.setSpaceId(space);
  annasRoute.setPluginId(QStringLiteral("agenda"));
  ASSERT_TRUE(annasRoute.found());
  EXPECT_EQ(annasRoute.source(), QUrl(QString::fromLatin1(boardlists::kBoardListScreen)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return annasRoute.loaded(); }, kWait)) << "the space's full state";
  boardlists::BoardListController annas;
  annas.setSpaceId(annasRoute.properties().value(QStringLiteral("spaceId")).toString());
  annas.setPluginId(annasRoute.properties().value(QStringLiteral("pluginId")).toString());
  ASSERT_TRUE(annas.canManage());

  QCoro::Task<void> create = annas.runCreate();
  ASSERT_EQ(annas.dialog(), QStringLiteral("name"));
  annas.answer(QStringLiteral("Geburten"));
  ASSERT_EQ(annas.dialog(), QStringLiteral("place"));
  QStringList offered;
  for (const QVariant& row : annas.dialogData().value(QStringLiteral("rows")).toList()) {
    if (row.toMap().value(QStringLiteral("enabled")).toBool())
      offered << row.toMap().value(QStringLiteral("id")).toString();
  }
  EXPECT_EQ(offered, (QStringList{x, y}));
  annas.answer(x);
  runTask(std::move(create), 60000);
  ASSERT_EQ(annas.boards().size(), 1);
  const QString boardId = annas.boards().first().toMap().value(QStringLiteral("id")).toString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return serverState(anna, x, "m.room.power_levels")["events"].value("com.diz.agenda.eintrag", -1) == 0; },
      kWait));

  // Bernd's device: his list of the space's agendas, open while Anna works.
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(b));
  boardlists::BoardListController bernds;
  bernds.setSpaceId(space);
  bernds.setPluginId(QStringLiteral("agenda"));
  EXPECT_FALSE(bernds.canManage());
  ASSERT_NE(bernds.watch(), nullptr);
  const auto channelOf = [&bernds] {
    return bernds.boards().size() == 1 ? bernds.boards().first().toMap().value(QStringLiteral("channelId")).toString()
                                       : QString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return channelOf() == x; }, kWait));
  const int rebuildsBefore = bernds.watch()->rebuildsAsked();

  runTask(agenda::AgendaService::of(*a).moveBoard(space, boardId, true, y), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return channelOf() == y; }, kWait));
  EXPECT_GT(bernds.watch()->rebuildsAsked(), rebuildsBefore);
  EXPECT_EQ(
      bernds.boards().first().toMap().value(QStringLiteral("subtitle")).toString(),
      ui::I18n::translate(QStringLiteral("Kanal: {kanal}"), {{QStringLiteral("kanal"), QStringLiteral("Team Y")}}));
  EXPECT_EQ(bernds.boards().first().toMap().value(QStringLiteral("id")).toString(), boardId);
}

// The video libraries' tidy-up through the composed account: the account's video service on
// its own home server, with its token, keeps the videos of the lessons read in the channel.
TEST_F(AgendaFlow, TheVideoTidyUpReachesTheAccountsHomeServer) {
  // The video service runs beside the fake home server; a real one has none.
  DIZ_REQUIRE_FAKE_HOMESERVER();
  NativeAccount anna = NativeAccount::registerNew("anna-videos");
  anna.openMirror();
  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  rooms::installSpaceHooks();
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, testing::withCatalog(catalog));

  const QString space = runTask(rooms::createSpace(QStringLiteral("Akademie"), std::nullopt), 60000);
  const QString x = runTask(rooms::createChannel(QStringLiteral("Schulung"), space), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().isAdmin(x) && a->roomsFacade().isAdmin(space); }, kWait));
  runTask(a->roomStateAccess().writeState(x, education::kVideoLessonType, QStringLiteral("l1"),
                                          Json{{"kurs_id", "k1"}, {"video_id", "v1"}}),
          30000);
  education::VideoCourseService& videos = education::VideoCourseService::of(*a);
  const plugins::PluginBoard library{QStringLiteral("lib"), QStringLiteral("Schulungen"), x, 0, Json::object()};
  ASSERT_EQ(videos.loadLessons(space, library).keys(), QStringList{QStringLiteral("l1")});
  const std::optional<int> removed = runTask(videos.tidyUp(space, {library}), 30000);
  EXPECT_EQ(removed, 0) << "the service answered: nothing of the space's videos to remove";
}

}  // namespace
}  // namespace diz::testing
