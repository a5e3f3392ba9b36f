/*
 * Builds the rows of the theme list from the theme store and the current settings, and passes
 * picks back to the store. reload() makes the whole list anew; it runs at construction, after a
 * settings or language change and after each pick. The store is reached through
 * SettingsScreenHooks and may be absent, in which case the list is empty and picks do nothing.
 */
#include "settings/theme/theme_list_controller.h"

#include "backend/base/detached_task.h"
#include "settings/settings_screen_hooks.h"
#include "settings/settings_texts.h"
#include "settings/theme/app_theme.h"
#include "settings/theme/colour_text.h"
#include "settings/theme/theme_store.h"
#include "ui/app_language.h"

#include <QPointer>
#include <QVariantMap>

#include <optional>

namespace diz::settings {

namespace {

// The swatches in order: the theme's own colour texts.
constexpr std::array<const char*, 5> kSwatchKeys = {"primary", "background", "own_message_color", "other_message_color",
                                                    "card_background"};

}  // namespace

ThemeListController::ThemeListController(QObject* parent) : QObject(parent) {
  const SettingsScreenHooks& hooks = SettingsScreenHooks::current();
  // The hook is optional. Without it the connection stays empty, and disconnecting it in the
  // destructor does nothing.
  if (hooks.followSettings) m_settingsChanges = hooks.followSettings(this, [this] { reload(); });
  m_languageChanges =
      connect(&ui::LanguageChanges::instance(), &ui::LanguageChanges::changed, this, &ThemeListController::reload);
  reload();
}

ThemeListController::~ThemeListController() {
  disconnect(m_settingsChanges);
  disconnect(m_languageChanges);
}

QString ThemeListController::title() const { return labelThemes(); }

QString ThemeListController::noThemeTitle() const { return labelNoTheme(); }

void ThemeListController::reload() {
  const SettingsScreenHooks& hooks = SettingsScreenHooks::current();
  const ThemeStore* store = hooks.themes.data();
  const SettingsSnapshot settings = hooks.snapshot();
  // Points into the store's own list, so it is used only within this call, which never suspends.
  const AppTheme* active = store ? store->activeTheme() : nullptr;
  // Also true when a theme is chosen whose id is not registered, as activeTheme() returns null for
  // both.
  m_noThemeSelected = active == nullptr;
  m_hint.clear();
  if (store && !active) {
    const bool custom = customColoursInUse(settings.accentColor, settings.useCustomBackground);
    // With custom colours in use the store names no default theme, so the hint stays empty.
    if (const AppTheme* fallback = store->defaultBundledTheme(settings.isDarkMode, custom)) {
      m_hint = noThemeHint(themeDisplayName(*fallback));
    }
  }
  m_themes.clear();
  if (store) {
    for (const AppTheme& theme : store->allThemes()) {
      QVariantList swatches;
      QVariantList swatchSet;
      for (const char* key : kSwatchKeys) {
        const std::optional<QString> text = theme.colour(key);
        // A colour the theme leaves open still takes its place, as an invalid QColor with false in
        // swatchSet, so both lists keep the order of kSwatchKeys. A text that cannot be parsed
        // counts as set and shows the fallback colour.
        swatches << QVariant::fromValue(text ? parseHexColor(*text) : QColor());
        swatchSet << text.has_value();
      }
      m_themes << QVariantMap{{QStringLiteral("id"), theme.id},
                              {QStringLiteral("name"), themeDisplayName(theme)},
                              {QStringLiteral("description"), themeDescription(theme)},
                              {QStringLiteral("selected"), active && active->id == theme.id},
                              {QStringLiteral("swatches"), swatches},
                              {QStringLiteral("swatchSet"), swatchSet}};
    }
  }
  emit changed();
}

void ThemeListController::select(const QString& themeId) {
  ThemeStore* store = SettingsScreenHooks::current().themes.data();
  if (!store) return;
  const QPointer<ThemeListController> self(this);
  // The coroutine gets its values as parameters, since captures would not outlive this statement.
  // Both objects are held by QPointer because either may go before or during the wait.
  backend::startDetached([](QPointer<ThemeListController> self, QPointer<ThemeStore> store,
                            std::optional<QString> id) -> QCoro::Task<void> {
    if (store) co_await store->select(std::move(id));
    if (!self) co_return;
    // Rebuilt before selected() is sent, so its receivers already find the new mark in the list.
    self->reload();
    emit self->selected();
  }(self, store, themeId));
}

void ThemeListController::selectNone() {
  ThemeStore* store = SettingsScreenHooks::current().themes.data();
  if (!store) return;
  const QPointer<ThemeListController> self(this);
  backend::startDetached([](QPointer<ThemeListController> self, QPointer<ThemeStore> store) -> QCoro::Task<void> {
    // No theme is an empty optional, not an empty text, which the store would look up as an id and
    // ignore.
    if (store) co_await store->select(std::nullopt);
    if (!self) co_return;
    self->reload();
    emit self->selected();
  }(self, store));
}

}  // namespace diz::settings

#include "moc_theme_list_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
