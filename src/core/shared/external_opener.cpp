/*
 * Decides what may leave the app for the desktop: addresses pass a scheme check, files a
 * local-file check, and both end in one launch step that prefers the installed launcher to
 * QDesktopServices.
 */
#include "shared/external_opener.h"

#include <QDesktopServices>

#include <utility>

namespace diz::shared {

namespace {

// Built on first use, so a launcher can be set at any point of start-up.
DesktopLauncher& installedDesktopLauncher() {
  static DesktopLauncher launcher;
  return launcher;
}

bool launch(const QUrl& url) {
  // Copied: a launcher may replace itself while it runs.
  const DesktopLauncher launcher = installedDesktopLauncher();
  if (launcher) return launcher(url);
  return QDesktopServices::openUrl(url);
}

}  // namespace

bool isExternallyOpenable(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) {
    return !url.host().isEmpty();
  }
  if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) {
    return url.host().isEmpty() && !url.path().isEmpty();
  }
  return false;
}

bool openExternally(const QUrl& url) {
  if (!isExternallyOpenable(url)) return false;
  return launch(url);
}

bool openFileExternally(const QUrl& file) {
  if (!file.isValid() || !file.isLocalFile()) return false;
  return launch(file);
}

void setDesktopLauncher(DesktopLauncher launcher) { installedDesktopLauncher() = std::move(launcher); }

}  // namespace diz::shared
