/*
 * Turns Qt's application state and a window's visibility into one lifecycle state and signals its
 * changes. Both Qt signals lead to the same recalculation, whose result passes through report,
 * which may insert a step, and then set, which drops repeats.
 */
#include "app/start/app_lifecycle.h"

#include <QGuiApplication>
#include <QPointer>

namespace diz::app {

LifecycleState lifecycleStateOf(Qt::ApplicationState application, QWindow::Visibility window) {
  // The window is asked first, so a minimised window gives paused even while the application still
  // counts as active.
  if (window == QWindow::Minimized || window == QWindow::Hidden) return LifecycleState::paused;
  switch (application) {
    case Qt::ApplicationActive: return LifecycleState::resumed;
    case Qt::ApplicationSuspended: return LifecycleState::paused;
    case Qt::ApplicationHidden: return LifecycleState::hidden;
    case Qt::ApplicationInactive: break;
  }
  return LifecycleState::inactive;
}

void AppLifecycle::report(LifecycleState state) {
  // From resumed, a report of paused emits hidden and then paused; from hidden, or before any
  // report, it emits paused alone.
  if (state == LifecycleState::paused && m_state &&
      (*m_state == LifecycleState::resumed || *m_state == LifecycleState::inactive)) {
    set(LifecycleState::hidden);
  }
  set(state);
}

void AppLifecycle::set(LifecycleState state) {
  if (m_state == state) return;
  // Stored before the signal, so a directly connected slot that calls state() already reads the
  // new value.
  m_state = state;
  emit stateChanged(state);
}

void AppLifecycle::follow(QGuiApplication& application, QWindow* window) {
  QPointer<QWindow> watched(window);
  const auto update = [this, &application, watched] {
    // With no window, or one destroyed since, Windowed stands in and the application state alone
    // decides.
    const QWindow::Visibility visibility = watched ? watched->visibility() : QWindow::Windowed;
    report(lifecycleStateOf(application.applicationState(), visibility));
  };
  connect(&application, &QGuiApplication::applicationStateChanged, this, update);
  if (window) connect(window, &QWindow::visibilityChanged, this, update);
  connect(&application, &QCoreApplication::aboutToQuit, this, [this] { report(LifecycleState::detached); });
  // Reports the current state at once, so listeners that need this first signal must be connected
  // before follow is called.
  update();
}

}  // namespace diz::app

#include "moc_app_lifecycle.cpp"  // NOLINT(bugprone-suspicious-include): moc output
