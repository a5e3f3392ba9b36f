// The bulletin board's reads on an account whose state holds the posts: one board of 500 posts
// with 5,000 read marks, its sorted posts and unread count (goal: under 3 ms), and a home room of
// 20 channel boards with 25 posts each, the counts of its list (goal: under 5 ms). Both beside
// readStates of the posts alone, the floor every draw pays. Each also in a space whose vault is on,
// its configurations and posts sealed with the space's ring as the app writes them: the board
// screen after one post changed, as a sync brings it and the screen rebuilds on the notice; the
// list as it is built when it opens, once more in the run and first after a start (a new service,
// nothing opened by the vault yet).

#include "backend/account_data/account_data_cache.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/room_vault.h"
#include "plugins/club/bulletin/bulletin_board_service.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kPosts = 500;
constexpr int kReadMarks = 5000;
constexpr int kBoards = 20;
const QString kHome = QStringLiteral("!verein:hs");
const QString kChannel = QStringLiteral("!allgemein:hs");
const QString kMe = QStringLiteral("@me:hs");
const QDateTime kTime = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

QString boardChannel(int board) { return QStringLiteral("!kanal%1:hs").arg(board); }

Json bigPostContent(int i, const std::string& title) {
  return Json{{"title", title},
              {"body", "Training am Dienstag fällt aus, bitte weitersagen."},
              {"pinned", i % 5 == 0},
              {"priority", i % 3},
              {"board_id", "big"},
              {"created_by", "@me:hs"},
              {"created_at", "2026-01-" + std::to_string(10 + i % 18) + "T10:00:00.000Z"}};
}

Json listPostContent(const QString& boardId, const std::string& title) {
  return Json{{"title", title},
              {"body", "B"},
              {"board_id", boardId.toStdString()},
              {"created_by", "@me:hs"},
              {"created_at", "2026-01-10T10:00:00.000Z"}};
}

struct Boards {
  std::shared_ptr<AccountGraph> graph;
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::club::BulletinBoardService> service;
  diz::club::BulletinBoard big;

  explicit Boards(bool vaultOn = false) {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock =
        Clock([] { return kTime; }, [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kMe, std::nullopt, std::nullopt);
    if (vaultOn) {
      vault.emplace(*graph, kHome);
      vault->addChannel(kChannel);
      for (int b = 0; b < kBoards; ++b) vault->addChannel(boardChannel(b));
    }
    QList<FetchedStateEvent> configs;
    QList<FetchedStateEvent> posts;
    big = {QStringLiteral("big"), QStringLiteral("Vereinsnews"), diz::club::BulletinTargetType::channel, kChannel, 0};
    configs.append({diz::club::kBulletinConfigType, big.id, kMe, diz::club::bulletinBoardToJson(big), kTime});
    for (int i = 0; i < kPosts; ++i) {
      posts.append({diz::club::kBulletinPostType, QStringLiteral("p%1").arg(i), kMe,
                    bigPostContent(i, "Ankündigung " + std::to_string(i)), kTime});
    }
    // The 20 boards of the list: one channel each, 25 posts each.
    for (int b = 0; b < kBoards; ++b) {
      const QString channel = boardChannel(b);
      const diz::club::BulletinBoard board{QStringLiteral("b%1").arg(b), QStringLiteral("Brett %1").arg(b),
                                           diz::club::BulletinTargetType::channel, channel, b + 1};
      configs.append({diz::club::kBulletinConfigType, board.id, kMe, diz::club::bulletinBoardToJson(board), kTime});
      QList<FetchedStateEvent> channelPosts;
      for (int i = 0; i < kPosts / kBoards; ++i) {
        channelPosts.append({diz::club::kBulletinPostType, QStringLiteral("q%1_%2").arg(b).arg(i), kMe,
                             listPostContent(board.id, "T"), kTime});
      }
      graph->stateCache().putType(channel, diz::club::kBulletinPostType,
                                  diz::bench::asWritten(vault, channel, std::move(channelPosts)));
    }
    graph->stateCache().putType(kHome, diz::club::kBulletinConfigType,
                                diz::bench::asWritten(vault, kHome, std::move(configs)));
    graph->stateCache().putType(kChannel, diz::club::kBulletinPostType,
                                diz::bench::asWritten(vault, kChannel, std::move(posts)));
    Json marks = Json::object();
    for (int i = 0; i < kReadMarks; ++i) marks["r" + std::to_string(i)] = "2026-01-10T10:00:00.000Z";
    for (int i = 0; i < kPosts; i += 2) marks["p" + std::to_string(i)] = "2026-01-10T10:00:00.000Z";
    graph->accountDataCache().put(diz::club::kBulletinReadType, Json{{"posts", marks}});
    startService();
  }

  // The account's service as a start makes it: nothing followed, no marks parsed yet.
  void startService() {
    diz::plugins::SpaceRecordParts parts;
    parts.ownUserId = [] { return std::optional<QString>(kMe); };
    service = std::make_unique<diz::club::BulletinBoardService>(graph->roomStateAccess(), graph->roomsFacade(),
                                                                graph->accountDataStore(), parts);
  }

  // A start of the app: a new service, and what the vault opened is gone (the state cache holds
  // the sealed records as the store kept them).
  void restart() {
    startService();
    graph->roomVault().clearCaches();
  }

  // Whether the posts lie in the state as the vault sealed them.
  bool postsSealed() const {
    for (const FetchedStateEvent& event : graph->stateCache().recordsOf(kChannel)) {
      if (event.type == diz::club::kBulletinPostType) return event.content.contains("ct");
    }
    return false;
  }
};

Boards& boards(bool vaultOn) {
  if (vaultOn) {
    static Boards sealed(true);
    return sealed;
  }
  static Boards plain;
  return plain;
}

// Fails the run when the vault-on account does not hold the posts sealed, or the board does not
// read as the plain one does.
bool readsAsMade(benchmark::State& state, Boards& b, bool vaultOn) {
  if (vaultOn && !b.postsSealed()) {
    state.SkipWithError("the posts are not sealed");
    return false;
  }
  if (b.service->unreadCount(kHome, b.big) != kPosts / 2) {
    state.SkipWithError("the board does not read its posts");
    return false;
  }
  if (b.service->loadBoards(kHome).size() != kBoards + 1) {
    state.SkipWithError("the list does not read its boards");
    return false;
  }
  return true;
}

// What the board screen builds: the sorted posts and how many of them are unread.
qsizetype boardScreen(Boards& b) {
  const diz::club::ReadPostIds read = b.service->readIds();
  const QList<diz::club::BulletinPost> posts = b.service->loadPosts(kHome, b.big);
  qsizetype unread = 0;
  for (const diz::club::BulletinPost& post : posts) unread += read.contains(post.id) ? 0 : 1;
  return unread;
}

// What the list screen builds: each board's post count and unread count, as its controller asks.
qsizetype boardList(Boards& b) {
  qsizetype total = 0;
  for (const diz::club::BulletinBoard& board : b.service->loadBoards(kHome)) {
    if (board.id == b.big.id) continue;
    const diz::club::BulletinBoardService::PostCounts counts = b.service->postCounts(kHome, board);
    total += counts.posts + counts.unread;
  }
  return total;
}

// --- the floors ---------------------------------------------------------------------------------

void postsReadStates(benchmark::State& state, bool vaultOn) {
  Boards& b = boards(vaultOn);
  if (!readsAsMade(state, b, vaultOn)) return;
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(b.graph->roomStateAccess().readStates(kChannel, diz::club::kBulletinPostType, kHome));
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.graph->roomStateAccess().readStates(kChannel, diz::club::kBulletinPostType, kHome));
  }
  if (b.graph->roomStateAccess().readStates(kChannel, diz::club::kBulletinPostType, kHome).size() != kPosts) {
    state.SkipWithError("posts missing");
  }
  state.counters["posts"] = kPosts;
}

void BM_PostsReadStates500(benchmark::State& state) { postsReadStates(state, false); }
BENCHMARK(BM_PostsReadStates500)->Unit(benchmark::kMillisecond);

void BM_PostsReadStatesVaultOn500(benchmark::State& state) { postsReadStates(state, true); }
BENCHMARK(BM_PostsReadStatesVaultOn500)->Unit(benchmark::kMillisecond);

// The list's floor: one readStates of the posts of each of the 20 channels; after a start (the
// vault's openings dropped before each pass, outside the measured time) with the vault on.
void listPostsReadStates(benchmark::State& state, bool vaultOn, bool afterStart) {
  Boards& b = boards(vaultOn);
  if (!readsAsMade(state, b, vaultOn)) return;
  const auto readAll = [&b] {
    qsizetype read = 0;
    for (int board = 0; board < kBoards; ++board) {
      read += b.graph->roomStateAccess().readStates(boardChannel(board), diz::club::kBulletinPostType, kHome).size();
    }
    return read;
  };
  benchmark::DoNotOptimize(readAll());
  for (auto _ : state) {
    if (afterStart) {
      state.PauseTiming();
      b.graph->roomVault().clearCaches();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(readAll());
  }
  if (readAll() != kPosts) state.SkipWithError("posts missing");
  state.counters["posts"] = kPosts;
}

void BM_ListPostsReadStates20x25(benchmark::State& state) { listPostsReadStates(state, false, false); }
BENCHMARK(BM_ListPostsReadStates20x25)->Unit(benchmark::kMillisecond);

void BM_ListPostsReadStatesVaultOn20x25(benchmark::State& state) { listPostsReadStates(state, true, false); }
BENCHMARK(BM_ListPostsReadStatesVaultOn20x25)->Unit(benchmark::kMillisecond);

void BM_ListPostsReadStatesAfterStartVaultOn20x25(benchmark::State& state) { listPostsReadStates(state, true, true); }
BENCHMARK(BM_ListPostsReadStatesAfterStartVaultOn20x25)->Unit(benchmark::kMillisecond);

// --- the board screen ---------------------------------------------------------------------------

// The board built again with nothing changed (opened once more).
void boardScreenAgain(benchmark::State& state, bool vaultOn) {
  Boards& b = boards(vaultOn);
  if (!readsAsMade(state, b, vaultOn)) return;
  for (auto _ : state) benchmark::DoNotOptimize(boardScreen(b));
  state.counters["posts"] = kPosts;
  state.counters["marks"] = kReadMarks;
}

void BM_BoardScreen500Posts5000Marks(benchmark::State& state) { boardScreenAgain(state, false); }
BENCHMARK(BM_BoardScreen500Posts5000Marks)->Unit(benchmark::kMillisecond);

void BM_BoardScreenVaultOn500Posts5000Marks(benchmark::State& state) { boardScreenAgain(state, true); }
BENCHMARK(BM_BoardScreenVaultOn500Posts5000Marks)->Unit(benchmark::kMillisecond);

// The board opened first after a start (a new service and the vault's openings dropped before
// each pass, outside the measured time), as from a channel's module entry before any list.
void boardScreenAfterStart(benchmark::State& state, bool vaultOn) {
  Boards& b = boards(vaultOn);
  if (!readsAsMade(state, b, vaultOn)) return;
  bool same = true;
  for (auto _ : state) {
    state.PauseTiming();
    b.restart();
    state.ResumeTiming();
    const qsizetype unread = boardScreen(b);
    benchmark::DoNotOptimize(unread);
    same = same && unread == kPosts / 2;
  }
  if (!same) state.SkipWithError("the unread count is not the board's");
  state.counters["posts"] = kPosts;
  state.counters["marks"] = kReadMarks;
}

void BM_BoardScreenAfterStart500Posts5000Marks(benchmark::State& state) { boardScreenAfterStart(state, false); }
BENCHMARK(BM_BoardScreenAfterStart500Posts5000Marks)->Unit(benchmark::kMillisecond);

void BM_BoardScreenAfterStartVaultOn500Posts5000Marks(benchmark::State& state) { boardScreenAfterStart(state, true); }
BENCHMARK(BM_BoardScreenAfterStartVaultOn500Posts5000Marks)->Unit(benchmark::kMillisecond);

// The board's floor after a start: one readStates of its posts with nothing opened yet.
void BM_PostsReadStatesAfterStartVaultOn500(benchmark::State& state) {
  Boards& b = boards(true);
  if (!readsAsMade(state, b, true)) return;
  for (auto _ : state) {
    state.PauseTiming();
    b.graph->roomVault().clearCaches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(b.graph->roomStateAccess().readStates(kChannel, diz::club::kBulletinPostType, kHome));
  }
  state.counters["posts"] = kPosts;
}
BENCHMARK(BM_PostsReadStatesAfterStartVaultOn500)->Unit(benchmark::kMillisecond);

// The board's rebuild on the notice of one changed post, as a sync brings it: another title of a
// post (with the vault on sealed by its writer, outside the measured time).
void boardScreenAfterOneChange(benchmark::State& state, bool vaultOn) {
  Boards& b = boards(vaultOn);
  if (!readsAsMade(state, b, vaultOn)) return;
  benchmark::DoNotOptimize(boardScreen(b));
  int pass = 0;
  bool shown = true;
  for (auto _ : state) {
    const int changed = pass % kPosts;
    const std::string title = "Ankündigung geändert " + std::to_string(pass++);
    diz::bench::applyChange(state, *b.graph, b.vault, kChannel,
                            {FetchedStateEvent{diz::club::kBulletinPostType, QStringLiteral("p%1").arg(changed), kMe,
                                               bigPostContent(changed, title), kTime}});
    benchmark::DoNotOptimize(boardScreen(b));
    state.PauseTiming();
    const std::optional<diz::club::BulletinPost> post =
        b.service->getPost(kHome, kChannel, QStringLiteral("p%1").arg(changed));
    shown = shown && post && post->title == QString::fromStdString(title);
    state.ResumeTiming();
  }
  if (!shown) state.SkipWithError("the board did not show the changed post");
  if (boardScreen(b) != kPosts / 2) state.SkipWithError("the unread count changed");
  state.counters["posts"] = kPosts;
  state.counters["marks"] = kReadMarks;
}

void BM_BoardScreenAfterOneChange500Posts5000Marks(benchmark::State& state) { boardScreenAfterOneChange(state, false); }
BENCHMARK(BM_BoardScreenAfterOneChange500Posts5000Marks)->Unit(benchmark::kMillisecond);

void BM_BoardScreenAfterOneChangeVaultOn500Posts5000Marks(benchmark::State& state) {
  boardScreenAfterOneChange(state, true);
}
BENCHMARK(BM_BoardScreenAfterOneChangeVaultOn500Posts5000Marks)->Unit(benchmark::kMillisecond);

// --- the list screen ----------------------------------------------------------------------------

// The list as it is built when it opens: once more in the run, or first after a start (a new
// service and the vault's openings dropped before each pass, outside the measured time).
void boardListOpened(benchmark::State& state, bool vaultOn, bool afterStart) {
  Boards& b = boards(vaultOn);
  if (!readsAsMade(state, b, vaultOn)) return;
  const qsizetype expected = boardList(b);
  bool same = true;
  for (auto _ : state) {
    if (afterStart) {
      state.PauseTiming();
      b.restart();
      state.ResumeTiming();
    }
    const qsizetype total = boardList(b);
    benchmark::DoNotOptimize(total);
    same = same && total == expected;
  }
  // 25 posts and 25 unread on each board.
  if (!same || expected != 2 * kPosts) state.SkipWithError("the list's counts are not the board's");
  state.counters["boards"] = kBoards;
}

void BM_BoardList20Boards(benchmark::State& state) { boardListOpened(state, false, false); }
BENCHMARK(BM_BoardList20Boards)->Unit(benchmark::kMillisecond);

void BM_BoardListVaultOn20Boards(benchmark::State& state) { boardListOpened(state, true, false); }
BENCHMARK(BM_BoardListVaultOn20Boards)->Unit(benchmark::kMillisecond);

void BM_BoardListAfterStart20Boards(benchmark::State& state) { boardListOpened(state, false, true); }
BENCHMARK(BM_BoardListAfterStart20Boards)->Unit(benchmark::kMillisecond);

void BM_BoardListAfterStartVaultOn20Boards(benchmark::State& state) { boardListOpened(state, true, true); }
BENCHMARK(BM_BoardListAfterStartVaultOn20Boards)->Unit(benchmark::kMillisecond);

}  // namespace
