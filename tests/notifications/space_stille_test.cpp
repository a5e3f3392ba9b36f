// The level of space channels: which rooms count as quiet-level channels, the quiet level
// applied to the channels still at all, the loud level restoring them, the cache of the
// settings, the debounce after room changes, and the flag that keeps one run at a time.

#include "notifications/space_stille.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "dev_log_capture.h"
#include "log/debug_log.h"
#include "notifications_fixture.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::notifications;
using namespace diz::notifications::testing;
using namespace diz::backend::testing;
using diz::Json;
using std::chrono::seconds;

namespace {

// Runs the service on the account that the base fixture sets up. Rooms come from the room mirror
// and settings from the account data cache, and the tests read the outcome from the level calls
// that reached the double.
class SpaceStilleTest : public NotificationsAccountTest {
 protected:
  void SetUp() override {
    // The base is set up first and torn down last, so the service does not outlive the account
    // whose caches it reads.
    NotificationsAccountTest::SetUp();
    stille = makeStille();
  }
  void TearDown() override {
    stille.reset();
    NotificationsAccountTest::TearDown();
  }
  std::optional<Json> stored() { return graph->accountDataCache().get(SpaceStille::kType); }
  // Finds any entry whose text contains the given part. The log is the process-wide instance and
  // not one owned by this test.
  bool hasNote(const QString& text) const {
    for (const auto& entry : diz::log::DebugLog::instance().entriesSnapshot()) {
      if (entry.text.contains(text)) return true;
    }
    return false;
  }

  std::unique_ptr<SpaceStille> stille;
};

TEST_F(SpaceStilleTest, QuietLevelChannelsAreJoinedChannelsOfSpacesOnly) {
  DizRoom direct = channelOf(s("!dm:example.org"));
  // Each of the next rooms starts as a channel like !ch and departs from it in one property, so
  // each refusal below has a single cause.
  direct.isDirect = true;
  DizRoom invited = channelOf(s("!inv:example.org"));
  invited.membership = DizMembership::invite;
  DizRoom space = channelOf(s("!sp:example.org"));
  space.isSpace = true;
  DizRoom status = channelOf(s("!status:example.org"));
  status.roomType = DizRoom::kStatusRoomType;
  // Apart from this list !ticket is an ordinary channel, so the list alone keeps it out.
  supportRooms = {s("!ticket:example.org")};
  graph->roomMirror().replaceRooms({channelOf(s("!ch:example.org")), direct, invited, space, status,
                                    channelOf(s("!ticket:example.org")), roomOf(s("!frei:example.org"))});
  struct Case {
    const char* roomId;
    bool quiet;
  };
  for (const Case& c :
       {Case{"!ch:example.org", true}, Case{"!dm:example.org", false}, Case{"!inv:example.org", false},
        Case{"!sp:example.org", false}, Case{"!status:example.org", false}, Case{"!ticket:example.org", false},
        Case{"!frei:example.org", false}, Case{"!unbekannt:example.org", false}}) {
    EXPECT_EQ(stille->isQuietSpaceChannel(s(c.roomId)), c.quiet) << c.roomId;
  }
  // The long press follows the level; the channel test does not.
  EXPECT_TRUE(followsQuietLevel(s("!ch:example.org"), *stille));
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"laut","laut":[]})");
  EXPECT_FALSE(followsQuietLevel(s("!ch:example.org"), *stille));
  EXPECT_TRUE(stille->isQuietSpaceChannel(s("!ch:example.org")));
}

TEST_F(SpaceStilleTest, QuietByDefaultNeedsReadableSettingsTheQuietLevelAndNoLoudEntry) {
  graph->roomMirror().replaceRooms({channelOf(s("!ch:example.org")), channelOf(s("!laut:example.org"))});
  // Unknown settings do not count as quiet here, although the level defaults to leise once the
  // settings are known to be missing.
  EXPECT_FALSE(stille->isQuietByDefault(s("!ch:example.org"))) << "nothing known of the settings";
  // The word laut has two roles in this content: as the value of `stufe` it is the level, as a key
  // it is the list of rooms left out of the quiet level.
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":["!laut:example.org"]})");
  EXPECT_TRUE(stille->isQuietByDefault(s("!ch:example.org")));
  EXPECT_FALSE(stille->isQuietByDefault(s("!laut:example.org")));
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"laut"})");
  EXPECT_FALSE(stille->isQuietByDefault(s("!ch:example.org")));
}

TEST_F(SpaceStilleTest, TheQuietLevelSilencesTheChannelsStillAtAll) {
  DizRoom direct = roomOf(s("!dm:example.org"));
  direct.isDirect = true;
  DizRoom space = roomOf(s("!space:example.org"));
  space.isSpace = true;
  supportRooms = {s("!anfragen:example.org")};
  // Of the seven rooms only !a and !b are switched. !laut is on the loud list, !schon is already
  // at mentions only, !anfragen is a support room, and the last two are a direct chat and a space.
  graph->roomMirror().replaceRooms({channelOf(s("!a:example.org")), channelOf(s("!b:example.org")),
                                    channelOf(s("!laut:example.org")),
                                    channelOf(s("!schon:example.org"), DizNotifyState::mentionsOnly),
                                    channelOf(s("!anfragen:example.org")), direct, space});
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":["!laut:example.org"]})");
  // One answer for each of the two switches expected.
  theDouble().script(35, okFrame());
  theDouble().script(35, okFrame());
  diz::testing::runTask(stille->applyQuietLevel());
  EXPECT_EQ(levelCalls(), (QStringList{s("!a:example.org erwaehnungen"), s("!b:example.org erwaehnungen")}));
  EXPECT_TRUE(hasNote(s("Space-Kanäle: 2 leise gestellt (Vorgabe, kein Push)")));
}

TEST_F(SpaceStilleTest, WithoutSettingsTheChannelsAreQuietedAndTheLoudLevelQuietsNothing) {
  graph->roomMirror().replaceRooms({channelOf(s("!a:example.org"))});
  // An entry without content says that the account has no settings, which is different from having
  // no entry. The default level leise then applies and !a is switched.
  graph->accountDataCache().put(SpaceStille::kType, std::nullopt);
  theDouble().script(35, okFrame());
  diz::testing::runTask(stille->applyQuietLevel());
  EXPECT_EQ(levelCalls(), QStringList{s("!a:example.org erwaehnungen")});

  // !b replaces !a and is still at all, so it would be switched if the loud level did not stop the
  // run. The call count stays at the 1 from before.
  graph->roomMirror().replaceRooms({channelOf(s("!b:example.org"))});
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"laut","laut":[]})");
  diz::testing::runTask(stille->applyQuietLevel());
  EXPECT_EQ(levelCalls().size(), 1);
}

TEST_F(SpaceStilleTest, AFailedChannelIsLeftAloneUntilTheLevelIsSetAgain) {
  graph->roomMirror().replaceRooms({channelOf(s("!a:example.org"))});
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":[]})");
  DevLogCapture devLog;
  theDouble().script(35, errorFrame(s("Speicherfehler: voll")));
  diz::testing::runTask(stille->applyQuietLevel());
  EXPECT_EQ(stille->failedChannels(), QSet<QString>{s("!a:example.org")});
  EXPECT_EQ(devLog.lines().filter(s("SpaceStille: !a:example.org nicht leise gestellt: ")).size(), 1);
  // No answer is scripted for this run: the channel that failed is skipped, so the count stays at
  // 1 and a refusal is not repeated with every run.
  diz::testing::runTask(stille->applyQuietLevel());
  EXPECT_EQ(levelCalls().size(), 1);

  // Setting the level needs an answer for writing the settings as well as one for the channel.
  scriptSession();
  theDouble().script(22, okFrame());
  theDouble().script(35, okFrame());
  // Choosing the level again, even the same one, forgets the failures and tries the channel once
  // more. The result is the number of channels that could not be switched, here 0.
  EXPECT_EQ(diz::testing::runTask(stille->setLevel(SpaceNotifyLevel::leise)), 0);
  EXPECT_EQ(levelCalls().size(), 2);
  EXPECT_TRUE(stille->failedChannels().isEmpty());
}

TEST_F(SpaceStilleTest, TheLoudLevelRestoresQuietChannelsMutedOnesTooAndEmptiesTheLoudList) {
  DizRoom direct = roomOf(s("!dm:example.org"));
  direct.isDirect = true;
  // Quiet like the channels but a direct chat, so the loud level must leave it as it is.
  direct.notifyState = DizNotifyState::mentionsOnly;
  graph->roomMirror().replaceRooms({channelOf(s("!leise:example.org"), DizNotifyState::mentionsOnly),
                                    channelOf(s("!fehler:example.org"), DizNotifyState::mentionsOnly),
                                    channelOf(s("!laut:example.org")), direct});
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":["!laut:example.org"],"v":2})");
  DevLogCapture devLog;
  scriptSession();
  theDouble().script(22, okFrame());
  theDouble().script(35, okFrame());
  theDouble().script(35, errorFrame(s("Speicherfehler: voll")));
  // Two quiet channels are switched and the second answer is an error, hence 1.
  EXPECT_EQ(diz::testing::runTask(stille->setLevel(SpaceNotifyLevel::laut)), 1);
  // The settings are stored although one channel failed. The loud list is emptied, since no room
  // needs an exception at the loud level, and the unknown key `v` survives the write.
  EXPECT_EQ(stored()->dump(), R"({"stufe":"laut","laut":[],"v":2})");
  QStringList calls = levelCalls();
  // The order of the two switches is not part of what is checked, so the calls are sorted before
  // comparing.
  calls.sort();
  EXPECT_EQ(calls, (QStringList{s("!fehler:example.org alles"), s("!leise:example.org alles")}));
  // The second switch failed, whichever room it was.
  EXPECT_EQ(devLog.lines().filter(s(" nicht laut gestellt: ")).size(), 1);
}

TEST_F(SpaceStilleTest, AWrittenValueIsCachedForAMinute) {
  scriptSession();
  theDouble().script(22, okFrame());
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise"})");
  // The change is given as a function of the current settings, so it can replace the level and
  // carry over the loud rooms it did not mean to touch.
  std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> loud =
      [](const SpaceNotificationSettings& current) {
        return SpaceNotificationSettings{SpaceNotificationSettings::kLoud, current.loudRooms};
      };
  diz::testing::runTask(stille->update(loud));
  // Another device's change reaches the cache; the written value holds for 60 s.
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":["!a:x"]})");
  clock.advance(seconds(59));
  EXPECT_EQ(stille->settings().level, s("laut"));
  // The limit is exclusive: at 59 s the written laut still hides the cache, at exactly 60 s the
  // cache's leise and its loud room are read.
  clock.advance(seconds(1));
  EXPECT_EQ(stille->settings().level, s("leise"));
  EXPECT_EQ(stille->settings().loudRooms, QStringList{s("!a:x")});
}

TEST_F(SpaceStilleTest, RoomChangesApplyTheLevelFiveSecondsAfterTheLastOne) {
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":[]})");
  graph->roomMirror().replaceRooms({channelOf(s("!a:example.org"), DizNotifyState::mentionsOnly)});
  // The only channel is already at mentions only, so the start finds nothing to switch.
  stille->start();
  EXPECT_TRUE(stille->isStarted());
  EXPECT_TRUE(levelCalls().isEmpty());
  // A new channel arrives, then another change two seconds later.
  graph->roomMirror().upsertRooms({channelOf(s("!b:example.org"))});
  clock.runFor(seconds(2));
  // The timer of the first change, due at 5 s, is replaced by one due at 7 s. The clock then
  // stands at 6 s without a call and at 7 s with one. !c arrives already quiet, so that call is
  // for !b.
  graph->roomMirror().upsertRooms({channelOf(s("!c:example.org"), DizNotifyState::mentionsOnly)});
  theDouble().script(35, okFrame());
  clock.runFor(seconds(4));
  EXPECT_TRUE(levelCalls().isEmpty()) << "the first timer was replaced";
  clock.runFor(seconds(1));
  // The core's answer arrives through the event loop in real time, so moving the manual clock is
  // not enough to see the call.
  ASSERT_TRUE(QTest::qWaitFor([] { return levelCalls().size() == 1; }, 10000));
  EXPECT_EQ(levelCalls(), QStringList{s("!b:example.org erwaehnungen")});

  // Signed out: no more runs.
  stille->reset();
  EXPECT_FALSE(stille->isStarted());
  // !d is still at all and would be switched by a run. The 10 s that follow are well past the 5 s
  // delay, so the unchanged count shows that the reset ended the watching.
  graph->roomMirror().upsertRooms({channelOf(s("!d:example.org"))});
  clock.runFor(seconds(10));
  EXPECT_EQ(levelCalls().size(), 1);
}

TEST_F(SpaceStilleTest, ARunUnderWayDropsTheNextRequest) {
  graph->roomMirror().replaceRooms({channelOf(s("!a:example.org"))});
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":[]})");
  theDouble().script(35, okFrame());
  // A second answer lies ready although one is used, so a second switch made by mistake would be
  // answered and show up in the count.
  theDouble().script(35, okFrame());
  // The first run waits for the core's answer while the second is asked for.
  QCoro::Task<void> first = stille->applyQuietLevel();
  // Asked for while the first run is suspended, so it finds the flag set and ends without work. It
  // is awaited before the first to show that it does not wait for that run.
  QCoro::Task<void> second = stille->applyQuietLevel();
  diz::testing::runTask(std::move(second));
  diz::testing::runTask(std::move(first));
  EXPECT_EQ(levelCalls().size(), 1);
  // Once it ended, a new run goes ahead (and finds nothing left to do).
  diz::testing::runTask(stille->applyQuietLevel());
  EXPECT_EQ(levelCalls().size(), 1);
}

TEST_F(SpaceStilleTest, ARefusalThatComesAfterTheServiceWentNotesNothing) {
  graph->roomMirror().replaceRooms({channelOf(s("!a:example.org"))});
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":[]})");
  auto outcome = std::make_shared<QString>();
  // The service and the result are parameters because a coroutine copies its parameters into its
  // own frame, while captures would stay in the lambda object. The shared pointer keeps the result
  // valid for as long as either side needs it.
  const auto run = [](SpaceStille* service, std::shared_ptr<QString> out) -> QCoro::Task<void> {
    try {
      co_await service->applyQuietLevel();
      *out = s("fertig");
    } catch (const diz::backend::ObjectGone&) {
      *out = s("weg");
    }
  };
  // The refusal is posted well after the call, so the service goes first.
  theDouble().script(35, errorFrame(s("Abgemeldet")), 300);
  QCoro::Task<void> call = run(stille.get(), outcome);
  // The service may go only once the call has reached the double; dropped earlier, the test would
  // not meet a run that is waiting for its answer.
  ASSERT_TRUE(QTest::qWaitFor([] { return levelCalls().size() == 1; }, 10000));
  // The account ends (a sign-out) while the channel's level is on its way; the refusal follows.
  stille.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome->isEmpty(); }, 10000));
  EXPECT_EQ(*outcome, s("weg"));
}

TEST(SpaceNotificationSettingsTest, ReadsTheStoredLevelAndLoudRoomsAndWritesThemSorted) {
  struct Case {
    std::optional<Json> content;
    const char* level;
    QStringList loud;
  };
  // Anything unreadable falls back without an error: "LAUT" is not recognised, as the level is
  // case-sensitive, and becomes leise; a loud list that is not an array is empty; in the last row
  // 3 and null are skipped and the two strings kept.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, "leise", {}},
           {Json::parse(R"({"stufe":"laut","laut":["!a:x"]})"), "laut", {s("!a:x")}},
           {Json::parse(R"({"stufe":"LAUT","laut":"!a:x"})"), "leise", {}},
           {Json::parse(R"({"stufe":"leise","laut":["!a:x",3,null,"!b:x"]})"), "leise", {s("!a:x"), s("!b:x")}},
       }) {
    const SpaceNotificationSettings settings = SpaceNotificationSettings::fromJson(c.content);
    EXPECT_EQ(settings.level, s(c.level));
    EXPECT_EQ(settings.loudRooms, c.loud);
  }
  const SpaceNotificationSettings settings{s("laut"), {s("!z:x"), s("!a:x")}};
  // Writing starts from the existing content, so the foreign key `andere` stays while `stufe` is
  // replaced. The loud rooms are sorted in the output only.
  EXPECT_EQ(settings.toJson(Json::parse(R"({"andere":true,"stufe":"leise"})")).dump(),
            R"({"andere":true,"stufe":"laut","laut":["!a:x","!z:x"]})");
  // Adding a room that is already listed makes no duplicate, and the unsorted order in memory
  // stays as it was.
  EXPECT_EQ(settings.withLoudRoom(s("!a:x")).loudRooms, (QStringList{s("!z:x"), s("!a:x")}));
  // Both helpers return a changed copy, so they can be chained, and the `settings` above still
  // holds both rooms.
  EXPECT_TRUE(settings.withoutLoudRoom(s("!a:x")).withoutLoudRoom(s("!z:x")).loudRooms.isEmpty());
  EXPECT_EQ(settings.withoutLoudRoom(s("!a:x")).level, s("laut"));
}

}  // namespace
