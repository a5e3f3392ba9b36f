// The sign-up screens offscreen, each without a single QML warning: the registration form with
// its rules and its challenge line, the recovery-code screen over a completion whose neighbours
// the test plays, and the password reset's form.

#include "accounts/signin/login_screen_state.h"
#include "accounts/signin/username_choice_state.h"
#include "accounts/signup/recovery_code_screen_controller.h"
#include "accounts/signup/register_screen_controller.h"
#include "accounts/signup/reset_password_screen_controller.h"
#include "accounts/signup/sign_up_services.h"
#include "qml_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQmlProperty>
#include "app_plugin_import.h"

namespace diz::signup {
namespace {

class SignUpScreens : public testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    SignUpServices services;
    services.copySecret = [this](QString secret) -> QCoro::Task<void> {
      m_copied << secret;
      co_return;
    };
    SignUpServices::install(services);
  }
  void TearDown() override {
    QmlFixture::TearDown();
    SignUpServices::uninstall();
  }

  // The screen in a window of its own; the item of that object name.
  QQuickItem* show(const QByteArray& screen, const char* name, const QVariantMap& properties = {}) {
    m_engine->setInitialProperties(properties);
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.SignUp\n"
        "ApplicationWindow { id: host; width: 480; height: 900; visible: true\n"
        "  property var controller\n" +
        screen + " }\n");
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return item(name);
  }
  QQuickItem* item(const char* name) const { return findItem(m_window->contentItem(), QString::fromLatin1(name)); }
  // The text field inside one of the screen's form fields.
  QQuickItem* input(const char* field) const { return findItem(item(field), QStringLiteral("formFieldInput")); }
  QString errorOf(const char* field) const { return textOf(findItem(item(field), QStringLiteral("formFieldError"))); }
  // Typed key by key after what the field holds, once a click put the cursor into it.
  void type(const char* field, const QString& text) {
    QQuickItem* edit = input(field);
    ASSERT_NE(edit, nullptr) << field;
    ASSERT_TRUE(diz::testing::clickThrough(m_window, edit)) << field;
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasActiveFocus(); })) << field;
    QTest::keyClick(m_window, Qt::Key_End);
    diz::testing::typeKeys(m_window, text);
  }

  QStringList m_copied;
};

TEST_F(SignUpScreens, TheRegistrationFormShowsItsRulesAndAChallengeThatDidNotLoad) {
  QQuickItem* screen = show("RegisterScreen { anchors.fill: parent }", "registerScreen");
  ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* controller = screen->property("controller").value<RegisterScreenController*>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("registerForm")->isVisible(); }));
  EXPECT_EQ(textOf(item("registerTitle")), QStringLiteral("Konto erstellen"));
  // Nothing to ask: the line says so, offers the retry, and the button stays off.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("registerChallengeFailure")->isVisible(); }));
  EXPECT_EQ(textOf(item("registerChallengeFailureText")),
            QStringLiteral("Sicherheitsfrage konnte nicht geladen werden"));
  EXPECT_FALSE(item("registerPasskeyInfo")->isVisible());
  EXPECT_FALSE(item("registerSubmit")->isEnabled());
  // Only a held challenge that asks for an invitation shows its field.
  EXPECT_FALSE(item("registerInviteCode")->isVisible());

  // The honeypot is laid out but never seen, and out of the tab chain.
  QQuickItem* honeypot = item("registerHoneypot");
  ASSERT_NE(honeypot, nullptr);
  EXPECT_EQ(honeypot->opacity(), 0.0);
  EXPECT_GT(honeypot->height(), 0.0);
  EXPECT_FALSE(honeypot->activeFocusOnTab());

  // Enter in a field validates the form.
  EXPECT_EQ(errorOf("registerUserName"), QString());
  type("registerUserName", QStringLiteral("ab"));
  type("registerPassword", QStringLiteral("Abcdefg"));
  QTest::keyClick(m_window, Qt::Key_Return);
  EXPECT_EQ(errorOf("registerUserName"), QStringLiteral("Mindestens 3 Zeichen"));
  EXPECT_EQ(errorOf("registerPassword"), QStringLiteral("Passwort muss mindestens 8 Zeichen lang sein"));
  EXPECT_EQ(errorOf("registerConfirmation"), QStringLiteral("Passwörter stimmen nicht überein"));
  type("registerPassword", QStringLiteral("1"));
  type("registerConfirmation", QStringLiteral("Abcdefg1"));
  type("registerUserName", QStringLiteral("c"));
  EXPECT_EQ(errorOf("registerUserName"), QString());
  EXPECT_EQ(errorOf("registerPassword"), QString());
  EXPECT_EQ(errorOf("registerConfirmation"), QString());

  // The eye shows the password; the confirmation has its own.
  auto* field = qobject_cast<QQuickItem*>(input("registerPassword"));
  EXPECT_EQ(field->property("echoMode").toInt(), 2);
  click(m_window, findItem(item("registerPassword"), QStringLiteral("formFieldEye")));
  EXPECT_EQ(field->property("echoMode").toInt(), 0);
  EXPECT_TRUE(controller->confirmationHidden());
}

TEST_F(SignUpScreens, TheRecoveryCodeScreenCompletesTheSignUpAndCopiesOnlyThroughTheSecretCopy) {
  accounts::RecoveryCodeScreenState::Parts parts;
  int signIns = 0;
  parts.signInWithToken = [&](QString) -> QCoro::Task<bool> {
    ++signIns;
    co_return true;
  };
  // No backup today: the warning line.
  parts.createKitBackup = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  const QString code = QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWX");
  // The engine owns it, so the screen never outlives its controller.
  auto& controller = *new RecoveryCodeScreenController(code, QStringLiteral("jwt"), QStringLiteral("rita"), QString(),
                                                       parts, m_engine.get());
  QQuickItem* screen = show(
      "Loader { anchors.fill: parent; active: !!host.controller\n"
      "  sourceComponent: Component { RecoveryCodeScreen { controller: host.controller } } }",
      "recoveryCodeScreen", {{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
  ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller.accountReady() && !controller.backupRunning(); }));
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(textOf(item("recoveryCodeTitle")), QStringLiteral("Recovery-Code"));
  EXPECT_EQ(textOf(findItem(item("recoveryCodeBox"), QStringLiteral("secretCodeText"))), code);
  EXPECT_EQ(textOf(item("recoveryCodeBackupText")),
            QStringLiteral("Nachrichten-Schutz konnte jetzt nicht aktiviert werden — später unter Einstellungen › "
                           "Schlüsselsicherung nachholbar."));
  // An empty account code hides its whole section.
  EXPECT_FALSE(item("recoveryCodeAccountCode")->isVisible());
  EXPECT_FALSE(item("recoveryCodeContinue")->isEnabled());
  click(m_window, item("recoveryCodeSaved"));
  EXPECT_TRUE(controller.savedConfirmed());
  EXPECT_TRUE(item("recoveryCodeContinue")->isEnabled());

  click(m_window, findItem(item("recoveryCodeBox"), QStringLiteral("secretCodeCopy")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("noticeBar")->isVisible(); }));
  EXPECT_EQ(m_copied, QStringList{code});
  EXPECT_EQ(textOf(item("noticeText")), QStringLiteral("Code kopiert"));

  // The copy key on the selected text goes through the same clearing copy, never straight to
  // the clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
  auto* text = findItem(item("recoveryCodeBox"), QStringLiteral("secretCodeText"));
  ASSERT_NE(text, nullptr);
  // Selected with the mouse from its first character to its last.
  ASSERT_TRUE(diz::testing::dragThrough(m_window, text, QPointF(text->width() - 2, text->height() - 2), QPointF(1, 1)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return text->property("selectedText").toString() == code; }))
      << text->property("selectedText").toString().toStdString();
  ASSERT_TRUE(text->hasActiveFocus());
  QTest::keySequence(m_window, QKeySequence::Copy);
  EXPECT_EQ(m_copied, (QStringList{code, code}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
}

TEST_F(SignUpScreens, AnExternalSignUpLaysItsRecoveryCodeOnTopOfTheUserNameChoice) {
  m_engine->loadData(
      "import QtQuick\nimport QtQuick.Controls\nimport Vynora.AccountScreens\n"
      "ApplicationWindow { width: 480; height: 900; visible: true\n"
      "  LoginScreen { anchors.fill: parent } }\n");
  ASSERT_EQ(m_engine->rootObjects().size(), 1) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
  ASSERT_TRUE(m_window && QTest::qWaitForWindowExposed(m_window));
  // The login's state says what the provider's page answered for a new user; the whole road, the
  // provider's page in the browser and the button pressed, is the newcomer flow's Google case.
  auto* login = item("loginScreen")->property("login").value<accounts::LoginScreenState*>();
  ASSERT_NE(login, nullptr);
  emit login->signUpNeeded(false, QStringLiteral("pending"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("chooseUserNameScreen") != nullptr; }));
  auto* choice = item("chooseUserNameScreen")->property("choice").value<accounts::UsernameChoiceScreenState*>();
  ASSERT_NE(choice, nullptr);

  accounts::RecoveryCodeScreenState::Parts parts;
  parts.signInWithToken = [](QString) -> QCoro::Task<bool> { co_return true; };
  parts.createKitBackup = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  const QString code = QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWX");
  auto* controller =
      new RecoveryCodeScreenController(code, QStringLiteral("jwt"), QStringLiteral("rita"), QString(), parts, choice);
  emit choice->recoveryScreenReady(controller);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* shown = item("recoveryCodeScreen");
    return shown && shown->isVisible();
  })) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(textOf(findItem(item("recoveryCodeBox"), QStringLiteral("secretCodeText"))), code);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->accountReady(); }));
}

TEST_F(SignUpScreens, AFailedSignInOffersTheRetryInPlaceOfTheWayOn) {
  accounts::RecoveryCodeScreenState::Parts parts;
  parts.signInWithToken = [](QString) -> QCoro::Task<bool> { co_return false; };
  auto& controller =
      *new RecoveryCodeScreenController(QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST-UVWX"), QString(),
                                        QStringLiteral("rita"), QStringLiteral("KONTO-7"), parts, m_engine.get());
  QQuickItem* screen = show(
      "Loader { anchors.fill: parent; active: !!host.controller\n"
      "  sourceComponent: Component { RecoveryCodeScreen { controller: host.controller } } }",
      "recoveryCodeScreen", {{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
  ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("recoveryCodeError")->isVisible(); }));
  EXPECT_EQ(textOf(item("recoveryCodeError")), QStringLiteral("Login fehlgeschlagen"));
  EXPECT_TRUE(item("recoveryCodeRetry")->isVisible());
  EXPECT_FALSE(item("recoveryCodeSaved")->isVisible());
  EXPECT_FALSE(item("recoveryCodeContinue")->isVisible());
  // The code stays to be saved, and so does the account code.
  EXPECT_TRUE(item("recoveryCodeBox")->isVisible());
  EXPECT_TRUE(item("recoveryCodeAccountCode")->isVisible());
}

TEST_F(SignUpScreens, TheResetFormValidatesAndShowsAFailure) {
  QQuickItem* screen = show("ResetPasswordScreen { anchors.fill: parent }", "resetPasswordScreen");
  ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* controller = screen->property("controller").value<ResetPasswordScreenController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(textOf(item("resetTitle")), QStringLiteral("Account wiederherstellen"));
  click(m_window, item("resetSubmit"));
  EXPECT_EQ(errorOf("resetUserName"), QStringLiteral("Bitte Benutzername eingeben"));
  EXPECT_EQ(errorOf("resetRecoveryCode"), QStringLiteral("Recovery-Code erforderlich"));
  EXPECT_EQ(errorOf("resetNewPassword"), QStringLiteral("Bitte Passwort eingeben"));
  // Both password fields hide and show together.
  QQuickItem* newPassword = input("resetNewPassword");
  QQuickItem* confirmation = input("resetConfirmation");
  EXPECT_EQ(newPassword->property("echoMode").toInt(), 2);
  EXPECT_EQ(confirmation->property("echoMode").toInt(), 2);
  click(m_window, findItem(item("resetNewPassword"), QStringLiteral("formFieldEye")));
  EXPECT_EQ(newPassword->property("echoMode").toInt(), 0);
  EXPECT_EQ(confirmation->property("echoMode").toInt(), 0);

  type("resetUserName", QStringLiteral("rita"));
  type("resetRecoveryCode", QStringLiteral("abcd-efgh"));
  type("resetNewPassword", QStringLiteral("Abcdefg1"));
  type("resetConfirmation", QStringLiteral("Abcdefg1"));
  // Enter in the last field submits; nothing to send to here, so the failure shows.
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("resetError")->isVisible(); }));
  EXPECT_EQ(textOf(findItem(item("resetError"), QStringLiteral("errorBoxText"))),
            QStringLiteral("Kein Konto-Server eingerichtet"));
  EXPECT_FALSE(controller->done());
  EXPECT_TRUE(item("resetForm")->isVisible());
  EXPECT_FALSE(item("resetDone")->isVisible());
}

}  // namespace
}  // namespace diz::signup
