// Delivering the outbox against the native double: grouping by room and type, the conflict
// check, what stops a delivery and what only marks an entry, and one rewrite per group.

#include "native_test_env.h"

#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "bridge/native_errors.h"
#include "bridge/records.h"
#include "outbox_road.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSpiegel;
using diz::bridge::StateKeyContent;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::runTask;

namespace {

// Builds the reply the double gives to a fetch: a fixed leading byte, then the encoded list of key
// and content pairs. With no pairs it is still a well-formed reply, and the sender takes it as "no
// such item on the server".
QByteArray fetched(std::initializer_list<std::pair<const char*, const char*>> items) {
  QList<StateKeyContent> list;
  for (const auto& [key, json] : items) list.append(StateKeyContent{s(key), s(json)});
  return hex("00") + encodeAll(list);
}

// Fixture with one outbox and one sender over the same mirror handle. The sender works on the
// outbox by reference, so both must belong together; a test that replaces the outbox has to build
// a new sender too.
class Sender : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    m_handle = openMirror();
    m_provider = takenOverSessionProvider();
    // The outbox gets its handle through a callback and not as a value, so it is asked for
    // whenever the outbox needs it.
    m_outbox = std::make_unique<StateOutbox>([this] { return std::optional<DizSpiegel>(m_handle); });
    m_sender = std::make_unique<StateOutboxSender>(*m_outbox, nativeRoad(*m_provider, &m_locked));
    // An empty stored text counts as a store without entries. Reading it here means that later
    // enqueue calls only write and do not use up a read reply a test has scripted.
    theDouble().script(49, okText(QString()));
    runTask(m_outbox->reload());
    // Each awaited change takes one of these replies. The largest test needs 110: 100 for queueing
    // and 10 for the rewrites of the delivery.
    for (int i = 0; i < 200; ++i) theDouble().script(50, okUnit());
  }

  // Queues one item and waits until its store write is through. No base means the item was not
  // known to exist on the server; `created` also becomes the version of a newly queued entry.
  void enqueue(const char* room, const char* type, const char* key, qint64 created,
               std::optional<Json> base = std::nullopt, const char* content = R"({"mine":true})") {
    runTask(m_outbox->enqueue(std::move(base), Json::parse(content), created, s(room), s(key), std::nullopt, s(type)));
  }
  // Calls after the setup, as "op room type [key]" lines; writes of the store as "50".
  QStringList deliveryCalls(int from) {
    QStringList out;
    for (int i = from; i < theDouble().callCount(); ++i) {
      const int fn = theDouble().callFunction(i);
      const QByteArray args = theDouble().callArgs(i);
      // A fetch carries room and type after the handle, a write also the state key. Other calls
      // give no texts, so just their number remains.
      const QStringList texts = fn == 5    ? textsAfterHandle(args, 2)
                                : fn == 21 ? textsAfterHandle(args, 3)
                                           : QStringList();
      // value() answers an empty string for a missing index. A store write thus becomes "50" plus
      // blanks, and trimmed() cuts it to "50".
      const QString room = texts.value(0), type = texts.value(1), key = texts.value(2);
      out.append(
          (QString::number(fn) + QLatin1Char(' ') + room + QLatin1Char(' ') + type + QLatin1Char(' ') + key).trimmed());
    }
    return out;
  }
  // The keys come in the order of entries(), oldest first, so expected lists must follow the
  // created times.
  QStringList stateKeysLeft() {
    QStringList out;
    for (const KorbEintrag& e : m_outbox->entries()) out.append(e.stateKey);
    return out;
  }

  // Members are destroyed in reverse order: the sender goes before the outbox it refers to, and
  // both go before the provider, the locked set and the handle. Keep this order when adding
  // members.
  DizSpiegel m_handle;
  QSet<QString> m_locked;
  std::unique_ptr<NativeSessionProvider> m_provider;
  std::unique_ptr<StateOutbox> m_outbox;
  std::unique_ptr<StateOutboxSender> m_sender;
};

TEST_F(Sender, DeliversByRoomAndTypeInOrderOfFirstAppearanceWithOneRewritePerGroup) {
  // "a" and "c" share room and type, so "c" is delivered with "a" although "b" was queued between
  // them. The four entries make three groups: !r1/t1, !r2/t1 and !r1/t2.
  enqueue("!r1", "t1", "a", 1);
  enqueue("!r2", "t1", "b", 2);
  enqueue("!r1", "t1", "c", 3);
  enqueue("!r1", "t2", "d", 4);
  const int from = theDouble().callCount();
  // Replies are queued per function number, so three fetches and four writes can be scripted in
  // blocks although the calls alternate.
  for (int i = 0; i < 3; ++i) theDouble().script(5, fetched({}));
  for (int i = 0; i < 4; ++i) theDouble().script(21, okText(s("$e")));

  EXPECT_EQ(runTask(m_sender->run()), 4) << m_devLog.lines().join(QLatin1Char(10)).toStdString();
  EXPECT_EQ(deliveryCalls(from), (QStringList{s("5 !r1 t1"), s("21 !r1 t1 a"), s("21 !r1 t1 c"), s("50"), s("5 !r2 t1"),
                                              s("21 !r2 t1 b"), s("50"), s("5 !r1 t2"), s("21 !r1 t2 d"), s("50")}));
  EXPECT_TRUE(m_outbox->entries().isEmpty());
  EXPECT_EQ(textAfterHandle(callsOf(50).last()), s("[]"));
  EXPECT_EQ(m_devLog.linesWithTag(s("Nachreichen")), QStringList{s("[Nachreichen] 4 nachgereicht")});
  EXPECT_EQ(counter(s("fetchAll")).nativeCalls, 3);
  EXPECT_EQ(counter(s("write")).nativeCalls, 4);
}

TEST_F(Sender, TheServerContentMustStillBeTheBaseInCanonicalForm) {
  // `foreign` is what the entry must carry as the server's content after a conflict; without a
  // value the case expects a delivery.
  struct Case {
    const char* name;
    std::optional<Json> base;
    const char* server;  // nullptr: the item is absent
    std::optional<Json> foreign;
  };
  // A missing base and an empty object are different things: no base matches an absent item, while
  // the base {} against an absent item is a conflict. A conflict with an absent item is recorded
  // as an empty object, so that the mark has a value.
  const Case cases[] = {
      {"same content, other key order", Json::parse(R"({"a":1,"b":{"y":2,"x":1}})"), R"({"b":{"x":1,"y":2},"a":1})",
       std::nullopt},
      {"changed on the server", Json::parse(R"({"a":1})"), R"({"a":2})", Json::parse(R"({"a":2})")},
      {"deleted on the server", Json::parse(R"({"a":1})"), nullptr, Json::object()},
      {"never existed and still absent", std::nullopt, nullptr, std::nullopt},
      {"created meanwhile by someone", std::nullopt, R"({"a":1})", Json::parse(R"({"a":1})")},
      {"an empty base is no absent item", Json::object(), nullptr, Json::object()},
  };
  for (const Case& c : cases) {
    enqueue("!r", "t", "k", 1, c.base);
    // The reply also holds an unrelated item, so an absent "k" must be noticed by its key and not
    // by an empty list.
    theDouble().script(5, c.server ? fetched({{"k", c.server}, {"other", "{}"}}) : fetched({{"other", "{}"}}));
    // Conflict cases leave this reply unused. All these replies are equal, so it does not matter
    // which of them a later case takes.
    theDouble().script(21, okText(s("$e")));
    // The double keeps counting across the cases, so each one compares with the count before its
    // own run.
    const int writes = callCountOf(21);
    const int delivered = runTask(m_sender->run());
    const KorbEintrag* left = m_outbox->entry(s("!r|t|k"));
    if (c.foreign) {
      EXPECT_EQ(delivered, 0) << c.name;
      ASSERT_NE(left, nullptr) << c.name;
      EXPECT_EQ(left->foreign, c.foreign) << c.name;
      EXPECT_EQ(callCountOf(21), writes) << c.name << ": a conflict never overwrites the server";
      // Without this the next case would queue the same key again, and the outbox would keep the
      // base of this case instead of taking the new one.
      runTask(m_outbox->remove(s("!r|t|k")));
    } else {
      EXPECT_EQ(delivered, 1) << c.name;
      EXPECT_EQ(left, nullptr) << c.name;
      EXPECT_EQ(callCountOf(21), writes + 1) << c.name;
    }
  }
}

TEST_F(Sender, AWriteKeptInMemoryOverAnUnreadableStoreIsDelivered) {
  // The sender refers to the outbox, so it has to go before the outbox is replaced. A new outbox
  // is needed because the one from SetUp has already read its store and would not read again.
  m_sender.reset();
  m_outbox = std::make_unique<StateOutbox>([this] { return std::optional<DizSpiegel>(m_handle); });
  m_sender = std::make_unique<StateOutboxSender>(*m_outbox, nativeRoad(*m_provider, &m_locked));
  theDouble().script(49, okText(s("kein JSON")));
  runTask(m_outbox->reload());
  enqueue("!r", "t", "a", 1);
  // Counted after the enqueue, so the final check covers only what the delivery does. The entry
  // lives in memory alone, and that is enough to send it.
  const int writes = callCountOf(50);
  theDouble().script(5, fetched({}));
  theDouble().script(21, okText(s("$e")));
  EXPECT_EQ(runTask(m_sender->run()), 1);
  EXPECT_TRUE(m_outbox->entries().isEmpty());
  EXPECT_EQ(callCountOf(50), writes) << "the unreadable store is not written over";
}

TEST_F(Sender, AGroupWhoseFetchFailsIsSkippedAndLaterGroupsAreDelivered) {
  enqueue("!r", "t1", "a", 1);
  enqueue("!r", "t2", "b", 2);
  // The first scripted reply goes to the group of the oldest entry, t1, the second to t2.
  theDouble().script(5, nativeError(s("timeout")));
  theDouble().script(5, fetched({}));
  theDouble().script(21, okText(s("$e")));
  EXPECT_EQ(runTask(m_sender->run()), 1);
  EXPECT_EQ(stateKeysLeft(), QStringList{s("a")});
  // A failed fetch says nothing about the entry itself, so it gets neither error nor conflict and
  // stays due for a later run.
  EXPECT_TRUE(m_outbox->entry(s("!r|t1|a"))->isClean());
  EXPECT_EQ(m_devLog.linesWithTag(s("Nachreichen")),
            (QStringList{s("[Nachreichen] Stand von t1 nicht abrufbar: timeout"), s("[Nachreichen] 1 nachgereicht")}));
}

TEST_F(Sender, AWriteWithoutNetworkEndsTheWholeDelivery) {
  enqueue("!r", "t1", "a", 1);
  enqueue("!r", "t1", "b", 2);
  enqueue("!r", "t2", "c", 3);
  const int from = theDouble().callCount();
  theDouble().script(5, fetched({}));
  theDouble().script(21, okText(s("$e")));
  // The second write fails without an answer from the server. That ends the run, unlike a refusal,
  // which concerns one entry only.
  theDouble().script(21, nativeError(s("connection reset")));
  EXPECT_EQ(runTask(m_sender->run()), 1) << "the number delivered so far";
  // The store is still rewritten after the break. Otherwise "a", already on the server, would stay
  // in the stored text and be queued again after a restart.
  EXPECT_EQ(deliveryCalls(from), (QStringList{s("5 !r t1"), s("21 !r t1 a"), s("21 !r t1 b"), s("50")}))
      << "the later group is not tried";
  EXPECT_EQ(stateKeysLeft(), (QStringList{s("b"), s("c")}));
  EXPECT_TRUE(m_outbox->entry(s("!r|t1|b"))->isClean());
  // The line about the break stands alone; the usual total is not logged as well.
  EXPECT_EQ(m_devLog.linesWithTag(s("Nachreichen")),
            QStringList{s("[Nachreichen] abgebrochen, kein Netz: connection reset")});
}

TEST_F(Sender, ARefusalOrAClosedSectionMarksTheEntryAndTheDeliveryGoesOn) {
  // The sender was built with a pointer to this set, so an entry added now takes effect without
  // building a new one.
  m_locked.insert(s("com.diz.locked"));
  enqueue("!r", "t", "refused", 1);
  enqueue("!r", "com.diz.locked", "locked", 2);
  enqueue("!r", "t", "fine", 3);
  theDouble().script(5, fetched({}));
  theDouble().script(5, fetched({}));
  // The group "t" uses up both write replies, the refusal for "refused" and the success for
  // "fine". The locked entry comes last and gets its error without a scripted write reply.
  theDouble().script(21, nativeError(s("M_FORBIDDEN: not allowed")));
  theDouble().script(21, okText(s("$e")));
  EXPECT_EQ(runTask(m_sender->run()), 1);
  EXPECT_EQ(m_outbox->entry(s("!r|t|refused"))->error, s("M_FORBIDDEN: not allowed"));
  EXPECT_EQ(m_outbox->entry(s("!r|com.diz.locked|locked"))->error,
            s("PluginDataLockedException: Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
  EXPECT_EQ(m_outbox->entry(s("!r|t|fine")), nullptr);

  // Marked entries are not delivered again until the user acts.
  const int calls = theDouble().callCount();
  // Nothing is left to deliver, so the run makes no native call at all, neither a fetch nor a
  // store write.
  EXPECT_EQ(runTask(m_sender->run()), 0);
  EXPECT_EQ(theDouble().callCount(), calls);
}

TEST_F(Sender, KeepingTheOwnVersionAfterAConflictWritesItWhenTheServerStayedTheSame) {
  enqueue("!r", "t", "k", 1, Json::parse(R"({"v":0})"), R"({"v":"mine"})");
  // The server holds "theirs" while the entry started from {"v":0}, so this first run only marks
  // the conflict.
  theDouble().script(5, fetched({{"k", R"({"v":"theirs"})"}}));
  EXPECT_EQ(runTask(m_sender->run()), 0);
  // This makes {"v":"theirs"} the new base and clears the mark. The second fetch then equals the
  // base and the own content may go out; had the server changed once more, it would be a conflict
  // again.
  runTask(m_outbox->keepOwnVersion(s("!r|t|k")));
  theDouble().script(5, fetched({{"k", R"({"v":"theirs"})"}}));
  theDouble().script(21, okText(s("$e")));
  EXPECT_EQ(runTask(m_sender->run()), 1);
  // The texts after the handle are room, type, state key and content, so the content has index 3.
  const QString content = textsAfterHandle(callsOf(21).last(), 4).value(3);
  EXPECT_EQ(content, s(R"({"v":"mine"})"));
}

// Releases held replies one at a time until `done`.
void releaseUntil(const std::function<bool()>& done) {
  // Needed where several replies are held one after another and their number is not fixed. The
  // wait also ends when `done` turns true, so heldCount() is checked again before releasing; after
  // five seconds without progress the test fails instead of hanging.
  while (!done()) {
    if (!QTest::qWaitFor([&] { return done() || theDouble().heldCount() > 0; }, 5000)) {
      ADD_FAILURE() << "nothing to release";
      return;
    }
    if (theDouble().heldCount() > 0) theDouble().release(0);
  }
}

TEST_F(Sender, AnItemQueuedAgainDuringItsDeliveryStaysAndOnlyOneDeliveryRuns) {
  enqueue("!r", "t", "k", 100, std::nullopt, R"({"v":1})");
  theDouble().script(5, fetched({}));
  theDouble().script(21, okText(s("$e")));
  // Switched on only after the enqueue above, because runTask would otherwise wait for a held
  // store write that nobody releases.
  theDouble().setHold(1);
  bool done = false;
  int delivered = -1;
  // The lambda captures nothing and takes references as parameters. Its closure is gone at the end
  // of this statement, while the coroutine goes on and may only use what its own frame holds.
  auto watcher = [](StateOutboxSender& sender, bool& finished, int& count) -> QCoro::Task<void> {
    count = co_await sender.run();
    finished = true;
  }(*m_sender, done, delivered);
  EXPECT_TRUE(m_sender->isRunning());
  EXPECT_EQ(runTask(m_sender->run()), 0) << "a second run answers 0 at once";

  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  theDouble().release(0);  // the fetch
  // The hold is still on, so the write has been called but its answer has not arrived.
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(21) == 1; }, 5000));
  // While the write is under way the user changes the item again and that write fails too.
  bool queued = false;
  // Started without waiting, since its own store write is held too. Version 200 now replaces
  // version 100, the one being sent.
  auto again = [](StateOutbox& outbox, bool& finished) -> QCoro::Task<void> {
    co_await outbox.enqueue(std::nullopt, Json::parse(R"({"v":2})"), 200, s("!r"), s("k"), std::nullopt, s("t"));
    finished = true;
  }(*m_outbox, queued);
  releaseUntil([&] { return done && queued; });
  theDouble().setHold(0);

  // Version 100 reached the server and counts as delivered. The entry in the outbox has version
  // 200 by then, so the clean-up after the write must not take it away.
  EXPECT_EQ(delivered, 1);
  EXPECT_FALSE(m_sender->isRunning());
  const KorbEintrag* left = m_outbox->entry(s("!r|t|k"));
  ASSERT_NE(left, nullptr) << "the younger version stays queued";
  EXPECT_EQ(left->content, Json::parse(R"({"v":2})"));
}

TEST_F(Sender, TheStoredEntriesAreReadBeforeTheFirstDelivery) {
  // This outbox was never reloaded, so the run itself has to read the store first; otherwise it
  // would find nothing and answer 0.
  StateOutbox outbox([this] { return std::optional<DizSpiegel>(m_handle); });
  StateOutboxSender sender(outbox, nativeRoad(*m_provider));
  // The stored entry has no "ausgang", thus no base, which fits the empty fetch below.
  theDouble().script(
      49, okText(s(R"([{"ziel":"!r|t|k","raum":"!r","typ":"t","schluessel":"k","inhalt":{},"erstellt":5}])")));
  theDouble().script(5, fetched({}));
  theDouble().script(21, okText(s("$e")));
  EXPECT_EQ(runTask(sender.run()), 1);
  EXPECT_TRUE(outbox.entries().isEmpty());
}

TEST_F(Sender, AFailedRewriteReachesTheCallerAndClearsTheRunningFlag) {
  enqueue("!r", "t", "k", 1);
  theDouble().reset();  // drops the scripted store writes: the next one fails
  theDouble().script(5, fetched({}));
  theDouble().script(21, okText(s("$e")));
  // The item itself was delivered and taken out in memory; only saving the shorter list fails. The
  // error must not be swallowed, as the stored text still names the item.
  EXPECT_THROW(runTask(m_sender->run()), diz::bridge::NativeError);
  // If the flag stayed set, each later run would answer 0 at once and nothing would be delivered
  // any more.
  EXPECT_FALSE(m_sender->isRunning());
  EXPECT_TRUE(m_outbox->entries().isEmpty());
  EXPECT_TRUE(m_outbox->store().hasUnsavedChanges()) << "the next write catches up";
  theDouble().script(50, okUnit());
  runTask(m_outbox->flush());
  EXPECT_EQ(textAfterHandle(callsOf(50).last()), s("[]"));
}

TEST_F(Sender, ManyEntriesCostOneRewritePerGroupNotPerEntry) {
  for (int g = 0; g < 10; ++g) {
    for (int i = 0; i < 10; ++i) {
      // The created times run from 0 to 99, so the groups follow one another. State keys repeat
      // between groups, but the type is part of the item key, so 100 separate entries result.
      runTask(m_outbox->enqueue(std::nullopt, Json::object(), g * 10 + i, s("!r"), QString::number(i), std::nullopt,
                                QStringLiteral("t%1").arg(g)));
    }
  }
  // Each of the 100 enqueues has already written the store; only the writes of the delivery are to
  // be counted.
  const int writesBefore = callCountOf(50);
  for (int g = 0; g < 10; ++g) theDouble().script(5, fetched({}));
  for (int i = 0; i < 100; ++i) theDouble().script(21, okText(s("$e")));
  EXPECT_EQ(runTask(m_sender->run()), 100);
  EXPECT_EQ(callCountOf(50) - writesBefore, 10);
  EXPECT_EQ(textAfterHandle(callsOf(50).last()), s("[]"));
}

}  // namespace
