// The personal notes' screens without QML, over a store on a timeline the test feeds: the list's
// rows and states, the move and folder rules, the editor's document, changes and leaving, the
// draft's life, the save before the first attachment, the colour choices, and the template
// editor's sections, body, refusals and going back twice.

#include "language_scope.h"
#include "list_test_room.h"
#include "run_task.h"

#include "backend/base/json.h"
#include "base/diz_error.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "plugins/notes/screens/personal/personal_note_editor.h"
#include "plugins/notes/screens/personal/personal_notes_list.h"
#include "plugins/notes/screens/personal/personal_notes_parts.h"
#include "plugins/notes/screens/personal/personal_template_editor.h"
#include "ui/snack_bar.h"
#include "zip_entries.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace diz::notes::personal_screens_test {
namespace {

using diz::testing::kRoom;
using diz::testing::ListTestRoom;
using diz::testing::runTask;

// The screens' texts are checked in their German source.
class GermanTexts : public ::testing::Environment {
 public:
  // Runs once before the first test of the program. The scope is held in a member because it must
  // outlast this call: as a local it would end when SetUp returns.
  void SetUp() override { m_scope = std::make_unique<diz::testing::LanguageScope>(ui::AppLanguage::german); }
  // Ends the scope while the program still runs normally, instead of leaving it to the
  // environment's destruction after the last test.
  void TearDown() override { m_scope.reset(); }

 private:
  std::unique_ptr<diz::testing::LanguageScope> m_scope;
};
// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the object and deletes it, so nothing here may. The constant exists for the
// effect of its initialiser, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const kGermanTexts = ::testing::AddGlobalTestEnvironment(new GermanTexts);

// Decodes as UTF-8 because the expected texts hold umlauts and emoji; a Latin-1 conversion would
// turn "ß" into two wrong characters and the comparisons would fail.
QString s(const char* text) { return QString::fromUtf8(text); }

// Builds a note without body, template or colour. createdAt is the same 1 for each note made here,
// so the order of rows in a test can't come from it. Without a folder argument folderId stays
// unset, which is how a note at the top level looks.
PersonalNote note(const char* id, const char* title, qint64 updated, std::optional<const char*> folder = std::nullopt) {
  PersonalNote made;
  made.id = s(id);
  made.title = s(title);
  made.createdAt = 1;
  made.updatedAt = updated;
  if (folder) made.folderId = s(*folder);
  return made;
}

// Drafts in memory: the marks and the files, each part able to fail.
struct MemoryDrafts {
  // The mark and the file of a draft are kept apart under the same key, so a test can check that
  // both went, and can put in a mark whose file has unusable content.
  QSet<QString> marks;
  QHash<QString, QByteArray> files;
  bool failWrites = false;
  // The functions capture this object's address, not a copy of its data: tests see what an editor
  // wrote by looking at marks and files directly. The object must therefore stay where it is and
  // outlive the parts handed out.
  NoteDraftParts parts() {
    NoteDraftParts out;
    out.hasMark = [this](const QString& key) { return marks.contains(key); };
    out.setMark = [this](const QString& key) { marks.insert(key); };
    out.removeMark = [this](const QString& key) { marks.remove(key); };
    out.writeFile = [this](QString name, QByteArray bytes) -> QCoro::Task<void> {
      if (failWrites) throw DizError(s("Speicher voll"));
      files.insert(name, bytes);
      co_return;
    };
    out.readFile = [this](QString name) -> QCoro::Task<QByteArray> {
      // Thrown inside the coroutine, so the failure reaches whoever awaits the task. A file that
      // is not there is an error here, not an empty draft.
      if (!files.contains(name)) throw DizError(s("fehlt"));
      co_return files.value(name);
    };
    out.deleteFile = [this](QString name) -> QCoro::Task<void> {
      // Removing a name that is not there does nothing, so deleting a draft twice succeeds.
      files.remove(name);
      co_return;
    };
    return out;
  }
};

// Puts a real PersonalNotesStore between the screen controllers and an in-memory room, drafts and
// file sending. Controllers find the store and the drafts through the parts that install() sets
// globally, so install() must run before a controller is used.
class PersonalNotesScreens : public ::testing::Test {
 protected:
  void SetUp() override { install(); }
  // The global parts hold functions that point into this fixture. Left in place they would reach a
  // destroyed object when the next test makes a controller.
  void TearDown() override { setPersonalNotesScreenPartsForTests(std::nullopt); }

  // Builds a new store on the same room and makes it the one the controllers get. A test may call
  // it again to replace the way events are sent; a replacement must pass the event on to the
  // room's own sendEvent, or the room does not record it and notesSent() misses it. Loading is
  // awaited before the parts are set, so a controller meets a store that is already loaded.
  void install(std::function<QCoro::Task<void>(QString, QString, Json)> send = {}) {
    plugins::TimelineStoreParts parts = room.parts();
    parts.sendEventNow = send ? send : parts.sendEvent;
    // The task that looks up the notes room answers at once with the test room, so no room is made
    // and no account data is read.
    store =
        std::make_shared<PersonalNotesStore>([]() -> QCoro::Task<std::optional<QString>> { co_return kRoom; }, parts);
    plugins::AttachmentSending sending;
    sending.sendFile = [this](QString, backend::OutgoingAttachment file,
                              Json extra) -> QCoro::Task<std::optional<QString>> {
      // Both lists grow in the same call, so the same index in files and sentFiles belongs to the
      // same sending: files has the extra content for the tag, sentFiles the bytes and the MIME
      // type. Nothing is added to the room's timeline.
      files.append({file.fileName, extra});
      sentFiles.append(file);
      co_return s("$datei");
    };
    sending.reportUpload = [](QString, QString, qint64) -> QCoro::Task<void> { co_return; };
    store->setAttachmentSending(sending);
    runTask(store->loadUnguarded());
    PersonalNotesScreenParts screen;
    // Reads the member when asked instead of copying the pointer now, so the screens get whatever
    // store the fixture holds at that moment.
    screen.store = [this] { return store; };
    screen.drafts = drafts.parts();
    setPersonalNotesScreenPartsForTests(screen);
  }
  // The store's note as the room holds it, the versions sent counted.
  PersonalNote stored(const PersonalNote& made) { return runTask(store->saveNote(made, {})); }
  // Counts sent note versions and leaves out folders and other types. stored() sends a version
  // too, so tests compare with a count taken before the step, or include that one in the expected
  // number.
  qsizetype notesSent() const {
    return std::count_if(room.sent.begin(), room.sent.end(),
                         [](const QPair<QString, Json>& sent) { return sent.first == kPersonalNoteType; });
  }
  // The host is one instance for the whole process, so its text is shared by the controllers and
  // outlasts the one that set it.
  static QString snack() { return ui::SnackBarHost::instance().text(); }

  // Declared before the store, so it is destroyed after it: the store's parts read from and send
  // into this room.
  ListTestRoom room;
  std::shared_ptr<PersonalNotesStore> store;
  MemoryDrafts drafts;
  QList<QPair<QString, Json>> files;
  QList<backend::OutgoingAttachment> sentFiles;
};

// Rules

TEST(PersonalNotesRules, PaletteColoursAndTints) {
  EXPECT_EQ(paletteColor(0).name(), s("#3b82f6"));
  EXPECT_EQ(paletteColor(3).name(), s("#ef4444"));
  // An index below zero does not fail but gives the colour of index 0.
  EXPECT_EQ(paletteColor(-4).name(), s("#3b82f6"));
  EXPECT_EQ(paletteColor(9).name(), s("#64748b"));
  EXPECT_FALSE(paletteTint(std::nullopt));
  ASSERT_TRUE(paletteTint(3));
  // The tint is the palette colour with an alpha of 0x24, that is 36 of 255 or about 14 percent:
  // #ef4444 becomes #24ef4444. No colour gives no tint instead of a transparent one.
  EXPECT_EQ(paletteTint(3)->name(QColor::HexArgb), s("#24ef4444"));
}

TEST(PersonalNotesRules, PreviewsFolderNamesAndColourTaps) {
  // The ends are trimmed and a line break becomes one space. "\r\n" counts as a single break, so
  // "Eier\r\nBrot" does not get two spaces.
  EXPECT_EQ(notePreview(s("  Milch\nEier\r\nBrot  ")), s("Milch Eier Brot"));
  EXPECT_EQ(notePreview(s("   ")), QString());
  // No current name means a folder being created; no sent name means that nothing goes out. The
  // typed name is trimmed before it is compared, so " Arbeit " over "Arbeit" is no change.
  const struct {
    const char* typed;
    std::optional<QString> current;
    std::optional<QString> sent;
  } names[] = {
      {"Arbeit", std::nullopt, s("Arbeit")},   {"  Arbeit  ", std::nullopt, s("Arbeit")},
      {"   ", std::nullopt, std::nullopt},     {"Arbeit", s("Arbeit"), std::nullopt},
      {" Arbeit ", s("Arbeit"), std::nullopt}, {"Beruf", s("Arbeit"), s("Beruf")},
  };
  for (const auto& row : names) EXPECT_EQ(folderNameToSend(s(row.typed), row.current), row.sent) << row.typed;
  // The first argument is the current colour, the second the tapped one. Tapping the current
  // colour takes it away, and -1, the choice without a colour, clears it too.
  EXPECT_EQ(colourAfterTap(std::nullopt, 2), 2);
  EXPECT_EQ(colourAfterTap(2, 4), 4);
  EXPECT_EQ(colourAfterTap(2, 2), std::nullopt);
  EXPECT_EQ(colourAfterTap(2, -1), std::nullopt);
}

TEST(PersonalNotesRules, TheDocumentANoteOpensWith) {
  PersonalNote plain = note("n", "T", 1);
  plain.body = s("Zeile");
  PersonalNote withDelta = plain;
  // The font and the size are formatting the editor does not take over. The first run keeps its
  // bold and loses the font; the second had nothing but a size, so its whole attributes object
  // goes and not just the entry.
  withDelta.deltaJson = s(
      R"([{"insert":"Fett","attributes":{"bold":true,"font":"Serif"}},{"insert":"x","attributes":{"size":"12"}},{"insert":"\n"}])");
  PersonalNote noList = plain;
  // Valid JSON but not a list of operations, so it is treated like the delta below that does not
  // parse: the note opens with its plain body, "Zeile", closed by a line break.
  noList.deltaJson = s(R"({"insert":"kein Array"})");
  PersonalNote broken = plain;
  broken.deltaJson = s("[kaputt");
  PersonalNote empty = note("n", "T", 1);
  empty.deltaJson = s("");
  EXPECT_EQ(noteDocumentOf(withDelta),
            s(R"([{"insert":"Fett","attributes":{"bold":true}},{"insert":"x"},{"insert":"\n"}])"));
  EXPECT_EQ(noteDocumentOf(noList), s(R"([{"insert":"Zeile\n"}])"));
  EXPECT_EQ(noteDocumentOf(broken), s(R"([{"insert":"Zeile\n"}])"));
  EXPECT_EQ(noteDocumentOf(plain), s(R"([{"insert":"Zeile\n"}])"));
  // With neither a delta nor a body there is no document at all, not one holding a lone line
  // break.
  EXPECT_EQ(noteDocumentOf(empty), QString());
}

TEST(PersonalNotesRules, ChangesEmptinessAndTheSaveOnLeaving) {
  // Describes an editor whose last saved state is an empty title and the delta "[]". A row counts
  // as changed when its title or delta differs from these two or when a colour still waits to be
  // saved.
  const auto state = [](const char* title, const char* body, const char* delta, bool stored, int attachments = 0,
                        bool colourPending = false) {
    NoteEditorState made;
    made.title = s(title);
    made.body = s(body);
    made.delta = s(delta);
    made.lastTitle = QString();
    made.lastDelta = s("[]");
    made.stored = stored;
    made.attachments = attachments;
    made.colourPending = colourPending;
    return made;
  };
  // The rows follow one rule: a stored note saves on leaving when it has changes, a new one when
  // it has changes and is not empty. A waiting colour makes a change but does not fill a note,
  // while an attachment does fill it.
  const struct {
    NoteEditorState state;
    bool changed;
    bool empty;
    bool saves;
  } rows[] = {
      // A new note left untouched, or with a colour only (its delta unchanged): nothing.
      {state("", "", "[]", false), false, true, false},
      {state("", "", "[]", false, 0, true), true, true, false},
      // A new note with a title or an attachment saves.
      {state("Titel", "", "[]", false), true, false, true},
      {state("", "", "[]", false, 1, true), true, false, true},
      // Blanks typed into a stored note change its delta and save.
      {state("", "", R"([{"insert":"   \n"}])", true), true, true, true},
      // A stored note without change sends nothing.
      {state("", "", "[]", true), false, true, false},
      // A colour whose save failed goes with the leave of a stored note.
      {state("", "", "[]", true, 0, true), true, true, true},
  };
  // Names the failing row in the output, counted from zero, because the rows have no label of
  // their own.
  int line = 0;
  for (const auto& row : rows) {
    EXPECT_EQ(noteHasChanges(row.state), row.changed) << line;
    EXPECT_EQ(noteIsEmpty(row.state), row.empty) << line;
    EXPECT_EQ(noteSavesOnLeave(row.state), row.saves) << line;
    ++line;
  }
}

TEST(PersonalNotesRules, TemplateSectionsDataAndBody) {
  // The sections come from the template's key. An unknown key or none gives an empty list rather
  // than an error, so a note with a template this version does not know has no sections to show.
  const QList<PersonalTemplateSection> sections = personalTemplateSections(s("retrospective"));
  ASSERT_EQ(sections.size(), 5);
  EXPECT_EQ(sections.first(), (PersonalTemplateSection{s("good"), s("Was lief gut? 👍")}));
  EXPECT_EQ(personalTemplateSections(s("one_on_one")).size(), 6);
  EXPECT_TRUE(personalTemplateSections(s("unbekannt")).isEmpty());
  EXPECT_TRUE(personalTemplateSections(std::nullopt).isEmpty());
  const SectionTexts texts{{s("good"), s("  Team  ")}, {s("improve"), s("   ")}, {s("actions"), s("Folien\n")}};
  // The JSON keeps a text as typed, blanks and line break included, while the readable body trims
  // it. "improve" holds blanks and drops out of both. "good" comes before "actions" as in the
  // template, although sorted keys would put "actions" first.
  EXPECT_EQ(sectionsJson(sections, texts), s(R"({"good":"  Team  ","actions":"Folien\n"})"));
  EXPECT_EQ(sectionsText(sections, texts), s("Was lief gut? 👍\nTeam\n\nAction Items ✅\nFolien"));
  EXPECT_EQ(sectionsJson(sections, {{s("good"), s(" ")}}), s("{}"));
  EXPECT_EQ(sectionsText(sections, {}), QString());
  // Values that are not strings become text: 3 gives "3" and null gives an empty string. Anything
  // that is not an object, such as a list, an empty text or no data, gives no entries.
  EXPECT_EQ(decodeTemplateData(s(R"({"good":"a","n":3,"x":null})")),
            (QList<std::pair<QString, QString>>{{s("good"), s("a")}, {s("n"), s("3")}, {s("x"), QString()}}));
  EXPECT_TRUE(decodeTemplateData(s("[1]")).isEmpty());
  EXPECT_TRUE(decodeTemplateData(s("")).isEmpty());
  EXPECT_TRUE(decodeTemplateData(std::nullopt).isEmpty());
  EXPECT_EQ(personalTemplateLabel(s("retrospective")), s("Retrospektive"));
  EXPECT_EQ(personalTemplateLabel(s("x")), QString());
}

TEST(PersonalNotesRules, TheSaveFailuresText) {
  const QString tooLarge = s("Notiz zu groß (max. ~64 KB). Kürze den Text.");
  // A version that is too large can be refused in two ways, by the server's error code or by a
  // message with its size, here 70123 bytes over 65536. Both must lead to the same hint. The
  // M_FORBIDDEN case has the same prefix as the first, which shows that the code decides and not
  // the shape of the message.
  EXPECT_EQ(templateSaveFailureText(std::make_exception_ptr(DizError(s("Senden: DIZ_ERRCODE=M_TOO_LARGE")))), tooLarge);
  EXPECT_EQ(templateSaveFailureText(std::make_exception_ptr(
                DizError(s("Ereignis senden: Inhalt ist zu groß (70123 Bytes, höchstens 65536)")))),
            tooLarge);
  EXPECT_EQ(templateSaveFailureText(std::make_exception_ptr(DizError(s("DIZ_ERRCODE=M_FORBIDDEN")))), s("Fehler"));
}

TEST(PersonalNotesRules, TheDraftsStoredFormAndKey) {
  const NoteDraft draft{s("Titel"), s(R"([{"insert":"x\n"}])")};
  // The delta is stored as a string inside the JSON object, not as nested JSON, so it is escaped a
  // second time: its quotes become \" and its \n becomes \\n.
  EXPECT_EQ(encodeNoteDraft(draft), QByteArray(R"({"title":"Titel","delta":"[{\"insert\":\"x\\n\"}]"})"));
  EXPECT_EQ(decodeNoteDraft(encodeNoteDraft(draft)), draft);
  // A delta of the wrong type costs the delta, not the draft: the title is still restored. Bytes
  // that are no JSON give no draft.
  EXPECT_EQ(decodeNoteDraft(R"({"title":"T","delta":7})"), (NoteDraft{s("T"), QString()}));
  EXPECT_FALSE(decodeNoteDraft("kein json"));
  EXPECT_EQ(noteDraftKey(s("0f6c1e2a-9d1b-4c7e-8a3f-2b4d6e8f0a1c")),
            s("note_draft_0f6c1e2a-9d1b-4c7e-8a3f-2b4d6e8f0a1c"));
  // The key also names the draft's file, so an id with path parts gets no key and with it no
  // draft. The same goes for an empty id.
  EXPECT_FALSE(noteDraftKey(s("../prefs")));
  EXPECT_FALSE(noteDraftKey(QString()));
}

// The list

TEST(PersonalNotesRows, FoldersHeaderAndOrder) {
  const QList<NoteFolder> folders{{s("f1"), s("Arbeit"), 1}, {s("f2"), s("Leer"), 2}};
  QHash<QString, PersonalNote> notes;
  // Two notes lie in f1, "c" names a folder that does not exist and "d" has none. f2 stays empty
  // to show that a folder without notes still has its row.
  notes.insert(s("a"), note("a", "Alt", 10, "f1"));
  notes.insert(s("b"), note("b", "Neu", 20, "f1"));
  notes.insert(s("c"), note("c", "", 5, "weg"));
  notes.insert(s("d"), note("d", "Oben", 30));
  const auto keys = [](const QList<QVariantMap>& rows) {
    QStringList out;
    for (const QVariantMap& row : rows) out.append(row.value(s("key")).toString());
    return out;
  };
  const QList<QVariantMap> collapsed = personalNoteRows(folders, notes, {});
  // Keys start with "f:" for a folder and "n:" for a note, so equal ids of the two kinds can't
  // collide. Notes stand newest first by updatedAt: "d" with 30 before "c" with 5.
  EXPECT_EQ(keys(collapsed), (QStringList{s("f:f1"), s("f:f2"), s("header"), s("n:d"), s("n:c")}));
  // The count covers the notes of the folder whether it is open or not; both are hidden here.
  EXPECT_EQ(collapsed.at(0).value(s("count")).toString(), s("2"));
  EXPECT_EQ(collapsed.at(1).value(s("count")).toString(), s("0"));
  EXPECT_EQ(collapsed.at(2).value(s("title")).toString(), s("Start (kein Ordner)"));
  // A note without title shows "Ohne Titel"; one whose folder went counts at the top level.
  EXPECT_EQ(collapsed.at(4).value(s("title")).toString(), s("Ohne Titel"));
  // The third argument holds the ids of the open folders. f1 now lists "b" (20) before "a" (10),
  // while the open f2 has nothing to add.
  const QList<QVariantMap> open = personalNoteRows(folders, notes, {s("f1"), s("f2")});
  EXPECT_EQ(keys(open), (QStringList{s("f:f1"), s("n:b"), s("n:a"), s("f:f2"), s("header"), s("n:d"), s("n:c")}));
  EXPECT_TRUE(open.at(1).value(s("inFolder")).toBool());
  EXPECT_FALSE(open.at(5).value(s("inFolder")).toBool());
  // Folders only: no header.
  QHash<QString, PersonalNote> filed;
  filed.insert(s("a"), note("a", "Alt", 10, "f1"));
  EXPECT_EQ(keys(personalNoteRows(folders, filed, {})), (QStringList{s("f:f1"), s("f:f2")}));
  EXPECT_TRUE(personalNoteRows({}, {}, {}).isEmpty());
  // A coloured note's icon colour and tint.
  PersonalNote coloured = note("e", "Bunt", 1);
  coloured.colour = 3;
  QHash<QString, PersonalNote> one;
  one.insert(s("e"), coloured);
  // Row 0 is the header: it appears as soon as a note lies at the top level, even without a
  // folder.
  const QVariantMap row = personalNoteRows({}, one, {}).at(1);
  EXPECT_EQ(row.value(s("colour")).toString(), s("#ef4444"));
  EXPECT_EQ(row.value(s("tint")).toString(), s("#24ef4444"));
}

TEST_F(PersonalNotesScreens, TheListsStates) {
  // No store: "Fehler" at once.
  PersonalNotesScreenParts none;
  none.store = [] { return std::shared_ptr<PersonalNotesStore>(); };
  none.drafts = drafts.parts();
  setPersonalNotesScreenPartsForTests(none);
  PersonalNotesController missing;
  missing.load();
  // Checked without waiting: with no store there is nothing to load, so load() has to finish
  // within the call.
  EXPECT_FALSE(missing.loading());
  EXPECT_EQ(missing.errorText(), s("Fehler"));
  EXPECT_FALSE(missing.empty());
  // A store without notes room: "Fehler" once loaded.
  ListTestRoom other;
  // The lookup of the room succeeds but finds none. Unlike the missing store this shows once the
  // task has run, so the test waits for it.
  auto roomless = std::make_shared<PersonalNotesStore>(
      []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, other.parts());
  none.store = [roomless] { return roomless; };
  setPersonalNotesScreenPartsForTests(none);
  PersonalNotesController noRoom;
  // A controller counts as loading from its construction, before load() is called, so a page does
  // not flash the empty state first.
  EXPECT_TRUE(noRoom.loading());
  noRoom.load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !noRoom.loading(); }, 5000));
  EXPECT_EQ(noRoom.errorText(), s("Fehler"));
  // A loaded empty store: the empty state; a folder makes the list.
  install();
  PersonalNotesController list;
  list.load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, 5000));
  EXPECT_EQ(list.errorText(), QString());
  EXPECT_TRUE(list.empty());
  // The blanks around the name are there on purpose: the row must show the trimmed one.
  list.createFolder(s("  Arbeit "));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.rows()->rowCountValue() == 1; }, 5000));
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(list.rows()->rows().first().value(s("title")).toString(), s("Arbeit"));
}

TEST_F(PersonalNotesScreens, MovesFoldersAndOneRowPerChange) {
  const NoteFolder work = runTask(store->createFolder(s("Arbeit")));
  const NoteFolder home = runTask(store->createFolder(s("Zuhause")));
  // The folder "f" does not exist, so this note starts at the top level although its folderId is
  // set.
  const PersonalNote filed = stored(note("n1", "Plan", 1, "f"));
  stored(note("n2", "Zweite", 2));
  PersonalNotesController list;
  list.load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, 5000));
  // The top level comes first, then the folders, which makes three for two folders.
  const QVariantList targets = list.moveTargets();
  ASSERT_EQ(targets.size(), 3);
  EXPECT_EQ(targets.at(0).toMap().value(s("name")).toString(), s("Start (kein Ordner)"));
  EXPECT_EQ(targets.at(1).toMap().value(s("name")).toString(), s("Arbeit"));
  // Into a folder, again into the same one (a version each), then to the top level.
  for (const QString& target : {work.id, work.id, QString()}) {
    const qsizetype before = notesSent();
    // The spy must exist before the call, since the signal may come within it. wait() looks for a
    // further signal and would run into its timeout if the one expected had already come, so the
    // count is checked first. The other tests use the same pattern.
    QSignalSpy done(&list, &PersonalNotesController::actionDone);
    list.moveNote(filed.id, target);
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
    EXPECT_EQ(notesSent(), before + 1);
    // The list takes the top level as an empty string, but the note holds it as no folderId at
    // all; value_or brings both to the same form.
    const std::optional<QString> folder = store->note(filed.id)->folderId;
    EXPECT_EQ(folder.value_or(QString()), target);
  }
  // Renaming to the same name or to blanks sends nothing; a new name does.
  const qsizetype folderSends = room.sent.size();
  list.renameFolder(home.id, s("Zuhause"));
  list.renameFolder(home.id, s("   "));
  QCoreApplication::processEvents();
  EXPECT_EQ(room.sent.size(), folderSends);
  QSignalSpy renamed(&list, &PersonalNotesController::actionDone);
  list.renameFolder(home.id, s("Privat"));
  ASSERT_TRUE(renamed.count() == 1 || renamed.wait(5000));
  EXPECT_EQ(list.folderName(home.id), s("Privat"));
  // One note changing changes one row, not the list.
  list.toggleFolder(work.id);
  stored(note("n2", "Zweite geändert", 2));
  // Of the four counters just the last is set: no other kind of change happened, so the view can
  // keep its position and its other rows.
  EXPECT_EQ(list.rows()->lastChanges(), (plugins::KeyedRowModel::Changes{0, 0, 0, 1}));
  // The timeline read again after the send, before the sync brought the version back, changes no
  // row; the version coming back changes none either.
  room.refresh();
  // The room does not hold the new version yet. The store must keep its own until then, or this
  // rebuild would bring back the old title for a moment.
  store->rebuild();
  EXPECT_EQ(list.rows()->lastChanges(), plugins::KeyedRowModel::Changes{});
  EXPECT_EQ(list.rows()->rows().last().value(s("title")).toString(), s("Zweite geändert"));
  // Brings the version back as the sync would, with the content taken from the last send. Since it
  // equals what the store already shows, the rows must stay as they are.
  room.add(testing::eventRecord("$n2", kPersonalNoteType, testing::kMe, room.sent.last().second, 5000));
  store->rebuild();
  EXPECT_EQ(list.rows()->lastChanges(), plugins::KeyedRowModel::Changes{});
  // Deleting takes it out at once.
  QSignalSpy deleted(&list, &PersonalNotesController::actionDone);
  list.deleteNote(s("n2"));
  ASSERT_TRUE(deleted.count() == 1 || deleted.wait(5000));
  EXPECT_FALSE(store->note(s("n2")));
  // A refused write shows its text, the list stays.
  room.failSendAt = room.sendAttempts;
  QSignalSpy refused(&list, &PersonalNotesController::actionDone);
  list.deleteFolder(work.id);
  // actionDone comes after a refusal too; it tells that the action has ended, not that it
  // succeeded.
  ASSERT_TRUE(refused.count() == 1 || refused.wait(5000));
  EXPECT_FALSE(snack().isEmpty());
  EXPECT_EQ(list.folderName(work.id), s("Arbeit"));
}

TEST_F(PersonalNotesScreens, TheKindsAndThePagesTheyOpen) {
  // No load() here: the kinds do not depend on the store's content. The empty key stands for the
  // free note, the rest are template types.
  PersonalNotesController list;
  QStringList keys;
  for (const QVariant& kind : list.noteKinds()) keys.append(kind.toMap().value(s("key")).toString());
  EXPECT_EQ(keys, (QStringList{QString(), s("meeting_protocol"), s("weekly_journal"), s("daily_review"),
                               s("retrospective"), s("one_on_one")}));
  EXPECT_EQ(list.noteKinds().first().toMap().value(s("name")).toString(), s("Freie Notiz"));
  const PersonalNote free = note("n", "", 1, "f1");
  PersonalNote templated = free;
  templated.templateType = s("daily_review");
  // The second argument tells whether the note is new. The note's templateType alone picks the
  // page, and the free editor does not get a property for it.
  const auto freePage = PersonalNotesController::pageOf(free, true);
  EXPECT_TRUE(freePage.source.endsWith(s("PersonalNoteEditor.qml")));
  EXPECT_EQ(freePage.properties.value(s("folderId")).toString(), s("f1"));
  EXPECT_FALSE(freePage.properties.contains(s("templateType")));
  const auto templatePage = PersonalNotesController::pageOf(templated, false);
  EXPECT_TRUE(templatePage.source.endsWith(s("PersonalTemplateEditor.qml")));
  EXPECT_EQ(templatePage.properties.value(s("templateType")).toString(), s("daily_review"));
  EXPECT_FALSE(templatePage.properties.value(s("isNew")).toBool());
}

// The free note's editor

TEST_F(PersonalNotesScreens, LeavingANewNoteSavesOnlyWhatIsThere) {
  {
    // Untouched, or with a colour only: nothing sent, no draft.
    PersonalNoteEditorController editor;
    editor.setNoteId(s("neu1"));
    editor.setIsNew(true);
    // Stands for opening the page without a QML text document, so the body stays empty. It comes
    // after the id is set, since the editor looks for the note's draft from here on.
    editor.attachBody(nullptr);
    // On a note that is not stored yet a colour is just remembered; sending it would create a note
    // the user may not want.
    editor.chooseColour(2);
    QSignalSpy done(&editor, &PersonalNoteEditorController::leaveDone);
    editor.leave();
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  }
  EXPECT_EQ(notesSent(), 0);
  EXPECT_TRUE(drafts.files.isEmpty());
  // A title: one version with the colour and the folder it was made in.
  PersonalNoteEditorController editor;
  editor.setNoteId(s("neu2"));
  editor.setIsNew(true);
  editor.setFolderId(s("f1"));
  editor.attachBody(nullptr);
  editor.chooseColour(3);
  editor.setTitle(s("  Einkauf "));
  QSignalSpy done(&editor, &PersonalNoteEditorController::leaveDone);
  editor.leave();
  ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  // Title, colour and folder travel in one version. Sending the colour by itself first would make
  // two.
  ASSERT_EQ(notesSent(), 1);
  const std::optional<PersonalNote> saved = store->note(s("neu2"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->title, s("Einkauf"));
  EXPECT_EQ(saved->colour, 3);
  EXPECT_EQ(saved->folderId, s("f1"));
  // The creation time is set for real and is not the zero or one of a bare note.
  EXPECT_GT(saved->createdAt, 1);
}

TEST_F(PersonalNotesScreens, TheDraftsLife) {
  const PersonalNote existing = stored(note("n1", "Alt", 1));
  const QString key = s("note_draft_n1");
  drafts.marks.insert(key);
  // "alt" is no valid draft, so the editor opens with the stored title and has no change. Leaving
  // must still clear both the mark and the file.
  drafts.files.insert(key, "alt");
  {
    // Leaving without change removes a draft that was there.
    PersonalNoteEditorController editor;
    editor.setNoteId(existing.id);
    editor.attachBody(nullptr);
    QSignalSpy done(&editor, &PersonalNoteEditorController::leaveDone);
    editor.leave();
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  }
  EXPECT_FALSE(drafts.marks.contains(key));
  EXPECT_FALSE(drafts.files.contains(key));
  const qsizetype before = notesSent();
  // The one version is from stored() at the top, which proves that leaving without change sent
  // nothing.
  EXPECT_EQ(before, 1);
  {
    // A refused save writes the draft.
    room.failSendAt = room.sendAttempts;
    PersonalNoteEditorController editor;
    editor.setNoteId(existing.id);
    editor.attachBody(nullptr);
    editor.setTitle(s("Neu"));
    QSignalSpy done(&editor, &PersonalNoteEditorController::leaveDone);
    editor.leave();
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  }
  EXPECT_EQ(store->note(existing.id)->title, s("Alt"));
  ASSERT_TRUE(drafts.marks.contains(key));
  // The delta is empty because no text document is attached.
  EXPECT_EQ(decodeNoteDraft(drafts.files.value(key)), (NoteDraft{s("Neu"), QString()}));
  {
    // Opening again restores the title with the snack; the restored text counts as a change,
    // and the good leave removes the draft.
    PersonalNoteEditorController editor;
    editor.setNoteId(existing.id);
    // Connected before attachBody(), which starts the restoring; a spy made later could miss the
    // signal.
    QSignalSpy restored(&editor, &PersonalNoteEditorController::draftRestored);
    editor.attachBody(nullptr);
    ASSERT_TRUE(restored.count() == 1 || restored.wait(5000));
    EXPECT_EQ(editor.title(), s("Neu"));
    EXPECT_EQ(snack(), s("Nicht synchronisierter Entwurf wiederhergestellt."));
    QSignalSpy done(&editor, &PersonalNoteEditorController::leaveDone);
    editor.leave();
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  }
  EXPECT_EQ(store->note(existing.id)->title, s("Neu"));
  EXPECT_FALSE(drafts.marks.contains(key));
  EXPECT_FALSE(drafts.files.contains(key));
  // A draft that does not decode is ignored.
  drafts.marks.insert(key);
  drafts.files.insert(key, "kaputt");
  PersonalNoteEditorController editor;
  editor.setNoteId(existing.id);
  QSignalSpy restored(&editor, &PersonalNoteEditorController::draftRestored);
  editor.attachBody(nullptr);
  // Waits a short time for a signal that must not come, so false is the good result. The title
  // checked next is the one stored by the leave above, not something read from the draft.
  EXPECT_FALSE(restored.wait(200));
  EXPECT_EQ(editor.title(), s("Neu"));
}

TEST_F(PersonalNotesScreens, AnAttachmentStoresANewNoteFirst) {
  QTemporaryDir folder;
  const QString path = folder.filePath(s("plan.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Inhalt");
  // Closed before attaching, so the content is written out when the editor reads the file.
  file.close();
  PersonalNoteEditorController editor;
  editor.setNoteId(s("neu"));
  editor.setIsNew(true);
  editor.attachBody(nullptr);
  EXPECT_FALSE(editor.stored());
  QSignalSpy busy(&editor, &PersonalNoteEditorController::busyChanged);
  editor.attachFile(QUrl::fromLocalFile(path));
  // Two changes mean that busy went on and off again. Waiting for "not busy" alone could succeed
  // before the work has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return busy.count() == 2 && !editor.busy(); }, 5000));
  // A version goes out although the note has neither title nor body: the file is tagged with the
  // note's id, so the note has to exist first.
  ASSERT_EQ(notesSent(), 1);
  EXPECT_TRUE(editor.stored());
  ASSERT_EQ(files.size(), 1);
  // Only the file's name goes out, tagged with the note.
  EXPECT_EQ(files.first().first, s("plan.txt"));
  EXPECT_EQ(files.first().second, (Json{{kNoteAttachmentKey, "neu"}}));
  // A second attachment sends no second version; leaving without change sends nothing more.
  editor.attachFile(QUrl::fromLocalFile(path));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.busy(); }, 5000));
  EXPECT_EQ(files.size(), 2);
  QSignalSpy done(&editor, &PersonalNoteEditorController::leaveDone);
  editor.leave();
  ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  EXPECT_EQ(notesSent(), 1);
  // A missing file: its snack, nothing sent.
  PersonalNoteEditorController other;
  other.setNoteId(s("neu"));
  // isNew is not set, because the note has been stored by the first editor.
  other.attachBody(nullptr);
  other.attachFile(QUrl::fromLocalFile(folder.filePath(s("fehlt.txt"))));
  EXPECT_EQ(snack(), s("Datei konnte nicht gelesen werden."));
  EXPECT_FALSE(other.busy());
}

// A picked folder goes out as one archive "<folder>.zip" holding its file and subfolder; an
// empty folder sends nothing and says the file could not be read.
TEST_F(PersonalNotesScreens, APickedFolderIsAttachedAsOneZipArchive) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(s("Projekt/Bilder")));
  ASSERT_TRUE(QDir(root.path()).mkpath(s("Leer")));
  QFile plan(root.filePath(s("Projekt/plan.txt")));
  ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
  plan.write("Plan");
  plan.close();
  const PersonalNote existing = stored(note("n1", "Mappe", 1));
  PersonalNoteEditorController editor;
  editor.setNoteId(existing.id);
  editor.attachBody(nullptr);
  // Takes the same way as a single file; the editor itself has to notice that the path is a
  // folder.
  editor.attachFile(QUrl::fromLocalFile(root.filePath(s("Projekt"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sentFiles.size() == 1 && !editor.busy(); }, 5000));
  EXPECT_EQ(sentFiles[0].fileName, s("Projekt.zip"));
  EXPECT_EQ(sentFiles[0].mimeType, std::optional<QString>(s("application/zip")));
  // Entries are relative to the picked folder, so no "Projekt/" stands in front. A subfolder
  // without files is kept through an entry of its own that ends in a slash and has no content.
  const std::map<std::string, std::string> expected{{"Bilder/", ""}, {"plan.txt", "Plan"}};
  EXPECT_EQ(diz::testing::zipEntriesOf(sentFiles[0].bytes), expected);
  EXPECT_EQ(files[0].second, (Json{{kNoteAttachmentKey, "n1"}}));

  // Blanks the shared snack, so that the text checked below must come from the empty folder and
  // not from an earlier step.
  ui::SnackBarHost::instance().show(QString());
  editor.attachFile(QUrl::fromLocalFile(root.filePath(s("Leer"))));
  EXPECT_EQ(snack(), s("Datei konnte nicht gelesen werden."));
  EXPECT_FALSE(editor.busy());
  EXPECT_EQ(sentFiles.size(), 1);
}

TEST_F(PersonalNotesScreens, ColourChoicesOfAStoredNote) {
  const PersonalNote existing = stored(note("n1", "Farbe", 1));
  PersonalNoteEditorController editor;
  editor.setNoteId(existing.id);
  editor.attachBody(nullptr);
  EXPECT_EQ(editor.colourIndex(), -1);
  // On a stored note a tap saves at once. The helper waits for exactly one more version and then
  // returns the colour the store holds, with no value for none.
  const auto colourAfter = [&](int tap) {
    const qsizetype before = notesSent();
    editor.chooseColour(tap);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notesSent() == before + 1; }, 5000));
    return store->note(existing.id)->colour;
  };
  EXPECT_EQ(colourAfter(2), 2);
  // Index 2 is #e08a00, shown with the same alpha of 0x24 as in the rules above.
  EXPECT_EQ(editor.tint(), s("#24e08a00"));
  // The current circle again clears it, so does "Keine".
  EXPECT_EQ(colourAfter(2), std::nullopt);
  EXPECT_EQ(editor.colour(), QString());
  EXPECT_EQ(colourAfter(4), 4);
  EXPECT_EQ(colourAfter(-1), std::nullopt);
  // The four colour saves must carry the rest of the note along: a version replaces the note as a
  // whole.
  EXPECT_EQ(store->note(existing.id)->title, s("Farbe"));
  // A refused colour save: the snack, and the colour goes with the leave.
  room.failSendAt = room.sendAttempts;
  editor.chooseColour(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snack().isEmpty(); }, 5000));
  EXPECT_EQ(store->note(existing.id)->colour, std::nullopt);
  QSignalSpy done(&editor, &PersonalNoteEditorController::leaveDone);
  // Neither title nor text has changed. The colour still waiting is what makes the leave send, as
  // in the last row of the rules for leaving.
  editor.leave();
  ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  EXPECT_EQ(store->note(existing.id)->colour, 1);
}

// The template note's editor

TEST_F(PersonalNotesScreens, TheTemplateEditorSavesOnBack) {
  // Each send takes a while, so a second back comes while the first save runs.
  install([send = room.parts().sendEvent](QString roomId, QString type, Json content) -> QCoro::Task<void> {
    // Gives control back to the event loop before the send, so the save is still open when
    // onBack() returns. The room's own send follows, so the version is recorded as usual.
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    co_await send(roomId, type, content);
  });
  {
    // A new note left empty: nothing stored, the page closes.
    PersonalTemplateEditorController editor;
    editor.setNoteId(s("t0"));
    editor.setIsNew(true);
    editor.setTemplateType(s("retrospective"));
    editor.start();
    QSignalSpy closed(&editor, &PersonalTemplateEditorController::closeRequested);
    editor.onBack();
    // Read without waiting, since with nothing to save the page closes within onBack().
    EXPECT_EQ(closed.count(), 1);
  }
  EXPECT_EQ(notesSent(), 0);
  PersonalTemplateEditorController editor;
  editor.setNoteId(s("t1"));
  editor.setIsNew(true);
  editor.setTemplateType(s("retrospective"));
  editor.start();
  EXPECT_EQ(editor.heading(), s("Retrospektive"));
  ASSERT_EQ(editor.sections().size(), 5);
  editor.setSectionText(s("good"), s(" Team "));
  editor.setSectionText(s("improve"), s("   "));
  QSignalSpy closed(&editor, &PersonalTemplateEditorController::closeRequested);
  // Twice while the first save runs: one save.
  editor.onBack();
  EXPECT_TRUE(editor.saving());
  // Must be ignored while the save runs; otherwise a second version would go out and the page
  // would be asked to close twice.
  editor.onBack();
  ASSERT_TRUE(closed.count() == 1 || closed.wait(5000));
  EXPECT_EQ(notesSent(), 1);
  const std::optional<PersonalNote> saved = store->note(s("t1"));
  ASSERT_TRUE(saved);
  // The data keeps the blanks as typed and leaves out "improve", which has nothing but blanks. The
  // body next to it is the trimmed, readable form with the section's heading.
  EXPECT_EQ(saved->templateData, s(R"({"good":" Team "})"));
  EXPECT_EQ(saved->body, s("Was lief gut? 👍\nTeam"));
  EXPECT_EQ(saved->templateType, s("retrospective"));
  editor.onBack();
  // A back after the page was asked to close does not ask again, which would otherwise close the
  // page beneath it.
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(PersonalNotesScreens, ATooLargeTemplateNoteStaysOpenAndOtherKeysGo) {
  bool refuse = true;
  plugins::TimelineStoreParts base = room.parts();
  // The switch is captured by reference, so changing it later affects the store already installed.
  // The refusal depends on the switch, not on the size of the content.
  install([&refuse, send = base.sendEvent](QString roomId, QString type, Json content) -> QCoro::Task<void> {
    if (refuse && type == kPersonalNoteType && content.contains("template_data")) {
      throw DizError(s("Ereignis senden: DIZ_ERRCODE=M_TOO_LARGE"));
    }
    co_await send(roomId, type, content);
  });
  PersonalNote existing = note("t2", "Rückblick", 1);
  existing.templateType = s("retrospective");
  // The starting note has template data too, so it would be refused itself; the switch is off
  // while it is stored.
  refuse = false;
  // "fremd" is not a section of this template. The editor has no field for it, and the checks
  // below follow what becomes of it.
  existing.templateData = s(R"({"good":"alt","fremd":"von anderswo"})");
  existing = stored(existing);
  refuse = true;
  PersonalTemplateEditorController editor;
  editor.setNoteId(existing.id);
  editor.start();
  EXPECT_EQ(editor.sections().first().toMap().value(s("text")).toString(), s("alt"));
  // Unchanged: closes without a send.
  {
    PersonalTemplateEditorController untouched;
    untouched.setNoteId(existing.id);
    untouched.start();
    QSignalSpy closed(&untouched, &PersonalTemplateEditorController::closeRequested);
    untouched.onBack();
    // The unknown key alone is no change: opening and closing a note must not rewrite it and drop
    // data from elsewhere.
    EXPECT_EQ(closed.count(), 1);
  }
  editor.setSectionText(s("good"), QString(70000, QLatin1Char('x')));
  QSignalSpy closed(&editor, &PersonalTemplateEditorController::closeRequested);
  editor.onBack();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.saving(); }, 5000));
  // The page stays open after the refusal, so the long text is still there to be shortened.
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(snack(), s("Notiz zu groß (max. ~64 KB). Kürze den Text."));
  refuse = false;
  editor.setSectionText(s("good"), s("kurz"));
  editor.onBack();
  ASSERT_TRUE(closed.count() == 1 || closed.wait(5000));
  // The second try succeeds in the same editor, so the failed save did not block it. The data is
  // built anew from the template's sections, which is why "fremd" is gone after a real change.
  EXPECT_EQ(store->note(existing.id)->templateData, s(R"({"good":"kurz"})"));
}

}  // namespace
}  // namespace diz::notes::personal_screens_test
