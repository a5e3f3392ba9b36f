#include "plugins/framework/history/personal_rooms.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <QCoroSignal>

namespace diz::plugins {

namespace {

std::optional<QString> roomIdOf(const std::optional<Json>& content) {
  if (!content || !content->is_object()) return std::nullopt;
  const auto it = content->find("room_id");
  if (it == content->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return toQString(it->get_ref<const std::string&>());
}

// Waits up to `limit` for the room mirror's first room list; answers whether it is there.
QCoro::Task<bool> awaitRoomList(std::shared_ptr<backend::AccountGraph> graph, std::chrono::milliseconds limit) {
  backend::RoomMirror& mirror = graph->roomMirror();
  if (mirror.isLoaded()) co_return true;
  auto loaded = std::make_shared<backend::OneShot>();
  const QMetaObject::Connection watch =
      QObject::connect(&mirror, &backend::RoomMirror::changed, loaded.get(), [&mirror, shot = loaded.get()] {
        if (mirror.isLoaded()) shot->complete();
      });
  const bool arrived = co_await backend::OneShot::wait(loaded, graph->clock(), limit);
  QObject::disconnect(watch);
  co_return arrived || graph->roomMirror().isLoaded();
}

struct ExpenseLookup {
  std::weak_ptr<backend::AccountGraph> graph;
  std::shared_ptr<backend::OneShot> running;
  std::optional<QString> lastAnswer;
};

QCoro::Task<std::optional<QString>> findOrMakeExpenseRoom(std::shared_ptr<backend::AccountGraph> graph) {
  if (!graph->mirrorService().userId()) co_return std::nullopt;
  const bool ready = co_await awaitRoomList(graph, kExpenseMirrorWait);
  if (!ready) co_return std::nullopt;
  backend::AccountDataStore& accountData = graph->accountDataStore();
  const std::optional<Json> stored = co_await accountData.load(kExpenseRoomType);
  const std::optional<QString> named = roomIdOf(stored);
  if (named) {
    if (const std::optional<backend::DizRoom> room = graph->roomsFacade().room(*named)) {
      if (room->membership == backend::DizMembership::join) co_return named;
      log::devLog(QStringLiteral("Expense"), QStringLiteral("Reisekosten-Raum ") + *named +
                                                 QStringLiteral(" nicht beigetreten: ") +
                                                 backend::enumValueText(room->membership));
      co_return std::nullopt;
    }
  }
  backend::NewRoomOptions options;
  options.name = kExpenseRoomName;
  const QString made = co_await graph->roomsFacade().createRoom(std::move(options));
  Json content{{"room_id", toStdString(made)}};
  co_await graph->accountDataStore().write(kExpenseRoomType, std::move(content));
  co_return made;
}

QCoro::Task<std::optional<QString>> runExpenseLookup(std::shared_ptr<ExpenseLookup> lookup) {
  // One at a time: a call while one runs waits for its answer.
  if (lookup->running) {
    const std::shared_ptr<backend::OneShot> running = lookup->running;
    if (!running->isDone()) co_await qCoro(running.get(), &backend::OneShot::done);
    // A copy: g++ 12 moves from a member named in co_return.
    std::optional<QString> answer = lookup->lastAnswer;
    co_return answer;
  }
  const std::shared_ptr<backend::AccountGraph> graph = lookup->graph.lock();
  if (!graph) co_return std::nullopt;
  auto running = std::make_shared<backend::OneShot>();
  lookup->running = running;
  std::optional<QString> answer;
  std::exception_ptr failure;
  try {
    answer = co_await findOrMakeExpenseRoom(graph);
  } catch (...) {
    failure = std::current_exception();
  }
  lookup->lastAnswer = answer;
  lookup->running.reset();
  running->complete();
  if (failure) std::rethrow_exception(failure);
  co_return answer;
}

}  // namespace

TimelineRecordStore::RoomLookup expenseRoomLookup(backend::AccountGraph& graph) {
  auto lookup = std::make_shared<ExpenseLookup>();
  lookup->graph = graph.weak_from_this();
  return [lookup] { return runExpenseLookup(lookup); };
}

TimelineRecordStore::RoomLookup personalNotesRoomLookup(backend::AccountGraph& graph) {
  struct Kept {
    std::weak_ptr<backend::AccountGraph> graph;
    std::optional<QString> room;
  };
  auto kept = std::make_shared<Kept>(Kept{graph.weak_from_this(), std::nullopt});
  return [kept]() -> QCoro::Task<std::optional<QString>> {
    return [](std::shared_ptr<Kept> state) -> QCoro::Task<std::optional<QString>> {
      if (state->room) {
        // A copy: g++ 12 moves from a member named in co_return.
        std::optional<QString> room = state->room;
        co_return room;
      }
      const std::shared_ptr<backend::AccountGraph> graph = state->graph.lock();
      if (!graph) co_return std::nullopt;
      const std::optional<Json> stored = co_await graph->accountDataStore().load(kPersonalNotesRoomType);
      std::optional<QString> named = roomIdOf(stored);
      if (!named) co_return std::nullopt;
      const std::optional<backend::DizRoom> room = graph->roomsFacade().room(*named);
      if (!room || room->membership != backend::DizMembership::join) co_return std::nullopt;
      state->room = named;
      co_return named;
    }(kept);
  };
}

}  // namespace diz::plugins
