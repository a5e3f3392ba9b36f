/*
 * Opens web addresses after a check of scheme and host, which comes first so that a caller's own
 * opener is held to it too.
 */
#include "shared/url_launcher.h"

#include <QDesktopServices>

namespace diz::shared {

bool isLaunchableUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool launchUrl(const QUrl& url, const UrlOpener& opener) {
  if (!isLaunchableUrl(url)) return false;
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

}  // namespace diz::shared
