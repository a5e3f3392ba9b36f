// Each long-lived service with member coroutines is destroyed on its own while one of its calls
// waits for a held native reply; then the reply comes. Nothing touches the gone service and no
// further native call is made; an awaiting caller gets ObjectGone, a step started detached ends
// without a word, and a call that needs nothing of its object after the reply keeps its result.

#include "state_access_fixture.h"

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/outbox/state_outbox_sender.h"
#include "backend/outbox/state_outbox_store.h"
#include "backend/timeline/room_timeline.h"
#include "backend/vault/vault_road.h"
#include "bridge/operations.h"
#include "outbox_road.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <functional>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::runTask;

namespace {

const char* const kRoom = "!r:hs";
const char* const kType = "com.diz.todo";
const char* const kAccountType = "com.diz.konto";

// Turns a task with a result into one without, so that all calls fit the one signature of
// Case::start. The wrapped task is moved into this coroutine's frame and lives as long as it does;
// an exception from it passes through to the awaiting caller.
template <class T>
QCoro::Task<void> ignoreResult(QCoro::Task<T> task) {
  co_await std::move(task);
}
// Stands in for a call whose work runs detached: there is nothing to await, so the start function
// hands back a task that has already ended.
QCoro::Task<void> done() { co_return; }

template <class T>
QByteArray okValue(const T& value) {
  return hex("00") + encodeAll(value);
}

KorbEintrag queuedEntry(const char* stateKey) {
  KorbEintrag e;
  e.roomId = s(kRoom);
  e.type = s(kType);
  e.stateKey = s(stateKey);
  e.itemKey = e.roomId + QLatin1Char('|') + e.type + QLatin1Char('|') + e.stateKey;
  e.content = j(R"({"v":1})");
  e.created = e.version = 10;
  return e;
}

// Every service built here on its own, outside an account graph, so that each may go while its
// calls are on their way (in a graph, their guards would keep the graph until they ended).
class ServiceLifetime : public NativeTest {
 protected:
  // Run once per case as well as by the framework, so it starts by dropping the services of the
  // previous round. Each service is built after the ones it refers to.
  void SetUp() override {
    resetServices();
    NativeTest::SetUp();
    m_detachedFailures.clear();
    // Failures of detached steps have no caller to reach, so they are collected here as text. The
    // sink captures the fixture, which is why TearDown takes it away again.
    setDetachedFailureSink(
        [this](const std::exception_ptr& failure) { m_detachedFailures.append(errorText(failure)); });
    m_handle = openMirror();
    const auto handle = [this] { return m_handle; };
    const auto ownUserId = [] { return std::optional<QString>(s("@me:hs")); };
    m_token = s("token");

    m_mirror = std::make_unique<RoomMirror>(clock());
    m_cache = std::make_unique<StateCache>(clock());
    m_sessions = std::make_unique<NativeSessionProvider>(
        s("https://hs"), ownUserId, [] { return std::optional<QString>(s("DEV")); },
        [this] { return std::optional<QString>(m_token); });
    // The session is taken over now, so that later calls find it ready and the first native call
    // of a case is the one it names, not operation 1.
    theDouble().script(1, theDouble().handleReply(0));
    ASSERT_TRUE(runTask(m_sessions->session()).has_value());
    m_api = std::make_unique<RoomStateApi>(*m_sessions);
    m_fill = std::make_unique<RoomStateFill>(*m_api, handle, *m_mirror, *m_cache, clock());
    m_powerLevels = std::make_unique<PowerLevelCheck>(*m_mirror, *m_cache, *m_fill);
    m_rooms = std::make_unique<RoomsFacade>(ownUserId, handle, *m_mirror, *m_cache);
    m_outbox = std::make_unique<StateOutbox>(handle);
    // The outbox is read in advance for the same reason: its later enqueue goes straight to the
    // write, operation 50. The separate m_store below stays unread, which the first case of the
    // table needs.
    theDouble().script(49, okText(QString()));
    runTask(m_outbox->reload());
    m_access = std::make_unique<RoomStateAccess>(ownUserId,
                                                 RoomStateAccess::StateParts{*m_cache, *m_api, *m_fill, *m_powerLevels},
                                                 m_vault.road(*m_api, *m_fill), *m_outbox, m_slots, clock());
    m_store = std::make_unique<StateOutboxStore>(handle);
    m_sender = std::make_unique<StateOutboxSender>(*m_outbox, nativeRoad(*m_sessions));
    m_accountCache = std::make_unique<AccountDataCache>();
    m_accountApi = std::make_unique<AccountDataApi>(*m_sessions);
    m_accountData = std::make_unique<AccountDataStore>(*m_accountApi, *m_accountCache, handle, clock());
    m_timeline = std::make_unique<RoomTimeline>(s(kRoom), *m_handle);

    DizRoom room;
    room.roomId = s(kRoom);
    room.membership = DizMembership::join;
    m_mirror->replaceRooms({room});
  }

  // The services go while the sink is still set, so a failure raised by their destruction cannot
  // fall through to the default handling.
  void TearDown() override {
    resetServices();
    setDetachedFailureSink({});
  }

  // The users of each object go first.
  void resetServices() {
    // The exact reverse of the order in SetUp. For example m_access goes before m_fill and m_api,
    // because its vault road holds references to both.
    m_timeline.reset();
    m_accountData.reset();
    m_accountApi.reset();
    m_accountCache.reset();
    m_sender.reset();
    m_store.reset();
    m_access.reset();
    m_outbox.reset();
    m_rooms.reset();
    m_powerLevels.reset();
    m_fill.reset();
    m_api.reset();
    m_sessions.reset();
    m_cache.reset();
    m_mirror.reset();
  }

  // Fixed time; delayed calls (the cache's notices) never run.
  static Clock clock() {
    return Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                 [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  }

  void seed(const char* type, const QList<FetchedStateEvent>& events) { m_cache->putType(s(kRoom), s(type), events); }

  std::optional<diz::bridge::DizSpiegel> m_handle;
  QString m_token;
  // Declared before the services because members are destroyed in reverse order: the road inside
  // m_access points back to this vault, and m_access is also given m_slots.
  SectionVault m_vault;
  BackendSlots m_slots;
  std::unique_ptr<RoomMirror> m_mirror;
  std::unique_ptr<StateCache> m_cache;
  std::unique_ptr<NativeSessionProvider> m_sessions;
  std::unique_ptr<RoomStateApi> m_api;
  std::unique_ptr<RoomStateFill> m_fill;
  std::unique_ptr<PowerLevelCheck> m_powerLevels;
  std::unique_ptr<RoomsFacade> m_rooms;
  std::unique_ptr<StateOutbox> m_outbox;
  std::unique_ptr<RoomStateAccess> m_access;
  std::unique_ptr<StateOutboxStore> m_store;
  std::unique_ptr<StateOutboxSender> m_sender;
  std::unique_ptr<AccountDataCache> m_accountCache;
  std::unique_ptr<AccountDataApi> m_accountApi;
  std::unique_ptr<AccountDataStore> m_accountData;
  std::unique_ptr<RoomTimeline> m_timeline;
  QStringList m_detachedFailures;
};

// Runs each case through the same steps: prepare, hold the next native reply, start the call,
// destroy the service, release the reply, then check how the call ended. A new coroutine that uses
// its service after an await belongs in this table.
TEST_F(ServiceLifetime, AServiceDestroyedWhileItsCallWaitsForTheCoreIsLeftAlone) {
  enum class Outcome {
    Gone,    // the awaiting caller gets ObjectGone
    Quiet,   // the caller had its answer before; the step left running ends without a word
    Stands,  // the call needs nothing of its object after the reply: its result stands
  };
  struct Case {
    const char* name;
    int heldAt;  // the operation on its way when the service goes
    // Runs before the hold is set, so it may complete native calls of its own. It also scripts the
    // reply that will be held later.
    std::function<void()> prepare;
    // Must not finish the call itself; it only returns the task, which the test keeps, so that the
    // coroutine outlives the service.
    std::function<QCoro::Task<void>()> start;
    std::function<void()> destroy;
    Outcome outcome;
  };
  const QByteArray noItems = okValue(QList<diz::bridge::StateKeyContent>{});
  const QByteArray noEvents = okValue(QList<diz::bridge::StateEventRecord>{});
  const QByteArray refused = nativeError(s("the server returned an error: HTTP 403 M_FORBIDDEN: nein"));
  // Puts one write into the outbox, so that the sender has something to deliver. Some table
  // entries capture this and the replies above by reference, which holds because the loop runs in
  // the same scope.
  const auto queueOne = [this] {
    theDouble().script(50, okUnit());
    runTask(m_outbox->enqueue(std::nullopt, j(R"({"v":1})"), 10, s(kRoom), s("a"), std::nullopt, s(kType)));
  };
  const Case cases[] = {
      {"StateOutboxStore: the first read", 49, [] { theDouble().script(49, okText(QString())); },
       [this] { return m_store->load(); }, [this] { m_store.reset(); }, Outcome::Gone},
      {"StateOutboxStore: a write", 50,
       [this] {
         // The store's first read is completed here, so that the save is held at its write, 50,
         // and not at the read, 49.
         theDouble().script(49, okText(QString()));
         runTask(m_store->load());
         theDouble().script(50, okUnit());
       },
       [this] { return m_store->save(queuedEntry("a")); }, [this] { m_store.reset(); }, Outcome::Gone},
      {"StateOutbox: queueing a write", 50, [] { theDouble().script(50, okUnit()); },
       [this] {
         return m_outbox->enqueue(std::nullopt, j(R"({"v":2})"), 20, s(kRoom), s("b"), std::nullopt, s(kType));
       },
       [this] { m_outbox.reset(); }, Outcome::Gone},
      {"StateOutboxSender: the fetch of a delivery", 5,
       [&] {
         queueOne();
         theDouble().script(5, noItems);
       },
       [this] { return ignoreResult(m_sender->run()); }, [this] { m_sender.reset(); }, Outcome::Gone},
      {"RoomStateAccess: fetching all items of a type", 5, [&] { theDouble().script(5, noItems); },
       [this] { return ignoreResult(m_access->fetchStates(s(kRoom), s(kType))); }, [this] { m_access.reset(); },
       Outcome::Gone},
      {"RoomStateAccess: the send of a write", 21,
       [this] {
         // With the item already cached, the call that gets held is the send, 21. writeState has
         // answered by then and the send goes on detached, hence Quiet.
         seed(kType, {stateEvent(kType, "a", R"({"v":0})")});
         theDouble().script(21, okText(s("$w")));
       },
       [this] { return m_access->writeState(s(kRoom), s(kType), s("a"), j(R"({"v":1})")); },
       [this] { m_access.reset(); }, Outcome::Quiet},
      {"RoomStateFill: a write", 21, [] { theDouble().script(21, okText(s("$w"))); },
       [this] { return m_fill->putLocalState(s(kRoom), s(kType), s("a"), j(R"({"v":1})")); },
       [this] { m_fill.reset(); }, Outcome::Gone},
      {"RoomStateFill: a refused send", 74, [&] { theDouble().script(74, refused); },
       [this] { return ignoreResult(m_fill->send(s(kRoom), j(R"({"body":"hi"})"), s("m.room.message"), false)); },
       [this] { m_fill.reset(); }, Outcome::Gone},
      {"RoomStateFill: a fill in the background", 111, [&] { theDouble().script(111, noEvents); },
       [this] {
         // The returned value does not matter; the read is made for the background fill it starts,
         // operation 111.
         m_fill->readCachedState(s(kRoom), s(kType), s("a"));
         return done();
       },
       [this] { m_fill.reset(); }, Outcome::Quiet},
      {"RoomStateApi: all items of a type", 5, [&] { theDouble().script(5, noItems); },
       [this] { return ignoreResult(m_api->fetchAll(s(kRoom), s(kType))); }, [this] { m_api.reset(); },
       Outcome::Stands},
      {"NativeSessionProvider: a takeover", 1,
       [this] {
         // A changed token makes the session taken over in SetUp unusable, so session() has to
         // make operation 1 again. With the old token there would be no call to hold.
         m_token = s("neues-token");
         theDouble().script(1, theDouble().handleReply(0));
       },
       [this] { return ignoreResult(m_sessions->session()); }, [this] { m_sessions.reset(); }, Outcome::Gone},
      {"RoomsFacade: the full state of a room", 112, [&] { theDouble().script(112, noEvents); },
       [this] { return m_rooms->loadFullState(s(kRoom)); }, [this] { m_rooms.reset(); }, Outcome::Gone},
      {"AccountDataStore: a read", 48, [] { theDouble().script(48, okValue(std::optional<QString>(s(R"({"a":1})")))); },
       [this] { return ignoreResult(m_accountData->load(s(kAccountType))); }, [this] { m_accountData.reset(); },
       Outcome::Gone},
      {"AccountDataStore: a refused write", 22, [&] { theDouble().script(22, refused); },
       [this] { return m_accountData->write(s(kAccountType), j(R"({"a":1})")); }, [this] { m_accountData.reset(); },
       Outcome::Gone},
      {"AccountDataStore: a fetch in the background", 48,
       [] { theDouble().script(48, okValue(std::optional<QString>(s(R"({"a":1})")))); },
       [this] {
         // As with the cached state above, the read answers at once and the fetch it starts,
         // operation 48, is what gets held.
         m_accountData->read(s(kAccountType));
         return done();
       },
       [this] { m_accountData.reset(); }, Outcome::Quiet},
      {"AccountDataApi: a refused write", 22, [&] { theDouble().script(22, refused); },
       [this] { return m_accountApi->write(s(kAccountType), j(R"({"a":1})")); }, [this] { m_accountApi.reset(); },
       Outcome::Gone},
      {"RoomTimeline: a reload", 100, [] { theDouble().script(100, okValue(diz::bridge::TimelinePage{})); },
       [this] { return m_timeline->refresh(); }, [this] { m_timeline.reset(); }, Outcome::Gone},
  };
  for (const Case& c : cases) {
    // Every service is rebuilt, because the previous case has destroyed one of them.
    SetUp();
    c.prepare();
    // Set only after prepare: its calls are run to their end, and a held reply would keep them
    // waiting.
    theDouble().setHold(1);
    // QCoro tasks start eagerly, so the call is already on its way when start returns.
    QCoro::Task<void> call = c.start();
    // Proves that the service goes at the intended point. Were another operation held, the case
    // would pass or fail for the wrong reason.
    ASSERT_TRUE(holdAt(c.heldAt)) << c.name;

    c.destroy();
    // From here on only lines written after the destruction count, not those from setting up or
    // starting.
    m_devLog.clear();
    EXPECT_EQ(releaseAndCountCallsMeanwhile(*m_handle), 0) << c.name << ": no call after the service went";
    // Checked before runTask, which would otherwise wait for a call that cannot end.
    ASSERT_TRUE(call.isReady()) << c.name << ": the call ends instead of waiting forever";
    if (c.outcome == Outcome::Gone) {
      EXPECT_THROW(runTask(std::move(call)), ObjectGone) << c.name;
    } else {
      // Quiet and Stands share this check. For the two cases that return done() it is met
      // trivially; what counts there are the detached failures and the log below.
      EXPECT_NO_THROW(runTask(std::move(call))) << c.name;
    }
    // ObjectGone thrown in a detached step has to be swallowed: it may reach neither the sink nor
    // the log's background lines.
    EXPECT_EQ(m_detachedFailures, QStringList()) << c.name;
    EXPECT_EQ(m_devLog.linesWithTag(s("Hintergrund")), QStringList()) << c.name;
    TearDown();
  }
}

}  // namespace
