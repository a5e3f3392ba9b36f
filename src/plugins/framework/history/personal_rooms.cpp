/*
 * Finds the rooms behind the two personal stores through a pointer in the account data, and makes
 * a room where there is none to use. Both searches run over the same set of step functions and in
 * the same order: own user, room list, pointer, room. They part ways over a room the user is no
 * longer in. The lookups handed out wrap a search in shared state, because two searches side by
 * side could each make a room.
 */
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

// Missing content, a value that is not an object and a `room_id` that is absent, not a string or
// empty all count as no pointer, which leads both searches to make a room.
std::optional<QString> roomIdOf(const std::optional<Json>& content) {
  if (!content || !content->is_object()) return std::nullopt;
  const auto it = content->find("room_id");
  if (it == content->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return toQString(it->get_ref<const std::string&>());
}

// Waits up to `limit` for the room mirror's first room list; answers whether it is there.
QCoro::Task<bool> awaitRoomList(std::shared_ptr<backend::AccountGraph> graph, std::chrono::milliseconds limit) {
  // The graph is taken as a shared pointer, so the account and the mirror referenced here outlast
  // the wait.
  backend::RoomMirror& mirror = graph->roomMirror();
  if (mirror.isLoaded()) co_return true;
  auto loaded = std::make_shared<backend::OneShot>();
  const QMetaObject::Connection watch =
      QObject::connect(&mirror, &backend::RoomMirror::changed, loaded.get(), [&mirror, shot = loaded.get()] {
        // `changed` alone does not prove that the list is there, so the mirror is asked each time.
        // The one-shot is also the connection's context object, so the bare pointer is not used
        // after it is destroyed.
        if (mirror.isLoaded()) shot->complete();
      });
  const bool arrived = co_await backend::OneShot::wait(loaded, graph->clock(), limit);
  QObject::disconnect(watch);
  // The mirror is asked once more, so a list that came in just as the time ran out still counts.
  co_return arrived || graph->roomMirror().isLoaded();
}

// The one running lookup of a personal room, shared by every caller while it runs.
struct SharedLookup {
  PersonalRoomSteps steps;
  std::function<QCoro::Task<std::optional<QString>>(PersonalRoomSteps)> find;
  // Set only while a search runs; this is how a second caller notices it.
  std::shared_ptr<backend::OneShot> running;
  // Meant for the callers that waited. It is no cache: a call that finds nothing running searches
  // anew.
  std::optional<QString> lastAnswer;
};

void logExpense(const QString& text) { log::devLog(QStringLiteral("Expense"), text); }
void logNotes(const QString& text) { log::devLog(QStringLiteral("PersonalNotes"), text); }

QCoro::Task<std::optional<QString>> runSharedLookup(std::shared_ptr<SharedLookup> lookup) {
  // One at a time: a call while one runs waits for its answer.
  if (lookup->running) {
    // Held locally because the running call lets go of `lookup->running` before it completes the
    // one-shot.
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
    const auto find = lookup->find;
    // The search takes the steps by value and moves them on, so it gets a copy and the shared ones
    // remain for the next run.
    answer = co_await find(lookup->steps);
  } catch (...) {
    failure = std::current_exception();
  }
  // The order matters: the answer is stored first because the waiting callers read it, and
  // `running` is cleared before `complete` so that a caller woken by it can start a new search
  // instead of meeting a finished one.
  lookup->lastAnswer = answer;
  lookup->running.reset();
  running->complete();
  // Only the caller that ran the search gets the failure; those that waited read an empty answer.
  if (failure) std::rethrow_exception(failure);
  co_return answer;
}

// A new room named in the pointer; none when the mirror does not show it within the wait.
QCoro::Task<std::optional<QString>> createNamedRoom(PersonalRoomSteps steps) {
  const QString made = co_await steps.createRoom();
  // Named first: g++ 12 refuses a braced list inside a co_await.
  Json pointer{{"room_id", toStdString(made)}};
  // Written before the wait: when the mirror is slow to show the room, this call answers none, but
  // the next search finds the pointer and waits for the same room instead of making a second one.
  co_await steps.writePointer(std::move(pointer));
  const std::optional<backend::DizRoom> room = co_await steps.waitForRoom(made);
  if (!room) co_return std::nullopt;
  co_return made;
}

}  // namespace

// Ends in one of three ways: the joined room, none with the pointer untouched (room not shown yet,
// or only an invitation), or a new room. The checks for user and room list come first, so nothing
// is read or made before the mirror is ready.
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
    // Reached for memberships other than join and invite, such as a room that was left. Control
    // falls through to `createNamedRoom`, which replaces the pointer.
    logExpense(QStringLiteral("Pointer-Raum ") + *named + QStringLiteral(" hat Membership ") +
               backend::enumValueText(room->membership) + QStringLiteral(", lege neuen Reisekosten-Raum an"));
  }
  co_return co_await createNamedRoom(std::move(steps));
}

namespace {

// The returned function owns the state, and its copies share it. Two separate calls of this
// function give two states that do not wait for each other, so an account needs to keep one lookup
// per room, as `AccountTimelineStores` does.
TimelineRecordStore::RoomLookup sharedLookup(
    PersonalRoomSteps steps, std::function<QCoro::Task<std::optional<QString>>(PersonalRoomSteps)> find) {
  auto lookup = std::make_shared<SharedLookup>();
  lookup->steps = std::move(steps);
  lookup->find = std::move(find);
  return [lookup] { return runSharedLookup(lookup); };
}

// The graph's steps over the account data `pointerType` and a new room `roomName`.
PersonalRoomSteps personalRoomSteps(backend::AccountGraph& graph, const QString& pointerType, const QString& roomName,
                                    const QString& unavailable) {
  // Weak, because the graph keeps the `AccountTimelineStores` that holds the lookup with these
  // steps: a strong pointer would close a circle and the account would never be freed. Each step
  // locks it for its own run, so an account in use stays until that step ends.
  const std::weak_ptr<backend::AccountGraph> weak = graph.weak_from_this();
  PersonalRoomSteps steps;
  steps.ownUserId = [weak]() -> std::optional<QString> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    return graph ? graph->mirrorService().userId() : std::nullopt;
  };
  // This step and those below are coroutines that read their captures from the function object, so
  // the steps must outlive a running step. The searches see to that by holding them in their own
  // frames.
  steps.awaitRoomList = [weak]() -> QCoro::Task<bool> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    if (!graph) co_return false;
    co_return co_await awaitRoomList(graph, kExpenseMirrorWait);
  };
  steps.readPointer = [weak, pointerType, unavailable]() -> QCoro::Task<std::optional<Json>> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    // Gone: no answer of the server, so none that makes a room.
    if (!graph) throw StateError(unavailable);
    co_return co_await graph->accountDataStore().load(pointerType);
  };
  steps.waitForRoom = [weak](QString roomId) -> QCoro::Task<std::optional<backend::DizRoom>> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    // Reads like a room that has not shown up yet: the search answers none and makes nothing.
    if (!graph) co_return std::nullopt;
    co_return co_await graph->roomsFacade().waitForRoom(std::move(roomId));
  };
  steps.createRoom = [weak, roomName, unavailable]() -> QCoro::Task<QString> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    // There is no room id to return for an account that is gone, so this has to fail.
    if (!graph) throw StateError(unavailable);
    backend::NewRoomOptions options;
    options.name = roomName;
    co_return co_await graph->roomsFacade().createRoom(std::move(options));
  };
  steps.writePointer = [weak, pointerType](Json content) -> QCoro::Task<void> {
    const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
    // Ends quietly; the wait that follows in `createNamedRoom` then finds the account gone too and
    // answers none.
    if (!graph) co_return;
    co_await graph->accountDataStore().write(pointerType, std::move(content));
  };
  return steps;
}

}  // namespace

ExpenseRoomSteps expenseRoomSteps(backend::AccountGraph& graph) {
  return personalRoomSteps(graph, kExpenseRoomType, kExpenseRoomName,
                           QStringLiteral("Reisekosten-Raum nicht verfügbar"));
}

PersonalRoomSteps personalNotesRoomSteps(backend::AccountGraph& graph) {
  return personalRoomSteps(graph, kPersonalNotesRoomType, kPersonalNotesRoomName,
                           QStringLiteral("Notizen-Raum nicht verfügbar"));
}

TimelineRecordStore::RoomLookup expenseRoomLookup(ExpenseRoomSteps steps) {
  return sharedLookup(std::move(steps), findOrCreateExpenseRoom);
}

TimelineRecordStore::RoomLookup expenseRoomLookup(backend::AccountGraph& graph) {
  return expenseRoomLookup(expenseRoomSteps(graph));
}

// Stricter than the expense search: a pointer that names a room is never replaced here. For a room
// that was left, the expense search makes a new one, while this one answers none at each call
// until the user is joined again.
QCoro::Task<std::optional<QString>> findOrCreateNotesRoom(PersonalRoomSteps steps) {
  if (!steps.ownUserId || !steps.ownUserId()) co_return std::nullopt;
  if (!co_await steps.awaitRoomList()) co_return std::nullopt;
  // The server's answer: none only when no pointer is stored, so an unread one never makes a room.
  const std::optional<Json> stored = co_await steps.readPointer();
  if (const std::optional<QString> named = roomIdOf(stored)) {
    const std::optional<backend::DizRoom> room = co_await steps.waitForRoom(*named);
    if (!room) {
      logNotes(QStringLiteral("Pointer-Raum ") + *named + QStringLiteral(" nicht gefunden, versuche es später erneut"));
      co_return std::nullopt;
    }
    if (room->membership == backend::DizMembership::join) co_return named;
    logNotes(QStringLiteral("Pointer-Raum ") + *named + QStringLiteral(" hat Mitgliedschaft ") +
             backend::enumValueText(room->membership) + QStringLiteral(", breche ab"));
    // Covers every membership but join, an invitation included, so earlier notes are not cut off
    // by a new, empty room.
    co_return std::nullopt;
  }
  co_return co_await createNamedRoom(std::move(steps));
}

TimelineRecordStore::RoomLookup personalNotesRoomLookup(PersonalRoomSteps steps) {
  return sharedLookup(std::move(steps), findOrCreateNotesRoom);
}

TimelineRecordStore::RoomLookup personalNotesRoomLookup(backend::AccountGraph& graph) {
  return personalNotesRoomLookup(personalNotesRoomSteps(graph));
}

}  // namespace diz::plugins
