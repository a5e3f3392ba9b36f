/*
 * Calls the notification settings screen back whenever the app's lifecycle reports resumed.
 */
#include "app/start/notification_screen_wiring.h"

#include "app/start/app_lifecycle.h"
#include "notifications/notification_settings_controller.h"

#include <QPointer>

namespace diz::app {

void installNotificationScreenLifecycle(AppLifecycle& lifecycle) {
  const QPointer<AppLifecycle> followed(&lifecycle);
  notifications::NotificationSettingsController::installForegroundFollow(
      [followed](QObject* context, std::function<void()> resumed) {
        // The hook can be called after the lifecycle has ended; no connection is made then, and
        // the screen gets no calls. Otherwise the connection lasts until the context or the
        // lifecycle is destroyed.
        if (!followed) return;
        QObject::connect(followed.data(), &AppLifecycle::stateChanged, context,
                         [resumed = std::move(resumed)](LifecycleState state) {
                           if (state == LifecycleState::resumed) resumed();
                         });
      });
}

}  // namespace diz::app
