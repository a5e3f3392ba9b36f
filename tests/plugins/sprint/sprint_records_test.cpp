// The sprint records without a room: the item and sprint readers with their legacy rules, the
// written forms byte for byte, the backlog and sprint orders, the planned hours, the done column
// of the card link and the editor's field texts.

#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_service.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace diz::sprint::records_test {
namespace {

using plugins::RecordTime;

// Reads the literal as UTF-8, so umlauts such as in "Früh" survive the way into a QString.
QString s(const char* text) { return QString::fromUtf8(text); }

// 2026-01-01T00:00:00Z in microseconds. The readers take it as the creation time of entries that
// have none they can read, so the expected values don't depend on the clock.
const RecordTime kNow = RecordTime::fromMicrosUtc(1767225600000000);

// The id is not part of the JSON, it is handed in beside it. Throws SprintFormatError if a field
// has the wrong type, which WrongTypesFail relies on.
SprintItem item(const char* json) { return SprintItem::fromJson(s("item_1"), Json::parse(json), kNow); }

// One JSON content and what the reader makes of it. The JSON holds minutes while the expected
// values are hours, so 90 is expected as 1.5.
struct ReaderCase {
  const char* name;
  const char* content;
  QList<SprintAllocation> allocations;
  double estimate;
  // -1.0 means that no remaining time was set, which differs from 0.0, nothing left to do.
  double remaining;
};

// Empty because the cases need no shared set-up; GetParam() hands each one over.
class ItemReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ItemReader, ReadsSharesAndHours) {
  const ReaderCase& c = GetParam();
  const SprintItem read = item(c.content);
  EXPECT_EQ(read.allocations, c.allocations);
  EXPECT_DOUBLE_EQ(read.estimatedHours, c.estimate);
  EXPECT_DOUBLE_EQ(read.remainingHours, c.remaining);
}

// A present "allocations" list decides even when it is empty, and "sprint_id" counts only without
// it, giving one share of 0 hours. Minutes win over the older hours: 90 minutes beside 4 hours
// read as 1.5. An unset remaining time is stored as -60, and -60 / 60 gives the -1.0 that also
// stands for a missing key. The last argument turns each case name into the test name, so names
// must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemReader,
    ::testing::Values(
        ReaderCase{"EmptyListWinsOverTheOldKey", R"({"allocations": [], "sprint_id": "s1"})", {}, 0.0, -1.0},
        ReaderCase{"OldKeyWithoutList", R"({"sprint_id": "s1"})", {{s("s1"), 0.0}}, 0.0, -1.0},
        ReaderCase{"EmptySprintDropped",
                   R"({"allocations": [{"sprint_id": "", "minutes": 30}, {"sprint_id": "s2", "minutes": 90}]})",
                   {{s("s2"), 1.5}},
                   0.0,
                   -1.0},
        ReaderCase{
            "OlderHoursOfAShare", R"({"allocations": [{"sprint_id": "s3", "hours": 2}]})", {{s("s3"), 2.0}}, 0.0, -1.0},
        ReaderCase{"MinutesBeforeHours", R"({"estimated_minutes": 90, "estimated_hours": 4})", {}, 1.5, -1.0},
        ReaderCase{"OnlyHours", R"({"estimated_hours": 4})", {}, 4.0, -1.0},
        ReaderCase{"RemainingUnsetWrittenAsMinus60", R"({"remaining_minutes": -60})", {}, 0.0, -1.0},
        ReaderCase{"RemainingQuarter", R"({"remaining_minutes": 15})", {}, 0.0, 0.25}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(SprintItemRecord, DefaultsAndFallbacks) {
  const SprintItem read = item(R"({"priority": "urgent", "status": "blocked", "created_at": "kaputt"})");
  EXPECT_EQ(read.priority, SprintPriority::none);
  EXPECT_EQ(read.status, SprintItemStatus::todo);
  EXPECT_EQ(read.createdAt, kNow);
  EXPECT_EQ(read.planning(), kLegacyPlanningId);
  // The counterpart to the fallbacks: a known word is taken as it stands.
  EXPECT_EQ(item(R"({"priority": "high", "status": "doing"})").priority, SprintPriority::high);
}

// Unlike an unknown word, a wrong JSON type makes the whole item fail instead of giving a default.
// That includes a fraction where whole points are expected and a share that is a number instead of
// an object.
TEST(SprintItemRecord, WrongTypesFail) {
  for (const char* content : {R"({"title": 3})", R"({"points": 1.5})", R"({"deleted": "ja"})",
                              R"({"allocations": [3]})", R"({"planning_id": false})"}) {
    // The content is streamed into the message because the loop would otherwise not tell which of
    // the texts failed to throw.
    EXPECT_THROW(item(content), SprintFormatError) << content;
  }
}

// Compares the dumped text, so the order of the keys and the form of each number count as well as
// the values. A key added, renamed or moved in toJson() fails here.
TEST(SprintItemRecord, WritesFifteenKeysInOrder) {
  SprintItem written;
  written.id = s("item_1");
  written.title = s("Flyer");
  written.points = 3;
  written.priority = SprintPriority::medium;
  // The first share is also written under the old "sprint_id" key, so "s1" appears twice in the
  // text. The share of 0 hours is kept, with 0 minutes.
  written.allocations = {{s("s1"), 1.5}, {s("s2"), 0.0}};
  written.assignee = s("@bea:x");
  // Hours are written as whole minutes: 0.25 becomes 15. The remaining time is left at its default
  // here and therefore comes out as -60.
  written.estimatedHours = 0.25;
  written.status = SprintItemStatus::doing;
  written.createdBy = s("@anna:x");
  // The microseconds must survive: the time is written with six digits, ".123456Z". A time on a
  // whole millisecond gets three, as the sprint test below shows.
  written.createdAt = RecordTime::fromMicrosUtc(1767225600123456);
  written.kanbanCardId = s("card_1");
  written.planningId = s("p1");
  EXPECT_EQ(written.toJson().dump(),
            R"({"title":"Flyer","description":"","points":3,"priority":"medium",)"
            R"("allocations":[{"sprint_id":"s1","minutes":90},{"sprint_id":"s2","minutes":0}],"sprint_id":"s1",)"
            R"("assignee":"@bea:x","estimated_minutes":15,"remaining_minutes":-60,"status":"doing",)"
            R"("created_by":"@anna:x","created_at":"2026-01-01T00:00:00.123456Z","deleted":false,)"
            R"("kanban_card_id":"card_1","planning_id":"p1"})");
  // Without shares the old key is still written, but as an empty text, and the list is written
  // empty.
  written.allocations.clear();
  // Half a minute, to show the rounding: 1/120 hour is 0.5 minutes and is written as 1.
  written.estimatedHours = 1.0 / 120.0;
  const Json again = written.toJson();
  EXPECT_EQ(again.at("sprint_id"), "");
  EXPECT_EQ(again.at("estimated_minutes"), 1);
  // Reading back gives 1/60 hour, not the 1/120 that was set, so estimates keep whole minutes
  // only. The empty "sprint_id" must not turn into a share, and -60 must come back as exactly
  // -1.0.
  const SprintItem back = SprintItem::fromJson(written.id, again, kNow);
  EXPECT_DOUBLE_EQ(back.estimatedHours, 1.0 / 60.0);
  EXPECT_EQ(back.createdAt, written.createdAt);
  EXPECT_EQ(back.remainingHours, -1.0);
  EXPECT_TRUE(back.allocations.isEmpty());
}

// Dates that are not set are written as null, not left out, so the eight keys are there even for a
// nearly empty sprint.
TEST(SprintRecord, WritesEightKeysAndReadsDates) {
  Sprint sprint;
  sprint.id = s("sprint_1");
  sprint.name = s("Sprint 1");
  sprint.createdAt = RecordTime::fromMicrosUtc(1767225600000000);
  sprint.planningId = s("p1");
  EXPECT_EQ(sprint.toJson().dump(),
            R"({"name":"Sprint 1","goal":"","start_date":null,"end_date":null,"status":"planning",)"
            R"("created_by":"","created_at":"2026-01-01T00:00:00.000Z","planning_id":"p1"})");
  // An empty date and an unreadable one both read as no date, without an error. The missing name
  // becomes "Sprint".
  const Sprint read = Sprint::fromJson(s("sprint_2"), Json::parse(R"({"start_date": "", "end_date": "nie",
      "status": "active"})"),
                                       kNow);
  EXPECT_EQ(read.name, s("Sprint"));
  EXPECT_FALSE(read.startDate);
  EXPECT_FALSE(read.endDate);
  EXPECT_EQ(read.status, SprintStatus::active);
}

// Covers which entries a planning gets and in what order. Of the six entries, three belong to "p1"
// and can be read.
TEST(SprintReaders, PlanningsOrdersAndSkips) {
  const Json a = Json::parse(R"({"title": "A", "priority": "high", "created_at": "2026-01-01T10:00:00.000Z",
      "planning_id": "p1"})");
  const Json b = Json::parse(R"({"title": "B", "created_at": "2026-01-01T09:00:00.000Z", "planning_id": "p1"})");
  const Json c = Json::parse(R"({"title": "C", "priority": "high", "created_at": "2026-01-01T11:00:00.000Z",
      "planning_id": "p1"})");
  // Has no "planning_id" and so belongs to the legacy planning alone.
  const Json legacy = Json::parse(R"({"title": "L"})");
  // The numeric title makes this one malformed: it is left out and its key goes to the callback,
  // while the rest of the list is still read.
  const Json broken = Json::parse(R"({"title": 7, "planning_id": "p1"})");
  // A deleted entry is no error: it is left out without being reported. It has no "planning_id"
  // either, yet must not turn up in the legacy planning below.
  const Json gone = Json::parse(R"({"deleted": true})");
  // The entries hold pointers to the Json values above, which must therefore outlive them.
  const StateEntries entries{{s("a"), &a},      {s("b"), &b},      {s("c"), &c},
                             {s("l"), &legacy}, {s("x"), &broken}, {s("g"), &gone}};
  QStringList skipped;
  const QList<SprintItem> items =
      itemsOfPlanning(entries, s("p1"), kNow, [&](const QString& key, const QString&) { skipped << key; });
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(skipped, QStringList{s("x")});
  QStringList backlog;
  for (const SprintItem& found : backlogOf(items)) backlog << found.title;
  // Priority comes first, then the creation time: A (high, 10:00), C (high, 11:00), then B, which
  // is the oldest at 09:00 but has no priority.
  EXPECT_EQ(backlog, (QStringList{s("A"), s("C"), s("B")}));
  // An empty callback is allowed, although the list still holds the malformed entry.
  const QList<SprintItem> legacyItems = itemsOfPlanning(entries, kLegacyPlanningId, kNow, {});
  ASSERT_EQ(legacyItems.size(), 1);
  EXPECT_EQ(legacyItems.first().title, s("L"));

  // Sprints are ordered by creation, not by start: this one starts in January but was created on 1
  // February, so it comes after the one created on 15 January that starts in June.
  const Json late = Json::parse(R"({"name": "Spät", "start_date": "2026-01-01T00:00:00.000Z",
      "created_at": "2026-02-01T00:00:00.000Z", "planning_id": "p1"})");
  const Json early = Json::parse(R"({"name": "Früh", "start_date": "2026-06-01T00:00:00.000Z",
      "created_at": "2026-01-15T00:00:00.000Z", "planning_id": "p1"})");
  const QList<Sprint> sprints = sprintsOfPlanning({{s("s1"), &late}, {s("s2"), &early}}, s("p1"), kNow, {});
  ASSERT_EQ(sprints.size(), 2);
  EXPECT_EQ(sprints[0].name, s("Früh"));
  EXPECT_TRUE(sprintsOfPlanning({{s("s1"), &late}}, kLegacyPlanningId, kNow, {}).isEmpty());
}

// The planning the kept backlog follows, by state key: A, E (high, same time: by id), C (high,
// later), B (none); D lies in a sprint, F belongs to another planning.
std::map<std::string, Json> keptBacklogStart() {
  // Parsed anew on each call, so every test changes its own copy of the map.
  const auto entry = [](const char* json) { return Json::parse(json); };
  return {
      {"a",
       entry(R"({"title": "A", "priority": "high", "created_at": "2026-01-01T10:00:00.000Z", "planning_id": "p1"})")},
      {"b", entry(R"({"title": "B", "created_at": "2026-01-01T09:00:00.000Z", "planning_id": "p1"})")},
      {"c",
       entry(R"({"title": "C", "priority": "high", "created_at": "2026-01-01T11:00:00.000Z", "planning_id": "p1"})")},
      {"d", entry(R"({"title": "D", "priority": "low", "allocations": [{"sprint_id": "s1", "minutes": 60}],
          "created_at": "2026-01-01T08:00:00.000Z", "planning_id": "p1"})")},
      {"e",
       entry(R"({"title": "E", "priority": "high", "created_at": "2026-01-01T10:00:00.000Z", "planning_id": "p1"})")},
      {"f",
       entry(R"({"title": "F", "priority": "high", "created_at": "2026-01-01T07:00:00.000Z", "planning_id": "p2"})")},
  };
}

// The result points into the map: it must not be called with a temporary, and an entry's pointer
// ends when that entry is erased. The loop binds by reference, as the address of a copy would be
// dangling after each turn. The entries come in key order.
StateEntries entriesOf(const std::map<std::string, Json>& entries) {
  StateEntries read;
  for (const auto& [key, content] : entries) read.append({toQString(key), &content});
  return read;
}

// Callers join these with spaces to compare a whole order in one line, so the titles in the cases
// contain none.
QStringList titlesOf(const QList<SprintItem>& items) {
  QStringList titles;
  for (const SprintItem& found : items) titles << found.title;
  return titles;
}

// One change to the start map and the backlog expected after it.
struct BacklogChangeCase {
  const char* name;
  // May name an entry that exists or a new one, such as "g".
  const char* key;
  // Null: the entry is gone.
  const char* content;
  // Titles in the expected order, joined with spaces.
  const char* backlog;
  // Keys reported as malformed, joined with spaces; empty if the change can be read.
  const char* skipped;
};

class KeptBacklogChange : public ::testing::TestWithParam<BacklogChangeCase> {};

// One entry changed after the backlog was made: the kept backlog, changed for that entry alone,
// lists what a backlog made anew from the whole read lists, in the same order.
TEST_P(KeptBacklogChange, ListsWhatTheWholeReadLists) {
  // Works on two paths: the kept backlog gets only the changed entry through put(), while the map
  // gets the same change and is then read whole for comparison.
  const BacklogChangeCase& c = GetParam();
  std::map<std::string, Json> entries = keptBacklogStart();
  KeptBacklog kept;
  QStringList skipped;
  // Shared by reset() and put(). The start map is well formed, so a key collected here stems from
  // the change.
  const SkippedEntry skip = [&](const QString& key, const QString&) { skipped << key; };
  kept.reset(entriesOf(entries), s("p1"), kNow, skip);
  // Stops the case if the start order is off, since the orders expected after the change build on
  // it. A and E tie in priority and time, so the id decides.
  ASSERT_EQ(titlesOf(kept.items()).join(u' '), s("A E C B"));
  if (c.content) {
    // Replaces the entry or adds it, which covers both changed and created items.
    entries[c.key] = Json::parse(c.content);
  } else {
    entries.erase(c.key);
  }
  // Looked up after the change, so put() gets the new content, or null when the entry was erased.
  const auto changed = entries.find(c.key);
  kept.put(s(c.key), changed == entries.end() ? nullptr : &changed->second, s("p1"), kNow, skip);
  EXPECT_EQ(titlesOf(kept.items()).join(u' '), s(c.backlog));
  EXPECT_EQ(skipped.join(u' '), s(c.skipped));
  // Read with an empty callback, so the malformed key is not mixed into the list checked above.
  const QList<SprintItem> whole = backlogOf(itemsOfPlanning(entriesOf(entries), s("p1"), kNow, {}));
  // Compares the items themselves: a kept item with the right title but an outdated field can
  // differ here.
  EXPECT_EQ(kept.items(), whole);
}

// Each case moves one item in, out or within the order. Raising B to high takes it from last to
// first, because its 09:00 lies before A's 10:00. The retitled E keeps its place behind A, as the
// title plays no part in the order. A share of 0 minutes is enough to take A out of the backlog,
// and D, back from its sprint with low priority, lands between the high items and B. A malformed
// change removes the item and reports its key.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptBacklogChange,
    ::testing::Values(BacklogChangeCase{"PriorityRaised", "b",
                                        R"({"title": "B", "priority": "high", "created_at": "2026-01-01T09:00:00.000Z",
                              "planning_id": "p1"})",
                                        "B A E C", ""},
                      BacklogChangeCase{"Retitled", "e",
                                        R"({"title": "E2", "priority": "high", "created_at": "2026-01-01T10:00:00.000Z",
                              "planning_id": "p1"})",
                                        "A E2 C B", ""},
                      BacklogChangeCase{
                          "IntoASprint", "a",
                          R"({"title": "A", "priority": "high", "allocations": [{"sprint_id": "s1", "minutes": 0}],
                              "created_at": "2026-01-01T10:00:00.000Z", "planning_id": "p1"})",
                          "E C B", ""},
                      BacklogChangeCase{"BackFromASprint", "d",
                                        R"({"title": "D", "priority": "low", "allocations": [],
                              "created_at": "2026-01-01T08:00:00.000Z", "planning_id": "p1"})",
                                        "A E C D B", ""},
                      BacklogChangeCase{"Deleted", "c", R"({"deleted": true})", "A E B", ""},
                      BacklogChangeCase{"Gone", "e", nullptr, "A C B", ""},
                      BacklogChangeCase{"Created", "g",
                                        R"({"title": "G", "priority": "high", "created_at": "2026-01-01T09:30:00.000Z",
                              "planning_id": "p1"})",
                                        "G A E C B", ""},
                      BacklogChangeCase{"ToAnotherPlanning", "a",
                                        R"({"title": "A", "priority": "high", "created_at": "2026-01-01T10:00:00.000Z",
                              "planning_id": "p2"})",
                                        "E C B", ""},
                      BacklogChangeCase{"FromAnotherPlanning", "f",
                                        R"({"title": "F", "priority": "high", "created_at": "2026-01-01T07:00:00.000Z",
                              "planning_id": "p1"})",
                                        "F A E C B", ""},
                      BacklogChangeCase{"Malformed", "a", R"({"title": 7, "planning_id": "p1"})", "E C B", "a"}),
    [](const ::testing::TestParamInfo<BacklogChangeCase>& info) { return std::string(info.param.name); });

// An item without a creation time counts as made at each read's time, in the kept backlog as in
// one made anew.
TEST(KeptBacklogTime, AnUndatedItemTakesTheReadsTime) {
  std::map<std::string, Json> entries = keptBacklogStart();
  // No "created_at", so its place among the high items depends on the time of the read.
  entries["g"] = Json::parse(R"({"title": "G", "priority": "high", "planning_id": "p1"})");
  KeptBacklog kept;
  kept.reset(entriesOf(entries), s("p1"), kNow, {});
  // At midnight: before the other high ones of the day.
  EXPECT_EQ(titlesOf(kept.items()).join(u' '), s("G A E C B"));
  // One day on, in microseconds. G now counts as made at midnight on 2 January, after C's 11:00 on
  // the day before, but stays ahead of B because priority is compared first.
  const RecordTime later = RecordTime::fromMicrosUtc(1767225600000000 + 86400000000LL);
  // Gets only the time and no entries, so the kept backlog itself has to know which of its items
  // are undated.
  kept.restamp(later);
  EXPECT_EQ(titlesOf(kept.items()).join(u' '), s("A E C G B"));
  EXPECT_EQ(kept.items(), backlogOf(itemsOfPlanning(entriesOf(entries), s("p1"), later, {})));
  // Dated since: it keeps its own time.
  entries["g"] = Json::parse(R"({"title": "G", "priority": "high", "created_at": "2026-01-01T09:30:00.000Z",
      "planning_id": "p1"})");
  // Replacing the entry must also end its being undated. Otherwise the next restamp() would move G
  // behind C again, instead of leaving it at 09:30, before A.
  kept.put(s("g"), &entries["g"], s("p1"), later, {});
  kept.restamp(RecordTime::fromMicrosUtc(1767225600000000 + 2 * 86400000000LL));
  EXPECT_EQ(titlesOf(kept.items()).join(u' '), s("G A E C B"));
}

// Sums an assignee's hours in one sprint. Each item below stands for one way its shares count.
TEST(SprintReaders, PlannedHours) {
  // In a single sprint without minutes of its own, so the whole estimate counts: 480 minutes are 8
  // hours.
  SprintItem own = item(R"({"assignee": "@bea:x", "estimated_minutes": 480,
      "allocations": [{"sprint_id": "s1", "minutes": 0}]})");
  // Spread over two sprints, so only the minutes of each share count: 1.5 hours in s1 and none in
  // s2. The estimate of 10 hours is not used.
  SprintItem shared = item(R"({"assignee": "@bea:x", "estimated_minutes": 600,
      "allocations": [{"sprint_id": "s1", "minutes": 90}, {"sprint_id": "s2", "minutes": 0}]})");
  // Two shares without minutes add nothing to either sprint, as the estimate can't be assigned to
  // one of them.
  SprintItem split = item(R"({"assignee": "@bea:x", "estimated_minutes": 600,
      "allocations": [{"sprint_id": "s1", "minutes": 0}, {"sprint_id": "s2", "minutes": 0}]})");
  // The old key gives one share of 0 hours, so the full hour counts as it does for the first item.
  SprintItem other = item(R"({"assignee": "@carl:x", "estimated_minutes": 60, "sprint_id": "s1"})");
  const QList<SprintItem> items{own, shared, split, other};
  // 8 hours from the first item, 1.5 from the second, 0 from the third; the fourth belongs to
  // someone else.
  EXPECT_DOUBLE_EQ(plannedHours(items, s("s1"), s("@bea:x")), 8.0 + 1.5);
  EXPECT_DOUBLE_EQ(plannedHours(items, s("s2"), s("@bea:x")), 0.0);
  EXPECT_DOUBLE_EQ(plannedHours(items, s("s1"), s("@carl:x")), 1.0);
}

// The name is compared trimmed and in lower case but as a whole, so " Erledigt " matches and
// "Done!" doesn't. With two matches c2 wins, being first both in the list and by "order". A column
// of another board doesn't count, whatever its name.
TEST(SprintCardLink, DoneColumnIsTheFirstNamedOne) {
  struct Case {
    const char* name;
    // Pairs of state key and JSON text.
    std::vector<std::pair<const char*, const char*>> columns;
    // Empty when no column is expected to be found.
    std::optional<const char*> done;
  };
  const std::vector<Case> cases{
      {"DoneThenErledigt",
       {{"c1", R"({"name": "Offen", "order": 0, "board_id": "b"})"},
        {"c2", R"({"name": "Done", "order": 1, "board_id": "b"})"},
        {"c3", R"({"name": " erledigt ", "order": 2, "board_id": "b"})"}},
       "c2"},
      {"TrimmedAndLowerCased", {{"c3", R"({"name": " Erledigt ", "order": 2, "board_id": "b"})"}}, "c3"},
      {"ExclamationIsNoDone", {{"c1", R"({"name": "Done!", "order": 0, "board_id": "b"})"}}, std::nullopt},
      {"OtherBoard", {{"c1", R"({"name": "Done", "order": 0, "board_id": "x"})"}}, std::nullopt},
      {"LegacyBoard", {{"c1", R"({"name": "fertig"})"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Owns the parsed values that the entries point to.
    std::vector<Json> held;
    held.reserve(c.columns.size());
    StateEntries entries;
    // All values are parsed before the next loop takes their addresses, because a vector that
    // grows moves its elements and would leave the pointers dangling.
    for (const auto& column : c.columns) held.push_back(Json::parse(column.second));
    for (std::size_t i = 0; i < c.columns.size(); ++i) entries.append({s(c.columns[i].first), &held[i]});
    const std::optional<QString> done = doneColumnOf(entries, s("b"));
    if (c.done) {
      EXPECT_EQ(done, s(*c.done)) << c.name;
    } else {
      // The case name is streamed in both branches, as all cases run within one test.
      EXPECT_FALSE(done) << c.name;
    }
  }
}

// Unlike the done column, the cards are not limited to one board. They are sorted by "order", so
// the second entry comes first here.
TEST(SprintCardLink, CardsOfAllBoardsByOrder) {
  const Json a = Json::parse(R"({"title": "Zwei", "column_id": "c1", "order": 2, "board_id": "b",
      "estimated_minutes": 180, "assignee_id": "@bea:x"})");
  // Without a "board_id" the card is kept and gets the legacy board's id.
  const Json b = Json::parse(R"({"title": "Eins", "column_id": "c1", "order": 1})");
  // An empty column id leaves the card out, as being deleted does for the next one. That makes two
  // cards out of four entries.
  const Json noColumn = Json::parse(R"({"title": "Ohne", "column_id": ""})");
  const Json gone = Json::parse(R"({"deleted": true})");
  const QList<LinkedCard> cards = linkedCardsOf({{s("a"), &a}, {s("b"), &b}, {s("n"), &noColumn}, {s("g"), &gone}}, {});
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].title, s("Eins"));
  EXPECT_EQ(cards[0].boardId, s("__legacy__"));
  EXPECT_DOUBLE_EQ(cards[1].estimateHours, 3.0);
  EXPECT_EQ(cards[1].assignee, s("@bea:x"));
}

// Follows the typed texts into the item and on into the written minutes, then checks the remaining
// time derived from them and the text of an hours field.
TEST(SprintEditorFields, SaveValuesAndHint) {
  struct Case {
    const char* estimate;
    const char* remaining;
    double estimateHours;
    double remainingHours;
  };
  const SprintItem base = item(R"({"title": "X"})");
  // Hours are typed with a decimal comma and may have spaces around them. Unreadable text counts
  // as 0, but an empty remaining field means unset and gives -1.0, so "" and "x" must not be
  // treated alike.
  for (const Case& c : {Case{"7,5", "", 7.5, -1.0}, Case{"abc", "x", 0.0, 0.0}, Case{" 2 ", "0,25", 2.0, 0.25}}) {
    // Title and description are trimmed. The 3 is the priority's position in the picker, expected
    // to give high, and the 5 the points.
    const SprintItem edited =
        SprintItemEditorController::editedCopy(base, s(" Titel "), s(" B "), 3, 5, s(c.estimate), s(c.remaining));
    EXPECT_EQ(edited.title, s("Titel"));
    EXPECT_EQ(edited.description, s("B"));
    EXPECT_EQ(edited.priority, SprintPriority::high);
    EXPECT_EQ(edited.points, 5);
    EXPECT_DOUBLE_EQ(edited.estimatedHours, c.estimateHours) << c.estimate;
    EXPECT_DOUBLE_EQ(edited.remainingHours, c.remainingHours) << c.remaining;
  }
  // Field to storage in one go: "7,5" are 7.5 hours, written as 450 minutes.
  EXPECT_EQ(
      SprintItemEditorController::editedCopy(base, s("T"), {}, 0, 0, s("7,5"), {}).toJson().at("estimated_minutes"),
      450);
  // Without an estimate there is no value at all, even though 60 minutes remain. With one, the
  // remaining time wins if it is set (120 minutes give 2), else the estimate stands in for it (300
  // give 5). A done item has 0 left whatever is stored.
  EXPECT_FALSE(item(R"({"remaining_minutes": 60})").effectiveRemaining());
  EXPECT_EQ(item(R"({"estimated_minutes": 300})").effectiveRemaining(), 5.0);
  EXPECT_EQ(item(R"({"estimated_minutes": 300, "remaining_minutes": 120})").effectiveRemaining(), 2.0);
  EXPECT_EQ(item(R"({"estimated_minutes": 300, "remaining_minutes": 120, "status": "done"})").effectiveRemaining(),
            0.0);
  // Whole hours are shown without decimals, others with the comma that the field also accepts.
  EXPECT_EQ(formatHoursField(8.0), s("8"));
  EXPECT_EQ(formatHoursField(7.5), s("7,5"));
  EXPECT_EQ(formatHoursField(0.0), s("0"));
}

// The range depends on the year alone: from 1 January of the previous year to 1 January two years
// ahead, both for a day at the very end of 2026.
TEST(SprintDialog, PickerRange) {
  EXPECT_EQ(SprintDialogState::firstPickable(QDate(2026, 12, 29)), QDate(2025, 1, 1));
  EXPECT_EQ(SprintDialogState::lastPickable(QDate(2026, 12, 29)), QDate(2028, 1, 1));
  SprintDialogState state;
  EXPECT_EQ(state.startText(), QString());
  // The flag picks the start rather than the end. With no start chosen yet, the picker opens on
  // today.
  EXPECT_EQ(state.initialDay(true), QDate::currentDate().toString(Qt::ISODate));
  // One date in two forms: day first for display, ISO for the value. Setting the start leaves the
  // end empty.
  state.setDate(true, 2026, 3, 9);
  EXPECT_EQ(state.startText(), s("09.03.2026"));
  EXPECT_EQ(state.start(), s("2026-03-09"));
  EXPECT_EQ(state.end(), QString());
}

}  // namespace
}  // namespace diz::sprint::records_test
