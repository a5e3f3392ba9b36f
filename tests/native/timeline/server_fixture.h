// The fake home server with one seeded user and room, a real MirrorObject signed in as that
// user, and a stand-in for the sync engine that feeds /sync timelines to the timeline engine.
#pragma once

#include "fake_homeserver.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

namespace diz::native::testing {

class ServerTimelineTest : public ::testing::Test {
 protected:
  ServerTimelineTest()
      : m_user(m_server.seedUserWithRooms("alice", 1, 0)),
        m_room(m_user.roomIds.at(0)),
        m_mirror(makeMirror(m_dir.dir(), m_server.baseUrl(), m_server.caPem(), m_user.userId, m_user.accessToken)) {
    hub().setTuning(fastTuning());
  }

  TimelineHub& hub() { return m_mirror->timelines(); }
  const net::MatrixClient& api() { return m_mirror->client(); }

  // What the sync engine does with one /sync answer: store every joined room's timeline in one
  // transaction, then announce the commit.
  void syncOnce() {
    net::Query query{{"timeout", "0"}};
    if (!m_since.empty()) query.emplace_back("since", m_since);
    const Json answer = api().get("/_matrix/client/v3/sync", query);
    m_since = answer.at("next_batch").get<std::string>();
    std::vector<std::string> rooms;
    {
      store::Transaction tx(m_mirror->db());
      if (answer.contains("rooms") && answer["rooms"].contains("join")) {
        for (const auto& [roomId, room] : answer["rooms"]["join"].items()) {
          if (!room.contains("timeline")) continue;
          hub().storeSyncTimeline(roomId, room["timeline"]);
          rooms.push_back(roomId);
        }
      }
      tx.commit();
    }
    hub().cycleCommitted(rooms);
  }

  // A message sent around the engine, as another device of the user would.
  std::string postMessage(const std::string& body) {
    const Json answer = api().put("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) +
                                      "/send/m.room.message/" + api().newTransactionId(),
                                  Json{{"msgtype", "m.text"}, {"body", body}});
    return answer.at("event_id").get<std::string>();
  }

  // The room's messages as the server holds them, oldest first.
  std::vector<std::string> serverBodies() {
    const Json answer = api().get("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/messages",
                                  {{"dir", "b"}, {"limit", "200"}});
    std::vector<std::string> bodies;
    for (const Json& e : answer.at("chunk")) {
      if (e.value("type", "") == "m.room.message") bodies.insert(bodies.begin(), e["content"].value("body", ""));
    }
    return bodies;
  }

  std::string sendPath() const { return "/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/send/"; }

  diz::testing::FakeHomeserver m_server;
  diz::testing::SeededUser m_user;
  std::string m_room;
  TempStore m_dir;
  Ref<MirrorObject> m_mirror;
  std::string m_since;
};

}  // namespace diz::native::testing
