// The state cache holding 2,000 rooms with 20,000 state events, filled the way the warm start
// fills it (one whole room at a time): the time to fill, and the heap the filled cache keeps
// per event, measured as the process's heap growth.

#include "backend/state/state_cache.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kRooms = 2000;
constexpr int kEventsPerRoom = 10;

struct RoomInput {
  QString roomId;
  QList<FetchedStateEvent> events;
};

// Ten events per room as rooms of this app carry them: the standard room state, the channel
// access and a few plugin items. Texts are decoded per room, so rooms share no strings.
std::vector<RoomInput> makeRooms() {
  std::vector<RoomInput> rooms;
  rooms.reserve(kRooms);
  for (int i = 0; i < kRooms; ++i) {
    RoomInput room;
    room.roomId = QStringLiteral("!room%1abcdefgh:vynora.example").arg(i);
    const QString sender = QStringLiteral("@anna%1:vynora.example").arg(i % 50);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1765800000000 + i, Qt::UTC);
    auto add = [&](const char* type, QString stateKey, Json content) {
      room.events.append(
          FetchedStateEvent{QString::fromLatin1(type), std::move(stateKey), sender, std::move(content), time});
    };
    add("m.room.name", QString(), Json{{"name", "Vereinsraum Nummer " + std::to_string(i)}});
    add("m.room.topic", QString(), Json{{"topic", "Das Thema dieses Raums, etwas länger geschrieben"}});
    add("m.room.power_levels", QString(),
        Json{{"users", {{"@anna:vynora.example", 100}, {"@bert:vynora.example", 50}}},
             {"users_default", 0},
             {"events", {{"m.room.name", 50}, {"m.room.power_levels", 100}, {"com.diz.room_plugin", 50}}},
             {"events_default", 0},
             {"state_default", 50},
             {"ban", 50},
             {"kick", 50},
             {"redact", 50},
             {"invite", 0}});
    add("m.room.join_rules", QString(), Json{{"join_rule", "invite"}});
    add("m.room.encryption", QString(), Json{{"algorithm", "m.megolm.v1.aes-sha2"}});
    add("m.room.canonical_alias", QString(), Json{{"alias", "#raum" + std::to_string(i) + ":vynora.example"}});
    add("com.diz.channel_access", QString(), Json{{"mode", "alle"}, {"roles", Json::array({"mitglied", "vorstand"})}});
    add("com.diz.room_plugin", QStringLiteral("todo"), Json{{"enabled", true}, {"position", 1}});
    add("com.diz.todo", QStringLiteral("t%1a").arg(i),
        Json{{"titel", "Getränke kaufen"}, {"erledigt", false}, {"faellig", 1765900000000}});
    add("com.diz.todo", QStringLiteral("t%1b").arg(i),
        Json{{"titel", "Hallenschlüssel abholen"}, {"erledigt", true}, {"faellig", 1765990000000}});
    rooms.push_back(std::move(room));
  }
  return rooms;
}

size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// For comparison: what the events' contents alone take as JSON values.
double contentBytesPerEvent() {
  auto rooms = std::make_unique<std::vector<RoomInput>>(makeRooms());
  const size_t before = heapInUse();
  auto contents = std::make_unique<std::vector<Json>>();
  contents->reserve(std::size_t{kRooms} * kEventsPerRoom);
  for (const RoomInput& room : *rooms) {
    for (const FetchedStateEvent& e : room.events) contents->push_back(e.content);
  }
  return double(heapInUse() - before) / double(kRooms * kEventsPerRoom);
}

void BM_FillStateCache(benchmark::State& state) {
  double bytesPerEvent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t before = heapInUse();
    auto rooms = std::make_unique<std::vector<RoomInput>>(makeRooms());
    // Notices would need an event loop; the fill itself is what is measured.
    auto cache = std::make_unique<StateCache>(
        Clock({}, [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {}));
    state.ResumeTiming();

    for (const RoomInput& room : *rooms) cache->replaceRoomState(room.roomId, room.events, false);

    state.PauseTiming();
    // What the cache keeps once its input is gone.
    rooms.reset();
    const size_t after = heapInUse();
    bytesPerEvent = double(after - before) / double(kRooms * kEventsPerRoom);
    benchmark::DoNotOptimize(cache->roomCount());
    cache.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_event"] = bytesPerEvent;
  state.counters["content_bytes_per_event"] = contentBytesPerEvent();
  state.counters["events"] = kRooms * kEventsPerRoom;
  state.counters["events_per_s"] =
      benchmark::Counter(double(kRooms * kEventsPerRoom), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillStateCache)->Unit(benchmark::kMillisecond);

}  // namespace
