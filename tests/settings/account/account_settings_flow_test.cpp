// The account's settings screens end to end, in the app as its start composes it, with the real
// native library against the local servers over HTTPS: a blocked user is listed with his profile
// on "/settings/blocked-users", "Block aufheben" asks first and the list follows the account's
// ignore list until he is gone; "/settings/storage" shows the own usage the app server holds;
// "/settings/nicht-gespeichert" opens from the route table; and after a sign-out the next
// account finds the profile pictures and the own verification status empty.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "app_state.h"
#include "backend/account_data/account_data_store.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chats/account_chat_list.h"
#include "composed_app_flow.h"
#include "elements/avatar_image_cache.h"
#include "elements/profile_picture_cache.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "people/block_service.h"
#include "people/verification_badge_service.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

#include "app_plugin_import.h"
#include "test_text.h"

namespace diz::app::account_settings_flow {
namespace {

using diz::testing::runTask;

constexpr int kWait = 60000;

class AccountSettingsFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  AccountSettingsFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    registerAppCatalog(*parts.catalog);
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  void TearDown() override {
    m_engine.reset();
    Router::instance().reset();
    finishQml();
    ComposedAppFlow::TearDown();
  }

  // Registers the account on the home server; its user id and token.
  std::pair<std::string, std::string> registerAccount(const std::string& localpart, const std::string& name = {}) {
    const nlohmann::json answer = registration(localpart);
    EXPECT_FALSE(answer.is_null());
    if (answer.is_null()) return {};
    const std::string userId = answer.value("user_id", std::string());
    const std::string token = answer.value("access_token", std::string());
    if (!name.empty()) {
      EXPECT_FALSE(
          call("PUT", token, "/_matrix/client/v3/profile/" + userId + "/displayname", {{"displayname", name}}).empty());
    }
    return {userId, token};
  }
  void signIn(const std::string& localpart) {
    registerAccount(localpart);
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(runTask(controller.signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return chatlist::badgeServiceOf(*graph) != nullptr; }, kWait))
        << "the account start made the chat list with its badges";
  }
  std::string ownId() const { return graph->mirrorService().userId().value_or(QString()).toStdString(); }
  // The ignore list the server holds for the signed-in account.
  nlohmann::json serverIgnoreList() {
    return callJson("GET", graph->mirrorService().accessToken().value_or(QString()).toStdString(),
                    "/_matrix/client/v3/user/" + ownId() + "/account_data/m.ignored_user_list");
  }

  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // The screen the route shows, once the router view has settled on it.
  QQuickItem* open(const char* path, const char* screenName) {
    Router::instance().go(QString::fromLatin1(path));
    QQuickItem* screen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      screen = shownScreen();
      return screen && screen->objectName() == QString::fromLatin1(screenName);
    }));
    return screen;
  }
};

TEST_F(AccountSettingsFlow, ABlockedUserIsListedAndLeavesTheListOnceTheBlockIsLifted) {
  const std::string brunoId = registerAccount("bruno", "Bruno Berg").first;
  const std::string carlaId = registerAccount("carla").first;
  ASSERT_NO_FATAL_FAILURE(signIn("lotte"));
  // Blocked from elsewhere in the app (the chat info's block); the list shows both.
  runTask(people::BlockService::block(q(brunoId)), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return people::BlockService::isBlocked(q(brunoId)); }, kWait));
  runTask(people::BlockService::block(q(carlaId)), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return people::BlockService::ignoredUsers().size() == 2; }, kWait))
      << people::BlockService::ignoredUsers().join(u',').toStdString();

  showRouterView(600, 700);
  ASSERT_NE(open("/settings/blocked-users", "blockedUsersScreen"), nullptr);
  EXPECT_EQ(textOf(find("blockedUsersTitle")), QStringLiteral("Blockierte User"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<QQuickItem*> names = findItems(m_window->contentItem(), QStringLiteral("blockedUserName"));
        return names.size() == 2 && textOf(names.at(0)) == QStringLiteral("Bruno Berg") &&
               textOf(names.at(1)) == QStringLiteral("carla");
      },
      kWait))
      << "the profile's name replaces the short name";
  const QList<QQuickItem*> names = findItems(m_window->contentItem(), QStringLiteral("blockedUserName"));
  const QList<QQuickItem*> ids = findItems(m_window->contentItem(), QStringLiteral("blockedUserId"));
  ASSERT_EQ(ids.size(), 2);
  EXPECT_EQ(textOf(ids.at(0)), q("@" + account("bruno")));
  // Carla's name: the short one without a display name (the fake's registration), or the plain
  // name a real server's registration got as hers.
  EXPECT_EQ(textOf(ids.at(1)), q("@" + account("carla")));
  saveShot(m_window, QStringLiteral("blocked_users"));

  // "Abbrechen" keeps the block.
  QList<QQuickItem*> buttons = findItems(m_window->contentItem(), QStringLiteral("blockedUserUnblock"));
  ASSERT_EQ(buttons.size(), 2);
  click(m_window, buttons.at(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("unblockUserConfirm"); }));
  EXPECT_EQ(textOf(find("unblockUserName")), q(account("bruno")));
  EXPECT_EQ(textOf(find("unblockUserConfirm")), QStringLiteral("Block aufheben"));
  EXPECT_EQ(textOf(find("unblockUserCancel")), QStringLiteral("Abbrechen"));
  // Once the dialog has faded in.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    qreal opacity = 1;
    for (QQuickItem* item = find("unblockUserConfirm"); item; item = item->parentItem()) opacity *= item->opacity();
    return opacity == 1;
  }));
  saveShot(m_window, QStringLiteral("unblock_question"));
  click(m_window, find("unblockUserCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("unblockUserConfirm"); }));
  EXPECT_TRUE(people::BlockService::isBlocked(q(brunoId)));

  // "Block aufheben": lifted at the server, and the list follows the account data.
  click(m_window, findItems(m_window->contentItem(), QStringLiteral("blockedUserUnblock")).at(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("unblockUserConfirm"); }));
  click(m_window, find("unblockUserConfirm"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return findItems(m_window->contentItem(), QStringLiteral("blockedUserName")).size() == 1; }, kWait))
      << "the lifted block left the list without reopening it";
  EXPECT_EQ(textOf(find("blockedUserName")), QStringLiteral("carla"));
  // The list may follow the account data before the unblock's answer is back.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ui::SnackBarHost::instance().text() == QStringLiteral("Block aufgehoben."); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const nlohmann::json stored = serverIgnoreList();
  ASSERT_TRUE(stored.is_object());
  EXPECT_FALSE(stored["ignored_users"].contains(brunoId));
  EXPECT_TRUE(stored["ignored_users"].contains(carlaId));

  // The last one: the empty list's text.
  click(m_window, find("blockedUserUnblock"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("unblockUserConfirm"); }));
  click(m_window, find("unblockUserConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("blockedUsersEmpty"); }, kWait));
  EXPECT_EQ(textOf(find("blockedUsersEmpty")), QStringLiteral("Du hast keine User blockiert."));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  runTask(composition->signOut(), kWait);
}

TEST_F(AccountSettingsFlow, TheStorageScreenShowsTheOwnUsageAndTheUnsentChangesOpen) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  ASSERT_NO_FATAL_FAILURE(signIn("mona"));
  {
    std::lock_guard lock(servers.appServer().state().mutex);
    // 900 MiB of 1 GiB.
    servers.appServer().state().userStorage[ownId()] = Json{{"used_bytes", 943718400}, {"limit_bytes", 1073741824}};
  }
  showRouterView(600, 800);
  ASSERT_NE(open("/settings/storage", "storageOverviewScreen"), nullptr);
  EXPECT_EQ(textOf(find("storageOverviewTitle")), QStringLiteral("Speicher"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("storageCard"); }, kWait))
      << "asked " << servers.appServer().requestCount("GET", "/_diz/storage/usage") << " unavailable "
      << shown("storageUnavailable");
  EXPECT_EQ(textOf(find("storageSizes")), QStringLiteral("900 MB / 1,0 GB"));
  EXPECT_EQ(textOf(find("storageFooter")), QStringLiteral("88 % belegt"));
  EXPECT_EQ(findItems(m_window->contentItem(), QStringLiteral("storageCard")).size(), 1) << "no space card";
  EXPECT_EQ(textOf(find("storageOverviewHeading")), QStringLiteral("So funktioniert dein Speicher"));
  EXPECT_TRUE(textOf(find("storageOverviewExplanation"))
                  .startsWith(QStringLiteral("Fotos und Dateien in Chats werden nach 90 Tagen automatisch entfernt")));
  // The request went to the account's own home server, with its token and without a space.
  const std::vector<diz::testing::appserver::RecordedRequest> asked =
      servers.appServer().requests("GET", "/_diz/storage/usage");
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked.front().headers.at("authorization"),
            "Bearer " + graph->mirrorService().accessToken().value_or(QString()).toStdString());
  saveShot(m_window, QStringLiteral("storage"));

  ASSERT_NE(open("/settings/nicht-gespeichert", "unsavedChangesScreen"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("unsavedChangesEmpty"); }));
  EXPECT_EQ(textOf(find("unsavedChangesEmpty")), QStringLiteral("Alles gespeichert."));
  EXPECT_EQ(textOf(find("unsavedChangesTitle")), QStringLiteral("Nicht gespeichert (0)"));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  // The session ends here, so nothing waits for its sync afterwards.
  runTask(composition->signOut(), kWait);
}

TEST_F(AccountSettingsFlow, AfterSignOutTheNextAccountFindsTheProfileCachesEmpty) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  const auto [brunoId, brunoToken] = registerAccount("bruno", "Bruno Berg");
  {
    std::lock_guard lock(servers.appServer().state().mutex);
    servers.appServer().state().verifiedBadges["erik"] = "Verifiziert";
  }
  ASSERT_NO_FATAL_FAILURE(signIn("erik"));
  // The first account's caches: a picture looked up and the own status answered.
  elements::ProfilePictureCache& pictures = elements::AvatarImageCache::of(*graph).pictures();
  runTask(pictures.fetch(q(brunoId)), kWait);
  EXPECT_TRUE(pictures.contains(q(brunoId)));
  EXPECT_TRUE(runTask(chatlist::badgeServiceOf(*graph)->ownVerified(), kWait));

  // A view that still holds the old cache hears its reset.
  const QPointer<elements::ProfilePictureCache> old(&pictures);
  const int revisionBefore = pictures.revision();
  int revisionHeard = revisionBefore;
  QObject::connect(&pictures, &elements::ProfilePictureCache::revisionChanged, &pictures,
                   [&] { revisionHeard = old ? old->revision() : revisionHeard; });
  runTask(composition->signOut(), kWait);
  EXPECT_GT(revisionHeard, revisionBefore) << "the sign-out reset the pictures";

  ASSERT_NO_FATAL_FAILURE(signIn("frida"));
  elements::ProfilePictureCache& next = elements::AvatarImageCache::of(*graph).pictures();
  EXPECT_FALSE(next.contains(q(brunoId)));
  people::VerificationBadgeService* badges = chatlist::badgeServiceOf(*graph);
  ASSERT_NE(badges, nullptr);
  EXPECT_EQ(badges->cachedOwnStatus(), std::nullopt) << "the own status of the previous account is gone";
  const int askedBefore = servers.appServer().requestCount("POST", "/_diz/verify/status");
  EXPECT_FALSE(runTask(badges->ownVerified(), kWait)) << "the next account is not verified";
  EXPECT_EQ(servers.appServer().requestCount("POST", "/_diz/verify/status"), askedBefore + 1);
  runTask(composition->signOut(), kWait);
}

}  // namespace
}  // namespace diz::app::account_settings_flow
