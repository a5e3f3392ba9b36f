/*
 * Turns the JSON content of a meeting note into typed records and back, and answers small
 * questions about due dates, attachment entries and the export setting. Reading goes through a few
 * key helpers that settle on a default for a missing, null or mistyped value, so
 * MeetingNote::fromJson yields a note for whatever JSON it gets and hands tasks and history
 * entries on to their own fromJson. The toJson methods mirror this for writing. No state is kept
 * here: the current time and the callback for odd values come from the caller, and due dates are
 * compared as microseconds since the epoch.
 */
#include "plugins/notes/meeting/meeting_note_records.h"

#include "base/text.h"

#include <algorithm>

namespace diz::notes {

namespace {

// The callback may be empty, as it is by default in the fromJson methods; calling an empty
// std::function would throw std::bad_function_call.
void tell(const OddValue& odd, const char* key) {
  if (odd) odd(QString::fromLatin1(key));
}

// Missing or null: the fallback; another type than text: the fallback, told.
QString textOf(const Json& content, const char* key, const OddValue& odd) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return {};
  if (!found->is_string()) {
    tell(odd, key);
    return {};
  }
  return toQString(found->get<std::string>());
}

// Unlike textOf this keeps absence visible: no key, null or a mistyped value give nullopt, while
// "" stays a set but empty text.
std::optional<QString> optionalTextOf(const Json& content, const char* key, const OddValue& odd) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) {
    tell(odd, key);
    return std::nullopt;
  }
  return toQString(found->get<std::string>());
}

// Only a JSON true counts, so 1, "true" and null all read as false. A mistyped value is not
// reported here.
bool trueOnly(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found != content.end() && found->is_boolean() && found->get<bool>();
}

// The array under the key; missing or null: none; another type: none, told.
const Json* arrayOf(const Json& content, const char* key, const OddValue& odd) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return nullptr;
  if (!found->is_array()) {
    tell(odd, key);
    return nullptr;
  }
  // Points into the given content, so it is valid only while that JSON lives and is not changed.
  return &*found;
}

// A null, a number and an unreadable text all come back as nullopt from recordTimeOf; none of them
// is reported.
std::optional<RecordTime> timeUnder(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end()) return std::nullopt;
  return recordTimeOf(*found);
}

// Keeps the key in the written object even when the text is unset; optionalTextOf turns the null
// back into nullopt, so the difference between unset and empty survives a round trip.
Json textOrNull(const std::optional<QString>& text) { return text ? Json(toStdString(*text)) : Json(nullptr); }

Json timeJson(const RecordTime& time) { return toStdString(plugins::recordTimeText(time)); }

}  // namespace

namespace {

// The form this system writes, "yyyy-MM-ddTHH:mm:ss.zzz", three more digits or not, "Z" or not,
// read without a regular expression; none for any other form.
std::optional<RecordTime> writtenForm(const std::string& text) {
  const std::size_t size = text.size();
  const bool utc = size > 0 && text.back() == 'Z';
  const std::size_t digits = utc ? size - 1 : size;
  // "2025-03-05T14:07:09.123" has 23 characters, and 26 with three digits of microseconds. The
  // check must come before the fixed positions are read below, since shorter texts do not have
  // them.
  if (digits != 23 && digits != 26) return std::nullopt;
  // Reads plain digits only, so a sign or a blank makes the whole form fail. At most four digits
  // are asked for, so the int cannot overflow.
  const auto number = [&text](std::size_t from, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0, micros = 0;
  // For "2025-03-05T14:07:09.123456Z" this leaves millis at 123 and micros at 456; with 23
  // characters micros stays 0.
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != '.' ||
      !number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
      !number(14, 2, minute) || !number(17, 2, second) || !number(20, 3, millis) ||
      (digits == 26 && !number(23, 3, micros))) {
    return std::nullopt;
  }
  const QDate date(year, month, day);
  const QTime clock(hour, minute, second, millis);
  // Digits in the right places are not yet a date: 2025-02-30 gets this far and is refused by
  // QDate, as hour 24 is by QTime.
  if (!date.isValid() || !clock.isValid()) return std::nullopt;
  // Without the "Z" the clock reading is taken as local time. The micros are only the part below
  // the millisecond, 0 to 999.
  return RecordTime{QDateTime(date, clock, utc ? Qt::UTC : Qt::LocalTime), micros};
}

}  // namespace

std::optional<RecordTime> recordTimeOf(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  // The fixed form is tried first because it is cheap; whatever it refuses still gets its chance
  // with the general parser.
  if (std::optional<RecordTime> written = writtenForm(text)) return written;
  return plugins::parseRecordTime(toQString(text));
}

// Independent of the time zone the value is held in, so it is the basis for comparing times. 1500
// ms with 250 micros gives 1500250.
qint64 instantMicros(const RecordTime& time) { return time.time.toMSecsSinceEpoch() * 1000 + time.micros; }

QString formatHistoryDate(const RecordTime& time) {
  // Converted before the date is taken, since the day can differ: 23:30 UTC on 4 March is already
  // 5.3. in a zone one hour ahead.
  const QDate day = time.time.toLocalTime().date();
  return QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year());
}

// ---- tasks and history ---------------------------------------------------------------------

MeetingNoteTask MeetingNoteTask::fromJson(const Json& content, const OddValue& odd) {
  MeetingNoteTask task;
  task.id = textOf(content, "id", odd);
  task.text = textOf(content, "text", odd);
  task.assignee = optionalTextOf(content, "assignee", odd);
  // An unreadable due date leaves the task without one, so it counts neither as open due date nor
  // as overdue.
  task.dueDate = timeUnder(content, "dueDate");
  task.done = trueOnly(content, "done");
  return task;
}

Json MeetingNoteTask::toJson() const {
  Json json = Json::object();
  json["id"] = toStdString(id);
  json["text"] = toStdString(text);
  if (assignee) json["assignee"] = toStdString(*assignee);
  if (dueDate) json["dueDate"] = timeJson(*dueDate);
  json["done"] = done;
  return json;
}

MeetingNoteHistoryEntry MeetingNoteHistoryEntry::fromJson(const Json& content, const RecordTime& now,
                                                          const OddValue& odd) {
  MeetingNoteHistoryEntry entry;
  entry.at = timeUnder(content, "at").value_or(now);
  entry.by = optionalTextOf(content, "by", odd);
  if (const Json* texts = arrayOf(content, "entries", odd)) {
    for (const Json& text : *texts) {
      // An entry that is no text is kept as its JSON text instead of being dropped: the number 5
      // becomes "5".
      entry.entries.append(text.is_string() ? toQString(text.get<std::string>()) : toQString(text.dump()));
    }
  }
  return entry;
}

Json MeetingNoteHistoryEntry::toJson() const {
  Json json = Json::object();
  json["at"] = timeJson(at);
  if (by) json["by"] = toStdString(*by);
  Json texts = Json::array();
  for (const QString& text : entries) texts.push_back(toStdString(text));
  json["entries"] = std::move(texts);
  return json;
}

// ---- the note --------------------------------------------------------------------------------

MeetingNote MeetingNote::fromJson(const QString& id, const Json& content, const RecordTime& now, const OddValue& odd) {
  MeetingNote note;
  note.id = id;
  // Set before the shape check, so that content which is no object still gives a note with both
  // times filled. Readable times replace them near the end.
  note.createdAt = now;
  note.updatedAt = now;
  if (!content.is_object()) return note;
  note.title = textOf(content, "title", odd);
  note.noteDeltaJson = optionalTextOf(content, "noteDeltaJson", odd);
  note.templateType = optionalTextOf(content, "templateType", odd);
  note.templateData = optionalTextOf(content, "templateData", odd);
  if (const Json* people = arrayOf(content, "participants", odd)) {
    for (const Json& person : *people) {
      if (person.is_string()) {
        note.participants.append(toQString(person.get<std::string>()));
      } else {
        // Only the mistyped element is skipped, and it is reported under the key of its list; the
        // other elements stay.
        tell(odd, "participants");
      }
    }
  }
  note.dueDate = timeUnder(content, "dueDate");
  note.dueCompleted = trueOnly(content, "dueCompleted");
  if (const Json* tasks = arrayOf(content, "tasks", odd)) {
    for (const Json& task : *tasks) {
      if (task.is_object()) {
        note.tasks.append(MeetingNoteTask::fromJson(task, odd));
      } else {
        tell(odd, "tasks");
      }
    }
  }
  if (const Json* history = arrayOf(content, "history", odd)) {
    for (const Json& entry : *history) {
      if (entry.is_object()) {
        note.history.append(MeetingNoteHistoryEntry::fromJson(entry, now, odd));
      } else {
        tell(odd, "history");
      }
    }
  }
  if (const Json* attachments = arrayOf(content, "attachments", odd)) {
    for (const Json& entry : *attachments) {
      if (entry.is_object()) {
        // Taken over without looking inside, so an entry here may lack an event id;
        // attachmentEventId checks that when it is needed.
        note.attachments.append(entry);
      } else {
        tell(odd, "attachments");
      }
    }
  }
  note.archived = trueOnly(content, "archived");
  note.createdAt = timeUnder(content, "createdAt").value_or(now);
  note.updatedAt = timeUnder(content, "updatedAt").value_or(now);
  note.createdBy = optionalTextOf(content, "createdBy", odd);
  return note;
}

// The id is not written, since it is the state key and fromJson takes it as an argument of its
// own. A new field must be added both here and in fromJson to survive a save.
Json MeetingNote::toJson() const {
  Json json = Json::object();
  json["title"] = toStdString(title);
  json["noteDeltaJson"] = textOrNull(noteDeltaJson);
  json["templateType"] = textOrNull(templateType);
  json["templateData"] = textOrNull(templateData);
  Json people = Json::array();
  for (const QString& person : participants) people.push_back(toStdString(person));
  json["participants"] = std::move(people);
  if (dueDate) json["dueDate"] = timeJson(*dueDate);
  json["dueCompleted"] = dueCompleted;
  Json taskList = Json::array();
  for (const MeetingNoteTask& task : tasks) taskList.push_back(task.toJson());
  json["tasks"] = std::move(taskList);
  Json entries = Json::array();
  for (const MeetingNoteHistoryEntry& entry : history) entries.push_back(entry.toJson());
  json["history"] = std::move(entries);
  Json files = Json::array();
  for (const Json& entry : attachments) files.push_back(entry);
  json["attachments"] = std::move(files);
  json["archived"] = archived;
  json["createdAt"] = timeJson(createdAt);
  json["updatedAt"] = timeJson(updatedAt);
  json["createdBy"] = textOrNull(createdBy);
  return json;
}

// ---- attachments, due state, setting -------------------------------------------------------

Json meetingNoteAttachmentEntry(const QString& eventId, const QString& name, bool image) {
  Json entry = Json::object();
  entry["event_id"] = toStdString(eventId);
  entry["name"] = toStdString(name);
  entry["msgtype"] = image ? "m.image" : "m.file";
  return entry;
}

// An empty text is returned as a set id, so a caller that needs a usable one has to test for that
// too.
std::optional<QString> attachmentEventId(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto found = entry.find("event_id");
  if (found == entry.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get<std::string>());
}

std::optional<RecordTime> nextOpenDueDate(const MeetingNote& note) {
  std::optional<RecordTime> earliest;
  const auto consider = [&earliest](const RecordTime& due) {
    // Strictly earlier, so of two equal instants the first one considered stays: the note's own
    // date before a task's.
    if (!earliest || instantMicros(due) < instantMicros(*earliest)) earliest = due;
  };
  if (note.dueDate && !note.dueCompleted) consider(*note.dueDate);
  for (const MeetingNoteTask& task : note.tasks) {
    if (!task.done && task.dueDate) consider(*task.dueDate);
  }
  return earliest;
}

bool isOverdue(const MeetingNote& note, qint64 nowMicros) {
  // A due date equal to the given moment is not overdue yet. The archived flag plays no part.
  if (note.dueDate && !note.dueCompleted && instantMicros(*note.dueDate) < nowMicros) return true;
  return std::any_of(note.tasks.cbegin(), note.tasks.cend(), [nowMicros](const MeetingNoteTask& task) {
    return !task.done && task.dueDate && instantMicros(*task.dueDate) < nowMicros;
  });
}

bool exportAllowedIn(const std::optional<Json>& config) {
  if (!config || !config->is_object()) return true;
  const auto found = config->find("export_allowed");
  // Anything but a boolean false allows the export. The order of the tests keeps get<bool> away
  // from a missing or mistyped value.
  return found == config->end() || !found->is_boolean() || found->get<bool>();
}

}  // namespace diz::notes
