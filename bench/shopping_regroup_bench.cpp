// What a tick costs the shopping list screen on the UI thread, with 500 items on the list (eleven
// category groups, a fifth of them done, some assigned): the screen's rows built again from the
// items (category groups in enumeration order, the done section by tick time, the detail lines)
// and handed to its row model, which moves the ticked row and updates it (goal: under 3 ms).
// Each iteration ticks one more item or unticks it again, so every pass has a change to show.
// The floor: one copy of the list's 500 items, as the store's query hands them to the screen.

#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/lists/shopping/shopping_screens.h"

#include <benchmark/benchmark.h>

using namespace diz::plugins::lists;

namespace {

const QString kMe = QStringLiteral("@ich:hs");

QList<ShoppingItem> fiveHundredItems() {
  QList<ShoppingItem> items;
  for (int i = 0; i < 500; ++i) {
    ShoppingItem item;
    item.id = QStringLiteral("item_%1").arg(i);
    item.listId = QStringLiteral("list_1");
    item.name = QStringLiteral("Eintrag %1").arg(i);
    item.category = kShoppingCategories.at(static_cast<std::size_t>(i % 11));
    if (i % 3 == 0) item.quantity = QStringLiteral("%1 Stück").arg(i % 7 + 1);
    if (i % 4 == 0) item.assignedTo = i % 8 == 0 ? kMe : QStringLiteral("@bernd:hs");
    if (i % 5 == 0) {
      item.done = true;
      item.doneBy = QStringLiteral("@bernd:hs");
      item.doneAt = 2'000'000 + i;
    }
    item.createdBy = QStringLiteral("@bernd:hs");
    item.createdAt = 1'000'000 + i;
    items.append(item);
  }
  return items;
}

QString personName(const QString& userId) {
  return shoppingPersonName(userId, kMe, [](const QString& id) {
    return id == QStringLiteral("@bernd:hs") ? QStringLiteral("Bernd") : QString();
  });
}

void BM_RegroupAfterTick(benchmark::State& state) {
  QList<ShoppingItem> items = fiveHundredItems();
  diz::plugins::KeyedRowModel rows({"key", "header", "title", "detail", "done", "assigned"});
  rows.setRows(shoppingListView(items, kMe, false, personName).rows);
  qint64 tickAt = 3'000'000;
  int at = 1;
  for (auto _ : state) {
    ShoppingItem& ticked = items[at];
    ticked.done = !ticked.done;
    ticked.doneBy = ticked.done ? kMe : QString();
    ticked.doneAt = ticked.done ? ++tickAt : 0;
    const ShoppingListView view = shoppingListView(items, kMe, false, personName);
    rows.setRows(view.rows);
    benchmark::DoNotOptimize(rows.rowCount());
    if (!ticked.done) at = (at + 7) % 500;
  }
}
BENCHMARK(BM_RegroupAfterTick)->Unit(benchmark::kMicrosecond);

void BM_FloorCopyTheItems(benchmark::State& state) {
  const QList<ShoppingItem> items = fiveHundredItems();
  for (auto _ : state) {
    QList<ShoppingItem> copy;
    copy.reserve(items.size());
    for (const ShoppingItem& item : items) copy.append(item);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_FloorCopyTheItems)->Unit(benchmark::kMicrosecond);

}  // namespace
