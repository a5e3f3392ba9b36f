// What the lists family's stores cost on the UI thread. A room of 3,000 messages: 300 records of
// the shopping and to-do lists (lists, items and tasks, a third of them with an older version),
// 2,000 votes of a poll (one per voter, folded under the voter filter) and chat messages.
// - one rebuild of each store (goal: under 5 ms), beside the floor: taking the snapshot and one
//   pass grouping its messages by type;
// - a burst of 50 timeline change notices with four stores of the room open, until every store
//   has folded again (goal: under 25 ms); the stores coalesce the notices of one pass of the
//   event loop into one rebuild each.

#include "backend/timeline/room_timeline.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/room_store.h"
#include "plugins/lists/shopping/shopping_room_store.h"
#include "plugins/lists/todo/todo_room_store.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace diz;

namespace {

const QString kRoom = QStringLiteral("!raum:hs");
const QString kMe = QStringLiteral("@ich:hs");
const QString kVoteType = QStringLiteral("com.diz.poll.vote");

// The votes of a poll folded the way the poll store folds them: per voter, newest version.
class VoteStore : public plugins::RoomStore {
 public:
  VoteStore(QString roomId, plugins::TimelineStoreParts parts)
      : RoomStore(std::move(roomId), std::move(parts), options()) {}
  static plugins::TimelineStoreOptions options() {
    plugins::TimelineStoreOptions options;
    options.marksRoomRead = false;
    options.coalesceRebuilds = true;
    return options;
  }
  QHash<QString, QHash<QString, qint64>> votes;

 protected:
  void fold(const QList<backend::DizMessage>& messages) override {
    QHash<QString, QHash<QString, qint64>> next;
    const auto live =
        liveRecords(plugins::groupRecordEvents(messages, kVoteType, "id", plugins::voterFilter("poll_id")));
    for (auto it = live.cbegin(); it != live.cend(); ++it) {
      const Json& content = *it.value()->content;
      next[QString::fromStdString(content.at("poll_id").get<std::string>())].insert(it.value()->senderId,
                                                                                    content.value("option", 0));
    }
    votes = std::move(next);
  }
};

bridge::EventRecord record(const QString& eventId, const QString& type, const QString& sender, const Json& content,
                           qint64 ms) {
  bridge::EventRecord event;
  event.eventId = eventId;
  event.senderId = sender;
  event.eventType = type;
  event.contentJson = QString::fromStdString(content.dump());
  event.originServerTs = ms;
  event.sendState = bridge::DizSendezustand::bestaetigt;
  return event;
}

// Oldest first. 300 list records: per list kind 10 lists and 140 children, of which 50 with an
// older version first (400 messages); 2,000 votes; 600 chat messages.
bridge::TimelinePage history() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  const auto add = [&](const QString& type, const QString& sender, const Json& content) {
    page.events.append(record(QStringLiteral("$e%1").arg(n++), type, sender, content, ms++));
  };
  for (int i = 0; i < 10; ++i) {
    const std::string id = "list_" + std::to_string(i);
    add(plugins::lists::kShoppingListType, kMe,
        plugins::lists::ShoppingList{
            QString::fromStdString(id), QStringLiteral("Markt"),
            i % 2 ? plugins::lists::ShoppingAssignMode::adminOnly : plugins::lists::ShoppingAssignMode::everyone, kMe,
            ms}
            .toJson());
    add(plugins::lists::kTodoListType, kMe,
        plugins::lists::TodoList{QString::fromStdString(id), QStringLiteral("Umzug"),
                                 plugins::lists::TodoAssignMode::everyone, kMe, ms}
            .toJson());
  }
  for (int version = 0; version < 2; ++version) {
    for (int i = 0; i < 140; ++i) {
      if (version == 1 && i >= 50) break;
      plugins::lists::ShoppingItem item;
      item.id = QStringLiteral("item_%1").arg(i);
      item.listId = QStringLiteral("list_%1").arg(i % 10);
      item.name = QStringLiteral("Milch");
      item.assignedTo = version ? kMe : QString();
      item.createdAt = ms;
      add(plugins::lists::kShoppingItemType, kMe, item.toJson());
      plugins::lists::TodoTask task;
      task.id = QStringLiteral("task_%1").arg(i);
      task.listId = QStringLiteral("list_%1").arg(i % 10);
      task.title = QStringLiteral("Kartons");
      task.done = version == 1;
      task.createdAt = ms;
      add(plugins::lists::kTodoTaskType, kMe, task.toJson());
    }
  }
  for (int i = 0; i < 2000; ++i) {
    const std::string voter = "@m" + std::to_string(i) + ":hs";
    add(kVoteType, QString::fromStdString(voter),
        Json{{"id", "poll_1:" + voter}, {"poll_id", "poll_1"}, {"voter", voter}, {"option", i % 4}});
  }
  for (int i = 0; i < 600; ++i)
    add(QStringLiteral("m.room.message"), kMe, Json{{"msgtype", "m.text"}, {"body", "Hallo"}});
  page.hasOlder = false;
  return page;
}

plugins::TimelineStoreParts parts(const std::shared_ptr<backend::RoomTimeline>& timeline) {
  plugins::TimelineStoreParts parts;
  parts.openTimeline = [timeline](const QString&) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    return [](std::shared_ptr<backend::RoomTimeline> t) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      co_return t;
    }(timeline);
  };
  parts.loadOlder = [](std::shared_ptr<backend::RoomTimeline>) -> QCoro::Task<void> { co_return; };
  parts.redact = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
  parts.ownUserId = [] { return std::optional<QString>(kMe); };
  const Json levels{{"users", {{kMe.toStdString(), 100}}}, {"users_default", 0}};
  parts.powerLevels = [levels](const QString&) { return std::optional<Json>(levels); };
  return parts;
}

struct Room {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<plugins::lists::ShoppingRoomStore> shopping;
  std::shared_ptr<plugins::lists::TodoRoomStore> todo;
  std::shared_ptr<VoteStore> polls;
  std::shared_ptr<VoteStore> datePolls;

  Room() {
    timeline->applyWindow(history(), true);
    if (timeline->messageSnapshot().size() != 3000) {
      throw std::runtime_error("the room holds " + std::to_string(timeline->messageSnapshot().size()) + " messages");
    }
    shopping = std::make_shared<plugins::lists::ShoppingRoomStore>(kRoom, parts(timeline));
    todo = std::make_shared<plugins::lists::TodoRoomStore>(kRoom, parts(timeline));
    polls = std::make_shared<VoteStore>(kRoom, parts(timeline));
    datePolls = std::make_shared<VoteStore>(kRoom, parts(timeline));
    shopping->ensureLoaded();
    todo->ensureLoaded();
    polls->ensureLoaded();
    datePolls->ensureLoaded();
    QCoreApplication::sendPostedEvents();
    if (shopping->items().size() != 140 || todo->tasks().size() != 140 || shopping->lists().size() != 10 ||
        polls->votes.value(QStringLiteral("poll_1")).size() != 2000) {
      throw std::runtime_error("the stores did not fold the history");
    }
  }
  int revisions() const { return shopping->revision() + todo->revision() + polls->revision() + datePolls->revision(); }
};

// The floor: the snapshot and one pass grouping its messages by type.
void BM_GroupingPassFloor(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    const QList<backend::DizMessage> snapshot = room.timeline->messageSnapshot();
    QHash<QString, QList<const backend::DizMessage*>> byType;
    for (const backend::DizMessage& message : snapshot) byType[message.eventType].append(&message);
    benchmark::DoNotOptimize(byType);
  }
}
BENCHMARK(BM_GroupingPassFloor)->Unit(benchmark::kMicrosecond);

void BM_ShoppingRebuild(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    room.shopping->rebuild();
    benchmark::DoNotOptimize(room.shopping->items());
  }
}
BENCHMARK(BM_ShoppingRebuild)->Unit(benchmark::kMicrosecond);

void BM_TodoRebuild(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    room.todo->rebuild();
    benchmark::DoNotOptimize(room.todo->tasks());
  }
}
BENCHMARK(BM_TodoRebuild)->Unit(benchmark::kMicrosecond);

void BM_VoteRebuild(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    room.polls->rebuild();
    benchmark::DoNotOptimize(room.polls->votes);
  }
}
BENCHMARK(BM_VoteRebuild)->Unit(benchmark::kMicrosecond);

// 50 change notices of the timeline in one pass, then the loop comes back: four rebuilds.
void BM_BurstOfFiftyChangesFourStores(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    const int before = room.revisions();
    for (int i = 0; i < 50; ++i) emit room.timeline->changed(backend::DizTimelineChange{});
    QCoreApplication::sendPostedEvents();
    if (room.revisions() != before + 4) throw std::runtime_error("the burst did not fold once per store");
  }
}
BENCHMARK(BM_BurstOfFiftyChangesFourStores)->Unit(benchmark::kMicrosecond);

}  // namespace
