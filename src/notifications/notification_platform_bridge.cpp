#include "notifications/notification_platform_bridge.h"

namespace diz::notifications {

QCoro::Task<void> NotificationPlatformBridge::invoke(QString method, QVariantMap arguments) {
  Q_UNUSED(method)
  Q_UNUSED(arguments)
  co_return;
}

QCoro::Task<QStringList> NotificationPlatformBridge::traceLines() { co_return QStringList{}; }

}  // namespace diz::notifications
