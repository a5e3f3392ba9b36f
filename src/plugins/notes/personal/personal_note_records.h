#pragma once

// The personal notes of one account as timeline events of its notes room: every change of a
// note is a new "com.diz.note" event carrying the whole note, every change of a folder a new
// "com.diz.note_folder" event; the newest version wins and a tombstone ({"note_id", "deleted":
// true, "updated_at"} or {"folder_id", "deleted": true}) deletes. An attachment is an image or
// file message of the room whose content names its note under "com.diz.note_id". Times are
// milliseconds since the epoch; ids are lower-case version-4 UUIDs.

#include "backend/base/json.h"

#include <QString>

#include <optional>

namespace diz::notes {

inline const QString kPersonalNoteType = QStringLiteral("com.diz.note");
inline const QString kNoteFolderType = QStringLiteral("com.diz.note_folder");
// The key of an attachment's message that names its note.
inline constexpr char kNoteAttachmentKey[] = "com.diz.note_id";

struct PersonalNote {
  QString id;
  QString title;
  QString body;
  // The rich-text editor's document as the JSON text of its delta.
  std::optional<QString> deltaJson;
  std::optional<QString> templateType;
  // JSON text of an object section key → text.
  std::optional<QString> templateData;
  std::optional<QString> folderId;
  // Colour index into the item palette.
  std::optional<qint64> colour;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;

  bool operator==(const PersonalNote&) const = default;

  // The note of a version's content: a missing or null key takes its default (the texts empty,
  // the optional values none, the times `versionTimeMs`); "folder_id" counts only as a non-empty
  // text. Any other key of the wrong JSON type fails (DizError naming the key).
  static PersonalNote fromJson(const QString& id, const Json& content, qint64 versionTimeMs);
  // "note_id", "title", "body", then "delta_json", "template_type", "template_data",
  // "folder_id", "farbe" each only when set, then "created_at", "updated_at".
  Json toJson() const;
};

struct NoteFolder {
  QString id;
  QString name;
  qint64 createdAt = 0;

  bool operator==(const NoteFolder&) const = default;

  // A missing name is empty, a missing "created_at" the version's time; a wrong type fails.
  static NoteFolder fromJson(const QString& id, const Json& content, qint64 versionTimeMs);
  // "folder_id", "name", "created_at".
  Json toJson() const;
};

Json noteTombstone(const QString& noteId, qint64 updatedAtMs);
Json folderTombstone(const QString& folderId);

// A new note or folder id: a random version-4 UUID, lower case, without braces.
QString newPersonalNoteId();

// What a save changes. Title and body: none keeps the note's. The other four: not passed
// (the outer none) keeps the note's; passed as none clears the value.
struct NoteChanges {
  std::optional<QString> title;
  std::optional<QString> body;
  std::optional<std::optional<QString>> deltaJson;
  std::optional<std::optional<QString>> templateData;
  std::optional<std::optional<QString>> folderId;
  std::optional<std::optional<qint64>> colour;
};
// The saved version: the note with the changes, its id, template type and creation time kept,
// updated at `nowMs`.
PersonalNote changedNote(const PersonalNote& note, const NoteChanges& changes, qint64 nowMs);

}  // namespace diz::notes
