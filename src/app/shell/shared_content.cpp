#include "app/shell/shared_content.h"

#include "app/shell/app_link.h"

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

void handleSharedContent(const SharedContentParts& parts, const QStringList& texts, const QStringList& files) {
  if (!parts.sessionUsable || !parts.sessionUsable()) return;
  for (const QString& text : texts) {
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || !parseAppLink(address)) continue;
    if (parts.handleLink) parts.handleLink(text);
    return;
  }
  const QVariantMap extra{{QStringLiteral("files"), files}, {QStringLiteral("text"), texts.join(QLatin1Char('\n'))}};
  const std::function<void(const QString&, const QVariant&)> push = parts.push;
  if (!push || !parts.context) return;
  QMetaObject::invokeMethod(
      parts.context.data(), [push, extra] { push(QString::fromUtf16(kShareRoute), extra); }, Qt::QueuedConnection);
}

}  // namespace diz::app
