/*
 * Answers questions about a note's template type from fixed tables: its name, the document a
 * meeting note starts with, the sections of a template note, and the labels used when stored
 * sections are exported. The tables are separate and linked by the type key alone, so a new type
 * needs a row in kTypes, in documents() and in sections(), plus an export label for each new
 * section key. An unknown type is no error: the lookups give an empty result, or the tool's name
 * from templateTypeLabel. An export runs from decodeTextMap through the label lookup to the delta
 * conversion.
 */
#include "plugins/notes/templates/note_templates.h"

#include "backend/base/json.h"
#include "base/text.h"
#include "plugins/notes/rich_text/delta_text.h"
#include "ui/i18n.h"

#include <QHash>

namespace diz::notes {

namespace {

// The key is compared as Latin-1 and has to stay within that range; the name is UTF-16 and is what
// goes to the translation.
struct TypeRow {
  const char* key;
  const char16_t* name;
};

// The German names are the translation table's keys (notes_texts.cpp).
constexpr TypeRow kTypes[] = {
    {"meeting_protocol", u"Meeting-Protokoll"}, {"weekly_journal", u"Wochenjournal"}, {"daily_review", u"Daily Review"},
    {"retrospective", u"Retrospektive"},        {"one_on_one", u"1:1 Meeting"},
};

// Compares exactly, case included, so "Daily_Review" finds nothing. The pointer leads into the
// constexpr table and stays valid for the whole run; null stands for no type as well as an unknown
// one, and has to be tested before the name is read.
const TypeRow* rowOf(const std::optional<QString>& templateType) {
  if (!templateType) return nullptr;
  for (const TypeRow& row : kTypes) {
    if (*templateType == QLatin1String(row.key)) return &row;
  }
  return nullptr;
}

// A document line: a heading, a plain line or an empty line.
enum class Line { heading, text, empty };
// The text is null for Line::empty, and meetingNoteTemplateDocument does not read it there. Line
// breaks are not part of the text; that loop adds them.
struct DocumentLine {
  Line kind;
  const char16_t* text;
};

// Three column titles in one plain line, kept apart by tabs, not a table. The meeting protocol and
// the retrospective share it; the 1:1 document has its Action Items heading without it.
constexpr char16_t kActionLine[] = u"Wer?\tWas?\tBis wann?";

// Built on the first call and kept until the program ends, so an iterator into it stays valid
// after the call. Each document ends with an empty line, which leaves room to write under the last
// heading.
const QHash<QString, QList<DocumentLine>>& documents() {
  static const QHash<QString, QList<DocumentLine>> made = {
      {QStringLiteral("meeting_protocol"),
       {{Line::heading, u"Agenda"},
        {Line::text, u"Punkt 1"},
        {Line::text, u"Punkt 2"},
        {Line::empty, nullptr},
        {Line::heading, u"Teilnehmer"},
        {Line::empty, nullptr},
        {Line::heading, u"Diskussion"},
        {Line::empty, nullptr},
        {Line::heading, u"Beschlüsse"},
        {Line::empty, nullptr},
        {Line::heading, u"Action Items"},
        {Line::text, kActionLine},
        {Line::empty, nullptr},
        {Line::heading, u"Nächster Termin"},
        {Line::empty, nullptr}}},
      {QStringLiteral("weekly_journal"),
       {{Line::heading, u"Highlights der Woche"},
        {Line::empty, nullptr},
        {Line::heading, u"Herausforderungen"},
        {Line::empty, nullptr},
        {Line::heading, u"Gelernt"},
        {Line::empty, nullptr},
        {Line::heading, u"Prioritäten nächste Woche"},
        {Line::empty, nullptr},
        {Line::heading, u"Stimmung"},
        {Line::empty, nullptr}}},
      {QStringLiteral("daily_review"),
       {{Line::heading, u"Heute geschafft"},
        {Line::empty, nullptr},
        {Line::heading, u"Blocker / Hindernisse"},
        {Line::empty, nullptr},
        {Line::heading, u"Morgen geplant"},
        {Line::empty, nullptr},
        {Line::heading, u"Notizen"},
        {Line::empty, nullptr}}},
      {QStringLiteral("retrospective"),
       {{Line::heading, u"Was lief gut? 👍"},
        {Line::empty, nullptr},
        {Line::heading, u"Was kann verbessert werden? 🔧"},
        {Line::empty, nullptr},
        {Line::heading, u"Was haben wir gelernt? 💡"},
        {Line::empty, nullptr},
        {Line::heading, u"Action Items ✅"},
        {Line::text, kActionLine},
        {Line::empty, nullptr},
        {Line::heading, u"Stimmungsbild"},
        {Line::empty, nullptr}}},
      {QStringLiteral("one_on_one"),
       {{Line::heading, u"Check-in 👋"},
        {Line::text, u"Wie geht es dir? Was beschäftigt dich gerade?"},
        {Line::empty, nullptr},
        {Line::heading, u"Themen des Gesprächs"},
        {Line::empty, nullptr},
        {Line::heading, u"Feedback"},
        {Line::empty, nullptr},
        {Line::heading, u"Entwicklung & Ziele"},
        {Line::empty, nullptr},
        {Line::heading, u"Action Items"},
        {Line::empty, nullptr},
        {Line::heading, u"Nächstes Gespräch"},
        {Line::empty, nullptr}}},
  };
  return made;
}

QString text16(const char16_t* text) { return QString::fromUtf16(text); }

// Keys are unique within a type, not across types: learnings and mood occur in the weekly journal
// and the retrospective, actions in the retrospective and the 1:1 meeting, each time under a
// different title. A title can be reworded alone, but a changed key no longer matches template
// data stored under the old one, nor its row in exportLabels().
const QHash<QString, QList<TemplateSection>>& sections() {
  const auto row = [](const char16_t* key, const char16_t* title, const char16_t* hint) {
    return TemplateSection{text16(key), text16(title), text16(hint)};
  };
  static const QHash<QString, QList<TemplateSection>> made = {
      {QStringLiteral("meeting_protocol"),
       {row(u"agenda", u"Agenda / Tagesordnung", u"Geplante Themen…"),
        row(u"decisions", u"Beschlüsse", u"Getroffene Entscheidungen…"),
        row(u"tasks", u"Aufgaben & Verantwortliche", u"Aufgaben mit Verantwortlichen und Fälligkeitsdatum…"),
        row(u"next_steps", u"Nächste Schritte", u"Nächste Schritte und Folgetermine…")}},
      {QStringLiteral("weekly_journal"),
       {row(u"highlights", u"Highlights der Woche", u"Was lief besonders gut?…"),
        row(u"challenges", u"Herausforderungen", u"Was war schwierig?…"),
        row(u"learnings", u"Gelernt", u"Neue Erkenntnisse…"),
        row(u"next_week", u"Prioritäten nächste Woche", u"Was steht an?…"),
        row(u"mood", u"Stimmung", u"Wie war die Woche insgesamt?…")}},
      {QStringLiteral("daily_review"),
       {row(u"done", u"Heute geschafft", u"Was wurde erledigt?…"),
        row(u"blockers", u"Blocker / Hindernisse", u"Was hat aufgehalten?…"),
        row(u"tomorrow", u"Morgen geplant", u"Was steht morgen an?…"), row(u"notes", u"Notizen", u"Sonstiges…")}},
      {QStringLiteral("retrospective"),
       {row(u"good", u"Was lief gut? 👍", u"Positive Punkte…"),
        row(u"improve", u"Was kann verbessert werden? 🔧", u"Verbesserungsvorschläge…"),
        row(u"learnings", u"Was haben wir gelernt? 💡", u"Neue Erkenntnisse…"),
        row(u"actions", u"Action Items ✅", u"Wer? Was? Bis wann?…"),
        row(u"mood", u"Stimmungsbild", u"Wie fühlt sich das Team?…")}},
      {QStringLiteral("one_on_one"),
       {row(u"checkin", u"Check-in 👋", u"Wie geht es dir? Was beschäftigt dich?…"),
        row(u"topics", u"Themen des Gesprächs", u"Besprechungspunkte…"),
        row(u"feedback", u"Feedback", u"Rückmeldungen…"),
        row(u"goals", u"Entwicklung & Ziele", u"Fortschritte und nächste Ziele…"),
        row(u"actions", u"Action Items", u"Vereinbarte Aufgaben…"),
        row(u"next_meeting", u"Nächstes Gespräch", u"Termin und Themen…")}},
  };
  return made;
}

// One flat table for all types, because the export gets the template data without its type. A key
// used by two types therefore has one label for both: mood covers both titles, and the learnings
// of a retrospective come out as "Gelernt", not under their section title.
const QHash<QString, QString>& exportLabels() {
  static const QHash<QString, QString> made = {
      {QStringLiteral("agenda"), QStringLiteral("Agenda / Tagesordnung")},
      {QStringLiteral("decisions"), QStringLiteral("Beschlüsse")},
      {QStringLiteral("tasks"), QStringLiteral("Aufgaben & Verantwortliche")},
      {QStringLiteral("next_steps"), QStringLiteral("Nächste Schritte")},
      {QStringLiteral("highlights"), QStringLiteral("Highlights der Woche")},
      {QStringLiteral("challenges"), QStringLiteral("Herausforderungen")},
      {QStringLiteral("learnings"), QStringLiteral("Gelernt")},
      {QStringLiteral("next_week"), QStringLiteral("Prioritäten nächste Woche")},
      {QStringLiteral("mood"), QStringLiteral("Stimmung / Stimmungsbild")},
      {QStringLiteral("done"), QStringLiteral("Heute geschafft")},
      {QStringLiteral("blockers"), QStringLiteral("Blocker / Hindernisse")},
      {QStringLiteral("tomorrow"), QStringLiteral("Morgen geplant")},
      {QStringLiteral("notes"), QStringLiteral("Notizen")},
      {QStringLiteral("good"), QStringLiteral("Was lief gut?")},
      {QStringLiteral("improve"), QStringLiteral("Was kann verbessert werden?")},
      {QStringLiteral("actions"), QStringLiteral("Action Items")},
      {QStringLiteral("checkin"), QStringLiteral("Check-in")},
      {QStringLiteral("topics"), QStringLiteral("Themen des Gesprächs")},
      {QStringLiteral("feedback"), QStringLiteral("Feedback")},
      {QStringLiteral("goals"), QStringLiteral("Entwicklung & Ziele")},
      {QStringLiteral("next_meeting"), QStringLiteral("Nächstes Gespräch")},
  };
  return made;
}

enum class Export { text, markdown };

// Sections come in the order decodeTextMap gives them, not in the type's display order, which is
// not known here. Data that cannot be decoded gives the empty text, since the loop then has
// nothing to run over. For one section "done" the text form is "Heute geschafft", a line break and
// the plain text; the Markdown form is "## Heute geschafft", an empty line and the Markdown.
QString exportOf(const QString& templateData, Export form) {
  QString out;
  for (const auto& [key, value] : decodeTextMap(templateData)) {
    // The label is written even for a section without text, since the value is not tested.
    const QString label = templateSectionExportLabels(key);
    if (form == Export::text) {
      out += label + QLatin1Char('\n') + deltaToPlainText(value) + QStringLiteral("\n\n");
    } else {
      out += QStringLiteral("## ") + label + QStringLiteral("\n\n") + deltaToMarkdown(value) + QStringLiteral("\n\n");
    }
  }
  // Each section adds two line breaks behind it, the last one too; trimming drops that tail and
  // leaves the empty lines between sections.
  return out.trimmed();
}

}  // namespace

// Translated on each call and not kept, so the name follows a change of language.
QString labelMeetingNotes() { return ui::I18n::translate(QStringLiteral("DIZ Notes")); }

QString labelFreeNote() { return ui::I18n::translate(QStringLiteral("Freie Notiz")); }

QString templateTypeName(const std::optional<QString>& templateType) {
  const TypeRow* row = rowOf(templateType);
  return row ? ui::I18n::translate(text16(row->name)) : QString();
}

QString templateTypeLabel(const std::optional<QString>& templateType) {
  return rowOf(templateType) ? templateTypeName(templateType) : labelMeetingNotes();
}

// Makes one operation per line: daily_review has four headings and four empty lines, so it gives
// eight, the first with the insert "Heute geschafft\n" and header 2. The delta is built anew on
// each call, so a caller can change it without altering the table or the next note.
std::optional<plugins::RichTextDelta> meetingNoteTemplateDocument(const std::optional<QString>& templateType) {
  if (!templateType) return std::nullopt;
  const auto found = documents().constFind(*templateType);
  if (found == documents().constEnd()) return std::nullopt;
  plugins::RichTextDelta delta;
  for (const DocumentLine& line : *found) {
    Json operation = Json::object();
    switch (line.kind) {
      case Line::heading:
        // The line break has to be in the insert: a header is a format of the whole line, and a
        // delta carries it on the line's break.
        operation["insert"] = toStdString(text16(line.text) + QLatin1Char('\n'));
        // A list of pairs that start with a string becomes a JSON object, so this is {"header": 2}
        // and not an array.
        operation["attributes"] = Json{{"header", 2}};
        break;
      case Line::text: operation["insert"] = toStdString(text16(line.text) + QLatin1Char('\n')); break;
      case Line::empty: operation["insert"] = "\n"; break;
    }
    delta.append(std::move(operation));
  }
  return delta;
}

QList<TemplateSection> templateSections(const std::optional<QString>& templateType) {
  if (!templateType) return {};
  // An unknown type gives an empty list here, and the lookup adds no entry to the shared table.
  return sections().value(*templateType);
}

// The fallback keeps a section with an unknown key in the export, under its raw key, instead of
// dropping its text.
QString templateSectionExportLabels(const QString& key) { return exportLabels().value(key, key); }

// All or nothing: {"done": "a", "notes": 3} gives an empty list, not the one usable entry. A
// caller cannot tell such data from "{}".
TextMap decodeTextMap(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return {};
  // With exceptions turned off, a syntax error comes back as a discarded value, which is why the
  // next line tests for it before the entries are read.
  const Json decoded = Json::parse(toStdString(*text), nullptr, false);
  if (decoded.is_discarded() || !decoded.is_object()) return {};
  TextMap map;
  for (auto it = decoded.begin(); it != decoded.end(); ++it) {
    if (it->is_null()) {
      map.append({toQString(it.key()), QString()});
    } else if (it->is_string()) {
      map.append({toQString(it.key()), toQString(it->get<std::string>())});
    } else {
      return {};
    }
  }
  return map;
}

QString templateDataToText(const QString& templateData) { return exportOf(templateData, Export::text); }

QString templateDataToMarkdown(const QString& templateData) { return exportOf(templateData, Export::markdown); }

}  // namespace diz::notes
