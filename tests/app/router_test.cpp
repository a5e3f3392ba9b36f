// The redirect rules as a table, the route patterns and the table's order, what each route hands
// its screen, and the router's stack over navigations and session notices.

#include "app/router/router.h"
#include "app/router/app_router.h"
#include "app/router/external_links.h"
#include "app/router/route_pattern.h"
#include "app/router/route_redirect.h"
#include "app/router/route_table.h"
#include "app/start/app_settings_controller.h"
#include "app/start/session_controller.h"
#include "app/startup_result.h"
#include "backend/base/backend_enums.h"
#include "backend/storage/preferences_store.h"
#include "language_scope.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace diz::app;
using namespace diz::ui;
using diz::testing::LanguageScope;

namespace {

// --- the redirect rules -------------------------------------------------------------------

struct RedirectCase {
  // Failure messages and the generated test name both use this text. Characters other than letters
  // and digits turn into underscores there, so two rows whose names differ in punctuation alone
  // would give the same test name, which GoogleTest rejects.
  const char* name;
  const char* target;
  bool signedIn;
  bool deviceLimit;
  bool onboarded;
  bool appLink;
  // An empty optional means the navigation stays where it asked to go. A value is the target of
  // the first redirect step, not the place where a chain of redirects ends.
  std::optional<const char*> expected;
  // The two defaulted fields come last so that most rows can stop at the expected target. A row
  // that sets the held sign-up has to spell out `queued` first, as in `stays, false, true`.
  bool queued = false;
  bool signUpHeld = false;
};

// The fixture holds no state: the rules are a plain function of their inputs, so these cases run
// without a router, a route table or a session.
class RedirectRules : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectRules, AnswerTheFirstRuleThatApplies) {
  const RedirectCase& c = GetParam();
  RedirectInputs inputs;
  inputs.target = QUrl(QString::fromUtf8(c.target));
  inputs.location = canonicalPath(inputs.target.path(QUrl::FullyEncoded));
  inputs.signedIn = c.signedIn;
  inputs.deviceLimitReached = c.deviceLimit;
  inputs.onboardingDone = c.onboarded;
  inputs.appLink = c.appLink;
  inputs.signUpHeld = c.signUpHeld;
  // One call answers one step. A signed-in user who has not finished the slides gets "/" for
  // "/login" here; going on from "/" to "/onboarding" takes a second call, which is the router's
  // work.
  const RedirectDecision decision = routeRedirect(inputs);
  if (c.expected) {
    // This has to be an ASSERT, because the next line dereferences the optional and that is
    // undefined when it is empty.
    ASSERT_TRUE(decision.redirectTo.has_value()) << c.name;
    EXPECT_EQ(*decision.redirectTo, QString::fromUtf8(*c.expected)) << c.name;
  } else {
    // The message dereferences the optional, which is fine because GoogleTest evaluates the
    // streamed part only on failure, and failure here means that a value is present.
    EXPECT_FALSE(decision.redirectTo.has_value()) << c.name << " went to " << decision.redirectTo->toStdString();
  }
  // Checked for the plain routes too, where the default of false demands that an ordinary
  // navigation queues nothing.
  EXPECT_EQ(decision.queueAppLink, c.queued) << c.name;
}

// Converts to an empty `expected`, so a row reads as its outcome: the route stays.
constexpr std::nullopt_t stays = std::nullopt;

// The four flags of a row are, in order: signed in, device limit reached, onboarded, app link. So
// "limit, home" with true, true, true, false is a signed-in, onboarded user over the limit who
// opens "/" and is sent to "/login".
INSTANTIATE_TEST_SUITE_P(
    Table, RedirectRules,
    ::testing::Values(
        // Signed out: only the sign-in routes are open.
        RedirectCase{"signed out, chat", "/chat/!r:x", false, false, false, false, "/login"},
        RedirectCase{"signed out, home", "/", false, false, true, false, "/login"},
        RedirectCase{"signed out, login", "/login", false, false, false, false, stays},
        RedirectCase{"signed out, register", "/register", false, false, false, false, stays},
        RedirectCase{"signed out, recover", "/recover", false, false, false, false, stays},
        RedirectCase{"signed out, onboarding", "/onboarding", false, false, false, false, "/login"},
        RedirectCase{"signed out, devices", "/security/devices", false, false, false, false, "/login"},
        // The device limit counts only for a signed-in user.
        RedirectCase{"signed out with limit, devices", "/security/devices", false, true, true, false, "/login"},
        RedirectCase{"signed out with limit, register", "/register", false, true, true, false, stays},
        // Signed in and onboarded.
        RedirectCase{"signed in, login", "/login", true, false, true, false, "/"},
        RedirectCase{"signed in, register", "/register", true, false, true, false, "/"},
        RedirectCase{"signed in, recover", "/recover", true, false, true, false, "/"},
        RedirectCase{"signed in, chat", "/chat/!r:x", true, false, true, false, stays},
        RedirectCase{"signed in, home", "/", true, false, true, false, stays},
        RedirectCase{"signed in, onboarding again", "/onboarding", true, false, true, false, stays},
        RedirectCase{"signed in, encoded login", "/log%69n", true, false, true, false, "/"},
        // A sign-up's recovery code keeps "/register" after the sign-in, and only that route.
        RedirectCase{"signed in, sign-up held, register", "/register", true, false, true, false, stays, false, true},
        RedirectCase{"signed in, sign-up held, login", "/login", true, false, true, false, stays, false, true},
        RedirectCase{"signed in, sign-up held, recover", "/recover", true, false, true, false, "/", false, true},
        RedirectCase{"signed in, sign-up held, home", "/", true, false, true, false, stays, false, true},
        RedirectCase{"signed out, sign-up held, chat", "/chat/!r:x", false, false, true, false, "/login", false, true},
        // The device limit holds the installation on the sign-in and devices routes.
        RedirectCase{"limit, home", "/", true, true, true, false, "/login"},
        RedirectCase{"limit, chat", "/chat/!r:x", true, true, true, false, "/login"},
        RedirectCase{"limit, login", "/login", true, true, true, false, stays},
        RedirectCase{"limit, register", "/register", true, true, true, false, stays},
        RedirectCase{"limit, recover", "/recover", true, true, true, false, stays},
        RedirectCase{"limit, devices", "/security/devices", true, true, true, false, stays},
        RedirectCase{"limit, onboarding", "/onboarding", true, true, false, false, "/login"},
        RedirectCase{"limit before onboarding, devices", "/security/devices", true, true, false, false, stays},
        // Not onboarded: the welcome slides first.
        RedirectCase{"not onboarded, home", "/", true, false, false, false, "/onboarding"},
        RedirectCase{"not onboarded, chat", "/chat/!r:x", true, false, false, false, "/onboarding"},
        RedirectCase{"not onboarded, devices", "/security/devices", true, false, false, false, "/onboarding"},
        RedirectCase{"not onboarded, onboarding", "/onboarding", true, false, false, false, stays},
        RedirectCase{"not onboarded, login", "/login", true, false, false, false, "/"},
        // App links are queued and lead home, whoever is signed in.
        RedirectCase{"app link signed out", "diz://user/@a:x", false, false, false, true, "/", true},
        RedirectCase{"app link signed in", "https://vynora.example/invite/abc", true, false, true, true, "/", true},
        RedirectCase{"app link under the limit", "diz://space/!s:x", true, true, true, true, "/", true},
        // Other schemes end at home; web addresses are judged by their path.
        RedirectCase{"mailto", "mailto:someone@example.org", true, false, true, false, "/"},
        RedirectCase{"mailto signed out", "mailto:someone@example.org", false, false, false, false, "/"},
        RedirectCase{"unknown app scheme", "diz://elsewhere", true, false, true, false, "/"},
        RedirectCase{"javascript", "javascript:alert(1)", true, false, true, false, "/"},
        RedirectCase{"file", "file:///etc/passwd", true, false, true, false, "/"},
        RedirectCase{"https chat", "https://vynora.example/chat/!r:x", true, false, true, false, stays},
        RedirectCase{"HTTP upper case", "HTTP://vynora.example/chat/!r:x", true, false, true, false, stays},
        RedirectCase{"https signed out", "https://vynora.example/chat/!r:x", false, false, true, false, "/login"},
        RedirectCase{"https login signed out", "https://vynora.example/login", false, false, true, false, stays}),
    [](const ::testing::TestParamInfo<RedirectCase>& info) {
      std::string name;
      // GoogleTest allows only letters, digits and underscores in a parameter name, so "signed in,
      // login" becomes "signed_in__login". The cast is needed because `std::isalnum` is undefined
      // for negative values, which a plain char can hold.
      for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// --- patterns and the table's order ---------------------------------------------------------

TEST(RoutePatterns, MatchTheWholePathWithNonEmptyParameters) {
  const RoutePattern chat(QStringLiteral("/chat/:roomId"));
  const auto matched = chat.match(QStringLiteral("/chat/!room:example.org"));
  ASSERT_TRUE(matched);
  EXPECT_EQ(matched->value(QStringLiteral("roomId")), QStringLiteral("!room:example.org"));
  // The trailing slash leaves an empty last segment, and a parameter does not accept one. A chat
  // screen therefore never opens without a room id through this pattern.
  EXPECT_FALSE(chat.match(QStringLiteral("/chat/")));
  EXPECT_FALSE(chat.match(QStringLiteral("/chat")));
  // A surplus segment fails the match, which leaves "/chat/:roomId/details" free to be a route of
  // its own.
  EXPECT_FALSE(chat.match(QStringLiteral("/chat/a/details")));
  EXPECT_FALSE(chat.match(QStringLiteral("/chats/a")));
  EXPECT_TRUE(RoutePattern(QStringLiteral("/")).match(QStringLiteral("/")));
  // A web address with a host and nothing behind it has an empty path, so the root pattern has to
  // take that as well as "/".
  EXPECT_TRUE(RoutePattern(QStringLiteral("/")).match(QString()));
  EXPECT_FALSE(RoutePattern(QStringLiteral("/")).match(QStringLiteral("/login")));
  // The names come without their colon and in the order of the pattern.
  EXPECT_EQ(RoutePattern(QStringLiteral("/space/:spaceId/channel-access/:channelId")).parameterNames(),
            QStringList({QStringLiteral("spaceId"), QStringLiteral("channelId")}));
}

TEST(RoutePatterns, AnEncodedSlashStaysInsideItsSegment) {
  const RoutePattern chat(QStringLiteral("/chat/:roomId"));
  // The path has to be split at its slashes before the segments are decoded. Decoded first,
  // "%21a%2F..%2Fb%3Ax" would become "!a/../b:x" and give four segments in all instead of two, and
  // the match would fail.
  const auto matched = chat.match(QStringLiteral("/chat/%21a%2F..%2Fb%3Ax"));
  ASSERT_TRUE(matched);
  EXPECT_EQ(matched->value(QStringLiteral("roomId")), QStringLiteral("!a/../b:x"));
  const QString address =
      Router::address(QStringLiteral("/chat/:roomId"), {{QStringLiteral("roomId"), u"!a/../b:x"_qs}});
  // Building an address escapes the slash inside a value but leaves "!" and ":" readable. That is
  // the same form `canonicalPath` gives below, so built and typed addresses compare equal.
  EXPECT_EQ(address, QStringLiteral("/chat/!a%2F..%2Fb:x"));
  // The round trip: what `address` builds from a value, `match` gives back unchanged.
  EXPECT_EQ(chat.match(address)->value(QStringLiteral("roomId")), QStringLiteral("!a/../b:x"));
  EXPECT_EQ(canonicalPath(QStringLiteral("/log%69n")), QStringLiteral("/login"));
  EXPECT_EQ(canonicalPath(QStringLiteral("/chat/%21r%3Ax")), QStringLiteral("/chat/!r:x"));
}

TEST(RouteAddresses, AreBuiltFromPatternParametersAndQuery) {
  // The space becomes "%20" and the ampersand "%26". Left as it is, the "&" would end the value at
  // "k 1" and start a second query parameter.
  EXPECT_EQ(Router::address(QStringLiteral("/calendar/:roomId"), {{QStringLiteral("roomId"), u"!r:x"_qs}},
                            {{QStringLiteral("calendarId"), u"k 1&2"_qs}}),
            QStringLiteral("/calendar/!r:x?calendarId=k%201%262"));
  EXPECT_EQ(Router::address(QStringLiteral("/security/unified-recovery"), {}, {{QStringLiteral("erneuern"), u"1"_qs}}),
            QStringLiteral("/security/unified-recovery?erneuern=1"));
  EXPECT_EQ(Router::address(QStringLiteral("/"), {}), QStringLiteral("/"));
  // A missing or empty parameter gives no address rather than one that names the pattern.
  EXPECT_EQ(Router::address(QStringLiteral("/chat/:roomId"), {}), QString());
  // A null string counts like a missing parameter. The empty result is harmless to pass on, since
  // the router ignores an empty target.
  EXPECT_EQ(Router::address(QStringLiteral("/chat/:roomId"), {{QStringLiteral("roomId"), QString()}}), QString());
}

// A path for a pattern: every parameter filled.
QString samplePath(const QString& pattern) {
  QVariantMap parameters;
  // "/space/:spaceId/apps/:pluginId" becomes "/space/p-spaceId/apps/p-pluginId". The prefix keeps
  // a filler from equalling a fixed segment such as "manage", which would let another row match
  // the sample.
  for (const QString& name : RoutePattern(pattern).parameterNames())
    parameters.insert(name, QStringLiteral("p-") + name);
  return Router::address(pattern, parameters);
}

TEST(AppRouteTable, HoldsEveryRouteOnceAndNoneIsHiddenByAnEarlierOne) {
  const RouteTable table = appRouteTable();
  // The size is pinned on purpose: adding or removing a route has to change this number as well.
  ASSERT_EQ(table.size(), 61);
  QStringList patterns;
  for (const RouteDefinition& route : table.routes()) {
    EXPECT_FALSE(patterns.contains(route.pattern)) << route.pattern.toStdString();
    patterns << route.pattern;
    // The table answers with the first row that fits, so the sample path of a route must lead back
    // to that same route. If another pattern comes back, an earlier and wider row has taken its
    // addresses.
    const auto match = table.match(samplePath(route.pattern));
    ASSERT_TRUE(match) << route.pattern.toStdString();
    EXPECT_EQ(match->route->pattern, route.pattern) << "hidden by " << match->route->pattern.toStdString();
  }
  EXPECT_EQ(patterns.first(), QStringLiteral("/login"));
  EXPECT_EQ(patterns.last(), QStringLiteral("/onboarding"));
  // With the two rows swapped, "/space/!s:x/apps/manage" would open the app screen with "manage"
  // as its plugin id.
  EXPECT_LT(patterns.indexOf(QStringLiteral("/space/:spaceId/apps/manage")),
            patterns.indexOf(QStringLiteral("/space/:spaceId/apps/:pluginId")));
}

struct ScreenCase {
  const char* target;
  const char* screen;
  // Compared as a whole map, so a surplus key fails a case just as a missing one does.
  QVariantMap arguments;
  // When set, the case expects this message and its arguments are not looked at. The screen's name
  // is checked either way, as a route that lacks its required query still names its screen.
  const char* buildError = nullptr;
};

class RouteScreens : public ::testing::TestWithParam<ScreenCase> {
 protected:
  // The cases share one router, built on the first call. They can do so because they only resolve
  // addresses and do not navigate, so no case depends on the stack another one left.
  static Router& signedInRouter() {
    static const std::unique_ptr<Router> router = [] {
      // A signed-in, onboarded user passes the rules for the routes of this table, so what
      // `resolve` returns is the entry of the target itself and not of a redirect.
      RouterSlots inputs;
      inputs.signedIn = [] { return true; };
      inputs.onboardingDone = [] { return true; };
      return std::make_unique<Router>(appRouteTable(), inputs);
    }();
    return *router;
  }
};

TEST_P(RouteScreens, GetWhatTheirRouteHandsThem) {
  const ScreenCase& c = GetParam();
  const RouteEntry entry = signedInRouter().resolve(QString::fromUtf8(c.target));
  EXPECT_EQ(entry.screen, QString::fromLatin1(c.screen)) << c.target;
  if (c.buildError) {
    // The message carries the route's pattern rather than the address, for example
    // "/kassenbuch/:spaceId" for "/kassenbuch/!s:x".
    EXPECT_EQ(entry.buildError, QString::fromUtf8(c.buildError));
  } else {
    EXPECT_TRUE(entry.buildError.isEmpty()) << entry.buildError.toStdString();
    EXPECT_EQ(entry.arguments, c.arguments) << c.target;
  }
}

// Taking pairs lets a row write `{}` for a value, which makes an invalid QVariant. The rows use it
// for an optional query parameter that was not given: its key is still in the map, as with
// "calendarId".
QVariantMap args(std::initializer_list<std::pair<QString, QVariant>> values) {
  QVariantMap map;
  for (const auto& [key, value] : values) map.insert(key, value);
  return map;
}

// Query names and argument names can differ: "erneuern" reaches the screen as "renew", and it is
// true for exactly "1", so "true" and "0" both give false. Values arrive decoded: "sec%2F1" as
// "sec/1" and "t%201" as "t 1".
INSTANTIATE_TEST_SUITE_P(
    Table, RouteScreens,
    ::testing::Values(
        ScreenCase{"/space/!s:x/apps/manage", "ManageSpaceModulesPage", args({{u"spaceId"_qs, u"!s:x"_qs}})},
        ScreenCase{"/space/!s:x/apps/poll", "SpaceAppScreen",
                   args({{u"spaceId"_qs, u"!s:x"_qs}, {u"pluginId"_qs, u"poll"_qs}})},
        ScreenCase{"/space/!s:x/apps", "SpaceModulesPage", args({{u"spaceId"_qs, u"!s:x"_qs}})},
        ScreenCase{"/calendar/!r:x", "CalendarPluginScreen",
                   args({{u"roomId"_qs, u"!r:x"_qs}, {u"calendarId"_qs, {}}})},
        ScreenCase{"/calendar/!r:x?calendarId=k1", "CalendarPluginScreen",
                   args({{u"roomId"_qs, u"!r:x"_qs}, {u"calendarId"_qs, u"k1"_qs}})},
        ScreenCase{"/security/unified-recovery?erneuern=1", "UnifiedRecoveryScreen", args({{u"renew"_qs, true}})},
        ScreenCase{"/security/unified-recovery?erneuern=0", "UnifiedRecoveryScreen", args({{u"renew"_qs, false}})},
        ScreenCase{"/security/unified-recovery?erneuern=true", "UnifiedRecoveryScreen", args({{u"renew"_qs, false}})},
        ScreenCase{"/security/unified-recovery", "UnifiedRecoveryScreen", args({{u"renew"_qs, false}})},
        ScreenCase{"/space/!s:x/roles/edit", "RoleEditorScreen",
                   args({{u"spaceId"_qs, u"!s:x"_qs}, {u"roleId"_qs, {}}})},
        ScreenCase{"/space/!s:x/roles/edit?roleId=admin", "RoleEditorScreen",
                   args({{u"spaceId"_qs, u"!s:x"_qs}, {u"roleId"_qs, u"admin"_qs}})},
        ScreenCase{"/space/!s:x/rules/edit", "SpaceRulesEditorScreen", args({{u"spaceId"_qs, u"!s:x"_qs}})},
        ScreenCase{"/kassenbuch/!s:x?buchId=b1", "CashBookScreen",
                   args({{u"spaceId"_qs, u"!s:x"_qs}, {u"buchId"_qs, u"b1"_qs}})},
        ScreenCase{"/kassenbuch/!s:x", "CashBookScreen", {}, "/kassenbuch/:spaceId: Abfrageparameter \"buchId\" fehlt"},
        ScreenCase{"/bierdeckel/!s:x",
                   "TallyPluginScreen",
                   {},
                   "/bierdeckel/:spaceId: Abfrageparameter \"bierdeckelId\" fehlt"},
        ScreenCase{"/bierdeckel/!s:x?bierdeckelId=t%201", "TallyPluginScreen",
                   args({{u"spaceId"_qs, u"!s:x"_qs}, {u"bierdeckelId"_qs, u"t 1"_qs}})},
        ScreenCase{
            "/gruppenkasse/!s:x", "GroupCashScreen", {}, "/gruppenkasse/:spaceId: Abfrageparameter \"gkId\" fehlt"},
        ScreenCase{
            "/anwesenheit/!s:x", "AttendanceScreen", {}, "/anwesenheit/:spaceId: Abfrageparameter \"listeId\" fehlt"},
        ScreenCase{"/space/!s:x/section-access/sec%2F1", "SectionAccessScreen",
                   args({{u"spaceId"_qs, u"!s:x"_qs}, {u"sectionId"_qs, u"sec/1"_qs}})},
        ScreenCase{"/chat/!r:x/details", "ChatInfoScreen", args({{u"roomId"_qs, u"!r:x"_qs}})},
        ScreenCase{"/contacts", "ContactsPanel", {}}));

TEST(LegalPages, ShowTheirTitleInTheCurrentLanguage) {
  RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  // Built once, before the loop changes the language. The titles can follow the language only if
  // the route works them out on each `resolve` and not when the table is made.
  Router router(appRouteTable(), inputs);
  const struct {
    AppLanguage language;
    const char16_t* imprint;
    const char16_t* privacy;
  } cases[] = {
      {AppLanguage::german, u"Impressum", u"Datenschutzerklärung"},
      {AppLanguage::english, u"Legal Notice", u"Privacy Policy"},
      {AppLanguage::french, u"Mentions légales", u"Politique de confidentialité"},
      {AppLanguage::portuguese, u"Aviso legal", u"Política de privacidade"},
  };
  for (const auto& c : cases) {
    // The scope has to be in place before the two `resolve` calls of its pass, as the title is
    // taken in the language of that moment.
    const LanguageScope language(c.language);
    const RouteEntry imprint = router.resolve(QStringLiteral("/imprint"));
    EXPECT_EQ(imprint.arguments.value(QStringLiteral("title")).toString(), QString::fromUtf16(c.imprint));
    // The text's id is the same in all four languages; the title alone is translated.
    EXPECT_EQ(imprint.arguments.value(QStringLiteral("textId")).toString(), QStringLiteral("impressum"));
    const RouteEntry privacy = router.resolve(QStringLiteral("/privacy"));
    EXPECT_EQ(privacy.arguments.value(QStringLiteral("title")).toString(), QString::fromUtf16(c.privacy));
    EXPECT_EQ(privacy.arguments.value(QStringLiteral("textId")).toString(), QStringLiteral("datenschutz"));
  }
}

// --- the router's stack ---------------------------------------------------------------------

class RouterStack : public ::testing::Test {
 protected:
  void SetUp() override {
    RouterSlots inputs;
    // The slots read the fixture's members at the time of the call. A test can therefore flip a
    // flag between two navigations, and the next one sees it without a new `configure`.
    inputs.signedIn = [this] { return m_signedIn; };
    inputs.onboardingDone = [this] { return m_onboarded; };
    inputs.deviceLimitReached = [this] { return m_deviceLimit; };
    // Only the "diz" scheme counts as an app link in these tests, so a web address falls through
    // to the rule that judges it by its path.
    inputs.isAppLink = [](const QUrl& url) { return url.scheme() == QLatin1String("diz"); };
    inputs.queueAppLink = [this](const QUrl& url) {
      m_queued << url.toString();
      // The deep-link handling may open the link's screen before the navigation returns.
      if (m_openOnQueue) m_router.push(QStringLiteral("/chat/!linked:x"));
    };
    // Records the address instead of opening a browser and reports success, so a false from
    // `openExternal` means that the address was refused before it got here.
    inputs.launchUrl = [this](const QUrl& url) {
      m_launched << url.toString();
      return true;
    };
    m_router.configure(appRouteTable(), inputs);
  }
  // The locations from the bottom of the stack to the top; the last one is the screen on show.
  QStringList paths() const {
    QStringList shown;
    for (const RouteEntry& entry : m_router.stack()) shown << entry.location;
    return shown;
  }

  // The defaults leave the ordinary routes open: signed in, onboarded and below the device limit.
  // A test changes just the flag it is about.
  bool m_signedIn = true;
  bool m_onboarded = true;
  bool m_deviceLimit = false;
  bool m_openOnQueue = false;
  QStringList m_queued;
  QStringList m_launched;
  // Declared last and so destroyed first, while the flags and lists its slots reach through `this`
  // still exist.
  Router m_router{RouteTable(), RouterSlots()};
};

TEST_F(RouterStack, PushBackAndReplaceFollowTheNavigations) {
  // Both spies start before the first navigation, so its reset is part of the counted sequence.
  QSignalSpy changes(&m_router, &Router::stackChanged);
  QSignalSpy locations(&m_router, &Router::locationChanged);
  m_router.go(QStringLiteral("/"));
  m_router.push(QStringLiteral("/chat/!r:x"));
  m_router.push(QStringLiteral("/chat/!r:x/details"));
  EXPECT_EQ(paths(), QStringList({u"/"_qs, u"/chat/!r:x"_qs, u"/chat/!r:x/details"_qs}));
  EXPECT_EQ(m_router.currentPath(), QStringLiteral("/chat/!r:x/details"));
  EXPECT_TRUE(m_router.canGoBack());
  m_router.replace(QStringLiteral("/calendar/!r:x?calendarId=k1"));
  // The location keeps the query and the path drops it, so code that compares screens by route
  // should use the path.
  EXPECT_EQ(m_router.currentLocation(), QStringLiteral("/calendar/!r:x?calendarId=k1"));
  EXPECT_EQ(m_router.currentPath(), QStringLiteral("/calendar/!r:x"));
  EXPECT_TRUE(m_router.back());
  EXPECT_TRUE(m_router.back());
  // Two steps back leave the bottom entry, which is not removed: the call answers false and the
  // stack stays at "/".
  EXPECT_FALSE(m_router.back());
  EXPECT_EQ(paths(), QStringList({u"/"_qs}));
  m_router.go(QStringLiteral("/contacts"));
  EXPECT_EQ(paths(), QStringList({u"/contacts"_qs}));

  using Change = Router::StackChange;
  QList<Change> seen;
  for (const QList<QVariant>& change : changes) seen << change.at(0).value<Change>();
  EXPECT_EQ(seen, QList<Change>({Change::Reset, Change::Pushed, Change::Pushed, Change::Replaced, Change::Popped,
                                 Change::Popped, Change::Reset}));
  // Eight calls were made, but the refused third `back` emits nothing, which leaves seven stack
  // changes. Each of them comes with one change of location.
  EXPECT_EQ(locations.count(), seen.size());
}

TEST_F(RouterStack, ARedirectSettlesWithinTwoStepsAndReplacesTheStack) {
  m_router.go(QStringLiteral("/"));
  m_router.push(QStringLiteral("/chat/!r:x"));
  m_onboarded = false;
  // Signed in but not onboarded, "/login" leads to "/" and that to "/onboarding". Although this
  // was a push, the result replaces both open entries, so going back cannot return to a chat the
  // rules have closed.
  m_router.push(QStringLiteral("/login"));
  EXPECT_EQ(paths(), QStringList({u"/onboarding"_qs}));
}

TEST_F(RouterStack, ASignOutMovesTheOpenChatToTheLoginOnTheSessionsNotice) {
  SessionController session;
  m_router.reevaluateOn(session);
  m_router.go(QStringLiteral("/"));
  m_router.push(QStringLiteral("/chat/!r:x"));
  // Created after the two navigations, so the count below is about the notice alone.
  QSignalSpy changes(&m_router, &Router::stackChanged);
  session.onSyncReport(diz::backend::DizSyncState::synced);  // a notice without a change of route
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(paths(), QStringList({u"/"_qs, u"/chat/!r:x"_qs}));

  m_signedIn = false;
  // The notice is the same sync state as before and says nothing of the sign-out. It only makes
  // the router ask its slots again and judge the open location anew.
  session.onSyncReport(diz::backend::DizSyncState::synced);
  EXPECT_EQ(paths(), QStringList({u"/login"_qs}));
  m_signedIn = true;
  m_onboarded = false;
  // "/login" is no longer open to a signed-in user, so the new check goes through "/" to
  // "/onboarding".
  session.onSyncReport(diz::backend::DizSyncState::synced);
  EXPECT_EQ(paths(), QStringList({u"/onboarding"_qs}));
  m_onboarded = true;
  // An explicit navigation is needed here: "/onboarding" stays open to an onboarded user, so a
  // further notice would not move the stack.
  m_router.go(QStringLiteral("/"));
  EXPECT_EQ(paths(), QStringList({u"/"_qs}));
}

TEST_F(RouterStack, TheDeviceLimitKeepsTheUserOnTheSignInAndDevicesRoutes) {
  m_deviceLimit = true;
  m_router.go(QStringLiteral("/"));
  EXPECT_EQ(paths(), QStringList({u"/login"_qs}));
  // The limit leaves this route open, so the push adds to the stack as usual.
  m_router.push(QStringLiteral("/security/devices"));
  EXPECT_EQ(paths(), QStringList({u"/login"_qs, u"/security/devices"_qs}));
  // The chat is closed under the limit and the redirect to "/login" resets the stack, which drops
  // the devices screen too.
  m_router.push(QStringLiteral("/chat/!r:x"));
  EXPECT_EQ(paths(), QStringList({u"/login"_qs}));
}

TEST_F(RouterStack, AnAppLinkIsQueuedAndLeadsHomeOrToTheLogin) {
  m_signedIn = false;
  // Two steps: the link is queued and gives "/", then the signed-out user is sent from "/" to
  // "/login".
  m_router.go(QStringLiteral("diz://user/@a:example.org"));
  m_router.go(QStringLiteral("diz://user/@a:example.org"));
  EXPECT_EQ(paths(), QStringList({u"/login"_qs}));
  // Each arrival is handed on; the queue keeps one of each.
  EXPECT_EQ(m_queued, QStringList({u"diz://user/@a:example.org"_qs, u"diz://user/@a:example.org"_qs}));
  m_signedIn = true;
  m_router.go(QStringLiteral("diz://space/!s:example.org"));
  EXPECT_EQ(paths(), QStringList({u"/"_qs}));
  // Two arrivals while signed out and one after the sign-in. The extra step from "/" to "/login"
  // did not queue the link again.
  EXPECT_EQ(m_queued.size(), 3);
}

TEST_F(RouterStack, ALinkHandledAtOnceOpensItsScreenAboveHome) {
  m_openOnQueue = true;
  m_router.go(QStringLiteral("/chat/!r:x"));
  // The queue slot pushes the linked chat while this navigation is still running. Home has to be
  // on the stack by then; a reset to "/" after the slot would wipe out the chat just opened.
  m_router.push(QStringLiteral("diz://room/!linked:x"));
  EXPECT_EQ(paths(), QStringList({u"/"_qs, u"/chat/!linked:x"_qs}));
  // Looking up where an address leads queues nothing.
  m_queued.clear();
  // The slot would still push a chat if it were called, so a lookup that queued would also disturb
  // the stack.
  EXPECT_EQ(m_router.resolve(QStringLiteral("diz://room/!linked:x")).location, QStringLiteral("/"));
  EXPECT_TRUE(m_queued.isEmpty());
}

TEST_F(RouterStack, AForeignSchemeEndsHomeAndNeverReachesTheLauncher) {
  m_router.go(QStringLiteral("/chat/!r:x"));
  m_router.push(QStringLiteral("mailto:someone@example.org"));
  EXPECT_EQ(paths(), QStringList({u"/"_qs}));
  EXPECT_TRUE(m_queued.isEmpty());
  // A web address that is no app link is judged by its path.
  m_router.push(QStringLiteral("https://vynora.example/chat/!r:x"));
  // The host is gone from the location, and the entry is pushed above home like any route of the
  // app.
  EXPECT_EQ(paths(), QStringList({u"/"_qs, u"/chat/!r:x"_qs}));

  EXPECT_FALSE(m_router.openExternal(QUrl(QStringLiteral("mailto:someone@example.org"))));
  EXPECT_TRUE(m_router.openExternal(QUrl(QStringLiteral("https://example.org/a"))));
  // Holds for the whole test: neither the navigation to the mailto address nor the refused
  // `openExternal` has called the launcher.
  EXPECT_EQ(m_launched, QStringList({u"https://example.org/a"_qs}));
}

TEST_F(RouterStack, AnUnknownPathShowsTheErrorPage) {
  m_router.go(QStringLiteral("/nirgends/da"));
  ASSERT_EQ(m_router.depth(), 1);
  const RouteEntry& entry = m_router.stack().constFirst();
  // An empty pattern marks an entry that belongs to no route of the table.
  EXPECT_TRUE(entry.pattern.isEmpty());
  EXPECT_EQ(entry.source, QUrl(QStringLiteral("qrc:/Vynora/App/qml/RouterErrorPage.qml")));
  // The error page takes its text from `properties`, whereas the values a route hands its screen
  // are in `arguments`.
  EXPECT_EQ(entry.properties.value(QStringLiteral("errorText")).toString(),
            QStringLiteral("Keine Route für /nirgends/da"));
}

TEST_F(RouterStack, TheExtraObjectReachesTheVerificationScreen) {
  QObject request;
  m_router.push(QStringLiteral("/security/verify"), QVariant::fromValue(&request));
  // The first push onto an empty stack leaves one entry, which is what makes `constFirst` valid
  // below.
  ASSERT_EQ(m_router.depth(), 1);
  EXPECT_EQ(m_router.stack().constFirst().arguments.value(QStringLiteral("request")).value<QObject*>(), &request);
  // A navigation the redirect sends elsewhere does not carry it on.
  m_signedIn = false;
  m_router.push(QStringLiteral("/security/verify"), QVariant::fromValue(&request));
  EXPECT_FALSE(m_router.stack().constFirst().extra.isValid());
}

TEST_F(RouterStack, AnEmptyTargetChangesNothing) {
  m_router.go(QStringLiteral("/"));
  QSignalSpy changes(&m_router, &Router::stackChanged);
  // `Router::address` returns an empty string when a parameter is missing, so this is where a
  // failed address ends up. An empty path also matches "/", so without this rule such a push could
  // lead home instead of doing nothing.
  m_router.push(QString());
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(m_router.depth(), 1);
}

TEST(RouterWithoutBackend, ShowsTheBackendsStateErrorOnTheErrorPage) {
  // No slots are given, so the router falls back on the backend for its answers. None may be
  // installed when this runs; the state error is then shown as a page instead of leaving `go`.
  Router router(appRouteTable(), {});
  router.go(QStringLiteral("/"));
  ASSERT_EQ(router.depth(), 1);
  EXPECT_EQ(router.stack().constFirst().properties.value(QStringLiteral("errorText")).toString(),
            QStringLiteral("DizBackend ist nicht gesetzt — beim Start install(...) aufrufen"));
}

TEST(RouterLoop, EndsAtTheErrorPage) {
  // Inputs that flip on every read make the rules chase their own tail.
  auto flips = std::make_shared<int>(0);
  RouterSlots inputs;
  // Odd reads say signed in and even reads signed out: "/login" is sent to "/", "/" back to
  // "/login", and so on. The counter is behind a shared pointer because a copied slot would
  // otherwise count on its own.
  inputs.signedIn = [flips] { return ++*flips % 2 == 1; };
  Router router(appRouteTable(), inputs);
  router.go(QStringLiteral("/login"));
  ASSERT_EQ(router.depth(), 1);
  EXPECT_TRUE(router.stack()
                  .constFirst()
                  .properties.value(QStringLiteral("errorText"))
                  .toString()
                  .startsWith(QStringLiteral("Zu viele Weiterleitungen")));
}

TEST(AppRouterStart, OpensHomeOverTheStartsControllers) {
  const LanguageScope restore(AppLanguage::german);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The store lies in a fresh temporary directory, so nothing is saved yet and the onboarding
  // counts as not done.
  auto prefs = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
  auto settings = std::make_shared<AppSettingsController>(prefs);
  diz::testing::runTask(settings->load());
  auto session = std::make_shared<SessionController>();
  auto signedIn = std::make_shared<bool>(true);
  RouterSlots inputs;
  // Only the sign-in is replaced. The other answers, the finished onboarding among them, come from
  // the controllers handed over in the startup result.
  inputs.signedIn = [signedIn] { return *signedIn; };

  Router router{RouteTable(), RouterSlots()};
  // The router starts out without routes; this call gives it the table, connects the controllers
  // and makes the first navigation, as the test calls no `go` before it checks the path.
  startAppRouter(router, StartupResult{settings, session, nullptr, nullptr}, inputs);
  EXPECT_EQ(router.currentPath(), QStringLiteral("/onboarding")) << "the slides were never finished";

  prefs->setBool(QStringLiteral("onboarding_completed"), true);
  // The flag was written straight to the store, past the settings controller, which has to load
  // again to know of it.
  diz::testing::runTask(settings->load());
  router.go(QStringLiteral("/"));
  EXPECT_EQ(router.currentPath(), QStringLiteral("/"));
  router.push(QStringLiteral("/chat/!r:x"));

  *signedIn = false;
  // The test never calls `reevaluateOn` itself, so the move to "/login" shows that the start has
  // connected the session.
  session->onSyncReport(diz::backend::DizSyncState::synced);
  EXPECT_EQ(router.currentPath(), QStringLiteral("/login"));
  EXPECT_EQ(router.depth(), 1);
}

// --- links that leave the app -----------------------------------------------------------------

TEST(ExternalLinks, OnlyWebAddressesWithAHostReachTheLauncher) {
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.org/page", true},
      {"http://example.org", true},
      {"HTTPS://example.org", true},
      {"mailto:someone@example.org", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"diz://user/@a:x", false},
      {"ms-settings:privacy", false},
      {"https:///no-host", false},
      {"/relative/path", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // A fresh list for each case, so the size below is that case's calls alone.
    QStringList launched;
    const bool opened = openExternalUrl(QUrl(QString::fromUtf8(c.url)), [&launched](const QUrl& url) {
      launched << url.toString();
      return true;
    });
    EXPECT_EQ(opened, c.opens) << c.url;
    // The launcher is called exactly once for an accepted address. The return value alone would
    // not show a refused address that was launched all the same.
    EXPECT_EQ(launched.size(), c.opens ? 1 : 0) << c.url;
  }
}

}  // namespace
