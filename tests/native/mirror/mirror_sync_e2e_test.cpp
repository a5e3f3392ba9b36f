// The mirror engine against the fake home server over TLS with a test CA: session take-over,
// sync cycles with real rooms, invites, messages and leaves, the wake-up and superseding of a
// running long poll, server failures, state from the server, sign-out and the login openings.
#include "mirror_server_fixture.h"

#include "crypto/olm_account.h"
#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "handle/session_object.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_opening.h"
#include "mirror/sync_engine.h"
#include "net/json.h"
#include "runtime/native_error.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <thread>

namespace diz::native::testing {
namespace {

using diz::testing::FakeHomeserver;
using diz::testing::SeededUser;
using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

class MirrorSyncE2E : public MirrorServerTest {
 protected:
  DizSpiegel openMine() { return openAs(m_me); }
  int syncRequests() const { return m_server.requestCount("GET", "/_matrix/client/v3/sync"); }

  // Until the server has seen `count` sync requests (false after 10 s).
  bool awaitSyncRequests(int count) const { return m_server.awaitRequests("GET", "/_matrix/client/v3/sync", count); }

  SeededUser m_me = m_server.seedUserWithRooms("ich", 3, 2);
};

TEST_F(MirrorSyncE2E, TakeOverChecksTheTokenWithTheServer) {
  const DizSession session = MirrorOpening::takeOverSession(m_server.baseUrl(), m_me.userId, m_me.deviceId,
                                                            m_me.accessToken, {m_server.caPem()});
  EXPECT_EQ(session.as<SessionObject>().userId(), m_me.userId);
  EXPECT_EQ(session.as<SessionObject>().deviceId(), m_me.deviceId);

  EXPECT_THAT(failureText([&] {
                MirrorOpening::takeOverSession(m_server.baseUrl(), "@jemand:fake.test", m_me.deviceId, m_me.accessToken,
                                               {m_server.caPem()});
              }),
              HasSubstr("gehört nicht zu"));
  // Only the given roots are trusted: without the test CA the TLS handshake fails.
  EXPECT_THAT(failureText([&] {
                MirrorOpening::takeOverSession(m_server.baseUrl(), m_me.userId, m_me.deviceId, m_me.accessToken, {});
              }),
              HasSubstr("Netzwerkfehler"));
  m_server.expireTokensOf(m_me.userId);
  EXPECT_THAT(failureText([&] {
                MirrorOpening::takeOverSession(m_server.baseUrl(), m_me.userId, m_me.deviceId, m_me.accessToken,
                                               {m_server.caPem()});
              }),
              HasSubstr("M_UNKNOWN_TOKEN"));
}

TEST_F(MirrorSyncE2E, FirstCycleAnswersEveryRoomAndTheNextOnlyChanges) {
  const DizSpiegel m = openMine();
  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  EXPECT_TRUE(first.roomListComplete);
  EXPECT_FALSE(first.nextBatch.empty());
  ASSERT_EQ(first.roomSummaries.size(), 3u);
  for (const RoomSummary& s : first.roomSummaries) {
    EXPECT_EQ(s.membership, "join");
    EXPECT_NE(s.displayName, s.roomId) << "seeded rooms have names";
    EXPECT_TRUE(s.powerLevelKnown);
    EXPECT_GT(s.lastActivity, 0) << "nothing was written in the seeded rooms: their start gives their time";
  }
  ASSERT_EQ(first.stateBatches.size(), 3u);
  std::size_t seeds = 0;
  for (const auto& e : first.stateBatches[0].events) seeds += e.eventType == "org.vynora.seed";
  EXPECT_EQ(seeds, 2u);
  EXPECT_EQ(first.answeredKeyRequests, 0u);
  EXPECT_EQ(core(m).diagnostics(), "3 Räume im Speicher, Abgleichsstand gespeichert");

  const SyncResult second = core(m).catchUp(first.nextBatch, 0);
  EXPECT_FALSE(second.roomListComplete);
  EXPECT_TRUE(second.roomSummaries.empty());
  EXPECT_TRUE(second.stateBatches.empty());
}

// The first cycle's commit is not also copied from the write-ahead log into the store's file,
// which that cycle would wait for: the next cycle copies it while its request is out, and what the
// first stored reads the same throughout and after the store is opened again.
TEST_F(MirrorSyncE2E, TheFirstCyclesPagesGoIntoTheFileWithTheNextCycle) {
  const SeededUser many = m_server.seedUserWithRooms("viele", 400, 20);
  const std::string file = m_dir.sub("diz_native_store") + "/diz_matrix.db";
  const DizSpiegel m = openAs(many);
  const std::uintmax_t before = std::filesystem::file_size(file);
  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  ASSERT_EQ(first.roomSummaries.size(), 400u);
  EXPECT_LT(std::filesystem::file_size(file), before + std::uintmax_t{1024} * 1024)
      << "the first cycle's pages are in the log";
  EXPECT_GT(std::filesystem::file_size(file + "-wal"), std::uintmax_t{4} * 1024 * 1024);
  const SyncResult second = core(m).catchUp(first.nextBatch, 0);
  EXPECT_FALSE(second.nextBatch.empty());
  EXPECT_GT(std::filesystem::file_size(file), before + std::uintmax_t{4} * 1024 * 1024) << "the next cycle copied them";
  EXPECT_EQ(core(m).roomList().size(), 400u);

  // A mirror closed before its next cycle loses nothing of the first.
  const SeededUser other = m_server.seedUserWithRooms("andere", 100, 20);
  std::string session;
  {
    const DizSpiegel once = openAs(other, "zweiter");
    ASSERT_EQ(core(once).catchUp(std::nullopt, 0).roomSummaries.size(), 100u);
    session = core(once).sessionSnapshot();
  }
  const DizSpiegel again = MirrorOpening::atStart(place("zweiter"), session);
  EXPECT_EQ(core(again).roomList().size(), 100u);
  EXPECT_FALSE(core(again).catchUp(std::nullopt, 0).nextBatch.empty());
}

// The device's keys go up beside the first cycle's request, so its answer may have been made
// before they arrived and count none: the keys still go up once, and the next answer, which
// counts them, tops nothing up either. That next answer names the own device list as changed,
// as a real server's does; a new device follows no device list of its own user yet, so that
// cycle asks the server nothing more.
TEST_F(MirrorSyncE2E, TheFirstCyclesKeysGoUpOnceThoughItsAnswerCountsNone) {
  const std::string uploadPath = "/_matrix/client/v3/keys/upload";
  const std::string queryPath = "/_matrix/client/v3/keys/query";
  const DizSpiegel m = openMine();
  const Json early =
      clientOf(m_me).get("/_matrix/client/v3/sync", {{"filter", SyncEngine::filterJson()}, {"timeout", "0"}});
  ASSERT_EQ(early["device_one_time_keys_count"], Json({{"signed_curve25519", 0}})) << "made before the device had keys";
  ASSERT_EQ(early["device_unused_fallback_key_types"], Json::array());
  m_server.answerNext("/_matrix/client/v3/sync", diz::testing::RawAnswer(200, early.dump()), 1);
  const int uploads = m_server.requestCount("POST", uploadPath);

  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  EXPECT_EQ(first.nextBatch, early["next_batch"].get<std::string>());
  EXPECT_EQ(m_server.requestCount("POST", uploadPath), uploads + 1);
  const Json keys = m_server.uploadedKeys(m_me.userId, m_me.deviceId);
  EXPECT_TRUE(keys["device_keys"].is_object());
  const std::size_t oneTimeKeys = crypto::OlmAccount::create().maxOneTimeKeys() / 2;
  EXPECT_EQ(keys["one_time_keys"].size(), oneTimeKeys);
  EXPECT_EQ(keys["fallback_keys"].size(), 1u);

  const Json next = clientOf(m_me).get(
      "/_matrix/client/v3/sync", {{"filter", SyncEngine::filterJson()}, {"timeout", "0"}, {"since", first.nextBatch}});
  ASSERT_EQ(next["device_lists"]["changed"], Json::array({m_me.userId}));
  const int queries = m_server.requestCount("POST", queryPath);
  const SyncResult second = core(m).catchUp(first.nextBatch, 0);
  EXPECT_FALSE(second.nextBatch.empty());
  EXPECT_EQ(m_server.requestCount("POST", uploadPath), uploads + 1) << "the answer counted them";
  EXPECT_EQ(m_server.uploadedKeys(m_me.userId, m_me.deviceId)["one_time_keys"].size(), oneTimeKeys);
  EXPECT_EQ(m_server.requestCount("POST", queryPath), queries);

  EXPECT_FALSE(core(m).catchUp(second.nextBatch, 0).nextBatch.empty());
  EXPECT_EQ(m_server.requestCount("POST", queryPath), queries);
  EXPECT_EQ(m_server.requestCount("POST", uploadPath), uploads + 1);
}

TEST_F(MirrorSyncE2E, InviteJoinMessageAndLeaveArriveThroughSync) {
  const SeededUser bob = m_server.seedUserWithRooms("bob", 0, 0);
  net::MatrixClient bobClient = clientOf(bob);
  net::MatrixClient myClient = clientOf(m_me);
  const DizSpiegel m = openMine();
  std::string since = core(m).catchUp(std::nullopt, 0).nextBatch;

  const Json created =
      bobClient.post("/_matrix/client/v3/createRoom", Json{{"name", "Treff"}, {"invite", {m_me.userId}}});
  const std::string roomId = created.at("room_id").get<std::string>();
  const std::string escaped = net::MatrixClient::escape(roomId);

  SyncResult invited = core(m).catchUp(since, 0);
  since = invited.nextBatch;
  ASSERT_EQ(invited.roomSummaries.size(), 1u);
  EXPECT_EQ(invited.roomSummaries[0].membership, "invite");
  EXPECT_EQ(invited.roomSummaries[0].inviterId, bob.userId);

  myClient.post("/_matrix/client/v3/join/" + escaped, Json::object());
  bobClient.put("/_matrix/client/v3/rooms/" + escaped + "/send/m.room.message/t1",
                Json{{"msgtype", "m.text"}, {"body", "Hallo du"}});
  SyncResult joined = core(m).catchUp(since, 0);
  since = joined.nextBatch;
  ASSERT_EQ(joined.roomSummaries.size(), 1u);
  const RoomSummary& room = joined.roomSummaries[0];
  EXPECT_EQ(room.membership, "join");
  EXPECT_EQ(room.displayName, "Treff");
  ASSERT_TRUE(room.lastMessage.has_value());
  EXPECT_EQ(room.lastMessage->body, "Hallo du");
  EXPECT_EQ(room.lastMessage->senderId, bob.userId);
  EXPECT_EQ(room.joinedMemberCount, 2u);
  EXPECT_EQ(joined.timelineRooms, (List<Text>{roomId}));
  const auto pending = core(m).fetchPendingEvents();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].event.body, "Hallo du");
  EXPECT_TRUE(core(m).fetchPendingEvents().empty());

  myClient.post("/_matrix/client/v3/rooms/" + escaped + "/leave", Json::object());
  const SyncResult left = core(m).catchUp(since, 0);
  EXPECT_EQ(left.removedRoomIds, (List<Text>{roomId}));
  EXPECT_EQ(core(m).roomList().size(), 3u);
}

TEST_F(MirrorSyncE2E, WakeUpEndsARunningLongPollAtOnce) {
  const DizSpiegel m = openMine();
  // The first cycle's keys went up beside its request, so its answer may have been made before
  // they arrived, and a long poll from it answers at once that the own device list changed. The
  // second cycle asks once they are on the server: a long poll from its next batch waits.
  const std::string first = core(m).catchUp(std::nullopt, 0).nextBatch;
  const std::string since = core(m).catchUp(first, 0).nextBatch;
  const int before = syncRequests();
  auto cycle = std::async(std::launch::async, [&] { return failureText([&] { core(m).catchUp(since, 30); }); });
  ASSERT_TRUE(awaitSyncRequests(before + 1));
  const auto woken = Clock::now();
  core(m).abortCatchUp();
  ASSERT_EQ(cycle.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(cycle.get(), "Abgleich abgebrochen (Weckruf)");
  EXPECT_LT(Clock::now() - woken, std::chrono::seconds(3));

  // The next cycle runs normally.
  EXPECT_EQ(core(m).catchUp(since, 0).nextBatch.empty(), false);
}

TEST_F(MirrorSyncE2E, OpeningTheStoreAgainSupersedesARunningPoll) {
  const DizSpiegel m = openMine();
  // The first cycle's keys went up beside its request, so its answer may have been made before
  // they arrived, and a long poll from it answers at once that the own device list changed. The
  // second cycle asks once they are on the server: a long poll from its next batch waits.
  const std::string first = core(m).catchUp(std::nullopt, 0).nextBatch;
  const std::string since = core(m).catchUp(first, 0).nextBatch;
  const int before = syncRequests();
  auto cycle = std::async(std::launch::async, [&] { return failureText([&] { core(m).catchUp(since, 30); }); });
  ASSERT_TRUE(awaitSyncRequests(before + 1));
  const DizSpiegel newer = openMine();
  ASSERT_EQ(cycle.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_THAT(cycle.get(), HasSubstr("Abgleich abgelöst"));
  EXPECT_THAT(failureText([&] { core(m).catchUp(since, 0); }), HasSubstr("Abgleich abgelöst"));

  const SyncResult fresh = core(newer).catchUp(std::nullopt, 0);
  EXPECT_TRUE(fresh.roomListComplete);
  EXPECT_EQ(fresh.roomSummaries.size(), 3u);
}

TEST_F(MirrorSyncE2E, ServerFailuresFailTheCycleAndKeepTheStore) {
  const DizSpiegel m = openMine();
  const std::string since = core(m).catchUp(std::nullopt, 0).nextBatch;

  m_server.failNext("/_matrix/client/v3/sync", 502, R"({"errcode":"M_UNKNOWN","error":"Gateway weg"})");
  EXPECT_THAT(failureText([&] { core(m).catchUp(since, 0); }), HasSubstr("502"));
  m_server.failNext("/_matrix/client/v3/sync", 200, R"({"rooms": "kein next_batch"})");
  EXPECT_THAT(failureText([&] { core(m).catchUp(since, 0); }), HasSubstr("next_batch"));

  m_server.expireTokensOf(m_me.userId);
  const std::string text = failureText([&] { core(m).catchUp(since, 0); });
  EXPECT_THAT(text, HasSubstr("M_UNKNOWN_TOKEN"));
  EXPECT_THAT(text, Not(HasSubstr(m_me.accessToken)));
  EXPECT_EQ(core(m).roomList().size(), 3u);
  EXPECT_EQ(core(m).diagnostics(), "3 Räume im Speicher, Abgleichsstand gespeichert");
}

TEST_F(MirrorSyncE2E, RestartContinuesFromTheStoredToken) {
  std::string session;
  {
    const DizSpiegel m = openMine();
    core(m).catchUp(std::nullopt, 0);
    session = core(m).sessionSnapshot();
  }
  const DizSpiegel again = MirrorOpening::atStart(place(), session);
  const SyncResult first = core(again).catchUp(std::nullopt, 0);
  EXPECT_TRUE(first.roomListComplete) << "the client's first cycle gets the whole list";
  EXPECT_EQ(first.roomSummaries.size(), 3u);
  EXPECT_TRUE(first.stateBatches.empty()) << "only what is new since the stored token";
}

TEST_F(MirrorSyncE2E, StateFromTheServerIsStoredAndWakesTheSummaryPoll) {
  const DizSpiegel m = openMine();
  core(m).catchUp(std::nullopt, 0);
  const std::string roomId = m_me.roomIds.at(0);

  const auto seeds = core(m).stateFromServer(roomId, "org.vynora.seed");
  ASSERT_EQ(seeds.size(), 2u);
  EXPECT_EQ(seeds[0].eventType, "org.vynora.seed");
  EXPECT_EQ(core(m).storedStateOfTypes({"org.vynora.seed"}).size(), 3u);
  const auto changed = core(m).changedSummaries(1000);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].roomId, roomId);

  const auto all = core(m).fullState(roomId);
  EXPECT_GT(all.size(), seeds.size());
  EXPECT_THAT(failureText([&] { core(m).fullState("!nicht:fake.test"); }), HasSubstr("M_"));
  EXPECT_THAT(failureText([&] { core(m).fullState("kein raum"); }), HasSubstr("Raum-ID"));
}

TEST_F(MirrorSyncE2E, SignOutRemovesTheStoreOnlyWhenTheServerAgrees) {
  const DizSpiegel m = openMine();
  core(m).catchUp(std::nullopt, 0);
  const std::string file = m_dir.sub("diz_native_store") + "/diz_matrix.db";

  m_server.failNext("/_matrix/client/v3/logout", 500, R"({"errcode":"M_UNKNOWN","error":"später"})");
  EXPECT_THAT(failureText([&] { core(m).signOut(); }), HasSubstr("500"));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(core(m).roomList().size(), 3u);

  core(m).signOut();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(core(m).closed());
  EXPECT_THAT(failureText([&] { core(m).catchUp(std::nullopt, 0); }), HasSubstr("abgemeldet"));
  EXPECT_TRUE(core(m).roomList().empty()) << "nothing of the account is left to read";
  EXPECT_THAT(failureText([&] {
                MirrorOpening::takeOverSession(m_server.baseUrl(), m_me.userId, m_me.deviceId, m_me.accessToken,
                                               {m_server.caPem()});
              }),
              HasSubstr("M_UNKNOWN_TOKEN"));
}

TEST_F(MirrorSyncE2E, MigrationOpeningsLogIn) {
  const int logins = m_server.requestCount("POST", "/_matrix/client/v3/login");
  EXPECT_THAT(failureText([&] { MirrorOpening::withPassword(place(), m_me.userId, "", "Vynora (Native)"); }),
              HasSubstr("ohne Passwort"));
  EXPECT_EQ(m_server.requestCount("POST", "/_matrix/client/v3/login"), logins) << "no request without a password";
  EXPECT_THAT(failureText([&] { MirrorOpening::withPassword(place(), m_me.userId, "falsch", "Vynora (Native)"); }),
              HasSubstr("M_FORBIDDEN"));
  EXPECT_THAT(failureText([&] { MirrorOpening::withLoginToken(place(), "ein-token", "Vynora (Native)"); }),
              HasSubstr("the server returned an error"));

  const DizSpiegel m = MirrorOpening::withPassword(place(), m_me.userId, m_me.password, "Vynora (Native)");
  const MirrorObject& mirror = m.as<MirrorObject>();
  EXPECT_EQ(mirror.userId(), m_me.userId);
  EXPECT_FALSE(mirror.deviceId().empty());
  EXPECT_NE(mirror.deviceId(), m_me.deviceId) << "a new device";
  EXPECT_EQ(core(m).catchUp(std::nullopt, 0).roomSummaries.size(), 3u);
}

}  // namespace
}  // namespace diz::native::testing
