/*
 * Brings what other programs share into the app. sharedFromArguments() sorts the arguments of a
 * start into texts and files, a process-wide hook carries such content to its receiver, and
 * handleSharedContent() chooses between the link handling and the share picker. The hook can be
 * empty, so a caller tests it first.
 */
#include "app/shell/shared_content.h"

#include "app/shell/app_link.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>
#include <QVariantMap>

namespace diz::app {

namespace {

SharedContentHook& held() {
  static SharedContentHook hook;
  return hook;
}

}  // namespace

void setSharedContentHook(SharedContentHook hook) { held() = std::move(hook); }

SharedContentHook sharedContentHook() { return held(); }

std::optional<AppLinkSource::Shared> sharedFromArguments(const QStringList& arguments) {
  const qsizetype start = arguments.indexOf(QStringLiteral("--share"));
  // Position 0 is by convention the program itself, and -1 means the option is absent.
  if (start < 1) return std::nullopt;
  AppLinkSource::Shared shared;
  for (qsizetype i = start + 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument.startsWith(QLatin1String("--text="))) {
      // Cuts the 7 characters of "--text=": "--text=Hallo" gives "Hallo".
      const QString text = argument.mid(7);
      if (!text.isEmpty()) shared.texts << text;
      continue;
    }
    const QUrl asUrl(argument, QUrl::StrictMode);
    const QString path = asUrl.isLocalFile() ? asUrl.toLocalFile() : argument;
    const QFileInfo file(path);
    if (!path.isEmpty() && file.isFile()) {
      shared.files << file.absoluteFilePath();
    } else if (!argument.isEmpty()) {
      shared.texts << argument;
    }
  }
  if (shared.texts.isEmpty() && shared.files.isEmpty()) return std::nullopt;
  return shared;
}

void handleSharedContent(const SharedContentParts& parts, const QStringList& texts, const QStringList& files) {
  if (!parts.sessionUsable || !parts.sessionUsable()) return;
  for (const QString& text : texts) {
    const QUrl address(text, QUrl::StrictMode);
    // The first app link decides for the whole share: the other texts and the files are then left
    // out.
    if (!address.isValid() || !parseAppLink(address)) continue;
    if (parts.handleLink) parts.handleLink(text);
    return;
  }
  const QVariantMap extra{{QStringLiteral("files"), files}, {QStringLiteral("text"), texts.join(QLatin1Char('\n'))}};
  const std::function<void(const QString&, const QVariant&)> push = parts.push;
  if (!push || !parts.context) return;
  // The queued call owns copies of push and extra, since parts is only a reference and may be gone
  // when it runs.
  QMetaObject::invokeMethod(
      parts.context.data(), [push, extra] { push(QString::fromUtf16(kShareRoute), extra); }, Qt::QueuedConnection);
}

}  // namespace diz::app
