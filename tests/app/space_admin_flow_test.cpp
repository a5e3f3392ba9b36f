// The administration screens of a space through the app's router and composition, with the real
// native library against the local servers: Anna owns a space of two channels that Bert joined;
// she bans him across the space, the activity log opened on its route lists the ban, and the
// channel access screen opened on its route saves the channel's rule to the server.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chats/visible_channels.h"
#include "composed_app_flow.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "shots.h"
#include "spaces/admin/audit_log_controller.h"
#include "spaces/admin/channel_access_controller.h"
#include "spaces/tab/space_moderation_controller.h"
#include "test_text.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app_plugin_import.h"

namespace diz::app {
namespace {

using testing::runTask;

// Joins three ways to the same servers: the composed app that Anna signs in to, a QML window that
// shows the router's screens, and plain HTTP calls that prepare the rooms and check what the
// server really holds.
class SpaceAdminFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  SpaceAdminFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    RouterSlots inputs;
    // Both inputs are fixed to true, though the sign-in happens only inside the test, so the
    // router's answers here don't depend on the composition's state.
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  // The QML engine goes first, while the router and the composition its screens use still exist.
  // The router is one instance for the process, so its routes are reset for the next test.
  void TearDown() override {
    m_engine.reset();
    finishQml();
    Router::instance().reset();
    ComposedAppFlow::TearDown();
  }

  // The screen the router shows for the path, once built.
  QQuickItem* open(const QString& path) {
    Router::instance().push(path);
    return shownScreen();
  }
  // Gives null for a null screen, for one without a `controller` property and for a controller of
  // another type, so callers check the result before using it.
  template <typename T>
  static T* controllerOf(QQuickItem* screen) {
    return screen ? qobject_cast<T*>(screen->property("controller").value<QObject*>()) : nullptr;
  }
  // An entry without a text becomes an empty string, so the list stays as long as the log.
  static QStringList textsOf(const QVariantList& entries) {
    QStringList texts;
    for (const QVariant& entry : entries) texts.append(entry.toMap().value(s("text")).toString());
    return texts;
  }
};

TEST_F(SpaceAdminFlow, TheActivityLogListsABanAndTheAccessScreenSaves) {
  const std::string annaToken = registered("anna")["access_token"];
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const QString bertId = q(bert["user_id"].get<std::string>());
  const QString general = createRoom(annaToken, {{"name", "Allgemein"}, {"preset", "public_chat"}});
  const QString cash = createRoom(annaToken, {{"name", "Kasse"}, {"preset", "public_chat"}});
  const QString space = createRoom(
      annaToken, {{"name", "Verein"}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}});
  ASSERT_FALSE(general.isEmpty() || cash.isEmpty() || space.isEmpty());
  // A space lists a channel through a state entry of its own, keyed by the channel's id. The ids
  // are encoded because they stand in the URL's path.
  for (const QString& channel : {general, cash}) {
    ASSERT_FALSE(call("PUT", annaToken,
                      "/_matrix/client/v3/rooms/" + encoded(space) + "/state/m.space.child/" + encoded(channel),
                      {{"via", {homeServerName()}}})
                     .empty());
  }
  // Bert has to be in the space and in both channels, so that a ban across the space finds him in
  // each.
  for (const QString& room : {space, general, cash}) ASSERT_TRUE(join(bertToken, room));

  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  backend::RoomsFacade& rooms = graph->roomsFacade();
  // The mirror fills in the background, and rank and channels may arrive apart, so one condition
  // waits for all of them before moderation and screens rely on them.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> mirrored = rooms.room(space);
        return mirrored && mirrored->ownPowerLevel >= 100 && chatlist::visibleChannelsOfSpace(space).size() == 2;
      },
      60000))
      << "the space, Anna's rank and both channels are mirrored";

  // The ban across the space, as the page's moderation runs it.
  spacenav::SpaceModerationController moderation;
  moderation.setSpaceId(space);
  // The spy is attached before ban() so that no signal is missed. wait() notices only signals
  // emitted while it waits, hence the look at `moderated` first.
  QSignalSpy moderated(&moderation, &spacenav::SpaceModerationController::done);
  moderation.ban(bertId);
  ASSERT_TRUE(!moderated.isEmpty() || moderated.wait(60000));
  ASSERT_TRUE(moderated.first().first().toBool());
  // Read from the server and not from the mirror, so the ban is proven where it counts.
  ASSERT_EQ(stateOf(annaToken, space, "m.room.member", bertId).value("membership", std::string()), "ban");

  // The activity log on its route lists the ban, in German, with its time.
  ASSERT_NO_FATAL_FAILURE(showRouterView(640, 720));
  // Encoding keeps the id in one path segment: "!a:b" becomes "%21a%3Ab". The check of spaceId()
  // below shows that the controller gets the plain id back.
  QQuickItem* log = open(s("/space/") + QString::fromLatin1(QUrl::toPercentEncoding(space)) + s("/audit-log"));
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->objectName(), s("auditLogScreen"));
  auto* audit = controllerOf<spacenav::AuditLogController>(log);
  ASSERT_NE(audit, nullptr);
  EXPECT_EQ(audit->spaceId(), space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !audit->loading(); }, 60000));
  const QStringList texts = textsOf(audit->entries());
  // Each member under the short name of his id.
  const std::string anna = account("anna");
  EXPECT_TRUE(texts.contains(q(anna + " hat " + account("bert") + " gesperrt")))
      << texts.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(texts.contains(q(anna + " hat den Namen zu \"Verein\" geändert")));
  // One line for each of the two child entries written above.
  EXPECT_EQ(texts.filter(s("Channel hinzugefügt")).size(), 2);
  // Day, month and year with two digits each, then the time, as in "03.02.24 18:05"; a year of
  // four digits does not match.
  const QRegularExpression timeForm(s("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"));
  for (const QVariant& entry : audit->entries())
    EXPECT_TRUE(timeForm.match(entry.toMap().value(s("time")).toString()).hasMatch());
  QQuickItem* list = findItem(log, s("auditLogList"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  saveShot(m_window, s("audit_log"));
  // Takes the log off the stack, so that the access screen opened next is the only one above the
  // first entry and the stack is back to 1 once it closes.
  Router::instance().back();

  // The channel access screen on its route: only admins write in the cash channel.
  QQuickItem* accessScreen = open(s("/space/") + QString::fromLatin1(QUrl::toPercentEncoding(space)) +
                                  s("/channel-access/") + QString::fromLatin1(QUrl::toPercentEncoding(cash)));
  ASSERT_NE(accessScreen, nullptr);
  EXPECT_EQ(accessScreen->objectName(), s("channelAccessScreen"));
  auto* access = controllerOf<spacenav::ChannelAccessController>(accessScreen);
  ASSERT_NE(access, nullptr);
  ASSERT_TRUE(access->found());
  // No rule has been written for the channel yet, so this is the mode shown without one. It also
  // makes the later switch to "admins" a real change.
  EXPECT_EQ(access->writeMode(), s("all"));
  QQuickItem* admins = findItem(accessScreen, s("channelAccessMode_admins"));
  ASSERT_NE(admins, nullptr);
  click(m_window, admins);
  ASSERT_TRUE(QTest::qWaitFor([&] { return access->writeMode() == s("admins"); }));
  saveShot(m_window, s("channel_access"));
  QSignalSpy saved(access, &spacenav::ChannelAccessController::saved);
  // Looked up in the whole window, so the button need not lie inside the access screen's own item.
  QQuickItem* save = findInWindow(m_window, s("channelAccessSave"));
  ASSERT_NE(save, nullptr);
  click(m_window, save);
  ASSERT_TRUE(!saved.isEmpty() || saved.wait(60000));
  // The stored rule is compared as a whole: fields the user never touched must be written too, and
  // an extra key fails. The arrays are spelled out because empty braces would not make an empty
  // JSON array.
  const nlohmann::json expected = {{"allowedRoles", nlohmann::json::array()},
                                   {"isRestricted", false},
                                   {"writeMode", "admins"},
                                   {"writeAllowedRoles", nlohmann::json::array()},
                                   {"nurGenannteRollen", false}};
  ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(annaToken, cash, "com.diz.channel_access") == expected; }, 60000))
      << stateOf(annaToken, cash, "com.diz.channel_access").dump();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Router::instance().stack().size() == 1; }))
      << "the screen closes once saved";

  // Signs out while the composition is still alive, before TearDown takes it apart.
  runTask(composition->controller().signOut(), 60000);
}

}  // namespace
}  // namespace diz::app
