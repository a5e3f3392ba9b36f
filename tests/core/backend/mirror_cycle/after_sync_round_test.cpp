// The work after a cycle: device messages before pending events, the events handed to the rooms'
// stream, the notification sync mark, the timelines read again when keys arrived, and the
// secret-storage check once per run with the signing steps the backup status asks for.

#include "backend/mirror/after_sync_round.h"
#include "backend/vault/vault_ring_exchange.h"
#include "cycle_account.h"
#include "run_task.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

using std::chrono::seconds;

// Only room, id and type vary, because the tests look at where an event is delivered and how its
// type is noted. Sender, body and content are fixed filler.
bridge::FetchedEvent fetched(const char* roomId, const char* eventId, const char* type) {
  bridge::EventRecord e{};
  e.eventId = s(eventId);
  e.senderId = s("@anna:example.org");
  e.eventType = s(type);
  e.body = s("Hallo");
  e.contentJson = s("{}");
  e.sendState = bridge::DizSendezustand::bestaetigt;
  return bridge::FetchedEvent{s(roomId), e};
}

// Runs one round object against scripted native replies and reads the outcome from three places:
// the calls the double recorded, the notes and counters of the DebugLog, and the round's own sync
// mark.
class AfterSyncRoundTest : public CycleAccountTest {
 protected:
  void SetUp() override {
    CycleAccountTest::SetUp();
    // The co_return makes the lambda a coroutine that ends at once, so the round gets a task it
    // can await and the test only counts how often it was asked for.
    round.setReevaluate([this]() -> QCoro::Task<void> {
      ++reevaluations;
      co_return;
    });
  }

  // The description is stored under the name ending in K, so it belongs to the default key only
  // when that key's content names K. A nullopt stands for account data that is not there.
  void setSecretStorage(const std::optional<Json>& defaultKey, const std::optional<Json>& description) {
    accountData.put(s("m.secret_storage.default_key"), defaultKey);
    accountData.put(s("m.secret_storage.key.K"), description);
  }
  // One round with no device messages and no pending events.
  void runQuietRound(int arrivals) {
    // Both replies must be scripted before the round starts. The test using this helper sets
    // secretStorageChecked first, which keeps the round from also starting the check and asking
    // for a backup status nobody scripted.
    theDouble().script(47, okValue(QList<bridge::ToDeviceRecord>{}));
    theDouble().script(59, okValue(QList<bridge::FetchedEvent>{}));
    diz::testing::runTask(round.run(arrivals));
  }
  // The prefix is escaped and anchored at the start of the note. "Sicherung" therefore finds both
  // "Sicherung: ..." and "Sicherung danach: ...", but not a note that has the word further on.
  QStringList notesStartingWith(const char* prefix) const {
    return debugTexts().filter(QRegularExpression(s("^") + QRegularExpression::escape(s(prefix))));
  }

  VaultRingExchange exchange{exchangeFunctions};
  // The round holds this flag by reference and sets it, so it is declared before the round and
  // outlives it. Resetting it lets the same round check again.
  bool secretStorageChecked = false;
  // The mirror handle is passed as a function that reads the fixture's member at the time of the
  // call, so a test can take the handle away after the round was built.
  AfterSyncRound round{
      {exchange, accountDataStore, rooms}, [this] { return handle; }, secretStorageChecked, clock.asClock()};
  int reevaluations = 0;
};

TEST_F(AfterSyncRoundTest, TheBackupStatusDecidesTheSigningStep) {
  struct Case {
    const char* name;
    const char* status;
    int creates;
    int signs;
    int statusReads;
    QStringList notes;
  };
  // The wording of the status picks the step. With FEHLT the identity is created and the status is
  // read once; with unvollstaendig the device is signed and the status is read a second time to
  // note the result; with eingerichtet nothing more is called.
  const std::vector<Case> cases = {
      {"identity missing",
       "Kreuzsignatur FEHLT",
       1,
       0,
       1,
       {s("Sicherung: Kreuzsignatur FEHLT"), s("Sicherung danach: angelegt")}},
      {"device not signed",
       "Kreuzsignatur unvollstaendig",
       0,
       1,
       2,
       {s("Sicherung: Kreuzsignatur unvollstaendig"), s("Sicherung danach: eingerichtet")}},
      {"all set up", "eingerichtet", 0, 0, 1, {s("Sicherung: eingerichtet")}},
  };
  for (const Case& c : cases) {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    // All cases share one round, so without this reset the second case would already count as
    // checked and make no call.
    secretStorageChecked = false;
    setSecretStorage(Json{{"key", "K"}}, Json{{"algorithm", "m.secret_storage.v1.aes-hmac-sha2"}, {"iv", "x"}});
    // The two status replies are used in order: the first is the status of the case, the second
    // answers the read after signing. Where only one read happens the second stays unused until
    // the reset of the next case removes it.
    theDouble().script(79, okValue(s(c.status)));
    theDouble().script(79, okValue(s("eingerichtet")));
    theDouble().script(87, okValue(s("angelegt")));
    theDouble().script(88, okFrame());
    diz::testing::runTask(round.checkSecretStorage());
    EXPECT_EQ(callsOf(87).size(), c.creates) << c.name;
    EXPECT_EQ(callsOf(88).size(), c.signs) << c.name;
    EXPECT_EQ(callsOf(79).size(), c.statusReads) << c.name;
    EXPECT_EQ(notesStartingWith("Sicherung"), c.notes) << c.name;
    // The counters have to agree with the recorded native calls, so a step that ran without being
    // counted would show up here.
    EXPECT_EQ(counter("krypto:signaturIdentitaet").nativeCalls, c.creates) << c.name;
    EXPECT_EQ(counter("krypto:geraetSigniert").nativeCalls, c.signs) << c.name;
    // The description holds algorithm and iv but no mac, so the note lists the two fields and
    // reports the mac as missing. It is the same in each case, because the backup status has no
    // influence on it.
    EXPECT_EQ(notesStartingWith("Geheimspeicher:"),
              QStringList{s("Geheimspeicher: K, Felder algorithm,iv, iv da, mac FEHLT, Verfahren "
                            "m.secret_storage.v1.aes-hmac-sha2")})
        << c.name;
  }
}

TEST_F(AfterSyncRoundTest, TheCheckRunsOncePerRun) {
  setSecretStorage(Json{{"key", "K"}}, Json{{"algorithm", "a"}});
  theDouble().script(79, okValue(s("Kreuzsignatur FEHLT")));
  theDouble().script(87, okValue(s("angelegt")));
  diz::testing::runTask(round.checkSecretStorage());
  // The second call finds the flag set and ends before it reads the status, which is why one reply
  // for each operation is enough.
  diz::testing::runTask(round.checkSecretStorage());
  EXPECT_EQ(callsOf(79).size(), 1);
  EXPECT_EQ(callsOf(87).size(), 1);
  EXPECT_TRUE(secretStorageChecked);
  // A second account in the same run shares the flag and checks nothing.
  AfterSyncRound next{{exchange, accountDataStore, rooms}, [this] { return handle; }, secretStorageChecked};
  diz::testing::runTask(next.checkSecretStorage());
  EXPECT_EQ(callsOf(79).size(), 1);
}

TEST_F(AfterSyncRoundTest, WhatTheSecretStorageHoldsIsNoted) {
  struct Case {
    const char* name;
    std::optional<Json> defaultKey;
    std::optional<Json> description;
    QString note;
    // True where the missing default key leads to the catch-up of the signature, which leaves a
    // note of its own. With a default key named, even one without a usable description, that note
    // must not appear.
    bool catchesUp;
  };
  // A value counts only if it is text. A default key of 7 is treated like none, and an iv of 3 is
  // listed among the fields yet reported as missing. The field names come out sorted, so mac and
  // iv are noted as iv,mac.
  const std::vector<Case> cases = {
      {"no default key", std::nullopt, std::nullopt, s("Geheimspeicher: KEIN Standardschlüssel gesetzt"), true},
      {"a default key that is no text", Json{{"key", 7}}, std::nullopt,
       s("Geheimspeicher: KEIN Standardschlüssel gesetzt"), true},
      {"description missing", Json{{"key", "K"}}, std::nullopt, s("Geheimspeicher: Beschreibung zu K FEHLT ganz"),
       false},
      {"description empty", Json{{"key", "K"}}, Json::object(),
       s("Geheimspeicher: Beschreibung zu K ist LEER — so hinterlässt das Entwerten einen alten Schlüssel"), false},
      {"description without algorithm", Json{{"key", "K"}}, Json{{"mac", "m"}, {"iv", 3}},
       s("Geheimspeicher: K, Felder iv,mac, iv FEHLT, mac da, Verfahren FEHLT"), false},
  };
  for (const Case& c : cases) {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    secretStorageChecked = false;
    setSecretStorage(c.defaultKey, c.description);
    // The status is the same for all cases, so the identity may be created on either path. The
    // note about the catch-up, not the number of calls, tells the paths apart.
    theDouble().script(79, okValue(s("Kreuzsignatur FEHLT")));
    theDouble().script(87, okValue(s("angelegt")));
    diz::testing::runTask(round.checkSecretStorage());
    EXPECT_TRUE(debugTexts().contains(c.note)) << c.name << "\n" << debugTexts().join(s("\n")).toStdString();
    EXPECT_EQ(notesStartingWith("Signatur nachgeholt: angelegt").size(), c.catchesUp ? 1 : 0) << c.name;
  }
}

TEST_F(AfterSyncRoundTest, TheCatchUpCreatesTheIdentityOnlyForAnIncompleteStatus) {
  struct Case {
    const char* status;
    int creates;
  };
  // Here an incomplete status leads to creating the identity, unlike in checkSecretStorage(),
  // where the same word leads to signing the device.
  const std::vector<Case> cases = {{"FEHLT", 1}, {"Gerät unvollstaendig", 1}, {"eingerichtet", 0}};
  for (const Case& c : cases) {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    theDouble().script(79, okValue(s(c.status)));
    theDouble().script(87, okValue(s("angelegt")));
    diz::testing::runTask(round.catchUpSignature());
    EXPECT_EQ(callsOf(87).size(), c.creates) << c.status;
    EXPECT_EQ(debugTexts().contains(s("Signatur nachholen: ") + s(c.status) + s(" — Identität wird angelegt")),
              c.creates == 1)
        << c.status;
  }
  // Without a mirror handle the catch-up has to end before it even reads the status.
  handle.reset();
  theDouble().reset();
  diz::testing::runTask(round.catchUpSignature());
  EXPECT_TRUE(callsOf(79).isEmpty());
}

TEST_F(AfterSyncRoundTest, DeviceMessagesComeFirstThenPendingEventsGoToTheRoomsStream) {
  // With the check marked as done, the round makes only the two fetches this test is about.
  secretStorageChecked = true;
  QSignalSpy events(&rooms.events(), &RoomEventStream::eventFetched);
  theDouble().script(47, okValue(QList<bridge::ToDeviceRecord>{}));
  theDouble().script(59, okValue(QList<bridge::FetchedEvent>{fetched("!a:x", "$1", "m.room.message"),
                                                             fetched("!b:x", "$2", "m.reaction"),
                                                             fetched("!a:x", "$3", "m.room.message")}));
  diz::testing::runTask(round.run(0));
  ASSERT_EQ(callsOf(47).size(), 1);
  ASSERT_EQ(callsOf(59).size(), 1);
  // The recorded values are compared as positions in the order of calls, so the smaller one
  // belongs to the earlier call.
  EXPECT_LT(callsOf(47).first(), callsOf(59).first());
  ASSERT_EQ(events.count(), 3);
  // The signal carries the message first and the room id second. The room id is also written into
  // the message, since the fetched event keeps it outside its record.
  EXPECT_EQ(events.at(1).at(0).value<DizMessage>().eventId, s("$2"));
  EXPECT_EQ(events.at(1).at(1).toString(), s("!b:x"));
  EXPECT_EQ(events.at(1).at(0).value<DizMessage>().roomId, s("!b:x"));
  // The number counts events, while the types are listed once each in the order they first
  // appeared: three events, two types.
  EXPECT_TRUE(debugTexts().contains(s("Ereignisse abgeholt: 3 (m.room.message, m.reaction)")));

  // After the stream is closed the fetch still runs, but its event is no longer emitted, so the
  // count stays at 3.
  rooms.events().close();
  theDouble().script(47, okValue(QList<bridge::ToDeviceRecord>{}));
  theDouble().script(59, okValue(QList<bridge::FetchedEvent>{fetched("!a:x", "$4", "m.room.message")}));
  diz::testing::runTask(round.run(0));
  EXPECT_EQ(events.count(), 3);
}

TEST_F(AfterSyncRoundTest, AFailedEventFetchIsCounted) {
  secretStorageChecked = true;
  theDouble().script(47, okValue(QList<bridge::ToDeviceRecord>{}));
  // The failure must not leave the round as an exception, because runTask() would pass it on and
  // fail the test. It shows only as a fallback in the counter.
  theDouble().script(59, errorFrame(s("Speicherfehler")));
  diz::testing::runTask(round.run(0));
  EXPECT_EQ(counter("ereignisse:abholen").fallbackCalls, 1);
}

TEST_F(AfterSyncRoundTest, TheSyncMarkMovesEveryTwoMinutesUnlessKeysArrived) {
  secretStorageChecked = true;
  EXPECT_FALSE(round.lastSyncMark());
  runQuietRound(0);
  const QDateTime first = clock.now();
  EXPECT_EQ(round.lastSyncMark(), first);
  // The limit includes its end: after 119 seconds the mark stays, one second later, at exactly
  // 120, it moves.
  clock.advance(seconds(119));
  runQuietRound(0);
  EXPECT_EQ(round.lastSyncMark(), first);
  EXPECT_EQ(reevaluations, 0);
  clock.advance(seconds(1));
  runQuietRound(0);
  EXPECT_EQ(round.lastSyncMark(), clock.now());

  // Only 5 seconds have passed since the last mark, so it is the arrival of keys that moves it.
  // Two arrivals lead to one new reading of the timelines, not two.
  clock.advance(seconds(5));
  runQuietRound(2);
  EXPECT_EQ(reevaluations, 1);
  EXPECT_EQ(round.lastSyncMark(), clock.now());
}

TEST_F(AfterSyncRoundTest, TheRoundStartsTheCheckWithoutWaitingForIt) {
  setSecretStorage(Json{{"key", "K"}}, Json{{"algorithm", "a"}});
  // From here each reply waits until the test releases it, which makes visible which call the
  // round is waiting for.
  theDouble().setHold(1);
  theDouble().script(47, okValue(QList<bridge::ToDeviceRecord>{}));
  theDouble().script(59, okValue(QList<bridge::FetchedEvent>{}));
  theDouble().script(79, okValue(s("eingerichtet")));
  // The task already runs up to its first held reply. It is kept in a variable so that it can be
  // waited for after the releases.
  auto task = round.run(0);
  // Device messages, then pending events; the status read of the check waits held meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  ASSERT_EQ(theDouble().release(0), 0);
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  ASSERT_EQ(theDouble().release(0), 0);
  ASSERT_TRUE(QTest::qWaitFor([] { return callsOf(79).size() == 1; }, 5000));
  // The round has to finish while the status reply is still held. If it waited for the check, this
  // line would not return normally.
  diz::testing::runTask(std::move(task));
  EXPECT_TRUE(round.lastSyncMark());
  ASSERT_EQ(theDouble().heldCount(), 1);
  // The check still uses the round and the fixture, so its reply is released and its last note
  // awaited before the test ends and destroys them.
  ASSERT_EQ(theDouble().release(0), 0);
  ASSERT_TRUE(QTest::qWaitFor([] { return debugTexts().contains(s("Sicherung: eingerichtet")); }, 5000));
  theDouble().setHold(0);
}

}  // namespace
