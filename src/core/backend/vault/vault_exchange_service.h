#pragma once

#include "backend/vault/vault_ring_exchange.h"

#include <functional>

namespace diz::backend {

// The backend's eighth service; for now it holds the ring exchange and its readiness check.
class VaultExchangeService {
 public:
  VaultExchangeService(VaultRingExchange& exchange, std::function<bool()> readiness)
      : m_exchange(exchange), m_readiness(std::move(readiness)) {}

  VaultRingExchange& exchange() const { return m_exchange; }
  bool isReady() const { return m_readiness && m_readiness(); }
  // Sign-out: the exchange waits for no ring any more.
  void reset() { m_exchange.reset(); }

 private:
  VaultRingExchange& m_exchange;
  std::function<bool()> m_readiness;
};

}  // namespace diz::backend
