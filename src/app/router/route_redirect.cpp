/*
 * Decides from the inputs alone where a navigation may go, without navigating itself. The router
 * feeds each redirect back in as the next target until an empty decision lets it stand, so the
 * rules must lead to a location they accept. Locations are compared as whole text and must arrive
 * in canonical form.
 */
#include "app/router/route_redirect.h"

namespace diz::app {

namespace {
QString path(const char16_t* literal) { return QString::fromUtf16(literal); }
}  // namespace

bool isSignInRoute(const QString& location) {
  return location == path(kLoginPath) || location == path(kRegisterPath) || location == path(kRecoverPath);
}

bool isWebScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

RedirectDecision routeRedirect(const RedirectInputs& inputs) {
  if (inputs.appLink) return {path(kHomePath), true};
  if (!inputs.target.scheme().isEmpty() && !isWebScheme(inputs.target)) return {path(kHomePath), false};

  const bool signInRoute = isSignInRoute(inputs.location);
  const bool onboardingRoute = inputs.location == path(kOnboardingPath);
  const bool devicesRoute = inputs.location == path(kDevicesPath);

  if (inputs.signedIn && inputs.deviceLimitReached) {
    // Must come before the signed-in rule below: that one sends "/login" home, home would lead
    // back here, and the two would redirect in a circle.
    if (signInRoute || devicesRoute) return {};
    return {path(kLoginPath), false};
  }
  if (!inputs.signedIn && !signInRoute) return {path(kLoginPath), false};
  if (inputs.signedIn && signInRoute) {
    // The new account's recovery code is shown where its sign-up began: the registration, or the
    // user-name choice of an external sign-in on the login screen.
    if (inputs.signUpHeld && (inputs.location == path(kRegisterPath) || inputs.location == path(kLoginPath))) {
      return {};
    }
    return {path(kHomePath), false};
  }
  // A new session on "/login" is sent to "/", then to "/onboarding", where it stays.
  if (inputs.signedIn && !onboardingRoute && !inputs.onboardingDone) return {path(kOnboardingPath), false};
  return {};
}

}  // namespace diz::app
