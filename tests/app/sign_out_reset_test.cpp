// The sign-out's resets of the account's services and of what it leaves on the device: each
// runs in its order, and what the account kept in memory is gone afterwards, so a second account
// signed in on the same process starts clean.

#include "app/start/sign_out_steps.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/outbox/state_outbox.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_exchange.h"
#include "base/text.h"
#include "call_fakes.h"
#include "chat/key_give_up_registry.h"
#include "chat/undecryptable_retry.h"
#include "chat/unread_counter_watchdog.h"
#include "fake_room_keys.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "run_task.h"
#include "shared/platform_channel.h"
#include "shared/screen_protection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using backend::testing::ManualClock;
using testing::runTask;

// Answers each platform call with an empty value and keeps only the method's name, so a test can
// tell from `methods` whether a call went out at all. The arguments are dropped.
class SilentChannel : public shared::PlatformChannel {
 public:
  QStringList methods;
  QCoro::Task<QVariant> invoke(QString method, QVariantMap) override {
    methods.append(method);
    co_return QVariant();
  }
};

class SignOutReset : public ::testing::Test {
 protected:
  // Graph, retry, give-up registry and fake keys all read the one manual clock, so time moves for
  // them together and only when a test moves it. The watchdog is not made here: it needs the
  // graph's rooms facade, and a test that wants it builds it itself.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    backend::AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://example.org");
    options.clock = clock.asClock();
    options.stores.secureStore = secure;
    options.stores.preferences = preferences;
    options.storePath = dir.filePath(QStringLiteral("store"));
    graph = backend::AccountGraph::create(std::move(options));
    keys.now = [this] { return clock.now(); };
  }

  // `givenUp` is built from these prefs during member initialisation, before SetUp has made the
  // store. The lambdas therefore reach `preferences` through `this` at each call instead of
  // copying the pointer, which would still be null. A key that is absent reads as an empty list.
  backend::StringListPrefs stringPrefs() {
    backend::StringListPrefs prefs;
    prefs.read = [this](const QString& key) { return preferences->getStringList(key).value_or(QStringList()); };
    prefs.write = [this](const QString& key, const QStringList& values) { preferences->setStringList(key, values); };
    return prefs;
  }

  // The watchdog's reset dereferences `watchdog`, so a test must have made it before it runs steps
  // built from these resets.
  AccountServiceResets resets() {
    AccountServiceResets r;
    r.undecryptableRetry = [this] { retry.reset(); };
    r.keyGiveUps = [this] { givenUp.clear(); };
    r.unreadCounterWatchdog = [this] { watchdog->reset(); };
    r.ownScreenProtection = [this] { protection.setOwnSetting(false); };
    return r;
  }

  // Everything the first account leaves in memory and on the device.
  void useTheFirstAccount() {
    // A running call of the first account, over rooms and sends held in memory.
    calls.addRoom(QStringLiteral("!call:a"));
    // Ports and the lent callback are set before startCall, so the call runs over the fakes from
    // its first event and its end is noted in `endedCalls`.
    graph->callManager().setPorts(calls.ports());
    backend::CallManager::Lent lent;
    lent.endNativeCallUi = [this](const QString& roomId) { endedCalls.append(roomId); };
    graph->callManager().setLent(lent);
    // A fatal assertion leaves only this helper, not the test that called it. The rest of the
    // setup is then missing, and the caller's own checks of the retry stop the test.
    ASSERT_TRUE(runTask(graph->callManager().startCall(QStringLiteral("!call:a"), backend::DizCallKind::voice)));
    graph->vaultRingExchange().setOpenRequest(QStringLiteral("!space:a"), QStringLiteral("anfrage-1"));
    retry.schedule(QStringLiteral("!room:a"), {QStringLiteral("sitzung-a")}, [this] { ++firstAccountRetries; });
    // Written straight into the store under the registry's key and not through `givenUp`, so the
    // registry has to take the entry from there for the test's record() to find it.
    preferences->setStringList(chat::KeyGiveUpRegistry::kPreferenceKey, {QStringLiteral("sitzung-a|3|1|2")});
    watchdog->start();
    protection.setOwnSetting(true);
    // The mute and the install id are a pair: the first belongs to the account and must go at
    // sign-out, the second belongs to the device and must survive it.
    preferences->setString(QStringLiteral("mute_until_!room:a"), QStringLiteral("permanent"));
    preferences->setString(QStringLiteral("diz_install_id"), QStringLiteral("geraet"));
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  std::shared_ptr<backend::PreferencesStore> preferences;
  std::shared_ptr<backend::AccountGraph> graph;
  log::DebugLog log;
  chat::testing::FakeRoomKeys keys;
  // Takes `keys` and `clock`, so it stands below them: members are built in the order of their
  // declaration and destroyed in reverse.
  chat::UndecryptableRetry retry{keys, clock.asClock()};
  chat::KeyGiveUpRegistry givenUp{stringPrefs(), clock.asClock()};
  // Null until a test makes it from the graph. Declared after `graph`, so its destructor runs
  // before the fixture lets go of the graph.
  std::unique_ptr<chat::UnreadCounterWatchdog> watchdog;
  std::shared_ptr<SilentChannel> channel = std::make_shared<SilentChannel>();
  shared::ScreenProtection protection{channel};
  QStringList endedCalls;
  backend::testing::CallFakes calls;
  int firstAccountRetries = 0;
};

TEST_F(SignOutReset, TheResetsRunInTheirOrder) {
  watchdog = std::make_unique<chat::UnreadCounterWatchdog>(graph->roomsFacade());
  QStringList order;
  const auto record = [&order](const QString& step) { order.append(step); };
  runTask(runSignOutSteps(endAccountServicesSteps(graph, resets(), &log), record));
  // The whole list is compared, so a step that is missing, added or swapped fails here, not only
  // one that runs too early.
  EXPECT_EQ(order, (QStringList{QStringLiteral("vault exchange"), QStringLiteral("group call"), QStringLiteral("calls"),
                                QStringLiteral("crypto session"), QStringLiteral("given-up keys"),
                                QStringLiteral("undecryptable retry"), QStringLiteral("unread counters"),
                                QStringLiteral("screen protection"), QStringLiteral("keyboard dictionary"),
                                QStringLiteral("preview cache"), QStringLiteral("reminders"),
                                QStringLiteral("account start")}));
  // Emptied so that the second comparison sees the four clearing steps alone and not sixteen
  // names.
  order.clear();
  runTask(runSignOutSteps(clearAccountStateSteps(graph, preferences, &log), record));
  EXPECT_EQ(order, (QStringList{QStringLiteral("preferences"), QStringLiteral("vault rings"),
                                QStringLiteral("vault caches"), QStringLiteral("outbox")}));
  EXPECT_TRUE(log.counters().contains(QStringLiteral("krypto:sitzungBeenden")));
}

TEST_F(SignOutReset, ResetsOfServicesThatAreNotMadeAreSkippedAndAResetOfNothingDoesNothing) {
  QStringList order;
  AccountServiceResets onlyTheScreen;
  onlyTheScreen.ownScreenProtection = [this] { protection.setOwnSetting(false); };
  runTask(runSignOutSteps(endAccountServicesSteps(graph, onlyTheScreen, &log),
                          [&order](const QString& step) { order.append(step); }));
  // All twelve steps still report their names although a single callback is set: an empty callback
  // skips the work, not the step.
  EXPECT_EQ(order.size(), 12);
  EXPECT_TRUE(channel->methods.isEmpty()) << "a switch that was off is not sent again";
  EXPECT_FALSE(graph->callManager().call());
  EXPECT_FALSE(graph->mirrorService().handle());
}

TEST_F(SignOutReset, ASecondAccountOnTheSameProcessStartsClean) {
  watchdog = std::make_unique<chat::UnreadCounterWatchdog>(graph->roomsFacade());
  useTheFirstAccount();
  // These checks prove that the first account really left something behind. Without them the
  // expectations after the sign-out would also pass on services that had never been used.
  ASSERT_TRUE(retry.attemptsOf(QStringLiteral("sitzung-a")));
  ASSERT_TRUE(retry.hasTimer(QStringLiteral("!room:a")));
  ASSERT_TRUE(givenUp.record(QStringLiteral("sitzung-a")));
  ASSERT_TRUE(watchdog->isStarted());
  ASSERT_TRUE(graph->vaultRingExchange().openRequest(QStringLiteral("!space:a")));

  // The services end first and the stored state is cleared second, in the same order as in the
  // test above. No recorder is passed, as the step names don't matter here.
  runTask(runSignOutSteps(endAccountServicesSteps(graph, resets(), &log)));
  runTask(runSignOutSteps(clearAccountStateSteps(graph, preferences, &log)));

  EXPECT_FALSE(graph->callManager().call());
  EXPECT_EQ(endedCalls, QStringList{QStringLiteral("!call:a")}) << "the platform's call screen ends too";
  ASSERT_EQ(calls.sentOfType(backend::kCallHangupType).size(), 1) << "the running call was hung up, its end sent";
  // The hangup must carry the call_id of the invite, which ties it to the call started above.
  EXPECT_EQ(toQString(calls.sentOfType(backend::kCallHangupType).first().content["call_id"].get<std::string>()),
            toQString(calls.sentOfType(backend::kCallInviteType).first().content["call_id"].get<std::string>()));
  EXPECT_FALSE(graph->vaultRingExchange().openRequest(QStringLiteral("!space:a")))
      << "a ring asked for by the first account is taken by nobody";
  EXPECT_FALSE(retry.attemptsOf(QStringLiteral("sitzung-a")));
  EXPECT_FALSE(retry.hasTimer(QStringLiteral("!room:a")));
  EXPECT_FALSE(givenUp.record(QStringLiteral("sitzung-a")));
  // value_or makes a removed key and a stored empty list count alike; either one means that
  // nothing is left.
  EXPECT_EQ(preferences->getStringList(chat::KeyGiveUpRegistry::kPreferenceKey).value_or(QStringList()), QStringList());
  EXPECT_FALSE(watchdog->isStarted());
  EXPECT_FALSE(protection.ownSetting());
  EXPECT_FALSE(preferences->getString(QStringLiteral("mute_until_!room:a")));
  EXPECT_EQ(preferences->getString(QStringLiteral("diz_install_id")), QStringLiteral("geraet"));
  EXPECT_TRUE(graph->outbox().entries().isEmpty());

  // The second account: the first one's retry never fires, and its own session is asked for at
  // once, as for a session never seen.
  const int requestsBefore = int(keys.requestedRooms.size());
  // The session id is the first account's on purpose, only the room differs. Attempts left over
  // under that id would delay this request or raise its count.
  retry.schedule(QStringLiteral("!room:b"), {QStringLiteral("sitzung-a")}, [] {});
  // The manual clock plays an hour at once, so a timer of the first account that had survived
  // would fire now and raise `firstAccountRetries`.
  clock.runFor(std::chrono::hours(1));
  EXPECT_EQ(firstAccountRetries, 0);
  // Also guards the index below: had two requests been made before, the new one sits at index 2,
  // which exists only if the list has grown.
  ASSERT_GT(keys.requestedRooms.size(), requestsBefore);
  EXPECT_EQ(keys.requestedRooms.at(requestsBefore), QStringLiteral("!room:b"));
  ASSERT_TRUE(retry.attemptsOf(QStringLiteral("sitzung-a")));
  // Exactly one request: a count carried over from the first account would show here as a higher
  // number.
  EXPECT_EQ(retry.attemptsOf(QStringLiteral("sitzung-a"))->requests, 1);
}

}  // namespace
}  // namespace diz::app
