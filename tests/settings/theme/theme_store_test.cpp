// The theme store without an account: the registry, the theme in effect, the remote-choice rule
// as far as it changes this device (the write-back is the sync test's), the pending choice.

#include "settings/theme/theme_store.h"
#include "backend/base/json.h"
#include "base/diz_error.h"
#include "run_task.h"
#include "settings/theme/builtin_themes.h"
#include "test_text.h"

#include <gtest/gtest.h>

namespace diz::settings {
namespace {

// One call of the change handler. The defaulted comparison covers id and stamp, so a whole list of
// calls can be compared at once.
struct Told {
  std::optional<QString> id;
  qint64 stamp = 0;
  bool operator==(const Told&) const = default;
};

class ThemeStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const AppTheme& theme : builtinThemes()) store.registerTheme(theme);
    // No account here: every write of the choice fails and is only logged.
    store.setAccountDataAccess(
        []() -> std::shared_ptr<backend::AccountDataStore> { throw StateError(s("kein Konto")); });
  }
  // Not part of SetUp, because some tests need choices to arrive while no handler is set.
  void installHandler() {
    // The parameters are taken by value, so they live in the coroutine's own frame. The call is
    // recorded before co_return and without waiting for anything, so it is in the list as soon as
    // the handler has run.
    store.setChangeHandler([this](std::optional<QString> id, qint64 stamp) -> QCoro::Task<void> {
      told.append(Told{std::move(id), stamp});
      co_return;
    });
  }

  ThemeStore store;
  QList<Told> told;
};

TEST_F(ThemeStoreTest, KeepsTheOrderOfFirstRegistrationAndReplacesInPlace) {
  // The replacement does not say is_bundled and so reads as not bundled, yet it is still found as
  // the light default below: that lookup does not depend on the flag.
  AppTheme replacement = AppTheme::fromJson(Json::parse(R"({"id":"bundled_glossy_white","is_dark":false})"));
  store.registerTheme(replacement);
  store.registerTheme(AppTheme::fromJson(Json::parse(R"({"id":"server_theme"})")));
  QStringList ids;
  for (const AppTheme& theme : store.allThemes()) ids << theme.id;
  EXPECT_EQ(ids, (QStringList{s("bundled_dark_default"), s("bundled_midnight_blue"), s("bundled_warm_sunset"),
                              s("bundled_glossy_white"), s("bundled_high_contrast_black"), s("server_theme")}));
  ASSERT_TRUE(store.defaultBundledTheme(false, false));
  EXPECT_EQ(*store.defaultBundledTheme(false, false), replacement);
}

// An empty optional stands for no choice in chosen and for no theme in effect in expected.
struct InEffectCase {
  std::optional<const char*> chosen;
  bool dark;
  QRgb accent;
  bool customBackground;
  std::optional<const char*> expected;
};

class ThemeStoreInEffect : public ThemeStoreTest, public ::testing::WithParamInterface<InEffectCase> {};

TEST_P(ThemeStoreInEffect, FollowsTheChoiceElseTheDefaultUnlessColoursAreCustom) {
  const InEffectCase& c = GetParam();
  const std::optional<QString> chosen = c.chosen ? std::optional<QString>(s(*c.chosen)) : std::nullopt;
  // The result points to a registered theme, or is null when none applies, which is what
  // applyTheme takes as leaving the derived palette alone.
  const AppTheme* theme =
      themeInEffect(store, chosen, c.dark, customColoursInUse(QColor::fromRgba(c.accent), c.customBackground));
  if (!c.expected) {
    EXPECT_EQ(theme, nullptr);
  } else {
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->id, s(*c.expected));
  }
}

// A registered choice wins even over custom colours, as with bundled_warm_sunset. Without a
// choice, a custom accent or a custom background rules out the default theme, and otherwise the
// dark flag picks it. A chosen id that is not registered gives no theme at all and does not fall
// back to the default, even with the default accent.
INSTANTIATE_TEST_SUITE_P(Settings, ThemeStoreInEffect,
                         ::testing::Values(InEffectCase{std::nullopt, true, 0xFF3380B2, false, "bundled_midnight_blue"},
                                           InEffectCase{std::nullopt, false, 0xFF3380B2, false, "bundled_glossy_white"},
                                           InEffectCase{std::nullopt, true, 0xFFE53935, false, std::nullopt},
                                           InEffectCase{std::nullopt, true, 0xFFE53935, true, std::nullopt},
                                           InEffectCase{std::nullopt, true, 0xFF3380B2, true, std::nullopt},
                                           // The default accent at another alpha is a custom one.
                                           InEffectCase{std::nullopt, true, 0x803380B2, false, std::nullopt},
                                           InEffectCase{"bundled_warm_sunset", false, 0xFFE53935, true,
                                                        "bundled_warm_sunset"},
                                           InEffectCase{"server_only", true, 0xFF3380B2, false, std::nullopt}));

struct RemoteCase {
  const char* name;
  std::optional<const char*> chosen;
  qint64 chosenStamp;
  const char* content;
  std::optional<const char*> expectedId;
  qint64 expectedStamp;
  // False also covers the cases where only the stamp changes: the handler hears of a new theme,
  // not of a new stamp.
  bool handlerTold;
};

class ThemeStoreRemoteChoice : public ThemeStoreTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(ThemeStoreRemoteChoice, AppliesTheNewerKnownChoiceOnly) {
  const RemoteCase& c = GetParam();
  const auto optional = [](std::optional<const char*> text) {
    return text ? std::optional<QString>(s(*text)) : std::nullopt;
  };
  // Set before the handler is installed, so that this starting state cannot end up among the
  // recorded calls.
  store.setActive(optional(c.chosen), c.chosenStamp);
  installHandler();
  store.applyRemoteChoice(Json::parse(c.content));
  // Lets work queued in the event loop run first; a handler call that was only posted would
  // otherwise be missed, and the check for no calls would prove nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(store.chosenId(), optional(c.expectedId)) << c.name;
  EXPECT_EQ(store.chosenStamp(), c.expectedStamp) << c.name;
  if (c.handlerTold) {
    // Compares the whole list, so a second call for the same change fails too.
    EXPECT_EQ(told, (QList<Told>{Told{optional(c.expectedId), c.expectedStamp}})) << c.name;
  } else {
    EXPECT_TRUE(told.isEmpty()) << c.name;
  }
}

// A different choice wins if its stamp is at least as large as the local one: 10 against 10 is
// enough, 5 against 10 is not. With the same id, no theme on both sides included, the stamp only
// ever rises, from 10 to 40 for example, and the handler stays quiet. An unknown id changes
// nothing, not even the stamp, however new it is. A missing stamp counts as 0, which still wins
// against a local 0.
INSTANTIATE_TEST_SUITE_P(
    Contents, ThemeStoreRemoteChoice,
    ::testing::Values(RemoteCase{"newer", "bundled_warm_sunset", 10, R"({"theme_id":"bundled_midnight_blue","ts":20})",
                                 "bundled_midnight_blue", 20, true},
                      RemoteCase{"equal stamps: the remote wins", "bundled_warm_sunset", 10,
                                 R"({"theme_id":"bundled_midnight_blue","ts":10})", "bundled_midnight_blue", 10, true},
                      RemoteCase{"older: kept here", "bundled_warm_sunset", 10,
                                 R"({"theme_id":"bundled_midnight_blue","ts":5})", "bundled_warm_sunset", 10, false},
                      RemoteCase{"same id, larger stamp: raised only", "bundled_warm_sunset", 10,
                                 R"({"theme_id":"bundled_warm_sunset","ts":30})", "bundled_warm_sunset", 30, false},
                      RemoteCase{"same id, smaller stamp: nothing", "bundled_warm_sunset", 10,
                                 R"({"theme_id":"bundled_warm_sunset","ts":3})", "bundled_warm_sunset", 10, false},
                      RemoteCase{"no theme, newer", "bundled_warm_sunset", 10, R"({"ts":11})", std::nullopt, 11, true},
                      RemoteCase{"both none", std::nullopt, 10, R"({"ts":40})", std::nullopt, 40, false},
                      RemoteCase{"unknown theme ignored", "bundled_warm_sunset", 10,
                                 R"({"theme_id":"elsewhere","ts":99})", "bundled_warm_sunset", 10, false},
                      RemoteCase{"stamp cut to an integer", std::nullopt, 0,
                                 R"({"theme_id":"bundled_glossy_white","ts":12.9})", "bundled_glossy_white", 12, true},
                      RemoteCase{"stamp missing counts 0", std::nullopt, 0, R"({"theme_id":"bundled_glossy_white"})",
                                 "bundled_glossy_white", 0, true},
                      RemoteCase{"a theme id that is no text is none", "bundled_warm_sunset", 1,
                                 R"({"theme_id":5,"ts":2})", std::nullopt, 2, true}));

// Only the latest choice is kept while no handler is set: the one with stamp 7 replaces the one
// with stamp 5, which is never reported. Handing it over uses it up, so installing a handler again
// brings no second call.
TEST_F(ThemeStoreTest, AChoiceBeforeTheHandlerIsKeptAndHandedOverOnce) {
  store.applyRemoteChoice(Json::parse(R"({"theme_id":"bundled_midnight_blue","ts":5})"));
  store.applyRemoteChoice(Json::parse(R"({"theme_id":"bundled_warm_sunset","ts":7})"));
  installHandler();
  QCoreApplication::processEvents();
  EXPECT_EQ(told, (QList<Told>{Told{s("bundled_warm_sunset"), 7}}));
  installHandler();
  EXPECT_EQ(told.size(), 1);
}

TEST_F(ThemeStoreTest, SelectingTakesEffectAtOnceAndAnUnknownIdDoesNothing) {
  installHandler();
  // The unknown id is turned down before anything is stored or reported, and without an exception.
  testing::runTask(store.select(s("not_registered")));
  EXPECT_FALSE(store.chosenId());
  EXPECT_TRUE(told.isEmpty());
  // Taken before the selection as a lower bound. The stamp is in milliseconds and may fall into
  // the same one, hence the comparison that allows equality.
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  // The write fails without an account; the choice stays.
  testing::runTask(store.select(s("bundled_high_contrast_black")));
  EXPECT_EQ(store.chosenId(), s("bundled_high_contrast_black"));
  EXPECT_GE(store.chosenStamp(), before);
  ASSERT_EQ(told.size(), 1);
  // The handler gets the very stamp the store keeps, so both sides can later compare a remote
  // choice with the same number.
  EXPECT_EQ(told.first().stamp, store.chosenStamp());
  // Choosing no theme is a choice as well: it clears the id and is reported to the handler, unlike
  // the unknown id above.
  testing::runTask(store.select(std::nullopt));
  EXPECT_FALSE(store.chosenId());
  EXPECT_EQ(told.size(), 2);
}

// start() passes the error from the account access on to its caller, whereas select() meets the
// same error and only logs it, because there the choice already holds on this device.
TEST_F(ThemeStoreTest, StartingWithoutAnAccountFailsWithItsStateError) {
  EXPECT_THROW(testing::runTask(store.start()), StateError);
}

}  // namespace
}  // namespace diz::settings
