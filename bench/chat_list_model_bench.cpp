// The chat list's model over an account of 2,000 rooms (1,790 chats, 10 spaces with 200
// channels between them), each with its tool and ticket state cached. One sync cycle brings a
// new message to 20 rooms spread over the list; the mirror takes them in and the model brings
// its rows in line. Counters: the time of the cycle with the model in milliseconds (goal: the
// model's part under 5 ms), the same cycle on a mirror without the model as the floor, the
// rooms whose rows were signalled per cycle and the signals per cycle (20 rooms: each moves to
// the top and changes in place), resets (none). A second benchmark tests every room again, as
// after a change of the cached state.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "chats/chat_list_model.h"

#include <benchmark/benchmark.h>

#include <QSet>

#include <chrono>
#include <memory>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kRooms = 2000;
constexpr int kSpaces = 10;
constexpr int kChannelsPerSpace = 20;
constexpr int kChangedPerCycle = 20;
const QString kOwn = QStringLiteral("@ich:vynora.example");

QString roomId(int n) { return QStringLiteral("!raum%1:vynora.example").arg(n, 4, 10, QLatin1Char('0')); }

DizRoom roomAt(int n) {
  DizRoom room;
  room.roomId = roomId(n);
  room.name = QStringLiteral("Raum %1").arg(n);
  room.membership = DizMembership::join;
  room.isEncrypted = n % 2 == 0;
  room.isDirect = n % 3 == 0;
  if (room.isDirect) room.directPartnerId = QStringLiteral("@partner%1:vynora.example").arg(n);
  room.lastActivity = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(n) * 60'000, Qt::UTC);
  DizMessage message;
  message.eventId = QStringLiteral("$letzte%1").arg(n);
  message.eventType = QStringLiteral("m.room.message");
  message.senderId = QStringLiteral("@partner%1:vynora.example").arg(n);
  message.body = QStringLiteral("Bis morgen um zehn");
  message.time = room.lastActivity;
  room.lastMessage = message;
  return room;
}

struct Account {
  std::shared_ptr<AccountGraph> graph;
  QList<DizRoom> rooms;
};

// The rooms of the account in the mirror and their state in the cache; installed as the backend.
Account& account() {
  static Account* const a = [] {
    auto* out = new Account;
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.vynora.example");
    out->graph = AccountGraph::create(std::move(options));
    out->graph->mirrorService().setSession(kOwn, QStringLiteral("GERAET"), QStringLiteral("geheim"));
    StateCache& cache = out->graph->stateCache();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    int channel = kRooms - kSpaces * (kChannelsPerSpace + 1);
    for (int n = 0; n < kRooms; ++n) out->rooms.append(roomAt(n));
    for (int s = 0; s < kSpaces; ++s) {
      DizRoom& space = out->rooms[channel];
      space.isSpace = true;
      QList<FetchedStateEvent> children;
      for (int c = 1; c <= kChannelsPerSpace; ++c) {
        DizRoom& child = out->rooms[channel + c];
        child.parentSpaceIds = {space.roomId};
        child.isDirect = false;
        children.append(FetchedStateEvent{QStringLiteral("m.space.child"), child.roomId, kOwn,
                                          Json{{"via", Json::array({"vynora.example"})}}, at});
      }
      cache.putType(space.roomId, QStringLiteral("m.space.child"), children);
      channel += kChannelsPerSpace + 1;
    }
    for (const DizRoom& room : out->rooms) {
      for (const char* type : {"com.diz.travel.room", "com.diz.room_plugin", "com.diz.ticket", "com.diz.channel_access",
                               "com.diz.channel_section"}) {
        cache.putType(room.roomId, QString::fromUtf8(type), {});
      }
    }
    out->graph->roomMirror().replaceRooms(out->rooms);
    DizBackend::install(std::make_unique<DizBackend>(out->graph));
    return out;
  }();
  return *a;
}

// The 20 rooms of one cycle, spread over the list, each with a message newer than any before.
QList<DizRoom> cycleChanges(int cycle) {
  QList<DizRoom> changed;
  const qint64 base = 1'800'000'000'000 + qint64(cycle) * 1'000'000;
  for (int i = 0; i < kChangedPerCycle; ++i) {
    const int n = (cycle * 37 + i * (kRooms / kChangedPerCycle)) % (kRooms - kSpaces * (kChannelsPerSpace + 1));
    DizRoom room = *account().graph->roomMirror().room(roomId(n));
    room.lastActivity = QDateTime::fromMSecsSinceEpoch(base + i, Qt::UTC);
    room.lastMessage->eventId = QStringLiteral("$neu%1_%2").arg(cycle).arg(i);
    room.lastMessage->time = room.lastActivity;
    room.notificationCount += 1;
    room.unreadCount += 1;
    changed.append(room);
  }
  return changed;
}

void BM_SyncCycleOn2000Rooms(benchmark::State& state) {
  Account& a = account();
  RoomMirror& mirror = a.graph->roomMirror();
  diz::chatlist::ChatListModel model(mirror, a.graph->roomStateAccess(), {});
  // The rooms behind every signalled row, read where the signal leaves the row.
  QSet<QString> signalled;
  qint64 signalCount = 0;
  qint64 resets = 0;
  QObject context;
  const auto note = [&](int first, int last) {
    ++signalCount;
    for (int row = first; row <= last; ++row) signalled.insert(model.roomAt(row).roomId);
  };
  QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                   [&](const QModelIndex& from, const QModelIndex& to) { note(from.row(), to.row()); });
  QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context,
                   [&](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                     const int at = to > first ? to - (last - first + 1) : to;
                     note(at, at + last - first);
                   });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context,
                   [&](const QModelIndex&, int first, int last) { note(first, last); });
  QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &context,
                   [&](const QModelIndex&, int first, int last) { note(first, last); });
  QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [&] { ++resets; });
  int cycle = 0;
  qint64 signalledRooms = 0;
  qint64 otherRooms = 0;
  for (auto _ : state) {
    const QList<DizRoom> changed = cycleChanges(++cycle);
    QSet<QString> changedIds;
    for (const DizRoom& room : changed) changedIds.insert(room.roomId);
    signalled.clear();
    const auto start = std::chrono::steady_clock::now();
    mirror.upsertRooms(changed);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    signalledRooms += signalled.size();
    otherRooms += (signalled - changedIds).size();
    if (model.roomAt(0).lastActivity != changed.last().lastActivity)
      state.SkipWithError("the newest room is not first");
  }
  const double cycles = double(state.iterations());
  state.counters["rows_model"] = double(model.rowCount());
  state.counters["rooms_signalled_per_cycle"] = double(signalledRooms) / cycles;
  state.counters["other_rooms_signalled"] = double(otherRooms);
  state.counters["signals_per_cycle"] = double(signalCount) / cycles;
  state.counters["resets"] = double(resets);
}
BENCHMARK(BM_SyncCycleOn2000Rooms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The floor: the same cycles on a mirror of the same rooms that no model watches.
void BM_SyncCycleMirrorAlone(benchmark::State& state) {
  RoomMirror mirror;
  mirror.replaceRooms(account().rooms);
  int cycle = 0;
  for (auto _ : state) {
    const QList<DizRoom> changed = cycleChanges(++cycle);
    const auto start = std::chrono::steady_clock::now();
    mirror.upsertRooms(changed);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_SyncCycleMirrorAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Every room tested again, as after a change of the cached state; no row changes.
void BM_ReevaluateAll2000Rooms(benchmark::State& state) {
  Account& a = account();
  diz::chatlist::ChatListModel model(a.graph->roomMirror(), a.graph->roomStateAccess(), {});
  for (auto _ : state) model.reevaluateAll();
  state.counters["rows_model"] = double(model.rowCount());
}
BENCHMARK(BM_ReevaluateAll2000Rooms)->Unit(benchmark::kMillisecond);

}  // namespace
