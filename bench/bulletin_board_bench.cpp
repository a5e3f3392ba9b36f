// The bulletin board's reads on an account whose state holds the posts: one board of 500 posts
// with 5,000 read marks, its sorted posts and unread count (goal: under 3 ms), and a home room of
// 20 channel boards with 25 posts each, the counts of its list (goal: under 5 ms). Both beside one
// readStates of the posts alone, the floor every draw pays.

#include "backend/account_data/account_data_cache.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/club/bulletin/bulletin_board_service.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kPosts = 500;
constexpr int kReadMarks = 5000;
constexpr int kBoards = 20;
const QString kHome = QStringLiteral("!verein:hs");
const QString kChannel = QStringLiteral("!allgemein:hs");

struct Boards {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<diz::club::BulletinBoardService> service;
  diz::club::BulletinBoard big;

  Boards() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    QList<FetchedStateEvent> configs;
    QList<FetchedStateEvent> posts;
    big = {QStringLiteral("big"), QStringLiteral("Vereinsnews"), diz::club::BulletinTargetType::channel, kChannel, 0};
    configs.append(
        {diz::club::kBulletinConfigType, big.id, QStringLiteral("@me:hs"), diz::club::bulletinBoardToJson(big), time});
    for (int i = 0; i < kPosts; ++i) {
      Json content{{"title", "Ankündigung " + std::to_string(i)},
                   {"body", "Training am Dienstag fällt aus, bitte weitersagen."},
                   {"pinned", i % 5 == 0},
                   {"priority", i % 3},
                   {"board_id", "big"},
                   {"created_by", "@me:hs"},
                   {"created_at", "2026-01-" + std::to_string(10 + i % 18) + "T10:00:00.000Z"}};
      posts.append(
          {diz::club::kBulletinPostType, QStringLiteral("p%1").arg(i), QStringLiteral("@me:hs"), content, time});
    }
    // The 20 boards of the list: one channel each, 25 posts each.
    for (int b = 0; b < kBoards; ++b) {
      const QString channel = QStringLiteral("!kanal%1:hs").arg(b);
      const diz::club::BulletinBoard board{QStringLiteral("b%1").arg(b), QStringLiteral("Brett %1").arg(b),
                                           diz::club::BulletinTargetType::channel, channel, b + 1};
      configs.append({diz::club::kBulletinConfigType, board.id, QStringLiteral("@me:hs"),
                      diz::club::bulletinBoardToJson(board), time});
      QList<FetchedStateEvent> channelPosts;
      for (int i = 0; i < kPosts / kBoards; ++i) {
        channelPosts.append({diz::club::kBulletinPostType, QStringLiteral("q%1_%2").arg(b).arg(i),
                             QStringLiteral("@me:hs"),
                             Json{{"title", "T"},
                                  {"body", "B"},
                                  {"board_id", board.id.toStdString()},
                                  {"created_by", "@me:hs"},
                                  {"created_at", "2026-01-10T10:00:00.000Z"}},
                             time});
      }
      graph->stateCache().putType(channel, diz::club::kBulletinPostType, channelPosts);
    }
    graph->stateCache().putType(kHome, diz::club::kBulletinConfigType, configs);
    graph->stateCache().putType(kChannel, diz::club::kBulletinPostType, posts);
    Json marks = Json::object();
    for (int i = 0; i < kReadMarks; ++i) marks["r" + std::to_string(i)] = "2026-01-10T10:00:00.000Z";
    for (int i = 0; i < kPosts; i += 2) marks["p" + std::to_string(i)] = "2026-01-10T10:00:00.000Z";
    graph->accountDataCache().put(diz::club::kBulletinReadType, Json{{"posts", marks}});
    diz::plugins::SpaceRecordParts parts;
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    service = std::make_unique<diz::club::BulletinBoardService>(graph->roomStateAccess(), graph->roomsFacade(),
                                                                graph->accountDataStore(), parts);
  }
};

Boards& boards() {
  static Boards made;
  return made;
}

void BM_PostsReadStates500(benchmark::State& state) {
  Boards& b = boards();
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.graph->roomStateAccess().readStates(kChannel, diz::club::kBulletinPostType, kHome));
  }
  state.counters["posts"] = kPosts;
}
BENCHMARK(BM_PostsReadStates500)->Unit(benchmark::kMillisecond);

void BM_BoardScreen500Posts5000Marks(benchmark::State& state) {
  Boards& b = boards();
  if (b.service->unreadCount(kHome, b.big) != kPosts / 2) {
    state.SkipWithError("the board does not read its posts");
    return;
  }
  for (auto _ : state) {
    const QSet<QString> read = b.service->readIds();
    const QList<diz::club::BulletinPost> posts = b.service->loadPosts(kHome, b.big);
    qsizetype unread = 0;
    for (const diz::club::BulletinPost& post : posts) unread += read.contains(post.id) ? 0 : 1;
    benchmark::DoNotOptimize(unread);
  }
  state.counters["posts"] = kPosts;
  state.counters["marks"] = kReadMarks;
}
BENCHMARK(BM_BoardScreen500Posts5000Marks)->Unit(benchmark::kMillisecond);

void BM_BoardList20Boards(benchmark::State& state) {
  Boards& b = boards();
  if (b.service->loadBoards(kHome).size() != kBoards + 1) {
    state.SkipWithError("the list does not read its boards");
    return;
  }
  for (auto _ : state) {
    qsizetype total = 0;
    for (const diz::club::BulletinBoard& board : b.service->loadBoards(kHome)) {
      if (board.id == b.big.id) continue;
      total += b.service->postCount(kHome, board) + b.service->unreadCount(kHome, board);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["boards"] = kBoards;
}
BENCHMARK(BM_BoardList20Boards)->Unit(benchmark::kMillisecond);

}  // namespace
