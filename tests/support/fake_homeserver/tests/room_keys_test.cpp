// Server-side key backup as a real server keeps it: versions with their auth_data and the
// refusals for missing, deleted and outdated versions; keys stored per version, a better copy
// of a session replacing a worse one, and each user seeing only their own backups.
#include "homeserver_fixture.h"

#include <string>

namespace diz::testing {
namespace {

// The helpers build request bodies in the server's JSON layout, so a test spells out just the
// values it cares about. A test that stores keys first calls createVersion and then puts the
// returned version into the path or query of its later calls.
class RoomKeysTest : public HomeserverTest {
 protected:
  // The first three fields are what the server weighs when two copies of a session compete.
  // `marker` travels as the ciphertext, so reading it back tells which copy was kept.
  static Json backupData(int firstIndex, int forwarded, bool verified, const std::string& marker) {
    return Json{{"first_message_index", firstIndex},
                {"forwarded_count", forwarded},
                {"is_verified", verified},
                {"session_data", {{"ciphertext", marker}, {"ephemeral", "e"}, {"mac", "m"}}}};
  }

  // Nests room, then session, then data: the layout a PUT to /room_keys/keys takes and a GET gives
  // back. One call carries exactly one session.
  static Json oneSession(const std::string& room, const std::string& session, const Json& data) {
    return Json{{"rooms", {{room, {{"sessions", {{session, data}}}}}}}};
  }

  static std::string createVersion(Member& member, const std::string& publicKey) {
    const TestResponse created = member->post(
        "~/room_keys/version",
        {{"algorithm", "m.megolm_backup.v1.curve25519-aes-sha2"}, {"auth_data", {{"public_key", publicKey}}}});
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and would not
    // compile in a function that returns a string. After a failure here the calling test runs on.
    EXPECT_EQ(created.status, 200) << created.body;
    return created.json.value("version", "");
  }
};

TEST_F(RoomKeysTest, NoBackupAnswersNotFound) {
  auto alice = signUp("alice");
  const TestResponse none = alice->get("~/room_keys/version");
  EXPECT_EQ(none.status, 404);
  EXPECT_EQ(none.errcode(), "M_NOT_FOUND");
  // Reading, deleting and storing need an existing version alike. A version that is not a number
  // counts as unknown too: `abc` gives 404, not 400.
  const struct {
    std::string method;
    std::string path;
  } cases[] = {
      {"GET", "~/room_keys/version/1"},      {"DELETE", "~/room_keys/version/1"}, {"GET", "~/room_keys/keys?version=1"},
      {"PUT", "~/room_keys/keys?version=1"}, {"GET", "~/room_keys/version/abc"},
  };
  for (const auto& c : cases) {
    TestResponse answer;
    if (c.method == "GET") answer = alice->get(c.path);
    if (c.method == "DELETE") answer = alice->del(c.path);
    // The body is complete, so the refusal has to come from the missing version and not from the
    // keys.
    if (c.method == "PUT") answer = alice->put(c.path, oneSession("!r:fake.test", "s", backupData(0, 0, false, "x")));
    EXPECT_EQ(answer.status, 404) << c.method << " " << c.path << ": " << answer.body;
    EXPECT_EQ(answer.errcode(), "M_NOT_FOUND") << c.path;
  }
}

TEST_F(RoomKeysTest, VersionsAreCreatedReadUpdatedAndDeleted) {
  auto alice = signUp("alice");
  const std::string first = createVersion(alice, "pub-1");
  const TestResponse current = alice->get("~/room_keys/version");
  ASSERT_EQ(current.status, 200) << current.body;
  EXPECT_EQ(current.json["version"], first);
  EXPECT_EQ(current.json["algorithm"], "m.megolm_backup.v1.curve25519-aes-sha2");
  // Compares the whole object, so a field the server added to auth_data would fail here.
  EXPECT_EQ(current.json["auth_data"], Json({{"public_key", "pub-1"}}));
  EXPECT_EQ(current.json["count"], 0);
  EXPECT_TRUE(current.json["etag"].is_string());

  // A new version becomes the current one without removing the earlier one, which stays readable
  // under its own path.
  const std::string second = createVersion(alice, "pub-2");
  EXPECT_NE(second, first);
  EXPECT_EQ(alice->get("~/room_keys/version").json["version"], second);
  EXPECT_EQ(alice->get("~/room_keys/version/" + first).json["auth_data"]["public_key"], "pub-1");

  // The algorithm and the version in the body both agree with the stored backup; the next two
  // requests each break one of these.
  const TestResponse updated = alice->put("~/room_keys/version/" + second,
                                          {{"algorithm", "m.megolm_backup.v1.curve25519-aes-sha2"},
                                           {"auth_data", {{"public_key", "pub-2"}, {"signatures", Json::object()}}},
                                           {"version", second}});
  EXPECT_EQ(updated.status, 200) << updated.body;
  EXPECT_TRUE(alice->get("~/room_keys/version").json["auth_data"].contains("signatures"));
  // The body names `first` while the path names `second`. The algorithm is right, so the mismatch
  // alone causes the refusal.
  const TestResponse wrongVersion = alice->put(
      "~/room_keys/version/" + second,
      {{"algorithm", "m.megolm_backup.v1.curve25519-aes-sha2"}, {"auth_data", Json::object()}, {"version", first}});
  EXPECT_EQ(wrongVersion.status, 400);
  EXPECT_EQ(wrongVersion.errcode(), "M_INVALID_PARAM");
  // The body carries no version, which leaves the changed algorithm as the reason: it is fixed
  // once a version exists, and auth_data is what an update may change.
  const TestResponse otherAlgorithm =
      alice->put("~/room_keys/version/" + second, {{"algorithm", "anderes"}, {"auth_data", Json::object()}});
  EXPECT_EQ(otherAlgorithm.errcode(), "M_INVALID_PARAM");

  EXPECT_EQ(alice->del("~/room_keys/version/" + second).status, 200);
  EXPECT_EQ(alice->get("~/room_keys/version/" + second).errcode(), "M_NOT_FOUND");
  // Deleting twice is an error, not a silent success.
  EXPECT_EQ(alice->del("~/room_keys/version/" + second).errcode(), "M_NOT_FOUND");
  // The older version is the current one again.
  EXPECT_EQ(alice->get("~/room_keys/version").json["version"], first);
}

TEST_F(RoomKeysTest, MalformedVersionsAreRefused) {
  auto alice = signUp("alice");
  // An absent field gives M_MISSING_PARAM; a field that is present with the wrong type, such as
  // the number 1 as algorithm, gives M_BAD_JSON.
  const struct {
    Json body;
    std::string errcode;
  } cases[] = {
      {{{"auth_data", Json::object()}}, "M_MISSING_PARAM"},
      {{{"algorithm", "a"}}, "M_MISSING_PARAM"},
      {{{"algorithm", 1}, {"auth_data", Json::object()}}, "M_BAD_JSON"},
      {{{"algorithm", "a"}, {"auth_data", "text"}}, "M_BAD_JSON"},
  };
  for (const auto& c : cases) {
    const TestResponse answer = alice->post("~/room_keys/version", c.body);
    EXPECT_EQ(answer.status, 400) << c.body.dump();
    EXPECT_EQ(answer.errcode(), c.errcode) << c.body.dump();
  }
  // None of the refused requests may have left a version behind.
  EXPECT_EQ(alice->get("~/room_keys/version").status, 404);
}

TEST_F(RoomKeysTest, KeysGoIntoTheCurrentVersionOnly) {
  auto alice = signUp("alice");
  const std::string first = createVersion(alice, "pub-1");
  const TestResponse stored =
      alice->put("~/room_keys/keys?version=" + first, oneSession("!r:fake.test", "s1", backupData(0, 0, false, "a")));
  ASSERT_EQ(stored.status, 200) << stored.body;
  EXPECT_EQ(stored.json["count"], 1);

  // From here on `first` is outdated: it can be read but takes no more keys.
  const std::string second = createVersion(alice, "pub-2");
  const TestResponse outdated =
      alice->put("~/room_keys/keys?version=" + first, oneSession("!r:fake.test", "s2", backupData(0, 0, false, "b")));
  EXPECT_EQ(outdated.status, 403);
  EXPECT_EQ(outdated.errcode(), "M_WRONG_ROOM_KEYS_VERSION");
  // The refusal names the version to use instead, so a client can switch without asking again.
  EXPECT_EQ(outdated.json["current_version"], second);
  // The old version can still be read.
  EXPECT_EQ(alice->get("~/room_keys/keys?version=" + first)
                .json["rooms"]["!r:fake.test"]["sessions"]["s1"]["session_data"]["ciphertext"],
            "a");
  // An existing version without keys answers with an empty `rooms` object. A 404 is kept for
  // versions that do not exist, and the single-room requests below make the same distinction.
  EXPECT_EQ(alice->get("~/room_keys/keys?version=" + second).json, Json({{"rooms", Json::object()}}));
  // One room at a time.
  EXPECT_EQ(alice->get("~/room_keys/keys/" + TestClient::escape("!r:fake.test") + "?version=" + first)
                .json["sessions"]["s1"]["session_data"]["ciphertext"],
            "a");
  EXPECT_EQ(alice->get("~/room_keys/keys/" + TestClient::escape("!anders:fake.test") + "?version=" + first).json,
            Json({{"sessions", Json::object()}}));
  EXPECT_EQ(alice->get("~/room_keys/keys/" + TestClient::escape("!r:fake.test") + "?version=99").errcode(),
            "M_NOT_FOUND");

  // A missing version parameter is its own error; the server does not fall back to the current
  // version.
  const TestResponse missing =
      alice->put("~/room_keys/keys", oneSession("!r:fake.test", "s", backupData(0, 0, false, "c")));
  EXPECT_EQ(missing.status, 400);
  EXPECT_EQ(missing.errcode(), "M_MISSING_PARAM");
  EXPECT_EQ(alice->get("~/room_keys/keys").errcode(), "M_MISSING_PARAM");
  // The session has a first_message_index but lacks the other fields, and the count of 0 below
  // shows that nothing of it was stored.
  const TestResponse bad = alice->put("~/room_keys/keys?version=" + second,
                                      oneSession("!r:fake.test", "s", Json{{"first_message_index", 0}}));
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(alice->get("~/room_keys/version/" + second).json["count"], 0);
}

TEST_F(RoomKeysTest, ABetterCopyOfASessionReplacesTheHeldOne) {
  auto alice = signUp("alice");
  const std::string version = createVersion(alice, "pub");
  const std::string path = "~/room_keys/keys?version=" + version;
  // Asks the server anew on each call, so it shows the stored copy and not what the last PUT sent.
  const auto held = [&] {
    return alice->get(path).json["rooms"]["!r:fake.test"]["sessions"]["s"]["session_data"]["ciphertext"];
  };
  // The steps build on each other, each meeting the copy kept so far. Verified beats unverified,
  // then the lower index wins, then fewer forwards. Index 6 loses to 5 despite 0 forwards; at
  // equal index 5, 2 forwards lose to 1 and 0 wins; index 2 wins despite 3 forwards; the verified
  // copy wins with index 9, and an unverified one with index 0 cannot displace it.
  const struct {
    Json data;
    std::string kept;
  } steps[] = {
      {backupData(5, 1, false, "start"), "start"},
      {backupData(6, 0, false, "later index"), "start"},
      {backupData(5, 2, false, "more forwards"), "start"},
      {backupData(5, 0, false, "fewer forwards"), "fewer forwards"},
      {backupData(2, 3, false, "lower index"), "lower index"},
      {backupData(9, 9, true, "verified"), "verified"},
      {backupData(0, 0, false, "unverified"), "verified"},
  };
  // Both start as null, so the first step counts as a change of copy and of etag alike.
  Json lastKept;
  Json lastEtag;
  for (const auto& step : steps) {
    const TestResponse answer = alice->put(path, oneSession("!r:fake.test", "s", step.data));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(held(), step.kept) << step.data.dump();
    // The etag moves exactly when the held copy changed.
    EXPECT_EQ(answer.json["etag"] != lastEtag, held() != lastKept) << step.data.dump();
    lastKept = held();
    lastEtag = answer.json["etag"];
  }
  // Seven uploads of one session still count as one key, since a better copy replaces and does not
  // add.
  EXPECT_EQ(alice->get("~/room_keys/version").json["count"], 1);
}

TEST_F(RoomKeysTest, EachUserSeesOnlyTheirOwnBackups) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  // Bob asks with a version that really exists for Alice, so the refusals show that versions are
  // looked up per user.
  const std::string version = createVersion(alice, "pub");
  EXPECT_EQ(bob->get("~/room_keys/version").errcode(), "M_NOT_FOUND");
  EXPECT_EQ(bob->get("~/room_keys/keys?version=" + version).errcode(), "M_NOT_FOUND");
  EXPECT_EQ(bob->del("~/room_keys/version/" + version).errcode(), "M_NOT_FOUND");
  // Bob's refused DELETE must not have touched Alice's backup.
  EXPECT_EQ(alice->get("~/room_keys/version").json["version"], version);
}

}  // namespace
}  // namespace diz::testing
