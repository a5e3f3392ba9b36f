#pragma once

// Small readers over the caches of the installed backend. None of them throws: a missing value,
// a value of the wrong kind, any failure and a backend that is not installed all give the empty
// result. The *Of functions read one content object and are what the readers apply.

#include "backend/base/json_fwd.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {

// The account's contacts: "ids" of the account data com.diz.contacts, each element as text.
QStringList contactIds();
// Who was approved in a space: "approved" of its com.diz.approved_members state.
QSet<QString> approvedMembers(const QString& spaceId);
// "require_invite_approval" of the space's com.diz.space_security state is the value true.
bool requiresInviteApproval(const QString& spaceId);
// "room_id" of the account data com.diz.expense_room / com.diz.personal_notes_room.
std::optional<QString> expenseRoomId();
std::optional<QString> personalNotesRoomId();

// The elements of the list under `field` in their text forms; empty when it is no list.
QStringList listTextsOf(const std::optional<Json>& content, const char* field);
bool isTrueOf(const std::optional<Json>& content, const char* field);
// The text under `field` when it is a non-empty text.
std::optional<QString> nonEmptyTextOf(const std::optional<Json>& content, const char* field);

}  // namespace diz::backend
