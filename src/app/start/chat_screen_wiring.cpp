#include "start/chat_screen_wiring.h"

#include "chat_screen_hooks.h"
#include "start/app_settings_controller.h"

namespace diz::app {

void installChatScreenSettings(const std::shared_ptr<AppSettingsController>& settings) {
  const std::weak_ptr<AppSettingsController> weak = settings;
  chatview::ChatScreenHooks::installSettings(
      [weak] {
        const std::shared_ptr<AppSettingsController> held = weak.lock();
        return held ? held->settings().chatBackgroundUrl.value_or(QString()) : QString();
      },
      [weak] {
        const std::shared_ptr<AppSettingsController> held = weak.lock();
        return held && held->settings().sendOnEnter;
      },
      [weak](QObject* context, std::function<void()> onChange) {
        const std::shared_ptr<AppSettingsController> held = weak.lock();
        if (!held) return QMetaObject::Connection();
        return QObject::connect(held.get(), &AppSettingsController::changed, context, std::move(onChange));
      });
}

}  // namespace diz::app
