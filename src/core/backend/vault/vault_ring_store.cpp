#include "backend/vault/vault_ring_store.h"

#include "backend/base/json.h"
#include "backend/state/room_state_fill.h"
#include "text.h"

namespace diz::backend {

QCoro::Task<std::optional<VaultKeyRing>> VaultRingStore::loadRing(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const auto kept = m_rings.constFind(ringId);
  if (kept != m_rings.cend()) co_return *kept;
  const auto load = m_persistence.load;
  if (!load) co_return std::nullopt;
  std::optional<VaultKeyRing> stored = co_await load(ringId);
  guard.check();
  if (stored) m_rings.insert(ringId, *stored);
  co_return stored;
}

QCoro::Task<void> VaultRingStore::storeRing(QString ringId, VaultKeyRing ring) {
  m_rings.insert(ringId, ring);
  const auto store = m_persistence.store;
  if (store) co_await store(std::move(ringId), std::move(ring));
}

QString VaultRingStore::currentKid(const QString& ringId) {
  const qsizetype hash = ringId.indexOf(QLatin1Char('#'));
  const QString roomId = hash < 0 ? ringId : ringId.left(hash);
  const QString section = hash < 0 ? QString() : ringId.mid(hash + 1);
  const std::optional<Json> vault = m_fill.readCachedState(roomId, QStringLiteral("com.diz.vault"), section);
  if (!vault || !vault->is_object()) return {};
  const auto kid = vault->find("current_kid");
  if (kid == vault->end() || !kid->is_string()) return {};
  return toQString(kid->get<std::string>());
}

QCoro::Task<void> VaultRingStore::mergeRing(QString ringId, VaultKeyRing received) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<VaultKeyRing> stored = co_await loadRing(ringId);
  guard.check();
  VaultKeyRing merged = received;
  if (stored) {
    for (auto it = stored->keys.cbegin(); it != stored->keys.cend(); ++it) merged.keys.insert(it.key(), it.value());
    merged.currentKid = merged.keys.contains(received.currentKid) ? received.currentKid : stored->currentKid;
  }
  const QString kid = currentKid(ringId);
  if (!kid.isEmpty() && merged.keys.contains(kid) && merged.currentKid != kid) merged.currentKid = kid;
  co_await storeRing(std::move(ringId), std::move(merged));
}

}  // namespace diz::backend
