#include "plugins/framework/history/personal_rooms.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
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
  ExpenseRoomSteps steps;
  std::shared_ptr<backend::OneShot> running;
  std::optional<QString> lastAnswer;
};

void logExpense(const QString& text) { log::devLog(QStringLiteral("Expense"), text); }

QCoro::Task<std::optional<QString>> runExpenseLookup(std::shared_ptr<ExpenseLookup> lookup) {
  // One at a time: a call while one runs waits for its answer.
  if (lookup->running) {
    const std::shared_ptr<backend::OneShot> running = lookup->running;
    if (!running->isDone()) co_await qCoro(running.get(), &backend::OneShot::done);
    // A copy: g++ 12 moves from a member named in co_return.
    std::optional<QString> answer = lookup->lastAnswer;
    co_return answer;
  }
  auto running = std::make_shared<backend::OneShot>();
  lookup->running = running;
  std::optional<QString> answer;
  std::exception_ptr failure;
  try {
    answer = co_await findOrCreateExpenseRoom(lookup->steps);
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

QCoro::Task<std::optional<QString>> findOrCreateExpenseRoom(ExpenseRoomSteps steps) {
  if (!steps.ownUserId || !steps.ownUserId()) co_return std::nullopt;
  if (!co_await steps.awaitRoomList()) co_return std::nullopt;
  const std::optional<QString> named = roomIdOf(co_await steps.readPointer());
  if (named) {
    const std::optional<backend::DizRoom> room = co_await steps.waitForRoom(*named);
    if (!room) {
      // Not there yet (a new device, a slow sync): the pointer stays, the next call looks again.
      logExpense(QStringLiteral("Pointer-Raum ") + *named +
                 QStringLiteral(" nicht gefunden, versuche es später erneut"));
      co_return std::nullopt;
    }
    if (room->membership == backend::DizMembership::join) co_return named;
    if (room->membership == backend::DizMembership::invite) {
      logExpense(QStringLiteral("Pointer-Raum ") + *named + QStringLiteral(" hat Membership ") +
                 backend::enumValueText(room->membership) + QStringLiteral(", breche ab"));
      co_return std::nullopt;
    }
    logExpense(QStringLiteral("Pointer-Raum ") + *named + QStringLiteral(" hat Membership ") +
               backend::enumValueText(room->membership) + QStringLiteral(", lege neuen Reisekosten-Raum an"));
  }
  const QString made = co_await steps.createRoom();
  // Named first: g++ 12 refuses a braced list inside a co_await.
  Json pointer{{"room_id", toStdString(made)}};
  co_await steps.writePointer(std::move(pointer));
  const std::optional<backend::DizRoom> room = co_await steps.waitForRoom(made);
  if (!room) co_return std::nullopt;
  co_return made;
}

ExpenseRoomSteps expenseRoomSteps(backend::AccountGraph& graph) {
  const std::weak_ptr<backend::AccountGraph> weak = graph.weak_from_this();
  ExpenseRoomSteps steps;
  steps.ownUserId = [weak]() -> std::optional<QString> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    return graph ? graph->mirrorService().userId() : std::nullopt;
  };
  steps.awaitRoomList = [weak]() -> QCoro::Task<bool> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    if (!graph) co_return false;
    co_return co_await awaitRoomList(graph, kExpenseMirrorWait);
  };
  steps.readPointer = [weak]() -> QCoro::Task<std::optional<Json>> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    if (!graph) co_return std::nullopt;
    co_return co_await graph->accountDataStore().load(kExpenseRoomType);
  };
  steps.waitForRoom = [weak](QString roomId) -> QCoro::Task<std::optional<backend::DizRoom>> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    if (!graph) co_return std::nullopt;
    co_return co_await graph->roomsFacade().waitForRoom(std::move(roomId));
  };
  steps.createRoom = [weak]() -> QCoro::Task<QString> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    if (!graph) throw StateError(QStringLiteral("Reisekosten-Raum nicht verfügbar"));
    backend::NewRoomOptions options;
    options.name = kExpenseRoomName;
    co_return co_await graph->roomsFacade().createRoom(std::move(options));
  };
  steps.writePointer = [weak](Json content) -> QCoro::Task<void> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    if (!graph) co_return;
    co_await graph->accountDataStore().write(kExpenseRoomType, std::move(content));
  };
  return steps;
}

TimelineRecordStore::RoomLookup expenseRoomLookup(ExpenseRoomSteps steps) {
  auto lookup = std::make_shared<ExpenseLookup>();
  lookup->steps = std::move(steps);
  return [lookup] { return runExpenseLookup(lookup); };
}

TimelineRecordStore::RoomLookup expenseRoomLookup(backend::AccountGraph& graph) {
  return expenseRoomLookup(expenseRoomSteps(graph));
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
