// The call manager's look at a change of the rooms: a mirror of 5,000 rooms in which 200 rooms
// moved their unread marks (half of them channels of a space, which cannot ring), next to the
// mirror's own apply of the same room list. The history searches the change starts are counted:
// a room that cannot ring opens none.

#include "backend/calls/call_manager.h"
#include "backend/mirror/room_mirror.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace diz::backend;

namespace {

constexpr int kRooms = 5000;
constexpr int kMoved = 200;

QList<DizRoom> roomsWithMarks(int round) {
  QList<DizRoom> rooms;
  rooms.reserve(kRooms);
  for (int i = 0; i < kRooms; ++i) {
    DizRoom room;
    room.roomId = QStringLiteral("!raum%1abcdefgh:vynora.example").arg(i);
    room.name = QStringLiteral("Raum %1").arg(i);
    room.membership = DizMembership::join;
    room.joinedMemberCount = i % 3 == 0 ? 2 : 25;
    if (i % 2 == 1) room.parentSpaceIds = {QStringLiteral("!space:vynora.example")};
    const bool moved = i < kMoved;
    room.notificationCount = moved ? round + 1 : (i % 5);
    DizMessage latest;
    latest.eventId = QStringLiteral("$letzte%1_%2").arg(i).arg(moved ? round : 0);
    latest.eventType = QStringLiteral("m.room.message");
    latest.senderId = QStringLiteral("@anna:vynora.example");
    room.lastMessage = latest;
    rooms.append(room);
  }
  return rooms;
}

void BM_CallInviteScan(benchmark::State& state) {
  QList<DizRoom> rooms = roomsWithMarks(0);
  int historyReads = 0;
  CallManager manager;
  CallManager::Ports ports;
  ports.ownUserId = [] { return std::optional<QString>(QStringLiteral("@ich:vynora.example")); };
  ports.rooms = [&rooms] { return rooms; };
  ports.room = [&rooms](const QString& id) -> std::optional<DizRoom> {
    for (const DizRoom& room : rooms) {
      if (room.roomId == id) return room;
    }
    return std::nullopt;
  };
  ports.history = [&historyReads](QString) -> QCoro::Task<QList<DizMessage>> {
    ++historyReads;
    co_return QList<DizMessage>();
  };
  manager.setPorts(ports);
  manager.onBackendChange();
  int round = 1;
  historyReads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rooms = roomsWithMarks(round++);
    state.ResumeTiming();
    manager.onBackendChange();
  }
  state.counters["history_reads_per_change"] =
      benchmark::Counter(double(historyReads) / double(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(BM_CallInviteScan)->Unit(benchmark::kMillisecond);

// The mirror's own apply of the same list, for comparison.
void BM_MirrorApply(benchmark::State& state) {
  RoomMirror mirror;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QList<DizRoom> rooms = roomsWithMarks(round++);
    state.ResumeTiming();
    mirror.replaceRooms(rooms);
  }
}
BENCHMARK(BM_MirrorApply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
