// Before composeBackend has run, every use of the backend fails with the state error. Its own
// process: nothing here ever installs a backend.

#include "backend/composition/account_graph.h"
#include "backend/composition/backend_access.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/vault/vault_ring_exchange.h"
#include "base/diz_error.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace diz::backend;
using diz::testing::failureText;

namespace {

TEST(BackendNotInstalled, EveryAccessorFailsWithTheStateError) {
  // An account built but never installed.
  const std::shared_ptr<AccountGraph> account = AccountGraph::create({});
  account->mirrorService().setSession(QStringLiteral("@me:hs"), QStringLiteral("DEV"), QStringLiteral("token"));
  const VaultRingExchange::Functions& exchange = account->vaultRingExchange().functions();
  const std::pair<const char*, std::function<void()>> accessors[] = {
      {"instance", [] { DizBackend::instance(); }},
      {"backendMediaService", [] { backendMediaService(); }},
      {"backendAccountData", [] { backendAccountData(); }},
      {"matrixAuthHeader", [] { matrixAuthHeader(); }},
      {"badgeCacheKey", [] { badgeCacheKey(); }},
      {"ring exchange's own user id", [&] { exchange.ownUserId(); }},
  };
  EXPECT_FALSE(DizBackend::isInstalled());
  for (const auto& [name, use] : accessors) {
    EXPECT_EQ(failureText<diz::StateError>(use),
              QStringLiteral("DizBackend ist nicht gesetzt — beim Start install(...) aufrufen"))
        << name;
  }
}

}  // namespace
