#pragma once

#include <QObject>
#include <QWindow>

#include <optional>

class QGuiApplication;

namespace diz::app {

// The lifecycle states the app's rules speak of. A desktop window maps onto them: the active
// window is resumed, an unfocused one inactive, a minimised or hidden one passes through hidden
// to paused, and the quitting app is detached.
enum class LifecycleState { resumed, inactive, hidden, paused, detached };

// The state a desktop app is in, from the application's focus state and its main window's
// visibility.
LifecycleState lifecycleStateOf(Qt::ApplicationState application, QWindow::Visibility window);

// The app's lifecycle state; unknown until the first report. The composition root makes the
// app's one (AppParts), follows the main window with it and hands it to the start and the shell.
class AppLifecycle : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  std::optional<LifecycleState> state() const { return m_state; }
  // Start-step limits count while this holds: no state reported yet, or resumed.
  bool inForeground() const { return !m_state || *m_state == LifecycleState::resumed; }
  // Reports the state; a change to paused from resumed or inactive reports hidden first.
  void report(LifecycleState state);
  // Follows the application's focus state, `window`'s visibility and the quit.
  void follow(QGuiApplication& application, QWindow* window);

 signals:
  void stateChanged(diz::app::LifecycleState state);

 private:
  void set(LifecycleState state);
  std::optional<LifecycleState> m_state;
};

}  // namespace diz::app
