/*
 * Keeps one process-wide set of hooks that the chat page reads through current(). The start of the
 * app fills it in several steps: install replaces the whole set, while the three narrower
 * installers overwrite just their own hooks. The steps may run in either order, because install
 * carries over the hooks those installers own when the new set leaves them empty.
 */
#include "chat/view/chat_screen_hooks.h"

namespace diz::chatview {

namespace {

ChatScreenHooks& installed() {
  // Built on first use, so an installer and an early reader both find an object, at first with
  // empty hooks.
  static ChatScreenHooks hooks;
  return hooks;
}

}  // namespace

void ChatScreenHooks::install(ChatScreenHooks hooks) {
  // The settings come from a later step of the start; a new set of the others keeps them.
  ChatScreenHooks& current = installed();
  // An empty std::function tests false. After installUserSwitch(f), an install without userSwitch
  // keeps f, so install cannot clear these six hooks; the others, groupCallRoom for example,
  // become empty when the new set lacks them.
  if (!hooks.chatBackgroundUrl) hooks.chatBackgroundUrl = current.chatBackgroundUrl;
  if (!hooks.sendOnEnter) hooks.sendOnEnter = current.sendOnEnter;
  if (!hooks.followSettings) hooks.followSettings = current.followSettings;
  if (!hooks.appResumed) hooks.appResumed = current.appResumed;
  if (!hooks.followAppResumed) hooks.followAppResumed = current.followAppResumed;
  if (!hooks.userSwitch) hooks.userSwitch = current.userSwitch;
  current = std::move(hooks);
}

void ChatScreenHooks::installSettings(std::function<QString()> chatBackgroundUrl, std::function<bool()> sendOnEnter,
                                      std::function<QMetaObject::Connection(QObject*, std::function<void()>)> follow) {
  // Assigned without a check, unlike in install: an empty function passed here does clear the
  // hook.
  ChatScreenHooks& current = installed();
  current.chatBackgroundUrl = std::move(chatBackgroundUrl);
  current.sendOnEnter = std::move(sendOnEnter);
  current.followSettings = std::move(follow);
}

void ChatScreenHooks::installLifecycle(
    std::function<bool()> appResumed,
    std::function<QMetaObject::Connection(QObject*, std::function<void(bool)>)> followAppResumed) {
  ChatScreenHooks& current = installed();
  current.appResumed = std::move(appResumed);
  current.followAppResumed = std::move(followAppResumed);
}

void ChatScreenHooks::installUserSwitch(std::function<bool(const QString& key)> userSwitch) {
  installed().userSwitch = std::move(userSwitch);
}

const ChatScreenHooks& ChatScreenHooks::current() { return installed(); }

}  // namespace diz::chatview
