// A fake server per test with helpers for the usual steps: register, create a room, send, sync.
#pragma once

#include "fake_homeserver.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace diz::testing {

// The server is a member, so it outlives the clients a test keeps as locals.
class HomeserverTest : public ::testing::Test {
 protected:
  // Holds an account's device and its client; * and -> reach the client, so alice->get() and
  // sync(*alice) both work. It can be moved but not copied.
  struct Member {
    TestUser user;
    std::unique_ptr<TestClient> client;
    TestClient& operator*() { return *client; }
    TestClient* operator->() { return client.get(); }
  };

  Member signUp(const std::string& localpart) {
    TestClient anonymous(server);
    // The password is derived from the localpart; signIn builds it again by the same rule, so the
    // two must change together.
    TestUser user = anonymous.registerUser(localpart, "pw-" + localpart);
    return Member{user, std::make_unique<TestClient>(server, user.accessToken)};
  }

  // The member's account signed in once more with the password signUp gave it: another device,
  // or the device id asked for.
  Member signIn(const Member& member, const std::string& deviceId = {}) {
    TestClient anonymous(server);
    // For "@alice:fake.test" the colon is at 6, so substr(1, 5) gives "alice".
    const std::string localpart = member.user.userId.substr(1, member.user.userId.find(':') - 1);
    Json body = {{"type", "m.login.password"}, {"user", localpart}, {"password", "pw-" + localpart}};
    if (!deviceId.empty()) body["device_id"] = deviceId;
    const TestResponse login = anonymous.post("~/login", body);
    // ASSERT_ macros need a void function, so a failed login is only recorded here and the test
    // goes on with empty fields.
    EXPECT_EQ(login.status, 200) << login.body;
    TestUser user{login.json.value("user_id", ""), login.json.value("access_token", ""),
                  login.json.value("device_id", "")};
    return Member{user, std::make_unique<TestClient>(server, user.accessToken)};
  }

  static std::string createRoom(TestClient& client, const Json& body = Json::object()) {
    const TestResponse created = client.post("~/createRoom", body);
    EXPECT_EQ(created.status, 200) << created.body;
    return created.json.value("room_id", "");
  }

  static std::string send(TestClient& client, const std::string& roomId, const std::string& body,
                          const std::string& txnId = {}) {
    // Shared by all tests of the process, and atomic because send also runs on other threads. Each
    // call without an id gets a new one, so it is not taken for a repeat; a test that repeats a
    // send passes its own.
    static std::atomic<int> counter{0};
    const std::string txn = txnId.empty() ? "t" + std::to_string(++counter) : txnId;
    const TestResponse sent = client.put("~/rooms/" + TestClient::escape(roomId) + "/send/m.room.message/" + txn,
                                         {{"msgtype", "m.text"}, {"body", body}});
    EXPECT_EQ(sent.status, 200) << sent.body;
    return sent.json.value("event_id", "");
  }

  static Json sync(TestClient& client, const std::string& since = {}, int timeoutMs = 0,
                   const std::string& filter = {}) {
    std::string path = "~/sync?timeout=" + std::to_string(timeoutMs);
    if (!since.empty()) path += "&since=" + TestClient::escape(since);
    if (!filter.empty()) path += "&filter=" + TestClient::escape(filter);
    const TestResponse answer = client.get(path);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json;
  }

  static std::string room(const std::string& roomId) { return "~/rooms/" + TestClient::escape(roomId); }

  // The timeline events of one joined room in a sync answer.
  static Json timelineOf(const Json& answer, const std::string& roomId) {
    // The room has to be among the answer's joined rooms: operator[] on a const Json requires the
    // key to exist.
    return answer["rooms"]["join"][roomId]["timeline"]["events"];
  }

  static bool hasEvent(const Json& events, const std::string& eventId) {
    for (const Json& event : events) {
      if (event.value("event_id", "") == eventId) return true;
    }
    return false;
  }

  FakeHomeserver server;
};

}  // namespace diz::testing
