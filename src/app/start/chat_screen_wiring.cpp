/*
 * Connects the chat page's static hooks to the app's settings and lifecycle, so the chat code
 * needs neither class. The hooks are installed once and read the current state whenever they are
 * called. They hold the settings and the lifecycle weakly and fall back to fixed answers when
 * these are gone.
 */
#include "app/start/chat_screen_wiring.h"

#include "app/start/app_lifecycle.h"
#include "app/start/app_settings_controller.h"
#include "chat/view/chat_screen_hooks.h"

#include <QPointer>

namespace diz::app {

void installChatScreenSettings(const std::shared_ptr<AppSettingsController>& settings) {
  // The hooks must not keep the settings alive, so they capture a weak pointer and lock it for the
  // length of one call.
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
        // The context ends the connection when it is destroyed. With the settings gone, the caller
        // gets an empty connection, which is false when tested.
        const std::shared_ptr<AppSettingsController> held = weak.lock();
        if (!held) return QMetaObject::Connection();
        return QObject::connect(held.get(), &AppSettingsController::changed, context, std::move(onChange));
      });
  // Answers for the three keyboard switches. Any other key gives false, the same as settings that
  // are gone, so a new switch has to be added here before the chat can see it.
  chatview::ChatScreenHooks::installUserSwitch([weak](const QString& key) {
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    if (!held) return false;
    const UserSettings& current = held->settings();
    if (key == QLatin1String("useInAppKeyboard")) return current.useInAppKeyboard;
    if (key == QLatin1String("keyboardSuggestions")) return current.keyboardSuggestions;
    if (key == QLatin1String("keyboardIncognito")) return current.keyboardIncognito;
    return false;
  });
}

void installChatScreenLifecycle(AppLifecycle& lifecycle) {
  // The lifecycle comes as a reference with no shared owner, so a QPointer notices its end. From
  // then on the chat is told it is in the foreground.
  const QPointer<AppLifecycle> followed(&lifecycle);
  chatview::ChatScreenHooks::installLifecycle(
      [followed] { return !followed || followed->inForeground(); },
      [followed](QObject* context, std::function<void(bool)> onChange) {
        if (!followed) return QMetaObject::Connection();
        return QObject::connect(
            followed.data(), &AppLifecycle::stateChanged, context,
            [onChange = std::move(onChange)](LifecycleState state) { onChange(state == LifecycleState::resumed); });
      });
}

}  // namespace diz::app
