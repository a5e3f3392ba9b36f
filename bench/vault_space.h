#pragma once

// A space whose vault is on, with its ring held on this device, as an account keeps it once the
// space's admin switched the vault on: the space's "com.diz.vault" record names the ring's current
// key, the ring stands in the device's store, and the "com.diz." records of the space and of its
// channels are sealed with that ring as the app's own writes seal them. The benchmarks of the
// families' reads after one change measure the same data this way beside their plain figures.

#include "backend/base/backend_models.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_key_ring.h"
#include "backend/vault/vault_ring_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <utility>

namespace diz::bench {

class VaultSpace {
 public:
  VaultSpace(backend::AccountGraph& graph, QString spaceId) : m_graph(graph), m_spaceId(std::move(spaceId)) {
    backend::DizRoom space;
    space.roomId = m_spaceId;
    space.name = QStringLiteral("Verein");
    space.isSpace = true;
    space.membership = backend::DizMembership::join;
    m_graph.roomMirror().upsertRooms({space});
    m_graph.stateCache().putType(
        m_spaceId, QStringLiteral("com.diz.vault"),
        {backend::FetchedStateEvent{QStringLiteral("com.diz.vault"), QString(), QStringLiteral("@admin:hs"),
                                    Json{{"enabled", true}, {"current_kid", m_ring.currentKid.toStdString()}},
                                    QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)}});
    if (!m_graph.vaultRingStore().isVaultEnabled(m_spaceId)) throw std::runtime_error("the space's vault is not on");
    // The ring is held: no other device is asked for it.
    m_graph.roomVault().setRingRequest([](QString, bool) -> QCoro::Task<void> { co_return; });
    // The store in memory answers at once.
    const QCoro::Task<void> stored = m_graph.vaultRingStore().storeRing(m_spaceId, m_ring);
    if (!stored.isReady()) throw std::runtime_error("the space's ring was not stored at once");
  }

  const QString& spaceId() const { return m_spaceId; }

  // A channel of the space: the mirror lists it under the space, whose ring seals its records.
  void addChannel(const QString& roomId) {
    backend::DizRoom channel;
    channel.roomId = roomId;
    channel.name = roomId;
    channel.membership = backend::DizMembership::join;
    channel.parentSpaceIds = {m_spaceId};
    m_graph.roomMirror().upsertRooms({channel});
  }

  // The event as a member's device writes it into the room: a protected content sealed for its
  // room, type and key with the ring's current key; any other content as it is.
  backend::FetchedStateEvent sealed(const QString& roomId, backend::FetchedStateEvent event) const {
    const QString ring = m_graph.roomVault().ringIdFor(roomId);
    if (ring != m_spaceId) throw std::runtime_error("the room is not sealed with the space's ring");
    if (m_graph.roomVault().isProtectedStateType(ring, event.type, event.content)) {
      event.content = backend::encryptStateContent(event.content, event.type, m_ring.currentKey(), m_ring.currentKid,
                                                   roomId, event.stateKey);
    }
    return event;
  }
  QList<backend::FetchedStateEvent> sealed(const QString& roomId, QList<backend::FetchedStateEvent> events) const {
    for (backend::FetchedStateEvent& event : events) event = sealed(roomId, std::move(event));
    return events;
  }

 private:
  backend::AccountGraph& m_graph;
  QString m_spaceId;
  backend::VaultKeyRing m_ring = backend::VaultKeyRing::createFresh();
};

// The events as written into the room: sealed in a space whose vault is on, plain without one.
inline QList<backend::FetchedStateEvent> asWritten(const std::optional<VaultSpace>& vault, const QString& roomId,
                                                   QList<backend::FetchedStateEvent> events) {
  return vault ? vault->sealed(roomId, std::move(events)) : events;
}

// Changed items as the sync's state step applies them; with the vault on they are sealed first,
// outside the measured time: sealing is the writing member's work, not this device's.
inline void applyChange(benchmark::State& state, backend::AccountGraph& graph, const std::optional<VaultSpace>& vault,
                        const QString& roomId, QList<backend::FetchedStateEvent> events) {
  if (vault) {
    state.PauseTiming();
    events = vault->sealed(roomId, std::move(events));
    state.ResumeTiming();
  }
  graph.stateCache().applyStateEvents(roomId, std::move(events));
}

}  // namespace diz::bench
