// A tap on a local notification in the app as its start composes it, with the real native
// library against the local servers and a notification server of the test's own on a private
// session bus: the start's "Benachrichtigungen" step sets up the local notifications, a message
// notification of a joined room reaches the server, and the user's click on it opens the room's
// chat through the app's router; one of a room the account has not joined opens nothing.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/run_startup.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "composed_app_flow.h"
#include "notifications/local/push_service.h"
#include "recording_notification_server.h"

#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace diz::app {
namespace {

using testing::runTask;

class NotificationTapFlow : public ComposedAppFlow {
 protected:
  NotificationTapFlow() : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()) {}

  void SetUp() override {
    if (qEnvironmentVariable("VYNORA_TEST_BUS") != QStringLiteral("empty")) {
      GTEST_SKIP() << "needs the private D-Bus session that its ctest entry starts (dbus-run-session)";
    }
    ComposedAppFlow::SetUp();
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    Router::instance().go(QStringLiteral("/imprint"));
  }
  void TearDown() override {
    Router::instance().reset();
    ComposedAppFlow::TearDown();
  }

  bool registerAndSignIn(const std::string& localpart) {
    httplib::Client client = homeserverClient();
    const nlohmann::json body{{"username", account(localpart)},
                              {"password", kPassword},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    if (!result || result->status != 200) return false;
    accounts::SignInController& controller = composition->controller();
    if (!runTask(controller.signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000))
      return false;
    return QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, 60000);
  }

  diz::testing::RecordingNotificationServer server;
};

TEST_F(NotificationTapFlow, AClickOnAMessageNotificationOpensItsJoinedChat) {
  ASSERT_TRUE(server.start());
  ASSERT_TRUE(registerAndSignIn("tami"));
  backend::NewRoomOptions options;
  options.name = QStringLiteral("Küche");
  const QString roomId = runTask(graph->roomsFacade().createRoom(options), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomMirror().room(roomId).has_value(); }, 60000));

  // The start's step, as the app runs it.
  StartupOptions startup;
  startup.stores.secureStore = deviceSecureStore;
  startup.stores.preferences = preferences;
  startup.parts = &parts;
  const QList<StartStep> steps = backgroundStartupSteps(startup);
  ASSERT_EQ(steps.first().name, QStringLiteral("Benachrichtigungen"));
  runTask(steps.first().action(), 20000);
  notifications::PushService& push = notifications::PushService::instance();
  ASSERT_TRUE(push.isInitialized());

  runTask(notifications::showMessageNotification(
      push.notifications(), *preferences, QStringLiteral("Kaffee ist fertig"), QStringLiteral("!nicht:beigetreten")));
  runTask(notifications::showMessageNotification(push.notifications(), *preferences, QStringLiteral("Hallo"), roomId,
                                                 QStringLiteral("Tami")));
  ASSERT_EQ(server.notified.size(), 2);
  EXPECT_EQ(server.notified.at(1).body, QStringLiteral("Hallo"));

  server.invoke(server.notified.at(0).id);
  server.invoke(server.notified.at(1).id);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Router::instance().currentPath().startsWith(QStringLiteral("/chat/")); }, 20000))
      << Router::instance().currentPath().toStdString();
  EXPECT_EQ(Router::instance().currentPath(), QStringLiteral("/chat/") + roomId);
  EXPECT_EQ(Router::instance().depth(), 2) << "the room that is not joined opened nothing";
}

// The catch-up task as the app's composition makes it (a platform with a task scheduler would run
// it): over the device's stores and the account's home server, with the token and user a port
// leaves at sign-in, its second run raises the new message on the desktop's notification server.
TEST_F(NotificationTapFlow, TheBackgroundTaskOfTheAppsFactoryRaisesNewMessages) {
  ASSERT_TRUE(server.start());
  ASSERT_TRUE(registerAndSignIn("uwe"));
  httplib::Client client = homeserverClient();
  const nlohmann::json body{{"username", account("vera")},
                            {"password", kPassword},
                            {"auth", {{"type", "m.login.dummy"}}}};
  const httplib::Result made = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
  ASSERT_TRUE(made && made->status == 200);
  const std::string veraToken = nlohmann::json::parse(made->body).value("access_token", "");
  const httplib::Headers vera{{"Authorization", "Bearer " + veraToken}};
  const std::string ownId = graph->mirrorService().userId()->toStdString();
  const httplib::Result room = client.Post("/_matrix/client/v3/createRoom", vera,
                                           nlohmann::json{{"invite", {ownId}}}.dump(), "application/json");
  ASSERT_TRUE(room && room->status == 200);
  const std::string roomId = nlohmann::json::parse(room->body).value("room_id", "");
  runTask(graph->roomsFacade().join(QString::fromStdString(roomId)), 60000);

  // What a platform port stores at sign-in for the task.
  preferences->setString(QStringLiteral("bg_user_id"), QString::fromStdString(ownId));
  runTask(deviceSecureStore->write(QStringLiteral("diz_bg_access_token"), *graph->mirrorService().accessToken()));
  StartupOptions startup;
  startup.stores.secureStore = deviceSecureStore;
  startup.stores.preferences = preferences;
  startup.parts = &parts;
  startup.homeServer = q(homeServerUrl());
  startup.newHttpClient = [this] { return http; };
  const notifications::push::BackgroundWorkerFactory workers = backgroundWorkers(startup);
  EXPECT_EQ(workers.homeServer, QUrl(q(homeServerUrl()))) << "the account's home server only";

  ASSERT_TRUE(runTask(workers.runBackgroundTask(), 60000));
  EXPECT_TRUE(server.notified.isEmpty());
  const httplib::Result sent = client.Put(
      "/_matrix/client/v3/rooms/" + QUrl::toPercentEncoding(q(roomId)).toStdString() + "/send/m.room.message/t1", vera,
      nlohmann::json{{"msgtype", "m.text"}, {"body", "Bist du da?"}}.dump(), "application/json");
  ASSERT_TRUE(sent && sent->status == 200);
  ASSERT_TRUE(runTask(workers.runBackgroundTask(), 60000));
  ASSERT_EQ(server.notified.size(), 1);
  // A server that is not told a display name shows the localpart.
  EXPECT_EQ(server.notified.first().summary, q(account("vera")));
  EXPECT_EQ(server.notified.first().body, QStringLiteral("Bist du da?"));
  EXPECT_EQ(server.notified.first().hints.value(QStringLiteral("category")).toString(), QStringLiteral("im.received"));
}

}  // namespace
}  // namespace diz::app
