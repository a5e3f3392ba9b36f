// Two accounts with open mirrors and a room both have joined: A created it and invited B, B
// joined; both have synced since.
#pragma once

#include "native_account.h"

#include <QString>

namespace diz::testing {

class RoomPair {
 public:
  // A (with a taken-over session) and B, each with an open mirror, and their shared room
  // (end-to-end encrypted when asked).
  static RoomPair make(const std::string& roomName = "Vereinsheim", bool encrypted = false);
  // A and B as make() prepares them, without the room yet (an empty room id).
  static RoomPair accounts();
  // The same for two accounts whose mirrors are open: A creates the room, B joins it.
  static RoomPair inRoom(NativeAccount a, NativeAccount b, const std::string& roomName, bool encrypted);

  NativeAccount a;
  NativeAccount b;
  QString roomId;

  // Sends a text message from `from` with nativeSendEvent and cycles its mirror until its
  // timeline window shows the message confirmed by the server; answers the event id. Opens the
  // room's native timeline of `from` first when needed.
  static QString sendConfirmed(NativeAccount& from, const QString& roomId, const QString& body);
  // The room's events as the server holds them, oldest first: the fake's own store, else every
  // page of /messages as the member reads it.
  static Json serverEvents(const NativeAccount& member, const QString& roomId);
  // The current window of the room in that account's mirror (opens the native timeline once).
  static bridge::TimelinePage window(NativeAccount& account, const QString& roomId);
  // Cycles the account's mirror until its window satisfies matches; answers that window.
  static bridge::TimelinePage windowUntil(NativeAccount& account, const QString& roomId, const std::string& what,
                                          const std::function<bool(const bridge::TimelinePage&)>& matches);
};

}  // namespace diz::testing
