#pragma once

// The personal tool "Notizen": the account's folders with their notes, then the notes outside any
// folder, over the account's PersonalNotesStore (PersonalNotesController). The list is one model
// of rows: a folder (collapsed at first), the notes of an expanded folder, the header "Start (kein
// Ordner)" and the top-level notes; a change of the store changes only the rows that differ.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/notes/personal/personal_note_records.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <optional>

namespace diz::notes {

class PersonalNotesStore;

// The six note colours by palette index (an index outside 0..5 counts as the nearest of 0 and 5)
// and the tint of a note's page and tile: that colour at 14 % opacity; none without an index.
QColor paletteColor(qint64 index);
std::optional<QColor> paletteTint(const std::optional<qint64>& index);
// The tile's second line: the body trimmed, every line break a blank.
QString notePreview(const QString& body);
// The name a folder dialog's answer sends: none for a blank one and for the current name.
std::optional<QString> folderNameToSend(const QString& typed, const std::optional<QString>& current);

// The rows of the list: per folder of `folders` (in their order) "f:" + id with its note count,
// then, when it is expanded, its notes; "header" only when top-level notes exist, then the
// top-level notes. A note whose folder is not among the folders is a top-level note. Notes are
// ordered by their last update, the newest first.
// Roles: "key", "kind" ("folder", "note", "header"), "itemId", "title", "subtitle", "count",
// "expanded", "colour", "tint", "inFolder", "templated".
QList<QVariantMap> personalNoteRows(const QList<NoteFolder>& folders, const QHash<QString, PersonalNote>& notes,
                                    const QSet<QString>& expanded);

// The notes' words for QML pieces that have no controller of their own.
class PersonalNoteWords : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString text(const QString& german);
};

class PersonalNotesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // Loaded without error, and neither a folder nor a note.
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)
  // The note kinds of the chooser: {"key" (empty for a free note), "name", "icon"}.
  Q_PROPERTY(QVariantList noteKinds READ noteKinds CONSTANT)

 public:
  explicit PersonalNotesController(QObject* parent = nullptr);
  ~PersonalNotesController() override;

  bool loading() const { return m_loading; }
  QString errorText() const { return m_error; }
  bool empty() const { return !m_loading && m_error.isEmpty() && m_rows.rowCountValue() == 0; }
  plugins::KeyedRowModel* rows() { return &m_rows; }
  QVariantList noteKinds() const;

  Q_INVOKABLE QString text(const QString& german) const;
  Q_INVOKABLE void load();
  Q_INVOKABLE void toggleFolder(const QString& folderId);
  // The move sheet's entries: "Start (kein Ordner)" (key "") first, then the folders by name.
  Q_INVOKABLE QVariantList moveTargets() const;
  // Opens a new note of the kind ("" for a free note) in the folder ("" for none).
  Q_INVOKABLE void createNote(const QString& kind, const QString& folderId);
  Q_INVOKABLE void openNote(const QString& noteId);
  // Sends the note's new version with the folder ("" clears it), also for its current folder.
  Q_INVOKABLE void moveNote(const QString& noteId, const QString& folderId);
  Q_INVOKABLE void deleteNote(const QString& noteId);
  Q_INVOKABLE void createFolder(const QString& name);
  Q_INVOKABLE void renameFolder(const QString& folderId, const QString& name);
  Q_INVOKABLE void deleteFolder(const QString& folderId);
  Q_INVOKABLE QString folderName(const QString& folderId) const;

  // The page a note opens on, with the properties it is opened with.
  struct NotePage {
    QString source;
    QVariantMap properties;
  };
  static NotePage pageOf(const PersonalNote& note, bool isNew);

 signals:
  void changed();
  // The store finished a write of the screen (also a refused one).
  void actionDone();

 private:
  QCoro::Task<void> runLoad();
  QCoro::Task<void> runAction(std::function<QCoro::Task<void>(std::shared_ptr<PersonalNotesStore>)> action);
  void redraw();
  void push(const NotePage& page);

  std::shared_ptr<PersonalNotesStore> m_store;
  bool m_loading = true;
  QString m_error;
  QSet<QString> m_expanded;
  plugins::KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"PersonalNotesController"};
};

}  // namespace diz::notes
