/*
 * Turns the account's notes and folders into one flat list of rows for QML and carries out what
 * the user does with them. load() fetches the store and starts runLoad(); once that has ended,
 * redraw() builds the rows with personalNoteRows(), and it does so again when the store signals a
 * new revision. Writes do not touch the rows themselves: they pass through runAction() to the
 * store, and the list follows its signal. Opening or creating a note only pushes a page, chosen by
 * pageOf(). m_loading and m_error decide whether rows are shown at all.
 */
#include "plugins/notes/screens/personal/personal_notes_list.h"

#include "backend/base/detached_task.h"
#include "base/diz_error.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "plugins/notes/screens/meeting_notes_screens.h"
#include "plugins/notes/screens/personal/personal_notes_parts.h"
#include "plugins/notes/templates/note_templates.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>

namespace diz::notes {

namespace {

const QString kEditorPage = QStringLiteral("qrc:/Vynora/Notes/screens/qml/PersonalNoteEditor.qml");
const QString kTemplatePage = QStringLiteral("qrc:/Vynora/Notes/screens/qml/PersonalTemplateEditor.qml");

// The template types in the chooser's order, each with its icon's code point.
constexpr std::array<std::pair<const char*, int>, 5> kTemplateKinds{{
    {"meeting_protocol", 0xE8F9},  // groups
    {"weekly_journal", 0xE935},    // date_range
    {"daily_review", 0xE8DF},      // today
    {"retrospective", 0xE889},     // history
    {"one_on_one", 0xE7FD},        // person
}};
constexpr int kFreeNoteIcon = 0xE3C9;  // edit

// The notes come out of a QHash, whose order is not defined, so notes with the same updatedAt need
// the id as a second key. Without it they could change places from one redraw to the next.
void sortNewestFirst(QList<PersonalNote>& notes) {
  std::sort(notes.begin(), notes.end(), [](const PersonalNote& a, const PersonalNote& b) {
    if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
    return a.id < b.id;
  });
}

// The map needs the same keys as the folder and header rows, since they share one model. The "n:"
// before the id keeps a note's key apart from a folder's "f:" key even if the two ids were equal.
// A template type that is set but empty counts as a free note, as in pageOf().
QVariantMap noteRow(const PersonalNote& note, bool inFolder) {
  const std::optional<QColor> tint = paletteTint(note.colour);
  return {{QStringLiteral("key"), QStringLiteral("n:") + note.id},
          {QStringLiteral("kind"), QStringLiteral("note")},
          {QStringLiteral("itemId"), note.id},
          {QStringLiteral("title"), note.title.isEmpty() ? plugins::labelUntitled() : note.title},
          {QStringLiteral("subtitle"), notePreview(note.body)},
          {QStringLiteral("count"), QString()},
          {QStringLiteral("expanded"), false},
          {QStringLiteral("colour"), note.colour ? paletteColor(*note.colour).name(QColor::HexRgb) : QString()},
          {QStringLiteral("tint"), tint ? tint->name(QColor::HexArgb) : QString()},
          {QStringLiteral("inFolder"), inFolder},
          {QStringLiteral("templated"), note.templateType && !note.templateType->isEmpty()}};
}

}  // namespace

// The index is clamped while it is still signed: -1 becomes 0 and 9 becomes 5. Cast to size_t
// first, -1 would turn into a huge number. The table's values carry no alpha; QColor's constructor
// from a QRgb ignores that and makes the colour opaque.
QColor paletteColor(qint64 index) {
  static const std::array<QRgb, 6> colours{0x3B82F6, 0x10B981, 0xE08A00, 0xEF4444, 0x8B5CF6, 0x64748B};
  return QColor(colours.at(static_cast<std::size_t>(std::clamp<qint64>(index, 0, 5))));
}

std::optional<QColor> paletteTint(const std::optional<qint64>& index) {
  if (!index) return std::nullopt;
  QColor tint = paletteColor(*index);
  tint.setAlphaF(0.14F);
  return tint;
}

// The order of the replacements matters: "\r\n" goes first, so that "a\r\nb" becomes "a b" with
// one blank. Replacing the single characters first would leave two. An empty line in the body
// still gives two blanks, one per break.
QString notePreview(const QString& body) {
  QString preview = body.trimmed();
  preview.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  preview.replace(QLatin1Char('\n'), QLatin1Char(' '));
  preview.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return preview;
}

// The comparison is made after trimming and is case-sensitive: with the current name "Work",
// typing " Work " sends nothing, while "work" is sent. A new folder has no current name, so there
// only a blank answer is held back.
std::optional<QString> folderNameToSend(const QString& typed, const std::optional<QString>& current) {
  const QString name = typed.trimmed();
  if (name.isEmpty() || (current && name == *current)) return std::nullopt;
  return name;
}

// Works in two passes: the notes are first sorted into one list per folder position, then the rows
// are written in folder order. With folders A and B, A expanded, a note a1 in A, b1 in B and x in
// an unknown folder, the keys are "f:A", "n:a1", "f:B", "header", "n:x".
QList<QVariantMap> personalNoteRows(const QList<NoteFolder>& folders, const QHash<QString, PersonalNote>& notes,
                                    const QSet<QString>& expanded) {
  QHash<QString, qsizetype> folderIndex;
  for (qsizetype i = 0; i < folders.size(); ++i) folderIndex.insert(folders.at(i).id, i);
  QList<QList<PersonalNote>> inFolder(folders.size());
  QList<PersonalNote> topLevel;
  for (const PersonalNote& note : notes) {
    // A note without a folder and a note whose folder is not known both end at constEnd(), so a
    // note is never lost from the list because its folder is missing.
    const auto found = note.folderId ? folderIndex.constFind(*note.folderId) : folderIndex.constEnd();
    if (found == folderIndex.constEnd()) {
      topLevel.append(note);
    } else {
      inFolder[*found].append(note);
    }
  }
  QList<QVariantMap> rows;
  for (qsizetype i = 0; i < folders.size(); ++i) {
    const NoteFolder& folder = folders.at(i);
    const bool open = expanded.contains(folder.id);
    // The count is taken from the grouped notes and not from the rows, so a collapsed folder shows
    // its number too.
    rows.append({{QStringLiteral("key"), QStringLiteral("f:") + folder.id},
                 {QStringLiteral("kind"), QStringLiteral("folder")},
                 {QStringLiteral("itemId"), folder.id},
                 {QStringLiteral("title"), folder.name},
                 {QStringLiteral("subtitle"), QString()},
                 {QStringLiteral("count"), QString::number(inFolder.at(i).size())},
                 {QStringLiteral("expanded"), open},
                 {QStringLiteral("colour"), QString()},
                 {QStringLiteral("tint"), QString()},
                 {QStringLiteral("inFolder"), false},
                 {QStringLiteral("templated"), false}});
    // A collapsed folder's notes give no rows, so sorting them is spared.
    if (!open) continue;
    sortNewestFirst(inFolder[i]);
    for (const PersonalNote& note : inFolder.at(i)) rows.append(noteRow(note, true));
  }
  if (!topLevel.isEmpty()) {
    sortNewestFirst(topLevel);
    rows.append({{QStringLiteral("key"), QStringLiteral("header")},
                 {QStringLiteral("kind"), QStringLiteral("header")},
                 {QStringLiteral("itemId"), QString()},
                 {QStringLiteral("title"), notesScreenText(QStringLiteral("Start (kein Ordner)"))},
                 {QStringLiteral("subtitle"), QString()},
                 {QStringLiteral("count"), QString()},
                 {QStringLiteral("expanded"), false},
                 {QStringLiteral("colour"), QString()},
                 {QStringLiteral("tint"), QString()},
                 {QStringLiteral("inFolder"), false},
                 {QStringLiteral("templated"), false}});
    for (const PersonalNote& note : topLevel) rows.append(noteRow(note, false));
  }
  return rows;
}

QString PersonalNoteWords::text(const QString& german) { return notesScreenText(german); }

// These role names must match the keys of the maps that noteRow() and personalNoteRows() build; a
// role added on one side has to be added on the other.
PersonalNotesController::PersonalNotesController(QObject* parent)
    : QObject(parent),
      m_rows({"key", "kind", "itemId", "title", "subtitle", "count", "expanded", "colour", "tint", "inFolder",
              "templated"}) {}

PersonalNotesController::~PersonalNotesController() = default;

QString PersonalNotesController::text(const QString& german) const { return notesScreenText(german); }

// The free note comes first with an empty key, which createNote() takes as "no template type". The
// other keys become the note's templateType unchanged, and personalTemplateSections() must know
// them to give the page its sections.
QVariantList PersonalNotesController::noteKinds() const {
  QVariantList kinds{QVariantMap{{QStringLiteral("key"), QString()},
                                 {QStringLiteral("name"), labelFreeNote()},
                                 {QStringLiteral("icon"), kFreeNoteIcon}}};
  for (const auto& [type, icon] : kTemplateKinds) {
    const QString key = QString::fromLatin1(type);
    kinds.append(QVariantMap{{QStringLiteral("key"), key},
                             {QStringLiteral("name"), templateTypeName(key)},
                             {QStringLiteral("icon"), icon}});
  }
  return kinds;
}

// May be called again, for instance after an error: the parts are asked anew for the store.
// Without a store the error is set before redraw(), which then empties the list.
void PersonalNotesController::load() {
  const PersonalNotesScreenParts parts = personalNotesScreenParts();
  m_store = parts.store ? parts.store() : nullptr;
  if (!m_store) {
    m_loading = false;
    m_error = plugins::labelError();
    redraw();
    return;
  }
  // With a unique connection a repeated load() on the same store does not add a second redraw per
  // revision. Qt can tell duplicates only for a member function, so a lambda would not do here.
  connect(m_store.get(), &PersonalNotesStore::revisionChanged, this, &PersonalNotesController::redraw,
          Qt::UniqueConnection);
  if (parts.drafts.dropUnmarked) {
    // The drafts whose marks a sign-out wiped go with the first list of a run.
    static bool dropped = false;
    // The flag is static, so it is shared by all controllers of the process, and it is set before
    // the task starts: a second load() does not start another clean-up, even while the first one
    // still runs.
    if (!std::exchange(dropped, true)) {
      // The function is handed over as a parameter and not captured, because a parameter is kept
      // in the coroutine's frame. A capture would live in the temporary lambda, which is gone once
      // this statement ends, while the coroutine may still be suspended.
      backend::startDetached([](auto drop) -> QCoro::Task<void> {
        try {
          co_await drop();
        } catch (...) {
          // Tried again in the next run.
        }
      }(parts.drafts.dropUnmarked));
    }
  }
  backend::startDetached(runLoad());
}

QCoro::Task<void> PersonalNotesController::runLoad() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // This own reference keeps the store alive during the wait, also when another load() replaces
  // m_store meanwhile.
  std::shared_ptr<PersonalNotesStore> store = m_store;
  std::exception_ptr failure;
  try {
    co_await store->loadUnguarded();
  } catch (const backend::ObjectGone&) {
    // A vanished object is no failed load; it is passed on so that it does not become an error
    // text.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // The controller may have been destroyed during the wait, so no member is touched before this
  // check.
  guard.check();
  // m_loading starts as true and is not set again, so a reload after a successful load leaves the
  // present list in view.
  m_loading = false;
  if (failure) {
    m_error = ui::userErrorText(failure);
  } else if (store->roomId().isEmpty()) {
    // A load that threw nothing but left the store without a room id counts as failed as well.
    m_error = plugins::labelError();
  } else {
    m_error.clear();
  }
  redraw();
}

// A revision that arrives during the first load leaves the list empty, since m_loading is still
// true. changed() is sent in both cases because loading, errorText and empty all depend on it.
void PersonalNotesController::redraw() {
  if (m_store && !m_loading && m_error.isEmpty()) {
    m_rows.setRows(personalNoteRows(m_store->sortedFolders(), m_store->notes(), m_expanded));
  } else {
    m_rows.setRows({});
  }
  emit changed();
}

void PersonalNotesController::toggleFolder(const QString& folderId) {
  // QSet::remove() tells whether the id was there, so one call closes an open folder and otherwise
  // shows that it has to be opened.
  if (!m_expanded.remove(folderId)) m_expanded.insert(folderId);
  redraw();
}

QVariantList PersonalNotesController::moveTargets() const {
  QVariantList targets{QVariantMap{{QStringLiteral("key"), QString()},
                                   {QStringLiteral("name"), notesScreenText(QStringLiteral("Start (kein Ordner)"))}}};
  if (!m_store) return targets;
  for (const NoteFolder& folder : m_store->sortedFolders()) {
    targets.append(QVariantMap{{QStringLiteral("key"), folder.id}, {QStringLiteral("name"), folder.name}});
  }
  return targets;
}

QString PersonalNotesController::folderName(const QString& folderId) const {
  if (!m_store) return {};
  const auto found = m_store->folders().constFind(folderId);
  return found == m_store->folders().constEnd() ? QString() : found->name;
}

// Needs no store, so it serves unsaved notes as well. A note of type "weekly_journal" opens the
// template page with that type; one with an unset or empty type opens the plain editor without the
// property. A missing folder travels as an empty string, which the template editor's setFolderId()
// turns back into none.
PersonalNotesController::NotePage PersonalNotesController::pageOf(const PersonalNote& note, bool isNew) {
  const bool templated = note.templateType && !note.templateType->isEmpty();
  QVariantMap properties{{QStringLiteral("noteId"), note.id},
                         {QStringLiteral("isNew"), isNew},
                         {QStringLiteral("folderId"), note.folderId.value_or(QString())}};
  if (templated) properties.insert(QStringLiteral("templateType"), *note.templateType);
  return {templated ? kTemplatePage : kEditorPage, properties};
}

void PersonalNotesController::push(const NotePage& page) {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->pushPage(QUrl(page.source), page.properties);
}

// Nothing is written here: the note object only carries the fresh id, the kind and the folder into
// the page's properties.
void PersonalNotesController::createNote(const QString& kind, const QString& folderId) {
  PersonalNote note;
  note.id = newPersonalNoteId();
  if (!kind.isEmpty()) note.templateType = kind;
  if (!folderId.isEmpty()) note.folderId = folderId;
  push(pageOf(note, true));
}

void PersonalNotesController::openNote(const QString& noteId) {
  if (!m_store) return;
  // An id the store does not know, such as that of a note deleted meanwhile, opens nothing.
  if (const std::optional<PersonalNote> note = m_store->note(noteId)) push(pageOf(*note, false));
}

// The common road of the writes. An action's captures live in the function object and not in its
// coroutine's frame, so the copy inside the lambda given to runReportingErrors() has to last until
// the write has ended. Without a store it returns early and sends no actionDone().
QCoro::Task<void> PersonalNotesController::runAction(
    std::function<QCoro::Task<void>(std::shared_ptr<PersonalNotesStore>)> action) {
  const QPointer<PersonalNotesController> self(this);
  std::shared_ptr<PersonalNotesStore> store = m_store;
  if (!store) co_return;
  // The write goes on when the screen has closed; only its snack needs the screen.
  co_await ui::runReportingErrors(QPointer<QObject>(this), [store, action] { return action(store); });
  // The screen may have closed during the write, so the signal goes through the QPointer and not
  // through this.
  if (self) emit self->actionDone();
}

void PersonalNotesController::moveNote(const QString& noteId, const QString& folderId) {
  if (!m_store) return;
  const std::optional<PersonalNote> note = m_store->note(noteId);
  if (!note) return;
  NoteChanges changes;
  // Both branches assign a folder choice: an empty id gives an optional without a value, meaning
  // no folder, and not a folder whose id is "".
  changes.folderId = folderId.isEmpty() ? std::optional<QString>() : std::optional<QString>(folderId);
  backend::startDetached(
      runAction([note = *note, changes](std::shared_ptr<PersonalNotesStore> store) -> QCoro::Task<void> {
        co_await store->saveNote(note, changes);
      }));
}

void PersonalNotesController::deleteNote(const QString& noteId) {
  backend::startDetached(runAction([noteId](std::shared_ptr<PersonalNotesStore> store) -> QCoro::Task<void> {
    co_await store->deleteNote(noteId);
  }));
}

void PersonalNotesController::createFolder(const QString& name) {
  const std::optional<QString> send = folderNameToSend(name, std::nullopt);
  if (!send) return;
  backend::startDetached(runAction([name = *send](std::shared_ptr<PersonalNotesStore> store) -> QCoro::Task<void> {
    co_await store->createFolder(name);
  }));
}

// An unknown folder, a blank name and the unchanged name all end here without a write or an
// actionDone().
void PersonalNotesController::renameFolder(const QString& folderId, const QString& name) {
  if (!m_store) return;
  const auto found = m_store->folders().constFind(folderId);
  if (found == m_store->folders().constEnd()) return;
  const std::optional<QString> send = folderNameToSend(name, found->name);
  if (!send) return;
  backend::startDetached(
      runAction([folder = *found, name = *send](std::shared_ptr<PersonalNotesStore> store) -> QCoro::Task<void> {
        co_await store->renameFolder(folder, name);
      }));
}

// Notes of the deleted folder that stay in the store are not hidden: personalNoteRows() lists them
// under the header, as their folder is no longer found.
void PersonalNotesController::deleteFolder(const QString& folderId) {
  backend::startDetached(runAction([folderId](std::shared_ptr<PersonalNotesStore> store) -> QCoro::Task<void> {
    co_await store->deleteFolder(folderId);
  }));
}

}  // namespace diz::notes
