#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace diz::notifications {

// The door to the platform's notification layer: the previews and settings it would show outside
// the app, and its own trace lines. The desktop has no such layer: every call completes at once
// and does nothing, and the trace is empty. Calls are still made, so a platform that has one
// only sets a handler or fills this in.
class NotificationPlatformBridge {
 public:
  using Handler = std::function<void(const QString& method, const QVariantMap& arguments)>;

  virtual ~NotificationPlatformBridge() = default;
  // One named call ("setPreview", "setPreviewMode" with {"mode": name}, "clearAll") with its
  // arguments.
  virtual QCoro::Task<void> invoke(QString method, QVariantMap arguments = {});
  // The layer's own decision trace.
  virtual QCoro::Task<QStringList> traceLines();
  void setHandler(Handler handler) { m_handler = std::move(handler); }

 private:
  Handler m_handler;
};

// Removes shown notifications and the badge (sign-out).
QCoro::Task<void> clearAllNotifications(NotificationPlatformBridge& bridge);

}  // namespace diz::notifications
