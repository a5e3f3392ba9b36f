#pragma once

#include "backend/vault/vault_ring_exchange.h"

#include <QString>

#include <functional>

namespace diz::backend {

class PreferencesStore;

// The backend's eighth service; for now it holds the ring exchange and its readiness check.
class VaultExchangeService {
 public:
  // The list of shares an earlier version kept; nothing reads it any more.
  static inline const QString kOldShareListKey = QStringLiteral("com.diz.vault.freigaben");

  VaultExchangeService(VaultRingExchange& exchange, std::function<bool()> readiness)
      : m_exchange(exchange), m_readiness(std::move(readiness)) {}

  VaultRingExchange& exchange() const { return m_exchange; }
  bool isReady() const { return m_readiness && m_readiness(); }
  // The start of the account's services: the earlier version's share list removed (noted in the
  // debug log); every failure is ignored.
  void start(PreferencesStore* preferences) const;
  // Sign-out: the exchange waits for no ring any more.
  void reset() { m_exchange.reset(); }

 private:
  VaultRingExchange& m_exchange;
  std::function<bool()> m_readiness;
};

}  // namespace diz::backend
