// The own profile through the app's composition, on the real native library against the local
// servers: Anna changes her name, her handle and her picture, which Bert sees in the directory
// and in her profile; she renews her contact link (required from then on in her account data)
// and changes her password, with which the app signs her in again. Through the composed home
// shell's profile tab she signs out, and the picture she picked on this device goes with her
// account.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/profile_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chats/home/home_controller.h"
#include "composed_app_flow.h"
#include "people/contact_code.h"
#include "people/contact_code_service.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "settings/profile/profile_controller.h"
#include "test_text.h"

#include <QFile>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using testing::runTask;

class ProfileFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  ProfileFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    installProfileScreen(composition, preferences);
  }
  void TearDown() override {
    m_engine.reset();
    profile::ProfileController::setPartsSource({});
    Router::instance().reset();
    finishQml();
    ComposedAppFlow::TearDown();
  }

  int loginStatus(const std::string& user, const std::string& password) {
    httplib::Client client = homeserverClient();
    const nlohmann::json body{{"type", "m.login.password"},
                              {"identifier", {{"type", "m.id.user"}, {"user", user}}},
                              {"password", password}};
    const httplib::Result answer = client.Post("/_matrix/client/v3/login", body.dump(), "application/json");
    return answer ? answer->status : 0;
  }
  bool signIn(const char* localpart, const char* password = kPassword) {
    return runTask(composition->controller().signInWithPassword(q(account(localpart)), s(password)), 120000);
  }
  QString ownId() const { return graph->mirrorService().userId().value_or(QString()); }
};

TEST_F(ProfileFlow, NameHandleAndPictureReachAnotherAccountTheLinkIsRenewedAndTheNewPasswordSignsIn) {
  registered("anna");
  const std::string bertToken = registered("bert")["access_token"];
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  const QString anna = ownId();
  ASSERT_FALSE(anna.isEmpty());
  const std::string annaToken = graph->mirrorService().accessToken()->toStdString();
  // Bert knows her from a chat of theirs, as the directory lists only room fellows.
  const QString bertsChat = createRoom(bertToken, {{"preset", "private_chat"}, {"invite", {anna.toStdString()}}});
  ASSERT_TRUE(join(annaToken, bertsChat));

  profile::ProfileController profile;
  ASSERT_TRUE(QTest::qWaitFor([&] { return profile.view() == 2; }, 30000));
  EXPECT_EQ(profile.shownName(), q(account("anna")));

  profile.startEditingName();
  profile.setNameDraft(s("  Anna Berg "));
  runTask(profile.runSaveDisplayName(), 30000);
  EXPECT_EQ(profile.shownName(), s("Anna Berg"));

  // Dora, in Anna's club room, has the name that Anna asks for first as her handle: taken. Then a
  // free one, saved.
  const nlohmann::json dora = registered("dora");
  const std::string doraToken = dora["access_token"];
  const QString doraId = q(dora["user_id"].get<std::string>());
  call("PUT", doraToken, "/_matrix/client/v3/profile/" + encoded(doraId) + "/displayname",
       {{"displayname", "Sport.Club"}});
  const QString club = createRoom(doraToken, {{"preset", "private_chat"}, {"invite", {anna.toStdString()}}});
  ASSERT_TRUE(join(annaToken, club));
  ASSERT_TRUE(QTest::qWaitFor([&] { return directoryLists(annaToken, "sport.club", doraId); }, 30000));
  profile.editHandle();
  profile.setHandleDraft(s("sport.club"));
  runTask(profile.runCheckHandle(), 30000);
  EXPECT_EQ(profile.handleMessage(), s("Dieser Handle ist bereits vergeben")) << "Dora's name, in another case";
  profile.setHandleDraft(s(" Anna.Club_7 "));
  runTask(profile.runCheckHandle(), 30000);
  ASSERT_TRUE(profile.handleAvailable()) << profile.handleMessage().toStdString();
  runTask(profile.runSaveHandle(), 30000);
  EXPECT_EQ(profile.handleLine(), s("@anna.club_7"));
  const std::string handleData = call("GET", graph->mirrorService().accessToken()->toStdString(),
                                      "/_matrix/client/v3/user/" + encoded(anna) + "/account_data/com.diz.handle");
  ASSERT_FALSE(handleData.empty());
  EXPECT_EQ(nlohmann::json::parse(handleData), nlohmann::json({{"handle", "anna.club_7"}}));

  // The picture: shown at once from its file, then uploaded and made the account's.
  const QString picture = dir.filePath(s("avatar.png"));
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(picture, "PNG"));
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  runTask(profile.runChangeAvatar(file.readAll(), s("image/png"), picture), 60000);
  EXPECT_EQ(profile.localAvatarPath(), picture);
  EXPECT_EQ(preferences->getString(profile::ProfileController::localAvatarKey(anna)), picture);

  // Bert sees her new name and picture in her profile, and finds her by the handle.
  const std::string seen = call("GET", bertToken, "/_matrix/client/v3/profile/" + encoded(anna));
  ASSERT_FALSE(seen.empty());
  const nlohmann::json seenProfile = nlohmann::json::parse(seen);
  EXPECT_EQ(seenProfile.value("displayname", std::string()), "anna.club_7") << "the saved handle is her name";
  EXPECT_TRUE(seenProfile.value("avatar_url", std::string()).starts_with("mxc://")) << seen;
  EXPECT_TRUE(QTest::qWaitFor([&] { return directoryLists(bertToken, "anna.club_7", anna); }, 30000));

  // The link renewed: a new required code in her account data, and in the QR code at once.
  people::ContactCodeService& codes = people::ContactCodeService::app();
  ASSERT_TRUE(QTest::qWaitFor([&] { return codes.current().has_value(); }, 30000)) << "the start made her code";
  const QString before = codes.current()->code;
  EXPECT_FALSE(codes.current()->pflicht);
  profile.renewContactLink();
  profile.answerRenewal(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return codes.current() && codes.current()->code != before; }, 30000));
  const std::string codeData =
      call("GET", graph->mirrorService().accessToken()->toStdString(),
           "/_matrix/client/v3/user/" + encoded(anna) + "/account_data/" + people::kContactCodeType.toStdString());
  ASSERT_FALSE(codeData.empty());
  const nlohmann::json stored = nlohmann::json::parse(codeData);
  EXPECT_EQ(stored.value("pflicht", false), true);
  EXPECT_EQ(q(stored.value("code", std::string())), codes.current()->code);
  EXPECT_EQ(profile.qrText(), q("https://vynora.app/invite/user/" + account("anna") + "?c=") + codes.current()->code);

  // The password: the server asks for the current one, then the new one signs in.
  profile.changePassword();
  EXPECT_EQ(profile.submitPasswords(s(kPassword), s("Neues1Passwort"), s("Neues1Passwort")), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return loginStatus(account("anna"), "Neues1Passwort") == 200; }, 30000));
  EXPECT_EQ(loginStatus(account("anna"), kPassword), 403) << "the old one no longer";
  // And the app signs her in with it.
  runTask(composition->controller().signOut(), 60000);
  ASSERT_TRUE(signIn("anna", "Neues1Passwort")) << composition->controller().errorTextOrEmpty().toStdString();
  EXPECT_EQ(ownId(), anna);
}

TEST_F(ProfileFlow, TheHomeShellsProfileTabShowsTheAccountAndSignsOutOnce) {
  registered("emil");
  ASSERT_TRUE(signIn("emil")) << composition->controller().errorTextOrEmpty().toStdString();
  const QString emil = ownId();
  // A picture picked on this device before.
  const QString picture = dir.filePath(s("emil.png"));
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  ASSERT_TRUE(image.save(picture, "PNG"));
  preferences->setString(profile::ProfileController::localAvatarKey(emil), picture);

  RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  Router::instance().configure(appRouteTable(), inputs);
  Router::instance().go(s("/"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(1000, 900));
  QQuickItem* main = shownScreen();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->objectName(), s("mainScreen"));
  auto* home = main->property("controller").value<home::HomeController*>();
  ASSERT_NE(home, nullptr);
  home->selectTab(3);
  QQuickItem* screen = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (screen = findItem(main, s("profileScreen"))) != nullptr; }, 10000));
  auto* profile = screen->property("controller").value<profile::ProfileController*>();
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return profile->view() == 2; }, 30000));
  EXPECT_EQ(textOf(findItem(screen, s("shownName"))), q(account("emil")));
  EXPECT_EQ(profile->localAvatarPath(), picture) << "this device's picture of the account";
  EXPECT_TRUE(profile->shareText().startsWith(q("https://vynora.app/invite/user/" + account("emil"))));
  preferences->setString(kWebHostKey, s("example.org"));
  EXPECT_TRUE(profile->shareText().startsWith(q("https://example.org/invite/user/" + account("emil"))))
      << "the web host is a setting";
  QQuickItem* column = findItem(screen, s("profileView"));
  ASSERT_NE(column, nullptr);
  QQuickItem* share = findItem(screen, s("shareProfile"));
  ASSERT_NE(share, nullptr);
  EXPECT_LE(share->width(), 600.0) << "centred in a column of at most 600";

  // Two sign-outs in a row run one.
  QStringList resets;
  composition->setSignOutRecorder([&resets](const QString& step) { resets.append(step); });
  profile->confirmSignOut();
  profile->answerSignOut(true);
  profile->confirmSignOut();
  profile->answerSignOut(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->mirrorService().nativeSessionActive(); }, 60000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !composition->controller().signingOut(); }, 60000));
  EXPECT_EQ(resets.count(resets.value(0)), 1) << resets.join(s(", ")).toStdString();
  EXPECT_FALSE(preferences->contains(profile::ProfileController::localAvatarKey(emil)))
      << "the picture picked here went with the account";
}

}  // namespace
}  // namespace diz::app
