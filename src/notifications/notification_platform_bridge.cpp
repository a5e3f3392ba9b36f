#include "notifications/notification_platform_bridge.h"

namespace diz::notifications {

QCoro::Task<void> NotificationPlatformBridge::invoke(QString method, QVariantMap arguments) {
  // Copied: a handler is never called through the member it lives in.
  if (const Handler handler = m_handler) handler(method, arguments);
  co_return;
}

QCoro::Task<QStringList> NotificationPlatformBridge::traceLines() { co_return QStringList{}; }

QCoro::Task<void> clearAllNotifications(NotificationPlatformBridge& bridge) {
  co_await bridge.invoke(QStringLiteral("clearAll"));
}

}  // namespace diz::notifications
