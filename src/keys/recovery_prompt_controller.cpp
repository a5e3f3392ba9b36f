/*
 * Decides whether the one-code prompt is shown, from the stored snooze, the session state and the
 * account's marker. start() must run first, because it loads the snooze and subscribes to marker
 * changes; until then shown() answers false. When the marker is not cached, shown() launches
 * checkUnified() in the background, and its changed signal makes QML read the property again.
 */
#include "keys/recovery_prompt_controller.h"

#include "backend/account_data/account_data_watch.h"
#include "backend/base/detached_task.h"
#include "backend/storage/preferences_store.h"
#include "keys/key_backup_services.h"
#include "keys/key_backup_status.h"
#include "ui/i18n.h"

#include <QDateTime>

namespace diz::keys {

namespace {

QString tp(const char16_t* german) { return ui::I18n::translate(QString::fromUtf16(german)); }

qint64 nowMs() {
  // A copy of the function, so the call does not depend on the installed set staying as it is.
  const auto now = KeyBackupServices::current().now;
  return (now ? now() : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
}

}  // namespace

RecoveryPromptController::RecoveryPromptController(QObject* parent) : QObject(parent) {
  connect(&KeyBackupStatus::instance(), &KeyBackupStatus::changed, this, &RecoveryPromptController::changed);
}

RecoveryPromptController::~RecoveryPromptController() { QObject::disconnect(m_markerChanges); }

QString RecoveryPromptController::title() const { return tp(u"Neu: Ein Code für alles"); }
QString RecoveryPromptController::text() const {
  return tp(
      u"Ersetze deine zwei Sicherheits-Codes durch einen einzigen, der Konto UND Nachrichten schützt. Dauert "
      u"eine Minute — nichts geht verloren.");
}
QString RecoveryPromptController::switchLabel() const { return tp(u"Jetzt umstellen"); }
QString RecoveryPromptController::laterLabel() const { return tp(u"Später"); }

bool RecoveryPromptController::isSnoozed() {
  const std::shared_ptr<backend::PreferencesStore> preferences = KeyBackupServices::current().preferences;
  if (!preferences) return false;
  const std::optional<qint64> at = preferences->getInt(kSnoozeKey);
  if (!at) return false;
  // A snooze 13 days old gives 1,123,200,000 ms, below the limit of 1,209,600,000, and still
  // holds; at exactly 14 days it has ended.
  return nowMs() - *at < kSnoozeMs;
}

void RecoveryPromptController::start() {
  m_snoozed = isSnoozed();
  // start() may be called again; the old subscription goes first so that one marker change is not
  // handled twice.
  QObject::disconnect(m_markerChanges);
  if (const auto watch = KeyBackupServices::current().markerWatch) {
    if (backend::AccountDataWatch* changes = watch()) {
      m_markerChanges = connect(changes, &backend::AccountDataWatch::contentChanged, this, [this] {
        m_unified = true;
        emit changed();
      });
    }
  }
  emit changed();
}

void RecoveryPromptController::snooze() {
  if (const std::shared_ptr<backend::PreferencesStore> preferences = KeyBackupServices::current().preferences) {
    preferences->setInt(kSnoozeKey, nowMs());
  }
  // Set even without a preferences store, so the prompt at least goes away for this object's life.
  m_snoozed = true;
  emit changed();
}

bool RecoveryPromptController::shown() {
  // Three states: unset, before start(), hides the prompt just as true does; only a definite false
  // lets it through.
  if (m_snoozed != false) return false;
  if (!KeyBackupStatus::instance().sessionReady()) return false;
  if (!m_unified) {
    const auto codes = KeyBackupServices::current().codes;
    if (!codes) return false;
    if (codes().hasUnifiedRecoveryCached()) {
      m_unified = true;
    } else {
      // m_checking keeps repeated property reads from starting parallel checks. The prompt stays
      // hidden until the answer is in.
      if (!m_checking) backend::startDetached(checkUnified());
      return false;
    }
  }
  return !*m_unified;
}

QCoro::Task<void> RecoveryPromptController::checkUnified() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const auto codesOf = KeyBackupServices::current().codes;
  if (!codesOf) co_return;
  m_checking = true;
  std::optional<bool> answer;
  try {
    accounts::RecoveryCodeStore codes = codesOf();
    answer = co_await codes.hasUnifiedRecovery();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Not known: the prompt stays hidden.
  }
  // The object may have been destroyed during the wait, so this comes before any member is
  // touched.
  guard.check();
  m_checking = false;
  // After a failed check m_unified stays unset and no signal is sent; the next read of shown()
  // tries again.
  if (answer) {
    m_unified = answer;
    emit changed();
  }
}

}  // namespace diz::keys

#include "moc_recovery_prompt_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
