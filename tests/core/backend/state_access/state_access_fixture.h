#pragma once

// The state road of an account graph as the app builds it, against the scriptable double: room
// mirror, state cache, native session, state API and sync, the outbox and RoomStateAccess, with a
// vault whose protected sections tests can close, the cache's notices fired by the test and a
// clock the test moves.

#include "native_test_env.h"

#include "run_task.h"

#include "backend/base/backend_errors.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/backend_slots.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/session/native_session_provider.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/state/room_state_sync.h"
#include "backend/vault/room_vault.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "backend/outbox/state_outbox.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace diz::backend::testing {

// A vault with closable protected sections; content passes through unchanged otherwise.
class SectionVault : public RoomVault {
 public:
  using RoomVault::RoomVault;

  void checkWriteAllowed(const QString& roomId, const QString& type, const std::optional<QString>& ringId) override {
    ++checks;
    if (ringId && closedRings.contains(*ringId)) throw PluginDataLockedException(lockedText());
    RoomVault::checkWriteAllowed(roomId, type, ringId);
  }
  QCoro::Task<void> writeEncryptedState(QString roomId, QString type, QString stateKey, Json content,
                                        std::optional<QString> ringId) override {
    // A section closing while the write is on its way: the keys are gone at encryption time.
    if (ringId && closedAtSend.contains(*ringId)) throw PluginDataLockedException(lockedText());
    co_await RoomVault::writeEncryptedState(roomId, type, stateKey, std::move(content), ringId);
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
    m_outboxHandle = std::nullopt;
    m_refused.clear();
    m_delayed.clear();
    AccountGraph::Options options;
    options.homeServer = s("https://hs");
    options.startSlots.refusedWriteReport = [this](const QString& key, const QString& error) {
      m_refused.append(key + QStringLiteral(" — ") + error);
    };
    options.stateNotices = [this](std::chrono::milliseconds, std::function<void()> action) {
      m_delayed.push_back(std::move(action));
    };
    options.accessClock = [this] { return m_nowMs; };
    options.makeVault = [this](StateCache& cache, RoomsFacade& rooms, RoomStateSync& sync) {
      auto vault = std::make_shared<SectionVault>(cache, rooms, sync);
      m_vault = vault.get();
      return vault;
    };
    m_graph = AccountGraph::create(std::move(options));
    m_mirror = &m_graph->roomMirror();
    m_cache = &m_graph->stateCache();
    m_sessions = &m_graph->sessions();
    m_sync = &m_graph->stateSync();
    m_rooms = &m_graph->roomsFacade();
    m_outbox = &m_graph->outbox();
    m_access = &m_graph->roomStateAccess();
    m_slots = &m_graph->backendSlots();
  }

  // What was built here goes before the graph it uses.
  void resetRoad() {
    m_ownAccess.reset();
    m_ownOutbox.reset();
    m_graph.reset();
  }

  // Replaces the outbox, and the access over it, by ones built here on the graph's vault and
  // slots: the outbox kept in the native store behind m_outboxHandle, which the test opens when
  // it likes. Built outside the graph, they may go while their calls are on their way.
  void useOwnOutbox() {
    m_ownAccess.reset();
    m_ownOutbox = std::make_unique<StateOutbox>([this] { return m_outboxHandle; });
    m_ownAccess = std::make_unique<RoomStateAccess>([this] { return m_graph->mirrorService().userId(); },
                                                    m_graph->vault(), *m_ownOutbox, *m_slots,
                                                    [this] { return m_nowMs; });
    m_outbox = m_ownOutbox.get();
    m_access = m_ownAccess.get();
  }

  // A signed-in account whose native session is already taken over.
  void signIn() {
    m_graph->mirrorService().setSession(s("@me:hs"), s("DEV"), s("token"));
    theDouble().script(1, theDouble().handleReply(0));
    ASSERT_TRUE(diz::testing::runTask(m_sessions->session()).has_value());
  }

  // Opens the account's mirror, whose stored outbox is empty, and waits until the outbox has
  // read it.
  bridge::DizSpiegel openAccountMirror() {
    theDouble().script(49, okText(QString()));
    m_graph->mirrorService().setHandle(openMirror());
    EXPECT_TRUE(waitFor([this] { return m_graph->outbox().isLoaded(); }));
    return *m_graph->mirrorService().handle();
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

  std::optional<bridge::DizSpiegel> m_outboxHandle;
  qint64 m_nowMs = 1'700'000'000'000;
  QStringList m_refused;
  std::vector<std::function<void()>> m_delayed;

  std::shared_ptr<AccountGraph> m_graph;
  std::unique_ptr<StateOutbox> m_ownOutbox;
  std::unique_ptr<RoomStateAccess> m_ownAccess;
  // Parts of the graph (or, after useOwnOutbox, the ones built here).
  RoomMirror* m_mirror = nullptr;
  StateCache* m_cache = nullptr;
  NativeSessionProvider* m_sessions = nullptr;
  RoomStateSync* m_sync = nullptr;
  RoomsFacade* m_rooms = nullptr;
  SectionVault* m_vault = nullptr;
  StateOutbox* m_outbox = nullptr;
  RoomStateAccess* m_access = nullptr;
  BackendSlots* m_slots = nullptr;
};

}  // namespace diz::backend::testing
