/*
 * Edits a note made from a template: a title and a fixed set of named sections, saved when the
 * user goes back. QML sets the note's properties first; load() then fixes them, reads the stored
 * note and records title and sections as the last saved state. onBack() compares with that state
 * and either closes at once or runs runBack(), which calls save() and closes only if it succeeded.
 * Each save writes the sections twice, as JSON to edit again and as plain text for the note's
 * body.
 */
#include "plugins/notes/screens/personal/personal_template_editor.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/session/backend_error_classifier.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "plugins/notes/screens/meeting_notes_screens.h"
#include "plugins/notes/screens/personal/personal_notes_parts.h"
#include "plugins/notes/templates/note_templates.h"
#include "ui/snack_bar.h"

#include <QDateTime>
#include <QPointer>

namespace diz::notes {

namespace {

using Section = PersonalTemplateSection;

// A key that is not there reads as empty text, so a section the stored note lacks starts out
// blank.
QString textOf(const SectionTexts& texts, const QString& key) {
  for (const auto& [name, text] : texts) {
    if (name == key) return text;
  }
  return {};
}

}  // namespace

// The keys are what is stored in a note and must stay as they are, or saved texts would no longer
// find their section; the labels are display text and also go into the body. The order here is
// that of the page and of the body. An unknown type has no sections, which leaves just the title.
QList<PersonalTemplateSection> personalTemplateSections(const std::optional<QString>& templateType) {
  const QString type = templateType.value_or(QString());
  const auto s = [](const char* key, const char* label) {
    // The labels hold umlauts and emoji, so they must be read as UTF-8.
    return Section{QString::fromUtf8(key), QString::fromUtf8(label)};
  };
  if (type == QStringLiteral("meeting_protocol")) {
    return {s("agenda", "Agenda / Tagesordnung"), s("decisions", "Beschlüsse"),
            s("tasks", "Aufgaben & Verantwortliche"), s("next_steps", "Nächste Schritte")};
  }
  if (type == QStringLiteral("weekly_journal")) {
    return {s("highlights", "Highlights der Woche"), s("challenges", "Herausforderungen"), s("learnings", "Gelernt"),
            s("next_week", "Prioritäten nächste Woche"), s("mood", "Stimmung")};
  }
  if (type == QStringLiteral("daily_review")) {
    return {s("done", "Heute geschafft"), s("blockers", "Blocker / Hindernisse"), s("tomorrow", "Morgen geplant"),
            s("notes", "Notizen")};
  }
  if (type == QStringLiteral("retrospective")) {
    return {s("good", "Was lief gut? 👍"), s("improve", "Was kann verbessert werden? 🔧"),
            s("learnings", "Was haben wir gelernt? 💡"), s("actions", "Action Items ✅"), s("mood", "Stimmungsbild")};
  }
  if (type == QStringLiteral("one_on_one")) {
    return {s("checkin", "Check-in 👋"),   s("topics", "Themen des Gesprächs"),
            s("feedback", "Feedback"),    s("goals", "Entwicklung & Ziele"),
            s("actions", "Action Items"), s("next_meeting", "Nächstes Gespräch")};
  }
  return {};
}

QString personalTemplateLabel(const std::optional<QString>& templateType) { return templateTypeName(templateType); }

// Accepts whatever JSON object is stored: {"mood": 3, "done": null, "notes": "a"} gives "3", an
// empty text and "a". Data that is missing or no object gives an empty list, not an error.
QList<std::pair<QString, QString>> decodeTemplateData(const std::optional<QString>& templateData) {
  QList<std::pair<QString, QString>> values;
  if (!templateData || templateData->isEmpty()) return values;
  const Json object = Json::parse(templateData->toStdString(), nullptr, false);
  if (!object.is_object()) return values;
  for (const auto& [key, value] : object.items()) {
    QString text;
    if (value.is_string()) {
      text = toQString(value.get<std::string>());
    } else if (!value.is_null()) {
      text = toQString(value.dump());
    }
    values.append({toQString(key), text});
  }
  return values;
}

// Blank sections are left out, so a note without texts gives "{}" and typing blanks into an empty
// section is no change. Other texts are stored untrimmed; a blank added at the end of one does
// count as a change.
QString sectionsJson(const QList<PersonalTemplateSection>& sections, const SectionTexts& texts) {
  Json object = Json::object();
  for (const Section& section : sections) {
    const QString text = textOf(texts, section.key);
    if (text.trimmed().isEmpty()) continue;
    object[section.key.toStdString()] = text.toStdString();
  }
  return toQString(object.dump());
}

// Gives the readable form, with trimmed texts and an empty line between sections: "Blocker" under
// "Feedback" and "Q3" under "Action Items" become "Feedback\nBlocker\n\nAction Items\nQ3". The
// list of notes takes its preview from this body.
QString sectionsText(const QList<PersonalTemplateSection>& sections, const SectionTexts& texts) {
  QStringList pieces;
  for (const Section& section : sections) {
    const QString text = textOf(texts, section.key).trimmed();
    if (text.isEmpty()) continue;
    pieces.append(section.label + QLatin1Char('\n') + text);
  }
  return pieces.join(QStringLiteral("\n\n"));
}

QString templateSaveFailureText(const std::exception_ptr& error) {
  // Too large: the server's "M_TOO_LARGE" or the native core's own refusal before sending.
  if (backend::BackendErrorClassifier().classify(error) == backend::DizErrorKind::tooLarge)
    return notesScreenText(QStringLiteral("Notiz zu groß (max. ~64 KB). Kürze den Text."));
  return plugins::labelError();
}

PersonalTemplateEditorController::PersonalTemplateEditorController(QObject* parent) : QObject(parent) {}

PersonalTemplateEditorController::~PersonalTemplateEditorController() = default;

// Like the setters for isNew, type and folder, it has no effect after load(), so a late property
// change cannot mix with the note that is being edited.
void PersonalTemplateEditorController::setNoteId(const QString& noteId) {
  if (m_loaded || noteId == m_note.id) return;
  m_note.id = noteId;
  emit changed();
}

void PersonalTemplateEditorController::setIsNew(bool isNew) {
  if (m_loaded || isNew == m_isNew) return;
  m_isNew = isNew;
  emit changed();
}

void PersonalTemplateEditorController::setTemplateType(const QString& templateType) {
  if (m_loaded) return;
  m_note.templateType = templateType.isEmpty() ? std::nullopt : std::optional<QString>(templateType);
  emit changed();
}

void PersonalTemplateEditorController::setFolderId(const QString& folderId) {
  if (m_loaded) return;
  m_note.folderId = folderId.isEmpty() ? std::nullopt : std::optional<QString>(folderId);
  emit changed();
}

// Works after load() too, as this is the user's typing. The comparison keeps a text field bound
// both ways from setting off the signal again and again.
void PersonalTemplateEditorController::setTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  emit titleChanged();
}

QString PersonalTemplateEditorController::text(const QString& german) const { return notesScreenText(german); }

void PersonalTemplateEditorController::load() {
  if (m_loaded) return;
  m_loaded = true;
  const PersonalNotesScreenParts parts = personalNotesScreenParts();
  m_store = parts.store ? parts.store() : nullptr;
  // Taken from isNew and not from the lookup below, so an existing note that the store does not
  // find still counts as stored and can be saved empty.
  m_stored = !m_isNew;
  if (m_store && !m_isNew) {
    // Replaces the whole note, including type and folder, so the stored values win over the page's
    // properties. If it is not found, the properties stay.
    if (const std::optional<PersonalNote> stored = m_store->note(m_note.id)) m_note = *stored;
  }
  if (m_isNew) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_note.createdAt = now;
    m_note.updatedAt = now;
  }
  m_title = m_note.title;
  // Has to follow the lookup, as the type may have come from the stored note.
  m_sections = personalTemplateSections(m_note.templateType);
  const QList<std::pair<QString, QString>> stored = decodeTemplateData(m_note.templateData);
  // Only the template's keys: one another device wrote goes with the next save.
  for (const Section& section : m_sections) m_texts.append({section.key, textOf(stored, section.key)});
  // The comparison values are taken last, once title and texts are in place; taken earlier, an
  // untouched note would look changed.
  m_lastTitle = m_title.trimmed();
  m_lastSections = currentSectionsJson();
  emit titleChanged();
  emit changed();
}

QVariantList PersonalTemplateEditorController::sections() const {
  QVariantList out;
  for (const Section& section : m_sections) {
    out.append(QVariantMap{{QStringLiteral("key"), section.key},
                           {QStringLiteral("label"), section.label},
                           {QStringLiteral("text"), textOf(m_texts, section.key)}});
  }
  return out;
}

// Only sections the template has can be set; other keys, and calls before load(), are dropped. No
// signal is sent, so QML is not told to read sections() again while the user types.
void PersonalTemplateEditorController::setSectionText(const QString& key, const QString& text) {
  for (auto& [name, value] : m_texts) {
    if (name == key) value = text;
  }
}

bool PersonalTemplateEditorController::isEmpty() const {
  if (!m_title.trimmed().isEmpty()) return false;
  for (const auto& [key, text] : m_texts) {
    if (!text.trimmed().isEmpty()) return false;
  }
  return true;
}

// The title is compared trimmed, as it is saved: "Plan " against "Plan" is no change.
bool PersonalTemplateEditorController::hasChanges() const {
  return m_title.trimmed() != m_lastTitle || currentSectionsJson() != m_lastSections;
}

void PersonalTemplateEditorController::onBack() {
  // Going back may come before the page has loaded; without the comparison values even an
  // untouched stored note could look changed.
  load();
  // A second press during a save, or after the page was told to close, does nothing.
  if (m_saving || m_closed) return;
  // A new note left empty is dropped without a write, while a stored note that was emptied is
  // still saved.
  const bool needed = hasChanges() && (m_stored || !isEmpty());
  if (!needed) {
    m_closed = true;
    emit closeRequested();
    return;
  }
  backend::startDetached(runBack());
}

QCoro::Task<void> PersonalTemplateEditorController::runBack() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Set before the wait, as onBack() relies on it to keep a second save from starting.
  m_saving = true;
  emit savingChanged();
  const bool saved = co_await save();
  guard.check();
  m_saving = false;
  emit savingChanged();
  // After a failed save the page stays open with its texts, and going back tries again.
  if (!saved) co_return;
  m_closed = true;
  emit closeRequested();
}

QCoro::Task<bool> PersonalTemplateEditorController::save() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_stored && isEmpty()) co_return true;
  // Title and sections are taken before the wait. What the user types during the save is not in
  // them and so still counts as a change afterwards.
  const QString title = m_title.trimmed();
  const QString data = currentSectionsJson();
  NoteChanges changes;
  changes.title = title;
  changes.body = currentSectionsText();
  changes.templateData = std::optional<QString>(data);
  std::exception_ptr failure;
  try {
    // Thrown inside the try, so a missing store is reported like any other failed save.
    if (!m_store) throw DizError(kNoNotesRoom);
    // The store's present version is the base, not the one read when the page opened, as it may
    // have changed since. A note that was not saved yet goes out as m_note with its id, type,
    // folder and times.
    const std::optional<PersonalNote> stored = m_store->note(m_note.id);
    co_await m_store->saveNote(stored.value_or(m_note), changes);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    ui::showSnack(QPointer<QObject>(this), templateSaveFailureText(failure));
    co_return false;
  }
  // From here on an emptied note is written as well and no longer skipped as a new one.
  m_stored = true;
  m_lastTitle = title;
  m_lastSections = data;
  co_return true;
}

}  // namespace diz::notes
