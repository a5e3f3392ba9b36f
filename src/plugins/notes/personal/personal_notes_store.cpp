/*
 * Keeps the signed-in user's personal notes, folders and attachments in memory, folded from the
 * events of the notes room, and sends changes back as new events. fold() rebuilds the three maps
 * from the loaded messages, taking parsed contents from caches keyed by event id. A save, rename
 * or deletion of a record finds the room, sends the whole new version, and once that succeeded
 * changes the map itself and bumps the revision. Such a write also waits in m_unconfirmed, which
 * fold() lays over its result until the messages show it, so a rebuild in between does not bring
 * the older version back.
 */
#include "plugins/notes/personal/personal_notes_store.h"

#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/record_fold.h"

#include <QDateTime>

#include <algorithm>

namespace diz::notes {

namespace {

using backend::DizMessage;
using plugins::RecordFilter;
using plugins::RecordGroups;
using plugins::RecordVersions;

plugins::TimelineStoreOptions notesOptions() {
  plugins::TimelineStoreOptions options;
  options.historyLogLine = QStringLiteral("[PersonalNotes] Historie unvollständig: ");
  // The clean-up of superseded versions gives no reason.
  options.cleanupReason = std::nullopt;
  // A long-used room pages on in later loads until its start, and only then may an attachment
  // whose note is not in the loaded part count as left behind.
  options.completeOnlyAtStart = true;
  options.coalesceRebuilds = true;
  return options;
}

// The time a record falls back on when its content names none.
qint64 versionTimeMs(const DizMessage& message) { return plugins::recordVersionOf(message).timeMs; }

// Names the event and the reason of the failure; the content of the note stays out of the log.
void logSkipped(const DizMessage& version, const QString& reason) {
  log::devLog(QStringLiteral("PersonalNotes"),
              QStringLiteral("Datensatz ") + version.eventId + QStringLiteral(" übersprungen: ") + reason);
}

}  // namespace

// The base is built before m_lookup, so `lookup` is passed to it unmoved and moved only
// afterwards; moving it into the base would leave nothing for m_lookup.
PersonalNotesStore::PersonalNotesStore(RoomLookup lookup, plugins::TimelineStoreParts parts)
    : TimelineRecordStore(lookup, std::move(parts), notesOptions()), m_lookup(std::move(lookup)) {}

std::shared_ptr<PersonalNotesStore> PersonalNotesStore::of(backend::AccountGraph& graph) {
  plugins::AccountTimelineStores& stores = plugins::AccountTimelineStores::of(graph);
  std::shared_ptr<PersonalNotesStore> store =
      stores.personalStore<PersonalNotesStore>(kPersonalNotesKey, stores.notesRoom());
  // Wired on the first call that finds the store without a sender; later calls skip this and
  // return the store as it is.
  if (!store->hasAttachmentSending()) {
    // The notes room lies in no space: the reporter books the file on the user.
    store->setAttachmentSending(
        plugins::accountAttachmentSending(graph.roomsFacade(), stores.parts().storage.reporter));
  }
  return store;
}

QCoro::Task<std::optional<QString>> PersonalNotesStore::notesRoom() {
  if (!m_lookup) co_return std::nullopt;
  // The copy lives in the coroutine's frame, so the callable outlasts the wait even if the store
  // is destroyed meanwhile.
  const RoomLookup lookup = m_lookup;
  co_return co_await lookup();
}

// Each write starts here: no room and an empty room id both end in a StateError, before anything
// is sent.
QCoro::Task<QString> PersonalNotesStore::requireRoom() {
  const std::optional<QString> room = co_await notesRoom();
  if (!room || room->isEmpty()) throw StateError(kNoNotesRoom);
  co_return *room;
}

QCoro::Task<void> PersonalNotesStore::sendRecord(QString room, QString type, Json content) {
  // Awaited until the server answered: a refused version must reach the editor, which would
  // otherwise drop its draft while the older version stays.
  const auto send = parts().sendEventNow;
  // Without a send function the write fails loudly instead of seeming to succeed, since callers
  // change their maps as soon as this returns.
  if (!send) throw StateError(kNoNotesRoom);
  co_await send(std::move(room), std::move(type), std::move(content));
}

qint64 PersonalNotesStore::nowMs() const {
  // The injected clock counts microseconds while records hold milliseconds: 1700000000123456
  // becomes 1700000000123.
  if (parts().nowMicros) return parts().nowMicros() / 1000;
  return QDateTime::currentMSecsSinceEpoch();
}

// Reading

std::optional<PersonalNote> PersonalNotesStore::note(const QString& noteId) const {
  // Hands out a copy, so a caller's note does not change when the next rebuild replaces the map.
  const auto it = m_notes.constFind(noteId);
  if (it == m_notes.cend()) return std::nullopt;
  return it.value();
}

// The hash has no order of its own, so equal names are settled by id and the list stays the same
// between calls. Names compare in lower case by character code, not by the rules of a language:
// "alt" comes before "Zug", but "Ärzte" after it.
QList<NoteFolder> PersonalNotesStore::sortedFolders() const {
  QList<NoteFolder> folders = m_folders.values();
  std::stable_sort(folders.begin(), folders.end(), [](const NoteFolder& a, const NoteFolder& b) {
    const QString left = a.name.toLower();
    const QString right = b.name.toLower();
    if (left != right) return left < right;
    return a.id < b.id;
  });
  return folders;
}

QList<PersonalNote> PersonalNotesStore::notesInFolder(const std::optional<QString>& folderId) const {
  QList<PersonalNote> found;
  for (const PersonalNote& note : m_notes) {
    // A note whose folder is not in m_folders counts as lying at the top level, which is what none
    // asks for. A deleted folder's notes therefore turn up there without being rewritten, and
    // asking for the deleted folder's id finds nothing.
    const std::optional<QString> effective =
        note.folderId && m_folders.contains(*note.folderId) ? note.folderId : std::nullopt;
    if (effective == folderId) found.append(note);
  }
  // Newest update first; the id decides between equal times because the hash gives the notes in no
  // fixed order.
  std::sort(found.begin(), found.end(), [](const PersonalNote& a, const PersonalNote& b) {
    if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
    return a.id < b.id;
  });
  return found;
}

// Checks and parses in one go: none means readable, and the parsed note is then in m_noteReads,
// where fold() picks it up. An event already parsed is not parsed again at the next rebuild.
std::optional<QString> PersonalNotesStore::noteReadError(const DizMessage& version) {
  if (m_noteReads.contains(version.eventId)) return std::nullopt;
  return readOnce(version, "note_id",
                  [this](const QString& eventId, const QString& id, const Json& content, qint64 ms) {
                    m_noteReads.insert(eventId, PersonalNote::fromJson(id, content, ms));
                  });
}

std::optional<QString> PersonalNotesStore::folderReadError(const DizMessage& version) {
  if (m_folderReads.contains(version.eventId)) return std::nullopt;
  return readOnce(version, "folder_id",
                  [this](const QString& eventId, const QString& id, const Json& content, qint64 ms) {
                    m_folderReads.insert(eventId, NoteFolder::fromJson(id, content, ms));
                  });
}

// The shared part of both read checks: takes the id from the content, lets `read` parse and store
// the record, and turns a DizError into the returned reason. Other exceptions pass through.
std::optional<QString> PersonalNotesStore::readOnce(
    const DizMessage& version, const char* idKey,
    const std::function<void(const QString& eventId, const QString& id, const Json& content, qint64 ms)>& read) {
  // A failure is remembered like a success, so a broken version costs one parse and not one per
  // rebuild.
  if (const auto bad = m_unreadable.constFind(version.eventId); bad != m_unreadable.cend()) return bad.value();
  const Json& content = *version.content;
  // Grouped by a non-empty text under the key, so it is there.
  const QString id = toQString(content.at(idKey).get_ref<const std::string&>());
  try {
    read(version.eventId, id, content, versionTimeMs(version));
    return std::nullopt;
  } catch (const DizError& error) {
    m_unreadable.insert(version.eventId, error.message());
    return error.message();
  }
}

void PersonalNotesStore::fold(const QList<DizMessage>& messages) {
  // The room is the account's own: only the own user's versions and files count, on every client.
  const std::optional<QString> own = parts().ownUserId ? parts().ownUserId() : std::nullopt;
  // Without a known user no version can be told to be the account's own. Returning here leaves the
  // maps as they were instead of emptying them.
  if (!own || own->isEmpty()) return;
  const QString& me = *own;
  const RecordFilter ownOnly = [me](const DizMessage& message, const QString&) { return message.senderId == me; };
  // A new device holds no keys of the notes written before it: its other devices are asked.
  if (std::any_of(messages.cbegin(), messages.cend(), [](const DizMessage& m) { return m.isUndecryptable; })) {
    requestMissingKeysOnce(QStringLiteral("[PersonalNotes] "));
  }

  // A version that cannot be read leaves its record's last readable one in charge (or none).
  const plugins::MalformedRule noteRule{[this](const DizMessage& version) { return noteReadError(version); },
                                        logSkipped};
  const plugins::MalformedRule folderRule{[this](const DizMessage& version) { return folderReadError(version); },
                                          logSkipped};
  // The filter runs before the readability check, so contents sent by others are not parsed. The
  // check also fills m_noteReads, which the loop over the live notes depends on.
  const RecordGroups noteGroups = plugins::withoutMalformed(
      plugins::groupRecordEvents(messages, kPersonalNoteType, "note_id", ownOnly), noteRule, m_skipped);
  const RecordGroups folderGroups = plugins::withoutMalformed(
      plugins::groupRecordEvents(messages, kNoteFolderType, "folder_id", ownOnly), folderRule, m_skipped);

  // The new maps are built beside the current ones and moved in together near the end.
  QHash<QString, PersonalNote> notes;
  const QHash<QString, const DizMessage*> liveNotes = liveRecords(noteGroups);
  notes.reserve(liveNotes.size());
  for (auto it = liveNotes.cbegin(); it != liveNotes.cend(); ++it) {
    // The parse stored by noteReadError() is used here. value() would give an empty note for an
    // event without one, so this has to come after the grouping above and before
    // forgetReadsBeyond().
    notes.insert(it.key(), m_noteReads.value(it.value()->eventId));
  }
  QHash<QString, NoteFolder> folders;
  const QHash<QString, const DizMessage*> liveFolders = liveRecords(folderGroups);
  folders.reserve(liveFolders.size());
  for (auto it = liveFolders.cbegin(); it != liveFolders.cend(); ++it) {
    folders.insert(it.key(), m_folderReads.value(it.value()->eventId));
  }
  // Has to run before the attachments are sorted, since that asks whether the note is in `notes`:
  // a note just saved but not yet among the messages keeps its files.
  layOverUnconfirmed(messages, me, notes, folders);

  RecordGroups attachments = plugins::collectAttachments(
      messages, kNoteAttachmentKey, {backend::DizMessageKind::image, backend::DizMessageKind::file});
  QHash<QString, QList<DizMessage>> kept;
  QList<DizMessage> orphans;
  for (auto it = attachments.begin(); it != attachments.end(); ++it) {
    RecordVersions& files = it.value();
    // A file someone else sent under the note's id is neither listed nor deleted as an orphan.
    files.removeIf([&me](const plugins::RecordVersion& file) { return file->senderId != me; });
    if (files.isEmpty()) continue;
    if (notes.contains(it.key())) {
      QList<DizMessage>& list = kept[it.key()];
      list.reserve(files.size());
      for (const plugins::RecordVersion& file : files) list.append(*file);
      continue;
    }
    // Left behind only when the whole history was read, or when the note's newest version is
    // its tombstone: a note whose versions lie before the loaded part keeps its files.
    const auto group = noteGroups.constFind(it.key());
    // Example: the history is partly loaded and a file names a note without any loaded version.
    // There is no group, so `deleted` is false and the file is left alone, neither shown nor
    // removed. Had the note's newest version been its tombstone, the file would be an orphan at
    // once.
    const bool deleted = group != noteGroups.cend() && plugins::isRecordDeleted(plugins::newestRecordEvent(*group));
    if (!deleted && !isHistoryComplete()) continue;
    for (const plugins::RecordVersion& file : files) orphans.append(*file);
  }
  // Narrows the groups to those of live notes for the backfill below. It has to happen before
  // `kept` is moved into m_attachments, as the check needs its keys.
  attachments.removeIf([&kept](const auto& entry) { return !kept.contains(entry.key()); });

  m_notes = std::move(notes);
  m_folders = std::move(folders);
  m_attachments = std::move(kept);
  // Safe to trim now because the parsed records have been copied into the new maps.
  forgetReadsBeyond(noteGroups, folderGroups);
  deleteOrphanedNoteAttachments(std::move(orphans));
  backfillStorage(kNotesBackfillKey, attachments);
}

void PersonalNotesStore::forgetReadsBeyond(const RecordGroups& notes, const RecordGroups& folders) {
  // The reads are kept across rebuilds; those of versions gone (redacted, cleaned up) are dropped
  // once they make up half of what is kept.
  qsizetype versions = 0;
  for (const RecordVersions& group : notes) versions += group.size();
  for (const RecordVersions& group : folders) versions += group.size();
  // The fixed 64 keeps small rooms from trimming over and over: with 10 versions nothing is
  // dropped up to 84 kept reads, with 100 up to 264. A read dropped too early costs just another
  // parse, as the read checks parse again what they do not find.
  if (m_noteReads.size() + m_folderReads.size() + m_unreadable.size() <= 2 * versions + 64) return;
  QSet<QString> live;
  live.reserve(versions);
  for (const RecordGroups* groups : {&notes, &folders}) {
    for (const RecordVersions& group : *groups) {
      for (const plugins::RecordVersion& version : group) live.insert(version->eventId);
    }
  }
  m_noteReads.removeIf([&live](const auto& entry) { return !live.contains(entry.key()); });
  m_folderReads.removeIf([&live](const auto& entry) { return !live.contains(entry.key()); });
  m_unreadable.removeIf([&live](const auto& entry) { return !live.contains(entry.key()); });
}

// Replays writes that succeeded but are not yet among the messages on top of the folded maps,
// after dropping those that have arrived.
void PersonalNotesStore::layOverUnconfirmed(const QList<DizMessage>& messages, const QString& me,
                                            QHash<QString, PersonalNote>& notes, QHash<QString, NoteFolder>& folders) {
  if (m_unconfirmed.isEmpty()) return;
  // A write counts as shown when an unredacted own event of its type holds each key it sent with
  // an equal value; further keys on the event do not matter. Since "updated_at" is compared as
  // well, an older save of the same note with the same text does not pass for the newer one.
  const auto shown = [&messages, &me](const UnconfirmedWrite& write) {
    return std::any_of(messages.cbegin(), messages.cend(), [&write, &me](const DizMessage& message) {
      if (message.senderId != me || message.eventType != write.type || message.isRedacted) return false;
      const Json& content = *message.content;
      if (!content.is_object()) return false;
      return std::all_of(write.content.items().begin(), write.content.items().end(), [&content](const auto& item) {
        const auto found = content.find(item.key());
        return found != content.end() && *found == item.value();
      });
    });
  };
  // A version shown settles itself and the earlier ones of its record, which the clean-up may
  // already have redacted; a later one still waits. From the newest back:
  QSet<QPair<QString, QString>> settled;
  QList<UnconfirmedWrite> waiting;
  for (auto write = m_unconfirmed.crbegin(); write != m_unconfirmed.crend(); ++write) {
    // The type is part of the key, so a note and a folder are settled separately even under the
    // same id.
    const QPair<QString, QString> record{write->type, write->recordId};
    // Example: three saves of one note wait and the messages show the second. Going backwards, the
    // third is not shown and stays, the second settles the record, and the first goes with it
    // without being looked for.
    if (settled.contains(record) || shown(*write)) {
      settled.insert(record);
    } else {
      // Prepending undoes the backward walk. The oldest write stays first, so in the loop below
      // the latest one of a record has the last word.
      waiting.prepend(*write);
    }
  }
  m_unconfirmed = std::move(waiting);
  for (const UnconfirmedWrite& write : std::as_const(m_unconfirmed)) {
    if (write.type == kPersonalNoteType) {
      // A write without a note stands for a deletion, so the older version still among the
      // messages is taken out again. Folders work the same way below.
      if (write.note) {
        notes.insert(write.recordId, *write.note);
      } else {
        notes.remove(write.recordId);
      }
    } else if (write.folder) {
      folders.insert(write.recordId, *write.folder);
    } else {
      folders.remove(write.recordId);
    }
  }
}

// Writing

QCoro::Task<PersonalNote> PersonalNotesStore::saveNote(PersonalNote note, NoteChanges changes) {
  // The guard is taken before the first wait and checked after each one, before members are used
  // again, because the store may be gone by then. The other writes follow the same pattern.
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // The changes go onto the note passed in, not onto the one in m_notes, and the whole note is
  // sent. Fields of an outdated `note` would therefore replace newer ones.
  const PersonalNote saved = changedNote(note, changes, nowMs());
  Json content = saved.toJson();
  // `content` is passed as a copy because the same JSON is needed afterwards to recognise the
  // event. If sending throws, the lines below do not run and the store keeps showing the previous
  // version.
  co_await sendRecord(room, kPersonalNoteType, content);
  guard.check();
  // Kept and put into the map at once: the map serves the screens now, the kept write protects it
  // from a rebuild that does not know the event yet.
  keepUntilConfirmed({kPersonalNoteType, saved.id, std::move(content), saved, std::nullopt});
  m_notes.insert(saved.id, saved);
  bumpRevision();
  co_return saved;
}

QCoro::Task<void> PersonalNotesStore::deleteNote(QString noteId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  const plugins::TimelineStoreParts storeParts = parts();
  // A list of its own, since a rebuild during the waits below may replace m_attachments.
  const QList<DizMessage> files = attachmentsOf(noteId);
  for (const DizMessage& file : files) {
    try {
      // Redacted and its stored file released, so no file of a deleted note stays on the storage.
      co_await plugins::deleteRecordWithAttachment(storeParts, file);
    } catch (const backend::ObjectGone&) {
      // Caught ahead of the general handler, which would swallow it and let the loop go on with a
      // store that no longer exists.
      throw;
    } catch (const std::exception&) {
      // The next file and the tombstone follow; a file left behind is an orphan later.
    }
    guard.check();
  }
  Json tombstone = noteTombstone(noteId, nowMs());
  co_await sendRecord(room, kPersonalNoteType, tombstone);
  guard.check();
  // Neither a note nor a folder is given, which layOverUnconfirmed() reads as a deletion.
  keepUntilConfirmed({kPersonalNoteType, noteId, std::move(tombstone), std::nullopt, std::nullopt});
  m_notes.remove(noteId);
  m_attachments.remove(noteId);
  bumpRevision();
}

QCoro::Task<NoteFolder> PersonalNotesStore::createFolder(QString name) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // The id is made here and not by the server, so the folder can be shown and returned under its
  // final id once the send succeeded.
  NoteFolder folder{newPersonalNoteId(), std::move(name), nowMs()};
  Json content = folder.toJson();
  co_await sendRecord(room, kNoteFolderType, content);
  guard.check();
  keepUntilConfirmed({kNoteFolderType, folder.id, std::move(content), std::nullopt, folder});
  m_folders.insert(folder.id, folder);
  bumpRevision();
  co_return folder;
}

QCoro::Task<void> PersonalNotesStore::renameFolder(NoteFolder folder, QString name) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // Id and creation time stay as passed in; the same id makes this a new version of the folder and
  // not a second one.
  folder.name = std::move(name);
  Json content = folder.toJson();
  co_await sendRecord(room, kNoteFolderType, content);
  guard.check();
  keepUntilConfirmed({kNoteFolderType, folder.id, std::move(content), std::nullopt, folder});
  m_folders.insert(folder.id, folder);
  bumpRevision();
}

QCoro::Task<void> PersonalNotesStore::deleteFolder(QString folderId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // The notes inside are not touched and keep their folder id; notesInFolder() shows them at the
  // top level once the folder is gone from m_folders.
  Json tombstone = folderTombstone(folderId);
  co_await sendRecord(room, kNoteFolderType, tombstone);
  guard.check();
  keepUntilConfirmed({kNoteFolderType, folderId, std::move(tombstone), std::nullopt, std::nullopt});
  m_folders.remove(folderId);
  bumpRevision();
}

QCoro::Task<void> PersonalNotesStore::addAttachment(QString noteId, NoteFile file) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // Sending is wired separately from the constructor, so a store without it refuses the file here.
  if (!m_sending.sendFile) throw StateError(kNoNotesRoom);
  backend::OutgoingAttachment outgoing;
  outgoing.bytes = std::move(file.bytes);
  outgoing.fileName = std::move(file.fileName);
  // An empty type leaves the default of OutgoingAttachment in place instead of overwriting it with
  // nothing.
  if (!file.mimeType.isEmpty()) outgoing.mimeType = std::move(file.mimeType);
  // Named first: g++ 12 refuses a braced list inside a co_await.
  Json extra{{kNoteAttachmentKey, toStdString(noteId)}};
  // No map is changed here: the file appears under its note when fold() finds the sent message by
  // the note id in its content.
  co_await plugins::sendRecordAttachment(m_sending, room, std::move(outgoing), std::move(extra));
}

QCoro::Task<void> PersonalNotesStore::deleteAttachment(QString noteId, QString eventId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  co_await requireRoom();
  guard.check();
  const QList<DizMessage> files = attachmentsOf(noteId);
  const auto found =
      std::find_if(files.begin(), files.end(), [&eventId](const DizMessage& file) { return file.eventId == eventId; });
  // An event id not listed under this note ends quietly, so a second deletion of a file already
  // gone from the list does nothing.
  if (found == files.end()) co_return;
  // A failure leaves through here, before the list is touched, so the file stays visible.
  co_await plugins::deleteRecordWithAttachment(parts(), *found);
  guard.check();
  // Looked up afresh, and the file searched again, because a rebuild during the wait may have
  // replaced the lists. If the note has no entry any more, an empty one is made and the removal
  // finds nothing.
  QList<DizMessage>& kept = m_attachments[noteId];
  kept.erase(
      std::remove_if(kept.begin(), kept.end(), [&eventId](const DizMessage& file) { return file.eventId == eventId; }),
      kept.end());
  bumpRevision();
}

}  // namespace diz::notes

#include "moc_personal_notes_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
