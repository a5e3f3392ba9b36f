#include "backend/vault/vault_ring_store.h"

namespace diz::backend {

VaultRingStore& VaultRingStore::instance() {
  static VaultRingStore* store = new VaultRingStore();
  return *store;
}

}  // namespace diz::backend
