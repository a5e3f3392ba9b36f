// One catch-up answer of 200 push lines through the push worker's processing (goal: under 20 ms):
// each line parsed, looked up in the sealed preview cache of the app, checked against the handled
// list, and notified through local notifications that only record, with the body's one write of
// its handled list, counters and trace. The clock is a fake one, so no wait counts. The floor:
// parsing the same 200 lines and their payloads alone.

#include "backend/base/json.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "manual_time.h"
#include "notifications/local/local_notifications.h"
#include "notifications/notif_cache.h"
#include "notifications/push/ntfy_service.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace diz;
using notifications::NotifCache;

namespace {

constexpr int kLines = 200;

class Recording : public notifications::LocalNotifications {
 public:
  QCoro::Task<void> initialize() override { co_return; }
  QCoro::Task<void> show(notifications::LocalNotification notification) override {
    m_ids.insert(notification.id);
    ++shown;
    co_return;
  }
  QCoro::Task<void> cancel(int id) override {
    m_ids.remove(id);
    co_return;
  }
  std::optional<QList<int>> shownIds() const override { return m_ids.values(); }
  int shown = 0;

 private:
  QSet<int> m_ids;
};

QString bodyOf(int round) {
  QStringList lines;
  for (int i = 0; i < kLines; ++i) {
    const Json payload{{"event_id", QStringLiteral("$e_%1_%2").arg(round).arg(i).toStdString()},
                       {"room_id", QStringLiteral("!raum%1:vynora.example").arg(i % 40).toStdString()},
                       {"sender", "Mitglied"}};
    lines.append(QString::fromStdString(Json{
        {"id", QStringLiteral("m%1_%2").arg(round).arg(i).toStdString()},
        {"event", "message"},
        {"message", payload.dump()}}.dump()));
  }
  return lines.join(QLatin1Char('\n'));
}

struct Fixture {
  Fixture() {
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    secure = std::make_shared<backend::InMemorySecureStore>();
  }
  // The app's cache holds the texts of this round's 200 events.
  void cache(int round) {
    QHash<QString, NotifCache::Entry> entries;
    for (int i = 0; i < kLines; ++i) {
      entries.insert(QStringLiteral("$e_%1_%2").arg(round).arg(i),
                     NotifCache::Entry{QStringLiteral("Mitglied"),
                                       QStringLiteral("Wer bringt morgen die Getränke mit?"),
                                       QStringLiteral("!raum%1:vynora.example").arg(i % 40),
                                       QString::number(i),
                                       {},
                                       false});
    }
    preferences->setString(NotifCache::kCacheKey, NotifCache::seal(NotifCache::entriesObject(entries), key));
  }
  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  std::shared_ptr<backend::InMemorySecureStore> secure;
  const QByteArray key = QByteArray(32, '\x05');
  backend::testing::ManualClock clock;
};

void BM_PushBodyOf200Lines(benchmark::State& state) {
  Fixture fixture;
  testing::runTask(fixture.secure->write(NotifCache::kSealKeyName, QString::fromLatin1(fixture.key.toBase64())));
  auto local = std::make_shared<Recording>();
  notifications::push::PushWorkerParts parts;
  parts.preferences = fixture.preferences;
  parts.secureStore = fixture.secure;
  parts.notifications = local;
  parts.clock = fixture.clock.asClock();
  notifications::push::NtfyService service(parts, {});
  int round = 0;
  for (auto _ : state) {
    ++round;
    state.PauseTiming();
    fixture.cache(round);
    const QString body = bodyOf(round);
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const int notified = testing::runTask(service.processBody(body, QStringLiteral("topic")));
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    if (notified != kLines) state.SkipWithError("not every line was notified");
  }
  state.counters["shown"] = double(local->shown);
}
BENCHMARK(BM_PushBodyOf200Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The floor: the same lines and their payloads parsed alone.
void BM_PushLinesParsedAlone(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    const QString body = bodyOf(++round);
    QElapsedTimer timer;
    timer.start();
    int parsed = 0;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
      const QJsonObject push = QJsonDocument::fromJson(line.trimmed().toUtf8()).object();
      const QJsonObject payload =
          QJsonDocument::fromJson(push.value(QStringLiteral("message")).toString().toUtf8()).object();
      parsed += payload.contains(QStringLiteral("event_id")) ? 1 : 0;
    }
    benchmark::DoNotOptimize(parsed);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_PushLinesParsedAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
