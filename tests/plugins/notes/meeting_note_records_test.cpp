// The meeting note record without a room: its read rules and JSON form byte for byte, the
// history texts a save writes, the due state; the template types with their prepared documents,
// sections and exports; the plain-text and Markdown forms of a stored delta.

#include "plugins/notes/meeting/meeting_note_records.h"
#include "plugins/notes/meeting/meeting_note_store.h"
#include "plugins/notes/notes_texts.h"
#include "plugins/notes/rich_text/delta_text.h"
#include "plugins/notes/templates/note_templates.h"

#include "base/text.h"
#include "language_scope.h"
#include "ui/translation_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diz::notes::records_test {
namespace {

// The expected texts hold umlauts, low quotation marks and emoji, so literals must be read as
// UTF-8. An empty literal gives an empty text, which Qt compares as equal to a null QString;
// several checks below compare against QString() and rely on this.
QString s(const char* text) { return QString::fromUtf8(text); }

// A fixed reading moment, local time.
const RecordTime kNow = RecordTime::fromMicrosLocal(1'700'000'000'123'456);

// Formats kNow with the program's own formatter instead of a literal, because kNow is local time
// and its written form follows the zone of the machine running the tests.
std::string nowText() { return plugins::recordTimeText(kNow).toStdString(); }

// Dereferences the parse result without a check, so the literal must be a valid time. With a
// trailing "Z" or an offset it names one instant; without either it stays a local time and its
// instant depends on the machine's zone.
RecordTime at(const char* text) { return *plugins::parseRecordTime(s(text)); }

// One stored JSON text and what reading it and writing it back must give. The odd keys are
// compared as a vector, so the order in which they are told counts as well as their names.
struct ReadCase {
  const char* name;
  const char* stored;
  // The record written back; "@NOW@" stands for the reading moment.
  const char* written;
  // The keys told as holding a wrong type.
  std::vector<std::string> odd;
};

// Replaces the markers one by one, searching from the start again after each; 5 is the length of
// the marker. The loop ends because the inserted time does not contain the marker. kEmptyWritten
// holds two of them, for the two timestamps.
std::string withNow(std::string text) {
  for (std::size_t at = text.find("@NOW@"); at != std::string::npos; at = text.find("@NOW@")) {
    text.replace(at, 5, nowText());
  }
  return text;
}

// The written form of a note in which nothing usable was stored. An unset due date leaves its key
// out entirely, while the unset delta, template type, template data and creator are written as
// null. Both timestamps take the reading moment.
constexpr char kEmptyWritten[] =
    R"({"title":"","noteDeltaJson":null,"templateType":null,"templateData":null,"participants":[],)"
    R"("dueCompleted":false,"tasks":[],"history":[],"attachments":[],"archived":false,)"
    R"("createdAt":"@NOW@","updatedAt":"@NOW@","createdBy":null})";

// Sends each case through fromJson and toJson and compares the dumped text, so key order, null
// against absent, and the number of fraction digits are all part of what is checked.
TEST(MeetingNoteRecord, ReadRulesAndTheJsonWrittenBack) {
  // Null reads like a missing key and is not told. A due date or flag of the wrong type also falls
  // back silently, while the other keys with a wrong type are reported. Inside lists an odd
  // element is dropped and the rest kept, except that history texts are converted: 1, "x" and null
  // become "1", "x" and "null". A time with an offset is written in UTC: "10:00:00+02:00" becomes
  // "08:00:00.000Z". A time without a zone stays without one, and gains ".000".
  const std::vector<ReadCase> cases = {
      {"missing keys", "{}", kEmptyWritten, {}},
      {"null everywhere",
       R"({"title":null,"noteDeltaJson":null,"templateType":null,"templateData":null,"participants":null,)"
       R"("dueDate":null,"dueCompleted":null,"tasks":null,"history":null,"attachments":null,"archived":null,)"
       R"("createdAt":null,"updatedAt":null,"createdBy":null})",
       kEmptyWritten,
       {}},
      {"a number as due date, texts as flags",
       R"({"dueDate":20250305,"dueCompleted":"true","archived":"true"})",
       kEmptyWritten,
       {}},
      {"a malformed due date", R"({"dueDate":"morgen"})", kEmptyWritten, {}},
      {"wrong types take their defaults",
       R"({"title":5,"noteDeltaJson":[],"templateType":1,"templateData":{},"participants":"@a:x",)"
       R"("tasks":{},"history":"x","attachments":3,"createdBy":7})",
       kEmptyWritten,
       {"title", "noteDeltaJson", "templateType", "templateData", "participants", "tasks", "history", "attachments",
        "createdBy"}},
      {"odd elements are skipped",
       R"({"participants":["@a:x",3,"@b:x"],"tasks":[1,{"id":"t1"}],"history":[[],{"entries":[1,"x",null]}],)"
       R"("attachments":["$e",{"event_id":"$f","name":"a.pdf","msgtype":"m.file","size":3}]})",
       R"({"title":"","noteDeltaJson":null,"templateType":null,"templateData":null,"participants":["@a:x","@b:x"],)"
       R"("dueCompleted":false,"tasks":[{"id":"t1","text":"","done":false}],)"
       R"("history":[{"at":"@NOW@","entries":["1","x","null"]}],)"
       R"("attachments":[{"event_id":"$f","name":"a.pdf","msgtype":"m.file","size":3}],"archived":false,)"
       R"("createdAt":"@NOW@","updatedAt":"@NOW@","createdBy":null})",
       {"participants", "tasks", "history", "attachments"}},
      {"a full note keeps its zones and microseconds",
       R"({"title":"Plan","noteDeltaJson":"[{\"insert\":\"x\\n\"}]","templateType":"retrospective",)"
       R"("templateData":"{}","participants":["@a:x"],"dueDate":"2025-03-05T00:00:00",)"
       R"("dueCompleted":true,"tasks":[{"id":"t","text":"Saal","assignee":"@a:x",)"
       R"("dueDate":"2025-03-04T10:00:00+02:00","done":true}],)"
       R"("history":[{"at":"2024-05-03T09:15:00.000Z","by":"@a:x","entries":["Notiz angelegt"]}],)"
       R"("attachments":[],"archived":true,"createdAt":"2024-05-03T09:15:00.123456Z",)"
       R"("updatedAt":"2024-05-03T11:15:00.5+02:00","createdBy":"@a:x"})",
       R"({"title":"Plan","noteDeltaJson":"[{\"insert\":\"x\\n\"}]","templateType":"retrospective",)"
       R"("templateData":"{}","participants":["@a:x"],"dueDate":"2025-03-05T00:00:00.000",)"
       R"("dueCompleted":true,"tasks":[{"id":"t","text":"Saal","assignee":"@a:x",)"
       R"("dueDate":"2025-03-04T08:00:00.000Z","done":true}],)"
       R"("history":[{"at":"2024-05-03T09:15:00.000Z","by":"@a:x","entries":["Notiz angelegt"]}],)"
       R"("attachments":[],"archived":true,"createdAt":"2024-05-03T09:15:00.123456Z",)"
       R"("updatedAt":"2024-05-03T09:15:00.500Z","createdBy":"@a:x"})",
       {}},
  };
  for (const ReadCase& c : cases) {
    std::vector<std::string> told;
    // Captures the list by reference, so the callback may be used only while this loop pass lasts;
    // it is handed to fromJson, and the list is compared after that call.
    const OddValue odd = [&told](const QString& key) { told.push_back(key.toStdString()); };
    const MeetingNote note = MeetingNote::fromJson(s("n1"), Json::parse(c.stored), kNow, odd);
    // The id comes from the argument and not from the JSON: no case stores one, and the written
    // record does not contain it. In a room it is the state key.
    EXPECT_EQ(note.id, s("n1")) << c.name;
    EXPECT_EQ(note.toJson().dump(), withNow(c.written)) << c.name;
    EXPECT_EQ(told, c.odd) << c.name;
  }
  // A note read without "createdAt" is written back in local time, without "Z".
  const MeetingNote undated = MeetingNote::fromJson(s("n"), Json::object(), kNow);
  // A UTC time here would write a "Z" and change the stored form, even though it named the same
  // instant.
  EXPECT_EQ(undated.createdAt.time.timeSpec(), Qt::LocalTime);
  EXPECT_FALSE(undated.toJson().at("createdAt").get<std::string>().ends_with('Z'));
}

// The parts of a record by themselves. Unset optional fields leave their key out, and a field set
// later appears at its fixed place: "assignee" and "dueDate" go between "text" and "done", not at
// the end.
TEST(MeetingNoteRecord, TasksHistoryEntriesAndAttachmentEntriesByteForByte) {
  MeetingNoteTask task;
  task.id = s("t1");
  task.text = s("Saal buchen");
  EXPECT_EQ(task.toJson().dump(), R"({"id":"t1","text":"Saal buchen","done":false})");
  task.assignee = s("@b:x");
  task.dueDate = at("2025-03-05T00:00:00Z");
  task.done = true;
  EXPECT_EQ(task.toJson().dump(),
            R"({"id":"t1","text":"Saal buchen","assignee":"@b:x","dueDate":"2025-03-05T00:00:00.000Z","done":true})");
  // Reading back what was written must give an equal task, including the due date, whose three
  // fraction digits were added by the writing.
  EXPECT_EQ(MeetingNoteTask::fromJson(task.toJson()), task);

  MeetingNoteHistoryEntry entry;
  // One microsecond past the full second needs six fraction digits; a time of whole milliseconds
  // is written with three, as the task's due date above shows.
  entry.at = at("2024-05-03T09:15:00.000001Z");
  entry.entries = QStringList{s("Inhalt bearbeitet")};
  EXPECT_EQ(entry.toJson().dump(), R"({"at":"2024-05-03T09:15:00.000001Z","entries":["Inhalt bearbeitet"]})");
  // Set only after the first dump, so that an entry without an author is covered too: it has no
  // "by" key at all, and with an author the key goes between "at" and "entries".
  entry.by = s("@a:x");
  EXPECT_EQ(entry.toJson().dump(),
            R"({"at":"2024-05-03T09:15:00.000001Z","by":"@a:x","entries":["Inhalt bearbeitet"]})");
  EXPECT_EQ(MeetingNoteHistoryEntry::fromJson(entry.toJson(), kNow), entry);

  // The flag alone decides between m.file and m.image in these entries. No size is written,
  // although an entry read from the state may carry one and keeps it, as the read cases above
  // show.
  EXPECT_EQ(meetingNoteAttachmentEntry(s("$e"), s("plan.pdf"), false).dump(),
            R"({"event_id":"$e","name":"plan.pdf","msgtype":"m.file"})");
  EXPECT_EQ(meetingNoteAttachmentEntry(s("$e"), s("foto.png"), true).dump(),
            R"({"event_id":"$e","name":"foto.png","msgtype":"m.image"})");
  // An event id of the wrong type counts as absent; the number is not turned into the text "5".
  EXPECT_EQ(attachmentEventId(Json{{"event_id", 5}}), std::nullopt);
}

// Leaves assignee and due date unset, so two tasks made with the same arguments are equal. Cases
// that need a date set it on the returned copy.
MeetingNoteTask taskOf(const char* id, const char* text, bool done = false) {
  MeetingNoteTask task;
  task.id = s(id);
  task.text = s(text);
  task.done = done;
  return task;
}

// A stored note, the changes asked for, and the history texts expected from the pair. The function
// fills both sides, since a text depends on the difference and not on the change alone.
struct HistoryCase {
  const char* name;
  std::function<void(MeetingNote& stored, MeetingNoteChanges& changes)> setUp;
  QStringList texts;
};

// A change field left unset means "not touched", a set one is compared with the stored value, and
// equal values mostly give no text. The texts open with a low quotation mark and close with a
// plain double quote; saved histories hold this exact form.
TEST(MeetingNoteHistory, TheTextsOfASave) {
  const QStringList none;
  const std::vector<HistoryCase> cases = {
      {"title from empty",
       [](MeetingNote&, MeetingNoteChanges& c) { c.title = s("Plan"); },
       {s("Titel: „—\" → „Plan\"")}},
      {"title to empty",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.title = s("Plan");
         // A set but empty title is a real change to empty, unlike a field left unset. The empty
         // side is shown as a dash between the quotation marks.
         c.title = QString();
       },
       {s("Titel: „Plan\" → „—\"")}},
      {"same title", [](MeetingNote& n, MeetingNoteChanges& c) { n.title = c.title.emplace(s("Plan")); }, none},
      {"participants added",
       [](MeetingNote&, MeetingNoteChanges& c) {
         c.participants = QStringList{s("a"), s("b")};
       },
       {s("Teilnehmer +2")}},
      {"participants added and removed",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.participants = {s("a"), s("b")};
         // Compared as sets: c and d are new and a is gone, which gives +2 and 1 removed. The sign
         // before the removed count is U+2212, not the ASCII hyphen, so a search for "-1" does not
         // find it.
         c.participants = QStringList{s("b"), s("c"), s("d")};
       },
       {s("Teilnehmer +2 \u22121")}},
      {"participants reordered",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.participants = {s("a"), s("b")};
         // The same members in another order still count as a change. Neither count is above zero,
         // so only the prefix is left, with its trailing space.
         c.participants = QStringList{s("b"), s("a")};
       },
       {s("Teilnehmer ")}},
      {"due date first set",
       [](MeetingNote&, MeetingNoteChanges& c) { c.dueDate = std::optional<RecordTime>(at("2025-03-05T00:00:00")); },
       {s("Fällig: 5.3.2025")}},
      {"due date moved",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.dueDate = at("2025-03-05T00:00:00");
         // With a date on both sides the text shows old and new. Day and month are written without
         // leading zeros: 2025-03-05 becomes 5.3.2025.
         c.dueDate = std::optional<RecordTime>(at("2025-11-12T00:00:00"));
       },
       {s("Fällig: 5.3.2025 → 12.11.2025")}},
      {"due date the same instant",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.dueDate = at("2025-03-05T00:00:00");
         // Setting the field to the stored date touches it without changing it, so no text comes
         // out.
         c.dueDate = n.dueDate;
       },
       none},
      {"due date removed",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.dueDate = at("2025-03-05T00:00:00");
         // An empty date put into the change asks for removal. It has to stay distinct from a
         // field that was not touched, which would leave the stored date alone and give no text.
         c.dueDate = std::optional<RecordTime>();
       },
       {s("Fälligkeit entfernt")}},
      {"done", [](MeetingNote&, MeetingNoteChanges& c) { c.dueCompleted = true; }, {s("Als erledigt markiert")}},
      {"reopened",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.dueCompleted = true;
         c.dueCompleted = false;
       },
       {s("Erledigt zurückgesetzt")}},
      {"tasks added, done, reopened, removed",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         // Tasks are matched by id. Task 1 goes from open to done, 2 from done to open, 3 stays as
         // it is, 4 is missing from the new list and 5 is new. The texts follow the new list's
         // order, and the removed task comes last although it was stored before the added one.
         n.tasks = {taskOf("1", "Saal"), taskOf("2", "Flyer", true), taskOf("3", "Kuchen"), taskOf("4", "Alt")};
         c.tasks = QList<MeetingNoteTask>{taskOf("1", "Saal", true), taskOf("2", "Flyer"), taskOf("3", "Kuchen"),
                                          taskOf("5", "Neu")};
       },
       {s("Aufgabe erledigt: „Saal\""), s("Aufgabe wieder offen: „Flyer\""), s("Aufgabe hinzugefügt: „Neu\""),
        s("Aufgabe entfernt: „Alt\"")}},
      {"rename and reassign give nothing",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         n.tasks = {taskOf("1", "Saal")};
         MeetingNoteTask changed = taskOf("1", "Großer Saal");
         // Text, assignee and due date all differ here while the id and the done flag stay the
         // same. Only additions, removals and a flipped done flag reach the history, so these
         // edits leave no trace in it.
         changed.assignee = s("@b:x");
         changed.dueDate = at("2025-03-05T00:00:00");
         c.tasks = QList<MeetingNoteTask>{changed};
       },
       none},
      {"a repeated stored id: the later one counts",
       [](MeetingNote& n, MeetingNoteChanges& c) {
         // The stored list holds id 1 twice. The later entry is open, so the done task in the
         // change counts as newly finished. Were the first entry used, it would already be done
         // and no text would come out. The duplicate is not told as removed either.
         n.tasks = {taskOf("1", "Alt", true), taskOf("1", "Neu")};
         c.tasks = QList<MeetingNoteTask>{taskOf("1", "Neu", true)};
       },
       {s("Aufgabe erledigt: „Neu\"")}},
      {"body changed",
       [](MeetingNote&, MeetingNoteChanges& c) { c.noteDeltaJson = s(R"([{"insert":"x\n"}])"); },
       {s("Inhalt bearbeitet")}},
      {"template data the same",
       [](MeetingNote& n, MeetingNoteChanges& c) { n.templateData = c.templateData.emplace(s("{}")); }, none},
      {"everything, in order",
       [](MeetingNote&, MeetingNoteChanges& c) {
         // The fields are set in the reverse of the expected order, so the order of the texts must
         // come from the function. Template data alone, without a changed delta, also gives the
         // text for edited content.
         c.templateData = s("{}");
         c.tasks = QList<MeetingNoteTask>{taskOf("1", "A")};
         c.dueCompleted = true;
         c.dueDate = std::optional<RecordTime>(at("2025-03-05T00:00:00"));
         c.participants = QStringList{s("a")};
         c.title = s("T");
       },
       {s("Titel: „—\" → „T\""), s("Teilnehmer +1"), s("Fällig: 5.3.2025"), s("Als erledigt markiert"),
        s("Aufgabe hinzugefügt: „A\""), s("Inhalt bearbeitet")}},
  };
  for (const HistoryCase& c : cases) {
    // Starts from a note read from an empty object, so every field a case does not set holds its
    // default: no title, no tasks, no due date, not completed.
    MeetingNote stored = MeetingNote::fromJson(s("n"), Json::object(), kNow);
    MeetingNoteChanges changes;
    c.setUp(stored, changes);
    EXPECT_EQ(meetingNoteHistoryTexts(stored, changes), c.texts) << c.name;
  }
}

// One note is changed step by step, and both functions are asked again after most steps. The next
// open date is the earliest among the note's own date and those of its open tasks; the note is
// overdue once that date has passed.
TEST(MeetingNoteDueState, NextOpenDueDateAndOverdue) {
  const qint64 now = instantMicros(at("2025-03-05T12:00:00Z"));
  MeetingNote note = MeetingNote::fromJson(s("n"), Json::object(), kNow);
  EXPECT_EQ(nextOpenDueDate(note), std::nullopt);
  EXPECT_FALSE(isOverdue(note, now));
  note.dueDate = at("2025-03-10T00:00:00Z");
  EXPECT_EQ(nextOpenDueDate(note), note.dueDate);
  EXPECT_FALSE(isOverdue(note, now));
  // The task is due on 1 March, before the note's own 10 March, and now is noon on 5 March. So the
  // task's date becomes the next one and makes the whole note overdue.
  MeetingNoteTask late = taskOf("1", "A");
  late.dueDate = at("2025-03-01T00:00:00Z");
  note.tasks = {late};
  EXPECT_EQ(nextOpenDueDate(note), late.dueDate);
  EXPECT_TRUE(isOverdue(note, now));
  // A finished task no longer counts. The next date falls back to the note's 10 March, which is
  // still ahead, so the note is not overdue any more.
  note.tasks[0].done = true;
  EXPECT_EQ(nextOpenDueDate(note), note.dueDate);
  EXPECT_FALSE(isOverdue(note, now));
  note.dueDate = at("2025-03-05T00:00:00Z");
  EXPECT_TRUE(isOverdue(note, now)) << "due at the start of the day, overdue from then";
  // Completing the note takes its own date out of the search. With the only task done as well,
  // nothing open is left, and without a next date there is nothing to be overdue.
  note.dueCompleted = true;
  EXPECT_EQ(nextOpenDueDate(note), std::nullopt);
  EXPECT_FALSE(isOverdue(note, now));
}

// Export is open by default. A missing setting, a missing key, the text "no" and the number 0 all
// allow it; only the JSON boolean false forbids it, so a value that merely looks false has no
// effect.
TEST(MeetingNoteSetting, OnlyAStoredFalseForbidsExport) {
  EXPECT_TRUE(exportAllowedIn(std::nullopt));
  EXPECT_TRUE(exportAllowedIn(Json::object()));
  EXPECT_FALSE(exportAllowedIn(Json{{"export_allowed", false}}));
  EXPECT_TRUE(exportAllowedIn(Json{{"export_allowed", true}}));
  EXPECT_TRUE(exportAllowedIn(Json{{"export_allowed", "no"}}));
  EXPECT_TRUE(exportAllowedIn(Json{{"export_allowed", 0}}));
}

// ---- templates ---------------------------------------------------------------------------

struct DocumentCase {
  // A template type, how many operations its prepared document has, and the dumped first one. The
  // count notices an added or lost line without spelling out the whole document.
  const char* type;
  int operations;
  const char* first;
};

TEST(NoteTemplates, PreparedDocumentsOfTheFiveTypes) {
  const std::vector<DocumentCase> cases = {
      {"meeting_protocol", 15, R"({"insert":"Agenda\n","attributes":{"header":2}})"},
      {"weekly_journal", 10, R"({"insert":"Highlights der Woche\n","attributes":{"header":2}})"},
      {"daily_review", 8, R"({"insert":"Heute geschafft\n","attributes":{"header":2}})"},
      {"retrospective", 11, R"({"insert":"Was lief gut? 👍\n","attributes":{"header":2}})"},
      {"one_on_one", 13, R"({"insert":"Check-in 👋\n","attributes":{"header":2}})"},
  };
  for (const DocumentCase& c : cases) {
    // The assertion after this must stop the test when there is no document, because the following
    // checks dereference it.
    const std::optional<plugins::RichTextDelta> document = meetingNoteTemplateDocument(s(c.type));
    ASSERT_TRUE(document) << c.type;
    EXPECT_EQ(document->size(), c.operations) << c.type;
    EXPECT_EQ(document->first().dump(), c.first) << c.type;
    EXPECT_FALSE(templateSections(s(c.type)).isEmpty()) << c.type;
  }
  // The protocol is checked in detail. Each heading is one operation that carries its own line
  // break, so operation 3 is the empty line closing the agenda and operation 11 the tab-separated
  // line under "Action Items".
  const plugins::RichTextDelta protocol = *meetingNoteTemplateDocument(s("meeting_protocol"));
  EXPECT_EQ(protocol[1].dump(), R"({"insert":"Punkt 1\n"})");
  EXPECT_EQ(protocol[3].dump(), R"({"insert":"\n"})");
  EXPECT_EQ(protocol[11].dump(), R"({"insert":"Wer?\tWas?\tBis wann?\n"})");
  // The blank lines between sections survive in the Markdown, but the form ends right at the last
  // heading: line breaks at the end of the document leave no trace.
  EXPECT_EQ(deltaToMarkdown(plugins::encodeRichTextDelta(protocol)),
            s("## Agenda\nPunkt 1\nPunkt 2\n\n## Teilnehmer\n\n## Diskussion\n\n## Beschlüsse\n\n## Action Items\n"
              "Wer?\tWas?\tBis wann?\n\n## Nächster Termin"));
  // An unset or unknown type gives no document rather than an empty one, while the sections of
  // such types are an empty list.
  EXPECT_EQ(meetingNoteTemplateDocument(std::nullopt), std::nullopt);
  EXPECT_EQ(meetingNoteTemplateDocument(s("kanban")), std::nullopt);
  EXPECT_TRUE(templateSections(std::nullopt).isEmpty());
  EXPECT_TRUE(templateSections(s("free")).isEmpty());
}

TEST(NoteTemplates, NamesAndLabelsInTheLanguages) {
  // The names are looked up in the translation table, so the blocks of the notes have to be
  // registered before the first language is chosen.
  for (const ui::TranslationBlock& block : notesTexts()) ui::addTranslations(block);
  {
    // The scope object sets the language for its block, which is why German stands in braces of
    // its own, ahead of the English part.
    const testing::LanguageScope german(ui::AppLanguage::german);
    EXPECT_EQ(templateTypeName(s("meeting_protocol")), s("Meeting-Protokoll"));
    EXPECT_EQ(labelFreeNote(), s("Freie Notiz"));
    EXPECT_EQ(templateTypeLabel(std::nullopt), s("DIZ Notes"));
  }
  const testing::LanguageScope english(ui::AppLanguage::english);
  EXPECT_EQ(templateTypeName(s("meeting_protocol")), s("Meeting Protocol"));
  EXPECT_EQ(templateTypeName(s("weekly_journal")), s("Weekly Journal"));
  EXPECT_EQ(templateTypeName(s("retrospective")), s("Retrospective"));
  EXPECT_EQ(templateTypeName(s("one_on_one")), s("1:1 Meeting"));
  // For an unset or unknown type the name is empty, while the label falls back to "DIZ Notes".
  // Code that shows a heading can use the label without a check of its own.
  EXPECT_EQ(templateTypeName(std::nullopt), QString());
  EXPECT_EQ(templateTypeName(s("unknown")), QString());
  EXPECT_EQ(templateTypeLabel(s("daily_review")), s("Daily Review"));
  EXPECT_EQ(templateTypeLabel(s("unknown")), s("DIZ Notes"));
  EXPECT_EQ(labelFreeNote(), s("Free note"));
  {
    const testing::LanguageScope french(ui::AppLanguage::french);
    EXPECT_EQ(labelMeetingNotes(), s("Notes de réunion"));
  }
}

// Sections have a key, a title and a placeholder. The export goes by the stored keys and uses
// labels of its own: the key "good" is titled with an emoji but exported without it.
TEST(NoteTemplates, SectionsAndTheirExports) {
  const QList<TemplateSection> retro = templateSections(s("retrospective"));
  ASSERT_EQ(retro.size(), 5);
  EXPECT_EQ(retro[0], (TemplateSection{s("good"), s("Was lief gut? 👍"), s("Positive Punkte…")}));
  EXPECT_EQ(retro[4].key, s("mood"));
  EXPECT_EQ(templateSections(s("one_on_one")).size(), 6);
  EXPECT_EQ(templateSectionExportLabels(s("mood")), s("Stimmung / Stimmungsbild"));
  // A key without a label of its own is exported under its own name, so data under unfamiliar keys
  // is still written out.
  EXPECT_EQ(templateSectionExportLabels(s("eigenes")), s("eigenes"));

  // The order of the keys carries meaning: the exports follow the object's order, in which "extra"
  // comes last, whereas sorted keys would put it first. Each section value is itself a delta
  // stored as text, and null stands for a section without content, which keeps its heading.
  const Json data{{"good", R"([{"insert":"Pünktlich\n","attributes":{"list":"bullet"}}])"},
                  {"mood", R"([{"insert":"Gut\n"}])"},
                  {"extra", nullptr}};
  EXPECT_EQ(templateDataToMarkdown(toQString(data.dump())),
            s("## Was lief gut?\n\n- Pünktlich\n\n## Stimmung / Stimmungsbild\n\nGut\n\n## extra"));
  EXPECT_EQ(templateDataToText(toQString(data.dump())),
            s("Was lief gut?\nPünktlich\n\nStimmung / Stimmungsbild\nGut\n\nextra"));
  // Empty text, an array, a value that is neither text nor null, and text that is not JSON. One
  // wrong value voids the whole export: {"good":5} gives nothing, not even a heading.
  for (const char* broken : {"", "[]", "{\"good\":5}", "nicht json"}) {
    EXPECT_EQ(templateDataToMarkdown(s(broken)), QString()) << broken;
    EXPECT_EQ(templateDataToText(s(broken)), QString()) << broken;
  }
}

// Reads an object of texts into pairs and keeps its order, here b before a. Null becomes an empty
// text, but a value of another type makes the whole map empty, as {"a":1} shows.
TEST(NoteTemplates, DecodeTextMap) {
  const TextMap decoded = decodeTextMap(s(R"({"b":"x","a":null})"));
  ASSERT_EQ(decoded.size(), 2);
  EXPECT_EQ(decoded[0], (std::pair{s("b"), s("x")})) << "in the object's order";
  EXPECT_EQ(decoded[1], (std::pair{s("a"), QString()}));
  // In turn: unset, empty, an array, a number as value, and an object cut off after its brace.
  // They cannot be told apart by the result, which is an empty map each time.
  for (const std::optional<QString>& broken : {std::optional<QString>(), std::optional(s("")), std::optional(s("[1]")),
                                               std::optional(s(R"({"a":1})")), std::optional(s("{"))}) {
    EXPECT_TRUE(decodeTextMap(broken).isEmpty()) << broken.value_or(s("none")).toStdString();
  }
}

// ---- the delta's text forms --------------------------------------------------------------

TEST(DeltaText, PlainTextAndMarkdown) {
  // One delta and both of its text forms. The pairs differ only where Markdown adds a prefix to a
  // line.
  struct Case {
    const char* name;
    const char* delta;
    const char* markdown;
    const char* plain;
  };
  // A line takes its format from the operation that holds its line break: "Titel" has no
  // attributes, yet the header on the following break turns it into "## Titel". Ordered items all
  // get "1." and are not counted up. Bold text loses its mark in both forms. Code is indented by
  // four spaces in Markdown only. Embeds and elements that are not operations are dropped, and the
  // text around them joins.
  const std::vector<Case> cases = {
      {"four lines",
       R"([{"insert":"Titel"},{"insert":"\n","attributes":{"header":2}},{"insert":"Punkt"},)"
       R"({"insert":"\n","attributes":{"list":"bullet"}},{"insert":"Fertig"},)"
       R"({"insert":"\n","attributes":{"list":"checked"}},{"insert":"Ende\n"}])",
       "## Titel\n- Punkt\n- [x] Fertig\nEnde", "Titel\nPunkt\nFertig\nEnde"},
      {"three ordered items",
       R"([{"insert":"Eins"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"Zwei"},)"
       R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"Drei"},)"
       R"({"insert":"\n","attributes":{"list":"ordered"}}])",
       "1. Eins\n1. Zwei\n1. Drei", "Eins\nZwei\nDrei"},
      {"quote, code, unchecked and inline formats",
       R"([{"insert":"fett","attributes":{"bold":true}},{"insert":" Zitat\n","attributes":{"blockquote":true}},)"
       R"({"insert":"x = 1"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"offen"},)"
       R"({"insert":"\n","attributes":{"list":"unchecked"}}])",
       "> fett Zitat\n    x = 1\n- [ ] offen", "fett Zitat\nx = 1\noffen"},
      {"embeds dropped", R"([{"insert":"Bild: "},{"insert":{"image":"mxc://x"}},{"insert":"da\n"},5])", "Bild: da",
       "Bild: da"},
      {"text after the last break", R"([{"insert":"a\nb"}])", "a\nb", "a\nb"},
      {"malformed", R"({"insert":"x"})", "", ""},
      {"not json", "[{", "", ""},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deltaToMarkdown(s(c.delta)), s(c.markdown)) << c.name;
    EXPECT_EQ(deltaToPlainText(s(c.delta)), s(c.plain)) << c.name;
  }
  // An unset delta gives the same empty text as a malformed one, so callers can pass the note's
  // optional field as it is.
  EXPECT_EQ(deltaToMarkdown(std::nullopt), QString());
  EXPECT_EQ(deltaToPlainText(std::nullopt), QString());
}

// Font and size are removed while other attributes stay. When nothing is left, the "attributes"
// key goes too: the first operation ends up as a plain insert, the second keeps bold.
TEST(DeltaText, TheFontFilterAndSectionDocuments) {
  const plugins::RichTextDelta stripped = plugins::stripFontAndSizeAttributes(
      *plugins::decodeRichTextDelta(s(R"([{"insert":"a","attributes":{"font":"serif","size":"large"}},)"
                                      R"({"insert":"b","attributes":{"bold":true,"size":"huge"}},{"insert":"c\n"}])")));
  EXPECT_EQ(plugins::encodeRichTextDelta(stripped),
            s(R"([{"insert":"a"},{"insert":"b","attributes":{"bold":true}},{"insert":"c\n"}])"));
  // The section form combines the steps: it decodes the text, skips the element 7, which is not an
  // operation, and removes the font from the first insert.
  EXPECT_EQ(plugins::encodeRichTextDelta(plugins::meetingNoteSectionDocument(
                s(R"([{"insert":"x","attributes":{"font":"mono"}},7,{"insert":"\n"}])"))),
            s(R"([{"insert":"x"},{"insert":"\n"}])"));
  EXPECT_TRUE(plugins::meetingNoteSectionDocument(s("[]")).isEmpty());
  EXPECT_TRUE(plugins::meetingNoteSectionDocument(QString()).isEmpty());
  // Text that is not a delta is kept as content, in one insert with the closing line break added.
  // An empty text and an empty array give an empty document instead.
  EXPECT_EQ(plugins::encodeRichTextDelta(plugins::meetingNoteSectionDocument(s("Nur Text"))),
            s(R"([{"insert":"Nur Text\n"}])"));
}

}  // namespace
}  // namespace diz::notes::records_test
