// The chat date polls' store over a timeline the test fills: the records' JSON byte for byte
// with their time encoding, the tally and the best date, the fold (creator and level rule,
// forged answers, versions with a key of the wrong type), the order, who manages and the writes.

#include "../fed_room.h"

#include "dev_log_capture.h"
#include "run_task.h"

#include "plugins/lists/date_polls/doodle_room_store.h"
#include "plugins/lists/poll_records.h"

#include <gtest/gtest.h>

namespace diz::plugins::lists::doodle_store_test {
namespace {

using namespace fed;

// Checks date polls at three levels: the JSON of a poll and an answer, the tally that picks a best
// date, and the store that folds a room's events into polls and sends new ones. Store tests put
// events into a fake room or call a write, then rebuild() before they look at the result. What the
// store sends lands in room.sent, where type and content can be compared. An event's sender is
// given apart from its content, so a test can let the two disagree.
Json j(const char* text) { return Json::parse(text); }
QString q(const char* text) { return QString::fromUtf8(text); }

// The text carries a Z, so it names an instant; toLocalTime() changes how it is shown, not which
// instant it is.
DoodleSlot timed(const char* utc) {
  DoodleSlot slot;
  slot.start = QDateTime::fromString(q(utc), Qt::ISODateWithMs).toLocalTime();
  return slot;
}
// Local midnight plus the flag: the slot means a calendar day, and its JSON has no Z, so the day
// stays the same in another time zone.
DoodleSlot allDay(int year, int month, int day) {
  DoodleSlot slot;
  slot.start = QDateTime(QDate(year, month, day), QTime(0, 0));
  slot.allDay = true;
  return slot;
}

// The creator written here is "@x" whoever sends the event, so a test can show that rights follow
// the sender. The three slots are timed, all day, timed.
Json doodleContent(const char* id, const char* title, bool closed = false,
                   const char* created = "2024-01-01T10:00:00.000Z") {
  return Json{{"id", id},
              {"title", title},
              {"slots",
               {{{"start", "2024-06-01T10:00:00.000Z"}},
                {{"start", "2024-06-02T00:00:00.000"}, {"all_day", true}},
                {{"start", "2024-06-03T10:00:00.000Z"}}}},
              {"creator", "@x"},
              {"created_at", created},
              {"closed", closed}};
}

// The voter is independent of the event's sender, which lets a test forge an answer in someone
// else's name.
Json answerContent(const char* doodle, const QString& voter, const char* answers) {
  return Json{{"id", (q(doodle) + q(":") + voter).toStdString()},
              {"doodle_id", doodle},
              {"voter", voter.toStdString()},
              {"answers", j(answers)}};
}

// Add the room's events before load(), and call load() before the store is used, as it is null
// until then. The room is declared first so that it outlives the store built on its parts.
struct Loaded {
  FedRoom room;
  std::shared_ptr<DoodleRoomStore> store;
  void load() {
    store = std::make_shared<DoodleRoomStore>(kRoom, room.parts());
    diz::testing::runTask(store->ensureLoaded());
  }
  QStringList titles() {
    // Folds the events anew, so the titles and later lookups match what the room holds now.
    store->rebuild();
    QStringList list;
    for (const Doodle& doodle : store->doodles()) list.append(doodle.title);
    return list;
  }
};

TEST(DoodleJson, DoodleSlotsAndAnswersInKeyOrder) {
  Doodle doodle;
  doodle.id = q("d1");
  doodle.title = q("Grillen");
  // The start is held in local time and the end in UTC; both must be written as UTC.
  DoodleSlot withEnd = timed("2024-06-01T16:00:00.000Z");
  withEnd.end = QDateTime::fromString(q("2024-06-01T18:30:00.000Z"), Qt::ISODateWithMs);
  doodle.dateSlots = {withEnd, allDay(2024, 6, 2)};
  doodle.creator = q("@a:x");
  // Microseconds since the epoch. The part below a millisecond is 0, so the text ends in .123Z
  // with three digits.
  doodle.createdAtMicros = 1'700'000'000'123'000;
  EXPECT_EQ(
      doodle.toJson().dump(),
      R"({"id":"d1","title":"Grillen","slots":[{"start":"2024-06-01T16:00:00.000Z","end":"2024-06-01T18:30:00.000Z"},)"
      R"({"start":"2024-06-02T00:00:00.000","all_day":true}],"creator":"@a:x","created_at":"2023-11-14T22:13:20.123Z",)"
      R"("closed":false})");
  doodle.closed = true;
  doodle.decidedSlot = 1;
  EXPECT_EQ(doodle.toJson()["decided_slot"], 1);
  // The second argument is the creation time to fall back on; it plays no part here because the
  // JSON has a readable one.
  const Doodle read = Doodle::fromJson(doodle.toJson(), 0);
  EXPECT_EQ(read, doodle);
  EXPECT_EQ(read.dateSlots[1].start.date(), QDate(2024, 6, 2)) << "an all-day slot is the same calendar day";
  EXPECT_EQ(read.dateSlots[0].start.toUTC(), QDateTime(QDate(2024, 6, 1), QTime(16, 0), Qt::UTC))
      << "a timed slot is the same instant";

  // The map sorts by slot, so slot 0 is written before slot 2 whatever the order given. A yes is
  // written as 2, a maybe as 1.
  DoodleAnswer answer{q("d1"), q("@b:x"), {{2, Availability::maybe}, {0, Availability::yes}}};
  EXPECT_EQ(answer.toJson().dump(), R"({"id":"d1:@b:x","doodle_id":"d1","voter":"@b:x","answers":{"0":2,"2":1}})");
  // An answer without any slot left is written as a deletion, with its id kept.
  answer.answers.clear();
  EXPECT_EQ(answer.toJson().dump(), R"({"id":"d1:@b:x","doodle_id":"d1","voter":"@b:x","answers":{},"deleted":true})");
}

TEST(DoodleJson, LenientReadsAndWrongTypes) {
  // Bad entries are dropped one by one: "x" is no slot number, 7 is no known answer and "1" is
  // text. 0.9 is cut to 0, which is a no, so slots 0 and 2 remain.
  const DoodleAnswer answer =
      DoodleAnswer::fromJson(j(R"({"doodle_id":"d","voter":"@v","answers":{"0":2,"x":1,"1":7,"2":0.9,"3":"1"}})"));
  EXPECT_EQ(answer.answers, (QMap<int, Availability>{{0, Availability::yes}, {2, Availability::no}}));
  EXPECT_TRUE(DoodleAnswer::fromJson(j(R"({"answers":[2]})")).answers.isEmpty());
  // A fraction is cut, 2.7 to 2, and an unreadable creation time gives way to the fallback 99.
  const Doodle defaults = Doodle::fromJson(j(R"({"decided_slot":2.7,"created_at":"kaputt"})"), 99);
  EXPECT_EQ(defaults.decidedSlot, 2);
  EXPECT_EQ(defaults.createdAtMicros, 99);
  EXPECT_TRUE(defaults.dateSlots.isEmpty());
  // An unreadable end costs just the end; the slot stays. An unreadable start, below, rejects the
  // whole poll.
  EXPECT_FALSE(Doodle::fromJson(j(R"({"slots":[{"start":"2024-06-01T10:00:00Z","end":"nie"}]})"), 0).dateSlots[0].end);
  for (const char* wrong :
       {R"({"title":1})", R"({"slots":{}})", R"({"slots":[{"start":5}]})", R"({"slots":[{}]})",
        R"({"slots":[{"start":"bald"}]})", R"({"slots":[3]})", R"({"closed":"ja"})", R"({"decided_slot":"1"})"}) {
    EXPECT_THROW(Doodle::fromJson(j(wrong), 0), WrongKeyType) << wrong;
  }
}

TEST(DoodleTally, SlotsOutsideAreSkippedAndTheBestDate) {
  Doodle doodle;
  doodle.dateSlots = {timed("2024-06-01T10:00:00Z"), timed("2024-06-02T10:00:00Z"), timed("2024-06-03T10:00:00Z")};
  // The poll has slots 0 to 2, so the answers for 5 and -1 are skipped, while the yes for slot 0
  // still makes @v a respondent.
  const DoodleTally outside = doodleTally(
      doodle,
      {{q("@v"), DoodleAnswer{{}, q("@v"), {{0, Availability::yes}, {5, Availability::yes}, {-1, Availability::no}}}}});
  EXPECT_EQ(outside.dateSlots[0].yes, (QStringList{q("@v")}));
  EXPECT_TRUE(outside.dateSlots[1].yes.isEmpty() && outside.dateSlots[2].yes.isEmpty());
  EXPECT_EQ(outside.respondents, (QStringList{q("@v")}));

  const auto answers = [](std::initializer_list<std::pair<const char*, QMap<int, Availability>>> rows) {
    QMap<QString, DoodleAnswer> map;
    for (const auto& [voter, given] : rows) map.insert(q(voter), DoodleAnswer{{}, q(voter), given});
    return map;
  };
  using A = Availability;
  struct Case {
    const char* name;
    QMap<QString, DoodleAnswer> answers;
    std::optional<int> best;
  };
  // The first case's scores come out with 1 for a yes, half for a maybe and -1 for a no: slot 0
  // has one yes, two maybes and one no, 1 + 1 - 1 = 1; slots 1 and 2 have three maybes, 1 + 1.5 -
  // 1 = 1.5. The tie goes to the earlier slot. @d says nothing about slot 0, which adds nothing.
  const Case cases[] = {
      {"scores 1, 1.5, 1.5: the second",
       answers({{"@a", {{0, A::yes}, {1, A::yes}, {2, A::yes}}},
                {"@b", {{0, A::no}, {1, A::maybe}, {2, A::maybe}}},
                {"@c", {{0, A::maybe}, {1, A::no}, {2, A::no}}},
                {"@d", {{1, A::maybe}, {2, A::maybe}}},
                {"@e", {{0, A::maybe}, {1, A::maybe}, {2, A::maybe}}}}),
       1},
      {"all no: the first", answers({{"@a", {{0, A::no}, {1, A::no}, {2, A::no}}}}), 0},
      {"no respondent: none", {}, std::nullopt},
      {"answers only outside the slots: none", answers({{"@a", {{7, A::yes}}}}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(bestSlotOf(doodleTally(doodle, c.answers)), c.best) << c.name;
  EXPECT_EQ(bestSlotOf(doodleTally(Doodle{}, answers({{"@a", {{0, A::yes}}}}))), std::nullopt) << "no slots";
}

TEST(DoodleStore, FoldOrderAndWhoManages) {
  // Must exist before load(), or the message about the skipped entry could be missed.
  const backend::testing::DevLogCapture log;
  Loaded loaded;
  loaded.room.add(kDoodleType, kOther, doodleContent("d1", "Grillen"), 1);
  // A second version of d1 from someone who neither created it nor has the level for it; the title
  // must stay "Grillen".
  loaded.room.add(kDoodleType, kMe, doodleContent("d1", "Übernommen"), 2);
  loaded.room.add(kDoodleType, kOther, doodleContent("d2", "Zu", true, "2025-01-01T00:00:00.000Z"), 3);
  loaded.room.add(kDoodleType, kMe, doodleContent("mine", "Meins", false, "2023-01-01T00:00:00.000Z"), 4);
  loaded.room.add(kDoodleType, kOther, j(R"({"id":"bad","slots":[{"start":5}]})"), 5);
  loaded.room.add(kDoodleAnswerType, kOther, answerContent("d1", kOther, R"({"0":2})"), 6);
  // Sent by kOther but naming kMe as voter, so it must not count as kMe's answer.
  loaded.room.add(kDoodleAnswerType, kOther, answerContent("d1", kMe, R"({"0":0})"), 7);
  loaded.room.add(kDoodleAnswerType, kMe, answerContent("d1", kMe, R"({"1":1})"), 8);
  loaded.load();
  // Open polls come first, the newer before the older; "Zu" has the latest creation time but is
  // closed and so comes last.
  EXPECT_EQ(loaded.titles(), (QStringList{q("Grillen"), q("Meins"), q("Zu")}));
  EXPECT_TRUE(log.contains(q("[Doodle] Eintrag $e0005 übersprungen: start")))
      << log.lines().join(q("\n")).toStdString();
  const Doodle d1 = *loaded.store->doodle(q("d1"));
  EXPECT_TRUE(loaded.store->hasAnswers(d1));
  EXPECT_EQ(loaded.store->ownAnswers(d1), (QMap<int, Availability>{{1, Availability::maybe}})) << "not the forged one";
  // Nothing is decided yet, so the best date shows: a yes on slot 0 beats a maybe on slot 1.
  EXPECT_EQ(loaded.store->highlightedSlotOf(d1), 0);
  EXPECT_FALSE(loaded.store->canManage(d1));
  EXPECT_TRUE(loaded.store->canManage(*loaded.store->doodle(q("mine"))));
  // No rebuild follows, so canManage() must look at the level when it is called, not when the
  // events were folded.
  loaded.room.ownAdmin = true;
  EXPECT_TRUE(loaded.store->canManage(d1));
}

TEST(DoodleStore, WritesSendOneEventEach) {
  Loaded loaded;
  loaded.load();
  // The title is trimmed before it is sent. The expected time ends in .123456Z, as its
  // microseconds don't fit into three digits.
  const Doodle made = diz::testing::runTask(
      loaded.store->createDoodle({timed("2024-06-01T10:00:00.000Z"), allDay(2024, 6, 2)}, q("  Treffen ")));
  ASSERT_EQ(loaded.room.sent.size(), 1);
  EXPECT_EQ(loaded.room.sent[0].first, kDoodleType);
  EXPECT_EQ(
      loaded.room.sent[0].second.dump(),
      R"({"id":")" + made.id.toStdString() +
          R"(","title":"Treffen","slots":[{"start":"2024-06-01T10:00:00.000Z"},{"start":"2024-06-02T00:00:00.000",)"
          R"("all_day":true}],"creator":"@ich:fake.test","created_at":"2023-11-14T22:13:20.123456Z","closed":false})");
  loaded.store->rebuild();
  const Doodle doodle = *loaded.store->doodle(made.id);
  const QString answerId = made.id + q(":") + kMe;
  diz::testing::runTask(loaded.store->answer(doodle, 0, Availability::yes));
  EXPECT_EQ(loaded.room.sent.last().second.dump(), R"({"id":")" + answerId.toStdString() + R"(","doodle_id":")" +
                                                       made.id.toStdString() +
                                                       R"(","voter":"@ich:fake.test","answers":{"0":2}})");
  // The store must fold the first answer in before the second call; it knows from that fold that
  // the same answer is already given and withdraws it.
  loaded.store->rebuild();
  diz::testing::runTask(loaded.store->answer(doodle, 0, Availability::yes));
  EXPECT_EQ(loaded.room.sent.last().second["deleted"], true) << "the same answer again withdraws the last";
  // The poll has slots 0 and 1, so an answer for slot 2 must send nothing at all.
  const qsizetype count = loaded.room.sent.size();
  diz::testing::runTask(loaded.store->answer(doodle, 2, Availability::yes));
  EXPECT_EQ(loaded.room.sent.size(), count) << "no slot 2";

  // Choosing the date closes the poll in the same event.
  diz::testing::runTask(loaded.store->fixSlot(doodle, 1));
  EXPECT_EQ(loaded.room.sent.last().second["closed"], true);
  EXPECT_EQ(loaded.room.sent.last().second["decided_slot"], 1);
  loaded.store->rebuild();
  const Doodle fixed = *loaded.store->doodle(made.id);
  // The only answer was withdrawn, so no best date could give slot 1; it comes from the decision.
  EXPECT_EQ(loaded.store->highlightedSlotOf(fixed), 1);
  // An answer event would now be last in `sent`; the last one is still the poll event from
  // fixSlot().
  diz::testing::runTask(loaded.store->answer(fixed, 0, Availability::no));
  EXPECT_EQ(loaded.room.sent.last().first, kDoodleType) << "a closed poll takes no answer";
  diz::testing::runTask(loaded.store->reopen(fixed));
  // Reopening leaves the key out instead of writing it as null.
  EXPECT_FALSE(loaded.room.sent.last().second.contains("decided_slot"));
  EXPECT_EQ(loaded.room.sent.last().second["closed"], false);
  diz::testing::runTask(loaded.store->editDoodle(fixed, std::nullopt, q("Neu")));
  EXPECT_EQ(loaded.room.sent.last().second["slots"].size(), 2u) << "no slots given: the old stay";
  // The deletion carries the id and the mark alone, with no title, slots or creator.
  diz::testing::runTask(loaded.store->deleteDoodle(fixed));
  EXPECT_EQ(loaded.room.sent.last().second.dump(), R"({"id":")" + made.id.toStdString() + R"(","deleted":true})");
}

}  // namespace
}  // namespace diz::plugins::lists::doodle_store_test
