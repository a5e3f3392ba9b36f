/*
 * Feeds the settings screen from a cached copy of the settings, the theme lock and the outbox, and
 * passes its actions on to the installed hooks. Changes of the settings, the language or the
 * outbox lead to reload, which refills the cache and emits changed, so the getters read members
 * and do not ask the hooks. Actions never touch the cached settings: a write goes through run, and
 * the new value appears once the hooks report a change. Coroutines outlive the call that starts
 * them, so each holds a QPointer and tests it after waiting.
 */
#include "settings/settings_screen_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/outbox/state_outbox.h"
#include "log/dev_log.h"
#include "settings/settings_texts.h"
#include "settings/vynora_version.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QDateTime>
#include <QPointer>

namespace diz::settings {

namespace {

const SettingsScreenHooks& hooks() { return SettingsScreenHooks::current(); }

}  // namespace

SettingsScreenController::SettingsScreenController(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
  // Without this hook there is no connection, and the settings are read again only when the
  // language or the outbox changes.
  if (hooks().followSettings) {
    m_settingsChanges = hooks().followSettings(this, [this] {
      reload();
      // Asked again on a redraw while the device could not (yet) check its owner.
      if (!m_appLockAvailable) askAppLock();
    });
  }
  m_languageChanges =
      connect(&ui::LanguageChanges::instance(), &ui::LanguageChanges::changed, this, &SettingsScreenController::reload);
  followOutbox();
  reload();
  askAppLock();
}

SettingsScreenController::~SettingsScreenController() {
  // Cut by hand because the members are destroyed before the QObject base drops its connections; a
  // change arriving in between would reload into dead fields.
  disconnect(m_settingsChanges);
  disconnect(m_outboxChanges);
  disconnect(m_languageChanges);
}

void SettingsScreenController::followOutbox() {
  if (!backend::DizBackend::isInstalled()) return;
  backend::StateOutbox* outbox = &backend::DizBackend::instance().graph().outbox();
  m_outboxChanges = connect(outbox, &backend::StateOutbox::changes, this, &SettingsScreenController::reload);
}

void SettingsScreenController::reload() {
  m_texts = settingsScreenTexts();
  m_settings = hooks().snapshot();
  // Must follow the snapshot above, since the lock is worked out from the theme id just read.
  m_lock = themeLockOf(m_settings.activeThemeId, hooks().themes.data());
  m_unsent = unsentRowOf(backend::DizBackend::isInstalled() ? backend::DizBackend::instance().graph().outbox().entries()
                                                            : QList<backend::KorbEintrag>{});
  m_backupNeedsAttention = hooks().backupNeedsAttention && hooks().backupNeedsAttention();
  m_backupLocked = hooks().backupLocked && hooks().backupLocked();
  emit changed();
}

void SettingsScreenController::askAppLock() {
  const auto canAuthenticate = hooks().canAuthenticate;
  // The flag keeps one check under way at a time: the settings may change several times before the
  // device answers, and each change asks again while the lock is not available.
  if (!canAuthenticate || m_askingAppLock) return;
  m_askingAppLock = true;
  const QPointer<SettingsScreenController> self(this);
  // The lambda captures nothing and takes its values as parameters. Parameters are copied into the
  // coroutine's frame, while captures would die with the temporary lambda at the first suspension.
  backend::startDetached(
      [](QPointer<SettingsScreenController> self, std::function<QCoro::Task<bool>()> ask) -> QCoro::Task<void> {
        const bool can = co_await ask();
        if (!self) co_return;
        self->m_askingAppLock = false;
        // An unchanged answer emits nothing, which spares the screen a redraw.
        if (self->m_appLockAvailable == can) co_return;
        self->m_appLockAvailable = can;
        emit self->changed();
      }(self, canAuthenticate));
}

QString SettingsScreenController::languageFlag() const {
  return ui::languageFlag(ui::languageFromCode(m_settings.languageCode));
}

QString SettingsScreenController::languageName() const {
  return ui::languageLabel(ui::languageFromCode(m_settings.languageCode));
}

QVariantList SettingsScreenController::languages() const {
  QVariantList rows;
  for (const ui::AppLanguage language : ui::kAppLanguages) {
    rows << QVariantMap{{QStringLiteral("code"), ui::languageCode(language)},
                        {QStringLiteral("flag"), ui::languageFlag(language)},
                        {QStringLiteral("name"), ui::languageLabel(language)},
                        {QStringLiteral("current"), ui::languageCode(language) == m_settings.languageCode}};
  }
  return rows;
}

QString SettingsScreenController::themeName() const { return m_lock.locked ? m_lock.themeName : labelNoTheme(); }

QUrl SettingsScreenController::chatBackground() const {
  // No path and an empty path both give an empty address, on which hasChatBackground relies.
  if (!m_settings.chatBackgroundUrl || m_settings.chatBackgroundUrl->isEmpty()) return {};
  return QUrl::fromLocalFile(*m_settings.chatBackgroundUrl);
}

QString SettingsScreenController::versionText() const { return versionLine(QStringLiteral(VYNORA_VERSION_TEXT)); }

void SettingsScreenController::run(std::function<QCoro::Task<void>()> action) {
  // A count, not a flag: with two writes under way the first to end lowers it from 2 to 1, and
  // busy stays true until the second is done.
  ++m_running;
  emit changed();
  const QPointer<SettingsScreenController> self(this);
  backend::startDetached(
      [](QPointer<SettingsScreenController> self, std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        // The exception is caught inside the coroutine so that a failed write also reaches the
        // lines below, which lower the count and emit finished.
        try {
          co_await action();
        } catch (...) {
          // A failed write leaves the record and the switch as they were; nothing is shown.
          log::devLog(QStringLiteral("[Einstellungen] Speichern fehlgeschlagen"));
        }
        if (!self) co_return;
        --self->m_running;
        emit self->changed();
        emit self->finished();
      }(self, std::move(action)));
}

void SettingsScreenController::setDarkMode(bool on) {
  if (m_lock.locked || !hooks().setDarkMode) return;
  // The lambda owns a copy of the setter, so installing other hooks meanwhile does not pull it
  // away from a running write.
  run([setter = hooks().setDarkMode, on] { return setter(on); });
}

void SettingsScreenController::setSendOnEnter(bool on) {
  if (!hooks().setSendOnEnter) return;
  run([setter = hooks().setSendOnEnter, on] { return setter(on); });
}

void SettingsScreenController::toggleAppLock() {
  const auto authenticate = hooks().authenticate;
  const auto store = hooks().setBiometricLock;
  if (!authenticate || !store) return;
  // Fixed before the owner's check starts, so a settings change during the check does not alter
  // what gets stored.
  const bool wanted = !m_settings.biometricLockEnabled;
  // This coroutine does use captures; they stay alive because run keeps the action in its own
  // frame until the wait is over.
  run([authenticate, store, wanted]() -> QCoro::Task<void> {
    const bool confirmed =
        co_await authenticate(ui::I18n::translate(QStringLiteral("Bitte bestätige deine Identität")));
    // A refusal is a normal end: nothing is stored, but run still lowers the count and emits
    // finished.
    if (!confirmed) co_return;
    co_await store(wanted);
  });
}

void SettingsScreenController::lockedRowTapped() {
  if (!m_lock.locked) return;
  // Copied so that the snack bar's action does not need this controller, which may be gone before
  // the 5 s are over.
  const auto push = hooks().push;
  ui::SnackBarHost::instance().showWithAction(
      m_lock.notice, labelDesignAction(),
      [push] {
        if (push) push(kThemesRoute);
      },
      std::chrono::milliseconds(5000));
}

void SettingsScreenController::checkForUpdates() {
  const auto check = hooks().checkForUpdate;
  const QPointer<SettingsScreenController> self(this);
  ++m_running;
  emit changed();
  // Started apart from run because the message depends on the check's result and is shown only
  // while the screen lives.
  backend::startDetached([](QPointer<SettingsScreenController> self,
                            std::function<QCoro::Task<std::optional<QString>>()> check) -> QCoro::Task<void> {
    std::optional<QString> offered;
    if (check) offered = co_await check();
    // The screen went meanwhile: nothing is shown.
    if (!self) co_return;
    --self->m_running;
    const QString message = offered ? ui::I18n::translate(QStringLiteral("Neue Fassung {version} verfügbar"),
                                                          {{QStringLiteral("version"), *offered}})
                                    : ui::I18n::translate(QStringLiteral("Du hast die neueste Fassung."));
    hooks().showSnackBar(message);
    emit self->changed();
    emit self->finished();
  }(self, check));
}

bool SettingsScreenController::versionTapped() {
  if (!m_taps.tap(m_clock())) return false;
  open(kDebugProtocolRoute);
  return true;
}

void SettingsScreenController::open(const QString& route) {
  if (hooks().push) hooks().push(route);
}

void SettingsScreenController::openLicences() {
  if (hooks().openLicences) hooks().openLicences();
}

void SettingsScreenController::pickLanguage(const QString& code) {
  // Picking the language already in force starts no write, so busy and finished stay quiet.
  if (code == m_settings.languageCode || !hooks().setLanguage) return;
  run([setter = hooks().setLanguage, code] { return setter(code); });
}

}  // namespace diz::settings

#include "moc_settings_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
