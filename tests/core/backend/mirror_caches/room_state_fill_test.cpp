// Cached reads of room state, the fetch a miss starts, its 10 s block after a failure, and the
// fill paths: one type from the server, the whole state log once per room, and nothing stored
// for rooms the user has left.

#include "base/diz_error.h"
#include "base/text.h"
#include "room_state_fill_fixture.h"

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

const QString kTodo = s("com.diz.todo");

// All three readers ask for the same type while its fetch is out. Each miss is counted under the
// reader's own key, but the readers share one native call.
TEST_F(RoomStateFillTest, AMissAnswersNothingCountsAFallbackAndStartsOneFetch) {
  struct Reader {
    const char* key;
    std::function<bool()> readIsEmpty;
  };
  const std::vector<Reader> readers = {
      {"zustand:read", [&] { return !fill.readCachedState(room, kTodo, s("a")); }},
      {"zustand:readAll", [&] { return fill.readAllCached(room, kTodo).isEmpty(); }},
      {"zustand:readAllWithSender", [&] { return fill.readAllWithSender(room, kTodo).isEmpty(); }},
  };
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{
                              serverEvent("com.diz.todo", "a", R"({"titel":"Milch"})", "@bert:example.org")}));
  // Without the hold the answer could arrive between the reads, and the later ones would no longer
  // be misses.
  theDouble().setHold(1);
  for (const Reader& r : readers) {
    EXPECT_TRUE(r.readIsEmpty()) << r.key;
    EXPECT_TRUE(r.readIsEmpty()) << r.key;
    // Each reader runs twice, which makes two fallbacks per key and six misses in total.
    EXPECT_EQ(counter(r.key).fallbackCalls, 2) << r.key;
    EXPECT_EQ(counter(r.key).nativeCalls, 0) << r.key;
  }
  // Six misses while the fetch runs: one native call.
  ASSERT_EQ(callsOf(111).size(), 1);
  EXPECT_EQ(textArgsAfterHandle(callsOf(111).first()), (QStringList{room, kTodo}));
  // The type is remembered as soon as it is asked for, before any answer has come.
  EXPECT_EQ(prefsStore.value(RoomStateFill::kAskedTypesKey), QStringList{kTodo});

  // The call is already recorded above, but its answer can be released just after the double has
  // begun to hold it.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  ASSERT_EQ(theDouble().release(0), 0);
  waitForFills();
  EXPECT_EQ(fill.readCachedState(room, kTodo, s("a")), (Json{{"titel", "Milch"}}));
  EXPECT_FALSE(fill.readCachedState(room, kTodo, s("b")));
  EXPECT_EQ(fill.readAllCached(room, kTodo).value(s("a")), (Json{{"titel", "Milch"}}));
  EXPECT_EQ(fill.readAllWithSender(room, kTodo).value(s("a")).sender, s("@bert:example.org"));
  // Both single reads count as native, also the one for the missing key "b": once the type is
  // loaded, the cache can say for certain that an item does not exist.
  EXPECT_EQ(counter("zustand:read").nativeCalls, 2);
  EXPECT_EQ(counter("zustand:readAll").nativeCalls, 1);
  EXPECT_EQ(counter("zustand:readAllWithSender").nativeCalls, 1);
  // The fill announced itself through the cache.
  EXPECT_EQ(clock.pendingCount(), 1);
}

// The two conditions are checked at different points. A room that is not mirrored ends the request
// before the type is remembered; a missing handle ends it afterwards, so the type is remembered
// although nothing was fetched.
TEST_F(RoomStateFillTest, AFetchStartsOnlyForMirroredRoomsWithAHandle) {
  struct Case {
    const char* name;
    bool mirrored;
    bool withHandle;
    int fetches;
    bool remembered;
  };
  const std::vector<Case> cases = {
      {"room not mirrored", false, true, 0, false},
      {"no mirror handle", true, false, 0, true},
      {"mirrored room with handle", true, true, 1, true},
  };
  const std::optional<bridge::DizSpiegel> opened = handle;
  int n = 0;
  for (const Case& c : cases) {
    // Clears the recorded calls so that each case counts its own, which is why the hold is set
    // again right after.
    theDouble().reset();
    theDouble().setHold(1);
    // Each case uses a new type, com.diz.fall1 to com.diz.fall3, so that nothing remembered or
    // still running from an earlier case can decide a later one.
    const QString type = QStringLiteral("com.diz.fall%1").arg(++n);
    const QString target = c.mirrored ? room : s("!fremd:example.org");
    handle = c.withHandle ? opened : std::nullopt;
    fill.requestStateFetch(target, type);
    EXPECT_EQ(callsOf(111).size(), c.fetches) << c.name;
    EXPECT_EQ(prefsStore.value(RoomStateFill::kAskedTypesKey).contains(type), c.remembered) << c.name;
  }
}

// Without a handle no fetch goes out, which leaves the remembering to be looked at alone. The
// second read of the first type adds no second entry, and the list keeps the order of asking.
TEST_F(RoomStateFillTest, AskedTypesAreRememberedOncePerRunAndAFailingStoreIsOnlyLogged) {
  handle.reset();
  fill.readCachedState(room, kTodo, s("a"));
  fill.readCachedState(room, s("com.diz.kanban"), s("a"));
  fill.readCachedState(room, kTodo, s("b"));
  EXPECT_EQ(prefsStore.value(RoomStateFill::kAskedTypesKey), (QStringList{kTodo, s("com.diz.kanban")}));

  DevLogCapture devLog;
  // The store throws on reading. The error must end in the developer log and not reach the caller,
  // for whom this is an ordinary read of the cache.
  fill.setPrefs(StringListPrefs{[](const QString&) -> QStringList { throw diz::DizError(s("Datei gesperrt")); },
                                [](const QString&, const QStringList&) {}});
  // Uses a type not read before, since one already remembered would give no reason to go to the
  // store.
  fill.readCachedState(room, s("com.diz.poll"), s("a"));
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Zustands-Typ nicht zu merken: Datei gesperrt")))
      << devLog.lines().join(u'\n').toStdString();
}

// The block belongs to one room and type and keeps repeated reads from sending a failing call
// again and again. The failure is counted and noted in both logs.
TEST_F(RoomStateFillTest, AFailedFetchBlocksTheKeyForTenSeconds) {
  DevLogCapture devLog;
  theDouble().script(111, errorFrame(s("Netz weg")));
  fill.requestStateFetch(room, kTodo);
  waitForFills();
  EXPECT_EQ(counter("zustand:nachfuellen").fallbackCalls, 1);
  EXPECT_TRUE(debugTexts().contains(s("zustand:nachfuellen — com.diz.todo: Netz weg")));
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Zustand com.diz.todo in !r:example.org nicht nachgefüllt: Netz weg")));
  // A failed fetch must not leave the type marked as loaded, or readers would take the error for a
  // type without items.
  EXPECT_FALSE(cache.isTypeLoaded(room, kTodo));

  struct Step {
    int advanceMs;
    int callsAfter;
  };
  // Less than 10 s after the failure: blocked; from 10 s on: fetched again.
  const std::vector<Step> steps = {{0, 1}, {5000, 1}, {4999, 1}, {1, 2}};
  // Scripted ahead of the loop; the blocked steps make no call and so leave the answer for the
  // last one.
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{serverEvent("com.diz.todo", "a", "{}")}));
  for (const Step& step : steps) {
    clock.advance(std::chrono::milliseconds(step.advanceMs));
    fill.requestStateFetch(room, kTodo);
    waitForFills();
    EXPECT_EQ(callsOf(111).size(), step.callsAfter) << "after +" << step.advanceMs << " ms";
  }
  EXPECT_TRUE(cache.isTypeLoaded(room, kTodo));
  // Another type of the same room was never blocked.
  theDouble().setHold(1);
  // The third call overall goes out without any advance of the clock.
  fill.requestStateFetch(room, s("com.diz.kanban"));
  EXPECT_EQ(callsOf(111).size(), 3);
}

// The membership does not stop the fetch, which still makes its one call. It counts when the
// answer is to be stored: the answer is dropped, the type stays unloaded, and the state log is not
// asked for either.
TEST_F(RoomStateFillTest, NothingIsStoredForARoomTheUserHasLeft) {
  mirror.replaceRooms({roomModel("!r:example.org", DizMembership::leave)});
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{serverEvent("com.diz.todo", "a", "{}")}));
  fill.requestStateFetch(room, kTodo);
  waitForFills();
  EXPECT_EQ(callsOf(111).size(), 1);
  EXPECT_FALSE(cache.isTypeLoaded(room, kTodo));
  EXPECT_TRUE(callsOf(6).isEmpty());
}

// A whole type put into the cache while the fetch is out makes the answer obsolete. The result is
// not a mix of the two: the fetched item "alt" is missing entirely.
TEST_F(RoomStateFillTest, ATypeCachedMeanwhileIsNotOverwritten) {
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{serverEvent("com.diz.todo", "alt", "{}")}));
  theDouble().setHold(1);
  fill.requestStateFetch(room, kTodo);
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  cache.putType(room, kTodo, {FetchedStateEvent{kTodo, s("neu"), s("@x:y"), {{"v", 2}}, clock.now()}});
  theDouble().release(0);
  waitForFills();
  EXPECT_EQ(cache.statesOfType(room, kTodo)->keys(), QStringList{s("neu")});
}

// The server computed the answer before the other member's event was stored; the sync delivered
// that event while the answer was out. After the fill the newer record of each item stands, the
// batch's events of the type are not lost, and the fill names its type in a room change notice.
TEST_F(RoomStateFillTest, ABatchThatArrivesWhileTheFillIsOutIsAppliedAfterItNewerWinning) {
  // Both cases send the same batch and differ in the age of the fetched item. "b1" is in both
  // sources and goes to the newer record: 2000 beats 1000, so "neu" stands, while 3000 beats 2000,
  // so "alt" stays.
  struct Case {
    const char* name;
    qint64 fillMs;
    qint64 batchMs;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"the fill answers an older snapshot", 1'000, 2'000, "neu"},
      {"the fill holds the item newer than the batch", 3'000, 2'000, "alt"},
  };
  for (const Case& c : cases) {
    theDouble().reset();
    // The type must be unloaded again, or the read in the second case would be answered from
    // memory and start no fill.
    cache.clear();
    const QString type = s("com.diz.kanban.board");
    theDouble().script(111, okValue(QList<bridge::StateEventRecord>{serverEvent(
                                "com.diz.kanban.board", "b1", R"({"titel":"alt"})", "@anna:example.org", c.fillMs)}));
    theDouble().setHold(1);
    QList<RoomChange> notices;
    const QMetaObject::Connection seen =
        QObject::connect(&mirror, &RoomMirror::roomChanged, [&notices](const RoomChange& n) { notices.append(n); });
    EXPECT_TRUE(fill.readAllCached(room, type).isEmpty()) << c.name;
    ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000)) << c.name;
    // The cache knows that a fill is out for the room. This is what makes it keep a batch it
    // cannot store yet.
    EXPECT_EQ(cache.fillsOutOf(room), 1) << c.name;

    // The sync's batch while the type is not loaded yet: nothing to store into, kept for later.
    const QDateTime batchTime = QDateTime::fromMSecsSinceEpoch(c.batchMs);
    // The answer false says that nothing visible has changed, so there is no notice yet. "b2"
    // occurs in the batch alone and shows that kept events are added to the fetched items, not
    // just compared with them.
    EXPECT_FALSE(cache.applyStateEvents(
        room, {FetchedStateEvent{type, s("b1"), s("@bert:example.org"), {{"titel", "neu"}}, batchTime},
               FetchedStateEvent{type, s("b2"), s("@bert:example.org"), {{"titel", "zwei"}}, batchTime}}))
        << c.name;
    EXPECT_TRUE(notices.isEmpty()) << c.name;

    ASSERT_EQ(theDouble().release(0), 0) << c.name;
    waitForFills();
    // The connection writes into a list local to this pass of the loop, so it has to end with the
    // pass.
    QObject::disconnect(seen);
    const StateContentMap read = fill.readAllCached(room, type);
    EXPECT_EQ(read.value(s("b1")).value("titel", std::string()), c.expected) << c.name;
    EXPECT_EQ(read.value(s("b2")).value("titel", std::string()), "zwei") << c.name;
    EXPECT_EQ(cache.fillsOutOf(room), 0) << c.name;
    // Exactly one notice for the fetched items and the kept batch together, naming the type once.
    EXPECT_EQ(notices, (QList<RoomChange>{RoomChange{room, {type}}})) << c.name;

    // Once the fill ended, batches are applied at once and no longer kept.
    cache.applyStateEvents(room, {FetchedStateEvent{type,
                                                    s("b1"),
                                                    s("@bert:example.org"),
                                                    {{"titel", "drei"}},
                                                    QDateTime::fromMSecsSinceEpoch(500)}});
    // Puts the type as empty. The read after it stays empty, so neither this last event nor the
    // earlier batch is applied a second time.
    cache.putType(room, type, {});
    EXPECT_TRUE(fill.readAllCached(room, type).isEmpty()) << c.name;
  }
}

// When the server has nothing for a type, the fill takes the room's whole state log and loads the
// other types with it. The type asked for is not among the four entries, yet it ends as loaded and
// empty, so reading it again is no miss.
TEST_F(RoomStateFillTest, AnEmptyAnswerFetchesTheStateLogOnceAndPutsTheRoomWhole) {
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{}));
  scriptSession();
  // Two entries have content that is no object: a list, which is valid JSON, and broken text. Both
  // are stored with an empty object, but the broken one alone writes a line to the developer log.
  theDouble().script(
      6, okValue(QList<bridge::StateLogEntry>{
             {s("m.room.name"), QString(), s("@chef:example.org"), s(R"({"name":"Vorstand"})"), 1'000},
             {s("m.room.member"), s("@anna:example.org"), s("@anna:example.org"), s(R"({"membership":"join"})"), 2'000},
             {s("com.diz.kanban"), s("b1"), s("@anna:example.org"), s(R"([1,2])"), 3'000},
             {s("com.diz.agenda"), s("x"), s("@anna:example.org"), s("{kaputt"), 4'000},
         }));
  // Answers the call that hands the room's snapshot to the store.
  theDouble().script(110, okFrame());
  DevLogCapture devLog;
  fill.requestStateFetch(room, kTodo);
  waitForFills();

  EXPECT_TRUE(cache.isFullyLoaded(room));
  EXPECT_TRUE(cache.isTypeLoaded(room, s("m.room.member")));
  EXPECT_TRUE(cache.isTypeLoaded(room, kTodo));
  EXPECT_TRUE(cache.statesOfType(room, kTodo)->isEmpty());
  EXPECT_EQ(cache.statesOfType(room, s("com.diz.kanban"))->value(s("b1")).content, Json::object());
  // The note says that the requested type is missing and lists the com.diz types that were found;
  // the m.room types appear in the counts alone.
  EXPECT_TRUE(
      debugTexts().contains(s("Zustand vom Server für !r:example.org: 4 Einträge, 4 Typen — com.diz.todo "
                              "FEHLT · com.diz.agenda com.diz.kanban")))
      << debugTexts().join(u'\n').toStdString();
  EXPECT_EQ(counter("zustand:vomServer").nativeCalls, 1);
  EXPECT_TRUE(devLog.lines().filter(s("[NativeRoomState] Inhalt nicht lesbar: ")).size() == 1)
      << devLog.lines().join(u'\n').toStdString();

  // The snapshot of the room, without its member event, went to the store.
  ASSERT_TRUE(QTest::qWaitFor([] { return callsOf(110).size() == 1; }, 5000));
  const QStringList args = textArgsAfterHandle(callsOf(110).first());
  ASSERT_EQ(args.size(), 2);
  EXPECT_EQ(args[0], room);
  // The keys hold type, state key, sender, time in milliseconds and content. The member event at
  // 2000 is left out, and the unreadable contents are already written as empty objects, so the
  // order and form of this text are fixed by the comparison.
  EXPECT_EQ(diz::toStdString(args[1]),
            R"([{"t":"m.room.name","k":"","s":"@chef:example.org","z":1000,"i":{"name":"Vorstand"}},)"
            R"({"t":"com.diz.kanban","k":"b1","s":"@anna:example.org","z":3000,"i":{}},)"
            R"({"t":"com.diz.agenda","k":"x","s":"@anna:example.org","z":4000,"i":{}}])");
}

// The log is read at most once per room, even when it turned out empty. Otherwise each type a room
// does not have would cost another reading of the whole log.
TEST_F(RoomStateFillTest, AfterTheLogWasFetchedOnceAnEmptyAnswerMarksTheTypeLoadedAndEmpty) {
  // First type: the server has nothing, and the log is empty too.
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{}));
  scriptSession();
  theDouble().script(6, okValue(QList<bridge::StateLogEntry>{}));
  fill.requestStateFetch(room, kTodo);
  waitForFills();
  // An empty log counts as a fallback, and the room is not marked as fully loaded. Just the
  // requested type is settled.
  EXPECT_EQ(counter("zustand:vomServer").fallbackCalls, 1);
  EXPECT_TRUE(debugTexts().contains(
      s("Zustand vom Server für !r:example.org: 0 Einträge, 0 Typen — com.diz.todo FEHLT · keine com.diz.*")));
  EXPECT_TRUE(cache.isTypeLoaded(room, kTodo));
  EXPECT_FALSE(cache.isFullyLoaded(room));

  // Second type of the same room: no second look at the log.
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{}));
  fill.requestStateFetch(room, s("com.diz.kanban"));
  waitForFills();
  EXPECT_EQ(callsOf(6).size(), 1);
  // A value that is there but empty means the type is known to have no items; no value at all
  // would mean it was never loaded.
  ASSERT_TRUE(cache.statesOfType(room, s("com.diz.kanban")));
  EXPECT_TRUE(cache.statesOfType(room, s("com.diz.kanban"))->isEmpty());
}

// The snapshot in the store and the state in memory are separate. If the write fails, the room
// remains fully loaded for readers and the error appears in the developer log.
TEST_F(RoomStateFillTest, AFailingSnapshotWriteIsOnlyLogged) {
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{}));
  scriptSession();
  theDouble().script(
      6, okValue(QList<bridge::StateLogEntry>{{s("m.room.name"), QString(), s("@chef:example.org"), s("{}"), 1'000}}));
  theDouble().script(110, errorFrame(s("Speicher voll")));
  DevLogCapture devLog;
  fill.requestStateFetch(room, kTodo);
  waitForFills();
  // The write may fail after the fill has ended, so the test waits for the log line instead of
  // looking for it once.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return devLog.contains(s("[Spiegel] Zustand von !r:example.org nicht zu merken: Speicher voll")); }, 5000));
  EXPECT_TRUE(cache.isFullyLoaded(room));
}

// A room can be put whole without its members. The member type is then the exception to being
// fully loaded: reading it is a miss that starts a fetch, whereas an empty list taken from memory
// would claim that the room has nobody in it.
TEST_F(RoomStateFillTest, MembersOfARoomPutWholeWithoutThemAreFetchedOnRead) {
  cache.replaceRoomState(
      room, {FetchedStateEvent{s("m.room.name"), QString(), s("@chef:x"), Json::object(), clock.now()}}, false);
  // Keeps the member fetch open, so the calls counted below are not joined by follow-up calls.
  theDouble().setHold(1);
  EXPECT_TRUE(fill.readAllCached(room, s("m.room.member")).isEmpty());
  EXPECT_EQ(counter("zustand:readAll").fallbackCalls, 1);
  ASSERT_EQ(callsOf(111).size(), 1);
  EXPECT_EQ(textArgsAfterHandle(callsOf(111).first()), (QStringList{room, s("m.room.member")}));
  // The other types of the whole room answer from memory.
  EXPECT_TRUE(fill.readCachedState(room, s("m.room.name"), QString()));
  // Still the one member fetch: reading the room name was a hit and sent nothing.
  EXPECT_EQ(callsOf(111).size(), 1);
}

// Each item is judged by itself. A list and broken text become empty objects under their own keys,
// and the good item beside them keeps its content and its time.
TEST_F(RoomStateFillTest, ServerContentThatIsNoObjectIsStoredAsEmpty) {
  theDouble().script(111, okValue(QList<bridge::StateEventRecord>{serverEvent("com.diz.todo", "liste", "[1]"),
                                                                  serverEvent("com.diz.todo", "kaputt", "{x"),
                                                                  serverEvent("com.diz.todo", "gut", R"({"a":1})")}));
  fill.requestStateFetch(room, kTodo);
  waitForFills();
  const auto items = cache.statesOfType(room, kTodo);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->value(s("liste")).content, Json::object());
  EXPECT_EQ(items->value(s("kaputt")).content, Json::object());
  EXPECT_EQ(items->value(s("gut")).content, (Json{{"a", 1}}));
  EXPECT_EQ(items->value(s("gut")).time.toMSecsSinceEpoch(), 1'700'000'000'000);
}

}  // namespace
