#pragma once

#include "app/shell/app_link_source.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace diz::app {

// Where the platform's share integration hands what another program shares into the app: the
// shared texts and the local paths of the shared files. Empty until the app shell starts.
using SharedContentHook = std::function<void(const QStringList& texts, const QStringList& files)>;
void setSharedContentHook(SharedContentHook hook);
SharedContentHook sharedContentHook();

// What a start with "--share" hands the app (the desktop entry's share action): each argument
// after it that names an existing local file (a path or a file: URL) is a file, made absolute;
// "--text=" and any other argument is a text. None without "--share" or with nothing after it.
std::optional<AppLinkSource::Shared> sharedFromArguments(const QStringList& arguments);

// The route of the share target picker; its extra is {"files": paths, "text": text}.
inline constexpr char16_t kShareRoute[] = u"/share";

struct SharedContentParts {
  // A native session with a known own user id.
  std::function<bool()> sessionUsable;
  std::function<void(const QString& address)> handleLink;
  // Puts the route with its extra on top of the current screen.
  std::function<void(const QString& route, const QVariant& extra)> push;
  // The picker is pushed after the current frame, unless this object is gone by then.
  QPointer<QObject> context;
};

// Without a usable session nothing happens. The first text that is an app link goes to the
// deep-link handling instead; else the share target picker opens with the files and the texts
// joined by a line break (empty without texts).
void handleSharedContent(const SharedContentParts& parts, const QStringList& texts, const QStringList& files);

}  // namespace diz::app
