#include "bubble_hooks.h"

namespace diz::chatview {

namespace {

BubbleHooks& installed() {
  static BubbleHooks hooks;
  return hooks;
}

}  // namespace

void BubbleHooks::install(BubbleHooks hooks) { installed() = std::move(hooks); }

const BubbleHooks& BubbleHooks::current() { return installed(); }

void BubbleHooks::showTranslated(const QString& source) const {
  // Copies: a hook may install others while it runs.
  const auto translateText = translate;
  const auto show = snackBar;
  if (!show) return;
  show(translateText ? translateText(source) : source);
}

}  // namespace diz::chatview
