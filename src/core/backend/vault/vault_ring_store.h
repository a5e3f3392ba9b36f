#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/vault/vault_key_ring.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

class RoomStateFill;

// The account's store of vault key rings: the rings in memory, kept through the persistence
// functions (empty: memory only), and the key id each ring's room state names as current.
class VaultRingStore {
 public:
  struct Persistence {
    std::function<QCoro::Task<std::optional<VaultKeyRing>>(QString ringId)> load;
    std::function<QCoro::Task<void>(QString ringId, VaultKeyRing ring)> store;
  };

  explicit VaultRingStore(RoomStateFill& fill) : m_fill(fill) {}
  VaultRingStore(const VaultRingStore&) = delete;
  VaultRingStore& operator=(const VaultRingStore&) = delete;

  RoomStateFill& roomStateFill() const { return m_fill; }
  void setPersistence(Persistence persistence) { m_persistence = std::move(persistence); }

  // From memory, else from the persistence.
  QCoro::Task<std::optional<VaultKeyRing>> loadRing(QString ringId);
  QCoro::Task<void> storeRing(QString ringId, VaultKeyRing ring);
  // "current_kid" of the ring room's com.diz.vault state (state key: the section after "#",
  // empty for a room ring); empty when there is none.
  QString currentKid(const QString& ringId);
  // Merges a received ring into the stored one: stored keys win over received ones of the same
  // id; the current key is the received one when held, else the stored one, and the one the
  // room state names when the keys hold it.
  QCoro::Task<void> mergeRing(QString ringId, VaultKeyRing received);

 private:
  RoomStateFill& m_fill;
  Persistence m_persistence;
  QHash<QString, VaultKeyRing> m_rings;
  LifetimeToken m_lifetime{"VaultRingStore"};
};

}  // namespace diz::backend
