#pragma once

namespace diz::backend {

class RoomStateSync;

// The app-wide store of vault key rings; for now it only holds the room-state sync it is given.
class VaultRingStore {
 public:
  static VaultRingStore& instance();

  void setRoomStateSync(RoomStateSync* sync) { m_sync = sync; }
  RoomStateSync* roomStateSync() const { return m_sync; }

 private:
  VaultRingStore() = default;

  RoomStateSync* m_sync = nullptr;
};

}  // namespace diz::backend
