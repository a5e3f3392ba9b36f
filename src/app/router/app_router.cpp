/*
 * Connects the results of the app's start to the router. startAppRouter() fills input slots the
 * caller left empty with defaults, configures the router with the route table and the slots, and
 * only then opens the home path. The closures over the start's objects hold weak pointers, so the
 * router does not keep those objects alive.
 */
#include "app/router/app_router.h"

#include "accounts/signup/recovery_code_screen_controller.h"
#include "app/router/route_redirect.h"
#include "app/shell/app_link.h"
#include "app/shell/app_shell.h"
#include "app/shell/deep_link_handler.h"
#include "app/start/app_settings_controller.h"
#include "app/start/session_controller.h"
#include "app/start/sign_in_composition.h"
#include "app/startup_result.h"

namespace diz::app {

namespace {

// The screens the shell holds the controllers of open with them.
RouteTable withShellScreens(const RouteTable& table, const std::shared_ptr<AppShell>& shell) {
  // The plain table gives onboarding no source, so it then opens the placeholder.
  if (!shell) return table;
  QList<RouteDefinition> routes = table.routes();
  const std::weak_ptr<AppShell> weak = shell;
  for (RouteDefinition& route : routes) {
    if (route.pattern != QString::fromUtf16(kOnboardingPath)) continue;
    route.source = QUrl(QStringLiteral("qrc:/Vynora/App/qml/OnboardingScreen.qml"));
    route.moreArguments = [weak](const RouteRequest&) {
      const std::shared_ptr<AppShell> held = weak.lock();
      // Throwing keeps a null controller from reaching QML.
      if (!held) throw RouteBuildError(QStringLiteral("Die App-Hülle ist nicht mehr da"));
      return QVariantMap{{QStringLiteral("controller"), QVariant::fromValue(held->onboarding())}};
    };
  }
  return RouteTable(routes);
}

}  // namespace

void startAppRouter(Router& router, const StartupResult& result, RouterSlots inputs) {
  if (!inputs.isAppLink) inputs.isAppLink = [](const QUrl& url) { return parseAppLink(url).has_value(); };
  if (!inputs.queueAppLink && result.shell) {
    const std::weak_ptr<AppShell> shell = result.shell;
    inputs.queueAppLink = [shell](const QUrl& url) {
      const std::shared_ptr<AppShell> held = shell.lock();
      // A link that arrives after the shell is gone is dropped.
      if (held && held->deepLinks()) held->deepLinks()->enqueue(url.toString());
    };
  }
  if (!inputs.onboardingDone) {
    const std::weak_ptr<AppSettingsController> settings = result.settings;
    inputs.onboardingDone = [settings] {
      const std::shared_ptr<AppSettingsController> controller = settings.lock();
      // Once the settings controller is gone, this counts as not done.
      return controller && controller->onboardingDone();
    };
  }
  if (!inputs.signUpHeld) inputs.signUpHeld = [] { return signup::recoveryCodeScreenShown(); };
  // Without a sign-in in the start result the slot stays as the caller left it.
  if (!inputs.deviceLimitReached && result.signIn) {
    const std::weak_ptr<SignInComposition> signIn = result.signIn;
    inputs.deviceLimitReached = [signIn] {
      const std::shared_ptr<SignInComposition> held = signIn.lock();
      return held && held->deviceLimitReached();
    };
  }
  // inputs is moved away here, so the defaults have to be in place before.
  router.configure(withShellScreens(appRouteTable(), result.shell), std::move(inputs));
  if (result.session) router.reevaluateOn(*result.session);
  router.go(QString::fromUtf16(kHomePath));
}

}  // namespace diz::app
