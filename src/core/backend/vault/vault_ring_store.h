#pragma once

namespace diz::backend {

class RoomStateSync;

// The account's store of vault key rings; for now it only holds the account's room-state sync.
class VaultRingStore {
 public:
  explicit VaultRingStore(RoomStateSync& sync) : m_sync(sync) {}
  VaultRingStore(const VaultRingStore&) = delete;
  VaultRingStore& operator=(const VaultRingStore&) = delete;

  RoomStateSync& roomStateSync() const { return m_sync; }

 private:
  RoomStateSync& m_sync;
};

}  // namespace diz::backend
