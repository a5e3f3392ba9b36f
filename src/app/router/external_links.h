#pragma once

#include <QUrl>

#include <functional>

namespace diz::app {

// Hands an address to the system (the browser, the mail program, ...).
using UrlLauncher = std::function<bool(const QUrl&)>;

// Opens a web address outside the app: only http and https with a host reach the launcher
// (the app's one opener, shared::openExternally, when empty); any other scheme would start whatever program claims it.
// Answers whether the launcher was asked and took it.
bool openExternalUrl(const QUrl& url, const UrlLauncher& launcher = {});

}  // namespace diz::app
