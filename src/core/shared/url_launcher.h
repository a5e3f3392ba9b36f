#pragma once

#include <QUrl>

#include <functional>

namespace diz::shared {

using UrlOpener = std::function<bool(const QUrl& url)>;

// Whether an address may go to the system's URL launcher: only http and https with a host.
bool isLaunchableUrl(const QUrl& url);

// Opens a web address in the system's browser (QDesktopServices unless a caller passes its own
// opener). Any other scheme (a file, a custom handler, a script) never reaches the launcher:
// false then, as when the launcher fails.
bool launchUrl(const QUrl& url, const UrlOpener& opener = {});

}  // namespace diz::shared
