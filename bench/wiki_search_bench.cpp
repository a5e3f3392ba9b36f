// What a search keystroke in the community wiki costs on the UI thread: 500 articles of 28,000
// characters of plain text each in one room, searched through the account's WikiService after a
// first search has made the lower-cased texts, beside one readStates of the room's articles alone
// (goal: the keystroke under 4 ms).

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/wiki/wiki_records.h"
#include "plugins/wiki/wiki_service.h"

#include <benchmark/benchmark.h>

using namespace diz::backend;
using diz::Json;

namespace {

// Both figures shape the checks as well as the load: the benchmarks below compare their results
// with kArticles, and kPlainChars is counted in UTF-8 bytes, in which an ü takes two.
constexpr int kArticles = 500;
constexpr int kPlainChars = 28000;
const QString kRoom = QStringLiteral("!wiki:hs");
const QString kOwn = QStringLiteral("@me:hs");

// Each benchmark builds its own Wiki before its timed loop, so filling the cache stays out of the
// figures. The backend is installed through a static call and uninstalled in the destructor, so
// one Wiki has to be gone before the next is built.
struct Wiki {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<diz::plugins::wiki::WikiService> service;

  Wiki() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // The time stands still and the timer half drops its callback, so nothing scheduled through
    // this clock runs during a measurement.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kOwn, std::nullopt, std::nullopt);
    DizRoom room;
    room.roomId = kRoom;
    room.name = QStringLiteral("Verein");
    room.isSpace = true;
    room.membership = DizMembership::join;
    room.ownPowerLevel = 100;
    room.powerLevelKnown = true;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
    QList<FetchedStateEvent> articles;
    std::string words;
    while (words.size() < static_cast<size_t>(kPlainChars)) words += "Die Hausordnung gilt für alle Mitglieder. ";
    // The sentence is 43 bytes long, so the loop stops at 652 copies, or 28,036 bytes, and the cut
    // to 28,000 falls after "Die Hau". With another sentence or length the cut must not split an
    // ü, or the text ends in invalid UTF-8.
    words.resize(kPlainChars);
    for (int a = 0; a < kArticles; ++a) {
      // The number is padded to twelve digits, so article 7 ends in 000000000007. Every article
      // gets a state key of its own, on which the count of 500 rests.
      const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(a, 12, 10, QLatin1Char('0'));
      articles.append({diz::plugins::wiki::kWikiArticleType, id, kOwn,
                       Json{{"title", "Artikel " + std::to_string(a)},
                            {"delta", "[]"},
                            {"plain", words},
                            {"category_id", nullptr},
                            {"created_by", kOwn.toStdString()},
                            {"created_at", "2024-01-01T10:00:00.000Z"},
                            {"updated_by", kOwn.toStdString()},
                            {"updated_at", "2024-01-01T10:00:00.000Z"}},
                       at});
    }
    graph->stateCache().putType(kRoom, diz::plugins::wiki::kWikiArticleType, articles);
    graph->stateCache().putType(
        kRoom, QStringLiteral("m.room.power_levels"),
        {{QStringLiteral("m.room.power_levels"), QString(), kOwn, Json{{"users", {{kOwn.toStdString(), 100}}}}, at}});
    graph->roomMirror().replaceRooms({room});
    DizBackend::install(std::make_unique<DizBackend>(graph));
    service = std::make_unique<diz::plugins::wiki::WikiService>(
        graph->roomStateAccess(), graph->roomsFacade(), nullptr,
        diz::plugins::wiki::WikiService::Parts{[] { return std::optional<QString>(kOwn); }, {}});
  }
  ~Wiki() {
    // The service was built from parts of the graph, so it goes first, while the graph and the
    // installed backend still stand.
    service.reset();
    DizBackend::uninstall();
  }
};

void BM_ArticleStatesReadFloor(benchmark::State& state) {
  Wiki wiki;
  for (auto _ : state) {
    const qsizetype read = wiki.graph->roomStateAccess().readStates(kRoom, diz::plugins::wiki::kWikiArticleType).size();
    if (read != kArticles) state.SkipWithError("articles missing");
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ArticleStatesReadFloor)->Unit(benchmark::kMicrosecond);

void BM_SearchKeystroke(benchmark::State& state) {
  Wiki wiki;
  // This untimed search does the first-time work. Its capitals must still find "Hausordnung", and
  // the timed word "mitglieder" finds "Mitglieder". Both stand in the first sentence of each text,
  // so all 500 articles are hits.
  if (wiki.service->articles(kRoom, QStringLiteral("HAUS")).size() != kArticles) state.SkipWithError("no hits");
  for (auto _ : state) {
    const qsizetype hits = wiki.service->articles(kRoom, QStringLiteral("mitglieder")).size();
    if (hits != kArticles) state.SkipWithError("hits missing");
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
