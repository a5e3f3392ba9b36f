#pragma once

// Delivers the clean outbox entries after a sync round: per room and type it fetches the
// server's current items and writes an entry again only when nobody changed the item since
// the write began; a changed item becomes a conflict for the user to resolve.

#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/state/state_content_map.h"
#include "backend/vault/vault_road.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

class StateOutbox;

class StateOutboxSender {
 public:
  // The sender reads all items of a type and writes one; it leaves the check to the access,
  // which did it when the entry was queued.
  using VaultRoad = backend::VaultRoad;

  StateOutboxSender(StateOutbox& outbox, VaultRoad vault);

  // Delivers once; answers the number delivered. 0 at once while a delivery runs. A failure
  // other than a refusal or a missing network is passed on; ObjectGone when the sender or the
  // outbox went while it ran.
  QCoro::Task<int> run();
  bool isRunning() const { return m_running; }

 private:
  QCoro::Task<int> deliver();
  QCoro::Task<bool> deliverGroup(const QString& roomId, const QString& type, const QList<QString>& itemKeys,
                                 int& delivered);

  StateOutbox& m_outbox;
  VaultRoad m_vault;
  bool m_running = false;
  LifetimeToken m_lifetime{"StateOutboxSender"};
};

}  // namespace diz::backend
