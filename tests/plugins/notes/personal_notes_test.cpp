// The personal notes over a timeline the test feeds: each content's JSON byte for byte, the read
// rules, the save rules, the fold (equal times, tombstones, a note brought back, odd ids, text
// messages, failed sends, missing times, deleted folders, other senders, unreadable versions), the
// queries, the writes and their refusals, the clean-up with a failing redaction, the orphaned
// attachments with and without the whole history, and the notes room's lookup over steps the
// test answers.

#include "dev_log_capture.h"
#include "list_test_room.h"
#include "personal_room_world.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "run_task.h"

#include "backend/base/backend_enums.h"
#include "backend/base/detached_task.h"
#include "base/diz_error.h"
#include "plugins/framework/history/personal_rooms.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::notes::personal_test {
namespace {

using plugins::TimelineRecordStore;
using plugins::TimelineStoreParts;
using testing::CoroutineGate;
using testing::eventRecord;
using testing::kMe;
using testing::kOther;
using testing::kRoom;
using testing::ListTestRoom;
using testing::runTask;

// Literals are decoded as UTF-8, so names with umlauts such as "Ärger" reach the store as real
// letters and sort by their code points.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kMessage = QStringLiteral("m.room.message");
// Passed as the last argument of eventRecord, it marks a record whose send failed, which the fold
// and the attachment list both have to leave out.
constexpr auto kFailed = bridge::DizSendezustand::gescheitert;

// "created_at" is fixed at 1 and "updated_at" comes from the caller. The event's own time is a
// separate argument of eventRecord, so a test can set the two apart. Without a folder the key is
// absent, not null.
Json noteJson(const char* id, const char* title, qint64 updated, std::optional<const char*> folder = std::nullopt) {
  Json content{{"note_id", id}, {"title", title}, {"body", "Text"}};
  if (folder) content["folder_id"] = *folder;
  content["created_at"] = 1;
  content["updated_at"] = updated;
  return content;
}

Json folderJson(const char* id, const char* name, qint64 created) {
  return Json{{"folder_id", id}, {"name", name}, {"created_at", created}};
}

// A null noteId leaves the tag out, as in a kanban board's file, while an empty string writes an
// empty tag. The attachment test needs both, since neither may count as a note's file.
Json media(const char* msgtype, const char* noteId, const char* mxc) {
  Json content{{"msgtype", msgtype}, {"body", "datei"}, {"url", mxc}, {"info", {{"size", 1234}}}};
  if (noteId) content[kNoteAttachmentKey] = noteId;
  return content;
}

// The answer is captured by the lambda, and a coroutine reads captures from the closure, not from
// its own frame. The returned function therefore has to stay alive while a task made by it runs.
TimelineRecordStore::RoomLookup fixedRoom(std::optional<QString> room) {
  return [room]() -> QCoro::Task<std::optional<QString>> { co_return room; };
}

// The room's parts with the immediate send the store uses.
TimelineStoreParts notesParts(ListTestRoom& room) {
  TimelineStoreParts parts = room.parts();
  // Both send slots now lead to the same fake send, so room.sent, room.failSendAt and
  // room.sendAttempts also cover what the store sends at once.
  parts.sendEventNow = parts.sendEvent;
  return parts;
}

std::shared_ptr<PersonalNotesStore> loadedStore(ListTestRoom& room, std::optional<QString> lookup = kRoom) {
  auto store = std::make_shared<PersonalNotesStore>(fixedRoom(std::move(lookup)), notesParts(room));
  // The load is run to its end here, so a test that gets the store back can query the folded index
  // straight away.
  runTask(store->loadUnguarded());
  return store;
}

// The order of the notes is kept, so comparing the result with a list checks the sorting as well
// as the membership.
QStringList idsOf(const QList<PersonalNote>& notes) {
  QStringList ids;
  for (const PersonalNote& note : notes) ids.append(note.id);
  return ids;
}

// Records

TEST(PersonalNoteRecords, ContentsAreWrittenByteForByte) {
  // One note fills every field and the other only the id and the times. Together they show that an
  // unset optional leaves its key out instead of writing null.
  PersonalNote full;
  full.id = s("n1");
  full.title = s("Einkauf");
  full.body = s("Milch");
  // The delta is a string that itself contains JSON. In this raw literal \n is a backslash and an
  // n, so the written content escapes it once more to \\n and puts a backslash before each inner
  // quote.
  full.deltaJson = s(R"([{"insert":"Milch\n"}])");
  full.templateType = s("meeting");
  full.templateData = s(R"({"a":"b"})");
  full.folderId = s("f1");
  full.colour = 2;
  full.createdAt = 1000;
  full.updatedAt = 2000;
  PersonalNote bare;
  bare.id = s("n2");
  bare.createdAt = 5;
  bare.updatedAt = 6;
  const struct {
    const char* name;
    Json content;
    const char* expected;
  } cases[] = {
      {"every key", full.toJson(),
       R"({"note_id":"n1","title":"Einkauf","body":"Milch","delta_json":"[{\"insert\":\"Milch\\n\"}]",)"
       R"("template_type":"meeting","template_data":"{\"a\":\"b\"}","folder_id":"f1","farbe":2,)"
       R"("created_at":1000,"updated_at":2000})"},
      {"optional keys left out", bare.toJson(),
       R"({"note_id":"n2","title":"","body":"","created_at":5,"updated_at":6})"},
      {"note tombstone", noteTombstone(s("n1"), 7), R"({"note_id":"n1","deleted":true,"updated_at":7})"},
      {"folder", NoteFolder{s("f1"), s("Arbeit"), 9}.toJson(), R"({"folder_id":"f1","name":"Arbeit","created_at":9})"},
      {"folder tombstone", folderTombstone(s("f1")), R"({"folder_id":"f1","deleted":true})"},
  };
  // The dumped text is compared, not the Json values, so the order of the keys and a key left out
  // count too.
  for (const auto& c : cases) EXPECT_EQ(c.content.dump(), std::string(c.expected)) << c.name;
  // The round trip passes 0 as the fallback time. If a time were not read from the content, 0
  // would stand where 1000 or 2000 is expected.
  EXPECT_EQ(PersonalNote::fromJson(s("n1"), full.toJson(), 0), full);
}

TEST(PersonalNoteRecords, TheReadRules) {
  // The last argument is the time used when the content gives none. A null and an absent key read
  // alike: "created_at" is null, "updated_at" is absent, and both become 77.
  const PersonalNote nulls = PersonalNote::fromJson(
      s("n"), Json{{"title", nullptr}, {"delta_json", nullptr}, {"farbe", nullptr}, {"created_at", nullptr}}, 77);
  EXPECT_EQ(nulls.title, QString());
  EXPECT_FALSE(nulls.deltaJson);
  EXPECT_FALSE(nulls.colour);
  EXPECT_EQ(nulls.createdAt, 77);
  EXPECT_EQ(nulls.updatedAt, 77);
  // Fractions are cut off, not rounded: 2.9 gives colour 2 and 10.5 gives 10. Rounding would turn
  // the colour into 3.
  const PersonalNote cut =
      PersonalNote::fromJson(s("n"), Json{{"farbe", 2.9}, {"created_at", 10.5}, {"updated_at", 20}}, 0);
  EXPECT_EQ(cut.colour, 2);
  EXPECT_EQ(cut.createdAt, 10);
  EXPECT_EQ(cut.updatedAt, 20);
  // "folder_id" is the lenient key: an empty text or a value of another type means no folder and
  // does not throw, so such a note stays readable at the top level.
  for (const Json& folder : {Json(""), Json(5), Json::object(), Json(true)}) {
    EXPECT_FALSE(PersonalNote::fromJson(s("n"), Json{{"folder_id", folder}}, 0).folderId) << folder.dump();
  }
  // For these keys a wrong type makes the whole version unreadable. Numbers written as text, such
  // as "2" for "farbe", are not converted. The fold relies on the exception to skip such a
  // version.
  const struct {
    const char* key;
    Json value;
  } wrong[] = {{"title", 5},
               {"body", true},
               {"delta_json", Json::array()},
               {"template_type", 1},
               {"template_data", Json::object()},
               {"farbe", "2"},
               {"created_at", "1"},
               {"updated_at", false}};
  for (const auto& w : wrong) {
    EXPECT_THROW(PersonalNote::fromJson(s("n"), Json{{w.key, w.value}}, 0), DizError) << w.key;
  }
  EXPECT_THROW(NoteFolder::fromJson(s("f"), Json{{"name", 1}}, 0), DizError);
  EXPECT_THROW(NoteFolder::fromJson(s("f"), Json{{"created_at", "x"}}, 0), DizError);
  // A folder without a name is still readable: the name becomes empty and the creation time is the
  // fallback, here 33.
  EXPECT_EQ(NoteFolder::fromJson(s("f"), Json::object(), 33), (NoteFolder{s("f"), QString(), 33}));
  const QString id = newPersonalNoteId();
  // A UUID as text has 32 hex digits and 4 hyphens, hence 36 characters without braces. Index 14
  // follows 8 digits, a hyphen, 4 digits and a hyphen, and holds the version digit, 4 for a random
  // id.
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(id, id.toLower());
  EXPECT_EQ(id.at(14), QLatin1Char('4'));
}

TEST(PersonalNoteRecords, TheSaveRules) {
  // Every field starts with a value, so a save that drops one it was not given shows up as a
  // difference.
  PersonalNote note;
  note.id = s("n");
  note.title = s("Alt");
  note.body = s("Text");
  note.deltaJson = s("[]");
  note.templateType = s("meeting");
  note.templateData = s("{}");
  note.folderId = s("f1");
  note.colour = 1;
  note.createdAt = 10;
  note.updatedAt = 20;
  // Each expected note is a copy of the original with one change applied. The stamp 99 is set for
  // all cases, because a save renews updatedAt even when no change was passed.
  const auto with = [&note](auto change) {
    PersonalNote expected = note;
    change(expected);
    expected.updatedAt = 99;
    return expected;
  };
  const struct {
    const char* name;
    // For the folder, the delta, the colour and the template data there are three states: a member
    // left out keeps the old value, one holding a value replaces it, and one holding an empty
    // optional clears it. That is why the cases wrap their values in std::optional.
    NoteChanges changes;
    PersonalNote expected;
  } cases[] = {
      {"nothing passed keeps all", {}, with([](PersonalNote&) {})},
      {"moving passes only the folder", {.folderId = std::optional<QString>(s("f2"))}, with([](PersonalNote& n) {
         n.folderId = s("f2");
       })},
      {"moving to the top level", {.folderId = std::optional<QString>()}, with([](PersonalNote& n) {
         n.folderId.reset();
       })},
      {"a colour passes only the colour", {.colour = std::optional<qint64>(4)}, with([](PersonalNote& n) {
         n.colour = 4;
       })},
      {"null clears colour and delta",
       {.deltaJson = std::optional<QString>(), .colour = std::optional<qint64>()},
       with([](PersonalNote& n) {
         n.deltaJson.reset();
         n.colour.reset();
       })},
      {"the editor's title and body",
       {.title = s("Neu"), .body = s("Mehr"), .deltaJson = std::optional<QString>(s("[1]"))},
       with([](PersonalNote& n) {
         n.title = s("Neu");
         n.body = s("Mehr");
         n.deltaJson = s("[1]");
       })},
      {"the template editor's data",
       {.templateData = std::optional<QString>(s(R"({"x":"y"})"))},
       with([](PersonalNote& n) { n.templateData = s(R"({"x":"y"})"); })},
  };
  for (const auto& c : cases) {
    const PersonalNote saved = changedNote(note, c.changes, 99);
    EXPECT_EQ(saved, c.expected) << c.name;
    // These two are checked against the original and not the case's expectation: whatever the
    // change, the template type and the creation time come from the old note.
    EXPECT_EQ(saved.templateType, note.templateType) << c.name;
    EXPECT_EQ(saved.createdAt, 10) << c.name;
  }
}

// The fold

TEST(PersonalNotesStore, FoldsTheOwnNewestVersions) {
  // The capture has to exist before the store loads, because the first fold already logs the
  // unreadable versions.
  const backend::testing::DevLogCapture log;
  ListTestRoom room;
  // Each record gives event id, type, sender, content and event time, then optionally the send
  // state. The foreign and failed records carry the latest times on purpose: if the sender or the
  // state were ignored, they would win over the own versions.
  room.history = {
      eventRecord("$a1", kPersonalNoteType, kMe, noteJson("a", "Alt", 1), 1000),
      eventRecord("$a2b", kPersonalNoteType, kMe, noteJson("a", "Gleich B", 2), 2000),
      eventRecord("$a2a", kPersonalNoteType, kMe, noteJson("a", "Gleich A", 2), 2000),
      // A tombstone newer than the last version hides the note.
      eventRecord("$g1", kPersonalNoteType, kMe, noteJson("gone", "Weg", 1), 1000),
      eventRecord("$g2", kPersonalNoteType, kMe, noteTombstone(s("gone"), 3), 3000),
      // A version after the tombstone brings the note back.
      eventRecord("$b1", kPersonalNoteType, kMe, noteJson("back", "Eins", 1), 1000),
      eventRecord("$b2", kPersonalNoteType, kMe, noteTombstone(s("back"), 2), 2000),
      eventRecord("$b3", kPersonalNoteType, kMe, noteJson("back", "Wieder da", 4), 4000),
      // Odd ids, a failed send and another member's versions never count.
      eventRecord("$e1", kPersonalNoteType, kMe, noteJson("", "Leer", 1), 1000),
      eventRecord("$e2", kPersonalNoteType, kMe, Json{{"note_id", 5}, {"title", "Zahl"}}, 1000),
      eventRecord("$f1", kPersonalNoteType, kMe, noteJson("a", "Gescheitert", 9), 9000, kFailed),
      eventRecord("$x1", kPersonalNoteType, kOther, noteJson("a", "Fremd", 9), 9000),
      eventRecord("$x2", kPersonalNoteType, kOther, noteJson("fremd", "Fremd", 9), 9000),
      eventRecord("$x3", kPersonalNoteType, kOther, noteTombstone(s("back"), 9), 9000),
      // Without "created_at" and "updated_at": the version's time.
      eventRecord("$t1", kPersonalNoteType, kMe, Json{{"note_id", "t"}, {"title", "Zeitlos"}}, 4321),
      // A deleted folder's notes and those of a folder never made lie at the top level.
      eventRecord("$d1", kNoteFolderType, kMe, folderJson("del", "Weg", 1), 1000),
      eventRecord("$d2", kNoteFolderType, kMe, folderTombstone(s("del")), 2000),
      eventRecord("$k1", kNoteFolderType, kMe, folderJson("keep", "Arbeit", 5), 1000),
      eventRecord("$k2", kNoteFolderType, kMe, folderJson("keep", "Beruf", 5), 2000),
      eventRecord("$k3", kNoteFolderType, kOther, folderJson("keep", "Fremd", 5), 3000),
      eventRecord("$k4", kNoteFolderType, kOther, folderJson("planted", "Fremd", 5), 3000),
      eventRecord("$n1", kPersonalNoteType, kMe, noteJson("indel", "Im Gelöschten", 5, "del"), 5000),
      eventRecord("$n2", kPersonalNoteType, kMe, noteJson("innever", "Nie", 6, "never"), 6000),
      eventRecord("$n3", kPersonalNoteType, kMe, noteJson("inkeep", "Im Ordner", 7, "keep"), 7000),
      // An unreadable newest version leaves the last readable one; one alone leaves none.
      eventRecord("$m1", kPersonalNoteType, kMe, noteJson("odd", "Lesbar", 1), 1000),
      eventRecord("$m2", kPersonalNoteType, kMe, Json{{"note_id", "odd"}, {"title", 42}}, 2000),
      eventRecord("$m3", kPersonalNoteType, kMe, Json{{"note_id", "odd2"}, {"farbe", "rot"}}, 2000),
  };
  const auto store = loadedStore(room);
  EXPECT_TRUE(store->isHistoryComplete());
  // The optional is dereferenced directly, so this line relies on note "a" being there. Its
  // versions $a2b and $a2a share the time 2000, and $a2b wins because "b" sorts after "a".
  EXPECT_EQ(store->note(s("a"))->title, s("Gleich B"));  // equal times: the larger event id
  EXPECT_FALSE(store->note(s("gone")));
  EXPECT_EQ(store->note(s("back"))->title, s("Wieder da"));
  EXPECT_FALSE(store->note(s("")));
  EXPECT_FALSE(store->note(s("fremd")));
  EXPECT_EQ(store->note(s("t"))->createdAt, 4321);
  EXPECT_EQ(store->note(s("t"))->updatedAt, 4321);
  EXPECT_EQ(store->note(s("odd"))->title, s("Lesbar"));
  EXPECT_FALSE(store->note(s("odd2")));
  // The seven are a, back, t, indel, innever, inkeep and odd.
  EXPECT_EQ(store->notes().size(), 7);
  // Each unreadable version is told once, also across rebuilds.
  store->rebuild();
  // The load has folded once and the rebuild above folds again, so a store that did not remember
  // what it reported would give a count of 2.
  EXPECT_EQ(log.lines().count(s("[PersonalNotes] Datensatz $m2 übersprungen: \"title\" hat den falschen Typ")), 1)
      << log.lines().join(s("\n")).toStdString();
  EXPECT_EQ(log.lines().count(s("[PersonalNotes] Datensatz $m3 übersprungen: \"farbe\" hat den falschen Typ")), 1);

  // Only "keep" is left: "del" ends in a tombstone and "planted" comes from another member. The
  // name stays "Beruf" because the later "Fremd" of $k3 is foreign too.
  ASSERT_EQ(store->folders().size(), 1);
  EXPECT_EQ(store->folders().value(s("keep")), (NoteFolder{s("keep"), s("Beruf"), 5}));
  EXPECT_EQ(idsOf(store->notesInFolder(s("keep"))), QStringList{s("inkeep")});
  // The order is newest updatedAt first: t has 4321 from its event time, then innever 6, indel 5,
  // back 4, a 2 and odd 1. The note inkeep, with 7, is missing because its folder exists.
  EXPECT_EQ(idsOf(store->notesInFolder(std::nullopt)),
            (QStringList{s("t"), s("innever"), s("indel"), s("back"), s("a"), s("odd")}));
  EXPECT_EQ(store->note(s("indel"))->folderId, s("del"));  // the note itself is not touched

  // The own superseded versions, tombstones' older ones too, redacted without a reason.
  QSet<QString> redacted;
  for (const auto& r : room.redactions) {
    redacted.insert(r.first);
    EXPECT_FALSE(r.second) << r.first.toStdString();
  }
  // The newest version of each id stays, even when it is a tombstone such as $g2 or $d2. $m1 is
  // not in the set: the unreadable $m2 does not supersede it, and redacting it would lose the last
  // readable text. The failed and foreign records are left alone as well.
  EXPECT_EQ(redacted, (QSet<QString>{s("$a1"), s("$a2a"), s("$g1"), s("$b1"), s("$b2"), s("$d1"), s("$k1")}));
  // Ids that were redacted with success stay in the clean-up set, so the two sets are equal after
  // the load.
  EXPECT_EQ(store->cleanupSet(), redacted);
}

TEST(PersonalNotesStore, AttachmentsAreTheOwnTaggedImagesAndFiles) {
  ListTestRoom room;
  room.history = {
      eventRecord("$n", kPersonalNoteType, kMe, noteJson("n", "Notiz", 1), 1000),
      eventRecord("$p2", kMessage, kMe, media("m.file", "n", "mxc://fake.test/b"), 2500),
      eventRecord("$p1", kMessage, kMe, media("m.image", "n", "mxc://fake.test/a"), 2400),
      eventRecord("$text", kMessage, kMe, Json{{"msgtype", "m.text"}, {"body", "x"}, {kNoteAttachmentKey, "n"}}, 2600),
      eventRecord("$empty", kMessage, kMe, media("m.image", "", "mxc://fake.test/c"), 2700),
      eventRecord("$board", kMessage, kMe, media("m.file", nullptr, "mxc://fake.test/k"), 2750),
      eventRecord("$foreign", kMessage, kOther, media("m.image", "n", "mxc://fake.test/d"), 2800),
      eventRecord("$failed", kMessage, kMe, media("m.image", "n", "mxc://fake.test/e"), 2900, kFailed),
  };
  const auto store = loadedStore(room);
  QStringList files;
  for (const backend::DizMessage& m : store->attachmentsOf(s("n"))) files.append(m.eventId);
  // The history lists $p2 first, but the files come in order of time, 2400 before 2500. Each of
  // the other five fails one condition: a text message, an empty tag, no tag, another sender, a
  // failed send.
  EXPECT_EQ(files, (QStringList{s("$p1"), s("$p2")}));
  // An id without files gives an empty list, not an error.
  EXPECT_TRUE(store->attachmentsOf(s("other")).isEmpty());
  // Nothing of it is an orphan: the kanban board's file has no note id, the foreign one is not own.
  EXPECT_TRUE(room.redactions.isEmpty());
}

TEST(PersonalNotesStore, SortedFoldersAndNotesInFolder) {
  ListTestRoom room;
  room.history = {
      eventRecord("$f1", kNoteFolderType, kMe, folderJson("f1", "beta", 1), 1000),
      eventRecord("$f2", kNoteFolderType, kMe, folderJson("f2", "Alpha", 1), 1000),
      eventRecord("$f3", kNoteFolderType, kMe, folderJson("f3", "Ärger", 1), 1000),
      eventRecord("$f4", kNoteFolderType, kMe, folderJson("f4", "Zeta", 1), 1000),
      eventRecord("$n1", kPersonalNoteType, kMe, noteJson("n1", "", 30, "f2"), 1000),
      eventRecord("$n2", kPersonalNoteType, kMe, noteJson("n2", "", 10, "f2"), 1000),
      eventRecord("$n3", kPersonalNoteType, kMe, noteJson("n3", "", 20, "f2"), 1000),
      eventRecord("$n4", kPersonalNoteType, kMe, noteJson("n4", "", 40), 1000),
  };
  const auto store = loadedStore(room);
  QStringList names;
  // Comparing lower-cased names puts "beta" before "Zeta", which plain upper-case text would not.
  // "Ärger" comes last because the code point of ä lies after z; no language's sorting rules are
  // applied.
  for (const NoteFolder& folder : store->sortedFolders()) names.append(folder.name);
  // By the lower-cased names in plain text order.
  EXPECT_EQ(names, (QStringList{s("Alpha"), s("beta"), s("Zeta"), s("Ärger")}));
  // All events share the time 1000, so this order can only come from updatedAt: 30, 20, 10.
  EXPECT_EQ(idsOf(store->notesInFolder(s("f2"))), (QStringList{s("n1"), s("n3"), s("n2")}));
  EXPECT_EQ(idsOf(store->notesInFolder(std::nullopt)), QStringList{s("n4")});
  EXPECT_TRUE(store->notesInFolder(s("f1")).isEmpty());
  // Asking for an unknown folder gives nothing, although a note that names an unknown folder is
  // listed at the top level.
  EXPECT_TRUE(store->notesInFolder(s("unknown")).isEmpty());
}

// Writes

TEST(PersonalNotesStore, WritesSendVersionsAndChangeTheIndexAtOnce) {
  ListTestRoom room;
  const auto store = loadedStore(room);
  QList<int> revisions;
  // The connection is made after the load, so only the revisions caused by the writes below are
  // counted.
  QObject::connect(store.get(), &TimelineRecordStore::revisionChanged, [&](int r) { revisions.append(r); });
  // The room's clock counts microseconds while the contents carry milliseconds, hence the
  // division.
  const qint64 now = room.nowMicros / 1000;

  const NoteFolder folder = runTask(store->createFolder(s("Arbeit")));
  EXPECT_EQ(folder.id.size(), 36);
  EXPECT_EQ(folder.createdAt, now);
  // The content sent is compared with the returned folder, so the caller holds exactly what went
  // out. The test feeds no event back, and the index still knows the folder on the next line.
  EXPECT_EQ(room.sent.last(), (QPair<QString, Json>{kNoteFolderType, folder.toJson()}));
  EXPECT_EQ(store->folders().value(folder.id), folder);

  PersonalNote fresh;
  fresh.id = newPersonalNoteId();
  fresh.templateType = s("meeting");
  fresh.createdAt = 123;
  // One second more on the clock tells the save time from the folder's creation time: updatedAt is
  // expected at now + 1000, while createdAt keeps the 123 of the passed note.
  room.nowMicros += 1'000'000;
  const PersonalNote saved = runTask(
      store->saveNote(fresh, {.title = s("Titel"), .body = s("Text"), .folderId = std::optional<QString>(folder.id)}));
  EXPECT_EQ(saved.createdAt, 123);
  EXPECT_EQ(saved.updatedAt, now + 1000);
  EXPECT_EQ(saved.templateType, s("meeting"));
  EXPECT_EQ(room.sent.last(), (QPair<QString, Json>{kPersonalNoteType, saved.toJson()}));
  EXPECT_EQ(store->note(fresh.id), saved);

  room.nowMicros += 1'000'000;
  runTask(store->renameFolder(folder, s("Beruf")));
  EXPECT_EQ(room.sent.last().second, (NoteFolder{folder.id, s("Beruf"), folder.createdAt}.toJson()));
  EXPECT_EQ(store->folders().value(folder.id).name, s("Beruf"));
  // The clock moved on before the rename, so finding the old value here shows that a rename keeps
  // the creation time.
  EXPECT_EQ(store->folders().value(folder.id).createdAt, now);

  runTask(store->deleteFolder(folder.id));
  EXPECT_EQ(room.sent.last().second, folderTombstone(folder.id));
  EXPECT_TRUE(store->folders().isEmpty());
  // Deleting a folder sends only the folder's tombstone. The note keeps its folder id and moves to
  // the top level just because that folder is no longer in the index.
  EXPECT_EQ(store->note(fresh.id)->folderId, folder.id);
  EXPECT_EQ(idsOf(store->notesInFolder(std::nullopt)), QStringList{fresh.id});

  // A refused send reaches the caller and leaves the index.
  room.failSendAt = room.sendAttempts;
  // failSendAt was set to the number of attempts made so far, which makes exactly the next send
  // fail. The delete further down goes through again.
  EXPECT_THROW(runTask(store->saveNote(saved, {.title = s("Neu")})), DizError);
  EXPECT_EQ(store->note(fresh.id)->title, s("Titel"));

  runTask(store->deleteNote(fresh.id));
  EXPECT_EQ(room.sent.last().second, noteTombstone(fresh.id, room.nowMicros / 1000));
  EXPECT_FALSE(store->note(fresh.id));
  // One revision for each successful write: folder created, note saved, folder renamed, folder
  // deleted, note deleted. The refused save adds none.
  EXPECT_EQ(revisions.size(), 5);
}

TEST(PersonalNotesStore, ASentVersionHoldsUntilTheTimelineShowsIt) {
  ListTestRoom room;
  room.history = {
      eventRecord("$a", kPersonalNoteType, kMe, noteJson("a", "Alt", 1), 1000),
      eventRecord("$b", kPersonalNoteType, kMe, noteJson("b", "Weg", 1), 1000),
      eventRecord("$f", kNoteFolderType, kMe, folderJson("f", "Arbeit", 1), 1000),
  };
  const auto store = loadedStore(room);
  PersonalNote fresh;
  fresh.id = s("neu");
  runTask(store->saveNote(fresh, {.title = s("Neu")}));
  runTask(store->saveNote(*store->note(s("a")), {.title = s("Geändert")}));
  runTask(store->deleteNote(s("b")));
  runTask(store->deleteFolder(s("f")));
  const NoteFolder made = runTask(store->createFolder(s("Privat")));
  runTask(store->renameFolder(made, s("Zuhause")));
  ASSERT_EQ(room.sent.size(), 6);
  // Writes are counted one by one and not per id: creating the folder and renaming it are two,
  // which makes six for five different records.
  EXPECT_EQ(store->unconfirmedWrites(), 6);
  // value_or turns a lost note into a failed comparison instead of reading an empty optional. The
  // check is repeated after each step below, because the visible result must not change while the
  // held writes are settled.
  const auto expectTheWrites = [&] {
    EXPECT_EQ(store->note(s("neu")).value_or(PersonalNote{}).title, s("Neu"));
    EXPECT_EQ(store->note(s("a")).value_or(PersonalNote{}).title, s("Geändert"));
    EXPECT_FALSE(store->note(s("b")));
    EXPECT_FALSE(store->folders().contains(s("f")));
    EXPECT_EQ(store->folders().value(made.id).name, s("Zuhause"));
  };
  // The timeline read again after the sends, before the sync brought them back: nothing goes
  // back to what the timeline alone shows. Another member's copy of a version confirms nothing.
  room.refresh();
  store->rebuild();
  expectTheWrites();
  // The content is exactly that of the first send and only the sender differs, so the count of 6
  // below shows that the sender is checked before a write is settled.
  room.add(eventRecord("$copy", kPersonalNoteType, kOther, room.sent.at(0).second, 1500));
  store->rebuild();
  EXPECT_EQ(store->unconfirmedWrites(), 6);
  // The sync brings them one by one: each shown one is no longer held, the rest still are.
  for (int i = 0; i < room.sent.size(); ++i) {
    const QByteArray id = "$sent" + QByteArray::number(i);
    // The send gives no event id back to the store, and the ids here are made up, so a write is
    // recognised by the version the timeline shows and not by its event id.
    room.add(eventRecord(id.constData(), room.sent.at(i).first, kMe, room.sent.at(i).second, 2000 + i));
    store->rebuild();
    // The count falls from 5 at i = 0 to 0 at i = 5. At i = 4 the timeline shows the new folder as
    // "Privat", and only the rename still held keeps its name at "Zuhause".
    EXPECT_EQ(store->unconfirmedWrites(), room.sent.size() - i - 1);
    expectTheWrites();
  }
  // From then on the timeline alone decides: another device's tombstone takes the new note.
  room.add(eventRecord("$gone", kPersonalNoteType, kMe, noteTombstone(s("neu"), room.nowMicros / 1000 + 1), 9000));
  store->rebuild();
  // With nothing held any more for this note, the tombstone takes effect. A write kept past its
  // confirmation would bring the note back here.
  EXPECT_FALSE(store->note(s("neu")));
  // A later version shown settles the earlier ones of its note, which the clean-up may have
  // redacted before this device saw them.
  runTask(store->saveNote(*store->note(s("a")), {.title = s("Eins")}));
  // Only this second save is fed to the timeline below. The version "Eins" never appears there, so
  // it would be held for good if each write waited for its own event.
  runTask(store->saveNote(*store->note(s("a")), {.title = s("Zwei")}));
  room.add(eventRecord("$zwei", kPersonalNoteType, kMe, room.sent.last().second, 9500));
  store->rebuild();
  EXPECT_EQ(store->unconfirmedWrites(), 0);
  EXPECT_EQ(store->note(s("a")).value_or(PersonalNote{}).title, s("Zwei"));
  // A refused send holds nothing.
  room.failSendAt = room.sendAttempts;
  EXPECT_THROW(runTask(store->saveNote(*store->note(s("a")), {.title = s("Nie")})), DizError);
  EXPECT_EQ(store->unconfirmedWrites(), 0);
}

TEST(PersonalNotesStore, DeletingANoteRemovesItsFilesBeforeTheTombstone) {
  ListTestRoom room;
  room.history = {
      eventRecord("$n", kPersonalNoteType, kMe, noteJson("n", "Notiz", 1), 1000),
      eventRecord("$p1", kMessage, kMe, media("m.image", "n", "mxc://fake.test/a"), 2000),
      eventRecord("$p2", kMessage, kMe, media("m.file", "n", "mxc://fake.test/b"), 3000),
  };
  TimelineStoreParts parts = notesParts(room);
  QStringList order;
  // The original function is copied before the slot is replaced; the new lambda would otherwise
  // call itself. The same is done for the send below.
  const auto redact = parts.redact;
  parts.redact = [&order, redact](QString roomId, QString eventId, std::optional<QString> reason) -> QCoro::Task<void> {
    // The id is noted before the failure is thrown, so the order also contains the attempt that
    // fails.
    order.append(eventId);
    // The first file's redaction fails: the second and the tombstone follow.
    if (eventId == QStringLiteral("$p1")) throw DizError(QStringLiteral("M_FORBIDDEN"));
    co_await redact(roomId, eventId, reason);
  };
  QStringList released;
  parts.releaseStoredMedia = [&released](QUrl uri) -> QCoro::Task<void> {
    released.append(uri.toString());
    co_return;
  };
  const auto send = parts.sendEventNow;
  parts.sendEventNow = [&order, send](QString roomId, QString type, Json content) -> QCoro::Task<void> {
    // Sends and redactions go into one list, which is the only way to see that the tombstone comes
    // after both files.
    order.append(QStringLiteral("send"));
    co_await send(roomId, type, content);
  };
  auto store = std::make_shared<PersonalNotesStore>(fixedRoom(kRoom), parts);
  runTask(store->loadUnguarded());
  // Both files have to be in the index first, since deleting the note works from them.
  ASSERT_EQ(store->attachmentsOf(s("n")).size(), 2);
  runTask(store->deleteNote(s("n")));
  EXPECT_EQ(order, (QStringList{s("$p1"), s("$p2"), s("send")}));
  // Only the second file's media is released. The message of the first still stands after its
  // failed redaction, so the media it points to is kept.
  EXPECT_EQ(released, QStringList{s("mxc://fake.test/b")});
  EXPECT_TRUE(store->attachmentsOf(s("n")).isEmpty());
}

TEST(PersonalNotesStore, EveryWriteFailsWithoutANotesRoom) {
  ListTestRoom room;
  auto store = std::make_shared<PersonalNotesStore>(fixedRoom(std::nullopt), notesParts(room));
  runTask(store->loadUnguarded());
  // Without a room the load ends quietly and opens no timeline. Only the writes report the missing
  // room.
  EXPECT_EQ(room.opens, 0);
  PersonalNote note;
  note.id = s("n");
  // Only a StateError is caught. An exception of another type leaves the lambda and fails the
  // test, so each write has to fail with this very type and message.
  const auto expectRefused = [](QCoro::Task<void> task, const char* name) {
    try {
      runTask(std::move(task));
      ADD_FAILURE() << name << " did not fail";
    } catch (const StateError& error) {
      EXPECT_EQ(error.message(), kNoNotesRoom) << name;
    }
  };
  // saveNote returns a note, so a small coroutine wraps it into a task without a value. Store and
  // note are passed as parameters, not captured: parameters are kept in the coroutine's frame,
  // while the closure is gone once the call expression ends.
  expectRefused(
      [](auto store, PersonalNote note) -> QCoro::Task<void> {
        co_await store->saveNote(note, {.title = QStringLiteral("x")});
      }(store, note),
      "saveNote");
  expectRefused(store->deleteNote(s("n")), "deleteNote");
  expectRefused([](auto store) -> QCoro::Task<void> { co_await store->createFolder(QStringLiteral("x")); }(store),
                "createFolder");
  expectRefused(store->renameFolder(NoteFolder{s("f"), s("a"), 1}, s("b")), "renameFolder");
  expectRefused(store->deleteFolder(s("f")), "deleteFolder");
  expectRefused(store->addAttachment(s("n"), NoteFile{QByteArray("x"), s("a.txt"), {}}), "addAttachment");
  // Each write checks for the room before it sends, so no refused write has left an event behind.
  EXPECT_TRUE(room.sent.isEmpty());
}

TEST(PersonalNotesStore, AddingAFileSendsItTaggedAndBooksIt) {
  ListTestRoom room;
  auto store = loadedStore(room);
  QList<Json> extras;
  QStringList names;
  QList<qint64> booked;
  plugins::AttachmentSending sending;
  sending.sendFile = [&](QString roomId, backend::OutgoingAttachment file,
                         Json extra) -> QCoro::Task<std::optional<QString>> {
    EXPECT_EQ(roomId, kRoom);
    extras.append(extra);
    // A missing type is recorded as "?", which shows that the store passes the absence on and does
    // not guess a type from the name "text.txt".
    names.append(file.fileName + QLatin1Char('|') + file.mimeType.value_or(s("?")));
    co_return s("$datei");
  };
  // The lambdas capture the local lists by reference. The wait further down for both bookings also
  // makes sure that none of them runs after the lists are gone.
  sending.reportUpload = [&](QString, QString eventId, qint64 bytes) -> QCoro::Task<void> {
    EXPECT_EQ(eventId, s("$datei"));
    booked.append(bytes);
    co_return;
  };
  store->setAttachmentSending(sending);
  runTask(store->addAttachment(s("n1"), NoteFile{QByteArray(300, 'x'), s("bild.png"), s("image/png")}));
  runTask(store->addAttachment(s("n1"), NoteFile{QByteArray(10, 'y'), s("text.txt"), {}}));
  // The note's id travels as extra content beside the file. This tag is what attachmentsOf later
  // uses to assign the message to its note.
  EXPECT_EQ(extras, (QList<Json>{Json{{kNoteAttachmentKey, "n1"}}, Json{{kNoteAttachmentKey, "n1"}}}));
  EXPECT_EQ(names, (QStringList{s("bild.png|image/png"), s("text.txt|?")}));
  // The booking may still be running when addAttachment returns, so the test waits for both. The
  // booked sizes are the lengths of the data, 300 and 10 bytes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return booked.size() == 2; }, 5000));
  EXPECT_EQ(booked, (QList<qint64>{300, 10}));
}

// Clean-ups

TEST(PersonalNotesStore, AFailedCleanUpIsTriedAgainAtALaterRebuild) {
  ListTestRoom room;
  room.history = {
      eventRecord("$v1", kPersonalNoteType, kMe, noteJson("n", "Eins", 1), 1000),
      eventRecord("$v2", kPersonalNoteType, kMe, noteJson("n", "Zwei", 2), 2000),
  };
  TimelineStoreParts parts = notesParts(room);
  int attempts = 0;
  // This redaction never removes $v1 from the room, so each rebuild finds it superseded again.
  // Only the clean-up set keeps the store from redacting it a second time.
  parts.redact = [&attempts](QString, QString, std::optional<QString>) -> QCoro::Task<void> {
    ++attempts;
    if (attempts == 1) throw DizError(QStringLiteral("M_LIMIT_EXCEEDED"));
    co_return;
  };
  auto store = std::make_shared<PersonalNotesStore>(fixedRoom(kRoom), parts);
  runTask(store->loadUnguarded());
  // Both conditions are awaited because the attempt is counted before its failure has been
  // handled. The id has to leave the set first, otherwise the rebuild below would skip it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return attempts == 1 && store->cleanupSet().isEmpty(); }, 5000));
  store->rebuild();
  ASSERT_TRUE(QTest::qWaitFor([&] { return attempts == 2; }, 5000));
  // After a success the id stays in the set, which is why the third rebuild makes no further
  // attempt.
  EXPECT_EQ(store->cleanupSet(), QSet<QString>{s("$v1")});
  store->rebuild();
  // A redaction started by the rebuild gets a chance to run here, so the unchanged count means
  // more than that it had not begun yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(attempts, 2);
}

TEST(PersonalNotesStore, OrphansOnlyWhereTheHistoryShowsThem) {
  // 145 messages, 10 shown at first and one more per page: 100 pages do not reach the oldest.
  const auto history = [] {
    QList<bridge::EventRecord> events;
    events.append(eventRecord("$old", kPersonalNoteType, kMe, noteJson("old", "Alt", 1), 1000));
    // The loop adds 139 texts. With the old note before them and the five events after them that
    // makes 145.
    for (int i = 1; i < 140; ++i) {
      events.append(eventRecord(QStringLiteral("$t%1").arg(i), kMessage, kMe,
                                Json{{"msgtype", "m.text"}, {"body", "x"}}, 1000 + i));
    }
    events.append(eventRecord("$d1", kPersonalNoteType, kMe, noteJson("dead", "Tot", 1), 3000));
    events.append(eventRecord("$d2", kPersonalNoteType, kMe, noteTombstone(s("dead"), 2), 3100));
    // This file belongs to a note whose only version is the very first event. As long as that
    // event has not been read, the file looks just like $fnone, whose note never existed.
    events.append(eventRecord("$fold", kMessage, kMe, media("m.image", "old", "mxc://fake.test/alt"), 3200));
    events.append(eventRecord("$fdead", kMessage, kMe, media("m.file", "dead", "mxc://fake.test/tot"), 3300));
    events.append(eventRecord("$fnone", kMessage, kMe, media("m.file", "nie", "mxc://fake.test/nie"), 3400));
    return events;
  }();
  for (const bool reachesStart : {false, true}) {
    ListTestRoom room;
    room.history = history;
    // With -1 the whole history is shown from the start. With 10, the 100 pages of one load reach
    // the newest 110 events, so 35 older ones, $old among them, stay unread.
    room.shown = reachesStart ? -1 : 10;
    TimelineStoreParts parts = notesParts(room);
    parts.loadOlder = [&room](std::shared_ptr<backend::RoomTimeline> timeline) -> QCoro::Task<void> {
      // Each page uncovers one more event, and the minimum stops the window at the length of the
      // history.
      room.shown = std::min<int>(int(room.history.size()), room.shown + 1);
      timeline->applyWindow(room.window(), false);
      co_return;
    };
    auto store = std::make_shared<PersonalNotesStore>(fixedRoom(kRoom), parts);
    runTask(store->loadUnguarded());
    EXPECT_EQ(store->isHistoryComplete(), reachesStart);
    // $d1 is superseded by its tombstone, and that same tombstone proves $fdead an orphan, so both
    // go even with part of the history. $fnone has no such proof and waits until the start has
    // been read.
    QSet<QString> expected{s("$d1"), s("$fdead")};
    if (reachesStart) expected += QSet<QString>{s("$fnone")};
    const auto redacted = [&room] {
      QSet<QString> ids;
      for (const auto& r : room.redactions) ids.insert(r.first);
      return ids;
    };
    // The whole set is compared, so a redaction of $fold already made at this point would fail the
    // test too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return redacted() == expected; }, 5000)) << reachesStart;
    if (!reachesStart) {
      // The next load pages on to the start; the note found there keeps its file.
      runTask(store->loadUnguarded());
      EXPECT_TRUE(store->isHistoryComplete());
      EXPECT_EQ(store->note(s("old"))->title, s("Alt"));
      // Had the first load taken the file for an orphan, the note found now would have lost its
      // image.
      EXPECT_EQ(store->attachmentsOf(s("old")).size(), 1);
    } else {
      EXPECT_EQ(store->attachmentsOf(s("old")).size(), 1);
    }
  }
}

// The notes room's lookup

using PointerWorld = testing::PersonalRoomWorld;

TEST(NotesRoomLookup, ThePointerDecides) {
  using M = backend::DizMembership;
  const QString old = s("!alt:fake.test");
  const Json oldPointer{{"room_id", old.toStdString()}};
  // The id the fake world gives to the first room it creates.
  const QString made = s("!neu0:fake.test");
  // "known" holds the memberships the client has seen and "made" the number of rooms created. Only
  // a missing or unusable pointer leads to a new room. A pointer to a room that is not joined
  // gives no answer and stays as it is, because a new room would replace it and the notes in the
  // old one would drop out of sight.
  const struct {
    const char* name;
    std::optional<Json> pointer;
    QHash<QString, M> known;
    std::optional<QString> answer;
    int made;
  } cases[] = {
      {"no pointer on the server: a new room, named", std::nullopt, {}, made, 1},
      {"an empty pointer", Json{{"room_id", ""}}, {}, made, 1},
      {"a pointer that is no text", Json{{"room_id", 5}}, {}, made, 1},
      {"joined", oldPointer, {{old, M::join}}, old, 0},
      {"invited: none, no room", oldPointer, {{old, M::invite}}, std::nullopt, 0},
      {"banned: none, no room", oldPointer, {{old, M::ban}}, std::nullopt, 0},
      {"left: none, no room", oldPointer, {{old, M::leave}}, std::nullopt, 0},
      {"not in the mirror within the wait: none, the pointer stays", oldPointer, {}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const backend::testing::DevLogCapture log;
    PointerWorld world;
    world.pointer = c.pointer;
    world.known = c.known;
    EXPECT_EQ(runTask(plugins::findOrCreateNotesRoom(world.steps())), c.answer) << c.name;
    // The log is compared only for a known room that is not joined. There it has to consist of
    // exactly this one line, which names the membership.
    if (c.known.contains(old) && c.known.value(old) != M::join) {
      EXPECT_EQ(log.lines(), QStringList{s("[PersonalNotes] Pointer-Raum !alt:fake.test hat Mitgliedschaft ") +
                                         backend::enumValueText(c.known.value(old)) + s(", breche ab")})
          << c.name;
    }
    EXPECT_EQ(world.created.size(), c.made) << c.name;
    if (c.made == 1) {
      // The pointer is written once, with the id of the room just made. This is what lets later
      // lookups find that room.
      EXPECT_EQ(world.written, QList<Json>{(Json{{"room_id", made.toStdString()}})}) << c.name;
    } else {
      EXPECT_TRUE(world.written.isEmpty()) << c.name;
    }
  }
  // A missing own user and a missing room list give an empty answer, unlike the unread pointer
  // below, which throws. In all three cases no room may be created.
  PointerWorld signedOut;
  signedOut.own.reset();
  EXPECT_EQ(runTask(plugins::findOrCreateNotesRoom(signedOut.steps())), std::nullopt);
  PointerWorld noList;
  noList.roomList = false;
  EXPECT_EQ(runTask(plugins::findOrCreateNotesRoom(noList.steps())), std::nullopt);
  // A pointer not read yet makes no room: the read's failure reaches the caller.
  PointerWorld unread;
  unread.pointerUnread = true;
  EXPECT_THROW(runTask(plugins::findOrCreateNotesRoom(unread.steps())), StateError);
  for (const PointerWorld* world : {&signedOut, &noList, &unread}) EXPECT_TRUE(world->created.isEmpty());
}

TEST(NotesRoomLookup, AFailedCreationReachesTheCallerAndTheNextCallLooksAgain) {
  PointerWorld world;
  world.creationFails = true;
  // One lookup object serves all the calls, so this also tests what it remembers between them: a
  // failure must not be kept as its answer.
  const TimelineRecordStore::RoomLookup lookup = plugins::personalNotesRoomLookup(world.steps());
  EXPECT_THROW(runTask(lookup()), DizError);
  // The pointer is written only after the room exists, so a failed creation leaves none that leads
  // nowhere.
  EXPECT_TRUE(world.written.isEmpty());
  world.creationFails = false;
  EXPECT_EQ(runTask(lookup()), s("!neu0:fake.test"));
  // Later calls find the named room.
  EXPECT_EQ(runTask(lookup()), s("!neu0:fake.test"));
  // Three calls and one room: the failed creation made none, the second call made it, and the
  // third found it.
  EXPECT_EQ(world.created.size(), 1);
}

TEST(NotesRoomLookup, ConcurrentCallersShareOneLookup) {
  PointerWorld world;
  CoroutineGate gate;
  plugins::PersonalRoomSteps steps = world.steps();
  int reads = 0;
  const auto read = steps.readPointer;
  // The gate holds the first read open, so the second caller arrives while the first lookup is
  // still under way. Without it the first could finish before the second begins, and sharing would
  // not be tested.
  steps.readPointer = [&gate, &reads, read]() -> QCoro::Task<std::optional<Json>> {
    ++reads;
    co_await gate.wait();
    co_return co_await read();
  };
  const TimelineRecordStore::RoomLookup lookup = plugins::personalNotesRoomLookup(steps);
  std::optional<QString> first;
  std::optional<QString> second;
  int done = 0;
  // The lookup is taken by value and the results through pointers, all as parameters, so the
  // detached coroutine keeps its own copies in its frame. The locals pointed to live until both
  // callers are done, because the test waits for that.
  auto ask = [](TimelineRecordStore::RoomLookup lookup, std::optional<QString>* answer,
                int* done) -> QCoro::Task<void> {
    *answer = co_await lookup();
    // Counted only after the answer has been stored, so done == 2 means that both results can be
    // read.
    ++*done;
  };
  backend::startDetached(ask(lookup, &first, &done));
  backend::startDetached(ask(lookup, &second, &done));
  // A detached task runs at once up to its first suspension, so the read already waits at the gate
  // here, before the event loop has turned.
  ASSERT_TRUE(gate.isWaiting());
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 5000));
  EXPECT_EQ(first, s("!neu0:fake.test"));
  EXPECT_EQ(second, first);
  EXPECT_EQ(world.created.size(), 1);
  // Two reads would mean two lookups, and each of them could have found no pointer and made a room
  // of its own.
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace diz::notes::personal_test
