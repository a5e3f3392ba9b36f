// Encoding and decoding one large sync result: 1,000 room summaries and 20,000 state events,
// against a plain memcpy of the same bytes as the physical limit.

#include "bridge/call_handler.h"
#include "bridge/records.h"
#include "wire_test_util.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace diz::bridge;

namespace {

// Builds the same data on every run, so that sizes and times can be compared between runs. Each
// room gets one summary and one batch of 20 state events under the same room id, which makes
// 20,000 events for 1,000 rooms. Some names and topics hold characters outside ASCII, so the
// strings are not all of the simplest kind.
SyncResult makeSyncResult() {
  SyncResult s;
  s.nextBatch = QStringLiteral("s72594_4483_1934");
  s.roomListComplete = true;
  for (int i = 0; i < 1000; ++i) {
    const QString roomId = QStringLiteral("!room%1abcdefgh:vynora.example").arg(i);
    RoomSummary r;
    r.roomId = roomId;
    r.displayName = QStringLiteral("Vereinsraum Nummer %1 – Übersicht").arg(i);
    r.topic = QStringLiteral("Das Thema dieses Raums, etwas länger geschrieben");
    r.avatarUrl = QStringLiteral("mxc://vynora.example/abcdefghijklmnop%1").arg(i);
    r.membership = QStringLiteral("join");
    r.powerLevel = 50;
    r.powerLevelKnown = true;
    r.notificationCount = i % 7;
    r.lastActivity = 1765800000000 + i;
    r.joinedMemberCount = 12;
    r.parentSpaceIds = {QStringLiteral("!space:vynora.example")};
    r.latestEventId = QStringLiteral("$event%1:vynora.example").arg(i);
    r.notificationMode = QStringLiteral("all");
    r.lastMessage = LastMessageSummary{QStringLiteral("$event%1:vynora.example").arg(i),
                                       1765800000000,
                                       QStringLiteral("@anna:vynora.example"),
                                       QStringLiteral("Anna"),
                                       QStringLiteral("m.text"),
                                       true,
                                       QStringLiteral("Bis morgen beim Training!"),
                                       QStringLiteral("m.room.message"),
                                       false};
    s.roomSummaries.append(r);

    RoomStateBatch batch;
    batch.roomId = roomId;
    for (int k = 0; k < 20; ++k) {
      batch.events.append(StateEventRecord{
          QStringLiteral("com.diz.kanban.board"), QStringLiteral("board_%1").arg(k),
          QStringLiteral(
              R"({"titel":"Planung %1","spalten":["Offen","In Arbeit","Erledigt"],"aktualisiert":1765800000000})")
              .arg(k),
          QStringLiteral("@bernd:vynora.example"), 1765800000000 + k});
    }
    s.stateBatches.append(batch);
  }
  return s;
}

// Built once, on the first call, and shared unchanged by the benchmarks. They call it ahead of
// their timed loops, so building it is not measured.
const SyncResult& fixture() {
  static const SyncResult s = makeSyncResult();
  return s;
}

void BM_EncodeSyncResult(benchmark::State& state) {
  const SyncResult& s = fixture();
  // One encoding ahead of the loop gives the frame's size, from which the byte rate and the size
  // in units of 1,000,000 bytes are worked out.
  const std::int64_t size = testing::encodeAll(s).size();
  for (auto _ : state) {
    // The buffer is made and released in each pass, so the time includes its memory as well as the
    // encoding.
    QByteArray bytes = testing::encodeAll(s);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["frame_MB"] = double(size) / 1e6;
}

// A success reply frame holding the fixture, decoded the way the bridge decodes every reply.
QByteArray replyFrame() { return QByteArray(1, '\0') + testing::encodeAll(fixture()); }

SyncResult decodeReply(const QByteArray& frame) {
  // One handler serves every call, so its construction is not paid again with each decoding.
  static CallHandler handler(nullptr, nullptr);
  return handler.decode<SyncResult>("nativeCatchUp", diz::iface::Errors::NativeErr,
                                    reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                    std::size_t(frame.size()));
}

void BM_DecodeSyncResult(benchmark::State& state) {
  const QByteArray frame = replyFrame();
  for (auto _ : state) {
    // The result is destroyed at the end of each pass, so this figure includes freeing all its
    // records.
    SyncResult out = decodeReply(frame);
    benchmark::DoNotOptimize(out.roomSummaries.data());
  }
  state.SetBytesProcessed(state.iterations() * frame.size());
}

// The same, with the result freed outside the timed region: what decoding alone costs.
void BM_DecodeSyncResultExcludingFree(benchmark::State& state) {
  const QByteArray frame = replyFrame();
  for (auto _ : state) {
    // Held by pointer so that the result can be freed at a chosen point, between pausing and
    // resuming the timer, and not at the end of the scope.
    auto out = std::make_unique<SyncResult>(decodeReply(frame));
    benchmark::DoNotOptimize(out->roomSummaries.data());
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * frame.size());
}

void BM_MemcpySameBytes(benchmark::State& state) {
  const QByteArray bytes = testing::encodeAll(fixture());
  // The target is allocated once, ahead of the loop, so the passes measure copying without
  // allocation.
  QByteArray target(bytes.size(), Qt::Uninitialized);
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.constData(), std::size_t(bytes.size()));
    benchmark::DoNotOptimize(target.data());
    // Makes the compiler treat the copied bytes as read. Without it, repeated copies to the same
    // target could be dropped as having no effect.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

BENCHMARK(BM_EncodeSyncResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSyncResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSyncResultExcludingFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
