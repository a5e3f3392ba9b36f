// The account's notification services as the start composes them: kept by the graph until
// sign-out, the mutes whose end passed lifted at the start and on resume, and the sign-out's
// clearing.

#include "notifications/account_notifications.h"
#include "backend/composition/account_graph.h"
#include "log/debug_log.h"
#include "notifications_fixture.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::notifications;
using namespace diz::notifications::testing;
using namespace diz::backend::testing;
using diz::Json;

namespace {

// Checks that a single object kept by the account graph hands out the mute, space and settings
// services, and that ending it clears the notifications and takes the services away. Each test
// starts without that object: SetUp fills only the room mirror and the options, and
// AccountNotifications::of makes it on request. The mute test works through stored ends that lie
// before or after the test clock, so moving the clock decides what a check lifts.
const QString kLater = QStringLiteral("!spaeter:example.org");

class AccountNotificationsTest : public NotificationsAccountTest {
 protected:
  void SetUp() override {
    NotificationsAccountTest::SetUp();
    DizRoom muted = roomOf(s("!offen:example.org"));
    muted.notifyState = DizNotifyState::mentionsOnly;
    DizRoom later = roomOf(kLater);
    later.notifyState = DizNotifyState::mentionsOnly;
    graph->roomMirror().replaceRooms({muted, later});
    options.preferences = preferences;
  }
  void TearDown() override {
    // Runs while the graph still exists, because it is reached through it; after the first test
    // this is a second call on the same graph.
    endAccountNotifications(*graph);
    NotificationsAccountTest::TearDown();
  }
  // Stores the end as local time without a zone; a negative count gives an end that has already
  // passed.
  void storeEnd(const QString& roomId, qint64 secondsFromNow) {
    preferences->setString(muteUntilKey(roomId),
                           clock.now().toLocalTime().addSecs(secondsFromNow).toString(s("yyyy-MM-ddTHH:mm:ss.zzz")));
  }

  AccountNotifications::Options options;
};

TEST_F(AccountNotificationsTest, TheGraphKeepsTheServicesUntilSignOut) {
  EXPECT_EQ(muteServiceOf(*graph), nullptr);
  EXPECT_EQ(spaceStilleOf(*graph), nullptr);
  EXPECT_EQ(notificationSettingsOf(*graph), nullptr);
  // Without the services a resume lifts nothing and fails nothing.
  checkExpiredMutesOf(*graph);
  AccountNotifications& made = AccountNotifications::of(*graph, options);
  EXPECT_EQ(AccountNotifications::find(*graph), &made);
  EXPECT_EQ(muteServiceOf(*graph), &made.mutes());
  EXPECT_EQ(spaceStilleOf(*graph), &made.stille());
  EXPECT_EQ(notificationSettingsOf(*graph), &made.settings());
  QStringList cleared;
  made.bridge().setHandler([&cleared](const QString& method, const QVariantMap&) { cleared << method; });
  made.stille().start();
  endAccountNotifications(*graph);
  EXPECT_EQ(cleared, QStringList{s("clearAll")});
  EXPECT_EQ(muteServiceOf(*graph), nullptr);
}

TEST_F(AccountNotificationsTest, PassedMutesAreLiftedByTheStartsStepAndOnResume) {
  storeEnd(s("!offen:example.org"), -60);
  storeEnd(kLater, 60);
  // Nothing says the channels are quiet.
  graph->accountDataCache().put(s("m.push_rules"), std::nullopt);
  theDouble().script(35, okFrame());
  AccountNotifications::of(*graph, options);
  // The account start's "expired mutes" step.
  checkExpiredMutesOf(*graph);
  // The check is not awaited, so the event loop has to run until the key is gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !preferences->contains(muteUntilKey(s("!offen:example.org"))); }, 10000));
  EXPECT_TRUE(preferences->contains(muteUntilKey(kLater)));

  // The remaining end lay 60 seconds ahead, so after two minutes it is 60 seconds overdue.
  clock.advance(std::chrono::minutes(2));
  theDouble().script(35, okFrame());
  checkExpiredMutesOf(*graph);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !preferences->contains(muteUntilKey(kLater)); }, 10000));
}

}  // namespace
