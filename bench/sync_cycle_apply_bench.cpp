// One sync cycle with the complete room list of 2,000 rooms and 20,000 state events applied to
// the room mirror, the state cache (every room cached whole, so every event is stored), the
// presence and account-data caches, with the change notices: the mirror's signal, the cache's
// coalesced notice and the snapshot scheduled per changed room. The floor is making the
// records alone (the room models and the state records with their decoded content). The heap
// the caches keep afterwards is measured as the process's heap growth.

#include "backend/account_data/account_data_cache.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/room_snapshot_writer.h"
#include "backend/mirror/sync_cycle_apply.h"
#include "backend/presence/presence_cache.h"
#include "backend/state/state_cache.h"
#include "backend/state/state_event_conversion.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

using namespace diz::backend;
namespace bridge = diz::bridge;

namespace {

constexpr int kRooms = 2000;
constexpr int kEventsPerRoom = 10;

QString roomIdOf(int i) { return QStringLiteral("!room%1abcdefgh:vynora.example").arg(i); }

bridge::RoomSummary summaryOf(int i) {
  bridge::RoomSummary r{};
  r.roomId = roomIdOf(i);
  r.displayName = QStringLiteral("Vereinsraum Nummer %1").arg(i);
  r.topic = QStringLiteral("Das Thema dieses Raums, etwas länger geschrieben");
  r.membership = QStringLiteral("join");
  r.notificationMode = QStringLiteral("all");
  r.isEncrypted = true;
  r.powerLevel = 50;
  r.powerLevelKnown = true;
  r.lastActivity = 1765800000000 + i;
  r.joinedMemberCount = 12;
  r.unreadCount = std::uint64_t(i % 7);
  r.lastMessage = bridge::LastMessageSummary{QStringLiteral("$e%1").arg(i),
                                             1765800000000 + i,
                                             QStringLiteral("@anna:vynora.example"),
                                             QStringLiteral("Anna"),
                                             QStringLiteral("m.text"),
                                             true,
                                             QStringLiteral("Bis morgen beim Training"),
                                             QStringLiteral("m.room.message"),
                                             false};
  return r;
}

// Ten state events per room, as a busy cycle brings them: plugin items, names, power levels.
bridge::RoomStateBatch batchOf(int i) {
  bridge::RoomStateBatch batch;
  batch.roomId = roomIdOf(i);
  const QString sender = QStringLiteral("@anna%1:vynora.example").arg(i % 50);
  auto add = [&](const char* type, const QString& stateKey, const std::string& content) {
    batch.events.append(bridge::StateEventRecord{QString::fromLatin1(type), stateKey, QString::fromStdString(content),
                                                 sender, 1765900000000 + i});
  };
  add("m.room.name", QString(), R"({"name":"Vereinsraum )" + std::to_string(i) + R"("})");
  add("m.room.topic", QString(), R"({"topic":"Neues Thema dieses Raums"})");
  add("m.room.power_levels", QString(),
      R"({"users":{"@anna:vynora.example":100,"@bert:vynora.example":50},"users_default":0,)"
      R"("events":{"m.room.name":50,"com.diz.room_plugin":50},"state_default":50})");
  add("com.diz.channel_access", QString(), R"({"mode":"alle","roles":["mitglied","vorstand"]})");
  add("com.diz.room_plugin", QStringLiteral("todo"), R"({"enabled":true,"position":1})");
  for (int k = 0; k < kEventsPerRoom - 5; ++k) {
    add("com.diz.todo", QStringLiteral("t%1_%2").arg(i).arg(k),
        R"({"titel":"Getränke kaufen","erledigt":false,"faellig":1765900000000})");
  }
  return batch;
}

bridge::SyncResult makeCycle() {
  bridge::SyncResult result{};
  result.nextBatch = QStringLiteral("s72594_4483_1934");
  result.roomListComplete = true;
  for (int i = 0; i < kRooms; ++i) {
    result.roomSummaries.append(summaryOf(i));
    result.stateBatches.append(batchOf(i));
  }
  for (int i = 0; i < 200; ++i) {
    result.presence.append(bridge::PresenceRecord{QStringLiteral("@anna%1:vynora.example").arg(i),
                                                  QStringLiteral("online"), 1765900000000, std::nullopt});
  }
  for (int i = 0; i < 20; ++i) {
    result.accountData.append(
        bridge::AccountDataRecord{QStringLiteral("com.diz.setting%1").arg(i), QStringLiteral(R"({"an":true})")});
  }
  return result;
}

size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Delayed calls are counted, not run: the notices are what a cycle leaves behind.
Clock countingClock(int& later) {
  return Clock({}, [&later](std::chrono::milliseconds, QObject*, const std::function<void()>&) { ++later; });
}

struct Account {
  explicit Account(int& later) : cache(countingClock(later)), snapshots(cache, {}, countingClock(later)) {
    // The rooms were opened before: each is cached whole, so the cycle's events are stored.
    for (int i = 0; i < kRooms; ++i) {
      cache.replaceRoomState(
          roomIdOf(i), {FetchedStateEvent{QStringLiteral("m.room.create"), QString(), QString(), {}, QDateTime()}},
          true);
    }
  }
  RoomMirror mirror;
  StateCache cache;
  AccountDataCache accountData;
  PresenceCache presence;
  RoomSnapshotWriter snapshots;
  SyncCycleApply apply{{mirror, cache, accountData, presence},
                       [this](const QString& roomId) { snapshots.scheduleSnapshot(roomId); }};
};

void BM_ApplySyncCycle(benchmark::State& state) {
  const bridge::SyncResult cycle = makeCycle();
  double heldBytes = 0;
  int notices = 0;
  int later = 0;
  for (auto _ : state) {
    state.PauseTiming();
    later = 0;
    notices = 0;
    auto account = std::make_unique<Account>(later);
    QObject::connect(&account->mirror, &RoomMirror::changed, [&notices] { ++notices; });
    const size_t filled = heapInUse();
    state.ResumeTiming();

    account->apply.apply(cycle);

    state.PauseTiming();
    heldBytes = double(heapInUse() - filled);
    benchmark::DoNotOptimize(account->cache.roomCount());
    if (account->snapshots.pendingRooms().size() != kRooms) state.SkipWithError("not every room was scheduled");
    account.reset();
    state.ResumeTiming();
  }
  state.counters["rooms"] = kRooms;
  state.counters["state_events"] = kRooms * kEventsPerRoom;
  state.counters["held_MiB"] = heldBytes / (1024.0 * 1024.0);
  state.counters["mirror_notices"] = notices;
  state.counters["delayed_calls"] = later;
}
BENCHMARK(BM_ApplySyncCycle)->Unit(benchmark::kMillisecond);

// The floor: the room models and the state records alone, without storing them anywhere.
void BM_MakeRecordsOnly(benchmark::State& state) {
  const bridge::SyncResult cycle = makeCycle();
  for (auto _ : state) {
    QList<DizRoom> rooms;
    rooms.reserve(cycle.roomSummaries.size());
    for (const bridge::RoomSummary& s : cycle.roomSummaries) rooms.append(DizRoom::fromSummary(s));
    QList<FetchedStateEvent> records;
    records.reserve(qsizetype{kRooms} * kEventsPerRoom);
    for (const bridge::RoomStateBatch& batch : cycle.stateBatches) {
      for (const bridge::StateEventRecord& e : batch.events) records.append(fetchedStateEventOf(e));
    }
    benchmark::DoNotOptimize(rooms.size() + records.size());
  }
}
BENCHMARK(BM_MakeRecordsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
