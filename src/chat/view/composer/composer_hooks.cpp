/*
 * Keeps one process-wide set of hooks, which install replaces whole and current hands out by
 * reference; the helpers fall back when their hook is empty.
 */
#include "chat/view/composer/composer_hooks.h"

namespace diz::chatview {

namespace {

ComposerHooks& installed() {
  static ComposerHooks hooks;
  return hooks;
}

}  // namespace

void ComposerHooks::install(ComposerHooks hooks) { installed() = std::move(hooks); }

const ComposerHooks& ComposerHooks::current() { return installed(); }

void ComposerHooks::showSnackBar(const QString& text) const {
  if (snackBar) snackBar(text);
}

QString ComposerHooks::picked(const QVariantMap& byCode) const {
  // Without a "de" entry the fallback is an empty string.
  return pick ? pick(byCode) : byCode.value(QStringLiteral("de")).toString();
}

}  // namespace diz::chatview
