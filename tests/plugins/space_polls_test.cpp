// The room-state kinds of polls: per-voter entries, the creator-or-level rule on versions, the
// space polls' tally and writes, on an installed account whose state cache the tests fill.

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/boards/poll_index.h"
#include "plugins/framework/history/voter_state.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins::space_polls_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

// Key, content and sender are given apart, so a row can hold content that names one user and was
// sent by another. The content must be valid JSON.
backend::StateSenderMap entries(std::initializer_list<std::tuple<const char*, const char*, const char*>> rows) {
  backend::StateSenderMap map;
  for (const auto& [key, content, sender] : rows) map.insert(s(key), {Json::parse(content), s(sender)});
  return map;
}

TEST(VoterStates, TheOwnEntryWinsOverTheAggregate) {
  // The empty list of @a is a vote taken back and still replaces the aggregate's [0, 1]; treated
  // as a missing entry, it would bring the old vote back. @b has no own entry and keeps [1] from
  // the aggregate.
  const PollChoices merged = mergeVoterVotes<QList<int>>({{s("@a"), {}}}, {{s("@a"), {0, 1}}, {s("@b"), {1}}});
  EXPECT_EQ(merged, (PollChoices{{s("@a"), {}}, {s("@b"), {1}}}));
}

// One key's life in a room: the versions are fed singly to the same AcceptedStates, so each is
// judged by what the ones before it left behind.
struct AcceptCase {
  const char* name;
  // Versions seen one after another: content, sender.
  std::vector<std::pair<const char*, const char*>> versions;
  // What is held after the last one ("none": nothing).
  const char* held;
};

TEST(AcceptedStates, VersionsCountOnlyFromTheCreatorOrLevelFifty) {
  const AcceptCase cases[] = {
      {"the creator's first version", {{R"({"creator":"@a","q":1})", "@a"}}, R"({"creator":"@a","q":1})"},
      {"a first version naming someone else", {{R"({"creator":"@a","q":1})", "@b"}}, "none"},
      {"an admin's first version", {{R"({"creator":"@a","q":1})", "@admin"}}, R"({"creator":"@a","q":1})"},
      {"a first version naming nobody", {{R"({"q":1})", "@b"}}, "none"},
      {"another member's rewrite keeps the last accepted",
       {{R"({"creator":"@a","q":1})", "@a"}, {R"({"creator":"@b","q":2})", "@b"}},
       R"({"creator":"@a","q":1})"},
      {"another member's deletion keeps it",
       {{R"({"creator":"@a","q":1})", "@a"}, {"{}", "@b"}},
       R"({"creator":"@a","q":1})"},
      {"the creator's deletion", {{R"({"creator":"@a","q":1})", "@a"}, {"{}", "@a"}}, "none"},
      {"nobody re-creates a deleted record",
       {{R"({"creator":"@a","q":1})", "@a"}, {"{}", "@a"}, {R"({"creator":"@b","q":3})", "@b"}},
       "none"},
      {"an admin's edit",
       {{R"({"creator":"@a","q":1})", "@a"}, {R"({"creator":"@a","q":5})", "@admin"}},
       R"({"creator":"@a","q":5})"},
      {"the creator named first stays the creator",
       {{R"({"creator":"@a","q":1})", "@a"},
        {R"({"creator":"@b","q":2})", "@admin"},
        {R"({"creator":"@b","q":3})", "@b"}},
       R"({"creator":"@b","q":2})"},
      {"the creator after a refused one",
       {{R"({"creator":"@a","q":1})", "@a"}, {R"({"q":2})", "@b"}, {R"({"creator":"@a","q":4})", "@a"}},
       R"({"creator":"@a","q":4})"},
  };
  // Only @admin reaches level 50. The other users are at 0 and can get a version accepted only by
  // being the creator.
  const AcceptedStates::LevelOf levelOf = [](const QString& user) { return user == s("@admin") ? 50 : 0; };
  // Tells which creator the content claims; whether the sender may make that claim is decided in
  // follow.
  const AcceptedStates::NamedCreator named = [](const QString&, const Json& content) {
    return creatorNamedBy(content, "creator");
  };
  for (const AcceptCase& c : cases) {
    // A new object for each case, since the creator remembered for "k" in "!r" would otherwise
    // decide the next one.
    AcceptedStates accepted;
    QMap<QString, Json> held;
    for (const auto& [content, sender] : c.versions) {
      // Only the last result is compared; the earlier calls matter for what they leave in
      // accepted. In "the creator named first stays the creator" the admin's q 2 is taken although
      // it names @b, and @b's own q 3 is then refused, because @a remains the creator.
      held = accepted.follow(s("!r"), entries({{"k", content, sender}}), named, levelOf);
    }
    // The key is looked up first, so that a record that is not held gives "none" and not the dump
    // of a default value.
    EXPECT_EQ(held.contains(s("k")) ? held.value(s("k")).dump() : std::string("none"), std::string(c.held)) << c.name;
  }
}

TEST(AcceptedStates, WhatTheStateNoLongerHoldsIsForgottenAndEmptyKeysAreSkipped) {
  AcceptedStates accepted;
  const auto named = [](const QString&, const Json& content) { return creatorNamedBy(content, "creator"); };
  const auto level = [](const QString&) -> qint64 { return 0; };
  // The row with the empty key is otherwise valid, creator and sender being the same, so its key
  // alone is the reason that no creator is known for it below.
  accepted.follow(s("!r"), entries({{"k", R"({"creator":"@a"})", "@a"}, {"", R"({"creator":"@a"})", "@a"}}), named,
                  level);
  EXPECT_EQ(accepted.creatorOf(s("!r"), s("k")), s("@a"));
  EXPECT_EQ(accepted.creatorOf(s("!r"), QString()), std::nullopt);
  // The entry is gone (a refused write the reads dropped): the next version is a first one.
  EXPECT_TRUE(accepted.follow(s("!r"), {}, named, level).isEmpty());
  // The creator is forgotten together with the entry. If it stayed, @b's version below would be
  // refused as another member's rewrite.
  EXPECT_EQ(accepted.creatorOf(s("!r"), s("k")), std::nullopt);
  // This differs from a deletion: there the entry is still in the state with "{}" as content, its
  // creator stays known, and nobody else can take the key over.
  const QMap<QString, Json> held =
      accepted.follow(s("!r"), entries({{"k", R"({"creator":"@b"})", "@b"}}), named, level);
  EXPECT_EQ(held.value(s("k")).dump(), R"({"creator":"@b"})");
}

// The log comes by value, so the coroutine owns its copy and does not depend on the caller's list.
QCoro::Task<QList<backend::FetchedStateEvent>> answered(QList<backend::FetchedStateEvent> log) { co_return log; }

std::string shownOf(const QMap<QString, Json>& held) {
  return held.contains(s("k")) ? held.value(s("k")).dump() : std::string("none");
}

// The current state and the history are given apart, because follow has to answer twice: first
// from the state alone, then with the history known.
struct HistoryCase {
  const char* name;
  // The entry's versions in the room's history, oldest first: content, sender.
  std::vector<std::pair<const char*, const char*>> history;
  // The entry as the state holds it when this device first reads it.
  std::pair<const char*, const char*> current;
  // Shown before the history answered, and after ("none": nothing).
  const char* before;
  // Can differ from the current content: after a refused rewrite it is the last valid version of
  // the history.
  const char* held;
  // The owner after the history answered ("": none).
  const char* owner;
};

// A device that never held the entry (a new device, a cleared store): the owner is the sender of
// the first version in the room's history, and the last valid version there is what shows.
TEST(AcceptedStates, TheOwnerAndTheLastValidVersionComeFromTheRoomsHistory) {
  // Before the history is in, a version shows only when its sender has level 50 or is the own
  // user. That is why @admin and @me show at once, while even an owner's valid version, as in "the
  // owner's version after a refused one", starts as "none".
  const HistoryCase cases[] = {
      {"a forged rewrite naming its sender",
       {{R"({"creator":"@a","q":1})", "@a"}, {R"({"creator":"@b","q":2})", "@b"}},
       {R"({"creator":"@b","q":2})", "@b"},
       "none",
       R"({"creator":"@a","q":1})",
       "@a"},
      {"a forged deletion",
       {{R"({"creator":"@a","q":1})", "@a"}, {"{}", "@b"}},
       {"{}", "@b"},
       "none",
       R"({"creator":"@a","q":1})",
       "@a"},
      {"the owner's deletion", {{R"({"creator":"@a","q":1})", "@a"}, {"{}", "@a"}}, {"{}", "@a"}, "none", "none", "@a"},
      {"an admin's edit",
       {{R"({"creator":"@a","q":1})", "@a"}, {R"({"creator":"@a","q":5})", "@admin"}},
       {R"({"creator":"@a","q":5})", "@admin"},
       R"({"creator":"@a","q":5})",
       R"({"creator":"@a","q":5})",
       "@a"},
      {"the first sender owns it, whoever it names",
       {{R"({"creator":"@a","q":1})", "@b"}},
       {R"({"creator":"@a","q":2})", "@a"},
       "none",
       R"({"creator":"@a","q":1})",
       "@b"},
      {"the owner's version after a refused one",
       {{R"({"creator":"@a","q":1})", "@a"}, {R"({"q":2})", "@b"}, {R"({"creator":"@a","q":3})", "@a"}},
       {R"({"creator":"@a","q":3})", "@a"},
       "none",
       R"({"creator":"@a","q":3})",
       "@a"},
      {"the own user's new record shows at once",
       {{R"({"creator":"@me","q":1})", "@me"}},
       {R"({"creator":"@me","q":1})", "@me"},
       R"({"creator":"@me","q":1})",
       R"({"creator":"@me","q":1})",
       "@me"},
      {"older than the history reaches: the creator the version names",
       {},
       {R"({"creator":"@b","q":2})", "@b"},
       "none",
       R"({"creator":"@b","q":2})",
       "@b"},
  };
  // The level of a sender in the current state; history.levelIn below answers the same for the
  // versions in the log, so both reads judge @admin alike.
  const AcceptedStates::LevelOf levelOf = [](const QString& user) { return user == s("@admin") ? 50 : 0; };
  const AcceptedStates::NamedCreator named = [](const QString&, const Json& content) {
    return creatorNamedBy(content, "creator");
  };
  const QString type = s("com.diz.poll");
  for (const HistoryCase& c : cases) {
    QList<backend::FetchedStateEvent> log;
    // Another entry of the type and an entry of another type with the same key are no versions.
    log.append({type, s("other"), s("@b"), Json{{"creator", "@b"}}, {}});
    // Same key, other type: a search of the log by key alone would take this first entry's sender,
    // @b, for the owner.
    log.append({s("com.diz.doodle"), s("k"), s("@b"), Json{{"creator", "@b"}}, {}});
    // Appended oldest first, the order the owner depends on: the first version for the key names
    // its sender as owner.
    for (const auto& [content, sender] : c.history) log.append({type, s("k"), s(sender), Json::parse(content), {}});
    int reads = 0;
    int learned = 0;
    RecordHistory history;
    // The counters are captured by reference. They are declared ahead of history and accepted, so
    // they are destroyed after both.
    history.stateLog = [log, &reads](const QString&) {
      ++reads;
      return answered(log);
    };
    history.levelIn = [](const QString&, const QString& user) -> qint64 { return user == s("@admin") ? 50 : 0; };
    // Makes @me the own user, whose records need not wait for the history.
    history.ownUserId = [] { return std::optional<QString>(s("@me")); };
    // Called when the history has been taken in; the wait below hangs on this count, and the two
    // checks make sure that the notice names the right room and type.
    history.learned = [&learned, type](const QString& room, const QString& learnedType) {
      EXPECT_EQ(room, s("!r"));
      EXPECT_EQ(learnedType, type);
      ++learned;
    };
    AcceptedStates accepted({}, history, type);
    const backend::StateSenderMap current = entries({{"k", c.current.first, c.current.second}});
    // The room is named here for the first time, so this call is what brings about the read. The
    // log's task has its answer at once, yet the result must still be the one from before the
    // history.
    EXPECT_EQ(shownOf(accepted.follow(s("!r"), current, named, levelOf)), std::string(c.before)) << c.name;
    // Runs the event loop until the notice has come, for five seconds at most. A case that fails
    // here ends the whole test, and the cases after it do not run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return learned == 1; }, 5000)) << c.name;
    // The state passed in is the same as before, so a change in the result can come only from the
    // history.
    EXPECT_EQ(shownOf(accepted.follow(s("!r"), current, named, levelOf)), std::string(c.held)) << c.name;
    EXPECT_EQ(accepted.creatorOf(s("!r"), s("k")).value_or(QString()), s(c.owner)) << c.name;
    // The history is read once for the key and sender.
    accepted.follow(s("!r"), current, named, levelOf);
    // Gives a second read that the call above might have queued the chance to run, before the
    // reads are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 1) << c.name;
  }
}

TEST(SpacePollTally, IndicesOutsideTheOptionsAndSecondChoicesOfSingleChoiceDoNotCount) {
  SpacePoll single;
  single.options = {s("a"), s("b"), s("c")};
  SpacePoll multi = single;
  multi.multiSelect = true;
  struct Case {
    const char* name;
    std::optional<SpacePoll> poll;
    QList<int> choice;
    QMap<int, QStringList> expected;
  };
  // In single choice [2, 0, 2] the smallest index, 0, counts and not the first one given. In
  // multiple choice [1, 1, 5] the 1 counts once and 5 lies outside the three options. Without the
  // poll neither the range nor the kind of choice is known, so [5, 5, 1] only loses its duplicate.
  const Case cases[] = {
      {"single choice [2, 0, 2]", single, {2, 0, 2}, {{0, {s("@v")}}}},
      {"multiple choice [1, 1, 5]", multi, {1, 1, 5}, {{1, {s("@v")}}}},
      {"multiple choice [2, 0]", multi, {2, 0}, {{0, {s("@v")}}, {2, {s("@v")}}}},
      {"only an index outside", multi, {5}, {}},
      {"a negative index", single, {-1}, {}},
      {"without the poll the indices stay", std::nullopt, {5, 5, 1}, {{1, {s("@v")}}, {5, {s("@v")}}}},
  };
  for (const Case& c : cases) {
    const SpacePollTally tally = spacePollTally(c.poll, {{s("@v"), c.choice}});
    EXPECT_EQ(tally.votersByOption, c.expected) << c.name;
  }
}

TEST(SpacePollTally, AggregateAndOwnEntryMerge) {
  SpacePoll poll;
  poll.options = {s("a"), s("b")};
  // The aggregate goes from option to voters and is turned round into voter to options: "0" and
  // "1" both name @a, which gives [0, 1]. The key "x" is no index and "2" holds null, so both are
  // passed over and @c does not appear.
  const PollChoices aggregate =
      aggregatePollChoices(Json::parse(R"({"votes":{"0":["@a"],"1":["@a","@b"],"x":["@c"],"2":null}})"));
  EXPECT_EQ(aggregate, (PollChoices{{s("@a"), {0, 1}}, {s("@b"), {1}}}));
  // The empty own entry of @a replaces [0, 1], so only @b's vote is left, and option 0 gets no key
  // in the map rather than an empty list.
  const SpacePollTally tally = spacePollTally(poll, mergeVoterVotes<QList<int>>({{s("@a"), {}}}, aggregate));
  EXPECT_EQ(tally.votersByOption, (QMap<int, QStringList>{{1, {s("@b")}}}));
  EXPECT_EQ(tally.total(), 1);
  EXPECT_TRUE(tally.hasVoted(s("@b")));
  EXPECT_FALSE(tally.hasVoted(s("@a")));
  EXPECT_EQ(tally.countOf(1), 1);
  EXPECT_EQ(tally.countOf(0), 0);
  EXPECT_EQ(tally.ownChoices(s("@b")), (QList<int>{1}));
  // A number written as text counts, so "2" gives 2; 3.5 is dropped and not rounded, and "x" and
  // null are dropped too.
  EXPECT_EQ(pollIndicesOf(Json::parse(R"([1,"2","x",3.5,null])")), (QList<int>{1, 2}));
  // Votes given as a list instead of an object yield no choices and no error.
  EXPECT_TRUE(aggregatePollChoices(Json::parse(R"({"votes":[1]})")).isEmpty());
}

const char* kPoll = "com.diz.poll";
// Entries of single voters. The key is either the poll id and the user id with "|" between them,
// or the user id alone with the choices for several polls under "entries".
const char* kVote = "com.diz.poll.vote";
// Aggregates, keyed by the poll id: each option index with the list of its voters.
const char* kVotes = "com.diz.poll.votes";

// A poll index on the installed account, its time fixed.
class SpacePolls : public chatlist::testing::ChatListAccountTest {
 protected:
  // The graph used below belongs to the base class, so the base is set up first.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    graph->roomMirror().replaceRooms({space});
    for (const char* type : {kPoll, kVote, kVotes}) noState(kSpace, s(type));
    // Only @admin:x has level 50. Everyone else is at 0, the own user included, so the own user
    // manages a poll only as its creator.
    putState(kSpace, s("m.room.power_levels"), QString(), R"({"users":{"@admin:x":50},"users_default":0})",
             s("@admin:x"));
    // The index gets a fixed user and a fixed clock: 1'700'000'000'123 ms is
    // 2023-11-14T22:13:20.123Z, the created_at that the create test expects to the millisecond.
    index = std::make_unique<PollIndex>(
        graph->roomStateAccess(), graph->roomsFacade(), AccountPlugins::of(*graph).sharedPermissions(),
        PollIndex::Parts{[] { return std::optional<QString>(kOwn); },
                         [] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC); }});
  }
  // The index was built on parts of the graph, so it goes before the base takes those down.
  void TearDown() override {
    index.reset();
    ChatListAccountTest::TearDown();
  }
  // The creator is what the content claims and the sender is who wrote it; giving both lets a test
  // write a version in someone else's name. The poll is single choice with three options, so the
  // indices 0 to 2 count.
  void poll(const char* key, const char* creator, const char* sender, bool closed = false) {
    const std::string content = std::string(R"({"question":"Pizza?","options":["ja","nein","egal"],"creator":")") +
                                creator +
                                R"(","target_type":"channel","target_id":"!c","multi_select":false,"closed":)" +
                                (closed ? "true" : "false") + R"(,"created_at":"2024-01-01T10:00:00.000Z"})";
    putState(kSpace, s(kPoll), s(key), content.c_str(), s(sender));
  }
  // Reads the state itself and not the index, so it shows what was written: "none" is no entry,
  // "{}" is a deleted one.
  std::string stored(const char* type, const QString& key) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kSpace, s(type), key);
    return content ? content->dump() : std::string("none");
  }
  // Keeps the order of the index, newest first, which the comparisons rely on.
  QStringList ids() {
    QStringList list;
    for (const SpacePoll& p : index->pollsOf(kSpace)) list.append(p.id);
    return list;
  }

  const QString kSpace = s("!space:example.org");
  std::unique_ptr<PollIndex> index;
};

TEST_F(SpacePolls, AVersionCountsOnlyFromTheCreatorOrAnAdmin) {
  // The creator sends her own poll, so its first version is accepted and later versions are
  // measured against her.
  poll("p1", "@anna:x", "@anna:x");
  // Names Anna but comes from Bernd at level 0, so it is refused as a first version and never
  // listed.
  poll("forged", "@anna:x", "@bernd:x");
  EXPECT_EQ(ids(), (QStringList{s("p1")}));
  // The state now holds Bernd's version under the same key. The index was read with Anna's version
  // in place before, and that one must go on showing.
  poll("p1", "@anna:x", "@bernd:x", true);
  EXPECT_FALSE(index->pollOf(kSpace, s("p1"))->closed) << "Bernd cannot close Anna's poll";
  putState(kSpace, s(kPoll), s("p1"), "{}", s("@bernd:x"));
  EXPECT_EQ(ids(), (QStringList{s("p1")})) << "nor delete it";
  // The content is the same as Bernd's refused one; the sender's level alone makes the difference.
  poll("p1", "@anna:x", "@admin:x", true);
  EXPECT_TRUE(index->pollOf(kSpace, s("p1"))->closed) << "an admin may";
  // The admin's edit did not make the admin the creator, so Anna can still delete.
  putState(kSpace, s(kPoll), s("p1"), "{}", s("@anna:x"));
  EXPECT_TRUE(ids().isEmpty()) << "the creator deletes it";
}

TEST_F(SpacePolls, ForgedVotesCountNowhereAndAnAggregateSpeaksOnlyForItsSender) {
  poll("p1", "@anna:x", "@anna:x");
  // Key and content both name Anna, but Bernd sent it, so it counts neither for her nor for him.
  putState(kSpace, s(kVote), s("p1|@anna:x"), R"({"poll_id":"p1","options":[0],"voter":"@anna:x"})", s("@bernd:x"));
  putState(kSpace, s(kVote), s("p1|@bernd:x"), R"({"poll_id":"p1","options":[1],"voter":"@bernd:x"})", s("@bernd:x"));
  // Bernd's aggregate names Anna and Carl but not himself, so nothing of it counts and option 2
  // stays out of the tally.
  putState(kSpace, s(kVotes), s("p1"), R"({"votes":{"2":["@anna:x","@carl:x"]}})", s("@bernd:x"));
  SpacePollTally tally = index->tallyOf(kSpace, s("p1"));
  EXPECT_EQ(tally.votersByOption, (QMap<int, QStringList>{{1, {s("@bernd:x")}}}));
  // Not even the creator's aggregate casts votes in other members' names; her own counts, and
  // Bernd's own entry wins over what the aggregate says of him.
  putState(kSpace, s(kVotes), s("p1"), R"({"votes":{"2":["@bernd:x","@carl:x","@anna:x"]}})", s("@anna:x"));
  tally = index->tallyOf(kSpace, s("p1"));
  // Of the three names under option 2 only Anna remains, as the sender. Bernd keeps the 1 of his
  // own entry, and Carl has sent nothing himself.
  EXPECT_EQ(tally.votersByOption, (QMap<int, QStringList>{{1, {s("@bernd:x")}}, {2, {s("@anna:x")}}}));
  EXPECT_EQ(tally.total(), 2);
}

TEST_F(SpacePolls, CreateWritesThePollInKeyOrderAndTheIndexFollowsOthers) {
  // After the space come the multiple choice flag, the options, the question, the target id and
  // the target type, as the stored content below shows.
  const SpacePoll made =
      testing::runTask(index->createPoll(kSpace, true, {s("Rot"), s("Blau")}, s("Farbe?"), s("sec1"), s("section")));
  // Compared as text, so a changed order of the fields fails as well as a changed value.
  EXPECT_EQ(stored(kPoll, made.id),
            R"({"question":"Farbe?","options":["Rot","Blau"],"creator":"@ich:example.org","target_type":"section",)"
            R"("target_id":"sec1","multi_select":true,"closed":false,"created_at":"2023-11-14T22:13:20.123Z"})");
  EXPECT_EQ(ids(), (QStringList{made.id}));
  EXPECT_TRUE(index->canManage(kSpace, made));
  // Another member's poll shows beside the own one (newer: before it).
  poll("p1", "@anna:x", "@anna:x");
  // The created_at of p1 is 2024-01-01 and the fixed clock stands in November 2023, so p1 comes
  // first although both the ids and the order of writing say nothing about it.
  EXPECT_EQ(ids(), (QStringList{s("p1"), made.id}));
  // The poll p1 belongs to the channel "!c", so only the created one matches; target type and
  // target id are both needed.
  EXPECT_EQ(index->pollsForTarget(kSpace, s("section"), s("sec1")).size(), 1);
  EXPECT_FALSE(index->canManage(kSpace, *index->pollOf(kSpace, s("p1"))));
}

TEST_F(SpacePolls, OnlyWellFormedVoterEntriesWrittenByTheVoterCount) {
  poll("p1", "@anna:x", "@anna:x");
  struct Row {
    const char* key;
    const char* content;
    const char* sender;
  };
  // Three rows count: @a, @b, whose content leaves the voter out, and @h. @c fails on the sender,
  // @d on the voter named in the content, the next two on a key without poll or user, and @g on
  // empty content. @i and @k fail on the same two rules for entries under the user id, and @l
  // holds a list where an object is needed.
  const Row rows[] = {
      {"p1|@a:x", R"({"poll_id":"p1","options":[0],"voter":"@a:x"})", "@a:x"},
      {"p1|@b:x", R"({"poll_id":"p1","options":[1]})", "@b:x"},
      {"p1|@c:x", R"({"poll_id":"p1","options":[1],"voter":"@c:x"})", "@mallory:x"},
      {"p1|@d:x", R"({"poll_id":"p1","options":[1],"voter":"@mallory:x"})", "@d:x"},
      {"|@e:x", R"({"poll_id":"p1","options":[1],"voter":"@e:x"})", "@e:x"},
      {"p1|", R"({"poll_id":"p1","options":[1]})", "@f:x"},
      {"p1|@g:x", R"({})", "@g:x"},
      // The own entries under the user id.
      {"@h:x", R"({"entries":{"p1":{"poll_id":"p1","options":[2]}},"voter":"@h:x"})", "@h:x"},
      {"@i:x", R"({"entries":{"p1":{"poll_id":"p1","options":[2]}},"voter":"@i:x"})", "@mallory:x"},
      {"@k:x", R"({"entries":{"p1":{"poll_id":"p1","options":[2]}},"voter":"@mallory:x"})", "@k:x"},
      {"@l:x", R"({"entries":[1]})", "@l:x"},
      // A withdrawn own entry hides the older one of the same poll.
      {"@j:x", R"({"entries":{"p1":{},"p9":{"options":[0]}},"voter":"@j:x"})", "@j:x"},
      {"p1|@j:x", R"({"poll_id":"p1","options":[1],"voter":"@j:x"})", "@j:x"},
  };
  for (const Row& row : rows) putState(kSpace, s(kVote), s(row.key), row.content, s(row.sender));
  const SpacePollTally tally = index->tallyOf(kSpace, s("p1"));
  // @j is missing from option 1: the empty p1 under the user id is a vote taken back and beats the
  // [1] stored under "p1|@j:x".
  EXPECT_EQ(tally.votersByOption, (QMap<int, QStringList>{{0, {s("@a:x")}}, {1, {s("@b:x")}}, {2, {s("@h:x")}}}));
}

TEST_F(SpacePolls, AllTalliesAtOnceMatchEachPollsTallyAndTheManagersFollowTheRule) {
  poll("p1", "@anna:x", "@anna:x");
  poll("p2", "@ich:example.org", "@ich:example.org");
  putState(kSpace, s(kVote), s("p1|@a:x"), R"({"poll_id":"p1","options":[0,1],"voter":"@a:x"})", s("@a:x"));
  putState(kSpace, s(kVote), s("p2|@b:x"), R"({"poll_id":"p2","options":[2],"voter":"@b:x"})", s("@b:x"));
  // Sent by @mallory in @c's name, so p2 is left with the single vote of @b.
  putState(kSpace, s(kVote), s("p2|@c:x"), R"({"poll_id":"p2","options":[1],"voter":"@c:x"})", s("@mallory:x"));
  putState(kSpace, s(kVotes), s("p1"), R"({"votes":{"2":["@carl:x","@anna:x"]}})", s("@anna:x"));
  const QList<SpacePoll> polls = index->pollsOf(kSpace);
  const QHash<QString, SpacePollTally> tallies = index->talliesOf(kSpace, polls);
  // Checked before the loop, because value() gives an empty tally for a missing poll, and two
  // empty tallies would compare as equal.
  ASSERT_EQ(tallies.size(), 2);
  for (const SpacePoll& p : polls) {
    EXPECT_EQ(tallies.value(p.id).votersByOption, index->tallyOf(kSpace, p.id).votersByOption) << p.id.toStdString();
  }
  EXPECT_EQ(tallies.value(s("p1")).votersByOption, (QMap<int, QStringList>{{0, {s("@a:x")}}, {2, {s("@anna:x")}}}))
      << "single choice keeps the smallest; the aggregate speaks only for its sender";
  EXPECT_EQ(tallies.value(s("p2")).total(), 1);
  // The own poll only: the own level is below 50.
  EXPECT_EQ(index->managedOf(kSpace, polls), (QSet<QString>{s("p2")}));
  for (const SpacePoll& p : polls) {
    // The set for a list and the question for one poll must give the same answer, or a screen
    // would offer actions that differ from what canManage says.
    EXPECT_EQ(index->managedOf(kSpace, {p}).contains(p.id), index->canManage(kSpace, p)) << p.id.toStdString();
  }
  // The list of a screen: a poll not listed yet first, one listed already only once.
  SpacePoll waiting;
  // A poll the state does not hold yet; it carries no creator, which keeps it out of the managed
  // set below.
  waiting.id = s("neu");
  waiting.options = {s("x"), s("y")};
  // The second poll handed in is already listed by the space, so it is dropped here and the count
  // of waiting ones is 1, not 2.
  const PollIndex::PollList list = index->listOf(kSpace, {waiting, polls.first()});
  EXPECT_EQ(list.waiting, 1);
  QStringList listed;
  for (const SpacePoll& p : list.polls) listed.append(p.id);
  QStringList expected{s("neu")};
  for (const SpacePoll& p : polls) expected.append(p.id);
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(list.tallies.value(s("p1")).votersByOption, tallies.value(s("p1")).votersByOption);
  EXPECT_EQ(list.tallies.value(s("neu")).total(), 0);
  EXPECT_EQ(list.managed, (QSet<QString>{s("p2")})) << "a poll the space does not list names no creator yet";
}

TEST_F(SpacePolls, AVoteTogglesTheOwnChoice) {
  poll("p1", "@anna:x", "@anna:x");
  // The starting vote is for option 0, stored under the poll and the user. The votes below do not
  // rewrite this entry, so it stays in the state throughout.
  putState(kSpace, s(kVote), QStringLiteral("p1|") + kOwn,
           R"({"poll_id":"p1","options":[0],"voter":"@ich:example.org"})", kOwn);
  // The vote goes into the own entry under the own user id, which only this user may write.
  testing::runTask(index->vote(kSpace, s("p1"), 2));
  // The poll is single choice, so 2 replaces 0 instead of joining it.
  EXPECT_EQ(stored(kVote, kOwn), R"({"entries":{"p1":{"poll_id":"p1","options":[2]}},"voter":"@ich:example.org"})");
  EXPECT_EQ(index->tallyOf(kSpace, s("p1")).ownChoices(kOwn), (QList<int>{2}));
  testing::runTask(index->vote(kSpace, s("p1"), 2));
  // Voting for 2 again takes it back, and the empty list is written rather than the entry removed.
  // Without it the older entry with [0] would count again.
  EXPECT_EQ(stored(kVote, kOwn), R"({"entries":{"p1":{"poll_id":"p1","options":[]}},"voter":"@ich:example.org"})");
  EXPECT_FALSE(index->tallyOf(kSpace, s("p1")).hasVoted(kOwn)) << "the older entry no longer counts";
}

TEST_F(SpacePolls, CloseAndDelete) {
  poll("p1", "@ich:example.org", "@ich:example.org");
  // Closing a poll the space does not have must leave no trace: the state reads "none", not "{}"
  // and not a poll made of defaults.
  testing::runTask(index->closePoll(kSpace, s("unknown")));
  EXPECT_EQ(stored(kPoll, s("unknown")), "none");
  testing::runTask(index->closePoll(kSpace, s("p1")));
  // Only "closed" has changed; question, target, creator and created_at are carried over from the
  // stored poll.
  EXPECT_EQ(stored(kPoll, s("p1")),
            R"({"question":"Pizza?","options":["ja","nein","egal"],"creator":"@ich:example.org",)"
            R"("target_type":"channel","target_id":"!c","multi_select":false,"closed":true,)"
            R"("created_at":"2024-01-01T10:00:00.000Z"})");
  putState(kSpace, s(kVote), s("p1|@anna:x"), R"({"poll_id":"p1","options":[0],"voter":"@anna:x"})", s("@anna:x"));
  testing::runTask(index->deletePoll(kSpace, s("p1")));
  EXPECT_EQ(stored(kPoll, s("p1")), "{}");
  // The aggregate is emptied too, although this test never wrote one.
  EXPECT_EQ(stored(kVotes, s("p1")), "{}");
  EXPECT_TRUE(ids().isEmpty());
  // With the poll gone there are no options to check an index against, so Anna's 0 still counts,
  // as in the tally test without a poll.
  EXPECT_EQ(index->tallyOf(kSpace, s("p1")).votersByOption.value(0), (QStringList{s("@anna:x")}))
      << "the per-voter entries stay";
}

TEST_F(SpacePolls, TheAccountKeepsOneIndexUntilSignOut) {
  PollIndex& first = PollIndex::of(*graph);
  // The addresses are compared, since the point is one shared object and not two with equal
  // content.
  EXPECT_EQ(&PollIndex::of(*graph), &first);
  endAccountPlugins(*graph);
  // Asks with kept, which answers null when there is none; asking with of would hand out an index
  // again. The reference first must not be used after the sign-out above.
  EXPECT_EQ(graph->kept<PollIndex>(), nullptr);
}

}  // namespace
}  // namespace diz::plugins::space_polls_test
