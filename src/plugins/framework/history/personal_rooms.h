#pragma once

// The rooms of the two personal timeline-backed stores: the expense reports' room (found, or made
// as "Reisekosten" and named in the account data "com.diz.expense_room") and the personal notes'
// room (named in "com.diz.personal_notes_room", looked up once and kept).

#include "plugins/framework/history/timeline_record_store.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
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

// `ExpenseReportStore::ensureRoom`: none without an own user id or when the room mirror is not
// ready within 15 s; the joined room the account data names; none (logged) when that room is
// not joined; else a new room "Reisekosten", named in the account data. One lookup runs at a
// time; a later call looks up again.
TimelineRecordStore::RoomLookup expenseRoomLookup(backend::AccountGraph& graph);

// `PersonalNotesStore::notesRoom`: the joined room the account data names, found once and kept;
// none while there is none.
TimelineRecordStore::RoomLookup personalNotesRoomLookup(backend::AccountGraph& graph);

}  // namespace diz::plugins
