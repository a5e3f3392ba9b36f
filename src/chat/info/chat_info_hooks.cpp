/*
 * Keeps one process-wide set of hooks, default-constructed until install replaces it whole;
 * success messages fall back to the plain snack bar when no success one is set.
 */
#include "chat/info/chat_info_hooks.h"

namespace diz::chatinfo {

namespace {

ChatInfoHooks& installed() {
  static ChatInfoHooks hooks;
  return hooks;
}

}  // namespace

void ChatInfoHooks::install(ChatInfoHooks hooks) { installed() = std::move(hooks); }

const ChatInfoHooks& ChatInfoHooks::current() { return installed(); }

void ChatInfoHooks::showSuccess(const QString& text) const {
  if (successSnackBar) {
    successSnackBar(text);
  } else {
    showSnackBar(text);
  }
}

}  // namespace diz::chatinfo
