// The notification services as the app's start composes them, with the real native library
// against the local servers over HTTPS: a level chosen on the settings screen reaches the
// server's push rules and the account data, a muted room stays muted through the first sync and
// the deletion of room-wide rules (which takes the rule that announced every event of another
// room), the quiet level sets a space's channel to mentions only, and the screen's feed and
// reminder switches go through the account's status feed and reminder services (the reception
// card stays hidden, since this desktop's reception always runs).

#include "app/app_parts.h"
#include "app/run_startup.h"
#include "app/start/session_controller.h"
#include "app/start/sign_in_composition.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "composed_app_flow.h"
#include "local_servers.h"
#include "native_account.h"
#include "notifications/account_notifications.h"
#include "notifications/notification_settings_controller.h"
#include "people/invites/kicked_room_cleaner.h"
#include "run_task.h"
#include "shared/trusted_roots.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include "test_text.h"

namespace diz::app {
namespace {

using testing::runTask;

class NotificationsFlow : public ComposedAppFlow {
 protected:
  NotificationsFlow() : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()) {}

  // A new account on the home server; its access token.
  std::string registerUser(const std::string& localpart) {
    httplib::Client client = homeserverClient();
    const nlohmann::json body{{"username", account(localpart)},
                              {"password", kPassword},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    if (!result || result->status != 200) return {};
    return nlohmann::json::parse(result->body).value("access_token", std::string());
  }
  void signIn(const std::string& localpart, bool registered = false) {
    if (!registered) {
      ASSERT_FALSE(registerUser(localpart).empty());
    }
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(runTask(controller.signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, 60000));
    // The steps after the first sync ran to their end: the quiet level follows the rooms.
    ASSERT_TRUE(QTest::qWaitFor([this] { return services() && services()->stille().isStarted(); }, 60000));
  }
  // A request of the account before this device signs in, with its own token.
  nlohmann::json asUser(const std::string& token, const std::string& method, const std::string& path,
                        const nlohmann::json& body) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const httplib::Result answer = method == "PUT" ? client.Put(path, headers, body.dump(), "application/json")
                                                   : client.Post(path, headers, body.dump(), "application/json");
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  nlohmann::json get(const std::string& path) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + graph->mirrorService().accessToken()->toStdString()}};
    const httplib::Result answer = client.Get(path, headers);
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  bool put(const std::string& path, const nlohmann::json& body) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + graph->mirrorService().accessToken()->toStdString()}};
    const httplib::Result answer = client.Put(path, headers, body.dump(), "application/json");
    return answer && answer->status == 200;
  }
  // The rule of the kind the server keeps under the id, or null.
  nlohmann::json serverRule(const std::string& kind, const std::string& ruleId) {
    const nlohmann::json rules = get("/_matrix/client/v3/pushrules/");
    if (rules.is_null()) return nullptr;
    for (const nlohmann::json& rule : rules["global"][kind]) {
      if (rule.value("rule_id", "") == ruleId) return rule;
    }
    return nullptr;
  }
  std::string userId() const { return graph->mirrorService().userId()->toStdString(); }
  notifications::AccountNotifications* services() const { return notifications::AccountNotifications::find(*graph); }
};

TEST_F(NotificationsFlow, ALevelChosenOnTheScreenReachesTheServersRulesAndTheAccountData) {
  signIn("nora");
  ASSERT_NE(services(), nullptr) << "the start made the account's notification services";
  // The first sync brought the rules.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return graph->accountDataCache().get(QStringLiteral("m.push_rules")).has_value(); }, 60000));
  // The start's steps after the first sync have run (the quiet level is their last): the levels'
  // reconcile no longer reads the rules from before the choice.
  ASSERT_TRUE(QTest::qWaitFor([this] { return services()->stille().isStarted(); }, 60000));
  notifications::NotificationSettingsController screen;
  EXPECT_TRUE(screen.masterEnabled());
  EXPECT_EQ(screen.groupLevel(), 0);

  QSignalSpy finished(&screen, &notifications::NotificationSettingsController::finished);
  screen.chooseGroupLevel(2);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(screen.busy());
  // A sync round that brings an older write of the account data may show it for a moment.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        screen.reload();
        return screen.groupLevel() == 2;
      },
      60000));
  EXPECT_EQ(serverRule("underride", ".m.rule.message").value("enabled", true), false);
  EXPECT_EQ(serverRule("underride", ".m.rule.encrypted").value("enabled", true), false);
  EXPECT_EQ(serverRule("underride", ".m.rule.room_one_to_one").value("enabled", false), true)
      << "the direct chats keep their rules";
  const nlohmann::json prefs = get("/_matrix/client/v3/user/" + userId() + "/account_data/com.diz.notification_prefs");
  EXPECT_EQ(prefs.value("group_level", ""), "none");
  EXPECT_EQ(prefs.value("group_blocked", false), true);

  // The master switch off: the server's master rule in force, the level choices inert.
  screen.setMaster(false);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(serverRule("override", ".m.rule.master").value("enabled", false), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.masterEnabled(); }, 60000))
      << "shown once the sync brings the rules";
  EXPECT_FALSE(screen.levelsEnabled());
}

TEST_F(NotificationsFlow, AMutedRoomStaysMutedThroughTheFirstSyncAndTheRepair) {
  // Before this device signs in: a room muted on another device of the account, and a room rule
  // of another client that announces every event of a second room.
  const std::string token = registerUser("mila");
  ASSERT_FALSE(token.empty());
  const std::string mutedRoom =
      asUser(token, "POST", "/_matrix/client/v3/createRoom", {{"name", "Leise"}}).value("room_id", std::string());
  const std::string loudRoom =
      asUser(token, "POST", "/_matrix/client/v3/createRoom", {{"name", "Laut"}}).value("room_id", std::string());
  ASSERT_FALSE(mutedRoom.empty());
  ASSERT_FALSE(loudRoom.empty());
  ASSERT_FALSE(asUser(token, "PUT", "/_matrix/client/v3/pushrules/global/room/" + mutedRoom,
                      {{"actions", nlohmann::json::array()}})
                   .is_null());
  ASSERT_FALSE(asUser(token, "PUT", "/_matrix/client/v3/pushrules/global/room/" + loudRoom,
                      {{"actions", nlohmann::json::array({"notify"})}})
                   .is_null());
  // This device muted the room for good in an earlier run.
  preferences->setString(notifications::muteUntilKey(q(mutedRoom)), notifications::kPermanentMute);

  signIn("mila", true);
  EXPECT_TRUE(serverRule("room", loudRoom).is_null()) << "the rule that notified every event went";
  const nlohmann::json kept = serverRule("room", mutedRoom);
  ASSERT_FALSE(kept.is_null()) << "the muted room's rule stayed";
  EXPECT_TRUE(kept["actions"].empty());
  ASSERT_TRUE(graph->roomMirror().room(q(mutedRoom)).has_value());
  EXPECT_EQ(graph->roomMirror().room(q(mutedRoom))->notifyState, backend::DizNotifyState::mentionsOnly);
  EXPECT_EQ(preferences->getString(notifications::muteUntilKey(q(mutedRoom))), notifications::kPermanentMute);
}

TEST_F(NotificationsFlow, TheQuietLevelReachesASpaceChannelsRule) {
  signIn("svea");
  backend::RoomsFacade& rooms = graph->roomsFacade();
  backend::NewRoomOptions space;
  space.name = QStringLiteral("Verein");
  space.isSpace = true;
  const QString spaceId = runTask(rooms.createRoom(space), 60000);
  backend::NewRoomOptions channel;
  channel.name = QStringLiteral("Allgemein");
  const std::string server = userId().substr(userId().find(':') + 1);
  channel.initialState.append({QStringLiteral("m.space.parent"), spaceId, Json{{"via", Json::array({server})}}});
  const QString channelId = runTask(rooms.createRoom(channel), 60000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> room = graph->roomMirror().room(channelId);
        return room && room->notifyState == backend::DizNotifyState::mentionsOnly;
      },
      90000))
      << "the quiet level set the channel to mentions only after the room change";
  const nlohmann::json rule = serverRule("room", channelId.toStdString());
  ASSERT_FALSE(rule.is_null());
  EXPECT_TRUE(rule["actions"].empty());
  EXPECT_TRUE(serverRule("room", spaceId.toStdString()).is_null()) << "the space itself stays as it is";
}

TEST_F(NotificationsFlow, TheFeedAndReminderSwitchesGoThroughTheAccountsServices) {
  signIn("fenja");
  backend::NewRoomOptions status;
  status.name = QStringLiteral("Status");
  status.creationContent = Json{{"type", backend::DizRoom::kStatusRoomType.toStdString()}};
  const QString statusId = runTask(graph->roomsFacade().createRoom(status), 60000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> room = graph->roomMirror().room(statusId);
        return room && room->isStatusRoom() && room->membership == backend::DizMembership::join;
      },
      60000));
  ASSERT_NE(graph->roomMirror().room(statusId)->notifyState, backend::DizNotifyState::none);
  ASSERT_NE(services()->reminders().planner(), nullptr) << "the start planned the reminders";
  const int runs = services()->reminders().planner()->runs();

  notifications::NotificationSettingsController screen;
  QSignalSpy finished(&screen, &notifications::NotificationSettingsController::finished);
  EXPECT_FALSE(screen.reception()->shown()) << "this desktop's reception runs";
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.feedEnabled() && screen.remindersEnabled(); }, 10000));

  // A switch whose write does not wait ends before the call returns.
  const auto ends = [&finished](qsizetype before) {
    return QTest::qWaitFor([&finished, before] { return finished.count() > before; }, 60000);
  };
  screen.setFeed(false);
  EXPECT_FALSE(screen.feedEnabled()) << "shown at once";
  ASSERT_TRUE(ends(0));
  EXPECT_EQ(preferences->getBool(QStringLiteral("feed_notifications_enabled")), false);
  EXPECT_FALSE(services()->feed().feedNotificationsEnabled());
  EXPECT_TRUE(preferences->getStringList(QStringLiteral("feed_room_ids")).value_or(QStringList{}).contains(statusId));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return graph->roomMirror().room(statusId)->notifyState == backend::DizNotifyState::none; }, 60000))
      << "the status room is silent once the sync brings its rule";

  const qsizetype feedEnds = finished.count();
  screen.setReminders(false);
  EXPECT_FALSE(screen.remindersEnabled()) << "shown at once";
  ASSERT_TRUE(ends(feedEnds));
  EXPECT_EQ(preferences->getBool(QStringLiteral("diz_erinnerungen_an")), false);
  ASSERT_NE(services()->reminders().planner(), nullptr);
  EXPECT_FALSE(services()->reminders().planner()->enabled());
  EXPECT_EQ(services()->reminders().planner()->runs(), runs + 1) << "planned anew with the switch off";
  EXPECT_FALSE(services()->reminders().remindersEnabled());
}

}  // namespace
}  // namespace diz::app
