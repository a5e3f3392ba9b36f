#pragma once

// The five template types of notes ("meeting_protocol", "weekly_journal", "daily_review",
// "retrospective", "one_on_one"; none is a free note): their names, the prepared document a
// meeting note of a type starts with, the sections a template note keeps in its template data
// (section key → the section's delta as JSON text) and the text and Markdown exports of that
// data. Section titles, hints and export labels are fixed German texts in every language.

#include "plugins/framework/loaders/rich_text_delta.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace diz::notes {

// The tool's name, "DIZ Notes" in the current language.
QString labelMeetingNotes();
QString labelFreeNote();
// The name of one of the five keys in the current language; the empty text for anything else.
QString templateTypeName(const std::optional<QString>& templateType);
// As templateTypeName, with the tool's name for anything else.
QString templateTypeLabel(const std::optional<QString>& templateType);

// A fresh prepared document of the type; none for anything else.
std::optional<plugins::RichTextDelta> meetingNoteTemplateDocument(const std::optional<QString>& templateType);

struct TemplateSection {
  QString key;
  QString title;
  QString hint;

  bool operator==(const TemplateSection&) const = default;
};

// The sections of a type in display order; none for any other type.
QList<TemplateSection> templateSections(const std::optional<QString>& templateType);
// The export label of a section key; the key itself for one not in the table.
QString templateSectionExportLabels(const QString& key);

// A JSON object of texts in its order, a null value as the empty text; empty when the text is
// none, empty, no JSON object, or holds a value that is neither text nor null.
using TextMap = QList<std::pair<QString, QString>>;
TextMap decodeTextMap(const std::optional<QString>& text);

// Per section: the label, its plain text and an empty line; white space at both ends removed.
QString templateDataToText(const QString& templateData);
// Per section: "## " and the label, an empty line, its Markdown and an empty line.
QString templateDataToMarkdown(const QString& templateData);

}  // namespace diz::notes
