// The travel planner's data end to end on the real native library against the home server of
// the integration tests (a real one through VYNORA_TEST_HOMESERVER), with ordinary sync and the
// app's composition of the families. Anna attaches the travel tool to an encrypted chat with
// Bernd; both devices list it as a travel room. Anna plans "Rom" with a leg, a stay and two
// packing items, Bernd's store folds them, his tick reaches Anna, her two renames leave her
// superseded versions redacted by her alone, and the server holds only ciphertext. An expense
// with a fractional amount is one unreadable record among readable ones. Anna's personal trip
// "Wien" reaches her second device, whose store waits for the document, and a trip added there
// keeps "Wien". Bernd leaves through his store, which goes from the registry with its timeline
// closed; Anna's sign-out disposes every store.

#include "dev_log_capture.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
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
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/travel_room_store.h"
#include "plugins/travel/travel_rooms.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace diz::testing::travel_flow {
namespace {

using plugins::travel::PersonalTravelStore;
using plugins::travel::TravelRoomStore;
using plugins::travel::TravelTrip;
namespace tr = plugins::travel;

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

plugins::RecordTime at(const char* text) { return *plugins::parseRecordTime(q(text)); }

// The trips' names of an account-data document of the personal store.
QStringList tripNamesOf(const std::optional<Json>& document) {
  QStringList names;
  if (!document || !document->contains("trips")) return names;
  for (const Json& trip : document->at("trips")) names.append(q(trip.value("name", std::string())));
  return names;
}

class TravelFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    plugins::registerBuiltins(*catalog, nullptr);
    app::registerAppFamilies(families);
  }
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get(), a2.get()}) {
      if (!graph) continue;
      plugins::endAccountPlugins(*graph);
      if (graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    a2.reset();
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  // An account started as the app starts it: the families' stores and the catalog.
  std::shared_ptr<backend::AccountGraph> start(NativeAccount& account, const char* preferences) {
    std::shared_ptr<backend::AccountGraph> graph = graphOf(dir.filePath(q(preferences)));
    startLoop(*graph, account);
    plugins::startAccountPlugins(*graph, options());
    return graph;
  }
  plugins::AccountPlugins::Options options() const {
    plugins::AccountPlugins::Options made;
    made.roomStores = families.roomStores();
    made.catalog = catalog;
    return made;
  }
  // The switches read the installed account's state: the app runs one account at a time.
  void use(const std::shared_ptr<backend::AccountGraph>& graph) {
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(graph));
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry families{*catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
  std::shared_ptr<backend::AccountGraph> a2;
};

TEST_F(TravelFlow, TwoMembersPlanATripInAnEncryptedChatAndPersonalTripsFollowTheAccount) {
  RoomPair pair = RoomPair::make("Reise", true);
  const QString chat = pair.roomId;
  a = start(pair.a, "anna.json");
  use(a);
  b = start(pair.b, "bernd.json");
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(chat) && b->roomsFacade().room(chat); }, kWait));

  // 1. Anna attaches the travel tool; both devices list the chat as a travel room.
  runTask(plugins::attachPluginToRoom(chat, tr::kTravelKey), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tr::travelRoomIds(a->roomsFacade()).contains(chat); }, kWait));
  use(b);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tr::travelRoomIds(b->roomsFacade()).contains(chat); }, kWait))
      << "Bernd's device after his sync";
  ASSERT_EQ(tr::travelRooms(b->roomsFacade()).size(), 1);
  use(a);

  // 2. Anna plans "Rom"; Bernd's store folds it; his tick reaches Anna.
  const std::shared_ptr<TravelRoomStore> annas = TravelRoomStore::of(*a, chat);
  ASSERT_TRUE(annas) << "the catalog's key names the store";
  EXPECT_EQ(TravelRoomStore::of(*a, chat), annas) << "one store per room";
  runTask(annas->ensureLoaded(), kWait);
  const TravelTrip rome = runTask(
      annas->createTrip(q("Rom"), q("Italien"), at("2026-05-01T00:00:00.000"), at("2026-05-08T00:00:00.000")), kWait);
  tr::TravelLeg leg;
  leg.tripId = rome.id;
  leg.type = q("train");
  leg.depLoc = q("München");
  leg.depTime = at("2026-05-01T07:12:00.000");
  leg.arrLoc = q("Roma Termini");
  leg.arrTime = at("2026-05-01T18:40:00.000");
  runTask(annas->addLeg(leg), kWait);
  tr::TravelStay stay;
  stay.tripId = rome.id;
  stay.name = q("Pension Sole");
  stay.checkIn = at("2026-05-01T00:00:00.000");
  stay.checkOut = at("2026-05-08T00:00:00.000");
  stay.earliestCheckin = 900;
  runTask(annas->addStay(stay), kWait);
  runTask(annas->addPackingItem(rome.id, q("Reisepass")), kWait);
  runTask(annas->addPackingItem(rome.id, q("Sonnencreme")), kWait);

  const std::shared_ptr<TravelRoomStore> bernds = TravelRoomStore::of(*b, chat);
  runTask(bernds->ensureLoaded(), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return bernds->tripList().size() == 1 && bernds->legsOf(rome.id).size() == 1 &&
               bernds->staysOf(rome.id).size() == 1 && bernds->packingOf(rome.id).size() == 2;
      },
      kWait))
      << "Bernd's store folds Anna's records";
  EXPECT_EQ(bernds->tripList().first().name, q("Rom"));
  EXPECT_EQ(bernds->legsOf(rome.id).first().arrLoc, q("Roma Termini"));
  EXPECT_EQ(bernds->staysOf(rome.id).first().earliestCheckin, 900);
  QString passport;
  for (const tr::TravelPackingItem& item : bernds->packingOf(rome.id)) {
    if (item.name == q("Reisepass")) passport = item.id;
  }
  ASSERT_FALSE(passport.isEmpty());
  runTask(bernds->togglePackingItem(passport), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const tr::TravelPackingItem& item : annas->packingOf(rome.id)) {
          if (item.id == passport) return item.checked;
        }
        return false;
      },
      kWait))
      << "Anna's store shows Bernd's tick";

  // Anna renames the trip twice: her superseded versions are redacted by her, with the reason.
  TravelTrip renamed = rome;
  renamed.name = q("Rom und Neapel");
  runTask(annas->updateTrip(renamed), kWait);
  renamed.name = q("Rom, Neapel, Amalfi");
  runTask(annas->updateTrip(renamed), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds->tripList().first().name == q("Rom, Neapel, Amalfi"); }, kWait));
  std::map<std::string, std::string> senders;
  int annasRedactions = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        annasRedactions = 0;
        for (const Json& event : RoomPair::serverEvents(pair.a, chat)) {
          senders[event.value("event_id", std::string())] = event.value("sender", std::string());
          if (event.value("type", std::string()) == "m.room.redaction" &&
              event.value("sender", std::string()) == pair.a.credentials().userId) {
            ++annasRedactions;
          }
        }
        // Her first two trip versions (her packing version that Bernd's tick superseded stays:
        // the oldest version of a record another member wrote to keeps its owner readable).
        return annasRedactions >= 2;
      },
      kWait))
      << "Anna's superseded versions are redacted";
  for (const Json& event : RoomPair::serverEvents(pair.a, chat)) {
    const std::string type = event.value("type", std::string());
    if (type == "m.room.redaction") {
      const std::string redacts = event.value("redacts", event.at("content").value("redacts", std::string()));
      EXPECT_EQ(event.at("content").value("reason", std::string()), "com.diz.plugin.cleanup");
      EXPECT_EQ(senders[redacts], event.value("sender", std::string())) << "only own versions, never Bernd's";
    }
    EXPECT_NE(type.rfind("com.diz.travel.", 0), 0u) << "the server holds no record in the clear";
    EXPECT_EQ(event.dump().find("Reisepass"), std::string::npos);
    EXPECT_EQ(event.dump().find("Neapel"), std::string::npos);
  }

  // 3. An expense with a fractional amount: one unreadable line, every other record built.
  runTask(annas->sendEvent(
              tr::kExpenseType,
              Json{{"id", "exp_bruch"}, {"trip_id", rome.id.toStdString()}, {"amount", 12.5}, {"desc", "Gelato"}}),
          kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizMessage& message : bernds->timeline()->messageSnapshot()) {
          if (message.eventType == tr::kExpenseType && message.isConfirmed()) return true;
        }
        return false;
      },
      kWait));
  {
    backend::testing::DevLogCapture log;
    bernds->rebuild();
    EXPECT_EQ(log.lines().filter(q("[SharedTravel] Event exp_bruch nicht lesbar: ")).size(), 1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_TRUE(bernds->expensesOfTrip(rome.id).isEmpty());
  EXPECT_EQ(bernds->tripList().size(), 1);
  EXPECT_EQ(bernds->legsOf(rome.id).size(), 1);
  EXPECT_EQ(bernds->staysOf(rome.id).size(), 1);
  EXPECT_EQ(bernds->packingOf(rome.id).size(), 2);
  EXPECT_EQ(bernds->undecryptableCount(), 0);
  EXPECT_GE(bernds->travelEventCount(), 8);

  // 4. Anna's personal trip reaches her second device, whose cache is empty at first.
  PersonalTravelStore& annasTrips = PersonalTravelStore::of(*a);
  runTask(annasTrips.load(), kWait);
  runTask(annasTrips.addTrip(q("Wien"), q("Österreich"), at("2026-09-01T00:00:00.000"), at("2026-09-05T00:00:00.000")),
          kWait);
  NativeAccount secondDevice = pair.a.signInAgain();
  secondDevice.openMirror();
  a2 = start(secondDevice, "anna-zweites-geraet.json");
  PersonalTravelStore& secondTrips = PersonalTravelStore::of(*a2);
  EXPECT_NE(&secondTrips, &annasTrips);
  EXPECT_FALSE(secondTrips.isLoaded());
  runTask(secondTrips.load(), kWait);
  ASSERT_TRUE(secondTrips.isLoaded());
  ASSERT_EQ(secondTrips.trips().size(), 1) << "the store waited for the document";
  EXPECT_EQ(secondTrips.trips().first().name, q("Wien"));
  runTask(secondTrips.addTrip(q("Prag"), q("Tschechien"), at("2026-10-01T00:00:00.000"), at("2026-10-03T00:00:00.000")),
          kWait);
  EXPECT_EQ(tripNamesOf(a2->accountDataStore().read(tr::kPersonalTravelType)), (QStringList{q("Wien"), q("Prag")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return tripNamesOf(a->accountDataStore().read(tr::kPersonalTravelType)) == QStringList{q("Wien"), q("Prag")};
      },
      kWait))
      << "the first device keeps \"Wien\" beside the new trip";

  // 5. Bernd leaves through his store: it leaves the registry with its timeline closed.
  use(b);
  runTask(bernds->leave(), kWait);
  EXPECT_FALSE(plugins::AccountTimelineStores::of(*b).registry(tr::kTravelKey).has(chat));
  EXPECT_FALSE(bernds->timeline()) << "its timeline is closed";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tr::travelRoomIds(b->roomsFacade()).contains(chat); }, kWait));
  use(a);
  EXPECT_TRUE(annas->timeline());
  plugins::endAccountPlugins(*a);
  EXPECT_FALSE(plugins::AccountTimelineStores::find(*a)) << "sign-out frees the stores";
  EXPECT_FALSE(annas->timeline()) << "and closes their timelines";
  EXPECT_EQ(a->kept<PersonalTravelStore>(), nullptr) << "and the personal store";
}

}  // namespace
}  // namespace diz::testing::travel_flow
