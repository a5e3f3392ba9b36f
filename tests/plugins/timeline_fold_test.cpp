// The fold of timeline-backed plugin records and the store base around it: which version of a
// record wins, which versions are tidied away, forged votes, the author rule and the box choice;
// the store's load with its retry, its bound and its clean-up redactions, over timelines fed by
// the test instead of the native core; attachments, their deletion and the storage back-fill.

#include "probe_record_store.h"

#include "coroutine_gate.h"
#include "dev_log_capture.h"
#include "run_task.h"

#include "backend/base/backend_errors.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "base/diz_error.h"
#include "plugins/framework/history/plugin_room_read.h"
#include "plugins/framework/history/record_attachments.h"
#include "plugins/framework/history/storage_backfill.h"
#include "plugins/framework/history/store_screen_load.h"
#include "shared/local_id.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {
namespace {

using backend::DizMessage;
using backend::DizSendState;
using plugins::RecordVersions;

// Whose version counts as "own" is decided against this id; the fake account below reports it as
// its user.
const QString kMe = QStringLiteral("@ich:fake.test");
const QString kOther = QStringLiteral("@andere:fake.test");
const QString kRoom = QStringLiteral("!raum:fake.test");

// Builds one confirmed, unredacted event unless told otherwise. The time is in milliseconds, and
// the tables use small numbers there because only their order matters to most rules.
DizMessage message(const char* eventId, const QString& type, const QString& sender, Json content, qint64 ms,
                   DizSendState state = DizSendState::synced, bool redacted = false) {
  DizMessage m;
  m.eventId = QString::fromLatin1(eventId);
  m.eventType = type;
  m.senderId = sender;
  m.roomId = kRoom;
  m.content = std::move(content);
  m.time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  m.sendState = state;
  m.isRedacted = redacted;
  return m;
}

// Puts messages into the form the fold functions take and keeps their order, so a table can also
// check that list order has no influence.
RecordVersions pointers(const QList<DizMessage>& messages) {
  RecordVersions out;
  for (const DizMessage& m : messages) out.append(plugins::recordVersionOf(m));
  return out;
}

QStringList idsOf(const RecordVersions& versions) {
  QStringList ids;
  for (const plugins::RecordVersion& m : versions) ids.append(m->eventId);
  return ids;
}

// Two rules settle the winner, first the time and then the event id, so the order in which the
// events arrive cannot change it. Ids compare by plain character code: "Z" is 90 and "a" is 97, so
// "$a" beats both "$Z" and "$B".
TEST(RecordFold, TheNewestVersionWinsAndEqualTimesGoToTheLargerEventId) {
  struct Case {
    const char* name;
    QList<DizMessage> versions;
    const char* winner;
  };
  const Json c{{"id", "r"}};
  const Case cases[] = {
      {"later time", {message("$b", kProbeList, kMe, c, 10), message("$a", kProbeList, kMe, c, 20)}, "$a"},
      {"tie, larger id later in the list",
       {message("$a", kProbeList, kMe, c, 10), message("$b", kProbeList, kMe, c, 10)},
       "$b"},
      {"tie, larger id first in the list",
       {message("$b", kProbeList, kMe, c, 10), message("$a", kProbeList, kMe, c, 10)},
       "$b"},
      {"tie of three, plain character order (upper case sorts first)",
       {message("$Z", kProbeList, kMe, c, 5), message("$a", kProbeList, kMe, c, 5),
        message("$B", kProbeList, kMe, c, 5)},
       "$a"},
      {"one version", {message("$x", kProbeList, kMe, c, 1)}, "$x"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(plugins::newestRecordEvent(pointers(test.versions)).eventId, QString::fromLatin1(test.winner))
        << test.name;
  }
}

// A version still being sent counts, a failed or redacted one does not. The id must be a text that
// is not empty, in a content that is an object. Tombstones stay in their group, because whether a
// record is deleted is decided later from its winning version.
TEST(RecordFold, GroupingKeepsTheTypesRecordsThatCountInListOrder) {
  const QList<DizMessage> messages = {
      message("$1", kProbeList, kMe, Json{{"id", "a"}}, 1),
      message("$2", kProbeList, kMe, Json{{"id", "a"}}, 2, DizSendState::sending),
      message("$3", kProbeList, kMe, Json{{"id", "a"}}, 3, DizSendState::error),
      message("$4", kProbeList, kMe, Json{{"id", "a"}}, 4, DizSendState::synced, true),
      message("$5", kProbeEntry, kMe, Json{{"id", "a"}}, 5),
      message("$6", kProbeList, kMe, Json{{"id", ""}}, 6),
      message("$7", kProbeList, kMe, Json{{"id", 7}}, 7),
      message("$8", kProbeList, kMe, Json{{"name", "ohne"}}, 8),
      message("$9", kProbeList, kMe, Json::array(), 9),
      message("$10", kProbeList, kOther, Json{{"id", "b"}, {"deleted", true}}, 10),
      message("$11", kProbeList, kMe, Json{{"report_id", "c"}}, 11),
  };
  const plugins::RecordGroups groups = plugins::groupRecordEvents(messages, kProbeList);
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(idsOf(groups.value(QStringLiteral("a"))), QStringList({QStringLiteral("$1"), QStringLiteral("$2")}));
  EXPECT_EQ(idsOf(groups.value(QStringLiteral("b"))), QStringList{QStringLiteral("$10")});
  // With another id field the same events group differently: only $11 carries report_id, and the
  // events with a plain id drop out.
  const plugins::RecordGroups byReport = plugins::groupRecordEvents(messages, kProbeList, "report_id");
  EXPECT_EQ(byReport.keys(), QStringList{QStringLiteral("c")});
}

// The type is checked strictly: the text "true" and the number 1 leave a record alive. Other
// fields beside the flag do not matter.
TEST(RecordFold, ATombstoneIsTheBooleanTrueUnderDeleted) {
  struct Case {
    Json content;
    bool deleted;
  };
  const Case cases[] = {
      {Json{{"id", "a"}, {"deleted", true}}, true},   {Json{{"id", "a"}, {"deleted", true}, {"name", "bleibt"}}, true},
      {Json{{"id", "a"}, {"deleted", false}}, false}, {Json{{"id", "a"}, {"deleted", "true"}}, false},
      {Json{{"id", "a"}, {"deleted", 1}}, false},     {Json{{"id", "a"}}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(plugins::isRecordDeleted(message("$t", kProbeList, kMe, test.content, 1)), test.deleted)
        << test.content.dump();
  }
}

// Only the user's own confirmed versions may be tidied, and only when the winner is confirmed too.
// If anyone else wrote to the record, the record's first version stays, since the owner is read
// from it: with $own-old cleared, the history would begin with $other-old and the owner could no
// longer be named.
TEST(RecordFold, SupersededOwnVersionsByOwnerAndSendState) {
  const Json c{{"id", "r"}};
  const QList<DizMessage> versions = {
      message("$own-old", kProbeList, kMe, c, 1),
      message("$other-old", kProbeList, kOther, c, 2),
      message("$own-redacted", kProbeList, kMe, c, 3, DizSendState::synced, true),
      message("$own-sending", kProbeList, kMe, c, 4, DizSendState::sending),
      message("$own-new", kProbeList, kMe, c, 5),
      message("$own-unconfirmed-new", kProbeList, kMe, c, 6, DizSendState::sending),
      message("$other-new", kProbeList, kOther, c, 7),
  };
  // Two views of the same events: the whole record, and what is left when other members' versions
  // are filtered out.
  const RecordVersions all = pointers(versions);
  RecordVersions ownOnly;
  for (const plugins::RecordVersion& version : all) {
    if (version->senderId == kMe) ownOnly.append(version);
  }
  struct Case {
    const char* name;
    const RecordVersions* versions;
    // The full record when the versions are already filtered; null means the versions stand for
    // the whole record.
    const RecordVersions* group;
    // Index into the list above of the version that won, so 4 is $own-new and 5 the unconfirmed
    // one.
    int newest;
    std::optional<QString> me;
    QStringList expected;
  };
  // The winner need not be the latest version, because an author rule may have dropped later ones.
  // In the row for the other member the winner is $own-new at time 5, yet his $other-new at time 7
  // is tidied as well. His $other-old goes too, because the record's first version is $own-old and
  // not his.
  const Case cases[] = {
      {"own newest confirmed, nobody else wrote", &ownOnly, nullptr, 4, kMe, {QStringLiteral("$own-old")}},
      {"newest still being sent", &ownOnly, nullptr, 5, kMe, {}},
      {"own user unknown", &ownOnly, nullptr, 4, std::nullopt, {}},
      {"another member wrote too: the own first version stays", &all, nullptr, 4, kMe, {}},
      {"another member's newest: the own first version stays, the later own ones go",
       &all,
       nullptr,
       6,
       kMe,
       {QStringLiteral("$own-new")}},
      {"the other member tidies only his own",
       &all,
       nullptr,
       4,
       kOther,
       {QStringLiteral("$other-old"), QStringLiteral("$other-new")}},
      {"the whole group decides, not the versions a rule left", &ownOnly, &all, 4, kMe, {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(idsOf(plugins::supersededOwnEvents(*test.versions, versions.at(test.newest), test.me, test.group)),
              test.expected)
        << test.name;
  }
}

// A vote names its voter twice, in the voter field and in the id built as parent, colon, voter.
// Both must match the sender, so nobody can write a vote in another member's name. For sender kMe
// and list L1 only the id "L1:" followed by kMe passes.
TEST(RecordFold, AVoteOrAnswerCountsOnlyFromItsVoter) {
  struct Case {
    const char* name;
    Json content;
    QString sender;
    bool counts;
  };
  const Case cases[] = {
      {"own vote", Json{{"id", "L1:" + kMe.toStdString()}, {"list_id", "L1"}, {"voter", kMe.toStdString()}}, kMe, true},
      {"names another voter",
       Json{{"id", "L1:" + kOther.toStdString()}, {"list_id", "L1"}, {"voter", kOther.toStdString()}}, kMe, false},
      {"id of another voter",
       Json{{"id", "L1:" + kOther.toStdString()}, {"list_id", "L1"}, {"voter", kMe.toStdString()}}, kMe, false},
      {"id of another list", Json{{"id", "L2:" + kMe.toStdString()}, {"list_id", "L1"}, {"voter", kMe.toStdString()}},
       kMe, false},
      {"no parent", Json{{"id", ":" + kMe.toStdString()}, {"voter", kMe.toStdString()}}, kMe, false},
      {"empty parent", Json{{"id", ":" + kMe.toStdString()}, {"list_id", ""}, {"voter", kMe.toStdString()}}, kMe,
       false},
      {"no voter", Json{{"id", "L1:" + kMe.toStdString()}, {"list_id", "L1"}}, kMe, false},
  };
  for (const Case& test : cases) {
    const QList<DizMessage> messages = {message("$v", kProbeVote, test.sender, test.content, 1)};
    // The filter works while grouping, so a forged vote forms no group at all and cannot displace
    // a real one.
    const plugins::RecordGroups groups =
        plugins::groupRecordEvents(messages, kProbeVote, "id", plugins::voterFilter("list_id"));
    EXPECT_EQ(groups.size(), test.counts ? 1 : 0) << test.name;
  }
  EXPECT_EQ(plugins::voterRecordId(QStringLiteral("P"), kMe), QStringLiteral("P:") + kMe);
}

TEST(RecordFold, TheAuthorRuleKeepsTheCreatorAndEditorsOfLevelFifty) {
  const QString editor = QStringLiteral("@leitung:fake.test");
  plugins::AuthorRule rule;
  // 49 and 50 sit on either side of the editor limit, so the table shows that 50 is enough and 49
  // is not.
  rule.levelOf = [&](const QString& user) -> qint64 { return user == editor ? 50 : (user == kOther ? 49 : 0); };
  const Json c{{"id", "r"}};
  struct Case {
    const char* name;
    QList<DizMessage> versions;
    QStringList kept;
    const char* winner;
  };
  const Case cases[] = {
      {"another member's rewrite is dropped",
       {message("$1", kProbeList, kMe, c, 1), message("$2", kProbeList, kOther, c, 2)},
       {QStringLiteral("$1")},
       "$1"},
      {"another member's tombstone is dropped too",
       {message("$1", kProbeList, kMe, c, 1),
        message("$2", kProbeList, kOther, Json{{"id", "r"}, {"deleted", true}}, 2)},
       {QStringLiteral("$1")},
       "$1"},
      {"an editor of level 50 may",
       {message("$1", kProbeList, kMe, c, 1), message("$2", kProbeList, editor, c, 2)},
       {QStringLiteral("$1"), QStringLiteral("$2")},
       "$2"},
  };
  for (const Case& test : cases) {
    const RecordVersions kept = plugins::authorVersions(pointers(test.versions), kMe, rule);
    EXPECT_EQ(idsOf(kept), test.kept) << test.name;
    // The filter has to run before the winner is picked. In the first row $2 is newer and would
    // win if the other member's version had not been dropped.
    EXPECT_EQ(plugins::newestRecordEvent(kept).eventId, QString::fromLatin1(test.winner)) << test.name;
  }
}

// The owner is the sender of the oldest visible version, but only as long as nothing suggests that
// an older one existed. When in doubt the answer is nobody, because a wrong owner would hand the
// record to someone else.
TEST(RecordFold, TheOwnerIsTheSenderOfTheFirstVersionTheHistoryShows) {
  // A list made at 1 700 000 000 000 ms; ten minutes are 600 000 ms.
  const qint64 made = 1'700'000'000'000;
  // The number in the id counts microseconds: 1700000000000000 / 1000 gives 1700000000000, the
  // same moment as made.
  const QString id = QStringLiteral("list_1700000000000000");
  const Json c{{"id", id.toStdString()}};
  // A redacted event has lost its content and so no longer tells which record it belonged to.
  // Sender, type and time are all that is left to judge it by.
  const Json gone = Json::object();
  const QString encrypted = QStringLiteral("m.room.encrypted");
  struct Case {
    const char* name;
    QList<DizMessage> versions;
    QList<DizMessage> redacted;
    // Whether the loaded history goes back to the room's first event. If it does not, an older
    // version may still be unread, and the visible first one is trusted only when it was sent
    // close to the time in the record's id.
    bool reachesStart;
    QString recordId;
    std::optional<QString> owner;
  };
  // The ten minutes apply in both directions. A cleared event 700 000 ms before the id's time is
  // too early to have been this record, and with a partly loaded history a version sent 599 000 ms
  // after that time still names its sender, while one after 601 000 ms does not.
  const Case cases[] = {
      {"the oldest version's sender, of equal times the smaller event id",
       {message("$b", kProbeList, kMe, c, made + 5), message("$a", kProbeList, kOther, c, made + 5),
        message("$c", kProbeList, kMe, c, made + 9)},
       {},
       true,
       id,
       kOther},
      {"a first version that is a tombstone names nobody",
       {message("$t", kProbeList, kOther, Json{{"id", id.toStdString()}, {"deleted", true}}, made + 1)},
       {},
       true,
       id,
       std::nullopt},
      {"another sender's cleared version before it: the first version may be gone",
       {message("$2", kProbeList, kOther, c, made + 2)},
       {message("$1", kProbeList, kMe, gone, made + 1, DizSendState::synced, true)},
       true,
       id,
       std::nullopt},
      {"a cleared encrypted event counts the same",
       {message("$2", kProbeList, kOther, c, made + 2)},
       {message("$1", encrypted, kMe, gone, made + 1, DizSendState::synced, true)},
       true,
       id,
       std::nullopt},
      {"the own cleared versions before it leave the owner",
       {message("$2", kProbeList, kOther, c, made + 2)},
       {message("$1", kProbeList, kOther, gone, made + 1, DizSendState::synced, true)},
       true,
       id,
       kOther},
      {"a cleared event from before the id's time was not this record",
       {message("$2", kProbeList, kOther, c, made + 2)},
       {message("$1", kProbeList, kMe, gone, made - 700'000, DizSendState::synced, true)},
       true,
       id,
       kOther},
      {"a cleared event after it changes nothing",
       {message("$2", kProbeList, kOther, c, made + 2)},
       {message("$3", kProbeList, kMe, gone, made + 3, DizSendState::synced, true)},
       true,
       id,
       kOther},
      {"short of the room's start: a version sent near its id's time",
       {message("$2", kProbeList, kOther, c, made + 599'000)},
       {},
       false,
       id,
       kOther},
      {"short of the room's start: a version sent long after its id's time",
       {message("$2", kProbeList, kOther, c, made + 601'000)},
       {},
       false,
       id,
       std::nullopt},
      {"short of the room's start with an id that names no time",
       {message("$2", kProbeList, kOther, Json{{"id", "l1"}}, made)},
       {},
       false,
       QStringLiteral("l1"),
       std::nullopt},
      {"from the room's start an id that names no time is enough",
       {message("$2", kProbeList, kOther, Json{{"id", "l1"}}, made)},
       {},
       true,
       QStringLiteral("l1"),
       kOther},
  };
  for (const Case& test : cases) {
    QList<DizMessage> messages = test.versions;
    messages.append(test.redacted);
    const plugins::TypeHistory history = plugins::typeHistoryOf(messages, kProbeList, test.reachesStart);
    // The history collects cleared events of the type and cleared encrypted ones, whatever their
    // time. Which of them cast doubt on the owner is decided afterwards in founderOf.
    EXPECT_EQ(history.redacted.size(), test.redacted.size()) << test.name;
    EXPECT_EQ(plugins::founderOf(test.recordId, pointers(test.versions), history), test.owner) << test.name;
  }

  struct IdCase {
    QString id;
    std::optional<qint64> timeMs;
  };
  // The id's time is cut down to milliseconds, so ...123'456 microseconds become ...123. Ids
  // without a full time of digits after the underscore, such as "list_12" or one with an "x"
  // inside, give no time.
  const IdCase ids[] = {
      {id, made},
      {shared::localIdFrom(1'700'000'000'123'456, 0xbeef), 1'700'000'000'123},
      {shared::localIdFrom(1'700'000'000'123'456, 7), 1'700'000'000'123},
      {QStringLiteral("l1"), std::nullopt},
      {QStringLiteral("list_12"), std::nullopt},
      {QStringLiteral("zz_1234"), std::nullopt},
      {QStringLiteral("item_17000000000000x0"), std::nullopt},
  };
  for (const IdCase& test : ids) {
    EXPECT_EQ(plugins::recordIdTimeMs(test.id), test.timeMs) << test.id.toStdString();
  }

  // While the owner is unknown only a sender of level 50 or more writes.
  plugins::AuthorRule rule;
  rule.levelOf = [](const QString& user) -> qint64 { return user == kOther ? 50 : 0; };
  const QList<DizMessage> both = {message("$1", kProbeList, kMe, c, 1), message("$2", kProbeList, kOther, c, 2)};
  EXPECT_EQ(idsOf(plugins::authorVersions(pointers(both), std::nullopt, rule)), QStringList{QStringLiteral("$2")});
  // Without a level lookup nobody counts as an editor. A record of unknown owner then has no valid
  // version, while a known owner keeps his own.
  rule.levelOf = {};
  EXPECT_TRUE(plugins::authorVersions(pointers(both), std::nullopt, rule).isEmpty());
  EXPECT_EQ(idsOf(plugins::authorVersions(pointers(both), kMe, rule)), QStringList{QStringLiteral("$1")});
}

// Two members can each create a box before seeing the other's. Choosing by the smallest id and not
// by time gives the same box whatever the order of events: k1 wins although k2 was written first,
// and k2 takes over once k1 carries a tombstone.
TEST(RecordFold, TheBoxIsTheLiveRecordWhoseIdSortsFirst) {
  struct Case {
    const char* name;
    QList<DizMessage> messages;
    std::optional<QString> box;
  };
  const Case cases[] = {
      {"two boxes",
       {message("$1", kProbeBox, kMe, Json{{"id", "k2"}}, 1), message("$2", kProbeBox, kOther, Json{{"id", "k1"}}, 2)},
       QStringLiteral("k1")},
      {"the first one deleted",
       {message("$1", kProbeBox, kMe, Json{{"id", "k2"}}, 1), message("$2", kProbeBox, kOther, Json{{"id", "k1"}}, 2),
        message("$3", kProbeBox, kOther, Json{{"id", "k1"}, {"deleted", true}}, 3)},
       QStringLiteral("k2")},
      {"none", {}, std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(plugins::firstLiveRecordId(plugins::groupRecordEvents(test.messages, kProbeBox)), test.box) << test.name;
  }
}

// A level that is not a number is ignored, so "50" as a text falls back to users_default 10.
// Without usable power levels the result is 0.
TEST(RecordFold, AMembersLevelByThePowerLevels) {
  const Json levels{{"users", {{kMe.toStdString(), 100}, {"@text:fake.test", "50"}}}, {"users_default", 10}};
  EXPECT_EQ(plugins::memberLevelIn(levels, kMe), 100);
  EXPECT_EQ(plugins::memberLevelIn(levels, kOther), 10);
  EXPECT_EQ(plugins::memberLevelIn(levels, QStringLiteral("@text:fake.test")), 10);
  EXPECT_EQ(plugins::memberLevelIn(Json{{"users", Json::array()}}, kMe), 0);
  EXPECT_EQ(plugins::memberLevelIn(std::nullopt, kMe), 0);
}

// A timeline the test fills: events oldest first as the core gives them.
bridge::EventRecord eventRecord(const char* eventId, const QString& type, const QString& sender, const Json& content,
                                qint64 ms, bridge::DizSendezustand state = bridge::DizSendezustand::bestaetigt,
                                bool redacted = false) {
  bridge::EventRecord record;
  record.eventId = QString::fromLatin1(eventId);
  record.senderId = sender;
  record.eventType = type;
  // The content is handed over as JSON text, so the store under test parses it as part of its
  // load.
  record.contentJson = QString::fromStdString(content.dump());
  record.originServerTs = ms;
  record.sendState = state;
  // Redaction travels in the extra JSON and not in a field of its own.
  if (redacted) record.extra = QStringLiteral(R"({"redacted":true})");
  return record;
}

// What the store reached: its timeline's pages, redactions, read markers.
struct FakeAccount {
  QList<bridge::EventRecord> history;  // oldest first; the window shows its newest `shown` events
  // Size of the window the timeline sees; loading a page raises it.
  int shown = 0;
  int opens = 0;
  int pages = 0;
  int openFailures = 0;
  // Index of the page that fails, counted from 0; -1 matches no page.
  int pageFailureAt = -1;
  // When set, opening waits here until the test opens the gate; null lets it run through.
  CoroutineGate* openGate = nullptr;
  std::shared_ptr<backend::RoomTimeline> timeline;
  QList<QPair<QString, std::optional<QString>>> redactions;
  QSet<QString> refusedRedactions;
  int readMarks = 0;

  // With 100 events and 10 shown the window starts at index 90. The bound at 0 covers a window
  // larger than the history, in which case nothing older is reported.
  bridge::TimelinePage window() const {
    bridge::TimelinePage page;
    page.events = history.mid(std::max<qsizetype>(0, history.size() - shown));
    page.hasOlder = shown < history.size();
    return page;
  }
  // Feeds a changed window to the open timeline, as an arriving event would. The store must have
  // opened the timeline before, since the pointer is null until then.
  void show(int count) {
    shown = count;
    timeline->applyWindow(window(), false);
  }

  // The functions capture this account by pointer, so it has to outlive the store that uses them;
  // the tests declare it first for that reason.
  plugins::TimelineStoreParts parts() {
    plugins::TimelineStoreParts parts;
    parts.openTimeline = [this](QString roomId) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      // Counted before the gate and before a failure, so each attempt shows up and not just the
      // successful ones.
      ++opens;
      if (openGate) co_await openGate->wait();
      if (openFailures > 0) {
        // Each failure uses up one, which lets a later attempt succeed.
        --openFailures;
        throw backend::NoSdkPathError(QStringLiteral("Zeitleiste öffnen"));
      }
      auto opened = std::make_shared<backend::RoomTimeline>(roomId, bridge::DizSpiegel{});
      opened->applyWindow(window(), true);
      timeline = opened;
      co_return opened;
    };
    parts.loadOlder = [this](std::shared_ptr<backend::RoomTimeline> t) -> QCoro::Task<void> {
      // The counter moves on even when the page fails, so a repeated load asks for the next index
      // and gets through.
      if (pages++ == pageFailureAt) throw DizError(QStringLiteral("Seite kaputt"));
      // A page adds 30 events, the step behind the expected sizes in the tests below.
      shown = std::min<int>(shown + 30, int(history.size()));
      t->applyWindow(window(), false);
      co_return;
    };
    parts.redact = [this](QString, QString eventId, std::optional<QString> reason) -> QCoro::Task<void> {
      // Noted before the refusal, so the list shows attempts and a repeated try becomes visible.
      redactions.append({eventId, reason});
      if (refusedRedactions.contains(eventId)) throw DizError(QStringLiteral("M_FORBIDDEN"));
      co_return;
    };
    parts.ownUserId = [] { return std::optional<QString>(kMe); };
    parts.markRoomRead = [this](QString, QList<DizMessage>) -> QCoro::Task<void> {
      ++readMarks;
      co_return;
    };
    // Nobody is an editor here, so another member's rewrite of a list cannot pass the author rule.
    parts.memberLevel = [](const QString&, const QString&) -> qint64 { return 0; };
    return parts;
  }
};

// A failed opening reaches the caller as an exception and leaves the store incomplete, so the next
// call opens again. After a complete load a further call changes nothing: no opening, no read
// marker, no new revision.
TEST(TimelineStore, AFailedOpeningIsLoadedAgainAndACompleteLoadNever) {
  FakeAccount account;
  account.history = {eventRecord("$1", kProbeEntry, kMe, Json{{"id", "e1"}, {"name", "Milch"}}, 1)};
  account.shown = 1;
  account.openFailures = 1;
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts());
  EXPECT_THROW(runTask(store->ensureLoaded()), backend::NoSdkPathError);
  EXPECT_FALSE(store->isHistoryComplete());
  runTask(store->ensureLoaded());
  EXPECT_TRUE(store->isHistoryComplete());
  EXPECT_EQ(account.opens, 2);
  EXPECT_EQ(store->entries.value(QStringLiteral("e1"))->value("name", ""), "Milch");
  EXPECT_EQ(account.readMarks, 1);
  const int revision = store->revision();
  runTask(store->ensureLoaded());
  EXPECT_EQ(account.opens, 2);
  EXPECT_EQ(account.readMarks, 1);
  EXPECT_EQ(store->revision(), revision);
}

TEST(TimelineStore, ConcurrentCallersShareOneLoad) {
  FakeAccount account;
  CoroutineGate gate;
  account.openGate = &gate;
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts());
  StartedTask<void> first(store->ensureLoaded());
  StartedTask<void> second(store->ensureLoaded());
  // Both calls are now under way and the opening is held at the gate. A store that did not share
  // the load would have counted a second opening.
  ASSERT_TRUE(gate.isWaiting());
  gate.open();
  ASSERT_TRUE(first.finish());
  ASSERT_TRUE(second.finish());
  EXPECT_FALSE(first.error());
  EXPECT_FALSE(second.error());
  EXPECT_EQ(account.opens, 1);
}

// Unlike a failed opening, a failed page does not throw. Page 0 grows the window from 10 to 40
// events, page 1 fails, and the 40 are folded. The next call goes on from there through 70 to 100.
TEST(TimelineStore, AFailedPageIsLoggedAndTheNextCallLoadsAgainOnTheSameTimeline) {
  FakeAccount account;
  for (int i = 0; i < 100; ++i) {
    const std::string id = "e" + std::to_string(i);
    account.history.append(eventRecord(("$" + id).c_str(), kProbeEntry, kOther, Json{{"id", id}}, i));
  }
  account.shown = 10;
  account.pageFailureAt = 1;
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts());
  {
    backend::testing::DevLogCapture log;
    runTask(store->ensureLoaded());
    EXPECT_TRUE(log.contains(QStringLiteral("[Probe] Historie unvollständig: Seite kaputt")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_FALSE(store->isHistoryComplete());
  // What was loaded so far is folded.
  EXPECT_EQ(store->entries.size(), 40);
  runTask(store->ensureLoaded());
  EXPECT_TRUE(store->isHistoryComplete());
  EXPECT_EQ(store->entries.size(), 100);
  // The timeline from the first call was kept, so the retry only loads the missing pages.
  EXPECT_EQ(account.opens, 1);
}

// The store stops after 100 pages: 50 + 100 * 30 = 3050 of the 3200 events. It then counts as
// complete although older events remain, as otherwise each later call would start paging again.
TEST(TimelineStore, PagingStopsAtItsBoundAndCountsAsComplete) {
  FakeAccount account;
  for (int i = 0; i < 3200; ++i) {
    const std::string id = "e" + std::to_string(i);
    account.history.append(eventRecord(("$" + id).c_str(), kProbeEntry, kOther, Json{{"id", id}}, i));
  }
  account.shown = 50;
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts());
  runTask(store->ensureLoaded());
  EXPECT_EQ(account.pages, 100);
  EXPECT_TRUE(store->isHistoryComplete());
  EXPECT_TRUE(store->timeline()->hasMore());
  EXPECT_EQ(store->entries.size(), 3050);
  runTask(store->ensureLoaded());
  EXPECT_EQ(account.pages, 100);
}

// Record e1 has versions by two members and ends in an own tombstone, so $own-1 must stay and only
// $own-3 goes. Record e2 is the user's alone, so its older version $alone-1 goes. The list l1
// shows that a rewrite by a member of level 0 neither wins nor is redacted.
TEST(TimelineStore, OwnSupersededVersionsAreRedactedOnceWithTheReasonButTheFirstStaysBesideAnothersVersion) {
  FakeAccount account;
  const Json v{{"id", "e1"}, {"name", "alt"}};
  const Json w{{"id", "e2"}, {"name", "allein"}};
  account.history = {
      eventRecord("$own-1", kProbeEntry, kMe, v, 1),
      eventRecord("$other-2", kProbeEntry, kOther, v, 2),
      eventRecord("$own-3", kProbeEntry, kMe, v, 3),
      eventRecord("$own-tomb", kProbeEntry, kMe, Json{{"id", "e1"}, {"deleted", true}}, 4),
      eventRecord("$l-own", kProbeList, kMe, Json{{"id", "l1"}, {"name", "Liste"}}, 5),
      eventRecord("$l-forged", kProbeList, kOther, Json{{"id", "l1"}, {"name", "gekapert"}}, 6),
      eventRecord("$alone-1", kProbeEntry, kMe, w, 7),
      eventRecord("$alone-2", kProbeEntry, kMe, w, 8),
  };
  account.shown = 8;
  // This redaction is refused, which must neither stop the other one nor mark the event as done.
  account.refusedRedactions = {QStringLiteral("$own-3")};
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts());
  QSignalSpy revisions(store.get(), &plugins::TimelineRecordStore::revisionChanged);
  runTask(store->ensureLoaded());
  // The tombstone removes the record; another member's rewrite of the list does not count.
  EXPECT_FALSE(store->entries.contains(QStringLiteral("e1")));
  EXPECT_EQ(store->lists.value(QStringLiteral("l1"))->value("name", ""), "Liste");
  // The own first version of e1 stays beside the other member's; e2 was the own user's alone.
  ASSERT_EQ(account.redactions.size(), 2);
  for (const auto& [eventId, reason] : account.redactions) {
    EXPECT_TRUE(eventId == QStringLiteral("$own-3") || eventId == QStringLiteral("$alone-1")) << eventId.toStdString();
    EXPECT_EQ(reason, QStringLiteral("com.diz.plugin.cleanup"));
  }
  // The refused one is tried again at the next rebuild, the done one not.
  EXPECT_EQ(store->cleanupSet(), QSet<QString>{QStringLiteral("$alone-1")});
  ASSERT_TRUE(account.timeline);
  ASSERT_EQ(account.timeline.get(), store->timeline().get());
  // The same window again is enough to trigger a rebuild. It retries only the refused event, so 2
  // attempts become 3.
  account.timeline->applyWindow(account.window(), false);
  EXPECT_EQ(account.redactions.size(), 3);
  EXPECT_EQ(account.redactions.last().first, QStringLiteral("$own-3"));
  // One revision for the load and one for the rebuild; the redactions themselves announce nothing.
  EXPECT_EQ(revisions.count(), 2);
  EXPECT_EQ(store->revision(), 2);
}

// The user sees the new text at once, but the old version is redacted only when the server has
// confirmed the new one. Redacting earlier would lose the record if the sending failed.
TEST(TimelineStore, ANewVersionBeingSentWinsAtOnceButTidiesNothingUntilConfirmed) {
  FakeAccount account;
  account.history = {eventRecord("$old", kProbeEntry, kMe, Json{{"id", "e1"}, {"name", "alt"}}, 1)};
  account.shown = 1;
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts());
  runTask(store->ensureLoaded());
  // The local copy has a later time than $old and is still being sent, so it wins the fold.
  account.history.append(eventRecord("~lokal", kProbeEntry, kMe, Json{{"id", "e1"}, {"name", "neu"}}, 2,
                                     bridge::DizSendezustand::unterwegs));
  account.show(2);
  EXPECT_EQ(store->entries.value(QStringLiteral("e1"))->value("name", ""), "neu");
  EXPECT_TRUE(account.redactions.isEmpty());
  // Refused by the server: the previous version is back.
  account.history.last().sendState = bridge::DizSendezustand::gescheitert;
  account.show(2);
  // A failed event is left out of the fold, and the old version can return only because it had not
  // been redacted.
  EXPECT_EQ(store->entries.value(QStringLiteral("e1"))->value("name", ""), "alt");
  // The confirmed event takes the place of the local copy under its real id, and now $old may be
  // tidied.
  account.history.last() = eventRecord("$new", kProbeEntry, kMe, Json{{"id", "e1"}, {"name", "neu"}}, 2);
  account.show(2);
  ASSERT_EQ(account.redactions.size(), 1);
  EXPECT_EQ(account.redactions.first().first, QStringLiteral("$old"));
  // Once the timeline shows it redacted, it is out of the fold and not asked again.
  account.history.first().extra = QStringLiteral(R"({"redacted":true})");
  account.show(2);
  EXPECT_EQ(account.redactions.size(), 1);
}

TEST(TimelineStore, StoresWithoutReasonOrReadMarker) {
  FakeAccount account;
  account.history = {eventRecord("$1", kProbeEntry, kMe, Json{{"id", "e1"}}, 1),
                     eventRecord("$2", kProbeEntry, kMe, Json{{"id", "e1"}}, 2)};
  account.shown = 2;
  plugins::TimelineStoreOptions options = ProbeRecordStore::options();
  // No reason must arrive at the redaction as an empty optional and not as an empty text.
  options.cleanupReason = std::nullopt;
  options.marksRoomRead = false;
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts(), options);
  runTask(store->ensureLoaded());
  ASSERT_EQ(account.redactions.size(), 1);
  EXPECT_EQ(account.redactions.first().second, std::nullopt);
  EXPECT_EQ(account.readMarks, 0);
}

// A personal store: the room is found when loading.
TEST(TimelineStore, APersonalStoreWithoutItsRoomLoadsAgainLater) {
  FakeAccount account;
  account.history = {eventRecord("$1", kProbeEntry, kMe, Json{{"id", "e1"}}, 1)};
  account.shown = 1;
  // Stays empty at first, as for an account whose personal room does not exist yet.
  std::optional<QString> room;
  int lookups = 0;
  // The lookup reads the variable above by reference, so the test can let the room appear between
  // two loads.
  plugins::TimelineRecordStore::RoomLookup lookup = [&]() -> QCoro::Task<std::optional<QString>> {
    ++lookups;
    // A copy: g++ 12 moves from a captured name in co_return.
    std::optional<QString> found = room;
    co_return found;
  };
  // The smallest possible store: it only counts how often it is asked to fold.
  struct Store : plugins::TimelineRecordStore {
    Store(RoomLookup lookup, plugins::TimelineStoreParts parts)
        : TimelineRecordStore(std::move(lookup), std::move(parts), ProbeRecordStore::options()) {}
    int folds = 0;
    void fold(const QList<DizMessage>&) override { ++folds; }
  };
  auto store = std::make_shared<Store>(lookup, account.parts());
  // A missing room is no error. The call returns normally, opens no timeline and leaves the store
  // incomplete, so that a later call looks again.
  runTask(store->ensureLoaded());
  EXPECT_FALSE(store->isHistoryComplete());
  EXPECT_EQ(account.opens, 0);
  EXPECT_TRUE(store->roomId().isEmpty());
  room = QStringLiteral("!reisekosten:fake.test");
  runTask(store->ensureLoaded());
  EXPECT_TRUE(store->isHistoryComplete());
  EXPECT_EQ(store->roomId(), *room);
  EXPECT_EQ(store->folds, 1);
  EXPECT_EQ(lookups, 2);

  // The notes' load: nothing once complete, and a failed page is the caller's.
  FakeAccount notes;
  notes.history = account.history;
  notes.history.append(eventRecord("$2", kProbeEntry, kMe, Json{{"id", "e2"}}, 2));
  // One of two events is shown, so one page is needed before the load is complete.
  notes.shown = 1;
  notes.pageFailureAt = 0;
  auto notesStore = std::make_shared<Store>(lookup, notes.parts());
  // Here the failed page is thrown to the caller, whereas ensureLoaded only logs it.
  EXPECT_THROW(runTask(notesStore->loadUnguarded()), DizError);
  runTask(notesStore->loadUnguarded());
  EXPECT_TRUE(notesStore->isHistoryComplete());
  runTask(notesStore->loadUnguarded());
  // One failed page and one successful page; the third call found the store complete and loaded
  // nothing.
  EXPECT_EQ(notes.pages, 2);
}

TEST(TimelineStore, TheScreensLoadPatternLogsAndFinishesOnlyWhileShown) {
  FakeAccount account;
  // One failure for each of the two ways a screen loads a store below.
  account.openFailures = 2;
  auto store = std::make_shared<ProbeRecordStore>(kRoom, account.parts());
  // Held by pointer so that the test can destroy the screen in the middle of a load.
  auto screen = std::make_unique<QObject>();
  int finished = 0;
  {
    backend::testing::DevLogCapture log;
    // The exception ends in the log instead of reaching the screen, and the callback still runs,
    // so a screen can stop showing its loading state.
    runTask(plugins::loadStoreForScreen(store, QStringLiteral("Umfragen in "), screen.get(), [&] { ++finished; }));
    EXPECT_TRUE(log.contains(QStringLiteral("Umfragen in ") + kRoom + QStringLiteral(" nicht ladbar: ") +
                             backend::NoSdkPathError(QStringLiteral("Zeitleiste öffnen")).message()))
        << log.lines().join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_EQ(finished, 1);
  std::optional<QString> shownError;
  // This variant hands the failure to the callback as a text, for screens that show it.
  runTask(plugins::loadStoreWithErrorText(store, screen.get(), [&](std::optional<QString> error) {
    ++finished;
    shownError = std::move(error);
  }));
  EXPECT_EQ(finished, 2);
  ASSERT_TRUE(shownError);
  EXPECT_FALSE(shownError->isEmpty());
  // Closed before the load ended: nothing touches it.
  CoroutineGate gate;
  account.openGate = &gate;
  StartedTask<void> loading(
      plugins::loadStoreForScreen(store, QStringLiteral("Umfragen in "), screen.get(), [&] { ++finished; }));
  // The load is suspended at the gate when its screen disappears. The callback must not run
  // afterwards, since what it captured may be gone with the screen.
  screen.reset();
  gate.open();
  ASSERT_TRUE(loading.finish());
  EXPECT_EQ(finished, 2);
  // The store does not depend on the screen and finishes its load for the next one.
  EXPECT_TRUE(store->isHistoryComplete());
}

// Builds an own media message. A null uri leaves the media out altogether, and a negative size
// gives media whose size is unknown, which is not the same as size 0.
DizMessage attachment(const char* eventId, backend::DizMessageKind kind, Json content, qint64 ms, const char* uri,
                      qint64 size, DizSendState state = DizSendState::synced, bool redacted = false) {
  DizMessage m = message(eventId, QStringLiteral("m.room.message"), kMe, std::move(content), ms, state, redacted);
  m.kind = kind;
  if (uri) {
    backend::MessageMedia media;
    media.uri = QUrl(QString::fromLatin1(uri));
    if (size >= 0) media.size = size;
    m.media = media;
  }
  return m;
}

// An attachment counts when its tag is a text that is not empty, its kind is among the requested
// ones and it was neither redacted nor failed. $c comes first in the list but was sent at 30, so
// $a from time 10 leads the group of n1.
TEST(RecordAttachments, TaggedMediaPerRecordOldestFirst) {
  using Kind = backend::DizMessageKind;
  const QList<DizMessage> messages = {
      attachment("$c", Kind::image, Json{{"com.diz.note_id", "n1"}}, 30, "mxc://s/c", 3),
      attachment("$a", Kind::file, Json{{"com.diz.note_id", "n1"}}, 10, "mxc://s/a", 1),
      attachment("$video", Kind::video, Json{{"com.diz.note_id", "n1"}}, 5, "mxc://s/v", 1),
      attachment("$failed", Kind::image, Json{{"com.diz.note_id", "n1"}}, 6, "mxc://s/f", 1, DizSendState::error),
      attachment("$redacted", Kind::image, Json{{"com.diz.note_id", "n1"}}, 7, "mxc://s/r", 1, DizSendState::synced,
                 true),
      attachment("$untagged", Kind::image, Json{{"body", "x"}}, 8, "mxc://s/u", 1),
      attachment("$empty", Kind::image, Json{{"com.diz.note_id", ""}}, 9, "mxc://s/e", 1),
      attachment("$b", Kind::image, Json{{"com.diz.note_id", "n2"}}, 20, "mxc://s/b", 2),
  };
  const plugins::RecordGroups groups =
      plugins::collectAttachments(messages, "com.diz.note_id", {Kind::image, Kind::file});
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(idsOf(groups.value(QStringLiteral("n1"))), QStringList({QStringLiteral("$a"), QStringLiteral("$c")}));
  EXPECT_EQ(idsOf(groups.value(QStringLiteral("n2"))), QStringList{QStringLiteral("$b")});
}

TEST(RecordAttachments, OrphansAreDeletedOncePerStoreOneAfterAnother) {
  FakeAccount account;
  QList<QUrl> released;
  plugins::TimelineStoreParts parts = account.parts();
  parts.releaseStoredMedia = [&](QUrl uri) -> QCoro::Task<void> {
    // Noted before the failure, so the list shows which files the deletion tried to release.
    released.append(uri);
    if (uri.path().endsWith(QLatin1String("kaputt"))) throw DizError(QStringLiteral("storage remove failed: 500"));
    co_return;
  };
  account.refusedRedactions = {QStringLiteral("$nicht")};
  // The using lines make the two members callable from the test, and the empty fold keeps the
  // records out of it.
  struct Store : plugins::TimelineRecordStore {
    using TimelineRecordStore::deleteOrphanedNoteAttachments;
    using TimelineRecordStore::orphanCleanupStarted;
    Store(plugins::TimelineStoreParts parts) : TimelineRecordStore(kRoom, std::move(parts), {}) {}
    void fold(const QList<DizMessage>&) override {}
  };
  Store store(parts);
  using Kind = backend::DizMessageKind;
  // Redaction comes first and release second, per attachment. $nicht is refused, so its file
  // stays; $kaputt is redacted and its release fails; $drei is still handled in full.
  store.deleteOrphanedNoteAttachments({attachment("$nicht", Kind::image, Json::object(), 1, "mxc://s/eins", 1),
                                       attachment("$kaputt", Kind::file, Json::object(), 2, "mxc://s/kaputt", 1),
                                       attachment("$drei", Kind::file, Json::object(), 3, "mxc://s/drei", 1)});
  // The call returns before the work is done, so the test waits for 3 redactions and 2 releases.
  ASSERT_TRUE(QTest::qWaitFor([&] { return account.redactions.size() == 3 && released.size() == 2; }));
  EXPECT_TRUE(store.orphanCleanupStarted());
  // A refused redaction releases nothing; a failed release does not stop the next one.
  EXPECT_EQ(released, QList<QUrl>({QUrl(QStringLiteral("mxc://s/kaputt")), QUrl(QStringLiteral("mxc://s/drei"))}));
  for (const auto& [eventId, reason] : account.redactions) EXPECT_EQ(reason, std::nullopt) << eventId.toStdString();
  // The clean-up has already run for this store, so this call does nothing. The total of 4
  // redactions below comes from $fuenf alone.
  store.deleteOrphanedNoteAttachments({attachment("$vier", Kind::file, Json::object(), 4, "mxc://s/vier", 1)});
  // Without media there is only the message to redact and nothing to release.
  runTask(plugins::deleteRecordWithAttachment(parts, attachment("$fuenf", Kind::file, Json::object(), 5, nullptr, 0)));
  EXPECT_EQ(account.redactions.size(), 4);
  EXPECT_EQ(account.redactions.last().first, QStringLiteral("$fuenf"));
  // A deletion asked for directly passes the refusal on to its caller, unlike the clean-up above,
  // and releases nothing, because the message still refers to the file.
  EXPECT_THROW(runTask(plugins::deleteRecordWithAttachment(
                   parts, attachment("$nicht", Kind::file, Json::object(), 6, "mxc://s/sechs", 1))),
               DizError);
  EXPECT_EQ(released.size(), 2);
  // Another member's message is redacted, but his stored file is his to release.
  DizMessage foreign = attachment("$fremd", Kind::file, Json::object(), 7, "mxc://s/fremd", 1);
  foreign.senderId = QStringLiteral("@bernd:fake.test");
  runTask(plugins::deleteRecordWithAttachment(parts, foreign));
  EXPECT_EQ(account.redactions.last().first, QStringLiteral("$fremd"));
  EXPECT_EQ(released.size(), 2);
  // Without the own user id nothing is released either.
  parts.ownUserId = [] { return std::optional<QString>(); };
  runTask(plugins::deleteRecordWithAttachment(
      parts, attachment("$sieben", Kind::file, Json::object(), 8, "mxc://s/sieben", 1)));
  EXPECT_EQ(account.redactions.last().first, QStringLiteral("$sieben"));
  EXPECT_EQ(released.size(), 2);
}

// Three things must hold before anything is booked: a reporter, a run not yet claimed in this
// process and a preference not yet set on this device. Both marks are kept per plugin name, so
// "expense" still runs after "notes".
TEST(StorageBackfill, OncePerAccountAndDeviceAndOnlyWithAReporter) {
  QTemporaryDir dir;
  auto preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
  QStringList booked;
  // The middle member is the reporter, left empty here so that the first run has nobody to report
  // to.
  plugins::StorageBackfillParts parts{preferences, {}, std::make_shared<plugins::StorageBackfillTracker>()};
  using Kind = backend::DizMessageKind;
  // Only media with a uri and a size above 0 can be booked. That leaves $1, $5 and $6: the others
  // have size 0, no known size or no media.
  const QList<DizMessage> attachments = {
      attachment("$1", Kind::image, Json::object(), 1, "mxc://s/eins", 100),
      attachment("$2", Kind::image, Json::object(), 2, "mxc://s/leer", 0),
      attachment("$3", Kind::image, Json::object(), 3, "mxc://s/ohne", -1),
      attachment("$4", Kind::file, Json::object(), 4, nullptr, 10),
      attachment("$5", Kind::file, Json::object(), 5, "mxc://s/kaputt", 7),
      attachment("$6", Kind::file, Json::object(), 6, "mxc://s/sechs", 6),
  };
  // Without a reporter nothing is claimed or set: it still runs once the reporter is there.
  runTask(plugins::backfillStorageUsage(QStringLiteral("notes"), attachments, parts));
  EXPECT_FALSE(preferences->getBool(QStringLiteral("storage_backfill_v3_notes")));
  EXPECT_FALSE(parts.runs->contains(QStringLiteral("notes")));

  parts.reporter = [&](QUrl uri, qint64 bytes, QString roomId) -> QCoro::Task<void> {
    // Noted before the failure, so the refused report appears in the list as well.
    booked.append(uri.toString() + QLatin1Char(' ') + QString::number(bytes) + QLatin1Char(' ') + roomId);
    if (uri.path().endsWith(QLatin1String("kaputt"))) throw DizError(QStringLiteral("storage report failed: 500"));
    co_return;
  };
  runTask(plugins::backfillStorageUsage(QStringLiteral("notes"), attachments, parts));
  // The failed report of $5 does not stop $6, and the preference is set all the same, so the
  // failed one is not reported again later.
  EXPECT_EQ(booked,
            QStringList({QStringLiteral("mxc://s/eins 100 ") + kRoom, QStringLiteral("mxc://s/kaputt 7 ") + kRoom,
                         QStringLiteral("mxc://s/sechs 6 ") + kRoom}));
  EXPECT_EQ(preferences->getBool(QStringLiteral("storage_backfill_v3_notes")), true);
  // Once per process, even for another account's stores.
  runTask(plugins::backfillStorageUsage(QStringLiteral("notes"), attachments, parts));
  EXPECT_EQ(booked.size(), 3);
  // Once per device: the next account's runs find the preference.
  parts.runs = std::make_shared<plugins::StorageBackfillTracker>();
  runTask(plugins::backfillStorageUsage(QStringLiteral("notes"), attachments, parts));
  EXPECT_EQ(booked.size(), 3);
  runTask(plugins::backfillStorageUsage(QStringLiteral("expense"), attachments.mid(0, 1), parts));
  EXPECT_EQ(booked.size(), 4);
  EXPECT_EQ(preferences->getBool(QStringLiteral("storage_backfill_v3_expense")), true);
  // Without the account's runs nothing is booked.
  parts.runs = nullptr;
  // The plugin name is new and a reporter is present, so the missing tracker is the only thing
  // that prevents the booking.
  runTask(plugins::backfillStorageUsage(QStringLiteral("travel"), attachments.mid(0, 1), parts));
  EXPECT_EQ(booked.size(), 4);
}

}  // namespace
}  // namespace diz::testing
