// The chat polls' store over a timeline the test fills: the records' JSON byte for byte, the
// fold (creator and level rule, forged votes, failed and pending sends, redactions, tombstones,
// versions with a key of the wrong type), the tally, the order, who manages, the writes and the
// clean-up of the own superseded versions.

#include "../fed_room.h"

#include "dev_log_capture.h"
#include "run_task.h"

#include "plugins/lists/poll_records.h"
#include "plugins/lists/polls/poll_room_store.h"

#include <gtest/gtest.h>

namespace diz::plugins::lists::poll_store_test {
namespace {

using namespace fed;
using bridge::DizSendezustand;

Json j(const char* text) { return Json::parse(text); }
QString q(const char* text) { return QString::fromUtf8(text); }

// The creator is the fixed "@x", neither kMe nor kOther, while the real sender is given apart in
// room.add. A fold that trusted the creator key instead of the sender would therefore fail the
// cases below.
Json pollContent(const char* id, const char* question, bool closed = false,
                 const char* created = "2024-01-01T10:00:00.000Z", bool multi = false) {
  return Json{{"id", id},        {"question", question},  {"options", {"ja", "nein", "egal"}},
              {"creator", "@x"}, {"created_at", created}, {"multi_select", multi},
              {"closed", closed}};
}

// The id is put together as poll:voter and says nothing about who sends the event, so a test can
// forge a vote by sending this content under another member's name. Options are written as given,
// and an empty list gets no "deleted" mark here, unlike in ChatPollVote::toJson.
Json voteContent(const char* poll, const QString& voter, std::initializer_list<int> options) {
  return Json{{"id", (QString::fromLatin1(poll) + q(":") + voter).toStdString()},
              {"poll_id", poll},
              {"voter", voter.toStdString()},
              {"options", std::vector<int>(options)}};
}

// The store stays null until load(). Tests put their events into the room first, so that the first
// load reads them as history, and call rebuild() themselves for events added later.
struct Loaded {
  FedRoom room;
  std::shared_ptr<PollRoomStore> store;
  void load() {
    store = std::make_shared<PollRoomStore>(kRoom, room.parts());
    diz::testing::runTask(store->ensureLoaded());
  }
  QStringList questions() {
    // Folds again before reading, and keeps the order of polls(), so the tests that compare this
    // list check the sorting as well as the content.
    store->rebuild();
    QStringList list;
    for (const ChatPoll& poll : store->polls()) list.append(poll.question);
    return list;
  }
};

TEST(ChatPollJson, PollAndVoteInKeyOrder) {
  ChatPoll poll;
  poll.id = q("p1");
  poll.question = q("Pizza?");
  poll.options = {q("ja"), q("nein")};
  poll.creator = q("@a:x");
  // In microseconds: 1,700,000,000 s is 2023-11-14T22:13:20, and the remaining 123,000 µs are
  // written as .123. With 123,456 left over, as further down, all six digits appear.
  poll.createdAtMicros = 1'700'000'000'123'000;
  // Compared as text and not as parsed JSON, so a changed key order fails as well.
  EXPECT_EQ(poll.toJson().dump(), R"({"id":"p1","question":"Pizza?","options":["ja","nein"],"creator":"@a:x",)"
                                  R"("created_at":"2023-11-14T22:13:20.123Z","multi_select":false,"closed":false})");
  poll.createdAtMicros = 1'700'000'000'123'456;
  EXPECT_EQ(poll.toJson()["created_at"], "2023-11-14T22:13:20.123456Z") << "microseconds only when not zero";
  // The second argument is the time used when created_at can't be read. With 0 there, the polls
  // are equal only if the microseconds survived writing and parsing.
  EXPECT_EQ(ChatPoll::fromJson(poll.toJson(), 0), poll);

  ChatPollVote vote{q("p1"), q("@b:x"), {0, 2}};
  EXPECT_EQ(vote.toJson().dump(), R"({"id":"p1:@b:x","poll_id":"p1","voter":"@b:x","options":[0,2]})");
  // A vote without options is a withdrawal. It keeps the same id, so it takes the place of the
  // voter's earlier vote, and is marked as deleted.
  vote.options.clear();
  EXPECT_EQ(vote.toJson().dump(), R"({"id":"p1:@b:x","poll_id":"p1","voter":"@b:x","options":[],"deleted":true})");
  // Single entries are read leniently: 1 stays, "2" is read as the number 2, while "x" and 3.5 are
  // dropped without an error.
  EXPECT_EQ(ChatPollVote::fromJson(j(R"({"poll_id":"p","voter":"@v","options":[1,"2","x",3.5]})")).options,
            (QList<int>{1, 2}));
}

TEST(ChatPollJson, DefaultsAndWrongTypes) {
  const ChatPoll empty = ChatPoll::fromJson(j(R"({"id":"p"})"), 42);
  EXPECT_EQ(empty.question, QString());
  EXPECT_TRUE(empty.options.isEmpty());
  EXPECT_EQ(empty.createdAtMicros, 42) << "a missing time reads as the time of reading";
  EXPECT_FALSE(empty.multiSelect);
  // A string that is no time falls back to the time of reading. Only a value of another JSON type,
  // like the number 5 below, throws.
  EXPECT_EQ(ChatPoll::fromJson(j(R"({"created_at":"gestern"})"), 7).createdAtMicros, 7);
  EXPECT_EQ(ChatPoll::fromJson(j(R"({"options":[1,"b"]})"), 0).options, (QStringList{q("1"), q("b")}));
  // Each text carries one key whose value has the wrong type, with no conversion allowed: the text
  // "true" and the number 1 don't pass for a bool, and a lone string doesn't pass for a list.
  for (const char* wrong : {R"({"question":5})", R"({"options":"a"})", R"({"multi_select":"true"})", R"({"closed":1})",
                            R"({"created_at":5})", R"({"creator":[]})"}) {
    EXPECT_THROW(ChatPoll::fromJson(j(wrong), 0), WrongKeyType) << wrong;
  }
  EXPECT_THROW(ChatPollVote::fromJson(j(R"({"options":"1"})")), WrongKeyType);
}

TEST(PollStoreFold, WhoseVersionsOfAPollCount) {
  struct Case {
    // Events are added in the listed order, which also settles their ids: of two events with the
    // same time the later listed one gets the larger id, and the tie case relies on this.
    const char* name;
    // sender, content, ms, state
    std::vector<std::tuple<QString, Json, qint64, DizSendezustand>> events;
    QStringList questions;
  };
  const auto sync = DizSendezustand::bestaetigt;
  const Case cases[] = {
      {"the creator's newest version",
       {{kOther, pollContent("p", "A"), 1, sync}, {kOther, pollContent("p", "B"), 2, sync}},
       {q("B")}},
      {"another member's version is ignored",
       {{kOther, pollContent("p", "A"), 1, sync}, {kMe, pollContent("p", "B"), 2, sync}},
       {q("A")}},
      {"and so is his tombstone",
       {{kOther, pollContent("p", "A"), 1, sync}, {kMe, j(R"({"id":"p","deleted":true})"), 2, sync}},
       {q("A")}},
      {"an admin's version counts",
       {{kOther, pollContent("p", "A"), 1, sync}, {kAdmin, pollContent("p", "C"), 2, sync}},
       {q("C")}},
      {"the creator's tombstone removes it",
       {{kOther, pollContent("p", "A"), 1, sync}, {kOther, j(R"({"id":"p","deleted":true})"), 2, sync}},
       {}},
      {"a failed send is ignored",
       {{kOther, pollContent("p", "A"), 1, sync}, {kOther, pollContent("p", "B"), 2, DizSendezustand::gescheitert}},
       {q("A")}},
      {"a pending send counts",
       {{kMe, pollContent("p", "A"), 1, sync}, {kMe, pollContent("p", "B"), 2, DizSendezustand::unterwegs}},
       {q("B")}},
      {"of equal times the larger event id",
       {{kOther, pollContent("p", "A"), 5, sync}, {kOther, pollContent("p", "B"), 5, sync}},
       {q("B")}},
      {"a version with a key of the wrong type is skipped",
       {{kOther, pollContent("p", "A"), 1, sync}, {kOther, j(R"({"id":"p","question":7})"), 2, sync}},
       {q("A")}},
  };
  for (const Case& c : cases) {
    // A new room and store for each case, since the cases all use the poll id "p" and would
    // otherwise fold into each other.
    Loaded loaded;
    for (const auto& [sender, content, ms, state] : c.events)
      loaded.room.add(kChatPollType, sender, content, ms, state);
    loaded.load();
    EXPECT_EQ(loaded.questions(), c.questions) << c.name;
  }
}

TEST(PollStoreFold, AWrongTypedVersionIsLoggedOnceAndTheRestStillFolds) {
  // Must exist before the store loads, because the first fold already writes the lines looked for
  // below.
  const backend::testing::DevLogCapture log;
  Loaded loaded;
  loaded.room.add(kChatPollType, kOther, j(R"({"id":"bad","options":"ja"})"), 1);
  loaded.room.add(kChatPollType, kOther, pollContent("good", "Gut"), 2);
  loaded.room.add(kChatPollVoteType, kOther,
                  j(R"({"id":"good:@andere:fake.test","poll_id":"good",)"
                    R"("voter":"@andere:fake.test","options":{}})"),
                  3);
  loaded.load();
  EXPECT_EQ(loaded.questions(), (QStringList{q("Gut")}));
  // questions() has already folded once, so this pass meets the same broken events again. Their
  // lines must still be there exactly once, or each refresh would fill the log.
  loaded.store->rebuild();
  EXPECT_EQ(log.lines().count(q("[Poll] Eintrag $e0001 übersprungen: options")), 1)
      << log.lines().join(q("\n")).toStdString();
  // The id ends in 3 because the valid poll between the two broken entries took $e0002. Votes are
  // reported in the same form as polls.
  EXPECT_EQ(log.lines().count(q("[Poll] Eintrag $e0003 übersprungen: options")), 1);
}

TEST(PollStoreFold, VotesCountOnlyFromTheVoter) {
  Loaded loaded;
  loaded.room.add(kChatPollType, kOther, pollContent("p", "A"), 1);
  loaded.room.add(kChatPollVoteType, kOther, voteContent("p", kOther, {1}), 2);
  // Forged: a vote for me sent by the other member, and one whose id names someone else.
  loaded.room.add(kChatPollVoteType, kOther, voteContent("p", kMe, {0}), 3);
  // Here voter and sender agree and only the id names someone else, so this event tests the id
  // check alone. If it counted, the admin would show up under option 2.
  loaded.room.add(kChatPollVoteType, kAdmin,
                  Json{{"id", "p:@someone"}, {"poll_id", "p"}, {"voter", kAdmin.toStdString()}, {"options", {2}}}, 4);
  loaded.room.add(kChatPollVoteType, kMe, voteContent("p", kMe, {2}), 5, DizSendezustand::bestaetigt);
  loaded.load();
  const ChatPollTally tally = loaded.store->tallyOf(*loaded.store->poll(q("p")));
  // Both real votes are left: 1 from the other member and 2 from me. The forged vote for me would
  // have shown up under option 0.
  EXPECT_EQ(tally.votersByOption, (QMap<int, QStringList>{{1, {kOther}}, {2, {kMe}}}));
  EXPECT_EQ(tally.voterCount, 2);
  // My withdrawal leaves me out.
  loaded.room.add(kChatPollVoteType, kMe, ChatPollVote{q("p"), kMe, {}}.toJson(), 6);
  loaded.store->rebuild();
  EXPECT_EQ(loaded.store->tallyOf(*loaded.store->poll(q("p"))).voterCount, 1);
}

TEST(ChatPollTally, IndicesOutsideAndSecondChoices) {
  ChatPoll single;
  single.id = q("p");
  single.options = {q("a"), q("b"), q("c")};
  ChatPoll multi = single;
  multi.multiSelect = true;
  struct Case {
    const char* name;
    ChatPoll poll;
    QList<int> options;
    QMap<int, QStringList> expected;
    int voters;
  };
  // The poll has the indices 0 to 2. A single choice keeps one index, and [2, 0, 2] counts for 0,
  // the lowest and not the first listed. In a multiple choice [1, 1, 5] counts once for 1, since
  // the repeat and the unknown 5 drop out. [5] leaves nothing, so its sender is not a voter at
  // all.
  const Case cases[] = {
      {"single [2, 0, 2]", single, {2, 0, 2}, {{0, {q("@v")}}}, 1},
      {"multiple [1, 1, 5]", multi, {1, 1, 5}, {{1, {q("@v")}}}, 1},
      {"multiple [5]", multi, {5}, {}, 0},
      {"multiple [2, 0]", multi, {2, 0}, {{0, {q("@v")}}, {2, {q("@v")}}}, 1},
  };
  for (const Case& c : cases) {
    const ChatPollTally tally = chatPollTally(c.poll, {{q("@v"), ChatPollVote{q("p"), q("@v"), c.options}}});
    EXPECT_EQ(tally.votersByOption, c.expected) << c.name;
    EXPECT_EQ(tally.voterCount, c.voters) << c.name;
  }
  // The share is taken from the voters and not from the choices made. Option 0 has both of two
  // voters, 2/2 = 1.0, and option 1 has one, 1/2 = 0.5, so the shares of a multiple choice may add
  // up to more than 1.
  const ChatPollTally two = chatPollTally(
      multi, {{q("@a"), ChatPollVote{q("p"), q("@a"), {0, 1}}}, {q("@b"), ChatPollVote{q("p"), q("@b"), {0}}}});
  EXPECT_DOUBLE_EQ(two.shareOf(0), 1.0);
  EXPECT_DOUBLE_EQ(two.shareOf(1), 0.5);
  EXPECT_DOUBLE_EQ(two.shareOf(2), 0.0);
  EXPECT_EQ(two.ownChoices(q("@a")), (QList<int>{0, 1}));
  // Without voters the share has to be 0; a plain division 0/0 would give NaN.
  EXPECT_DOUBLE_EQ(ChatPollTally{}.shareOf(0), 0.0);
}

TEST(PollStore, OrderAndWhoManages) {
  Loaded loaded;
  // Read in 2025: a poll without a time sorts as the newest of its group.
  loaded.room.nowMicros = 1'760'000'000'000'000;
  loaded.room.add(kChatPollType, kOther, pollContent("old-open", "Alt offen", false, "2024-01-01T10:00:00.000Z"), 1);
  loaded.room.add(kChatPollType, kOther, pollContent("new-closed", "Neu zu", true, "2024-03-01T10:00:00.000Z"), 2);
  loaded.room.add(kChatPollType, kOther, pollContent("new-open", "Neu offen", false, "2024-02-01T10:00:00.000Z"), 3);
  Json timeless = pollContent("timeless", "Ohne Zeit");
  timeless.erase("created_at");
  loaded.room.add(kChatPollType, kOther, timeless, 4);
  // A poll that names me as creator but was first sent by the other member is not mine.
  Json claimed = pollContent("claimed", "Behauptet", true);
  // Only the content claims me. The right to manage follows the sender of the first version, which
  // is the other member.
  claimed["creator"] = kMe.toStdString();
  loaded.room.add(kChatPollType, kOther, claimed, 5);
  loaded.room.add(kChatPollType, kMe, pollContent("mine", "Meine", true, "2020-01-01T00:00:00.000Z"), 6);
  loaded.load();
  // Open polls come before closed ones, and in each group the later created_at comes first; the
  // send time plays no part. "Meine" was sent last but dates from 2020 and so ends the list,
  // behind "Behauptet" with the default date in January 2024.
  EXPECT_EQ(loaded.questions(),
            (QStringList{q("Ohne Zeit"), q("Neu offen"), q("Alt offen"), q("Neu zu"), q("Behauptet"), q("Meine")}));
  EXPECT_FALSE(loaded.store->canManage(*loaded.store->poll(q("claimed"))));
  EXPECT_EQ(loaded.store->creatorOf(q("claimed")), kOther);
  EXPECT_TRUE(loaded.store->canManage(*loaded.store->poll(q("mine"))));
  // No rebuild follows, so canManage has to take the admin right into account at the time of the
  // call.
  loaded.room.ownAdmin = true;
  EXPECT_TRUE(loaded.store->canManage(*loaded.store->poll(q("claimed"))));
}

TEST(PollStore, WritesSendOneEventEach) {
  Loaded loaded;
  loaded.load();
  // Question and options are trimmed and the empty option is dropped, which leaves the two options
  // with the indices 0 and 1 that the votes below use.
  const ChatPoll made =
      diz::testing::runTask(loaded.store->createPoll(false, {q(" Rot "), q(""), q("Blau")}, q("  Farbe? ")));
  ASSERT_EQ(loaded.room.sent.size(), 1);
  EXPECT_EQ(loaded.room.sent[0].first, kChatPollType);
  EXPECT_EQ(loaded.room.sent[0].second.dump(),
            R"({"id":")" + made.id.toStdString() +
                R"(","question":"Farbe?","options":["Rot","Blau"],"creator":"@ich:fake.test",)"
                R"("created_at":"2023-11-14T22:13:20.123456Z","multi_select":false,"closed":false})");
  // The store changes when the event comes back.
  loaded.store->rebuild();
  // A copy that is passed to all the writes below and does not follow the store.
  ChatPoll poll = *loaded.store->poll(made.id);
  diz::testing::runTask(loaded.store->vote(poll, 1));
  EXPECT_EQ(loaded.room.sent.last().second.dump(), R"({"id":")" + made.id.toStdString() +
                                                       R"(:@ich:fake.test","poll_id":")" + made.id.toStdString() +
                                                       R"(","voter":"@ich:fake.test","options":[1]})");
  // Brings the own vote back into the store. The next call needs it to tell a moved choice from a
  // repeated one, which withdraws the vote.
  loaded.store->rebuild();
  diz::testing::runTask(loaded.store->vote(poll, 0));
  EXPECT_EQ(loaded.room.sent.last().second["options"], j("[0]")) << "single choice moves";
  loaded.store->rebuild();
  diz::testing::runTask(loaded.store->vote(poll, 0));
  EXPECT_EQ(loaded.room.sent.last().second["deleted"], true) << "the same option again withdraws";
  const qsizetype before = loaded.room.sent.size();
  diz::testing::runTask(loaded.store->vote(poll, 2));
  diz::testing::runTask(loaded.store->vote(poll, -1));
  EXPECT_EQ(loaded.room.sent.size(), before) << "no option 2 or -1";
  // The argument order is poll, multiple choice, options, question. An empty optional means "leave
  // the options", which is different from passing an empty list.
  diz::testing::runTask(loaded.store->editPoll(poll, true, std::nullopt, q("Neu?")));
  EXPECT_EQ(loaded.room.sent.last().second["options"], j(R"(["Rot","Blau"])")) << "no options given: the old stay";
  EXPECT_EQ(loaded.room.sent.last().second["multi_select"], true);
  diz::testing::runTask(loaded.store->setClosed(poll, true));
  EXPECT_EQ(loaded.room.sent.last().second["closed"], true);
  // The copy is still open after setClosed, so the flag is set by hand before trying a vote on a
  // closed poll.
  poll.closed = true;
  const qsizetype closedCount = loaded.room.sent.size();
  diz::testing::runTask(loaded.store->vote(poll, 0));
  EXPECT_EQ(loaded.room.sent.size(), closedCount) << "a closed poll takes no vote";
  diz::testing::runTask(loaded.store->deletePoll(poll));
  EXPECT_EQ(loaded.room.sent.last().second.dump(), R"({"id":")" + made.id.toStdString() + R"(","deleted":true})");
}

TEST(PollStore, OwnSupersededVersionsAreRedactedOnceConfirmedAndTheFirstStaysBesideAnAdminsVersion) {
  Loaded loaded;
  loaded.room.add(kChatPollType, kMe, pollContent("p", "A"), 1);
  loaded.room.add(kChatPollType, kAdmin, pollContent("p", "B"), 2);
  loaded.room.add(kChatPollType, kMe, pollContent("p", "C"), 3);
  // The newest version is still on its way. If the older ones were redacted now and this send
  // failed, the current content would be lost.
  loaded.room.add(kChatPollType, kMe, pollContent("p", "D"), 4, DizSendezustand::unterwegs);
  loaded.load();
  EXPECT_TRUE(loaded.room.redactions.isEmpty()) << "nothing while the newest is being sent";
  loaded.room.history.last().sendState = DizSendezustand::bestaetigt;
  // Hands the changed send state to the timeline, so that the following rebuild sees the newest
  // version as confirmed.
  loaded.room.timeline->applyWindow(loaded.room.window(), true);
  loaded.store->rebuild();
  // Four versions: $e0001 mine, $e0002 the admin's, $e0003 mine, $e0004 the newest. Only $e0003
  // may go. The sender of the oldest version counts as creator, so without $e0001 the poll would
  // pass to the admin.
  ASSERT_EQ(loaded.room.redactions.size(), 1) << "mine, not the admin's, and not my first";
  EXPECT_EQ(loaded.room.redactions[0].first, q("$e0003"));
  EXPECT_EQ(loaded.room.redactions[0].second, q("com.diz.plugin.cleanup"));
  loaded.store->rebuild();
  EXPECT_EQ(loaded.room.redactions.size(), 1) << "once";
}

}  // namespace
}  // namespace diz::plugins::lists::poll_store_test
