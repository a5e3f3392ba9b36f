// The presence indicator's refresh: when it asks, which answers it shows and which it drops.
#include "shared/presence_indicator.h"
#include "coroutine_gate.h"
#include "manual_time.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

using diz::backend::DizPresence;
using diz::backend::PresenceEntry;
using diz::backend::testing::ManualClock;
using diz::shared::PresenceIndicatorState;
using namespace std::chrono_literals;

namespace {

// A presence source that answers from its table, or holds one answer at its gate.
struct PresenceSource {
  QStringList asked;
  // A user without an entry gets one from the lookup, holding an empty optional, so an unknown
  // user and a stored nullopt both mean "no answer".
  std::map<QString, std::optional<PresenceEntry>> answers;
  bool failing = false;
  bool holding = false;
  diz::testing::CoroutineGate gate;

  PresenceIndicatorState::FetchFunction function() {
    return [this](QString userId) -> QCoro::Task<std::optional<PresenceEntry>> {
      // Recorded before the gate and before a failure, so the list counts requests that were
      // started, finished or not.
      asked << userId;
      // The flag is read once, when the request starts. Clearing it later lets new requests
      // through but leaves a waiting one at the gate. The failure flag and the table are read
      // after the wait.
      if (holding) co_await gate.wait();
      if (failing) throw std::runtime_error("kein Backend");
      // Passed on as const, so the record is copied out of the table and can answer the next
      // request too.
      co_return std::as_const(answers[userId]);
    };
  }
};

// The activity time stays empty; the test of announced records relies on that.
PresenceEntry entry(const char* user, DizPresence presence) { return {QString::fromLatin1(user), presence, {}}; }

TEST(PresenceIndicator, AsksWhenAUserIsShownThenEveryMinuteAndOnRefresh) {
  ManualClock clock;
  PresenceSource source;
  source.answers[QStringLiteral("@a:hs")] = entry("@a:hs", DizPresence::online);
  PresenceIndicatorState indicator(source.function(), clock.asClock());
  EXPECT_EQ(clock.pendingCount(), 0) << "nobody shown, nothing scheduled";

  indicator.setUserId(QStringLiteral("@a:hs"));
  EXPECT_EQ(source.asked, QStringList{QStringLiteral("@a:hs")});
  EXPECT_EQ(indicator.presence(), QStringLiteral("online"));
  // The second request is due at exactly 60 s: one request after 59 s, two after one second more.
  clock.runFor(59s);
  EXPECT_EQ(source.asked.size(), 1);
  clock.runFor(1s);
  EXPECT_EQ(source.asked.size(), 2);
  indicator.refresh();
  EXPECT_EQ(source.asked.size(), 3);

  // Another user: the old minute ends, the new one counts from now.
  source.answers[QStringLiteral("@b:hs")] = entry("@b:hs", DizPresence::unavailable);
  clock.runFor(30s);
  // The last timed request was at 60 s and this switch comes at 90 s. A surviving old timer would
  // fire at 120 s, within the next 59 s, and raise the count from 4 to 5 too early.
  indicator.setUserId(QStringLiteral("@b:hs"));
  EXPECT_EQ(indicator.presence(), QStringLiteral("unavailable"));
  clock.runFor(59s);
  EXPECT_EQ(source.asked.size(), 4);
  clock.runFor(1s);
  EXPECT_EQ(source.asked, (QStringList{QStringLiteral("@a:hs"), QStringLiteral("@a:hs"), QStringLiteral("@a:hs"),
                                       QStringLiteral("@b:hs"), QStringLiteral("@b:hs")}));

  // Nobody shown: no more asking.
  indicator.setUserId({});
  // Long enough for five more requests if a timer were still running.
  clock.runFor(5min);
  EXPECT_EQ(source.asked.size(), 5);
  EXPECT_EQ(indicator.presence(), QString());
}

TEST(PresenceIndicator, NoAnswerOrAFailureKeepsWhatIsShownAndALateAnswerForAnotherUserIsDropped) {
  ManualClock clock;
  PresenceSource source;
  source.answers[QStringLiteral("@a:hs")] = entry("@a:hs", DizPresence::online);
  PresenceIndicatorState indicator(source.function(), clock.asClock());
  indicator.setUserId(QStringLiteral("@a:hs"));
  ASSERT_EQ(indicator.presence(), QStringLiteral("online"));

  // An empty answer must not blank the display; the next step checks the same for a thrown error.
  source.answers[QStringLiteral("@a:hs")] = std::nullopt;
  indicator.refresh();
  EXPECT_EQ(indicator.presence(), QStringLiteral("online"));
  source.failing = true;
  indicator.refresh();
  EXPECT_EQ(indicator.presence(), QStringLiteral("online"));

  source.failing = false;
  source.holding = true;
  // Differs from the state on screen and from the other user's, so a wrongly accepted late answer
  // would be visible.
  source.answers[QStringLiteral("@a:hs")] = entry("@a:hs", DizPresence::offline);
  indicator.refresh();
  ASSERT_TRUE(source.gate.isWaiting());
  // The first user's request already waits at the gate. With the flag off, the second user's
  // request passes it and is answered first, so opening the gate delivers the older request last.
  source.holding = false;
  source.answers[QStringLiteral("@b:hs")] = entry("@b:hs", DizPresence::unavailable);
  indicator.setUserId(QStringLiteral("@b:hs"));
  ASSERT_EQ(indicator.presence(), QStringLiteral("unavailable"));
  source.gate.open();
  EXPECT_EQ(indicator.presence(), QStringLiteral("unavailable"));
  ASSERT_TRUE(indicator.shown());
  // Checks the record itself, since the text alone does not say whose presence it is.
  EXPECT_EQ(indicator.shown()->userId, QStringLiteral("@b:hs"));
}

TEST(PresenceIndicator, AnAnswerForAnIndicatorThatIsGoneChangesNothing) {
  ManualClock clock;
  PresenceSource source;
  source.holding = true;
  source.answers[QStringLiteral("@a:hs")] = entry("@a:hs", DizPresence::online);
  // Held by pointer so that the test can destroy it while its request is still waiting.
  auto indicator = std::make_unique<PresenceIndicatorState>(source.function(), clock.asClock());
  indicator->setUserId(QStringLiteral("@a:hs"));
  ASSERT_TRUE(source.gate.isWaiting());
  indicator.reset();
  source.gate.open();
  clock.runFor(2min);
  EXPECT_EQ(source.asked.size(), 1) << "the gone indicator's minute never fires";
}

}  // namespace

namespace {

TEST(PresenceIndicator, TakesOverWhatTheAccountAnnouncesForItsUserOnly) {
  ManualClock clock;
  PresenceSource source;
  const QDateTime earlier = QDateTime(QDate(2026, 12, 16), QTime(11, 0), Qt::UTC);
  source.answers[QStringLiteral("@a:hs")] = PresenceEntry{QStringLiteral("@a:hs"), DizPresence::offline, earlier};
  diz::backend::PresenceCache cache;
  PresenceIndicatorState indicator(source.function(), clock.asClock());
  indicator.watch(cache);
  indicator.setUserId(QStringLiteral("@a:hs"));
  ASSERT_TRUE(indicator.known());
  EXPECT_EQ(indicator.lastActive(), earlier);

  // Counting starts after the first answer was shown, so the numbers below come from announcements
  // alone.
  int redraws = 0;
  QObject::connect(&indicator, &PresenceIndicatorState::shownChanged, [&redraws] { ++redraws; });
  cache.put(entry("@b:hs", DizPresence::online));
  EXPECT_EQ(redraws, 0) << "another user's presence";
  EXPECT_EQ(indicator.presence(), QStringLiteral("offline"));

  cache.put(entry("@a:hs", DizPresence::online));
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(indicator.presence(), QStringLiteral("online"));
  // The announced record replaces the old one whole: the 11:00 activity time is not carried over.
  EXPECT_FALSE(indicator.lastActive().isValid()) << "the announced record has no activity time";
  EXPECT_EQ(source.asked.size(), 1) << "an announcement asks nothing";
}

TEST(PresenceIndicator, EveryAnswerRedrawsSoTheAgeMovesOn) {
  ManualClock clock;
  PresenceSource source;
  source.answers[QStringLiteral("@a:hs")] = entry("@a:hs", DizPresence::unavailable);
  PresenceIndicatorState indicator(source.function(), clock.asClock());
  int redraws = 0;
  QObject::connect(&indicator, &PresenceIndicatorState::shownChanged, [&redraws] { ++redraws; });
  indicator.setUserId(QStringLiteral("@a:hs"));
  // How often showing a user redraws is left open; the test measures the one redraw added by the
  // next minute's answer.
  const int afterShowing = redraws;
  clock.runFor(60s);
  EXPECT_EQ(redraws, afterShowing + 1) << "the same record, drawn again";
}

}  // namespace
