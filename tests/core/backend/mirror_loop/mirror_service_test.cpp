// MirrorService opens the native store from the device session the secure store keeps, fills
// the mirror and caches from what the store holds, starts the loop, and is closed again by
// stopAndClear; UmzugService reopens a store that did not open. Against the scriptable double,
// with an in-memory secure store and a clock the test moves.

#include "manual_time.h"
#include "native_test_env.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/state/room_state_snapshot.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "bridge/operations.h"
#include "bridge/records.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::backend::testing {
namespace {

using bridge::testing::encodeAll;
using bridge::testing::hex;
using diz::testing::runTask;
using std::chrono::seconds;

// User and device id sit under meta, the token under tokens. The opening hands this text on
// unchanged, and the tests compare it as a whole.
const QString kSession =
    QStringLiteral(R"({"meta":{"user_id":"@a:hs","device_id":"DEV"},"tokens":{"access_token":"tok"}})");

QByteArray okOptText(const std::optional<QString>& text) { return hex("00") + encodeAll(text); }
template <class T>
QByteArray okList(const QList<T>& items) {
  return hex("00") + encodeAll(items);
}

bridge::RoomSummary summary(const char* roomId, bool powerLevelKnown) {
  bridge::RoomSummary r{};
  r.roomId = s(roomId);
  r.displayName = s(roomId);
  r.membership = s("join");
  r.notificationMode = s("all");
  r.powerLevelKnown = powerLevelKnown;
  r.lastActivity = 1'700'000'000'000;
  return r;
}

bridge::StateEventRecord stateRecord(const char* type, const char* key, const char* content) {
  return bridge::StateEventRecord{s(type), s(key), s(content), s("@b:hs"), 1'600'000'000'000};
}

// The arguments of the opening (operation 41) in wire order.
struct OpeningArgs {
  QString homeServer, empty, clientId, receipt;
  QList<QString> roots;
  QString storeDir;
  std::optional<QString> storeKey;
  QString session;
};
// Takes a recorded call apart field by field. Each read moves the reader on, so the order of these
// lines must match the wire order; a field left out or swapped would shift what the later ones
// get.
OpeningArgs openingArgs(const QByteArray& bytes) {
  wire::Reader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), nullptr);
  OpeningArgs a;
  bridge::readValue(r, a.homeServer);
  bridge::readValue(r, a.empty);
  bridge::readValue(r, a.clientId);
  bridge::readValue(r, a.receipt);
  bridge::readValue(r, a.roots);
  bridge::readValue(r, a.storeDir);
  bridge::readValue(r, a.storeKey);
  bridge::readValue(r, a.session);
  return a;
}

// Owns the task it was given, so a detached call can be watched through a flag. If the task
// throws, the flag stays false and the waiting test runs into its time limit. The flag has to
// outlive the task.
QCoro::Task<void> markDone(QCoro::Task<void> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

// Runs a whole account graph over the native double, a secure store in memory and a manual clock.
// Tests fill the secure store and script the double first, then call start() and look at the
// mirror, the caches and the recorded calls. Some loops call SetUp() again for a fresh graph and
// secure store per case; clock and remembered are not renewed by that. Once a test has reset the
// graph, start() and mirror() must not be called, as both go through it.
class MirrorOpening : public NativeTest {
 public:
  QCoro::Task<bool> start() {
    return mirror().start(graph->roomMirror(), graph->accountDataCache(), {}, graph->stateCache());
  }

 protected:
  void SetUp() override {
    NativeTest::SetUp();
    secure = std::make_shared<InMemorySecureStore>();
    AccountGraph::Options options;
    options.homeServer = s("https://hs");
    options.clock = clock.asClock();
    options.stores.secureStore = secure;
    options.storePath = s("/daten/diz_native_store");
    graph = AccountGraph::create(std::move(options));
    mirror().setRememberedTypes(
        StringListPrefs{[this](const QString& key) { return remembered.value(key); },
                        [this](const QString& key, const QStringList& values) { remembered.insert(key, values); }});
  }
  void TearDown() override { graph.reset(); }

  MirrorService& mirror() const { return graph->mirrorService(); }
  void storeSession() { runTask(secure->write(MirrorService::kDeviceSessionKey, kSession)); }
  // A store that opens: handle, remarks, device id, and the outbox it holds.
  static void scriptOpening() {
    // Replies to one operation are used up in the order they were scripted, so failures of
    // operation 41 have to be scripted before this is called. Operations not named here, such as
    // 61 or 109, fail in the double unless a test scripts them, and the start still succeeds.
    theDouble().script(41, theDouble().handleReply(1));
    theDouble().script(103, okOptText(s("Speicher v7, 2 Räume")));
    theDouble().script(45, okOptText(s("DEV")));
    theDouble().script(49, okText(QString()));
  }
  QStringList notes() const {
    QStringList out;
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot()) {
      if (e.native) out.append(e.text);
    }
    return out;
  }
  // Keeps a missing entry apart from an empty one: the first gives nullopt, the second an empty
  // text. The check that an entry was not written rests on this.
  std::optional<QString> secureValue(const QString& key) const {
    const auto it = secure->entries().constFind(key);
    if (it == secure->entries().cend()) return std::nullopt;
    return *it;
  }

  ManualClock clock;
  std::shared_ptr<InMemorySecureStore> secure;
  QHash<QString, QStringList> remembered;
  // Declared last and so destroyed first, before the hash, store and clock it was built with.
  // Tests watch it through a weak_ptr to see whether something still holds the account after their
  // reset().
  std::shared_ptr<AccountGraph> graph;
};

TEST_F(MirrorOpening, TheStoredSessionOpensTheStoreWithANewKeyAndStartsTheLoop) {
  storeSession();
  scriptOpening();
  EXPECT_TRUE(runTask(start()));

  ASSERT_EQ(callCountOf(41), 1);
  const OpeningArgs args = openingArgs(callsOf(41).at(0));
  EXPECT_EQ(args.homeServer, s("https://hs"));
  EXPECT_EQ(args.empty, QString());
  EXPECT_EQ(args.clientId, QString());
  EXPECT_EQ(args.storeDir, s("/daten/diz_native_store"));
  EXPECT_EQ(args.session, kSession) << "handed on unchanged";
  ASSERT_TRUE(args.storeKey.has_value());
  EXPECT_EQ(QByteArray::fromBase64(args.storeKey->toLatin1()).size(), 32);
  EXPECT_EQ(secureValue(MirrorService::kStoreKeyKey), args.storeKey) << "kept for the next start";

  EXPECT_TRUE(mirror().handle().has_value());
  ASSERT_NE(mirror().syncLoop(), nullptr);
  EXPECT_TRUE(mirror().syncLoop()->isRunning());
  EXPECT_TRUE(mirror().isReady());
  EXPECT_FALSE(mirror().isOpening());
  EXPECT_EQ(mirror().userId(), s("@a:hs"));
  EXPECT_EQ(mirror().deviceId(), s("DEV"));
  EXPECT_EQ(mirror().accessToken(), s("tok"));
  // The time is exactly 0 ms because the manual clock does not move while the store opens.
  EXPECT_TRUE(notes().contains(s("Start: Speicher geöffnet 0 ms")));
  EXPECT_TRUE(notes().contains(s("Start: Speicher v7, 2 Räume")));
  EXPECT_TRUE(m_devLog.lines().contains(s("[Spiegel] läuft, Gerät DEV")));
  EXPECT_TRUE(QTest::qWaitFor([] { return callCountOf(24) >= 1; }, 5000)) << "the loop's first cycle";
}

TEST_F(MirrorOpening, ASecondStartWhileOneRunsJoinsItAndGetsTheSameResult) {
  storeSession();
  scriptOpening();
  // QCoro tasks run on creation until they first suspend, so the first opening is already under
  // way when the second is asked for. Awaiting the second first shows that it does not depend on
  // someone collecting the first result.
  QCoro::Task<bool> first = start();
  QCoro::Task<bool> second = start();
  EXPECT_TRUE(runTask(std::move(second)));
  EXPECT_TRUE(runTask(std::move(first)));
  EXPECT_EQ(callCountOf(41), 1);
  EXPECT_EQ(notes().count(s("Start: läuft bereits — zweiter Anstoß wartet mit")), 1);

  // With the loop running, an opening answers at once.
  mirror().resetReady();
  // resetReady() took the ready state away, so isReady() afterwards shows that openStore() set it
  // again, although operation 41 was not called a second time.
  EXPECT_TRUE(runTask(mirror().openStore(graph->roomMirror(), graph->accountDataCache(), {}, graph->stateCache())));
  EXPECT_TRUE(mirror().isReady());
  EXPECT_EQ(callCountOf(41), 1);
}

TEST_F(MirrorOpening, WithoutAStoredSessionTheStartIsSkipped) {
  EXPECT_FALSE(runTask(start()));
  EXPECT_EQ(callCountOf(41), 0);
  // Ready although nothing opened: the signal says that the opening is over, not that it worked,
  // so those waiting for it go on. A missing session does not count as a fallback either.
  EXPECT_TRUE(mirror().isReady());
  EXPECT_TRUE(m_devLog.lines().contains(s("[Spiegel] Kein natives Gerät gespeichert — Start übersprungen")));
  EXPECT_EQ(counter(s("spiegel:start")).fallbackCalls, 0);
}

TEST_F(MirrorOpening, TheMigrationMarkersAreReadAtEveryOpening) {
  struct Case {
    const char* name;
    std::optional<QString> complete;
    std::optional<QString> sessions;
    bool expectComplete;
    std::optional<int> expectSessions;
  };
  // The text 1 means complete, 0 does not. A session count that is no number reads as unknown and
  // not as 0, which keeps it apart from a real count.
  const Case cases[] = {
      {"both set", s("1"), s("3"), true, 3},
      {"not a number", s("0"), s("abc"), false, std::nullopt},
      {"absent", std::nullopt, std::nullopt, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.complete) runTask(secure->write(MirrorService::kMigrationCompleteKey, *c.complete));
    if (c.sessions) runTask(secure->write(MirrorService::kMigratedSessionsKey, *c.sessions));
    // No session is stored, so the start gives false. The markers are known all the same: reading
    // them does not depend on a session.
    EXPECT_FALSE(runTask(start()));
    EXPECT_EQ(mirror().migrationComplete(), c.expectComplete);
    EXPECT_EQ(mirror().migratedSessionCount(), c.expectSessions);
  }
}

TEST_F(MirrorOpening, TheStoredSessionIsReadFromItsPartsOrItsTopLevel) {
  struct Case {
    const char* name;
    const char* json;
    std::optional<QString> user, device, token;
  };
  // In the third case meta is a text and tokens is empty, so the user id is taken from the top
  // level, while device and token are found nowhere.
  const Case cases[] = {
      {"parts", R"({"meta":{"user_id":"@u:hs","device_id":"D1"},"tokens":{"access_token":"t1"}})", s("@u:hs"), s("D1"),
       s("t1")},
      {"top level only", R"({"user_id":"@v:hs","device_id":"D2","access_token":"t2"})", s("@v:hs"), s("D2"), s("t2")},
      {"parts without the value", R"({"meta":"x","tokens":{},"user_id":"@w:hs"})", s("@w:hs"), std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One mirror serves the three cases, so the third also shows that a value not found is
    // cleared: D2 and t2 of the second do not linger.
    mirror().readStoredSession(QString::fromUtf8(c.json));
    EXPECT_EQ(mirror().userId(), c.user);
    EXPECT_EQ(mirror().deviceId(), c.device);
    EXPECT_EQ(mirror().accessToken(), c.token);
  }
  // Neither an array nor broken JSON changes what is known.
  mirror().readStoredSession(s("[1]"));
  // Cut off in the middle of the token. The log must hold exactly one line for both calls, so the
  // array passes silently, and the line names the failure without quoting the text.
  mirror().readStoredSession(s(R"({"tokens":{"access_token":"geheim)"));
  EXPECT_EQ(mirror().userId(), s("@w:hs"));
  EXPECT_EQ(m_devLog.linesWithTag(s("Spiegel")), QStringList{s("[Spiegel] Sitzung nicht zu lesen: kein gültiges JSON")})
      << "nothing of the token";
}

TEST_F(MirrorOpening, TheStoreKeyIsKeptMadeWhenEmptyAndRewrittenOnceForItsAccessClass) {
  // An empty key counts as missing.
  runTask(secure->write(MirrorService::kStoreKeyKey, QString()));
  // nativeStoreKey() stores the new key before it returns it but leaves the class entry unset, so
  // the next call still finds something to do.
  const QString made = runTask(mirror().nativeStoreKey());
  EXPECT_EQ(QByteArray::fromBase64(made.toLatin1()).size(), 32);
  EXPECT_EQ(secureValue(MirrorService::kStoreKeyKey), made);
  EXPECT_FALSE(secureValue(MirrorService::kStoreKeyClassKey).has_value());

  // This call finds a key without the class entry. It returns the same key, and the rewrite may
  // end only after that, so the entry is waited for. Once it is there, the third call does not
  // rewrite again.
  EXPECT_EQ(runTask(mirror().nativeStoreKey()), made);
  ASSERT_TRUE(QTest::qWaitFor([&] { return secureValue(MirrorService::kStoreKeyClassKey).has_value(); }, 5000));
  EXPECT_EQ(secureValue(MirrorService::kStoreKeyClassKey), s("1"));
  EXPECT_EQ(notes().count(s("Schlüsselbund: Speicherschlüssel auf Hintergrundzugriff umgestellt")), 1);

  EXPECT_EQ(runTask(mirror().nativeStoreKey()), made);
  QCoreApplication::processEvents();  // a rewrite started by the call would have run its posted steps
  EXPECT_EQ(notes().count(s("Schlüsselbund: Speicherschlüssel auf Hintergrundzugriff umgestellt")), 1);
}

TEST_F(MirrorOpening, AStoreThatDoesNotOpenIsReportedAndLeftAsItIs) {
  storeSession();
  runTask(secure->write(MirrorService::kStoreKeyKey, s("c2NobMO8c3NlbA==")));
  theDouble().script(41, nativeError(s("Speicherfehler: file is not a database")));
  EXPECT_FALSE(runTask(start()));

  EXPECT_TRUE(m_devLog.lines().contains(
      s("[Spiegel] Start fehlgeschlagen, App läuft über das SDK: Speicherfehler: file is not a database")));
  EXPECT_TRUE(
      m_devLog.lines().contains(s("[Spiegel] Speicher unbrauchbar, aber ALLEINIGE Quelle — nicht angetastet. "
                                  "Wiederherstellung über die Schlüsselsicherung.")));
  EXPECT_TRUE(debugLines().contains(s("fallback spiegel:start: Speicherfehler: file is not a database")));
  EXPECT_TRUE(
      debugLines().contains(s("fallback spiegel:speicherKaputt: nicht weggeworfen — es gibt keine zweite Kopie mehr")));
  EXPECT_FALSE(mirror().handle().has_value());
  EXPECT_EQ(mirror().syncLoop(), nullptr);
  // A failed opening sets ready too, or those waiting for the store would sit out their time
  // limit. Session and key stay untouched, which lets a later start try again with the same pair.
  EXPECT_TRUE(mirror().isReady());
  EXPECT_EQ(secureValue(MirrorService::kDeviceSessionKey), kSession);
  EXPECT_EQ(secureValue(MirrorService::kStoreKeyKey), s("c2NobMO8c3NlbA=="));
}

TEST_F(MirrorOpening, TheWarmStartFillsRoomsMarkersAccountDataAndStateFromTheStore) {
  storeSession();
  // m.direct is also among the default types and must not be asked for twice: 9 defaults plus 2
  // remembered minus 1 in both gives the 10 calls checked below.
  remembered.insert(MirrorService::kRememberedAccountTypesKey, {s("m.direct"), s("com.diz.extra")});
  scriptOpening();
  theDouble().script(61, okList(QList<bridge::RoomSummary>{summary("!a:hs", true), summary("!b:hs", false)}));
  // An empty event id means that the marker state is known but no marker is set: !a:hs is known
  // without a value, !b:hs has $e. Hence the note counts 2 markers, 1 set and 1 unread.
  theDouble().script(52, okList(QList<bridge::StoredReadMarker>{{s("!a:hs"), QString()}, {s("!b:hs"), s("$e")}}));
  // Replies are used in call order, so these three go to the types named beside them; the other
  // seven of the ten calls have no reply and fail. Of the three answers one is absent and one is a
  // list, which leaves a single entry for the cache.
  theDouble().script(48, okOptText(s(R"({"global":{}})")));  // m.push_rules
  theDouble().script(48, okOptText(std::nullopt));           // m.ignored_user_list
  theDouble().script(48, okOptText(s("[1]")));               // m.direct: not an object
  // The second entry of !a:hs has a number as its type and is skipped, so 1 entry remains. !b:hs
  // has an empty list and does not count as loaded, which gives 1 whole room in the note.
  theDouble().script(109, okList(QList<bridge::StoredRoomSnapshot>{
                              {s("!a:hs"), s(R"([{"t":"m.room.topic","k":"","s":"@b:hs","z":5,"i":{"topic":"x"}},)"
                                             R"({"t":7,"i":{}}])")},
                              {s("!b:hs"), s("[]")}}));
  // Read in addition to the snapshots: m.room.name is missing from the snapshot of !a:hs and still
  // ends up in the cache. The avatar content is a list and is dropped, so 2 of the 3 types count.
  theDouble().script(
      113, okList(QList<bridge::RoomStateBatch>{
               {s("!a:hs"),
                {stateRecord("m.room.power_levels", "", R"({"users":{}})"),
                 stateRecord("m.room.name", "", R"({"name":"A"})"), stateRecord("m.room.avatar", "", "[1]")}}}));
  int backfills = 0;
  mirror().setRoomBackfillStarter([&](const bridge::DizSpiegel&, RoomMirror& rooms) {
    ++backfills;
    EXPECT_EQ(&rooms, &graph->roomMirror());
  });
  EXPECT_TRUE(runTask(start()));

  RoomMirror& rooms = graph->roomMirror();
  EXPECT_TRUE(rooms.isLoaded());
  EXPECT_EQ(rooms.rooms().size(), 2);
  EXPECT_TRUE(rooms.isReadMarkerKnown(s("!a:hs")));
  EXPECT_FALSE(rooms.ownReadMarker(s("!a:hs")).has_value());
  EXPECT_EQ(rooms.ownReadMarker(s("!b:hs")), s("$e"));
  EXPECT_EQ(backfills, 1);

  EXPECT_EQ(graph->accountDataCache().get(s("m.push_rules")), Json::parse(R"({"global":{}})"));
  EXPECT_FALSE(graph->accountDataCache().get(s("m.direct")).has_value());
  const QList<QByteArray> accountCalls = callsOf(48);
  ASSERT_EQ(accountCalls.size(), 10) << "the nine defaults and one remembered type, each once";
  EXPECT_EQ(textAfterHandle(accountCalls.last()), s("com.diz.extra"));

  StateCache& state = graph->stateCache();
  EXPECT_TRUE(state.isFullyLoaded(s("!a:hs")));
  EXPECT_EQ(state.statesOfType(s("!a:hs"), s("m.room.topic"))->size(), 1);
  EXPECT_FALSE(state.isTypeLoaded(s("!a:hs"), s("m.room.member"))) << "members are loaded on their own";
  EXPECT_EQ(state.statesOfType(s("!a:hs"), s("m.room.name"))->value(QString()).content, Json::parse(R"({"name":"A"})"));
  EXPECT_FALSE(state.isFullyLoaded(s("!b:hs")));

  for (const QString& line :
       {s("Aus dem Speicher: 2 Lesemarken (1 gesetzt, 1 ungelesen)"), s("Aus dem Speicher: 2 Räume sofort"),
        s("Rang unbekannt in 1 von 2 Räumen — dort gilt vorerst \u201Ekeine Rechte\""),
        s("Aus dem Speicher: 1 Konto-Einträge sofort"), s("Aus der Ablage: 1 ganze Räume (1 Einträge) — ohne Netz"),
        s("Aus dem Speicher: Zustand für 1 Räume (2 Typen)")}) {
    EXPECT_TRUE(notes().contains(line)) << line.toStdString();
  }
  EXPECT_TRUE(
      m_devLog.lines().contains(s("[Spiegel] Konto-Datum com.diz.extra nicht lesbar: "
                                  "double: keine Antwort für Operation 48")));
}

TEST_F(MirrorOpening, RoomsWithoutMarkersAreShownAndAnEmptyStoreStartsNoBackfill) {
  struct Case {
    const char* name;
    QList<bridge::RoomSummary> rooms;
    int backfills;
  };
  // Missing markers hold back neither the rooms nor the backfill. A store without rooms starts no
  // backfill, though the start itself still succeeds.
  const Case cases[] = {{"rooms, no markers", {summary("!a:hs", true)}, 1}, {"neither", {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    storeSession();
    scriptOpening();
    theDouble().script(61, okList(c.rooms));
    theDouble().script(52, okList(QList<bridge::StoredReadMarker>{}));
    int backfills = 0;
    mirror().setRoomBackfillStarter([&](const bridge::DizSpiegel&, RoomMirror&) { ++backfills; });
    EXPECT_TRUE(runTask(start()));
    EXPECT_EQ(backfills, c.backfills);
    EXPECT_EQ(graph->roomMirror().rooms().size(), c.rooms.size());
    for (const QString& text : notes()) {
      EXPECT_FALSE(text.contains(s("Lesemarken"))) << text.toStdString();
      if (c.rooms.isEmpty()) {
        EXPECT_FALSE(text.contains(s("Räume sofort"))) << text.toStdString();
      }
    }
  }
}

TEST_F(MirrorOpening, EachWarmStartBlockFailsOnItsOwn) {
  storeSession();
  scriptOpening();
  // Two blocks get an answer whose JSON is broken, while read markers and rooms have no reply
  // scripted and fail in the call itself. Either way the failure stays within its block.
  theDouble().script(109, okList(QList<bridge::StoredRoomSnapshot>{{s("!a:hs"), s("{kaputt")}}));
  theDouble().script(113, okList(QList<bridge::RoomStateBatch>{{s("!a:hs"), {stateRecord("m.room.name", "", "{")}}}));
  EXPECT_TRUE(runTask(start()));
  for (const char* prefix : {"[Spiegel] Lesemarken nicht lesbar: ", "[Spiegel] Vorrat nicht lesbar: ",
                             "[Spiegel] Zustands-Ablage nicht lesbar: ", "[Spiegel] Zustands-Vorrat nicht lesbar: "}) {
    const QStringList lines = m_devLog.lines().filter(QString::fromUtf8(prefix));
    EXPECT_EQ(lines.size(), 1) << prefix;
  }
  EXPECT_EQ(graph->stateCache().roomCount(), 0);
  EXPECT_TRUE(mirror().syncLoop()->isRunning());
}

TEST_F(MirrorOpening, RememberedStateTypesAreFilledThreeSecondsLaterUnlessTheStoreClosed) {
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed within the 3 s" : "still open");
    SetUp();
    storeSession();
    remembered.insert(MirrorService::kRememberedStateTypesKey, {s("m.room.name"), s("com.diz.poll")});
    scriptOpening();
    EXPECT_TRUE(runTask(start()));
    const int before = callCountOf(113);
    if (closeFirst) {
      bool closed = false;
      startDetached(markDone(mirror().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
                             &closed));
      // stopAndClear() runs detached so that the clock can move under it. These 2 s and the 3 s
      // below make 5 s, past the moment the refill would have been due.
      clock.runFor(seconds(2));
      ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
    }
    // Scripted only after the start, or the warm start, which asks operation 113 itself, would
    // have used up this reply.
    theDouble().script(113, okList(QList<bridge::RoomStateBatch>{
                                {s("!a:hs"), {stateRecord("com.diz.poll", "p1", R"({"frage":"Wann?"})")}}}));
    clock.runFor(seconds(3));
    if (closeFirst) {
      QCoreApplication::processEvents();  // a refill the timer started would have asked by now
      EXPECT_EQ(callCountOf(113), before);
      continue;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes().contains(s("Nachschlag: 1 gemerkte Typen, 1 gefüllt")); }, 5000));
    ASSERT_EQ(callCountOf(113), before + 1);
    EXPECT_TRUE(graph->stateCache().isTypeLoaded(s("!a:hs"), s("com.diz.poll")));
  }
}

TEST_F(MirrorOpening, StopAndClearClosesTheStoreAndEmptiesTheMirrorButKeepsWhatIsStored) {
  storeSession();
  scriptOpening();
  theDouble().script(61, okList(QList<bridge::RoomSummary>{summary("!a:hs", true)}));
  int cleared = 0;
  mirror().setOnClear([&] { ++cleared; });
  EXPECT_TRUE(runTask(start()));
  graph->accountDataCache().put(s("m.direct"), Json::object());
  const auto stored = secure->entries();

  bool closed = false;
  startDetached(
      markDone(mirror().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()), &closed));
  clock.runFor(seconds(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
  EXPECT_EQ(mirror().syncLoop(), nullptr);
  EXPECT_FALSE(mirror().handle().has_value());
  // Ready is taken back here, unlike after a failed opening, so a wait begun now is one for the
  // next start.
  EXPECT_FALSE(mirror().isReady());
  EXPECT_FALSE(graph->roomMirror().isLoaded());
  EXPECT_FALSE(graph->accountDataCache().isKnown(s("m.direct")));
  EXPECT_EQ(cleared, 1);
  // Session and store key are both among these entries, so a later start can open with the same
  // pair.
  EXPECT_EQ(secure->entries(), stored);
  EXPECT_EQ(callCountOf(26), 0) << "no sign-out in the core";
}

// Waiting for the ready signal runs on the backend's clock: the limit passes only when the
// clock says so, and a completed signal ends the wait before it.
TEST_F(MirrorOpening, WaitingForTheReadySignalEndsAtItsLimitOnTheClockOrWhenItCompletes) {
  std::optional<bool> late;
  startDetached([](MirrorService* m, std::optional<bool>* out) -> QCoro::Task<void> {
    *out = co_await m->waitReady(std::chrono::seconds(30));
  }(&mirror(), &late));
  // 29 s plus 1 s is exactly the limit of 30 s; the check in between shows that the wait does not
  // give up early.
  clock.runFor(seconds(29));
  EXPECT_FALSE(late.has_value());
  clock.runFor(seconds(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return late.has_value(); }, 5000));
  EXPECT_FALSE(*late) << "the limit passed without the signal";

  std::optional<bool> inTime;
  startDetached([](MirrorService* m, std::optional<bool>* out) -> QCoro::Task<void> {
    *out = co_await m->waitReady(std::chrono::seconds(30));
  }(&mirror(), &inTime));
  clock.runFor(seconds(10));
  // The clock has moved 10 of the 30 s and stands still from here on, so the signal must have
  // ended the wait.
  mirror().completeReady();
  ASSERT_TRUE(QTest::qWaitFor([&] { return inTime.has_value(); }, 5000));
  EXPECT_TRUE(*inTime);
}

TEST_F(MirrorOpening, AnOpeningWaitsForAFreshLoginHandOverAtMostAMinute) {
  storeSession();
  scriptOpening();
  // The hand-over is never ended in this test, so nothing but the time limit can let the opening
  // go on: no call at 59 s, one after 60 s.
  mirror().beginFreshLoginHandover();
  bool opened = false;
  startDetached(
      [](MirrorOpening* t, bool* result) -> QCoro::Task<void> { *result = co_await t->start(); }(this, &opened));
  EXPECT_TRUE(notes().contains(s("Start: frische Anmeldung wird gerade übernommen — kein zweites Öffnen")));
  clock.runFor(seconds(59));
  EXPECT_EQ(callCountOf(41), 0);
  clock.runFor(seconds(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 5000)) << "running out of time is no error";
  EXPECT_EQ(callCountOf(41), 1);
}

TEST_F(MirrorOpening, TheGraphGoesWithItsLoopWhileACycleIsInFlight) {
  storeSession();
  scriptOpening();
  // The late reply keeps the cycle open, so the reset below meets the loop in the middle of its
  // call. Operation 25 is the abort expected at the end.
  theDouble().script(24, okUnit(), 60'000);
  theDouble().script(25, okUnit());
  EXPECT_TRUE(runTask(start()));
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(24) == 1; }, 5000));
  const std::weak_ptr<AccountGraph> watched = graph;
  graph.reset();
  // Checked without spinning: expiry right at the reset means that no coroutine held a share of
  // the account. The abort still goes out afterwards, so it has to work without the graph.
  EXPECT_TRUE(watched.expired()) << "the loop under way holds no account";
  EXPECT_TRUE(QTest::qWaitFor([] { return callCountOf(25) == 1; }, 5000)) << "its long poll aborted";
}

TEST_F(MirrorOpening, AGraphEndedWhileItsStoreOpensGoesOnceTheOpeningIsOver) {
  storeSession();
  scriptOpening();
  // Holds the double's replies back until release(), which stops the opening inside operation 41.
  // Unlike the running loop, an opening owns a share of its account, so the graph outlives the
  // reset.
  theDouble().setHold(1);
  bool opened = false;
  startDetached(
      [](MirrorOpening* t, bool* result) -> QCoro::Task<void> { *result = co_await t->start(); }(this, &opened));
  ASSERT_TRUE(holdAt(41));
  const std::weak_ptr<AccountGraph> watched = graph;
  graph.reset();
  EXPECT_FALSE(watched.expired()) << "the opening holds its account";
  theDouble().release(0);
  // With the hold off, the calls after 41 go through and the opening can finish and give up its
  // share.
  theDouble().setHold(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched.expired(); }, 5000));
}

TEST_F(MirrorOpening, AGraphEndedWhileItsStoreWaitsToBeReopenedGoesAtOnceAndOpensNothing) {
  storeSession();
  // An active native session is what makes UmzugService try again; without it there would be no
  // pause in which to end the graph.
  mirror().setNativeSessionActive(true);
  // The first attempt fails and a working opening is scripted behind it. A second attempt would
  // therefore raise the count of operation 41, which has to stay at 1.
  theDouble().script(41, nativeError(s("Speicherfehler: database is locked")));
  scriptOpening();
  UmzugService& umzug = graph->umzugService();
  umzug.setInstalledCheck({});
  bool gone = false;
  startDetached([](UmzugService* service, bool* ended) -> QCoro::Task<void> {
    // The paused coroutine is woken with ObjectGone once its account is gone. Catching it marks
    // this as the expected end and keeps it from leaving the detached task.
    try {
      co_await service->startNativeMirror();
    } catch (const ObjectGone&) {
      *ended = true;
    }
  }(&umzug, &gone));
  // Waits until the attempt is over and not merely called, so that the reset falls into the pause
  // before the next one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return callCountOf(41) == 1 && !mirror().isOpening(); }, 5000));
  const std::weak_ptr<AccountGraph> watched = graph;
  graph.reset();
  EXPECT_TRUE(watched.expired()) << "the pause before the next attempt holds no account";
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000)) << "the clock did not move";
  // The pauses of 5, 20 and 60 s add up to 85 s, so 90 s would have covered each further attempt.
  clock.runFor(seconds(90));
  EXPECT_EQ(callCountOf(41), 1);
}

struct RetryCase {
  const char* name;
  int failedOpenings;
  bool sessionActive;
  int expectedOpenings;
  bool expectLoop;
};

class StoreRetries : public MirrorOpening, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(StoreRetries, AStoreThatDoesNotOpenIsTriedAgainAfter5And20And60Seconds) {
  const RetryCase& c = GetParam();
  storeSession();
  mirror().setNativeSessionActive(c.sessionActive);
  // The failures go in first and scriptOpening() puts the success behind them; with 4 failures it
  // is never reached.
  for (int i = 0; i < c.failedOpenings; ++i)
    theDouble().script(41, nativeError(s("Speicherfehler: database is locked")));
  scriptOpening();
  QList<bool> checks;
  UmzugService& umzug = graph->umzugService();
  umzug.setInstalledCheck({});
  umzug.setMigrationCheck([&](bool opened) -> QCoro::Task<void> {
    // The check runs once after a failed attempt that will be repeated, so the length of this list
    // tells the test how many attempts are over.
    checks.append(opened);
    co_return;
  });
  bool done = false;
  startDetached(markDone(umzug.startNativeMirror(), &done));
  // Covers both ends of the first attempt: the task is done if the store opened or no retry
  // follows, otherwise the check has run and the first pause begins.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done || !checks.isEmpty(); }, 5000));
  int attempts = 1;
  // Each pause counts from the end of the attempt before, so on the clock the retries fall at 5,
  // 25 and 85 s. One second early the count must still be the old one. Once the task is done, the
  // remaining pauses are left out.
  for (const int pause : {5, 20, 60}) {
    if (done) break;
    clock.runFor(seconds(pause - 1));
    EXPECT_EQ(callCountOf(41), attempts) << "not before " << pause << " s";
    clock.runFor(seconds(1));
    ++attempts;
    ASSERT_TRUE(QTest::qWaitFor([&] { return done || checks.size() == attempts; }, 5000));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  EXPECT_EQ(callCountOf(41), c.expectedOpenings);
  EXPECT_EQ(mirror().syncLoop() != nullptr, c.expectLoop);
  EXPECT_EQ(notes().contains(s("Umzug: beim Nachfassen geglückt")), c.expectLoop && c.failedOpenings > 0);
  const bool gaveUp = debugLines().contains(
      s("fallback umzug:nachfassen: nach 3 Anläufen kein natives Gerät — App läuft über das SDK"));
  // Giving up is reported only where retries took place; without a native session the single
  // failure does not write this line.
  EXPECT_EQ(gaveUp, c.sessionActive && !c.expectLoop);
  if (c.sessionActive && c.failedOpenings > 0) {
    EXPECT_TRUE(notes().contains(s("Umzug: neuer Anlauf nach 5s")));
  }
  if (c.expectLoop && c.failedOpenings == 0) {
    EXPECT_EQ(checks, QList<bool>{}) << "the migration check waits 30 s after an opening";
    clock.runFor(seconds(30));
    EXPECT_EQ(checks, QList<bool>{true});
  }
}

// With 4 failures the first attempt and the 3 retries are used up, which gives 4 openings and no
// loop. With 2 failures the third opening works. Without a native session 1 failure is final.
INSTANTIATE_TEST_SUITE_P(Openings, StoreRetries,
                         ::testing::Values(RetryCase{"OpensAtOnce", 0, true, 1, true},
                                           RetryCase{"FailsTwiceThenOpens", 2, true, 3, true},
                                           RetryCase{"NeverOpens", 4, true, 4, false},
                                           RetryCase{"NoNativeSession", 1, false, 1, false}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST(StoredSnapshot, OnlyEntriesWithATextTypeAndAnObjectContentAreRead) {
  struct Case {
    const char* name;
    const char* snapshot;
    int entries;
  };
  // In the last case four items are looked at: a and c are kept, b has no content and 7 is no
  // object, so 2 remain.
  const Case cases[] = {
      {"all fields", R"([{"t":"m.room.name","k":"","s":"@a:hs","z":12,"i":{"name":"A"}}])", 1},
      {"content a list", R"([{"t":"m.room.name","i":[1]}])", 0},
      {"type a number", R"([{"t":5,"i":{}}])", 0},
      {"not an array", R"({"t":"m.room.name","i":{}})", 0},
      {"one of each", R"([{"t":"a","i":{}},{"t":"b"},7,{"t":"c","i":{}}])", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoomStateSnapshot::read(QString::fromUtf8(c.snapshot)).size(), c.entries) << c.name;
  }
  // Missing or wrongly typed key, sender and time read as empty and 0.
  const QList<FetchedStateEvent> loose =
      RoomStateSnapshot::read(s(R"([{"t":"com.diz.poll","k":3,"z":"12","i":{"frage":"Wann?"}}])"));
  // Type and content alone decide whether an entry is kept: the key 3 and the time "12" have the
  // wrong type and are not converted, yet the entry stays.
  ASSERT_EQ(loose.size(), 1);
  EXPECT_EQ(loose.at(0).stateKey, QString());
  EXPECT_EQ(loose.at(0).sender, QString());
  EXPECT_EQ(loose.at(0).time.toMSecsSinceEpoch(), 0);
  EXPECT_EQ(loose.at(0).content, Json::parse(R"({"frage":"Wann?"})"));
  // Text that is no JSON throws, unlike valid JSON of the wrong shape, which just yields no
  // entries.
  EXPECT_THROW(RoomStateSnapshot::read(s("[{kaputt")), std::runtime_error);

  // What is written reads back, members left out.
  const QList<FetchedStateEvent> written{
      FetchedStateEvent{s("m.room.topic"), QString(), s("@a:hs"), Json::parse(R"({"topic":"T"})"),
                        QDateTime::fromMSecsSinceEpoch(42, Qt::UTC)},
      FetchedStateEvent{s("m.room.member"), s("@a:hs"), s("@a:hs"), Json::parse(R"({"membership":"join"})"),
                        QDateTime::fromMSecsSinceEpoch(43, Qt::UTC)}};
  // The member entry is dropped on writing, so of the two entries only the topic comes back. This
  // fits the warm start, where a fully loaded room still has its members marked as not loaded.
  EXPECT_EQ(RoomStateSnapshot::read(RoomStateSnapshot::write(written)), QList<FetchedStateEvent>{written.at(0)});
}

}  // namespace
}  // namespace diz::backend::testing
