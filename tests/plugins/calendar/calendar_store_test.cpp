// The calendar index, the event store and the screen model on an installed account whose state
// cache the tests fill: calendars read on every call, a deletion clearing exactly its events,
// which members' events and versions count, the edit rule over the space's roles, and the
// model's lists, filters and permission.

#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "plugins/calendar/calendars/calendar_screen_model.h"

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "chatlist_fixture.h"
#include "dev_log_capture.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace diz::plugins::calendar::store_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Decodes the literal as UTF-8, so titles such as "Frühtraining" match what comes back from the
// stored JSON.
QString u8(const char* text) { return QString::fromUtf8(text); }

const QString kRoom = u8("!raum:example.org");
// The owner has level 100, the top member 99 and the moderator 50 in the power levels written
// below. Bernd and Clara are not listed there and so stand at the default of 0, which leaves their
// rights to roles.
const QString kOwner = u8("@owner:x");
const QString kMod = u8("@mod:x");
const QString kBernd = u8("@bernd:x");
const QString kClara = u8("@clara:x");
const QString kTop = u8("@top:x");
// Noon in local time, while the contents below carry UTC times; comparisons go through QDateTime,
// not through the texts.
const QDateTime kNow(QDate(2026, 3, 5), QTime(12, 0));

// The store and the index read the same state cache through the graph. The index has no event
// access of its own here: deleting a calendar reaches the events through the two callbacks given
// to it, which lead into the store.
class CalendarStoreTest : public chatlist::testing::ChatListAccountTest {
 protected:
  // Ends with the own user at level 0, the plain member; tests that write calendars or categories
  // raise the level first. The store is built before the index, whose event road leads to it.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const QString& type : {kCalendarType, kCalendarEventType, kCalendarCategoryType, u8("com.diz.role"),
                                u8("com.diz.member_roles"), u8("com.diz.role_config")}) {
      noState(kRoom, type);
    }
    levels(0);
    CalendarEventStore::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    // Returns the fixture's field at the moment of the call, so a test moves the store's clock by
    // assigning to it.
    parts.now = [this] { return now; };
    store =
        std::make_unique<CalendarEventStore>(graph->roomStateAccess(), graph->roomsFacade(),
                                             plugins::AccountPlugins::of(*graph).sharedPermissions(), std::move(parts));
    index = std::make_unique<CalendarIndex>(graph->roomStateAccess(), graph->roomsFacade(),
                                            plugins::AccountPlugins::of(*graph).sharedPermissions());
    // The callbacks capture the fixture and reach the store through its member, so the store has
    // to exist whenever the index deletes a calendar.
    index->setEventRoad({[this](const QString& roomId) { return store->events(roomId); },
                         [this](QString roomId, QString eventId) { return store->deleteEvent(roomId, eventId); }});
  }
  // The index goes first because its callbacks use the store, and both go before the account whose
  // state access and rooms they were built on.
  void TearDown() override {
    index.reset();
    store.reset();
    ChatListAccountTest::TearDown();
  }
  // The own level in the mirrored room and in its power levels; events at 0, categories at 50.
  void levels(qint64 own) {
    backend::DizRoom room = roomOf(kRoom);
    room.isSpace = true;
    room.ownPowerLevel = own;
    room.powerLevelKnown = true;
    // Replaces the whole mirror, so after each call this space is the one room in it, with the new
    // level.
    graph->roomMirror().replaceRooms({room});
    // Without a default for users in the content, a member who is not listed counts as 0.
    // Categories are not listed under "events", so they take the state default of 50, while events
    // need 0.
    const std::string content = R"({"users":{"@owner:x":100,"@mod:x":50,"@top:x":99,"@ich:example.org":)" +
                                std::to_string(own) +
                                R"(},"events":{"com.diz.calendar.event":0,"com.diz.calendar":50},)"
                                R"("state_default":50})";
    putState(kRoom, u8("m.room.power_levels"), QString(), content.c_str(), kOwner);
  }
  // Both roles are defined on every call; only who holds them varies. The assignments are spliced
  // in as raw JSON, a map from member to role ids, and the fixed keys make a second call replace
  // the first, which the table of edit rights relies on.
  void roles(const char* assignments, const char* defaultRole = "") {
    putState(kRoom, u8("com.diz.role"), u8("r1"), R"({"name":"Trainer","rank":1})", kOwner);
    putState(kRoom, u8("com.diz.role"), u8("r2"), R"({"name":"Spieler","rank":2})", kOwner);
    putState(kRoom, u8("com.diz.member_roles"), QString(),
             (std::string(R"({"assignments":)") + assignments + "}").c_str(), kOwner);
    putState(kRoom, u8("com.diz.role_config"), QString(),
             (std::string(R"({"default_role":")") + defaultRole + R"("})").c_str(), kOwner);
  }
  // The role list is spliced in as raw JSON, so "[]" means a calendar without role limits. The
  // same id again replaces the entry.
  void calendar(const char* id, const char* editRoles) {
    putState(kRoom, kCalendarType, u8(id),
             (std::string(R"({"name":"Team","target_type":"channel","target_id":"!c","edit_roles":)") + editRoles +
              R"(,"order":0})")
                 .c_str(),
             kOwner);
  }
  // The content always names its sender as creator; a mismatch has to be put by hand, as the
  // "forged" entry is. All events made here share one start and end, so tests about order or days
  // write their own times. An empty calendar id makes an event of no calendar.
  void event(const char* id, const char* calendarId, const char* title, const QString& sender) {
    const std::string content = std::string(R"({"title":")") + title + R"(","description":"","start":)" +
                                R"("2026-03-05T13:00:00.000Z","end":"2026-03-05T14:30:00.000Z","creator":")" +
                                sender.toStdString() + R"(","calendar_id":")" + calendarId +
                                R"(","category_id":"","created_at":"2026-03-01T09:00:00.000Z"})";
    putState(kRoom, kCalendarEventType, u8(id), content.c_str(), sender);
  }
  // Joins id and title in the store's order, so one comparison shows which events count, which
  // version of each is shown, and how they are sorted.
  QStringList shown() {
    QStringList titles;
    for (const CalendarEvent& each : store->events(kRoom)) titles.append(each.id + u8(":") + each.title);
    return titles;
  }
  // Reads past the store and the index, so a test sees what was really written. "none" is an
  // absent entry, "{}" a cleared one. Comparing the dumped text also pins the order of the keys.
  std::string stored(const QString& type, const QString& key) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kRoom, type, key);
    return content ? content->dump() : std::string("none");
  }

  // Read by the store and by the models at each call; a test that assigns to it moves the time for
  // both.
  QDateTime now = kNow;
  std::unique_ptr<CalendarEventStore> store;
  std::unique_ptr<CalendarIndex> index;
};

TEST_F(CalendarStoreTest, CalendarsAreReadOnEveryCallAlsoAfterAnOwnCreation) {
  levels(50);
  EXPECT_TRUE(index->calendarsOf(kRoom).isEmpty());
  const SpaceCalendar made =
      testing::runTask(index->createCalendar(kRoom, {u8("r1")}, u8("Team"), u8("!c"), CalendarTargetType::channel));
  // The first calendar of an empty room gets order 0.
  EXPECT_EQ(made.order, 0);
  EXPECT_EQ(stored(kCalendarType, made.id),
            R"({"name":"Team","target_type":"channel","target_id":"!c","edit_roles":["r1"],"order":0})");
  // Another member's calendar shows at once beside the own one.
  putState(kRoom, kCalendarType, u8("other"), R"({"name":"Jugend","target_type":"section","target_id":"s","order":1})",
           kMod);
  // Nothing tells the index about this entry; it is found because the state is read again on the
  // call.
  ASSERT_EQ(index->calendarsOf(kRoom).size(), 2);
  EXPECT_EQ(index->calendarForChannel(kRoom, u8("!c"))->id, made.id);
  EXPECT_EQ(index->calendarForSection(kRoom, u8("s"))->id, u8("other"));
  // The id alone is not enough: "!c" is the target of a channel calendar, so a lookup among the
  // sections finds nothing.
  EXPECT_FALSE(index->calendarForSection(kRoom, u8("!c")));
  const SpaceCalendar third =
      testing::runTask(index->createCalendar(kRoom, {}, u8("Dritter"), u8("s2"), CalendarTargetType::section));
  // Orders 0 and 1 are taken by then, so the new calendar goes behind them with 2.
  EXPECT_EQ(third.order, 2);
  // Gone from the state (another device deleted it): gone from the index.
  putState(kRoom, kCalendarType, u8("other"), "{}", kMod);
  // The entry with the empty content still exists in the state but no longer counts as a calendar:
  // three less one leaves two.
  EXPECT_EQ(index->calendarsOf(kRoom).size(), 2);
}

// Of four events two belong to the deleted calendar, written by different members; one belongs to
// another calendar and one to none. The last two must keep their contents, so the deletion has to
// go by the calendar id and not by sender or room.
TEST_F(CalendarStoreTest, DeletingACalendarClearsExactlyItsEvents) {
  levels(100);
  calendar("team", "[]");
  calendar("other", "[]");
  event("e1", "team", "Eins", kBernd);
  event("e2", "team", "Zwei", kClara);
  event("e3", "other", "Drei", kBernd);
  event("e4", "", "Ohne", kMod);
  ASSERT_EQ(shown().size(), 4);
  testing::runTask(index->deleteCalendar(kRoom, u8("team")));
  EXPECT_EQ(stored(kCalendarEventType, u8("e1")), "{}");
  EXPECT_EQ(stored(kCalendarEventType, u8("e2")), "{}");
  // The calendar's own entry is cleared with the same empty content as its events.
  EXPECT_EQ(stored(kCalendarType, u8("team")), "{}");
  EXPECT_NE(stored(kCalendarEventType, u8("e3")), "{}");
  EXPECT_NE(stored(kCalendarEventType, u8("e4")), "{}");
  EXPECT_EQ(shown(), (QStringList{u8("e3:Drei"), u8("e4:Ohne")}));
  EXPECT_EQ(index->calendarsOf(kRoom).size(), 1);
}

TEST_F(CalendarStoreTest, AnEventCountsOnlyFromAMemberTheCalendarLetsEdit) {
  // Bernd holds the role that "team" asks for and Clara does not; the moderator and the top member
  // hold none.
  roles(R"({"@bernd:x":["r1"],"@clara:x":["r2"]})");
  calendar("team", R"(["r1"])");
  calendar("open", "[]");
  struct Row {
    const char* id;
    const char* calendarId;
    QString sender;
    bool counted;
  };
  // In "team", Bernd counts by his role and the top member by level 99, while the moderator's 50
  // is not enough without the role. Clara counts in "open", which names no roles. With no calendar
  // id, or one that names no calendar, the room's level of 0 for events decides, so n1 and n2
  // count.
  const Row rows[] = {
      {"b1", "team", kBernd, true},  {"c1", "team", kClara, false}, {"c2", "open", kClara, true},
      {"t1", "team", kTop, true},    {"m1", "team", kMod, false},   {"n1", "", kClara, true},
      {"n2", "fehlt", kClara, true},
  };
  for (const Row& row : rows) event(row.id, row.calendarId, row.id, row.sender);
  QStringList expected;
  for (const Row& row : rows) {
    if (row.counted) expected.append(u8(row.id) + u8(":") + u8(row.id));
  }
  // All these events start at the same time and their order is not the subject, so both lists are
  // sorted before they are compared.
  QStringList got = shown();
  got.sort();
  expected.sort();
  EXPECT_EQ(got, expected);
  // A content naming another creator than its sender counts nowhere.
  putState(kRoom, kCalendarEventType, u8("forged"),
           R"({"title":"Fremd","start":"2026-03-05T13:00:00.000Z","creator":"@bernd:x","calendar_id":"team"})", kClara);
  // Clara sends it and names Bernd as creator. Bernd's role would let the event into "team", so
  // naming him must not lend his right to her.
  EXPECT_FALSE(shown().contains(u8("forged:Fremd")));
  // The creator is the sender.
  for (const CalendarEvent& each : store->events(kRoom)) {
    if (each.id == u8("b1")) {
      EXPECT_EQ(each.creator, kBernd);
    }
  }
}

TEST_F(CalendarStoreTest, AnEntryOfTheWrongTypeIsSkippedWithOneLogLine) {
  // Has to stand before the entries and the reads, so that it catches every line they cause.
  const backend::testing::DevLogCapture log;
  calendar("open", "[]");
  event("good", "open", "Gut", kBernd);
  // Each of the three broken entries has one field of the wrong type: a number as title, a word as
  // colour and a word as order. The valid entries beside them must still be read.
  putState(kRoom, kCalendarEventType, u8("bad"), R"({"title":5,"creator":"@bernd:x","calendar_id":"open"})", kBernd);
  putState(kRoom, kCalendarCategoryType, u8("cat_bad"), R"({"name":"Rot","color":"rot"})", kOwner);
  putState(kRoom, kCalendarType, u8("kaputt"), R"({"name":"Kaputt","order":"eins"})", kOwner);
  EXPECT_EQ(shown(), QStringList{u8("good:Gut")});
  // The repeated read is deliberate: together with the count of exactly one below, it shows that a
  // broken entry is not logged again on every read.
  EXPECT_EQ(shown(), QStringList{u8("good:Gut")});
  EXPECT_TRUE(store->categories(kRoom).isEmpty());
  EXPECT_EQ(index->calendarsOf(kRoom).size(), 1);
  EXPECT_EQ(index->calendarsOf(kRoom).size(), 1);
  const QStringList lines = log.lines();
  const auto count = [&](const char* text) {
    // Matches a part of the line, namely type, key and the name of the offending field, so the
    // rest of the wording is free to change.
    return std::count_if(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(u8(text)); });
  };
  EXPECT_EQ(count("com.diz.calendar.event/bad übersprungen: \"title\""), 1) << lines.join(u'\n').toStdString();
  EXPECT_EQ(count("com.diz.calendar.category/cat_bad übersprungen: \"color\""), 1);
  EXPECT_EQ(count("com.diz.calendar/kaputt übersprungen: \"order\""), 1);
}

// All versions go under the one key "b1", and each names its own sender as creator. Which one is
// shown therefore depends on the first counted version and on the sender's right, not on which was
// written last.
TEST_F(CalendarStoreTest, LaterVersionsCountFromTheCreatorOrAModerator) {
  roles(R"({"@bernd:x":["r1"]})");
  calendar("team", R"(["r1"])");
  event("b1", "team", "Training", kBernd);
  ASSERT_EQ(shown(), QStringList{u8("b1:Training")});
  // Clara is neither the creator nor a moderator, so the list keeps Bernd's version although hers
  // was written later.
  event("b1", "team", "Abgesagt", kClara);
  EXPECT_EQ(shown(), QStringList{u8("b1:Training")}) << "another member's version counts nowhere";
  putState(kRoom, kCalendarEventType, u8("b1"), "{}", kClara);
  EXPECT_EQ(shown(), QStringList{u8("b1:Training")}) << "nor his clear";
  // The versions that did not count before do not block the creator: his next one replaces
  // "Training" directly.
  event("b1", "team", "Verlegt", kBernd);
  EXPECT_EQ(shown(), QStringList{u8("b1:Verlegt")}) << "the creator's own version counts";
  event("b1", "team", "Moderiert", kMod);
  EXPECT_EQ(shown(), QStringList{u8("b1:Moderiert")}) << "a moderator's version counts";
  // The moderator's content names the moderator as creator, yet the event stays Bernd's; a
  // moderator's change does not take over ownership.
  ASSERT_EQ(store->events(kRoom).at(0).creator, kBernd);
  putState(kRoom, kCalendarEventType, u8("b1"), "{}", kMod);
  EXPECT_TRUE(shown().isEmpty()) << "and a moderator's clear";
}

// Changes as a sync brings them, one event at a time after the first read: each read shows what
// the rule counts, in the order of the starts, the changed event decoded anew and the others as
// they were.
TEST_F(CalendarStoreTest, EventsChangedOneByOneBySyncsShowAsTheRuleCountsThem) {
  roles(R"({"@bernd:x":["r1"]})");
  calendar("team", R"(["r1"])");
  calendar("open", "[]");
  // Applies a single state event straight to the cache, as a sync does, with a start of its own so
  // that the order can change. An empty title stands for a clear and sends an empty object.
  const auto synced = [this](const char* id, const char* calendarId, const char* title, const char* start,
                             const QString& sender) {
    Json content{{"title", title},
                 {"description", ""},
                 {"start", start},
                 {"end", "2026-03-09T20:00:00.000Z"},
                 {"creator", sender.toStdString()},
                 {"calendar_id", calendarId},
                 {"category_id", ""},
                 {"created_at", "2026-03-01T09:00:00.000Z"}};
    if (std::string(title).empty()) content = Json::object();
    // Every step carries the same time, so no step gets its effect from a later timestamp.
    graph->stateCache().applyStateEvents(
        kRoom, {backend::FetchedStateEvent{kCalendarEventType, u8(id), sender, content, kNow.toUTC()}});
  };
  event("b1", "team", "Training", kBernd);
  event("c1", "open", "Grillen", kClara);
  // This first read comes before the steps, so each of them changes a list that the store has
  // already built once.
  ASSERT_EQ(shown(), (QStringList{u8("b1:Training"), u8("c1:Grillen")}));
  struct Step {
    const char* what;
    std::function<void()> sync;
    QStringList shown;
  };
  // The steps run in this order and each starts from the result of the one before. After the
  // third, the starts are 4 March 06:00 for b2, 4 March 07:00 for b1 and 5 March 13:00 for c1. The
  // uncounted c2 starts on 3 March, so it would stand first if it slipped through.
  const std::vector<Step> steps = {
      {"the creator moves his event before the other",
       [&] { synced("b1", "team", "Frühtraining", "2026-03-04T07:00:00.000Z", kBernd); },
       {u8("b1:Frühtraining"), u8("c1:Grillen")}},
      {"another member's rewrite counts nowhere",
       [&] { synced("b1", "team", "Abgesagt", "2026-03-04T07:00:00.000Z", kClara); },
       {u8("b1:Frühtraining"), u8("c1:Grillen")}},
      {"a new event of a member whom the calendar lets edit",
       [&] { synced("b2", "team", "Spiel", "2026-03-04T06:00:00.000Z", kBernd); },
       {u8("b2:Spiel"), u8("b1:Frühtraining"), u8("c1:Grillen")}},
      {"a new event in a calendar its sender may not edit",
       [&] { synced("c2", "team", "Eigenes", "2026-03-03T06:00:00.000Z", kClara); },
       {u8("b2:Spiel"), u8("b1:Frühtraining"), u8("c1:Grillen")}},
      {"the other creator moves hers to the front",
       [&] { synced("c1", "open", "Grillen früher", "2026-03-02T18:00:00.000Z", kClara); },
       {u8("c1:Grillen früher"), u8("b2:Spiel"), u8("b1:Frühtraining")}},
      {"another member's clear counts nowhere",
       [&] { synced("b2", "team", "", "", kClara); },
       {u8("c1:Grillen früher"), u8("b2:Spiel"), u8("b1:Frühtraining")}},
      {"a moderator's clear", [&] { synced("b1", "team", "", "", kMod); }, {u8("c1:Grillen früher"), u8("b2:Spiel")}},
  };
  for (const Step& step : steps) {
    step.sync();
    EXPECT_EQ(shown(), step.shown) << step.what;
    // Nothing has changed since the line before, so a result kept between reads has to equal the
    // freshly computed one.
    EXPECT_EQ(shown(), step.shown) << step.what << ": read again";
  }
}

TEST_F(CalendarStoreTest, TheOwnEditRightWalksLevelRolesAndDefaultRole) {
  struct Row {
    qint64 level;
    const char* assignments;
    const char* defaultRole;
    const char* editRoles;
    bool allowed;
  };
  // Level 99 passes without any role and 98 does not, which marks the limit. At level 0 the right
  // comes from an assigned role, from the default role for a member without an assignment, or from
  // a calendar with no role list; a role other than the one asked for does not help.
  const Row rows[] = {
      {99, "{}", "", R"(["r1"])", true},
      {98, "{}", "", R"(["r1"])", false},
      {0, R"({"@ich:example.org":["r1"]})", "", R"(["r1"])", true},
      {0, "{}", "r1", R"(["r1"])", true},
      {0, "{}", "", "[]", true},
      {0, R"({"@ich:example.org":["r2"]})", "", R"(["r1"])", false},
  };
  for (const Row& row : rows) {
    // Level, roles and calendar are written under the same keys for every row, so no row inherits
    // anything from the one before.
    levels(row.level);
    roles(row.assignments, row.defaultRole);
    calendar("team", row.editRoles);
    const std::optional<SpaceCalendar> team = index->calendarsOf(kRoom).value(0);
    ASSERT_TRUE(team);
    EXPECT_EQ(store->canEditCalendar(kRoom, kOwn, *team), row.allowed)
        << row.level << " " << row.assignments << " " << row.defaultRole << " " << row.editRoles;
    CalendarScreenModel model(*store, *index, kRoom, u8("team"), [this] { return now; });
    EXPECT_EQ(model.canEdit(), row.allowed);
    // Both conditions are needed: level 98 reaches 50 but may not edit this calendar, and the rows
    // at level 0 may edit events but do not reach 50.
    EXPECT_EQ(model.canManageCategories(), row.allowed && row.level >= 50) << "categories keep the room's level of 50";
  }
  // No calendar id, and an id that names no calendar: the room's level for the type.
  levels(0);
  // The calendar and roles of the last row are still in the room and would refuse the own user.
  // Without a calendar id they play no part: level 0 meets the 0 for events, but not the 50 for
  // categories.
  CalendarScreenModel all(*store, *index, kRoom, std::nullopt, [this] { return now; });
  EXPECT_TRUE(all.canEdit());
  EXPECT_FALSE(all.canManageCategories());
  CalendarScreenModel unknown(*store, *index, kRoom, u8("fehlt"), [this] { return now; });
  // The unknown id leaves the model without a calendar, and the right falls back to the room's
  // level as it does without an id.
  EXPECT_FALSE(unknown.calendar());
  EXPECT_TRUE(unknown.canEdit());
}

TEST_F(CalendarStoreTest, CreatedEventsAndCategoriesAreWrittenAndReadBack) {
  levels(50);
  calendar("team", "[]");
  const QDateTime start(QDate(2026, 3, 5), QTime(14, 0));
  const QDateTime end(QDate(2026, 3, 5), QTime(15, 30));
  // The end is passed before the start. Both have the same type, so the compiler does not notice a
  // swap; the comparisons of start and end after reading back do.
  const NewCalendarEvent made =
      testing::runTask(store->createEvent(kRoom, u8("team"), u8("cat_1"), u8("Halle"), end, start, u8("Training")));
  EXPECT_TRUE(made.noticeFailure) << "this account's core sends nothing; the event stands";
  // The written text is parsed once and put back unchanged with the own user as sender, so the
  // checks below cover both what was written and what is read from it.
  const Json content = Json::parse(stored(kCalendarEventType, made.event.id));
  // The server takes the write and the sync brings it back.
  putState(kRoom, kCalendarEventType, made.event.id, content.dump().c_str(), kOwn);
  EXPECT_EQ(content.value("start", std::string()), calendarTimeText(start).toStdString());
  EXPECT_EQ(content.value("creator", std::string()), kOwn.toStdString());
  // The creation time comes from the clock given to the store, which is why it can be compared
  // exactly.
  EXPECT_EQ(content.value("created_at", std::string()), calendarTimeText(kNow).toStdString());
  const QList<CalendarEvent> read = store->eventsOfCalendar(kRoom, u8("team"));
  ASSERT_EQ(read.size(), 1);
  // The time goes out as text and comes back equal to the local time passed in, so the round trip
  // must not shift it.
  EXPECT_EQ(read.at(0).start, start);
  EXPECT_EQ(read.at(0).end, end);
  EXPECT_EQ(read.at(0).title, u8("Training"));
  EXPECT_TRUE(store->eventsOfCalendar(kRoom, u8("other")).isEmpty());

  const CalendarCategory sport = testing::runTask(store->createCategory(kRoom, 0xFF112233U, u8("Sport")));
  EXPECT_TRUE(sport.id.startsWith(u8("cat_")));
  // The colour is stored as an unsigned decimal: 0xFF112233 is 4278190080 + 1122867 = 4279312947.
  // Read as a signed 32-bit number it would be negative.
  EXPECT_EQ(stored(kCalendarCategoryType, sport.id), R"({"name":"Sport","color":4279312947})");
  ASSERT_EQ(store->categories(kRoom).size(), 1);
  EXPECT_EQ(store->categories(kRoom).at(0), sport);

  // Deleting what the room holds.
  putState(kRoom, kCalendarCategoryType, u8("cat_alt"), R"({"name":"Alt","color":1})", kOwn);
  ASSERT_EQ(store->categories(kRoom).size(), 2);
  testing::runTask(store->deleteCategory(kRoom, u8("cat_alt")));
  // A deleted category keeps a marker in its content, whereas a deleted event below is left with
  // an empty object; the list of categories has to leave the marked entry out.
  EXPECT_EQ(stored(kCalendarCategoryType, u8("cat_alt")), R"({"deleted":true})");
  EXPECT_EQ(store->categories(kRoom).size(), 1);
  event("alt", "team", "Alt", kOwn);
  ASSERT_EQ(store->events(kRoom).size(), 2);
  testing::runTask(store->deleteEvent(kRoom, u8("alt")));
  EXPECT_EQ(stored(kCalendarEventType, u8("alt")), "{}");
  EXPECT_EQ(store->events(kRoom).size(), 1);
}

TEST_F(CalendarStoreTest, TheModelFiltersItsEventsAndClearsAFilterOnADeletedCategory) {
  levels(50);
  calendar("team", "[]");
  event("a", "team", "Früh", kOwn);
  // Written by hand because the helper knows neither another day nor a category: this event starts
  // on 6 March and carries "cat_s", while "a" is on 5 March without a category.
  putState(kRoom, kCalendarEventType, u8("b"),
           R"({"title":"Sport","start":"2026-03-06T10:00:00.000Z","end":"2026-03-06T11:00:00.000Z",)"
           R"("creator":"@ich:example.org","calendar_id":"team","category_id":"cat_s"})",
           kOwn);
  putState(kRoom, kCalendarCategoryType, u8("cat_s"), R"({"name":"Sport","color":1})", kOwn);
  CalendarScreenModel model(*store, *index, kRoom, u8("team"), [this] { return now; });
  int changes = 0;
  // Connected before the load, so the signals of the load itself are counted.
  QObject::connect(&model, &CalendarScreenModel::changed, [&] { ++changes; });
  testing::runTask(model.load());
  EXPECT_FALSE(model.loading());
  EXPECT_TRUE(model.errorText().isEmpty());
  ASSERT_EQ(model.events().size(), 2);
  ASSERT_EQ(model.categories().size(), 1);
  // A lower bound, so the model may signal more often during a load without breaking the test.
  EXPECT_GE(changes, 2);

  model.selectDay(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
  ASSERT_EQ(model.dayEvents().size(), 1);
  EXPECT_EQ(model.dayEvents().at(0).id, u8("a"));
  model.setCategoryFilter(u8("cat_s"));
  EXPECT_EQ(model.filteredEvents().size(), 1);
  // Day and category apply together: the filter leaves only "b", which is on 6 March, so the
  // selected 5 March is empty.
  EXPECT_TRUE(model.dayEvents().isEmpty());
  testing::runTask(model.removeCategory(u8("cat_s")));
  EXPECT_FALSE(model.categoryFilter()) << "deleting the filter's category clears the filter";
  EXPECT_EQ(model.filteredEvents().size(), 2);
  EXPECT_EQ(model.events().at(1).categoryId, u8("cat_s")) << "its events keep the id";

  // Upcoming: an end exactly now still counts, an end a millisecond before does not.
  const QDateTime end = model.events().at(0).end;
  now = end;
  // At this moment "a" ends exactly now and "b" ends on 6 March, so both count; one millisecond
  // later only "b" is left.
  EXPECT_EQ(model.upcomingEvents().size(), 2);
  now = end.addMSecs(1);
  EXPECT_EQ(model.upcomingEvents().size(), 1);

  // The month and the day move apart.
  model.showMonth(QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
  // Turning to April leaves the selected day on 5 March, so the day's list does not follow the
  // month shown.
  EXPECT_EQ(model.selectedDay().date(), QDate(2026, 3, 5));

  const CalendarCategory added = testing::runTask(model.addCategory(0xFF00FF00U, u8("Musik")));
  // The new category is in the model's list without another load, and alone, because "cat_s" was
  // removed above.
  EXPECT_EQ(model.categories().size(), 1);
  EXPECT_EQ(model.categories().at(0).id, added.id);
  // Here too the end, 09:00, comes before the start, 08:00. The day lies before both other events
  // and before the current time, so the event must move to the front of the list instead of being
  // appended.
  const CalendarEvent fresh =
      testing::runTask(model.addEvent(QString(), QString(), QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                      QDateTime(QDate(2026, 3, 1), QTime(8, 0)), u8("Neu")));
  ASSERT_EQ(model.events().size(), 3) << "listed once the state write succeeded";
  EXPECT_EQ(model.events().at(0).id, fresh.id) << "sorted by start again";
  // This account's core sends nothing: the notice failed after the event was written, and the
  // model says so instead of failing the event.
  EXPECT_FALSE(model.errorText().isEmpty());
  EXPECT_TRUE(store->events(kRoom).size() >= 3);
  // Removing it takes the event out of the model's own list as well, with no new load, which
  // leaves "a" and "b".
  testing::runTask(model.removeEvent(fresh.id));
  EXPECT_EQ(model.events().size(), 2);
}

}  // namespace
}  // namespace diz::plugins::calendar::store_test
