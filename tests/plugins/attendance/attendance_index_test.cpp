// The attendance index on an installed account whose state cache the tests fill: the lists and
// sessions read on every call, the writes and their order, the series, presence, guests, the
// session power level, and which members' versions of a session count.

#include "plugins/attendance/attendance_index.h"

#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "chatlist_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace diz::plugins::attendance::index_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Checks the attendance index against a state cache that the tests fill by hand, without a server.
// The fixture puts states in as a chosen sender and replaces the index's write by one that lands
// in the same cache, so the next read shows what was written. Sender and power level decide
// whether a version of a session counts, so the helpers set both. The index remembers the version
// it last accepted, which is why several tests read once between two states of the same session.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
// Level 50 in the power levels that the fixture writes, which is enough for any version of a
// session to count.
const QString kAdmin = s("@admin:x");
// Not named in those power levels, so the default level 0 applies and his versions count only as a
// member's.
const QString kBernd = s("@bernd:x");
// Appears only as an id in the present lists and sends nothing.
const QString kCarla = s("@carla:x");
// The clock stands still at this time in every test, which makes the guest ids predictable.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(9, 0));

class AttendanceIndexTest : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base comes first, since the graph that the index is built on is its work. Each test starts
  // without lists and sessions and with the own user at level 0, so tests that need a manager
  // raise the level themselves.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    noState(kSpace, kAttendanceListType);
    noState(kSpace, kAttendanceSessionType);
    level(0);
    AttendanceIndex::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    // Reads the fixture's field on every call instead of copying the time once.
    parts.now = [this] { return now; };
    index =
        std::make_unique<AttendanceIndex>(graph->roomStateAccess(), graph->roomsFacade(),
                                          plugins::AccountPlugins::of(*graph).sharedPermissions(), std::move(parts));
    index->setStateWrite(echo());
  }
  // A write as the server takes it and the sync brings it back: at once in the state cache, sent
  // by the own user.
  AttendanceIndex::StateWrite echo() {
    return [this](QString room, QString type, QString key, Json content) -> QCoro::Task<void> {
      // The own user is the sender, so whether the index then counts the written version depends
      // on the level set last. The co_return below is what makes this lambda a coroutine; without
      // it no task would be returned.
      putState(room, type, key, content.dump().c_str(), kOwn);
      co_return;
    };
  }
  // The index works on the graph's state access and rooms facade, so it has to go before the base
  // takes the account down.
  void TearDown() override {
    index.reset();
    ChatListAccountTest::TearDown();
  }
  // The own level in the mirrored space and in its power levels.
  void level(qint64 own) {
    backend::DizRoom room = roomOf(kSpace);
    room.isSpace = true;
    room.ownPowerLevel = own;
    room.powerLevelKnown = true;
    // The level is set in the mirrored room and in the state alike, so the two never contradict
    // each other. This room becomes the only one in the mirror.
    graph->roomMirror().replaceRooms({room});
    // Written from scratch on each call, so an events entry from an earlier write is gone
    // afterwards. Bernd is left out on purpose of the default level: he counts as 0.
    const std::string levels = R"({"users":{"@admin:x":50,"@ich:example.org":)" + std::to_string(own) + "}}";
    putState(kSpace, s("m.room.power_levels"), QString(), levels.c_str(), kAdmin);
  }
  void list(const char* id, const char* content) { putState(kSpace, kAttendanceListType, s(id), content, kAdmin); }
  // The sender is a parameter here, unlike for lists, because the tests turn on who wrote a
  // session.
  void session(const char* id, const char* content, const QString& sender) {
    putState(kSpace, kAttendanceSessionType, s(id), content, sender);
  }
  // The comparison is by text, so it covers the order of the keys as well as their values. A state
  // that is not there gives "none", which no JSON object can equal.
  std::string stored(const QString& type, const QString& key) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kSpace, type, key);
    return content ? content->dump() : std::string("none");
  }
  // Sorted, so the checks do not depend on the order in which the index lists the sessions.
  QStringList titles() {
    QStringList shown;
    for (const AttendanceSession& each : index->sessionsOf(kSpace)) shown.append(each.title);
    shown.sort();
    return shown;
  }

  QDateTime now = kNow;
  std::unique_ptr<AttendanceIndex> index;
};

TEST_F(AttendanceIndexTest, ListsAreReadOnEveryCallAndOrderedByTheCountAtCreation) {
  EXPECT_TRUE(index->listsOf(kSpace).isEmpty());
  // Raised before the first write, since the fixture starts the own user at level 0.
  level(50);
  const AttendanceList first = testing::runTask(
      index->createList(kSpace, s("Training"), kTargetChannel, s("!halle"), false, true, 10, {s("trainer")}));
  EXPECT_EQ(first.order, 0);
  EXPECT_EQ(stored(kAttendanceListType, first.id),
            R"({"name":"Training","target_type":"channel","target_id":"!halle","self_check_in":false,)"
            R"("stats_public":true,"order":0,"custom_members":{},"min_view_level":10,"allowed_roles":["trainer"]})");
  // Another device's lists show at once, also after this device wrote there.
  list("b", R"({"name":"Jugend","order":1})");
  list("c", R"({"name":"Senioren","order":2})");
  ASSERT_EQ(index->listsOf(kSpace).size(), 3);
  const AttendanceList fourth =
      testing::runTask(index->createList(kSpace, s("Vierte"), kTargetSection, s("sec"), false, false, 0, {}));
  // The three lists before it hold the orders 0, 1 and 2, and two of them came from another
  // sender. The 3 shows that the count is taken from the state and not from what this index has
  // created itself.
  EXPECT_EQ(fourth.order, 3);
  EXPECT_EQ(index->listById(kSpace, s("c"))->name, s("Senioren"));
  EXPECT_FALSE(index->listById(kSpace, s("fehlt")));
  EXPECT_FALSE(stored(s("m.room.power_levels"), QString()).find("anwesenheit") != std::string::npos)
      << "without self check-in the session level stays";

  AttendanceList renamed = *index->listById(kSpace, s("b"));
  // The first argument of copyWith is self check-in. The copy has to go through saveList before a
  // read shows the change.
  renamed = renamed.copyWith(true);
  testing::runTask(index->saveList(kSpace, renamed));
  EXPECT_TRUE(index->listById(kSpace, s("b"))->selfCheckIn);
}

TEST_F(AttendanceIndexTest, SelfCheckInOpensTheSessionsToMembersWhenTheUserManagesTheRoom) {
  level(0);
  testing::runTask(index->createList(kSpace, s("Ohne Recht"), kTargetChannel, s("!h"), true, false, 0, {}));
  // At level 0 the call still ends without an error, but the power levels stay exactly as the
  // fixture wrote them.
  EXPECT_EQ(stored(s("m.room.power_levels"), QString()), R"({"users":{"@admin:x":50,"@ich:example.org":0}})");
  level(100);
  testing::runTask(index->createList(kSpace, s("Training"), kTargetChannel, s("!h"), true, false, 0, {}));
  // The sessions' entry is added beside the users, who keep their levels. Without it a member's
  // tick would need the level the room asks for state in general.
  EXPECT_EQ(stored(s("m.room.power_levels"), QString()),
            R"({"users":{"@admin:x":50,"@ich:example.org":100},"events":{"com.diz.anwesenheit.termin":0}})");
}

TEST_F(AttendanceIndexTest, WeeklyAndMonthlySeries) {
  level(50);
  // One series and the sessions expected from it. The weekdays, Monday being 1, matter only for a
  // weekly case.
  struct Case {
    const char* name;
    bool monthly;
    QDateTime start;
    QDateTime end;
    QList<int> weekdays;
    QStringList dates;
  };
  // 4 March 2026 is a Wednesday. With days 1 and 3 and the end on the 10th, the 4th and Monday the
  // 9th remain. An end at midnight on the 11th still includes that day. With Sunday alone and the
  // end on Friday the 6th nothing is made, not even on the start day, as its weekday was not
  // chosen.
  const QDateTime wednesday(QDate(2026, 3, 4), QTime(18, 30));
  // The monthly cases keep to the start's day and shorten it where a month is too short: the 31st
  // becomes 28 February, yet March is back at the 31st, so each month is reckoned from the start
  // and not from the month before. From 30 January 2028 comes 29 February, and 30 March already
  // lies past the end on 1 March.
  const Case cases[] = {
      {"Wednesday to Tuesday, Monday and Wednesday",
       false,
       wednesday,
       QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
       {1, 3},
       {s("2026-03-04 18:30"), s("2026-03-09 00:00")}},
      {"the end day inclusive",
       false,
       wednesday,
       QDateTime(QDate(2026, 3, 11), QTime(0, 0)),
       {3},
       {s("2026-03-04 18:30"), s("2026-03-11 00:00")}},
      {"no matching weekday", false, wednesday, QDateTime(QDate(2026, 3, 6), QTime(0, 0)), {7}, {}},
      {"a start after the end", false, wednesday, wednesday.addDays(-1), {1, 2, 3, 4, 5, 6, 7}, {}},
      {"31 January to 30 April monthly",
       true,
       QDateTime(QDate(2026, 1, 31), QTime(0, 0)),
       QDateTime(QDate(2026, 4, 30), QTime(0, 0)),
       {},
       {s("2026-01-31 00:00"), s("2026-02-28 00:00"), s("2026-03-31 00:00"), s("2026-04-30 00:00")}},
      {"a leap year's February",
       true,
       QDateTime(QDate(2028, 1, 30), QTime(19, 0)),
       QDateTime(QDate(2028, 3, 1), QTime(0, 0)),
       {},
       {s("2028-01-30 19:00"), s("2028-02-29 00:00")}},
      {"monthly, a start after the end", true, wednesday, wednesday.addSecs(-1), {}, {}},
  };
  for (const Case& c : cases) {
    // Drops the sessions of the case before, and the case's name serves as list id, so no case
    // counts another's sessions.
    noState(kSpace, kAttendanceSessionType);
    const QString listId = s(c.name);
    const QList<AttendanceSession> made =
        c.monthly
            ? testing::runTask(index->addMonthlySessions(kSpace, listId, s("Training"), c.start, c.end))
            : testing::runTask(index->addWeeklySessions(kSpace, listId, s("Training"), c.start, c.end, c.weekdays));
    QStringList dates;
    for (const AttendanceSession& each : made) dates.append(each.date.toString(s("yyyy-MM-dd HH:mm")));
    EXPECT_EQ(dates, c.dates) << c.name;
    // Reads back what was written. Two sessions with the same id would overwrite each other and
    // make this count smaller than the returned list.
    EXPECT_EQ(index->sessionsForList(kSpace, listId).size(), c.dates.size()) << c.name;
  }
}

TEST_F(AttendanceIndexTest, ASeriesStopsAtItsFirstFailedWrite) {
  level(50);
  int writes = 0;
  index->setStateWrite([&](QString room, QString type, QString key, Json content) -> QCoro::Task<void> {
    // Counts the attempt before it throws, so the third write is counted though nothing of it
    // reaches the cache.
    if (++writes == 3) throw DizError(s("zu"));
    // The callable from echo() is a temporary that its coroutine still uses through the captured
    // this. Awaiting it in the same expression keeps it alive until the write is done.
    co_await echo()(std::move(room), std::move(type), std::move(key), std::move(content));
  });
  // Monday the 2nd to Sunday the 15th with all seven weekdays would be 14 sessions. Three attempts
  // and two stored sessions show that nothing is tried after the failure and nothing is taken
  // back.
  const QDateTime monday(QDate(2026, 3, 2), QTime(18, 0));
  EXPECT_THROW(testing::runTask(
                   index->addWeeklySessions(kSpace, s("l"), s("T"), monday, monday.addDays(13), {1, 2, 3, 4, 5, 6, 7})),
               DizError);
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(index->sessionsForList(kSpace, s("l")).size(), 2) << "the two written before stay";
}

TEST_F(AttendanceIndexTest, PresenceBuildsOnWhatWasReadAndChangesOnlyTheOneId) {
  level(50);
  list("l", R"({"name":"Training","self_check_in":true})");
  session("t", R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":[]})", kAdmin);
  // A copy from before the second state, with nobody present. It plays the part of a screen that
  // has been open for a while.
  const AttendanceSession opened = index->sessionsOf(kSpace).value(0);
  // Another member's tick arrived after the caller took its copy.
  session("t", R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":["@bernd:x"]})",
          kBernd);
  const AttendanceSession mine = testing::runTask(index->setPresence(kSpace, opened, kOwn, true));
  // Bernd is missing from the copy passed in, so he can only come from the state read at the time
  // of the write. The new id is added behind him.
  EXPECT_EQ(mine.presentMembers, (QStringList{kBernd, kOwn}));
  EXPECT_EQ(
      stored(kAttendanceSessionType, s("t")),
      R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":["@bernd:x","@ich:example.org"]})");
  // Present twice stays once, and still writes.
  EXPECT_EQ(testing::runTask(index->setPresence(kSpace, mine, kOwn, true)).presentMembers, (QStringList{kBernd, kOwn}));
  // Absent when absent changes nothing.
  EXPECT_EQ(testing::runTask(index->setPresence(kSpace, mine, kCarla, false)).presentMembers,
            (QStringList{kBernd, kOwn}));
  // Only the named id goes, and the own tick stays in place.
  EXPECT_EQ(testing::runTask(index->setPresence(kSpace, mine, kBernd, false)).presentMembers, (QStringList{kOwn}));
  EXPECT_EQ(index->sessionsOf(kSpace).value(0).presentMembers, (QStringList{kOwn}));
  // No createList ran here, so the entry comes from the presence writes: the own user is at 50 and
  // the list has self check-in on.
  EXPECT_EQ(stored(s("m.room.power_levels"), QString()),
            R"({"users":{"@admin:x":50,"@ich:example.org":50},"events":{"com.diz.anwesenheit.termin":0}})");
}

TEST_F(AttendanceIndexTest, WhichVersionsOfASessionCount) {
  // The accepted starting point of each case: sent by the admin, with Carla present.
  const char* first =
      R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":["@carla:x"]})";
  // Each case puts one further version on top of the first and names what must be shown
  // afterwards.
  struct Case {
    const char* name;
    bool selfCheckIn;
    const QString* sender;
    const char* next;
    const char* shownTitle;    // "" when hidden
    const char* shownPresent;  // the present ids shown
  };
  // A member's version counts only if self check-in is on and nothing but his own id has changed.
  // It is taken or refused as a whole: with a new title beside the tick, Bernd's tick is lost too
  // and only Carla stays. A version from the admin counts whatever it changes and whether or not
  // self check-in is on, so his clear hides the session.
  const Case cases[] = {
      {"the own id added with self check-in", true, &kBernd,
       R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":["@carla:x","@bernd:x"]})",
       "Halle", "@carla:x,@bernd:x"},
      {"a foreign id removed", true, &kBernd,
       R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":[]})", "Halle",
       "@carla:x"},
      {"the own id with self check-in off", false, &kBernd,
       R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":["@carla:x","@bernd:x"]})",
       "Halle", "@carla:x"},
      {"the own id and a new title", true, &kBernd,
       R"({"liste_id":"l","title":"Neu","date":"2026-03-04T17:30:00.000Z","present_members":["@carla:x","@bernd:x"]})",
       "Halle", "@carla:x"},
      {"a clear by a member", true, &kBernd, R"({})", "Halle", "@carla:x"},
      {"a clear by a moderator", true, &kAdmin, R"({})", "", ""},
      {"a moderator's new title", false, &kAdmin,
       R"({"liste_id":"l","title":"Neu","date":"2026-03-04T17:30:00.000Z","present_members":[]})", "Neu", ""},
  };
  for (const Case& c : cases) {
    // A new index for each case, because the old one still remembers the version it accepted for
    // the same session id. These cases only read, so no state write is set.
    index = std::make_unique<AttendanceIndex>(
        graph->roomStateAccess(), graph->roomsFacade(), plugins::AccountPlugins::of(*graph).sharedPermissions(),
        AttendanceIndex::Parts{[] { return std::optional<QString>(kOwn); }, [this] { return now; }});
    list("l", c.selfCheckIn ? R"({"name":"Training","self_check_in":true})" : R"({"name":"Training"})");
    session("t", first, kAdmin);
    // This read lets the index accept the first version. The cache holds one state per key, so the
    // next call replaces it.
    ASSERT_EQ(titles(), (QStringList{s("Halle")})) << c.name;
    session("t", c.next, *c.sender);
    const QList<AttendanceSession> shown = index->sessionsOf(kSpace);
    if (QString::fromUtf8(c.shownTitle).isEmpty()) {
      EXPECT_TRUE(shown.isEmpty()) << c.name;
      continue;
    }
    ASSERT_EQ(shown.size(), 1) << c.name;
    EXPECT_EQ(shown.first().title, s(c.shownTitle)) << c.name;
    // The order of the ids counts too, and an empty list joins to an empty text, as the last case
    // expects.
    EXPECT_EQ(shown.first().presentMembers.join(u','), s(c.shownPresent)) << c.name;
  }

  // A first version below level 50 never shows.
  index = std::make_unique<AttendanceIndex>(
      graph->roomStateAccess(), graph->roomsFacade(), plugins::AccountPlugins::of(*graph).sharedPermissions(),
      AttendanceIndex::Parts{[] { return std::optional<QString>(kOwn); }, [this] { return now; }});
  noState(kSpace, kAttendanceSessionType);
  list("l", R"({"name":"Training","self_check_in":true})");
  // With a new index and a new id there is no accepted version to fall back on, so the refused one
  // leaves nothing to show. Self check-in does not help, since it lets members change a session
  // but not create one.
  session("fremd", first, kBernd);
  EXPECT_TRUE(index->sessionsOf(kSpace).isEmpty());
}

TEST_F(AttendanceIndexTest, GuestsAndTheDeletionOfAList) {
  level(50);
  list("l", R"({"name":"Training","self_check_in":true})");
  const AttendanceList training = *index->listById(kSpace, s("l"));
  const AttendanceList withCarla = testing::runTask(index->addGuest(kSpace, training, s("Carla")));
  ASSERT_EQ(withCarla.customMembers.size(), 1);
  const QString carla = withCarla.customMembers.first().first;
  // The id is the time in microseconds, written in base 36 behind the prefix.
  EXPECT_EQ(carla, s("custom::") + QString::number(kNow.toMSecsSinceEpoch() * 1000, 36));
  // The clock has not moved since Carla was added, so the time alone would give Dora the same id.
  const AttendanceList withDora = testing::runTask(index->addGuest(kSpace, withCarla, s("Dora")));
  ASSERT_EQ(withDora.customMembers.size(), 2);
  EXPECT_NE(withDora.customMembers.at(1).first, carla) << "two guests in one clock tick get two ids";
  EXPECT_EQ(index->listById(kSpace, s("l"))->customMembers, withDora.customMembers);

  const AttendanceSession termin =
      testing::runTask(index->addSession(kSpace, s("l"), s("Halle"), QDateTime(QDate(2026, 3, 4), QTime(18, 0))));
  testing::runTask(index->setPresence(kSpace, termin, carla, true));
  // Only the list is written. The session still names Carla's id, which the check below relies on.
  const AttendanceList without = testing::runTask(index->removeGuest(kSpace, withDora, carla));
  EXPECT_EQ(without.customMembers.size(), 1);
  EXPECT_EQ(index->sessionsForList(kSpace, s("l")).value(0).presentMembers, (QStringList{carla}))
      << "a removed guest's ticks stay";

  const AttendanceSession later =
      testing::runTask(index->addSession(kSpace, s("l"), s("Später"), QDateTime(QDate(2026, 3, 11), QTime(18, 0))));
  QStringList order;
  index->setStateWrite([&](QString room, QString type, QString key, Json content) -> QCoro::Task<void> {
    order.append(type + QLatin1Char('/') + key + QLatin1Char('=') + QString::fromStdString(content.dump()));
    co_await echo()(std::move(room), std::move(type), std::move(key), std::move(content));
  });
  testing::runTask(index->deleteList(kSpace, s("l")));
  // The sessions go from the latest to the earliest and the list last, so no session is ever left
  // without its list in between. Each gets a single empty write, because its current state is the
  // own user's at level 50 and already counts.
  EXPECT_EQ(order,
            (QStringList{kAttendanceSessionType + s("/") + later.id + s("={}"),
                         kAttendanceSessionType + s("/") + termin.id + s("={}"), kAttendanceListType + s("/l={}")}));
  EXPECT_TRUE(index->listsOf(kSpace).isEmpty());
  EXPECT_TRUE(index->sessionsOf(kSpace).isEmpty());
}

TEST_F(AttendanceIndexTest, AManagersDeletionOverAMembersRefusedClearIsANewVersion) {
  level(50);
  list("l", R"({"name":"Training","self_check_in":true})");
  const char* accepted = R"({"liste_id":"l","title":"Halle","date":"2026-03-04T17:30:00.000Z","present_members":[]})";
  session("t", accepted, kAdmin);
  // More than a check: with this read the index accepts the admin's version, which it needs when
  // Bernd's clear replaces it in the cache.
  ASSERT_EQ(titles(), (QStringList{s("Halle")}));
  session("t", R"({})", kBernd);
  ASSERT_EQ(titles(), (QStringList{s("Halle")})) << "a member's clear counts for nothing";
  QStringList order;
  index->setStateWrite([&](QString room, QString type, QString key, Json content) -> QCoro::Task<void> {
    order.append(key + QLatin1Char('=') + QString::fromStdString(content.dump()));
    co_await echo()(std::move(room), std::move(type), std::move(key), std::move(content));
  });
  // The session to delete comes from the index, which still shows it although the state itself is
  // already empty.
  testing::runTask(index->deleteSession(kSpace, index->sessionsOf(kSpace).first()));
  // Two writes are expected: the accepted content, now sent by the own user, and then the clear.
  // The clear thus changes the state instead of repeating Bernd's empty one, and counts as a
  // manager's.
  EXPECT_EQ(order, (QStringList{s("t=") + s(accepted), s("t={}")}))
      << "the state's {} is not the manager's, so the accepted version goes back first";
  EXPECT_TRUE(index->sessionsOf(kSpace).isEmpty());
  order.clear();
  // The same content under a new id, this time with no refused version over it, so the clear needs
  // no write before it.
  session("u", accepted, kAdmin);
  ASSERT_EQ(titles(), (QStringList{s("Halle")}));
  testing::runTask(index->deleteSession(kSpace, index->sessionsOf(kSpace).first()));
  EXPECT_EQ(order, (QStringList{s("u={}")})) << "an accepted state is cleared at once";
}

}  // namespace
}  // namespace diz::plugins::attendance::index_test
