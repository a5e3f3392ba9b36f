#pragma once

// The state road of an account graph as the app builds it, against the scriptable double: room
// mirror, state cache, native session, state API, fill and power-level check, the outbox and
// RoomStateAccess, with a vault road whose protected sections tests can close and a clock the
// test moves, whose delayed calls (the cache's notices) the test fires.

#include "native_test_env.h"

#include "run_task.h"

#include "backend/base/backend_errors.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/backend_slots.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/outbox/state_outbox.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/power_level_check.h"
#include "backend/state/room_state_access.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_road.h"

#include <QCoroSignal>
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
                                             std::optional<QString> ringId) -> QCoro::Task<void> {
      // A section closing while the write is on its way: the keys are gone at encryption time.
      if (ringId && closedAtSend.contains(*ringId)) throw PluginDataLockedException(lockedText());
      // A slow encryption of this content: it goes on when the gate opens.
      if (slowContents.contains(QString::fromStdString(content.dump()))) {
        const std::shared_ptr<OneShot> gate = slowGate;
        if (!gate->isDone()) co_await qCoro(gate.get(), &OneShot::done);
      }
      co_await fill.putLocalState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
    };
    return road;
  }
  static QString lockedText() {
    return QStringLiteral("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren");
  }

  QSet<QString> closedRings;
  QSet<QString> closedAtSend;
  // Contents (as JSON text) whose encryption waits for slowGate.
  QSet<QString> slowContents;
  std::shared_ptr<OneShot> slowGate = std::make_shared<OneShot>();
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
    options.clock = clock();
    m_vault = std::make_unique<SectionVault>();
    if (!m_accountVault) {
      options.makeRoad = [this](RoomStateApi& api, RoomStateFill& fill) { return m_vault->road(api, fill); };
    }
    m_graph = AccountGraph::create(std::move(options));
    m_mirror = &m_graph->roomMirror();
    m_cache = &m_graph->stateCache();
    m_sessions = &m_graph->sessions();
    m_api = &m_graph->stateApi();
    m_fill = &m_graph->stateFill();
    m_powerLevels = &m_graph->powerLevelCheck();
    m_rooms = &m_graph->roomsFacade();
    m_outbox = &m_graph->outbox();
    m_access = &m_graph->roomStateAccess();
    m_slots = &m_graph->backendSlots();
  }

  // What was built here goes before the graph it uses, the graph before the vault its road uses.
  void resetRoad() {
    m_ownAccess.reset();
    m_ownOutbox.reset();
    m_graph.reset();
    m_vault.reset();
  }

  // Replaces the outbox, and the access over it, by ones built here on the graph's state parts,
  // vault road and slots: the outbox kept in the native store behind m_outboxHandle, which the
  // test opens when it likes. Built outside the graph, they may go while their calls are on
  // their way.
  void useOwnOutbox() {
    m_ownAccess.reset();
    m_ownOutbox = std::make_unique<StateOutbox>([this] { return m_outboxHandle; });
    m_ownAccess =
        std::make_unique<RoomStateAccess>([this] { return m_graph->mirrorService().userId(); },
                                          RoomStateAccess::StateParts{*m_cache, *m_api, *m_fill, *m_powerLevels},
                                          m_vault->road(*m_api, *m_fill), *m_ownOutbox, *m_slots, clock());
    m_outbox = m_ownOutbox.get();
    m_access = m_ownAccess.get();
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

  void seed(const char* room, const char* type, const QList<FetchedStateEvent>& events) {
    m_cache->putType(s(room), s(type), events);
  }

  // Runs the cache's scheduled change notices.
  void fireCacheNotices() {
    auto due = std::exchange(m_delayed, {});
    for (auto& action : due) action();
  }

  // Waits until `done` holds, spinning the event loop (replies arrive through it).
  static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

  // Set before SetUp: the graph's own RoomVault instead of the section vault.
  bool m_accountVault = false;
  std::optional<bridge::DizSpiegel> m_outboxHandle;
  qint64 m_nowMs = 1'700'000'000'000;
  QStringList m_refused;
  std::vector<std::function<void()>> m_delayed;

  std::unique_ptr<SectionVault> m_vault;
  std::shared_ptr<AccountGraph> m_graph;
  std::unique_ptr<StateOutbox> m_ownOutbox;
  std::unique_ptr<RoomStateAccess> m_ownAccess;
  // Parts of the graph (or, after useOwnOutbox, the ones built here).
  RoomMirror* m_mirror = nullptr;
  StateCache* m_cache = nullptr;
  NativeSessionProvider* m_sessions = nullptr;
  RoomStateApi* m_api = nullptr;
  RoomStateFill* m_fill = nullptr;
  PowerLevelCheck* m_powerLevels = nullptr;
  RoomsFacade* m_rooms = nullptr;
  StateOutbox* m_outbox = nullptr;
  RoomStateAccess* m_access = nullptr;
  BackendSlots* m_slots = nullptr;
};

}  // namespace diz::backend::testing
