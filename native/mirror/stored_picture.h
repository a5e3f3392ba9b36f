// What the store already holds, for the client's start without network: own read markers,
// the app's room snapshots, state of given types, global account data.
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native::store {
class Database;
}

namespace diz::native {

class StoredPicture {
 public:
  // Each takes the database lock itself.
  // Every joined room with its own m.fully_read, else its own newest receipt, else "".
  static List<StoredReadMarker> readMarkers(store::Database& db);
  static List<StoredRoomSnapshot> roomSnapshots(store::Database& db);
  // The app's own text, kept unchanged. NativeError for an implausible room id or a text
  // beyond kMaxSnapshotBytes.
  static void storeRoomSnapshot(store::Database& db, const std::string& roomId, const std::string& snapshot);
  // Per joined room (by room id) the stored state events of the given types.
  static List<RoomStateBatch> stateOfTypes(store::Database& db, const List<Text>& types);
  static Opt<Text> accountData(store::Database& db, const std::string& type);

  static constexpr std::size_t kMaxSnapshotBytes = std::size_t{16} << 20;
  static constexpr std::size_t kMaxTypesPerQuery = 500;
};

}  // namespace diz::native
