#pragma once

#include "shared/screen_hooks.h"

#include <QString>

#include <functional>

namespace diz::chatinfo {

// What the chat info screens reach beyond themselves (the app's snack bar, error texts, router
// and languages) and the snack bar on the success colour, where empty the plain one.
struct ChatInfoHooks : shared::ScreenHooks {
  std::function<void(QString text)> successSnackBar;

  static void install(ChatInfoHooks hooks);
  static const ChatInfoHooks& current();

  void showSuccess(const QString& text) const;
};

}  // namespace diz::chatinfo
