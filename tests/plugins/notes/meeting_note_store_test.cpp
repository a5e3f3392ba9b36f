// The account's meeting note store over an installed account whose state cache the tests fill:
// creation and its pending copy, the list, saves with their history, archive and restore, the
// attachment chain, what a deletion redacts and in which order, the rights and the setting.

#include "plugins/notes/meeting/meeting_note_store.h"

#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "dev_log_capture.h"
#include "run_task.h"

#include <QCoroTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace diz::notes::store_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using testing::runTask;
using testing::StartedTask;

// Reads the literal as UTF-8; the German texts and the quotation marks in the history would be
// garbled by a Latin-1 reading.
QString s(const char* text) { return QString::fromUtf8(text); }

// A room id with colons beyond the server part's.
const QString kRoom = s("!team:example.org:8448");
// A second room of the same account, used to show that notes and messages do not cross from one
// room to the other.
const QString kOther = s("!other:example.org");
const QString kSpace = s("!space:example.org");
// Another member, as the sender of states and messages that are not the account's own.
const QString kAdmin = s("@admin:x");

// What the store did to the room, in order.
struct Journal {
  // Writes, sends and redactions share one list, so a test can compare their order as well as
  // their number. Tests clear it just before the step they check.
  QStringList steps;
  // State keys whose write fails; keys whose write is taken but never reaches the state.
  std::set<QString> failing;
  // Imitates the gap between a write the server took and the moment the state shows it. The store
  // must then answer from what it remembers.
  std::set<QString> swallowed;
  // Event ids whose redaction fails.
  std::set<QString> failingRedactions;
  // The room's events by id. Sending and the tests fill it, fetching reads it, and a redaction
  // marks the event here instead of removing it.
  std::map<QString, backend::DizMessage> messages;
  QStringList released;
  QStringList reported;
  // Numbers the events of successful sends, "$file1", "$file2" and so on. It goes on counting when
  // the list write after a send fails, so such a failure leaves a gap in the numbers seen in a
  // note.
  int sent = 0;
  // Sends answer without an event id.
  bool sendsFail = false;
};

// Must be given a real error, since rethrowing an empty exception pointer is undefined. As the
// message of an EXPECT or ASSERT it is evaluated only when that check fails, which is when the
// error exists.
std::string errorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DizError& e) {
    return e.message().toStdString();
  } catch (const std::exception& e) {
    return e.what();
  }
}

// The store runs over the account fixture's real state access and room list, while its way out to
// the server is replaced by the callbacks in parts(). They record into the journal and put
// accepted writes back into the state, where the store then reads them.
class MeetingNoteStoreTest : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base fixture creates the account the store is built over, so it goes first. Both rooms
  // then start without notes and without an export setting, and with level 100, so that a test
  // which is not about rights need not set any.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const QString& room : {kRoom, kOther}) {
      noState(room, kMeetingNoteType);
      noState(room, kMeetingNoteConfigType);
    }
    setOwnLevel(100);
    store = makeStore();
  }
  void TearDown() override {
    // The store is built over objects of the account graph, so it is destroyed before the base
    // fixture takes the graph down.
    store.reset();
    ChatListAccountTest::TearDown();
  }
  // Replaces the whole room list, since a level is part of the room's entry. The level is marked
  // as known, and both rooms get the same one.
  void setOwnLevel(qint64 level) {
    QList<backend::DizRoom> rooms;
    for (const QString& id : {kRoom, kOther}) {
      backend::DizRoom room = roomOf(id);
      room.ownPowerLevel = level;
      room.powerLevelKnown = true;
      rooms.append(room);
    }
    graph->roomMirror().replaceRooms(rooms);
  }
  std::unique_ptr<MeetingNoteStore> makeStore() {
    return std::make_unique<MeetingNoteStore>(graph->roomStateAccess(), graph->roomsFacade(), parts());
  }
  // Each call makes a new set of callbacks, but they all capture this fixture and read its fields
  // when called. A test can therefore sign out, grant a permission or make a key fail after the
  // store was built, and a second store shares the same journal and clock.
  MeetingNoteStore::Parts parts() {
    MeetingNoteStore::Parts made;
    made.ownUserId = [this]() -> std::optional<QString> {
      if (signedOut) return std::nullopt;
      return kOwn;
    };
    // Each reading moves the clock on by one millisecond and returns the new value. The first one
    // gives 00:00:00.001, and a later save gets a later timestamp without any waiting.
    made.nowMicros = [this] { return m_micros += 1000; };
    // A write lands in the room's state as the server confirmed it, after a turn of the loop.
    made.writeState = [this](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
      // The wait suspends the write, so a test can look at the store while it is still running.
      // The arguments are taken by value because the coroutine goes on after the caller's own have
      // gone.
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      // Checked after the wait, so a refused write is first seen as running and then as failed.
      // The state is left as it was.
      if (journal.failing.count(key)) {
        journal.steps.append(s("failed ") + key);
        throw DizError(s("abgelehnt"));
      }
      // The export setting is written with an empty state key; its step shows the type instead, so
      // that it can still be recognised.
      journal.steps.append(s("write ") + (key.isEmpty() ? type : key));
      // The step is already recorded and the caller sees success; only the state stays unchanged.
      if (journal.swallowed.count(key)) co_return;
      // Stored with the account as its sender, and from here on the store reads the content back
      // like any other room state.
      putState(roomId, type, key, content.dump().c_str(), kOwn);
    };
    made.sendFile = [this](QString roomId, backend::OutgoingAttachment file,
                           Json extra) -> QCoro::Task<std::optional<QString>> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      // Leaves before an id is taken, so a send without an event id does not use up a number and
      // puts no message into the journal.
      if (journal.sendsFail) co_return std::nullopt;
      const QString id = s("$file") + QString::number(++journal.sent);
      extra["body"] = toStdString(file.fileName);
      // Kept with the content the store passed along, including its mark for the note. Later
      // deletions fetch this message and decide by that mark.
      message(id, kOwn, roomId, extra);
      journal.steps.append(s("sent ") + id + s(" ") + toQString(extra.dump()));
      co_return id;
    };
    made.fetchEvent = [this](QString, QString eventId) -> QCoro::Task<std::optional<backend::DizMessage>> {
      const auto found = journal.messages.find(eventId);
      // An unknown event is answered with no message rather than an error; the "$missing"
      // attachment of the deletion test takes this way.
      if (found == journal.messages.end()) co_return std::nullopt;
      co_return std::as_const(found->second);
    };
    made.redact = [this](QString, QString eventId, QString reason) -> QCoro::Task<void> {
      // A refusal is recorded as well and then thrown, before the message is marked as redacted.
      // This lets the deletion test see where in the order the failure fell.
      if (journal.failingRedactions.count(eventId)) {
        journal.steps.append(s("redaction refused ") + eventId);
        throw DizError(s("nicht erlaubt"));
      }
      journal.steps.append(s("redact ") + eventId + s(" ") + reason);
      journal.messages[eventId].isRedacted = true;
      co_return;
    };
    made.releaseStoredMedia = [this](QUrl uri) -> QCoro::Task<void> {
      journal.released.append(uri.toString());
      co_return;
    };
    made.reportUpload = [this](QString roomId, QString eventId, qint64 bytes) -> QCoro::Task<void> {
      // Room, event and size in bytes joined into one text, so that a single comparison covers all
      // three.
      journal.reported.append(roomId + s(" ") + eventId + s(" ") + QString::number(bytes));
      co_return;
    };
    made.hasSpacePermission = [this](const QString& spaceId, const QString& userId, const QString& permission) {
      // All three must match: the one space, the own account, and a permission the test has
      // granted. A wrong space or user id passed by the store counts as no permission.
      return spaceId == kSpace && userId == kOwn && granted.contains(permission);
    };
    return made;
  }
  void message(const QString& id, const QString& sender, const QString& roomId, Json content) {
    backend::DizMessage held;
    held.eventId = id;
    held.roomId = roomId;
    held.senderId = sender;
    held.content = std::move(content);
    held.media = backend::MessageMedia{QUrl(s("mxc://hs/") + id.mid(1))};
    journal.messages[id] = held;
  }
  // Reads the state directly and past the store, so pending copies do not show here. "none" means
  // there is no state at all, while a deleted note gives "{}". It looks at kRoom only.
  std::string stored(const QString& key, const QString& type = kMeetingNoteType) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kRoom, type, key);
    return content ? content->dump() : std::string("none");
  }
  QStringList idsOf(const QList<MeetingNote>& notes) {
    QStringList ids;
    for (const MeetingNote& note : notes) ids.append(note.id);
    return ids;
  }
  // Asks the store and not the state, so a list that was written but is not yet shown counts too.
  // An entry without a usable event id appears as "?" instead of vanishing from the comparison.
  QStringList attachedIds(const QString& noteId) {
    QStringList ids;
    for (const Json& entry : store->attachmentsOf(kRoom, noteId)) ids.append(attachmentEventId(entry).value_or(s("?")));
    return ids;
  }
  // Runs the creation to its end and returns the new id. The creation reads the clock, so
  // timestamps made afterwards lie later.
  QString created(const std::optional<QString>& type = std::nullopt) { return runTask(store->createNote(kRoom, type)); }

  Journal journal;
  std::unique_ptr<MeetingNoteStore> store;
  QStringList granted;
  bool signedOut = false;
  qint64 m_micros = 1'741'132'800'000'000;  // 2025-03-05T00:00:00Z
};

TEST_F(MeetingNoteStoreTest, CreationWritesTheContentInOrderAndListsAtOnce) {
  // Started but not finished: the write waits in its callback, which gives the next lines a moment
  // in which the state does not hold the note yet.
  StartedTask<QString> creating(store->createNote(kRoom, s("meeting_protocol")));
  // Listed from its pending copy before the write is taken.
  const QList<MeetingNote> early = store->listNotes(kRoom);
  ASSERT_EQ(early.size(), 1);
  ASSERT_TRUE(creating.finish());
  ASSERT_FALSE(creating.error()) << errorOf(creating.error());
  const QString id = *creating.result();
  EXPECT_EQ(early.first().id, id);
  // The id has the form of a random UUID: lower-case hexadecimal, a 4 at the start of the third
  // group and one of 8, 9, a or b at the start of the fourth.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                  .match(id)
                  .hasMatch())
      << id.toStdString();
  // Creation and update share the first clock reading, .001, and the history entry takes the
  // second, .002. Unlike a record written by a later save, the content of a new note has no
  // "attachments" key.
  EXPECT_EQ(stored(id),
            R"({"title":"","noteDeltaJson":null,"templateType":"meeting_protocol","templateData":null,)"
            R"("participants":[],"dueCompleted":false,"tasks":[],)"
            R"("history":[{"at":"2025-03-05T00:00:00.002Z","by":"@ich:example.org","entries":["Notiz angelegt"]}],)"
            R"("archived":false,"createdAt":"2025-03-05T00:00:00.001Z","updatedAt":"2025-03-05T00:00:00.001Z",)"
            R"("createdBy":"@ich:example.org"})");
  EXPECT_EQ(store->countNotes(kRoom), 1);
  EXPECT_TRUE(store->listNotes(kOther).isEmpty()) << "only the note's room lists it";

  // Signed out: no "by", a null creator.
  signedOut = true;
  // The fixture's callback now gives no user id. Creating still works; the history entry leaves
  // its author out, while the creator is written as null.
  const QString anonymous = created();
  EXPECT_EQ(Json::parse(stored(anonymous)).at("createdBy"), nullptr);
  EXPECT_FALSE(Json::parse(stored(anonymous)).at("history").at(0).contains("by"));
  EXPECT_EQ(Json::parse(stored(anonymous)).at("templateType"), nullptr);
}

TEST_F(MeetingNoteStoreTest, ThePendingCopyUntilTheStateHasTheNote) {
  // Taken, but not in the state yet: read and list from the pending copy.
  const QString id = [&] {
    // Written with this-> because the local variable hides the method of the same name.
    auto parts = this->parts();
    auto inner = parts.writeState;
    parts.writeState = [this, inner](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
      // The store makes up the note's id itself, so the test learns the state key only inside the
      // write. It has to be entered before the inner callback runs, as that one looks it up.
      journal.swallowed.insert(key);
      co_await inner(std::move(roomId), std::move(type), std::move(key), std::move(content));
    };
    store = std::make_unique<MeetingNoteStore>(graph->roomStateAccess(), graph->roomsFacade(), std::move(parts));
    return created();
  }();
  EXPECT_EQ(stored(id), "none");
  // The state holds nothing under this id, so this answer can come only from the pending copy.
  ASSERT_TRUE(store->read(kRoom, id));
  EXPECT_EQ(store->listNotes(kRoom).size(), 1);
  // Another account's store of a room with the same id knows nothing of it.
  EXPECT_TRUE(makeStore()->listNotes(kRoom).isEmpty());

  // The state has it: the state's content counts, and the copy is gone for good.
  putState(kRoom, kMeetingNoteType, id, R"({"title":"Vom Server"})", kOwn);
  // The title proves the source: the pending copy was created without one.
  EXPECT_EQ(store->read(kRoom, id)->title, s("Vom Server"));
  // Empty content is how a deleted note looks. Had the copy survived the state's first showing of
  // the note, the store could fall back to it here and the deleted note would come back.
  putState(kRoom, kMeetingNoteType, id, "{}", kOwn);
  EXPECT_FALSE(store->read(kRoom, id)) << "deleted, and no pending copy left";
  EXPECT_TRUE(store->listNotes(kRoom).isEmpty());
  EXPECT_EQ(store->countNotes(kRoom), 0);
}

TEST_F(MeetingNoteStoreTest, ARefusedCreationIsNotListedAndTheCallerIsTold) {
  // Started before the creation, so that the line written on the failure is caught.
  const backend::testing::DevLogCapture log;
  auto parts = this->parts();
  auto inner = parts.writeState;
  parts.writeState = [this, inner](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
    // The id is not known before the write, so the key is made to fail from inside it, just ahead
    // of the callback that checks.
    journal.failing.insert(key);
    co_await inner(std::move(roomId), std::move(type), std::move(key), std::move(content));
  };
  store = std::make_unique<MeetingNoteStore>(graph->roomStateAccess(), graph->roomsFacade(), std::move(parts));
  StartedTask<QString> creating(store->createNote(kRoom, std::nullopt));
  EXPECT_EQ(store->listNotes(kRoom).size(), 1) << "listed while the write runs";
  ASSERT_TRUE(creating.finish());
  // Nothing is thrown into the test: the started task holds the error until it is asked for. The
  // assertion guards the next line, which needs a real one.
  ASSERT_TRUE(creating.error());
  EXPECT_EQ(errorOf(creating.error()), "abgelehnt");
  // The pending copy has to go with the failed write, otherwise the list would go on showing a
  // note the room never accepted.
  EXPECT_TRUE(store->listNotes(kRoom).isEmpty());
  // The line is matched in two parts because the note's id stands between them.
  const bool logged = std::any_of(log.lines().cbegin(), log.lines().cend(), [](const QString& line) {
    return line.contains(s("Note creation failed for ")) && line.contains(s(": abgelehnt"));
  });
  EXPECT_TRUE(logged) << log.lines().join(s("\n")).toStdString();
}

TEST_F(MeetingNoteStoreTest, ListsSkipDeletedAndArchivedAndSortNewestFirst) {
  const backend::testing::DevLogCapture log;
  putState(kRoom, kMeetingNoteType, s("old"), R"({"title":"Alt","updatedAt":"2025-01-01T00:00:00.000Z"})", kAdmin);
  putState(kRoom, kMeetingNoteType, s("new"), R"({"title":"Neu","updatedAt":"2025-02-01T00:00:00.000Z"})", kAdmin);
  putState(kRoom, kMeetingNoteType, s("gone"), "{}", kAdmin);
  putState(kRoom, kMeetingNoteType, s("kept"),
           R"({"title":"Archiv","archived":true,"updatedAt":"2025-03-01T00:00:00.000Z"})", kAdmin);
  putState(kRoom, kMeetingNoteType, s("odd"),
           R"({"title":["kein Text"],"participants":5,"updatedAt":"2024-01-01T00:00:00.000Z"})", kAdmin);
  // Newest update first: February, January, then 2024. With archived notes included, the March one
  // moves to the front; the deleted note stays out in both cases. The count follows the shorter
  // list and gives 3.
  EXPECT_EQ(idsOf(store->listNotes(kRoom)), (QStringList{s("new"), s("old"), s("odd")}));
  EXPECT_EQ(idsOf(store->listNotes(kRoom, true)), (QStringList{s("kept"), s("new"), s("old"), s("odd")}));
  EXPECT_EQ(store->countNotes(kRoom), 3);
  EXPECT_FALSE(store->read(kRoom, s("gone")));
  EXPECT_EQ(store->read(kRoom, s("odd"))->title, QString()) << "an odd value takes its default";
  const auto told = std::count_if(log.lines().cbegin(), log.lines().cend(),
                                  [](const QString& line) { return line.contains(s("Notiz odd: \"title\"")); });
  EXPECT_EQ(told, 1) << "told once, however often it is read";
}

TEST_F(MeetingNoteStoreTest, SavesWriteTheWholeRecordWithTheirHistory) {
  const QString id = created();
  MeetingNoteChanges title;
  title.title = s("Plan");
  // Two fields in one save make one history entry with two texts. Together with the entry from the
  // creation, the history has two entries, not three.
  title.participants = QStringList{s("@a:x"), s("@b:x")};
  runTask(store->saveNote(kRoom, id, title));
  const MeetingNote saved = *store->read(kRoom, id);
  EXPECT_EQ(saved.title, s("Plan"));
  ASSERT_EQ(saved.history.size(), 2);
  EXPECT_EQ(saved.history.last().entries, (QStringList{s("Titel: „—\" → „Plan\""), s("Teilnehmer +2")}));
  EXPECT_EQ(saved.history.last().by, kOwn);
  EXPECT_EQ(saved.history.last().at.time.timeSpec(), Qt::UTC);
  EXPECT_EQ(saved.templateType, std::nullopt);

  // A due date, then removed: the key leaves the JSON.
  MeetingNoteChanges due;
  due.dueDate = std::optional<RecordTime>(*plugins::parseRecordTime(s("2025-03-05T00:00:00")));
  runTask(store->saveNote(kRoom, id, due));
  EXPECT_NE(stored(id).find("\"dueDate\""), std::string::npos);
  // An empty date asks for removal. The change object is reused and holds only this field, so the
  // other fields of the note stay as stored.
  due.dueDate = std::optional<RecordTime>();
  runTask(store->saveNote(kRoom, id, due));
  EXPECT_EQ(stored(id).find("\"dueDate\""), std::string::npos);
  EXPECT_EQ(store->read(kRoom, id)->history.last().entries, QStringList{s("Fälligkeit entfernt")});

  // An unchanged save bumps "updatedAt" only.
  const MeetingNote before = *store->read(kRoom, id);
  MeetingNoteChanges same;
  same.title = s("Plan");
  runTask(store->saveNote(kRoom, id, same));
  // The copy gets the old update time put back so that the rest can be compared as a whole: a save
  // without a real change adds no history entry and alters no other field.
  MeetingNote after = *store->read(kRoom, id);
  EXPECT_GT(instantMicros(after.updatedAt), instantMicros(before.updatedAt));
  after.updatedAt = before.updatedAt;
  EXPECT_EQ(after, before);

  // The due state on the store's clock (2025-03-05): a task due the day before is overdue.
  MeetingNoteChanges late;
  MeetingNoteTask task;
  task.id = s("t1");
  task.text = s("Saal buchen");
  // The fixture's clock starts on 5 March and advances by a millisecond per reading, so 4 March
  // lies in the past whatever the date of the machine.
  task.dueDate = *plugins::parseRecordTime(s("2025-03-04T00:00:00Z"));
  late.tasks = QList<MeetingNoteTask>{task};
  runTask(store->saveNote(kRoom, id, late));
  EXPECT_TRUE(store->isOverdue(*store->read(kRoom, id)));
  task.done = true;
  late.tasks = QList<MeetingNoteTask>{task};
  runTask(store->saveNote(kRoom, id, late));
  EXPECT_FALSE(store->isOverdue(*store->read(kRoom, id)));
  EXPECT_EQ(store->read(kRoom, id)->history.last().entries, QStringList{s("Aufgabe erledigt: „Saal buchen\"")});

  // A missing note: nothing written.
  const int steps = static_cast<int>(journal.steps.size());
  // Saving to an id the room does not have ends without an error and without a write. The
  // unchanged number of steps shows that no note comes into being this way.
  runTask(store->saveNote(kRoom, s("fehlt"), title));
  EXPECT_EQ(journal.steps.size(), steps);
}

TEST_F(MeetingNoteStoreTest, TheHistoryKeepsTheNewestFifty) {
  // Fifty entries are stored and the save adds one, which makes 51. The oldest, "Eintrag 1", is
  // dropped, so the list begins with "Eintrag 2" and ends with the new title's text.
  Json history = Json::array();
  for (int i = 1; i <= 50; ++i) {
    history.push_back(Json{{"at", "2025-01-01T00:00:00.000Z"}, {"entries", {"Eintrag " + std::to_string(i)}}});
  }
  putState(kRoom, kMeetingNoteType, s("n"), Json{{"title", "A"}, {"history", history}}.dump().c_str(), kAdmin);
  MeetingNoteChanges title;
  title.title = s("B");
  runTask(store->saveNote(kRoom, s("n"), title));
  const MeetingNote saved = *store->read(kRoom, s("n"));
  ASSERT_EQ(saved.history.size(), 50);
  EXPECT_EQ(saved.history.first().entries, QStringList{s("Eintrag 2")});
  EXPECT_EQ(saved.history.last().entries, QStringList{s("Titel: „A\" → „B\"")});
}

// Archiving hides a note from the normal list and keeps its content. Unlike a save, it adds no
// history entry, so the one from the creation stays alone.
TEST_F(MeetingNoteStoreTest, ArchiveAndRestoreFlipTheFlagInPlace) {
  const QString id = created();
  runTask(store->archiveNote(kRoom, id));
  EXPECT_TRUE(store->listNotes(kRoom).isEmpty());
  EXPECT_EQ(idsOf(store->listNotes(kRoom, true)), QStringList{id});
  const Json archived = Json::parse(stored(id));
  EXPECT_EQ(archived.at("archived"), true);
  EXPECT_EQ(archived.at("history").size(), 1) << "no history entry";
  // Collects the keys in stored order. "archived" stays at its place in the middle, and
  // "attachments" is now present although the creation did not write it.
  std::string keys;
  for (auto it = archived.begin(); it != archived.end(); ++it) keys += it.key() + ",";
  EXPECT_EQ(keys,
            "title,noteDeltaJson,templateType,templateData,participants,dueCompleted,tasks,history,attachments,"
            "archived,createdAt,updatedAt,createdBy,");
  runTask(store->restoreNote(kRoom, id));
  EXPECT_EQ(idsOf(store->listNotes(kRoom)), QStringList{id});
  EXPECT_EQ(Json::parse(stored(id)).at("archived"), false);
  // Restoring an unknown note must not write a record for it; the state stays without one.
  runTask(store->restoreNote(kRoom, s("fehlt")));
  EXPECT_EQ(stored(s("fehlt")), "none");
}

TEST_F(MeetingNoteStoreTest, TwoQuickAttachmentsBothListedAndTheChainGoesOnAfterAFailure) {
  const QString id = created();
  // Both uploads are started before either ends. Each has to add to the list the other leaves
  // behind: if both began from the empty list, the later write would drop the first file.
  StartedTask<void> plan(store->addAttachment(kRoom, id, {QByteArray("Plan"), s("plan.pdf")}, false));
  StartedTask<void> photo(store->addAttachment(kRoom, id, {QByteArray("Foto!"), s("foto.png")}, true));
  ASSERT_TRUE(plan.finish() && photo.finish());
  ASSERT_FALSE(plan.error() || photo.error()) << errorOf(plan.error() ? plan.error() : photo.error());
  EXPECT_EQ(attachedIds(id), (QStringList{s("$file1"), s("$file2")}));
  EXPECT_EQ(Json::parse(stored(id)).at("attachments").dump(),
            R"([{"event_id":"$file1","name":"plan.pdf","msgtype":"m.file"},)"
            R"({"event_id":"$file2","name":"foto.png","msgtype":"m.image"}])");
  // The mark that ties the message to its note. A deletion redacts only messages that carry it, so
  // without it the file's message would outlive the note.
  EXPECT_EQ(journal.messages[s("$file1")].content->at("com.diz.meeting_note_attachment"), id.toStdString());
  // The reported sizes are those of the data: "Plan" has 4 bytes and "Foto!" has 5.
  EXPECT_EQ(journal.reported, (QStringList{kRoom + s(" $file1 4"), kRoom + s(" $file2 5")}));

  // A failing step fails its caller; the next step runs over what the state holds.
  journal.failing.insert(id);
  // The file itself is sent and becomes "$file3"; only the following write of the list is refused.
  // That is why the next attachment is "$file4" and 3 does not appear in the list.
  StartedTask<void> refused(store->addAttachment(kRoom, id, {QByteArray("x"), s("x.txt")}, false));
  ASSERT_TRUE(refused.finish());
  EXPECT_EQ(errorOf(refused.error()), "abgelehnt");
  journal.failing.clear();
  runTask(store->addAttachment(kRoom, id, {QByteArray("y"), s("y.txt")}, false));
  EXPECT_EQ(attachedIds(id), (QStringList{s("$file1"), s("$file2"), s("$file4")}));

  // No event id: "Upload fehlgeschlagen", the list unchanged.
  journal.sendsFail = true;
  // Caught by type here instead of through a started task, since the message of this failure comes
  // from the store and not from a callback.
  try {
    runTask(store->addAttachment(kRoom, id, {QByteArray("z"), s("z.txt")}, false));
    ADD_FAILURE() << "no failure";
  } catch (const DizError& error) {
    EXPECT_EQ(error.message(), s("Upload fehlgeschlagen"));
  }
  EXPECT_EQ(attachedIds(id).size(), 3);

  // The list written last counts while the state does not show it.
  journal.sendsFail = false;
  journal.swallowed.insert(id);
  // The write is taken but the state keeps its three entries. The attachment list counts the
  // fourth from what was written last, so another upload would build on it, while the note read
  // from the state still shows three.
  runTask(store->addAttachment(kRoom, id, {QByteArray("w"), s("w.txt")}, false));
  EXPECT_EQ(attachedIds(id).size(), 4);
  EXPECT_EQ(store->read(kRoom, id)->attachments.size(), 3);
}

TEST_F(MeetingNoteStoreTest, RemovingAnAttachmentUnlistsThenRedactsAndReleases) {
  const QString id = created();
  runTask(store->addAttachment(kRoom, id, {QByteArray("Plan"), s("plan.pdf")}, false));
  journal.steps.clear();
  runTask(store->removeAttachment(kRoom, id, s("$file1")));
  // The entry leaves the list before its message is redacted, so the note does not point at a
  // redacted message in between. The file is released as well, being the account's own.
  EXPECT_EQ(journal.steps, (QStringList{s("write ") + id, s("redact $file1 com.diz.plugin.cleanup")}));
  EXPECT_TRUE(attachedIds(id).isEmpty());
  EXPECT_EQ(journal.released, QStringList{s("mxc://hs/file1")});
}

TEST_F(MeetingNoteStoreTest, DeletionRedactsOnlyTheNotesOwnMessagesBeforeTheEmptyContent) {
  const backend::testing::DevLogCapture log;
  const QString id = created();
  runTask(store->addAttachment(kRoom, id, {QByteArray("a"), s("a.pdf")}, false));
  runTask(store->addAttachment(kRoom, id, {QByteArray("b"), s("b.pdf")}, false));
  // A member's attachment (its file is not ours to release), a foreign message listed by a
  // member, a message of another note, one of another room; the second redaction fails.
  message(s("$member"), kAdmin, kRoom,
          Json{{"msgtype", "m.file"}, {"com.diz.meeting_note_attachment", toStdString(id)}});
  message(s("$chat"), kAdmin, kRoom, Json{{"msgtype", "m.file"}, {"body", "privat.pdf"}});
  message(s("$elsewhere"), kAdmin, kRoom, Json{{"msgtype", "m.file"}, {"com.diz.meeting_note_attachment", "x"}});
  message(s("$room"), kOwn, kOther, Json{{"msgtype", "m.file"}, {"com.diz.meeting_note_attachment", toStdString(id)}});
  // Makes a step that appends one entry to whatever list it is given. It keeps only the pointer to
  // the event id, which is enough because the ids are literals.
  const auto add = [](const char* event) {
    return [event](QList<Json> list) {
      list.append(meetingNoteAttachmentEntry(s(event), s("f"), false));
      return list;
    };
  };
  for (const char* event : {"$member", "$chat", "$elsewhere", "$room", "$missing"}) {
    // Changes the list without sending a file, which is how entries for foreign or missing
    // messages get into the note.
    runTask(store->updateAttachments(kRoom, id, add(event)));
  }
  journal.failingRedactions.insert(s("$file2"));
  journal.steps.clear();
  runTask(store->deleteNote(kRoom, id));
  // "$file2" is refused and the cleanup goes on. "$member" carries this note's id in this room and
  // is redacted. "$chat" has no mark, "$elsewhere" names another note, "$room" lies in the other
  // room and "$missing" cannot be fetched, so these four are left alone. The empty content is
  // written last, because it wipes the list that names the messages.
  EXPECT_EQ(journal.steps, (QStringList{s("redact $file1 com.diz.plugin.cleanup"), s("redaction refused $file2"),
                                        s("redact $member com.diz.plugin.cleanup"), s("write ") + id}));
  EXPECT_EQ(stored(id), "{}");
  // "$file2" is the account's own too, but its redaction failed, so its file is kept along with
  // the message. The member's message was redacted without releasing the file.
  EXPECT_EQ(journal.released, QStringList{s("mxc://hs/file1")}) << "only own files are released";
  EXPECT_FALSE(journal.messages[s("$chat")].isRedacted);
  EXPECT_TRUE(log.lines().join(s("\n")).contains(s("MeetingNotes: Anhang-Cleanup fehlgeschlagen: nicht erlaubt")))
      << log.lines().join(s("\n")).toStdString();
  EXPECT_FALSE(store->read(kRoom, id));
  // The remembered list must go with the note; otherwise the attachments of a deleted note would
  // still be answered.
  EXPECT_TRUE(store->attachmentsOf(kRoom, id).isEmpty());
}

TEST_F(MeetingNoteStoreTest, RightsPerLevelAndPermissionAndTheExportSetting) {
  struct Case {
    qint64 level;
    bool permission;
    bool withSpace;
    bool manage;
  };
  // Level 50 is enough by itself and 49 is not. Below that, the granted permission counts only
  // when the space is passed along: level 0 with the permission but no space is refused, and so is
  // a space without the permission.
  const std::vector<Case> cases = {
      {100, false, false, true}, {50, false, false, true}, {49, false, false, false},
      {0, true, true, true},     {0, true, false, false},  {0, false, true, false},
  };
  for (const Case& c : cases) {
    setOwnLevel(c.level);
    granted = c.permission ? QStringList{kManageNotesPermission} : QStringList{};
    EXPECT_EQ(store->canManageNotes(kRoom, c.withSpace ? std::optional(kSpace) : std::nullopt), c.manage)
        << c.level << " " << c.permission << " " << c.withSpace;
  }
  setOwnLevel(100);
  // Without a user id the answer is no, even though the room's level is still 100.
  signedOut = true;
  EXPECT_FALSE(store->canManageNotes(kRoom));
  signedOut = false;

  // A null content stands for a room without the setting, which is not the same state as the empty
  // object in the last case, though both allow export.
  struct Setting {
    const char* content;
    bool allowed;
  };
  for (const Setting& c : std::vector<Setting>{{nullptr, true},
                                               {R"({"export_allowed":false})", false},
                                               {R"({"export_allowed":"no"})", true},
                                               {R"({"export_allowed":0})", true},
                                               {R"({})", true}}) {
    if (c.content) {
      putState(kRoom, kMeetingNoteConfigType, QString(), c.content, kAdmin);
    } else {
      noState(kRoom, kMeetingNoteConfigType);
    }
    EXPECT_EQ(store->exportAllowed(kRoom), c.allowed) << (c.content ? c.content : "none");
    // At level 0 the right to export follows the setting alone. At level 50, which may manage
    // notes, export stays possible even where the setting forbids it.
    setOwnLevel(0);
    EXPECT_EQ(store->canExport(kRoom), c.allowed) << (c.content ? c.content : "none");
    setOwnLevel(50);
    EXPECT_TRUE(store->canExport(kRoom));
  }
  runTask(store->setExportAllowed(kRoom, false));
  // The setting lives under an empty state key, one per room, and its content is this single flag.
  EXPECT_EQ(stored(QString(), kMeetingNoteConfigType), R"({"export_allowed":false})");
  EXPECT_FALSE(store->exportAllowed(kRoom));
}

}  // namespace
}  // namespace diz::notes::store_test
