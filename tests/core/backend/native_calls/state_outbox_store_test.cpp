// The persisted outbox: read once the mirror is open and never overwritten unread, one
// malformed entry skipped, everything queued kept across a restart, writes in order.

#include "native_test_env.h"

#include "backend/outbox/state_outbox.h"
#include "bridge/native_errors.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSpiegel;
using diz::testing::runTask;

namespace diz::backend {
// Readable failure output for entries.
void PrintTo(const KorbEintrag& e, std::ostream* os) { *os << storedText(e) << " version " << e.version; }
}  // namespace diz::backend

namespace {

// The tests build their outboxes themselves, since most of them are about the first read. SetUp
// therefore opens only the mirror and scripts no reply.
class OutboxStore : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    m_handle = openMirror();
  }

  // An outbox over the test's mirror handle, present only while m_open is set.
  std::unique_ptr<StateOutbox> makeOutbox() {
    // The callback looks at m_open each time it is asked, so a test can open the mirror later for
    // an outbox that already exists.
    return std::make_unique<StateOutbox>(
        [this] { return m_open ? std::optional<DizSpiegel>(m_handle) : std::nullopt; });
  }
  // `time` serves as created time and version alike. A failed store write comes out of this call
  // as an exception.
  void enqueue(StateOutbox& outbox, const char* stateKey, qint64 time, const char* content = R"({"v":1})") {
    runTask(outbox.enqueue(std::nullopt, Json::parse(content), time, s("!r"), s(stateKey), std::nullopt,
                           s("com.diz.todo")));
  }
  // Needs at least one recorded store write, since last() may not be called on an empty list.
  QString lastStored() { return textAfterHandle(callsOf(50).last()); }
  static QStringList keysOf(const StateOutbox& outbox) {
    QStringList keys;
    for (const KorbEintrag& e : outbox.entries()) keys.append(e.itemKey);
    return keys;
  }

  DizSpiegel m_handle;
  bool m_open = true;
};

// The pieces join into one JSON array. The times 10 and 20 are older than those the tests queue
// with, so the stored entries come first. "ziel" is room, type and state key joined by "|".
const char* const kTwoStored =
    R"([{"ziel":"!r|com.diz.todo|a","raum":"!r","typ":"com.diz.todo","schluessel":"a","inhalt":{"v":"a"},"erstellt":10},)"
    R"({"ziel":"!r|com.diz.todo|b","raum":"!r","typ":"com.diz.todo","schluessel":"b","inhalt":{"v":"b"},"erstellt":20}])";

TEST_F(OutboxStore, WithoutHandleNothingIsReadOrWrittenAndALaterLoadDoesTheRealRead) {
  m_open = false;
  auto outbox = makeOutbox();
  runTask(outbox->reload());
  EXPECT_FALSE(outbox->isLoaded()) << "no store was read, so the outbox is not loaded";
  // Queueing tries to load too, but without a handle it can neither read nor write. The entry is
  // kept in memory until a load succeeds.
  enqueue(*outbox, "c", 30);
  EXPECT_EQ(callCountOf(49), 0);
  EXPECT_EQ(callCountOf(50), 0) << "nothing may be written before the stored entries were read";
  EXPECT_EQ(keysOf(*outbox), QStringList{s("!r|com.diz.todo|c")}) << "the queued write still reads back";

  m_open = true;
  theDouble().script(49, okText(s(kTwoStored)));
  // The reload needs a write reply as well, because merging "c" gives a list the store does not
  // hold yet.
  theDouble().script(50, okUnit());
  runTask(outbox->reload());
  EXPECT_TRUE(outbox->isLoaded());
  EXPECT_EQ(callCountOf(49), 1);
  // Sorted by created time: 10 and 20 from the store, then 30 from memory.
  EXPECT_EQ(keysOf(*outbox), (QStringList{s("!r|com.diz.todo|a"), s("!r|com.diz.todo|b"), s("!r|com.diz.todo|c")}));
  // The write queued before the read is stored together with what was read.
  ASSERT_EQ(callCountOf(50), 1);
  EXPECT_EQ(Json::parse(lastStored().toStdString()).size(), 3u);

  // No further read reply is scripted; a loaded outbox must answer without asking the store.
  runTask(outbox->reload());
  EXPECT_EQ(callCountOf(49), 1) << "read at most once";
}

TEST_F(OutboxStore, AWriteDuringTheReadIsMergedWithWhatTheReadBrings) {
  auto outbox = makeOutbox();
  // Held so that the read is still open when the write is queued.
  theDouble().setHold(1);
  theDouble().script(49, okText(s(kTwoStored)));
  QCoro::Task<void> reload = outbox->reload();
  // Started, not awaited: it needs the loaded entries first and so waits for the read that
  // reload() began.
  QCoro::Task<void> write = outbox->enqueue(std::nullopt, Json::parse(R"({"v":"new"})"), 40, s("!r"), s("b"),
                                            std::nullopt, s("com.diz.todo"));
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  EXPECT_EQ(callCountOf(49), 1) << "the second caller shares the read under way";
  // The hold ends before the release, so only the read was held and the store writes that follow
  // run through. Two write replies are ready, but the test does not fix how many are used.
  theDouble().setHold(0);
  theDouble().script(50, okUnit());
  theDouble().script(50, okUnit());
  theDouble().release(0);
  runTask(std::move(reload));
  runTask(std::move(write));

  // Stored and queued "b" have the same item key and become one entry. It keeps its place after
  // "a", and that is why index 1 is checked below.
  EXPECT_EQ(keysOf(*outbox), (QStringList{s("!r|com.diz.todo|a"), s("!r|com.diz.todo|b")}));
  EXPECT_EQ(outbox->entry(s("!r|com.diz.todo|b"))->content, Json::parse(R"({"v":"new"})"))
      << "the newer queued content wins over the stored one";
  const Json stored = Json::parse(lastStored().toStdString());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]["inhalt"], Json::parse(R"({"v":"new"})"));
}

TEST_F(OutboxStore, AWriteQueuedBeforeTheReadKeepsTheStoredFirstBaseRingAndCreatedTime) {
  m_open = false;
  auto outbox = makeOutbox();
  // Queued while the mirror is closed, so the outbox cannot know yet that the store already has an
  // entry with another base for this key.
  runTask(outbox->enqueue(Json::parse(R"({"v":"later base"})"), Json::parse(R"({"v":"new"})"), 40, s("!r"), s("b"),
                          std::nullopt, s("com.diz.todo")));
  m_open = true;
  theDouble().script(
      49, okText(s(R"([{"ziel":"!r|com.diz.todo|b","raum":"!r","typ":"com.diz.todo","schluessel":"b",)"
                   R"("inhalt":{"v":"old"},"ausgang":{"v":"first base"},"schluesselraum":"!r#s","erstellt":20,)"
                   R"("fehler":"M_FORBIDDEN"}])")));
  theDouble().script(50, okUnit());
  runTask(outbox->reload());

  // Content and version 40 come from the new write; base, ring and created time 20 come from the
  // store. Error and conflict stay unset, since the stored refusal was about the old content.
  KorbEintrag expected;
  expected.itemKey = s("!r|com.diz.todo|b");
  expected.roomId = s("!r");
  expected.type = s("com.diz.todo");
  expected.stateKey = s("b");
  expected.content = Json::parse(R"({"v":"new"})");
  expected.base = Json::parse(R"({"v":"first base"})");
  expected.ringId = s("!r#s");
  expected.created = 20;
  expected.version = 40;
  ASSERT_NE(outbox->entry(expected.itemKey), nullptr);
  EXPECT_EQ(*outbox->entry(expected.itemKey), expected)
      << "as if queued again: the newer content and version, the stored first base, ring and time";
  // Compares the exact text, so a change in field order or an extra field would show here too.
  EXPECT_EQ(lastStored().toStdString(), "[" + storedText(expected) + "]");
}

TEST_F(OutboxStore, RestartKeepsEverythingQueuedInTheSameStoredBytes) {
  auto first = makeOutbox();
  theDouble().script(49, okText(QString()));
  // One reply each for the two enqueues and the conflict mark. No reload is called, so the first
  // enqueue also does the read.
  for (int i = 0; i < 3; ++i) theDouble().script(50, okUnit());
  runTask(first->enqueue(Json::parse(R"({"v":0})"), Json::parse(R"({"v":1})"), 100, s("!r"), s("a"), s("!space#s"),
                         s("com.diz.todo")));
  enqueue(*first, "b", 200);
  runTask(first->markConflict(s("!r|com.diz.todo|b"), Json::parse(R"({"v":"theirs"})")));
  // Taken after the conflict mark, so base, ring and the server's content are all part of what has
  // to survive.
  const QString stored = lastStored();

  auto second = makeOutbox();
  theDouble().script(49, okText(stored));
  runTask(second->reload());
  EXPECT_EQ(second->entries(), first->entries());
  // The text built from the read entries must equal the stored one byte for byte; a difference
  // would mean that something is lost or altered at each restart.
  EXPECT_EQ(second->store().storedArrayText(), stored.toStdString());
  EXPECT_EQ(callCountOf(50), 3) << "a read with nothing new does not write";
}

TEST_F(OutboxStore, OneMalformedEntryIsSkippedWithALogLineAndTheRestIsKept) {
  // Elements are counted from 0 in the log. Number 1 has a number as ring, number 2 has no
  // content, number 3 is a plain string. Numbers 0 and 5 share the key "a".
  const char* stored =
      R"([{"ziel":"!r|t|a","raum":"!r","typ":"t","schluessel":"a","inhalt":{},"erstellt":1},)"
      R"({"ziel":"!r|t|b","raum":"!r","typ":"t","schluessel":"b","inhalt":{},"schluesselraum":7},)"
      R"({"ziel":"!r|t|c","raum":"!r","typ":"t","schluessel":"c"},)"
      R"("kein Objekt",)"
      R"({"ziel":"!r|t|d","raum":"!r","typ":"t","schluessel":"d","inhalt":{"v":1},"erstellt":2},)"
      R"({"ziel":"!r|t|a","raum":"!r","typ":"t","schluessel":"a","inhalt":{"v":"later"},"erstellt":3}])";
  auto outbox = makeOutbox();
  theDouble().script(49, okText(s(stored)));
  runTask(outbox->reload());
  EXPECT_TRUE(outbox->isLoaded());
  // The later "a" replaces the earlier one with its created time as well, so it has time 3 and
  // sorts after "d" with 2. Queueing again would have kept the first time.
  EXPECT_EQ(keysOf(*outbox), (QStringList{s("!r|t|d"), s("!r|t|a")}));
  EXPECT_EQ(outbox->entry(s("!r|t|a"))->content, Json::parse(R"({"v":"later"})")) << "a later duplicate replaces";
  EXPECT_EQ(m_devLog.linesWithTag(s("Korb")),
            (QStringList{s("[Korb] Eintrag 1 übersprungen: \"schluesselraum\" ist kein Text"),
                         s("[Korb] Eintrag 2 übersprungen: \"inhalt\" fehlt oder ist kein Objekt"),
                         s("[Korb] Eintrag 3 übersprungen: kein Objekt")}));
}

TEST_F(OutboxStore, ASkippedElementStaysInTheStoredTextWhenTheRestIsWrittenAgain) {
  // Two elements the outbox cannot use, kept apart from the entries but carried along in each
  // rewrite.
  const char* wrongRing = R"({"ziel":"!r|t|b","raum":"!r","typ":"t","schluessel":"b","inhalt":{},"schluesselraum":7})";
  const QString stored = s(R"([{"ziel":"!r|t|a","raum":"!r","typ":"t","schluessel":"a","inhalt":{},"erstellt":1},)") +
                         s(wrongRing) + s(R"(,"kein Objekt"])");
  auto outbox = makeOutbox();
  theDouble().script(49, okText(stored));
  runTask(outbox->reload());
  EXPECT_EQ(keysOf(*outbox), QStringList{s("!r|t|a")});

  theDouble().script(50, okUnit());
  enqueue(*outbox, "c", 30);
  // The usable entries come first, "a" and the new "c", then the skipped elements in their old
  // order. Hence four elements with the odd ones at 2 and 3.
  const Json written = Json::parse(lastStored().toStdString());
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[2], Json::parse(wrongRing)) << "what could not be read is not written over";
  EXPECT_EQ(written[3], "kein Objekt");

  auto next = makeOutbox();
  theDouble().script(49, okText(lastStored()));
  runTask(next->reload());
  EXPECT_EQ(keysOf(*next), (QStringList{s("!r|t|a"), s("!r|com.diz.todo|c")}));
  // Reading and building the text again must not drop or double the skipped elements, otherwise
  // they would change with each restart.
  EXPECT_EQ(next->store().storedArrayText(), lastStored().toStdString());
}

TEST_F(OutboxStore, AnUnreadableTextIsLoggedAndReadsAsEmpty) {
  struct Case {
    const char* text;
    bool logged;
  };
  // Empty text is an ordinary new store and logs nothing. An object instead of an array and a
  // cut-off text are both reported.
  for (const Case& c : {Case{"", false}, Case{"{\"ziel\":1}", true}, Case{"[{\"ziel\"", true}}) {
    // The log lines are counted per case, so each case needs a fresh environment.
    resetEnvironment();
    auto outbox = makeOutbox();
    theDouble().script(49, okText(s(c.text)));
    runTask(outbox->reload());
    // Text that cannot be parsed still counts as read, because another attempt would bring the
    // same text. A read that fails with an error leaves the outbox unloaded instead.
    EXPECT_TRUE(outbox->isLoaded()) << c.text;
    EXPECT_TRUE(outbox->entries().isEmpty()) << c.text;
    EXPECT_EQ(m_devLog.linesWithTag(s("Korb")).size(), c.logged ? 1 : 0) << c.text;
    if (c.logged) {
      EXPECT_TRUE(m_devLog.linesWithTag(s("Korb")).first().startsWith(s("[Korb] nicht lesbar: ")));
    }
  }
}

TEST_F(OutboxStore, AnUnreadableStoredTextIsNeverWrittenOverWhileNewWritesStayInMemory) {
  struct Case {
    const char* name;
    const char* text;
  };
  // "7" is valid JSON, so checking only for parse errors would not be enough: whatever is not an
  // array has to block writing.
  const Case cases[] = {{"no JSON", R"([{"ziel")"}, {"an object", R"({"ziel":1})"}, {"a number", "7"}};
  for (const Case& c : cases) {
    resetEnvironment();
    auto outbox = makeOutbox();
    theDouble().script(49, okText(s(c.text)));
    runTask(outbox->reload());
    const QStringList logged = m_devLog.linesWithTag(s("Korb"));
    ASSERT_EQ(logged.size(), 1) << c.name;
    EXPECT_TRUE(logged[0].startsWith(s("[Korb] nicht lesbar: "))) << c.name;

    // Replies are ready although no write is expected. A wrong write would then succeed and show
    // up in the count, not as an unrelated error.
    for (int i = 0; i < 3; ++i) theDouble().script(50, okUnit());
    enqueue(*outbox, "a", 30);
    enqueue(*outbox, "b", 40);
    // Version 40 is the one "b" was queued with, so it is removed, but in memory only.
    runTask(outbox->remove(s("!r|com.diz.todo|b"), 40));
    runTask(outbox->flush());
    EXPECT_EQ(callCountOf(50), 0) << c.name << ": the stored text stays as it is";
    EXPECT_EQ(callCountOf(49), 1) << c.name << ": and is not read again at every change";
    EXPECT_EQ(keysOf(*outbox), QStringList{s("!r|com.diz.todo|a")}) << c.name << ": new writes live in memory";

    // Sign-out discards everything, the unreadable text too.
    runTask(outbox->clear());
    // The first write this outbox makes. Clearing ends the protection of the unreadable text,
    // because the user's data must not stay behind.
    ASSERT_EQ(callCountOf(50), 1) << c.name;
    EXPECT_EQ(lastStored(), s("[]")) << c.name;
  }
}

TEST_F(OutboxStore, AFailedReadLeavesItUnloadedSoNothingStoredIsOverwritten) {
  auto outbox = makeOutbox();
  // The native call itself fails, so nothing is known about the store. reload() logs this and does
  // not throw.
  theDouble().script(49, nativeError(s("store busy")));
  runTask(outbox->reload());
  EXPECT_FALSE(outbox->isLoaded());
  EXPECT_EQ(m_devLog.linesWithTag(s("Korb")), QStringList{s("[Korb] nicht lesbar: store busy")});

  // The next change reads again before it writes, and keeps what was stored.
  theDouble().script(49, okText(s(kTwoStored)));
  theDouble().script(50, okUnit());
  enqueue(*outbox, "c", 30);
  // The failed read and the one the enqueue started. Had the enqueue written without reading, the
  // stored "a" and "b" would be lost.
  EXPECT_EQ(callCountOf(49), 2);
  EXPECT_EQ(Json::parse(lastStored().toStdString()).size(), 3u);
}

TEST_F(OutboxStore, WritesFollowEachOtherAndTheLastOneHoldsEverything) {
  auto outbox = makeOutbox();
  theDouble().script(49, okText(QString()));
  // Loaded before the hold is set, so that only store writes are held from here on.
  runTask(outbox->reload());
  theDouble().setHold(1);
  for (int i = 0; i < 3; ++i) theDouble().script(50, okUnit());
  std::vector<QCoro::Task<void>> writes;
  for (const char* key : {"a", "b", "c"}) {
    // All three are started without waiting. The first begins its write, the other two change the
    // list in memory and have to wait.
    writes.push_back(outbox->enqueue(std::nullopt, Json::object(), 1, s("!r"), s(key), std::nullopt, s("t")));
  }
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  EXPECT_EQ(callCountOf(50), 1) << "a second write waits for the one under way";
  // The hold stays on, so the next store write is caught as well and the test can be sure that it
  // began only after the first had ended.
  theDouble().release(0);
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  theDouble().setHold(0);
  theDouble().release(0);
  for (auto& w : writes) runTask(std::move(w));
  // "a" went out first; "b" and "c" were both in memory when the second rewrite began, so one
  // write saves both and a third is not needed.
  EXPECT_EQ(callCountOf(50), 2) << "the waiting writes share one rewrite";
  EXPECT_EQ(Json::parse(lastStored().toStdString()).size(), 3u);
}

TEST_F(OutboxStore, AFailedWriteReachesTheCallerAndTheNextChangeWritesAgain) {
  auto outbox = makeOutbox();
  theDouble().script(49, okText(QString()));
  theDouble().script(50, nativeError(s("disk full")));
  // Only saving failed. The entry stays in memory and is marked as unsaved, so the flush below can
  // write it without queueing it again.
  EXPECT_THROW(enqueue(*outbox, "a", 1), diz::bridge::NativeError);
  EXPECT_TRUE(outbox->store().hasUnsavedChanges());
  theDouble().script(50, okUnit());
  runTask(outbox->flush());
  EXPECT_EQ(Json::parse(lastStored().toStdString()).size(), 1u);
  EXPECT_FALSE(outbox->store().hasUnsavedChanges());
}

TEST_F(OutboxStore, ClearEmptiesTheStoreEvenBeforeItWasRead) {
  m_open = false;
  auto outbox = makeOutbox();
  enqueue(*outbox, "a", 1);
  // The store cannot be reached yet, so the outbox has to remember the clearing and carry it out
  // at the next load.
  runTask(outbox->clear());
  m_open = true;
  theDouble().script(49, okText(s(kTwoStored)));
  theDouble().script(50, okUnit());
  // If clearing only emptied the memory, this load would bring back the two stored entries of the
  // user who signed out.
  runTask(outbox->reload());
  EXPECT_TRUE(outbox->entries().isEmpty()) << "sign-out cleared what was stored, too";
  EXPECT_EQ(lastStored(), s("[]"));
}

}  // namespace
