#pragma once

// The page of a free personal note (PersonalNoteEditorController): the title, one rich text, a
// background colour and the attachments. It saves when the page is left, without a save button;
// a save the room refused keeps title and text as the note's draft, which the next opening of the
// note offers again. A colour is saved when it is chosen, an attachment first stores a new note.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/views/rich_text_item.h"
#include "plugins/notes/personal/personal_note_records.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

namespace diz::notes {

class PersonalNotesStore;

// The delta JSON the editor opens with: the note's delta when it reads as a list (font and size
// left out), else the body as one line, else empty (an empty document).
QString noteDocumentOf(const PersonalNote& note);
// The colour after a tap on a palette circle: the circle's index, none for the current one.
std::optional<qint64> colourAfterTap(const std::optional<qint64>& current, qint64 tapped);

// What leaving the page does with what it shows.
struct NoteEditorState {
  QString title;  // trimmed
  QString body;   // the document's plain text, trimmed
  QString delta;
  QString lastTitle;
  QString lastDelta;
  // A colour chosen whose save failed: it goes with the next save.
  bool colourPending = false;
  bool stored = false;
  int attachments = 0;
};
bool noteHasChanges(const NoteEditorState& state);
bool noteIsEmpty(const NoteEditorState& state);
// Whether leaving saves: a change, and a note that is stored or not empty.
bool noteSavesOnLeave(const NoteEditorState& state);

class PersonalNoteEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString noteId READ noteId WRITE setNoteId NOTIFY changed)
  Q_PROPERTY(bool isNew READ isNew WRITE setIsNew NOTIFY changed)
  Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY changed)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  // The palette index, -1 without colour; the colour and the page's tint ("" without).
  Q_PROPERTY(int colourIndex READ colourIndex NOTIFY colourChanged)
  Q_PROPERTY(QString colour READ colour NOTIFY colourChanged)
  Q_PROPERTY(QString tint READ tint NOTIFY colourChanged)
  // The six palette colours for the picker.
  Q_PROPERTY(QStringList palette READ palette CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(bool stored READ stored NOTIFY changed)
  // Per attachment, oldest first: "key" (its event id), "image", "name".
  Q_PROPERTY(diz::plugins::KeyedRowModel* attachments READ attachments CONSTANT)

 public:
  explicit PersonalNoteEditorController(QObject* parent = nullptr);
  ~PersonalNoteEditorController() override;

  QString noteId() const { return m_note.id; }
  void setNoteId(const QString& noteId);
  bool isNew() const { return m_isNew; }
  void setIsNew(bool isNew);
  QString folderId() const { return m_note.folderId.value_or(QString()); }
  void setFolderId(const QString& folderId);
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  int colourIndex() const { return m_colour ? static_cast<int>(*m_colour) : -1; }
  QString colour() const;
  QString tint() const;
  QStringList palette() const;
  bool busy() const { return m_busy; }
  bool stored() const { return m_stored; }
  plugins::KeyedRowModel* attachments() { return &m_attachments; }

  Q_INVOKABLE QString text(const QString& german) const;
  // The editor's document: the note's text goes in, the font filter starts and a draft of the
  // note is offered.
  Q_INVOKABLE void attachBody(diz::plugins::RichDocument* document);
  // A palette circle tapped (its index), or "Keine" (-1).
  Q_INVOKABLE void chooseColour(int index);
  // A picked image, scaled into 1600 x 1600 and sent as a JPEG of quality 85; a picked file as
  // it is. Nothing while busy.
  Q_INVOKABLE void attachImage(const QUrl& file);
  Q_INVOKABLE void attachFile(const QUrl& file);
  Q_INVOKABLE void openFileAttachment(const QString& eventId);
  Q_INVOKABLE void deleteAttachment(const QString& eventId);
  // The page has gone: the note is saved, or its draft kept when the save fails.
  Q_INVOKABLE void leave();

  NoteEditorState state() const;

 signals:
  void changed();
  void titleChanged();
  void colourChanged();
  void busyChanged();
  // The draft was put into the page.
  void draftRestored();
  // The save after leaving ended (saved or not, the draft written or removed).
  void leaveDone();

 private:
  void load();
  void refreshAttachments();
  void takeDocument();
  QCoro::Task<void> runRestoreDraft(QPointer<plugins::RichDocument> document);
  QCoro::Task<void> runColourSave(std::optional<qint64> colour);
  QCoro::Task<void> runLeave(std::shared_ptr<PersonalNotesStore> store, NoteEditorState state);
  // Stores a new note as leaving would; nothing for a stored one.
  QCoro::Task<void> ensureSaved();
  QCoro::Task<void> runAttach(QString fileName, QByteArray bytes, QString mimeType, bool image);
  QCoro::Task<void> runOpen(QString eventId);
  QCoro::Task<void> runDeleteAttachment(QString eventId);
  PersonalNote baseNote() const;
  void setBusy(bool busy);

  std::shared_ptr<PersonalNotesStore> m_store;
  PersonalNote m_note;
  bool m_isNew = false;
  bool m_loaded = false;
  bool m_stored = false;
  bool m_left = false;
  bool m_restoring = false;
  QString m_title;
  QString m_lastTitle;
  QString m_lastDelta;
  QString m_delta;
  QString m_body;
  std::optional<qint64> m_colour;
  bool m_colourPending = false;
  bool m_busy = false;
  QPointer<plugins::RichDocument> m_document;
  QMetaObject::Connection m_fontFilter;
  plugins::KeyedRowModel m_attachments;
  backend::LifetimeToken m_lifetime{"PersonalNoteEditorController"};
};

}  // namespace diz::notes
