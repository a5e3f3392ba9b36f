/*
 * Holds the working copy of one personal note while its page is open and writes it back to the
 * notes store. load() fills title, colour and attachments, attachBody() adds the rich text, and
 * the last saved title and delta are kept as a baseline to detect edits. The note's id, newness
 * and folder must be set before load() runs, as their setters do nothing afterwards. Store work
 * runs in detached coroutines that may outlast the page, so each one that touches the controller
 * after waiting checks first that it still exists. leave() ends the cycle with a save or a draft.
 */
#include "plugins/notes/screens/personal/personal_note_editor.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "base/text.h"
#include "chat/composer/chat_sending.h"
#include "log/dev_log.h"
#include "plugins/framework/share/receipt_photo_source.h"
#include "plugins/framework/views/rich_text_document.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "plugins/notes/screens/meeting_notes_screens.h"
#include "plugins/notes/screens/personal/personal_notes_list.h"
#include "plugins/notes/screens/personal/personal_notes_parts.h"
#include "plugins/notes/screens/picked_attachment.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QDateTime>

#include <utility>

namespace diz::notes {

namespace {

const QString kDraftRestored = QStringLiteral("Nicht synchronisierter Entwurf wiederhergestellt.");
const QString kUnreadable = QStringLiteral("Datei konnte nicht gelesen werden.");

// The type is checked before get(), which would throw on a value that is not a string; a message
// without a text msgtype counts as a plain file.
bool isImageMessage(const backend::DizMessage& message) {
  const Json& content = *message.content;
  const auto type = content.find("msgtype");
  return type != content.end() && type->is_string() && type->get<std::string>() == "m.image";
}

// The file tile's name: "filename", else "body", else "Datei".
QString attachmentLabel(const backend::DizMessage& message) {
  const Json& content = *message.content;
  // An empty or non-text value falls through to the next key: {"filename": "", "body": "plan.pdf"}
  // gives "plan.pdf".
  for (const char* key : {"filename", "body"}) {
    const auto found = content.find(key);
    if (found != content.end() && found->is_string() && !found->get<std::string>().empty()) {
      return toQString(found->get<std::string>());
    }
  }
  return notesScreenText(QStringLiteral("Datei"));
}

}  // namespace

QString noteDocumentOf(const PersonalNote& note) {
  if (note.deltaJson && !note.deltaJson->isEmpty()) {
    // With exceptions switched off, broken JSON yields a discarded value; is_array() is false for
    // it, and the body is used instead.
    Json operations = Json::parse(note.deltaJson->toStdString(), nullptr, false);
    if (operations.is_array()) {
      for (Json& operation : operations) {
        if (!operation.is_object()) continue;
        const auto attributes = operation.find("attributes");
        if (attributes == operation.end() || !attributes->is_object()) continue;
        attributes->erase("font");
        attributes->erase("size");
        // An operation that carried nothing but font or size loses the whole object:
        // {"insert":"a","attributes":{"size":"12"}} becomes {"insert":"a"}.
        if (attributes->empty()) operation.erase("attributes");
      }
      return toQString(operations.dump());
    }
    log::devLog(QStringLiteral("Failed to parse delta: the note's delta is no list"));
  }
  if (note.body.isEmpty()) return {};
  Json line = Json::array();
  // A delta document ends with a line break, so the body "Hi" becomes [{"insert":"Hi\n"}].
  line.push_back(Json{{"insert", (note.body + QLatin1Char('\n')).toStdString()}});
  return toQString(line.dump());
}

// With colour 2 set, tapping 2 or -1 gives no colour and tapping 4 gives 4.
std::optional<qint64> colourAfterTap(const std::optional<qint64>& current, qint64 tapped) {
  if (tapped < 0 || current == tapped) return std::nullopt;
  return tapped;
}

// Titles are compared trimmed, so "Milk " against "Milk" is no change. The delta is compared as
// text, which makes a pure formatting change count as well.
bool noteHasChanges(const NoteEditorState& state) {
  return state.title != state.lastTitle || state.delta != state.lastDelta || state.colourPending;
}

bool noteIsEmpty(const NoteEditorState& state) {
  return state.title.isEmpty() && state.body.isEmpty() && state.attachments == 0;
}

// A stored note whose text was cleared is still saved, so that the clearing reaches the store; a
// new note left empty is never created.
bool noteSavesOnLeave(const NoteEditorState& state) {
  if (!noteHasChanges(state)) return false;
  return state.stored || !noteIsEmpty(state);
}

PersonalNoteEditorController::PersonalNoteEditorController(QObject* parent)
    : QObject(parent), m_attachments({"key", "image", "name"}) {}

PersonalNoteEditorController::~PersonalNoteEditorController() {
  // The filter was set up with the document and not with this controller, so its connection is cut
  // by hand here.
  if (m_fontFilter) disconnect(m_fontFilter);
}

void PersonalNoteEditorController::setNoteId(const QString& noteId) {
  // Once loaded, the title, baseline and attachment rows belong to this id; swapping it would save
  // one note's text under another.
  if (m_loaded || noteId == m_note.id) return;
  m_note.id = noteId;
  emit changed();
}

void PersonalNoteEditorController::setIsNew(bool isNew) {
  if (m_loaded || isNew == m_isNew) return;
  m_isNew = isNew;
  emit changed();
}

void PersonalNoteEditorController::setFolderId(const QString& folderId) {
  if (m_loaded) return;
  m_note.folderId = folderId.isEmpty() ? std::nullopt : std::optional<QString>(folderId);
  emit changed();
}

void PersonalNoteEditorController::setTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  emit titleChanged();
}

QString PersonalNoteEditorController::colour() const {
  return m_colour ? paletteColor(*m_colour).name(QColor::HexRgb) : QString();
}

QString PersonalNoteEditorController::tint() const {
  const std::optional<QColor> tint = paletteTint(m_colour);
  // HexArgb keeps the tint's transparency (#AARRGGBB), which HexRgb would drop.
  return tint ? tint->name(QColor::HexArgb) : QString();
}

QStringList PersonalNoteEditorController::palette() const {
  QStringList colours;
  for (qint64 index = 0; index < 6; ++index) colours.append(paletteColor(index).name(QColor::HexRgb));
  return colours;
}

QString PersonalNoteEditorController::text(const QString& german) const { return notesScreenText(german); }

// Reads the cached m_delta and m_body, not the document, so callers that need the latest text run
// takeDocument() first. The title is trimmed here, and anything compared with it must be trimmed
// too.
NoteEditorState PersonalNoteEditorController::state() const {
  NoteEditorState state;
  state.title = m_title.trimmed();
  state.body = m_body.trimmed();
  state.delta = m_delta;
  state.lastTitle = m_lastTitle;
  state.lastDelta = m_lastDelta;
  state.colourPending = m_colourPending;
  state.stored = m_stored;
  state.attachments = m_attachments.rowCountValue();
  return state;
}

// Runs once, from whichever entry point comes first: attachBody(), chooseColour() or one of the
// attach calls. If the store does not know the note, the id and folder set beforehand stay in
// place.
void PersonalNoteEditorController::load() {
  if (m_loaded) return;
  m_loaded = true;
  const PersonalNotesScreenParts parts = personalNotesScreenParts();
  m_store = parts.store ? parts.store() : nullptr;
  m_stored = !m_isNew;
  if (m_store && !m_isNew) {
    if (const std::optional<PersonalNote> stored = m_store->note(m_note.id)) m_note = *stored;
  }
  if (m_isNew) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_note.createdAt = now;
    m_note.updatedAt = now;
  }
  m_title = m_note.title;
  // Trimmed to match state(): a stored title "Milk " would otherwise look edited as soon as the
  // page opens.
  m_lastTitle = m_note.title.trimmed();
  m_colour = m_note.colour;
  if (m_store) {
    // Added and deleted attachments reach the rows through this signal, so the attach and delete
    // coroutines do not touch the model themselves.
    connect(m_store.get(), &PersonalNotesStore::revisionChanged, this,
            &PersonalNoteEditorController::refreshAttachments, Qt::UniqueConnection);
  }
  refreshAttachments();
  emit titleChanged();
  emit colourChanged();
  emit changed();
}

// Rebuilds all rows from the store. Their number also feeds noteIsEmpty(), so a file still being
// sent does not make a note count as filled.
void PersonalNoteEditorController::refreshAttachments() {
  QList<QVariantMap> rows;
  if (m_store) {
    for (const backend::DizMessage& message : m_store->attachmentsOf(m_note.id)) {
      // A file shows once the server has it: before that its media is not there to fetch.
      if (message.eventId.isEmpty() || message.sendState != backend::DizSendState::synced) continue;
      rows.append({{QStringLiteral("key"), message.eventId},
                   {QStringLiteral("image"), isImageMessage(message)},
                   {QStringLiteral("name"), attachmentLabel(message)}});
    }
  }
  m_attachments.setRows(rows);
}

void PersonalNoteEditorController::attachBody(plugins::RichDocument* document) {
  load();
  // m_restoring is never reset, so the first call decides: a second document is ignored, even if
  // the first call passed null.
  if (m_document || m_restoring) return;
  m_restoring = true;
  if (!document) {
    backend::startDetached(runRestoreDraft(nullptr));
    return;
  }
  m_document = document;
  const QString opening = noteDocumentOf(m_note);
  if (!opening.isEmpty()) document->document().loadDeltaJson(opening);
  takeDocument();
  // The baseline is read back from the document instead of taken from the stored JSON. The loaded
  // delta may have lost fonts or been built from the body, and comparing with the original would
  // report an edit nobody made.
  m_lastDelta = m_delta;
  m_fontFilter = plugins::keepEditorFontPlain(document->document());
  connect(document, &plugins::RichDocument::changed, this, &PersonalNoteEditorController::takeDocument);
  // Comes after the baseline is set, so a restored draft differs from it and is saved on leaving.
  backend::startDetached(runRestoreDraft(document));
}

void PersonalNoteEditorController::takeDocument() {
  // Once the document is destroyed, the last copies of delta and text stay as they are, and
  // leave() can still save them.
  if (!m_document) return;
  m_delta = m_document->deltaJson();
  m_body = m_document->plainText();
}

QCoro::Task<void> PersonalNoteEditorController::runRestoreDraft(QPointer<plugins::RichDocument> document) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<NoteDraft> draft = co_await readNoteDraft(personalNotesScreenParts().drafts, m_note.id);
  guard.check();
  // After leave() the state to save has already been taken, so a draft that arrives late is not
  // put into the page.
  if (!draft || m_left) co_return;
  setTitle(draft->title);
  // A delta that does not read leaves the document; the title is restored all the same.
  if (document && !draft->delta.isEmpty() && document->document().loadDeltaJson(draft->delta)) takeDocument();
  ui::showSnack(QPointer<QObject>(this), kDraftRestored);
  emit draftRestored();
}

// Prefers the store's current record to the copy made at load time, so that a save builds on what
// has changed there since. A note the store does not have falls back to m_note.
PersonalNote PersonalNoteEditorController::baseNote() const {
  if (m_store) {
    if (const std::optional<PersonalNote> stored = m_store->note(m_note.id)) return *stored;
  }
  return m_note;
}

void PersonalNoteEditorController::chooseColour(int index) {
  // The tap is judged against the note's own colour, which is known only after loading.
  load();
  const std::optional<qint64> chosen = colourAfterTap(m_colour, index);
  if (chosen == m_colour) return;
  m_colour = chosen;
  emit colourChanged();
  // A note not stored yet takes its colour with its first save.
  if (m_stored) backend::startDetached(runColourSave(chosen));
}

QCoro::Task<void> PersonalNoteEditorController::runColourSave(std::optional<qint64> colour) {
  const QPointer<PersonalNoteEditorController> self(this);
  // The local copy keeps the store alive if the controller goes away during the save.
  std::shared_ptr<PersonalNotesStore> store = m_store;
  if (!store) co_return;
  NoteChanges changes;
  changes.colour = colour;
  std::exception_ptr failure;
  try {
    co_await store->saveNote(baseNote(), changes);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    // The tint shows a colour the room does not hold: it goes with the save on leaving.
    m_colourPending = true;
    ui::showSnack(QPointer<QObject>(this), ui::userErrorText(failure));
  } else if (m_colour == colour) {
    // A slower, older save must not clear the flag for a newer choice: after taps on 2 and then 4,
    // the end of the save for 2 finds m_colour at 4 and leaves the flag alone.
    m_colourPending = false;
  }
}

void PersonalNoteEditorController::leave() {
  // Runs at most once, and not for a page that never loaded, which has nothing to save.
  if (m_left || !m_loaded) return;
  takeDocument();
  // From here on attaching is refused and a late draft is dropped, so nothing alters the note
  // behind the state handed to runLeave().
  m_left = true;
  // Runs after the page has gone, with nobody waiting.
  backend::startDetached(runLeave(m_store, state()));
}

QCoro::Task<void> PersonalNoteEditorController::runLeave(std::shared_ptr<PersonalNotesStore> store,
                                                         NoteEditorState state) {
  const QPointer<PersonalNoteEditorController> self(this);
  const NoteDraftParts drafts = personalNotesScreenParts().drafts;
  // Everything needed from the controller is copied before the first co_await, because it may be
  // destroyed while the save is running.
  const QString noteId = m_note.id;
  const PersonalNote note = baseNote();
  const std::optional<qint64> colour = m_colour;
  // An unchanged note, or a new one left empty, needs no draft either, so an earlier one is
  // removed.
  if (!store || !noteSavesOnLeave(state)) {
    co_await removeNoteDraft(drafts, noteId);
  } else {
    NoteChanges changes;
    changes.title = state.title;
    changes.body = state.body;
    changes.deltaJson = std::optional<QString>(state.delta);
    changes.colour = colour;
    // The result is carried out of the try block in a flag, as C++ does not allow co_await inside
    // a catch handler.
    bool saved = false;
    try {
      co_await store->saveNote(note, changes);
      saved = true;
    } catch (const std::exception& error) {
      log::devLog(QStringLiteral("Auto-save failed: ") + backend::errorText(error));
    }
    if (saved) {
      co_await removeNoteDraft(drafts, noteId);
    } else {
      co_await writeNoteDraft(drafts, noteId, NoteDraft{state.title, state.delta});
    }
  }
  if (self) emit self->leaveDone();
}

// Gives attachments a stored note to belong to, even if title and text are still empty. Without a
// store it throws, and runAttach() shows the error.
QCoro::Task<void> PersonalNoteEditorController::ensureSaved() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_stored) co_return;
  if (!m_store) throw DizError(kNoNotesRoom);
  takeDocument();
  const NoteEditorState now = state();
  NoteChanges changes;
  changes.title = now.title;
  changes.body = now.body;
  changes.deltaJson = std::optional<QString>(now.delta);
  changes.colour = m_colour;
  co_await m_store->saveNote(m_note, changes);
  guard.check();
  m_stored = true;
  m_colourPending = false;
  // The baseline becomes the snapshot that was sent, not the current fields, so text typed during
  // the save still counts as a change on leaving.
  m_lastTitle = now.title;
  m_lastDelta = now.delta;
  emit changed();
}

void PersonalNoteEditorController::setBusy(bool busy) {
  if (busy == m_busy) return;
  m_busy = busy;
  emit busyChanged();
}

void PersonalNoteEditorController::attachImage(const QUrl& file) {
  load();
  if (m_busy || m_left) return;
  const std::optional<plugins::PickedPhoto> photo = plugins::ReceiptPhotoSource::prepare(file, {1600, 1600, 85});
  if (!photo) {
    ui::showSnack(QPointer<QObject>(this), kUnreadable);
    return;
  }
  // The upload gets image/jpeg when the prepared photo names no type of its own.
  backend::startDetached(runAttach(photo->file.fileName, photo->file.bytes,
                                   photo->file.mimeType.value_or(QStringLiteral("image/jpeg")), true));
}

void PersonalNoteEditorController::attachFile(const QUrl& file) {
  load();
  if (m_busy || m_left) return;
  // A picked folder goes out as one zip archive named after it.
  PickedAttachment picked = readPickedAttachment(file, chat::kUploadLimitBytes);
  if (!picked.file) {
    // Tells a file over the upload limit apart from one that could not be read.
    ui::showSnack(QPointer<QObject>(this), picked.tooLarge ? pickedTooLargeText() : kUnreadable);
    return;
  }
  backend::startDetached(runAttach(std::move(picked.file->fileName), std::move(picked.file->bytes),
                                   picked.file->mimeType.value_or(QString()), false));
}

QCoro::Task<void> PersonalNoteEditorController::runAttach(QString fileName, QByteArray bytes, QString mimeType,
                                                          bool image) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  setBusy(true);
  std::exception_ptr failure;
  try {
    co_await ensureSaved();
    guard.check();
    co_await m_store->addAttachment(m_note.id, NoteFile{std::move(bytes), std::move(fileName), std::move(mimeType)});
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  setBusy(false);
  if (!failure) co_return;
  // An image failure shows just the user-facing text; for a file, a prefix and the underlying
  // error text are added.
  ui::showSnack(QPointer<QObject>(this), image ? ui::userErrorText(failure)
                                               : notesScreenText(QStringLiteral("Anhang fehlgeschlagen: ")) +
                                                     ui::userErrorText(failure) + QStringLiteral(" — ") +
                                                     backend::errorText(failure));
}

void PersonalNoteEditorController::openFileAttachment(const QString& eventId) {
  backend::startDetached(runOpen(eventId));
}

QCoro::Task<void> PersonalNoteEditorController::runOpen(QString eventId) {
  // Opening may take longer than the page lives. A QPointer is enough here, because after the wait
  // the controller is needed only to show a message.
  const QPointer<PersonalNoteEditorController> self(this);
  const PersonalNotesScreenParts parts = personalNotesScreenParts();
  if (!m_store || !parts.openFile) co_return;
  for (const backend::DizMessage& message : m_store->attachmentsOf(m_note.id)) {
    if (message.eventId != eventId) continue;
    std::optional<QString> problem;
    try {
      problem = co_await parts.openFile(message);
    } catch (...) {
      if (self) ui::showSnack(QPointer<QObject>(self), ui::userErrorText(std::current_exception()));
      co_return;
    }
    // A returned problem is a text to translate; none, or an empty one, shows nothing.
    if (self && problem && !problem->isEmpty()) ui::showSnack(QPointer<QObject>(self), ui::I18n::translate(*problem));
    co_return;
  }
}

void PersonalNoteEditorController::deleteAttachment(const QString& eventId) {
  backend::startDetached(runDeleteAttachment(eventId));
}

QCoro::Task<void> PersonalNoteEditorController::runDeleteAttachment(QString eventId) {
  std::shared_ptr<PersonalNotesStore> store = m_store;
  if (!store) co_return;
  const QString noteId = m_note.id;
  co_await ui::runReportingErrors(QPointer<QObject>(this),
                                  [store, noteId, eventId] { return store->deleteAttachment(noteId, eventId); });
}

}  // namespace diz::notes
