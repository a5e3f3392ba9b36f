/*
 * Calls each hook the app has filled and falls back when it is empty, so screens need no check of
 * their own; errors become text before they reach a snack bar.
 */
#include "shared/screen_hooks.h"

#include "backend/base/error_text.h"

namespace diz::shared {

void ScreenHooks::showSnackBar(const QString& text) const {
  if (snackBar) snackBar(text);
}

void ScreenHooks::showError(const std::exception_ptr& error) const {
  if (errorSnackBar) {
    errorSnackBar(textOf(error));
  } else {
    showSnackBar(textOf(error));
  }
}

QString ScreenHooks::textOf(const std::exception_ptr& error) const {
  return errorText ? errorText(error) : backend::errorText(error);
}

QString ScreenHooks::picked(const QVariantMap& byCode) const {
  // With no hook, a map without a "de" entry gives an empty text.
  return pick ? pick(byCode) : byCode.value(QStringLiteral("de")).toString();
}

QString ScreenHooks::translated(const QString& source) const { return translate ? translate(source) : source; }

}  // namespace diz::shared
