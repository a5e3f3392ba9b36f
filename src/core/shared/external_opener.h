#pragma once

#include <QUrl>

#include <functional>

namespace diz::shared {

// Hands an address to the desktop (the browser, the mail program, the dialler, a file's app);
// answers whether the desktop took it.
using DesktopLauncher = std::function<bool(const QUrl&)>;

// The one way out of the app to another program: every address and file the app opens outside
// itself passes here, and nothing else in the app calls the desktop. An address opens only when
// its scheme is one a link may have (http, https and ftp with a host, mailto and tel with a
// target); any other scheme would start whatever program claims it. The checks that ask the
// user (the link warning) come before, at the caller that can show them.
bool openExternally(const QUrl& url);
// A local file with its default app; only a file URL.
bool openFileExternally(const QUrl& file);
// Whether openExternally would hand the address on.
bool isExternallyOpenable(const QUrl& url);

// Replaces the desktop (tests, platforms without one); empty: the desktop's own.
void setDesktopLauncher(DesktopLauncher launcher);

}  // namespace diz::shared
