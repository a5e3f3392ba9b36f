/*
 * Holds one set of app callbacks for the whole process and gives each call a fallback for when its
 * callback is unset.
 */
#include "chat/view/messages/message_action_hooks.h"

#include "backend/base/error_text.h"

#include <utility>

namespace diz::chatview {

namespace {

MessageActionHooks& installed() {
  static MessageActionHooks hooks;
  return hooks;
}

}  // namespace

// Replaces the whole set: a hook left empty in the new one is gone, even if it was installed
// before.
void MessageActionHooks::install(MessageActionHooks hooks) { installed() = std::move(hooks); }

const MessageActionHooks& MessageActionHooks::current() { return installed(); }

void MessageActionHooks::showSnackBar(const QString& text, std::chrono::milliseconds shownFor) const {
  if (snackBar) snackBar(text, shownFor);
}

void MessageActionHooks::showSuccess(const QString& text, std::chrono::milliseconds shownFor) const {
  if (successSnackBar) {
    successSnackBar(text, shownFor);
  } else {
    // Falls back in two steps: the success kind, then the plain snack bar, then nothing.
    showSnackBar(text, shownFor);
  }
}

void MessageActionHooks::showError(const QString& text, std::chrono::milliseconds shownFor) const {
  if (errorSnackBar) {
    errorSnackBar(text, shownFor);
  } else {
    showSnackBar(text, shownFor);
  }
}

QString MessageActionHooks::translated(const QString& source) const { return translate ? translate(source) : source; }

QString MessageActionHooks::picked(const QVariantMap& byCode) const {
  if (pick) return pick(byCode);
  // Without a pick hook the German entry is taken; a map lacking "de" gives an empty string.
  return byCode.value(QStringLiteral("de")).toString();
}

QString MessageActionHooks::textOf(const std::exception_ptr& error) const {
  if (errorText) return errorText(error);
  return backend::errorText(error);
}

}  // namespace diz::chatview
