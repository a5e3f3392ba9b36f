#pragma once

// The state road as the app builds it, against the scriptable double: room mirror, state cache,
// native session, state API, fill and power-level check, a vault road whose protected sections
// tests can close, the outbox and RoomStateAccess with a clock the test moves.

#include "native_test_env.h"

#include "run_task.h"

#include "backend/base/backend_errors.h"
#include "backend/composition/backend_slots.h"
#include "backend/state/fetched_state_event.h"
#include "backend/session/native_session_provider.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/state/room_state_api.h"
#include "backend/state/power_level_check.h"
#include "backend/state/room_state_fill.h"
#include "backend/vault/vault_road.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "backend/outbox/state_outbox.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace diz::backend::testing {

// A vault with closable protected sections; content passes through unchanged otherwise, on
// the road the app builds.
class SectionVault {
 public:
  VaultRoad road(RoomStateApi& api, RoomStateFill& fill) {
    VaultRoad road;
    road.checkWriteAllowed = [this](const QString&, const QString&, const std::optional<QString>& ringId) {
      ++checks;
      if (ringId && closedRings.contains(*ringId)) throw PluginDataLockedException(lockedText());
    };
    road.readDecryptedStates = [&api](QString roomId, QString type) {
      return api.fetchAll(std::move(roomId), std::move(type));
    };
    road.writeEncryptedState = [this, &fill](QString roomId, QString type, QString stateKey, Json content,
                                             std::optional<QString> ringId) {
      // A section closing while the write is on its way: the keys are gone at encryption time.
      if (ringId && closedAtSend.contains(*ringId)) throw PluginDataLockedException(lockedText());
      return fill.putLocalState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
    };
    return road;
  }
  static QString lockedText() {
    return QStringLiteral("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren");
  }

  QSet<QString> closedRings;
  QSet<QString> closedAtSend;
  int checks = 0;
};

inline FetchedStateEvent stateEvent(const char* type, const char* stateKey, const char* content,
                                    const char* sender = "@other:hs") {
  FetchedStateEvent e;
  e.type = s(type);
  e.stateKey = s(stateKey);
  e.sender = s(sender);
  e.content = Json::parse(content);
  e.time = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
  return e;
}

inline Json j(const char* text) { return Json::parse(text); }

class StateRoad : public NativeTest {
 protected:
  void SetUp() override {
    resetRoad();
    NativeTest::SetUp();
    m_userId = m_deviceId = m_token = std::nullopt;
    m_handle = std::nullopt;
    m_outboxHandle = std::nullopt;
    m_refused.clear();
    m_delayed.clear();
    BackendSlots::instance().writeUnlockPrompt = {};
    BackendSlots::instance().refusedWriteReport = [this](const QString& key, const QString& error) {
      m_refused.append(key + QStringLiteral(" — ") + error);
    };
    m_mirror = std::make_unique<RoomMirror>();
    m_cache = std::make_unique<StateCache>(clock());
    m_sessions = std::make_unique<NativeSessionProvider>(
        s("https://hs"), [this] { return m_userId; }, [this] { return m_deviceId; }, [this] { return m_token; });
    m_api = std::make_unique<RoomStateApi>(*m_sessions);
    m_fill = std::make_unique<RoomStateFill>(*m_api, [this] { return m_handle; }, *m_mirror, *m_cache);
    m_fill->setOwnUserId([this] { return m_userId; });
    m_powerLevels = std::make_unique<PowerLevelCheck>(*m_mirror, *m_cache, *m_fill);
    m_rooms = std::make_unique<RoomsFacade>([this] { return m_userId; }, [this] { return m_handle; }, *m_mirror,
                                            *m_cache);
    m_vault = std::make_unique<SectionVault>();
    m_outbox = std::make_unique<StateOutbox>([] { return std::optional<bridge::DizSpiegel>(); });
    makeAccess();
  }

  void TearDown() override {
    BackendSlots::instance().writeUnlockPrompt = {};
    BackendSlots::instance().refusedWriteReport = {};
  }

  // The users of each object go first.
  void resetRoad() {
    m_access.reset();
    m_outbox.reset();
    m_vault.reset();
    m_rooms.reset();
    m_powerLevels.reset();
    m_fill.reset();
    m_api.reset();
    m_sessions.reset();
    m_cache.reset();
    m_mirror.reset();
  }

  // Replaces the outbox, and the access over it, by one kept in the native store behind
  // m_outboxHandle, which the test opens when it likes.
  void useStoredOutbox() {
    m_access.reset();
    m_outbox = std::make_unique<StateOutbox>([this] { return m_outboxHandle; });
    makeAccess();
  }

  void makeAccess() {
    m_access = std::make_unique<RoomStateAccess>([this] { return m_userId; },
                                                 RoomStateAccess::StateParts{*m_cache, *m_api, *m_fill, *m_powerLevels},
                                                 m_vault->road(*m_api, *m_fill), *m_outbox, clock());
  }

  // Time as the test sets it in m_nowMs; delayed calls wait in m_delayed.
  Clock clock() {
    return Clock([this] { return QDateTime::fromMSecsSinceEpoch(m_nowMs, Qt::UTC); },
                 [this](std::chrono::milliseconds, QObject*, std::function<void()> action) {
                   m_delayed.push_back(std::move(action));
                 });
  }

  // A signed-in account whose native session is already taken over.
  void signIn() {
    m_userId = s("@me:hs");
    m_deviceId = s("DEV");
    m_token = s("token");
    theDouble().script(1, theDouble().handleReply(0));
    ASSERT_TRUE(diz::testing::runTask(m_sessions->session()).has_value());
  }

  void seed(const char* room, const char* type, QList<FetchedStateEvent> events) {
    m_cache->putType(s(room), s(type), events);
  }

  // Runs the cache's scheduled change notices.
  void fireCacheNotices() {
    auto due = std::exchange(m_delayed, {});
    for (auto& action : due) action();
  }

  // Waits until `done` holds, spinning the event loop (replies arrive through it).
  static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

  std::optional<QString> m_userId;
  std::optional<QString> m_deviceId;
  std::optional<QString> m_token;
  std::optional<bridge::DizSpiegel> m_handle;
  std::optional<bridge::DizSpiegel> m_outboxHandle;
  qint64 m_nowMs = 1'700'000'000'000;
  QStringList m_refused;
  std::vector<std::function<void()>> m_delayed;

  std::unique_ptr<RoomMirror> m_mirror;
  std::unique_ptr<StateCache> m_cache;
  std::unique_ptr<NativeSessionProvider> m_sessions;
  std::unique_ptr<RoomStateApi> m_api;
  std::unique_ptr<RoomStateFill> m_fill;
  std::unique_ptr<PowerLevelCheck> m_powerLevels;
  std::unique_ptr<RoomsFacade> m_rooms;
  std::unique_ptr<SectionVault> m_vault;
  std::unique_ptr<StateOutbox> m_outbox;
  std::unique_ptr<RoomStateAccess> m_access;
};

}  // namespace diz::backend::testing
