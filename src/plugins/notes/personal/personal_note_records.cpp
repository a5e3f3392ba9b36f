/*
 * Turns the JSON content of note and folder events into PersonalNote and NoteFolder values and
 * back, and builds the tombstones that delete them. Reading goes through present(), which treats a
 * missing key and a null alike; textAt() and integerAt() then either give a value or throw a
 * DizError naming the key. Nothing here keeps state: ids and fallback times come from the caller.
 */
#include "plugins/notes/personal/personal_note_records.h"

#include "base/diz_error.h"
#include "base/text.h"

#include <QUuid>

#include <cmath>

namespace diz::notes {

namespace {

// The pointer leads into `content`, so it is valid only while that object lives unchanged.
const Json* present(const Json& content, const char* key) {
  if (!content.is_object()) return nullptr;
  const auto it = content.find(key);
  if (it == content.end() || it->is_null()) return nullptr;
  return &*it;
}

[[noreturn]] void wrongType(const char* key) {
  throw DizError(QStringLiteral("\"") + QString::fromLatin1(key) + QStringLiteral("\" hat den falschen Typ"));
}

// None means absent; a present empty text comes back as an empty string, and a number or object
// under the key throws.
std::optional<QString> textAt(const Json& content, const char* key) {
  const Json* value = present(content, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(key);
  return toQString(value->get_ref<const std::string&>());
}

// A number cut to an integer.
std::optional<qint64> integerAt(const Json& content, const char* key) {
  const Json* value = present(content, key);
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return value->get<qint64>();
  if (!value->is_number()) wrongType(key);
  const double number = value->get<double>();
  // The bound stays below the largest qint64, about 9.22e18, so the cast after it cannot overflow.
  // NaN and infinity are refused as a wrong type too. Within the range the fraction is dropped
  // towards zero: 1.9 gives 1, -1.9 gives -1.
  if (!std::isfinite(number) || std::abs(number) > 9.0e18) wrongType(key);
  return qint64(std::trunc(number));
}

// An unset value leaves its key out instead of writing null, and present() reads both the same
// way.
void putOptional(Json& content, const char* key, const std::optional<QString>& value) {
  if (value) content[key] = toStdString(*value);
}

}  // namespace

PersonalNote PersonalNote::fromJson(const QString& id, const Json& content, qint64 versionTimeMs) {
  if (!content.is_object()) throw DizError(QStringLiteral("Inhalt ist kein Objekt"));
  PersonalNote note;
  note.id = id;
  note.title = textAt(content, "title").value_or(QString());
  note.body = textAt(content, "body").value_or(QString());
  note.deltaJson = textAt(content, "delta_json");
  note.templateType = textAt(content, "template_type");
  note.templateData = textAt(content, "template_data");
  // Any other value than a non-empty text is no folder: the note lies at the top level.
  if (const Json* folder = present(content, "folder_id");
      folder && folder->is_string() && !folder->get_ref<const std::string&>().empty()) {
    note.folderId = toQString(folder->get_ref<const std::string&>());
  }
  note.colour = integerAt(content, "farbe");
  // Content without times takes the time of the event that carried it, so the note still has a
  // place in a list sorted by update.
  note.createdAt = integerAt(content, "created_at").value_or(versionTimeMs);
  note.updatedAt = integerAt(content, "updated_at").value_or(versionTimeMs);
  return note;
}

Json PersonalNote::toJson() const {
  Json content = Json::object();
  content["note_id"] = toStdString(id);
  content["title"] = toStdString(title);
  content["body"] = toStdString(body);
  putOptional(content, "delta_json", deltaJson);
  putOptional(content, "template_type", templateType);
  putOptional(content, "template_data", templateData);
  putOptional(content, "folder_id", folderId);
  if (colour) content["farbe"] = *colour;
  content["created_at"] = createdAt;
  content["updated_at"] = updatedAt;
  return content;
}

NoteFolder NoteFolder::fromJson(const QString& id, const Json& content, qint64 versionTimeMs) {
  if (!content.is_object()) throw DizError(QStringLiteral("Inhalt ist kein Objekt"));
  NoteFolder folder;
  folder.id = id;
  folder.name = textAt(content, "name").value_or(QString());
  folder.createdAt = integerAt(content, "created_at").value_or(versionTimeMs);
  return folder;
}

Json NoteFolder::toJson() const {
  Json content = Json::object();
  content["folder_id"] = toStdString(id);
  content["name"] = toStdString(name);
  content["created_at"] = createdAt;
  return content;
}

// Carries no title or body, just the id under the key versions are grouped by, the deletion mark
// and its time.
Json noteTombstone(const QString& noteId, qint64 updatedAtMs) {
  Json content = Json::object();
  content["note_id"] = toStdString(noteId);
  content["deleted"] = true;
  content["updated_at"] = updatedAtMs;
  return content;
}

Json folderTombstone(const QString& folderId) {
  Json content = Json::object();
  content["folder_id"] = toStdString(folderId);
  content["deleted"] = true;
  return content;
}

QString newPersonalNoteId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

// Works on a copy and stamps the time even when `changes` is empty. For the doubly optional fields
// the dereference strips only the outer layer: a folderId passed as an inner none moves the note
// to the top level, while an unset outer one leaves its folder.
PersonalNote changedNote(const PersonalNote& note, const NoteChanges& changes, qint64 nowMs) {
  PersonalNote saved = note;
  if (changes.title) saved.title = *changes.title;
  if (changes.body) saved.body = *changes.body;
  if (changes.deltaJson) saved.deltaJson = *changes.deltaJson;
  if (changes.templateData) saved.templateData = *changes.templateData;
  if (changes.folderId) saved.folderId = *changes.folderId;
  if (changes.colour) saved.colour = *changes.colour;
  saved.updatedAt = nowMs;
  return saved;
}

}  // namespace diz::notes
