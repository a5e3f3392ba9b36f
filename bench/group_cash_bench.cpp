// What the group cash costs on the UI thread (goal: each under 5 ms). The chat's store rebuilds
// on every timeline change: 3,000 messages with 800 expense entries (600 expenses, 200 of them
// changed once) and 100 versions of its config, beside one pass over the same snapshot that
// reads each message's type. A space's box screen reads a box's expenses and computes balances
// and payments on every build: 5,000 expense state entries of 40 persons, beside reading those
// state entries alone. The box screen's update after one expense arrives (goal: under 4 ms) in a
// box of 2,000 expenses and 30 persons: balances, suggestions, chart sections and the changed
// rows, beside computing the balances alone in the same run.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/timeline/room_timeline.h"
#include "backend/vault/vault_road.h"
#include "plugins/group_cash/group_cash_balances.h"
#include "plugins/group_cash/group_cash_box_index.h"
#include "plugins/group_cash/group_cash_room_store.h"
#include "plugins/group_cash/group_cash_screens.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

using namespace diz;
using namespace diz::plugins::group_cash;
using diz::plugins::KeyedRowModel;

namespace {

const QString kRoom = QStringLiteral("!chat:hs");
const QString kSpace = QStringLiteral("!space:hs");
const QString kMe = QStringLiteral("@ich:hs");

QString person(int i) { return QStringLiteral("@p%1:hs").arg(i); }

// The content is dumped to text, as the record carries it, so the timeline gets JSON text and not
// a ready object. The number makes the event id and must be unique within a window.
bridge::EventRecord record(int n, const QString& type, const QString& sender, const Json& content, qint64 ms) {
  bridge::EventRecord event;
  event.eventId = QStringLiteral("$e%1").arg(n);
  event.senderId = sender;
  event.eventType = type;
  event.contentJson = QString::fromStdString(content.dump());
  event.originServerTs = ms;
  event.sendState = bridge::DizSendezustand::bestaetigt;
  return event;
}

// Everything follows from the number, so runs are comparable: 41 gives 1041 cents, paid by p1 and
// split among p1, p8, p15 and p22. Steps of 7 keep the four sharers distinct, and the payer is one
// of them. No id is set here; callers give it through the record id or the state key.
Json expenseJson(int i, const QString& boxId) {
  GroupCashExpense expense;
  expense.boxId = boxId;
  expense.title = QStringLiteral("Ausgabe %1").arg(i);
  expense.amountCents = 1000 + i;
  expense.paidBy = person(i % 40);
  for (int k = 0; k < 4; ++k) expense.splitAmong.append(person((i + k * 7) % 40));
  expense.createdBy = person(i % 40);
  expense.createdAtMicros = 1'700'000'000'000'000 + qint64(i) * 1000;
  return expense.toJson();
}

// Oldest first, as the core gives a window.
bridge::TimelinePage chatHistory() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  GroupCashBox box;
  box.id = QStringLiteral("k1_abcd");
  box.name = QStringLiteral("WG");
  box.targetType = QStringLiteral("room");
  box.targetId = kRoom;
  for (int v = 0; v < 100; ++v) {
    // Ten guests are in the box from version 9 on; later versions insert the same keys again, so
    // they add events to fold but no members. All 100 carry the same box id and are therefore
    // versions of one record.
    box.customMembers.insert(QStringLiteral("custom::%1").arg(v % 10), QStringLiteral("Gast"));
    page.events.append(record(n++, kConfigType, kMe, timelineRecordContent(box.id, box.toJson()), ms++));
  }
  for (int i = 0; i < 800; ++i) {
    // Entries 600 to 799 take the ids 0 to 199 again and so become second versions: entry 650 is
    // x50 once more, now with 1650 cents instead of 1050. As 600 is a multiple of 40, sender,
    // payer and sharers stay the same as in the first version.
    const int id = i < 600 ? i : i - 600;
    page.events.append(record(n++, kEntryType, person(id % 40),
                              timelineRecordContent(QStringLiteral("x%1").arg(id), expenseJson(i, box.id)), ms++));
  }
  // 100 config versions and 800 entries leave n at 900, so 2,100 plain messages follow as the
  // newest part of the window.
  while (n < 3000) {
    page.events.append(record(n, QStringLiteral("m.room.message"), person(n % 40),
                              Json{{"msgtype", "m.text"}, {"body", "hallo"}}, ms++));
    // Counted up in a statement of its own, because the call above reads n twice and the order in
    // which arguments are evaluated is not fixed.
    ++n;
  }
  page.hasOlder = false;
  return page;
}

// The store's access to the outside, answered in memory: every task finishes without waiting, so
// no network or event loop time gets into the figures.
plugins::TimelineStoreParts chatParts(const std::shared_ptr<backend::RoomTimeline>& timeline) {
  plugins::TimelineStoreParts parts;
  parts.openTimeline = [timeline](const QString&) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    // The timeline is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, whereas captures stay in the lambda object, which is gone after this statement.
    return [](std::shared_ptr<backend::RoomTimeline> t) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      co_return t;
    }(timeline);
  };
  parts.loadOlder = [](std::shared_ptr<backend::RoomTimeline>) -> QCoro::Task<void> { co_return; };
  parts.redact = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
  // Another member's view: none of the versions is its own, so nothing is redacted.
  parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@leser:hs")); };
  // A fixed time, later than the creation time of every expense in the window.
  parts.nowMicros = [] { return qint64(1'800'000'000'000'000); };
  return parts;
}

struct Chat {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<GroupCashRoomStore> store;

  // The window is applied before the store exists, so loading finds the whole history. The check
  // expects 600 folded entries from 800 events and throws otherwise, so that no benchmark times an
  // empty or half-read store.
  Chat() {
    timeline->applyWindow(chatHistory(), true);
    store = std::make_shared<GroupCashRoomStore>(kRoom, chatParts(timeline));
    diz::testing::runTask(store->ensureLoaded());
    if (!store->box() || store->entries().size() != 600) throw std::runtime_error("the store did not fold the chat");
  }
};

void BM_ChatSnapshotPassFloor(benchmark::State& state) {
  Chat chat;
  for (auto _ : state) {
    // Taking the snapshot is inside the timed pass, so the floor includes its cost as well as the
    // loop over it.
    const QList<backend::DizMessage> snapshot = chat.timeline->messageSnapshot();
    int entries = 0;
    for (const backend::DizMessage& message : snapshot) entries += message.eventType == kEntryType ? 1 : 0;
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_ChatSnapshotPassFloor)->Unit(benchmark::kMicrosecond);

void BM_ChatStoreRebuild(benchmark::State& state) {
  Chat chat;
  for (auto _ : state) {
    // Called directly, without a timeline change: each pass folds the same 3,000 messages again,
    // and the result does not depend on how changes are signalled.
    chat.store->rebuild();
    benchmark::DoNotOptimize(chat.store->entries());
  }
  state.counters["messages"] = double(chat.timeline->messageSnapshot().size());
}
BENCHMARK(BM_ChatStoreRebuild)->Unit(benchmark::kMicrosecond);

// The road's write of encrypted state for the space's graph: it completes at once and stores
// nothing.
QCoro::Task<void> writeLocally(QString, QString, QString, Json, std::optional<QString>) { co_return; }

// An account graph whose state cache is filled by hand with 5,000 expenses, and an index reading
// them through the graph's state access. The index is declared last and so is destroyed before the
// graph.
struct Space {
  std::shared_ptr<backend::AccountGraph> graph;
  std::unique_ptr<GroupCashBoxIndex> index;

  Space() {
    backend::AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // Time stands still, and the timer function never runs its callback, so nothing scheduled
    // through this clock can fire during a measurement.
    options.clock = backend::Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                                   [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    options.makeRoad = [](backend::RoomStateApi&, backend::RoomStateFill&) {
      backend::VaultRoad road;
      road.writeEncryptedState = &writeLocally;
      return road;
    };
    graph = backend::AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kMe, std::nullopt, std::nullopt);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
    QList<backend::FetchedStateEvent> expenses;
    for (int i = 0; i < 5000; ++i) {
      // Half of them in the measured box, the rest in four others.
      const QString boxId = i % 2 == 0 ? QStringLiteral("k0_box") : QStringLiteral("k%1_box").arg(1 + i % 4);
      // The state key is the box id and the number, such as k0_box_e42. The benchmarks that change
      // an expense build the same key to replace an entry rather than add one.
      expenses.append({kExpenseType, boxId + QStringLiteral("_e%1").arg(i), person(i % 40), expenseJson(i, boxId), at});
    }
    graph->stateCache().putType(kSpace, kExpenseType, expenses);
    index = std::make_unique<GroupCashBoxIndex>(
        graph->roomStateAccess(),
        GroupCashBoxIndex::Parts{[] { return std::optional<QString>(kMe); }, [] { return qint64(0); }});
  }
};

void BM_ExpenseStatesReadFloor(benchmark::State& state) {
  Space space;
  for (auto _ : state) {
    const backend::StateContentMap entries = space.graph->roomStateAccess().readStates(kSpace, kExpenseType);
    if (entries.size() != 5000) state.SkipWithError("entries missing");
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_ExpenseStatesReadFloor)->Unit(benchmark::kMicrosecond);

// The names of the space's 40 persons.
QHash<QString, QString> personNames() {
  QHash<QString, QString> names;
  for (int i = 0; i < 40; ++i) names.insert(person(i), QStringLiteral("Person %1").arg(i));
  return names;
}

// The box's expenses, balances and settlement suggestions, as the box screen draws them.
void boxFigures(Space& space, const QHash<QString, QString>& names, benchmark::State& state) {
  const QList<GroupCashExpense> expenses = space.index->expensesOfBox(kSpace, QStringLiteral("k0_box"));
  const QList<GroupCashBalance> found = balances(expenses, names);
  const QList<SettlementTransfer> transfers = settlementSuggestions(found);
  // The measured box holds the even numbers, so its payers are even persons too; the odd ones come
  // in through the shares, as with expense 2, split among p2, p9, p16 and p23. That is how all 40
  // persons get a balance.
  if (expenses.size() != 2500 || found.size() != 40) state.SkipWithError("expenses missing");
  benchmark::DoNotOptimize(transfers);
}

void BM_BoxExpensesBalancesAndPayments(benchmark::State& state) {
  Space space;
  const QHash<QString, QString> names = personNames();
  for (auto _ : state) {
    boxFigures(space, names, state);
  }
}
BENCHMARK(BM_BoxExpensesBalancesAndPayments)->Unit(benchmark::kMicrosecond);

// The same after another member changed one expense of the box, as a sync brings it: the read
// and the decode after the change, not a re-read of unchanged state.
void BM_BoxExpensesAfterOneChange(benchmark::State& state) {
  Space space;
  const QHash<QString, QString> names = personNames();
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
  // One read ahead of the loop, so that the first pass measures a read after a change and not the
  // very first read.
  benchmark::DoNotOptimize(space.index->expensesOfBox(kSpace, QStringLiteral("k0_box")));
  int pass = 0;
  for (auto _ : state) {
    // Even numbers hit entries of k0_box: pass 1 changes entry 2, pass 2499 entry 4998, and pass
    // 2500 starts again at entry 0. The amount follows the pass, so entry 0 gets 2000 the first
    // time and 4500 the second. Making the changed JSON is part of the timed pass.
    const int i = 2 * (pass % 2500);
    Json changed = expenseJson(i, QStringLiteral("k0_box"));
    changed["amountCents"] = 2000 + pass;
    ++pass;
    space.graph->stateCache().applyStateEvents(
        kSpace, {{kExpenseType, QStringLiteral("k0_box_e%1").arg(i), person(i % 40), changed, at}});
    boxFigures(space, names, state);
  }
}
BENCHMARK(BM_BoxExpensesAfterOneChange)->Unit(benchmark::kMicrosecond);

// One state read of the entries after one of them changed.
void BM_ExpenseStatesReadAfterOneChange(benchmark::State& state) {
  Space space;
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
  benchmark::DoNotOptimize(space.graph->roomStateAccess().readStates(kSpace, kExpenseType));
  int pass = 0;
  for (auto _ : state) {
    const int i = 2 * (pass % 2500);
    Json changed = expenseJson(i, QStringLiteral("k0_box"));
    changed["amountCents"] = 2000 + pass;
    ++pass;
    space.graph->stateCache().applyStateEvents(
        kSpace, {{kExpenseType, QStringLiteral("k0_box_e%1").arg(i), person(i % 40), changed, at}});
    const backend::StateContentMap entries = space.graph->roomStateAccess().readStates(kSpace, kExpenseType);
    // The change replaced an entry under its existing key, so the count must still be 5,000.
    if (entries.size() != 5000) state.SkipWithError("entries missing");
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_ExpenseStatesReadAfterOneChange)->Unit(benchmark::kMicrosecond);

// A box in memory, as the screen reads it through its access.
class MemoryBox : public GroupCashAccess {
 public:
  GroupCashBox box;
  // Open to the benchmark, which adds and removes expenses here directly and then has the screen
  // reload.
  QList<GroupCashExpense> expenses;

  std::optional<QString> roomId() const override { return kSpace; }
  std::optional<GroupCashBox> boxById(const QString&) override { return box; }
  QList<GroupCashExpense> expensesOf(const QString&) override { return expenses; }
  // The writing calls finish at once and leave the fields above as they are; the box ones hand
  // back the box they were given.
  QCoro::Task<GroupCashBox> addCustomMember(GroupCashBox at, QString) override { co_return at; }
  QCoro::Task<GroupCashBox> removeCustomMember(GroupCashBox at, QString) override { co_return at; }
  QCoro::Task<GroupCashExpense> addExpense(qint64, QString, QString, QString, QStringList, QString) override {
    co_return GroupCashExpense{};
  }
  QCoro::Task<void> updateExpense(GroupCashExpense) override { co_return; }
  QCoro::Task<void> deleteExpense(GroupCashExpense) override { co_return; }
  QCoro::Task<void> markSettled(GroupCashBox) override { co_return; }
};

GroupCashExpense boxExpense(int i) {
  GroupCashExpense expense;
  expense.id = QStringLiteral("x%1").arg(i);
  expense.boxId = QStringLiteral("k0_box");
  expense.title = QStringLiteral("Ausgabe %1").arg(i);
  expense.amountCents = 1000 + i;
  expense.paidBy = person(i % 30);
  for (int k = 0; k < 4; ++k) expense.splitAmong.append(person((i + k * 7) % 30));
  // A higher number is older here, by 1 ms each, the reverse of expenseJson: x0 is the newest, so
  // a list filled in counting order runs newest first.
  expense.createdAtMicros = 1'700'000'000'000'000 - qint64(i) * 1000;
  return expense;
}

struct BoxScreen {
  std::shared_ptr<MemoryBox> access = std::make_shared<MemoryBox>();
  GroupCashScreenController screen;
  QHash<QString, QString> names;

  // Services and box id are set before the access, so everything a load needs is there when the
  // access arrives. No event loop runs in between; the check therefore also demands that loading
  // finishes within these calls, with all 2,000 rows in the model.
  BoxScreen() {
    access->box.id = QStringLiteral("k0_box");
    access->box.name = QStringLiteral("Urlaub");
    for (int i = 0; i < 2000; ++i) access->expenses.append(boxExpense(i));
    QList<backend::DizUser> members;
    for (int i = 0; i < 30; ++i) {
      members.append(backend::DizUser{person(i), QStringLiteral("Person %1").arg(i)});
      // The same names the screen gets as members, kept for the floor, so that it computes its
      // balances from equal input.
      names.insert(person(i), QStringLiteral("Person %1").arg(i));
    }
    GroupCashServices services;
    services.loadMembers = [members](QString) -> QCoro::Task<QList<backend::DizUser>> { co_return members; };
    services.ownUserId = [] { return kMe; };
    screen.setServices(std::move(services));
    screen.setBoxId(QStringLiteral("k0_box"));
    screen.setAccess(access);
    if (screen.loading() || screen.expenses()->rowCountValue() != 2000) {
      throw std::runtime_error("the screen did not load the box");
    }
  }
};

void BM_BoxBalancesAloneFloor(benchmark::State& state) {
  BoxScreen box;
  for (auto _ : state) {
    // The same 2,000 expenses the screen starts with, without suggestions, sections or rows, so
    // the distance to the screen's update is the cost of those.
    const QList<GroupCashBalance> found = balances(box.access->expenses, box.names);
    if (found.size() != 30) state.SkipWithError("persons missing");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_BoxBalancesAloneFloor)->Unit(benchmark::kMicrosecond);

void BM_BoxScreenUpdateAfterOneExpense(benchmark::State& state) {
  BoxScreen box;
  int arrived = 0;
  for (auto _ : state) {
    // One expense arrives (or, every other pass, the last one goes again): the screen's reload.
    if (arrived % 2 == 0) {
      // Numbers from 5000 on lie outside the 2,000 loaded ones, so the id is new to the model:
      // pass 0 adds x5000, pass 1 takes it away, pass 2 adds x5002. The box thus alternates
      // between 2,001 and 2,000 expenses and does not grow with the number of iterations.
      box.access->expenses.prepend(boxExpense(5000 + arrived));
    } else {
      box.access->expenses.removeFirst();
    }
    ++arrived;
    box.screen.reload();
    const KeyedRowModel::Changes changes = box.screen.expenses()->lastChanges();
    // Exactly one row inserted or removed and none updated: this holds the reload to a keyed
    // difference, since a model filled anew would report many more changes.
    if (changes.inserted + changes.removed != 1 || changes.updated != 0)
      state.SkipWithError("more than one row changed");
    // The chart sections are read within the timed pass, after the reload that brought them up to
    // date.
    benchmark::DoNotOptimize(box.screen.sections()->rowCountValue());
  }
}
BENCHMARK(BM_BoxScreenUpdateAfterOneExpense)->Unit(benchmark::kMicrosecond);

}  // namespace
