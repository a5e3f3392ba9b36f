// The attendance lists end to end on the real native library against the home server of the
// integration tests, with ordinary sync, three members and a space whose vault is on and whose
// ring all three hold. Anna (level 100) makes the list "Training" for the channel "Halle" with
// self check-in, a weekly series and the guest Carla; Bernd and Clara (level 0) tick themselves
// in the first session, Clara from a copy taken before Bernd's tick; Bernd's rewrite and clear of
// the session count nowhere; the numbers and both exports follow; Anna deletes the list, and
// the server never held a list or session in plain.

#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_catalog.h"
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
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/attendance/attendance_index.h"
#include "plugins/attendance/attendance_stats.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_services.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace diz::testing::attendance_flow {
namespace {

using plugins::attendance::AttendanceIndex;
using plugins::attendance::AttendanceList;
using plugins::attendance::AttendanceSession;
using plugins::attendance::kAttendanceListType;
using plugins::attendance::kAttendanceSessionType;

// Takes one attendance list through its whole life on three accounts that share a space, and
// checks both what the devices show and what the server stores. The fixture composes each account
// from its credentials, with its own stores, sync loop and plugin services, and takes them down
// after the test. A write by one account reaches the others only by sync, so checks on another
// device first poll, for up to this many milliseconds. What the server holds is read by plain
// HTTP, past the mirrors. Each step builds on the state the former left, so their order is fixed.
constexpr int kWait = 60000;

// startSyncLoop takes the login as JSON text, with user and device under meta and the access token
// under tokens. The graph thus runs as the device the test account already has.
QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// The accounts share nothing but the home server: each secure store lives in memory, and each
// preferences file is its own. The test server's root certificates are set here, before compose
// opens the first connection.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  graph->sessions().setRootCertificates(roots);
  // Answered with yes at once, so that no call that asks for the owner waits for an answer from
  // outside the test.
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

// Reads one state event as the server has it, with the reader's own token. Room id and state key
// are escaped because they become parts of the path; an empty key leaves the path ending in a
// slash, which Matrix reads as the empty state key. The answer comes back with whatever status it
// has, so callers check for 200 before they use the JSON.
HttpAnswer serverState(const NativeAccount& reader, const QString& roomId, const QString& type, const QString& key) {
  return MatrixHttp(TestHomeserver::instance())
      .call("GET",
            "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state/" + type.toStdString() +
                "/" + MatrixHttp::escape(key.toStdString()),
            nullptr, reader.token());
}

// The last argument sends the text to standard output, and -layout keeps the table's columns. A
// run that cannot start, takes over a minute or ends with an error gives an empty text, so the
// caller's searches in it fail.
QString popplerText(const QString& path) {
  QProcess run;
  run.start(q("pdftotext"), {q("-layout"), path, q("-")});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) return {};
  return QString::fromUtf8(run.readAllStandardOutput());
}

class AttendanceFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
  }
  // Runs after a failed ASSERT too, so a graph may still be null or have no sync loop. For each
  // account the plugins end first, while the graph beneath them still works, and then the loop
  // stops. The graphs are released after that, and the installed backend, which was built with one
  // of them, goes last.
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get(), c.get()}) {
      if (!graph) continue;
      plugins::endAccountPlugins(*graph);
      if (graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    c.reset();
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  // The account composed as the app's start composes it: its sync loop and its plugin services
  // with the app's catalog.
  std::shared_ptr<backend::AccountGraph> compose(NativeAccount& account, const char* preferences) {
    std::shared_ptr<backend::AccountGraph> graph = graphOf(dir.filePath(q(preferences)));
    // Only the first account composed, Anna's, is installed as the backend. Bernd and Clara find
    // it in place and are reached through their own graphs alone.
    if (!backend::DizBackend::isInstalled()) backend::DizBackend::install(std::make_unique<backend::DizBackend>(graph));
    runTask(graph->umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method must return a
    // graph. The plugins start after the wait, so their services meet a loaded mirror.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph->roomMirror().isLoaded(); }, kWait));
    plugins::startAccountPlugins(*graph, withCatalog(catalog));
    return graph;
  }
  // The first session of the list as the member's device shows it, none while it shows none.
  static std::optional<AttendanceSession> firstSession(backend::AccountGraph& graph, const QString& space,
                                                       const QString& listId) {
    const QList<AttendanceSession> sessions = AttendanceIndex::of(graph).sessionsForList(space, listId);
    if (sessions.isEmpty()) return std::nullopt;
    // The index hands the sessions out from the latest date to the earliest, so the first one
    // stands last: of 4, 9, 11 and 16 March this is the one of the 4th.
    return sessions.last();
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = builtinCatalog();
  // Holds the three preferences files and the PDF. Qt deletes the directory with the fixture.
  QTemporaryDir dir;
  // Anna's, Bernd's and Clara's graphs in this order, null until the test has composed them.
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
  std::shared_ptr<backend::AccountGraph> c;
};

TEST_F(AttendanceFlow, ThreeMembersTickThemselvesAndAForgedSessionCountsNowhere) {
  ASSERT_EQ(catalog->roomPlugins.byId(q("anwesenheit"))->stateStore, q("anwesenheit"))
      << "the catalog's row names the family's service";
  RoomPair pair = RoomPair::accounts();
  NativeAccount clara = NativeAccount::registerNew("clara");
  // Clara is registered apart from the pair, so her mirror is opened here; compose passes it to
  // the sync loop.
  clara.openMirror();
  const QString anna = q(pair.a.credentials().userId);
  const QString bernd = q(pair.b.credentials().userId);
  const QString claraId = q(clara.credentials().userId);
  MatrixHttp http(TestHomeserver::instance());
  Json request = Json::object();
  request["name"] = "Verein";
  // The preset makes the space invite-only, so the two can join below only because the request
  // invites them.
  request["preset"] = "private_chat";
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId, clara.credentials().userId});
  const QString space =
      q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token()).at("room_id").get<std::string>());
  // Neither Bernd nor Clara joins this room; the test uses only its id, as the target of the list.
  Json channelRequest = Json::object();
  channelRequest["name"] = "Halle";
  channelRequest["preset"] = "private_chat";
  const QString halle = q(http.callOk("POST", "/_matrix/client/v3/createRoom", channelRequest, pair.a.token())
                              .at("room_id")
                              .get<std::string>());
  // Both join before any account is composed, so the space is already theirs when their sync loops
  // start.
  for (const NativeAccount* member : {&pair.b, &clara}) {
    http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/join", Json::object(),
                member->token());
  }
  a = compose(pair.a, "anna.json");
  b = compose(pair.b, "bernd.json");
  c = compose(clara, "clara.json");
  for (backend::AccountGraph* graph : {a.get(), b.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().room(space).has_value(); }, kWait));
  }
  // Anna switches the space's vault on; Bernd and Clara hold its ring.
  runTask(a->roomsFacade().loadFullState(space), kWait);
  // The ring goes straight from Anna's store into the other two by mergeRing, with no exchange
  // between the devices. Without it Bernd and Clara could not read the sealed sessions in step 3.
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(space), kWait);
  for (backend::AccountGraph* graph : {b.get(), c.get()}) {
    runTask(graph->roomsFacade().loadFullState(space), kWait);
    runTask(graph->vaultRingStore().mergeRing(space, ring), kWait);
  }
  // createList lowers the level of the sessions only for a user who manages the room, so Anna's
  // device has to know her level before the list is made.
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().ownPowerLevel(space) == 100; }, kWait));

  // 1. The list, with self check-in: the sessions open to members.
  AttendanceIndex& annas = AttendanceIndex::of(*a);
  EXPECT_TRUE(plugins::FamilyServices::find(*a)) << "the index lives on the account's plugin registry";
  // After the target come self check-in on, public numbers off, view level 0 and no roles.
  const AttendanceList made = runTask(
      annas.createList(space, q("Training"), plugins::attendance::kTargetChannel, halle, true, false, 0, {}), kWait);
  EXPECT_EQ(made.order, 0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const HttpAnswer levels = serverState(pair.a, space, q("m.room.power_levels"), QString());
        // The default -1 keeps a missing entry apart from the 0 that is expected, so the wait ends
        // only once the entry is really there.
        return levels.status == 200 &&
               levels.json().value("events", Json::object()).value("com.diz.anwesenheit.termin", -1) == 0;
      },
      kWait))
      << "the space's power levels hold the sessions at 0";

  // 2. A weekly series from Wednesday 4 March to Tuesday 17 March on Monday and Wednesday, and a guest.
  const QDateTime start(QDate(2026, 3, 4), QTime(18, 30));
  const QList<AttendanceSession> series = runTask(
      annas.addWeeklySessions(space, made.id, q("Training"), start, QDateTime(QDate(2026, 3, 17), QTime(0, 0)), {1, 3}),
      kWait);
  // Weekdays count from Monday as 1. From Wednesday the 4th to Tuesday the 17th, days 1 and 3 fall
  // on the 4th, 9th, 11th and 16th, which makes four sessions. Only the first keeps the start's
  // 18:30; the later ones stand at midnight.
  ASSERT_EQ(series.size(), 4);
  EXPECT_EQ(series.at(0).date, start);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(series.at(i).date.time(), QTime(0, 0));
  EXPECT_EQ(series.at(3).date.date(), QDate(2026, 3, 16));
  const AttendanceList withGuest = runTask(annas.addGuest(space, made, q("Carla")), kWait);
  // value(0) gives an empty pair when there is no guest, so a missing guest fails the check below
  // instead of reading past the end.
  const QString carla = withGuest.customMembers.value(0).first;
  ASSERT_TRUE(carla.startsWith(q("custom::")));

  // 3. Bernd ticks himself in the first session; Clara from her copy taken before his tick.
  AttendanceIndex& bernds = AttendanceIndex::of(*b);
  AttendanceIndex& claras = AttendanceIndex::of(*c);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return bernds.sessionsForList(space, made.id).size() == 4 && claras.sessionsForList(space, made.id).size() == 4;
      },
      kWait))
      << "both read Anna's sealed sessions with the ring";
  // The wait above has shown four sessions on each device, so the optional can be read unchecked
  // here. The copy has nobody present and stays that way while Bernd's tick is written.
  const AttendanceSession claraCopy = *firstSession(*c, space, made.id);
  EXPECT_EQ(claraCopy.id, series.at(0).id);
  runTask(bernds.setPresence(space, *firstSession(*b, space, made.id), bernd, true), kWait);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return firstSession(*a, space, made.id)->presentMembers == QStringList{bernd}; }, kWait))
      << "Anna sees Bernd's tick";
  // Written from the copy alone, the session would hold only Clara and Bernd's tick would be lost.
  // The wait below therefore looks for both ids on all three devices.
  runTask(claras.setPresence(space, claraCopy, claraId, true), kWait);
  for (backend::AccountGraph* graph : {a.get(), b.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<AttendanceSession> first = firstSession(*graph, space, made.id);
          return first && first->presentMembers.contains(bernd) && first->presentMembers.contains(claraId);
        },
        kWait))
        << "both present on every device";
  }

  // 4. Bernd writes the session with Clara removed and a new title, then clears it.
  Json forged = firstSession(*b, space, made.id)->toJson();
  forged["title"] = "Abgesagt";
  forged["present_members"] = Json::array({bernd.toStdString()});
  // Goes past the index straight to the state, as a foreign client could. The server takes it from
  // level 0 because self check-in opened the sessions, so refusing it is left to the readers.
  runTask(b->roomStateAccess().writeState(space, kAttendanceSessionType, series.at(0).id, forged), kWait);
  // Looks at the raw state and its sender, not at the index. The index shows the same session
  // before and after a refused version, so waiting on it could not tell a version that was refused
  // from one that has not arrived yet.
  const auto sentByBernd = [&](backend::AccountGraph& graph, bool cleared) {
    const backend::StateSenderMap entries = graph.roomStateAccess().readStatesWithSender(space, kAttendanceSessionType);
    const auto found = entries.constFind(series.at(0).id);
    if (found == entries.cend() || found->sender != bernd) return false;
    return cleared ? found->content.empty() : found->content.value("title", std::string()) == "Abgesagt";
  };
  for (backend::AccountGraph* graph : {a.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentByBernd(*graph, false); }, kWait)) << "the rewrite arrived";
    const std::optional<AttendanceSession> first = firstSession(*graph, space, made.id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, q("Training"));
    EXPECT_TRUE(first->presentMembers.contains(claraId));
  }
  // A state event cannot be taken away in Matrix, so an empty object stands for a deleted session.
  runTask(b->roomStateAccess().writeState(space, kAttendanceSessionType, series.at(0).id, Json::object()), kWait);
  for (backend::AccountGraph* graph : {a.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentByBernd(*graph, true); }, kWait)) << "the clear arrived";
    const std::optional<AttendanceSession> first = firstSession(*graph, space, made.id);
    ASSERT_TRUE(first) << "a member's clear counts nowhere";
    EXPECT_EQ(first->id, series.at(0).id);
    EXPECT_EQ(first->title, q("Training"));
    EXPECT_TRUE(first->presentMembers.contains(bernd));
    EXPECT_TRUE(first->presentMembers.contains(claraId));
    EXPECT_EQ(AttendanceIndex::of(*graph).sessionsForList(space, made.id).size(), 4);
  }

  // 5. The numbers and both exports, as Anna's device has them.
  const QList<AttendanceSession> sessions = annas.sessionsForList(space, made.id);
  // The guest's made-up id stands beside the Matrix ids, so Carla gets a row of her own like any
  // member.
  const plugins::attendance::AttendanceMembers members{{anna, q("Anna")},
                                                       {bernd, q("Bernd")},
                                                       {claraId, q("Clara")},
                                                       {carla, q("Carla")}};
  // Keyed by name, with present, total and percent in one text. The total counts all four
  // sessions, also those without any tick, so Bernd's single tick gives 1 of 4, or 25 percent.
  QHash<QString, QString> numbers;
  for (const plugins::attendance::AttendanceMemberStat& stat : AttendanceIndex::memberStats(sessions, members)) {
    numbers.insert(stat.name, QString::number(stat.present) + q("/") + QString::number(stat.total) + q(" ") +
                                  QString::number(plugins::attendance::attendancePercent(stat.present, stat.total)));
  }
  EXPECT_EQ(numbers.value(q("Bernd")), q("1/4 25"));
  EXPECT_EQ(numbers.value(q("Clara")), q("1/4 25"));
  EXPECT_EQ(numbers.value(q("Anna")), q("0/4 0"));
  EXPECT_EQ(numbers.value(q("Carla")), q("0/4 0"));
  const QString csvPath = plugins::attendance::writeAttendanceCsv(
      withGuest.name, plugins::attendance::attendanceCsv(withGuest.name, sessions, members));
  QFile csv(csvPath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray bytes = csv.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  // The line breaks on both sides make the search match one whole row: the name, one cell for each
  // of the four sessions and the sum.
  EXPECT_TRUE(bytes.contains("\nCarla;Abwesend;Abwesend;Abwesend;Abwesend;0 / 4\n")) << bytes.toStdString();
  // The PDF is checked only where pdftotext is installed; elsewhere this part is left out and the
  // test can still pass.
  if (!QStandardPaths::findExecutable(q("pdftotext")).isEmpty()) {
    const QString pdfPath = dir.filePath(q("Training.pdf"));
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(shared::renderPdf(*plugins::attendance::attendancePdf(withGuest.name, sessions, members)));
    // Closing writes out what is still buffered, which has to happen before another process opens
    // the file.
    pdf.close();
    const QString text = popplerText(pdfPath);
    for (const char* expected : {"Mitglied", "Gesamt", "1/4"}) {
      EXPECT_TRUE(text.contains(q(expected))) << expected << "\n" << text.toStdString();
    }
  }

  // The server held the list and the sessions only sealed.
  const auto sealedOnServer = [&](const QString& type, const QString& key) {
    Json stored;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const HttpAnswer answer = serverState(pair.b, space, type, key);
          if (answer.status != 200) return false;
          stored = answer.json();
          return true;
        },
        kWait));
    EXPECT_TRUE(backend::isVaultEnvelope(stored)) << type.toStdString() << " " << stored.dump();
    // The word is both the list's name and every session's title, so one search covers both kinds
    // of state.
    EXPECT_EQ(stored.dump().find("Training"), std::string::npos);
    EXPECT_EQ(stored.dump().find("present_members"), std::string::npos);
  };
  sealedOnServer(kAttendanceListType, made.id);
  // The first session is left out because its state is now Bernd's empty clear, which has no
  // sealed content to check.
  for (const AttendanceSession& session : series.mid(1)) sealedOnServer(kAttendanceSessionType, session.id);

  // 6. Anna deletes the list: its sessions are cleared, then the list.
  // The first session's state holds Bernd's refused clear: its accepted version goes back
  // before Anna's clear, so every device takes the clear.
  runTask(annas.deleteList(space, made.id), kWait);
  // Checked without a wait: once deleteList has finished, Anna's own device must show the list no
  // more.
  EXPECT_TRUE(annas.listsOf(space).isEmpty());
  for (backend::AccountGraph* graph : {a.get(), b.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // sessionsOf covers the whole space, so a session that outlived its list would show up
          // here.
          return AttendanceIndex::of(*graph).listsOf(space).isEmpty() &&
                 AttendanceIndex::of(*graph).sessionsOf(space).isEmpty();
        },
        kWait))
        << "the deletion reaches every device: " << AttendanceIndex::of(*graph).listsOf(space).size() << " lists, "
        << AttendanceIndex::of(*graph).sessionsOf(space).size() << " sessions";
  }
}

}  // namespace
}  // namespace diz::testing::attendance_flow
