#pragma once

// The meeting notes of a chat or channel: one room state event "com.diz.meeting_note" per note
// (state key: the note id, a version-4 UUID; the empty content {} is a deleted note) and the
// room's setting "com.diz.meeting_note.config" (empty state key, {"export_allowed": bool}). An
// attachment is a file or image message of the room whose content names the note under
// "com.diz.meeting_note_attachment"; the note lists it by event id.
//
// Reading never fails: a missing or null key takes its default; a value of another JSON type
// than its key allows takes the default too and is told to the caller (one developer-log line),
// so one odd note never hides the room's other notes.

#include "backend/base/json.h"
#include "plugins/framework/boards/record_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::notes {

using plugins::RecordTime;

inline const QString kMeetingNoteType = QStringLiteral("com.diz.meeting_note");
inline const QString kMeetingNoteConfigType = QStringLiteral("com.diz.meeting_note.config");
// The key of an attachment's message that names its note.
inline constexpr char kMeetingNoteAttachmentKey[] = "com.diz.meeting_note_attachment";

// A key whose value has another JSON type than the record allows; it took its default.
using OddValue = std::function<void(const QString& key)>;

struct MeetingNoteTask {
  QString id;
  QString text;
  std::optional<QString> assignee;
  std::optional<RecordTime> dueDate;
  bool done = false;

  bool operator==(const MeetingNoteTask&) const = default;

  static MeetingNoteTask fromJson(const Json& content, const OddValue& odd = {});
  // "id", "text", "assignee" (only when set), "dueDate" (only when set), "done".
  Json toJson() const;
};

struct MeetingNoteHistoryEntry {
  RecordTime at;
  std::optional<QString> by;
  QStringList entries;

  bool operator==(const MeetingNoteHistoryEntry&) const = default;

  // `now`: the time of an entry without a readable "at".
  static MeetingNoteHistoryEntry fromJson(const Json& content, const RecordTime& now, const OddValue& odd = {});
  // "at", "by" (only when set), "entries".
  Json toJson() const;
};

struct MeetingNote {
  QString id;
  QString title;
  std::optional<QString> noteDeltaJson;
  std::optional<QString> templateType;
  std::optional<QString> templateData;
  QStringList participants;
  std::optional<RecordTime> dueDate;
  bool dueCompleted = false;
  QList<MeetingNoteTask> tasks;
  QList<MeetingNoteHistoryEntry> history;
  // Attachment entries as stored, every key kept: {"event_id", "name", "msgtype"}.
  QList<Json> attachments;
  bool archived = false;
  RecordTime createdAt;
  RecordTime updatedAt;
  std::optional<QString> createdBy;

  bool operator==(const MeetingNote&) const = default;

  // `now`: the creation and update time of a note without readable ones (local time).
  static MeetingNote fromJson(const QString& id, const Json& content, const RecordTime& now, const OddValue& odd = {});
  // Every key in the record's order, "dueDate" only when set, null texts as JSON null.
  Json toJson() const;
};

// A date-time as read from a JSON value: only a text that is an ISO-8601 date-time gives one.
std::optional<RecordTime> recordTimeOf(const Json& value);
// Microseconds since the epoch of the instant.
qint64 instantMicros(const RecordTime& time);
// Day, month and year of the date in local time, without leading zeros: 5.3.2025.
QString formatHistoryDate(const RecordTime& time);

// An attachment entry: {"event_id", "name", "msgtype": "m.image" or "m.file"}.
Json meetingNoteAttachmentEntry(const QString& eventId, const QString& name, bool image);
// The entry's "event_id" when it is a text.
std::optional<QString> attachmentEventId(const Json& entry);

// The due state. Open due dates: the note's own unless completed, and those of tasks not done.
std::optional<RecordTime> nextOpenDueDate(const MeetingNote& note);
// The own open due date or an open task's due date lies before the moment.
bool isOverdue(const MeetingNote& note, qint64 nowMicros);

// The setting: true unless the content holds "export_allowed" exactly false.
bool exportAllowedIn(const std::optional<Json>& config);

}  // namespace diz::notes
