// The account-data cache (notices only on real change) and the store over it: quick reads that
// fetch on a miss, the 10 s block after a failed fetch, the awaited load and writes.

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/session/native_session_provider.h"
#include "base/diz_error.h"
#include "bridge/native_errors.h"
#include "dev_log_capture.h"
#include "failure_text.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "native_fixture.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>
#include "test_text.h"

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

const QString kContacts = s("com.diz.contacts");

TEST(AccountDataCacheTest, WatchersHearOnlyRealChanges) {
  AccountDataCache cache;
  QSignalSpy spy(&cache.watch(kContacts), &AccountDataWatch::contentChanged);
  struct Step {
    const char* name;
    std::optional<Json> content;
    bool announced;
  };
  // Each step starts from what the one before left in the cache, so the order of the table
  // matters. After the removal the old content is news again. Json's == takes 2 and 2.0 as equal,
  // so the last step shows that the cache tells contents apart by more than ==.
  const std::vector<Step> steps = {
      {"first content", Json{{"ids", {"@a:x"}}}, true},
      {"the same content again", Json{{"ids", {"@a:x"}}}, false},
      {"another content", Json{{"ids", {"@a:x", "@b:x"}}}, true},
      {"removed", std::nullopt, false},
      {"back after a removal", Json{{"ids", {"@a:x", "@b:x"}}}, true},
      {"same members in another order print differently", Json{{"z", 1}, {"a", 2}}, true},
      {"the same members the other way round", Json{{"a", 2}, {"z", 1}}, true},
      {"an integer and a double print differently", Json{{"a", 2.0}, {"z", 1}}, true},
  };
  for (const Step& step : steps) {
    // Drops the signals of the earlier steps, so the count below belongs to this one.
    spy.clear();
    cache.put(kContacts, step.content);
    EXPECT_EQ(spy.count() == 1, step.announced) << step.name;
    if (step.announced && spy.count() == 1) {
      EXPECT_EQ(spy.at(0).at(0).value<Json>(), *step.content) << step.name;
    }
    // Holds for the removal too: a type put without content is known to be absent, which is not
    // the same as unknown.
    EXPECT_TRUE(cache.isKnown(kContacts)) << step.name;
    EXPECT_EQ(cache.get(kContacts), step.content) << step.name;
  }
}

TEST(AccountDataCacheTest, KnownTypesAndClear) {
  AccountDataCache cache;
  cache.put(s("m.direct"), Json::object());
  cache.put(s("com.diz.handle"), std::nullopt);
  // The type put as absent counts as known, hence 2, although get answers nothing for it.
  EXPECT_EQ(cache.knownTypeCount(), 2);
  EXPECT_TRUE(cache.isKnown(s("com.diz.handle")));
  EXPECT_FALSE(cache.get(s("com.diz.handle")));
  EXPECT_FALSE(cache.isKnown(s("m.push_rules")));
  // A type watched later does not hear what came before.
  QSignalSpy spy(&cache.watch(s("m.direct")), &AccountDataWatch::contentChanged);
  EXPECT_EQ(spy.count(), 0);
  cache.clear();
  EXPECT_EQ(cache.knownTypeCount(), 0);
  EXPECT_FALSE(cache.get(s("m.direct")));
  // The stream outlives clear; the next content is news.
  cache.put(s("m.direct"), Json::object());
  EXPECT_EQ(spy.count(), 1);
}

// Sets up the store with a real cache and api, while the native library is the shared double, the
// time a ManualClock and the preferences a hash. In these tests function 48 is the call that
// fetches a type and 22 the one that writes it; their answers are scripted before the call.
class AccountDataStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The double and the debug log are shared by the whole program, so calls and counters of an
    // earlier test would otherwise be counted here.
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    // Comes after the reset, because openMirror scripts an answer and makes a call on the double
    // itself.
    handle = openMirror();
    store.setPrefs(StringListPrefs{[this](const QString& key) { return prefsStore.value(key); },
                                   [this](const QString& key, const QStringList& v) { prefsStore.insert(key, v); }});
  }
  void waitForFetches() {
    // Turns the event loop until the fetches are done, for 5 s at most. On a timeout the ASSERT
    // leaves only this helper; the calling test goes on and is marked as failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.runningFetchCount() == 0; }, 5000));
  }
  diz::log::OperationCounter counter(const char* key) const {
    return diz::log::DebugLog::instance().counters().value(s(key));
  }
  QStringList debugTexts() const {
    QStringList out;
    for (const auto& e : diz::log::DebugLog::instance().entriesSnapshot()) {
      // Joins text and detail into one line, such as "konto:nachfuellen — com.diz.contacts: Netz
      // weg", so that tests can look for the whole entry.
      out.append(e.detail ? e.text + QStringLiteral(" — ") + *e.detail : e.text);
    }
    return out;
  }

  // The order of the members matters: api is built on sessions, and store on api, cache and clock.
  // Each is made after what it uses and destroyed before it.
  ManualClock clock;
  AccountDataCache cache;
  NativeSessionProvider sessions{
      s("https://hs.example.org"), [] { return std::optional<QString>(s("@ich:example.org")); },
      [] { return std::optional<QString>(s("GERAET")); }, [] { return std::optional<QString>(s("geheim")); }};
  AccountDataApi api{sessions};
  std::optional<bridge::DizSpiegel> handle;
  // The handle is passed as a function, so a test that resets or reopens it changes what the store
  // gets the next time it asks.
  AccountDataStore store{api, cache, [this] { return handle; }, clock.asClock()};
  QHash<QString, QStringList> prefsStore;
};

TEST_F(AccountDataStoreTest, AMissAnswersNothingCountsAFallbackAndStartsOneFetch) {
  theDouble().script(48, okValue(std::optional<QString>(s(R"({"ids":["@a:x"]})"))));
  // Holding the answer keeps the first fetch running during the second read. Both reads count as a
  // fallback, yet only one call goes out.
  theDouble().setHold(1);
  EXPECT_FALSE(store.read(kContacts));
  EXPECT_FALSE(store.read(kContacts));
  EXPECT_EQ(counter("konto:read").fallbackCalls, 2);
  ASSERT_EQ(callsOf(48).size(), 1);
  EXPECT_EQ(textArgsAfterHandle(callsOf(48).first()), QStringList{kContacts});
  EXPECT_EQ(prefsStore.value(AccountDataStore::kAskedTypesKey), QStringList{kContacts});

  // The answer has to be held before it can be released, so the test waits for it first.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  theDouble().release(0);
  waitForFetches();
  EXPECT_EQ(store.read(kContacts), (Json{{"ids", {"@a:x"}}}));
  // Only the read that found content counts as native; the two misses stay in fallbackCalls.
  EXPECT_EQ(counter("konto:read").nativeCalls, 1);
}

TEST_F(AccountDataStoreTest, WhatTheServerHoldsBecomesKnown) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    std::optional<Json> expected;
  };
  // Stored text that is no JSON object, be it a list or broken, becomes an empty object. Only a
  // type the server doesn't have stays without content.
  const std::vector<Case> cases = {
      {"absent", std::nullopt, std::nullopt},
      {"an object", s(R"({"enabled":true})"), Json{{"enabled", true}}},
      {"a list", s("[1,2]"), Json::object()},
      {"no JSON", s("{kaputt"), Json::object()},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a type of its own, com.diz.fall1 to com.diz.fall4, since a type known from an
    // earlier case would not be fetched.
    const QString type = QStringLiteral("com.diz.fall%1").arg(++n);
    theDouble().script(48, okValue(c.stored));
    // A read in place of a type not known yet answers nothing and starts the fetch.
    const int before = int(callsOf(48).size());
    EXPECT_EQ(store.readInPlace(type), nullptr) << c.name;
    EXPECT_EQ(callsOf(48).size(), before + 1) << c.name;
    store.requestFetch(type);
    waitForFetches();
    EXPECT_TRUE(cache.isKnown(type)) << c.name;
    EXPECT_EQ(cache.get(type), c.expected) << c.name;
    // Known now: reads answer from memory and fetch nothing more.
    const int calls = int(callsOf(48).size());
    EXPECT_EQ(store.read(type), c.expected) << c.name;
    const Json* inPlace = store.readInPlace(type);
    // A null pointer stands for absent content, so it is turned into an empty optional to compare
    // it with the same expectation as read.
    EXPECT_EQ(inPlace ? std::optional<Json>(*inPlace) : std::nullopt, c.expected) << c.name;
    EXPECT_EQ(inPlace, cache.find(type)) << c.name << ": the cache's own content, not a copy";
    store.requestFetch(type);
    EXPECT_EQ(callsOf(48).size(), calls) << c.name;
  }
}

TEST_F(AccountDataStoreTest, AnAbsentTypeRemovesTheValueWithoutNotifying) {
  cache.put(kContacts, Json{{"ids", Json::array()}});
  QSignalSpy spy(&cache.watch(kContacts), &AccountDataWatch::contentChanged);
  cache.restore(kContacts, std::nullopt, false);  // unknown again, so the store fetches it
  theDouble().script(48, okValue(std::optional<QString>()));
  store.requestFetch(kContacts);
  waitForFetches();
  EXPECT_TRUE(cache.isKnown(kContacts));
  EXPECT_FALSE(cache.get(kContacts));
  // The spy has listened since before the restore, so zero covers both the restore and the absent
  // answer.
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(AccountDataStoreTest, AFailedFetchBlocksTheTypeForTenSeconds) {
  DevLogCapture devLog;
  theDouble().script(48, errorFrame(s("Netz weg")));
  store.requestFetch(kContacts);
  waitForFetches();
  // One failure is reported twice: as an entry with its detail in the debug log and as a sentence
  // in the developer log.
  EXPECT_TRUE(debugTexts().contains(s("konto:nachfuellen — com.diz.contacts: Netz weg")));
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Konto-Daten com.diz.contacts nicht nachgefüllt: Netz weg")));
  EXPECT_FALSE(cache.isKnown(kContacts));

  theDouble().script(48, okValue(std::optional<QString>(s("{}"))));
  struct Step {
    int advanceMs;
    int calls;
  };
  // The advances add up to 0, 9999 and 10000 ms after the failure. The first two reads leave the
  // count at 1; at exactly 10000 ms the block is over and the second call goes out. That read
  // still answers nothing, as its fetch has only begun.
  for (const Step& step : std::vector<Step>{{0, 1}, {9999, 1}, {1, 2}}) {
    clock.advance(std::chrono::milliseconds(step.advanceMs));
    EXPECT_FALSE(store.read(kContacts));
    waitForFetches();
    EXPECT_EQ(callsOf(48).size(), step.calls) << "after +" << step.advanceMs << " ms";
  }
  EXPECT_EQ(store.read(kContacts), Json::object());
}

TEST_F(AccountDataStoreTest, WithoutAHandleNothingIsFetchedButTheTypeIsRemembered) {
  handle.reset();
  EXPECT_FALSE(store.read(kContacts));
  EXPECT_TRUE(callsOf(48).isEmpty());
  EXPECT_EQ(prefsStore.value(AccountDataStore::kAskedTypesKey), QStringList{kContacts});

  DevLogCapture devLog;
  // Reading the preferences throws here. The store has to catch it and write a log line, because
  // an exception coming out of read would fail the test.
  store.setPrefs(StringListPrefs{[](const QString&) -> QStringList { throw diz::DizError(s("Datei gesperrt")); },
                                 [](const QString&, const QStringList&) {}});
  store.read(s("m.direct"));
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Konto-Typ nicht zu merken: Datei gesperrt")));
}

TEST_F(AccountDataStoreTest, LoadAnswersTheCacheOrFetches) {
  // Without a handle and without content: the state error.
  handle.reset();
  EXPECT_EQ(failureText<diz::StateError>(store.load(kContacts)),
            s("Konto-Daten „com.diz.contacts\" sind gerade nicht zu lesen — der Abgleich läuft noch nicht."));
  EXPECT_EQ(counter("konto:readSicher").fallbackCalls, 1);

  // Cached content needs no handle.
  cache.put(kContacts, Json{{"ids", Json::array()}});
  EXPECT_EQ(runTask(store.load(kContacts)), (Json{{"ids", Json::array()}}));
  EXPECT_EQ(counter("konto:readSicher").nativeCalls, 1);

  // With a handle, an unknown type is read natively and put into the cache.
  handle = openMirror();
  theDouble().script(48, okValue(std::optional<QString>(s("[true]"))));
  // As with a fetch, the list [true] becomes an empty object, both in the answer and in the cache.
  EXPECT_EQ(runTask(store.load(s("m.secret_storage.default_key"))), Json::object());
  EXPECT_EQ(cache.get(s("m.secret_storage.default_key")), Json::object());
  theDouble().script(48, okValue(std::optional<QString>()));
  EXPECT_FALSE(runTask(store.load(s("m.secret_storage.key.k1"))));
  EXPECT_TRUE(cache.isKnown(s("m.secret_storage.key.k1")));
  // Three loads so far: one from the cache and two read natively. An answer from the cache counts
  // as native too.
  EXPECT_EQ(counter("konto:readSicher").nativeCalls, 3);

  theDouble().script(48, errorFrame(s("Speicher kaputt")));
  EXPECT_EQ(failureText<bridge::NativeError>(store.load(s("m.ignored_user_list"))), s("Speicher kaputt"));
  // A failed load must not leave the type as known to be absent, or later reads would take the
  // failure for an answer.
  EXPECT_FALSE(cache.isKnown(s("m.ignored_user_list")));
}

TEST_F(AccountDataStoreTest, WatchingATypeFetchesIt) {
  theDouble().script(48, okValue(std::optional<QString>(s(R"({"theme":"dunkel"})"))));
  // The spy is connected after the fetch has started. The test relies on the answer arriving
  // through the event loop, which turns only in spy.wait.
  QSignalSpy spy(&store.watchType(s("com.diz.theme")), &AccountDataWatch::contentChanged);
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_EQ(spy.at(0).at(0).value<Json>(), (Json{{"theme", "dunkel"}}));
}

TEST_F(AccountDataStoreTest, AFetchThatAnswersAfterAWriteLeavesTheWrittenContent) {
  // The store still holds nothing when the fetch starts; the write comes before its answer.
  theDouble().script(48, okValue(std::optional<QString>()));
  theDouble().script(48, okValue(std::optional<QString>()));
  scriptSession();
  theDouble().script(22, okFrame());
  theDouble().setHold(1);
  EXPECT_FALSE(store.read(kContacts));
  // The load doesn't join the fetch that read started but makes its own call, hence two scripted
  // answers and two held ones.
  QCoro::Task<std::optional<Json>> loading = store.load(kContacts);
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 2; }, 5000));
  const Json written = {{"ids", {"@a:x"}}};
  // From here on new answers pass at once, while the two older ones stay held. Otherwise runTask
  // would wait for a session and a write that nobody releases.
  theDouble().setHold(0);
  runTask(store.write(kContacts, written));
  // The index counts the answers still held, so the second one is released as number 0 as well.
  theDouble().release(0);
  theDouble().release(0);
  waitForFetches();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loading.isReady(); }, 5000));
  // Both late answers say that the type is absent. Putting them into the cache would wipe out the
  // written content.
  EXPECT_EQ(runTask(std::move(loading)), written) << "the load answers the newer content";
  EXPECT_EQ(store.read(kContacts), written);
}

TEST_F(AccountDataStoreTest, AWriteShowsAtOnceAndIsSent) {
  cache.put(kContacts, Json{{"ids", Json::array()}});
  QSignalSpy spy(&cache.watch(kContacts), &AccountDataWatch::contentChanged);
  scriptSession();
  theDouble().script(22, okFrame());
  theDouble().setHold(1);
  const Json written = {{"ids", {"@a:x"}}};
  // A QCoro task runs at once up to its first wait, so the cache is already changed when write
  // returns, before the event loop has turned.
  QCoro::Task<void> task = store.write(kContacts, written);
  // Shown before the server answered.
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(store.read(kContacts), (Json{{"ids", {"@a:x"}}}));
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  theDouble().release(0);  // the session
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  theDouble().release(0);  // the write
  ASSERT_TRUE(QTest::qWaitFor([&] { return task.isReady(); }, 5000));
  ASSERT_EQ(callsOf(22).size(), 1);
  EXPECT_EQ(diz::backend::testing::textArgsAfterHandle(callsOf(22).first()),
            (QStringList{kContacts, s(R"({"ids":["@a:x"]})")}));
  EXPECT_EQ(api.lastWritten(kContacts), (Json{{"ids", {"@a:x"}}}));
  EXPECT_EQ(counter("writeAccountData").nativeCalls, 1);
}

TEST_F(AccountDataStoreTest, WritesOfOneTypeReachTheServerOneAfterAnotherInTheirOrder) {
  // One session answer is enough for both writes, since the second uses the session the first one
  // opened.
  scriptSession();
  theDouble().script(22, okFrame());
  theDouble().script(22, okFrame());
  theDouble().setHold(1);
  const Json older = {{"ids", {"@a:x"}}};
  const Json newer = {{"ids", {"@a:x", "@b:x"}}};
  QCoro::Task<void> first = store.write(kContacts, older);
  QCoro::Task<void> second = store.write(kContacts, newer);
  EXPECT_EQ(store.read(kContacts), newer) << "the newest shows at once";
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  theDouble().release(0);  // the session
  // The held count alone can't tell the session's answer from the write's. The recorded call of
  // function 22 shows that the first write is the one waiting.
  ASSERT_TRUE(QTest::qWaitFor([] { return callsOf(22).size() == 1 && theDouble().heldCount() == 1; }, 5000));
  // The second write waits for the first one's answer.
  EXPECT_FALSE(second.isReady());
  // If both were under way together, the older content could reach the server last and replace the
  // newer.
  EXPECT_EQ(callsOf(22).size(), 1);
  theDouble().release(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isReady() && theDouble().heldCount() == 1; }, 5000));
  ASSERT_EQ(callsOf(22).size(), 2);
  theDouble().release(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.isReady(); }, 5000));
  EXPECT_EQ(diz::backend::testing::textArgsAfterHandle(callsOf(22).at(0)),
            (QStringList{kContacts, s(R"({"ids":["@a:x"]})")}));
  EXPECT_EQ(diz::backend::testing::textArgsAfterHandle(callsOf(22).at(1)),
            (QStringList{kContacts, s(R"({"ids":["@a:x","@b:x"]})")}));
  EXPECT_EQ(store.read(kContacts), newer);
}

TEST_F(AccountDataStoreTest, AFailedWriteIsPassedOnAndTheCacheShowsWhatTheServerHolds) {
  cache.put(kContacts, Json{{"ids", Json::array()}});
  scriptSession();
  theDouble().script(22, okFrame());
  // This write succeeds and so sets what the server holds. The failure below must lead back to
  // this list with @a:x, not to the empty one put first.
  runTask(store.write(kContacts, Json{{"ids", {"@a:x"}}}));

  QSignalSpy spy(&cache.watch(kContacts), &AccountDataWatch::contentChanged);
  theDouble().script(22, errorFrame(s("M_LIMIT_EXCEEDED: langsam")));
  // The attempt fails only at the server, after the cache has shown it, so the store has to undo
  // it and still pass the error on.
  EXPECT_EQ(failureText<bridge::NativeError>(store.write(kContacts, Json{{"ids", {"@a:x", "@b:x"}}})),
            s("M_LIMIT_EXCEEDED: langsam"));
  EXPECT_EQ(cache.get(kContacts), (Json{{"ids", {"@a:x"}}}));
  // Watchers saw the attempt and then the way back.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).value<Json>(), (Json{{"ids", {"@a:x"}}}));
  EXPECT_EQ(api.lastWritten(kContacts), (Json{{"ids", {"@a:x"}}}));

  // A type never known before is unknown again, so the next read asks the server.
  theDouble().script(22, errorFrame(s("Netz weg")));
  failureText<bridge::NativeError>(store.write(s("com.diz.feed_settings"), Json{{"an", true}}));
  EXPECT_FALSE(cache.isKnown(s("com.diz.feed_settings")));
  // Only writes that succeeded are kept as last written, so a type whose sole write failed has
  // none.
  EXPECT_FALSE(api.lastWritten(s("com.diz.feed_settings")));
  // No answer is scripted for this fetch. Holding it lets the test count the call without needing
  // one.
  theDouble().setHold(1);
  EXPECT_FALSE(store.read(s("com.diz.feed_settings")));
  EXPECT_EQ(callsOf(48).size(), 1);
}

TEST_F(AccountDataStoreTest, AFailedWriteOfATypeWithoutContentTellsItsWatchersThatItIsGone) {
  struct Case {
    const char* name;
    bool knownAbsent;  // else never known
  };
  const Case cases[] = {{"never known", false}, {"known to be absent", true}};
  // Scripted once before the loop, because the second case writes on the session the first one
  // opened.
  scriptSession();
  int n = 0;
  for (const Case& c : cases) {
    const QString type = QStringLiteral("com.diz.neu%1").arg(++n);
    if (c.knownAbsent) cache.put(type, std::nullopt);
    QSignalSpy changed(&cache.watch(type), &AccountDataWatch::contentChanged);
    QSignalSpy removed(&cache.watch(type), &AccountDataWatch::contentRemoved);
    theDouble().script(22, errorFrame(s("Netz weg")));
    EXPECT_EQ(failureText<bridge::NativeError>(store.write(type, Json{{"an", true}})), s("Netz weg")) << c.name;
    EXPECT_EQ(changed.count(), 1) << c.name << ": the attempt was shown";
    // contentChanged carries a content, so it can't say that there is none. The way back to
    // nothing is told through contentRemoved.
    EXPECT_EQ(removed.count(), 1) << c.name << ": and is taken back";
    EXPECT_FALSE(cache.get(type)) << c.name;
    // The failure restores the state before the write: a type known to be absent stays known, one
    // never known is unknown again.
    EXPECT_EQ(cache.isKnown(type), c.knownAbsent) << c.name;

    // A removal the server reports stays quiet, as before.
    cache.put(type, Json::object());
    cache.put(type, std::nullopt);
    EXPECT_EQ(removed.count(), 1) << c.name;
  }
}

}  // namespace
