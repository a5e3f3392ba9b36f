// Room state fetched from the server (GET /rooms/{id}/state) and written into the store.
#pragma once

#include "native_types.h"

#include <string>
#include <vector>

namespace diz::native {

class SpiegelObject;

class ServerState {
 public:
  // The room's whole state from the server; stored when the room is joined. Malformed events
  // are skipped. NativeError with the server's text on failure; the store is left alone then.
  static List<StateEventRecord> fetch(SpiegelObject& mirror, const std::string& roomId);
  // Only the events of one type (the whole state is fetched and stored all the same).
  static List<StateEventRecord> fetchType(SpiegelObject& mirror, const std::string& roomId, const std::string& type);
};

}  // namespace diz::native
