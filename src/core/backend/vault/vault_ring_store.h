#pragma once

namespace diz::backend {

class RoomStateFill;

// The app-wide store of vault key rings; for now it only holds the room-state fill it is given.
class VaultRingStore {
 public:
  static VaultRingStore& instance();

  void setRoomStateFill(RoomStateFill* fill) { m_fill = fill; }
  RoomStateFill* roomStateFill() const { return m_fill; }

 private:
  VaultRingStore() = default;

  RoomStateFill* m_fill = nullptr;
};

}  // namespace diz::backend
