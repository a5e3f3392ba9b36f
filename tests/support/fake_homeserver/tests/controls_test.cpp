// What tests steer: injected failures and stalls, rate limits, expired tokens, request counts,
// targets and answers; and plain HTTP.
#include "homeserver_fixture.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace diz::testing {
namespace {

using ControlsTest = HomeserverTest;
using Clock = std::chrono::steady_clock;

TEST_F(ControlsTest, InjectedFailuresAnswerInsteadOfTheServerThenStop) {
  auto alice = signUp("alice");
  const std::string limited = R"({"errcode":"M_LIMIT_EXCEEDED","error":"Too many requests","retry_after_ms":10})";
  // The count of 2 is used up by the loop below, one failure for each request, so the third sync
  // reaches the server and gets 200.
  server.failNext("/_matrix/client/v3/sync", 503, R"({"errcode":"M_UNKNOWN","error":"Wartung"})", 2);
  // Without a count the failure holds for one request. createRoom posts to "/createRoom", which
  // does not start with "/rooms/", so the armed answer is still there for the first send.
  server.failNext("/_matrix/client/v3/rooms/", 429, limited);

  for (int i = 0; i < 2; ++i) {
    const TestResponse failed = alice->get("~/sync");
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.json["error"], "Wartung");
  }
  EXPECT_EQ(alice->get("~/sync").status, 200);
  // Other paths are not touched by a prefix that does not match them.
  EXPECT_EQ(alice->get("~/account/whoami").status, 200);
  const std::string roomId = createRoom(*alice);
  const TestResponse refused = alice->put(room(roomId) + "/send/m.room.message/a", {{"body", "x"}});
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.json, Json::parse(limited));
  EXPECT_EQ(alice->put(room(roomId) + "/send/m.room.message/a", {{"body", "x"}}).status, 200);

  // Injected failures count as requests too: two failed syncs and a served one make 3, a refused
  // and an accepted send make 2.
  EXPECT_EQ(server.requestCount("GET", "/_matrix/client/v3/sync"), 3);
  EXPECT_EQ(server.requestCount("PUT", "/_matrix/client/v3/rooms/"), 2);
  // An empty method matches requests of whatever method; registering alice alone takes two
  // requests.
  EXPECT_EQ(server.requestCount("", "/_matrix/client/v3/register"), 2);
  EXPECT_EQ(server.requestCount("POST", "/_matrix/client/v3/sync"), 0);
}

TEST_F(ControlsTest, StalledRequestsAreServedLate) {
  auto alice = signUp("alice");
  server.stallNext("/_matrix/client/v3/account/whoami", std::chrono::milliseconds(1000));
  const auto start = Clock::now();
  EXPECT_EQ(alice->get("~/account/whoami").status, 200);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(980));
  // One stall only: the next request is served at once.
  const auto next = Clock::now();
  EXPECT_EQ(alice->get("~/account/whoami").status, 200);
  EXPECT_LT(Clock::now() - next, std::chrono::milliseconds(980));
}

// A read answered late and from an older snapshot: made when the request arrived, sent at the
// release, after a write the server took meanwhile; writes to the same path are not held.
TEST_F(ControlsTest, ALateAnswerIsMadeAtArrivalAndSentAtTheRelease) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice);
  ASSERT_EQ(alice->put(room(roomId) + "/state/com.diz.kanban.board/k1", {{"titel", "Plan"}}).status, 200);
  const std::string statePath = "/_matrix/client/v3/rooms/" + roomId + "/state";
  server.answerLateNext(statePath);
  // The held read blocks its thread until the release, so it gets a client of its own under
  // alice's token while alice goes on writing.
  TestClient reader(server, alice.user.accessToken);
  auto late = std::async(std::launch::async, [&] { return reader.get(room(roomId) + "/state"); });
  // The write of k2 must wait until the read has arrived; otherwise k2 could already be in the
  // snapshot the read is answered from.
  ASSERT_TRUE(server.awaitRequests("GET", statePath, 1));
  ASSERT_EQ(alice->put(room(roomId) + "/state/com.diz.kanban.board/k2", {{"titel", "Regal"}}).status, 200);
  EXPECT_EQ(late.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "held until the release";
  EXPECT_FALSE(server.awaitAnswers("GET", statePath, 1, std::chrono::milliseconds(1)));

  // The state also holds the events of the room's creation, so the keys are picked by type, and
  // sorted so that the order of the answer does not matter.
  const auto boardKeys = [](const TestResponse& answer) {
    std::vector<std::string> keys;
    for (const Json& event : answer.json) {
      if (event.value("type", "") == "com.diz.kanban.board") keys.push_back(event.value("state_key", ""));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  server.releaseLateAnswers();
  const TestResponse answered = late.get();
  ASSERT_EQ(answered.status, 200);
  EXPECT_EQ(boardKeys(answered), (std::vector<std::string>{"k1"}));
  EXPECT_EQ(boardKeys(alice->get(room(roomId) + "/state")), (std::vector<std::string>{"k1", "k2"}))
      << "the next read is served at once, from the state as it is";
}

// Holds armed for more reads than came: the release sends the held one and ends the rest, so the
// next read is served at once.
TEST_F(ControlsTest, TheReleaseEndsTheLateHoldsNoReadTook) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice);
  const std::string statePath = "/_matrix/client/v3/rooms/" + roomId + "/state";
  // Five holds are armed and one read comes, so four are left over when the release runs.
  server.answerLateNext(statePath, 5);
  TestClient reader(server, alice.user.accessToken);
  auto late = std::async(std::launch::async, [&] { return reader.get(room(roomId) + "/state"); });
  ASSERT_TRUE(server.awaitRequests("GET", statePath, 1));
  EXPECT_EQ(late.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "held until the release";
  server.releaseLateAnswers();
  EXPECT_EQ(late.get().status, 200);
  // The read runs on its own thread because a leftover hold would block it; the test thread can
  // then notice that and release it.
  auto next = std::async(std::launch::async, [&] { return reader.get(room(roomId) + "/state"); });
  // Answers are counted from the start of the test: the late one and this one make two.
  const bool served = server.awaitAnswers("GET", statePath, 2);
  // A read still held would keep the test from ending.
  if (!served) server.releaseLateAnswers();
  EXPECT_TRUE(served) << "served without a further release";
  EXPECT_EQ(next.get().status, 200);
}

TEST_F(ControlsTest, ARequestCountsAsAnsweredOnceItsWorkIsDone) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice);
  const std::string prefix = "/_matrix/client/v3/rooms/" + roomId + "/send/";
  server.failNext(prefix, 502, R"({"errcode":"M_UNKNOWN","error":"bad gateway"})");
  EXPECT_EQ(alice->put(room(roomId) + "/send/m.room.message/a", {{"body", "x"}}).status, 502);
  // The injected 502 is the first answer counted under this prefix, so the stalled send below is
  // the second request and the second answer.
  EXPECT_TRUE(server.awaitAnswers("PUT", prefix, 1, std::chrono::milliseconds(1))) << "a failed one too";

  server.stallNext(prefix, std::chrono::milliseconds(1000));
  auto held = std::async(std::launch::async, [&] { return send(*alice, roomId, "spät"); });
  ASSERT_TRUE(server.awaitRequests("PUT", prefix, 2));
  EXPECT_FALSE(server.awaitAnswers("PUT", prefix, 2, std::chrono::milliseconds(1))) << "still held";
  ASSERT_TRUE(server.awaitAnswers("PUT", prefix, 2));
  EXPECT_FALSE(held.get().empty());
  // dir=b lists the newest event first, so chunk[0] is the message just sent.
  const TestResponse page = alice->get(room(roomId) + "/messages?dir=b&limit=50");
  // Reading chunk[0] of an empty list is undefined, so the test ends here if nothing came back.
  ASSERT_FALSE(page.json["chunk"].empty());
  EXPECT_EQ(page.json["chunk"][0]["content"]["body"], "spät");
}

TEST_F(ControlsTest, RequestsOverTheRateLimitAnswer429WithTheWait) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice);
  const std::string prefix = "/_matrix/client/v3/rooms/" + roomId + "/send/";
  server.limitRate(prefix, 2, std::chrono::minutes(1));
  EXPECT_FALSE(send(*alice, roomId, "eins").empty());
  EXPECT_FALSE(send(*alice, roomId, "zwei").empty());
  for (const char* txn : {"c", "d"}) {  // a refused request does not count, nor does it pass
    const TestResponse refused = alice->put(room(roomId) + "/send/m.room.message/" + txn, {{"body", "drei"}});
    ASSERT_EQ(refused.status, 429);
    EXPECT_EQ(refused.errcode(), "M_LIMIT_EXCEEDED");
    EXPECT_EQ(refused.json["error"], "Too Many Requests");
    ASSERT_TRUE(refused.json["retry_after_ms"].is_number_integer()) << refused.body;
    const std::int64_t ms = refused.json["retry_after_ms"];
    EXPECT_GT(ms, 0);
    EXPECT_LE(ms, 60000);
    // The header carries whole seconds, rounded up so that a client that heeds it does not come
    // back too early: 59001 ms gives (59001 + 999) / 1000 = 60, and 1 ms gives 1.
    EXPECT_EQ(refused.header("Retry-After"), std::to_string((ms + 999) / 1000));
  }
  // Other paths are not limited.
  EXPECT_EQ(alice->get("~/account/whoami").status, 200);
  EXPECT_EQ(alice->get(room(roomId) + "/messages?dir=b&limit=50").status, 200);

  // A window of zero lifts the limit: the next send passes although two were accepted just before.
  server.limitRate(prefix, 2, std::chrono::milliseconds(0));
  EXPECT_FALSE(send(*alice, roomId, "vier").empty());
  const TestResponse page = alice->get(room(roomId) + "/messages?dir=b&limit=50");
  int messages = 0;
  // The page also lists the events of the room's creation, so only m.room.message events are
  // counted, each true adding 1.
  for (const Json& event : page.json["chunk"]) messages += event["type"] == "m.room.message";
  // "eins", "zwei" and "vier" are in the room; the two refused sends left nothing, though the
  // request count below includes them: 3 + 2 = 5.
  EXPECT_EQ(messages, 3);
  EXPECT_EQ(server.requestCount("PUT", prefix), 5);
}

TEST_F(ControlsTest, RecordsEachRequestsTargetAndWakesWaiters) {
  auto alice = signUp("alice");
  auto later = std::async(std::launch::async, [&] { return alice->get("~/sync?timeout=0&filter=%7B%7D"); });
  EXPECT_TRUE(server.awaitRequests("GET", "/_matrix/client/v3/sync", 1));
  EXPECT_EQ(later.get().status, 200);
  alice->get("~/sync?timeout=0&since=fs_1");
  // Targets come in order of arrival and keep the query as it was sent, with %7B%7D still escaped.
  EXPECT_EQ(server.requestTargets("GET", "/_matrix/client/v3/sync"),
            (std::vector<std::string>{"/_matrix/client/v3/sync?timeout=0&filter=%7B%7D",
                                      "/_matrix/client/v3/sync?timeout=0&since=fs_1"}));
  EXPECT_TRUE(server.requestTargets("POST", "/_matrix/client/v3/sync").empty());
  EXPECT_FALSE(server.awaitRequests("GET", "/_matrix/client/v3/sync", 3, std::chrono::milliseconds(1)));
}

TEST_F(ControlsTest, ExpiredTokensAreRefusedUntilTheUserSignsInAgain) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  server.expireTokensOf(alice.user.userId);
  const TestResponse refused = alice->get("~/sync");
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.errcode(), "M_UNKNOWN_TOKEN");
  EXPECT_EQ(refused.json["soft_logout"], false);
  EXPECT_EQ(bob->get("~/account/whoami").status, 200);

  TestClient anonymous(server);
  const TestResponse login =
      anonymous.post("~/login", {{"type", "m.login.password"}, {"user", "alice"}, {"password", "pw-alice"}});
  ASSERT_EQ(login.status, 200);
  TestClient again(server, login.json["access_token"]);
  EXPECT_EQ(again.get("~/account/whoami").status, 200);
}

TEST_F(ControlsTest, AnswersAreNeverCompressed) {
  const SeededUser seeded = server.seedUserWithRooms("gross", 50, 5);
  TestClient client(server, seeded.accessToken);
  client.addHeader("Accept-Encoding", "br, gzip, deflate");
  const TestResponse answer = client.get("~/sync");
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.header("Content-Encoding"), "");
  EXPECT_EQ(answer.json["rooms"]["join"].size(), 50u);
}

TEST(FakeHomeserverPlain, ServesPlainHttpWithoutTls) {
  // With false as the first option the server speaks plain HTTP, so there is no CA certificate to
  // hand out.
  FakeHomeserver server(FakeHomeserverOptions{false, "plain.test"});
  // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
  // port open.
  EXPECT_EQ(server.baseUrl().rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_TRUE(server.caPem().empty());
  TestClient client(server);
  const TestUser user = client.registerUser("zoe", "pw");
  EXPECT_EQ(user.userId, "@zoe:plain.test");
}

TEST(FakeHomeserverLifetime, StopsWhileAPollIsWaiting) {
  std::future<TestResponse> pending;
  auto server = std::make_unique<FakeHomeserver>();
  TestClient anonymous(*server);
  const TestUser user = anonymous.registerUser("ulla", "pw");
  auto client = std::make_unique<TestClient>(*server, user.accessToken);
  const TestResponse first = client->get("~/sync");
  const std::string since = first.json["next_batch"];
  pending = std::async(std::launch::async, [&] { return client->get("~/sync?timeout=60000&since=" + since); });
  // The first sync is request 1 and the poll request 2; the server must not be destroyed before
  // the poll has reached it.
  while (server->requestCount("GET", "/_matrix/client/v3/sync") < 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto start = Clock::now();
  server.reset();
  // The poll would wait up to 60 s, so a stop that waited it out would exceed this limit.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  // The poll's thread uses client and since by reference, so it must end before they go. wait()
  // does not look at the result and rethrows no exception, as the poll may have lost its server.
  pending.wait();
}

}  // namespace
}  // namespace diz::testing
