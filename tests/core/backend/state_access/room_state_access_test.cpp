// RoomStateAccess against the real state road and the scriptable double: what reads answer
// while writes are on their way, queued or dropped; the write road's decisions; the unlock
// prompt for closed protected sections; power-level tests through the access.

#include "state_access_fixture.h"

#include "backend/state/state_write_key.h"
#include "failure_text.h"
#include "run_task.h"

#include <QSignalSpy>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

// Runs writes and reads of room state through RoomStateAccess, with the cache, outbox, vault and
// native double around it under the tests' control. A write shows to readers at once as a pending
// write and then goes out as operation 21; it ends in the cache, in the outbox or as a reported
// refusal. Reads of the cached state lay the outbox over the pending writes over the cache. The
// tests fix the order of events by holding the double's answers or by a vault step that waits at a
// gate, and they let such sends go on before they end.
const char* const kRoom = "!r:hs";
const char* const kType = "com.diz.todo";

// The texts of a state write (operation 21) after the session handle: room, type, key, content.
QStringList writeArgs(const QByteArray& args) {
  // The handle takes the first 8 bytes, so the start moves by 8 and the length shrinks by 8. The
  // args must hold at least that much, since the difference is cast to an unsigned size.
  diz::wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()) + 8, std::size_t(args.size() - 8),
                      nullptr);
  QStringList out;
  // The texts lie one behind the other, so the earlier ones have to be read to reach a later one.
  // In the result, index 2 is the state key and index 3 the content.
  for (int i = 0; i < 4; ++i) {
    QString text;
    diz::bridge::readValue(r, text);
    out.append(text);
  }
  return out;
}

class Access : public StateRoad {
 protected:
  // Returns when the writeState task is done, which can be long before the send has its answer:
  // several tests find the write still pending right after this call.
  void write(const char* stateKey, const char* content, std::optional<QString> ring = std::nullopt,
             const char* type = kType) {
    runTask(m_access->writeState(s(kRoom), s(type), s(stateKey), j(content), std::move(ring)));
  }
  std::optional<Json> read(const char* stateKey, const char* type = kType) {
    return m_access->readState(s(kRoom), s(type), s(stateKey));
  }
  // The write's send has ended: its reply was applied to the cache, or it left the pending writes.
  bool sendSettled(const char* stateKey) {
    // Either sign is enough, because an echo or a read can remove the pending write before the
    // answer is back, and the answer can reach the cache before any read removes the write. The
    // item is looked up under kRoom and kType, so a write of another type cannot be awaited here.
    return waitFor([&] {
      const auto cached = m_fill->readCachedState(s(kRoom), s(kType), s(stateKey));
      return m_access->pendingWriteCount() == 0 || (cached && *cached == m_lastWritten);
    });
  }
  // Set by the test before it calls sendSettled; write() does not fill it. A value left from an
  // earlier write would let the wait end too early.
  Json m_lastWritten;
};

TEST_F(Access, AWriteReadsBackAtOnceWhileTheCacheStillHoldsTheOldContent) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"title":"alt"})")});
  // Keeps the answer back, so that the reads below see the time between the write and its reply.
  theDouble().setHold(1);
  theDouble().script(21, okText(s("$w")));
  write("a", R"({"title":"neu"})");

  // Three views of one moment: the access answers the new content for the single item and for the
  // whole type, while the cache behind it still has the old one.
  EXPECT_EQ(read("a"), j(R"({"title":"neu"})"));
  EXPECT_EQ(m_fill->readCachedState(s(kRoom), s(kType), s("a")), j(R"({"title":"alt"})"));
  EXPECT_EQ(m_access->readStates(s(kRoom), s(kType)).value(s("a")), j(R"({"title":"neu"})"));

  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 1; }));
  theDouble().release(0);
  m_lastWritten = j(R"({"title":"neu"})");
  ASSERT_TRUE(sendSettled("a"));
  const QStringList args = writeArgs(callsOf(21).value(0));
  EXPECT_EQ(args, (QStringList{s(kRoom), s(kType), s("a"), s(R"({"title":"neu"})")}));
}

TEST_F(Access, TwoWritesOfOneItemReachTheServerInTheOrderTheyWereMade) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":0})"), stateEvent(kType, "b", R"({"v":0})")});
  for (const char* id : {"$w1", "$w2", "$w3"}) theDouble().script(21, okText(s(id)));
  // The first write's encryption takes longer than the second's.
  m_vault->slowContents = {s(R"({"v":1})")};
  write("a", R"({"v":1})");
  write("a", R"({"v":2})");
  // Another item does not wait for it.
  write("b", R"({"v":3})");
  // Only b has gone out while the gate is closed. The content with v 2 is not slow itself, so its
  // absence shows that it waits behind v 1 of the same item.
  ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == 1; }));
  EXPECT_EQ(writeArgs(callsOf(21).value(0)).value(2), s("b"));
  m_vault->slowGate->complete();
  // The calls are now b, then v 1, then v 2. Were the last two swapped, the server would be left
  // with the older content.
  ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == 3; }));
  EXPECT_EQ(writeArgs(callsOf(21).value(1)).value(3), s(R"({"v":1})"));
  EXPECT_EQ(writeArgs(callsOf(21).value(2)).value(3), s(R"({"v":2})")) << "the newest content goes last";
  m_lastWritten = j(R"({"v":2})");
  ASSERT_TRUE(sendSettled("a"));
  EXPECT_EQ(read("a"), j(R"({"v":2})"));
}

TEST_F(Access, TheWriteRoadQueuesTransientFailuresAndDropsRefusals) {
  struct Case {
    const char* name;
    const char* type;
    // Also decides whether the case signs in. The closed section case therefore needs a text too,
    // although its write is expected to fail for another reason.
    std::optional<const char*> nativeError;  // none: the account has no native session
    // The vault refuses only on the way out, so writeState itself accepts the write and the
    // refusal has to be reported later instead of thrown to the caller.
    bool closedAtSend;
    bool queued;
  };
  const Case cases[] = {
      {"network failure", kType, "error sending request: connection refused", false, true},
      {"no native session", kType, std::nullopt, false, true},
      {"Matrix code", kType, "M_FORBIDDEN: not allowed", false, false},
      {"server error text", kType, "the server returned an error: 500", false, false},
      // Sent again it is refused again: kept in the outbox it would show as saved for ever.
      {"too large for the core", kType, "Zustandsinhalt ist zu groß (90012 Bytes, höchstens 65536)", false, false},
      {"closed section at send", kType, "unused", true, false},
      {"call state on network failure", "com.diz.active_call", "error sending request: timeout", false, false},
  };
  for (const Case& c : cases) {
    // Each case needs an empty outbox, cache and refusal list. googletest has already run SetUp
    // before the body and runs TearDown once more after it, so the fixture has to bear the extra
    // pairs.
    SetUp();
    if (c.nativeError) {
      signIn();
      theDouble().script(21, nativeError(s(*c.nativeError)));
    }
    if (c.closedAtSend) m_vault->closedAtSend.insert(s("!r:hs#sec"));
    seed(kRoom, c.type, {stateEvent(c.type, "a", R"({"v":0})")});
    // Exactly one outbox line is expected below, so whatever the set-up logged must be gone before
    // the write.
    m_devLog.clear();
    const std::optional<QString> ring = c.closedAtSend ? std::optional(s("!r:hs#sec")) : std::nullopt;
    write("a", R"({"v":1})", ring, c.type);
    // The pending write leaves in every case: a queued one lives on in the outbox, a dropped one
    // nowhere.
    ASSERT_TRUE(waitFor([&] { return m_access->pendingWriteCount() == 0; })) << c.name;

    const QString key = stateWriteKey(s(kRoom), s(c.type), s("a"));
    // The answer is null when the outbox holds nothing under the key, so the fields are read only
    // in the queued branch.
    const KorbEintrag* entry = m_outbox->entry(key);
    EXPECT_EQ(entry != nullptr, c.queued) << c.name;
    const QStringList outboxLines = m_devLog.linesWithTag(s("Ausgangskorb"));
    ASSERT_EQ(outboxLines.size(), 1) << c.name;
    if (c.queued) {
      EXPECT_EQ(entry->content, j(R"({"v":1})")) << c.name;
      EXPECT_EQ(entry->base, j(R"({"v":0})")) << c.name << ": the base is the content when the write began";
      EXPECT_EQ(entry->ringId, ring) << c.name;
      EXPECT_EQ(read("a", c.type), j(R"({"v":1})")) << c.name << ": the outbox content reads back";
      EXPECT_TRUE(m_refused.isEmpty()) << c.name;
      EXPECT_TRUE(outboxLines[0].startsWith(s("[Ausgangskorb] aufgehoben: ") + key + s(" ("))) << c.name;
    } else {
      EXPECT_EQ(read("a", c.type), j(R"({"v":0})")) << c.name << ": a dropped write leaves the server content";
      // The refusal is reported once, with the item key in front, so that the reader of the report
      // can tell which item was not saved.
      ASSERT_EQ(m_refused.size(), 1) << c.name;
      EXPECT_TRUE(m_refused[0].startsWith(key + s(" — "))) << c.name;
      EXPECT_TRUE(outboxLines[0].startsWith(s("[Ausgangskorb] abgelehnt: ") + key + s(" ("))) << c.name;
    }
    TearDown();
  }
}

TEST_F(Access, ARefusalWithAnEmptyReportSlotIsStillDroppedAndLogged) {
  // With nobody to tell, the write must still leave the pending writes and the log must still
  // carry the reason, here the native error text in brackets.
  m_slots->refusedWriteReport = {};
  signIn();
  theDouble().script(21, nativeError(s("M_FORBIDDEN")));
  write("a", R"({"v":1})");
  ASSERT_TRUE(waitFor([&] { return m_access->pendingWriteCount() == 0; }));
  EXPECT_EQ(m_outbox->entries().size(), 0);
  EXPECT_EQ(m_devLog.linesWithTag(s("Ausgangskorb")),
            QStringList{s("[Ausgangskorb] abgelehnt: !r:hs|com.diz.todo|a (M_FORBIDDEN)")});
}

TEST_F(Access, ASuccessfulSendTakesTheQueuedEntryOutOfTheOutbox) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":0})")});
  // The first content is the base, the second the queued one. The entry is 5000 ms older than the
  // write below, whose success makes it obsolete: v 2 is on the server, so v 1 must not be sent
  // after it.
  runTask(
      m_outbox->enqueue(j(R"({"v":0})"), j(R"({"v":1})"), m_nowMs - 5000, s(kRoom), s("a"), std::nullopt, s(kType)));
  theDouble().script(21, okText(s("$w")));
  m_lastWritten = j(R"({"v":2})");
  write("a", R"({"v":2})");
  ASSERT_TRUE(waitFor([&] { return m_outbox->entry(s("!r:hs|com.diz.todo|a")) == nullptr; }));
  EXPECT_EQ(read("a"), j(R"({"v":2})"));
}

TEST_F(Access, ASuccessBeforeTheOutboxWasReadSettlesTheOlderStoredEntryOfTheItem) {
  struct Case {
    const char* name;
    qint64 storedAtMs;  // the stored entry's time, against the send's start
    bool settled;
  };
  // An entry counts as covered when its time is not after the start of the send, so -100000 and 0
  // are both settled. An entry 1000 ms later is newer than what was sent and has to stay.
  const Case cases[] = {
      {"stored by an earlier run", -100'000, true},
      {"stored at the send's start", 0, true},
      {"stored with a later time", 1'000, false},
  };
  for (const Case& c : cases) {
    SetUp();
    signIn();  // a native session, but the mirror is not open yet
    seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":0})")});
    theDouble().script(21, okText(s("$w")));
    m_lastWritten = j(R"({"v":2})");
    write("a", R"({"v":2})");
    // The send has to end before the outbox is read. Only then does the success have to be
    // remembered and applied to an entry that turns up afterwards.
    ASSERT_TRUE(sendSettled("a")) << c.name;

    // The mirror opens and the previous run's entry of the same item is read.
    const QString stored = QStringLiteral(R"([{"ziel":"!r:hs|com.diz.todo|a","raum":"!r:hs","typ":"com.diz.todo",)"
                                          R"("schluessel":"a","inhalt":{"v":1},"ausgang":{"v":0},"erstellt":%1}])")
                               .arg(m_nowMs + c.storedAtMs);
    // Operation 49 reads the stored entries and 50 writes them back. Both answers are prepared
    // first, because the arrival of the handle starts the reading.
    theDouble().script(49, okText(stored));
    theDouble().script(50, okUnit());
    m_graph->mirrorService().setHandle(openMirror());
    ASSERT_TRUE(waitFor([&] { return m_outbox->isLoaded(); })) << c.name;

    const KorbEintrag* entry = m_outbox->entry(stateWriteKey(s(kRoom), s(kType), s("a")));
    EXPECT_EQ(entry == nullptr, c.settled) << c.name;
    if (c.settled) {
      EXPECT_EQ(read("a"), j(R"({"v":2})")) << c.name << ": the newer write reads, not the stored one";
      // Removing the entry from memory alone would bring it back at the next start, so the emptied
      // list has to be written as well.
      ASSERT_EQ(callsOf(50).size(), 1) << c.name;
      EXPECT_EQ(textAfterHandle(callsOf(50).last()), s("[]")) << c.name << ": and it is gone from the store";
    } else {
      // The entry that stayed lies over the cache, so the item reads v 1 although the server was
      // given v 2.
      EXPECT_EQ(read("a"), j(R"({"v":1})")) << c.name;
      EXPECT_EQ(callsOf(50).size(), 0) << c.name << ": nothing changed, nothing written";
    }
    TearDown();
  }
}

TEST_F(Access, AWriteStillOnItsWayMasksTheItemForSixtySecondsThenTheServerContentShows) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"items":[]})")});
  theDouble().script(21, okText(s("$w")));
  // The write stops at the vault's gate before it reaches operation 21, so no answer can end it
  // and only its age decides.
  m_vault->slowContents.insert(s(R"({"items":[1,2]})"));
  write("a", R"({"items":[1,2]})");
  EXPECT_EQ(m_access->pendingWriteCount(), 1);

  // Another member changes the item meanwhile; the own write, not sent yet, still masks it.
  m_cache->applyStateEvents(s(kRoom), {stateEvent(kType, "a", R"({"items":[7]})")});
  // The clock is a number the test moves. At an age of exactly 60000 ms the write still masks the
  // item; the read one millisecond later drops it, and the pending count falls to 0 with that
  // read.
  m_nowMs += 60'000;
  EXPECT_EQ(read("a"), j(R"({"items":[1,2]})"));
  m_nowMs += 1;
  EXPECT_EQ(read("a"), j(R"({"items":[7]})"));
  EXPECT_EQ(m_access->pendingWriteCount(), 0);
  // Expiry ends only the masking, not the send: the call still goes out once the gate opens.
  m_vault->slowGate->complete();
  ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == 1; }));
}

TEST_F(Access, AnEchoConfirmsTheOwnWriteAsItArrivesSoANewerWriteAfterItShows) {
  struct Case {
    const char* name;
    bool oneBatch;
  } cases[] = {{"echo and newer write in one batch", true}, {"in two syncs with no read between", false}};
  for (const Case& c : cases) {
    SetUp();
    signIn();
    seed(kRoom, kType, {stateEvent(kType, "a", R"({"items":[]})")});
    theDouble().script(21, okText(s("$w")));
    // The sync brings the echo before the write's own answer is back.
    m_vault->slowContents.insert(s(R"({"items":[1,2]})"));
    write("a", R"({"items":[1,2]})");
    ASSERT_EQ(m_access->pendingWriteCount(), 1) << c.name;
    // The sender makes this the own user's event; without one, stateEvent names another member, as
    // for the newer event below.
    const FetchedStateEvent echo = stateEvent(kType, "a", R"({"items":[1,2]})", "@me:hs");
    const FetchedStateEvent newer = stateEvent(kType, "a", R"({"items":[7]})");
    // If the echo were compared only at the next read, the cache would already hold [7]. The
    // pending [1,2] would not match it and would go on masking the newer content until it expired,
    // so the comparison has to happen as each event arrives, even inside one batch.
    if (c.oneBatch) {
      m_cache->applyStateEvents(s(kRoom), {echo, newer});
    } else {
      m_cache->applyStateEvents(s(kRoom), {echo});
      m_cache->applyStateEvents(s(kRoom), {newer});
    }
    EXPECT_EQ(m_access->pendingWriteCount(), 0) << c.name << ": the echo settled it before any read";
    EXPECT_EQ(read("a"), j(R"({"items":[7]})")) << c.name << ": the newer write shows at once";
    m_vault->slowGate->complete();
    ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == 1; })) << c.name;
    TearDown();
  }
}

TEST_F(Access, AWriteAnsweredAfterTheSyncBroughtANewerVersionLeavesThatVersionInTheCache) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":0})")});
  theDouble().script(21, okText(s("$1")));
  theDouble().script(21, okText(s("$2")));
  theDouble().setHold(1);
  write("a", R"({"v":1})");
  // The first call must have reached the double before the sync is played in, otherwise this would
  // not be an answer that comes late.
  ASSERT_TRUE(holdAt(21));
  // The sync brings the echo and another member's later write before the write's own answer.
  m_cache->applyStateEvents(s(kRoom),
                            {stateEvent(kType, "a", R"({"v":1})", "@me:hs"), stateEvent(kType, "a", R"({"v":7})")});
  // A second write of the item is sent only once the first one has ended, answer and all.
  write("a", R"({"v":8})");
  theDouble().release(0);
  // The first call gave a held count of 1 as well, so the call count has to show that the second
  // one is meant. It being sent proves that the first write has ended, while its own held answer
  // cannot have touched the cache yet.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1 && theDouble().callCount() >= 2; }, 5000));
  EXPECT_EQ(m_fill->readCachedState(s(kRoom), s(kType), s("a")), j(R"({"v":7})"))
      << "the answer did not put the older content back over the newer";
  // Holding ends before the last release, so nothing sent from here on is kept back.
  theDouble().setHold(0);
  theDouble().release(0);
  m_lastWritten = j(R"({"v":8})");
  ASSERT_TRUE(sendSettled("a"));
  EXPECT_EQ(read("a"), j(R"({"v":8})"));
}

TEST_F(Access, AnEarlierEchoOfTheItemLeavesTheLaterOwnWritePending) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":0})")});
  theDouble().script(21, okText(s("$2")));
  m_vault->slowContents.insert(s(R"({"v":2})"));
  write("a", R"({"v":2})");
  // An own write of the item from before, arriving now.
  m_cache->applyStateEvents(s(kRoom), {stateEvent(kType, "a", R"({"v":1})", "@me:hs")});
  // The sender alone does not confirm a write. The echo carries v 1 while v 2 is awaited, and
  // settling here would make the item jump back to the older content.
  EXPECT_EQ(m_access->pendingWriteCount(), 1) << "that echo is not this write's";
  EXPECT_EQ(read("a"), j(R"({"v":2})"));
  // Now the content matches too, so the write is settled although its send is still waiting at the
  // gate.
  m_cache->applyStateEvents(s(kRoom), {stateEvent(kType, "a", R"({"v":2})", "@me:hs")});
  EXPECT_EQ(m_access->pendingWriteCount(), 0);
  m_vault->slowGate->complete();
  ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == 1; }));
}

TEST_F(Access, AScalarWriteIsConfirmedByTheServerAndThenNoLongerMasksIt) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"done":false})")});
  theDouble().script(21, okText(s("$w")));
  m_lastWritten = j(R"({"done":true})");
  write("a", R"({"done":true})");
  ASSERT_TRUE(sendSettled("a"));
  EXPECT_EQ(read("a"), j(R"({"done":true})"));
  EXPECT_EQ(m_access->pendingWriteCount(), 0) << "the cached content confirmed it";

  // A write still pending with true would differ from this false and hide it, so the change shows
  // only because the confirmed write is gone.
  m_cache->applyStateEvents(s(kRoom), {stateEvent(kType, "a", R"({"done":false})")});
  EXPECT_EQ(read("a"), j(R"({"done":false})"));
}

TEST_F(Access, DeletionContentsTravelUnchanged) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":1})"), stateEvent(kType, "b", R"({"v":1})")});
  theDouble().script(21, okText(s("$1")));
  theDouble().script(21, okText(s("$2")));
  write("a", R"({})");
  write("b", R"({"deleted":true})");
  // Waits for the cache and not just for the calls, since a call is recorded before its answer has
  // been applied.
  ASSERT_TRUE(waitFor([&] {
    return m_fill->readCachedState(s(kRoom), s(kType), s("a")) == j("{}") &&
           m_fill->readCachedState(s(kRoom), s(kType), s("b")) == j(R"({"deleted":true})");
  }));
  const QList<QByteArray> calls = callsOf(21);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(writeArgs(calls[0]).value(3), s("{}"));
  EXPECT_EQ(writeArgs(calls[1]).value(3), s(R"({"deleted":true})"));
  // A deleted item stays listed with its deletion content. The access does not filter such items
  // out, so callers have to recognise them themselves.
  EXPECT_EQ(m_access->readStates(s(kRoom), s(kType)),
            (StateContentMap{{s("a"), j("{}")}, {s("b"), j(R"({"deleted":true})")}}));
}

TEST_F(Access, AnOutboxEntryWithAForeignCopyIsSkippedAndThePendingWriteShows) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":"server"})")});
  runTask(
      m_outbox->enqueue(j(R"({"v":0})"), j(R"({"v":"queued"})"), m_nowMs, s(kRoom), s("a"), std::nullopt, s(kType)));
  // From here on the entry carries the server's differing content beside its own. It no longer
  // lies over reads, so the item shows what the server holds and not the queued value.
  runTask(m_outbox->markConflict(s("!r:hs|com.diz.todo|a"), j(R"({"v":"server"})")));
  EXPECT_EQ(read("a"), j(R"({"v":"server"})"));

  theDouble().setHold(1);
  theDouble().script(21, okText(s("$w")));
  write("a", R"({"v":"pending"})");
  // Normally an outbox entry would win over a pending write. As this one is in conflict, the layer
  // below it must come through, for the single item and for the whole type alike.
  EXPECT_EQ(read("a"), j(R"({"v":"pending"})"));
  EXPECT_EQ(m_access->readStates(s(kRoom), s(kType)).value(s("a")), j(R"({"v":"pending"})"));

  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 1; }));
  theDouble().release(0);
  m_lastWritten = j(R"({"v":"pending"})");
  ASSERT_TRUE(sendSettled("a"));
}

TEST_F(Access, AReadWithSendersDropsTheWriteTheServerConfirmedAndKeepsTheOtherItems) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"done":false})"), stateEvent(kType, "b", R"({"v":1})")});
  theDouble().setHold(1);
  theDouble().script(21, okText(s("$w")));
  write("a", R"({"done":true})");
  // The cached event came from another member, but the content shown is the own write, so the
  // sender must change along with it to the signed-in user.
  EXPECT_EQ(m_access->readStatesWithSender(s(kRoom), s(kType)).value(s("a")),
            (ContentWithSender{j(R"({"done":true})"), s("@me:hs")}));
  EXPECT_EQ(m_access->pendingWriteCount(), 1) << "the server does not hold it yet";

  m_cache->applyStateEvents(s(kRoom), {stateEvent(kType, "a", R"({"done":true})", "@me:hs")});
  // This local hides the fixture's read() for the rest of the test.
  const StateSenderMap read = m_access->readStatesWithSender(s(kRoom), s(kType));
  EXPECT_EQ(m_access->pendingWriteCount(), 0) << "the server's copy confirmed the write";
  EXPECT_EQ(read.value(s("a")), (ContentWithSender{j(R"({"done":true})"), s("@me:hs")}));
  EXPECT_EQ(read.value(s("b")), (ContentWithSender{j(R"({"v":1})"), s("@other:hs")}));

  // The echo settled the write while its answer was still held, so the send itself has to be let
  // through before the test ends.
  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 1; }));
  theDouble().release(0);
  m_lastWritten = j(R"({"done":true})");
  ASSERT_TRUE(sendSettled("a"));
}

TEST_F(Access, ReadStatesLaysOutboxOverPendingOverServer) {
  signIn();
  seed(kRoom, kType,
       {stateEvent(kType, "a", R"({"v":1})"), stateEvent(kType, "b", R"({"v":1})"),
        stateEvent(kType, "c", R"({"v":1})")});
  theDouble().setHold(1);
  theDouble().script(21, okText(s("$1")));
  theDouble().script(21, okText(s("$2")));
  write("b", R"({"v":2})");
  write("c", R"({"v":4})");
  // Item c now has v 4 pending and v 3 queued, and the queued one must win. Item d exists only in
  // the outbox and has to appear all the same, while x belongs to another type and must stay out.
  runTask(m_outbox->enqueue(std::nullopt, j(R"({"v":3})"), m_nowMs, s(kRoom), s("c"), std::nullopt, s(kType)));
  runTask(m_outbox->enqueue(std::nullopt, j(R"({"v":5})"), m_nowMs, s(kRoom), s("d"), std::nullopt, s(kType)));
  runTask(
      m_outbox->enqueue(std::nullopt, j(R"({"v":6})"), m_nowMs, s(kRoom), s("x"), std::nullopt, s("com.diz.other")));

  const StateContentMap expected{{s("a"), j(R"({"v":1})")},
                                 {s("b"), j(R"({"v":2})")},
                                 {s("c"), j(R"({"v":3})")},
                                 {s("d"), j(R"({"v":5})")}};
  EXPECT_EQ(m_access->readStates(s(kRoom), s(kType)), expected);
  EXPECT_EQ(read("c"), j(R"({"v":3})"));

  const StateSenderMap withSender = m_access->readStatesWithSender(s(kRoom), s(kType));
  EXPECT_EQ(withSender.value(s("a")), (ContentWithSender{j(R"({"v":1})"), s("@other:hs")}));
  EXPECT_EQ(withSender.value(s("b")), (ContentWithSender{j(R"({"v":2})"), s("@me:hs")}));
  EXPECT_EQ(withSender.value(s("d")), (ContentWithSender{j(R"({"v":5})"), s("@me:hs")}));

  // Without a user there is no sender to name for own content, so neither layer is laid over the
  // cache: b falls back to v 1 and d, which the server never had, is absent.
  m_graph->mirrorService().setSession(std::nullopt, s("DEV"), s("token"));
  const StateSenderMap serverOnly = m_access->readStatesWithSender(s(kRoom), s(kType));
  EXPECT_EQ(serverOnly.keys(), (QList<QString>{s("a"), s("b"), s("c")}));
  EXPECT_EQ(serverOnly.value(s("b")).content, j(R"({"v":1})"));

  m_graph->mirrorService().setSession(s("@me:hs"), s("DEV"), s("token"));
  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 2; }));
  // A released call leaves the held list, so the second one is reached at index 0 as well.
  theDouble().release(0);
  theDouble().release(0);
  ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == 2 && theDouble().heldCount() == 0; }));
  m_lastWritten = j(R"({"v":4})");
  ASSERT_TRUE(sendSettled("c"));
}

TEST_F(Access, ASecondReadOfAnUnchangedTypeSharesTheFirstAnswerAndEveryChangeShowsAtOnce) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":1})"), stateEvent(kType, "b", R"({"v":1})")});
  const StateContentMap first = m_access->readStates(s(kRoom), s(kType));
  const StateSenderMap firstWithSenders = m_access->readStatesWithSender(s(kRoom), s(kType));
  EXPECT_EQ(first.value(s("a")), j(R"({"v":1})"));
  EXPECT_EQ(firstWithSenders.value(s("b")), (ContentWithSender{j(R"({"v":1})"), s("@other:hs")}));
  // isSharedWith compares the maps' shared storage and not their content, so an equal map built
  // anew would fail here.
  EXPECT_TRUE(m_access->readStates(s(kRoom), s(kType)).isSharedWith(first)) << "not copied again";
  EXPECT_TRUE(m_access->readStatesWithSender(s(kRoom), s(kType)).isSharedWith(firstWithSenders));
  EXPECT_FALSE(m_access->readStates(s(kRoom), s(kType), s("!ring:hs")).isSharedWith(first))
      << "a named ring is read on its own";

  m_cache->applyStateEvents(s(kRoom), {stateEvent(kType, "a", R"({"v":2})")});
  const StateContentMap changed = m_access->readStates(s(kRoom), s(kType));
  EXPECT_EQ(changed.value(s("a")), j(R"({"v":2})"));
  EXPECT_FALSE(changed.isSharedWith(first));
  // The kept answer shares its storage with what callers hold, so a change must go into a separate
  // copy and not into that storage.
  EXPECT_EQ(first.value(s("a")), j(R"({"v":1})")) << "an answer given before stays as it was";
  EXPECT_EQ(m_access->readStatesWithSender(s(kRoom), s(kType)).value(s("a")).content, j(R"({"v":2})"));

  theDouble().setHold(1);
  theDouble().script(21, okText(s("$w")));
  // Nothing changes in the cache here, so the kept answer stays valid; the pending write must be
  // laid over a copy of it on each read.
  write("b", R"({"v":3})");
  const StateContentMap written = m_access->readStates(s(kRoom), s(kType));
  EXPECT_EQ(written.value(s("b")), j(R"({"v":3})")) << "the write on its way lies over the kept answer";
  EXPECT_EQ(m_access->readStatesWithSender(s(kRoom), s(kType)).value(s("b")),
            (ContentWithSender{j(R"({"v":3})"), s("@me:hs")}));
  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 1; }));
  theDouble().release(0);
  m_lastWritten = j(R"({"v":3})");
  ASSERT_TRUE(sendSettled("b"));
}

TEST_F(Access, AReadAfterAChangeAnswersTheItemsAsTheCacheHoldsThemNow) {
  signIn();
  seed(kRoom, kType,
       {stateEvent(kType, "b", R"({"v":1})"), stateEvent(kType, "d", R"({"v":1})"),
        stateEvent(kType, "f", R"({"v":1})", "@me:hs")});
  // Both first answers are held through all the steps and compared at the end, so an update made
  // in storage they share would show up in them.
  const StateContentMap first = m_access->readStates(s(kRoom), s(kType));
  const StateSenderMap firstWithSenders = m_access->readStatesWithSender(s(kRoom), s(kType));
  struct Step {
    const char* what;
    std::function<void()> change;
    // key, content, sender
    QList<std::tuple<const char*, const char*, const char*>> expected;
  };
  const auto apply = [this](QList<FetchedStateEvent> events) { m_cache->applyStateEvents(s(kRoom), events); };
  // Each step starts from what the one before it left, so their order matters: item d, for one,
  // goes from v 1 through 2 and 3 to 4.
  const QList<Step> steps{
      {"one item changed (the first answer still held)",
       [&] { apply({stateEvent(kType, "d", R"({"v":2})")}); },
       {{"b", R"({"v":1})", "@other:hs"}, {"d", R"({"v":2})", "@other:hs"}, {"f", R"({"v":1})", "@me:hs"}}},
      {"the same item changed again, by another sender",
       [&] { apply({stateEvent(kType, "d", R"({"v":3})", "@me:hs")}); },
       {{"b", R"({"v":1})", "@other:hs"}, {"d", R"({"v":3})", "@me:hs"}, {"f", R"({"v":1})", "@me:hs"}}},
      {"items added before, between and after the others",
       [&] {
         apply({stateEvent(kType, "a", R"({"v":1})"), stateEvent(kType, "c", R"({"v":1})"),
                stateEvent(kType, "z", R"({"v":1})")});
       },
       {{"a", R"({"v":1})", "@other:hs"},
        {"b", R"({"v":1})", "@other:hs"},
        {"c", R"({"v":1})", "@other:hs"},
        {"d", R"({"v":3})", "@me:hs"},
        {"f", R"({"v":1})", "@me:hs"},
        {"z", R"({"v":1})", "@other:hs"}}},
      {"the type put anew without the first, middle and last items",
       [&] {
         // Putting the type replaces it as a whole: a, c and z vanish because they are not listed,
         // and d gets v 4 and the other member as its sender again. An update that only added or
         // changed items would keep the three.
         seed(kRoom, kType,
              {stateEvent(kType, "b", R"({"v":1})"), stateEvent(kType, "d", R"({"v":4})"),
               stateEvent(kType, "f", R"({"v":1})", "@me:hs")});
       },
       {{"b", R"({"v":1})", "@other:hs"}, {"d", R"({"v":4})", "@other:hs"}, {"f", R"({"v":1})", "@me:hs"}}},
      {"an item emptied",
       [&] { apply({stateEvent(kType, "b", "{}")}); },
       {{"b", "{}", "@other:hs"}, {"d", R"({"v":4})", "@other:hs"}, {"f", R"({"v":1})", "@me:hs"}}},
      {"the type put empty", [&] { seed(kRoom, kType, {}); }, {}},
      {"the type put again",
       [&] { seed(kRoom, kType, {stateEvent(kType, "e", R"({"v":5})")}); },
       {{"e", R"({"v":5})", "@other:hs"}}},
      {"the room forgotten and put again",
       [&] {
         m_cache->forgetRoom(s(kRoom));
         // Fired here as well as after the step, so that the forgetting is announced before the
         // room is filled again.
         fireCacheNotices();
         seed(kRoom, kType, {stateEvent(kType, "e", R"({"v":6})")});
       },
       {{"e", R"({"v":6})", "@other:hs"}}},
  };
  for (const Step& step : steps) {
    step.change();
    fireCacheNotices();
    StateContentMap contents;
    StateSenderMap senders;
    // One expected list fills both maps, so the read with senders and the one without have to
    // agree on every item.
    for (const auto& [key, content, sender] : step.expected) {
      contents.insert(s(key), j(content));
      senders.insert(s(key), ContentWithSender{j(content), s(sender)});
    }
    EXPECT_EQ(m_access->readStates(s(kRoom), s(kType)), contents) << step.what;
    EXPECT_EQ(m_access->readStatesWithSender(s(kRoom), s(kType)), senders) << step.what;
    // The first read after a change brings the kept answer up to date and this one asks for it
    // again, so both ways must give the same items.
    EXPECT_EQ(m_access->readStates(s(kRoom), s(kType)), contents) << step.what << ", read again";
  }
  EXPECT_EQ(first, (StateContentMap{{s("b"), j(R"({"v":1})")}, {s("d"), j(R"({"v":1})")}, {s("f"), j(R"({"v":1})")}}))
      << "an answer given before stays as it was";
  EXPECT_EQ(firstWithSenders.value(s("f")), (ContentWithSender{j(R"({"v":1})"), s("@me:hs")}));
}

TEST_F(Access, FetchStatesLaysOnlyTheOutboxOverTheFetchedItems) {
  signIn();
  seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":"old"})")});
  runTask(m_outbox->enqueue(std::nullopt, j(R"({"v":"queued"})"), m_nowMs, s(kRoom), s("b"), std::nullopt, s(kType)));
  theDouble().setHold(1);
  theDouble().script(21, okText(s("$w")));
  // Item a now has a pending write as well, which the fetched answer is expected to ignore.
  write("a", R"({"v":"pending"})");
  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 1; }));
  // New calls are answered again while the write's call stays held. With holding still on, the
  // fetch would wait for an answer that never comes.
  theDouble().setHold(0);
  // fetchAll answers a list of (state key, content).
  theDouble().script(
      5, diz::bridge::testing::hex("00") +
             diz::bridge::testing::encodeAll(QList<diz::bridge::StateKeyContent>{{s("a"), s(R"({"v":"server"})")},
                                                                                 {s("b"), s(R"({"v":"server"})")}}));
  const StateContentMap fetched = runTask(m_access->fetchStates(s(kRoom), s(kType)));
  // For a the fetched content stands, although a cached read would show the pending value at this
  // moment. For b the queued content lies over what was fetched, because it still has to be sent.
  EXPECT_EQ(fetched, (StateContentMap{{s("a"), j(R"({"v":"server"})")}, {s("b"), j(R"({"v":"queued"})")}}));

  theDouble().release(0);
  ASSERT_TRUE(waitFor([&] { return theDouble().heldCount() == 0; }));
  m_lastWritten = j(R"({"v":"pending"})");
  ASSERT_TRUE(sendSettled("a"));
}

TEST_F(Access, AClosedSectionAsksOnceToOpen) {
  struct Case {
    const char* name;
    bool slotFilled;
    bool answer;
    // Kept apart from the answer, so that a yes which leaves the section closed can be tried too:
    // the write must look at the section again and not rely on the answer.
    bool opens;
    bool succeeds;
    int prompts;
  };
  const Case cases[] = {
      {"empty slot", false, false, false, false, 0},
      {"section opened", true, true, true, true, 1},
      {"user declined", true, false, false, false, 1},
      {"answered yes but still closed", true, true, false, false, 1},
  };
  const QString ring = s("!space:hs#sec");
  for (const Case& c : cases) {
    SetUp();
    signIn();
    seed(kRoom, kType, {});
    theDouble().script(21, okText(s("$w")));
    // Unlike closedAtSend, this closes the section already for writeState itself, so the failure
    // reaches the caller directly.
    m_vault->closedRings.insert(ring);
    int prompts = 0;
    if (c.slotFilled) {
      // The coroutine uses prompts and ring by reference, so the write it serves has to end within
      // this iteration; c is copied.
      m_slots->writeUnlockPrompt = [&, c](const QString& roomId,
                                          const std::optional<QString>& ringId) -> QCoro::Task<bool> {
        ++prompts;
        EXPECT_EQ(roomId, s(kRoom));
        EXPECT_EQ(ringId, ring);
        if (c.opens) m_vault->closedRings.remove(ring);
        co_return c.answer;
      };
    }
    if (c.succeeds) {
      m_lastWritten = j(R"({"v":1})");
      write("a", R"({"v":1})", ring);
      EXPECT_EQ(read("a"), j(R"({"v":1})")) << c.name;
      ASSERT_TRUE(waitFor([] { return callsOf(21).size() == 1; })) << c.name;
      ASSERT_TRUE(sendSettled("a")) << c.name;
    } else {
      // The write fails before anything is taken up, so the caller gets the exception and there is
      // neither a pending write nor a call to the server.
      const QString text = failureText<PluginDataLockedException>(
          m_access->writeState(s(kRoom), s(kType), s("a"), j(R"({"v":1})"), ring));
      EXPECT_EQ(text, s("PluginDataLockedException: ") + SectionVault::lockedText()) << c.name;
      EXPECT_EQ(m_access->pendingWriteCount(), 0) << c.name;
      EXPECT_EQ(callsOf(21).size(), 0) << c.name;
    }
    // One question at most: when the section is still closed after a yes, the write gives up
    // instead of asking again.
    EXPECT_EQ(prompts, c.prompts) << c.name;
    TearDown();
  }
}

TEST_F(Access, ChangesOfTheCacheAndOfTheOutboxReachTheChangeSignal) {
  QSignalSpy spy(m_access, &RoomStateAccess::changed);
  seed(kRoom, kType, {stateEvent(kType, "a", "{}")});
  EXPECT_EQ(spy.count(), 0) << "the cache announces its changes only when its notice fires";
  fireCacheNotices();
  EXPECT_EQ(spy.count(), 1);
  // The outbox needs no notice to fire: the enqueue alone brings the count from 1 to 2.
  runTask(m_outbox->enqueue(std::nullopt, j("{}"), m_nowMs, s(kRoom), s("b"), std::nullopt, s(kType)));
  EXPECT_EQ(spy.count(), 2);
}

TEST_F(Access, PowerLevelsDecideWhoMayWriteAndSend) {
  struct Case {
    const char* name;
    std::optional<const char*> powerLevels;  // none: loaded, but the room has no power-levels event
    DizMembership membership;
    qint64 ownLevel;
    const char* type;
    bool mayWriteState;
    bool maySend;
  };
  // An empty event asks for 50 to write state and 0 to send, so level 49 may only send. An entry
  // for the type overrides both defaults: 100 stops level 50 even with state_default 0. A text in
  // place of the number is passed over, which leaves 0 as the limit. Outside the room not even
  // level 100 helps.
  const Case cases[] = {
      {"no power levels event", std::nullopt, DizMembership::join, 0, kType, true, true},
      {"defaults of an empty event", "{}", DizMembership::join, 49, kType, false, true},
      {"level reaches state_default", R"({"state_default":50})", DizMembership::join, 50, kType, true, true},
      {"events_default above", R"({"events_default":10})", DizMembership::join, 5, kType, false, false},
      {"type entry wins", R"({"events":{"com.diz.todo":100},"state_default":0})", DizMembership::join, 50, kType, false,
       false},
      {"type entry not an integer", R"({"events":{"com.diz.todo":"100"},"state_default":0})", DizMembership::join, 0,
       kType, true, true},
      {"not a member", "{}", DizMembership::invite, 100, kType, false, false},
  };
  for (const Case& c : cases) {
    DizRoom room;
    room.roomId = s(kRoom);
    room.membership = c.membership;
    room.ownPowerLevel = c.ownLevel;
    room.powerLevelKnown = true;
    // The cases share one fixture, so each replaces the room and the power levels the one before
    // it left.
    m_mirror->replaceRooms({room});
    QList<FetchedStateEvent> levels;
    if (c.powerLevels) levels.append(stateEvent("m.room.power_levels", "", *c.powerLevels));
    // Seeding runs even with an empty list, because it marks the type as loaded. Loaded without an
    // event allows everything, while never loaded answers no, as the next test shows.
    seed(kRoom, "m.room.power_levels", levels);
    EXPECT_EQ(m_access->canWriteState(s(kRoom), s(c.type)), c.mayWriteState) << c.name;
    EXPECT_EQ(m_access->canSendEvent(s(kRoom), s(c.type)), c.maySend) << c.name;
    EXPECT_EQ(m_access->hasPowerLevels(s(kRoom)), c.powerLevels.has_value()) << c.name;
  }
}

TEST_F(Access, PowerLevelsNotLoadedAnswerNo) {
  DizRoom room;
  room.roomId = s(kRoom);
  room.membership = DizMembership::join;
  // Enough for every limit tried in the test above, so the refusals below can only come from power
  // levels that were not loaded.
  room.ownPowerLevel = 100;
  m_mirror->replaceRooms({room});
  EXPECT_FALSE(m_access->canWriteState(s(kRoom), s(kType)));
  EXPECT_FALSE(m_access->canSendEvent(s(kRoom), s(kType)));
  // Each question answered without loaded levels is counted as a fallback; canSendEvent counts
  // under the name zustand:canWrite.
  EXPECT_EQ(counter(s("zustand:canWriteState")).fallbackCalls, 1);
  EXPECT_EQ(counter(s("zustand:canWrite")).fallbackCalls, 1);
}

}  // namespace
