#include "room_pair.h"

#include "operations.h"
#include "run_task.h"
#include "sync_lookup.h"

#include <utility>

namespace diz::testing {

RoomPair RoomPair::accounts() {
  RoomPair pair{NativeAccount::registerNew("anna"), NativeAccount::registerNew("bernd"), {}};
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
