// The second-generation board records: the reading rules, defaults and sorts of the nine kinds,
// the writers' key orders and the channel tests.

#include "plugins/framework/boards/space_boards.h"
#include "backend/base/json.h"

#include <gtest/gtest.h>

namespace diz::plugins::space_boards {
namespace {

using Kind = SpaceBoardKind;

QString s(const char* text) { return QString::fromUtf8(text); }
// A fixed reading time, handed to the parser in place of the clock, makes the creation time of a
// poll without one predictable. It is later than every created_at in these tests, which the poll
// sort below depends on.
const QDateTime kNow = QDateTime::fromString(s("2026-05-01T10:00:00Z"), Qt::ISODate);

// The key becomes the board's id. The result is empty when the reading rules reject the content,
// so tests that dereference it directly must pass content that is listed.
std::optional<SpaceBoard> parse(Kind kind, const char* key, const char* content) {
  return parseSpaceBoard(kind, s(key), Json::parse(content), kNow);
}

struct RuleCase {
  Kind kind;
  const char* key;
  const char* content;
  bool listed;
};

TEST(SpaceBoards, ReadingRulesOfTheKinds) {
  // Rows differ by kind on purpose. A deleted inventory is dropped, while a deleted group cash,
  // poll or album is still listed. An empty key rules out a work plan or a group cash but not an
  // album, and a poll needs its question, for which a name is no substitute.
  const RuleCase cases[] = {
      {Kind::workPlan, "a", R"({"name":"Plan","target_type":"channel","target_id":"!c","order":1})", true},
      {Kind::workPlan, "", R"({"name":"Plan"})", false},
      {Kind::workPlan, "a", R"({})", false},
      {Kind::workPlan, "a", R"({"target_id":"!c"})", false},
      {Kind::workPlan, "a", R"({"name":null})", false},
      {Kind::inventory, "a", R"({"name":"Inv","deleted":true})", false},
      {Kind::kanban, "a", R"({"deleted":true})", false},
      {Kind::groupCash, "a", R"({"name":"Kasse","deleted":true})", true},
      {Kind::groupCash, "", R"({"name":"Kasse"})", false},
      {Kind::poll, "p", R"({"question":"Wann?","deleted":true})", true},
      {Kind::poll, "p", R"({"name":"Wann?"})", false},
      {Kind::album, "", R"({"name":"Sommer","deleted":true})", true},
      {Kind::album, "a", R"({"channel_id":"!c"})", false},
      {Kind::timetable, "t", R"({"name":"5a"})", true},
  };
  for (const RuleCase& c : cases) {
    // The trace names the kind, key and content of the failing row, since all rows share one
    // expectation.
    SCOPED_TRACE(spaceBoardType(c.kind).toStdString() + " " + c.key + " " + c.content);
    EXPECT_EQ(parse(c.kind, c.key, c.content).has_value(), c.listed);
  }
}

TEST(SpaceBoards, DefaultsOfMissingFields) {
  // The unknown target type "x" falls back to channel, but the missing target id stays empty, so
  // the calendar matches no real channel.
  const SpaceBoard plain = *parse(Kind::eventCalendar, "e", R"({"name":"Termine","target_type":"x"})");
  EXPECT_EQ(plain.placeKind, PlaceKind::channel);
  EXPECT_EQ(plain.targetId, QString());
  EXPECT_EQ(plain.order, 0);
  EXPECT_FALSE(belongsToChannel(Kind::eventCalendar, plain, QString(s("!c")))) << "place id \"\" belongs nowhere";
  // A fractional order is cut, not rounded: 2.9 reads as 2.
  const SpaceBoard sprint = *parse(Kind::sprint, "s", R"({"name":"Sprint 1","order":2.9})");
  EXPECT_EQ(sprint.linkedBoardId, QString());
  EXPECT_EQ(sprint.order, 2);
  // A settlement date that can't be read counts as none and doesn't mark the cash as settled.
  const SpaceBoard cash = *parse(Kind::groupCash, "g", R"({"name":"Urlaub","settled_at":"kein Datum"})");
  EXPECT_EQ(cash.currency, s("EUR"));
  EXPECT_FALSE(cash.settled);
  EXPECT_FALSE(cash.settledAt);
  EXPECT_EQ(cash.targetType, s("channel"));
  EXPECT_TRUE(cash.customMembers.isEmpty());
  // The number 2 among the options is kept as the text "2" and not dropped.
  const SpaceBoard poll = *parse(Kind::poll, "p", R"({"question":"Pizza?","options":["ja",2]})");
  EXPECT_EQ(poll.options, (QStringList{s("ja"), s("2")}));
  EXPECT_EQ(poll.createdAt, kNow) << "no creation time: the time of reading";
  EXPECT_EQ(poll.creator, QString());
  const SpaceBoard album = *parse(Kind::album, "a", R"({"name":"Sommer","upload_mode":"curated"})");
  EXPECT_TRUE(album.curated);
  EXPECT_EQ(album.channelId, QString());
}

// Reducing boards to their ids in list order lets one comparison check both which boards are there
// and how they are sorted.
QStringList idsOf(const QList<SpaceBoard>& boards) {
  QStringList ids;
  for (const SpaceBoard& board : boards) ids.append(board.id);
  return ids;
}

TEST(SpaceBoards, SortsOfTheKinds) {
  // Order and name disagree here: Z with order 0 must come before A with order 1, so a sort by
  // name alone would fail.
  QList<SpaceBoard> plans{*parse(Kind::workPlan, "b", R"({"name":"A","order":1})"),
                          *parse(Kind::workPlan, "a", R"({"name":"Z","order":0})")};
  sortSpaceBoards(Kind::workPlan, plans);
  EXPECT_EQ(idsOf(plans), (QStringList{s("a"), s("b")}));
  // Names compare by character code, where "Z" (90) comes before "a" (97). A sort that ignores
  // case would put alpha first.
  QList<SpaceBoard> timetables{*parse(Kind::timetable, "klein", R"({"name":"alpha"})"),
                               *parse(Kind::timetable, "gross", R"({"name":"Zeta"})")};
  sortSpaceBoards(Kind::timetable, timetables);
  EXPECT_EQ(idsOf(timetables), (QStringList{s("gross"), s("klein")})) << "capitals before small letters";
  // The order decides first, so Anfang with -1 leads although Alpen precedes it by name. The two
  // albums with order 0 then follow as Alpen, berge.
  QList<SpaceBoard> albums{*parse(Kind::album, "b", R"({"name":"berge","order":0})"),
                           *parse(Kind::album, "a", R"({"name":"Alpen","order":0})"),
                           *parse(Kind::album, "c", R"({"name":"Anfang","order":-1})")};
  sortSpaceBoards(Kind::album, albums);
  EXPECT_EQ(idsOf(albums), (QStringList{s("c"), s("a"), s("b")}));
  // The poll without a date was read as created at kNow, 1 May, which is later than 1 April and 1
  // January, so it comes first.
  QList<SpaceBoard> polls{*parse(Kind::poll, "alt", R"({"question":"?","created_at":"2026-01-01T00:00:00Z"})"),
                          *parse(Kind::poll, "ohne", R"({"question":"?"})"),
                          *parse(Kind::poll, "neu", R"({"question":"?","created_at":"2026-04-01T00:00:00Z"})")};
  sortSpaceBoards(Kind::poll, polls);
  EXPECT_EQ(idsOf(polls), (QStringList{s("ohne"), s("neu"), s("alt")})) << "newest first, none as now";
}

TEST(SpaceBoards, WritersKeepTheirKeyOrder) {
  // One board with every shared field filled serves several writers, which shows what each leaves
  // out: only the sprint writes the linked board, and the timetable writes no order.
  SpaceBoard board;
  board.name = s("Plan");
  board.placeKind = PlaceKind::section;
  board.targetId = s("sek");
  board.order = 3;
  board.linkedBoardId = s("k1");
  // The dumped text is compared, so a moved key fails the test even when all values are right.
  EXPECT_EQ(spaceBoardToJson(Kind::workPlan, board).dump(),
            R"({"name":"Plan","target_type":"section","target_id":"sek","order":3})");
  // These two writers are checked against each other, not against a fixed text.
  EXPECT_EQ(spaceBoardToJson(Kind::kanban, board).dump(), spaceBoardToJson(Kind::inventory, board).dump());
  EXPECT_EQ(spaceBoardToJson(Kind::sprint, board).dump(),
            R"({"name":"Plan","target_type":"section","target_id":"sek","linked_board_id":"k1","order":3})");
  EXPECT_EQ(spaceBoardToJson(Kind::timetable, board).dump(),
            R"({"name":"Plan","target_type":"section","target_id":"sek"})");
  // Reading and writing back normalises the poll: the absent closed flag is written as false, and
  // 12:00 at +02:00 becomes 10:00 in UTC with milliseconds.
  SpaceBoard poll = *parse(Kind::poll, "p",
                           R"({"question":"Wann?","options":["Mo","Di"],"creator":"@a:hs","target_type":"channel",)"
                           R"("target_id":"!c","multi_select":true,"created_at":"2026-04-01T12:00:00+02:00"})");
  EXPECT_EQ(spaceBoardToJson(Kind::poll, poll).dump(),
            R"({"question":"Wann?","options":["Mo","Di"],"creator":"@a:hs","target_type":"channel",)"
            R"("target_id":"!c","multi_select":true,"closed":false,"created_at":"2026-04-01T10:00:00.000Z"})");
}

TEST(SpaceBoards, ChannelTests) {
  // All three plans carry the same target id, so the target type alone decides. Plan c has none
  // and reads as channel.
  const QList<SpaceBoard> plans{*parse(Kind::workPlan, "a", R"({"name":"A","target_type":"channel","target_id":"!c"})"),
                                *parse(Kind::workPlan, "b", R"({"name":"B","target_type":"section","target_id":"!c"})"),
                                *parse(Kind::workPlan, "c", R"({"name":"C","target_id":"!c","order":1})")};
  EXPECT_EQ(idsOf(boardsInChannel(Kind::workPlan, plans, s("!c"))), (QStringList{s("a"), s("c")}))
      << "a section's board never belongs to a channel";
  // Plan a has no order and reads as 0, ahead of c with 1. A channel without a board gives an
  // empty result, so callers must test it before dereferencing.
  EXPECT_EQ(firstInChannel(Kind::workPlan, plans, s("!c"))->id, s("a"));
  EXPECT_FALSE(firstInChannel(Kind::workPlan, plans, s("!d")));
  const SpaceBoard cash = *parse(Kind::groupCash, "g", R"({"name":"K","target_id":"!c"})");
  EXPECT_TRUE(belongsToChannel(Kind::groupCash, cash, s("!c"))) << "a missing target_type reads as channel";
  // Group cash keeps the target type as written, so the unknown "kanal" doesn't fall back to
  // channel as the calendar's "x" does above.
  const SpaceBoard odd = *parse(Kind::groupCash, "g", R"({"name":"K","target_type":"kanal","target_id":"!c"})");
  EXPECT_FALSE(belongsToChannel(Kind::groupCash, odd, s("!c"))) << "the text must be channel";
  // An album is matched by its channel_id; a target_id in the content has no say.
  const SpaceBoard album = *parse(Kind::album, "a", R"({"name":"A","channel_id":"!c","target_id":"!d"})");
  EXPECT_TRUE(belongsToChannel(Kind::album, album, s("!c")));
  EXPECT_FALSE(belongsToChannel(Kind::album, album, s("!d")));
  // Poll 3 shares the id "f" but targets a channel, so type and id must both match. The other two
  // are given oldest first and come back newest first.
  const QList<SpaceBoard> polls{
      *parse(Kind::poll, "1",
             R"({"question":"?","target_type":"folder","target_id":"f","created_at":"2026-01-01T00:00:00Z"})"),
      *parse(Kind::poll, "2",
             R"({"question":"?","target_type":"folder","target_id":"f","created_at":"2026-02-01T00:00:00Z"})"),
      *parse(Kind::poll, "3", R"({"question":"?","target_type":"channel","target_id":"f"})")};
  EXPECT_EQ(idsOf(pollsForTarget(polls, s("folder"), s("f"))), (QStringList{s("2"), s("1")}));
}

}  // namespace
}  // namespace diz::plugins::space_boards
