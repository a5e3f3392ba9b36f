// The calendars end to end on the real native library against the home server of the
// integration tests, with ordinary sync, three members and a space whose vault is on and whose
// ring all three hold. Anna (level 100) makes the space with the channel "Allgemein" and the
// role "r1", gives Bernd the role; Clara holds none. Anna makes the calendar "Team" for the
// channel, editable by "r1", and the category "Sport"; Bernd's and Clara's devices find it.
// Bernd puts "Training" into it, announced in the chat; Clara's rewrite, clear and own event in
// "Team" count nowhere; Anna deletes "Team" and its events go, another calendar's stay; the
// file of Bernd's event is written and handed to the opener.

#include "matrix_http.h"
#include "native_account.h"
#include "run_task.h"
#include "test_catalog.h"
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
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "chat/list/message_rows.h"
#include "plugins/calendar/calendar_family.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_ics.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_services.h"
#include "shared/trusted_roots.h"
#include "spaces/account_space_services.h"
#include "spaces/protected_key_check.h"
#include "spaces/role_assignment.h"
#include "spaces/space_creation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace diz::testing::calendar_flow {
namespace {

using plugins::calendar::CalendarEvent;
using plugins::calendar::CalendarEventStore;
using plugins::calendar::CalendarIndex;
using plugins::calendar::kCalendarEventType;
using plugins::calendar::kCalendarType;

// Milliseconds, an upper bound rather than a pause: QTest::qWaitFor returns as soon as its
// condition holds, so a high value costs time only when something fails to arrive.
constexpr int kWait = 60000;

// The PEM texts of the home server's root certificates. They are used twice: each graph gets them
// for its sessions, and SetUp writes them to a file for the code that reads the environment
// variable. An empty list is a valid answer, and SetUp has its own branch for it.
QList<QString> calendarRoots() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

// Packs an already registered account into the JSON text that compose hands to startSyncLoop, with
// the ids under "meta" and the token under "tokens". The graph thus carries on with the device the
// test registered instead of logging in anew.
QString calendarDeviceSession(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// Builds one member's graph without starting anything. The secure store is in memory and made anew
// per call, so members share no secrets although they run in one process. The certificates and the
// owner check are set here because compose starts the sync loop right after this returns. The
// owner check answers true whatever it is asked, which takes that question out of the test.
std::shared_ptr<backend::AccountGraph> calendarGraph(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  options.startSlots.refusedWriteReport = app::pluginWriteFailureHook;
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  graph->sessions().setRootCertificates(calendarRoots());
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

// Asks the server over HTTP and so bypasses the graphs, whose reads give opened content. The
// answer comes back whatever its status, since the caller polls until it sees 200. The key is
// escaped for the path but the type is not, so pass only types made of plain path characters.
HttpAnswer calendarServerState(const NativeAccount& reader, const QString& roomId, const QString& type,
                               const QString& key) {
  return MatrixHttp(TestHomeserver::instance())
      .call("GET",
            "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state/" + type.toStdString() +
                "/" + MatrixHttp::escape(key.toStdString()),
            nullptr, reader.token());
}

// Holds one graph per member in one process. The tests talk to the graphs directly and let real
// sync carry the changes between them, which is why nearly each step is followed by a wait on the
// other devices.
class CalendarFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    // Static, so the folder outlives the single test: the environment variable keeps pointing into
    // it after this fixture's own `dir` is gone.
    static const QTemporaryDir caDir;
    const QString caFile = caDir.filePath(QStringLiteral("ca.pem"));
    if (calendarRoots().isEmpty()) {
      // A value inherited from the surrounding shell would otherwise still apply to this run.
      qunsetenv(shared::TrustedRoots::kExtraCaVariable);
    } else {
      // The file is written by the first test that needs it and reused by later ones in the same
      // process.
      if (!QFile::exists(caFile)) {
        QFile file(caFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The line break keeps the end line of one certificate apart from the begin line of the
        // next when there are several.
        for (const QString& pem : calendarRoots()) file.write(pem.toUtf8() + '\n');
      }
      qputenv(shared::TrustedRoots::kExtraCaVariable, caFile.toUtf8());
    }
    app::registerAppCatalog(*catalog);
  }
  // Takes down in the reverse order of compose: plugin services first, as they work on the graph,
  // then the sync loop, then the graphs, and last the installed backend. googletest also runs this
  // after a failed ASSERT in the test body, so a graph may still be null or have no loop.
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
    // The check is set for the whole process, not per graph; left in place, it would answer for
    // the next test too.
    rooms::setProtectedKeyCheck({});
    c.reset();
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  // The account composed as the app's start composes it: its sync loop and its plugin services
  // with the app's catalog.
  std::shared_ptr<backend::AccountGraph> compose(NativeAccount& account, const char* preferences) {
    std::shared_ptr<backend::AccountGraph> graph = calendarGraph(dir.filePath(q(preferences)));
    // The first graph composed becomes the backend of the whole process; later calls leave it
    // alone. The test therefore composes Anna first: rooms::createSpace and rooms::assignRole name
    // no graph, and the test expects Anna to end up with level 100.
    if (!backend::DizBackend::isInstalled()) backend::DizBackend::install(std::make_unique<backend::DizBackend>(graph));
    runTask(graph->umzugService().startSyncLoop(account.mirror(), calendarDeviceSession(account)), 60000);
    // The plugins start only after the mirror has loaded. EXPECT is used because the ASSERT macros
    // return without a value and so cannot stand in a function that returns one; after a timeout
    // the function goes on and the test is marked failed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph->roomMirror().isLoaded(); }, kWait));
    plugins::startAccountPlugins(*graph, withCatalog(catalog));
    return graph;
  }
  // Joins over plain HTTP with the member's token. The member's graph hears of the room only
  // through its next sync, so wait for the room there before using it.
  void join(const NativeAccount& account, const QString& roomId) const {
    MatrixHttp(TestHomeserver::instance())
        .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/join",
                Json::object(), account.token());
  }
  // The title of the event as the member's device lists it, none while it lists none.
  static std::optional<CalendarEvent> listed(backend::AccountGraph& graph, const QString& space, const QString& id) {
    // This is the judged view: events() has already applied the rules on who may edit. Set it
    // against rawFrom, which shows what has arrived regardless of those rules.
    for (const CalendarEvent& event : CalendarEventStore::of(graph).events(space)) {
      if (event.id == id) return event;
    }
    return std::nullopt;
  }
  // The raw entry of the event on the device, sent by `sender`.
  static bool rawFrom(backend::AccountGraph& graph, const QString& space, const QString& id, const QString& sender,
                      const std::function<bool(const Json&)>& matches) {
    // A state key has one current entry, so the sender tells whose write is on the device now. The
    // tests wait on this before claiming that a write counts nowhere; without it, such a claim
    // could hold merely because the write had not yet arrived.
    const backend::StateSenderMap entries = graph.roomStateAccess().readStatesWithSender(space, kCalendarEventType);
    const auto found = entries.constFind(id);
    return found != entries.cend() && found->sender == sender && matches(found->content);
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  // Declared before the graphs, so it is destroyed after them and the preferences files they were
  // given still have their folder.
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
  std::shared_ptr<backend::AccountGraph> c;
};

// The steps build on each other and share `training`, `state` and `other`. Step 5 runs ahead of
// step 4 because it needs Bernd's event, which goes with the calendar in step 4.
TEST_F(CalendarFlow, ThreeMembersAndOnlyTheAllowedOnesEventsCount) {
  const std::shared_ptr<const plugins::RoomPluginDescriptor> row = catalog->roomPlugins.byId(q("calendar"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->stateStore, q(plugins::calendar::kCalendarStateStore)) << "the catalog's row names the services";
  NativeAccount anna = NativeAccount::registerNew("anna-kalender");
  NativeAccount bernd = NativeAccount::registerNew("bernd-kalender");
  NativeAccount clara = NativeAccount::registerNew("clara-kalender");
  // Must come before compose, which passes account.mirror() to the sync loop.
  for (NativeAccount* account : {&anna, &bernd, &clara}) account->openMirror();
  const QString berndId = q(bernd.credentials().userId);
  const QString claraId = q(clara.credentials().userId);

  // 1. Anna's space with the channel and the role; Bernd holds it.
  a = compose(anna, "anna.json");
  rooms::installSpaceHooks();
  // Answers the key question with a fixed yes for the space creation below; TearDown empties it
  // again.
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  b = compose(bernd, "bernd.json");
  c = compose(clara, "clara.json");
  const QString space = runTask(rooms::createSpace(q("Verein"), std::nullopt), kWait);
  const QString allgemein = runTask(rooms::createChannel(q("Allgemein"), space), kWait);
  for (const NativeAccount* member : {&bernd, &clara}) {
    join(*member, space);
    join(*member, allgemein);
  }
  // createSpace has returned, but Anna's own device learns her level through sync, and the steps
  // below write with that level.
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().ownPowerLevel(space) == 100; }, kWait));
  const std::optional<backend::VaultKeyRing> ring = runTask(a->vaultRingStore().loadRing(space), 30000);
  ASSERT_TRUE(ring) << "the space's vault is on";
  for (backend::AccountGraph* graph : {b.get(), c.get()}) {
    // The full state can be loaded only for a room the device already knows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().room(space).has_value(); }, kWait));
    runTask(graph->roomsFacade().loadFullState(space), kWait);
    // The ring is put into the other devices directly, so how keys travel between members is no
    // part of this test. It has to be there before the sealed roles, calendars and events are
    // read.
    runTask(graph->vaultRingStore().mergeRing(space, *ring), kWait);
  }
  // The role is a state entry of the space whose key is the role's id. "r1" here must match the id
  // given to assignRole and to the calendar's edit roles.
  runTask(a->roomStateAccess().writeState(space, q("com.diz.role"), q("r1"),
                                          Json{{"name", "Trainer"}, {"color", "#22AA55"}, {"position", 1}}),
          kWait);
  runTask(rooms::assignRole(space, berndId, q("r1")), kWait);
  // Each device judges events by the roles it knows itself, so both must have Bernd's role before
  // his event is made. Clara's empty list is checked after that wait, when the assignment has
  // arrived.
  for (backend::AccountGraph* graph : {b.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CalendarEventStore::of(*graph).memberRoleIds(space, berndId) == QStringList{q("r1")}; }, kWait))
        << "the role reaches every device";
    EXPECT_TRUE(CalendarEventStore::of(*graph).memberRoleIds(space, claraId).isEmpty());
  }

  CalendarIndex& annas = CalendarIndex::of(*a);
  EXPECT_TRUE(plugins::FamilyServices::find(*a)) << "the index lives on the account's plugin registry";
  const plugins::calendar::SpaceCalendar team = runTask(
      annas.createCalendar(space, {q("r1")}, q("Team"), allgemein, plugins::calendar::CalendarTargetType::channel),
      kWait);
  // No edit roles and a section as its target, so it cannot be mistaken for the channel's calendar
  // in the lookups below.
  const plugins::calendar::SpaceCalendar jugend = runTask(
      annas.createCalendar(space, {}, q("Jugend"), q("sec-jugend"), plugins::calendar::CalendarTargetType::section),
      kWait);
  // "Team" was made before it, so the second calendar gets 1.
  EXPECT_EQ(jugend.order, 1);
  const plugins::calendar::CalendarCategory sport =
      runTask(CalendarEventStore::of(*a).createCategory(space, 0xFF22AA55U, q("Sport")), kWait);
  for (backend::AccountGraph* graph : {b.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<plugins::calendar::SpaceCalendar> found =
              CalendarIndex::of(*graph).calendarForChannel(space, allgemein);
          // The edit roles are compared along with the id because the later steps rest on them:
          // they let Bernd's event in and keep Clara's out.
          return found && found->id == team.id && found->editRoles == QStringList{q("r1")};
        },
        kWait))
        << "the calendar is found for the channel on every device";
  }
  // Only Bernd's device is waited for, since he is the one who uses the category next.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<plugins::calendar::CalendarCategory> categories = CalendarEventStore::of(*b).categories(space);
        return categories.size() == 1 && categories.at(0).id == sport.id;
      },
      kWait));

  // 2. Bernd's event with Anna's category; its notice in the chat.
  const QDateTime start(QDate(2026, 3, 5), QTime(14, 0));
  // Both times are local, as no zone is given to QDateTime.
  const QDateTime end(QDate(2026, 3, 5), QTime(15, 30));
  // The end comes before the start in this call, and the description before both. Both times have
  // the same type, so swapping them would still compile.
  const plugins::calendar::NewCalendarEvent made = runTask(
      CalendarEventStore::of(*b).createEvent(space, team.id, sport.id, q("Halle 2"), end, start, q("Training")), kWait);
  EXPECT_FALSE(made.noticeFailure) << "the notice went out";
  const QString training = made.event.id;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return rawFrom(*a, space, training, berndId, [](const Json& content) { return content.contains("title"); });
      },
      kWait))
      << "Anna's device holds Bernd's event";
  // The wait above makes the dereference sound. The copy is kept because step 3 builds the forged
  // entry from it.
  const Json state = *a->roomStateAccess().readState(space, kCalendarEventType, training);
  // The entry holds UTC text ending in "Z", not local time: on a machine one hour ahead of UTC,
  // 14:00 is stored as 13:00. The expected text comes from the same helper so that the test passes
  // in other time zones.
  EXPECT_EQ(state.value("start", std::string()), plugins::calendar::calendarTimeText(start).toStdString());
  EXPECT_EQ(state.value("end", std::string()), plugins::calendar::calendarTimeText(end).toStdString());
  EXPECT_TRUE(q(state.value("start", std::string())).endsWith(q("Z")));
  EXPECT_EQ(state.value("creator", std::string()), berndId.toStdString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed(*a, space, training).has_value(); }, kWait));
  EXPECT_EQ(listed(*a, space, training)->creator, berndId);
  EXPECT_EQ(listed(*a, space, training)->start, start);

  // The notice is looked for in the space's own room, not in "Allgemein", although the calendar
  // belongs to that channel.
  const std::shared_ptr<backend::RoomTimeline> timeline = runTask(a->roomsFacade().openTimeline(space), kWait);
  std::optional<backend::DizMessage> notice;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizMessage& message : timeline->messages()) {
          if (message.content->value("msgtype", std::string()) == "com.diz.calendar.notice") {
            // Copied out of the list, because the checks below use it after the loop and the wait
            // have ended.
            notice = message;
            return true;
          }
        }
        return false;
      },
      kWait))
      << "the room's timeline holds the notice";
  // Start and end fall on the same day, so the date stands once and the end is a bare time. The
  // row's "when" further down is spaced differently, with two blanks after the date.
  EXPECT_EQ(notice->content->value("body", std::string()), "Training\n05.03.2026 14:00 - 15:30");
  EXPECT_EQ(notice->content->value("event_id", std::string()), training.toStdString());
  EXPECT_EQ(notice->senderId, berndId);
  const chat::MessageRow chatRow = chat::messageRow(*notice, chat::MessageRowContext{});
  EXPECT_TRUE(chatRow.isCalendarNotice);
  EXPECT_EQ(chatRow.calendarNotice.value(q("title")).toString(), q("Training"));
  EXPECT_EQ(chatRow.calendarNotice.value(q("when")).toString(), q("05.03.2026  14:00 - 15:30"));
  runTask(timeline->close(), kWait);

  // 3. Clara rewrites Bernd's event, clears it, and puts her own into "Team".
  Json forged = state;
  // The rest of the entry stays as Bernd wrote it, and the creator is changed to Clara to agree
  // with the real sender. What remains to count against it is that she lacks "r1".
  forged["title"] = "Abgesagt";
  forged["creator"] = claraId.toStdString();
  // The server accepts the write, and the raw entry on the devices really becomes Clara's.
  // Refusing it is left to each device's reading of the events.
  runTask(c->roomStateAccess().writeState(space, kCalendarEventType, training, forged), kWait);
  for (backend::AccountGraph* graph : {a.get(), b.get()}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return rawFrom(*graph, space, training, claraId,
                         [](const Json& content) { return content.value("title", std::string()) == "Abgesagt"; });
        },
        kWait))
        << "the rewrite arrived";
    // The raw entry now says "Abgesagt", so the title "Training" can only come from the earlier
    // version that counted. The ASSERT guards the dereferences that follow.
    ASSERT_TRUE(listed(*graph, space, training));
    EXPECT_EQ(listed(*graph, space, training)->title, q("Training"));
    EXPECT_EQ(listed(*graph, space, training)->creator, berndId);
  }
  // Matrix state cannot be removed, only replaced; an empty object is how an entry is cleared.
  runTask(c->roomStateAccess().writeState(space, kCalendarEventType, training, Json::object()), kWait);
  const plugins::calendar::NewCalendarEvent own = runTask(
      CalendarEventStore::of(*c).createEvent(space, team.id, QString(), QString(), end, start, q("Claras")), kWait);
  for (backend::AccountGraph* graph : {a.get(), b.get()}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rawFrom(*graph, space, training, claraId, [](const Json& content) { return content.empty(); }); },
        kWait))
        << "the clear arrived";
    // Needed for the EXPECT_FALSE below: an event still on its way would also be unlisted and
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return rawFrom(*graph, space, own.event.id, claraId,
                         [](const Json& content) { return content.contains("title"); });
        },
        kWait))
        << "Clara's event arrived";
    ASSERT_TRUE(listed(*graph, space, training)) << "a member's clear counts nowhere";
    EXPECT_EQ(listed(*graph, space, training)->title, q("Training"));
    EXPECT_FALSE(listed(*graph, space, own.event.id)) << "Clara may not edit Team";
  }

  // 5. (before the deletion) The file of Bernd's event, byte for byte, in the run's own folder.
  QList<QUrl> opened;
  // Replaces the system's opener with one that records the address, so no calendar program starts
  // during the test. Reporting Opened is what lets the export return nullopt, its answer for
  // success.
  plugins::calendar::IcsExportRoad road;
  road.opener = [&](const QUrl& url) {
    opened.append(url);
    return shared::OpenOutcome::Opened;
  };
  // Clara's clear is the current raw entry by now, so the export has to work from the listed event
  // and not from the stored state. The earlier ASSERT on Anna's device covers the dereference.
  const CalendarEvent shown = *listed(*a, space, training);
  EXPECT_EQ(plugins::calendar::exportEventToCalendar(shown.description, shown.end, q("diz-") + shown.id, shown.title,
                                                     shown.start, QString(), road),
            std::nullopt);
  ASSERT_EQ(opened.size(), 1);
  const QString path = opened.at(0).toLocalFile();
  EXPECT_EQ(QFileInfo(path).fileName(), q("Training.ics"));
  // Going up two levels from the file must give the temp folder: <temp>/kalender-…/Training.ics
  // leads to the run's folder and then to <temp>.
  EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(), QDir(QDir::tempPath()).absolutePath());
  EXPECT_TRUE(QFileInfo(path).absolutePath().contains(q("kalender-")));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(file.readAll());
  const QString startUtc = plugins::calendar::formatIcsUtc(start);
  const QString endUtc = plugins::calendar::formatIcsUtc(end);
  // The pattern is anchored at both ends, so an extra line anywhere fails the match. DTSTAMP alone
  // is left open, as eight digits, T, six digits and Z. The event id is escaped because it may
  // hold characters with a meaning in a pattern.
  const QRegularExpression expected(QRegularExpression::anchoredPattern(
      q("BEGIN:VCALENDAR\r\nVERSION:2\\.0\r\nPRODID:-//DIZ Technologies//Vynora//DE\r\n"
        "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nBEGIN:VEVENT\r\nUID:diz-") +
      QRegularExpression::escape(training) + q("\r\nDTSTAMP:\\d{8}T\\d{6}Z\r\nDTSTART:") + startUtc + q("\r\nDTEND:") +
      endUtc +
      q("\r\nSUMMARY:Training\r\nDESCRIPTION:Halle 2\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n")));
  EXPECT_TRUE(expected.match(written).hasMatch()) << written.toStdString();

  // Polls the server with Bernd's token until the entry exists, then checks two things: it has the
  // envelope's form, and the readable text occurs nowhere in it. `plain` must be a text the opened
  // content really holds, or the second check says nothing.
  const auto sealedOnServer = [&](const QString& type, const QString& key, const char* plain) {
    Json stored;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const HttpAnswer answer = calendarServerState(bernd, space, type, key);
          if (answer.status != 200) return false;
          stored = answer.json();
          return true;
        },
        kWait));
    EXPECT_TRUE(backend::isVaultEnvelope(stored)) << type.toStdString() << " " << stored.dump();
    EXPECT_EQ(stored.dump().find(plain), std::string::npos);
  };
  // The server holds the calendar only sealed.
  sealedOnServer(kCalendarType, team.id, "Team");

  // 4. An event of the other calendar; Anna deletes "Team".
  const plugins::calendar::NewCalendarEvent other = runTask(
      CalendarEventStore::of(*a).createEvent(space, jugend.id, QString(), QString(), end, start, q("Jugendtreff")),
      kWait);
  // The event in "Jugend" was made first, so the deletion has something it must leave alone.
  runTask(annas.deleteCalendar(space, team.id), kWait);
  for (backend::AccountGraph* graph : {a.get(), b.get(), c.get()}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The parts are joined in one condition because they may arrive in separate syncs. The
          // surviving event and the single remaining calendar belong in it: a device that had lost
          // everything would satisfy the two negative parts as well.
          return !listed(*graph, space, training) && listed(*graph, space, other.event.id) &&
                 !CalendarIndex::of(*graph).calendarForChannel(space, allgemein) &&
                 CalendarIndex::of(*graph).calendarsOf(space).size() == 1;
        },
        kWait))
        << "the deletion reaches every device";
  }
  sealedOnServer(kCalendarType, jugend.id, "Jugend");
  sealedOnServer(kCalendarEventType, other.event.id, "Jugendtreff");
}

}  // namespace
}  // namespace diz::testing::calendar_flow
