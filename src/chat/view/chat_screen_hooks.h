#pragma once

#include "shared/screen_hooks.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::chatview {

// What the chat page reaches beyond itself besides the app's snack bar, error texts, router and
// languages: the app settings it follows and the group call. The app fills the settings after
// it loaded them; empty, they are their defaults.
struct ChatScreenHooks : shared::ScreenHooks {
  // The app settings "chatBackgroundUrl" and "sendOnEnter", and a follower of their changes.
  std::function<QString()> chatBackgroundUrl;
  std::function<bool()> sendOnEnter;
  std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)> followSettings;
  // Whether the app is in front (resumed), and a follower of its lifecycle; empty: always in
  // front.
  std::function<bool()> appResumed;
  std::function<QMetaObject::Connection(QObject* context, std::function<void(bool resumed)> onChange)> followAppResumed;
  // The room of the app's connected group call, empty without one.
  std::function<QString()> groupCallRoom;
  // Prepares the app-wide call provider's video renderers before a one-to-one call starts.
  std::function<void()> ensureCallRenderers;
  // Connects the group call of the room and shows its screen.
  std::function<void(QString roomId, bool audioOnly, QString roomName)> connectGroupCall;

  // The file of the theme's chat background picture at this address, fetched first when needed;
  // none while it cannot be had (the page then draws the theme's colour). Empty: never a picture.
  std::function<QCoro::Task<std::optional<QString>>(QString address)> themeBackgroundImage;

  // A per-account switch of the signed-in user's settings ("useInAppKeyboard",
  // "keyboardSuggestions", "keyboardIncognito"); empty: every switch is off.
  std::function<bool(const QString& key)> userSwitch;

  static void install(ChatScreenHooks hooks);
  // Only the per-account switches, kept beside the others.
  static void installUserSwitch(std::function<bool(const QString& key)> userSwitch);
  // Only the settings' three hooks, kept beside the others.
  static void installSettings(std::function<QString()> chatBackgroundUrl, std::function<bool()> sendOnEnter,
                              std::function<QMetaObject::Connection(QObject*, std::function<void()>)> follow);
  // Only the lifecycle's two hooks, kept beside the others.
  static void installLifecycle(
      std::function<bool()> appResumed,
      std::function<QMetaObject::Connection(QObject*, std::function<void(bool)>)> followAppResumed);
  static const ChatScreenHooks& current();
};

}  // namespace diz::chatview
