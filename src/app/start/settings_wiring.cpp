/*
 * Fills one table of callbacks through which the settings screens read and change the app's state,
 * and installs it as the last act. Reads go out as a copied snapshot, writes go through awaited
 * setters, and followSettings tells a screen when to read again. The settings controller, the
 * session and the device check are held weakly and locked at each call, so the table keeps none of
 * them alive; once one is gone its callbacks answer with a default, false or nothing. The theme
 * store is the exception, a plain pointer that has to stay valid as long as the hooks are used.
 */
#include "app/start/settings_wiring.h"

#include "accounts/devices/device_auth.h"
#include "app/router/router.h"
#include "app/shell/app_lock_gate.h"
#include "app/start/app_settings_controller.h"
#include "app/start/session_controller.h"
#include "settings/settings_screen_hooks.h"
#include "settings/theme/theme_store.h"
#include "shared/update_checker.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QUrl>

namespace diz::app {

namespace {

// The screens get a copy by value, so a snapshot does not change under them; they ask for a new
// one after a change. The language leaves as a code here and comes back as a code in the
// setLanguage hook.
settings::SettingsSnapshot snapshotOf(const UserSettings& record) {
  settings::SettingsSnapshot snapshot;
  snapshot.languageCode = ui::languageCode(record.language);
  snapshot.fontScale = record.fontScale;
  snapshot.accentColor = record.accentColor;
  snapshot.backgroundColor = record.backgroundColor;
  snapshot.useCustomBackground = record.useCustomBackground;
  snapshot.isDarkMode = record.isDarkMode;
  snapshot.biometricLockEnabled = record.biometricLockEnabled;
  snapshot.sendOnEnter = record.sendOnEnter;
  snapshot.activeThemeId = record.activeThemeId;
  snapshot.chatBackgroundUrl = record.chatBackgroundUrl;
  return snapshot;
}

// A setter of the held controller; without it nothing happens.
template <class Value>
std::function<QCoro::Task<void>(Value)> setterOf(const std::weak_ptr<AppSettingsController>& weak,
                                                 QCoro::Task<void> (AppSettingsController::*setter)(Value)) {
  return [weak, setter](Value value) -> QCoro::Task<void> {
    // The strong pointer lives in the coroutine's frame and keeps the controller alive until the
    // awaited setter has finished, even if its owner lets go meanwhile.
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    if (!held) co_return;
    co_await (held.get()->*setter)(std::move(value));
  };
}

}  // namespace

void installSettingsScreens(const std::shared_ptr<AppSettingsController>& settings,
                            const std::shared_ptr<SessionController>& session, settings::ThemeStore* themes,
                            const std::weak_ptr<accounts::DeviceAuth>& owner,
                            const QPointer<shared::UpdateChecker>& updates) {
  const std::weak_ptr<AppSettingsController> weak = settings;
  const std::weak_ptr<SessionController> weakSession = session;
  settings::SettingsScreenHooks hooks;
  hooks.snackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Plain);
  hooks.errorSnackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Error);
  hooks.errorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  hooks.push = [](const QString& route) { Router::instance().push(route); };
  hooks.go = [](const QString& route) { Router::instance().go(route); };
  // The licences page has no route path of its own.
  hooks.appLockTitle = [] { return AppLockGate::switchTitle(); };
  hooks.appLockSubtitle = [] { return AppLockGate::switchSubtitle(); };
  hooks.openLicences = [] {
    Router::instance().pushPage(QUrl(QStringLiteral("qrc:/Vynora/About/qml/OpenSourceLicencesScreen.qml")), {});
  };
  hooks.pick = [](const QVariantMap& byCode) { return ui::I18n::pickLocalized(byCode); };
  hooks.translate = [](const QString& source) { return ui::I18n::translate(source); };
  hooks.settings = [weak] {
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    return held ? snapshotOf(held->settings()) : settings::SettingsSnapshot{};
  };
  hooks.followSettings = [weak, weakSession](QObject* context, std::function<void()> onChange) {
    // Without the settings controller the session is not connected either, and the caller gets an
    // empty connection.
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    if (!held) return QMetaObject::Connection();
    if (const std::shared_ptr<SessionController> heldSession = weakSession.lock()) {
      // Both changes redraw the screen; the returned connection is the settings', and the
      // session's goes with the context.
      QObject::connect(heldSession.get(), &SessionController::changed, context, onChange);
    }
    // onChange is copied for the session's connection above and moved only here, in its last use;
    // moving it earlier would leave this connection with an emptied function.
    return QObject::connect(held.get(), &AppSettingsController::changed, context, std::move(onChange));
  };
  hooks.setAccentColor = setterOf<QColor>(weak, &AppSettingsController::setAccentColor);
  hooks.setBackgroundColor = setterOf<std::optional<QColor>>(weak, &AppSettingsController::setBackgroundColor);
  // Not built with setterOf, because the screen hands over a language code and the controller's
  // setter takes the converted value.
  hooks.setLanguage = [weak](QString code) -> QCoro::Task<void> {
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    if (!held) co_return;
    co_await held->setLanguage(ui::languageFromCode(code));
  };
  hooks.setFontScale = setterOf<double>(weak, &AppSettingsController::setFontScale);
  hooks.setDarkMode = setterOf<bool>(weak, &AppSettingsController::setDarkMode);
  hooks.setSendOnEnter = setterOf<bool>(weak, &AppSettingsController::setSendOnEnter);
  hooks.setBiometricLock = setterOf<bool>(weak, &AppSettingsController::setBiometricLock);
  hooks.setChatBackground = setterOf<std::optional<QString>>(weak, &AppSettingsController::setChatBackground);
  hooks.themes = themes;
  // The two backup flags come from the session and are not part of the snapshot. A screen learns
  // of their change through the session's signal that followSettings connects; a session that is
  // gone reads as no warning.
  hooks.backupNeedsAttention = [weakSession] {
    const std::shared_ptr<SessionController> held = weakSession.lock();
    return held && held->backupNeedsAttention();
  };
  hooks.backupLocked = [weakSession] {
    const std::shared_ptr<SessionController> held = weakSession.lock();
    return held && held->backupLockedOnDevice();
  };
  hooks.canAuthenticate = [owner]() -> QCoro::Task<bool> {
    const std::shared_ptr<accounts::DeviceAuth> held = owner.lock();
    if (!held) co_return false;
    co_return co_await held->canAuthenticate();
  };
  // A device check that is gone counts as not authenticated, so a caller that asks for proof gets
  // a refusal and not a pass.
  hooks.authenticate = [owner](QString reason) -> QCoro::Task<bool> {
    const std::shared_ptr<accounts::DeviceAuth> held = owner.lock();
    if (!held) co_return false;
    co_return co_await held->authenticate(std::move(reason));
  };
  hooks.checkForUpdate = [updates]() -> QCoro::Task<std::optional<QString>> {
    if (!updates) co_return std::nullopt;
    const std::optional<shared::UpdateOffer> offer = co_await updates->check(true);
    // The checker is a QObject that can be destroyed while the check is awaited, and the QPointer
    // is null then, so it is tested again before use. The hint setting is asked after the wait as
    // well: an offer found while showHint() is false still ends as nullopt.
    if (!updates || !updates->showHint() || !offer) co_return std::nullopt;
    co_return offer->version;
  };
  // The table is moved away here, so a hook has to be set above this line to reach the screens.
  settings::SettingsScreenHooks::install(std::move(hooks));
}

}  // namespace diz::app
