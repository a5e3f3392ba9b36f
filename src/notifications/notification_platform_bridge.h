#pragma once

// The door to the platform's notification layer. On this desktop nothing stands behind it: every
// call completes at once and does nothing. A platform that shows notifications sets a handler.

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace diz::notifications {

class NotificationPlatformBridge {
 public:
  using Handler = std::function<void(const QString& method, const QVariantMap& arguments)>;

  // The methods in use: "setPreviewMode" with {"mode": name} and "clearAll".
  QCoro::Task<void> invoke(QString method, QVariantMap arguments = {});
  void setHandler(Handler handler) { m_handler = std::move(handler); }

 private:
  Handler m_handler;
};

// Removes shown notifications and the badge (sign-out).
QCoro::Task<void> clearAllNotifications(NotificationPlatformBridge& bridge);

}  // namespace diz::notifications
