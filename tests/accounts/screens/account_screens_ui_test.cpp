// The account screens on their routes, offscreen through the real router view: each opens its
// controller without a QML warning; Enter in the password field asks before deleting, Escape
// answers no; the invitation and passkey screens show their empty state.

#include "accounts/screens/account_tools.h"
#include "accounts/screens/confirm_question.h"
#include "accounts/screens/delete_account_controller.h"
#include "accounts/screens/invite_codes_controller.h"
#include "accounts/screens/passkeys_controller.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "qml_fixture.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

namespace diz::accounts {
namespace {

// The app's router opens the screens, as it does in the app.
using namespace diz::app;

class AccountScreensUi : public testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    setAccountToolsSource([this] {
      AccountTools tools;
      tools.hooks.snackBar = [this](const QString& text) { snackBars.append(text); };
      // Signed out at the server's side: no request is sent.
      tools.hooks.accessToken = [] { return std::optional<QString>(); };
      return tools;
    });
  }
  void TearDown() override {
    setAccountToolsSource({});
    QmlFixture::TearDown();
    Router::instance().reset();
  }

  // The screen the route opened, once the view settled.
  QQuickItem* open(const QString& route) {
    Router::instance().go(route);
    m_engine->loadData(
        QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Vynora.App\n"
                          "ApplicationWindow { width: 640; height: 720; visible: true\n"
                          "  RouterView { anchors.fill: parent } }\n"));
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    QQuickItem* view = findItem(m_window->contentItem(), QStringLiteral("routerView"));
    if (!view || !QTest::qWaitFor([&] { return !view->property("busy").toBool(); })) return nullptr;
    auto* part = view->property("currentItem").value<QQuickItem*>();
    return part ? part->property("item").value<QQuickItem*>() : nullptr;
  }

  QStringList snackBars;
};

TEST_F(AccountScreensUi, DeletingAsksFirstAndEscapeAnswersNo) {
  QQuickItem* screen = open(QStringLiteral("/delete-account"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("deleteAccountScreen"));
  auto* controller = screen->property("controller").value<DeleteAccountController*>();
  ASSERT_NE(controller, nullptr);
  QQuickItem* button = findItem(screen, QStringLiteral("deleteWithPassword"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(textOf(button), QStringLiteral("Account endgültig löschen"));
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(findItem(screen, QStringLiteral("deleteProviders"))->isVisible());

  click(m_window, findItem(screen, QStringLiteral("deleteConfirmed")));
  EXPECT_TRUE(controller->confirmed());
  EXPECT_FALSE(button->isEnabled()) << "the box alone is not enough";
  QQuickItem* password = findItem(screen, QStringLiteral("deletePassword"));
  ASSERT_NE(password, nullptr);
  password->forceActiveFocus();
  QTest::keyClick(m_window, Qt::Key_A);
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }));
  EXPECT_EQ(controller->password(), QStringLiteral("a"));

  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->question()->isOpen(); }));
  EXPECT_EQ(controller->question()->title(), QStringLiteral("Account löschen"));
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->question()->isOpen(); }));
  EXPECT_FALSE(controller->busy());
  EXPECT_TRUE(snackBars.isEmpty()) << "a no deletes nothing and says nothing";
}

TEST_F(AccountScreensUi, TheInvitationScreenOffersItsFirstCode) {
  QQuickItem* screen = open(QStringLiteral("/settings/invite"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("inviteCodesScreen"));
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("inviteCreate"))), QStringLiteral("Einladung erstellen"));
  EXPECT_FALSE(findItem(screen, QStringLiteral("inviteCodeBox"))->isVisible());
  EXPECT_FALSE(findItem(screen, QStringLiteral("inviteError"))->isVisible());

  click(m_window, findItem(screen, QStringLiteral("inviteCreate")));
  QQuickItem* error = findItem(screen, QStringLiteral("inviteError"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }));
  auto* controller = screen->property("controller").value<InviteCodesController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->errorText(), QStringLiteral("Nicht angemeldet"));
  EXPECT_FALSE(findItem(screen, QStringLiteral("inviteCodeBox"))->isVisible());
}

TEST_F(AccountScreensUi, ThePasskeyScreenShowsTheEmptyStateOnceLoaded) {
  QQuickItem* screen = open(QStringLiteral("/settings/passkey"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("passkeysScreen"));
  auto* controller = screen->property("controller").value<PasskeysController*>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->loading(); }));
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("passkeysHeading"))),
            QStringLiteral("Passwortlos anmelden (Passkey)"));
  EXPECT_TRUE(findItems(screen, QStringLiteral("passkeyCard")).isEmpty());
  EXPECT_TRUE(findItem(screen, QStringLiteral("passkeyAdd"))->isEnabled());
  EXPECT_FALSE(findItem(screen, QStringLiteral("passkeysError"))->isVisible());
}

}  // namespace
}  // namespace diz::accounts
