#include "router/external_links.h"

#include "router/route_redirect.h"

#include <QDesktopServices>

namespace diz::app {

bool openExternalUrl(const QUrl& url, const UrlLauncher& launcher) {
  if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty()) return false;
  if (launcher) return launcher(url);
  return QDesktopServices::openUrl(url);
}

}  // namespace diz::app
