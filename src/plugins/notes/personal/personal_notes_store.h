#pragma once

// The account's private notes: one end-to-end encrypted room of the account ("Notizen", named
// in the account data "com.diz.personal_notes_room" for every device), whose timeline folds into
// notes, folders and attachments; each change is a new version and the newest wins. Only the own
// user's events count: the room is the account's own, so whoever else gets into it can neither
// plant nor hide a note. Made per account by the account's timeline stores under the personal
// tool's id "personal_notes" and freed with them at sign-out, which closes its timeline; its
// revision is the change stream. The personal kanban board keeps its files in the same room
// (`notesRoom`).

#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "plugins/framework/history/record_attachments.h"
#include "plugins/framework/history/timeline_record_store.h"
#include "plugins/notes/personal/personal_note_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::notes {

// The personal tool's id, which names the store among the account's timeline stores.
inline const QString kPersonalNotesKey = QStringLiteral("personal_notes");
inline const QString kNoNotesRoom = QStringLiteral("Notizen-Raum nicht verfügbar");
// The storage back-fill's key of the attachments.
inline const QString kNotesBackfillKey = QStringLiteral("notes");

// A file for a note: its bytes, name and MIME type (empty: taken from the name).
struct NoteFile {
  QByteArray bytes;
  QString fileName;
  QString mimeType;
};

class PersonalNotesStore : public plugins::TimelineRecordStore {
  Q_OBJECT

 public:
  PersonalNotesStore(RoomLookup lookup, plugins::TimelineStoreParts parts);

  // The account's store, made on first use with the account's notes room lookup.
  static std::shared_ptr<PersonalNotesStore> of(backend::AccountGraph& graph);

  void setAttachmentSending(plugins::AttachmentSending sending) { m_sending = std::move(sending); }
  bool hasAttachmentSending() const { return bool(m_sending.sendFile); }

  // The notes room, or none (no user, no room list in time, the pointer's room not joined or not
  // there yet). One lookup at a time, shared by every caller, forgotten when it ends.
  QCoro::Task<std::optional<QString>> notesRoom();

  // The reading side.
  const QHash<QString, PersonalNote>& notes() const { return m_notes; }
  const QHash<QString, NoteFolder>& folders() const { return m_folders; }
  std::optional<PersonalNote> note(const QString& noteId) const;
  // Oldest first; empty without any.
  QList<backend::DizMessage> attachmentsOf(const QString& noteId) const { return m_attachments.value(noteId); }
  // By the names turned to lower case.
  QList<NoteFolder> sortedFolders() const;
  // How many of this device's sent versions the timeline does not show yet.
  qsizetype unconfirmedWrites() const { return m_unconfirmed.size(); }
  // The notes whose effective folder is the given one (a folder id the index does not hold is
  // the top level, none), the most recently updated first.
  QList<PersonalNote> notesInFolder(const std::optional<QString>& folderId) const;

  // The writes: each fails with "Notizen-Raum nicht verfügbar" without a notes room, sends with
  // the immediate flag (so the server's refusal reaches the caller and the index stays), then
  // updates the index at once and moves the revision. The immediate send shows nothing on the
  // timeline until the sync brings the event back, so each rebuild until then keeps the sent
  // version over what the timeline folds to: a save changes its note once, not back and forth.
  // The note's new version (see NoteChanges); template type and creation time stay the note's.
  QCoro::Task<PersonalNote> saveNote(PersonalNote note, NoteChanges changes);
  // Its attachments redacted one by one with their stored files (failures ignored), then the
  // tombstone.
  QCoro::Task<void> deleteNote(QString noteId);
  QCoro::Task<NoteFolder> createFolder(QString name);
  // The creation time kept.
  QCoro::Task<void> renameFolder(NoteFolder folder, QString name);
  // Its notes stay as they are and count as top-level notes.
  QCoro::Task<void> deleteFolder(QString folderId);
  // The file as an image or file message tagged with the note; it shows once the timeline has it.
  QCoro::Task<void> addAttachment(QString noteId, NoteFile file);
  // One of the note's attachments redacted and its stored file released; it leaves the note's
  // list at once.
  QCoro::Task<void> deleteAttachment(QString noteId, QString eventId);

 protected:
  void fold(const QList<backend::DizMessage>& messages) override;

 private:
  QCoro::Task<QString> requireRoom();
  QCoro::Task<void> sendRecord(QString room, QString type, Json content);
  qint64 nowMs() const;
  // Why a version cannot be read, none for a readable one; each version is read once and kept.
  std::optional<QString> noteReadError(const backend::DizMessage& version);
  std::optional<QString> folderReadError(const backend::DizMessage& version);
  std::optional<QString> readOnce(
      const backend::DizMessage& version, const char* idKey,
      const std::function<void(const QString& eventId, const QString& id, const Json& content, qint64 ms)>& read);
  void forgetReadsBeyond(const plugins::RecordGroups& notes, const plugins::RecordGroups& folders);
  // A version sent from here: the note or folder it makes, none for a tombstone.
  struct UnconfirmedWrite {
    QString type;
    QString recordId;
    Json content;
    std::optional<PersonalNote> note;
    std::optional<NoteFolder> folder;
  };
  void keepUntilConfirmed(UnconfirmedWrite write) { m_unconfirmed.append(std::move(write)); }
  // Drops the sent versions the timeline now shows and lays the others, oldest first, over the
  // folded notes and folders.
  void layOverUnconfirmed(const QList<backend::DizMessage>& messages, const QString& me,
                          QHash<QString, PersonalNote>& notes, QHash<QString, NoteFolder>& folders);

  RoomLookup m_lookup;
  plugins::AttachmentSending m_sending;
  QHash<QString, PersonalNote> m_notes;
  QHash<QString, NoteFolder> m_folders;
  QHash<QString, QList<backend::DizMessage>> m_attachments;
  // The versions read, by event id, and why the unreadable ones could not be.
  QHash<QString, PersonalNote> m_noteReads;
  QHash<QString, NoteFolder> m_folderReads;
  QHash<QString, QString> m_unreadable;
  // The unreadable versions already logged.
  QSet<QString> m_skipped;
  QList<UnconfirmedWrite> m_unconfirmed;
};

}  // namespace diz::notes
