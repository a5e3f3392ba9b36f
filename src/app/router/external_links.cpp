/*
 * Launches an address only if it is a valid web one with a host, else answers false without
 * launching.
 */
#include "app/router/external_links.h"

#include "app/router/route_redirect.h"

#include "shared/external_opener.h"

namespace diz::app {

bool openExternalUrl(const QUrl& url, const UrlLauncher& launcher) {
  if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty()) return false;
  if (launcher) return launcher(url);
  return shared::openExternally(url);
}

}  // namespace diz::app
