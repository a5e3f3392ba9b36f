/*
 * Keeps one set of chat page hooks for the whole process and supplies the fallback wherever a hook
 * is empty. Both installers write into the same function-local static, and current returns a
 * reference to it, so a later install shows through references taken earlier. Errors become text
 * in textOf first, then go to errorSnackBar or, without one, to the plain snack bar.
 */
#include "chat_screen_hooks.h"

#include "backend/base/error_text.h"

namespace diz::chatview {

namespace {

ChatScreenHooks& installed() {
  static ChatScreenHooks hooks;
  return hooks;
}

}  // namespace

void ChatScreenHooks::install(ChatScreenHooks hooks) {
  // The settings come from a later step of the start; a new set of the others keeps them.
  ChatScreenHooks& current = installed();
  // Only a settings hook left empty is filled from the installed set, so a set bringing its own
  // still replaces them. This has to precede the move, which overwrites the whole set.
  if (!hooks.chatBackgroundUrl) hooks.chatBackgroundUrl = current.chatBackgroundUrl;
  if (!hooks.sendOnEnter) hooks.sendOnEnter = current.sendOnEnter;
  if (!hooks.followSettings) hooks.followSettings = current.followSettings;
  current = std::move(hooks);
}

void ChatScreenHooks::installSettings(std::function<QString()> chatBackgroundUrl, std::function<bool()> sendOnEnter,
                                      std::function<QMetaObject::Connection(QObject*, std::function<void()>)> follow) {
  ChatScreenHooks& current = installed();
  // Taken as given: an empty function clears that setting's hook here, unlike in install.
  current.chatBackgroundUrl = std::move(chatBackgroundUrl);
  current.sendOnEnter = std::move(sendOnEnter);
  current.followSettings = std::move(follow);
}

const ChatScreenHooks& ChatScreenHooks::current() { return installed(); }

void ChatScreenHooks::showSnackBar(const QString& text) const {
  if (snackBar) snackBar(text);
}

void ChatScreenHooks::showError(const std::exception_ptr& error) const {
  if (errorSnackBar) {
    errorSnackBar(textOf(error));
  } else {
    showSnackBar(textOf(error));
  }
}

QString ChatScreenHooks::textOf(const std::exception_ptr& error) const {
  return errorText ? errorText(error) : backend::errorText(error);
}

QString ChatScreenHooks::picked(const QVariantMap& byCode) const {
  // Without the hook, a map that has no "de" entry gives an empty string.
  return pick ? pick(byCode) : byCode.value(QStringLiteral("de")).toString();
}

QString ChatScreenHooks::translated(const QString& source) const { return translate ? translate(source) : source; }

}  // namespace diz::chatview
