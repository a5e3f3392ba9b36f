/*
 * Builds a changed copy of the settings: copyWith() starts from the current value and passes the
 * fields of the change through one of two take() overloads. Fields that can be empty use the
 * overload with three arguments, plain fields the one with two. The object it is called on stays
 * as it was.
 */
#include "app/start/user_settings.h"

#include "shared/theme.h"

namespace diz::app {

namespace {

template <class T>
void take(T& field, const std::optional<T>& given) {
  if (given) field = *given;
}

// An absent value already means "keep", so emptying a field needs a flag of its own; without it a
// chosen theme or background could be swapped but not removed.
template <class T>
void take(std::optional<T>& field, const std::optional<T>& given, bool clear) {
  if (clear) {
    field.reset();
  } else if (given) {
    field = given;
  }
}

}  // namespace

UserSettings UserSettings::copyWith(const UserSettingsChange& change) const {
  UserSettings next = *this;
  take(next.language, change.language);
  take(next.accentColor, change.accentColor);
  take(next.backgroundColor, change.backgroundColor, change.clearBackgroundColor);
  take(next.useCustomBackground, change.useCustomBackground);
  take(next.isDarkMode, change.isDarkMode);
  take(next.biometricLockEnabled, change.biometricLockEnabled);
  take(next.sendOnEnter, change.sendOnEnter);
  take(next.showOnlineStatus, change.showOnlineStatus);
  take(next.sendReadReceipts, change.sendReadReceipts);
  take(next.contactVerifiedOnly, change.contactVerifiedOnly);
  take(next.spaceInvitationsOnlyFromContacts, change.spaceInvitationsOnlyFromContacts);
  take(next.keyboardIncognito, change.keyboardIncognito);
  take(next.useInAppKeyboard, change.useInAppKeyboard);
  take(next.keyboardSuggestions, change.keyboardSuggestions);
  take(next.blockScreenshots, change.blockScreenshots);
  take(next.activeThemeId, change.activeThemeId, change.clearActiveThemeId);
  take(next.chatBackgroundUrl, change.chatBackgroundUrl, change.clearChatBackgroundUrl);
  // Always within the limits the screens scale by.
  if (change.fontScale) next.fontScale = shared::Theme::clampTextScale(*change.fontScale);
  return next;
}

}  // namespace diz::app
