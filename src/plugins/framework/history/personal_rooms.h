#pragma once

// The rooms of the two personal timeline-backed stores: the expense reports' room (found, or made
// as "Reisekosten" and named in the account data "com.diz.expense_room") and the personal notes'
// room (named in "com.diz.personal_notes_room", looked up once and kept).

#include "backend/base/backend_models.h"
#include "backend/base/json.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins {

inline const QString kExpenseRoomType = QStringLiteral("com.diz.expense_room");
inline const QString kPersonalNotesRoomType = QStringLiteral("com.diz.personal_notes_room");
inline const QString kExpenseRoomName = QStringLiteral("Reisekosten");
inline constexpr std::chrono::seconds kExpenseMirrorWait{15};

inline constexpr std::chrono::seconds kExpenseRoomWait{10};

// The steps of the expense room's lookup; the account's graph fills them (expenseRoomSteps),
// tests bring their own.
struct ExpenseRoomSteps {
  std::function<std::optional<QString>()> ownUserId;
  // Whether the room mirror holds its first complete room list, waited for up to 15 s.
  std::function<QCoro::Task<bool>()> awaitRoomList;
  // The account data "com.diz.expense_room".
  std::function<QCoro::Task<std::optional<Json>>()> readPointer;
  // The room once the mirror knows it, waited for up to 10 s (RoomsFacade::waitForRoom).
  std::function<QCoro::Task<std::optional<backend::DizRoom>>(QString roomId)> waitForRoom;
  // A new encrypted room "Reisekosten"; its id.
  std::function<QCoro::Task<QString>()> createRoom;
  std::function<QCoro::Task<void>(Json content)> writePointer;
};
ExpenseRoomSteps expenseRoomSteps(backend::AccountGraph& graph);

// One lookup of the expense room: none without an own user id or when the room mirror is not
// ready within 15 s. A pointer to a joined room gives it. A pointer the mirror does not show
// within 10 s gives none (logged) and the next lookup looks again, so a slow sync or a new
// device never overwrites the pointer and hides the reports. A pointer to a room that is known
// and left or banned, or no pointer at all, makes a new room "Reisekosten" and names it in the
// account data; a pointer to an invited room gives none (logged). Failures of making the room
// and writing the pointer reach the caller.
QCoro::Task<std::optional<QString>> findOrCreateExpenseRoom(ExpenseRoomSteps steps);

// `ExpenseReportStore::ensureRoom` over the steps: one lookup runs at a time and concurrent
// callers share its answer; a later call looks up again.
TimelineRecordStore::RoomLookup expenseRoomLookup(ExpenseRoomSteps steps);
TimelineRecordStore::RoomLookup expenseRoomLookup(backend::AccountGraph& graph);

// `PersonalNotesStore::notesRoom`: the joined room the account data names, found once and kept;
// none while there is none.
TimelineRecordStore::RoomLookup personalNotesRoomLookup(backend::AccountGraph& graph);

}  // namespace diz::plugins
