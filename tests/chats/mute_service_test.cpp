// Muting rooms and sections: the notification level through the core, the stored end of the
// mute, the loud list of quiet spaces, and timed mutes lifted on the backend's clock.

#include "chats/mute_service.h"
#include "backend/storage/preferences_store.h"
#include "chatlist_fixture.h"
#include "chats/section_mute.h"
#include "chats/space_stille.h"
#include "dev_log_capture.h"
#include "run_task.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;
using namespace diz::backend::testing;
using diz::Json;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

const QString kRoom = QStringLiteral("!kanal:example.org");

// Runs a MuteService on the account's rooms and account data, with the core replaced by a double.
// A test scripts the core's replies, runs a task to its end, and then compares the calls made, the
// stored preference, the room mirror and the loud list.
class MuteServiceTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // The preferences live in this test's own temporary directory, so no mute stored by another
    // test is found.
    preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
    graph->roomMirror().replaceRooms({roomOf(kRoom), roomOf(s("!zwei:example.org")), roomOf(s("!drei:example.org"))});
    // Created before the service, which is given a reference to it. Both read the same test clock,
    // so one advance() moves them together.
    stille = std::make_unique<SpaceStille>(graph->accountDataStore(), clock.asClock());
    mutes = std::make_unique<MuteService>(
        graph->roomsFacade(), preferences, *stille, [this](const QString& roomId) { return quiet.contains(roomId); },
        clock.asClock());
  }
  void TearDown() override {
    // Reverse order of creation: the service refers to the SpaceStille object, and both were built
    // on the account that the base class takes down last.
    mutes.reset();
    stille.reset();
    ChatListAccountTest::TearDown();
  }
  // The levels the core was asked to set, as "room level".
  static QStringList levelCalls() {
    QStringList calls;
    // One entry for each call, such as "!kanal:example.org erwaehnungen". The tests see
    // "erwaehnungen" when a room is muted and "alles" when the mute is lifted.
    for (int index : callsOf(35)) calls.append(textArgsAfterHandle(index).join(QLatin1Char(' ')));
    return calls;
  }
  // Empty when no mute is stored; otherwise the end of a timed mute or the marker of a permanent
  // one.
  std::optional<QString> stored(const QString& roomId) const { return preferences->getString(muteUntilKey(roomId)); }
  std::optional<Json> loudSettings() { return graph->accountDataCache().get(SpaceStille::kType); }

  QTemporaryDir dir;
  std::shared_ptr<diz::backend::PreferencesStore> preferences;
  std::unique_ptr<SpaceStille> stille;
  std::unique_ptr<MuteService> mutes;
  // The rooms the service's callback reports as quiet. It is read at each call, so a test may
  // change it after SetUp; left empty, no room is quiet.
  QSet<QString> quiet;
};

TEST_F(MuteServiceTest, ATimedMuteIsLiftedOnceItsEndHasPassed) {
  // The reply has to be queued before the task runs, because the service asks the core during
  // runTask.
  theDouble().script(35, okFrame());
  diz::testing::runTask(mutes->muteRoom(kRoom, seconds(hours(1))));
  EXPECT_EQ(levelCalls(), QStringList{kRoom + s(" erwaehnungen")});
  // The end in local time without a zone, an hour ahead on the backend's clock.
  const QString end = stored(kRoom).value_or(QString());
  const QRegularExpression localTime(s(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)"));
  EXPECT_TRUE(localTime.match(end).hasMatch()) << end.toStdString();
  // The text names no zone, so it is marked as local time before being compared with the clock,
  // which must give now plus 3600 seconds.
  QDateTime parsed = QDateTime::fromString(end, Qt::ISODateWithMs);
  parsed.setTimeSpec(Qt::LocalTime);
  EXPECT_EQ(parsed, clock.now().addSecs(3600));
  EXPECT_EQ(graph->roomMirror().room(kRoom)->notifyState, DizNotifyState::mentionsOnly);

  // One minute short of the hour: the check makes no further call, and the stored end stays.
  clock.advance(minutes(59));
  diz::testing::runTask(mutes->checkExpiredMutes());
  EXPECT_EQ(levelCalls().size(), 1);
  EXPECT_TRUE(stored(kRoom));

  theDouble().script(35, okFrame());
  // 59 and 1 make exactly 60 minutes, so a mute is lifted at its end and not only after it.
  clock.advance(minutes(1));
  diz::testing::runTask(mutes->checkExpiredMutes());
  EXPECT_EQ(levelCalls().last(), kRoom + s(" alles"));
  EXPECT_FALSE(stored(kRoom));
  EXPECT_EQ(graph->roomMirror().room(kRoom)->notifyState, DizNotifyState::all);
}

TEST_F(MuteServiceTest, AStoredMuteOfAnEarlierRunIsLiftedAndPermanentOnesStay) {
  // Written past the service, as a run before this one would have left it, in the same zoneless
  // format and 60 seconds in the past.
  preferences->setString(muteUntilKey(s("!zwei:example.org")),
                         clock.now().toLocalTime().addSecs(-60).toString(s("yyyy-MM-ddTHH:mm:ss.zzz")));
  preferences->setString(muteUntilKey(s("!drei:example.org")), kPermanentMute);
  // Text that is no time is neither lifted nor deleted; the entry is left as it was.
  preferences->setString(muteUntilKey(s("!kaputt:example.org")), s("bald"));
  theDouble().script(35, okFrame());
  diz::testing::runTask(mutes->checkExpiredMutes());
  // Only one reply is scripted and only one call expected: the other two entries must not reach
  // the core.
  EXPECT_EQ(levelCalls(), QStringList{s("!zwei:example.org alles")});
  EXPECT_FALSE(stored(s("!zwei:example.org")));
  EXPECT_EQ(stored(s("!drei:example.org")), kPermanentMute);
  EXPECT_EQ(stored(s("!kaputt:example.org")), s("bald"));
}

TEST_F(MuteServiceTest, APermanentMuteLeavesTheLoudListAndUnmutingAQuietChannelJoinsIt) {
  putAccountData("com.diz.space_benachrichtigung",
                 R"({"stufe":"leise","laut":["!kanal:example.org","!x:example.org"]})");
  scriptSession();
  theDouble().script(35, okFrame());
  theDouble().script(22, okFrame());
  // No duration means a permanent mute. Besides setting the level, it takes the room off the loud
  // list; the level of the list and its other rooms are kept.
  diz::testing::runTask(mutes->muteRoom(kRoom, std::nullopt));
  EXPECT_EQ(stored(kRoom), kPermanentMute);
  EXPECT_EQ(loudSettings()->dump(), R"({"stufe":"leise","laut":["!x:example.org"]})");
  EXPECT_EQ(callsOf(22).size(), 1);

  // A timed mute keeps the loud list as it is.
  theDouble().script(35, okFrame());
  diz::testing::runTask(mutes->muteRoom(s("!x:example.org"), seconds(hours(8))));
  EXPECT_EQ(callsOf(22).size(), 1);

  // From here on the room counts as lying in a quiet space, which is why unmuting it puts it on
  // the loud list, at the end.
  quiet = {kRoom};
  theDouble().script(35, okFrame());
  theDouble().script(22, okFrame());
  diz::testing::runTask(mutes->unmuteRoom(kRoom));
  EXPECT_EQ(loudSettings()->dump(), R"({"stufe":"leise","laut":["!x:example.org","!kanal:example.org"]})");
  EXPECT_FALSE(stored(kRoom));
  // Listed already: not written again.
  theDouble().script(35, okFrame());
  diz::testing::runTask(mutes->unmuteRoom(kRoom));
  // The count covers the whole test: one write from the permanent mute and one from the first
  // unmuting. The second unmuting adds none.
  EXPECT_EQ(callsOf(22).size(), 2);
}

TEST_F(MuteServiceTest, AFailedMuteIsLoggedAndPassedOnAndTheSectionGoesOn) {
  DevLogCapture devLog;
  // The replies are used in the order they are queued, so the first room succeeds, the second
  // fails and the third succeeds.
  theDouble().script(35, okFrame());
  theDouble().script(35, errorFrame(s("Speicherfehler: voll")));
  theDouble().script(35, okFrame());
  const SectionMuteOutcome outcome = diz::testing::runTask(setSectionMuted(
      *mutes, {kRoom, s("!zwei:example.org"), s("!drei:example.org")}, SectionMuteChoice{false, seconds(hours(24))}));
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.channels, 3);
  EXPECT_EQ(outcome.failureText(), s("1 von 3 Kanälen konnten nicht umgestellt werden"));
  // All three rooms were asked for, in the order given: a failure in the middle doesn't stop the
  // ones after it.
  EXPECT_EQ(levelCalls(), (QStringList{kRoom + s(" erwaehnungen"), s("!zwei:example.org erwaehnungen"),
                                       s("!drei:example.org erwaehnungen")}));
  EXPECT_TRUE(stored(kRoom));
  // The end of a mute is stored only when the core has accepted the level, so the failed room has
  // none.
  EXPECT_FALSE(stored(s("!zwei:example.org")));
  EXPECT_TRUE(stored(s("!drei:example.org")));
  const QStringList failed = devLog.lines().filter(s("MuteService: muteRoom failed: "));
  EXPECT_EQ(failed.size(), 1);
  // The failure is logged twice, once by the service and once by the section with the room's id.
  EXPECT_EQ(devLog.lines().filter(s("[Bereich] !zwei:example.org nicht umgestellt: ")).size(), 1);

  theDouble().script(35, okFrame());
  theDouble().script(35, okFrame());
  theDouble().script(35, okFrame());
  const SectionMuteOutcome unmuted = diz::testing::runTask(
      setSectionMuted(*mutes, {kRoom, s("!zwei:example.org"), s("!drei:example.org")}, SectionMuteChoice{true, {}}));
  EXPECT_EQ(unmuted.failures, 0);
  // Without failures there is no text at all, not a "0 von 3".
  EXPECT_FALSE(unmuted.failureText());
  EXPECT_FALSE(stored(kRoom));
}

TEST_F(MuteServiceTest, AServiceGoneDuringItsCallWritesNothing) {
  auto outcome = std::make_shared<QString>();
  // The coroutine captures nothing and takes all it needs as parameters, because parameters are
  // copied into its frame while captures would stay in the lambda object.
  const auto run = [](MuteService* service, std::shared_ptr<QString> out) -> QCoro::Task<void> {
    try {
      co_await service->muteRoom(kRoom, std::nullopt);
      *out = s("fertig");
    } catch (const diz::backend::ObjectGone&) {
      *out = s("weg");
    } catch (...) {
      *out = s("fehler");
    }
  };
  // With hold on, the reply is kept back and muteRoom stays suspended in the middle of its call.
  theDouble().setHold(true);
  theDouble().script(35, okFrame());
  QCoro::Task<void> call = run(mutes.get(), outcome);
  // Waits until the call has reached the core; destroying the service sooner would not test a call
  // in flight.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 10000));
  mutes.reset();
  // The late reply resumes the coroutine after its service is gone. It must end in ObjectGone, and
  // nothing may be stored although the core answered with success.
  theDouble().release(0);
  theDouble().setHold(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome->isEmpty(); }, 10000));
  EXPECT_EQ(*outcome, s("weg"));
  EXPECT_FALSE(stored(kRoom));
}

TEST_F(MuteServiceTest, QuietSpaceChannelsAreJoinedChannelsWhileTheLevelIsQuiet) {
  DizRoom channel = roomOf(s("!ch:example.org"));
  channel.parentSpaceIds = {s("!sp:example.org")};
  // Each further room copies the channel and changes one thing, a direct chat or a pending invite,
  // so that a false result can come only from that difference.
  DizRoom direct = channel;
  direct.roomId = s("!dm:example.org");
  direct.isDirect = true;
  DizRoom invited = channel;
  invited.roomId = s("!inv:example.org");
  invited.membership = DizMembership::invite;
  graph->roomMirror().replaceRooms({channel, direct, invited, roomOf(s("!frei:example.org"))});
  struct Case {
    const char* roomId;
    bool quiet;
  };
  for (const Case& c : {Case{"!ch:example.org", true}, Case{"!dm:example.org", false}, Case{"!inv:example.org", false},
                        Case{"!frei:example.org", false}, Case{"!unbekannt:example.org", false}}) {
    // No settings have been stored in this test, and the channel still counts as quiet: the level
    // without settings is the quiet one.
    EXPECT_EQ(isQuietSpaceChannel(s(c.roomId), *stille), c.quiet) << c.roomId;
  }
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"laut","laut":[]})");
  // A new object, because the fixture's one may go on using the settings it has already read for
  // up to a minute.
  SpaceStille fresh(graph->accountDataStore(), clock.asClock());
  EXPECT_FALSE(isQuietSpaceChannel(s("!ch:example.org"), fresh));
}

TEST_F(MuteServiceTest, TheSettingsAreReadAgainAfterAMinute) {
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"laut","laut":["!a:x"]})");
  EXPECT_EQ(stille->settings().level, s("laut"));
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":[]})");
  // At 59 seconds the first reading is still used, although the account data has changed; at 60 it
  // is read again.
  clock.advance(seconds(59));
  EXPECT_EQ(stille->settings().level, s("laut"));
  clock.advance(seconds(1));
  EXPECT_EQ(stille->settings().level, s("leise"));
  EXPECT_TRUE(stille->settings().loudRooms.isEmpty());
}

TEST(SectionMuteDurationsTest, TheFiveChoicesInOrder) {
  QStringList labels;
  for (const SectionMuteDuration& d : sectionMuteDurations()) labels.append(d.label);
  EXPECT_EQ(labels, (QStringList{s("1 Stunde"), s("8 Stunden"), s("24 Stunden"), s("7 Tage"), s("Dauerhaft")}));
  EXPECT_EQ(sectionMuteDurations().at(3).duration, seconds(hours(24 * 7)));
  // The last choice has no duration, which muteRoom takes as permanent; muteUntilText turns the
  // same missing value into the stored word, whatever the time.
  EXPECT_FALSE(sectionMuteDurations().last().duration);
  EXPECT_EQ(muteUntilText(std::nullopt, QDateTime::currentDateTime()), s("permanent"));
}

TEST(SpaceNotificationSettingsTest, ReadsTheStoredLevelAndLoudRooms) {
  struct Case {
    std::optional<Json> content;
    const char* level;
    QStringList loud;
  };
  // Missing content and unknown values both fall back to "leise". The level is case-sensitive, so
  // "LAUT" isn't recognised, and a loud list that is a string instead of an array gives no rooms.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, "leise", {}},
           {Json::parse(R"({"stufe":"laut","laut":["!a:x"]})"), "laut", {s("!a:x")}},
           {Json::parse(R"({"stufe":"LAUT","laut":"!a:x"})"), "leise", {}},
       }) {
    const SpaceNotificationSettings settings = SpaceNotificationSettings::fromJson(c.content);
    EXPECT_EQ(settings.level, s(c.level));
    EXPECT_EQ(settings.loudRooms, c.loud);
  }
  const SpaceNotificationSettings settings{s("laut"), {s("!a:x")}};
  // Both methods return a changed copy and leave the original alone. Adding a room already listed
  // doesn't double it, and removing one keeps the level.
  EXPECT_EQ(settings.withLoudRoom(s("!a:x")).loudRooms, QStringList{s("!a:x")});
  EXPECT_EQ(settings.withLoudRoom(s("!b:x")).loudRooms, (QStringList{s("!a:x"), s("!b:x")}));
  EXPECT_TRUE(settings.withoutLoudRoom(s("!a:x")).loudRooms.isEmpty());
  EXPECT_EQ(settings.withoutLoudRoom(s("!a:x")).level, s("laut"));
}

}  // namespace
