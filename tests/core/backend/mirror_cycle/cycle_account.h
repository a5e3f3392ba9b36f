#pragma once

// The parts of one account that the cycle's work reads, over a real mirror and caches, with
// the native calls answered by the double: a fixture base the tests of that work share.

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_ring_exchange.h"
#include "cycle_fixture.h"
#include "manual_time.h"
#include "native_fixture.h"

#include <gtest/gtest.h>

namespace diz::backend::testing {

class CycleAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    log::DebugLog::instance().clear();
    handle = openMirror();
  }

  static inline const QString kOwnUserId = QStringLiteral("@ich:example.org");

  ManualClock clock;
  std::optional<bridge::DizSpiegel> handle;
  RoomMirror mirror;
  StateCache cache{clock.asClock()};
  NativeSessionProvider sessions{s("https://hs.example.org"), [] { return std::optional<QString>(kOwnUserId); },
                                 [] { return std::optional<QString>(s("GERAET")); },
                                 [] { return std::optional<QString>(s("geheim")); }};
  AccountDataCache accountData;
  AccountDataApi accountDataApi{sessions};
  AccountDataStore accountDataStore{accountDataApi, accountData, [this] { return handle; }, clock.asClock()};
  RoomsFacade rooms{[] { return std::optional<QString>(kOwnUserId); }, [this] { return handle; }, mirror, cache};
  VaultRingExchange::Functions exchangeFunctions{[this] { return *handle; }, [] { return kOwnUserId; },
                                                 []() -> QCoro::Task<QString> { co_return s("GERAET"); }};
};

}  // namespace diz::backend::testing
