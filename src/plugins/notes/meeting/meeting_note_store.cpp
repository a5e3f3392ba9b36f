/*
 * Serves the meeting notes of a room from its room state: lists and reads them, writes changes
 * back as whole contents, and handles attachments, rights and the export setting. Reads combine
 * the state with two local maps, m_pending for notes just created and m_pendingAttachments for
 * lists just written, and drop an entry once the state shows the same. Changing a note means
 * reading it, altering the typed record and writing the full JSON; attachment changes to one note
 * also queue behind each other through m_chains. Outside calls go through Parts, which the
 * constructor completes with defaults and of() fills for an account. Coroutines hold a lifetime
 * guard and check it after awaiting, before they use members again.
 */
#include "plugins/notes/meeting/meeting_note_store.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_items.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "people/role_permission_service.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/history/account_timeline_stores.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <utility>

namespace diz::notes {

namespace {

using backend::LifetimeGuard;

// The own power level from which canManageNotes agrees without asking for a space permission.
constexpr qint64 kManagerLevel = 100;

// Names one note across all rooms; the pending maps, the chains and the log memory use it, and
// splitNoteKey takes it apart again.
QString noteKey(const QString& roomId, const QString& noteId) { return roomId + QLatin1Char(':') + noteId; }

// Room ids hold ":"; note ids never do, so the note id follows the last one.
std::optional<std::pair<QString, QString>> splitNoteKey(const QString& key) {
  // "!r:host:n1" splits into "!r:host" and "n1"; the first colon would cut the room id in two.
  const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  return std::pair{key.left(colon), key.mid(colon + 1)};
}

// A step nobody waits for: its failure is a log line.
QCoro::Task<void> loggedAside(QCoro::Task<void> step, QString failurePrefix) {
  try {
    // The step and the prefix are parameters by value, so the coroutine frame owns them while it
    // is suspended and the starter may long have returned. ObjectGone ends the step without a log
    // line.
    co_await std::move(step);
  } catch (const backend::ObjectGone&) {
  } catch (...) {
    log::devLog(failurePrefix + backend::errorText(std::current_exception()));
  }
}

// deleteNote writes {} over a note, so an empty object counts as no note, just like missing
// content.
bool isLiveContent(const std::optional<Json>& content) { return content && content->is_object() && !content->empty(); }

// Entries without a text id are left out and repeated ids collapse into one, so equal sets alone
// do not prove equal lists.
QSet<QString> eventIdsOf(const QList<Json>& entries) {
  QSet<QString> ids;
  for (const Json& entry : entries) {
    if (const std::optional<QString> id = attachmentEventId(entry)) ids.insert(*id);
  }
  return ids;
}

// "„", the title or "—" when it is empty, and a plain double quote.
QString quotedTitle(const QString& title) {
  return QStringLiteral("„") + (title.isEmpty() ? QStringLiteral("—") : title) + QLatin1Char('"');
}

// The leads hold umlauts in UTF-8, which fromLatin1 would garble.
QString quotedTask(const char* lead, const QString& text) {
  return QString::fromUtf8(lead) + QStringLiteral("„") + text + QLatin1Char('"');
}

// Compares moments, not their notation: the same instant in UTC and in local time is equal and
// makes no history line. Two unset times are equal as well; a set and an unset one differ.
bool sameInstant(const std::optional<RecordTime>& a, const std::optional<RecordTime>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || instantMicros(*a) == instantMicros(*b);
}

}  // namespace

// Compares the given fields with the stored note, so it has to run before the changes are applied.
// A field that is not given, or equals the stored one, adds no line, and an empty result tells
// saveNote to add no history entry.
QStringList meetingNoteHistoryTexts(const MeetingNote& stored, const MeetingNoteChanges& changes) {
  QStringList texts;
  if (changes.title && *changes.title != stored.title) {
    texts.append(QStringLiteral("Titel: ") + quotedTitle(stored.title) + QStringLiteral(" → ") +
                 quotedTitle(*changes.title));
  }
  if (changes.participants && *changes.participants != stored.participants) {
    const QStringList& given = *changes.participants;
    // Counted by membership: with a and b stored and b and c given, one is added and one removed,
    // which reads "Teilnehmer +1 −1".
    const auto added = std::count_if(given.cbegin(), given.cend(),
                                     [&stored](const QString& p) { return !stored.participants.contains(p); });
    const auto removed = std::count_if(stored.participants.cbegin(), stored.participants.cend(),
                                       [&given](const QString& p) { return !given.contains(p); });
    QStringList parts;
    if (added > 0) parts.append(QStringLiteral("+") + QString::number(added));
    if (removed > 0) parts.append(QString(QChar(0x2212)) + QString::number(removed));
    texts.append(QStringLiteral("Teilnehmer ") + parts.join(QLatin1Char(' ')));
  }
  if (changes.dueDate && !sameInstant(*changes.dueDate, stored.dueDate)) {
    // Two optionals lie in each other: the outer one says whether a due date was given at all, the
    // inner one is unset when the date is to be removed.
    const std::optional<RecordTime>& due = *changes.dueDate;
    if (!due) {
      texts.append(QStringLiteral("Fälligkeit entfernt"));
    } else if (!stored.dueDate) {
      texts.append(QStringLiteral("Fällig: ") + formatHistoryDate(*due));
    } else {
      texts.append(QStringLiteral("Fällig: ") + formatHistoryDate(*stored.dueDate) + QStringLiteral(" → ") +
                   formatHistoryDate(*due));
    }
  }
  if (changes.dueCompleted && *changes.dueCompleted != stored.dueCompleted) {
    texts.append(*changes.dueCompleted ? QStringLiteral("Als erledigt markiert")
                                       : QStringLiteral("Erledigt zurückgesetzt"));
  }
  if (changes.tasks) {
    // Repeated stored ids: the later stored task wins.
    QHash<QString, const MeetingNoteTask*> byId;
    // The map holds pointers into stored.tasks, which stay valid because stored is not changed
    // here and outlives the map.
    for (const MeetingNoteTask& task : stored.tasks) byId.insert(task.id, &task);
    QSet<QString> givenIds;
    for (const MeetingNoteTask& task : *changes.tasks) {
      givenIds.insert(task.id);
      // An unknown id gives a null pointer, which marks a new task, even one that is already done.
      // For a known task only a flip of done makes a line; a changed text, assignee or due date
      // alone makes none.
      const MeetingNoteTask* before = byId.value(task.id);
      if (!before) {
        texts.append(quotedTask("Aufgabe hinzugefügt: ", task.text));
      } else if (!before->done && task.done) {
        texts.append(quotedTask("Aufgabe erledigt: ", task.text));
      } else if (before->done && !task.done) {
        texts.append(quotedTask("Aufgabe wieder offen: ", task.text));
      }
    }
    for (const MeetingNoteTask& task : stored.tasks) {
      // Runs over the stored tasks, since a removed one no longer appears among the given ones.
      if (!givenIds.contains(task.id)) texts.append(quotedTask("Aufgabe entfernt: ", task.text));
    }
  }
  // The note text and the template data share one line, which says that the content was edited but
  // not how.
  if ((changes.noteDeltaJson && changes.noteDeltaJson != stored.noteDeltaJson) ||
      (changes.templateData && changes.templateData != stored.templateData)) {
    texts.append(QStringLiteral("Inhalt bearbeitet"));
  }
  return texts;
}

MeetingNoteStore::MeetingNoteStore(backend::RoomStateAccess& state, backend::RoomsFacade& rooms, Parts parts)
    : m_state(state), m_rooms(rooms), m_parts(std::move(parts)) {
  // Only parts the caller left empty get a default, so single calls can be replaced. The defaults
  // hold references to state and rooms, so both must outlive this store.
  if (!m_parts.writeState) {
    m_parts.writeState = [&state](QString roomId, QString type, QString stateKey, Json content) {
      return state.writeState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
    };
  }
  if (!m_parts.sendFile) {
    m_parts.sendFile = [&rooms](QString roomId, backend::OutgoingAttachment file, Json extra) {
      return rooms.sendFile(std::move(roomId), std::move(file), std::move(extra));
    };
  }
  if (!m_parts.fetchEvent) {
    m_parts.fetchEvent = [&rooms](QString roomId, QString eventId) {
      return rooms.fetchEvent(std::move(roomId), std::move(eventId));
    };
  }
  if (!m_parts.redact) {
    m_parts.redact = [&state](QString roomId, QString eventId, QString reason) {
      return state.redactEvent(std::move(roomId), std::move(eventId), std::move(reason));
    };
  }
}

MeetingNoteStore::~MeetingNoteStore() = default;

qint64 MeetingNoteStore::nowMicros() const {
  if (m_parts.nowMicros) return m_parts.nowMicros();
  // The system clock is read in milliseconds, so the last three digits are 0 here; finer values
  // can only come from the clock in Parts.
  return QDateTime::currentMSecsSinceEpoch() * 1000;
}

// Used for the times that go into written content, while nowLocal supplies parse with the time for
// notes that have no readable one.
RecordTime MeetingNoteStore::nowUtc() const { return RecordTime::fromMicrosUtc(nowMicros()); }

RecordTime MeetingNoteStore::nowLocal() const { return RecordTime::fromMicrosLocal(nowMicros()); }

// An empty text means that the own user is not known: history entries then carry no "by", and
// canManageNotes answers false.
QString MeetingNoteStore::ownUser() const {
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  return own.value_or(QString());
}

MeetingNote MeetingNoteStore::parse(const QString& roomId, const QString& noteId, const Json& content) {
  // Captures references to the arguments, which is enough because fromJson calls it before parse
  // returns. It must not be kept beyond that.
  const OddValue odd = [this, &roomId, &noteId](const QString& key) {
    const QString note = noteKey(roomId, noteId) + QLatin1Char('|') + key;
    // The same note is parsed again and again, so each room, note and key is logged once and then
    // remembered in m_oddNoted.
    if (m_oddNoted.contains(note)) return;
    m_oddNoted.insert(note);
    log::devLog(QStringLiteral("MeetingNotes"), QStringLiteral("Notiz ") + noteId + QStringLiteral(": \"") + key +
                                                    QStringLiteral("\" hat einen fremden Typ, Standardwert genommen"));
  };
  return MeetingNote::fromJson(noteId, content, nowLocal(), odd);
}

// ---- reads ---------------------------------------------------------------------------------

std::optional<MeetingNote> MeetingNoteStore::read(const QString& roomId, const QString& noteId) {
  const QString key = noteKey(roomId, noteId);
  // The state has the last word: a pending content is used only as long as the state holds no live
  // note under this id.
  const std::optional<Json> stated = m_state.readState(roomId, kMeetingNoteType, noteId);
  const auto pending = m_pending.constFind(key);
  if (pending == m_pending.constEnd()) {
    if (!isLiveContent(stated)) return std::nullopt;
    return parse(roomId, noteId, *stated);
  }
  if (isLiveContent(stated)) {
    // The state has caught up. A pending copy left behind would make the note reappear as soon as
    // the state turned to {}.
    m_pending.remove(key);
    return parse(roomId, noteId, *stated);
  }
  return parse(roomId, noteId, *pending);
}

QList<Json> MeetingNoteStore::attachmentsOf(const QString& roomId, const QString& noteId) {
  QList<Json> stored;
  if (const std::optional<MeetingNote> note = read(roomId, noteId)) stored = note->attachments;
  const QString key = noteKey(roomId, noteId);
  const auto pending = m_pendingAttachments.constFind(key);
  if (pending == m_pendingAttachments.constEnd()) return stored;
  // Equal size and equal ids mean that the state shows the written list; order and other keys do
  // not matter. With a and b pending and only a in the state, the pending list still stands.
  if (pending->size() == stored.size() && eventIdsOf(*pending) == eventIdsOf(stored)) {
    m_pendingAttachments.remove(key);
    return stored;
  }
  // Until the state follows, the list written last wins, so a second change made right after the
  // first builds on it and does not lose its entry.
  return *pending;
}

namespace {

// Newest update first; notes with the same instant keep the order they came in.
void sortByUpdate(QList<MeetingNote>& notes) {
  std::stable_sort(notes.begin(), notes.end(), [](const MeetingNote& a, const MeetingNote& b) {
    return instantMicros(a.updatedAt) > instantMicros(b.updatedAt);
  });
}

}  // namespace

MeetingNoteStore::StateNotes MeetingNoteStore::stateNotes(const QString& roomId, bool includeArchived) {
  StateNotes made;
  const auto take = [&](const QString& noteId, MeetingNote note) {
    // Noted before the archive filter. listNotes reads from this set whether a pending note has
    // reached the state; without it, a note archived meanwhile would show again with its pending,
    // unarchived content.
    made.seen.insert(noteId);
    if (note.archived && !includeArchived) return;
    made.notes.append(std::move(note));
  };
  // The cache's items as they are when nothing lies over them, else what readStates answers.
  if (const std::optional<backend::StateItems> plain = m_state.readPlainItems(roomId, kMeetingNoteType)) {
    // The same items as the last list of the room: its notes again, not parsed anew.
    const QString key = roomId + (includeArchived ? QStringLiteral("|all") : QStringLiteral("|open"));
    // The archive flag is part of the key because the open and the full list come from the same
    // items but differ.
    if (const StateNotes* kept = m_listed.find(key, *plain)) return *kept;
    made.notes.reserve(plain->size());
    // After a change only the changed notes are parsed.
    plugins::DecodedByContent<MeetingNote>& parsed = m_parsed[roomId];
    parsed.beginPass();
    for (const backend::StateItems::Item& item : *plain) {
      const Json& content = item.record.content;
      // A deleted note does not enter seen either, so {} in the state does not confirm a pending
      // note.
      if (!content.is_object() || content.empty()) continue;
      // Decoding comes before the archive filter in take, so the open and the full list of a room
      // share the parsed notes in m_parsed.
      take(item.stateKey, parsed.decode(item, [&] { return parse(roomId, item.stateKey, content); }));
    }
    parsed.endPass();
    sortByUpdate(made.notes);
    return m_listed.keep(key, std::move(made), *plain);
  }
  // This path puts nothing into m_listed or m_parsed; each call parses the room's notes anew.
  const backend::StateContentMap entries = m_state.readStates(roomId, kMeetingNoteType);
  made.notes.reserve(entries.size());
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (it.value().is_object() && !it.value().empty()) take(it.key(), parse(roomId, it.key(), it.value()));
  }
  sortByUpdate(made.notes);
  return made;
}

QList<MeetingNote> MeetingNoteStore::listNotes(const QString& roomId, bool includeArchived) {
  const StateNotes held = stateNotes(roomId, includeArchived);
  QList<MeetingNote> notes = held.notes;
  QStringList confirmed;
  bool added = false;
  for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
    const std::optional<std::pair<QString, QString>> parts = splitNoteKey(it.key());
    // m_pending covers the notes of all rooms, so those of other rooms are passed over.
    if (!parts || parts->first != roomId) continue;
    if (held.seen.contains(parts->second)) {
      // Only collected here and removed after the loop, since removing from the map while walking
      // it would invalidate the iterator.
      confirmed.append(it.key());
      continue;
    }
    MeetingNote note = parse(roomId, parts->second, it.value());
    if (note.archived && !includeArchived) continue;
    notes.append(std::move(note));
    added = true;
  }
  for (const QString& key : confirmed) m_pending.remove(key);
  // The state's notes are in order already; a pending one goes among them.
  if (added) sortByUpdate(notes);
  return notes;
}

// Goes through listNotes so that pending notes count too, and a note that is pending as well as in
// the state counts once.
int MeetingNoteStore::countNotes(const QString& roomId) { return static_cast<int>(listNotes(roomId).size()); }

// ---- writes --------------------------------------------------------------------------------

QCoro::Task<void> MeetingNoteStore::write(QString roomId, QString noteId, Json content) {
  // Notes reach the state only through here, and with their whole content: a state event replaces
  // the previous one under the same type and key, so a partial content would lose the rest.
  co_await m_parts.writeState(std::move(roomId), kMeetingNoteType, std::move(noteId), std::move(content));
}

QCoro::Task<QString> MeetingNoteStore::createNote(QString roomId, std::optional<QString> templateType) {
  const LifetimeGuard guard = m_lifetime.guard();
  // A UUID without braces has only hex digits and hyphens, which splitNoteKey relies on when it
  // looks for the last colon.
  const QString noteId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  const QString own = ownUser();
  const std::string stamp = toStdString(plugins::recordTimeText(nowUtc()));
  MeetingNoteHistoryEntry created;
  created.at = nowUtc();
  if (!own.isEmpty()) created.by = own;
  created.entries = QStringList{kNoteCreatedText};
  // Built key by key rather than through MeetingNote::toJson. "attachments" and "dueDate" are left
  // out, which reads back as an empty list and no due date.
  Json content = Json::object();
  content["title"] = "";
  content["noteDeltaJson"] = nullptr;
  content["templateType"] = templateType ? Json(toStdString(*templateType)) : Json(nullptr);
  content["templateData"] = nullptr;
  content["participants"] = Json::array();
  content["dueCompleted"] = false;
  content["tasks"] = Json::array();
  content["history"] = Json::array({created.toJson()});
  content["archived"] = false;
  content["createdAt"] = stamp;
  content["updatedAt"] = stamp;
  content["createdBy"] = own.isEmpty() ? Json(nullptr) : Json(toStdString(own));
  const QString key = noteKey(roomId, noteId);
  // Entered before the write, so read and listNotes show the note while the write is still on its
  // way. After a success the entry stays until one of them finds the note in the state. It needs
  // its own copy, as content is moved away below.
  m_pending.insert(key, content);
  try {
    // The ids are copied, not moved, since the failure branch and the return value still need the
    // note id.
    co_await write(roomId, noteId, std::move(content));
  } catch (const backend::ObjectGone&) {
    // Leaves without touching m_pending or any other member.
    throw;
  } catch (...) {
    // A refused note must not look created: it leaves the lists, and the caller is told.
    m_pending.remove(key);
    log::devLog(QStringLiteral("Note creation failed for ") + noteId + QStringLiteral(": ") +
                backend::errorText(std::current_exception()));
    throw;
  }
  guard.check();
  co_return noteId;
}

QCoro::Task<void> MeetingNoteStore::saveNote(QString roomId, QString noteId, MeetingNoteChanges changes) {
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<MeetingNote> note = read(roomId, noteId);
  // A deleted or unknown note is left alone; writing here would bring it back.
  if (!note) co_return;
  // Must come before the fields are overwritten below, as it compares the changes with the note as
  // stored.
  const QStringList texts = meetingNoteHistoryTexts(*note, changes);
  if (!texts.isEmpty()) {
    MeetingNoteHistoryEntry entry;
    entry.at = nowUtc();
    if (const QString own = ownUser(); !own.isEmpty()) entry.by = own;
    entry.entries = texts;
    note->history.append(std::move(entry));
    while (note->history.size() > kHistoryLimit) note->history.removeFirst();
  }
  if (changes.title) note->title = *changes.title;
  if (changes.noteDeltaJson) note->noteDeltaJson = *changes.noteDeltaJson;
  if (changes.templateData) note->templateData = *changes.templateData;
  if (changes.participants) note->participants = *changes.participants;
  if (changes.dueDate) note->dueDate = *changes.dueDate;
  if (changes.dueCompleted) note->dueCompleted = *changes.dueCompleted;
  if (changes.tasks) note->tasks = *changes.tasks;
  // Set even when no history line arose, for instance when only a task's due date changed; the
  // note is written in that case too.
  note->updatedAt = nowUtc();
  co_await write(roomId, noteId, note->toJson());
  guard.check();
}

QCoro::Task<void> MeetingNoteStore::rewrite(QString roomId, QString noteId, std::function<void(MeetingNote&)> change) {
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<MeetingNote> note = read(roomId, noteId);
  if (!note) co_return;
  // Nothing suspends between read and the start of the write, so the change is applied to the note
  // as it is at this moment. No history entry is added on this way.
  change(*note);
  note->updatedAt = nowUtc();
  co_await write(roomId, noteId, note->toJson());
  guard.check();
}

QCoro::Task<void> MeetingNoteStore::archiveNote(QString roomId, QString noteId) {
  // Given a name before the co_await, so that the conversion from the lambda leaves no temporary
  // inside the awaited expression; addAttachment gives the reason.
  std::function<void(MeetingNote&)> archive = [](MeetingNote& note) { note.archived = true; };
  co_await rewrite(std::move(roomId), std::move(noteId), std::move(archive));
}

QCoro::Task<void> MeetingNoteStore::restoreNote(QString roomId, QString noteId) {
  std::function<void(MeetingNote&)> restore = [](MeetingNote& note) { note.archived = false; };
  co_await rewrite(std::move(roomId), std::move(noteId), std::move(restore));
}

QCoro::Task<void> MeetingNoteStore::deleteNote(QString roomId, QString noteId) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Fetched before the note is emptied, since the list goes with its content.
  const QList<Json> entries = attachmentsOf(roomId, noteId);
  QString prefix = QStringLiteral("MeetingNotes: Anhang-Cleanup fehlgeschlagen: ");
  // A failed attachment is logged inside and does not keep the note from being deleted.
  co_await cleanUpAttachments(roomId, noteId, entries, std::move(prefix));
  guard.check();
  const QString key = noteKey(roomId, noteId);
  // Both local copies go before {} is written; otherwise read would find no live note in the state
  // and return the pending one again.
  m_pendingAttachments.remove(key);
  m_pending.remove(key);
  co_await write(roomId, noteId, Json::object());
  guard.check();
}

// ---- attachments ---------------------------------------------------------------------------

QCoro::Task<void> MeetingNoteStore::updateAttachments(QString roomId, QString noteId, AttachmentChange change) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString key = noteKey(roomId, noteId);
  // Takes the last turn in line and puts its own in that place, with no suspension in between, so
  // calls queue in the order they arrive: while A runs, B waits for A and C waits for B.
  const std::shared_ptr<backend::OneShot> before = m_chains.value(key);
  const auto turn = std::make_shared<backend::OneShot>();
  m_chains.insert(key, turn);
  // Held until the method is left, by an exception too. No line here ends the turn by hand, and
  // the next call waits for just that.
  const backend::OneShotTurn turnEnd{turn};
  // The test is needed because a signal that has already fired would not come again and the wait
  // would not end. The shared pointer keeps the earlier turn alive meanwhile, even after the map
  // has let go of it.
  if (before && !before->isDone()) {
    co_await qCoro(before.get(), &backend::OneShot::done);
    guard.check();
  }
  std::exception_ptr failure;
  try {
    // Read only after the wait, so the change starts from what the previous call left, possibly
    // still from m_pendingAttachments.
    const QList<Json> list = change(attachmentsOf(roomId, noteId));
    // When the note is gone nothing is written, and the changed list is dropped.
    if (std::optional<MeetingNote> note = read(roomId, noteId)) {
      note->attachments = list;
      note->updatedAt = nowUtc();
      co_await write(roomId, noteId, note->toJson());
      guard.check();
      // Recorded only after the write went through, so a refused change does not show up as the
      // current list.
      m_pendingAttachments.insert(key, list);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Held back so that the chain entry is tidied up before the caller gets the exception.
    failure = std::current_exception();
  }
  // Only when no one has queued up behind. A later call has put its own turn here, and removing
  // that one would let the next call start without waiting for it.
  if (m_chains.value(key) == turn) m_chains.remove(key);
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> MeetingNoteStore::addAttachment(QString roomId, QString noteId, backend::OutgoingAttachment file,
                                                  bool image) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Name and size are taken now, because the file is moved into sendFile below.
  const QString name = file.fileName;
  const qint64 bytes = file.bytes.size();
  Json extra = Json::object();
  // The mark ties the message to its note; cleanUpAttachments redacts only messages that carry it.
  extra[kMeetingNoteAttachmentKey] = toStdString(noteId);
  const std::optional<QString> eventId = co_await m_parts.sendFile(roomId, std::move(file), std::move(extra));
  guard.check();
  // Without an event id there is nothing to list, so the method ends before the note is touched.
  if (!eventId || eventId->isEmpty()) throw StateError(kNoteUploadFailedText);
  if (m_parts.reportUpload) {
    // Booked on the side; the list does not wait for it.
    backend::startDetached(loggedAside(m_parts.reportUpload(roomId, *eventId, bytes),
                                       QStringLiteral("MeetingNotes: Speicher-Buchung fehlgeschlagen: ")));
  }
  const QString& id = *eventId;
  // Bound first: g++ 12 may destroy a converted temporary inside a co_await expression twice.
  AttachmentChange append = [id, name, image](QList<Json> list) {
    list.append(meetingNoteAttachmentEntry(id, name, image));
    return list;
  };
  co_await updateAttachments(roomId, noteId, std::move(append));
}

QCoro::Task<void> MeetingNoteStore::removeAttachment(QString roomId, QString noteId, QString eventId) {
  const LifetimeGuard guard = m_lifetime.guard();
  AttachmentChange without = [eventId](QList<Json> list) {
    // An entry without a text id gives nullopt, which equals no event id, so it stays in the list.
    // Repeated entries with this id all go.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Json& entry) { return attachmentEventId(entry) == eventId; }),
               list.end());
    return list;
  };
  // The list changes first. If that write fails, the exception ends the method and the message
  // stays, so the note does not list a message that is gone.
  co_await updateAttachments(roomId, noteId, std::move(without));
  guard.check();
  // The cleanup reads only the event id, so the empty name and the file type have no effect.
  QList<Json> entries{meetingNoteAttachmentEntry(eventId, QString(), false)};
  QString prefix = QStringLiteral("MeetingNotes: Anhang-Redact fehlgeschlagen: ");
  co_await cleanUpAttachments(roomId, noteId, std::move(entries), std::move(prefix));
}

QCoro::Task<std::optional<backend::DizMessage>> MeetingNoteStore::fetchMessage(QString roomId, QString eventId) {
  const std::optional<backend::DizMessage> message = co_await m_parts.fetchEvent(roomId, eventId);
  // A redacted message counts as not found, so the cleanup does not redact it a second time.
  if (!message || message->isRedacted) co_return std::nullopt;
  co_return message;
}

QCoro::Task<void> MeetingNoteStore::cleanUpAttachments(QString roomId, QString noteId, QList<Json> entries,
                                                       QString failurePrefix) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString own = ownUser();
  for (const Json& entry : entries) {
    const std::optional<QString> eventId = attachmentEventId(entry);
    if (!eventId || eventId->isEmpty()) continue;
    // Each attachment has its own try: a failure is logged and the loop goes on with the next one.
    // Only ObjectGone ends the whole run.
    try {
      const std::optional<backend::DizMessage> message = co_await fetchMessage(roomId, *eventId);
      guard.check();
      if (!message) continue;
      // Any member writes a note's list: only a message of this room that names this note goes.
      const Json& content = *message->content;
      const auto tag = content.is_object() ? content.find(kMeetingNoteAttachmentKey) : content.end();
      // The object test stands first again, because tag may be looked at only if content is an
      // object and the key was found.
      const bool ofThisNote = content.is_object() && tag != content.end() && tag->is_string() &&
                              toQString(tag->get<std::string>()) == noteId;
      // A message that names no room passes, as it was fetched under this room's id; one that
      // names another room stays.
      if (!ofThisNote || (!message->roomId.isEmpty() && message->roomId != roomId)) {
        log::devLog(QStringLiteral("MeetingNotes"), QStringLiteral("Anhang ") + *eventId +
                                                        QStringLiteral(" gehört nicht zu ") + noteId +
                                                        QStringLiteral(" — bleibt"));
        continue;
      }
      QString reason = QString::fromLatin1(kCleanupReason);
      co_await m_parts.redact(roomId, *eventId, std::move(reason));
      guard.check();
      // Reached only when the redaction went through, so the media of a message that still stands
      // is not released. Only the own user's messages count, and the empty test keeps an unknown
      // user from matching an empty sender.
      if (m_parts.releaseStoredMedia && message->media && !own.isEmpty() && message->senderId == own) {
        // Released on the side; its failure is only logged.
        backend::startDetached(loggedAside(m_parts.releaseStoredMedia(message->media->uri),
                                           QStringLiteral("MeetingNotes: Freigabe fehlgeschlagen: ")));
      }
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      log::devLog(failurePrefix + backend::errorText(std::current_exception()));
    }
  }
}

// ---- rights and the setting ----------------------------------------------------------------

bool MeetingNoteStore::canManageNotes(const QString& roomId, const std::optional<QString>& spaceId) {
  const QString own = ownUser();
  if (own.isEmpty()) return false;
  // One of three grounds is enough: the power level, the permission in the space, or being admin
  // of the room. The space is asked only when there is an id and a callback to ask.
  if (m_rooms.ownPowerLevel(roomId) >= kManagerLevel) return true;
  if (spaceId && !spaceId->isEmpty() && m_parts.hasSpacePermission &&
      m_parts.hasSpacePermission(*spaceId, own, kManageNotesPermission)) {
    return true;
  }
  return m_rooms.isAdmin(roomId);
}

bool MeetingNoteStore::exportAllowed(const QString& roomId) {
  return exportAllowedIn(m_state.readState(roomId, kMeetingNoteConfigType, QString()));
}

// An admin of the room may export even when the setting is off.
bool MeetingNoteStore::canExport(const QString& roomId) { return m_rooms.isAdmin(roomId) || exportAllowed(roomId); }

QCoro::Task<void> MeetingNoteStore::setExportAllowed(QString roomId, bool allowed) {
  Json content = Json::object();
  // Written as a boolean for both values, since exportAllowedIn takes only an exact false as a
  // refusal.
  content["export_allowed"] = allowed;
  co_await m_parts.writeState(std::move(roomId), kMeetingNoteConfigType, QString(), std::move(content));
}

// The qualified name is needed because this method hides the free function of the same name.
bool MeetingNoteStore::isOverdue(const MeetingNote& note) const { return notes::isOverdue(note, nowMicros()); }

// ---- the account's -------------------------------------------------------------------------

MeetingNoteStore& MeetingNoteStore::of(backend::AccountGraph& graph) {
  // One store per account graph, so all callers share the same pending notes and chains; a second
  // store would not know of them.
  if (MeetingNoteStore* existing = graph.kept<MeetingNoteStore>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  Parts parts;
  // The callback below holds this plain pointer, so the mirror service has to outlive the store.
  backend::MirrorService* mirror = &graph.mirrorService();
  parts.ownUserId = [mirror] { return mirror->userId(); };
  parts.hasSpacePermission = [](const QString& spaceId, const QString& userId, const QString& permission) {
    try {
      return people::RolePermissionService::hasPermission(spaceId, userId, permission);
    } catch (const DizError&) {
      // A lookup that fails counts as no permission, and canManageNotes goes on to its admin test.
      return false;
    }
  };
  // Without timeline stores, releaseStoredMedia and reportUpload stay empty; the methods that use
  // them test for that first.
  if (plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(graph)) {
    const plugins::TimelineStoreParts& storeParts = stores->parts();
    parts.releaseStoredMedia = storeParts.releaseStoredMedia;
    if (const plugins::StoredMediaReporter reporter = storeParts.storage.reporter) {
      backend::RoomsFacade& rooms = graph.roomsFacade();
      // Booked for every room, one without a parent space too.
      parts.reportUpload = [&rooms, reporter](QString roomId, QString eventId, qint64 bytes) -> QCoro::Task<void> {
        if (bytes <= 0) co_return;
        // The message is fetched back because the reporter needs the media's uri, and only the
        // event id was passed on after the upload.
        const std::optional<backend::DizMessage> sent = co_await rooms.fetchEvent(roomId, eventId);
        if (!sent || !sent->media) co_return;
        co_await reporter(sent->media->uri, bytes, roomId);
      };
    }
  }
  // Leaves the store with the graph, where the kept lookup at the top finds it on the next call.
  return plugins::keepFamilyService(
      graph, std::make_shared<MeetingNoteStore>(graph.roomStateAccess(), graph.roomsFacade(), std::move(parts)));
}

}  // namespace diz::notes
