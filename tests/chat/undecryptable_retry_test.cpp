// The retry of undecryptable messages: a session is asked for at once and again after 30 s,
// 2 min, 10 min and 30 min while it stays undecryptable, one request per room at a time.

#include "native_test_env.h"

#include "chat/key_give_up_registry.h"
#include "chat/undecryptable_retry.h"
#include "fake_room_keys.h"
#include "manual_time.h"

#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::chat;
using namespace diz::chat::testing;
using diz::backend::testing::ManualClock;
using diz::backend::testing::NativeTest;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

const QString kRetryRoom = QStringLiteral("!r:example.org");

class UndecryptableRetryTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    // The fake stamps its requests with the manual clock, so secondsSinceStart measures the
    // schedule and not real time.
    keys.now = [this] { return clock.now(); };
  }
  // What an open chat does: every due retry schedules the same sessions again.
  void scheduleLikeAChat(const QSet<QString>& sessions) {
    // The callback calls schedule again, which asks for what is due and sets the room's next
    // timer; the chain ends when nothing is due any more. The sessions are captured by value
    // because the callback runs after this call has returned.
    retry.schedule(kRetryRoom, sessions, [this, sessions] { scheduleLikeAChat(sessions); });
  }
  qint64 secondsSinceStart(int request) const { return start.secsTo(keys.requestedAt.at(request)); }

  ManualClock clock;
  // Read while the clock still stands at its beginning. Members are initialised in the order they
  // are declared, so clock has to stay above start, and retry below the clock and keys it is built
  // from.
  QDateTime start = clock.now();
  FakeRoomKeys keys;
  std::set<QString> givenUp;
  UndecryptableRetry retry{keys, clock.asClock(), [this](const QString& id) { return givenUp.count(id) > 0; }};
};

TEST_F(UndecryptableRetryTest, ANewSessionIsAskedForAtOnceAndDueAgainAfterThirtySeconds) {
  scheduleLikeAChat({s("sitzung-1")});
  EXPECT_EQ(keys.requestedRooms, QStringList{kRetryRoom});
  EXPECT_TRUE(debugLines().contains(s("Unlesbar eingetroffen: 1 Sitzung(en) — frage sofort")));
  ASSERT_EQ(clock.pendingCount(), 1);
  EXPECT_EQ(clock.delayOf(0), seconds(30));
  EXPECT_TRUE(retry.hasTimer(kRetryRoom));
  // Without a gate the fake answers at once, so the request is already over and just the timer
  // remains.
  EXPECT_FALSE(retry.isInFlight(kRetryRoom));
  EXPECT_EQ(retry.attemptsOf(s("sitzung-1"))->requests, 1);
}

TEST_F(UndecryptableRetryTest, ASessionThatStaysUndecryptableIsAskedForFiveTimesOnItsSchedule) {
  scheduleLikeAChat({s("sitzung-1")});
  clock.runFor(std::chrono::hours(3));
  ASSERT_EQ(keys.requestedAt.size(), 5);
  // The delays of 30, 120, 600 and 1800 s each count from the request before, which adds up to 30,
  // 150, 750 and 2550 s. The three hours are 10,800 s, time enough for a sixth request to show up.
  const qint64 expected[] = {0, 30, 150, 750, 2550};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(secondsSinceStart(i), expected[i]) << "request " << i + 1;
  EXPECT_EQ(retry.attemptsOf(s("sitzung-1"))->requests, 5);
  EXPECT_FALSE(retry.hasTimer(kRetryRoom)) << "nothing is due any more";
}

TEST_F(UndecryptableRetryTest, EachSessionKeepsItsOwnScheduleAndOneRequestAsksForAll) {
  scheduleLikeAChat({s("alt")});
  clock.runFor(seconds(10));
  // A second session 10 s later: asked at once; the room's next retry is the older one's.
  scheduleLikeAChat({s("alt"), s("neu")});
  EXPECT_EQ(keys.requestedRooms.size(), 2);
  EXPECT_TRUE(debugLines().contains(s("Unlesbar eingetroffen: 1 Sitzung(en) — frage sofort")));
  // This is 30 s after the start, when alt alone is due. The request goes out for the room, but
  // neu, asked for at 10 s, keeps its count.
  clock.runFor(seconds(20));
  EXPECT_EQ(keys.requestedRooms.size(), 3) << "the older session is due at 30 s";
  EXPECT_EQ(retry.attemptsOf(s("alt"))->requests, 2);
  EXPECT_EQ(retry.attemptsOf(s("neu"))->requests, 1);
  // neu is due at 10 + 30 = 40 s, while alt comes next at 30 + 120 = 150 s.
  clock.runFor(seconds(10));
  EXPECT_EQ(keys.requestedRooms.size(), 4) << "the newer one at its own 30 s";
  EXPECT_EQ(retry.attemptsOf(s("neu"))->requests, 2);
}

TEST_F(UndecryptableRetryTest, GivenUpAndEmptySessionsAreLeftAlone) {
  givenUp.insert(s("aufgegeben"));
  // Both ids are dropped before anything is counted, so neither a request nor a timer nor a record
  // arises.
  scheduleLikeAChat({s("aufgegeben"), QString()});
  EXPECT_TRUE(keys.requestedRooms.isEmpty());
  EXPECT_FALSE(retry.hasTimer(kRetryRoom));
  EXPECT_FALSE(retry.attemptsOf(s("aufgegeben")));
}

TEST_F(UndecryptableRetryTest, ASessionArrivingWhileARequestRunsWaitsForTheNextSchedule) {
  // Holds the first request open, so the room stays in flight until the gate completes.
  keys.gate = std::make_shared<diz::backend::OneShot>();
  scheduleLikeAChat({s("erste")});
  ASSERT_TRUE(retry.isInFlight(kRetryRoom));
  scheduleLikeAChat({s("erste"), s("zweite")});
  EXPECT_EQ(keys.requestedRooms.size(), 1);
  // Counting it now would make it wait 30 s for the repeat of a request that never included it.
  EXPECT_FALSE(retry.attemptsOf(s("zweite"))) << "neither counted nor requested";
  keys.gate->complete();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !retry.isInFlight(kRetryRoom); }, 10000));
  // The clock has not moved, so erste is not due and zweite alone causes this request.
  scheduleLikeAChat({s("erste"), s("zweite")});
  EXPECT_EQ(keys.requestedRooms.size(), 2);
  EXPECT_EQ(retry.attemptsOf(s("zweite"))->requests, 1);
  EXPECT_EQ(retry.attemptsOf(s("erste"))->requests, 1) << "not due before its 30 s";
}

TEST_F(UndecryptableRetryTest, AFailedRequestIsCountedAndTheRoomCanBeAskedAgain) {
  keys.failWith = s("Netzwerkfehler: weg");
  scheduleLikeAChat({s("sitzung-1")});
  // A failed request has to release the room, or no later one could start. The attempt still
  // counts, so the next request comes after 30 s and not at once.
  EXPECT_FALSE(retry.isInFlight(kRetryRoom));
  EXPECT_TRUE(debugLines().contains(s("fallback schluesselSofort: !r:example.org: Netzwerkfehler: weg")))
      << debugLines().join(s("\n")).toStdString();
  keys.failWith.reset();
  clock.runFor(seconds(30));
  EXPECT_EQ(keys.requestedRooms.size(), 2);
}

TEST_F(UndecryptableRetryTest, ClosingTheChatCancelsItsTimerAndReopeningAsksNothingEarly) {
  int callbacks = 0;
  retry.schedule(kRetryRoom, {s("sitzung-1")}, [&callbacks] { ++callbacks; });
  // Drops the timer together with its callback but keeps the attempts, whereas reset forgets both.
  retry.forgetRoom(kRetryRoom);
  EXPECT_FALSE(retry.hasTimer(kRetryRoom));
  clock.runFor(minutes(1));
  EXPECT_EQ(callbacks, 0);
  // Reopened 60 s after the first request: the session is due at once again after 30 s, so it
  // is asked now; reopened 10 s after that, it waits for the rest of its 2 min.
  scheduleLikeAChat({s("sitzung-1")});
  EXPECT_EQ(keys.requestedRooms.size(), 2);
  retry.forgetRoom(kRetryRoom);
  clock.runFor(seconds(10));
  scheduleLikeAChat({s("sitzung-1")});
  EXPECT_EQ(keys.requestedRooms.size(), 2) << "the attempts outlive the chat";
  // The second request ran at 60 s and the clock is at 70 s, so 120 - 10 = 110 s remain. The delay
  // counts from the last request; from the start of the schedule it would be 150 - 70 = 80 s.
  EXPECT_EQ(clock.scheduled().back(), seconds(110));
}

TEST_F(UndecryptableRetryTest, ResetForgetsEveryAttemptAndTimer) {
  scheduleLikeAChat({s("sitzung-1")});
  retry.reset();
  EXPECT_FALSE(retry.hasTimer(kRetryRoom));
  EXPECT_FALSE(retry.attemptsOf(s("sitzung-1")));
  // Runs past the 30 s at which the cancelled timer would have asked again.
  clock.runFor(minutes(1));
  EXPECT_EQ(keys.requestedRooms.size(), 1);
  scheduleLikeAChat({s("sitzung-1")});
  EXPECT_EQ(keys.requestedRooms.size(), 2) << "a new sign-in asks at once";
}

TEST(KeyGiveUpRegistryTest, ASessionIsGivenUpAfterThreeAttemptsOverMoreThanSixDays) {
  ManualClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
  const qint64 today = KeyGiveUpRegistry::todayEpochDay(clock.now());
  // A record holds id, attempts, first day and last day, parted by bars. Giving up takes three
  // attempts and more than six days since the first: sieben meets both, sechs is a day short, and
  // zwei lacks an attempt despite its 30 days. The last two lines cannot be parsed.
  QStringList stored = {
      s("sieben|3|") + QString::number(today - 7) + s("|0"),
      s("sechs|3|") + QString::number(today - 6) + s("|0"),
      s("zwei|2|") + QString::number(today - 30) + s("|0"),
      s("kaputt|drei|1|0"),
      s("kurz|3"),
  };
  KeyGiveUpRegistry registry(diz::backend::StringListPrefs{[&stored](const QString& key) {
                                                             if (key == s("diz_schluessel_aufgegeben"))
                                                               return QStringList();
                                                             EXPECT_EQ(key, s("diz_schluessel_aufgegeben_v2"));
                                                             return stored;
                                                           },
                                                           [](const QString&, const QStringList&) {}},
                             clock.asClock());
  struct Case {
    const char* session;
    bool givenUp;
  };
  for (const Case& c : {Case{"sieben", true}, Case{"sechs", false}, Case{"zwei", false}, Case{"kaputt", false},
                        Case{"kurz", false}, Case{"unbekannt", false}}) {
    EXPECT_EQ(registry.isGivenUp(s(c.session)), c.givenUp) << c.session;
  }
  EXPECT_EQ(registry.record(s("sieben"))->attempts, 3);
  // An unreadable number yields no record at all, so the session is not given up and can still be
  // asked for.
  EXPECT_FALSE(registry.record(s("kaputt")));
}

TEST(KeyGiveUpRegistryTest, TheRoundCountsOneAttemptADayAndAtMostThree) {
  // From noon a step of 24 hours lands on the next calendar day even where a clock change adds or
  // takes an hour.
  ManualClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
  QHash<QString, QStringList> stored{{s("diz_schluessel_aufgegeben"), {s("alt|9|9|9")}}};
  const diz::backend::StringListPrefs prefs{
      [&stored](const QString& key) { return stored.value(key); },
      [&stored](const QString& key, const QStringList& values) { stored.insert(key, values); }};
  KeyGiveUpRegistry registry(prefs, clock.asClock());
  const qint64 first = KeyGiveUpRegistry::todayEpochDay(clock.now());
  const auto lineOf = [&stored](const char* session) {
    for (const QString& line : stored.value(s("diz_schluessel_aufgegeben_v2")))
      if (line.startsWith(s(session) + u'|')) return line;
    return QString();
  };
  // Days 0, 1 and 2 for "a", two rounds on day 0 among them; days 0 and 8 for "b".
  registry.noteAttempt(s("a"));
  registry.noteAttempt(s("a"));
  registry.noteAttempt(s("b"));
  EXPECT_TRUE(stored.value(s("diz_schluessel_aufgegeben")).isEmpty()) << "the earlier record is not taken over";
  // arg replaces both places marked %1, so the first and the last day are the same here.
  EXPECT_EQ(lineOf("a"), s("a|1|%1|%1").arg(first)) << "two rounds on one day count once";
  for (int day = 1; day <= 2; ++day) {
    clock.advance(std::chrono::hours(24));
    registry.noteAttempt(s("a"));
  }
  clock.advance(std::chrono::hours(24 * 4));
  registry.noteAttempt(s("a"));
  // On day 6 the three attempts are already reached, so this call changes neither the count nor
  // the last day, which stays at day 2.
  EXPECT_EQ(lineOf("a"), s("a|3|%1|%2").arg(first).arg(first + 2)) << "never more than three";
  EXPECT_FALSE(registry.isGivenUp(s("a"))) << "day 6";
  clock.advance(std::chrono::hours(24));
  EXPECT_TRUE(registry.isGivenUp(s("a"))) << "from day 7 on";
  clock.advance(std::chrono::hours(24));
  registry.noteAttempt(s("b"));
  clock.advance(std::chrono::hours(24));
  // Asked for on days 0 and 8, b has two attempts; without a third, the time passed is not enough
  // to give it up.
  EXPECT_EQ(lineOf("b"), s("b|2|%1|%2").arg(first).arg(first + 8));
  EXPECT_FALSE(registry.isGivenUp(s("b"))) << "asked on two days only: still asked for on day 9";
  registry.noteAttempt(QString());
  EXPECT_EQ(stored.value(s("diz_schluessel_aufgegeben_v2")).size(), 2) << "an empty id is no record";
}

TEST_F(UndecryptableRetryTest, TheRegistryDecidesWhichSessionsTheRetryAsksFor) {
  const qint64 today = KeyGiveUpRegistry::todayEpochDay(clock.now());
  QStringList stored = {s("alt|3|") + QString::number(today - 7) + s("|0"),
                        s("jung|3|") + QString::number(today - 6) + s("|0")};
  // The registry is only read here, so it gets no writer, and the reader returns the same list
  // whatever the key.
  const KeyGiveUpRegistry registry(diz::backend::StringListPrefs{[&stored](const QString&) { return stored; }, {}},
                                   clock.asClock());
  UndecryptableRetry withRegistry(keys, clock.asClock(),
                                  [&registry](const QString& id) { return registry.isGivenUp(id); });
  // With three attempts each, the age decides: alt at 7 days is filtered out before any request,
  // jung at 6 days still gets one.
  withRegistry.schedule(kRetryRoom, {s("alt")}, [] {});
  EXPECT_TRUE(keys.requestedRooms.isEmpty());
  withRegistry.schedule(kRetryRoom, {s("jung")}, [] {});
  EXPECT_EQ(keys.requestedRooms.size(), 1);
}

}  // namespace
