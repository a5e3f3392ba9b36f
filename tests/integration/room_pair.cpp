/*
 * Builds the shared starting point of the two-account tests and reads back what a room then holds.
 * make() runs accounts() and passes both on to inRoom(), which creates the room and returns only
 * when each side's sync shows two joined members. The timeline helpers build on one another:
 * sendConfirmed() waits through windowUntil(), which reads the mirror again with window() after
 * each sync. serverEvents() goes past the mirror and asks the server's side.
 */
#include "room_pair.h"

#include "bridge/operations.h"
#include "fake_homeserver.h"
#include "matrix_http.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <algorithm>
#include <utility>

namespace diz::testing {

Json RoomPair::serverEvents(const NativeAccount& member, const QString& roomId) {
  if (const FakeHomeserver* fake = TestHomeserver::instance().fake()) return fake->storedEvents(s(roomId));
  const MatrixHttp http(TestHomeserver::instance());
  Json events = Json::array();
  std::string from;
  // Reads at most 50 pages of 100 events, so a server that keeps handing out tokens cannot hold
  // the test forever. A page without "end" is the last one.
  for (int page = 0; page < 50; ++page) {
    std::string path = "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(roomId)) + "/messages?dir=b&limit=100";
    if (!from.empty()) path += "&from=" + MatrixHttp::escape(from);
    const Json answer = http.callOk("GET", path, nullptr, member.token());
    const Json chunk = answer.value("chunk", Json::array());
    for (const Json& event : chunk) events.push_back(event);
    if (chunk.empty() || !answer.contains("end")) break;
    from = answer["end"].get<std::string>();
  }
  // Paged newest first; answered oldest first, as the fake keeps them.
  std::reverse(events.begin(), events.end());
  return events;
}

RoomPair RoomPair::accounts() {
  RoomPair pair{NativeAccount::registerNew("anna"), NativeAccount::registerNew("bernd"), {}};
  // Only A takes over a session, and does so with the mirror already open and before the first
  // sync.
  pair.a.openMirror();
  pair.a.takeOverSession();
  pair.b.openMirror();
  pair.a.sync();
  pair.b.sync();
  return pair;
}

RoomPair RoomPair::make(const std::string& roomName, bool encrypted) {
  RoomPair pair = accounts();
  return inRoom(std::move(pair.a), std::move(pair.b), roomName, encrypted);
}

RoomPair RoomPair::inRoom(NativeAccount a, NativeAccount b, const std::string& roomName, bool encrypted) {
  // The parameters are moved from here on; everything below has to use pair.a and pair.b.
  RoomPair pair{std::move(a), std::move(b), {}};
  NewRoom room;
  room.name = q(roomName);
  room.encrypted = encrypted;
  pair.roomId = pair.a.createRoom(room);
  runTask(bridge::nativeInvite(pair.a.mirror(), pair.roomId, pair.b.userId()));
  runTask(bridge::nativeJoinRoom(pair.b.mirror(), pair.roomId));

  const QString id = pair.roomId;
  auto joinedByBoth = [id](const bridge::SyncResult& r) {
    const auto room = findRoom(r, id);
    return room && room->membership == QStringLiteral("join") && room->joinedMemberCount == 2;
  };
  pair.a.syncUntil("the room with both members", joinedByBoth);
  pair.b.syncUntil("the joined room", joinedByBoth);
  return pair;
}

bridge::TimelinePage RoomPair::window(NativeAccount& account, const QString& roomId) {
  account.openTimeline(roomId);
  return runTask(bridge::nativeTimelineWindow(account.mirror(), roomId));
}

bridge::TimelinePage RoomPair::windowUntil(NativeAccount& account, const QString& roomId, const std::string& what,
                                           const std::function<bool(const bridge::TimelinePage&)>& matches) {
  bridge::TimelinePage page = window(account, roomId);
  // Looks before it syncs: if the window already matches, no further news may come to wait for. In
  // the loop the sync result itself is ignored, as it only signals that the window may have
  // changed.
  if (matches(page)) return page;
  account.syncUntil(what, [&](const bridge::SyncResult&) {
    page = window(account, roomId);
    return matches(page);
  });
  return page;
}

QString RoomPair::sendConfirmed(NativeAccount& from, const QString& roomId, const QString& body) {
  from.openTimeline(roomId);
  const Json content = {{"msgtype", "m.text"}, {"body", s(body)}};
  runTask(bridge::nativeSendEvent(from.mirror(), roomId, QStringLiteral("m.room.message"), q(content.dump())));
  QString eventId;
  windowUntil(from, roomId, "the confirmed message \"" + s(body) + "\"", [&](const bridge::TimelinePage& page) {
    for (const bridge::EventRecord& event : page.events) {
      // The window can show a message before the server has confirmed it, so state and id are both
      // checked. The message is recognised by its text, so two messages in one room need different
      // bodies.
      if (event.body == body && event.sendState == bridge::DizSendezustand::bestaetigt &&
          event.eventId.startsWith(QLatin1Char('$'))) {
        eventId = event.eventId;
        return true;
      }
    }
    return false;
  });
  return eventId;
}

}  // namespace diz::testing
