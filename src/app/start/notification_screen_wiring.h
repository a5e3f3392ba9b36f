#pragma once

namespace diz::app {

class AppLifecycle;

// Hands the notification settings screen the app's lifecycle: the screen reads everything anew
// each time the app is back in the foreground; once the lifecycle is gone, never again.
void installNotificationScreenLifecycle(AppLifecycle& lifecycle);

}  // namespace diz::app
