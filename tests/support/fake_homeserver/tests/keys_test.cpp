// End-to-end keys as a real server keeps and hands them out: device keys per device, one-time
// keys claimed once each and oldest first, the fallback key when none is left, the device lists
// in /sync and /keys/changes, and the refusals of malformed uploads and queries.
#include "homeserver_fixture.h"

#include <algorithm>
#include <future>
#include <string>
#include <vector>

namespace diz::testing {
namespace {

// The builders below give equal JSON for equal arguments, so a test uploads what they return and
// later calls them again for the value it expects. The request helpers check the status
// themselves, except upload, whose refusals are tested too.
class KeysTest : public HomeserverTest {
 protected:
  // Device keys of the member's device as a client signs them; the server checks their shape
  // and owner, not the signature.
  static Json deviceKeys(const TestUser& user, const std::string& curve = "curve-1") {
    const std::string& device = user.deviceId;
    // The curve goes into the key and the signature alike, so another curve makes a different
    // upload for the same device.
    return Json{{"user_id", user.userId},
                {"device_id", device},
                {"algorithms", {"m.olm.v1.curve25519-aes-sha2", "m.megolm.v1.aes-sha2"}},
                {"keys", {{"curve25519:" + device, curve}, {"ed25519:" + device, "ed-" + device}}},
                {"signatures", {{user.userId, {{"ed25519:" + device, "sig-" + curve}}}}}};
  }

  static Json signedKey(const TestUser& user, const std::string& key, bool fallback = false) {
    Json out = Json{{"key", key}};
    // The member is added only for a fallback key, so a one-time key has no "fallback": false that
    // a comparison would trip over.
    if (fallback) out["fallback"] = true;
    out["signatures"] = {{user.userId, {{"ed25519:" + user.deviceId, "sig-" + key}}}};
    return out;
  }

  static TestResponse upload(Member& member, const Json& body) { return member->post("~/keys/upload", body); }

  static Json query(Member& member, const Json& wanted) {
    const TestResponse answer = member->post("~/keys/query", {{"device_keys", wanted}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json;
  }

  static Json claim(Member& member, const Json& wanted) {
    const TestResponse answer = member->post("~/keys/claim", {{"one_time_keys", wanted}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    // A key that cannot be handed out is no failure, so this holds for each claim, also one that
    // finds nothing; callers then see just the keys.
    EXPECT_EQ(answer.json["failures"], Json::object()) << answer.body;
    return answer.json["one_time_keys"];
  }

  static Json deviceLists(const Json& syncAnswer) { return syncAnswer["device_lists"]; }

  // Only this expected side is sorted; deviceLists takes the answer as it is, so the server has to
  // name users in sorted order. Both members are there even when empty: lists({}, {}) is
  // {"changed":[],"left":[]}.
  static Json lists(std::vector<std::string> changed, std::vector<std::string> left) {
    std::sort(changed.begin(), changed.end());
    std::sort(left.begin(), left.end());
    return Json{{"changed", changed}, {"left", left}};
  }
};

TEST_F(KeysTest, DeviceKeysAreQueriedAsUploadedPerDevice) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  Json sent = deviceKeys(alice.user);
  // A client's own "unsigned" is sent to show that it is dropped: the query answers with an empty
  // one, and the stored keys have none.
  sent["unsigned"] = {{"device_display_name", "set by the client"}};
  const TestResponse uploaded = upload(alice, {{"device_keys", sent}});
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  EXPECT_EQ(uploaded.json, Json::parse(R"({"one_time_key_counts":{"signed_curve25519":0}})"));

  Json expected = deviceKeys(alice.user);
  expected["unsigned"] = Json::object();
  struct Case {
    const char* what;
    Json wanted;
    Json devices;  // what the answer holds for alice, null: alice is not in it
  };
  // An empty list asks for every device of the user. A device that does not exist leaves the user
  // in the answer with no devices, which is not the same as the user being left out.
  const Case cases[] = {
      {"all devices", Json::array(), Json{{alice.user.deviceId, expected}}},
      {"the one device", Json::array({alice.user.deviceId}), Json{{alice.user.deviceId, expected}}},
      {"an unknown device", Json::array({"NOSUCHDEV"}), Json::object()},
  };
  for (const Case& c : cases) {
    const Json answer = query(bob, {{alice.user.userId, c.wanted}});
    EXPECT_EQ(answer["failures"], Json::object()) << c.what;
    EXPECT_EQ(answer["device_keys"][alice.user.userId], c.devices) << c.what << ": " << answer.dump();
  }
  // Users the server does not know are left out; one without keys has no devices.
  const Json others = query(bob, {{"@nobody:fake.test", Json::array()}, {bob.user.userId, Json::array()}});
  EXPECT_FALSE(others["device_keys"].contains("@nobody:fake.test")) << others.dump();
  EXPECT_EQ(others["device_keys"][bob.user.userId], Json::object()) << others.dump();
  EXPECT_EQ(server.uploadedKeys(alice.user.userId, alice.user.deviceId)["device_keys"], deviceKeys(alice.user));
}

TEST_F(KeysTest, OneTimeKeysAreCountedPerAlgorithmAndAClashingUploadKeepsNothing) {
  auto alice = signUp("alice");
  const TestUser& a = alice.user;
  // The algorithm is the part of the key id before the colon, so these two count together as
  // signed_curve25519: 2.
  TestResponse answer = upload(
      alice, {{"one_time_keys",
               {{"signed_curve25519:AAAAAQ", signedKey(a, "k1")}, {"signed_curve25519:AAAAAg", signedKey(a, "k2")}}}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.json["one_time_key_counts"], Json::parse(R"({"signed_curve25519":2})"));
  // The same key again is no new key; an unsigned one counts under its own algorithm.
  answer = upload(alice,
                  {{"one_time_keys", {{"signed_curve25519:AAAAAQ", signedKey(a, "k1")}, {"curve25519:AAAAAw", "k3"}}}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.json["one_time_key_counts"], Json::parse(R"({"signed_curve25519":2,"curve25519":1})"));

  // AAAABA is new and valid, but AAAAAg is already stored with key k2 and comes here as "other".
  // The one clash refuses the whole upload.
  answer = upload(
      alice,
      {{"one_time_keys",
        {{"signed_curve25519:AAAABA", signedKey(a, "k4")}, {"signed_curve25519:AAAAAg", signedKey(a, "other")}}}});
  EXPECT_EQ(answer.status, 400) << answer.body;
  EXPECT_EQ(answer.errcode(), "M_UNKNOWN");
  const Json kept = server.uploadedKeys(a.userId, a.deviceId)["one_time_keys"];
  EXPECT_EQ(kept.size(), 3u) << kept.dump();
  EXPECT_FALSE(kept.contains("signed_curve25519:AAAABA")) << "nothing of a refused upload is kept";
  EXPECT_EQ(kept["signed_curve25519:AAAAAg"], signedKey(a, "k2"));
  EXPECT_EQ(sync(*alice)["device_one_time_keys_count"], Json::parse(R"({"signed_curve25519":2,"curve25519":1})"));
}

TEST_F(KeysTest, ClaimTakesTheOldestKeyOnceThenTheFallbackKeyWhichStays) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const TestUser& a = alice.user;
  // Sorted by id, AAAAAQ would come before AAAAAg. The key listed first has the higher id, so the
  // claims below can tell upload order from id order.
  ASSERT_EQ(upload(alice, {{"device_keys", deviceKeys(a)},
                           {"one_time_keys",
                            {{"signed_curve25519:AAAAAg", signedKey(a, "first")},
                             {"signed_curve25519:AAAAAQ", signedKey(a, "second")}}},
                           {"fallback_keys", {{"signed_curve25519:AAAAFA", signedKey(a, "fb1", true)}}}})
                .status,
            200);
  Json own = sync(*alice);
  EXPECT_EQ(own["device_one_time_keys_count"], Json::parse(R"({"signed_curve25519":2})"));
  // An algorithm stands in this list as long as its fallback key has not been handed out.
  EXPECT_EQ(own["device_unused_fallback_key_types"], Json::parse(R"(["signed_curve25519"])"));

  const Json wanted = {{a.userId, {{a.deviceId, "signed_curve25519"}}}};
  struct Step {
    const char* keyId;
    const char* key;
    bool fallback;
  };
  const Step steps[] = {
      {"signed_curve25519:AAAAAg", "first", false},  // in upload order, not by id
      {"signed_curve25519:AAAAAQ", "second", false},
      {"signed_curve25519:AAAAFA", "fb1", true},
      {"signed_curve25519:AAAAFA", "fb1", true},  // the fallback key is handed out again
  };
  // The steps depend on each other: a claim takes a one-time key away, so the fallback key comes
  // up only after both of those are gone.
  for (const Step& step : steps) {
    const Json claimed = claim(bob, wanted);
    EXPECT_EQ(claimed, Json({{a.userId, {{a.deviceId, {{step.keyId, signedKey(a, step.key, step.fallback)}}}}}}))
        << step.key << ": " << claimed.dump();
  }
  // The counts are part of a sync from a token too, and the algorithm is listed with 0 after its
  // last key was claimed.
  own = sync(*alice, own["next_batch"]);
  EXPECT_EQ(own["device_one_time_keys_count"], Json::parse(R"({"signed_curve25519":0})"));
  EXPECT_EQ(own["device_unused_fallback_key_types"], Json::array()) << "the fallback key was used";

  // The same fallback key again stays used; a new one is unused and replaces it.
  ASSERT_EQ(upload(alice, {{"fallback_keys", {{"signed_curve25519:AAAAFA", signedKey(a, "fb1", true)}}}}).status, 200);
  // Uploading fb1 under its old id does not make it unused again, so the list stays empty.
  EXPECT_EQ(sync(*alice)["device_unused_fallback_key_types"], Json::array());
  ASSERT_EQ(upload(alice, {{"fallback_keys", {{"signed_curve25519:AAAAFQ", signedKey(a, "fb2", true)}}}}).status, 200);
  EXPECT_EQ(sync(*alice)["device_unused_fallback_key_types"], Json::parse(R"(["signed_curve25519"])"));
  EXPECT_EQ(claim(bob, wanted)[a.userId][a.deviceId], Json({{"signed_curve25519:AAAAFQ", signedKey(a, "fb2", true)}}));

  // Nothing to claim: the device is left out, no failure is recorded.
  const Json none = claim(bob, {{a.userId, {{a.deviceId, "curve25519"}, {"NOSUCHDEV", "signed_curve25519"}}},
                                {"@nobody:fake.test", {{"X", "signed_curve25519"}}}});
  // Three misses are asked for: a known device without a key of that algorithm, an unknown device
  // and an unknown user. Alice does not get even an empty entry.
  EXPECT_EQ(none, Json::object());
}

// The rows run against one server and one device, so a row that stored anything would show in the
// check after the loop.
TEST_F(KeysTest, MalformedRequestsAreRefusedWithTheirErrorCodes) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const TestUser& a = alice.user;
  // Starts from valid device keys and spoils a single member, so the refusal can come from nothing
  // else; null removes the member instead of setting it.
  const auto keysWith = [&](const char* member, const Json& value) {
    Json keys = deviceKeys(a);
    if (value.is_null()) {
      keys.erase(member);
    } else {
      keys[member] = value;
    }
    return Json{{"device_keys", keys}}.dump();
  };
  // Which access token the row's request carries: alice's, none, or one the server never gave out.
  enum class Token { Own, None, Unknown };
  struct Case {
    const char* what;
    const char* method;
    std::string path;
    std::string body;
    int status;
    const char* errcode;
    Token token = Token::Own;
  };
  // The two ids share the algorithm signed_curve25519, which may come only once in fallback_keys.
  const std::string twoFallbacks =
      Json{
          {"fallback_keys", {{"signed_curve25519:A", signedKey(a, "f1")}, {"signed_curve25519:B", signedKey(a, "f2")}}}}
          .dump();
  // The codes follow a pattern: M_NOT_JSON for a body that does not parse, M_BAD_JSON for JSON of
  // the wrong shape, M_MISSING_PARAM for a missing top-level member or query parameter,
  // M_INVALID_PARAM for a well-formed value the server does not accept. A member missing inside
  // device_keys counts as wrong shape.
  const Case cases[] = {
      {"device keys of another user", "POST", "~/keys/upload", keysWith("user_id", bob.user.userId), 400,
       "M_INVALID_PARAM"},
      {"device keys of another device", "POST", "~/keys/upload", keysWith("device_id", "OTHERDEVICE"), 400,
       "M_INVALID_PARAM"},
      {"device keys without keys", "POST", "~/keys/upload", keysWith("keys", nullptr), 400, "M_BAD_JSON"},
      {"device keys without a user", "POST", "~/keys/upload", keysWith("user_id", nullptr), 400, "M_BAD_JSON"},
      {"algorithms not a list", "POST", "~/keys/upload", keysWith("algorithms", "m.megolm.v1.aes-sha2"), 400,
       "M_BAD_JSON"},
      {"device keys not an object", "POST", "~/keys/upload", R"({"device_keys":"keys"})", 400, "M_BAD_JSON"},
      {"a key id without algorithm", "POST", "~/keys/upload", R"({"one_time_keys":{"AAAAAQ":"k"}})", 400, "M_BAD_JSON"},
      {"a key that is a number", "POST", "~/keys/upload", R"({"one_time_keys":{"curve25519:AAAAAQ":5}})", 400,
       "M_BAD_JSON"},
      {"two fallback keys of one algorithm", "POST", "~/keys/upload", twoFallbacks, 400, "M_INVALID_PARAM"},
      {"a body that is not JSON", "POST", "~/keys/upload", "{keys", 400, "M_NOT_JSON"},
      {"a body that is a list", "POST", "~/keys/upload", "[]", 400, "M_BAD_JSON"},
      {"no access token", "POST", "~/keys/upload", "{}", 401, "M_MISSING_TOKEN", Token::None},
      {"an unknown access token", "POST", "~/keys/upload", "{}", 401, "M_UNKNOWN_TOKEN", Token::Unknown},
      {"a query without device_keys", "POST", "~/keys/query", "{}", 400, "M_MISSING_PARAM"},
      {"a query with a device text", "POST", "~/keys/query", R"({"device_keys":{"@alice:fake.test":"D"}})", 400,
       "M_BAD_JSON"},
      {"a query with a device number", "POST", "~/keys/query", R"({"device_keys":{"@alice:fake.test":[1]}})", 400,
       "M_BAD_JSON"},
      {"a query for a user id without server", "POST", "~/keys/query", R"({"device_keys":{"alice":[]}})", 400,
       "M_INVALID_PARAM"},
      {"a query with a text timeout", "POST", "~/keys/query", R"({"device_keys":{},"timeout":"10"})", 400,
       "M_BAD_JSON"},
      {"a query with an unknown token", "POST", "~/keys/query", R"({"device_keys":{}})", 401, "M_UNKNOWN_TOKEN",
       Token::Unknown},
      {"a claim without one_time_keys", "POST", "~/keys/claim", "{}", 400, "M_MISSING_PARAM"},
      {"a claim with a number for the algorithm", "POST", "~/keys/claim",
       R"({"one_time_keys":{"@alice:fake.test":{"D":5}}})", 400, "M_BAD_JSON"},
      {"a claim with a list of devices", "POST", "~/keys/claim", R"({"one_time_keys":{"@alice:fake.test":["D"]}})", 400,
       "M_BAD_JSON"},
      {"a claim for a user id without @", "POST", "~/keys/claim", R"({"one_time_keys":{"alice:fake.test":{}}})", 400,
       "M_INVALID_PARAM"},
      {"a claim that is not JSON", "POST", "~/keys/claim", "one_time_keys", 400, "M_NOT_JSON"},
      {"changes without from", "GET", "~/keys/changes?to=fs_1", "", 400, "M_MISSING_PARAM"},
      {"changes without to", "GET", "~/keys/changes?from=fs_1", "", 400, "M_MISSING_PARAM"},
      {"changes from a token not of this server", "GET", "~/keys/changes?from=s72594_4483&to=fs_1", "", 400,
       "M_INVALID_PARAM"},
      {"changes with an unknown token", "GET", "~/keys/changes?from=fs_1&to=fs_1", "", 401, "M_UNKNOWN_TOKEN",
       Token::Unknown},
      {"upload with GET", "GET", "~/keys/upload", "", 405, "M_UNRECOGNIZED"},
  };
  for (const Case& c : cases) {
    // The token is given when a client is made, so each row gets its own client; an empty one
    // stands for no token.
    TestClient client(server, c.token == Token::Own ? a.accessToken : c.token == Token::None ? "" : "fhs_unknown");
    const TestResponse answer = client.raw(c.method, c.path, c.body, "application/json");
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
    EXPECT_EQ(answer.errcode(), c.errcode) << c.what << ": " << answer.body;
  }
  const Json kept = server.uploadedKeys(a.userId, a.deviceId);
  // No refused upload left a part of itself behind: device keys that were never stored read as
  // null, the key sets as empty objects.
  EXPECT_EQ(kept, Json::parse(R"({"device_keys":null,"one_time_keys":{},"fallback_keys":{}})")) << kept.dump();
}

TEST_F(KeysTest, SyncNamesUsersSharingARoomWhoseDeviceKeysChanged) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  auto carol = signUp("carol");  // shares no room with alice
  const std::string roomId = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  // The tokens are taken after the join, so what follows them is the key changes alone and not bob
  // coming to share the room.
  const std::string aliceSince = sync(*alice)["next_batch"];
  const std::string bobSince = sync(*bob)["next_batch"];
  const std::string carolSince = sync(*carol)["next_batch"];

  // Bob's long poll wakes up for Alice's new keys.
  auto waiting = std::async(std::launch::async, [&] { return sync(*bob, bobSince, 30000); });
  // Three syncs were made above, so the fourth is bob's poll; the upload has to come after it
  // arrived, or the poll would have nothing to wait for.
  ASSERT_TRUE(server.awaitRequests("GET", "/_matrix/client/v3/sync", 4));
  ASSERT_EQ(upload(alice, {{"device_keys", deviceKeys(alice.user)}}).status, 200);
  const Json woken = waiting.get();
  EXPECT_EQ(deviceLists(woken), lists({alice.user.userId}, {})) << woken.dump();
  EXPECT_EQ(deviceLists(sync(*alice, aliceSince)), lists({alice.user.userId}, {})) << "the own device list too";
  EXPECT_EQ(deviceLists(sync(*carol, carolSince)), lists({}, {}));
  const std::string to = woken["next_batch"];
  // From bob's old token to the one the poll gave, the range covers what the poll reported, so
  // both name the same user.
  const TestResponse changes = bob->get("~/keys/changes?from=" + bobSince + "&to=" + to);
  ASSERT_EQ(changes.status, 200) << changes.body;
  EXPECT_EQ(changes.json, lists({alice.user.userId}, {}));
  // A range from a token to itself is empty: the change that led up to the token is not counted
  // again.
  EXPECT_EQ(bob->get("~/keys/changes?from=" + to + "&to=" + to).json, lists({}, {}));

  // The same keys again change nothing; other keys do.
  ASSERT_EQ(upload(alice, {{"device_keys", deviceKeys(alice.user)}}).status, 200);
  EXPECT_EQ(deviceLists(sync(*bob, to)), lists({}, {}));
  ASSERT_EQ(upload(alice, {{"device_keys", deviceKeys(alice.user, "curve-2")}}).status, 200);
  // Both syncs start from the same token; between them lies only the upload of curve-2, so the
  // change is due to the new key.
  EXPECT_EQ(deviceLists(sync(*bob, to)), lists({alice.user.userId}, {}));
  Json expected = deviceKeys(alice.user, "curve-2");
  expected["unsigned"] = Json::object();
  EXPECT_EQ(query(bob, {{alice.user.userId, Json::array()}})["device_keys"][alice.user.userId][alice.user.deviceId],
            expected)
      << "a device's keys are replaced by a new upload";
}

TEST_F(KeysTest, SyncNamesWhoComesToShareARoomAndWhoNoLongerShares) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  auto carol = signUp("carol");
  const std::string roomId = createRoom(*alice, {{"preset", "public_chat"}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  std::string aliceSince = sync(*alice)["next_batch"];
  std::string carolSince = sync(*carol)["next_batch"];

  ASSERT_EQ(carol->post(room(roomId) + "/join", Json::object()).status, 200);
  Json answer = sync(*alice, aliceSince);
  // Alice hears of the newcomer alone, while carol, for whom the whole room is new, hears of both
  // members below. Carol's own list leaves out herself.
  EXPECT_EQ(deviceLists(answer), lists({carol.user.userId}, {})) << answer.dump();
  aliceSince = answer["next_batch"];
  answer = sync(*carol, carolSince);
  EXPECT_EQ(deviceLists(answer), lists({alice.user.userId, bob.user.userId}, {})) << "all members of the joined room";
  carolSince = answer["next_batch"];

  // A profile change is no new member.
  ASSERT_EQ(
      carol->put("~/profile/" + TestClient::escape(carol.user.userId) + "/displayname", {{"displayname", "C"}}).status,
      200);
  answer = sync(*alice, aliceSince);
  EXPECT_EQ(deviceLists(answer), lists({}, {})) << answer.dump();
  aliceSince = answer["next_batch"];

  ASSERT_EQ(carol->post(room(roomId) + "/leave", Json::object()).status, 200);
  answer = sync(*alice, aliceSince);
  EXPECT_EQ(deviceLists(answer), lists({}, {carol.user.userId})) << answer.dump();
  aliceSince = answer["next_batch"];
  // The range runs from a token given to carol to one given to alice, so a token marks a place in
  // the server's history for all users and not just for its receiver.
  const TestResponse left = carol->get("~/keys/changes?from=" + carolSince + "&to=" + aliceSince);
  EXPECT_EQ(left.json, lists({}, {alice.user.userId, bob.user.userId})) << left.body;

  // Bob still shares another room with Alice after leaving this one: he has not left her.
  const std::string other = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(other) + "/join", Json::object()).status, 200);
  // The token is taken after bob joined the other room, so the sync below covers his leave alone.
  aliceSince = sync(*alice, aliceSince)["next_batch"];
  ASSERT_EQ(bob->post(room(roomId) + "/leave", Json::object()).status, 200);
  // "left" depends on whether a shared room remains, not on the leave itself: bob and alice are
  // still together in the other room.
  EXPECT_EQ(deviceLists(sync(*alice, aliceSince)), lists({}, {}));
}

TEST_F(KeysTest, ASecondDeviceHasKeysOfItsOwnAndASignedOutDeviceLosesThem) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  ASSERT_EQ(upload(bob, {{"device_keys", deviceKeys(bob.user)}}).status, 200);
  auto second = signIn(bob);
  ASSERT_NE(second.user.deviceId, bob.user.deviceId);
  EXPECT_EQ(second.user.userId, bob.user.userId);
  // Bob's first upload and the new sign-in lie before this token, so the change reported below
  // comes from the second device's upload.
  const std::string aliceSince = sync(*alice)["next_batch"];
  ASSERT_EQ(upload(second, {{"device_keys", deviceKeys(second.user, "curve-b2")},
                            {"one_time_keys", {{"signed_curve25519:AAAAAQ", signedKey(second.user, "k")}}}})
                .status,
            200);
  const Json answer = sync(*alice, aliceSince);
  // The list names the user, not the device; a client has to query bob's keys to find which device
  // changed.
  EXPECT_EQ(deviceLists(answer), lists({bob.user.userId}, {}));
  const Json devices = query(alice, {{bob.user.userId, Json::array()}})["device_keys"][bob.user.userId];
  EXPECT_EQ(devices.size(), 2u) << devices.dump();
  EXPECT_EQ(devices[second.user.deviceId]["keys"]["curve25519:" + second.user.deviceId], "curve-b2");
  // Each device counts its own one-time keys.
  EXPECT_EQ(sync(*bob)["device_one_time_keys_count"], Json::parse(R"({"signed_curve25519":0})"));
  // Bob's first device uploaded no one-time keys, so it stays at 0 while the second has 1.
  EXPECT_EQ(sync(*second)["device_one_time_keys_count"], Json::parse(R"({"signed_curve25519":1})"));

  ASSERT_EQ(second->post("~/logout", Json::object()).status, 200);
  // Signing a device out is a change of bob's devices: he is in "changed" and not in "left", as he
  // still shares the room.
  EXPECT_EQ(deviceLists(sync(*alice, answer["next_batch"])), lists({bob.user.userId}, {}));
  const Json after = query(alice, {{bob.user.userId, Json::array()}})["device_keys"][bob.user.userId];
  EXPECT_EQ(after.size(), 1u) << after.dump();
  EXPECT_TRUE(after.contains(bob.user.deviceId)) << after.dump();
  // The key was never claimed before, so the empty answer comes from the logout and not from the
  // key having been used up.
  EXPECT_TRUE(claim(alice, {{bob.user.userId, {{second.user.deviceId, "signed_curve25519"}}}}).empty())
      << "the signed-out device's one-time keys went with it";
}

}  // namespace
}  // namespace diz::testing
