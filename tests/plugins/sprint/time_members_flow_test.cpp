// Availability and hour bookings of two members end to end on the real native library against
// the home server of the integration tests, with ordinary sync, in a space whose vault is on and
// whose ring both hold; each takes the services from his composed account. Anna (level 100) has
// the planning "Q1" with "Sprint 1" from Monday 2 March 2026 to Sunday 15 March 2026 and the item
// "Flyer" (3 h, remaining unset). Bea (level 0; the space lets members write both time types)
// saves 4,5 h Monday to Friday with the days 2–3 March off: Anna's capacity of "Sprint 1" gives
// her 36 h, "Noch 36h frei in „Sprint 1“". Bea books 2 h on "Flyer" in "Sprint 1": Anna reads its
// remaining as 1, after the deletion as 3. Bea's record under "x@example", written through her
// composed state access, reaches Anna but adds no member; under Anna's user id the server refuses
// it. Bea saves her profile empty: her record keeps no entry for "Q1". The server held Bea's
// records only as vault envelopes.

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
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/family_services.h"
#include "plugins/sprint/sprint_capacity.h"
#include "plugins/sprint/sprint_family.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_records.h"
#include "plugins/sprint/sprint_time_service.h"
#include "ui/app_language.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace diz::testing::time_members_flow {
namespace {

using sprint::SprintService;
using sprint::SprintTimeService;

constexpr int kWait = 60000;

QString sessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

std::shared_ptr<backend::AccountGraph> accountGraph(const QString& preferencesFile) {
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

std::string statePath(const QString& roomId, const QString& type, const QString& key) {
  return "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state/" + type.toStdString() + "/" +
         MatrixHttp::escape(key.toStdString());
}

plugins::RecordTime midnight(const QDate& day) { return plugins::RecordTime{QDateTime(day, QTime(0, 0)), 0}; }

class TimeMembersFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    plugins::registerBuiltins(*catalog, nullptr);
    sprint::registerFamily(families);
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
  void start(backend::AccountGraph& graph, NativeAccount& account) {
    plugins::AccountPlugins::Options options;
    options.catalog = catalog;
    runTask(graph.umzugService().startSyncLoop(account.mirror(), sessionOf(account)), 60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
    plugins::startAccountPlugins(graph, options);
  }
  // The members of the sprint as Anna's client counts them, with their capacities.
  QList<sprint::MemberCapacity> capacitiesOnA(const QString& space, const QString& planning,
                                              const sprint::Sprint& sprint) {
    return sprint::sprintCapacities(SprintService::of(*a).loadItems(space, planning), sprint, planning,
                                    a->roomStateAccess().readStatesWithSender(space, sprint::kAvailabilityType),
                                    a->roomStateAccess().readStatesWithSender(space, sprint::kBookingType));
  }
  double remainingOnA(const QString& space, const QString& planning, const QString& itemId) {
    for (const sprint::SprintItem& item : SprintService::of(*a).loadItems(space, planning)) {
      if (item.id == itemId) return item.remainingHours;
    }
    return -2.0;
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry families{*catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(TimeMembersFlow, AMembersAvailabilityAndBookingsReachThePlanner) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  RoomPair pair = RoomPair::accounts();
  MatrixHttp http(TestHomeserver::instance());
  const QString anna = q(pair.a.credentials().userId);
  const QString bea = q(pair.b.credentials().userId);

  // Anna's space, Bea joined at level 0; members write items and both time types.
  Json request = Json::object();
  request["name"] = "Agentur";
  request["preset"] = "private_chat";
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId});
  request["power_level_content_override"] =
      Json{{"users", Json{{pair.a.credentials().userId, 100}}},
           {"users_default", 0},
           {"state_default", 50},
           {"events", Json{{"com.diz.sprint.item", 0}, {"com.diz.time.availability", 0}, {"com.diz.time.booking", 0}}}};
  const QString space =
      q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token()).at("room_id").get<std::string>());
  http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/join", Json::object(),
              pair.b.token());
  a = accountGraph(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  ASSERT_NO_FATAL_FAILURE(start(*a, pair.a));
  b = accountGraph(dir.filePath(QStringLiteral("bea.json")));
  ASSERT_NO_FATAL_FAILURE(start(*b, pair.b));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return a->roomsFacade().room(space) && b->roomsFacade().room(space) &&
               a->roomsFacade().ownPowerLevel(space) == 100;
      },
      kWait));
  runTask(a->roomsFacade().loadFullState(space), kWait);
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(space), kWait);
  runTask(b->roomsFacade().loadFullState(space), kWait);
  runTask(b->vaultRingStore().mergeRing(space, ring), kWait);

  SprintTimeService& annas = SprintTimeService::of(*a);
  SprintTimeService& beas = SprintTimeService::of(*b);
  EXPECT_EQ(&beas, &SprintTimeService::of(*b)) << "kept by the account";
  EXPECT_EQ(annas.ownUser(), anna);
  EXPECT_EQ(beas.ownUser(), bea);

  // 1. Anna's planning "Q1" with "Sprint 1" and "Flyer"; Bea's client reads them after her sync.
  SprintService& sprints = SprintService::of(*a);
  const plugins::SpaceBoard q1 = runTask(
      sprints.createSprintPlanning(space, QString(), QStringLiteral("Q1"), space, plugins::PlaceKind::channel), kWait);
  const sprint::Sprint sprint1 =
      runTask(sprints.createSprint(space, q1.id, QStringLiteral("Sprint 1"), QString(), midnight(QDate(2026, 3, 2)),
                                   midnight(QDate(2026, 3, 15))),
              kWait);
  sprint::SprintItem flyer = runTask(sprints.createItem(space, q1.id, QStringLiteral("Flyer"), sprint1.id), kWait);
  flyer.estimatedHours = 3.0;
  flyer = runTask(sprints.saveItem(space, flyer), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<sprint::SprintItem> items = SprintService::of(*b).loadItems(space, q1.id);
        return items.size() == 1 && items.first().estimatedHours == 3.0;
      },
      kWait));
  EXPECT_TRUE(beas.loadOwnAvailability(space).plannings.isEmpty());

  // 2. Bea's profile: 4,5 h Monday to Friday, 2–3 March off.
  sprint::PlanningAvailability profile;
  profile.weeklyHours = {4.5, 4.5, 4.5, 4.5, 4.5};
  profile.exceptions.append(sprint::AvailabilityException{QDate(2026, 3, 2), QDate(2026, 3, 3), 0.0, QString()});
  runTask(beas.saveOwnAvailability(space, q1.id, profile), kWait);

  // 3. Anna counts Bea with 36 h: ten working days of 4,5 h less the two days off.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<sprint::MemberCapacity> rows = capacitiesOnA(space, q1.id, sprint1);
        return rows.size() == 1 && rows.first().userId == bea && rows.first().capacity == 36.0;
      },
      kWait));
  EXPECT_EQ(annas.loadAvailability(space, bea).plannings.value(q1.id).weeklyHours,
            (QList<double>{4.5, 4.5, 4.5, 4.5, 4.5, 0, 0}));
  EXPECT_EQ(sprint::memberHoursLine(36.0, sprint::plannedHours(sprints.loadItems(space, q1.id), sprint1.id, bea),
                                    sprint1.name),
            QStringLiteral("Noch 36h frei in „Sprint 1“"));

  // 4. Bea books 2 h on "Flyer": Anna reads the remaining 1; the booking deleted, 3 again.
  const sprint::HourBooking booking =
      runTask(beas.createBooking(space, q1.id, QDate::currentDate(), 2.0, sprint1.id, flyer.id, QString()), kWait);
  EXPECT_DOUBLE_EQ(sprint::totalHours(beas.loadOwnBookings(space).bookingsOf(q1.id)), 2.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return remainingOnA(space, q1.id, flyer.id) == 1.0; }, kWait))
      << remainingOnA(space, q1.id, flyer.id);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<sprint::MemberCapacity> rows = capacitiesOnA(space, q1.id, sprint1);
        return rows.size() == 1 && rows.first().booked == 2.0;
      },
      kWait));
  runTask(beas.deleteBooking(space, q1.id, booking), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return remainingOnA(space, q1.id, flyer.id) == 3.0; }, kWait))
      << remainingOnA(space, q1.id, flyer.id);

  // 5. Bea's record under "x@example" reaches Anna and counts for nobody; under Anna's id the
  // server refuses it.
  const Json forged{{"plannings", {{q1.id.toStdString(), {{"weekly_minutes", {600, 600, 600, 600, 600}}}}}}};
  runTask(b->roomStateAccess().writeState(space, sprint::kAvailabilityType, QStringLiteral("x@example"), forged),
          kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return a->roomStateAccess()
            .readStatesWithSender(space, sprint::kAvailabilityType)
            .contains(QStringLiteral("x@example"));
      },
      kWait));
  QStringList members;
  for (const sprint::MemberCapacity& row : capacitiesOnA(space, q1.id, sprint1)) members << row.userId;
  EXPECT_EQ(members, QStringList{bea});
  const HttpAnswer refused = http.call("PUT", statePath(space, sprint::kAvailabilityType, anna),
                                       Json{{"plannings", Json::object()}}, pair.b.token());
  EXPECT_EQ(refused.status, 403) << refused.body;

  // 6. Bea's empty profile leaves no entry for "Q1"; the server held her records sealed.
  runTask(beas.saveOwnAvailability(space, q1.id, sprint::PlanningAvailability{}), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.loadAvailability(space, bea).plannings.isEmpty(); }, kWait));
  EXPECT_EQ(b->roomStateAccess().readState(space, sprint::kAvailabilityType, bea).value_or(Json()).dump(),
            R"({"plannings":{}})");
  for (const QString& type : {sprint::kAvailabilityType, sprint::kBookingType}) {
    const HttpAnswer read = http.call("GET", statePath(space, type, bea), nullptr, pair.a.token());
    EXPECT_EQ(read.status, 200) << type.toStdString();
    const Json sealed = read.json();
    EXPECT_TRUE(sealed.is_object() && sealed.contains("ct") && !sealed.contains("plannings")) << read.body;
  }
}

}  // namespace
}  // namespace diz::testing::time_members_flow
