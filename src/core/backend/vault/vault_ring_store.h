#pragma once

namespace diz::backend {

class RoomStateFill;

// The account's store of vault key rings; for now it only holds the account's room-state fill.
class VaultRingStore {
 public:
  explicit VaultRingStore(RoomStateFill& fill) : m_fill(fill) {}
  VaultRingStore(const VaultRingStore&) = delete;
  VaultRingStore& operator=(const VaultRingStore&) = delete;

  RoomStateFill& roomStateFill() const { return m_fill; }

 private:
  RoomStateFill& m_fill;
};

}  // namespace diz::backend
