#pragma once

#include <QString>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::app {

class SignInComposition;

// The preference of the product's web host that the profile links name; unset: the app links'
// web host.
inline const QString kWebHostKey = QStringLiteral("diz_web_host");

// What the profile tab reaches of the app: the sign-in controller's sign-out (once at a time),
// the device's preferences for the picture picked here, and the web host of its links.
void installProfileScreen(const std::shared_ptr<SignInComposition>& composition,
                          std::shared_ptr<backend::PreferencesStore> preferences);

}  // namespace diz::app
