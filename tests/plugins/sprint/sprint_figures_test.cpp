// The figures of a planning without a room: the hours an item counts in a sprint, the sums of a
// sprint's items, the cards still to import and a member's chip.

#include "plugins/framework/boards/creator_guard.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_service.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace diz::sprint::figures_test {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Only the fields that the figures read are set. The estimate is in hours, and a share of 0 hours
// has a meaning of its own, shown by the cases below.
SprintItem itemWith(QList<SprintAllocation> shares, double estimate, qint64 points = 0,
                    SprintItemStatus status = SprintItemStatus::todo, QString card = {}) {
  SprintItem item;
  item.allocations = std::move(shares);
  item.estimatedHours = estimate;
  item.points = points;
  item.status = status;
  item.kanbanCardId = std::move(card);
  return item;
}

struct HoursCase {
  // Also becomes the name of the test through the generator at the end, so it has to be unique and
  // made of letters, digits or underscores.
  const char* name;
  QList<SprintAllocation> shares;
  double estimate;
  double inA;
  double inB;
};

class HoursIn : public ::testing::TestWithParam<HoursCase> {};

// Each case asks the same item about both sprints, so a share that counts in one must also be seen
// not to leak into the other.
TEST_P(HoursIn, CountsTheShareOrTheWholeEstimate) {
  const HoursCase& c = GetParam();
  const SprintItem item = itemWith(c.shares, c.estimate);
  EXPECT_DOUBLE_EQ(item.hoursIn(s("A")), c.inA);
  EXPECT_DOUBLE_EQ(item.hoursIn(s("B")), c.inB);
}

// The first share of the sprint gives its hours. A share of 0 means the whole estimate only while
// it is the item's sole share: {A: 0} with an estimate of 6 gives 6 in A, but {A: 0, B: 2} gives 0
// in A and 2 in B.
INSTANTIATE_TEST_SUITE_P(
    Shares, HoursIn,
    ::testing::Values(HoursCase{"OnlyZeroShareCountsTheEstimate", {{s("A"), 0.0}}, 6.0, 6.0, 0.0},
                      HoursCase{"ASecondShareEndsTheWholeEstimate", {{s("A"), 0.0}, {s("B"), 2.0}}, 6.0, 0.0, 2.0},
                      HoursCase{"ItsOwnHours", {{s("A"), 1.5}}, 6.0, 1.5, 0.0},
                      HoursCase{"TheFirstShareOfTheSprintCounts", {{s("A"), 1.0}, {s("A"), 4.0}}, 6.0, 1.0, 0.0},
                      HoursCase{"NoShare", {}, 6.0, 0.0, 0.0},
                      HoursCase{"EightHoursOfMinutes", {{s("A"), 0.0}}, 480.0 / 60.0, 8.0, 0.0}),
    [](const ::testing::TestParamInfo<HoursCase>& info) { return std::string(info.param.name); });

TEST(SprintFigures, SumsOfASprintsItems) {
  const QList<SprintItem> items{itemWith({{s("A"), 0.0}}, 6.0, 5, SprintItemStatus::done),
                                itemWith({{s("A"), 1.5}, {s("B"), 0.0}}, 3.0, 8, SprintItemStatus::doing),
                                itemWith({{s("A"), 0.0}, {s("B"), 2.0}}, 4.0, 0, SprintItemStatus::done)};
  // 6 from the first item's whole estimate, 1.5 from the second's share, and 0 from the third,
  // whose share in B ends the whole estimate.
  EXPECT_DOUBLE_EQ(sumHoursIn(items, s("A")), 7.5);
  // The first item has no share in B, and the second's 0 stands beside a share in A and so adds
  // nothing; only the third item's 2 hours remain.
  EXPECT_DOUBLE_EQ(sumHoursIn(items, s("B")), 2.0);
  EXPECT_EQ(pointsOf(items), 13);
  // The third item is done as well but has 0 points, and the 8 points belong to an item still in
  // work.
  EXPECT_EQ(donePointsOf(items), 5);
  EXPECT_EQ(pointsOf({}), 0);
  EXPECT_DOUBLE_EQ(sumHoursIn({}, s("A")), 0.0);
}

LinkedCard cardOf(const char* id, const char* board) {
  LinkedCard card;
  card.id = s(id);
  card.title = s(id);
  card.boardId = s(board);
  return card;
}

TEST(SprintFigures, ImportableCardsAreTheLinkedBoardsCardsNoItemNames) {
  // Each card tests one rule: card_1 is already named by an item, card_3 lies on another board,
  // and the other two are on offer.
  const QList<LinkedCard> cards{cardOf("card_1", "b"), cardOf("card_2", "b"), cardOf("card_3", "x"),
                                cardOf("card_4", "b")};
  // The second item names no card. Its empty id must not hide a card.
  const QList<SprintItem> items{itemWith({}, 0.0, 0, SprintItemStatus::todo, s("card_1")), itemWith({}, 0.0)};
  const auto idsOf = [](const QList<LinkedCard>& offered) {
    QStringList ids;
    for (const LinkedCard& card : offered) ids << card.id;
    return ids;
  };
  EXPECT_EQ(idsOf(SprintService::importableOf(cards, items, s("b"))), (QStringList{s("card_2"), s("card_4")}));
  // Without a linked board none; without items every card of the board, in read order.
  EXPECT_TRUE(SprintService::importableOf(cards, items, {}).isEmpty());
  EXPECT_EQ(idsOf(SprintService::importableOf(cards, {}, s("b"))),
            (QStringList{s("card_1"), s("card_2"), s("card_4")}));
}

TEST(SprintFigures, MemberChipText) {
  // The first two letters in upper case, or fewer for a short name, and "?" for an empty one.
  // "émile" gives "ÉM", so letters are counted and not bytes.
  const std::vector<std::pair<QString, QString>> cases{{s("anna"), s("AN")},
                                                       {s("B"), s("B")},
                                                       {QString(), s("?")},
                                                       {s("émile"), s("ÉM")}};
  for (const auto& c : cases) EXPECT_EQ(SprintPlanningController::chipText(c.first), c.second) << c.first.toStdString();
}

TEST(SprintFigures, HoursAreWrittenAsWholeMinutesAndReadBack) {
  // 1.125 hours are 67.5 minutes and are written as 68. A remaining time of -1 becomes -60, so a
  // negative value is kept and not raised to 0.
  const std::vector<std::tuple<double, double, qint64, qint64>> cases{{1.125, -1.0, 68, -60},
                                                                      {2.5, 0.0, 150, 0},
                                                                      {8.0, 0.25, 480, 15},
                                                                      {0.0, -1.0, 0, -60}};
  for (const auto& [estimate, remaining, estimatedMinutes, remainingMinutes] : cases) {
    SprintItem item;
    item.estimatedHours = estimate;
    item.remainingHours = remaining;
    const Json written = item.toJson();
    EXPECT_EQ(written.at("estimated_minutes").get<qint64>(), estimatedMinutes) << estimate;
    EXPECT_EQ(written.at("remaining_minutes").get<qint64>(), remainingMinutes) << remaining;
  }
  const plugins::RecordTime now = plugins::RecordTime::fromMicrosUtc(1767225600000000);
  // A record with hours and no minutes is read as well; 2.5 is taken as hours and not divided by
  // 60.
  EXPECT_DOUBLE_EQ(SprintItem::fromJson(s("item_1"), Json::parse(R"({"estimated_hours": 2.5})"), now).estimatedHours,
                   2.5);
  // 480 minutes are 8 hours, and the single share of 0 minutes makes all of them count in sprint
  // A.
  const SprintItem eight = SprintItem::fromJson(
      s("item_1"), Json::parse(R"({"estimated_minutes": 480, "allocations": [{"sprint_id": "A", "minutes": 0}]})"),
      now);
  EXPECT_DOUBLE_EQ(eight.hoursIn(s("A")), 8.0);
  SprintItem shared = eight;
  // The second share ends the whole estimate in A, just as for items built by hand, so the rule
  // also holds for an item read from JSON.
  shared.allocations.append(SprintAllocation{s("B"), 2.0});
  EXPECT_DOUBLE_EQ(shared.hoursIn(s("A")), 0.0);
  EXPECT_DOUBLE_EQ(shared.hoursIn(s("B")), 2.0);
  // A sprint without a name reads as "Sprint".
  EXPECT_EQ(Sprint::fromJson(s("sprint_1"), Json::parse(R"({"planning_id": "p1"})"), now).name, s("Sprint"));
}

// The guard over reads without senders: the senders are read only for a record whose creator is
// not known yet or for a deletion not met before; what was decided then holds.
TEST(SprintItemGuard, ReadsTheSendersOnlyWhenARecordNeedsThem) {
  // One guard serves all steps, because what it remembers from one step is what the next one
  // tests; the steps cannot be reordered or run alone.
  plugins::CreatorGuard guard(s("Sprint"));
  const Json live = Json::parse(R"({"title": "A", "created_by": "@a:x"})");
  const Json gone = Json::parse(R"({"deleted": true})");
  // Only @mod:x reaches level 50; the other senders can delete a record only as its creator.
  const auto levelOf = [](const QString& user) { return user == s("@mod:x") ? qint64(50) : qint64(0); };
  struct Step {
    const char* name;
    std::vector<std::tuple<const char*, Json, const char*>> entries;
    bool sendersRead;
    // The keys taken, each with "live" or "deleted".
    QStringList taken;
  };
  // The deletion by @x is refused, since @x is neither the creator nor at level 50, and item_a is
  // still handed out as live. The same deletion again needs no senders, as the decision is
  // remembered. item_b was never seen alive and its deletion is not taken, whereas item_c is just
  // as unseen but its deletion comes from the moderator.
  const std::vector<Step> steps{
      {"FirstRead", {{"item_a", live, "@a:x"}}, true, {s("item_a:live")}},
      {"CreatorKnown", {{"item_a", live, "@a:x"}}, false, {s("item_a:live")}},
      {"ForgedDeletion", {{"item_a", gone, "@x:x"}}, true, {s("item_a:live")}},
      {"ForgedDeletionAgain", {{"item_a", gone, "@x:x"}}, false, {s("item_a:live")}},
      {"DeletionOfAnUnseenRecord", {{"item_a", gone, "@x:x"}, {"item_b", gone, "@b:x"}}, true, {s("item_a:live")}},
      {"UnseenDeletionAgain", {{"item_a", gone, "@x:x"}, {"item_b", gone, "@b:x"}}, false, {s("item_a:live")}},
      {"ModeratorsDeletion",
       {{"item_a", gone, "@x:x"}, {"item_b", gone, "@b:x"}, {"item_c", gone, "@mod:x"}},
       true,
       {s("item_a:live"), s("item_c:deleted")}},
  };
  for (const Step& step : steps) {
    backend::StateContentMap contents;
    backend::StateSenderMap withSenders;
    for (const auto& entry : step.entries) {
      contents.insert(s(std::get<0>(entry)), std::get<1>(entry));
      withSenders.insert(s(std::get<0>(entry)), backend::ContentWithSender{std::get<1>(entry), s(std::get<2>(entry))});
    }
    int reads = 0;
    // The senders go in as a function, not as a map, so that the guard can leave them unread; the
    // counter shows whether it did.
    const auto taken = guard.follow(
        s("!room:x"), contents,
        [&] {
          ++reads;
          return withSenders;
        },
        levelOf);
    QStringList shown;
    for (const auto& entry : taken) {
      shown << entry.first + (plugins::isTombstoneContent(*entry.second) ? s(":deleted") : s(":live"));
    }
    // The guard's order is its own.
    shown.sort();
    EXPECT_EQ(reads, step.sendersRead ? 1 : 0) << step.name;
    EXPECT_EQ(shown, step.taken) << step.name;
  }
  // The creator learned in the first step has outlasted the refused deletions.
  EXPECT_EQ(guard.creatorOf(s("!room:x"), s("item_a")), s("@a:x"));
}

}  // namespace
}  // namespace diz::sprint::figures_test
