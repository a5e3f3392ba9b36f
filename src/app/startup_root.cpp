/*
 * Runs the start function as a detached coroutine and turns its outcome into the state the root
 * view reads. The constructor and retry() both go through run(), which resets that state;
 * runOnce() then ends in Ready or, through fail(), in Failed. changed() is emitted after the
 * members are set, so a reader sees them consistent.
 */
#include "app/startup_root.h"

#include "app/router/app_router.h"
#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "base/diz_error.h"
#include "ui/i18n.h"

namespace diz::app {

StartupRoot::StartupRoot(StartFunction start, QObject* parent) : QObject(parent), m_start(std::move(start)) { run(); }

QString StartupRoot::title() const {
  if (m_viewState != ViewState::Failed) return {};
  return m_securityFailure ? ui::I18n::translate(QStringLiteral("Sicherheitsfehler"))
                           : ui::I18n::translate(QStringLiteral("Start fehlgeschlagen"));
}

QString StartupRoot::explanation() const {
  if (m_viewState != ViewState::Failed) return {};
  // A security failure explains itself; the message is the store's own.
  if (m_securityFailure) return m_ownMessage;
  // The joined literal equals a key in translation_table.cpp character for character; rewording
  // one alone leaves this text without a row there.
  return ui::I18n::translate(
      QStringLiteral("Die App konnte nicht gestartet werden. Bitte prüfe deine Internetverbindung und versuche "
                     "es erneut."));
}

void StartupRoot::retry() { run(); }

void StartupRoot::run() {
  ++m_generation;
  m_viewState = ViewState::Splash;
  m_securityFailure = false;
  m_ownMessage.clear();
  m_errorText.clear();
  m_result.reset();
  emit changed();
  backend::startDetached(runOnce(m_generation));
}

QCoro::Task<> StartupRoot::runOnce(quint64 generation) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A copy: the start function goes with this object while it runs.
  const StartFunction start = m_start;
  std::optional<StartupResult> result;
  std::exception_ptr error;
  try {
    result = co_await start();
  } catch (...) {
    error = std::current_exception();
  }
  // Comes before m_generation is read, since this object may have been destroyed during the await.
  guard.check();
  // If retry() starts run 2 while run 1 is pending, run 1 ends here, whether it succeeded or
  // failed.
  if (generation != m_generation) co_return;
  if (error) {
    fail(error);
    co_return;
  }
  m_result = result;
  // The router gets the stored result and starts before changed() announces Ready.
  startAppRouter(Router::instance(), *m_result);
  m_viewState = ViewState::Ready;
  emit changed();
}

void StartupRoot::fail(std::exception_ptr error) {
  try {
    // Rethrowing recovers the error's type. Handlers are tried in order, so the security case is
    // asked for before the general ones.
    std::rethrow_exception(std::move(error));
  } catch (const backend::SecureStorageException& e) {
    m_securityFailure = true;
    m_ownMessage = e.ownMessage();
    m_errorText = e.message();
  } catch (const DizError& e) {
    m_errorText = e.message();
  } catch (const std::exception& e) {
    m_errorText = QString::fromUtf8(e.what());
  } catch (...) {
    m_errorText = QStringLiteral("Unbekannter Fehler");
  }
  m_viewState = ViewState::Failed;
  emit changed();
}

}  // namespace diz::app

#include "moc_startup_root.cpp"  // NOLINT(bugprone-suspicious-include): moc output
