// Messages to devices as a real server queues them: per device, "*" for every device the user
// has, once per transaction id of the sending device, and handed out again in every /sync until
// the device syncs with the token that followed them.
#include "homeserver_fixture.h"

#include <future>

namespace diz::testing {
namespace {

class DeviceMessagesTest : public HomeserverTest {
 protected:
  static TestResponse sendTo(Member& from, const std::string& txnId, const Json& messages,
                             const std::string& type = "org.vynora.ping") {
    return from->put("~/sendToDevice/" + type + "/" + txnId, {{"messages", messages}});
  }

  // The contents of the device messages in a sync answer, in order.
  static Json contents(const Json& answer) {
    Json out = Json::array();
    for (const Json& event : answer["to_device"]["events"]) out.push_back(event["content"]);
    return out;
  }
};

TEST_F(DeviceMessagesTest, EachDeviceGetsWhatWasSentToItOrToAllOfItsUsersDevices) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  auto second = signIn(bob);
  const std::string firstSince = sync(*bob)["next_batch"];
  const std::string secondSince = sync(*second)["next_batch"];
  const std::string& b = bob.user.userId;
  ASSERT_EQ(sendTo(alice, "t1", {{b, {{bob.user.deviceId, {{"n", 1}}}}}}).status, 200);
  ASSERT_EQ(sendTo(alice, "t2", {{b, {{second.user.deviceId, {{"n", 2}}}}}}).status, 200);
  ASSERT_EQ(sendTo(alice, "t3", {{b, {{"*", {{"n", 3}}}}}}).status, 200);
  // Nobody gets what is sent to a device or user that does not exist, and the sender hears of
  // no failure.
  ASSERT_EQ(sendTo(alice, "t4", {{b, {{"NOSUCHDEV", {{"n", 4}}}}}, {"@nobody:fake.test", {{"*", {{"n", 4}}}}}}).status,
            200);

  EXPECT_EQ(contents(sync(*bob, firstSince)), Json::parse(R"([{"n":1},{"n":3}])"));
  EXPECT_EQ(contents(sync(*second, secondSince)), Json::parse(R"([{"n":2},{"n":3}])"));
  // A device that signs in later gets nothing of what was sent before, also under the id a
  // message named before the device existed.
  auto third = signIn(bob);
  EXPECT_EQ(contents(sync(*third)), Json::array());
  auto named = signIn(bob, "NOSUCHDEV");
  ASSERT_EQ(named.user.deviceId, "NOSUCHDEV");
  EXPECT_EQ(contents(sync(*named)), Json::array());
  const Json event = sync(*bob, firstSince)["to_device"]["events"][0];
  EXPECT_EQ(event, Json({{"sender", alice.user.userId}, {"type", "org.vynora.ping"}, {"content", {{"n", 1}}}}));
}

TEST_F(DeviceMessagesTest, MessagesStayUntilTheDeviceSyncsWithTheNextToken) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string start = sync(*bob)["next_batch"];
  const std::string& b = bob.user.userId;

  // A waiting long poll hands out the message as soon as it arrives.
  auto waiting = std::async(std::launch::async, [&] { return sync(*bob, start, 30000); });
  ASSERT_TRUE(server.awaitRequests("GET", "/_matrix/client/v3/sync", 2));
  ASSERT_EQ(sendTo(alice, "t1", {{b, {{bob.user.deviceId, {{"n", 1}}}}}}).status, 200);
  const Json first = waiting.get();
  EXPECT_EQ(contents(first), Json::parse(R"([{"n":1}])"));

  // The answer may have been lost: the same token brings the message again, also with what came
  // since; a full state sync without token too.
  ASSERT_EQ(sendTo(alice, "t2", {{b, {{bob.user.deviceId, {{"n", 2}}}}}}).status, 200);
  EXPECT_EQ(contents(sync(*bob, start)), Json::parse(R"([{"n":1},{"n":2}])"));
  EXPECT_EQ(contents(sync(*bob)), Json::parse(R"([{"n":1},{"n":2}])"));
  // The token after the first message acknowledges it, not the second.
  const Json second = sync(*bob, first["next_batch"]);
  EXPECT_EQ(contents(second), Json::parse(R"([{"n":2}])"));
  EXPECT_EQ(contents(sync(*bob, second["next_batch"])), Json::array());
  EXPECT_EQ(contents(sync(*bob, start)), Json::array()) << "acknowledged messages are gone";
}

TEST_F(DeviceMessagesTest, ATransactionIdCountsOncePerSendingDeviceAndEventType) {
  auto alice = signUp("alice");
  auto aliceSecond = signIn(alice);
  auto bob = signUp("bob");
  const Json to = {{bob.user.userId, {{bob.user.deviceId, {{"n", 1}}}}}};
  ASSERT_EQ(sendTo(alice, "same", to).status, 200);
  const TestResponse repeated = sendTo(alice, "same", to);
  EXPECT_EQ(repeated.status, 200);
  EXPECT_EQ(repeated.json, Json::object());
  ASSERT_EQ(sendTo(aliceSecond, "same", to).status, 200);  // another device's transaction
  ASSERT_EQ(sendTo(alice, "same", to, "org.vynora.pong").status, 200);
  const Json events = sync(*bob)["to_device"]["events"];
  ASSERT_EQ(events.size(), 3u) << events.dump();
  EXPECT_EQ(events[0]["type"], "org.vynora.ping");
  EXPECT_EQ(events[1]["type"], "org.vynora.ping");
  EXPECT_EQ(events[2]["type"], "org.vynora.pong");
}

TEST_F(DeviceMessagesTest, ASignedOutDeviceLosesItsPendingMessages) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  auto second = signIn(bob);
  const std::string deviceId = second.user.deviceId;
  ASSERT_EQ(sendTo(alice, "t1", {{bob.user.userId, {{deviceId, {{"n", 1}}}}}}).status, 200);
  ASSERT_EQ(second->post("~/logout", Json::object()).status, 200);
  // Signing in again under the same device id makes a new device with an empty queue.
  auto again = signIn(bob, deviceId);
  ASSERT_EQ(again.user.deviceId, deviceId);
  EXPECT_EQ(contents(sync(*again)), Json::array());
}

TEST_F(DeviceMessagesTest, MalformedSendsAreRefused) {
  auto alice = signUp("alice");
  struct Case {
    const char* what;
    std::string body;
    int status;
    const char* errcode;
  };
  const Case cases[] = {
      {"no messages", "{}", 400, "M_MISSING_PARAM"},
      {"messages not an object", R"({"messages":[]})", 400, "M_BAD_JSON"},
      {"a user's messages not an object", R"({"messages":{"@bob:fake.test":"hi"}})", 400, "M_BAD_JSON"},
      {"a content that is not an object", R"({"messages":{"@bob:fake.test":{"D":"hi"}}})", 400, "M_BAD_JSON"},
      {"a body that is not JSON", "messages", 400, "M_NOT_JSON"},
  };
  int txn = 0;
  for (const Case& c : cases) {
    const TestResponse answer =
        alice->raw("PUT", "~/sendToDevice/org.vynora.ping/m" + std::to_string(++txn), c.body, "application/json");
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
    EXPECT_EQ(answer.errcode(), c.errcode) << c.what;
  }
  TestClient anonymous(server);
  EXPECT_EQ(anonymous.put("~/sendToDevice/org.vynora.ping/x", {{"messages", Json::object()}}).errcode(),
            "M_MISSING_TOKEN");
}

}  // namespace
}  // namespace diz::testing
