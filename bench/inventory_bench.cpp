// The inventory's reads on an account whose state holds the items: one inventory of 1,000 items
// in 30 categories, its sorted items, its chips and its count line (goal: under 4 ms), and a space
// of 20 channel inventories with 50 items each, the counts of its list (goal: under 5 ms). Both
// beside one readStates of the items alone, the floor every draw pays. The big inventory after one
// change also with its space's vault on and the records sealed.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/club/inventory/inventory_cache.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace diz::backend;
using diz::Json;

namespace {

// Fills an account's state cache directly with prepared records and then times how fast they come
// back, either as raw states or through the inventory cache built on top. One Stock is the whole
// fixture: account graph, optional vault, state and cache. Benchmarks that only read the plain
// state share a single Stock, while those that change an item or need the vault build their own,
// so no change leaks into the shared one. Setup, the first load and most checks stand outside the
// timed loops.
constexpr int kItems = 1000;
constexpr int kCategories = 30;
constexpr int kInventories = 20;
constexpr int kListItems = 50;
const QString kSpace = QStringLiteral("!verein:hs");
const QString kChannel = QStringLiteral("!orchester:hs");
const QString kMe = QStringLiteral("@me:hs");

// Members are destroyed in reverse order, so the cache goes before the vault and the graph it was
// built from. Keep graph first when adding members.
struct Stock {
  std::shared_ptr<AccountGraph> graph;
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::club::InventoryCache> cache;
  diz::club::InventoryBoard big;

  explicit Stock(bool vaultOn = false) {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // Time stands still at the instant the records also carry, and the second function drops the
    // callback it is given, so nothing handed to it runs during a measurement.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kMe, std::nullopt, std::nullopt);
    if (vaultOn) {
      // The vault and its channels must exist before the first put, because put passes the vault
      // to asWritten. Without a vault the optional stays empty and the same path is taken.
      vault.emplace(*graph, kSpace);
      vault->addChannel(kChannel);
      // These room names must match the ones the fill loop below builds from the same b.
      for (int b = 0; b < kInventories; ++b) vault->addChannel(QStringLiteral("!kanal%1:hs").arg(b));
    }
    const auto put = [this](const QString& room, const QString& type, QList<FetchedStateEvent> events) {
      graph->stateCache().putType(room, type, diz::bench::asWritten(vault, room, std::move(events)));
    };
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // The own user's level of 100 lies above state_default 50, so by the room's power levels this
    // user may send the records it is the sender of.
    const Json levels{{"users", {{kMe.toStdString(), 100}}}, {"state_default", 50}};
    QList<FetchedStateEvent> configs;
    // The last field is 0 here and b + 1 in the loop below, so the 21 inventories hold 0 to 20
    // without a duplicate.
    big = {QStringLiteral("big"), QStringLiteral("Instrumente"), diz::club::InventoryTargetType::channel, kChannel, 0};
    configs.append({diz::club::kInventoryConfigType, big.id, kMe, big.toJson(), time});
    QList<FetchedStateEvent> items;
    for (int i = 0; i < kItems; ++i) {
      // 7919 shares no factor with 1000, so the names are a shuffled set without duplicates: i =
      // 1, 2, 3 give 919, 838, 757. That leaves real work for the sort. Categories 0 to 9 get 34
      // items and the other 20 get 33. Quantities run from 1 to 4, 250 items each, 2,500 pieces in
      // all.
      Json content{{"board_id", "big"},
                   {"name", "Gegenstand " + std::to_string((i * 7919) % kItems)},
                   {"category", "Kategorie " + std::to_string(i % kCategories)},
                   {"quantity", 1 + i % 4},
                   {"notes", nullptr},
                   {"icon", nullptr},
                   {"created_by", kMe.toStdString()},
                   {"created_at", "2026-01-10T10:00:00.000Z"},
                   {"inventar_nummer", "B-" + std::to_string(i)}};
      // Holds for i = 0, 3, ... 999, which is 334 of the 1,000 items.
      if (i % 3 == 0) content["zugeordnet_an"] = "Herr Maier";
      items.append({diz::club::kInventoryItemType, QStringLiteral("i%1").arg(i), kMe, content, time});
    }
    put(kChannel, diz::club::kInventoryItemType, items);
    put(kChannel, QStringLiteral("m.room.power_levels"),
        {{QStringLiteral("m.room.power_levels"), QString(), kMe, levels, time}});
    for (int b = 0; b < kInventories; ++b) {
      const QString channel = QStringLiteral("!kanal%1:hs").arg(b);
      const diz::club::InventoryBoard board{QStringLiteral("b%1").arg(b), QStringLiteral("Inventar %1").arg(b),
                                            diz::club::InventoryTargetType::channel, channel, b + 1};
      configs.append({diz::club::kInventoryConfigType, board.id, kMe, board.toJson(), time});
      QList<FetchedStateEvent> channelItems;
      for (int i = 0; i < kListItems; ++i) {
        // The key carries both numbers, such as q3_7, so keys differ across channels too. Each
        // inventory's records come to 50 items and 100 pieces.
        channelItems.append({diz::club::kInventoryItemType, QStringLiteral("q%1_%2").arg(b).arg(i), kMe,
                             Json{{"board_id", board.id.toStdString()},
                                  {"name", "Ball"},
                                  {"quantity", 2},
                                  {"created_by", kMe.toStdString()},
                                  {"created_at", "2026-01-10T10:00:00.000Z"}},
                             time});
      }
      put(channel, diz::club::kInventoryItemType, channelItems);
      put(channel, QStringLiteral("m.room.power_levels"),
          {{QStringLiteral("m.room.power_levels"), QString(), kMe, levels, time}});
    }
    // Items lie in their channel's room, but the configs of all inventories lie in the space. They
    // are collected over both loops and put once, 21 records together.
    put(kSpace, diz::club::kInventoryConfigType, configs);
    diz::plugins::SpaceRecordParts parts;
    parts.ownUserId = [] { return std::optional<QString>(kMe); };
    cache = std::make_unique<diz::club::InventoryCache>(graph->roomStateAccess(), graph->roomsFacade(), parts);
  }
};

// Built on the first call, so after the strings above are initialised, and kept for later calls.
// Its cache is shared as well, so callers must not change the state behind it.
Stock& stock() {
  static Stock made;
  return made;
}

void readStates(benchmark::State& state, Stock& s) {
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(s.graph->roomStateAccess().readStates(kChannel, diz::club::kInventoryItemType, kSpace));
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.graph->roomStateAccess().readStates(kChannel, diz::club::kInventoryItemType, kSpace));
  }
  // Checked after the loop, so this extra read is not part of the measured time.
  if (s.graph->roomStateAccess().readStates(kChannel, diz::club::kInventoryItemType, kSpace).size() != kItems) {
    state.SkipWithError("items missing");
  }
  state.counters["items"] = kItems;
}

void BM_ItemsReadStates1000(benchmark::State& state) { readStates(state, stock()); }
BENCHMARK(BM_ItemsReadStates1000)->Unit(benchmark::kMillisecond);

// The same read of the sealed items once the vault has opened them.
void BM_ItemsReadStatesVaultOn1000(benchmark::State& state) {
  // Built anew on each call of the benchmark function, before timing starts.
  Stock s(true);
  readStates(state, s);
}
BENCHMARK(BM_ItemsReadStatesVaultOn1000)->Unit(benchmark::kMillisecond);

void BM_Inventory1000Items30Categories(benchmark::State& state) {
  Stock& s = stock();
  // Besides checking the count, this load runs before the loop, so the first read of the items is
  // not measured.
  if (s.cache->loadItems(kSpace, s.big).size() != kItems) {
    state.SkipWithError("the inventory does not read its items");
    return;
  }
  for (auto _ : state) {
    const QList<diz::club::InventoryItem> items = s.cache->loadItems(kSpace, s.big);
    const QStringList chips = s.cache->categoriesOf(kSpace, s.big);
    qint64 pieces = 0;
    qsizetype held = 0;
    // The summing is timed on purpose as part of the count line, which needs the item count, the
    // pieces and the number of items with a holder.
    for (const diz::club::InventoryItem& item : items) {
      pieces += item.quantity;
      held += item.holder ? 1 : 0;
    }
    benchmark::DoNotOptimize(diz::club::inventoryCountLine(items.size(), pieces, held));
    benchmark::DoNotOptimize(chips);
  }
  state.counters["items"] = kItems;
  state.counters["categories"] = kCategories;
}
BENCHMARK(BM_Inventory1000Items30Categories)->Unit(benchmark::kMillisecond);

// The same inventory after one item of it changed, as a sync brings it; with the vault on the item
// arrives sealed (sealing it is the writer's work, not measured).
void inventoryAfterOneChange(benchmark::State& state, bool vaultOn) {
  Stock s(vaultOn);
  // Loaded once up front, so the loop measures a reload after a change and not the first load.
  benchmark::DoNotOptimize(s.cache->loadItems(kSpace, s.big));
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  int pass = 0;
  for (auto _ : state) {
    const int i = pass % kItems;
    // Name and category follow the same formulas as in Stock, so the item keeps both. The quantity
    // uses pass, not i, so a second round still changes the record: item 0 gets 1 on pass 0 and 7
    // on pass 1000.
    const Json content{{"board_id", "big"},
                       {"name", "Gegenstand " + std::to_string((i * 7919) % kItems)},
                       {"category", "Kategorie " + std::to_string(i % kCategories)},
                       {"quantity", 1 + pass % 7},
                       {"created_by", kMe.toStdString()},
                       {"created_at", "2026-01-10T10:00:00.000Z"},
                       {"inventar_nummer", "B-" + std::to_string(i)}};
    ++pass;
    // The key is that of a stored item, so the change replaces a record and the count must stay at
    // 1,000.
    QList<FetchedStateEvent> change{{diz::club::kInventoryItemType, QStringLiteral("i%1").arg(i), kMe, content, time}};
    diz::bench::applyChange(state, *s.graph, s.vault, kChannel, std::move(change));
    const QList<diz::club::InventoryItem> items = s.cache->loadItems(kSpace, s.big);
    if (items.size() != kItems) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(s.cache->categoriesOf(kSpace, s.big));
  }
  state.counters["items"] = kItems;
}

void BM_Inventory1000ItemsAfterOneChange(benchmark::State& state) { inventoryAfterOneChange(state, false); }
BENCHMARK(BM_Inventory1000ItemsAfterOneChange)->Unit(benchmark::kMillisecond);

void BM_Inventory1000ItemsAfterOneChangeVaultOn(benchmark::State& state) { inventoryAfterOneChange(state, true); }
BENCHMARK(BM_Inventory1000ItemsAfterOneChangeVaultOn)->Unit(benchmark::kMillisecond);

void BM_InventoryList20Inventories(benchmark::State& state) {
  Stock& s = stock();
  // The space holds the 20 listed inventories and the big one, hence 21.
  if (s.cache->loadBoards(kSpace).size() != kInventories + 1) {
    state.SkipWithError("the list does not read its inventories");
    return;
  }
  for (auto _ : state) {
    QStringList texts;
    for (const diz::club::InventoryBoard& board : s.cache->loadBoards(kSpace)) {
      // Leaves out the 1,000-item inventory, so the texts cover just the 20 small ones, though
      // loading the boards still includes it.
      if (board.id == s.big.id) continue;
      texts.append(
          diz::club::inventoryCountText(s.cache->itemCount(kSpace, board), s.cache->totalQuantity(kSpace, board)));
    }
    benchmark::DoNotOptimize(texts);
  }
  state.counters["inventories"] = kInventories;
}
BENCHMARK(BM_InventoryList20Inventories)->Unit(benchmark::kMillisecond);

}  // namespace
