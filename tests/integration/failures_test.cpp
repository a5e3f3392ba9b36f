// Failures through the real bridge and the real native library: server errors, an expired token,
// aborting a long poll, and a server whose certificate the mirror must not trust. A sync that
// times out: time_outs_test.cpp.

#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_ca.h"
#include "test_homeserver.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using bridge::NativeError;
using namespace std::chrono_literals;

// Each test makes bridge calls fail against a running homeserver and judges the failure by the
// text of the NativeError that comes out. The helpers below turn one bridge call each into a task.
// The tests keep those calls in tables, run the failing one through failureText and then show that
// the mirror, or the other account, still works. Failures are armed on the fake server, caused by
// a real logout or abort, or come from a wrong root certificate.
const std::string kSyncPath = "/_matrix/client/v3/sync";
const std::string kRoomsPath = "/_matrix/client/v3/rooms/";

// Dereferences without a check: fake() of the test homeserver can be null, so a test calls
// DIZ_REQUIRE_FAKE_HOMESERVER before it gets here.
FakeHomeserver& fake() { return *TestHomeserver::instance().fake(); }

// Takes the state key by value because the coroutine may still need it after the caller's
// temporary is gone. The pair is only referenced and must outlive the task.
QCoro::Task<void> writeBoard(const RoomPair& pair, QString stateKey) {
  co_await bridge::nativeWriteState(pair.a.session(), pair.roomId, QStringLiteral("com.diz.kanban.board"), stateKey,
                                    QStringLiteral(R"({"titel":"Planung"})"));
}

// The event type is part of the request path, so a test can make one type fail while another gets
// through.
QCoro::Task<void> sendEvent(const RoomPair& pair, QString type) {
  co_await bridge::nativeSendEvent(pair.a.mirror(), pair.roomId, type,
                                   QStringLiteral(R"({"msgtype":"m.text","body":"Hallo"})"));
}

// Drops the sync result, so the account's since token does not move here and a second call asks
// from the same point again.
QCoro::Task<void> catchUp(NativeAccount& account) {
  co_await bridge::nativeCatchUp(account.mirror(), account.since(), 0);
}

TEST(Failures, AServerErrorGivesANativeErrorAndTheNextCallWorksAgain) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  RoomPair pair = RoomPair::make();
  const std::string room = kRoomsPath + s(pair.roomId);
  struct Case {
    const char* name;
    std::string failingPath;
    int failures;  // sends and state writes retry transient failures inside the core
    int status;
    std::string body;
    // Held as a function because a QCoro task starts running when it is created. A task stored in
    // the table would send its request before failNext has armed the failure.
    std::function<QCoro::Task<void>()> failing;
    // Must not meet a failure that is still armed. The sync cases arm one and repeat the same
    // path; the write and the send arm 10, of which some may be left, so they go on with another
    // state key or event type.
    std::function<QCoro::Task<void>()> next;
    // Every part has to occur in the text. The proxy's HTML answer carries no errcode, so that
    // case can only look for its status.
    std::vector<std::string> textHas;
  };
  const std::vector<Case> cases = {
      {"sync, 500 with a Matrix body",
       kSyncPath,
       1,
       500,
       R"({"errcode":"M_UNKNOWN","error":"kaputt"})",
       [&] { return catchUp(pair.a); },
       [&] { return catchUp(pair.a); },
       {"500", "M_UNKNOWN"}},
      {"sync, 502 from a proxy",
       kSyncPath,
       1,
       502,
       "<html><body>Bad Gateway</body></html>",
       [&] { return catchUp(pair.a); },
       [&] { return catchUp(pair.a); },
       {"502"}},
      {"sync, 429",
       kSyncPath,
       1,
       429,
       R"({"errcode":"M_LIMIT_EXCEEDED","error":"langsam"})",
       [&] { return catchUp(pair.a); },
       [&] { return catchUp(pair.a); },
       {"M_LIMIT_EXCEEDED", "DIZ_ERRCODE=M_LIMIT_EXCEEDED"}},
      {"state write, 503",
       room + "/state/com.diz.kanban.board/board_kaputt",
       10,
       503,
       R"({"errcode":"M_UNKNOWN","error":"überlastet"})",
       [&] { return writeBoard(pair, QStringLiteral("board_kaputt")); },
       [&] { return writeBoard(pair, QStringLiteral("board_heil")); },
       {"503"}},
      {"send, 500",
       room + "/send/com.diz.test.kaputt",
       10,
       500,
       R"({"errcode":"M_UNKNOWN","error":"kaputt"})",
       [&] { return sendEvent(pair, QStringLiteral("com.diz.test.kaputt")); },
       [&] { return sendEvent(pair, QStringLiteral("m.room.message")); },
       {"500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().failNext(c.failingPath, c.status, c.body, c.failures);
    const QString text = failureText<NativeError>(c.failing());
    for (const std::string& part : c.textHas) EXPECT_TRUE(text.contains(q(part))) << s(text);
    EXPECT_FALSE(text.contains(q(pair.a.token())));
    runTask(c.next());
  }
}

TEST(Failures, AnExpiredTokenGivesAnErrorTextWithM_UNKNOWN_TOKEN) {
  // The logout goes out as a plain HTTP request beside the native core, so the core learns that
  // its token is dead only from the answer to its next call.
  RoomPair pair = RoomPair::make();
  // The session ends on the server, as when the device is signed out elsewhere.
  MatrixHttp(TestHomeserver::instance()).callOk("POST", "/_matrix/client/v3/logout", Json::object(), pair.a.token());
  struct Case {
    const char* name;
    std::function<QCoro::Task<void>()> call;
  };
  // Covers the session as well as the mirror, since both make requests with the token that has
  // ended.
  const Case cases[] = {
      {"sync", [&] { return catchUp(pair.a); }},
      {"state write on the session", [&] { return writeBoard(pair, QStringLiteral("board_1")); }},
      {"send on the mirror", [&] { return sendEvent(pair, QStringLiteral("m.room.message")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = failureText<NativeError>(c.call());
    EXPECT_TRUE(text.contains(QStringLiteral("M_UNKNOWN_TOKEN"))) << s(text);
    EXPECT_FALSE(text.contains(q(pair.a.token())));
  }
  // Only Anna's tokens are gone.
  runTask(catchUp(pair.b));
}

TEST(Failures, AbortEndsALongPollAtOnceAndTheNextCycleWorks) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  // A sync answers as soon as there is something new. What is still pending has to be fetched
  // first, or the long poll would return by itself before the abort.
  anna.syncPastOwnKeys();

  FakeHomeserver* const counting = TestHomeserver::instance().fake();
  // The cycles above have already been counted, so the wait below looks for a rise over this
  // number and not for a first request.
  const int before = counting ? counting->requestCount("GET", kSyncPath) : 0;
  bool done = false;
  QString failure;
  // Captures nothing and takes references as parameters: the closure is a temporary that is gone
  // after this statement, while the coroutine is still suspended in the poll.
  auto poll = [](NativeAccount& account, bool& finished, QString& text) -> QCoro::Task<void> {
    try {
      co_await bridge::nativeCatchUp(account.mirror(), account.since(), 30);
      text = QStringLiteral("the long poll answered instead of being aborted");
    } catch (const NativeError& e) {
      text = e.message();
    }
    // Set last, so whoever sees it true can read the finished text. Another exception type would
    // skip it, and the wait below would run out.
    finished = true;
  }(anna, done, failure);
  // The poll is waiting at the server. A real server cannot be asked, so the wake-up may come
  // before the request goes out there: the core keeps it for the cycle that starts next.
  if (counting) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return counting->requestCount("GET", kSyncPath) > before; }, 10000));
  }
  // Proves that the poll is still open. Otherwise the abort would have nothing to end.
  ASSERT_FALSE(done);

  QElapsedTimer sinceAbort;
  sinceAbort.start();
  runTask(bridge::nativeAbortCatchUp(anna.mirror()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
  // Stricter than the wait above: a poll that ends 5 seconds after the abort passes the wait of
  // 10000 ms but fails here.
  EXPECT_LT(sinceAbort.elapsed(), 3000);
  EXPECT_TRUE(failure.contains(QStringLiteral("Abgleich abgebrochen (Weckruf)"))) << s(failure);

  // The abort does not stick to the mirror.
  const bridge::SyncResult next = anna.sync(0);
  EXPECT_FALSE(next.nextBatch.isEmpty());
}

TEST(Failures, AMirrorTrustsOnlyTheRootCertificatesItIsGiven) {
  const std::string& url = TestHomeserver::instance().baseUrl();
  // Without TLS no certificate is ever checked, so there would be nothing to test.
  if (url.rfind("https://", 0) != 0) GTEST_SKIP() << "the server speaks plain http";
  NativeAccount anna = NativeAccount::registerNew("anna");
  ensureNativeBridge();
  const QList<QString> foreignRoots = {q(TestCa::make().caPem())};
  QTemporaryDir dir;
  // Opening and syncing share one lambda, so the refusal counts whichever of the two reaches the
  // server first.
  const QString text = failureText<NativeError>([&] {
    const bridge::DizSpiegel mirror = runTask(bridge::openMirrorAfterLogin(
        q(url), QString(), QString(), QString(), foreignRoots, dir.filePath(QStringLiteral("store")), randomStoreKey(),
        anna.userId(), q(anna.credentials().deviceId), q(anna.token())));
    runTask(bridge::nativeCatchUp(mirror, std::nullopt, 0), 60000);
  });
  // A network error means the connection itself was refused; an errcode from the server would show
  // that the mirror had talked to it.
  EXPECT_TRUE(text.contains(QStringLiteral("Netzwerkfehler"))) << s(text);
  EXPECT_FALSE(text.contains(q(anna.token())));
}

}  // namespace
}  // namespace diz::testing
