// The date polls of the room plugin: their content read and written key by key, the all-day
// test, the votes (per voter over the old aggregate), the writes, and the creator-or-level rule,
// on an installed account whose state cache the tests fill.

#include "plugins/lists/date_polls/space_doodles.h"
#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace diz::plugins::lists::space_doodles_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Checks the poll data type and its helper functions on literal JSON first, then the SpaceDoodles
// service on a prepared account. The content tests need no account: they parse, compare and write
// back values directly. The service tests store entries with a chosen sender, because whether an
// entry counts depends on who sent it and not only on its content. Writes go through the service's
// tasks and are then checked twice where it matters, as stored text and as the service reads it
// back.
QString s(const char* text) { return QString::fromUtf8(text); }

// Text without a zone is parsed as local time, with or without milliseconds, so the expected
// values match the parsed options in any time zone the tests run in.
QDateTime local(const char* text) { return QDateTime::fromString(s(text), Qt::ISODateWithMs); }

// The milliseconds are not zero, so a creation time cut to seconds would show up in the stored
// content.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'999, Qt::UTC);

TEST(SpaceDoodleContent, ReadsAndWritesTheSameBytes) {
  // The test compares text, so the order of the keys and the ".000" in each date are part of what
  // must survive reading and writing.
  const char* stored =
      R"({"title":"Grillen","options":["2024-06-01T00:00:00.000","2024-06-02T18:30:00.000"],)"
      R"("creator_id":"@anna:x","closed":false,"created_at":1717000000000,"all_day":["2024-06-01T00:00:00.000"]})";
  const std::optional<SpaceDoodle> doodle = SpaceDoodle::fromState(s("d1"), Json::parse(stored), kNow);
  ASSERT_TRUE(doodle);
  EXPECT_EQ(doodle->id, s("d1"));
  EXPECT_EQ(doodle->options, (QList<QDateTime>{local("2024-06-01T00:00:00"), local("2024-06-02T18:30:00")}));
  EXPECT_TRUE(doodle->isAllDay(doodle->options[0]));
  EXPECT_FALSE(doodle->isAllDay(doodle->options[1]));
  EXPECT_EQ(doodle->toContent().dump(), stored);
}

TEST(SpaceDoodleContent, DefaultsAndTheAllDayTest) {
  struct Case {
    const char* name;
    const char* content;
    bool read;
    bool firstAllDay;
  };
  // The cases differ in whether the all_day key is there at all. If it is missing, an option at
  // 00:00 is all-day and one at 00:30 is not; if it is there but empty, no option is all-day.
  const Case cases[] = {
      {"no title: no date poll", R"({"options":[]})", false, false},
      {"not an object", R"([1])", false, false},
      {"without all_day midnight is all-day", R"({"title":"x","options":["2024-06-01T00:00:00"]})", true, true},
      {"without all_day a time is timed", R"({"title":"x","options":["2024-06-01T00:30:00"]})", true, false},
      {"an empty all_day makes every option timed", R"({"title":"x","options":["2024-06-01T00:00:00"],"all_day":[]})",
       true, false},
  };
  for (const Case& c : cases) {
    const std::optional<SpaceDoodle> doodle = SpaceDoodle::fromState(s("d"), Json::parse(c.content), kNow);
    ASSERT_EQ(doodle.has_value(), c.read) << c.name;
    // The first two cases are meant to give no poll, so there is nothing further to compare.
    if (!doodle) continue;
    EXPECT_EQ(doodle->isAllDay(doodle->options.value(0)), c.firstAllDay) << c.name;
    // No case carries created_at, so the time passed to fromState takes its place.
    EXPECT_EQ(doodle->createdAt, kNow) << c.name;
    EXPECT_FALSE(doodle->closed);
    EXPECT_TRUE(doodle->creatorId.isEmpty());
  }
}

TEST(SpaceDoodleContent, VotesAndParticipants) {
  // Fractions are cut, so 1.9 becomes 1, and what is not a number becomes -1. Each entry keeps its
  // place, because the position says which option it answers.
  EXPECT_EQ(doodleValuesOf(Json::parse(R"([2, 1.9, "x", null, 0])")), (QList<int>{2, 1, -1, -1, 0}));
  const SpaceDoodleVotes aggregate =
      aggregateDoodleVotes(Json::parse(R"({"votes":{"@a":[2,-1],"@b":[-1,-1],"@c":"x"}})"));
  // A voter whose value is not a list stays in the map with an empty list.
  EXPECT_EQ(aggregate, (SpaceDoodleVotes{{s("@a"), {2, -1}}, {s("@b"), {-1, -1}}, {s("@c"), {}}}));
  // A participant needs at least one value other than -1: "@a" has a 2, "@b" has only -1 and "@c"
  // has nothing.
  EXPECT_EQ(doodleParticipants(aggregate), (QStringList{s("@a")}));
}

TEST(SpaceDoodleContent, WhichEditsKeepTheVotes) {
  SpaceDoodle before;
  before.options = {local("2024-06-01T00:00:00"), local("2024-06-02T18:00:00")};
  before.allDayOptions = {before.options[0]};
  before.hasAllDayList = true;
  struct Case {
    const char* name;
    QList<QDateTime> options;
    QList<QDateTime> allDay;
    bool same;
  };
  // Answers belong to options by position, so a mere change of order already counts as different.
  // In the last case the dates are equal and only the second option's all-day mark changes, which
  // is enough as well.
  const Case cases[] = {
      {"unchanged", before.options, before.allDayOptions, true},
      {"an option added", before.options + QList<QDateTime>{local("2024-06-03T00:00:00")}, before.allDayOptions, false},
      {"an option removed", {before.options[0]}, before.allDayOptions, false},
      {"options moved", {before.options[1], before.options[0]}, before.allDayOptions, false},
      {"timed turned all-day", before.options, before.options, false},
  };
  for (const Case& c : cases) {
    // Starting from a copy leaves the two lists as the only difference between the polls.
    SpaceDoodle after = before;
    after.options = c.options;
    after.allDayOptions = c.allDay;
    EXPECT_EQ(sameDoodleOptions(before, after), c.same) << c.name;
  }
}

const char* kDoodle = "com.diz.doodle";
const char* kAnswer = "com.diz.doodle.answer";
const char* kVotes = "com.diz.doodle.votes";

// Prepares the same kind of account for tests that call the service directly, so it is not
// installed for any controller. The service is destroyed before the base fixture, whose graph it
// was built on.
class SpaceDoodleWrites : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    graph->roomMirror().replaceRooms({roomOf(kRoom)});
    for (const char* type : {kDoodle, kAnswer, kVotes}) noState(kRoom, s(type));
    putState(kRoom, s("m.room.power_levels"), QString(), R"({"users":{"@admin:x":50}})", s("@admin:x"));
    doodles = std::make_unique<SpaceDoodles>(
        graph->roomStateAccess(), graph->roomsFacade(), plugins::AccountPlugins::of(*graph).sharedPermissions(),
        SpaceDoodles::Parts{[] { return std::optional<QString>(kOwn); }, [] { return kNow; }});
  }
  void TearDown() override {
    doodles.reset();
    ChatListAccountTest::TearDown();
  }
  // Creator and sender are separate here, so a test can store a version that names one user as
  // creator but was sent by another.
  void doodle(const char* key, const char* creator, const char* sender, const char* title = "Grillen") {
    const std::string content = std::string(R"({"title":")") + title +
                                R"(","options":["2024-06-01T00:00:00.000","2024-06-02T18:30:00.000"],"creator_id":")" +
                                creator + R"(","closed":false,"created_at":1717000000000,"all_day":[]})";
    putState(kRoom, s(kDoodle), s(key), content.c_str(), s(sender));
  }
  // Tells apart an entry that does not exist, "none", from one emptied by a deletion, "{}".
  std::string stored(const char* type, const QString& key) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kRoom, s(type), key);
    return content ? content->dump() : std::string("none");
  }
  QStringList titles() {
    QStringList list;
    for (const SpaceDoodle& d : doodles->readSpaceDoodles(kRoom)) list.append(d.title);
    return list;
  }

  const QString kRoom = s("!raum:example.org");
  std::unique_ptr<SpaceDoodles> doodles;
};

TEST_F(SpaceDoodleWrites, AVersionCountsOnlyFromTheCreatorOrAnAdmin) {
  doodle("d1", "@anna:x", "@anna:x");
  // Names Anna as creator but comes from Bernd, so the poll is not listed at all.
  doodle("d2", "@anna:x", "@bernd:x", "Gefälscht");
  EXPECT_EQ(titles(), (QStringList{s("Grillen")}));
  // Bernd now names himself as creator of Anna's existing poll. The newer entry is passed over and
  // her earlier version remains the one that is read.
  doodle("d1", "@bernd:x", "@bernd:x", "Übernommen");
  EXPECT_EQ(titles(), (QStringList{s("Grillen")}));
  const SpaceDoodle fallback;
  EXPECT_EQ(doodles->readSpaceDoodle(kRoom, s("d1"), fallback).creatorId, s("@anna:x"));
  // The admin's level lets this version count although Anna is still named as creator.
  doodle("d1", "@anna:x", "@admin:x", "Vom Admin");
  EXPECT_EQ(titles(), (QStringList{s("Vom Admin")}));
  // Bernd's aggregate would vote for Anna; it counts nowhere. Anna's own does.
  putState(kRoom, s(kVotes), s("d1"), R"({"votes":{"@anna:x":[0,0]}})", s("@bernd:x"));
  EXPECT_TRUE(doodles->readSpaceDoodleVotes(kRoom, s("d1")).isEmpty());
  // This aggregate from the creator replaces Bernd's and names three voters. Dora's own entry
  // [2,2] goes before its [0]; Carl's value [2,1] is not used, and his separate entry comes from
  // Bernd and is dropped. Anna's [1,1] is her own vote and stays.
  putState(kRoom, s(kVotes), s("d1"), R"({"votes":{"@carl:x":[2,1],"@dora:x":[0],"@anna:x":[1,1]}})", s("@anna:x"));
  putState(kRoom, s(kAnswer), s("d1|@dora:x"), R"({"doodle_id":"d1","answers":[2,2],"voter":"@dora:x"})", s("@dora:x"));
  putState(kRoom, s(kAnswer), s("d1|@carl:x"), R"({"doodle_id":"d1","answers":[0,0],"voter":"@carl:x"})",
           s("@bernd:x"));
  EXPECT_EQ(doodles->readSpaceDoodleVotes(kRoom, s("d1")),
            (SpaceDoodleVotes{{s("@anna:x"), {1, 1}}, {s("@dora:x"), {2, 2}}}))
      << "the own entry wins, a forged one counts nowhere, not even the creator answers for others";
  // The own user neither created this poll nor has the admin's level.
  EXPECT_FALSE(doodles->canManage(kRoom, doodles->readSpaceDoodle(kRoom, s("d1"), fallback)));
}

TEST_F(SpaceDoodleWrites, CreateVoteCloseAndDelete) {
  // Five options, of which the first is all-day, make the position of a later vote visible in the
  // stored answers.
  const std::optional<SpaceDoodle> made = testing::runTask(doodles->createSpaceDoodle(
      kRoom, s("Treffen"),
      {local("2024-07-01T00:00:00"), local("2024-07-02T19:00:00"), local("2024-07-03T19:00:00"),
       local("2024-07-04T19:00:00"), local("2024-07-05T19:00:00")},
      {local("2024-07-01T00:00:00")}));
  ASSERT_TRUE(made);
  const std::string created =
      R"({"title":"Treffen","options":["2024-07-01T00:00:00.000","2024-07-02T19:00:00.000",)"
      R"("2024-07-03T19:00:00.000","2024-07-04T19:00:00.000","2024-07-05T19:00:00.000"],)"
      R"("creator_id":"@ich:example.org","closed":false,"created_at":1700000000999,"all_day":["2024-07-01T00:00:00.000"]})";
  EXPECT_EQ(stored(kDoodle, made->id), created);
  EXPECT_TRUE(doodles->canManage(kRoom, *made));

  // A vote for index 3 fills the places around it with -1: [-1,-1,-1,2,-1]. The dates of all
  // options are stored next to the answers, so that a later reader can tell which options they
  // were given to.
  testing::runTask(doodles->voteSpaceDoodle(kRoom, *made, 3, kDoodleYes));
  const std::string id = made->id.toStdString();
  EXPECT_EQ(stored(kAnswer, kOwn),
            R"({"entries":{")" + id + R"(":{"doodle_id":")" + id +
                R"(","answers":[-1,-1,-1,2,-1],"dates":["2024-07-01T00:00:00.000","2024-07-02T19:00:00.000",)"
                R"("2024-07-03T19:00:00.000","2024-07-04T19:00:00.000","2024-07-05T19:00:00.000"]}},)"
                R"("voter":"@ich:example.org"})");
  EXPECT_EQ(doodleParticipants(doodles->readSpaceDoodleVotes(kRoom, made->id)), (QStringList{kOwn}));

  testing::runTask(doodles->closeSpaceDoodle(kRoom, *made));
  // The poll is read again because made still holds the state from its creation.
  const SpaceDoodle closed = doodles->readSpaceDoodle(kRoom, made->id, SpaceDoodle{});
  EXPECT_TRUE(closed.closed);
  EXPECT_EQ(closed.allDayOptions, made->allDayOptions) << "closing keeps the all-day options";

  testing::runTask(doodles->deleteSpaceDoodle(kRoom, made->id));
  EXPECT_EQ(stored(kDoodle, made->id), "{}");
  EXPECT_EQ(stored(kVotes, made->id), "{}");
  EXPECT_TRUE(titles().isEmpty());
  // Deleting empties the poll and its aggregate but leaves the voter's own entry, so one vote can
  // still be read.
  EXPECT_EQ(doodles->readSpaceDoodleVotes(kRoom, made->id).size(), 1) << "the per-voter entries stay";
}

TEST_F(SpaceDoodleWrites, ChangedOptionsResetEveryVote) {
  // The own user is the creator here and may therefore edit the poll.
  doodle("d1", "@ich:example.org", "@ich:example.org");
  putState(kRoom, s(kAnswer), s("d1|@anna:x"), R"({"doodle_id":"d1","answers":[2,2],"voter":"@anna:x"})", s("@anna:x"));
  // An own entry, which the creator cannot write: its answers name the dates they were given to.
  putState(kRoom, s(kAnswer), s("@bernd:x"),
           R"({"entries":{"d1":{"doodle_id":"d1","answers":[1,1],)"
           R"("dates":["2024-06-01T00:00:00.000","2024-06-02T18:30:00.000"]}},"voter":"@bernd:x"})",
           s("@bernd:x"));
  const SpaceDoodle old = doodles->readSpaceDoodle(kRoom, s("d1"), SpaceDoodle{});
  testing::runTask(doodles->editSpaceDoodle(kRoom, old, s("Neuer Titel"), old.options, old.allDayOptions));
  // With unchanged options the edit does not touch the votes, so the aggregate is not even
  // created, and both voters are still read.
  EXPECT_EQ(stored(kVotes, s("d1")), "none") << "a new title keeps the votes";
  EXPECT_EQ(doodles->readSpaceDoodleVotes(kRoom, s("d1")).size(), 2);
  // Only the first of the two options is left, so the old answers no longer fit and the votes
  // start over.
  testing::runTask(doodles->editSpaceDoodle(kRoom, old, s("Neuer Titel"), {old.options[0]}, {}));
  EXPECT_EQ(stored(kVotes, s("d1")), R"({"votes":{}})");
  // Anna's entry under the joined key is emptied by the edit itself. Bernd's stays stored, but its
  // two dates differ from the one remaining option, so it is left out when the votes are read.
  EXPECT_EQ(stored(kAnswer, s("d1|@anna:x")), "{}");
  EXPECT_TRUE(doodles->readSpaceDoodleVotes(kRoom, s("d1")).isEmpty());
  EXPECT_EQ(doodles->readSpaceDoodle(kRoom, s("d1"), SpaceDoodle{}).title, s("Neuer Titel"));
}

TEST_F(SpaceDoodleWrites, AnUnknownRoomReadsOnlyTheLocalAdditionsAndTakesNoWrite) {
  SpaceDoodle added;
  added.id = s("lokal");
  added.title = s("Neu");
  // The poll handed in as a local addition is returned unchanged even though the room has no state
  // to read.
  EXPECT_EQ(doodles->readSpaceDoodles(s("!fremd:x"), {added}), (QList<SpaceDoodle>{added}));
  // Creating a poll there yields no value, so a caller has to check the result before using it.
  EXPECT_EQ(testing::runTask(doodles->createSpaceDoodle(s("!fremd:x"), s("x"), {}, {})), std::nullopt);
}

}  // namespace
}  // namespace diz::plugins::lists::space_doodles_test
