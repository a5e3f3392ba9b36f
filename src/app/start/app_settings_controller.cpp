/*
 * Keeps the app's settings as one record in memory, fills it from the preferences at start and
 * writes later choices back. load sets the language, reads the switches of the account known at
 * that moment, gives the theme choice to the theme store and then follows that store's changes. A
 * setter writes its preference, merges a small change through replace and emits changed
 * afterwards, so listeners find the new value in the record. Account switches share
 * setAccountSwitch; contactVerifiedOnly also goes to the account, through a detached loop that
 * shares a counter and a flag with its setter.
 */
#include "app/start/app_settings_controller.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "settings/theme/colour_text.h"
#include "settings/theme/theme_store.h"
#include "shared/screen_protection.h"
#include "shared/theme.h"
#include "shared/user_prefs.h"

namespace diz::app {

namespace {

const QString kContactVerifiedOnlyType = QStringLiteral("com.diz.contact_verified_only");

// The per-account switches in the order the load reads them, with their defaults.
struct AccountSwitch {
  const char* key;
  bool defaultValue;
  // Pointer to the member that takes the value read, so one loop can fill differently named
  // fields.
  std::optional<bool> UserSettingsChange::*field;
};
// The key texts are the stored names and must stay equal to the ones the setters pass to
// setAccountSwitch, or a switch would be written under one key and read under another. The key and
// the field may differ, as "spaceEinladungenNurKontakte" and spaceInvitationsOnlyFromContacts do.
// A new row needs the array size raised with it.
constexpr std::array<AccountSwitch, 8> kAccountSwitches = {{
    {"showOnlineStatus", true, &UserSettingsChange::showOnlineStatus},
    {"sendReadReceipts", true, &UserSettingsChange::sendReadReceipts},
    {"contactVerifiedOnly", false, &UserSettingsChange::contactVerifiedOnly},
    {"spaceEinladungenNurKontakte", true, &UserSettingsChange::spaceInvitationsOnlyFromContacts},
    {"keyboardIncognito", false, &UserSettingsChange::keyboardIncognito},
    {"useInAppKeyboard", false, &UserSettingsChange::useInAppKeyboard},
    {"keyboardSuggestions", false, &UserSettingsChange::keyboardSuggestions},
    {"blockScreenshots", false, &UserSettingsChange::blockScreenshots},
}};

// Sets all eight fields, also those with nothing stored, so after a change of account no value of
// the previous one stays in the record. Without a preferences store the result is the plain
// defaults.
UserSettingsChange accountSwitchesOf(backend::PreferencesStore* preferences, const std::optional<QString>& userId) {
  UserSettingsChange change;
  for (const AccountSwitch& entry : kAccountSwitches) {
    const QString key = QString::fromLatin1(entry.key);
    bool value = entry.defaultValue;
    // The try stands inside the loop: one unreadable value costs that switch its stored state, and
    // the rest are still read.
    try {
      if (preferences) value = shared::readUserPref(*preferences, key, userId, entry.defaultValue);
    } catch (const DizError&) {
      // A stored value of another kind reads as absent (the store has logged it): it never
      // stops the start.
    }
    // The dot binds tighter than .* here, so this reads as change.*(entry.field).
    change.*entry.field = value;
  }
  return change;
}

// A change with the fields `fill` sets.
template <class Fill>
UserSettingsChange changeWith(Fill fill) {
  // Fields that fill does not touch stay as a new change has them. fill runs before the return and
  // is not kept, which is why the callers' lambdas may capture their parameters by reference.
  UserSettingsChange change;
  fill(change);
  return change;
}

}  // namespace

AppSettingsController::AppSettingsController(std::shared_ptr<backend::PreferencesStore> preferences,
                                             settings::ThemeStore* themes, QObject* parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_themes(themes) {}

// Asked anew for each use instead of being kept, because the account can change while the
// controller lives. isInstalled comes before instance(), and an empty id counts as none, so no
// switch is stored under a key that ends in a bare "_".
std::optional<QString> AppSettingsController::ownUserId() {
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  std::optional<QString> id = backend::DizBackend::instance().graph().mirrorService().userId();
  if (!id || id->isEmpty()) return std::nullopt;
  return id;
}

// There is no co_await in here, so the load runs through in one go and nothing else on this thread
// sees a half-filled record. Values are gathered in one change, merged once, and changed is
// emitted at the end.
QCoro::Task<void> AppSettingsController::load() {
  const std::optional<QString> stored =
      m_preferences ? m_preferences->getString(QStringLiteral("appLanguage")) : std::nullopt;
  const ui::AppLanguage language = ui::languageFromCode(stored ? *stored : ui::defaultLanguageCode());
  ui::setCurrentLanguage(language);
  // Works without a store as well: a null pointer gives the default switches.
  UserSettingsChange change = accountSwitchesOf(m_preferences.get(), ownUserId());
  change.language = language;
  // Declared outside the block because the theme store and the clearing of the id below need both,
  // also when there are no preferences.
  std::optional<QString> themeId;
  qint64 themeStamp = 0;
  if (m_preferences) {
    const backend::PreferencesStore& prefs = *m_preferences;
    // The fallbacks in this block stand for a key that was never written, for example dark mode on
    // and a font scale of 1.0. Without a preferences store the block is skipped, and these fields
    // keep what the record already holds.
    change.accentColor = settings::parseHexColor(
        prefs.getString(QStringLiteral("accentColorHex")).value_or(QStringLiteral("#3380B2FF")));
    if (const std::optional<QString> background = prefs.getString(QStringLiteral("backgroundColorHex")))
      change.backgroundColor = settings::parseHexColor(*background);
    change.useCustomBackground = prefs.getBool(QStringLiteral("useCustomBackground")).value_or(false);
    change.isDarkMode = prefs.getBool(QStringLiteral("isDarkMode")).value_or(true);
    // The router's redirect reads it; absent means the slides were never finished.
    m_onboardingDone = prefs.getBool(QStringLiteral("onboarding_completed")).value_or(false);
    change.biometricLockEnabled = prefs.getBool(QStringLiteral("biometricLockEnabled")).value_or(false);
    change.sendOnEnter = prefs.getBool(QStringLiteral("sendOnEnter")).value_or(false);
    themeId = prefs.getString(QStringLiteral("activeThemeId"));
    themeStamp = prefs.getInt(QStringLiteral("activeThemeStand")).value_or(0);
    change.activeThemeId = themeId;
    change.chatBackgroundUrl = prefs.getString(QStringLiteral("chatBackgroundUrl"));
    change.fontScale = prefs.getDouble(QStringLiteral("fontScale")).value_or(1.0);
  }
  if (m_themes) {
    // setActive has to come before activeTheme, which is asked for the theme just chosen. The
    // radius stays none when there is no such theme, when it has no radius overrides, or when
    // these leave out the bubble.
    m_themes->setActive(themeId, themeStamp);
    // The chosen theme's bubble radius from the start, not only after the first change.
    const settings::AppTheme* chosen = m_themes->activeTheme();
    m_bubbleRadius = chosen && chosen->radiusOverrides ? chosen->radiusOverrides->bubble : std::nullopt;
  }
  m_settings = m_settings.copyWith(change);
  // In a change, an id of none looks the same as a field nobody set. Removing the id therefore
  // takes its own flag, here and in onThemeChosen; the background colour and the chat background
  // have flags of the same kind.
  if (!themeId)
    m_settings = m_settings.copyWith(changeWith([&](UserSettingsChange& c) { c.clearActiveThemeId = true; }));
  // Set before changed is emitted, so a listener that asks isLoaded during the signal gets true.
  m_loaded = true;
  // A choice that came from the account before reaches the handler now, after the record.
  if (m_themes) {
    // The handler belongs to the theme store and can outlive this controller. The QPointer turns
    // null when the controller is destroyed, and a later choice then does nothing.
    m_themes->setChangeHandler([guarded = QPointer<AppSettingsController>(this)](std::optional<QString> id,
                                                                                 qint64 stamp) -> QCoro::Task<void> {
      if (guarded) co_await guarded->onThemeChosen(std::move(id), stamp);
    });
  }
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::completeOnboarding() {
  if (m_preferences) m_preferences->setBool(QStringLiteral("onboarding_completed"), true);
  m_onboardingDone = true;
  emit changed();
  co_return;
}

// Writes no preference: what is given here lasts until a later load or setter replaces it. The
// language is switched before the signal, so screens that rebuild on changed already get their
// texts in the new one.
void AppSettingsController::apply(const UserSettingsChange& change) {
  m_settings = m_settings.copyWith(change);
  // Every text built from now on speaks the new language; the screens rebuild on it.
  if (m_settings.language != ui::currentLanguage()) setCurrentLanguage(m_settings.language);
  emit changed();
}

// Tells nobody. Callers emit changed themselves once their other effects are done, as
// setBlockScreenshots does after it has set the protection.
void AppSettingsController::replace(const UserSettingsChange& change) { m_settings = m_settings.copyWith(change); }

// The stamp is stored also when the theme is removed. A removal with stamp 7 leaves
// "activeThemeStand" at 7 and no "activeThemeId", and the next load hands the theme store none
// together with 7.
QCoro::Task<void> AppSettingsController::onThemeChosen(std::optional<QString> themeId, qint64 stamp) {
  if (m_preferences) {
    m_preferences->setInt(QStringLiteral("activeThemeStand"), stamp);
    if (themeId) {
      m_preferences->setString(QStringLiteral("activeThemeId"), *themeId);
    } else {
      m_preferences->remove(QStringLiteral("activeThemeId"));
    }
  }
  UserSettingsChange change;
  change.activeThemeId = themeId;
  change.clearActiveThemeId = !themeId;
  replace(change);
  const settings::AppTheme* chosen = nullptr;
  if (m_themes) {
    m_themes->setActive(themeId, stamp);
    chosen = m_themes->activeTheme();
  }
  // Worked out anew for each choice, so a theme without a bubble radius also takes away the radius
  // of the one before.
  m_bubbleRadius = chosen && chosen->radiusOverrides ? chosen->radiusOverrides->bubble : std::nullopt;
  emit changed();
  co_return;
}

// The pattern of the plain setters: if the write throws, the exception leaves through the task
// before replace and the signal, and the record still matches what was stored. The text form must
// remain one that load can read back with parseHexColor.
QCoro::Task<void> AppSettingsController::setAccentColor(QColor colour) {
  if (m_preferences) m_preferences->setString(QStringLiteral("accentColorHex"), settings::colorToHexText(colour));
  replace(changeWith([&](UserSettingsChange& c) { c.accentColor = colour; }));
  emit changed();
  co_return;
}

// The colour and the useCustomBackground switch move together, in the preferences and in the
// record. Both fields go into one change, so listeners hear of it once and do not meet a colour
// without its switch.
QCoro::Task<void> AppSettingsController::setBackgroundColor(std::optional<QColor> colour) {
  if (colour) {
    if (m_preferences) {
      m_preferences->setString(QStringLiteral("backgroundColorHex"), settings::colorToHexText(*colour));
      m_preferences->setBool(QStringLiteral("useCustomBackground"), true);
    }
    replace(changeWith([&](UserSettingsChange& c) {
      c.backgroundColor = colour;
      c.useCustomBackground = true;
    }));
  } else {
    if (m_preferences) {
      m_preferences->remove(QStringLiteral("backgroundColorHex"));
      m_preferences->setBool(QStringLiteral("useCustomBackground"), false);
    }
    replace(changeWith([&](UserSettingsChange& c) {
      c.useCustomBackground = false;
      c.clearBackgroundColor = true;
    }));
  }
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::setLanguage(ui::AppLanguage language) {
  if (m_preferences) m_preferences->setString(QStringLiteral("appLanguage"), ui::languageCode(language));
  // Before the signal, so that listeners rebuilding their texts already read the new language.
  ui::setCurrentLanguage(language);
  replace(changeWith([&](UserSettingsChange& c) { c.language = language; }));
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::setFontScale(double scale) {
  // Store and record take the same clamped number: a scale of 2.0 becomes 1.5 in both. load uses
  // the stored number as it is, so the range is kept here.
  const double clamped = shared::Theme::clampTextScale(scale);
  if (m_preferences) m_preferences->setDouble(QStringLiteral("fontScale"), clamped);
  replace(changeWith([&](UserSettingsChange& c) { c.fontScale = clamped; }));
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::setDarkMode(bool on) {
  if (m_preferences) m_preferences->setBool(QStringLiteral("isDarkMode"), on);
  replace(changeWith([&](UserSettingsChange& c) { c.isDarkMode = on; }));
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::setSendOnEnter(bool on) {
  if (m_preferences) m_preferences->setBool(QStringLiteral("sendOnEnter"), on);
  replace(changeWith([&](UserSettingsChange& c) { c.sendOnEnter = on; }));
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::setBiometricLock(bool on) {
  if (m_preferences) m_preferences->setBool(QStringLiteral("biometricLockEnabled"), on);
  replace(changeWith([&](UserSettingsChange& c) { c.biometricLockEnabled = on; }));
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::setChatBackground(std::optional<QString> path) {
  if (m_preferences) {
    if (path) {
      m_preferences->setString(QStringLiteral("chatBackgroundUrl"), *path);
    } else {
      m_preferences->remove(QStringLiteral("chatBackgroundUrl"));
    }
  }
  replace(changeWith([&](UserSettingsChange& c) {
    c.chatBackgroundUrl = path;
    c.clearChatBackgroundUrl = !path;
  }));
  emit changed();
  co_return;
}

// Stores and records one account switch but emits nothing, since some callers have more to do
// before or after the signal. The key must be one from kAccountSwitches, and the change must carry
// the same value as on, because nothing here compares them.
QCoro::Task<void> AppSettingsController::setAccountSwitch(QString key, bool on, UserSettingsChange change) {
  const std::optional<QString> userId = ownUserId();
  if (m_preferences && userId) m_preferences->setBool(shared::perAccountKey(key, *userId), on);
  replace(change);
  co_return;
}

QCoro::Task<void> AppSettingsController::setShowOnlineStatus(bool on) {
  co_await setAccountSwitch(QStringLiteral("showOnlineStatus"), on,
                            changeWith([&](UserSettingsChange& c) { c.showOnlineStatus = on; }));
  emit changed();
}

QCoro::Task<void> AppSettingsController::setContactVerifiedOnly(bool on) {
  co_await setAccountSwitch(QStringLiteral("contactVerifiedOnly"), on,
                            changeWith([&](UserSettingsChange& c) { c.contactVerifiedOnly = on; }));
  emit changed();
  // Each call adds one write, and the flag lets a single loop work them off. Switching on, off and
  // on again while the first write is under way leaves two queued, and both then send the last
  // value, on. Two loops side by side could reach the account in the wrong order.
  ++m_contactVerifiedPending;
  if (!m_contactVerifiedRunning) backend::startDetached(syncContactVerifiedOnly());
}

QCoro::Task<void> AppSettingsController::syncContactVerifiedOnly() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_contactVerifiedRunning = true;
  while (m_contactVerifiedPending > 0) {
    // Taken off the count before the write, so a failed write is not tried again. While it runs,
    // the running flag makes contactVerifiedOnlyWritesPending still report it.
    --m_contactVerifiedPending;
    // Without an account there is nowhere to write: the entry is used up, and the loop still comes
    // to its end and clears the flag.
    if (!ownUserId()) continue;
    try {
      backend::AccountGraph& graph = backend::DizBackend::instance().graph();
      // Holds the account's graph across the co_await, so it stays alive even if the backend lets
      // go of it during the write.
      const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
      Json content = Json::object();
      // Read when the write's turn comes, not when it was queued, so a late write cannot bring
      // back an older choice.
      content["enabled"] = m_settings.contactVerifiedOnly;
      co_await graph.accountDataStore().write(kContactVerifiedOnlyType, std::move(content));
    } catch (...) {
      // Dropped without a message, as every failure of this chain.
    }
    // The controller may have been destroyed during the write, so this stands before the loop
    // condition reads its members again. It is outside the try because the catch-all there would
    // swallow anything thrown here.
    guard.check();
  }
  m_contactVerifiedRunning = false;
}

QCoro::Task<void> AppSettingsController::setSpaceInvitesOnlyFromContacts(bool on) {
  // The account's invitation service follows the stored switch as it is written.
  co_await setAccountSwitch(QStringLiteral("spaceEinladungenNurKontakte"), on,
                            changeWith([&](UserSettingsChange& c) { c.spaceInvitationsOnlyFromContacts = on; }));
  emit changed();
}

QCoro::Task<void> AppSettingsController::setSendReadReceipts(bool on) {
  co_await setAccountSwitch(QStringLiteral("sendReadReceipts"), on,
                            changeWith([&](UserSettingsChange& c) { c.sendReadReceipts = on; }));
  emit changed();
}

QCoro::Task<void> AppSettingsController::setKeyboardIncognito(bool on) {
  co_await setAccountSwitch(QStringLiteral("keyboardIncognito"), on,
                            changeWith([&](UserSettingsChange& c) { c.keyboardIncognito = on; }));
  emit changed();
}

QCoro::Task<void> AppSettingsController::setBlockScreenshots(bool on) {
  co_await setAccountSwitch(QStringLiteral("blockScreenshots"), on,
                            changeWith([&](UserSettingsChange& c) { c.blockScreenshots = on; }));
  if (m_protection) m_protection->setOwnSetting(on);
  emit changed();
}

QCoro::Task<void> AppSettingsController::setUseInAppKeyboard(bool on) {
  co_await setAccountSwitch(QStringLiteral("useInAppKeyboard"), on,
                            changeWith([&](UserSettingsChange& c) { c.useInAppKeyboard = on; }));
  emit changed();
}

QCoro::Task<void> AppSettingsController::setKeyboardSuggestions(bool on) {
  co_await setAccountSwitch(QStringLiteral("keyboardSuggestions"), on,
                            changeWith([&](UserSettingsChange& c) { c.keyboardSuggestions = on; }));
  emit changed();
}

// Local values come first and are announced at once; the account is compared afterwards, so the
// screens do not wait for it. Nothing is written to the preferences.
QCoro::Task<void> AppSettingsController::reloadPrivacySwitches() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> userId = ownUserId();
  try {
    replace(accountSwitchesOf(m_preferences.get(), userId));
  } catch (...) {
    co_return;
  }
  emit changed();
  // Only a switch that is on is carried to the account. When it is off here, the account's value
  // is neither read nor changed.
  if (!m_settings.contactVerifiedOnly || !userId) co_return;
  try {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    // Held over both the load and the write below, which use the graph after a suspension.
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    const std::optional<Json> held = co_await graph.accountDataStore().load(kContactVerifiedOnlyType);
    // The switch on this device is the user's word: an account without the type, or holding
    // another value, gets the local one.
    const bool matches = held && held->is_object() && held->value("enabled", Json()) == Json(true);
    // Nothing held, a value that is not an object, a missing "enabled", false or the text "true"
    // all count as no match and lead to the write. The literal true below is right because a
    // switch that is off has already returned above.
    if (!matches) {
      Json content = Json::object();
      content["enabled"] = true;
      co_await graph.accountDataStore().write(kContactVerifiedOnlyType, std::move(content));
    }
  } catch (...) {
    // Dropped without a message.
  }
}

}  // namespace diz::app

#include "moc_app_settings_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
