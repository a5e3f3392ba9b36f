#pragma once

// The page of a template note (PersonalTemplateEditorController): the title and one plain text
// per section of the note's template. Going back saves; a save that fails keeps the page open
// with everything typed, so a text the room refuses as too large can be shortened.

#include "backend/base/lifetime_token.h"
#include "plugins/notes/personal/personal_note_records.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace diz::notes {

class PersonalNotesStore;

struct PersonalTemplateSection {
  QString key;
  QString label;
  bool operator==(const PersonalTemplateSection&) const = default;
};
// The sections of a personal template note's type in display order; none for any other type.
QList<PersonalTemplateSection> personalTemplateSections(const std::optional<QString>& templateType);
// The template type's name (templateTypeName).
QString personalTemplateLabel(const std::optional<QString>& templateType);
// The note's template data: per section key its text; missing, empty or malformed gives none,
// a value that is no text counts in its text form, null as the empty text.
QList<std::pair<QString, QString>> decodeTemplateData(const std::optional<QString>& templateData);

// The section texts by key, in the sections' order.
using SectionTexts = QList<std::pair<QString, QString>>;
// The JSON object of the sections whose text is not blank, texts as typed; "{}" when all are.
QString sectionsJson(const QList<PersonalTemplateSection>& sections, const SectionTexts& texts);
// Per section whose text is not blank: its label, a line break and the trimmed text; the pieces
// joined by an empty line.
QString sectionsText(const QList<PersonalTemplateSection>& sections, const SectionTexts& texts);
// The snack of a failed save: the size message for a refusal as too large, else "Fehler".
QString templateSaveFailureText(const std::exception_ptr& error);

class PersonalTemplateEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString noteId READ noteId WRITE setNoteId NOTIFY changed)
  Q_PROPERTY(bool isNew READ isNew WRITE setIsNew NOTIFY changed)
  Q_PROPERTY(QString templateType READ templateType WRITE setTemplateType NOTIFY changed)
  Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  // Per section: {"key", "label", "text"}.
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

 public:
  explicit PersonalTemplateEditorController(QObject* parent = nullptr);
  ~PersonalTemplateEditorController() override;

  QString noteId() const { return m_note.id; }
  void setNoteId(const QString& noteId);
  bool isNew() const { return m_isNew; }
  void setIsNew(bool isNew);
  QString templateType() const { return m_note.templateType.value_or(QString()); }
  void setTemplateType(const QString& templateType);
  QString folderId() const { return m_note.folderId.value_or(QString()); }
  void setFolderId(const QString& folderId);
  QString heading() const { return personalTemplateLabel(m_note.templateType); }
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QVariantList sections() const;
  bool saving() const { return m_saving; }

  Q_INVOKABLE QString text(const QString& german) const;
  // Takes the note once its page has set the inputs.
  Q_INVOKABLE void start() { load(); }
  Q_INVOKABLE void setSectionText(const QString& key, const QString& text);
  // Going back: nothing while a save runs; closes at once without a needed save, else after a
  // save that succeeded (closeRequested).
  Q_INVOKABLE void onBack();

  bool hasChanges() const;
  bool isEmpty() const;
  QString currentSectionsJson() const { return sectionsJson(m_sections, m_texts); }
  QString currentSectionsText() const { return sectionsText(m_sections, m_texts); }

 signals:
  void changed();
  void titleChanged();
  void savingChanged();
  void closeRequested();

 private:
  void load();
  QCoro::Task<void> runBack();
  // Whether the note is stored now.
  QCoro::Task<bool> save();

  std::shared_ptr<PersonalNotesStore> m_store;
  PersonalNote m_note;
  bool m_isNew = false;
  bool m_loaded = false;
  bool m_stored = false;
  bool m_saving = false;
  bool m_closed = false;
  QString m_title;
  QList<PersonalTemplateSection> m_sections;
  SectionTexts m_texts;
  QString m_lastTitle;
  QString m_lastSections;
  backend::LifetimeToken m_lifetime{"PersonalTemplateEditorController"};
};

}  // namespace diz::notes
