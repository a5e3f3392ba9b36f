// The favourites through the composed account on the real native library against the home
// server of the integration tests, reaching the account's second device through ordinary sync;
// and the audit log loaded through the account's own room state access.

#include "matrix_http.h"
#include "native_account.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "app/start/plugin_wiring.h"
#include "backend/account_data/account_data_store.h"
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
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/loaders/screen_loaders.h"
#include "plugins/framework/places/space_places.h"
#include "spaces/account_space_services.h"
#include "spaces/protected_key_check.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing::favorites_flow {
namespace {

// Runs real accounts against the test home server and checks what reaches the plugins through
// sync. Each test registers an account, opens its mirror and builds an AccountGraph with graphOf.
// It then installs the backend, starts the sync loop and starts the account's plugins, in that
// order. What the server sends arrives later through the event loop, so tests wait with qWaitFor,
// at most kWait milliseconds, before they read rooms or favourites that sync has to bring.
// TearDown stops the loops first and then takes the rest apart.
constexpr int kWait = 40000;

QList<QString> rootCertificates() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

// Describes the device the NativeAccount is already signed in as, in the form startSyncLoop is
// given, so the graph syncs as that same device and needs no sign-in of its own.
QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// Each graph gets its own in-memory secure store and its own preferences file, so two graphs in
// one test share nothing locally and can meet only through the server.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  // Set before create, which takes the options over by move.
  options.startSlots.refusedWriteReport = app::pluginWriteFailureHook;
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  // Has to be in place before startLoop, where the graph first talks to the home server.
  graph->sessions().setRootCertificates(rootCertificates());
  return graph;
}

// A started loop does not yet mean loaded rooms, so this also waits until the room mirror is
// filled. It returns void because ASSERT_TRUE works only in functions that do.
void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

QStringList ids(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* id : list) out.append(QString::fromLatin1(id));
  return out;
}

// Takes the place of a screen for the loaders: a bare QObject as the controller, and a list of
// every result handed over, so a test can check how often a result came as well as what it was.
template <typename Result>
struct Screen {
  std::unique_ptr<QObject> controller = std::make_unique<QObject>();
  QList<Result> delivered;
  // The closure notes into this object, so the Screen has to outlive the load it was given to.
  plugins::ScreenUpdate<Result> update() {
    return plugins::ScreenUpdate<Result>{controller.get(),
                                         [this](Result result) { delivered.append(std::move(result)); }};
  }
};

class FavoritesFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    // Either graph may be null: two of the tests use only the first, and a failed assertion can
    // end a test early.
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      // Only a graph whose loop was started has one to stop. Both loops end before any plugins do,
      // so no sync result arrives while those are being taken down.
      if (graph && graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    // The check is set for the whole process by the places test; an empty one keeps it from
    // reaching the next.
    rooms::setProtectedKeyCheck({});
    // Takes the graph by reference, so it has to come before the pointers are reset.
    if (b) plugins::endAccountPlugins(*b);
    if (a) plugins::endAccountPlugins(*a);
    b.reset();
    a.reset();
    // The backend was built from the same shared pointer as a, so resetting a alone need not end
    // that graph.
    backend::DizBackend::uninstall();
  }
  // Asks the server directly, past the caches of both graphs, so it shows what was really stored.
  // An answer other than 200 gives a null Json.
  Json serverAccountData(const NativeAccount& account, const std::string& type) const {
    const HttpAnswer answer = MatrixHttp(TestHomeserver::instance())
                                  .call("GET",
                                        "/_matrix/client/v3/user/" + MatrixHttp::escape(account.credentials().userId) +
                                            "/account_data/" + type,
                                        nullptr, account.token());
    return answer.status == 200 ? answer.json() : Json();
  }

  // Declared before the graphs and so destroyed after them: the folder with their preferences
  // files is there as long as they are.
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(FavoritesFlow, FavouritesFollowTheAccountToItsSecondDevice) {
  NativeAccount first = NativeAccount::registerNew("fav");
  // The same user on a second device, with a token of its own.
  NativeAccount second = first.signInAgain();
  first.openMirror();
  second.openMirror();

  a = graphOf(dir.filePath(QStringLiteral("first.json")));
  // Only the first graph is installed; the second is reached through its own object.
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  startLoop(*a, first);
  plugins::startAccountPlugins(*a, {});
  b = graphOf(dir.filePath(QStringLiteral("second.json")));
  startLoop(*b, second);
  plugins::startAccountPlugins(*b, {});

  plugins::PluginFavorites& here = plugins::AccountPlugins::of(*a).favorites();
  plugins::PluginFavorites& there = plugins::AccountPlugins::of(*b).favorites();
  EXPECT_TRUE(runTask(here.loadFavoriteIds(), 30000).isEmpty()) << "a new account has none";

  // Created after the first load, so it counts only the three toggles below.
  QSignalSpy revisions(&here.notifier(), &plugins::ToolFavoritesNotifier::revisionChanged);
  runTask(here.toggleFavorite(QStringLiteral("dice")), 30000);
  runTask(here.toggleFavorite(QStringLiteral("vier_gewinnt")), 30000);
  runTask(here.toggleFavorite(QStringLiteral("snake")), 30000);
  EXPECT_EQ(here.favoritePluginIds(), ids({"dice", "vier_gewinnt", "snake"}));
  EXPECT_EQ(revisions.count(), 3);
  // The stored form is one object with the ids in the order they were added.
  EXPECT_EQ(serverAccountData(first, "com.diz.plugin_favorites"), (Json{{"ids", {"dice", "vier_gewinnt", "snake"}}}));

  // The second device hears it through its sync and reorders what its rail shows.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return there.favoritePluginIds() == ids({"dice", "vier_gewinnt", "snake"});
      },
      kWait))
      << there.favoritePluginIds().join(QLatin1Char(',')).toStdString();
  // Only two of the three ids are named. They share out the places they already hold, first and
  // third, in the new order, and vier_gewinnt stays second: dice, vier_gewinnt, snake becomes
  // snake, vier_gewinnt, dice.
  runTask(there.applyFavoriteOrder(ids({"snake", "dice"})), 30000);
  // Its own reordering is the only change counted; the three toggles that came in by sync left the
  // revision at 0.
  EXPECT_EQ(there.notifier().revision(), 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return here.favoritePluginIds() == ids({"snake", "vier_gewinnt", "dice"});
      },
      kWait))
      << here.favoritePluginIds().join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(revisions.count(), 3) << "a change of another device moves only its own revision";
}

TEST_F(FavoritesFlow, TheAuditLogThroughTheAccount) {
  NativeAccount anna = NativeAccount::registerNew("audit");
  anna.openMirror();
  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, {});

  NewRoom album;
  // Name and topic are given so that the room has state events of those types for the log to show.
  album.name = QStringLiteral("Sommerfest");
  album.topic = QStringLiteral("Fotos");
  const QString room = anna.createRoom(album);
  // The room exists on the server as soon as createRoom returns, but the graph knows it only after
  // a sync.
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(room).has_value(); }, kWait));
  for (const char* text : {"eins", "zwei", "drei"}) {
    runTask(a->roomsFacade().sendTextMessage(room, QString::fromLatin1(text)), 30000);
  }

  Screen<std::optional<QList<backend::FetchedStateEvent>>> audit;
  runTask(plugins::loadAuditLog(a->roomStateAccess(), room, audit.update()), 30000);
  // Delivered exactly once. The two assertions guard the first() and the dereference that follow.
  ASSERT_EQ(audit.delivered.size(), 1);
  ASSERT_TRUE(audit.delivered.first());
  QStringList types;
  for (const backend::FetchedStateEvent& event : *audit.delivered.first()) types.append(event.type);
  for (const char* shown :
       {"m.room.name", "m.room.topic", "m.room.member", "m.room.power_levels", "m.room.join_rules"}) {
    EXPECT_TRUE(types.contains(QString::fromLatin1(shown)))
        << shown << " in " << types.join(QLatin1Char(',')).toStdString();
  }
  // Every Matrix room has this event, so its absence shows that the log leaves it out.
  EXPECT_FALSE(types.contains(QStringLiteral("m.room.create")));
  const QList<backend::FetchedStateEvent>& events = *audit.delivered.first();
  // Compares neighbours. Equal times are allowed, because events written while a room is created
  // can share a timestamp.
  for (qsizetype i = 1; i < events.size(); ++i) EXPECT_GE(events.at(i - 1).time, events.at(i).time) << "newest first";
}

// A board's target choice in a space of the account, and a screen that reads plugin state only
// after the room's complete state is in the cache.
TEST_F(FavoritesFlow, ThePlacesOfASpaceAndTheFullStateFirst) {
  NativeAccount anna = NativeAccount::registerNew("places");
  anna.openMirror();
  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  rooms::installSpaceHooks();
  // Answers the key check with yes at once, so creating the space, channel and section does not
  // wait for a person.
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, {});

  // These calls are given no graph, so the backend has to be installed and its loop running before
  // them.
  const QString space = runTask(rooms::createSpace(QStringLiteral("Verein"), std::nullopt), 60000);
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Vorstand"), space), 60000);
  const rooms::SpaceSection section = runTask(rooms::createSection(space, QStringLiteral("Intern")), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(channel).has_value(); }, kWait));

  Screen<plugins::SpacePlaces> places;
  runTask(plugins::loadSpacePlaces(plugins::installedSpacePlaces(), space, true, places.update()), 30000);
  ASSERT_EQ(places.delivered.size(), 1);
  QStringList channels;
  for (const backend::DizRoom& room : places.delivered.first().channels) channels.append(room.roomId);
  EXPECT_TRUE(channels.contains(channel)) << channels.join(QLatin1Char(',')).toStdString();
  // Exactly one section is expected, and the assertion keeps first() off an empty list.
  ASSERT_EQ(places.delivered.first().sections.size(), 1);
  EXPECT_EQ(places.delivered.first().sections.first().id, section.id);
  EXPECT_EQ(places.delivered.first().sections.first().name, QStringLiteral("Intern"));

  // State another client wrote, of a type this device has not loaded yet.
  const std::string type = "com.diz.support.config";
  // Sent over plain HTTP, past the graph, so this device has not cached it through a write of its
  // own. The path ends in "/", which makes the state key empty, like the QString() it is read with
  // below.
  MatrixHttp(TestHomeserver::instance())
      .callOk("PUT", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(channel.toStdString()) + "/state/" + type + "/",
              Json{{"welcome", "Moin!"}}, anna.token());
  Screen<bool> support;
  // Stays empty if the callback never runs or finds no such state, so the assertion below covers
  // both.
  std::optional<Json> read;
  const QString supportType = QString::fromStdString(type);
  // The read sits in the callback, which runs once the room's full state is loaded; read before
  // that, the cache might not hold this type yet.
  runTask(plugins::loadFullStateFirst(
              *a, channel, false, [&] { read = a->roomStateAccess().readState(channel, supportType, QString()); },
              support.controller.get()),
          30000);
  ASSERT_TRUE(read) << "read from the cache after the complete state";
  // A missing field would give the empty default and fail the comparison.
  EXPECT_EQ(read->value("welcome", std::string()), "Moin!");
}

}  // namespace
}  // namespace diz::testing::favorites_flow
