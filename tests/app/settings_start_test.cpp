// The settings as the composed start makes them: the built-in themes registered, every stored
// setting loaded in "Einstellungen" with the theme choice handed to the theme store, the app's
// look built from the palette of the theme in effect and rebuilt on every change, and the
// setters on the controller the start made.

#include "app/app_parts.h"
#include "app/run_startup.h"
#include "app/start/app_settings_controller.h"
#include "app/start/settings_at_start.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "chat/stickers/sticker_service.h"
#include "language_scope.h"
#include "log_capture.h"
#include "run_task.h"
#include "settings/privacy/privacy_settings_controller.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/colour_text.h"
#include "settings/theme/theme_store.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace {

using diz::app::AppSettingsController;
using diz::app::StartupOptions;
using diz::app::StartupResult;
using diz::backend::PreferencesStore;
using diz::settings::colorToHexText;

// Gives red, green, blue and then alpha, two hex digits each, so an opaque QColor(0x2C, 0x6B,
// 0xED) compares as "#2C6BEDFF". Expected texts must carry the alpha pair even where the stored
// text has none.
QString hexOf(const QColor& colour) { return colorToHexText(colour); }

// A test seeds `preferences` or `options` first, then calls start(), then reads the record, the
// store and `parts.theme`. Values written to the store after start() do not stand for a stored
// state that the start loads.
class SettingsStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a missing
    // temporary folder. TearDown still runs.
    ASSERT_TRUE(noLibrary.isValid());
    ASSERT_TRUE(data.isValid());
    // The variable holds for the whole process and has to be set before start(). It points at a
    // fresh, empty folder, and TearDown takes it away again for the tests that follow.
    qputenv("DIZ_NATIVE_DIR", noLibrary.path().toUtf8());
    // The preferences file gets a folder of its own inside `data`, so that breakPreferences() can
    // replace that folder without touching anything else in `data`.
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("prefs")));
    preferences = std::make_shared<PreferencesStore>(data.filePath(QStringLiteral("prefs/p.json")));
    // The start works on the same PreferencesStore object the fixture keeps. That lets a test seed
    // values through `preferences` and later read there what the controller wrote.
    options.stores = {std::make_shared<diz::backend::InMemorySecureStore>(), preferences};
    options.parts = &parts;
    // This hook and the next are coroutines that finish at once, so the start does not wait on
    // real work here. They capture nothing, which matters because a coroutine lambda's captures
    // live in the lambda object and not in the coroutine frame.
    options.ensureTrustedRoots = []() -> QCoro::Task<void> { co_return; };
    options.ensureInstallationCredential = []() -> QCoro::Task<void> { co_return; };
  }
  void TearDown() override {
    qunsetenv("DIZ_NATIVE_DIR");
    // The backend is reached through a static instance, so it would otherwise outlast the fixture
    // and be met by the next test. This also runs after a test that did not call start().
    diz::backend::DizBackend::uninstall();
  }
  // Runs the whole startup to its end and keeps the result in the fixture, so what the result
  // holds lives until the fixture goes, even after the test drops the returned pointer.
  std::shared_ptr<AppSettingsController> start() {
    result = diz::testing::runTask(runStartupWith(options));
    return result.settings;
  }
  // Waits up to five seconds for the blend between two looks to end; colours read earlier may be
  // steps in between. It returns at once when nothing is blending. A failure here ends only this
  // helper, and the calling test goes on to its next line.
  void settle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !parts.theme.isChanging(); }, 5000));
  }
  // The preferences file can no longer be written: its folder became a file.
  void breakPreferences() {
    // Once a plain file stands where the folder was, prefs/p.json cannot be opened or created
    // whatever the access rights are. Call this after start(), so that the start itself still
    // finds a usable folder.
    ASSERT_TRUE(QDir(data.filePath(QStringLiteral("prefs"))).removeRecursively());
    QFile blocker(data.filePath(QStringLiteral("prefs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }

  // Members are built from top to bottom and destroyed in reverse. The language scope therefore
  // encloses the whole fixture, including tests that change the current language, such as the
  // Dutch setter case.
  const diz::testing::LanguageScope language{diz::ui::AppLanguage::english};
  QTemporaryDir noLibrary;
  QTemporaryDir data;
  std::shared_ptr<PreferencesStore> preferences;
  // `options.parts` points at this object, so it has to be declared before `options` and `result`
  // in order to outlive both.
  diz::app::AppParts parts;
  StartupOptions options;
  StartupResult result;
};

// With an empty store the record has to equal a default-built UserSettings apart from the
// language, yet the app is drawn in a built-in theme's colours. The record and the look are thus
// checked separately.
TEST_F(SettingsStart, WithoutPreferencesTheRecordIsTheDefaultAndMidnightBlueIsInEffect) {
  const auto settings = start();
  ASSERT_TRUE(settings->isLoaded());
  diz::app::UserSettings expected;
  expected.language = diz::ui::languageFromCode(diz::ui::defaultLanguageCode());
  EXPECT_EQ(settings->settings(), expected);
  QStringList ids;
  // The ids are compared as a list, so the order of registration counts as well as the set. A new
  // built-in theme has to be added here and to the BuiltIn values below.
  for (const diz::settings::AppTheme& theme : parts.themeStore.allThemes()) ids << theme.id;
  EXPECT_EQ(ids, (QStringList{QStringLiteral("bundled_dark_default"), QStringLiteral("bundled_midnight_blue"),
                              QStringLiteral("bundled_warm_sunset"), QStringLiteral("bundled_glossy_white"),
                              QStringLiteral("bundled_high_contrast_black")}));
  EXPECT_EQ(hexOf(parts.theme.background()), QStringLiteral("#0B1426FF"));
  EXPECT_EQ(hexOf(parts.theme.primary()), QStringLiteral("#4A90D9FF"));
  // The colours the theme leaves alone come from the dark fixed set.
  EXPECT_EQ(hexOf(parts.theme.textSecondary()), QStringLiteral("#8696A0FF"));
  EXPECT_EQ(parts.theme.chatBackgroundKind(), 1);
  EXPECT_FALSE(parts.theme.lightTheme());
}

TEST_F(SettingsStart, EveryStoredSettingIsLoaded) {
  // All values go in before start(), because the start is what reads them. Each one is meant to
  // differ from its default, so that a setting left unread shows up as a failure.
  preferences->setString(QStringLiteral("appLanguage"), QStringLiteral("it"));
  // Only six digits are stored here. The missing alpha is read as opaque, which is why the record
  // is expected to give "#E53935FF".
  preferences->setString(QStringLiteral("accentColorHex"), QStringLiteral("#E53935"));
  preferences->setString(QStringLiteral("backgroundColorHex"), QStringLiteral("#F5F5DCFF"));
  preferences->setBool(QStringLiteral("useCustomBackground"), true);
  preferences->setBool(QStringLiteral("isDarkMode"), false);
  preferences->setBool(QStringLiteral("biometricLockEnabled"), true);
  preferences->setBool(QStringLiteral("sendOnEnter"), true);
  preferences->setBool(QStringLiteral("onboarding_completed"), true);
  preferences->setString(QStringLiteral("chatBackgroundUrl"), QStringLiteral("/bilder/bg_1.jpg"));
  // This is above the largest scale allowed: 2.0 is stored, and both the record and the theme's
  // text scale are expected to be 1.5.
  preferences->setDouble(QStringLiteral("fontScale"), 2.0);
  // A value of the wrong kind reads as absent and stops nothing.
  preferences->setString(QStringLiteral("showOnlineStatus"), QStringLiteral("ja"));
  const auto settings = start();
  const diz::app::UserSettings& loaded = settings->settings();
  EXPECT_EQ(loaded.language, diz::ui::AppLanguage::italian);
  // Loading does more than fill the record: it also switches the language the interface is using.
  EXPECT_EQ(diz::ui::currentLanguage(), diz::ui::AppLanguage::italian);
  EXPECT_EQ(hexOf(loaded.accentColor), QStringLiteral("#E53935FF"));
  // The optional is checked with ASSERT because the next line dereferences it, which is undefined
  // for an empty one.
  ASSERT_TRUE(loaded.backgroundColor);
  EXPECT_EQ(hexOf(*loaded.backgroundColor), QStringLiteral("#F5F5DCFF"));
  EXPECT_TRUE(loaded.useCustomBackground);
  EXPECT_FALSE(loaded.isDarkMode);
  EXPECT_TRUE(loaded.biometricLockEnabled);
  EXPECT_TRUE(loaded.sendOnEnter);
  EXPECT_TRUE(settings->onboardingDone());
  EXPECT_EQ(loaded.chatBackgroundUrl, QStringLiteral("/bilder/bg_1.jpg"));
  EXPECT_DOUBLE_EQ(loaded.fontScale, 1.5);
  // The text "ja" under this boolean key was not taken as a value, so the default, true, remains.
  EXPECT_TRUE(loaded.showOnlineStatus);
  // Custom colours: no theme; the light beige background gives the light look with dark texts.
  EXPECT_EQ(hexOf(parts.theme.background()), QStringLiteral("#F5F5DCFF"));
  // With no theme in effect the stored accent colour becomes the primary colour.
  EXPECT_EQ(hexOf(parts.theme.primary()), QStringLiteral("#E53935FF"));
  EXPECT_EQ(hexOf(parts.theme.textPrimary()), QStringLiteral("#1A1A1AFF"));
  EXPECT_TRUE(parts.theme.lightTheme());
  EXPECT_DOUBLE_EQ(parts.theme.textScale(), 1.5);
}

struct LanguageCase {
  const char* stored;
  diz::ui::AppLanguage expected;
};

class SettingsStartLanguages : public SettingsStart, public ::testing::WithParamInterface<LanguageCase> {};

// Codes are matched exactly. "de" and "pt" are known, while the unknown "pl", the empty text and
// the upper-case "DE" all end in English, in the record as well as in the interface.
TEST_P(SettingsStartLanguages, TheStoredCodeElseEnglish) {
  preferences->setString(QStringLiteral("appLanguage"), QString::fromLatin1(GetParam().stored));
  EXPECT_EQ(start()->settings().language, GetParam().expected);
  EXPECT_EQ(diz::ui::currentLanguage(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, SettingsStartLanguages,
                         ::testing::Values(LanguageCase{"de", diz::ui::AppLanguage::german},
                                           LanguageCase{"pt", diz::ui::AppLanguage::portuguese},
                                           LanguageCase{"pl", diz::ui::AppLanguage::english},
                                           LanguageCase{"", diz::ui::AppLanguage::english},
                                           LanguageCase{"DE", diz::ui::AppLanguage::english}));

class SettingsStartThemes : public SettingsStart, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsStartThemes, TheChosenThemeDrawsTheApp) {
  preferences->setString(QStringLiteral("activeThemeId"), QString::fromLatin1(GetParam()));
  // The stamp is stored beside the id, and the start has to hand both to the theme store; 1234
  // must come back unchanged from chosenStamp().
  preferences->setInt(QStringLiteral("activeThemeStand"), 1234);
  const auto settings = start();
  EXPECT_EQ(settings->settings().activeThemeId, QString::fromLatin1(GetParam()));
  EXPECT_EQ(parts.themeStore.chosenId(), QString::fromLatin1(GetParam()));
  EXPECT_EQ(parts.themeStore.chosenStamp(), 1234);
  const diz::settings::AppTheme* theme = parts.themeStore.theme(QString::fromLatin1(GetParam()));
  // Guards the dereferences below: the id must belong to a theme the start has registered.
  ASSERT_NE(theme, nullptr);
  // A theme may leave colours out. The expected value is then the one from the fixed set, so the
  // same test serves complete and partial themes.
  const QString background = theme->colour("background").value_or(QStringLiteral("#0F1621FF"));
  EXPECT_EQ(hexOf(parts.theme.background()), background);
  EXPECT_EQ(parts.theme.lightTheme(), !theme->isDark);
  EXPECT_EQ(hexOf(parts.theme.ownMessage()), theme->colour("own_message_color").value_or(QStringLiteral("#3380B2FF")));
  // Both the radius block and the bubble radius in it are optional, and 18 is expected when either
  // is absent.
  const double bubble = theme->radiusOverrides && theme->radiusOverrides->bubble ? *theme->radiusOverrides->bubble : 18;
  EXPECT_DOUBLE_EQ(parts.theme.bubbleRadius(), bubble);
  // Optional styles are compared only for themes that have them. A built-in theme with an input
  // bar style needs both its background colour and its radius set for these two comparisons.
  if (theme->inputBarStyle) {
    EXPECT_EQ(hexOf(parts.theme.composerBar()), *theme->inputBarStyle->bgColor);
    EXPECT_DOUBLE_EQ(parts.theme.composerFieldRadius(), *theme->inputBarStyle->radius);
  }
  if (theme->bubbleStyle) {
    EXPECT_EQ(parts.theme.bubbleStyle().value(QStringLiteral("r_bo")).toDouble(), *theme->bubbleStyle->radiusTail);
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, SettingsStartThemes,
                         ::testing::Values("bundled_dark_default", "bundled_midnight_blue", "bundled_warm_sunset",
                                           "bundled_glossy_white", "bundled_high_contrast_black"));

TEST_F(SettingsStart, AChoiceFromTheAccountBeforeTheLoadIsAppliedWithIt) {
  // The themes are registered ahead of the start so that the account's choice names a theme the
  // store already knows when it arrives.
  diz::settings::registerBuiltinThemes(parts.themeStore);
  parts.themeStore.applyRemoteChoice(diz::Json::parse(R"({"theme_id":"bundled_warm_sunset","ts":77})"));
  const auto settings = start();
  // The choice may still be on its way into the record when start() returns, hence the wait before
  // comparing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return settings->settings().activeThemeId.has_value(); }, 5000));
  EXPECT_EQ(settings->settings().activeThemeId, QStringLiteral("bundled_warm_sunset"));
  EXPECT_EQ(preferences->getString(QStringLiteral("activeThemeId")), QStringLiteral("bundled_warm_sunset"));
  // The "ts" of the account data becomes the stored stamp as it is: 77 goes in and 77 is stored.
  EXPECT_EQ(preferences->getInt(QStringLiteral("activeThemeStand")), 77);
  settle();
  EXPECT_EQ(hexOf(parts.theme.background()), QStringLiteral("#1A1210FF"));
}

// A theme of the server's list chosen before: the start draws with it once the manifest that
// names it is in, as it comes after each start.
TEST_F(SettingsStart, AServerThemeChosenBeforeIsDrawnOnceItsManifestIsIn) {
  // No built-in theme has this id. The start has to keep the choice all the same instead of
  // dropping it as unknown.
  preferences->setString(QStringLiteral("activeThemeId"), QStringLiteral("verein_gruen"));
  preferences->setInt(QStringLiteral("activeThemeStand"), 99);
  const auto settings = start();
  settle();
  EXPECT_EQ(settings->settings().activeThemeId, QStringLiteral("verein_gruen"));
  EXPECT_NE(hexOf(parts.theme.background()), QStringLiteral("#102A12FF"));
  // Registering a theme under the chosen id is enough to redraw the app; the test makes no second
  // choice.
  parts.themeStore.registerTheme(diz::settings::AppTheme::fromJson(diz::Json::parse(
      R"({"id":"verein_gruen","name":"Verein","is_dark":true,"background":"#102A12FF","primary":"#2E7D32FF"})")));
  settle();
  EXPECT_EQ(hexOf(parts.theme.background()), QStringLiteral("#102A12FF"));
  EXPECT_EQ(hexOf(parts.theme.primary()), QStringLiteral("#2E7D32FF"));
  EXPECT_FALSE(parts.theme.lightTheme());
}

TEST_F(SettingsStart, ChoosingAThemeStoresItAndBlendsTheLookOver) {
  // The start comes before the spies, so signals from building the first look are not counted.
  const auto settings = start();
  QSignalSpy colours(&parts.theme, &diz::shared::Theme::coloursChanged);
  QSignalSpy all(&parts.theme, &diz::shared::Theme::changed);
  diz::testing::runTask(parts.themeStore.select(QStringLiteral("bundled_glossy_white")));
  EXPECT_EQ(preferences->getString(QStringLiteral("activeThemeId")), QStringLiteral("bundled_glossy_white"));
  // The stamp is set while choosing and has no fixed value, so the stored one is compared with the
  // theme store's own.
  EXPECT_EQ(preferences->getInt(QStringLiteral("activeThemeStand")), parts.themeStore.chosenStamp());
  // This has to be checked before settle(), which waits until the blend is over.
  EXPECT_TRUE(parts.theme.isChanging());
  settle();
  EXPECT_EQ(hexOf(parts.theme.background()), QStringLiteral("#F2F5FAFF"));
  EXPECT_TRUE(parts.theme.lightTheme());
  EXPECT_DOUBLE_EQ(parts.theme.bubbleRadius(), 18);
  // The sizes are told twice (start and end of the blend), the colours on every step.
  EXPECT_EQ(all.count(), 2);
  EXPECT_GT(colours.count(), all.count());
  // "Kein Design": the stored id goes.
  diz::testing::runTask(parts.themeStore.select(std::nullopt));
  // Choosing no theme removes the key altogether; an empty text left under it would fail here.
  EXPECT_FALSE(preferences->contains(QStringLiteral("activeThemeId")));
  EXPECT_FALSE(settings->settings().activeThemeId);
}

// One case serves both setter tests: `set` returns the controller's task, `recordChanged` looks at
// the record in memory, and `stored` looks at the preferences. `name` only labels a failure.
struct SetterCase {
  const char* name;
  std::function<QCoro::Task<void>(AppSettingsController&)> set;
  std::function<bool(const diz::app::UserSettings&)> recordChanged;
  std::function<bool(const PreferencesStore&)> stored;
};

class SettingsStartSetters : public SettingsStart, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SettingsStartSetters, WriteThenReplaceTheRecordThenTell) {
  const auto settings = start();
  QSignalSpy told(settings.get(), &AppSettingsController::changed);
  diz::testing::runTask(GetParam().set(*settings));
  EXPECT_TRUE(GetParam().recordChanged(settings->settings())) << GetParam().name;
  EXPECT_TRUE(GetParam().stored(*preferences)) << GetParam().name;
  // Exactly one signal per setter, even where a setter writes two keys, as the background colour
  // does.
  EXPECT_EQ(told.count(), 1) << GetParam().name;
}

TEST_P(SettingsStartSetters, AFailedWriteKeepsTheRecord) {
  const auto settings = start();
  // This has to be a copy. A reference into the controller would follow a change of the record and
  // make the comparison below meaningless.
  const diz::app::UserSettings before = settings->settings();
  QSignalSpy told(settings.get(), &AppSettingsController::changed);
  breakPreferences();
  // The failed write has to reach the caller as an exception through the task. Record and signal
  // come after the write, so neither may show a trace of it.
  EXPECT_THROW(diz::testing::runTask(GetParam().set(*settings)), diz::DizError) << GetParam().name;
  EXPECT_EQ(settings->settings(), before) << GetParam().name;
  EXPECT_EQ(told.count(), 0) << GetParam().name;
}

// The font scale case tests the lower limit: 0.5 is passed in, and 0.8 is expected in the record
// and in the store, so the value is limited before it is written.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsStartSetters,
    ::testing::Values(
        SetterCase{"accent", [](AppSettingsController& c) { return c.setAccentColor(QColor(0x2C, 0x6B, 0xED)); },
                   [](const auto& s) { return hexOf(s.accentColor) == QStringLiteral("#2C6BEDFF"); },
                   [](const PreferencesStore& p) {
                     return p.getString(QStringLiteral("accentColorHex")) == QStringLiteral("#2C6BEDFF");
                   }},
        SetterCase{"background", [](AppSettingsController& c) { return c.setBackgroundColor(QColor(Qt::black)); },
                   [](const auto& s) { return s.useCustomBackground && s.backgroundColor == QColor(Qt::black); },
                   [](const PreferencesStore& p) {
                     // A colour and its switch are stored under separate keys, and both must be
                     // written for the background to count as custom.
                     return p.getString(QStringLiteral("backgroundColorHex")) == QStringLiteral("#000000FF") &&
                            p.getBool(QStringLiteral("useCustomBackground")) == true;
                   }},
        SetterCase{"background off", [](AppSettingsController& c) { return c.setBackgroundColor(std::nullopt); },
                   [](const auto& s) { return !s.useCustomBackground && !s.backgroundColor; },
                   [](const PreferencesStore& p) {
                     // Switching off removes the colour's key but still writes the switch as
                     // false.
                     return !p.contains(QStringLiteral("backgroundColorHex")) &&
                            p.getBool(QStringLiteral("useCustomBackground")) == false;
                   }},
        SetterCase{"language", [](AppSettingsController& c) { return c.setLanguage(diz::ui::AppLanguage::dutch); },
                   [](const auto& s) {
                     return s.language == diz::ui::AppLanguage::dutch &&
                            diz::ui::currentLanguage() == diz::ui::AppLanguage::dutch;
                   },
                   [](const PreferencesStore& p) {
                     return p.getString(QStringLiteral("appLanguage")) == QStringLiteral("nl");
                   }},
        SetterCase{"font scale", [](AppSettingsController& c) { return c.setFontScale(0.5); },
                   [](const auto& s) { return s.fontScale == 0.8; },
                   [](const PreferencesStore& p) { return p.getDouble(QStringLiteral("fontScale")) == 0.8; }},
        SetterCase{"dark mode", [](AppSettingsController& c) { return c.setDarkMode(false); },
                   [](const auto& s) { return !s.isDarkMode; },
                   [](const PreferencesStore& p) { return p.getBool(QStringLiteral("isDarkMode")) == false; }},
        SetterCase{"send on enter", [](AppSettingsController& c) { return c.setSendOnEnter(true); },
                   [](const auto& s) { return s.sendOnEnter; },
                   [](const PreferencesStore& p) { return p.getBool(QStringLiteral("sendOnEnter")) == true; }},
        SetterCase{"app lock", [](AppSettingsController& c) { return c.setBiometricLock(true); },
                   [](const auto& s) { return s.biometricLockEnabled; },
                   [](const PreferencesStore& p) { return p.getBool(QStringLiteral("biometricLockEnabled")) == true; }},
        SetterCase{"chat background",
                   [](AppSettingsController& c) { return c.setChatBackground(QStringLiteral("/b/bg_2.png")); },
                   [](const auto& s) { return s.chatBackgroundUrl == QStringLiteral("/b/bg_2.png"); },
                   [](const PreferencesStore& p) {
                     return p.getString(QStringLiteral("chatBackgroundUrl")) == QStringLiteral("/b/bg_2.png");
                   }}));

TEST_F(SettingsStart, TheFontScaleScalesEveryTypeSize) {
  const auto settings = start();
  // Taken at the default scale of 1 as the base. 1.7 is then limited to 1.5, so the size has to be
  // one and a half times this one.
  const qreal body = parts.theme.textBody();
  diz::testing::runTask(settings->setFontScale(1.7));
  EXPECT_DOUBLE_EQ(parts.theme.textScale(), 1.5);
  EXPECT_DOUBLE_EQ(parts.theme.textBody(), body * 1.5);
}

// Beside the record, "Einstellungen" reads the collapsed section blocks and the dropped contact
// requests for the account that starts first; an unreadable dropped set is logged, an empty text
// is an empty set without a line.
struct DroppedCase {
  const char* stored;
  // No value means the stored text could not be read; an empty list means it was read and holds
  // nothing.
  std::optional<QStringList> dismissed;
  int logLines;
};

class SettingsStartDropped : public SettingsStart, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(SettingsStartDropped, TheStepReadsTheCollapsedSectionsAndTheDroppedRequests) {
  const DroppedCase& c = GetParam();
  // Stored as b2, b1 and expected back as b1, b2: the collapsed sections are handed out in sorted
  // order.
  preferences->setStringList(QStringLiteral("bereiche_eingeklappt"), {QStringLiteral("b2"), QStringLiteral("b1")});
  diz::testing::runTask(
      options.stores.secureStore->write(QStringLiteral("anfragen_verworfen"), QString::fromUtf8(c.stored)));
  // The capture has to exist before start(), since the line about an unreadable set is written
  // during the start.
  const diz::testing::LogCapture log;
  const auto settings = start();
  ASSERT_TRUE(settings && settings->isLoaded());
  // The start leaves these values in a holder reached through `options`. The exchange takes them
  // out and empties the holder in one step.
  const std::optional<diz::app::SettingsAtStart> loaded = std::exchange(*options.settingsAtStart, std::nullopt);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->collapsedSections, (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
  EXPECT_EQ(loaded->dismissedRequests, c.dismissed);
  EXPECT_TRUE(loaded->onlyFromContacts) << "no account known yet: the default";
  EXPECT_EQ(log.linesStartingWith(QStringLiteral("[Anfragen] Verworfene nicht lesbar: ")).size(), c.logLines);
  EXPECT_FALSE(std::exchange(*options.settingsAtStart, std::nullopt)) << "handed out once";
}

// The first case stores three entries with "!a:hs" twice and expects two. The empty text gives an
// empty list and no log line; the broken JSON gives no list and one line.
INSTANTIATE_TEST_SUITE_P(Stored, SettingsStartDropped,
                         ::testing::Values(DroppedCase{R"(["!a:hs","!b:hs","!a:hs"])",
                                                       QStringList{QStringLiteral("!a:hs"), QStringLiteral("!b:hs")},
                                                       0},
                                           DroppedCase{"", QStringList{}, 0}, DroppedCase{"{kaputt", std::nullopt, 1}));

TEST_F(SettingsStart, PerAccountSwitchesAreTheAccountsOnceItIsKnown) {
  const auto settings = start();
  // No account known: the record changes, nothing is stored under a plain key.
  diz::testing::runTask(settings->setSendReadReceipts(false));
  EXPECT_FALSE(settings->settings().sendReadReceipts);
  EXPECT_FALSE(preferences->contains(QStringLiteral("sendReadReceipts")));

  // A value under the plain key, without an account id. The reload below is expected to take it
  // over for the account.
  preferences->setBool(QStringLiteral("showOnlineStatus"), false);
  // One switch of the wrong kind reads as its default; the others still apply.
  preferences->setString(QStringLiteral("keyboardIncognito_@anna:hs"), QStringLiteral("ja"));
  // From here on an account is known, and its switches are stored under the name, an underscore
  // and the user id, as in "showOnlineStatus_@anna:hs".
  diz::backend::DizBackend::instance().graph().mirrorService().setSession(
      QStringLiteral("@anna:hs"), QStringLiteral("GERAET"), QStringLiteral("zugang"));
  diz::testing::runTask(settings->reloadPrivacySwitches());
  EXPECT_FALSE(settings->settings().showOnlineStatus);
  EXPECT_EQ(preferences->getBool(QStringLiteral("showOnlineStatus_@anna:hs")), false) << "copied to the account";
  // The earlier false lived only in the record, as no key was written for it, so reading again
  // brings back true.
  EXPECT_TRUE(settings->settings().sendReadReceipts) << "read again: the default";
  EXPECT_FALSE(settings->settings().keyboardIncognito);

  diz::testing::runTask(settings->setBlockScreenshots(true));
  EXPECT_EQ(preferences->getBool(QStringLiteral("blockScreenshots_@anna:hs")), true);
  EXPECT_FALSE(preferences->contains(QStringLiteral("blockScreenshots")));
  EXPECT_TRUE(settings->settings().blockScreenshots);
}

TEST_F(SettingsStart, ThePrivacyScreenFollowsTheSettingsTheStartMade) {
  const auto settings = start();
  // Declared before `screen`, so at the end of the test the screen is destroyed first and the
  // uninstall follows.
  const auto uninstall = qScopeGuard([] { diz::settings::PrivacySettingsController::uninstall(); });
  // The screen is not given the settings; it has to find the controller that the start made.
  diz::settings::PrivacySettingsController screen;
  EXPECT_TRUE(screen.switches().showOnlineStatus);
  QSignalSpy changed(&screen, &diz::settings::PrivacySettingsController::changed);
  diz::testing::runTask(settings->setKeyboardIncognito(true));
  EXPECT_FALSE(changed.isEmpty()) << "redrawn on the settings' change";
  EXPECT_TRUE(screen.switches().keyboardIncognito);

  // Its switch goes through the start's controller.
  QSignalSpy finished(&screen, &diz::settings::PrivacySettingsController::finished);
  screen.toggle(QStringLiteral("sendReadReceipts"), false);
  // toggle() does not hand back a task to run, so the test waits for the signal before it looks at
  // the two records.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
  EXPECT_FALSE(settings->settings().sendReadReceipts);
  EXPECT_FALSE(screen.switches().sendReadReceipts);
}

}  // namespace

namespace {

// The sticker manifest is asked of the configured home server's host (the local servers' on a
// local run), the variable's or the stored one, never of a built-in outside host.
TEST_F(SettingsStart, TheStickerManifestFollowsTheConfiguredHomeServer) {
  // Captures by reference, so each call sees the options, preferences and environment as they are
  // at that moment. The service is taken out again after reading, which leaves nothing installed
  // for the next call or test.
  const auto manifestHost = [&] {
    diz::app::installFileStores(options);
    const QUrl url = diz::chat::StickerService::installed()->manifestUrl();
    diz::chat::StickerService::install(nullptr);
    return url;
  };
  const QString path = diz::chat::StickerService::kManifestPath;
  options.documentsFolder = data.filePath(QStringLiteral("Dokumente"));
  preferences->setString(QStringLiteral("diz_homeserver"), QStringLiteral("https://stored.example.org"));
  EXPECT_EQ(manifestHost(), QUrl(QStringLiteral("https://stored.example.org") + path));
  // The variable wins over the stored server, and its trailing slash must not be doubled in front
  // of the path.
  qputenv("VYNORA_HOMESERVER", "https://127.0.0.1:8448/");
  // Unsets the variable however the test ends, since it would otherwise apply to later tests in
  // the same process.
  const auto unset = qScopeGuard([] { qunsetenv("VYNORA_HOMESERVER"); });
  EXPECT_EQ(manifestHost(), QUrl(QStringLiteral("https://127.0.0.1:8448") + path));
  // A server set in the options wins over both; the variable and the stored value are still in
  // place here.
  options.homeServer = QStringLiteral("https://composed.example.org");
  EXPECT_EQ(manifestHost(), QUrl(QStringLiteral("https://composed.example.org") + path));
}

}  // namespace
