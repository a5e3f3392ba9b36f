// The verified badges against the fake app server over HTTPS on loopback: one request per 80 ms
// window, chunks of 200, the 300 s freshness, the 60 s pause after a 429, and users known by
// their full id (only the own server's accounts are asked, by their local part).

#include "dev_log_capture.h"
#include "manual_time.h"
#include "run_task.h"

#include "app_state.h"
#include "backend/base/json.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "log/debug_log.h"
#include "people/verification_badge_service.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include "test_text.h"

using namespace diz::people;
using diz::Json;
using diz::backend::testing::DevLogCapture;
using diz::backend::testing::ManualClock;
using diz::testing::FakeAppServer;
using diz::testing::FakeHomeserver;
using diz::testing::StartedTask;
using namespace std::chrono_literals;

namespace {

// Runs a VerificationBadgeService against a fake app server with a hand-driven clock, so windows,
// freshness and pauses pass without real waiting. Tests set what the server knows, ask through the
// service, and compare the requests the server recorded with what the service then answers. A
// look-up that needs the server stays open until its batch has run, so the clock has to move
// before the task can finish. The service fetches the account id and token through callbacks into
// the fixture, so a token dropped in mid-test counts from the next request on.
class Badges : public ::testing::Test {
 protected:
  Badges() : me(homeserver.seedUserWithRooms("me", 0, 0)) {
    const QString caFile = dir.filePath(QStringLiteral("app_ca.pem"));
    QFile file(caFile);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(app.caPem()));
    // Closed before TrustedRoots gets the path, so the buffered certificate text is in the file by
    // then.
    file.close();
    server = diz::accounts::AccountServer{
        QUrl(q(app.baseUrl())),
        [] {
          return diz::shared::HttpHeaders{{QStringLiteral("X-DIZ-Client"), QStringLiteral("c1")}};
        },
        std::make_shared<diz::shared::HttpClient>(diz::shared::TrustedRoots(caFile).configuration())};
    // The callbacks read the fixture when they are called, not now: token is still empty here and
    // is set just below.
    service = std::make_unique<VerificationBadgeService>(
        server, [this] { return std::optional<QString>(q(me.userId)); }, [this] { return token; }, clock.asClock());
    token = q(me.accessToken);
  }

  void verify(const std::string& localpart, const std::string& text) {
    // The server's state is shared with the code that answers requests, so it is changed only
    // under its mutex.
    std::lock_guard lock(app.state().mutex);
    app.state().verifiedBadges[localpart] = text;
  }
  // The local parts each badge request asked for, in order.
  std::vector<Json> askedLists() const {
    std::vector<Json> out;
    for (const auto& request : app.requests("POST", "/_diz/verify/badges")) {
      // at throws when the field is missing, so a malformed request fails the test instead of
      // being passed over.
      out.push_back(Json::parse(request.body).at("localparts"));
    }
    return out;
  }
  // Requests, lets the 80 ms pass and waits until the batch has run.
  void lookUp(const QStringList& ids) {
    // The request comes first because it opens the window; time run before it would not count. The
    // ASSERT below leaves only this helper, and the calling test goes on.
    StartedTask<void> task(service->requestBadges(ids));
    clock.runFor(VerificationBadgeService::kBatchDelay);
    ASSERT_TRUE(task.finish());
  }
  QString id(const char* localpart) const { return q(std::string("@") + localpart + ":" + homeserver.serverName()); }

  // Declaration order matters: app and me are built from homeserver, and service stands last so
  // that it goes first, while the values its callbacks read still exist.
  FakeHomeserver homeserver;
  FakeAppServer app{homeserver};
  diz::testing::SeededUser me;
  QTemporaryDir dir;
  ManualClock clock;
  diz::accounts::AccountServer server;
  std::optional<QString> token;
  std::unique_ptr<VerificationBadgeService> service;
};

TEST_F(Badges, ScreensAskingWithinTheWindowShareOneRequestKeyedByFullId) {
  verify("alice", "Verifiziert");
  QSignalSpy changes(service.get(), &VerificationBadgeService::changed);
  std::optional<Json> saved;
  // Set before the first request, so the cache written after the batch is caught.
  service->setSave([&saved](const Json& cache) { saved = cache; });

  StartedTask<void> first(service->requestBadges({id("alice"), s("@alice:other.example")}));
  clock.runFor(40ms);
  StartedTask<void> second(service->requestBadges({id("Alice"), id("bob")}));
  EXPECT_FALSE(first.done());
  // 40 + 40 ms completes the window opened by the first request. The second request joins it
  // without extending it; a restarted window would end only at 120 ms.
  clock.runFor(40ms);
  ASSERT_TRUE(first.finish());
  ASSERT_TRUE(second.finish());

  // One request; the namesake elsewhere is not asked, the case variant only once.
  ASSERT_EQ(askedLists().size(), 1u);
  EXPECT_EQ(askedLists().front(), (Json{"alice", "bob"}));
  const auto request = app.requests("POST", "/_diz/verify/badges").front();
  EXPECT_EQ(request.headers.at("authorization"), "Bearer " + me.accessToken);
  EXPECT_EQ(request.headers.at("content-type"), "application/json");
  EXPECT_EQ(request.headers.at("x-diz-client"), "c1");

  EXPECT_TRUE(service->isVerified(id("alice")));
  EXPECT_TRUE(service->isVerified(id("Alice")));
  EXPECT_EQ(service->badgeText(id("alice")), s("Verifiziert"));
  EXPECT_FALSE(service->isVerified(s("@alice:other.example")));
  // The namesake on the other server is settled as unverified although the server was not asked
  // about it.
  EXPECT_TRUE(service->isKnownUnverified(s("@alice:other.example")));
  EXPECT_FALSE(service->isVerified(id("bob")));
  // One signal for the whole batch, not one per user.
  EXPECT_EQ(changes.size(), 1);
  ASSERT_TRUE(saved);
  // Both spellings are stored under the id as it was asked for, though only one local part was
  // sent.
  EXPECT_EQ(saved->at("verified"),
            (Json{{id("Alice").toStdString(), "Verifiziert"}, {id("alice").toStdString(), "Verifiziert"}}));

  // A restored cache answers the same.
  VerificationBadgeService restored(
      server, [] { return std::optional<QString>(); }, {}, clock.asClock());
  // This service has neither an account id nor a token, so its answers can come only from the
  // saved cache. That bob is known shows that the cache also keeps users without a badge.
  restored.restore(*saved);
  EXPECT_TRUE(restored.isVerified(id("alice")));
  EXPECT_FALSE(restored.isVerified(s("@alice:other.example")));
  EXPECT_TRUE(restored.isKnownUnverified(id("bob")));
}

TEST_F(Badges, AUserIsAskedAgainOnlyAfterThreeHundredSeconds) {
  lookUp({id("carla")});
  ASSERT_EQ(askedLists().size(), 1u);
  // At 299 s the answer is still fresh, so the request ends at once and queues nothing. One more
  // second makes exactly 300 s, and that already asks again.
  clock.advance(299s);
  StartedTask<void> fresh(service->requestBadges({id("carla")}));
  EXPECT_TRUE(fresh.done());
  EXPECT_EQ(service->pendingCount(), 0);
  clock.advance(1s);
  lookUp({id("carla")});
  EXPECT_EQ(askedLists().size(), 2u);
}

TEST_F(Badges, ManyUsersGoInChunksOfTwoHundred) {
  QStringList ids;
  for (int i = 0; i < 450; ++i) ids.append(id(("u" + std::to_string(i)).c_str()));
  // Only the very last user has a badge, so finding it proves that the answer to the third chunk
  // (200 + 200 + 50) was taken in as well.
  verify("u449", "Verifiziert");
  lookUp(ids);
  const std::vector<Json> asked = askedLists();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].size(), 200u);
  EXPECT_EQ(asked[1].size(), 200u);
  EXPECT_EQ(asked[2].size(), 50u);
  EXPECT_EQ(asked[2].back(), "u449");
  EXPECT_TRUE(service->isVerified(id("u449")));
}

TEST_F(Badges, AThrottledServerPausesEveryRequestForSixtySeconds) {
  DevLogCapture devLog;
  app.answerNext("/_diz/verify/badges", 429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"langsam"})");
  // The task finishes although the server refused: the screen is released while the user stays
  // queued.
  lookUp({id("dora")});
  EXPECT_TRUE(devLog.contains(s("Abzeichen: Server drosselt (429) — Pause 60 s")));
  ASSERT_TRUE(service->pauseUntil());
  EXPECT_EQ(*service->pauseUntil(), clock.now().addSecs(60));
  // The throttled user waits; asking during the pause completes at once and sends nothing.
  EXPECT_EQ(service->pendingCount(), 1);
  clock.advance(59s);
  StartedTask<void> paused(service->requestBadges({id("emil")}));
  EXPECT_TRUE(paused.done());
  clock.runFor(1s);
  // 59 + 1 s reaches the end of the pause, yet that alone sends nothing; both users wait for the
  // next request to open a window.
  EXPECT_EQ(askedLists().size(), 1u);
  EXPECT_EQ(service->pendingCount(), 2);
  // After the pause both go in the next batch.
  verify("dora", "Verifiziert");
  lookUp({id("emil")});
  ASSERT_EQ(askedLists().size(), 2u);
  // dora goes along from the throttled batch, ahead of emil, without being asked for again. emil
  // was requested twice but is listed once.
  EXPECT_EQ(askedLists().back(), (Json{"dora", "emil"}));
  EXPECT_TRUE(service->isVerified(id("dora")));
}

TEST_F(Badges, OtherRefusalsAreLoggedAndWithoutATokenNothingIsAsked) {
  DevLogCapture devLog;
  app.answerNext("/_diz/verify/badges", 500, R"({"errcode":"M_UNKNOWN","error":"kaputt"})");
  QSignalSpy changes(service.get(), &VerificationBadgeService::changed);
  lookUp({id("fritz")});
  EXPECT_TRUE(devLog.contains(s("Abzeichen: 500")));
  EXPECT_FALSE(service->pauseUntil());
  EXPECT_EQ(changes.size(), 0);

  token.reset();
  // Past the 300 s, so freshness cannot be why nothing is sent; only the missing token is left as
  // the reason.
  clock.advance(301s);
  lookUp({id("fritz")});
  EXPECT_EQ(askedLists().size(), 1u);
}

TEST_F(Badges, AWaitingScreenIsReleasedWhenTheServiceGoes) {
  StartedTask<void> waiting(service->requestBadges({id("gerd")}));
  EXPECT_FALSE(waiting.done());
  // Destroying the service inside the open window has to complete the waiting task, or its screen
  // would wait forever. The batch is dropped unsent.
  service.reset();
  EXPECT_TRUE(waiting.finish());
  EXPECT_TRUE(askedLists().empty());
}

TEST_F(Badges, TheOwnStatusIsAskedOnceWithinThreeHundredSecondsUnlessForced) {
  const auto asked = [this] { return app.requests("POST", "/_diz/verify/status").size(); };
  EXPECT_FALSE(diz::testing::runTask(service->ownVerified()));
  verify("me", "Verifiziert");
  // The answer before is still fresh; a forced look picks up the change.
  EXPECT_FALSE(diz::testing::runTask(service->ownVerified()));
  EXPECT_EQ(asked(), 1U);
  EXPECT_TRUE(diz::testing::runTask(service->ownVerified(true)));
  // Moving by exactly the fresh time is enough to ask again. The three requests are the first
  // look, the forced one and this one.
  clock.advance(VerificationBadgeService::kLookUpFresh);
  EXPECT_TRUE(diz::testing::runTask(service->ownVerified()));
  EXPECT_EQ(asked(), 3U);
  // Without a token the last answer stands and nothing is asked.
  token.reset();
  clock.advance(VerificationBadgeService::kLookUpFresh);
  // The answer is stale by now, but without a token the service returns the old one rather than
  // false.
  EXPECT_TRUE(diz::testing::runTask(service->ownVerified()));
  EXPECT_EQ(asked(), 3U);
}

// Asked again only once the answer is 300 s old, or when forced; the request is a POST without
// a body and the answer's time is the injected clock's.
TEST_F(Badges, TheOwnStatusIsReusedByTheAgeOfItsAnswer) {
  const struct {
    std::chrono::seconds age;
    bool force;
    bool asksAgain;
  } cases[] = {
      {0s, false, false}, {299s, false, false}, {300s, false, true}, {301s, false, true}, {0s, true, true},
  };
  const auto asked = [this] { return app.requests("POST", "/_diz/verify/status").size(); };
  for (const auto& c : cases) {
    // Forgets the answer of the case before, so each age counts from this case's own first
    // request.
    service->resetOwnStatus();
    EXPECT_FALSE(service->ownStatusFresh(std::nullopt));
    // Recorded requests pile up over the cases, so the counts are taken relative to this one.
    const std::size_t before = asked();
    EXPECT_FALSE(diz::testing::runTask(service->ownVerified()));
    ASSERT_EQ(asked(), before + 1);
    clock.advance(c.age);
    // Rebuilds the answer's time from the age: 299 s is fresh, 300 s is not. Force plays no part
    // here; the last case is fresh at 0 s and still asks again.
    EXPECT_EQ(service->ownStatusFresh(clock.now().addSecs(-c.age.count())), c.age < 300s);
    EXPECT_FALSE(diz::testing::runTask(service->ownVerified(c.force)));
    EXPECT_EQ(asked(), before + (c.asksAgain ? 2 : 1)) << c.age.count() << " s, force " << c.force;
  }
  const diz::testing::appserver::RecordedRequest request = app.requests("POST", "/_diz/verify/status").back();
  EXPECT_TRUE(request.body.empty());
}

// What each answer of the server makes of the own status, with and without an answer before:
// only a fitting 200 answer changes the cache, and only another status is noted.
TEST_F(Badges, TheOwnStatusByTheServersAnswer) {
  // A missing or null verified is a valid no and turns a cached true into false. A value of
  // another type, such as "ja", does not fit, so the answer before stands.
  const struct {
    const char* name;
    std::optional<bool> before;
    int status;
    const char* body;
    bool answer;
    // Kept apart from answer because a refusal with nothing cached answers false but must leave
    // the cache empty, not store false.
    std::optional<bool> cached;
    bool noted;
  } cases[] = {
      {"verified", std::nullopt, 200, R"({"verified": true})", true, true, false},
      {"not verified", true, 200, R"({"verified": false})", false, false, false},
      {"absent", true, 200, R"({"other": 1})", false, false, false},
      {"null", std::nullopt, 200, R"({"verified": null})", false, false, false},
      {"refused before any", std::nullopt, 401, R"({"errcode": "M_UNKNOWN_TOKEN"})", false, std::nullopt, true},
      {"refused after one", true, 401, R"({"errcode": "M_UNKNOWN_TOKEN"})", true, true, true},
      {"server error", true, 500, "{}", true, true, true},
      {"no JSON", true, 200, "<html>", true, true, false},
      {"no object", false, 200, "[true]", false, false, false},
      {"no bool", true, 200, R"({"verified": "ja"})", true, true, false},
  };
  for (const auto& c : cases) {
    service->resetOwnStatus();
    if (c.before) {
      if (*c.before) verify("me", "Verifiziert");
      EXPECT_EQ(diz::testing::runTask(service->ownVerified(true)), *c.before) << c.name;
      // Taken after the request has ended and released with this block, so the lock is not held
      // during a request. The erase puts the server back to unverified for the next case.
      std::lock_guard lock(app.state().mutex);
      app.state().verifiedBadges.erase("me");
    }
    // The log is shared by the whole process; clearing it after the seeding look leaves only notes
    // from the answer under test.
    diz::log::DebugLog::instance().clear();
    app.answerNext("/_diz/verify/status", c.status, c.body);
    // Forced, as the answer just seeded is still fresh and would be reused without a request.
    EXPECT_EQ(diz::testing::runTask(service->ownVerified(true)), c.answer) << c.name;
    EXPECT_EQ(service->cachedOwnStatus(), c.cached) << c.name;
    QStringList notes;
    for (const diz::log::DebugLogEntry& entry : diz::log::DebugLog::instance().entriesSnapshot()) {
      notes.append(entry.text);
    }
    // Matches a whole entry, so a 401 needs exactly the prefix followed by 401. For the 200 cases
    // no such entry may exist, even when the body was unusable.
    EXPECT_EQ(notes.contains(QStringLiteral("Abzeichen (eigenes): ") + QString::number(c.status)), c.noted)
        << c.name << ": " << notes.join(u'|').toStdString();
  }
}

}  // namespace
