// The account screens on their routes, offscreen through the real router view: each opens its
// controller without a QML warning; Enter in the password field asks before deleting, Escape
// answers no; the invitation and passkey screens show their empty state; against the local
// servers, the second factor is set up through its QR code and first code and removed again, and
// the linked accounts show what the server lists.

#include "account_tools_server.h"
#include "accounts/screens/account_tools.h"
#include "accounts/screens/confirm_question.h"
#include "accounts/screens/delete_account_controller.h"
#include "accounts/screens/invite_codes_controller.h"
#include "accounts/screens/linked_accounts_controller.h"
#include "accounts/screens/passkeys_controller.h"
#include "accounts/screens/totp_controller.h"
#include "accounts/signin/social_login_service.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "local_account.h"
#include "qml_fixture.h"
#include "shots.h"
#include "window_input.h"

#include <ctime>

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

namespace diz::accounts {
namespace {

// The app's router opens the screens, as it does in the app.
using namespace diz::app;

// Opens real screens in a window with a router that sees a signed-in user but with tools that have
// no access token. The screens are therefore reachable, while their requests end before anything
// is sent.
class AccountScreensUi : public testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    // QML creates the controllers, so a test cannot hand them their tools directly. They come from
    // this function, which has to be set before open() loads a screen.
    setAccountToolsSource([this] {
      AccountTools tools;
      tools.hooks.snackBar = [this](const QString& text) { snackBars.append(text); };
      // Signed out at the server's side: no request is sent.
      tools.hooks.accessToken = [] { return std::optional<QString>(); };
      return tools;
    });
  }
  void TearDown() override {
    // The source holds a lambda over this fixture and is cleared first. The router is reset after
    // the QML side has been torn down, as the view on screen is driven by it.
    setAccountToolsSource({});
    QmlFixture::TearDown();
    Router::instance().reset();
  }

  // The screen the route opened, once the view settled.
  QQuickItem* open(const QString& route) {
    // The route is chosen before the view is loaded, so the view comes up on this screen. A
    // failure at any later step gives nullptr, which the tests check before they use the screen.
    Router::instance().go(route);
    m_engine->loadData(
        QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Vynora.App\n"
                          "ApplicationWindow { width: 640; height: 720; visible: true\n"
                          "  RouterView { anchors.fill: parent } }\n"));
    // Markup that fails to load leaves no root object. The exact count also means open() works
    // once per test: a second call on the same engine would add a second root and return nullptr.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    QQuickItem* view = findItem(m_window->contentItem(), QStringLiteral("routerView"));
    // The view is busy while it changes screens, and its current item is read once that is over.
    if (!view || !QTest::qWaitFor([&] { return !view->property("busy").toBool(); })) return nullptr;
    // The current item is a holder around the screen; the screen itself is in its "item" property,
    // hence the two steps.
    auto* part = view->property("currentItem").value<QQuickItem*>();
    return part ? part->property("item").value<QQuickItem*>() : nullptr;
  }

  QStringList snackBars;
};

// Goes through the form with mouse and keys alone, and reads the controller to see that each input
// arrived.
TEST_F(AccountScreensUi, DeletingAsksFirstAndEscapeAnswersNo) {
  QQuickItem* screen = open(QStringLiteral("/delete-account"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("deleteAccountScreen"));
  // The controller the screen made for itself, so the checks see the same state that the QML
  // shows.
  auto* controller = screen->property("controller").value<DeleteAccountController*>();
  ASSERT_NE(controller, nullptr);
  QQuickItem* button = findItem(screen, QStringLiteral("deleteWithPassword"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(textOf(button), QStringLiteral("Account endgültig löschen"));
  EXPECT_FALSE(button->isEnabled());
  // No provider is linked in this state, so that part of the screen stays hidden.
  EXPECT_FALSE(findItem(screen, QStringLiteral("deleteProviders"))->isVisible());

  click(m_window, findItem(screen, QStringLiteral("deleteConfirmed")));
  EXPECT_TRUE(controller->confirmed());
  EXPECT_FALSE(button->isEnabled()) << "the box alone is not enough";
  QQuickItem* password = findItem(screen, QStringLiteral("deletePassword"));
  ASSERT_NE(password, nullptr);
  // The click gives the field the focus; key events go to whichever item has it.
  EXPECT_TRUE(diz::testing::clickThrough(m_window, password));
  QTest::keyClick(m_window, Qt::Key_A);
  // The button follows the controller through a binding, and now both the box and a password of
  // one character are there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }));
  EXPECT_EQ(controller->password(), QStringLiteral("a"));

  // Return in the field takes the same path as the button and so stops at the question.
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->question()->isOpen(); }));
  EXPECT_EQ(controller->question()->title(), QStringLiteral("Account löschen"));
  // Escape has to close the question itself; the test does not call answer() here.
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->question()->isOpen(); }));
  EXPECT_FALSE(controller->busy());
  EXPECT_TRUE(snackBars.isEmpty()) << "a no deletes nothing and says nothing";
}

// Without an access token the first attempt fails with the signed-out text, so the error state can
// be shown without a server.
TEST_F(AccountScreensUi, TheInvitationScreenOffersItsFirstCode) {
  QQuickItem* screen = open(QStringLiteral("/settings/invite"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("inviteCodesScreen"));
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("inviteCreate"))), QStringLiteral("Einladung erstellen"));
  EXPECT_FALSE(findItem(screen, QStringLiteral("inviteCodeBox"))->isVisible());
  EXPECT_FALSE(findItem(screen, QStringLiteral("inviteError"))->isVisible());

  click(m_window, findItem(screen, QStringLiteral("inviteCreate")));
  // The error item exists from the start and is just hidden, so the test waits for it to become
  // visible and not for it to appear in the tree.
  QQuickItem* error = findItem(screen, QStringLiteral("inviteError"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }));
  auto* controller = screen->property("controller").value<InviteCodesController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->errorText(), QStringLiteral("Nicht angemeldet"));
  // A failed attempt leaves no empty code box next to the error.
  EXPECT_FALSE(findItem(screen, QStringLiteral("inviteCodeBox"))->isVisible());
}

// Without a token the load ends with an empty list and no error, and adding a passkey remains
// possible.
TEST_F(AccountScreensUi, ThePasskeyScreenShowsTheEmptyStateOnceLoaded) {
  QQuickItem* screen = open(QStringLiteral("/settings/passkey"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("passkeysScreen"));
  auto* controller = screen->property("controller").value<PasskeysController*>();
  ASSERT_NE(controller, nullptr);
  // The heading and the list are meaningful after the load has ended, so everything below waits
  // for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->loading(); }));
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("passkeysHeading"))),
            QStringLiteral("Passwortlos anmelden (Passkey)"));
  EXPECT_TRUE(findItems(screen, QStringLiteral("passkeyCard")).isEmpty());
  EXPECT_TRUE(findItem(screen, QStringLiteral("passkeyAdd"))->isEnabled());
  EXPECT_FALSE(findItem(screen, QStringLiteral("passkeysError"))->isVisible());
}

// The same screens for a signed-in account on the local servers.
class SignedInScreensUi : public AccountScreensUi {
 protected:
  void SetUp() override {
    AccountScreensUi::SetUp();
    // The base has already set a source without a token; this one takes its place, so it has to
    // come after the base's SetUp.
    setAccountToolsSource([this] {
      AccountTools tools;
      tools.server = local.server();
      tools.hooks.snackBar = [this](const QString& text) { snackBars.append(text); };
      // Read when the hook is called, from the account that was registered with the fixture.
      tools.hooks.accessToken = [this]() -> std::optional<QString> {
        return QString::fromStdString(alice.accessToken);
      };
      // Records the copied text, so a test can tell that the secret went through this hook.
      tools.copySecret = [this](QString text) -> QCoro::Task<void> {
        copied.append(text);
        co_return;
      };
      // What the app server offers, read as the app reads it.
      tools.linking.googleAvailable = [this] { return social.googleAvailable(); };
      tools.linking.appleWebAvailable = [this] { return social.appleWebAvailable(); };
      return tools;
    });
  }

  // Types the text into the field, key by key, as the user does.
  void type(QQuickItem* field, const QString& text) {
    EXPECT_TRUE(diz::testing::clickThrough(m_window, field));
    // Each character becomes one key event through its Latin-1 value, which covers the digits
    // typed here. The text is added to what the field already holds, so callers clear it first.
    for (const QChar c : text) QTest::keyClick(m_window, c.toLatin1());
  }

  // The order matters: alice is registered through local, and social is built from its address and
  // client. All three outlive the tools source, which TearDown clears before the members are
  // destroyed.
  testing::LocalAccountFixture local;
  testing::LocalAccount alice = local.registerAccount("alice");
  SocialLoginService social{std::make_shared<AccountApi>(local.server().http, local.server().base), {}};
  QStringList copied;
};

// Takes the second factor from off to on and back, and checks both the screen and the server's
// record at the turning points.
TEST_F(SignedInScreensUi, TheSecondFactorIsSetUpByItsQrCodeAndFirstCodeAndRemovedAgain) {
  QQuickItem* screen = open(QStringLiteral("/security/totp"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("totpScreen"));
  auto* totp = screen->property("controller").value<TotpController*>();
  ASSERT_NE(totp, nullptr);
  // The screen asks the server for the current state when it opens, hence the longer limit than
  // qWaitFor's default.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !totp->loading(); }, 30000));
  ASSERT_TRUE(findItem(screen, QStringLiteral("totpIntro"))->isVisible());
  EXPECT_FALSE(findItem(screen, QStringLiteral("totpIntroError"))->isVisible());

  click(m_window, findItem(screen, QStringLiteral("totpStartSetup")));
  QQuickItem* setup = findItem(screen, QStringLiteral("totpSetup"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return setup->isVisible(); }, 30000));
  // The secret is read from the server and not from the screen, so the comparison below proves
  // that both hold the same one. A missing secret becomes an empty string and stops the test at
  // the next check.
  const std::string secret = local.servers.tools().totpSecretOf(alice.userId).value_or("");
  ASSERT_FALSE(secret.empty());
  EXPECT_EQ(totp->secret().toStdString(), secret);
  QQuickItem* qr = findItem(screen, QStringLiteral("totpQrCode"));
  EXPECT_TRUE(qr->property("text").toString().startsWith(QStringLiteral("otpauth://totp/")));
  // The smallest QR code has 21 modules a side, so more than 20 means that a code was drawn and
  // not left empty.
  EXPECT_GT(qr->property("moduleCount").toInt(), 20) << "the address drawn as a QR code";
  EXPECT_EQ(findItem(screen, QStringLiteral("totpSecret"))->property("text").toString().toStdString(), secret);
  saveShot(m_window, QStringLiteral("totp_setup"));

  // The copy goes through the secret copy only.
  click(m_window, findItem(screen, QStringLiteral("totpCopySecret")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBars.isEmpty(); }));
  EXPECT_EQ(copied, QStringList{QString::fromStdString(secret)});
  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Kopieren")});

  // Five digits do nothing; a wrong code says so; the right one switches the factor on.
  QQuickItem* field = findItem(screen, QStringLiteral("totpSetupCode"));
  // One digit short of a full code: Return must neither start work nor send the enabling request.
  type(field, QStringLiteral("12345"));
  QTest::keyClick(m_window, Qt::Key_Return);
  EXPECT_FALSE(totp->busy());
  EXPECT_EQ(local.servers.tools().requestCount("/_matrix/client/v3/account/totp/enable"), 0);
  // A well-formed code for a time one hour ahead. With the usual step of 30 seconds that is 120
  // steps away, so it is refused for its value and not for its form.
  const std::string wrong = testing::AccountToolsServer::totpCode(secret, std::time(nullptr) + 3600);
  // Clears the five digits, as type() would otherwise add the new code behind them.
  totp->setCode(QString());
  type(field, QString::fromStdString(wrong));
  click(m_window, findItem(screen, QStringLiteral("totpEnable")));
  QQuickItem* setupError = findItem(screen, QStringLiteral("totpSetupError"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return setupError->isVisible(); }, 30000));
  EXPECT_EQ(setupError->property("text").toString(), QStringLiteral("Ungültiger Code. Bitte versuche es erneut."));
  EXPECT_EQ(totp->code().toStdString(), wrong) << "the field keeps the code";
  totp->setCode(QString());
  // The code is computed right before it is typed, because it is valid for a short time.
  type(field, QString::fromStdString(testing::AccountToolsServer::totpCode(secret, std::time(nullptr))));
  QTest::keyClick(m_window, Qt::Key_Return);
  QQuickItem* active = findItem(screen, QStringLiteral("totpActive"));
  // The server's record is checked after the active part is visible, which happens once the
  // enabling request has been answered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return active->isVisible(); }, 30000));
  EXPECT_TRUE(local.servers.tools().totpEnabled(alice.userId));
  EXPECT_EQ(totp->secret(), QString()) << "the secret is gone once the factor is on";
  saveShot(m_window, QStringLiteral("totp_active"));

  // The removal asks for a current code in a field of its own.
  click(m_window, findItem(screen, QStringLiteral("totpAskRemoval")));
  QQuickItem* removal = findItem(screen, QStringLiteral("totpRemovalCode"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return removal->isVisible(); }));
  // A new code from the secret saved at the start, since the controller has dropped its own copy
  // by now.
  type(removal, QString::fromStdString(testing::AccountToolsServer::totpCode(secret, std::time(nullptr))));
  click(m_window, findItem(screen, QStringLiteral("totpDisable")));
  QQuickItem* intro = findItem(screen, QStringLiteral("totpIntro"));
  // Back at the intro means that the factor is off for the screen; the next line confirms it at
  // the server.
  ASSERT_TRUE(QTest::qWaitFor([&] { return intro->isVisible(); }, 30000));
  EXPECT_FALSE(local.servers.tools().totpEnabled(alice.userId));
}

// Covers the link that may not be removed and then, once a passkey exists, the same link being
// removed after its question.
TEST_F(SignedInScreensUi, TheLinkedAccountsShowWhatTheServerListsAndWhatCanBeLinked) {
  // Linked before the screen is opened, because the list is loaded on opening.
  local.servers.tools().linkProvider(alice.userId, "google");
  QQuickItem* screen = open(QStringLiteral("/settings/connections"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("linkedAccountsScreen"));
  auto* linked = screen->property("controller").value<LinkedAccountsController*>();
  ASSERT_NE(linked, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !linked->loading(); }, 30000));
  ASSERT_EQ(linked->errorText(), QString());
  EXPECT_EQ(screen->property("title").toString(), QStringLiteral("Verknüpfte Konten"));
  const QList<QQuickItem*> rows = findItems(screen, QStringLiteral("linkedLabel"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(textOf(rows.first()), QStringLiteral("Google"));
  // Without a passkey the link stays: the button is off and the note says why.
  EXPECT_FALSE(findItem(screen, QStringLiteral("linkedRemove"))->isEnabled());
  EXPECT_TRUE(findItem(screen, QStringLiteral("linkedPasskeyNote"))->isVisible());
  EXPECT_FALSE(findItem(screen, QStringLiteral("linkedNone"))->isVisible());
  EXPECT_TRUE(findItem(screen, QStringLiteral("linkedMoreHeading"))->isVisible());
  // Google is already linked, so of the two providers Apple is the one left to offer.
  const QList<QQuickItem*> offers = findItems(screen, QStringLiteral("linkableTitle"));
  ASSERT_EQ(offers.size(), 1);
  EXPECT_EQ(textOf(offers.first()), QStringLiteral("Mit Apple verknüpfen"));
  saveShot(m_window, QStringLiteral("linked_accounts"));

  // With a passkey the link can go, after the question.
  local.servers.tools().addPasskey(alice.userId, "cred-1", std::nullopt, true);
  // The passkey was added behind the screen's back, so the controller has to load again to learn
  // of it.
  linked->retry();
  QQuickItem* remove = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Looked up anew on each pass: the reload can rebuild the rows, and a pointer from before
        // could then refer to a deleted item.
        remove = findItem(screen, QStringLiteral("linkedRemove"));
        // loading() is tested first, so a button from before the reload does not count, and the
        // null check covers a moment without a row.
        return !linked->loading() && remove && remove->isEnabled();
      },
      30000));
  click(m_window, remove);
  ASSERT_TRUE(QTest::qWaitFor([&] { return linked->question()->isOpen(); }));
  EXPECT_EQ(linked->question()->title(), QStringLiteral("Google entfernen"));
  EXPECT_EQ(linked->question()->confirmLabel(), QStringLiteral("Entfernen"));
  linked->question()->answer(true);
  // The empty note appears when the list has been updated after the removal, so the snack bar and
  // the server can be checked next.
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(screen, QStringLiteral("linkedNone"))->isVisible(); }, 30000));
  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Verknüpfung entfernt.")});
  EXPECT_TRUE(local.servers.tools().providersOf(alice.userId).empty());
}

}  // namespace
}  // namespace diz::accounts
