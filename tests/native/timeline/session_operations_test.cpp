// The session operations against the fake home server.
#include "timeline/session_operations.h"
#include "runtime/native_error.h"
#include "server_fixture.h"

namespace diz::native {
namespace {

using namespace testing;

// Runs the session operations over HTTP and checks their effect by reading it back, through
// another operation or a plain API request. Each test has a server, user and room of its own from
// the base fixture, so tests do not see each other's changes. ops() builds a new object for every
// call, so no result can rest on something an earlier call left in it. Within a test the order
// matters, since later reads depend on the writes before them.
class SessionOperationsTest : public ServerTimelineTest {
 protected:
  SessionOperations ops() { return SessionOperations(api(), m_user.userId, fastTuning()); }
};

TEST_F(SessionOperationsTest, PresenceRoundTrip) {
  ops().setPresence("online");
  const PresenceRecord record = ops().presence(m_user.userId);
  EXPECT_EQ(record.userId, m_user.userId);
  EXPECT_EQ(record.presence, "online");
  // Upper and lower case matter: the same word in another spelling is refused.
  EXPECT_THROW(ops().setPresence("Online"), NativeError);
}

TEST_F(SessionOperationsTest, ProfileDisplayNameAvatarAndSearch) {
  ops().setDisplayName("Alice Beispiel");
  ops().setAvatar("mxc://fake.test/avatar1");
  const ProfileRecord profile = ops().profile(m_user.userId);
  EXPECT_EQ(profile.displayName, "Alice Beispiel");
  EXPECT_EQ(profile.avatarUrl, "mxc://fake.test/avatar1");
  // The directory lists the searcher herself only as a member of a public room.
  ops().writeState(m_room, "m.room.join_rules", "", R"({"join_rule":"public"})");
  // The term is the second word of the display name, so the match is not limited to the start of
  // the name.
  const auto found = ops().searchUsers("Beispiel", 10);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].userId, m_user.userId);
  EXPECT_EQ(found[0].displayName, "Alice Beispiel");
}

// Writes k1 twice with k2 in between, so that the current state and the history differ: fetchAll
// gives the last value for each key, stateLog every write.
TEST_F(SessionOperationsTest, StateWriteFetchAllAndStateLog) {
  const std::string first = ops().writeState(m_room, "com.diz.test", "k1", R"({"v":1})");
  EXPECT_FALSE(first.empty());
  ops().writeState(m_room, "com.diz.test", "k2", R"({"v":2})");
  ops().writeState(m_room, "com.diz.test", "k1", R"({"v":3})");
  ops().writeState(m_room, "com.diz.other", "", R"({"x":true})");

  auto all = ops().fetchAll(m_room, "com.diz.test");
  // Sorted here so that the comparison does not depend on the order in which the keys are listed.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.stateKey < b.stateKey; });
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (StateKeyContent{"k1", R"({"v":3})"}));
  EXPECT_EQ(all[1], (StateKeyContent{"k2", R"({"v":2})"}));

  // Oldest first: read in order, the last entry of a key is its current value.
  const List<StateLogEntry> log = ops().stateLog(m_room);
  std::vector<std::string> k1;
  for (const StateLogEntry& e : log) {
    EXPECT_EQ(e.senderId, m_user.userId);
    if (e.eventType == "com.diz.test" && e.stateKey == "k1") k1.push_back(e.contentJson);
  }
  // Both writes to k1 appear, 1 before 3, while fetchAll above knew only the 3.
  EXPECT_EQ(k1, (std::vector<std::string>{R"({"v":1})", R"({"v":3})"}));
  ASSERT_FALSE(log.empty());
  // A room begins with its create event, and com.diz.other was written last, so the two ends
  // together fix the direction of the log.
  EXPECT_EQ(log.front().eventType, "m.room.create");
  EXPECT_EQ(log.back().eventType, "com.diz.other");
}

TEST_F(SessionOperationsTest, RedactAnswersTheRedactionsId) {
  const std::string target = postMessage("weg");
  const std::string redaction = ops().redact(m_room, target, std::string("com.diz.plugin.cleanup"));
  EXPECT_FALSE(redaction.empty());
  // The answer is the id of the new redaction event; mixing it up with the id passed in would go
  // unnoticed without this check.
  EXPECT_NE(redaction, target);
  const Json event = api().get("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/event/" +
                               net::MatrixClient::escape(target));
  // A redacted event can still be fetched by its id; only its content has been stripped.
  EXPECT_FALSE(event["content"].contains("body"));
}

TEST_F(SessionOperationsTest, AccountDataAndPushRule) {
  ops().setAccountData("com.diz.contacts", R"({"ids":["@b:fake.test"]})");
  const Json stored = api().get("/_matrix/client/v3/user/" + net::MatrixClient::escape(m_user.userId) +
                                "/account_data/com.diz.contacts");
  EXPECT_EQ(stored.dump(), R"({"ids":["@b:fake.test"]})");

  ops().setPushRuleEnabled("override", ".m.rule.master", true);
  const Json rule = api().get("/_matrix/client/v3/pushrules/global/override/.m.rule.master/enabled");
  EXPECT_EQ(rule["enabled"], true);
}

TEST_F(SessionOperationsTest, UploadAnswersTheMediaAddress) {
  const std::string uri = ops().upload(Bytes{1, 2, 3}, "a.bin", "");
  // rfind with position 0 matches only at the very start, so this tests the prefix and leaves the
  // media id open. The empty content type in the call is accepted.
  EXPECT_EQ(uri.rfind("mxc://fake.test/", 0), 0u) << uri;
  EXPECT_EQ(api().download(uri).first, std::string("\x01\x02\x03", 3));
}

TEST_F(SessionOperationsTest, ChangePasswordWithInteractiveAuth) {
  // The failed attempt must leave the old password in force, because the next line still relies on
  // it.
  EXPECT_THROW(ops().changePassword("falsch", "neu-geheim-1"), NativeError);
  ops().changePassword(m_user.password, "neu-geheim-1");
  const Json login =
      api().post("/_matrix/client/v3/login", Json{{"type", "m.login.password"},
                                                  {"identifier", {{"type", "m.id.user"}, {"user", m_user.userId}}},
                                                  {"password", "neu-geheim-1"}});
  EXPECT_EQ(login["user_id"], m_user.userId);
  // Each attempt takes two requests: the first is answered with the demand to authenticate, the
  // second repeats it with the password. One wrong and one right attempt make four.
  EXPECT_EQ(m_server.requestCount("POST", "/_matrix/client/v3/account/password"), 4);
}

TEST_F(SessionOperationsTest, RefusalsKeepTheServersCode) {
  // EXPECT_THROW would check the type alone; catching the error here gives access to its text.
  // FAIL is reached only if nothing was thrown.
  try {
    ops().writeState("!fremd:fake.test", "com.diz.test", "", "{}");
    FAIL();
  } catch (const NativeError& e) {
    EXPECT_NE(std::string(e.what()).find("the server returned an error"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace diz::native
