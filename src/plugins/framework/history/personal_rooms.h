#pragma once

// The rooms of the two personal timeline-backed stores: the expense reports' room (found, or made
// as "Reisekosten" and named in the account data "com.diz.expense_room") and the personal notes'
// room (found, or made as "Notizen" and named in "com.diz.personal_notes_room").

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
inline const QString kPersonalNotesRoomName = QStringLiteral("Notizen");
inline constexpr std::chrono::seconds kExpenseMirrorWait{15};

inline constexpr std::chrono::seconds kExpenseRoomWait{10};

// The steps of a personal room's lookup; the account's graph fills them (expenseRoomSteps,
// personalNotesRoomSteps), tests bring their own.
struct PersonalRoomSteps {
  std::function<std::optional<QString>()> ownUserId;
  // Whether the room mirror holds its first complete room list, waited for up to 15 s.
  std::function<QCoro::Task<bool>()> awaitRoomList;
  // The pointer in the account data, as the server holds it (AccountDataStore::load): none only
  // when no pointer is stored; a failed read fails.
  std::function<QCoro::Task<std::optional<Json>>()> readPointer;
  // The room once the mirror knows it, waited for up to 10 s (RoomsFacade::waitForRoom).
  std::function<QCoro::Task<std::optional<backend::DizRoom>>(QString roomId)> waitForRoom;
  // A new encrypted room ("Reisekosten", "Notizen") without invitees; its id.
  std::function<QCoro::Task<QString>()> createRoom;
  std::function<QCoro::Task<void>(Json content)> writePointer;
};
using ExpenseRoomSteps = PersonalRoomSteps;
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

// The notes room's steps over the account data "com.diz.personal_notes_room" and a new "Notizen".
PersonalRoomSteps personalNotesRoomSteps(backend::AccountGraph& graph);

// One lookup of the notes room: none without an own user id or when the room mirror is not ready
// within 15 s. A pointer to a joined room gives it. A pointer to a room of another membership
// (invited, banned, left) gives none ("[PersonalNotes] Pointer-Raum … hat Mitgliedschaft …,
// breche ab") and makes no room. A pointer the mirror does not show within 10 s gives none
// (logged) and stays, so a slow sync or a new device never hides the earlier notes behind a new
// room. Only when the server holds no pointer is a new room "Notizen" made and named. Failures of
// reading the pointer, making the room and writing the pointer reach the caller.
QCoro::Task<std::optional<QString>> findOrCreateNotesRoom(PersonalRoomSteps steps);

// `PersonalNotesStore::notesRoom` over the steps: one lookup runs at a time and concurrent
// callers share its answer; when it ends it is forgotten, so a later call looks up again.
TimelineRecordStore::RoomLookup personalNotesRoomLookup(PersonalRoomSteps steps);
TimelineRecordStore::RoomLookup personalNotesRoomLookup(backend::AccountGraph& graph);

}  // namespace diz::plugins
