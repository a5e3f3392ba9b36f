// Muting rooms and sections: the notification level through the core, the stored end of the
// mute, the loud list of quiet spaces, timed mutes lifted at their end by the backend's clock,
// and the lifting of ends that passed as the account's start and the first sync run it.

#include "notifications/mute_service.h"
#include "backend/storage/preferences_store.h"
#include "dev_log_capture.h"
#include "notifications/section_mute.h"
#include "notifications/space_stille.h"
#include "notifications_fixture.h"
#include "run_task.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::notifications;
using namespace diz::notifications::testing;
using namespace diz::backend::testing;
using diz::Json;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

// Runs the mute service against a scripted core and a test clock, and compares three places that
// have to agree: the level calls sent to the core, the end stored under each room's key, and the
// room's state in the mirror. Answers are queued before the call that uses them and are taken in
// order, so their sequence decides which room fails. Time moves only when a test moves the clock,
// which also fires the timers that are due. Work started by a timer is not awaited, so those tests
// poll until the stored key is gone.
const QString kRoom = QStringLiteral("!kanal:example.org");

class MuteServiceTest : public NotificationsAccountTest {
 protected:
  void SetUp() override {
    NotificationsAccountTest::SetUp();
    // The mirror needs rooms before any check, because an end whose room it does not know is left
    // alone.
    graph->roomMirror().replaceRooms({roomOf(kRoom), roomOf(s("!zwei:example.org")), roomOf(s("!drei:example.org"))});
    stille = makeStille();
    mutes =
        std::make_unique<MuteService>(graph->roomsFacade(), graph->roomMirror(), preferences, *stille, clock.asClock());
  }
  void TearDown() override {
    // The service was given *stille by reference, so it has to go first; SetUp creates the two in
    // the opposite order for the same reason.
    mutes.reset();
    stille.reset();
    NotificationsAccountTest::TearDown();
  }
  std::optional<QString> stored(const QString& roomId) const { return preferences->getString(muteUntilKey(roomId)); }
  // Puts an end straight into the preferences, as if an earlier run had left it there, so no timer
  // exists for it yet.
  void storeEnd(const QString& roomId, qint64 secondsFromNow) {
    preferences->setString(muteUntilKey(roomId),
                           clock.now().toLocalTime().addSecs(secondsFromNow).toString(s("yyyy-MM-ddTHH:mm:ss.zzz")));
  }
  // Reads the cached account data as raw JSON, so a test can compare the whole object, including
  // keys the service does not use.
  std::optional<Json> loudSettings() { return graph->accountDataCache().get(SpaceStille::kType); }

  std::unique_ptr<SpaceStille> stille;
  std::unique_ptr<MuteService> mutes;
};

TEST_F(MuteServiceTest, ATimedMuteIsLiftedByItsTimerAtItsEnd) {
  theDouble().script(35, okFrame());
  diz::testing::runTask(mutes->muteRoom(kRoom, seconds(hours(1))));
  EXPECT_EQ(levelCalls(), QStringList{kRoom + s(" erwaehnungen")});
  // The end in local time without a zone, an hour ahead on the backend's clock.
  const QString end = stored(kRoom).value_or(QString());
  const QRegularExpression localTime(s(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)"));
  EXPECT_TRUE(localTime.match(end).hasMatch()) << end.toStdString();
  QDateTime parsed = QDateTime::fromString(end, Qt::ISODateWithMs);
  // The text has no zone, so it has to be read as local time to give back the same instant, 3600
  // seconds after the clock's now.
  parsed.setTimeSpec(Qt::LocalTime);
  EXPECT_EQ(parsed, clock.now().addSecs(3600));
  EXPECT_EQ(graph->roomMirror().room(kRoom)->notifyState, DizNotifyState::mentionsOnly);

  // One minute before the end: the mute's own call is still the only one.
  clock.runFor(minutes(59));
  EXPECT_EQ(levelCalls().size(), 1);
  EXPECT_TRUE(stored(kRoom));

  theDouble().script(35, okFrame());
  // Together with the 59 minutes this is one second past the end. The answer is queued first
  // because the timer sends its call while the clock runs.
  clock.runFor(minutes(1) + seconds(1));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !stored(kRoom); }, 10000));
  EXPECT_EQ(levelCalls().last(), kRoom + s(" alles"));
  EXPECT_EQ(graph->roomMirror().room(kRoom)->notifyState, DizNotifyState::all);
}

// Only an end still ahead is active; one equal to now has expired. The format keeps milliseconds,
// the precision of QDateTime, so the last case really hits that boundary.
TEST_F(MuteServiceTest, AStoredValueIsClassifiedByItsEnd) {
  const QDateTime now = clock.now();
  const QString format = s("yyyy-MM-ddTHH:mm:ss.zzz");
  struct Case {
    std::optional<QString> stored;
    StoredMute expected;
  };
  for (const Case& c : std::vector<Case>{
           {std::nullopt, StoredMute::invalid},
           {s("bald"), StoredMute::invalid},
           {s(""), StoredMute::invalid},
           {s("permanent"), StoredMute::permanent},
           {now.toLocalTime().addSecs(60).toString(format), StoredMute::active},
           {now.toLocalTime().addSecs(-60).toString(format), StoredMute::expired},
           {now.toLocalTime().toString(format), StoredMute::expired},
       }) {
    EXPECT_EQ(classifyMute(c.stored, now), c.expected) << c.stored.value_or(s("(none)")).toStdString();
  }
}

TEST_F(MuteServiceTest, ExpiredMutesAreLiftedAsTheirRoomsAllow) {
  DizRoom channel = roomOf(s("!leise:example.org"));
  channel.parentSpaceIds = {s("!space:example.org")};
  channel.notifyState = DizNotifyState::mentionsOnly;
  DizRoom plain = roomOf(s("!zwei:example.org"));
  plain.notifyState = DizNotifyState::mentionsOnly;
  // This room is not muted any more, so its key is dropped without a call to the core.
  DizRoom already = roomOf(s("!drei:example.org"));
  DizRoom failing = roomOf(s("!fehler:example.org"));
  failing.notifyState = DizNotifyState::mentionsOnly;
  graph->roomMirror().replaceRooms({channel, plain, already, failing});
  // Quiet by default: the space level holds the channel at mentions only.
  putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":[]})");
  storeEnd(s("!leise:example.org"), -60);
  storeEnd(s("!zwei:example.org"), -60);
  storeEnd(s("!drei:example.org"), -60);
  storeEnd(s("!fehler:example.org"), -60);
  // Its end has passed, but the mirror has no such room, so nothing can be decided and the key
  // stays for a later check.
  storeEnd(s("!unbekannt:example.org"), -60);
  storeEnd(s("!spaeter:example.org"), 600);
  // A permanent mute has no end and is kept, while a value that cannot be read as an end is
  // removed.
  preferences->setString(muteUntilKey(s("!dauer:example.org")), kPermanentMute);
  preferences->setString(muteUntilKey(s("!kaputt:example.org")), s("bald"));
  DevLogCapture devLog;
  // The keys in the order they were stored: "!zwei" is switched before "!fehler".
  theDouble().script(35, okFrame());
  theDouble().script(35, errorFrame(s("Speicherfehler: voll")));
  diz::testing::runTask(mutes->checkExpiredMutes());

  // Five of the stored ends have passed, yet only two rooms are switched: one is held by its
  // space, one is already loud and one is unknown.
  EXPECT_EQ(levelCalls(), (QStringList{s("!zwei:example.org alles"), s("!fehler:example.org alles")}));
  struct Case {
    const char* roomId;
    bool keyKept;
  };
  // The failed room keeps its key, so the next check tries it again; dropping it would leave the
  // room muted with no end.
  for (const Case& c :
       {Case{"!leise:example.org", false}, Case{"!zwei:example.org", false}, Case{"!drei:example.org", false},
        Case{"!fehler:example.org", true}, Case{"!unbekannt:example.org", true}, Case{"!spaeter:example.org", true},
        Case{"!dauer:example.org", true}, Case{"!kaputt:example.org", false}}) {
    EXPECT_EQ(stored(s(c.roomId)).has_value(), c.keyKept) << c.roomId;
  }
  // Lifting the timed mute must not make the channel louder than its quiet space allows.
  EXPECT_EQ(graph->roomMirror().room(s("!leise:example.org"))->notifyState, DizNotifyState::mentionsOnly);
  EXPECT_EQ(devLog.lines().filter(s("MuteService: unmute !fehler:example.org failed: ")).size(), 1);
}

// At the start the rooms may not have been loaded yet. Removing the key then would lose the end
// and leave the room muted for good.
TEST_F(MuteServiceTest, NothingIsLiftedBeforeTheMirrorHasItsRooms) {
  graph->roomMirror().clear();
  storeEnd(kRoom, -60);
  diz::testing::runTask(mutes->checkExpiredMutes());
  EXPECT_TRUE(levelCalls().isEmpty());
  EXPECT_TRUE(stored(kRoom));
}

TEST_F(MuteServiceTest, AStoredEndStillAheadGetsItsTimer) {
  DizRoom muted = roomOf(kRoom);
  muted.notifyState = DizNotifyState::mentionsOnly;
  graph->roomMirror().replaceRooms({muted});
  storeEnd(kRoom, 120);
  diz::testing::runTask(mutes->checkExpiredMutes());
  // A second check arms no second timer for the same end.
  diz::testing::runTask(mutes->checkExpiredMutes());
  // Two timers would send two level calls at the same end, and only one answer is scripted.
  EXPECT_EQ(clock.pendingCount(), 1);
  theDouble().script(35, okFrame());
  clock.runFor(seconds(121));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !stored(kRoom); }, 10000));
  EXPECT_EQ(levelCalls(), QStringList{kRoom + s(" alles")});
}

TEST_F(MuteServiceTest, APermanentMuteLeavesTheLoudListAndUnmutingAQuietChannelJoinsIt) {
  DizRoom channel = roomOf(kRoom);
  // The loud list matters only for channels of a space, so both rooms need a parent.
  channel.parentSpaceIds = {s("!space:example.org")};
  DizRoom other = roomOf(s("!x:example.org"));
  other.parentSpaceIds = {s("!space:example.org")};
  graph->roomMirror().replaceRooms({channel, other});
  putAccountData("com.diz.space_benachrichtigung",
                 R"({"stufe":"leise","laut":["!x:example.org","!kanal:example.org"],"eigenes":1})");
  scriptSession();
  theDouble().script(35, okFrame());
  theDouble().script(22, okFrame());
  diz::testing::runTask(mutes->muteRoom(kRoom, std::nullopt));
  EXPECT_EQ(stored(kRoom), kPermanentMute);
  // Just the one room leaves "laut"; the key "eigenes", which the service does not know, has to
  // survive the rewrite.
  EXPECT_EQ(loudSettings()->dump(), R"({"stufe":"leise","laut":["!x:example.org"],"eigenes":1})");
  EXPECT_EQ(callsOf(22).size(), 1);

  // A timed mute keeps the loud list as it is.
  theDouble().script(35, okFrame());
  // The room is on the loud list and stays there, so that it can be loud again when the mute ends.
  diz::testing::runTask(mutes->muteRoom(s("!x:example.org"), seconds(hours(8))));
  EXPECT_EQ(callsOf(22).size(), 1);

  theDouble().script(35, okFrame());
  theDouble().script(22, okFrame());
  diz::testing::runTask(mutes->unmuteRoom(kRoom));
  // Written sorted.
  EXPECT_EQ(loudSettings()->dump(), R"({"stufe":"leise","laut":["!kanal:example.org","!x:example.org"],"eigenes":1})");
  EXPECT_FALSE(stored(kRoom));
  // Listed already: not written again.
  theDouble().script(35, okFrame());
  diz::testing::runTask(mutes->unmuteRoom(kRoom));
  // The second unmute still sends the level but finds the room listed, so the count stays at the
  // two writes from before.
  EXPECT_EQ(callsOf(22).size(), 2);
}

TEST_F(MuteServiceTest, AFailedMuteIsLoggedAndPassedOnAndTheSectionGoesOn) {
  DevLogCapture devLog;
  theDouble().script(35, okFrame());
  // The answers are used in the order of the rooms, so the error meets the second one, "!zwei".
  theDouble().script(35, errorFrame(s("Speicherfehler: voll")));
  theDouble().script(35, okFrame());
  // The rooms are switched one after the other; a failure is counted and the loop goes on, so the
  // third room is muted all the same.
  const SectionMuteOutcome outcome = diz::testing::runTask(setSectionMuted(
      *mutes, {kRoom, s("!zwei:example.org"), s("!drei:example.org")}, SectionMuteChoice{false, seconds(hours(24))}));
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.channels, 3);
  EXPECT_EQ(outcome.failureText(), s("1 von 3 Kanälen konnten nicht umgestellt werden"));
  EXPECT_EQ(levelCalls(), (QStringList{kRoom + s(" erwaehnungen"), s("!zwei:example.org erwaehnungen"),
                                       s("!drei:example.org erwaehnungen")}));
  EXPECT_TRUE(stored(kRoom));
  // The end is stored only once the core has accepted the level, so a failed mute leaves no key
  // that a later check would act on.
  EXPECT_FALSE(stored(s("!zwei:example.org")));
  EXPECT_TRUE(stored(s("!drei:example.org")));
  // One failure gives two log lines, since muteRoom logs it before passing it on and the section
  // then logs its own.
  const QStringList failed = devLog.lines().filter(s("MuteService: muteRoom failed: "));
  EXPECT_EQ(failed.size(), 1);
  EXPECT_EQ(devLog.lines().filter(s("[Bereich] !zwei:example.org nicht umgestellt: ")).size(), 1);

  theDouble().script(35, okFrame());
  theDouble().script(35, okFrame());
  theDouble().script(35, okFrame());
  // The first member chooses unmuting, so no duration is given.
  const SectionMuteOutcome unmuted = diz::testing::runTask(
      setSectionMuted(*mutes, {kRoom, s("!zwei:example.org"), s("!drei:example.org")}, SectionMuteChoice{true, {}}));
  EXPECT_EQ(unmuted.failures, 0);
  EXPECT_FALSE(unmuted.failureText());
  EXPECT_FALSE(stored(kRoom));
}

TEST_F(MuteServiceTest, AServiceGoneDuringItsCallWritesNothing) {
  auto outcome = std::make_shared<QString>();
  // The lambda captures nothing and takes its arguments by value: they live in the coroutine's
  // frame, so the shared result stays valid while the call is suspended.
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
  // The order matters: hold the answer, wait until the call hangs on it, destroy the service, and
  // only then release it, so the coroutine resumes without its object.
  theDouble().setHold(true);
  theDouble().script(35, okFrame());
  QCoro::Task<void> call = run(mutes.get(), outcome);
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 10000));
  mutes.reset();
  theDouble().release(0);
  theDouble().setHold(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome->isEmpty(); }, 10000));
  // ObjectGone has to come before any write, because after the wait the service's members no
  // longer exist.
  EXPECT_EQ(*outcome, s("weg"));
  EXPECT_FALSE(stored(kRoom));
}

// The last choice has no duration, which is how a permanent mute is asked for; muteUntilText turns
// the missing duration into the stored word "permanent". The seven days are 168 hours.
TEST(SectionMuteDurationsTest, TheFiveChoicesInOrder) {
  QStringList labels;
  for (const SectionMuteDuration& d : sectionMuteDurations()) labels.append(d.label);
  EXPECT_EQ(labels, (QStringList{s("1 Stunde"), s("8 Stunden"), s("24 Stunden"), s("7 Tage"), s("Dauerhaft")}));
  EXPECT_EQ(sectionMuteDurations().at(3).duration, seconds(hours(24 * 7)));
  EXPECT_FALSE(sectionMuteDurations().last().duration);
  EXPECT_EQ(muteUntilText(std::nullopt, QDateTime::currentDateTime()), s("permanent"));
}

}  // namespace
