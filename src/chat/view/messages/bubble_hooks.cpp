#include "chat/view/messages/bubble_hooks.h"

namespace diz::chatview {

namespace {

BubbleHooks& installedBubbleHooks() {
  static BubbleHooks hooks;
  return hooks;
}

}  // namespace

void BubbleHooks::install(BubbleHooks hooks) { installedBubbleHooks() = std::move(hooks); }

const BubbleHooks& BubbleHooks::current() { return installedBubbleHooks(); }

void BubbleHooks::showTranslated(const QString& source) const {
  // Copies: a hook may install others while it runs.
  const auto translateText = translate;
  const auto show = snackBar;
  if (!show) return;
  show(translateText ? translateText(source) : source);
}

}  // namespace diz::chatview
