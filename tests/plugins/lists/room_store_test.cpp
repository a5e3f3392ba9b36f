// The per-room store base of the list plugins: the registry's hand-out and its sweep on the
// backend clock (listeners keep a store, idleness of 15 minutes drops it, the timer runs until
// sign-out), the writes of one item event or tombstone, and the coalesced rebuilds.

#include "plugins/framework/history/room_store.h"
#include "backend/base/backend_clock.h"
#include "backend/timeline/room_timeline.h"
#include "plugins/framework/history/room_store_registry.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace diz::testing {
namespace {

using namespace std::chrono_literals;

// A clock the test moves; its delayed calls wait until the test fires them.
struct HandClock {
  qint64 nowMs = 1'700'000'000'000;
  struct Later {
    std::chrono::milliseconds delay;
    QPointer<QObject> context;
    std::function<void()> action;
  };
  std::vector<Later> pending;

  backend::Clock clock() {
    return backend::Clock([this] { return QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC); },
                          [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
                            pending.push_back({delay, context, std::move(action)});
                          });
  }
  // Moves the time by `step` and runs the calls that fell due (their context still alive).
  void advance(std::chrono::milliseconds step) {
    nowMs += step.count();
    std::vector<Later> due = std::exchange(pending, {});
    for (Later& later : due) {
      if (later.delay > step) {
        later.delay -= step;
        pending.push_back(std::move(later));
      } else if (later.context) {
        later.action();
      }
    }
  }
};

class PlainStore : public plugins::RoomStore {
 public:
  PlainStore(QString roomId, plugins::TimelineStoreParts parts) : RoomStore(std::move(roomId), std::move(parts), {}) {}
  int folds = 0;

 protected:
  void fold(const QList<backend::DizMessage>&) override { ++folds; }
};

TEST(RoomStoreRegistry, HandsOutOneStorePerRoomAndTouchesIt) {
  HandClock time;
  plugins::TimelineStoreParts parts;
  parts.clock = time.clock();
  int made = 0;
  plugins::RoomStoreRegistry registry(time.clock(), [&](const QString& room) {
    ++made;
    return std::make_shared<PlainStore>(room, parts);
  });
  EXPECT_FALSE(registry.isSweepRunning());
  const auto first = registry.getOrCreate(QStringLiteral("!a:x"));
  ASSERT_EQ(time.pending.size(), 1U);
  EXPECT_EQ(time.pending.front().delay, std::chrono::milliseconds(300s));
  time.advance(60s);
  const auto again = registry.getOrCreate(QStringLiteral("!a:x"));
  const auto other = registry.getOrCreate(QStringLiteral("!b:x"));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(first->lastUseMs(), time.nowMs);
  EXPECT_TRUE(registry.isSweepRunning());
  // One timer for the registry, however many hand-outs.
  EXPECT_EQ(time.pending.size(), 1U);
}

TEST(RoomStoreRegistry, TheSweepDropsIdleStoresWithoutListenersAndKeepsRunning) {
  HandClock time;
  plugins::TimelineStoreParts parts;
  parts.clock = time.clock();
  plugins::RoomStoreRegistry registry(time.clock(),
                                      [&](const QString& room) { return std::make_shared<PlainStore>(room, parts); });
  const QString watched = QStringLiteral("!watched:x");
  const QString idle = QStringLiteral("!idle:x");
  const QString recent = QStringLiteral("!recent:x");
  QObject screen;
  QObject::connect(registry.getOrCreate(watched).get(), &plugins::TimelineRecordStore::revisionChanged, &screen, [] {});
  std::weak_ptr<plugins::RoomStore> idleStore = registry.getOrCreate(idle);

  // 600 s: the first two sweeps find nothing idle for 15 minutes.
  time.advance(300s);
  time.advance(300s);
  registry.getOrCreate(recent);
  EXPECT_EQ(registry.size(), 3);
  // 900 s: the idle store reaches 15 minutes exactly and goes; the watched one stays.
  time.advance(300s);
  EXPECT_TRUE(registry.has(watched));
  EXPECT_FALSE(registry.has(idle));
  EXPECT_TRUE(registry.has(recent));
  EXPECT_TRUE(idleStore.expired());
  // 1500 s: the recent one (handed out at 600 s) goes at the first sweep at or after 1500 s.
  time.advance(300s);
  EXPECT_TRUE(registry.has(recent));
  time.advance(300s);
  EXPECT_FALSE(registry.has(recent));
  EXPECT_TRUE(registry.has(watched));
  EXPECT_EQ(time.pending.size(), 1U);

  // A store handed out again gets a new one that loads afresh.
  const auto fresh = registry.getOrCreate(idle);
  EXPECT_EQ(fresh->revision(), 0);

  registry.disposeAll();
  EXPECT_EQ(registry.size(), 0);
  EXPECT_FALSE(registry.isSweepRunning());
  // The stopped timer's call finds its context gone.
  time.advance(300s);
  EXPECT_TRUE(time.pending.empty());
}

}  // namespace
}  // namespace diz::testing
