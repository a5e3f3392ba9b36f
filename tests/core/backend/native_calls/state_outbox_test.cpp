// The outbox's own rules: queueing the same item again, removing by version, marking,
// retrying, keeping the own version after a conflict, and its change signal.

#include "native_test_env.h"

#include "backend/outbox/state_outbox.h"
#include "run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSpiegel;
using diz::testing::runTask;

namespace {

// Item key of the entry that enqueue("a", ...) makes with its default room and type.
const QString kKey = QStringLiteral("!r|com.diz.todo|a");

// Fixture with an outbox that is already loaded and empty, so the tests see only the effect of
// their own changes.
class Outbox : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    m_handle = openMirror();
    m_outbox = std::make_unique<StateOutbox>([this] { return std::optional<DizSpiegel>(m_handle); });
    theDouble().script(49, okText(QString()));
    runTask(m_outbox->reload());
    // Every change writes the store; the double answers each write.
    for (int i = 0; i < 20; ++i) theDouble().script(50, okUnit());
  }

  // The ring is the same in each call, so a test that needs another one calls the outbox directly.
  void enqueue(const char* stateKey, qint64 time, const char* content, std::optional<Json> base = std::nullopt,
               const char* type = "com.diz.todo", const char* room = "!r") {
    runTask(m_outbox->enqueue(std::move(base), Json::parse(content), time, s(room), s(stateKey), s("!r#s"), s(type)));
  }
  // Looks the entry up anew at each call, so no test holds on to one across a change. ASSERT_NE
  // cannot be used in a function that returns a value; the empty static entry lets the test go on
  // and fail without reading through a null pointer.
  const KorbEintrag& entry() {
    const KorbEintrag* e = m_outbox->entry(kKey);
    EXPECT_NE(e, nullptr);
    static const KorbEintrag none;
    return e ? *e : none;
  }

  DizSpiegel m_handle;
  std::unique_ptr<StateOutbox> m_outbox;
};

TEST_F(Outbox, QueueingTheSameItemAgainKeepsTheFirstBaseRingAndCreatedTime) {
  enqueue("a", 100, R"({"v":1})", Json::parse(R"({"v":0})"));
  runTask(m_outbox->markConflict(kKey, Json::parse(R"({"v":"x"})")));
  runTask(m_outbox->markFailed(kKey, s("M_FORBIDDEN")));
  // Differs from the first call in base, content, time and ring. Only the content and the time, as
  // version, may get through: the first base is still the server state the user's changes began
  // from.
  runTask(m_outbox->enqueue(Json::parse(R"({"v":"other base"})"), Json::parse(R"({"v":2})"), 250, s("!r"), s("a"),
                            s("!other#ring"), s("com.diz.todo")));
  EXPECT_EQ(m_outbox->entries().size(), 1);
  EXPECT_EQ(entry().content, Json::parse(R"({"v":2})"));
  EXPECT_EQ(entry().base, Json::parse(R"({"v":0})"));
  EXPECT_EQ(entry().ringId, s("!r#s"));
  EXPECT_EQ(entry().created, 100);
  EXPECT_EQ(entry().version, 250);
  EXPECT_TRUE(entry().isClean()) << "a new content clears conflict and error";
}

TEST_F(Outbox, RemoveKeepsAnEntryQueuedAgainAfterTheVersionThatWentOut) {
  struct Case {
    const char* name;
    std::optional<qint64> version;
    bool removed;
  };
  // The entry is queued at 100 and again at 200, so its version is 200. It stays only if the
  // version that went out is lower, as with 150; without a version it is removed in any case.
  const Case cases[] = {
      {"older version", 150, false},
      {"same version", 200, true},
      {"newer version", 300, true},
      {"no version", std::nullopt, true},
  };
  for (const Case& c : cases) {
    // The check below compares the whole log, so lines from earlier cases must be gone.
    m_devLog.clear();
    enqueue("a", 100, R"({"v":1})");
    enqueue("a", 200, R"({"v":2})");
    runTask(m_outbox->remove(kKey, c.version));
    EXPECT_EQ(m_outbox->entry(kKey) == nullptr, c.removed) << c.name;
    if (!c.removed) {
      EXPECT_EQ(m_devLog.lines(), QStringList{s("[Ausgangskorb] !r|com.diz.todo|a bleibt liegen — im Korb ist eine "
                                                "jüngere Fassung als die, die hinausging")})
          << c.name;
      // Clears the entry that stayed, so the next case starts with a new one.
      runTask(m_outbox->remove(kKey));
    }
  }
}

TEST_F(Outbox, MarksRetryAndKeepOwnVersion) {
  enqueue("a", 100, R"({"mine":1})", Json::parse(R"({"v":0})"));
  runTask(m_outbox->markFailed(kKey, s("M_FORBIDDEN")));
  EXPECT_EQ(entry().toText(), s("KorbEintrag(!r|com.diz.todo|a, abgelehnt)"));
  runTask(m_outbox->retry(kKey));
  EXPECT_TRUE(entry().isClean());

  runTask(m_outbox->markConflict(kKey, Json::parse(R"({"theirs":1})")));
  EXPECT_EQ(entry().toText(), s("KorbEintrag(!r|com.diz.todo|a, Konflikt)"));
  // A conflict needs a decision between two versions, so simply trying again must leave it in
  // place.
  runTask(m_outbox->retry(kKey));
  EXPECT_TRUE(entry().foreign.has_value()) << "retry only clears an error";

  // Queueing again removes the conflict mark and raises the version to 300, hence the conflict is
  // marked a second time.
  enqueue("a", 300, R"({"mine":2})");
  runTask(m_outbox->markConflict(kKey, Json::parse(R"({"theirs":1})")));
  runTask(m_outbox->keepOwnVersion(kKey));
  EXPECT_TRUE(entry().isClean());
  EXPECT_EQ(entry().base, Json::parse(R"({"theirs":1})")) << "the server's version is the new base";
  EXPECT_EQ(entry().content, Json::parse(R"({"mine":2})"));
  EXPECT_EQ(entry().ringId, s("!r#s"));
  EXPECT_EQ(entry().created, 100);
  // The version equals the created time 100 again, although the last queueing had set it to 300.
  EXPECT_EQ(entry().version, 100);
}

TEST_F(Outbox, UnknownKeysChangeNothing) {
  QSignalSpy spy(m_outbox.get(), &StateOutbox::changes);
  // SetUp or earlier steps may have written already, so only the difference counts.
  const int writes = callCountOf(50);
  runTask(m_outbox->markFailed(kKey, s("x")));
  runTask(m_outbox->markConflict(kKey, Json::object()));
  runTask(m_outbox->retry(kKey));
  runTask(m_outbox->keepOwnVersion(kKey));
  runTask(m_outbox->remove(kKey));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(callCountOf(50), writes);
  EXPECT_TRUE(m_outbox->entries().isEmpty());
}

TEST_F(Outbox, EveryChangeIsWrittenAndSignalled) {
  QSignalSpy spy(m_outbox.get(), &StateOutbox::changes);
  const int writes = callCountOf(50);
  enqueue("a", 100, R"({"v":1})");
  runTask(m_outbox->markFailed(kKey, s("x")));
  runTask(m_outbox->retry(kKey));
  runTask(m_outbox->remove(kKey));
  // Queue, mark, retry and remove give one signal and one write each. Every call is awaited before
  // the next, so no writes are merged.
  EXPECT_EQ(spy.count(), 4);
  EXPECT_EQ(callCountOf(50), writes + 4);
  EXPECT_EQ(textAfterHandle(callsOf(50).last()), s("[]"));
}

TEST_F(Outbox, EntriesOldestFirstAndCleanContentsByRoomAndType) {
  // Queued out of order on purpose: the times 50, 100, 200 and 300 decide the order, not the
  // calls.
  enqueue("late", 300, R"({"v":3})");
  enqueue("early", 100, R"({"v":1})");
  enqueue("other", 200, R"({"v":2})", std::nullopt, "com.diz.poll");
  enqueue("elsewhere", 50, R"({"v":0})", std::nullopt, "com.diz.todo", "!s");
  runTask(m_outbox->markFailed(s("!r|com.diz.todo|late"), s("M_FORBIDDEN")));
  QStringList order;
  for (const KorbEintrag& e : m_outbox->entries()) order.append(e.stateKey);
  EXPECT_EQ(order, (QStringList{s("elsewhere"), s("early"), s("other"), s("late")}));
  // "elsewhere" drops out by its room, "other" by its type and "late" by its error, which leaves
  // "early".
  const StateContentMap todo = m_outbox->cleanContentsOf(s("!r"), s("com.diz.todo"));
  EXPECT_EQ(todo.keys(), QStringList{s("early")}) << "entries with an error do not count";
}

}  // namespace
