// Room state fetched from the server (GET /rooms/{id}/state) and written into the store.
#pragma once

#include "net/json_fwd.h"
#include "net/matrix_client.h"
#include "runtime/native_types.h"

#include <string>
#include <vector>

namespace diz::native {

class MirrorObject;

// State events from a server answer, checked, with the membership of each m.room.member.
struct FetchedState {
  List<StateEventRecord> records;
  std::vector<std::string> memberships;  // per record; "" when none
};

class ServerState {
 public:
  // The room's whole state from the server; stored when the room is joined. Malformed events
  // are skipped. NativeError with the server's text on failure; the store is left alone then.
  static List<StateEventRecord> fetch(MirrorObject& mirror, const std::string& roomId);
  // Only the events of one type (the whole state is fetched and stored all the same).
  static List<StateEventRecord> fetchType(MirrorObject& mirror, const std::string& roomId, const std::string& type);

  // GET /_matrix/client/v3/rooms/{roomId}/<tail> for a plausible room id; every failure as
  // NativeError with the server's text.
  static Json getRoom(MirrorObject& mirror, const std::string& roomId, const char* tail, const net::Query& query = {});

  // A list of state events as the server sent it; malformed or oversized ones are skipped with
  // a log line naming `where`.
  static FetchedState read(const Json& events, const std::string& roomId, const char* where);
  // Into the room's stored state when it is joined, never over a newer event the sync stored
  // meanwhile; wakes the summary long poll. False when the room is not joined (nothing stored).
  static bool keep(MirrorObject& mirror, const std::string& roomId, const FetchedState& fetched);
};

}  // namespace diz::native
