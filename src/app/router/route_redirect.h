#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace diz::app {

// What the redirect reads at one evaluation.
struct RedirectInputs {
  // The full address the navigation points to (scheme, host, path, query).
  QUrl target;
  // Its path in canonical form, without the query.
  QString location;
  // A native session runs for a signed-in user.
  bool signedIn = false;
  // The account's device limit holds this new installation back.
  bool deviceLimitReached = false;
  // The welcome slides were finished once.
  bool onboardingDone = false;
  // The target is an app link the deep-link handling recognises.
  bool appLink = false;
  // A sign-up's last step (its recovery code) is shown on "/register": the account signed in
  // meanwhile, and the code must stay until the user goes on.
  bool signUpHeld = false;
};

struct RedirectDecision {
  // Where to go instead; none lets the navigation go ahead.
  std::optional<QString> redirectTo;
  // The target goes to the deep-link handling's queue.
  bool queueAppLink = false;

  friend bool operator==(const RedirectDecision&, const RedirectDecision&) = default;
};

inline constexpr auto kLoginPath = u"/login";
inline constexpr auto kRegisterPath = u"/register";
inline constexpr auto kRecoverPath = u"/recover";
inline constexpr auto kHomePath = u"/";
inline constexpr auto kOnboardingPath = u"/onboarding";
inline constexpr auto kDevicesPath = u"/security/devices";

bool isSignInRoute(const QString& location);
// Only web addresses may leave the app or be judged by their path; any other scheme ends home.
bool isWebScheme(const QUrl& url);

// The app's gatekeeping, the first rule that answers wins: app links are queued and lead home,
// other schemes lead home, the device limit keeps the user on the sign-in and devices routes,
// nobody without a session leaves the sign-in routes, nobody with one sees them, and the welcome
// slides come before everything else.
RedirectDecision routeRedirect(const RedirectInputs& inputs);

}  // namespace diz::app
