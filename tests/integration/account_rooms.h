#pragma once

// One account's rooms as the app keeps them on the real native core, for the integration tests
// of the rooms facade and what stands on it.

#include "native_account.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/state_cache.h"
#include "bridge/operations.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace diz::testing {

// One account's rooms as the app keeps them: the mirror filled from its own sync cycles, and the
// facade with its account data for m.direct.
class AccountRooms {
 public:
  explicit AccountRooms(NativeAccount& account)
      : m_account(account),
        m_sessions(
            q(TestHomeserver::instance().baseUrl()), [this] { return std::optional<QString>(userId()); },
            [this] { return std::optional<QString>(q(m_account.credentials().deviceId)); },
            [this] { return std::optional<QString>(q(m_account.credentials().accessToken)); }) {
    QList<QString> roots;
    for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
    m_sessions.setRootCertificates(roots);
  }

  QString userId() const { return m_account.userId(); }

  // One cycle of the account's core, its rooms into the mirror. The receipts count as stale
  // after each cycle, as the sync loop lets them be when the timeline moved.
  void sync() {
    const bridge::SyncResult result = m_account.sync(1);
    QList<backend::DizRoom> rooms;
    for (const bridge::RoomSummary& summary : result.roomSummaries)
      rooms.append(backend::DizRoom::fromSummary(summary));
    if (!mirror.isLoaded()) {
      mirror.replaceRooms(rooms);
    } else if (!rooms.isEmpty()) {
      mirror.upsertRooms(rooms);
    }
    for (const backend::DizRoom& room : mirror.rooms()) mirror.dropReceiptsFetchTime(room.roomId);
  }
  // Cycles until `holds` is true.
  void syncUntil(const std::string& what, const std::function<bool()>& holds) {
    const bool reached = QTest::qWaitFor(
        [&] {
          sync();
          return holds();
        },
        30000);
    ASSERT_TRUE(reached) << what << " (" << s(userId()) << ")";
  }
  backend::AccountDataStore& accountData() { return m_accountData; }
  std::optional<Json> storedAccountData(const QString& type) {
    const std::optional<QString> text = runTask(bridge::nativeGetAccountData(m_account.mirror(), type));
    if (!text) return std::nullopt;
    return parse(*text);
  }

 private:
  NativeAccount& m_account;

 public:
  backend::RoomMirror mirror;
  backend::StateCache cache;

 private:
  backend::NativeSessionProvider m_sessions;
  backend::AccountDataCache m_accountDataCache;
  backend::AccountDataApi m_accountDataApi{m_sessions};
  backend::AccountDataStore m_accountData{m_accountDataApi, m_accountDataCache, [this] { return m_account.mirror(); }};

 public:
  backend::RoomsFacade facade{[this] { return std::optional<QString>(userId()); },
                              [this] { return std::optional<bridge::DizSpiegel>(m_account.mirror()); }, mirror, cache};
};

}  // namespace diz::testing
