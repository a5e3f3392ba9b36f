#pragma once

// The meeting notes' screens over the account's MeetingNoteStore: a space's channels with their
// note counts and export switch (MeetingNotesOverviewController), the notes of one room with the
// due banner, the due filter, the archive view and the swipe actions
// (MeetingNotesListController), and one note written either as one rich text or in the sections
// of its template, saving by itself (MeetingNoteController). Texts come from inline language maps
// (notesScreenText); section titles, hints, save marks and history texts stay German.

#include "backend/base/lifetime_token.h"
#include "chat/view/messages/attachment_opening.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/views/rich_text_item.h"
#include "plugins/notes/meeting/meeting_note_records.h"
#include "plugins/notes/meeting/meeting_note_store.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

namespace diz::notes {

// The screens' texts by their German source in the current language (English where a language
// has none); a text without a map comes back as it is.
QString notesScreenText(const QString& german);

// What the screens ask of the account; unset parts take the installed backend's.
struct NotesScreenParts {
  std::function<MeetingNoteStore*()> store;
  // Whether the room mirror holds the room.
  std::function<bool(const QString& roomId)> roomKnown;
  // Room admin: own level 50 or more.
  std::function<bool(const QString& roomId)> isAdmin;
  // Joined, and the own level reaches the room's level for writing a note.
  std::function<bool(const QString& roomId)> mayWriteNotes;
  // The visible channels of a space, id and name, in their order.
  std::function<QList<std::pair<QString, QString>>(const QString& spaceId)> channels;
  // Microseconds since 1970 for the due states.
  std::function<qint64()> nowMicros;
  // The room's members whose membership is join, id and display name (empty when unknown), in
  // the room's order.
  std::function<QList<std::pair<QString, QString>>(const QString& roomId)> joinedMembers;
  // Brings the room's members into the mirror; unset: nothing to load.
  std::function<QCoro::Task<void>(QString roomId)> loadMembers;
};
NotesScreenParts notesScreenParts();
void setNotesScreenPartsForTests(std::optional<NotesScreenParts> parts);

// The save mark: "..." while saving, "●" while a change waits, "✓" when all is saved.
QString saveMark(bool saving, bool saved);
// "2 überfällig · 1 anstehend" in the current language; empty when both are 0.
QString dueBannerText(int overdue, int upcoming);
// The tile's due line ("Fällig: 5.3.2025" or "Erledigt") and its state ("overdue", "open",
// "done"); none when neither the note nor a task has a due date.
struct DueLine {
  QString text;
  QString state;
  bool operator==(const DueLine&) const = default;
};
std::optional<DueLine> dueLineOf(const MeetingNote& note, qint64 nowMicros);

// The instants of the record times a list meets: each local wall time is converted (through the
// C library's zone rules) once, not at every test and comparison nor again on the next rebuild.
// Its holder drops it when the system's time zone changes.
class DueInstants {
 public:
  qint64 micros(const RecordTime& time);
  QDateTime utc(const QDateTime& time);

 private:
  QHash<qint64, qint64> m_localMsecs;
};
// What the tile and the banner read of a note's due dates.
struct NoteDue {
  // The note or one of its tasks has a due date, open or not.
  bool any = false;
  // The earliest open one.
  std::optional<RecordTime> next;
  qint64 nextMicros = 0;
  bool overdue(qint64 nowMicros) const { return next && nextMicros < nowMicros; }
};
NoteDue noteDueOf(const MeetingNote& note, DueInstants& instants);
std::optional<DueLine> dueLineOf(const NoteDue& due, qint64 nowMicros);
// "· 3 offen" for open tasks; empty without.
QString openTasksText(const MeetingNote& note);
// The date of the skeleton "yMMMd" in the language, in local time (the zone given).
QString noteTileDate(const QDateTime& time, const QString& languageCode,
                     const QTimeZone& zone = QTimeZone::systemTimeZone());
// The notes a list shows: the archive view keeps only archived notes, the due filter only notes
// with an open due date ordered by it, hidden ones are left out.
QList<MeetingNote> visibleMeetingNotes(const QList<MeetingNote>& all, bool archiveView, bool dueFilter,
                                       const QSet<QString>& hidden);
// The same as places in `all`, with the notes' due dates as `dues` (one per note) read them.
QList<qsizetype> visibleMeetingNotePlaces(const QList<MeetingNote>& all, const QList<NoteDue>& dues, bool archiveView,
                                          bool dueFilter, const QSet<QString>& hidden);
// The menu's entries by the rights: "export_text", "export_md", "archive", "delete".
QStringList noteMenuEntries(bool canExport, bool canManage);
// A shared note: the title (or "Ohne Titel") and the text or Markdown of the body.
QString sharedNoteText(const QString& title, const QString& body, bool markdown);

class MeetingNotesOverviewController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  // Per channel: "key" (its room id), "name", "subtitle", "admin", "exportOn".
  Q_PROPERTY(diz::plugins::KeyedRowModel* channels READ channels CONSTANT)

 public:
  explicit MeetingNotesOverviewController(QObject* parent = nullptr);
  ~MeetingNotesOverviewController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool found() const { return m_found; }
  plugins::KeyedRowModel* channels() { return &m_channels; }

  Q_INVOKABLE QString text(const QString& german) const { return notesScreenText(german); }
  Q_INVOKABLE void reload();
  // Writes the opposite of the shown value; a refusal is shown in the snack bar.
  Q_INVOKABLE void toggleExport(const QString& roomId);

 signals:
  void changed();
  void exportWritten();

 private:
  QCoro::Task<void> runToggle(QString roomId, bool allowed);

  QString m_spaceId;
  bool m_found = false;
  plugins::KeyedRowModel m_channels;
  backend::LifetimeToken m_lifetime{"MeetingNotesOverviewController"};
};

class MeetingNotesListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString roomName READ roomName WRITE setRoomName NOTIFY changed)
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool archiveView READ archiveView WRITE setArchiveView NOTIFY changed)
  Q_PROPERTY(bool dueFilter READ dueFilter WRITE setDueFilter NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
  Q_PROPERTY(bool bannerOverdue READ bannerOverdue NOTIFY changed)
  // Per note: "key", "title", "subtitle", "dueText", "dueState", "openText", "templated".
  Q_PROPERTY(diz::plugins::KeyedRowModel* notes READ notes CONSTANT)
  // The chooser's rows: {"key" (empty for a free note), "name", "description"}.
  Q_PROPERTY(QVariantList templateRows READ templateRows CONSTANT)

 public:
  explicit MeetingNotesListController(QObject* parent = nullptr);
  ~MeetingNotesListController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString roomName() const { return m_roomName; }
  void setRoomName(const QString& roomName);
  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString title() const;
  bool archiveView() const { return m_archiveView; }
  void setArchiveView(bool on);
  bool dueFilter() const { return m_dueFilter; }
  void setDueFilter(bool on);
  bool canManage() const { return m_canManage; }
  QString bannerText() const { return m_bannerText; }
  bool bannerOverdue() const { return m_bannerOverdue; }
  plugins::KeyedRowModel* notes() { return &m_notes; }
  QVariantList templateRows() const;

  Q_INVOKABLE QString text(const QString& german) const { return notesScreenText(german); }
  Q_INVOKABLE void reload();
  // Creates a note of the type (empty: a free note) and asks to open it.
  Q_INVOKABLE void create(const QString& templateType);
  // Asks to open the note in the editor its type needs.
  Q_INVOKABLE void open(const QString& noteId);
  // The confirmed swipe actions: the note is hidden while the store works.
  Q_INVOKABLE void archive(const QString& noteId);
  Q_INVOKABLE void restore(const QString& noteId);
  Q_INVOKABLE void remove(const QString& noteId);

 signals:
  void changed();
  // `templated`: the note opens in the template editor.
  void openNote(const QString& noteId, bool templated);
  void actionDone();

 private:
  enum class Action { archive, restore, remove };
  QCoro::Task<void> runAction(QString noteId, Action action);
  QCoro::Task<void> runCreate(std::optional<QString> templateType);

  QString m_roomId;
  QString m_roomName;
  QString m_spaceId;
  bool m_archiveView = false;
  bool m_dueFilter = false;
  bool m_canManage = false;
  QString m_bannerText;
  bool m_bannerOverdue = false;
  QSet<QString> m_hidden;
  // The tiles' times as instants, kept while the system's time zone stays.
  DueInstants m_instants;
  QByteArray m_zoneId;
  plugins::KeyedRowModel m_notes;
  backend::LifetimeToken m_lifetime{"MeetingNotesListController"};
};

// Where the note screen's formatting toolbar lies and whether it is open. Docked in the column it
// is a tile "Formatierung" on a screen narrower than 600 px and a row from 600 px on; floating it
// lies over the top of the body with a header that opens and closes it. A screen of 600 px or
// more starts with it floating and open; the pin moves it between the two places; the editor
// taking the focus closes the docked one on a narrow screen.
class NoteToolbarController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
  Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
  Q_PROPERTY(bool floating READ floating NOTIFY changed)
  // "tile", "row" or "floating".
  Q_PROPERTY(QString form READ form NOTIFY changed)

 public:
  static constexpr qreal kWideFrom = 600;
  static bool isWide(qreal width) { return width >= kWideFrom; }

  explicit NoteToolbarController(QObject* parent = nullptr) : QObject(parent) {}

  qreal width() const { return m_width; }
  void setWidth(qreal width);
  bool expanded() const { return m_expanded; }
  void setExpanded(bool expanded);
  bool floating() const { return m_floating; }
  QString form() const;

  // After the first frame of a loaded note.
  Q_INVOKABLE void firstFrame();
  // The editor took the focus.
  Q_INVOKABLE void editorFocused();
  Q_INVOKABLE void togglePin();
  Q_INVOKABLE void toggleExpanded() { setExpanded(!m_expanded); }

 signals:
  void changed();

 private:
  qreal m_width = 0;
  bool m_expanded = false;
  bool m_floating = false;
};

// One note: the title, the body as one document or the template's sections each with its own,
// the save mark with its auto-save, the attachments, the menu and the shared text.
class MeetingNoteController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString noteId READ noteId WRITE setNoteId NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(bool editable READ editable NOTIFY changed)
  Q_PROPERTY(bool templated READ templated NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  // The stored body as delta JSON (the template's prepared one for a note without body).
  Q_PROPERTY(QString bodyDeltaJson READ bodyDeltaJson NOTIFY changed)
  // Per section: {"key", "title", "hint", "deltaJson"}.
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(QString mark READ mark NOTIFY markChanged)
  Q_PROPERTY(bool saved READ saved NOTIFY markChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY markChanged)
  Q_PROPERTY(QStringList menuEntries READ menuEntries NOTIFY changed)
  // Per attachment: {"eventId", "name", "image"}.
  Q_PROPERTY(QVariantList attachments READ attachments NOTIFY attachmentsChanged)
  // The wait after the last change before a save; 3 s.
  Q_PROPERTY(bool uploading READ uploading NOTIFY attachmentsChanged)
  Q_PROPERTY(int autoSaveDelay READ autoSaveDelay WRITE setAutoSaveDelay NOTIFY changed)
  Q_PROPERTY(int retryDelay READ retryDelay WRITE setRetryDelay NOTIFY changed)

 public:
  explicit MeetingNoteController(QObject* parent = nullptr);
  ~MeetingNoteController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString noteId() const { return m_noteId; }
  void setNoteId(const QString& noteId);
  bool loaded() const { return m_note.has_value(); }
  bool editable() const { return m_editable; }
  bool templated() const { return !m_sections.isEmpty(); }
  QString heading() const;
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QString bodyDeltaJson() const { return m_bodyDeltaJson; }
  QVariantList sections() const;
  QString mark() const { return saveMark(m_saving, m_saved); }
  bool saved() const { return m_saved; }
  bool saving() const { return m_saving; }
  QStringList menuEntries() const;
  Q_INVOKABLE bool hasMenuEntry(const QString& entry) const { return menuEntries().contains(entry); }
  QVariantList attachments() const;
  int autoSaveDelay() const { return m_autoSave.interval(); }
  void setAutoSaveDelay(int ms);
  bool uploading() const { return m_uploading; }
  int retryDelay() const { return m_retryDelay; }
  void setRetryDelay(int ms) { m_retryDelay = ms; }

  Q_INVOKABLE QString text(const QString& german) const { return notesScreenText(german); }
  // The editor's document of the body, or of a section by its key.
  Q_INVOKABLE void attachBody(diz::plugins::RichDocument* document);
  Q_INVOKABLE void attachSection(const QString& key, diz::plugins::RichDocument* document);
  // A change of the title or a document: the mark turns "●" and the save waits for the delay.
  Q_INVOKABLE void edited();
  Q_INVOKABLE void saveNow();
  // The shared note's text; `markdown` for the Markdown form.
  Q_INVOKABLE QString shareText(bool markdown) const;
  Q_INVOKABLE QString shareSubject() const;
  Q_INVOKABLE void archive();
  Q_INVOKABLE void remove();
  // The screen goes: an unsaved change is saved once more, unless the note was archived or
  // deleted.
  Q_INVOKABLE void leave();
  Q_INVOKABLE void reloadAttachments();
  // A picked image, scaled into 1600 x 1600 and saved as a JPEG of quality 85; a picked file as
  // it is. Nothing while an upload runs; a refusal is shown.
  Q_INVOKABLE void attachImage(const QUrl& file);
  Q_INVOKABLE void attachFile(const QUrl& file);
  // A chip's delete mark, after its question: the entry leaves the list, its message is redacted.
  Q_INVOKABLE void removeAttachment(const QString& eventId);
  // A tapped chip: its message fetched, its file downloaded into this run's private folder of
  // opened copies and opened with the system (a file that could run only after the question); a
  // failure is shown.
  Q_INVOKABLE void openAttachment(const QString& eventId);
  // How attachments open; unset: the account's media, this run's folder and the desktop.
  void setAttachmentOpening(std::optional<chatview::AttachmentOpening> opening) { m_opening = std::move(opening); }
  // The details button: a waiting change is saved first, then detailsReady.
  Q_INVOKABLE void openDetails();

 signals:
  void changed();
  void titleChanged();
  void markChanged();
  void attachmentsChanged();
  // The note was archived or deleted: the screen closes.
  void closed();
  void detailsReady();

 private:
  void load();
  void takeNote(const MeetingNote& note);
  QString currentBodyJson() const;
  QString currentTemplateData() const;
  QCoro::Task<void> runSave();
  QCoro::Task<void> runClose(bool deleting);
  QCoro::Task<void> runUpload(backend::OutgoingAttachment file, bool image);
  QCoro::Task<void> runRemoveAttachment(QString eventId);
  QCoro::Task<void> runOpenAttachment(QString eventId);

  QString m_roomId;
  QString m_noteId;
  std::optional<MeetingNote> m_note;
  std::optional<chatview::AttachmentOpening> m_opening;
  bool m_editable = false;
  QString m_title;
  QString m_bodyDeltaJson;
  struct Section {
    QString key;
    QString title;
    QString hint;
    QString deltaJson;
    QPointer<plugins::RichDocument> document;
  };
  QList<Section> m_sections;
  QPointer<plugins::RichDocument> m_body;
  bool m_saving = false;
  bool m_saved = true;
  bool m_closing = false;
  bool m_failureShown = false;
  bool m_detailsWaiting = false;
  bool m_uploading = false;
  // Every change counts; a save marks "saved" only when no change came while it ran.
  quint64 m_changes = 0;
  int m_retryDelay = 1500;
  bool m_retried = false;
  QTimer m_autoSave;
  backend::LifetimeToken m_lifetime{"MeetingNoteController"};
};

// A member's name: the display name, else the local part of a user id, else the id.
QString memberName(const QString& userId, const QString& displayName);
// "5.3.2025, 09:07" in local time.
QString formatHistoryTime(const RecordTime& time);
// The due date picker's days as "yyyy-MM-dd": 1 January of the previous year to 1 January five
// years ahead, starting at the due date or today.
struct DueDateRange {
  QString first;
  QString last;
  QString initial;
  bool operator==(const DueDateRange&) const = default;
};
DueDateRange dueDateRange(const QDate& today, const std::optional<RecordTime>& due);

// The panel beside a note's text: participants, due date, tasks and the history; every change is
// saved at once, a task's text with Enter or the next other change.
class MeetingNoteDetailsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString noteId READ noteId WRITE setNoteId NOTIFY changed)
  Q_PROPERTY(bool editable READ editable NOTIFY changed)
  // Per participant: {"userId", "name"}.
  Q_PROPERTY(QVariantList participants READ participants NOTIFY changed)
  Q_PROPERTY(bool dueSet READ dueSet NOTIFY changed)
  Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
  Q_PROPERTY(bool dueOverdue READ dueOverdue NOTIFY changed)
  Q_PROPERTY(bool dueCompleted READ dueCompleted NOTIFY changed)
  // Per task: {"id", "text", "done", "assignee", "dueText", "overdue"}.
  Q_PROPERTY(QVariantList tasks READ tasks NOTIFY changed)
  // Per entry, newest first: {"head", "lines"}.
  Q_PROPERTY(QVariantList history READ history NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

 public:
  explicit MeetingNoteDetailsController(QObject* parent = nullptr);
  ~MeetingNoteDetailsController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString noteId() const { return m_noteId; }
  void setNoteId(const QString& noteId);
  bool editable() const { return m_editable; }
  QVariantList participants() const;
  bool dueSet() const { return m_dueDate.has_value(); }
  QString dueText() const;
  bool dueOverdue() const;
  bool dueCompleted() const { return m_dueCompleted; }
  QVariantList tasks() const;
  QVariantList history() const;
  bool saving() const { return m_running > 0; }

  Q_INVOKABLE QString text(const QString& german) const;
  // The joined members not yet taking part, {"userId", "name"}.
  Q_INVOKABLE QVariantList candidates() const;
  // Every joined member, for the assignee sheet.
  Q_INVOKABLE QVariantList members() const;
  // The picker's days for the note's due date or a task's ("" for the note): the initial, the
  // first and the last.
  Q_INVOKABLE QStringList pickerRange(const QString& taskId) const;
  Q_INVOKABLE void addParticipant(const QString& userId);
  Q_INVOKABLE void removeParticipant(const QString& userId);
  Q_INVOKABLE void setDueDate(int year, int month, int day);
  Q_INVOKABLE void clearDueDate();
  Q_INVOKABLE void setDueCompleted(bool done);
  Q_INVOKABLE void addTask();
  Q_INVOKABLE void removeTask(const QString& taskId);
  Q_INVOKABLE void setTaskDone(const QString& taskId, bool done);
  // A keystroke: the text travels with the next save.
  Q_INVOKABLE void typeTaskText(const QString& taskId, const QString& text);
  // Enter in a task's field.
  Q_INVOKABLE void commitTaskText();
  // The empty text: nobody.
  Q_INVOKABLE void setTaskAssignee(const QString& taskId, const QString& userId);
  Q_INVOKABLE void setTaskDueDate(const QString& taskId, int year, int month, int day);

 signals:
  void changed();
  void savingChanged();
  void saved();

 private:
  void load();
  QCoro::Task<void> runLoadMembers();
  QString nameOf(const QString& userId) const;
  bool updateTask(const QString& taskId, const std::function<void(MeetingNoteTask&)>& change);
  void save();
  QCoro::Task<void> runSave(MeetingNoteChanges changes);

  QString m_roomId;
  QString m_noteId;
  bool m_loaded = false;
  bool m_editable = false;
  QStringList m_participants;
  std::optional<RecordTime> m_dueDate;
  bool m_dueCompleted = false;
  QList<MeetingNoteTask> m_tasks;
  QList<MeetingNoteHistoryEntry> m_history;
  int m_running = 0;
  backend::LifetimeToken m_lifetime{"MeetingNoteDetailsController"};
};

}  // namespace diz::notes
