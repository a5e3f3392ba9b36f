// One sync round of 500 new messages through the preview cache on the UI thread: each event
// previewed and put into the cache of at most 200, then the one sealed write of the round into
// the preferences file (goal: under 20 ms). The floor: the same 200 entries written as plain JSON
// into the same preferences alone, as a cache without memory and seal would write them once.

#include "backend/base/json.h"
#include "backend/services/room_event_stream.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "notifications/notif_cache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace diz;
using notifications::NotifCache;

namespace {

constexpr int kEvents = 500;

QList<backend::FetchedRoomMessage> roundOf(int round) {
  QList<backend::FetchedRoomMessage> events;
  events.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    backend::DizMessage message;
    message.eventId = QStringLiteral("$ereignis_%1_%2").arg(round).arg(i);
    message.eventType = QStringLiteral("m.room.message");
    message.kind = backend::DizMessageKind::text;
    message.roomId = QStringLiteral("!raum%1:vynora.example").arg(i % 40);
    message.senderId = QStringLiteral("@mitglied%1:vynora.example").arg(i % 25);
    message.body =
        QStringLiteral("Nachricht %1 aus der Runde %2: wer bringt morgen die Getränke mit?").arg(i).arg(round);
    events.append(backend::FetchedRoomMessage{message, message.roomId});
  }
  return events;
}

struct Fixture {
  Fixture() : preferences(std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")))) {}
  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  backend::InMemorySecureStore secure;
  backend::RoomEventStream stream;
};

void BM_NotifCacheRoundOf500Events(benchmark::State& state) {
  Fixture fixture;
  NotifCache::Parts parts;
  parts.preferences = fixture.preferences;
  parts.secureStore = &fixture.secure;
  parts.memberName = [](const QString&, const QString& userId) { return userId; };
  NotifCache cache(std::move(parts));
  // The in-memory store answers at once, so the start is through when it returns.
  QCoro::Task<void> starting = cache.start(fixture.stream);
  QCoreApplication::processEvents();
  int round = 0;
  for (auto _ : state) {
    const QList<backend::FetchedRoomMessage> events = roundOf(++round);
    QElapsedTimer timer;
    timer.start();
    fixture.stream.emitFetchedEvents(events);
    // The round's one write, as the event loop runs it once the round's events are through.
    cache.flush();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["entries"] = double(cache.entries().size());
}
BENCHMARK(BM_NotifCacheRoundOf500Events)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The floor: the 200 entries such a round leaves, as plain JSON into the preferences.
void BM_CacheJsonWriteAlone(benchmark::State& state) {
  Fixture fixture;
  QHash<QString, NotifCache::Entry> entries;
  for (int i = 0; i < NotifCache::kMaxEntries; ++i) {
    entries.insert(QStringLiteral("$ereignis_%1").arg(i),
                   NotifCache::Entry{QStringLiteral("mitglied%1").arg(i % 25),
                                     QStringLiteral("Nachricht %1: wer bringt morgen die Getränke mit?").arg(i),
                                     QStringLiteral("!raum%1:vynora.example").arg(i % 40),
                                     QString::number(1'700'000'000'000 + i),
                                     {},
                                     false});
  }
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    fixture.preferences->setString(NotifCache::kCacheKey,
                                   QString::fromStdString(NotifCache::entriesObject(entries).dump()));
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_CacheJsonWriteAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
