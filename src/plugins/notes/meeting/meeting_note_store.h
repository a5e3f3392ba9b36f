#pragma once

// The meeting notes of one signed-in account: reads of the notes of a room from its local state
// (this device's pending writes included), every write of them, their attachments with a write
// chain per note, the rights to manage and export and the room's export setting. Kept by the
// account graph (MeetingNoteStore::of), released at sign-out with the family services; what it
// holds in memory (pending copies of created notes, attachment chains, attachment lists written
// last) lives with the account and is keyed by room id + ":" + note id.
//
// The store checks no rights of its own writes: the server's power levels decide. Whatever a
// member lists under a note's "attachments" is only a claim: a deletion redacts only messages of
// the note's room tagged with that note, and releases the stored file only of own messages.

#include "backend/base/diz_message.h"
#include "backend/base/lifetime_token.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/notes/meeting/meeting_note_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class OneShot;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::notes {

// The reason the attachments' messages are redacted with.
inline constexpr char kCleanupReason[] = "com.diz.plugin.cleanup";
// The refusal of an upload without event id, in German; the screens translate it.
inline const QString kNoteUploadFailedText = QStringLiteral("Upload fehlgeschlagen");
// The space permission that lets a member manage the notes of the space's rooms.
inline const QString kManageNotesPermission = QStringLiteral("manageNotes");
// The history text of a created note.
inline const QString kNoteCreatedText = QStringLiteral("Notiz angelegt");
// The history keeps this many entries, the newest.
inline constexpr int kHistoryLimit = 50;

// What a save changes; a field left unset keeps what is stored.
struct MeetingNoteChanges {
  std::optional<QString> title;
  std::optional<QString> noteDeltaJson;
  std::optional<QString> templateData;
  std::optional<QStringList> participants;
  // Set to none: the due date is removed.
  std::optional<std::optional<RecordTime>> dueDate;
  std::optional<bool> dueCompleted;
  std::optional<QList<MeetingNoteTask>> tasks;
};

// The texts of the history entry a save from `stored` with `changes` adds, in their order; empty
// when nothing changes.
QStringList meetingNoteHistoryTexts(const MeetingNote& stored, const MeetingNoteChanges& changes);

class MeetingNoteStore {
 public:
  struct Parts {
    // The signed-in user's id; none before the session knows it.
    std::function<std::optional<QString>()> ownUserId;
    // Microseconds since 1970 for the times this store stamps; unset: the system clock.
    std::function<qint64()> nowMicros;
    // The steps that reach the room; unset: the account's rooms facade and state access.
    std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)> writeState;
    std::function<QCoro::Task<std::optional<QString>>(QString roomId, backend::OutgoingAttachment file, Json extra)>
        sendFile;
    std::function<QCoro::Task<std::optional<backend::DizMessage>>(QString roomId, QString eventId)> fetchEvent;
    std::function<QCoro::Task<void>(QString roomId, QString eventId, QString reason)> redact;
    // The release of a stored file; unset: nothing is released.
    std::function<QCoro::Task<void>(QUrl mediaUri)> releaseStoredMedia;
    // The booking of an uploaded file (reportUploadedMedia); unset: nothing is booked.
    std::function<QCoro::Task<void>(QString roomId, QString eventId, qint64 bytes)> reportUpload;
    // Whether the space's roles grant the user the permission; unset: none does.
    std::function<bool(const QString& spaceId, const QString& userId, const QString& permission)> hasSpacePermission;
  };

  MeetingNoteStore(backend::RoomStateAccess& state, backend::RoomsFacade& rooms, Parts parts);
  MeetingNoteStore(const MeetingNoteStore&) = delete;
  MeetingNoteStore& operator=(const MeetingNoteStore&) = delete;
  ~MeetingNoteStore();

  // The account's, made on first use; gone at sign-out.
  static MeetingNoteStore& of(backend::AccountGraph& graph);

  // The note as this client has it now (its pending copy until the state holds it); none when
  // missing or deleted.
  std::optional<MeetingNote> read(const QString& roomId, const QString& noteId);
  // The attachment entries: the list written last while the state does not show its event ids.
  QList<Json> attachmentsOf(const QString& roomId, const QString& noteId);
  // The room's notes, newest update first; archived ones only when asked for (then all).
  QList<MeetingNote> listNotes(const QString& roomId, bool includeArchived = false);
  // The number of notes that are not archived.
  int countNotes(const QString& roomId);

  // A new note of the template type (none: a free note), listed at once; fails with the write's
  // failure, and the note is then not listed.
  QCoro::Task<QString> createNote(QString roomId, std::optional<QString> templateType);
  // Writes the whole record with the changes, a history entry of what changed, a new "updatedAt".
  QCoro::Task<void> saveNote(QString roomId, QString noteId, MeetingNoteChanges changes);
  QCoro::Task<void> archiveNote(QString roomId, QString noteId);
  QCoro::Task<void> restoreNote(QString roomId, QString noteId);
  // The attachments' messages redacted first, then the empty content {}.
  QCoro::Task<void> deleteNote(QString roomId, QString noteId);

  using AttachmentChange = std::function<QList<Json>(QList<Json> current)>;
  // Runs after this client's previous update of the note, whether that failed or not; writes
  // nothing for a missing note; fails with its own write's failure.
  QCoro::Task<void> updateAttachments(QString roomId, QString noteId, AttachmentChange change);
  // Sends the file into the room tagged with the note id, then appends it to the note's list.
  QCoro::Task<void> addAttachment(QString roomId, QString noteId, backend::OutgoingAttachment file, bool image = false);
  // Takes the entry off the list, then redacts its message and releases its file.
  QCoro::Task<void> removeAttachment(QString roomId, QString noteId, QString eventId);

  // Rights: manage (archive, delete) from level 100, the space permission "manageNotes", or as
  // room admin (level 50); export for room admins, else as the setting says.
  bool canManageNotes(const QString& roomId, const std::optional<QString>& spaceId = std::nullopt);
  bool canExport(const QString& roomId);
  bool exportAllowed(const QString& roomId);
  QCoro::Task<void> setExportAllowed(QString roomId, bool allowed);

  // The due state on the store's clock.
  bool isOverdue(const MeetingNote& note) const;

  qint64 nowMicros() const;

 private:
  RecordTime nowUtc() const;
  RecordTime nowLocal() const;
  QString ownUser() const;
  MeetingNote parse(const QString& roomId, const QString& noteId, const Json& content);
  // The notes the room's state holds, newest update first, with the ids of all of them.
  struct StateNotes {
    QList<MeetingNote> notes;
    QSet<QString> seen;
  };
  StateNotes stateNotes(const QString& roomId, bool includeArchived);
  QCoro::Task<void> write(QString roomId, QString noteId, Json content);
  QCoro::Task<void> rewrite(QString roomId, QString noteId, std::function<void(MeetingNote&)> change);
  QCoro::Task<std::optional<backend::DizMessage>> fetchMessage(QString roomId, QString eventId);
  // Redacts the messages the entries name that belong to the note, releasing the files of own
  // ones; a failure is logged with the prefix and the next entry follows.
  QCoro::Task<void> cleanUpAttachments(QString roomId, QString noteId, QList<Json> entries, QString failurePrefix);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  Parts m_parts;
  QHash<QString, Json> m_pending;
  QHash<QString, std::shared_ptr<backend::OneShot>> m_chains;
  QHash<QString, QList<Json>> m_pendingAttachments;
  QSet<QString> m_oddNoted;
  // The last notes made of each room's cached items, while the room holds them unchanged.
  plugins::ReadMemo<StateNotes, backend::StateItems> m_listed;
  // room id → each note as parsed from its item, for the next list after a change.
  QHash<QString, plugins::DecodedByContent<MeetingNote>> m_parsed;
  backend::LifetimeToken m_lifetime{"MeetingNoteStore"};
};

}  // namespace diz::notes
