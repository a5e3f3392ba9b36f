#pragma once

// The fold of timeline-backed plugin records: every change of a record is a new event that
// carries the whole record, so a room's history folds into records by keeping the newest version
// of each and dropping records whose newest version is a tombstone ({"id", "deleted": true}).
// Every store of these plugins folds through these functions; none has a fold of its own.
//
// The groups point into the message list they were made from, which must outlive them.

#include "backend/base/diz_message.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins {

// One version of a record: its message and its time in milliseconds, read once per fold.
struct RecordVersion {
  const backend::DizMessage* message = nullptr;
  qint64 timeMs = 0;

  const backend::DizMessage* operator->() const { return message; }
  const backend::DizMessage& operator*() const { return *message; }
  // The same message.
  bool operator==(const RecordVersion& other) const { return message == other.message; }
};
RecordVersion recordVersionOf(const backend::DizMessage& message);

using RecordVersions = QList<RecordVersion>;
// Record id → its versions, in the order of the message list.
using RecordGroups = QHash<QString, RecordVersions>;
// Whether a message with this record id takes part.
using RecordFilter = std::function<bool(const backend::DizMessage& message, const QString& recordId)>;

// The messages of exactly `type` that are not redacted and whose send was not refused, keyed by
// the non-empty text under `idKey` and passing `filter` when one is given. Messages still being
// sent count, so a local change shows at once.
RecordGroups groupRecordEvents(const QList<backend::DizMessage>& messages, const QString& type,
                               const char* idKey = "id", const RecordFilter& filter = {});

// The one hook of every family for versions it cannot read (a key of the wrong type): `reason`
// answers why a version's content is unreadable, none for a readable one. Such a version is taken
// out of its group before the newest is chosen, so the record keeps its last readable version;
// `skipped` is told once per event id (the family's developer-log line), `noted` keeps the ids.
// Tombstones always stay.
struct MalformedRule {
  std::function<std::optional<QString>(const backend::DizMessage& version)> reason;
  std::function<void(const backend::DizMessage& version, const QString& reason)> skipped;
};
RecordGroups withoutMalformed(RecordGroups groups, const MalformedRule& rule, QSet<QString>& noted);

// The version with the latest time; among equal times the one whose event id sorts last (plain
// character order). The first in list order is the starting candidate. `versions` is not empty.
const backend::DizMessage& newestRecordEvent(const RecordVersions& versions);

// The content holds "deleted": true.
bool isRecordDeleted(const backend::DizMessage& message);

// The own user's versions other than the newest (by event id) that are not redacted and no longer
// being sent; nothing while the newest is still being sent or the own user id is unknown. While
// another member has a version in the record's `group` (all its versions; by default `versions`),
// the group's oldest version stays: it names the record's owner to every client that reads the
// history later.
RecordVersions supersededOwnEvents(const RecordVersions& versions, const backend::DizMessage& newest,
                                   const std::optional<QString>& ownUserId, const RecordVersions* group = nullptr);

// Poll votes and date-poll answers: parent id + ":" + voter.
QString voterRecordId(const QString& parentId, const QString& userId);
// A vote or answer counts only from its voter: "voter" equals the sender and the record id is
// the parent named under `parentKey` ("poll_id", "doodle_id") joined by ":" to the sender.
RecordFilter voterFilter(const char* parentKey);

// Who may write versions of a record: its owner (the sender of its first version, see ownerOf
// below) and members of level 50 or more; while the owner is unknown only the latter. Versions of
// anyone else are dropped, tombstones included, before the newest is chosen. The families say
// where it applies; without it any member could rewrite another's record.
struct AuthorRule {
  static constexpr qint64 kEditorLevel = 50;
  // The sender's power level in the record's room.
  std::function<qint64(const QString& userId)> levelOf;

  // The owner, or a sender of level 50 or more.
  bool mayWrite(const QString& sender, const std::optional<QString>& owner) const {
    if (owner && !owner->isEmpty() && sender == *owner) return true;
    return levelOf && levelOf(sender) >= kEditorLevel;
  }
};
RecordVersions authorVersions(const RecordVersions& versions, const std::optional<QString>& owner,
                              const AuthorRule& rule);

// What a fold knows of a type's history beyond the live versions: the redacted events that may
// have been versions of the type (their sender and time stay; a redacted encrypted event keeps no
// type of its own) and whether the loaded history reaches the room's start.
struct TypeHistory {
  RecordVersions redacted;
  bool reachesStart = false;
};
TypeHistory typeHistoryOf(const QList<backend::DizMessage>& messages, const QString& type, bool reachesStart);

// The time a record id names, in milliseconds since the epoch: the lists' ids (a prefix, "_" and
// microseconds in decimal) and the local ids of the polls (microseconds in base 36, "_" and four
// hex digits). None for any other form.
std::optional<qint64> recordIdTimeMs(const QString& recordId);

// How far the send of a record's first version may lie from the time its id names: the clocks of
// a device and of its server differ.
inline constexpr qint64 kFirstVersionSlackMs = 10LL * 60 * 1000;

// The sender of the record's first version, when the history shows that version: the record's
// oldest version (`versions` is its whole group) is no tombstone; no redacted event of another
// sender lies before it (from the slack before its id's time on, when the id names one), which
// could have been the real first version that a client cleared away; and the history reaches the
// room's start, or that version was sent within the slack of its id's time. None otherwise: the
// owner is unknown.
std::optional<QString> founderOf(const QString& recordId, const RecordVersions& versions, const TypeHistory& history);

// Earlier time first; of equal times the smaller event id.
bool isOlderVersion(const RecordVersion& a, const RecordVersion& b);

// The record's oldest version: earliest time, of equal times the smaller event id. `versions` is
// not empty. Its sender is the record's creator.
const RecordVersion& oldestRecordVersion(const RecordVersions& versions);

// Who may hand out the children of a list in mode admin-only (shopping items, to-do tasks): in
// time order, a version whose assignee differs from that of the newest earlier version that took
// part (the empty text for the first), or that carries an assignee into another list than that
// version's (`listOf`), takes part only from a sender of level 50 or more, where `restricted`
// says the version's list is in that mode; the others are passed over like a failed send. So an
// item handed out on a list of mode everyone does not keep its assignee when a member moves it
// into an admin-only list. The kept versions come back in list order.
struct AssignRule {
  std::function<QString(const backend::DizMessage& version)> assigneeOf;
  // The list a version names; empty function: lists are not compared.
  std::function<QString(const backend::DizMessage& version)> listOf;
  std::function<bool(const backend::DizMessage& version)> restricted;
  std::function<qint64(const QString& userId)> levelOf;
};
RecordVersions assignVersions(const RecordVersions& versions, const AssignRule& rule);

// The record id that sorts first among the records whose newest version is live (no tombstone):
// the one cash box of a room that holds several configs. None without a live record.
std::optional<QString> firstLiveRecordId(const RecordGroups& groups);

// The one record of a room that holds several (the chat's cash box): among the records whose
// newest version is live, the one whose oldest version is earliest (server time), of equal times
// the smaller id. A record sent later under a smaller id does not take the place of the first.
// None without a live record.
std::optional<QString> earliestLiveRecordId(const RecordGroups& groups);

// The power level of a member by the room's m.room.power_levels content: its "users" entry,
// else "users_default", else 0.
qint64 memberLevelIn(const std::optional<Json>& powerLevels, const QString& userId);

}  // namespace diz::plugins
