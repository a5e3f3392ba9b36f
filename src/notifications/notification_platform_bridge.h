#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace diz::notifications {

// The door to the platform's notification layer: the previews and settings it would show outside
// the app, and its own trace lines. The desktop has no such layer: every call completes at once
// and does nothing, and the trace is empty. Calls are still made, so a platform that has one
// only fills this in.
class NotificationPlatformBridge {
 public:
  virtual ~NotificationPlatformBridge() = default;
  // One named call ("setPreview", "setPreviewMode", "clearAll") with its arguments.
  virtual QCoro::Task<void> invoke(QString method, QVariantMap arguments = {});
  // The layer's own decision trace.
  virtual QCoro::Task<QStringList> traceLines();
};

}  // namespace diz::notifications
