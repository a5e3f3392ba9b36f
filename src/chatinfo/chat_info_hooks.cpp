/*
 * Keeps one process-wide set of hooks and supplies the fallback wherever a text or snack bar hook
 * is empty, so these calls work before anything is installed.
 */
#include "chat_info_hooks.h"

#include "backend/base/error_text.h"

namespace diz::chatinfo {

namespace {

ChatInfoHooks& installed() {
  static ChatInfoHooks hooks;
  return hooks;
}

}  // namespace

// Replaces the whole set: a hook left empty in the new one is empty afterwards, and references
// from current() see the new set.
void ChatInfoHooks::install(ChatInfoHooks hooks) { installed() = std::move(hooks); }

const ChatInfoHooks& ChatInfoHooks::current() { return installed(); }

void ChatInfoHooks::showSnackBar(const QString& text) const {
  if (snackBar) snackBar(text);
}

void ChatInfoHooks::showSuccess(const QString& text) const {
  if (successSnackBar) {
    successSnackBar(text);
  } else {
    showSnackBar(text);
  }
}

void ChatInfoHooks::showError(const std::exception_ptr& error) const {
  if (errorSnackBar) {
    errorSnackBar(textOf(error));
  } else {
    showSnackBar(textOf(error));
  }
}

QString ChatInfoHooks::textOf(const std::exception_ptr& error) const {
  return errorText ? errorText(error) : backend::errorText(error);
}

QString ChatInfoHooks::picked(const QVariantMap& byCode) const {
  // A map without a "de" entry gives an empty string here.
  return pick ? pick(byCode) : byCode.value(QStringLiteral("de")).toString();
}

QString ChatInfoHooks::translated(const QString& source) const { return translate ? translate(source) : source; }

}  // namespace diz::chatinfo
