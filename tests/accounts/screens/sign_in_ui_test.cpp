// The sign-in screens, the rules panel and the app lock's cover offscreen through the real QML
// engine, without a QML warning: what they show and what their keys and buttons do.

#include "accounts/signin/login_screen_state.h"
#include "accounts/signin/server_rules_panel_state.h"
#include "accounts/signin/sign_in_screens.h"
#include "app/shell/app_lock_gate.h"
#include "app/shell/password_prompt.h"
#include "app/start/app_lifecycle.h"
#include "app/start/app_settings_controller.h"
#include "backend/storage/preferences_store.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "window_input.h"

#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>

#include <memory>
#include <vector>
#include "app_plugin_import.h"
#include "test_text.h"

namespace {

using diz::accounts::SignInScreens;

// The lock's check over the app's prompt: "richtig" is the password.
QCoro::Task<diz::app::AppLockGate::Outcome> signInUiLockOutcome(QPointer<diz::app::PasswordPrompt> prompt,
                                                                QString reason) {
  // Both parameters are taken by value, so they live in the coroutine's frame while it waits for
  // the user. The QPointer turns null if the prompt object is destroyed meanwhile, which a plain
  // pointer would not show.
  const std::optional<QString> typed = co_await diz::app::askWhileAlive(prompt, std::move(reason));
  if (!typed) co_return diz::app::AppLockGate::Outcome::cancelled;
  // The comparison is exact and case-sensitive. "falsch" therefore ends as refused, and no answer
  // at all has already left as cancelled; the lock test relies on the cover treating these two
  // differently.
  co_return *typed == s("richtig") ? diz::app::AppLockGate::Outcome::confirmed
                                   : diz::app::AppLockGate::Outcome::refused;
}

// Each test loads a piece of QML into a window, drives it with real key and mouse events, and
// looks items up by name. The gate and the settings are members and not locals because the loaded
// QML and the gate keep using them until teardown.
class SignInUi : public diz::testing::QmlFixture {
 protected:
  // The order follows who points at whom. The QML holds a raw pointer to the gate, so the engine
  // goes first; the gate holds a raw pointer to the settings, so it goes before them. The base
  // class finishes last.
  void TearDown() override {
    m_engine.reset();
    gate.reset();
    settings.reset();
    QmlFixture::TearDown();
  }

  // Properties are declarations on the host item, body is the QML placed inside it, and objects
  // supplies values for its required properties, as the lock tests do for "gate". The window is
  // remembered because the helpers below all work on the last one loaded, so call this before them
  // and check the result for null.
  QQuickWindow* load(const QByteArray& properties, const QByteArray& body, const QVariantMap& objects = {}) {
    m_window = loadHost(dir.path(), properties, body, objects);
    return m_window;
  }
  QQuickItem* find(const char* name) { return findInWindow(m_window, s(name)); }
  // An item that does not exist counts as not shown, so this also fits parts that are created
  // later. isVisible() is the effective state in Qt Quick: an item inside a hidden parent is not
  // visible either.
  bool shows(const char* name) {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // Types the text key by key, as a user does (QTest has no keyClicks for windows).
  void typeText(const char* text) {
    // Each char becomes one key event, so the text has to be ASCII. The events go to the window,
    // which passes them to whichever item has the focus; the right field must be focused
    // beforehand.
    for (const char* c = text; *c != 0; ++c) QTest::keyClick(m_window, *c);
  }
  // The click gives the field the focus before the keys are sent. Text is added to what the field
  // already holds. The ASSERT leaves this helper alone, so after a missing field the calling test
  // still carries on with its next line.
  void typeInto(const char* name, const char* text) {
    QQuickItem* field = find(name);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_TRUE(diz::testing::clickThrough(m_window, field));
    typeText(text);
  }

  // Holds the preferences file of the lock tests and is handed to loadHost; Qt deletes the folder
  // with the fixture.
  QTemporaryDir dir;
  // The gate receives the bare pointer from get(), so this member has to keep the controller alive
  // for as long as a gate exists.
  std::shared_ptr<diz::app::AppSettingsController> settings;
  std::unique_ptr<diz::app::AppLockGate> gate;
};

// Covers the path from the closed form to the password part. No sign-in parts are set, so neither
// provider button may appear, and nothing but the local field checks is exercised.
TEST_F(SignInUi, TheLoginFormOpensThePasswordPartAndChecksItsFieldsOnSubmit) {
  ASSERT_NE(load("", "LoginScreen { anchors.fill: parent }"), nullptr);
  EXPECT_TRUE(shows("passkeyButton"));
  EXPECT_TRUE(shows("passwordModeButton"));
  EXPECT_FALSE(shows("passwordField"));
  EXPECT_FALSE(shows("googleButton")) << "no provider offered";
  EXPECT_FALSE(shows("appleButton"));
  EXPECT_FALSE(shows("deviceLimitNotice"));
  EXPECT_FALSE(shows("controllerErrorBox"));
  EXPECT_EQ(textOf(find("loginTitle")), s("Vynora"));

  click(m_window, find("passwordModeButton"));
  // qWaitFor runs the event loop and returns as soon as the condition holds; the 5000 ms are an
  // upper limit and not a delay. The checks after it would otherwise race the form's change.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("passwordField"); }, 5000));
  EXPECT_FALSE(shows("passwordModeButton"));
  // Opening the password part must move the focus into its field. The Return key sent next depends
  // on that, because it goes to the focused item.
  EXPECT_TRUE(find("passwordField")->hasActiveFocus());
  // Enter in the empty password field submits: both texts show under their fields.
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("passwordError"); }, 5000));
  EXPECT_EQ(textOf(find("passwordError")), s("Bitte Passwort eingeben"));
  EXPECT_EQ(textOf(find("userNameError")), s("Bitte Benutzername eingeben"));
  // Missing fields are reported under the fields themselves; the box of the passkey button has to
  // stay out of it.
  EXPECT_FALSE(shows("passkeyErrorBox"));
  typeInto("userNameField", "anna");
  typeInto("passwordField", "x");
  EXPECT_EQ(textOf(find("userNameField")), s("anna"));
  // The numbers are the values of Qt Quick's TextInput.EchoMode: 2 is Password and 0 is Normal.
  // The eye button switches from the first to the second.
  EXPECT_EQ(find("passwordField")->property("echoMode").toInt(), 2) << "obscured";
  click(m_window, find("passwordEye"));
  EXPECT_EQ(find("passwordField")->property("echoMode").toInt(), 0);
}

// Three blanks must count as no name: the same text appears as for an empty field, and the button
// remains usable for another try.
TEST_F(SignInUi, ThePasskeyButtonWithoutANameShowsItsTextAndSendsNothing) {
  ASSERT_NE(load("", "LoginScreen { anchors.fill: parent }"), nullptr);
  typeInto("userNameField", "   ");
  click(m_window, find("passkeyButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("passkeyErrorBox"); }, 5000));
  // The text is looked up inside the passkey's own box, so an item of the same name elsewhere on
  // the screen cannot satisfy the check.
  EXPECT_EQ(textOf(findItem(find("passkeyErrorBox"), s("signInErrorText"))), s("Bitte Benutzername eingeben"));
  EXPECT_TRUE(find("passkeyButton")->isEnabled());
}

TEST_F(SignInUi, TheControllersTextsShowInTheCurrentLanguage) {
  // Declared before the load, so the language already applies when the screen is built, and kept
  // as a named local so that it lasts until the test ends.
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  ASSERT_NE(load("", "LoginScreen { anchors.fill: parent }"), nullptr);
  EXPECT_EQ(textOf(find("passkeyButton")), s("Sign in with passkey"));
  click(m_window, find("passkeyButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("passkeyErrorBox"); }, 5000));
  EXPECT_EQ(textOf(findItem(find("passkeyErrorBox"), s("signInErrorText"))), s("Please enter a username"));
}

TEST_F(SignInUi, TheOfferedProvidersShowTheirButtonsInTheirOwnSizes) {
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  ASSERT_NE(load("", "LoginScreen { anchors.fill: parent }"), nullptr);
  QQuickItem* title = find("loginTitle");
  ASSERT_NE(title, nullptr);
  const QFont titleFont = title->property("font").value<QFont>();
  EXPECT_EQ(titleFont.pixelSize(), 28);
  EXPECT_EQ(titleFont.weight(), QFont::Bold);

  // The screen exposes its state object as the property "login". Setting the options on it
  // directly replaces a server's answer about the offered providers.
  auto* login = find("loginScreen")->property("login").value<diz::accounts::LoginScreenState*>();
  ASSERT_NE(login, nullptr);
  // The first argument stands for Google and the second for Apple, as the later call with true and
  // false shows: it hides the Apple button and leaves the other.
  login->setSocialOptions(true, true);
  QQuickItem* apple = find("appleButton");
  QQuickItem* google = find("googleButton");
  ASSERT_NE(apple, nullptr);
  ASSERT_NE(google, nullptr);
  const QQuickItem* column = apple->parentItem();
  // The column lays the new buttons out on its next polish: the full-width one shows it did.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return apple->isVisible() && google->isVisible() && google->width() == column->width(); }, 5000))
      << google->width() << " of " << column->width();
  // The Apple button keeps a fixed width of 216, whereas the wait above has just shown the Google
  // button filling the column. Only the height of 48 is common to both.
  EXPECT_EQ(apple->width(), 216);
  EXPECT_EQ(apple->height(), 48);
  EXPECT_EQ(google->height(), 48);
  EXPECT_EQ(textOf(apple), s("Sign in with Apple")) << "Apple's label in every language";
  // Centred in its column, unlike the full-width buttons around it.
  EXPECT_NEAR(apple->x() + apple->width() / 2, column->width() / 2, 1);
  // The button's size alone would not show that its face is drawn at that size, so the background
  // item is measured separately.
  QQuickItem* background = findItem(apple, s("appleButtonBackground"));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->width(), 216) << "the black face fills the whole button";
  EXPECT_EQ(background->height(), 48);
  EXPECT_EQ(background->property("radius").toReal(), 8);
  EXPECT_EQ(background->property("color").value<QColor>(), QColor(Qt::black));
  EXPECT_EQ(textOf(google), s("Sign in with Google"));

  // Withdrawing one provider while the screen is open must hide its button without touching the
  // other one.
  login->setSocialOptions(true, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !apple->isVisible(); }, 5000));
  EXPECT_TRUE(google->isVisible());
}

// The field filters while typing: "12a 34x5" loses the a, the blank and the x and leaves 12345. Of
// the following 67 the 6 fills the sixth place and the 7 is dropped, giving 123456.
TEST_F(SignInUi, TheCodeFieldKeepsDigitsAndEnterWithFiveDoesNothing) {
  ASSERT_NE(load("", "TotpCodeScreen { anchors.fill: parent }"), nullptr);
  QQuickItem* field = find("totpCodeField");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000)) << "focused when it opens";
  typeText("12a 34x5");
  EXPECT_EQ(textOf(field), s("12345"));
  QTest::keyClick(m_window, Qt::Key_Return);
  // Five digits are an unfinished code and not a wrong one: Return shows no error, leaves the
  // button enabled and does not make the controller busy.
  EXPECT_FALSE(shows("totpErrorBox"));
  EXPECT_TRUE(find("totpSubmit")->isEnabled());
  EXPECT_FALSE(m_appParts.signInScreens.controller()->busy());
  typeText("67");
  EXPECT_EQ(textOf(field), s("123456"));
}

TEST_F(SignInUi, TheUserNameChoiceChecksTheNameOnEnter) {
  ASSERT_NE(load("", "ChooseUserNameScreen { anchors.fill: parent; apple: false; session: \"pending\" }"), nullptr);
  QQuickItem* field = find("chosenUserNameField");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000));
  // Two characters are one short of the minimum of three, so Return is answered by the local
  // check. Its text belongs under the field, and the separate userNameErrorBox stays hidden.
  typeText("ab");
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("chosenUserNameError"); }, 5000));
  EXPECT_EQ(textOf(find("chosenUserNameError")), s("Mindestens 3 Zeichen"));
  EXPECT_FALSE(shows("userNameErrorBox"));
}

TEST_F(SignInUi, TheUserNameChoiceShowsThePrivacyNoteAboveTheField) {
  ASSERT_NE(load("", "ChooseUserNameScreen { anchors.fill: parent; apple: true; session: \"pending\" }"), nullptr);
  QQuickItem* note = find("providerPrivacyNote");
  QQuickItem* field = find("chosenUserNameField");
  ASSERT_NE(note, nullptr);
  ASSERT_NE(field, nullptr);
  // Items can have a height of zero until the layout has run. Comparing positions before that
  // would prove nothing, so both heights must be positive first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible() && note->height() > 0 && field->height() > 0; }, 5000));
  QQuickItem* icon = findItem(note, s("providerPrivacyIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  // Both edges are mapped to scene coordinates because y() is relative to an item's own parent.
  // The note's bottom edge may touch the field's top edge but not pass it.
  EXPECT_LE(note->mapToScene({0, note->height()}).y(), field->mapToScene({0, 0}).y())
      << "the note sits above the field";
  QQuickItem* text = findItem(note, s("providerPrivacyText"));
  ASSERT_NE(text, nullptr);
  // Strictly less than: the text has to end above the box's lower edge, so a translation that
  // wraps onto more lines must make the box grow with it.
  EXPECT_LT(text->mapToScene({0, text->height()}).y(), note->mapToScene({0, note->height()}).y()) << "inside its box";
}

struct PrivacyNoteCase {
  diz::ui::AppLanguage language;
  const char* text;
};

// Adds the test parameter to the ordinary fixture. Each case is a test of its own with a fresh
// fixture, so no window or language carries over from the case before.
class PrivacyNoteTexts : public SignInUi, public ::testing::WithParamInterface<PrivacyNoteCase> {};

TEST_P(PrivacyNoteTexts, TheNoteSpeaksTheAppsLanguage) {
  const diz::testing::LanguageScope language(GetParam().language);
  ASSERT_NE(load("", "ProviderPrivacyNote { width: 400 }"), nullptr);
  EXPECT_EQ(textOf(find("providerPrivacyText")), s(GetParam().text));
}

// One case per language with the complete wording, so a change to any translation of the note has
// to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    SevenLanguages, PrivacyNoteTexts,
    ::testing::Values(
        PrivacyNoteCase{diz::ui::AppLanguage::german,
                        "Aus der App werden keine Daten an den Anbieter übertragen – weder Nachrichten noch Kontakte "
                        "oder deine Nutzung. Google bzw. Apple erfährt nur, dass du dich hier anmeldest."},
        PrivacyNoteCase{diz::ui::AppLanguage::english,
                        "The app sends no data to the provider – no messages, contacts or usage. Google or Apple "
                        "only learns that you sign in here."},
        PrivacyNoteCase{diz::ui::AppLanguage::dutch,
                        "De app stuurt geen gegevens naar de aanbieder – geen berichten, contacten of je gebruik. "
                        "Google of Apple weet alleen dat je je hier aanmeldt."},
        PrivacyNoteCase{diz::ui::AppLanguage::french,
                        "L’application ne transmet aucune donnée au fournisseur – ni messages, ni contacts, ni ton "
                        "utilisation. Google ou Apple apprend seulement que tu te connectes ici."},
        PrivacyNoteCase{diz::ui::AppLanguage::spanish,
                        "La app no envía ningún dato al proveedor – ni mensajes, ni contactos, ni tu uso. Google o "
                        "Apple solo sabe que inicias sesión aquí."},
        PrivacyNoteCase{diz::ui::AppLanguage::italian,
                        "L’app non trasmette alcun dato al fornitore – né messaggi, né contatti, né il tuo utilizzo. "
                        "Google o Apple sa solo che accedi qui."},
        PrivacyNoteCase{diz::ui::AppLanguage::portuguese,
                        "A app não envia dados ao fornecedor – nem mensagens, nem contactos, nem a tua utilização. A "
                        "Google ou a Apple só fica a saber que inicias sessão aqui."}));

TEST_F(SignInUi, TheRulesPanelShowsTheRulesAndAcceptsOnce) {
  std::vector<QString> accepted;
  SignInScreens::Parts parts;
  // Rules exist for a single space id; nullopt is the answer for a space without rules. The markup
  // in the second line is deliberate input for the check that it is not rendered.
  parts.rules.readRules = [](const QString& spaceId) -> std::optional<QString> {
    if (spaceId == s("!mit:fake.test")) return s("1. Sei nett.\n2. <b>Keine</b> Werbung.");
    return std::nullopt;
  };
  parts.rules.canEditRules = [](const QString&) { return false; };
  // Records each call in a local of the test, which outlives the panel's call. The body contains
  // no co_await, so the entry is made as soon as the task runs.
  parts.rules.acceptRules = [&accepted](QString spaceId) -> QCoro::Task<void> {
    accepted.push_back(spaceId);
    co_return;
  };
  // Has to come before the load, so that the panel finds these functions when it is built.
  m_appParts.signInScreens.setParts(std::move(parts));
  // The host counts the panel's accepted signal in acceptedCount. Together with the list filled by
  // acceptRules this separates two things: how often the backend was called and how often the
  // panel reported success.
  ASSERT_NE(load("property int acceptedCount: 0",
                 "ServerRulesPanel { anchors.fill: parent; spaceId: \"!mit:fake.test\"; "
                 "onAccepted: host.acceptedCount += 1 }"),
            nullptr);
  EXPECT_EQ(textOf(find("rulesTitle")), s("Serverregeln"));
  EXPECT_EQ(textOf(find("rulesText")), s("1. Sei nett.\n2. <b>Keine</b> Werbung.")) << "shown as written";
  EXPECT_FALSE(shows("rulesEditIcon"));
  EXPECT_FALSE(shows("noRules"));
  QQuickItem* accept = find("rulesAcceptButton");
  ASSERT_NE(accept, nullptr);
  // Taken before the first click, in scene coordinates, so that the second press can be sent to
  // the same spot as a bare mouse event, whatever state the button is in by then.
  const QPoint centre = accept->mapToScene(QPointF(accept->width() / 2, accept->height() / 2)).toPoint();
  click(m_window, accept);
  // A second press at the same place before the answer came: the button is off and takes none.
  EXPECT_FALSE(accept->isEnabled());
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->property("acceptedCount").toInt() == 1; }, 5000));
  // Exactly one entry: the second press has not reached acceptRules.
  EXPECT_EQ(accepted, std::vector<QString>{s("!mit:fake.test")});
  EXPECT_FALSE(accept->isEnabled()) << "busy until the host replaces the panel";
}

TEST_F(SignInUi, TheRulesPanelOfASpaceWithoutRulesOffersOnlyTheEditorToThoseWhoMay) {
  SignInScreens::Parts parts;
  // Editing is allowed for any space here, and no readRules is set. The panel must then show the
  // empty state with the editor, and no accept button, since there is nothing to agree to.
  parts.rules.canEditRules = [](const QString&) { return true; };
  m_appParts.signInScreens.setParts(std::move(parts));
  ASSERT_NE(load("", "ServerRulesPanel { anchors.fill: parent; spaceId: \"!ohne:fake.test\" }"), nullptr);
  EXPECT_TRUE(shows("noRules"));
  EXPECT_TRUE(shows("rulesEditButton"));
  EXPECT_TRUE(shows("rulesEditIcon"));
  EXPECT_FALSE(shows("rulesAcceptButton"));
}

TEST_F(SignInUi, TheLockCoverAsksForThePasswordAndOpensOnlyWhenItIsRight) {
  auto preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
  // The lock has to be switched on and loaded before the gate is built, as the gate gets these
  // settings at construction. The controller shares this same store object.
  preferences->setBool(s("biometricLockEnabled"), true);
  settings = std::make_shared<diz::app::AppSettingsController>(preferences);
  diz::testing::runTask(settings->load());
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  diz::app::AppLockGate::Parts parts;
  parts.settings = settings.get();
  // The closure keeps a QPointer and passes a copy into the coroutine function, so the waiting
  // check depends neither on this lambda nor on the prompt staying alive.
  parts.authenticate = [prompt = QPointer<diz::app::PasswordPrompt>(&m_appParts.passwordPrompt)](QString reason) {
    return signInUiLockOutcome(prompt, std::move(reason));
  };
  diz::app::AppLifecycle lifecycle;
  gate = std::make_unique<diz::app::AppLockGate>(lifecycle, std::move(parts));
  // Later siblings are painted above earlier ones in Qt Quick, so the dialog must follow the cover
  // in this text; the other way round the cover would lie over the password field.
  ASSERT_NE(load("required property AppLockGate gate",
                 "AppLockCover { anchors.fill: parent; gate: host.gate }\n"
                 "PasswordPromptDialog { anchors.fill: parent }",
                 {{s("gate"), QVariant::fromValue(gate.get())}}),
            nullptr);
  EXPECT_TRUE(shows("appLockCover"));
  // The first prompt after the first frame.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("passwordPromptField"); }, 5000));
  // The gate counts as unlocking for as long as the prompt is unanswered. The test uses the end of
  // this state as the sign that an answer was processed.
  EXPECT_TRUE(gate->unlocking());
  QQuickItem* field = find("passwordPromptField");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000));
  typeText("falsch");
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gate->unlocking(); }, 5000));
  EXPECT_TRUE(shows("appLockStatus"));
  EXPECT_EQ(textOf(find("appLockStatus")), s("Passwort falsch. Die App bleibt gesperrt."));
  EXPECT_TRUE(shows("appLockUnlock"));
  // Answering and closing are waited for separately. Without this wait, the next check for a
  // visible field could be met by the old dialog instead of the newly opened one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("passwordPromptField"); }, 5000)) << "the dialog closed";

  // Escape dismisses: still locked, no text.
  click(m_window, find("appLockUnlock"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("passwordPromptField") && field->hasActiveFocus(); }, 5000));
  EXPECT_EQ(textOf(field), QString()) << "emptied after the last answer";
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gate->unlocking(); }, 5000));
  EXPECT_TRUE(gate->locked());
  // The refusal text of the previous try must be gone as well: a dismissed prompt is no wrong
  // password.
  EXPECT_FALSE(shows("appLockStatus"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("passwordPromptField"); }, 5000));

  click(m_window, find("appLockUnlock"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("passwordPromptField") && field->hasActiveFocus(); }, 5000));
  typeText("richtig");
  QTest::keyClick(m_window, Qt::Key_Return);
  // The right password is the one answer of the three that removes the cover; a wrong one and
  // Escape both left it in place.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("appLockCover"); }, 5000));
  EXPECT_TRUE(gate->showsApp());
  EXPECT_FALSE(m_appParts.passwordPrompt.isOpen());
}

TEST_F(SignInUi, TheLockCoverShowsTheProductAndTheUnlockButtonInTheSevenLanguages) {
  auto preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
  preferences->setBool(s("biometricLockEnabled"), true);
  settings = std::make_shared<diz::app::AppSettingsController>(preferences);
  diz::testing::runTask(settings->load());
  // A null shot means that no screenshot is saved for that language.
  struct Case {
    diz::ui::AppLanguage language;
    const char* button;
    const char* shot;
  };
  using diz::ui::AppLanguage;
  const std::vector<Case> cases{
      {AppLanguage::german, "Zum Entsperren tippen", "app-lock-cover-de"},
      {AppLanguage::english, "Tap to unlock", "app-lock-cover-en"},
      {AppLanguage::dutch, "Tik om te ontgrendelen", nullptr},
      {AppLanguage::french, "Touche pour déverrouiller", nullptr},
      {AppLanguage::spanish, "Toca para desbloquear", nullptr},
      {AppLanguage::italian, "Tocca per sbloccare", nullptr},
      {AppLanguage::portuguese, "Toque para desbloquear", nullptr},
  };
  for (const Case& c : cases) {
    const diz::testing::LanguageScope language(c.language);
    nextCase();
    // Counts the prompts of one language. The gate's lambda refers to it by reference, which is
    // why the gate is reset before the loop body ends.
    int prompts = 0;
    diz::app::AppLockGate::Parts parts;
    parts.settings = settings.get();
    // A cancelled prompt at the start leaves the locked cover with its button.
    parts.authenticate = [&prompts](QString) -> QCoro::Task<diz::app::AppLockGate::Outcome> {
      ++prompts;
      co_return diz::app::AppLockGate::Outcome::cancelled;
    };
    diz::app::AppLifecycle lifecycle;
    gate = std::make_unique<diz::app::AppLockGate>(lifecycle, std::move(parts));
    ASSERT_NE(load("required property AppLockGate gate", "AppLockCover { anchors.fill: parent; gate: host.gate }",
                   {{s("gate"), QVariant::fromValue(gate.get())}}),
              nullptr);
    // Both conditions are needed: unlocking() may also be false before the first prompt, and the
    // count alone rises while the check is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts == 1 && !gate->unlocking(); }, 5000)) << c.button;
    EXPECT_TRUE(shows("appLockCover"));
    ASSERT_TRUE(shows("appLockUnlock")) << c.button;
    EXPECT_EQ(textOf(find("appLockUnlock")), QString::fromUtf8(c.button));
    EXPECT_FALSE(shows("appLockStatus")) << "a dismissed prompt says nothing";
    if (c.shot) saveShot(m_window, s(c.shot));
    click(m_window, find("appLockUnlock"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts == 2; }, 5000)) << "the tap prompts again";
    // Same order as in TearDown, repeated in each pass: the window's QML must be gone before its
    // gate, and the gate before the locals of this pass.
    m_engine.reset();
    gate.reset();
  }
}

}  // namespace
