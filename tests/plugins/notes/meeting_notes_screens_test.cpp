// The meeting notes' screen controllers over a note store on an installed account whose state
// cache the tests fill: the rules of the tiles, the banner and the menu; the overview's subtitle
// and switch; the list's views, creation and swipe actions; the note's save mark through typing,
// saving and failing, leaving, archiving and sharing.

#include "plugins/notes/screens/meeting_notes_screens.h"

#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "chat/composer/chat_sending.h"
#include "chatlist_fixture.h"
#include "plugins/notes/meeting/meeting_note_store.h"
#include "run_task.h"
#include "shared/private_folder.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"
#include "zip_entries.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>

namespace diz::notes::screens_test {
namespace {

using chatlist::testing::roomOf;
using testing::runTask;

// The expected texts hold umlauts, "●", "✓" and "·", so the literals are decoded as UTF-8.
QString s(const char* text) { return QString::fromUtf8(text); }

// The notes of these tests are created in kRoom, kQuiet stays without any, and kSpace is the space
// that lists both as its channels.
const QString kRoom = s("!team:example.org");
const QString kQuiet = s("!quiet:example.org");
const QString kSpace = s("!space:example.org");
// 2025-03-05T12:00:00Z.
constexpr qint64 kNow = 1'741'176'000'000'000;
// 24 hours in microseconds, the unit of kNow. A step of n * kDay is therefore a fixed span of time
// and not a calendar day across a clock change.
constexpr qint64 kDay = 86'400'000'000;

// The instant is fixed, but the wall time it shows depends on the time zone of the machine running
// the tests.
RecordTime at(qint64 micros) { return RecordTime::fromMicrosLocal(micros); }

// The note has no due date, no task and no title, so whatever a rule reports comes from what the
// test adds afterwards.
MeetingNote noteOf(const char* id, bool archived = false) {
  MeetingNote note;
  note.id = s(id);
  note.archived = archived;
  note.updatedAt = at(kNow);
  note.createdAt = at(kNow);
  return note;
}

// An empty due leaves the task without a date. That is a case of its own: such a task still counts
// as open, but gives no due line.
MeetingNoteTask taskOf(const char* id, std::optional<qint64> due, bool done = false) {
  MeetingNoteTask task;
  task.id = s(id);
  task.done = done;
  if (due) task.dueDate = at(*due);
  return task;
}

// The order of the list is kept, so a comparison of ids also checks the sorting.
QStringList idsOf(const QList<MeetingNote>& notes) {
  QStringList ids;
  for (const MeetingNote& note : notes) ids.append(note.id);
  return ids;
}

// A running save wins over the second flag: (true, true) still gives "...". That flag decides
// between "✓" and "●" once no save runs.
TEST(MeetingNotesRules, TheSaveMark) {
  EXPECT_EQ(saveMark(true, false), s("..."));
  EXPECT_EQ(saveMark(true, true), s("..."));
  EXPECT_EQ(saveMark(false, false), s("●"));
  EXPECT_EQ(saveMark(false, true), s("✓"));
}

// A count of zero drops its part together with the separator, and two zeros give an empty text.
// The language is shared by the whole process, so the test puts German back at its end for the
// tests that run after it.
TEST(MeetingNotesRules, TheBannerInGermanAndEnglish) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(dueBannerText(2, 1), s("2 überfällig · 1 anstehend"));
  EXPECT_EQ(dueBannerText(0, 3), s("3 anstehend"));
  EXPECT_EQ(dueBannerText(1, 0), s("1 überfällig"));
  EXPECT_EQ(dueBannerText(0, 0), QString());
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(dueBannerText(2, 1), s("2 overdue · 1 upcoming"));
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

// The line follows the earliest date still open among the note's own and its tasks'. In
// "task-first" the own date lies 10 days ahead and the task's 2 days back, so the task decides and
// the line is overdue. In "undated" two of three tasks are open, which gives "· 2 offen" but no
// line.
TEST(MeetingNotesRules, TheDueLine) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  struct Case {
    const char* name;
    MeetingNote note;
    std::optional<DueLine> line;
    QString open;
  };
  MeetingNote done = noteOf("done");
  done.dueDate = at(kNow - kDay);
  done.dueCompleted = true;
  done.tasks = {taskOf("t", kNow - kDay, true)};
  MeetingNote taskFirst = noteOf("task-first");
  taskFirst.dueDate = at(kNow + 10 * kDay);
  taskFirst.tasks = {taskOf("late", kNow - 2 * kDay)};
  MeetingNote undated = noteOf("undated");
  undated.tasks = {taskOf("a", std::nullopt), taskOf("b", std::nullopt), taskOf("c", std::nullopt, true)};
  MeetingNote upcoming = noteOf("upcoming");
  upcoming.dueDate = at(kNow + kDay);
  // The expected days go through the formatter, not through literals, because the calendar day of
  // an instant can differ between time zones.
  const QString lateDay = formatHistoryDate(at(kNow - 2 * kDay));
  const QString nextDay = formatHistoryDate(at(kNow + kDay));
  const QList<Case> cases = {
      {"all done", done, DueLine{s("Erledigt"), s("done")}, QString()},
      {"an overdue task before a later own date", taskFirst, DueLine{s("Fällig: ") + lateDay, s("overdue")},
       s("· 1 offen")},
      {"open tasks without dates", undated, std::nullopt, s("· 2 offen")},
      {"upcoming", upcoming, DueLine{s("Fällig: ") + nextDay, s("open")}, QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dueLineOf(c.note, kNow), c.line) << c.name;
    EXPECT_EQ(openTasksText(c.note), c.open) << c.name;
  }
}

// noteDueOf gathers in one pass what nextOpenDueDate, isOverdue and dueLineOf work out from the
// note itself. Both ways must agree for each note at each of the three times, so a change to one
// set of rules has to be made in the other too.
TEST(MeetingNotesRules, OnePassOverTheDueDatesAgreesWithTheNoteRules) {
  // Local and UTC times, the same wall time in several notes, microseconds below the millisecond,
  // a night in the spring's clock change and one in the autumn's.
  const RecordTime utcEarly = RecordTime::fromMicrosUtc(kNow - 3 * kDay);
  // QDateTime resolves milliseconds, so the 7 µs sit in a field of their own. A comparison of the
  // wall time alone would take this date and at(kNow + kDay) for the same instant.
  RecordTime withMicros = at(kNow + kDay);
  withMicros.micros = 7;
  // In zones that change their clocks in these nights, 2:30 does not exist on 30 March and comes
  // twice on 26 October. Turning such a wall time into an instant needs a choice, and both ways of
  // computing must make the same one.
  const RecordTime spring = RecordTime{QDateTime(QDate(2025, 3, 30), QTime(2, 30)), 0};
  const RecordTime autumn = RecordTime{QDateTime(QDate(2025, 10, 26), QTime(2, 30)), 0};
  QList<MeetingNote> notes;
  const auto note = [&notes](const char* id, std::optional<RecordTime> own, bool ownDone,
                             QList<MeetingNoteTask> tasks) {
    MeetingNote made = noteOf(id);
    made.dueDate = std::move(own);
    made.dueCompleted = ownDone;
    made.tasks = std::move(tasks);
    notes.append(made);
  };
  MeetingNoteTask utcTask = taskOf("u", std::nullopt);
  utcTask.dueDate = utcEarly;
  MeetingNoteTask microsTask = taskOf("m", std::nullopt);
  microsTask.dueDate = withMicros;
  note("none", std::nullopt, false, {});
  note("own", at(kNow + kDay), false, {});
  note("same wall time", at(kNow + kDay), false, {microsTask});
  // A date in UTC competes with one in local time here. The order has to come from the instants:
  // the task lies 3 days before kNow, the own date one day after it.
  note("utc task first", at(kNow + kDay), false, {utcTask});
  note("own done, task open", at(kNow - kDay), true, {taskOf("t", kNow + 2 * kDay)});
  note("all done", at(kNow - kDay), true, {taskOf("t", kNow - kDay, true)});
  note("spring", spring, false, {});
  note("autumn", autumn, false, {});
  // One object serves all notes and all three times, so anything it carried over wrongly from one
  // note would show up in the next comparison.
  DueInstants instants;
  // The second time lies 1 µs after the due date of "own", right past the edge of being overdue.
  // The third is about 235 days after kNow, on 26 October 2025 at 17:33 UTC, when 2:30 of that day
  // has passed in every time zone, so the autumn note is overdue as well.
  for (const qint64 now : {kNow, kNow + kDay + 1, qint64(1'761'500'000'000'000)}) {
    for (const MeetingNote& n : notes) {
      const NoteDue due = noteDueOf(n, instants);
      const std::optional<RecordTime> next = nextOpenDueDate(n);
      EXPECT_EQ(due.next, next) << n.id.toStdString();
      // Without an open date there is nothing to dereference, and nextMicros is then left
      // unchecked.
      if (next) EXPECT_EQ(due.nextMicros, instantMicros(*next)) << n.id.toStdString();
      EXPECT_EQ(due.overdue(now), isOverdue(n, now)) << n.id.toStdString() << " at " << now;
      EXPECT_EQ(dueLineOf(due, now), dueLineOf(n, now)) << n.id.toStdString();
    }
  }
  EXPECT_EQ(instants.micros(withMicros), instantMicros(withMicros));
  EXPECT_EQ(instants.micros(withMicros) - instants.micros(at(kNow + kDay)), 7) << "the same wall time, 7 µs later";
}

// The filter keeps notes with an open due date and sorts them by it: "soon" is due after 1 day
// through its task, "late" after 5 days through its own date, and "plain" drops out. Without the
// filter the order of the given list stays.
TEST(MeetingNotesRules, TheVisibleNotes) {
  MeetingNote late = noteOf("late");
  late.dueDate = at(kNow + 5 * kDay);
  MeetingNote soon = noteOf("soon");
  soon.tasks = {taskOf("t", kNow + kDay)};
  const MeetingNote plain = noteOf("plain");
  const MeetingNote old = noteOf("old", true);
  // This archived note has a due date, so a filter that wrongly applied in the archive would
  // return it alone, without "old".
  MeetingNote oldDue = noteOf("old-due", true);
  oldDue.dueDate = at(kNow);
  const QList<MeetingNote> all = {plain, late, old, soon, oldDue};
  struct Case {
    const char* name;
    bool archive;
    bool filter;
    QSet<QString> hidden;
    QStringList ids;
  };
  const QList<Case> cases = {
      {"current, store order", false, false, {}, {s("plain"), s("late"), s("soon")}},
      {"due filter, earliest first", false, true, {}, {s("soon"), s("late")}},
      {"hidden notes left out", false, false, {s("late")}, {s("plain"), s("soon")}},
      {"archive view", true, false, {}, {s("old"), s("old-due")}},
      {"the filter does not apply in the archive", true, true, {}, {s("old"), s("old-due")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(idsOf(visibleMeetingNotes(all, c.archive, c.filter, c.hidden)), c.ids) << c.name;
}

// The first flag brings the two export entries, the second archive and delete, in this fixed
// order.
TEST(MeetingNotesRules, TheMenuAndTheSharedText) {
  EXPECT_EQ(noteMenuEntries(true, true), (QStringList{s("export_text"), s("export_md"), s("archive"), s("delete")}));
  EXPECT_EQ(noteMenuEntries(true, false), (QStringList{s("export_text"), s("export_md")}));
  EXPECT_EQ(noteMenuEntries(false, true), (QStringList{s("archive"), s("delete")}));
  EXPECT_TRUE(noteMenuEntries(false, false).isEmpty());
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(sharedNoteText(s("  "), s("Text"), false), s("Ohne Titel\n\nText"));
  EXPECT_EQ(sharedNoteText(s(" Plan "), s("- a"), true), s("# Plan\n\n- a"));
}

// The toolbar's place and state after a run of steps at a width: "first" (the first frame),
// "focus" (the editor takes the focus), "pin", "header" (the tile's or panel's header).
TEST(MeetingNotesRules, TheToolbarsDockedAndFloatingForms) {
  // A docked toolbar is a "tile" below 600 px and a "row" from 600 px on; "floating" exists at
  // both widths. The cases 599 and 600 hold the edge, which belongs to the wide side.
  struct Case {
    const char* name;
    qreal width;
    std::vector<const char*> steps;
    const char* form;
    bool expanded;
  };
  const std::vector<Case> cases{
      {"narrow starts as a closed tile", 599, {"first"}, "tile", false},
      {"600 px start floating and open", 600, {"first"}, "floating", true},
      {"wide starts floating and open", 900, {"first"}, "floating", true},
      {"the tile's header opens it", 480, {"first", "header"}, "tile", true},
      {"focus closes the narrow tile", 480, {"first", "header", "focus"}, "tile", false},
      {"focus leaves the floating panel open", 900, {"first", "focus"}, "floating", true},
      {"the panel's header closes it", 900, {"first", "header"}, "floating", false},
      {"the pin docks a wide toolbar as a row", 900, {"first", "pin"}, "row", true},
      {"focus leaves the wide row open", 900, {"first", "pin", "focus"}, "row", true},
      {"the pin floats a narrow tile", 480, {"first", "header", "pin"}, "floating", true},
      {"focus leaves the narrow floating panel open", 480, {"first", "header", "pin", "focus"}, "floating", true},
      {"the pin twice docks it again", 480, {"first", "pin", "pin"}, "tile", false},
  };
  for (const Case& step : cases) {
    NoteToolbarController toolbar;
    // The width has to be known before the first frame, since that step settles from it whether
    // the toolbar starts docked or floating.
    toolbar.setWidth(step.width);
    for (const char* action : step.steps) {
      // The steps are C strings, and comparing those with == would compare addresses. The
      // std::string makes it a comparison of the text.
      const std::string name(action);
      if (name == "first") toolbar.firstFrame();
      if (name == "focus") toolbar.editorFocused();
      if (name == "pin") toolbar.togglePin();
      if (name == "header") toolbar.toggleExpanded();
    }
    EXPECT_EQ(toolbar.form(), s(step.form)) << step.name;
    EXPECT_EQ(toolbar.expanded(), step.expanded) << step.name;
  }
  // A screen that grows past 600 px after the first frame keeps its docked toolbar, as a row.
  NoteToolbarController growing;
  growing.setWidth(480);
  growing.firstFrame();
  // The spy starts after the first frame, so it counts the signals of the width change alone, and
  // there must be exactly one.
  QSignalSpy changes(&growing, &NoteToolbarController::changed);
  // Crossing 600 px turns the tile into a row, but does not make it float as a start at 720 px
  // would. The choice between docked and floating is not made again on resizing.
  growing.setWidth(720);
  EXPECT_EQ(growing.form(), s("row"));
  EXPECT_FALSE(growing.floating());
  EXPECT_EQ(changes.size(), 1);
}

// The language comes in as an argument, so the test leaves the current language of the app alone.
TEST(MeetingNotesRules, TheTileDateInTheLanguage) {
  const QDateTime day(QDate(2025, 3, 5), QTime(12, 0));
  EXPECT_EQ(noteTileDate(day, s("de")), s("5. März 2025"));
  EXPECT_EQ(noteTileDate(day, s("en")), s("Mar 5, 2025"));
}

// The controllers reach the store, the rights and the clock through the screen parts set here for
// the whole process. The store is real; its writes end in writeState, which puts the content into
// the state cache the store reads from, so a finished write looks like one a sync has delivered.
// Tests steer it through the fields admins, writer, refusing and writeDelayMs.
class MeetingNotesScreensTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    for (const QString& room : {kRoom, kQuiet, kSpace}) {
      noState(room, kMeetingNoteType);
      noState(room, kMeetingNoteConfigType);
    }
    QList<backend::DizRoom> rooms;
    for (const QString& id : {kRoom, kQuiet, kSpace}) {
      backend::DizRoom room = roomOf(id);
      // Level 100 gives the right to manage the notes. The swipe test later replaces the rooms
      // with one at level 0 to take it away.
      room.ownPowerLevel = 100;
      room.powerLevelKnown = true;
      rooms.append(room);
    }
    graph->roomMirror().replaceRooms(rooms);
    store = std::make_unique<MeetingNoteStore>(graph->roomStateAccess(), graph->roomsFacade(), storeParts());
    NotesScreenParts parts;
    // This hands out a plain pointer while the fixture keeps ownership, so the parts must be gone
    // before the store is destroyed.
    parts.store = [this] { return store.get(); };
    parts.roomKnown = [](const QString& roomId) { return roomId == kRoom || roomId == kQuiet || roomId == kSpace; };
    // This right and the next are looked up at each call, so a test can change admins or writer
    // after SetUp.
    parts.isAdmin = [this](const QString& roomId) { return admins.contains(roomId); };
    parts.mayWriteNotes = [this](const QString&) { return writer; };
    // Any other space has no channels, which together with roomKnown makes up the unknown space of
    // the overview test.
    parts.channels = [](const QString& spaceId) {
      QList<std::pair<QString, QString>> out;
      if (spaceId == kSpace) out = {{kRoom, s("Team")}, {kQuiet, s("Ruhe")}};
      return out;
    };
    // For the screens time stands still at kNow, so "overdue" and "upcoming" do not depend on the
    // day the tests run. The store has a clock of its own that moves on.
    parts.nowMicros = [] { return kNow; };
    parts.joinedMembers = [this](const QString&) { return joined; };
    setNotesScreenPartsForTests(parts);
  }
  void TearDown() override {
    // The parts go first: they hold this fixture and the pointer to the store, and a controller
    // asking them later would reach freed memory.
    setNotesScreenPartsForTests(std::nullopt);
    store.reset();
    ChatListAccountTest::TearDown();
  }
  MeetingNoteStore::Parts storeParts() {
    MeetingNoteStore::Parts made;
    made.ownUserId = []() -> std::optional<QString> { return chatlist::testing::kOwn; };
    // Each reading is 1 ms later than the one before, starting at kNow + 1000. Writes in a row
    // therefore get rising times, which keeps their order clear.
    made.nowMicros = [this] { return m_micros += 1000; };
    made.writeState = [this](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
      // A QCoro task runs at once up to its first co_await, so the write is counted as under way
      // by the time the call returns. settle() relies on that.
      ++inFlight;
      co_await QCoro::sleepFor(std::chrono::milliseconds(writeDelayMs));
      // The count drops before a refusal is thrown, or settle() would wait in vain after a refused
      // write. No co_await follows, so when inFlight is back at 0 the event loop finds writes and
      // the cache already updated.
      --inFlight;
      // The flag is read after the delay: what counts is its value when the write ends, not when
      // it starts.
      if (refusing) throw DizError(s("abgelehnt"));
      ++writes;
      putState(roomId, type, key, content.dump().c_str(), chatlist::testing::kOwn);
    };
    made.sendFile = [this](QString, backend::OutgoingAttachment file, Json) -> QCoro::Task<std::optional<QString>> {
      // The file is recorded before the wait, so sentFiles also holds an upload that is still
      // running. The ids handed back count up as "$file1", "$file2" and so on.
      sentFiles.append(file);
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      co_return s("$file") + QString::number(++sent);
    };
    made.fetchEvent = [](QString, QString) -> QCoro::Task<std::optional<backend::DizMessage>> {
      co_return std::nullopt;
    };
    // The redaction succeeds without touching any state, so what a test sees vanish was taken out
    // of the note itself.
    made.redact = [](QString, QString, QString) -> QCoro::Task<void> { co_return; };
    return made;
  }
  // Runs what the calls before it queued and waits until no write they started is still on its
  // way, so that a write is counted before the test reads the count.
  void settle() {
    // Queued calls have to run first. A write they are about to start is not yet in inFlight, and
    // the wait below would end at once on 0.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([this] { return inFlight == 0; }, 5000));
  }
  // This returns after the write has ended, so each call also raises writes by one. Tests read
  // their starting count after it.
  QString created(const std::optional<QString>& type = std::nullopt) { return runTask(store->createNote(kRoom, type)); }
  // A missing note comes back as a null value, on which at() throws, so a test that expects a
  // field fails loudly.
  Json stored(const QString& noteId) {
    return graph->roomStateAccess().readState(kRoom, kMeetingNoteType, noteId).value_or(Json());
  }

  std::unique_ptr<MeetingNoteStore> store;
  QSet<QString> admins;
  // The second member has no display name, so the screens have to derive "bernd" from the user id.
  QList<std::pair<QString, QString>> joined = {{chatlist::testing::kOwn, s("Ich")},
                                               {s("@bernd:example.org"), QString()}};
  bool writer = true;
  bool refusing = false;
  // Only writes that went through are counted; refused ones are not.
  int writes = 0;
  int writeDelayMs = 1;
  // Writes started and not yet ended.
  int inFlight = 0;
  int sent = 0;
  QList<backend::OutgoingAttachment> sentFiles;
  qint64 m_micros = kNow;
};

TEST_F(MeetingNotesScreensTest, TheOverviewsSubtitleAndSwitchPerLevel) {
  admins = {kRoom};
  created();
  created();
  // This creates a third note and archives it right away, which leaves two for the subtitle.
  runTask(store->archiveNote(kRoom, created()));
  MeetingNotesOverviewController overview;
  overview.setSpaceId(kSpace);
  ASSERT_TRUE(overview.found());
  const QList<QVariantMap>& rows = overview.channels()->rows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(s("name")).toString(), s("Team"));
  EXPECT_EQ(rows[0].value(s("subtitle")).toString(), s("2 DIZ Notes")) << "the archived note is not counted";
  EXPECT_TRUE(rows[0].value(s("admin")).toBool());
  EXPECT_TRUE(rows[0].value(s("exportOn")).toBool());
  EXPECT_EQ(rows[1].value(s("subtitle")).toString(), s("Noch keine Notizen in diesem Channel."));
  EXPECT_FALSE(rows[1].value(s("admin")).toBool()) << "no switch outside the channels one administers";

  // The spy must exist before the switch is toggled, or it could miss the signal. Export is on
  // without any setting, so the first toggle turns it off.
  QSignalSpy written(&overview, &MeetingNotesOverviewController::exportWritten);
  overview.toggleExport(kRoom);
  ASSERT_TRUE(written.wait(5000));
  EXPECT_FALSE(store->exportAllowed(kRoom));
  EXPECT_FALSE(overview.channels()->rows()[0].value(s("exportOn")).toBool());

  MeetingNotesOverviewController unknown;
  unknown.setSpaceId(s("!nowhere:example.org"));
  EXPECT_FALSE(unknown.found());
  EXPECT_EQ(unknown.channels()->rowCountValue(), 0);
}

// The open task is dated one day before kNow, which makes the note the one overdue entry of the
// banner. The second note is archived and shows up in the archive view alone.
TEST_F(MeetingNotesScreensTest, TheListsViewsBannerAndCreation) {
  const QString due = created();
  MeetingNoteChanges changes;
  changes.title = s("Sprint");
  changes.tasks = QList<MeetingNoteTask>{taskOf("t", kNow - kDay)};
  runTask(store->saveNote(kRoom, due, changes));
  const QString archived = created();
  runTask(store->archiveNote(kRoom, archived));

  MeetingNotesListController list;
  list.setRoomName(s("Team"));
  list.setRoomId(kRoom);
  EXPECT_TRUE(list.canManage());
  EXPECT_EQ(list.title(), s("Team"));
  EXPECT_EQ(list.bannerText(), s("1 überfällig"));
  EXPECT_TRUE(list.bannerOverdue());
  ASSERT_EQ(list.notes()->rowCountValue(), 1);
  EXPECT_EQ(list.notes()->rows()[0].value(s("title")).toString(), s("Sprint"));
  EXPECT_EQ(list.notes()->rows()[0].value(s("dueState")).toString(), s("overdue"));

  list.setArchiveView(true);
  EXPECT_EQ(list.title(), s("Team · Archiv"));
  EXPECT_TRUE(list.bannerText().isEmpty()) << "no banner in the archive";
  ASSERT_EQ(list.notes()->rowCountValue(), 1);
  EXPECT_EQ(list.notes()->rows()[0].value(s("key")).toString(), archived);
  EXPECT_EQ(list.notes()->rows()[0].value(s("title")).toString(), s("Ohne Titel"));

  // The chooser's rows in the table's order, the free note first.
  const QVariantList rows = list.templateRows();
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows[0].toMap().value(s("name")).toString(), s("Freie Notiz"));
  EXPECT_EQ(rows[3].toMap().value(s("key")).toString(), s("daily_review"));
  EXPECT_EQ(rows[3].toMap().value(s("description")).toString(), s("Standup / Tagesreview"));

  // The signal carries the id of the note and whether it is a template note. The spy keeps both
  // creations, so at(1) below is the second one.
  QSignalSpy opened(&list, &MeetingNotesListController::openNote);
  list.create(s("daily_review"));
  ASSERT_TRUE(opened.wait(5000));
  EXPECT_TRUE(opened.first().at(1).toBool()) << "a template note opens in the template editor";
  // Without a template key a free note is created, and the store then reads its type as absent,
  // not as an empty text.
  list.create(QString());
  ASSERT_TRUE(opened.wait(5000));
  EXPECT_FALSE(opened.at(1).at(1).toBool());
  EXPECT_EQ(store->read(kRoom, opened.at(1).at(0).toString())->templateType, std::nullopt);
}

TEST_F(MeetingNotesScreensTest, SwipeActionsHideTheNoteAndARefusalBringsItBack) {
  const QString id = created();
  MeetingNotesListController list;
  list.setRoomId(kRoom);
  QSignalSpy done(&list, &MeetingNotesListController::actionDone);
  list.archive(id);
  // No event has run since the call and the write is still waiting, so the row has gone ahead of
  // the result.
  EXPECT_EQ(list.notes()->rowCountValue(), 0) << "hidden at once";
  ASSERT_TRUE(done.wait(5000));
  EXPECT_EQ(list.notes()->rowCountValue(), 0);
  list.setArchiveView(true);
  // Hiding is tied to the running action: once it is done, the archived note has to appear here
  // and must not stay hidden.
  ASSERT_EQ(list.notes()->rowCountValue(), 1);
  list.restore(id);
  ASSERT_TRUE(done.wait(5000));
  list.setArchiveView(false);
  EXPECT_EQ(list.notes()->rowCountValue(), 1) << "restored";

  refusing = true;
  // The row disappears before the refusal is known. actionDone also comes after a failure, and by
  // then the row must be back, since the note was not deleted.
  list.remove(id);
  EXPECT_EQ(list.notes()->rowCountValue(), 0);
  ASSERT_TRUE(done.wait(5000));
  EXPECT_EQ(list.notes()->rowCountValue(), 1) << "a refused deletion shows the note again";

  // Not a manager: no swipe action runs.
  refusing = false;
  QList<backend::DizRoom> rooms = {roomOf(kRoom)};
  rooms[0].ownPowerLevel = 0;
  rooms[0].powerLevelKnown = true;
  graph->roomMirror().replaceRooms(rooms);
  MeetingNotesListController member;
  member.setRoomId(kRoom);
  EXPECT_FALSE(member.canManage());
  const int before = writes;
  // The call is made although canManage is false, so the controller itself has to refuse. settle()
  // gives a wrongly started write the time to be counted.
  member.archive(id);
  settle();
  EXPECT_EQ(writes, before);
}

// The mark is "●" as soon as something is typed, and "✓" again when the store has the latest text.
// The short delay lets the automatic save run within the test.
TEST_F(MeetingNotesScreensTest, TheSaveMarkThroughTypingSavingAndFailing) {
  const QString id = created();
  MeetingNoteController note;
  note.setAutoSaveDelay(30);
  note.setRoomId(kRoom);
  note.setNoteId(id);
  ASSERT_TRUE(note.loaded());
  EXPECT_EQ(note.mark(), s("✓"));
  note.setTitle(s("Plan"));
  EXPECT_EQ(note.mark(), s("●"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return note.mark() == s("✓"); }, 5000));
  EXPECT_EQ(Json(stored(id)).at("title"), "Plan");

  // A change while the save runs keeps the mark "●" until its own save.
  writeDelayMs = 200;
  // The writes now take 200 ms, long enough for "Plan 3" to be typed while "Plan 2" is on its way.
  // The end of that first save must not mark the newer text as saved; a second save brings it to
  // the store.
  note.setTitle(s("Plan 2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return note.saving(); }, 5000));
  note.setTitle(s("Plan 3"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !note.saving(); }, 5000));
  EXPECT_EQ(note.mark(), s("●")) << "the change made during the save waits";
  ASSERT_TRUE(QTest::qWaitFor([&] { return note.mark() == s("✓"); }, 5000));
  EXPECT_EQ(stored(id).at("title"), "Plan 3");

  // A refused save keeps "●".
  refusing = true;
  note.setTitle(s("Verloren?"));
  // The start of the save has to be seen first. Waiting only for its end would succeed at once,
  // before the delay has passed and anything was refused.
  ASSERT_TRUE(QTest::qWaitFor([&] { return note.saving(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !note.saving(); }, 5000));
  EXPECT_EQ(note.mark(), s("●"));
  refusing = false;
}

TEST_F(MeetingNotesScreensTest, LeavingSavesOnceUnlessArchived) {
  const QString id = created();
  {
    MeetingNoteController note;
    note.setRoomId(kRoom);
    note.setNoteId(id);
    note.setTitle(s("Zuletzt"));
    // The count is read after typing and before leaving, so the write of created() is not in it
    // and exactly one more is expected. The second leave() finds nothing unsaved.
    const int before = writes;
    note.leave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes == before + 1; }, 5000));
    EXPECT_EQ(stored(id).at("title"), "Zuletzt");
    note.leave();
    settle();
    EXPECT_EQ(writes, before + 1) << "saved once";
  }
  MeetingNoteController note;
  note.setRoomId(kRoom);
  note.setNoteId(id);
  note.setTitle(s("Nicht mehr"));
  QSignalSpy closed(&note, &MeetingNoteController::closed);
  // Archiving with unsaved text drops that text: the stored title stays "Zuletzt", and only the
  // archived mark is added.
  note.archive();
  ASSERT_TRUE(closed.wait(5000));
  // The count is taken after closed, so the write of the archiving itself is already in it.
  const int before = writes;
  note.leave();
  settle();
  EXPECT_EQ(writes, before) << "archiving suppresses the save on leaving";
  EXPECT_EQ(stored(id).at("title"), "Zuletzt");
  EXPECT_EQ(stored(id).at("archived"), true);
}

TEST_F(MeetingNotesScreensTest, AReaderChangesNothing) {
  writer = false;
  // The note can be created although writer is false, because the call goes straight to the store
  // and that right is asked by the screens.
  const QString id = created();
  MeetingNoteController note;
  note.setRoomId(kRoom);
  note.setNoteId(id);
  ASSERT_TRUE(note.loaded());
  EXPECT_FALSE(note.editable());
  const int before = writes;
  // The title is ignored, not just kept from being saved: the mark stays at "✓", so leaving has
  // nothing to write.
  note.setTitle(s("x"));
  note.leave();
  settle();
  EXPECT_EQ(writes, before);
  EXPECT_EQ(note.mark(), s("✓"));
}

TEST_F(MeetingNotesScreensTest, ATemplateNotesSectionsAndItsMarkdown) {
  const QString id = created(s("daily_review"));
  MeetingNoteController note;
  note.setAutoSaveDelay(20);
  note.setRoomId(kRoom);
  note.setNoteId(id);
  ASSERT_TRUE(note.templated());
  QStringList titles;
  for (const QVariant& section : note.sections()) titles.append(section.toMap().value(s("title")).toString());
  EXPECT_EQ(titles, (QStringList{s("Heute geschafft"), s("Blocker / Hindernisse"), s("Morgen geplant"), s("Notizen")}));
  EXPECT_EQ(note.heading(), s("Daily Review"));
  note.setTitle(s("Montag"));
  // No event has run since setTitle, so the shared text has to come from what is typed and not
  // from the stored note.
  const QString markdown = note.shareText(true);
  EXPECT_TRUE(markdown.startsWith(s("# Montag\n\n"))) << markdown.toStdString();
  EXPECT_TRUE(markdown.contains(s("## Heute geschafft"))) << markdown.toStdString();
  EXPECT_EQ(note.shareSubject(), s("Montag"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return note.mark() == s("✓"); }, 5000));
  // The sections are stored as a JSON text inside the note's JSON, so they are parsed a second
  // time. There is one key for each of the four sections.
  const Json data = Json::parse(stored(id).at("templateData").get<std::string>());
  QStringList keys;
  for (const auto& item : data.items()) keys.append(QString::fromStdString(item.key()));
  EXPECT_EQ(keys.size(), 4);
  EXPECT_EQ(note.menuEntries(), (QStringList{s("export_text"), s("export_md"), s("archive"), s("delete")}));
}

TEST_F(MeetingNotesScreensTest, AttachmentChipsAndTheirRemoval) {
  const QString id = created();
  backend::OutgoingAttachment file;
  file.bytes = QByteArray("%PDF");
  file.fileName = s("plan.pdf");
  runTask(store->addAttachment(kRoom, id, file));
  MeetingNoteController note;
  note.setRoomId(kRoom);
  note.setNoteId(id);
  ASSERT_EQ(note.attachments().size(), 1);
  const QVariantMap chip = note.attachments()[0].toMap();
  EXPECT_EQ(chip.value(s("name")).toString(), s("plan.pdf"));
  EXPECT_FALSE(chip.value(s("image")).toBool());
  QSignalSpy changed(&note, &MeetingNoteController::attachmentsChanged);
  // The chip's event id names the attachment to remove. After the signal both the screen and the
  // stored note must have lost it.
  note.removeAttachment(chip.value(s("eventId")).toString());
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_TRUE(note.attachments().isEmpty());
  EXPECT_TRUE(store->read(kRoom, id)->attachments.isEmpty());
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A fatal assertion in a helper leaves the helper alone. The test goes on and fails later, where
  // the file is needed.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// What a picked path sends: a folder one archive named after it with its file and subfolder,
// an empty folder, a folder of links only, a missing file and a folder over the upload limit
// nothing, with their texts.
TEST_F(MeetingNotesScreensTest, APickedFolderGoesOutAsOneZipArchive) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(s("Projekt/Entwürfe")));
  ASSERT_TRUE(QDir(root.path()).mkpath(s("Leer")));
  // A folder holding only a link to a file outside holds nothing to send: links are never followed.
  ASSERT_TRUE(QDir(root.path()).mkpath(s("Verweise")));
  // The link is made before its target is written a few lines below. By the time the folder is
  // picked it leads to a real file, so the refusal is not due to a broken link.
  ASSERT_TRUE(QFile::link(root.filePath(s("Projekt/plan.txt")), root.filePath(s("Verweise/plan.txt"))));
  ASSERT_TRUE(QDir(root.path()).mkpath(s("Groß")));
  writeFile(root.filePath(s("Projekt/plan.txt")), "Plan");
  writeFile(root.filePath(s("Projekt/Entwürfe/eins.md")), "# Eins");
  QFile big(root.filePath(s("Groß/film.bin")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // Resizing gives the file its length without writing 15 MB. One byte over the limit tests the
  // edge itself.
  ASSERT_TRUE(big.resize(chat::kUploadLimitBytes + 1));
  big.close();

  const QString id = created();
  MeetingNoteController note;
  note.setRoomId(kRoom);
  note.setNoteId(id);
  ASSERT_TRUE(note.loaded());
  note.attachFile(QUrl::fromLocalFile(root.filePath(s("Projekt"))));
  // Both conditions are needed: uploading() alone could be false before the upload has begun as
  // well as after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !note.uploading() && note.attachments().size() == 1; }, 5000));
  EXPECT_EQ(note.attachments()[0].toMap().value(s("name")).toString(), s("Projekt.zip"));
  ASSERT_EQ(sentFiles.size(), 1);
  EXPECT_EQ(sentFiles[0].fileName, s("Projekt.zip"));
  EXPECT_EQ(sentFiles[0].mimeType, std::optional<QString>(s("application/zip")));
  // Names are relative to the picked folder, without a leading "Projekt/". A subfolder has an
  // entry of its own that ends in "/" and has no content.
  const std::map<std::string, std::string> expected{{"Entwürfe/", ""},
                                                    {"Entwürfe/eins.md", "# Eins"},
                                                    {"plan.txt", "Plan"}};
  EXPECT_EQ(testing::zipEntriesOf(sentFiles[0].bytes), expected);
  const std::optional<QString> packing = shared::runFolder(s("zip"));
  ASSERT_TRUE(packing);
  // Hidden entries are listed too, so a leftover temporary file with a leading dot would also be
  // noticed.
  EXPECT_TRUE(QDir(*packing).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
      << "the archive is removed again";

  struct Case {
    const char* path;
    QString snack;
  };
  const QString unreadable = s("Datei konnte nicht gelesen werden.");
  for (const Case& refused : {Case{"Leer", unreadable}, Case{"Verweise", unreadable}, Case{"fehlt.txt", unreadable},
                              Case{"Groß", s("Datei ist zu groß — höchstens 15 MB")}}) {
    // Three cases in a row expect the same text. Without clearing it, the message of the previous
    // case would let the next one pass.
    ui::SnackBarHost::instance().show(QString());
    note.attachFile(QUrl::fromLocalFile(root.filePath(s(refused.path))));
    // The text is checked right after the call, without the event loop running, so a refusal has
    // to be reported before attachFile returns.
    EXPECT_EQ(ui::SnackBarHost::instance().text(), refused.snack) << refused.path;
    EXPECT_FALSE(note.uploading()) << refused.path;
  }
  EXPECT_EQ(sentFiles.size(), 1) << "nothing more was sent";
}

TEST_F(MeetingNotesScreensTest, AMissingNoteIsLookedForOnceMore) {
  MeetingNoteController note;
  note.setRetryDelay(20);
  note.setRoomId(kRoom);
  note.setNoteId(s("later"));
  EXPECT_FALSE(note.loaded());
  // The note arrives before the event loop runs again, so it is there when the repeated look after
  // 20 ms takes place. Content with nothing but a title is enough to load it.
  putState(kRoom, kMeetingNoteType, s("later"), R"({"title":"Spät"})", chatlist::testing::kOwn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return note.loaded(); }, 5000));
  EXPECT_EQ(note.title(), s("Spät"));
}

// Without a display name the part of the user id between "@" and ":" is used; "gast" has neither
// sign and stays whole. Days and months have no leading zero, while hours and minutes have two
// digits.
TEST(MeetingNotesRules, NamesTimesAndThePickersDays) {
  EXPECT_EQ(memberName(s("@bernd:example.org"), QString()), s("bernd"));
  EXPECT_EQ(memberName(s("@bernd:example.org"), s("Bernd B.")), s("Bernd B."));
  EXPECT_EQ(memberName(s("gast"), QString()), s("gast"));
  RecordTime morning;
  morning.time = QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::LocalTime);
  EXPECT_EQ(formatHistoryTime(morning), s("5.3.2025, 09:07"));
  // The picker runs from 2024-01-01 to 2030-01-01. It opens on the given day, or on the date
  // already set if there is one, as the second case shows with 5 March.
  EXPECT_EQ(dueDateRange(QDate(2025, 6, 1), std::nullopt),
            (DueDateRange{s("2024-01-01"), s("2030-01-01"), s("2025-06-01")}));
  EXPECT_EQ(dueDateRange(QDate(2025, 6, 1), morning),
            (DueDateRange{s("2024-01-01"), s("2030-01-01"), s("2025-03-05")}));
}

// Each change is a write that ends later, so every step waits for saved before it reads the panel
// or the store. Starting the next change earlier would mix the results of two writes.
TEST_F(MeetingNotesScreensTest, TheDetailsPanelsMembersTasksAndHistory) {
  const QString id = created();
  MeetingNoteDetailsController details;
  details.setRoomId(kRoom);
  details.setNoteId(id);
  ASSERT_TRUE(details.editable());
  ASSERT_EQ(details.candidates().size(), 2);
  EXPECT_EQ(details.candidates()[1].toMap().value(s("name")).toString(), s("bernd"));
  QSignalSpy saved(&details, &MeetingNoteDetailsController::saved);
  details.addParticipant(s("@bernd:example.org"));
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_EQ(details.candidates().size(), 1) << "only members not yet taking part";
  details.addParticipant(chatlist::testing::kOwn);
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_TRUE(details.candidates().isEmpty());
  EXPECT_EQ(details.members().size(), 2) << "the assignee sheet offers every joined member";

  details.addTask();
  ASSERT_TRUE(saved.wait(5000));
  ASSERT_EQ(details.tasks().size(), 1);
  const QString task = details.tasks()[0].toMap().value(s("id")).toString();
  EXPECT_EQ(details.tasks()[0].toMap().value(s("assignee")).toString(), s("Niemand"));
  // A typed text travels only with Enter or the next other change.
  details.typeTaskText(task, s("Folien"));
  settle();
  // Typing alone must not reach the store, even after all started writes have ended.
  EXPECT_EQ(store->read(kRoom, id)->tasks[0].text, QString());
  details.commitTaskText();
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_EQ(store->read(kRoom, id)->tasks[0].text, s("Folien"));
  // 4 March lies before kNow, 5 March at 12:00 UTC, so the task is overdue. The note's own date
  // further down, 1 April, is not.
  details.setTaskDueDate(task, 2025, 3, 4);
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_TRUE(details.tasks()[0].toMap().value(s("overdue")).toBool());
  EXPECT_EQ(details.tasks()[0].toMap().value(s("dueText")).toString(), s("4.3.2025"));
  details.setTaskAssignee(task, s("@bernd:example.org"));
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_EQ(details.tasks()[0].toMap().value(s("assignee")).toString(), s("bernd"));
  EXPECT_EQ(store->read(kRoom, id)->tasks[0].assignee, s("@bernd:example.org"));

  details.setDueDate(2025, 4, 1);
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_EQ(details.dueText(), s("1.4.2025"));
  EXPECT_FALSE(details.dueOverdue());
  // Without a task id the range is that of the note's own due date. The day to open on comes first
  // here, while dueDateRange has it last.
  EXPECT_EQ(details.pickerRange(QString()), (QStringList{s("2025-04-01"), s("2024-01-01"), s("2030-01-01")}));
  details.clearDueDate();
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_FALSE(details.dueSet());
  // Newest first: the clearing's entry on top.
  const QVariantList history = details.history();
  // The guard is fatal because the next checks take the first and last entry, which an empty
  // history does not have. The creation is the oldest entry and so stands last.
  ASSERT_FALSE(history.isEmpty());
  EXPECT_TRUE(history[0].toMap().value(s("lines")).toStringList().contains(s("• Fälligkeit entfernt")))
      << history[0].toMap().value(s("lines")).toStringList().join(s("|")).toStdString();
  EXPECT_TRUE(history.last().toMap().value(s("lines")).toStringList().contains(s("• Notiz angelegt")));
}

TEST_F(MeetingNotesScreensTest, AReadersPanelWritesNothing) {
  const QString id = created();
  // The right is withdrawn after the note exists. Each of the three changes below must then end in
  // the panel without starting a write.
  writer = false;
  MeetingNoteDetailsController details;
  details.setRoomId(kRoom);
  details.setNoteId(id);
  EXPECT_FALSE(details.editable());
  const int before = writes;
  details.addTask();
  details.addParticipant(s("@bernd:example.org"));
  details.setDueDate(2025, 1, 1);
  settle();
  EXPECT_EQ(writes, before);
  EXPECT_TRUE(details.tasks().isEmpty());
}

}  // namespace
}  // namespace diz::notes::screens_test
