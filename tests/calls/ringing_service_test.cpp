// The ringing registration against a loopback server that records what it got: freshness for
// 6 h per token and user, the retry loop with and without a session on a clock the test moves,
// the ring request's body, and a platform without native side.

#include "calls/ringing_service.h"
#include "calls/live_kit_service.h"

#include "log/debug_log.h"
#include "loopback_server.h"
#include "manual_time.h"
#include "run_task.h"
#include "shared/http_client.h"
#include "test_text.h"

#include <QCoreApplication>
#include <QSslConfiguration>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <mutex>

namespace diz::calls {
namespace {

using backend::testing::ManualClock;

// The log is shared by the whole process, so entries of other parts are filtered out by their
// prefix. The prefix has 10 characters, which mid(10) cuts off: "Klingeln: Register abgelehnt:
// 500" becomes "Register abgelehnt: 500".
QStringList ringingNotes() {
  QStringList notes;
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) {
    if (entry.text.startsWith(s("Klingeln: "))) notes.append(entry.text.mid(10));
  }
  return notes;
}

// A server that answers every POST with a status the test sets and keeps the requests.
class RecordingServer {
 public:
  RecordingServer() {
    server.routes().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
      // The handler runs on a thread of the HTTP server while the test reads on its own, hence the
      // lock here and in the readers. The three lists grow together: the same index belongs to the
      // same request.
      std::lock_guard lock(mutex);
      paths.push_back(request.path);
      bodies.push_back(request.body);
      authorizations.push_back(request.get_header_value("Authorization"));
      response.status = status;
      response.set_content(answer, "application/json");
    });
    // Started after the route is in place, so the first request already finds its handler.
    server.start();
  }
  int count(const std::string& path) {
    std::lock_guard lock(mutex);
    return int(std::count(paths.begin(), paths.end(), path));
  }
  // Returns a copy made under the lock, or an empty string when nothing has arrived. An empty
  // string is no valid JSON, so parsing it fails the test.
  std::string lastBody() {
    std::lock_guard lock(mutex);
    return bodies.empty() ? std::string() : bodies.back();
  }

  testing::LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> paths;
  std::vector<std::string> bodies;
  std::vector<std::string> authorizations;
  // Status and answer hold for the requests that follow, until the test sets others.
  int status = 200;
  std::string answer = "{}";
};

// The platform channel as a test wants it: a token, none, a failure, or no native side.
class ScriptedChannel : public shared::PlatformChannel {
 public:
  enum class Answer { Token, Empty, Failing, Missing };
  Answer answer = Answer::Token;
  QString token = s("voip-1");
  int asked = 0;

  QCoro::Task<QVariant> invoke(QString method, QVariantMap) override {
    // Counted before the answer is chosen, so requests that end in an exception count as well.
    if (method == s("voipToken")) ++asked;
    switch (answer) {
      case Answer::Token: co_return QVariant(token);
      case Answer::Empty: co_return QVariant(QString());
      // Inside a coroutine a throw does not leave the call itself. It is kept in the task and
      // surfaces where the task is awaited.
      case Answer::Failing: throw shared::PlatformCallError(s("Plattformfehler"));
      case Answer::Missing: throw shared::MissingPlatformHandler(s("niemand"));
    }
    co_return QVariant();
  }
};

class RingingServiceTest : public ::testing::Test {
 protected:
  // The log outlives the single test. Without clearing it, a note from an earlier test could
  // satisfy a contains() check, or spoil the one that expects no notes.
  void SetUp() override { log::DebugLog::instance().clear(); }

  std::unique_ptr<RingingService> make() {
    RingingService::Parts parts;
    parts.channel = channel;
    parts.server =
        accounts::AccountServer{QUrl(QString::fromStdString(recorder.server.base())),
                                {},
                                std::make_shared<shared::HttpClient>(QSslConfiguration::defaultConfiguration())};
    // Session and user are read anew at each call, so a test can change them after the service is
    // built. The callbacks point into the fixture, so the service must not outlive it; the tests
    // hold it as a local.
    parts.accessToken = [this] { return session; };
    parts.ownUserId = [this] { return std::optional<QString>(user); };
    parts.clock = clock.asClock();
    return std::make_unique<RingingService>(std::move(parts));
  }

  // Moves the clock on second by second; the loop's waits resume on the event loop.
  void tick(int seconds) {
    // A wait starts only when the loop has resumed from the one before. With a single jump of 7 s
    // the 5 s wait would begin at second 7 instead of second 2, and the attempts would come too
    // late.
    for (int i = 0; i < seconds; ++i) {
      clock.runFor(std::chrono::seconds(1));
      QCoreApplication::processEvents();
    }
  }

  RecordingServer recorder;
  std::shared_ptr<ScriptedChannel> channel = std::make_shared<ScriptedChannel>();
  std::optional<QString> session = s("geheim");
  QString user = s("@ich:hs");
  ManualClock clock;
};

// The steps build on each other: minutes are added to those of the rows before, and requests is
// the running total. 359 minutes send nothing new, one more makes 360, and at exactly 6 h the
// registration is renewed.
TEST_F(RingingServiceTest, ARegistrationStaysFreshForSixHoursPerTokenAndUser) {
  std::unique_ptr<RingingService> ringing = make();
  struct Step {
    const char* name;
    qint64 advanceMinutes;
    const char* token;
    const char* user;
    int requests;
  };
  const QList<Step> steps{
      {"the first registration", 0, "voip-1", "@ich:hs", 1}, {"again at once", 0, "voip-1", "@ich:hs", 1},
      {"5 h 59 min later", 359, "voip-1", "@ich:hs", 1},     {"6 h later", 1, "voip-1", "@ich:hs", 2},
      {"another token", 0, "voip-2", "@ich:hs", 3},          {"another user", 0, "voip-2", "@du:hs", 4},
  };
  for (const Step& step : steps) {
    clock.advance(std::chrono::minutes(step.advanceMinutes));
    // Changed behind the service's back; it notices because it asks its callback for the user. A
    // new user with the same token then makes the fourth request.
    user = s(step.user);
    diz::testing::runTask(ringing->registerToken(s(step.token)));
    EXPECT_EQ(recorder.count("/_diz/call/register"), step.requests) << step.name;
  }
  // The body is that of the last step. It names the token but not the user, although a change of
  // user forces a new registration.
  EXPECT_EQ(nlohmann::json::parse(recorder.lastBody()), (nlohmann::json{{"token", "voip-2"}, {"geraet", ""}}));
  EXPECT_EQ(recorder.authorizations.back(), "Bearer geheim");
  EXPECT_TRUE(ringingNotes().contains(s("Gerät angemeldet — es kann klingeln")));
}

TEST_F(RingingServiceTest, ARefusedRegistrationIsLoggedAndNotRetried) {
  recorder.status = 500;
  std::unique_ptr<RingingService> ringing = make();
  diz::testing::runTask(ringing->registerToken(s("voip-1")));
  EXPECT_TRUE(ringingNotes().contains(s("Register abgelehnt: 500")));
  EXPECT_FALSE(ringing->isRetrying());
  // No key is kept after a refusal, so the device does not pass for registered.
  EXPECT_FALSE(ringing->registeredKey());
}

TEST_F(RingingServiceTest, WithASessionButNoTokenTheLoopStopsAfterFiveAttempts) {
  channel->answer = ScriptedChannel::Answer::Empty;
  std::unique_ptr<RingingService> ringing = make();
  // The call brings no token. It starts the loop without asking the platform, so the count is
  // still 0 one second later.
  ringing->onPlatformCall(s("voipToken"), QVariantMap{});
  EXPECT_TRUE(ringingNotes().contains(s("Anmeldung noch nicht möglich (kein Token) — später erneut")));
  ASSERT_TRUE(ringing->isRetrying());
  int asked = 0;
  // The waits between attempts, not points in time: 2, then 2+5=7, then 17, then 47 s. Stopping
  // one second short and then going on pins each attempt to its second.
  for (const int seconds : {2, 5, 10, 30}) {
    tick(seconds - 1);
    EXPECT_EQ(channel->asked, asked) << "not before " << seconds << " s";
    tick(1);
    // Raises the expected count along with the check, so the next round starts from the new total.
    EXPECT_EQ(channel->asked, ++asked);
  }
  EXPECT_TRUE(ringing->isRetrying()) << "four attempts after 2, 7, 17 and 47 s";
  // The fifth wait lasts up to 60 s, which puts the last attempt at 107 s at the latest. After it
  // the loop gives up and logs why.
  tick(60);
  EXPECT_FALSE(ringing->isRetrying());
  EXPECT_EQ(channel->asked, 5);
  EXPECT_TRUE(ringingNotes().contains(
      s("Anmeldung nach mehreren Versuchen ohne Erfolg (Token vom System fehlt) — dieses Gerät klingelt nicht")));
  EXPECT_EQ(recorder.count("/_diz/call/register"), 0);
}

TEST_F(RingingServiceTest, WithoutASessionTheLoopTriesForFifteenMinutes) {
  session.reset();
  std::unique_ptr<RingingService> ringing = make();
  // The token is there but the session is missing. This case runs against a time limit instead of
  // the five attempts.
  diz::testing::runTask(ringing->registerToken(s("voip-1")));
  EXPECT_TRUE(ringingNotes().contains(s("Anmeldung noch nicht möglich (keine Sitzung) — später erneut")));
  // Checked at 14 and at 16 minutes, one minute to either side of the limit, so the test does not
  // depend on which attempt crosses it.
  tick(14 * 60);
  EXPECT_TRUE(ringing->isRetrying());
  tick(2 * 60);
  EXPECT_FALSE(ringing->isRetrying());
  EXPECT_TRUE(ringingNotes().contains(
      s("Anmeldung nach mehreren Versuchen ohne Erfolg (immer noch keine Sitzung) — dieses Gerät klingelt nicht")));
  EXPECT_EQ(recorder.count("/_diz/call/register"), 0);
}

TEST_F(RingingServiceTest, ALaterTokenEndsTheLoopWithARegistration) {
  channel->answer = ScriptedChannel::Answer::Failing;
  std::unique_ptr<RingingService> ringing = make();
  diz::testing::runTask(ringing->fetchTokenAndRegister());
  EXPECT_TRUE(ringingNotes().contains(s("VoIP-Token nicht abrufbar: Plattformfehler")));
  // The attempt at 2 s still meets the failing platform. The answer changes after it, and the next
  // 5 s lead to the attempt at 7 s, which gets the token.
  tick(2);
  channel->answer = ScriptedChannel::Answer::Token;
  tick(5);
  // The request goes over a real connection, which the test clock does not drive, so its end has
  // to be waited for in real time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ringing->isRetrying(); }, 10000));
  EXPECT_EQ(recorder.count("/_diz/call/register"), 1);
  // Token and user joined by a bar form the key, which is why a change of either one asks for a
  // new registration.
  EXPECT_EQ(ringing->registeredKey(), s("voip-1|@ich:hs"));
}

TEST_F(RingingServiceTest, WithoutNativeSideNothingRegistersAndRingRequestsStillGo) {
  channel->answer = ScriptedChannel::Answer::Missing;
  std::unique_ptr<RingingService> ringing = make();
  ringing->start();
  diz::testing::runTask(ringing->fetchTokenAndRegister());
  EXPECT_FALSE(ringing->isRetrying());
  EXPECT_TRUE(ringingNotes().isEmpty()) << "a missing native side is never logged";
  // Ringing others does not depend on the own registration: the request goes out although this
  // device has no token.
  diz::testing::runTask(ringing->ring(s("vorgang"), QString(), s("!r:hs"), true));
  EXPECT_EQ(recorder.count("/_diz/call/register"), 0);
  ASSERT_EQ(recorder.count("/_diz/call/ring"), 1);
  EXPECT_EQ(nlohmann::json::parse(recorder.lastBody()),
            (nlohmann::json{{"roomId", "!r:hs"}, {"callId", "vorgang"}, {"video", true}, {"anrufer", ""}}))
      << "an empty invitation id is left out";
  // With an invitation id the field appears in the body; in the call above, with an empty one, it
  // was missing altogether.
  diz::testing::runTask(ringing->ring(s("vorgang"), s("$e"), s("!r:hs"), false));
  EXPECT_EQ(nlohmann::json::parse(recorder.lastBody())["einladungsId"], "$e");
  diz::testing::runTask(ringing->unregister());
  // Nothing was registered, so there is nothing to take back and no request is sent.
  EXPECT_EQ(recorder.count("/_diz/call/unregister"), 0);
}

TEST_F(RingingServiceTest, TheLockScreenReachesTheCallbacks) {
  std::unique_ptr<RingingService> ringing = make();
  QStringList seen;
  ringing->setLockScreenActions([&seen](QString room, QString invitation) { seen << room + s("|") + invitation; },
                                [&seen](QString room) { seen << s("ende ") + room; });
  ringing->onPlatformCall(s("anrufAngenommen"), QVariantMap{{s("roomId"), s("!r:hs")}, {s("einladungsId"), s("$e")}});
  // The argument is a text where a map is expected. The callback still runs, with an empty room,
  // which leaves "ende " with nothing behind it in the list.
  ringing->onPlatformCall(s("anrufBeendet"), QVariant(s("keine Karte")));
  // An incoming call reaches neither callback. It leaves a note in the log, which says that the
  // invitation id is missing.
  ringing->onPlatformCall(s("eingehenderAnruf"), QVariantMap{{s("roomId"), s("!r:hs")}});
  EXPECT_EQ(seen, (QStringList{s("!r:hs|$e"), s("ende ")}));
  EXPECT_TRUE(ringingNotes().contains(s("Push eingegangen: Raum !r:hs, Einladung FEHLT")));
}

TEST_F(RingingServiceTest, TheUnregistrationForgetsAndTellsTheServer) {
  std::unique_ptr<RingingService> ringing = make();
  diz::testing::runTask(ringing->registerToken(s("voip-1")));
  ASSERT_TRUE(ringing->registeredKey());
  diz::testing::runTask(ringing->unregister());
  EXPECT_FALSE(ringing->registeredKey());
  EXPECT_EQ(recorder.count("/_diz/call/unregister"), 1);
  // unregister() takes no argument, so the token in the body is the one the service kept from its
  // registration.
  EXPECT_EQ(nlohmann::json::parse(recorder.lastBody()), (nlohmann::json{{"token", "voip-1"}}));
  EXPECT_TRUE(ringingNotes().contains(s("Gerät beim Klingel-Dienst abgemeldet")));
}

TEST(LiveKitTokens, TheAnswersThatMakeAToken) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool token;
  };
  // A token needs status 200 and all three fields; the rows take away one condition at a time. A
  // wrong type counts like a missing field, and broken JSON gives no token instead of an
  // exception.
  const QList<Case> cases{
      {"a full answer", 200, R"({"token":"t","url":"http://127.0.0.1:1","roomName":"!r:hs"})", true},
      {"no roomName", 200, R"({"token":"t","url":"http://127.0.0.1:1"})", false},
      {"a number for the token", 200, R"({"token":7,"url":"u","roomName":"r"})", false},
      {"no JSON", 200, "kaputt", false},
      {"a refusal", 500, R"({"error":"nein"})", false},
      {"not a member", 403, R"({"errcode":"M_FORBIDDEN"})", false},
  };
  RecordingServer recorder;
  for (const Case& c : cases) {
    recorder.status = c.status;
    recorder.answer = c.body;
    // A new service for each row, so no answer of an earlier row can carry over.
    LiveKitService service(LiveKitService::Parts{
        accounts::AccountServer{QUrl(QString::fromStdString(recorder.server.base())),
                                {},
                                std::make_shared<shared::HttpClient>(QSslConfiguration::defaultConfiguration())},
        [] { return std::optional<QString>(s("geheim")); }, [] { return std::optional<QString>(s("@anna:hs")); }});
    const std::optional<backend::LiveKitToken> token = diz::testing::runTask(service.fetchToken(s("!r:hs")));
    EXPECT_EQ(token.has_value(), c.token) << c.name;
  }
  // The display name is the part of the user id between @ and the colon: @anna:hs gives anna.
  // Without a user id a fixed word takes its place, as the next check shows.
  EXPECT_EQ(nlohmann::json::parse(recorder.lastBody()),
            (nlohmann::json{{"roomId", "!r:hs"}, {"displayName", "anna"}, {"video", false}}));
  EXPECT_EQ(LiveKitService::displayNameOf(std::nullopt), s("Teilnehmer"));
  // The missing session is enough to get no token: the server and the name callback are left at
  // their defaults here.
  LiveKitService noSession(LiveKitService::Parts{{}, [] { return std::optional<QString>(); }, {}});
  EXPECT_FALSE(diz::testing::runTask(noSession.fetchToken(s("!r:hs"))));
}

}  // namespace
}  // namespace diz::calls
