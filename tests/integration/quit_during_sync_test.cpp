// A client that quits while its sync's long poll is held ends cleanly: the library's workers are
// stopped as the application object goes, before the process's statics are destroyed, and the
// held poll is aborted rather than waited out.
//
// The quitting client is this binary started again with "--quitter"; it reads its task as one
// JSON line from its input and then one command a line, and reports each step on its output.
// Its exit handler, made after the library started but before it parsed any answer, runs after
// the statics made later are gone (the JSON parser's parts among them) and before the library's
// own exit handler: it reports whether the library still serves calls then, and lets the server
// answer the held poll there, as a real server may at any moment of a quit.

#include "bridge/operations.h"
#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace diz::testing {
namespace {

constexpr const char* kSyncPath = "/_matrix/client/v3/sync";
// Far longer than the quit may take: a quit that waited for the poll's end would be seen.
constexpr int kHeldPollSeconds = 120;
constexpr int kStepLimitMs = 30000;

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One line of the input without its line end; empty at its end. C's streams, since the exit
// handler reads too.
std::string readLine() {
  std::string line;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, stdin)) {
    line += chunk;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      break;
    }
  }
  return line;
}

// The quitter's mirror for the exit handler's question; never released.
const bridge::DizSpiegel* g_probeMirror = nullptr;

// Whether the library still answers calls: a stopped one answers none.
bool libraryServes() {
  try {
    static_cast<void>(bridge::nativeUploadProgress(*g_probeMirror, QStringLiteral("keine")));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void answerHeldPollAtExit() {
  if (!g_probeMirror) return;  // ended before the poll
  say(libraryServes() ? "exiting, the library still running" : "exiting");
  // The parent answers "answered" once the server sent the held poll's answer.
  static_cast<void>(readLine());
}

int runQuitter() {
  const Json task = Json::parse(readLine(), nullptr, false);
  if (task.is_discarded()) return 2;
  const auto text = [&](const char* key) { return task.at(key).get<std::string>(); };
  ensureNativeBridge();
  std::atexit(&answerHeldPollAtExit);
  {
    NativeAccount account(Credentials{text("user_id"), text("device_id"), text("access_token"), {}});
    account.openMirrorIn(q(text("store_dir")), q(text("store_key")));
    account.syncPastOwnKeys();
    g_probeMirror = new bridge::DizSpiegel(account.mirror());
    if (!libraryServes()) return 4;
    say("synced");
    if (readLine() != "poll") return 2;
    const StartedTask<bridge::SyncResult> held(
        bridge::nativeCatchUp(account.mirror(), account.since(), kHeldPollSeconds));
    say("polling");
    if (readLine() != "quit") return 2;
    // The poll must still be held as main returns.
    if (held.done()) return 3;
  }
  return 0;
}

// The lines the quitter writes, one at a time.
class QuitterOutput {
 public:
  explicit QuitterOutput(QProcess& process)
      : m_process(process), m_ready(&process, &QProcess::readyReadStandardOutput) {}

  // The next line; empty when none came within kStepLimitMs or the process ended first.
  std::string next() {
    for (;;) {
      if (const qsizetype end = m_pending.indexOf('\n'); end >= 0) {
        std::string line = m_pending.left(end).toStdString();
        m_pending.remove(0, end + 1);
        return line;
      }
      if (m_process.bytesAvailable() == 0 &&
          (m_process.state() == QProcess::NotRunning || !m_ready.wait(kStepLimitMs)) &&
          m_process.bytesAvailable() == 0) {
        return {};
      }
      m_pending += m_process.readAllStandardOutput();
    }
  }

 private:
  QProcess& m_process;
  QSignalSpy m_ready;
  QByteArray m_pending;
};

TEST(QuitDuringSync, MainReturnsWhileTheLongPollIsHeldAndTheProcessEndsCleanly) {
  DIZ_REQUIRE_FAKE_HOMESERVER();  // the server's own count tells when the poll is held
  FakeHomeserver& server = *TestHomeserver::instance().fake();
  const NativeAccount anna = NativeAccount::registerNew("anna");
  const MatrixHttp http(TestHomeserver::instance());
  const std::string room = http.createRoom(anna.token(), Json{{"name", "Kasse"}});
  QTemporaryDir storeRoot;
  ASSERT_TRUE(storeRoot.isValid());

  QProcess quitter;
  quitter.setProcessEnvironment(TestHomeserver::instance().childEnvironment());
  quitter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QuitterOutput output(quitter);
  QSignalSpy finished(&quitter, &QProcess::finished);
  quitter.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quitter")});
  ASSERT_TRUE(quitter.waitForStarted(kStepLimitMs));
  const Json task = {{"user_id", anna.credentials().userId},
                     {"device_id", anna.credentials().deviceId},
                     {"access_token", anna.token()},
                     {"store_dir", s(storeRoot.filePath(QStringLiteral("diz_native_store")))},
                     {"store_key", s(randomStoreKey())}};
  quitter.write(QByteArray::fromStdString(task.dump() + "\n"));
  const auto endQuitter = qScopeGuard([&] {
    if (quitter.state() != QProcess::NotRunning) {
      quitter.kill();
      quitter.waitForFinished(kStepLimitMs);
    }
  });

  ASSERT_EQ(output.next(), "synced");
  const int syncsBefore = server.requestCount("GET", kSyncPath);
  quitter.write("poll\n");
  ASSERT_EQ(output.next(), "polling");
  ASSERT_TRUE(server.awaitRequests("GET", kSyncPath, syncsBefore + 1)) << "the long poll never reached the server";

  // Main returns with the poll held: the workers stop as the application object goes, and the
  // exit handlers run only then.
  quitter.write("quit\n");
  // Empty when the quit waited for the held poll's end, or the process ended first.
  ASSERT_EQ(output.next(), "exiting");

  // The server answers the held poll while the process's statics are being destroyed: a worker
  // still waiting for it would now read the answer with a parser whose parts are gone.
  http.callOk("PUT", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(room) + "/send/m.room.message/tschuess1",
              Json{{"msgtype", "m.text"}, {"body", "Tschüss"}}, anna.token());
  EXPECT_TRUE(server.awaitAnswers("GET", kSyncPath, syncsBefore + 1));
  quitter.write("answered\n");

  ASSERT_TRUE(!finished.isEmpty() || finished.wait(kStepLimitMs)) << "the process did not end";
  EXPECT_EQ(quitter.exitStatus(), QProcess::NormalExit) << "the process crashed at exit";
  EXPECT_EQ(quitter.exitCode(), 0);
}

}  // namespace
}  // namespace diz::testing

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--quitter") {
    QCoreApplication app(argc, argv);
    return diz::testing::runQuitter();
  }
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
