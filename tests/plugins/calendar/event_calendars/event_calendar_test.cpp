// The event calendars: the formats byte for byte, the reading rules, the account's cache on an
// installed account whose state the tests fill (membership, pending events, the moves), and the
// screens' controllers (the list's cards, the month groups, past events, the chips, the export
// of a category on a moved clock, the dialogs' rules).

#include "backend/base/backend_clock.h"
#include "backend/base/user_message_error.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "plugins/calendar/event_calendars/event_calendar_cache.h"
#include "plugins/calendar/event_calendars/event_calendar_records.h"
#include "plugins/calendar/event_calendars/event_calendar_screens.h"
#include "plugins/calendar/event_calendars/event_calendar_texts.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/records/iso_micros.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace diz::plugins::calendar::event_calendar_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Decodes as UTF-8, so the umlauts, dashes and ellipses in the literals below compare correctly
// with the texts under test.
QString s(const char* text) { return QString::fromUtf8(text); }

// The space holds the boards' entries and the items of section boards. The channel holds the items
// of its own boards, and the third room serves as the target of a later move.
const QString kSpace = s("!verein:example.org");
const QString kChannel = s("!verein-chat:example.org");
const QString kOther = s("!jugend:example.org");
// This sender gets power level 0 in the fixture's rooms, so state sent under this id stays below
// the 50 that state_default asks for.
const QString kMember = s("@bea:example.org");
// Handed to the readers as the moment of reading, so a fallback to "now" can be compared exactly.
// No zone is given, which makes it local time.
const QDateTime kNoon(QDate(2026, 3, 1), QTime(12, 0));

// Runs the task to its end and returns the message of the exception it throws. A task that
// succeeds gives "no failure", so a comparison with an expected message also fails when nothing
// was thrown. The task's own result is dropped.
template <typename T>
std::string failureOf(QCoro::Task<T> task) {
  try {
    testing::runTask(std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

// Name and order are fixed because the tests that use this look only at the id, the type and the
// target.
EventCalendarBoard boardOf(const char* id, EventCalendarTargetType type, const QString& target) {
  return EventCalendarBoard{s(id), s("B"), type, target, 0};
}

// Compares whole dumps, so the order of the keys, the explicit nulls and the digits of the time
// stamps are all part of the check. A harmless-looking reordering of fields fails here.
TEST(EventCalendarRecords, TheWrittenFormsByteForByte) {
  // The value counts microseconds. Adding 123 below turns .250 into .250123, while the unchanged
  // value is written with three digits only, as .250Z.
  const qint64 created = plugins::parseIsoMicros(s("2026-03-01T09:15:00.250Z")).value();
  struct Case {
    const char* what;
    NewEventCalendarEvent event;
    std::optional<QString> createdBy;
    qint64 createdAt;
    const char* json;
  };
  NewEventCalendarEvent timed;
  timed.title = s("Hallenturnier");
  timed.start = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
  timed.end = QDateTime(QDate(2026, 3, 14), QTime(12, 0));
  timed.categoryId = s("c1");
  timed.location = s("Sporthalle");
  timed.description = s("Mit \"Anmeldung\"");
  NewEventCalendarEvent allDay;
  allDay.title = s("Sommerfest");
  // For an all-day event the two times are ignored: 4 July with 10:00 and 12:00 gives 00:00 to
  // 23:59 of that same day.
  std::tie(allDay.start, allDay.end) = eventSpan(QDate(2026, 7, 4), true, QTime(10, 0), QTime(12, 0));
  allDay.allDay = true;
  // The neighbouring raw strings are joined by the compiler into one line of JSON without blanks
  // between its parts. Start and end are written without a zone, while created_at ends in Z.
  const std::vector<Case> cases{
      {"timed, with microseconds", timed, kOwn, created + 123,
       R"({"board_id":"b1","title":"Hallenturnier","start_time":"2026-03-14T10:00:00.000",)"
       R"("end_time":"2026-03-14T12:00:00.000","category_id":"c1","location":"Sporthalle",)"
       R"("description":"Mit \"Anmeldung\"","all_day":false,"created_by":"@ich:example.org",)"
       R"("created_at":"2026-03-01T09:15:00.250123Z"})"},
      {"all day, nulls, no writer", allDay, std::nullopt, created,
       R"({"board_id":"b1","title":"Sommerfest","start_time":"2026-07-04T00:00:00.000",)"
       R"("end_time":"2026-07-04T23:59:00.000","category_id":null,"location":null,"description":null,)"
       R"("all_day":true,"created_by":null,"created_at":"2026-03-01T09:15:00.250Z"})"},
  };
  // The expected JSON spells the own id out. If the fixture's id ever changed, this stops the test
  // here instead of leaving a puzzling difference in the long strings below.
  ASSERT_EQ(kOwn, s("@ich:example.org"));
  for (const Case& c : cases) {
    EXPECT_EQ(newEventJson(s("b1"), c.event, c.createdBy, c.createdAt).dump(), std::string(c.json)) << c.what;
  }
  // The caller gives name and order only; the colour and the null icon are written without being
  // asked for.
  EXPECT_EQ(newCategoryJson(s("b1"), s("Jugend"), 2).dump(),
            R"({"board_id":"b1","name":"Jugend","color":"#3498DB","icon":null,"order":2})");
  // The board's id "k" does not appear in the JSON: it is the key the entry is stored under, not
  // part of its content.
  EXPECT_EQ((EventCalendarBoard{s("k"), s("Turniere"), EventCalendarTargetType::section, s("s1"), 3}).toJson().dump(),
            R"({"name":"Turniere","target_type":"section","target_id":"s1","order":3})");
  EXPECT_EQ((EventCalendarBoard{s("k"), s("T"), EventCalendarTargetType::channel, kChannel, 0}).toJson().dump(),
            R"({"name":"T","target_type":"channel","target_id":"!verein-chat:example.org","order":0})");
  // Start 14:00 and end 09:00 stay as chosen; all-day ignores the tiles.
  EXPECT_EQ(eventSpan(QDate(2026, 5, 2), false, QTime(14, 0), QTime(9, 0)),
            std::make_pair(QDateTime(QDate(2026, 5, 2), QTime(14, 0)), QDateTime(QDate(2026, 5, 2), QTime(9, 0))));
}

// Reading is lenient: wrong types, nulls and missing keys give defaults instead of an error, so
// one badly written entry cannot stop the others from being read.
TEST(EventCalendarRecords, EventsAndCategoriesAreReadByTheirRules) {
  struct Case {
    const char* what;
    const char* json;
    QDateTime start;
    bool allDay;
    std::optional<QString> category;
    QString title;
  };
  // Built without a zone, so it is local time, which is how a start text without a zone has to be
  // read. The zoned case expects 09:00 UTC instead.
  const QDateTime local(QDate(2026, 3, 14), QTime(10, 0));
  // Only a JSON true makes an event all-day: the string "true" and the number 1 both read as
  // false. A start that is missing, not a date or not a text falls back to the moment handed in.
  const std::vector<Case> cases{
      {"local text", R"({"title":"A","start_time":"2026-03-14T10:00:00.000","all_day":true,"category_id":"c"})", local,
       true, s("c"), s("A")},
      {"zoned text", R"({"title":"A","start_time":"2026-03-14T09:00:00.000Z"})",
       QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC), false, std::nullopt, s("A")},
      {"missing start", R"({"title":"A"})", kNoon, false, std::nullopt, s("A")},
      {"unparsable start", R"({"title":null,"start_time":"morgen","all_day":"true"})", kNoon, false, std::nullopt,
       QString()},
      {"start a number", R"({"start_time":5,"all_day":1,"category_id":null})", kNoon, false, std::nullopt, QString()},
  };
  for (const Case& c : cases) {
    // The last argument is the fallback moment. None of the cases has an end_time, so the end must
    // equal it in every one of them.
    const EventCalendarEvent event = eventFromJson(s("e"), Json::parse(c.json), kNoon);
    EXPECT_EQ(event.start, c.start) << c.what;
    EXPECT_EQ(event.end, kNoon) << c.what << ": a missing end is the moment of reading";
    EXPECT_EQ(event.allDay, c.allDay) << c.what;
    EXPECT_EQ(event.categoryId, c.category) << c.what;
    EXPECT_EQ(event.title, c.title) << c.what;
  }
  // The colour in the JSON is not kept: the category read back consists of id, name and order. A
  // null name becomes the empty string and a null order becomes 0.
  EXPECT_EQ(categoryFromJson(s("c"), Json::parse(R"({"name":"Jugend","order":2,"color":"#000"})")),
            (EventCalendarCategory{s("c"), s("Jugend"), 2}));
  EXPECT_EQ(categoryFromJson(s("c"), Json::parse(R"({"name":null,"order":null})")),
            (EventCalendarCategory{s("c"), QString(), 0}));

  // Two boards that differ in type, because an item without a board id is treated differently by
  // each.
  const EventCalendarBoard channel = boardOf("b1", EventCalendarTargetType::channel, kChannel);
  const EventCalendarBoard section = boardOf("b2", EventCalendarTargetType::section, s("s1"));
  struct Member {
    const char* json;
    bool inChannelBoard;
    bool inSectionBoard;
  };
  // An item with a missing or null board_id belongs to a channel's board but never to a section's,
  // since sections share the space and could not tell whose it is. The number 7 is not taken for a
  // missing id, so it belongs to neither.
  for (const Member& m : std::vector<Member>{{R"({})", true, false},
                                             {R"({"board_id":null})", true, false},
                                             {R"({"board_id":"b1"})", true, false},
                                             {R"({"board_id":"b2"})", false, true},
                                             {R"({"board_id":7})", false, false}}) {
    EXPECT_EQ(belongsToBoard(Json::parse(m.json), channel), m.inChannelBoard) << m.json;
    EXPECT_EQ(belongsToBoard(Json::parse(m.json), section), m.inSectionBoard) << m.json;
  }
  // A channel board keeps its items in the channel itself; a section is no room, so its items lie
  // in the space.
  EXPECT_EQ(dataRoomOf(channel, kSpace), kChannel);
  EXPECT_EQ(dataRoomOf(section, kSpace), kSpace);
}

TEST(EventCalendarRecords, BoardsAreReadByTheFrameworksRule) {
  struct Case {
    const char* what;
    const char* key;
    const char* json;
    std::optional<EventCalendarBoard> expected;
  };
  // The type is compared exactly: "section" makes a section, while "Section" or no type at all
  // makes a channel. A missing name means there is no board, yet a null name gives a board with an
  // empty name.
  const std::vector<Case> cases{
      {"section", "k", R"({"name":"Turniere","target_type":"section","target_id":"s1","order":2})",
       EventCalendarBoard{s("k"), s("Turniere"), EventCalendarTargetType::section, s("s1"), 2}},
      {"upper-case Section is a channel", "k", R"({"name":"T","target_type":"Section","target_id":"s1"})",
       EventCalendarBoard{s("k"), s("T"), EventCalendarTargetType::channel, s("s1"), 0}},
      {"null name is empty", "k", R"({"name":null})",
       EventCalendarBoard{s("k"), QString(), EventCalendarTargetType::channel, QString(), 0}},
      {"unnamed", "k", R"({"target_type":"section","target_id":"s1"})", std::nullopt},
      {"deleted", "k", R"({"name":"T","deleted":true})", std::nullopt},
      {"empty content", "k", R"({})", std::nullopt},
      {"empty key", "", R"({"name":"T"})", std::nullopt},
  };
  for (const Case& c : cases) {
    // Reading takes two steps: the framework's parser decides whether the entry is a board at all,
    // then the result is turned into the calendar's own type. A refusal by the first step has to
    // end as nullopt.
    const std::optional<SpaceBoard> read =
        parseSpaceBoard(SpaceBoardKind::eventCalendar, s(c.key), Json::parse(c.json), kNoon);
    const std::optional<EventCalendarBoard> board =
        read ? std::optional(EventCalendarBoard::fromSpaceBoard(*read)) : std::nullopt;
    EXPECT_EQ(board, c.expected) << c.what;
  }
}

// These helpers need no account, so the events are built by hand and the app language is switched
// directly.
TEST(EventCalendarScreens, MonthGroupsTimesAndExportDescriptions) {
  // The fields are filled by position, so a new or moved field in the type has to be followed
  // here. The empty braces leave the optional fields unset.
  EventCalendarEvent december{s("d"),
                              s("Weihnachtsfeier"),
                              QDateTime(QDate(2026, 12, 18), QTime(19, 0)),
                              QDateTime(QDate(2026, 12, 18), QTime(23, 0)),
                              {},
                              {},
                              {},
                              false};
  // The copies keep the end of 18 December 2026 although they start later. January still lands
  // under 2027, which shows that grouping goes by the start.
  EventCalendarEvent january = december;
  january.id = s("j");
  january.start = QDateTime(QDate(2027, 1, 9), QTime(0, 0));
  january.allDay = true;
  EventCalendarEvent later = december;
  later.id = s("d2");
  later.start = QDateTime(QDate(2026, 12, 30), QTime(10, 0));
  // The events come in order of their start. Both from December share one group and January opens
  // the next, so three events give two headings.
  const QList<EventCalendarMonthGroup> groups = monthGroupsOf({december, later, january}, s("de"));
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].heading, s("DEZEMBER 2026"));
  EXPECT_EQ(groups[0].events.size(), 2);
  EXPECT_EQ(groups[1].heading, s("JANUAR 2027"));
  // The heading follows the language code passed in: the same event gives JANUAR or JANUARY.
  EXPECT_EQ(monthGroupsOf({january}, s("en"))[0].heading, s("JANUARY 2027"));

  // The language is state of the whole process, so the test sets it before reading a text and puts
  // German back afterwards.
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(eventTimeText(december, s("de")), s("19:00 – 23:00"));
  EXPECT_EQ(eventTimeText(january, s("de")), s("Ganztägig"));
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(eventTimeText(january, s("en")), s("All day"));
  ui::setCurrentLanguage(ui::AppLanguage::german);

  struct Case {
    std::optional<QString> description;
    std::optional<QString> category;
    const char* expected;
  };
  // The category goes in brackets on a line of its own after the description. A description of
  // blanks counts as none, so "[Jugend]" then comes without a line break before it. With neither
  // there is nothing to write.
  for (const Case& c : std::vector<Case>{{s("Mit Eltern"), s("Jugend"), "Mit Eltern\n[Jugend]"},
                                         {s("   "), s("Jugend"), "[Jugend]"},
                                         {std::nullopt, std::nullopt, ""},
                                         {s("Nur Text"), std::nullopt, "Nur Text"}}) {
    EventCalendarEvent event = december;
    event.description = c.description;
    EXPECT_EQ(eventExportDescription(event, c.category), s(c.expected));
  }
  EXPECT_EQ(categoryExportText(3, s("Jugend")), s("3 Termine aus \"Jugend\" werden exportiert…"));
}

// Installs an account with one space and two channels and offers helpers that either go through
// the cache, as the app does, or put state straight into a room, as if it had come from the
// server. Tests choose between the two depending on whether the pending events should be involved.
class EventCalendarCacheTest : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base class has to run first because it provides the graph. The rooms enter the mirror
  // before their levels are set, and the cache is fetched once the rooms are ready.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    graph->roomMirror().replaceRooms({space, roomOf(kChannel), roomOf(kOther)});
    for (const QString& room : {kSpace, kChannel, kOther}) {
      // Level 50 equals the state_default written by the helper, so the own account may write
      // state in all three rooms until a test lowers it.
      levels(room, 50);
      noState(room, kEventCalendarEventType);
      noState(room, kEventCalendarCategoryType);
    }
    noState(kSpace, kEventCalendarConfigType);
    // Borrowed from the account's graph, not owned by the fixture. Once the account's plugins end,
    // it must be fetched anew.
    cache = &EventCalendarCache::of(*graph);
  }
  // Sets the own level in two places, the room's power_levels state and the room mirror, so that
  // code reading either one gets the same answer. A test that changed only one would describe a
  // room that contradicts itself.
  void levels(const QString& room, int own) {
    const std::string content =
        Json{{"users", {{kOwn.toStdString(), own}, {kMember.toStdString(), 0}}}, {"state_default", 50}}.dump();
    putState(room, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom mirrored = roomOf(room);
    // The mirrored room is built afresh from its id, so the mark of a space has to be set again,
    // or changing a level would turn the space into an ordinary room.
    mirrored.isSpace = room == kSpace;
    mirrored.ownPowerLevel = own;
    mirrored.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({mirrored});
  }
  // Creates the board through the cache, which writes its entry into the space. The target comes
  // before the type in the cache's call, the other way round than here.
  EventCalendarBoard board(const char* name, EventCalendarTargetType type, const QString& target) {
    return testing::runTask(cache->createBoard(kSpace, s(name), target, type));
  }
  // Puts an event into the room state directly, past the cache, so it never becomes pending. Its
  // end equals its start. An empty board id and a null category leave their keys out altogether,
  // and the sender decides whether the version counts.
  void event(const QString& room, const char* key, const QString& boardId, const char* title, const char* start,
             const char* category = nullptr, const QString& sender = kOwn) {
    Json content{{"title", title}, {"start_time", start}, {"end_time", start}};
    if (!boardId.isEmpty()) content["board_id"] = boardId.toStdString();
    if (category) content["category_id"] = category;
    putState(room, kEventCalendarEventType, s(key), content.dump().c_str(), sender);
  }
  // Reading has an effect: without a filter, the cache lets go of a pending event once it finds it
  // in the room state. Where this is called therefore matters in the test about pending events.
  QStringList titles(const EventCalendarBoard& board, const std::optional<QString>& filter = std::nullopt) {
    QStringList out;
    // The order of the titles is the order the cache returned, so comparing lists also checks the
    // sorting.
    for (const EventCalendarEvent& read : cache->eventsOfBoard(kSpace, board, filter)) out.append(read.title);
    return out;
  }
  // Creates an all-day event on 14 March 2026 through the cache, so it becomes pending and goes
  // through the writer. The empty times are fine because an all-day span ignores them. Returns the
  // new event's id.
  QString add(const EventCalendarBoard& board, const char* title, const char* category = nullptr) {
    NewEventCalendarEvent input;
    input.title = s(title);
    std::tie(input.start, input.end) = eventSpan(QDate(2026, 3, 14), true, {}, {});
    input.allDay = true;
    if (category) input.categoryId = s(category);
    return testing::runTask(cache->createEvent(kSpace, board, input));
  }
  // Reads the stored content past the cache. An entry emptied by a move comes back as an empty
  // object, not as nullopt.
  std::optional<Json> stored(const QString& room, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(room, type, key, kSpace);
  }
  EventCalendarCache* cache = nullptr;
};

// Covers the life of a board's entry in the space, apart from the items that name it.
TEST_F(EventCalendarCacheTest, BoardsAreCreatedInOrderAndDeletedWithTheirItemsKept) {
  const EventCalendarBoard tournaments = board("Turniere", EventCalendarTargetType::channel, kChannel);
  const EventCalendarBoard dates = board("Termine", EventCalendarTargetType::section, s("sport"));
  // The id is a lower-case base-36 part, an underscore and at least four hex digits. It is also
  // the state key, which is why dates.id finds the entry below.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-z]+_[0-9a-f]{4,}$")).match(tournaments.id).hasMatch());
  // The order is the number of boards that exist already: 0 for the first and 1 for the second,
  // even though their types differ.
  EXPECT_EQ(tournaments.order, 0);
  EXPECT_EQ(dates.order, 1);
  EXPECT_EQ(cache->loadBoards(kSpace), (QList<EventCalendarBoard>{tournaments, dates}));
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, kEventCalendarConfigType, dates.id)->dump(),
            R"({"name":"Termine","target_type":"section","target_id":"sport","order":1})");
  const QString kept = add(tournaments, "Hallenturnier");
  testing::runTask(cache->deleteBoard(kSpace, tournaments.id));
  // Deleting overwrites the entry with a mark instead of removing it. The reader skips marked
  // entries, so the board is gone from the list while its key still exists.
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, kEventCalendarConfigType, tournaments.id),
            Json({{"deleted", true}}));
  EXPECT_EQ(cache->loadBoards(kSpace), (QList<EventCalendarBoard>{dates}));
  EXPECT_TRUE(stored(kChannel, kEventCalendarEventType, kept)) << "the events stay where they are";
}

// Fills the channel and the space with events of several boards at once, since boards that share a
// room must be told apart by the board id alone.
TEST_F(EventCalendarCacheTest, MembershipSortingAndWhoseVersionsCount) {
  const EventCalendarBoard first = board("Eins", EventCalendarTargetType::channel, kChannel);
  const EventCalendarBoard second = board("Zwei", EventCalendarTargetType::channel, kChannel);
  const EventCalendarBoard sectionA = board("A", EventCalendarTargetType::section, s("s1"));
  const EventCalendarBoard sectionB = board("B", EventCalendarTargetType::section, s("s2"));
  // Without a board id this event shows on both channel boards, not just on one.
  event(kChannel, "ohne", {}, "Ohne Brett", "2026-05-01T10:00:00.000");
  event(kChannel, "e1", first.id, "Später", "2026-06-01T10:00:00.000", "c1");
  event(kChannel, "e2", first.id, "Früher", "2026-04-01T10:00:00.000", "c2");
  event(kChannel, "e3", second.id, "Nur Zwei", "2026-04-02T10:00:00.000");
  // Below level 50 in the channel: the version does not count.
  event(kChannel, "fremd", first.id, "Fremd", "2026-04-03T10:00:00.000", nullptr, kMember);
  // An empty object is what a removed event leaves behind; it must not appear as an event without
  // a title.
  putState(kChannel, kEventCalendarEventType, s("leer"), "{}");
  // The same missing board id, but in the space: no section board may claim it.
  event(kSpace, "ohneS", {}, "Ohne Brett im Space", "2026-05-01T10:00:00.000");
  event(kSpace, "a1", sectionA.id, "Nur A", "2026-05-02T10:00:00.000");
  event(kSpace, "b1", sectionB.id, "Nur B", "2026-05-03T10:00:00.000");
  // Sorted by start, not by key or order of writing: 1 April, 1 May, 1 June. The event from the
  // sender with level 0 would have stood on 3 April.
  EXPECT_EQ(titles(first), (QStringList{s("Früher"), s("Ohne Brett"), s("Später")}));
  EXPECT_EQ(titles(second), (QStringList{s("Nur Zwei"), s("Ohne Brett")}));
  EXPECT_EQ(titles(sectionA), (QStringList{s("Nur A")}));
  EXPECT_EQ(titles(sectionB), (QStringList{s("Nur B")}));
  EXPECT_EQ(titles(first, s("c1")), (QStringList{s("Später")}));
  // An event without a board counts on every channel board of its room: the first has its own two
  // and that one, which makes 3, and the second has one and the same one, which makes 2.
  const QHash<QString, qsizetype> counts = cache->eventCountsOf(kSpace, cache->loadBoards(kSpace));
  EXPECT_EQ(counts.value(first.id), 3);
  EXPECT_EQ(counts.value(second.id), 2);
  EXPECT_EQ(counts.value(sectionA.id), 1);

  // Written with the higher order first, so the expected names prove the sorting by order. The
  // category of another board and the one sent from level 0 must both stay out.
  putState(kChannel, kEventCalendarCategoryType, s("c2"), R"({"board_id":null,"name":"Zwei","order":1})");
  putState(kChannel, kEventCalendarCategoryType, s("c1"), R"({"name":"Eins","order":0})");
  putState(kChannel, kEventCalendarCategoryType, s("cx"), R"({"board_id":"anders","name":"X","order":0})");
  putState(kChannel, kEventCalendarCategoryType, s("cf"), R"({"name":"Fremd","order":0})", kMember);
  QStringList names;
  for (const EventCalendarCategory& category : cache->categoriesOfBoard(kSpace, first)) names.append(category.name);
  EXPECT_EQ(names, (QStringList{s("Eins"), s("Zwei")}));
  EXPECT_TRUE(cache->canEdit(kSpace, first));
  // Lowers the level in the channel only. The right to edit is taken from the room that holds the
  // board's items, so the channel board locks while the section board in the space stays open.
  levels(kChannel, 0);
  EXPECT_FALSE(cache->canEdit(kSpace, first));
  EXPECT_TRUE(cache->canEdit(kSpace, sectionA));
}

// Follows events between being written and being seen. A pending entry leaves when an unfiltered
// reading finds the event stored, when the write fails, or when a refusal arrives later.
TEST_F(EventCalendarCacheTest, PendingEventsShowAtOnceStayUnderAHidingFilterAndGoWhenSeenOrRefused) {
  const EventCalendarBoard tournaments = board("Turniere", EventCalendarTargetType::channel, kChannel);
  const QString first = add(tournaments, "Hallenturnier", "jugend");
  // The shape of a random UUID: the third group starts with 4 for the version, and the fourth with
  // 8, 9, a or b for the variant.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                  .match(first)
                  .hasMatch());
  const Json written = *stored(kChannel, kEventCalendarEventType, first);
  EXPECT_EQ(written.at("start_time"), "2026-03-14T00:00:00.000");
  EXPECT_EQ(written.at("end_time"), "2026-03-14T23:59:00.000");
  EXPECT_EQ(written.at("created_by"), kOwn.toStdString());
  EXPECT_TRUE(QString::fromStdString(written.at("created_at").get<std::string>()).endsWith(QLatin1Char('Z')));
  // The event carries the category "jugend", so this filter hides it. A reading that does not show
  // the event must not count as having seen it, or it could vanish before the stored version is
  // there.
  EXPECT_EQ(titles(tournaments, s("anders")), QStringList{}) << "a hiding filter keeps it pending";
  EXPECT_EQ(cache->pendingEvents().size(), 1);
  EXPECT_EQ(titles(tournaments), (QStringList{s("Hallenturnier")}));
  EXPECT_TRUE(cache->pendingEvents().isEmpty()) << "seen without a filter";

  // Writes the test holds: the event shows from its pending entry alone.
  QStringList rings;
  bool refuse = false;
  // Stands in for the real write and stores nothing, so a success leaves the event without any
  // state. Both locals are captured by reference: setting refuse later changes what the next write
  // does.
  cache->setWriteItem([&](QString, QString, QString, Json, QString ring) -> QCoro::Task<void> {
    rings.append(ring);
    if (refuse) throw backend::UserMessageError(s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
    co_return;
  });
  const QString held = add(tournaments, "Jugendcup");
  // The stored event and the pending one are merged into one list, although only the first exists
  // in the room.
  EXPECT_EQ(titles(tournaments), (QStringList{s("Hallenturnier"), s("Jugendcup")}));
  // The key joins room and event id with a colon, so equal ids in two rooms remain two entries.
  EXPECT_TRUE(cache->pendingEvents().contains(kChannel + s(":") + held));
  refuse = true;
  // Start and end stay unset, as only the refusal by the writer matters here.
  NewEventCalendarEvent refused;
  refused.title = s("Abgelehnt");
  EXPECT_EQ(failureOf(cache->createEvent(kSpace, tournaments, refused)),
            "Dieser geschützte Bereich ist gerade zu — bitte erst entsperren");
  // The event is pending while its write runs and is taken back when that throws. The one left is
  // the held event, so the clean-up must hit its own entry only.
  EXPECT_EQ(cache->pendingEvents().size(), 1) << "the refused one goes";
  EXPECT_FALSE(titles(tournaments).contains(s("Abgelehnt")));
  EXPECT_EQ(failureOf(cache->createCategory(kSpace, tournaments, s("Jugend"), 0)),
            "Dieser geschützte Bereich ist gerade zu — bitte erst entsperren");
  // One entry for each write since the writer was replaced: the held event, the refused one and
  // the category. The last argument is the space each time, although the items belong in the
  // channel.
  EXPECT_EQ(rings, (QStringList{kSpace, kSpace, kSpace}));
  // The held one the server refuses later: only a refusal of that event in its room takes it from
  // the pending events, and the next reading lists it no more.
  struct Refusal {
    const char* name;
    QString room;
    QString type;
    bool stays;
  };
  // The two refusals that must change nothing come first, since after the last one the event is
  // gone and nothing could be told from it.
  const QList<Refusal> refusals{{"a category under the same id", kChannel, kEventCalendarCategoryType, true},
                                {"the same id in another room", kSpace, kEventCalendarEventType, true},
                                {"the event itself", kChannel, kEventCalendarEventType, false}};
  for (const Refusal& r : refusals) {
    // Emits the signal directly, in place of a refusal that arrives long after the write had
    // seemed to succeed.
    emit graph->roomStateAccess().writeRefused(r.room, r.type, held);
    EXPECT_EQ(cache->pendingEvents().contains(kChannel + s(":") + held), r.stays) << r.name;
    EXPECT_EQ(titles(tournaments).contains(s("Jugendcup")), r.stays) << r.name;
  }
  // The next account's cache starts empty.
  plugins::endAccountPlugins(*graph);
  EXPECT_TRUE(EventCalendarCache::of(*graph).pendingEvents().isEmpty());
}

// Walks one board through four places in a row, so each step starts from the state the one before
// it left.
TEST_F(EventCalendarCacheTest, MovesCarryEventsThenCategoriesAndContinueAfterAFailure) {
  const EventCalendarBoard tournaments = board("Turniere", EventCalendarTargetType::channel, kChannel);
  // An event without a board id. It belongs to the board only by lying in the channel, so a move
  // out of there has to give it an id.
  event(kChannel, "alt", {}, "Altes Turnier", "2026-05-01T10:00:00.000");
  const QString cup = add(tournaments, "Hallenturnier");
  testing::runTask(cache->createCategory(kSpace, tournaments, s("Jugend"), 0));
  struct Write {
    QString room;
    QString type;
    QString key;
  };
  std::vector<Write> writes;
  int failAt = 0;
  // Notes every attempt before it may fail, then does the real write, so the moved items can be
  // read back. failAt counts from 1; as the list is never empty at the comparison, 0 means that
  // nothing fails.
  cache->setWriteItem([&](QString room, QString type, QString key, Json content, QString ring) -> QCoro::Task<void> {
    writes.push_back({room, type, key});
    if (static_cast<int>(writes.size()) == failAt) throw backend::UserMessageError(s("Netz weg"));
    co_await graph->roomStateAccess().writeState(room, type, key, content, ring);
  });
  // The same place, a board that is gone.
  EXPECT_EQ(testing::runTask(cache->moveBoard(kSpace, tournaments.id, EventCalendarTargetType::channel, kChannel)),
            plugins::MoveCounts{});
  // A move to where the board already is must not touch the items: writing and then emptying them
  // in the same room would lose them.
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(failureOf(cache->moveBoard(kSpace, s("weg"), EventCalendarTargetType::section, s("s1"))),
            "Kalender nicht gefunden");
  // Channel to section: events first, then the category, each with its board id; the channel holds {}.
  EXPECT_EQ(testing::runTask(cache->moveBoard(kSpace, tournaments.id, EventCalendarTargetType::section, s("sport"))),
            (plugins::MoveCounts{3, 0, 0}));
  // Three items moved, two events and a category, with two writes each: the copy in the new room
  // and the emptied old entry. The assertion also guards the index below.
  ASSERT_GE(writes.size(), 6u);
  EXPECT_EQ(writes[0].type, kEventCalendarEventType);
  // The first write goes to the space, so the copy exists before the original is emptied. The
  // other way round, a failure in between would lose the event.
  EXPECT_EQ(writes[0].room, kSpace);
  EXPECT_EQ(writes.back().type, kEventCalendarCategoryType);
  EXPECT_EQ(stored(kChannel, kEventCalendarEventType, s("alt")), Json::object());
  EXPECT_EQ(stored(kChannel, kEventCalendarEventType, cup), Json::object());
  // Without this id the event would belong to no board in the space.
  EXPECT_EQ(stored(kSpace, kEventCalendarEventType, s("alt"))->at("board_id"), tournaments.id.toStdString());
  const EventCalendarBoard moved = *cache->findBoard(kSpace, tournaments.id);
  EXPECT_EQ(moved.targetType, EventCalendarTargetType::section);
  EXPECT_EQ(moved.targetId, s("sport"));
  // The event of 14 March comes before the one of 1 May. Both are found through the board id now.
  EXPECT_EQ(titles(moved), (QStringList{s("Hallenturnier"), s("Altes Turnier")}));
  EXPECT_EQ(cache->categoriesOfBoard(kSpace, moved).size(), 1);
  // Section to section: only the entry changes.
  writes.clear();
  // Both sections keep their items in the space and the items name the board, not the section, so
  // there is nothing to carry.
  testing::runTask(cache->moveBoard(kSpace, tournaments.id, EventCalendarTargetType::section, s("halle")));
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(cache->findBoard(kSpace, tournaments.id)->targetId, s("halle"));
  // Back to a channel with the first write failing: the entry stays, a second attempt continues.
  failAt = 1;
  // Of three items the message counts two: one event fails, the other still moves, and the
  // category is not tried after that. The board's entry changes only once everything has arrived,
  // so the board keeps pointing to its old place.
  EXPECT_EQ(failureOf(cache->moveBoard(kSpace, tournaments.id, EventCalendarTargetType::channel, kOther)),
            "Umzug unvollständig (1 verschoben, 0 schon da, 1 fehlgeschlagen) — Kalender bleibt, wo er ist. Erneut "
            "versuchen setzt fort.");
  EXPECT_EQ(cache->findBoard(kSpace, tournaments.id)->targetId, s("halle"));
  failAt = 0;
  // Two are left: the event that failed and the category. The one moved earlier is already empty
  // at the source and is not counted again.
  EXPECT_EQ(testing::runTask(cache->moveBoard(kSpace, tournaments.id, EventCalendarTargetType::channel, kOther)),
            (plugins::MoveCounts{2, 0, 0}));
  const EventCalendarBoard back = *cache->findBoard(kSpace, tournaments.id);
  EXPECT_EQ(back.targetId, kOther);
  EXPECT_EQ(titles(back), (QStringList{s("Hallenturnier"), s("Altes Turnier")}));
  EXPECT_EQ(cache->categoriesOfBoard(kSpace, back).size(), 1);
}

// The screens' controllers over the installed account, a clock the test moves and an opener
// that keeps the files it is handed.
class EventCalendarScreensTest : public EventCalendarCacheTest {
 protected:
  // The clock, the export road and the snack bar are all reached through global hooks, so they are
  // in place before a test builds its first controller.
  void SetUp() override {
    EventCalendarCacheTest::SetUp();
    // The first function tells the time and the second parks a delayed call under its due time.
    // Nothing runs by itself; a test has to move the clock.
    clock = std::make_unique<backend::Clock>(
        [this] { return now; },
        [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
          later.emplace(now.addMSecs(delay.count()), Later{QPointer<QObject>(context), std::move(action)});
        });
    setEventCalendarClockForTests(clock.get());
    ASSERT_TRUE(folder.isValid());
    IcsExportRoad road;
    road.folder = folder.path();
    // Reads the file during the call and keeps its text, so the tests do not depend on what
    // becomes of the file afterwards. A file that cannot be read is reported as not opened and
    // adds nothing to the list.
    road.opener = [this](const QUrl& file) {
      QFile handed(file.toLocalFile());
      if (!handed.open(QIODevice::ReadOnly)) return shared::OpenOutcome::NothingOpened;
      opened.append(QString::fromUtf8(handed.readAll()));
      return shared::OpenOutcome::Opened;
    };
    setEventCalendarExportRoadForTests(road);
    // Keeps every text shown, in order. The check leaves out changes that do not show the bar.
    QObject::connect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, &ui::SnackBarHost::instance(), [this] {
      if (ui::SnackBarHost::instance().showing()) snacks.append(ui::SnackBarHost::instance().text());
    });
  }
  // The snack bar host outlives the fixture and its connection captures this, so it must be cut.
  // The clock hook is cleared while the clock still exists, and the base class goes last.
  void TearDown() override {
    QObject::disconnect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, nullptr, nullptr);
    setEventCalendarExportRoadForTests(std::nullopt);
    setEventCalendarClockForTests(nullptr);
    EventCalendarCacheTest::TearDown();
  }
  // Fires the delayed calls due by the time given.
  void moveTo(const QDateTime& time) {
    // The time jumps to its goal before anything runs. A call scheduled by one that fires here is
    // dated from that goal: after a jump of 2000 ms, a further delay of 500 is due at 2500 and
    // waits for the next move.
    now = time;
    while (!later.empty() && later.begin()->first <= now) {
      // Copied and erased before it runs, because the action may add to the map itself.
      Later due = later.begin()->second;
      later.erase(later.begin());
      // The pointer turns null when its object is destroyed, so a call whose screen is gone is
      // dropped.
      if (due.context) due.action();
    }
  }
  // Sets the three properties in the order the tests rely on; afterwards the rows can be read
  // without a further call.
  void open(EventCalendarBoardController& screen, const EventCalendarBoard& board) {
    screen.setSpaceId(kSpace);
    screen.setBoardId(board.id);
    screen.setBoardName(board.name);
  }
  // Rows mix month headings and events, told apart by their kind. Values are read as text, so a
  // bool comes as "true" or "false" and a missing value as the empty string.
  QStringList column(EventCalendarBoardController& screen, const char* role, const char* kind = "event") {
    QStringList out;
    for (const QVariantMap& row : screen.rows()->rows()) {
      if (row.value(s("kind")).toString() == s(kind)) out.append(row.value(s(role)).toString());
    }
    return out;
  }
  // A delayed call with the object it depends on, held weakly so that parking the call does not
  // keep the screen alive.
  struct Later {
    QPointer<QObject> context;
    std::function<void()> action;
  };
  // Close to the end of the year, so events a few days away fall into another month and another
  // year.
  QDateTime now = QDateTime(QDate(2026, 12, 20), QTime(12, 0));
  // Sorted by due time, so the earliest call is always at the front; two calls due at the same
  // moment can both be kept.
  std::multimap<QDateTime, Later> later;
  std::unique_ptr<backend::Clock> clock;
  QTemporaryDir folder;
  QStringList opened;
  QStringList snacks;
};

// Drives the controller through its tasks, each run to the end, so the rows can be checked
// straight after.
TEST_F(EventCalendarScreensTest, TheListNamesPlacesCountsAndRights) {
  const EventCalendarBoard tournaments = board("Turniere", EventCalendarTargetType::channel, kChannel);
  // This channel is in none of the fixture's rooms, so there is no name to look up.
  const EventCalendarBoard lost = board("Verloren", EventCalendarTargetType::channel, s("!weg:example.org"));
  event(kChannel, "e1", tournaments.id, "A", "2026-05-01T10:00:00.000");
  event(kChannel, "e2", tournaments.id, "B", "2026-05-02T10:00:00.000");
  event(kChannel, "e3", {}, "C", "2026-05-03T10:00:00.000");
  EventCalendarBoardListController list;
  list.setSpaceId(kSpace);
  testing::runTask(list.reloadState());
  EXPECT_FALSE(list.loading());
  EXPECT_TRUE(list.mayManage());
  ASSERT_EQ(list.boards()->rows().size(), 2);
  const QString channelName = list.boards()->rows()[0].value(s("subtitle")).toString();
  EXPECT_TRUE(channelName.startsWith(s("Channel: "))) << channelName.toStdString();
  // Three events: two name this board and the third has no board id, which makes it count for the
  // channel's board too.
  EXPECT_TRUE(channelName.endsWith(s("  ·  3"))) << channelName.toStdString();
  EXPECT_EQ(list.boards()->rows()[1].value(s("subtitle")).toString(), s("Channel: !weg:example.org"))
      << "a removed channel shows its id and no count without events";
  EXPECT_FALSE(list.canCreate(s("   "), kChannel));
  EXPECT_FALSE(list.canCreate(s("Neu"), QString()));
  EXPECT_TRUE(list.canCreate(s("Neu"), kChannel));
  // The flag chooses a section, so "sport" is taken for a section's id and not for a room.
  EXPECT_TRUE(testing::runTask(list.runCreate(s("Sport"), true, s("sport"))));
  EXPECT_EQ(list.boards()->rows().size(), 3);
  EXPECT_EQ(list.boards()->rows()[2].value(s("subtitle")).toString(), s("Bereich: sport"));
  testing::runTask(list.runDelete(lost.id));
  EXPECT_EQ(list.boards()->rows().size(), 2);
  // The flag false...
  testing::runTask(list.runMove(tournaments.id, false, s("sport"), s("Sport")));
  EXPECT_EQ(snacks.last(), s("Verschoben nach Sport"));
  EXPECT_EQ(cache->findBoard(kSpace, tournaments.id)->targetType, EventCalendarTargetType::section);
  // The cache's error for an unknown id reaches the user as a snack bar instead of leaving the
  // task as an exception.
  testing::runTask(list.runMove(s("weg"), false, s("sport"), s("Sport")));
  EXPECT_EQ(snacks.last(), s("Kalender nicht gefunden"));
  // Managing boards depends on the level in the space, where their entries lie. The controller
  // takes the change over with the next reload.
  levels(kSpace, 0);
  testing::runTask(list.reloadState());
  EXPECT_FALSE(list.mayManage());
}

// The clock stands at 20 December 2026, 12:00, which decides which of the three events is past.
TEST_F(EventCalendarScreensTest, TheBoardGroupsByMonthDimsThePastAndFiltersByChips) {
  const EventCalendarBoard tournaments = board("Turniere", EventCalendarTargetType::channel, kChannel);
  putState(kChannel, kEventCalendarCategoryType, s("jugend"),
           (s(R"({"board_id":")") + tournaments.id + s(R"(","name":"Jugend","order":0})")).toUtf8().constData());
  putState(kChannel, kEventCalendarCategoryType, s("feste"),
           (s(R"({"board_id":")") + tournaments.id + s(R"(","name":"Feste","order":1})")).toUtf8().constData());
  event(kChannel, "past", tournaments.id, "Vorbei", "2026-12-19T10:00:00.000", "jugend");
  event(kChannel, "jan", tournaments.id, "Neujahr", "2027-01-02T10:00:00.000", "feste");
  // Began at 11:00 and ends at 13:00, so at 12:00 it is still running. Past is judged by the end;
  // by the start, this event would be dimmed.
  Json running{{"board_id", tournaments.id.toStdString()},
               {"title", "Läuft"},
               {"start_time", "2026-12-20T11:00:00.000"},
               {"end_time", "2026-12-20T13:00:00.000"},
               {"category_id", "unbekannt"}};
  putState(kChannel, kEventCalendarEventType, s("now"), running.dump().c_str());
  EventCalendarBoardController screen;
  open(screen, tournaments);
  ASSERT_TRUE(screen.found());
  EXPECT_TRUE(screen.canEdit());
  EXPECT_EQ(column(screen, "heading", "month"), (QStringList{s("DEZEMBER 2026"), s("JANUAR 2027")}));
  EXPECT_EQ(column(screen, "title"), (QStringList{s("Vorbei"), s("Läuft"), s("Neujahr")}));
  EXPECT_EQ(column(screen, "past"), (QStringList{s("true"), s("false"), s("false")}));
  EXPECT_EQ(column(screen, "time")[1], s("11:00 – 13:00"));
  EXPECT_EQ(column(screen, "category"), (QStringList{s("Jugend"), QString(), s("Feste")}))
      << "an unknown category shows no label";
  QStringList chips;
  for (const QVariant& chip : screen.chips()) chips.append(chip.toMap().value(s("name")).toString());
  EXPECT_EQ(chips, (QStringList{s("Alle"), s("Jugend"), s("Feste")}));
  // The chip carries the category's id, not its name.
  screen.tapChip(s("jugend"));
  EXPECT_TRUE(screen.filtered());
  EXPECT_EQ(column(screen, "title"), (QStringList{s("Vorbei")}));
  screen.tapChip(s("jugend"));
  EXPECT_FALSE(screen.filtered()) << "the same chip again clears the filter";
  screen.tapChip(s("feste"));
  // The empty id belongs to the chip for all categories.
  screen.tapChip(QString());
  EXPECT_FALSE(screen.filtered()) << "Alle clears it";

  // The export of one event: its category in brackets, its place.
  screen.exportEvent(s("past"));
  ASSERT_EQ(opened.size(), 1);
  // The event has no description of its own, so the bracketed category stands alone in the line.
  EXPECT_TRUE(opened[0].contains(s("DESCRIPTION:[Jugend]\r\n")));
  EXPECT_TRUE(opened[0].contains(s("UID:diz-past\r\n")));
  screen.exportEvent(s("now"));
  EXPECT_FALSE(opened[1].contains(s("DESCRIPTION"))) << "no category found, no line";

  // Without the right to edit: no writes from this screen.
  levels(kChannel, 0);
  screen.reload();
  EXPECT_FALSE(screen.canEdit());
  screen.deleteEvent(s("past"));
  EXPECT_TRUE(stored(kChannel, kEventCalendarEventType, s("past")).has_value());
}

// Checks the pace of the export on the test's clock, then what happens to the rest when the screen
// goes away.
TEST_F(EventCalendarScreensTest, ACategoryExportHandsOneFileEveryHalfSecondAndStopsWithTheScreen) {
  const EventCalendarBoard tournaments = board("Turniere", EventCalendarTargetType::channel, kChannel);
  putState(kChannel, kEventCalendarCategoryType, s("jugend"),
           (s(R"({"board_id":")") + tournaments.id + s(R"(","name":"Jugend","order":0})")).toUtf8().constData());
  event(kChannel, "a", tournaments.id, "Erstes", "2027-01-02T10:00:00.000", "jugend");
  event(kChannel, "b", tournaments.id, "Zweites", "2027-01-03T10:00:00.000", "jugend");
  event(kChannel, "c", tournaments.id, "Drittes", "2027-01-04T10:00:00.000", "jugend");
  // Has no category, so it is not among the three that are exported.
  event(kChannel, "d", tournaments.id, "Anderes", "2027-01-05T10:00:00.000");
  // Kept because moving the clock overwrites the current time, while the steps below count from
  // the beginning.
  const QDateTime start = now;
  {
    // Lives in a block of its own, so that it is destroyed with the third file still waiting.
    EventCalendarBoardController screen;
    open(screen, tournaments);
    screen.tapChip(s("jugend"));
    screen.exportCategory();
    EXPECT_EQ(snacks.last(), s("3 Termine aus \"Jugend\" werden exportiert…"));
    ASSERT_EQ(opened.size(), 1) << "the first at once";
    // One millisecond before the second file is due, so a shorter interval would show here.
    moveTo(start.addMSecs(499));
    EXPECT_EQ(opened.size(), 1);
    moveTo(start.addMSecs(500));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].contains(s("SUMMARY:Zweites")));
  }
  // Well past the moment the third file would have been due. Its call finds no screen any more and
  // is dropped.
  moveTo(start.addMSecs(2000));
  EXPECT_EQ(opened.size(), 2) << "the screen closed: the rest is not handed on";

  // A filter whose category has no events: nothing.
  EventCalendarBoardController empty;
  open(empty, tournaments);
  putState(kChannel, kEventCalendarCategoryType, s("leer"),
           (s(R"({"board_id":")") + tournaments.id + s(R"(","name":"Leer","order":1})")).toUtf8().constData());
  // The category was written after the screen had opened, so its chip needs a reload.
  empty.reload();
  empty.tapChip(s("leer"));
  EXPECT_EQ(empty.eventCount(), 0);
  empty.exportCategory();
  // Still the two files from the first screen.
  EXPECT_EQ(opened.size(), 2);
}

TEST_F(EventCalendarScreensTest, TheDialogsRulesAndARefusedEventDisappearsWithItsError) {
  const EventCalendarBoard tournaments = board("Turniere", EventCalendarTargetType::channel, kChannel);
  EventCalendarBoardController screen;
  open(screen, tournaments);
  // The days are counted from the clock's 20 December 2026: 30 days back is 20 November. 730 days
  // ahead is 19 December 2028 and not the 20th, because 2028 has a leap day.
  EXPECT_EQ(screen.firstDay(), s("2026-11-20"));
  EXPECT_EQ(screen.lastDay(), s("2028-12-19"));
  EXPECT_EQ(screen.today(), s("2026-12-20"));
  EXPECT_EQ(screen.dayText(s("2026-03-14")), s("14. März 2026"));
  // A blank title or name saves nothing.
  EXPECT_FALSE(testing::runTask(
      screen.runSaveEvent(s("   "), QDate(2026, 3, 14), false, QTime(10, 0), QTime(12, 0), {}, {}, {})));
  EXPECT_FALSE(testing::runTask(screen.runSaveCategory(s("  "))));
  EXPECT_EQ(screen.eventCount(), 0);
  // Without a category there are no chips at all, not even the one for all.
  EXPECT_TRUE(screen.chips().isEmpty());
  // A category with blanks around it, its order the count before it.
  EXPECT_TRUE(testing::runTask(screen.runSaveCategory(s("  Jugend "))));
  EXPECT_TRUE(testing::runTask(screen.runSaveCategory(s("Feste"))));
  const QList<EventCalendarCategory> categories = cache->categoriesOfBoard(kSpace, tournaments);
  ASSERT_EQ(categories.size(), 2);
  EXPECT_EQ(categories[0].name, s("Jugend"));
  // One category existed when this was saved, so its order is 1.
  EXPECT_EQ(categories[1].order, 1);
  // All day ignores the tiles; an end before the start is kept.
  EXPECT_TRUE(testing::runTask(screen.runSaveEvent(s(" Hallenturnier "), QDate(2026, 3, 14), true, QTime(14, 0),
                                                   QTime(9, 0), categories[0].id, s(" Sporthalle "), s("  "))));
  EXPECT_TRUE(testing::runTask(
      screen.runSaveEvent(s("Training"), QDate(2026, 3, 15), false, QTime(14, 0), QTime(9, 0), {}, {}, {})));
  QHash<QString, Json> byTitle;
  // Reads the room state and not the cache, so this checks what was really written. The titles
  // serve as keys, which also proves that the blanks around "Hallenturnier" were cut off.
  for (const Json& content : graph->roomStateAccess().readStates(kChannel, kEventCalendarEventType, kSpace)) {
    byTitle.insert(QString::fromStdString(content.at("title").get<std::string>()), content);
  }
  ASSERT_TRUE(byTitle.contains(s("Hallenturnier")));
  EXPECT_EQ(byTitle[s("Hallenturnier")].at("start_time"), "2026-03-14T00:00:00.000");
  EXPECT_EQ(byTitle[s("Hallenturnier")].at("end_time"), "2026-03-14T23:59:00.000");
  EXPECT_EQ(byTitle[s("Hallenturnier")].at("location"), "Sporthalle");
  // The description was two blanks, which is written as null and not as an empty text.
  EXPECT_EQ(byTitle[s("Hallenturnier")].at("description"), nullptr);
  EXPECT_EQ(byTitle[s("Training")].at("start_time"), "2026-03-15T14:00:00.000");
  // The end lies five hours before the start on the same day; it is written as chosen, neither
  // swapped nor moved to the next day.
  EXPECT_EQ(byTitle[s("Training")].at("end_time"), "2026-03-15T09:00:00.000");
  EXPECT_EQ(byTitle[s("Training")].at("category_id"), nullptr);
  EXPECT_EQ(column(screen, "title"), (QStringList{s("Hallenturnier"), s("Training")}));

  // A refused write: the error shows and the event does not stay listed.
  cache->setWriteItem([](QString, QString, QString, Json, QString) -> QCoro::Task<void> {
    throw backend::UserMessageError(s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
    // Never reached, but it makes the lambda a coroutine, so the error lands in the task and
    // surfaces where that is awaited.
    co_return;
  });
  EXPECT_FALSE(testing::runTask(
      screen.runSaveEvent(s("Abgelehnt"), QDate(2026, 3, 16), false, QTime(10, 0), QTime(12, 0), {}, {}, {})));
  EXPECT_EQ(snacks.last(), s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
  EXPECT_FALSE(column(screen, "title").contains(s("Abgelehnt")));
  // Categories go through the same writer, so the refusal reaches this dialog in the same way.
  EXPECT_FALSE(testing::runTask(screen.runSaveCategory(s("Abgelehnt"))));
  EXPECT_EQ(snacks.last(), s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
  // Deleting is a write as well, so it is refused too, and both events have to stay listed.
  EXPECT_FALSE(testing::runTask(screen.runDeleteEvent(column(screen, "key").first())));
  EXPECT_EQ(screen.eventCount(), 2) << "a failed deletion keeps the event";
}

}  // namespace
}  // namespace diz::plugins::calendar::event_calendar_test
