/*
 * Ties the app root to the lifecycle: the start and stop hooks run as the shell is made and
 * destroyed, while resume and leave work is started as detached coroutines. It also follows the
 * account's group call, which it does not own, and signals when that is replaced or destroyed.
 */
#include "app/shell/app_shell.h"

#include "app/shell/deep_link_handler.h"
#include "backend/base/detached_task.h"

namespace diz::app {

AppShell::AppShell(AppLifecycle& lifecycle, ShellParts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  m_lifecycleConnection = connect(&lifecycle, &AppLifecycle::stateChanged, this,
                                  [this](LifecycleState state) { onLifecycleChange(state); });
  if (m_parts.onStart) m_parts.onStart();
  followGroupCall();
}

AppShell::~AppShell() {
  // Both go before onStop, so a group call destroyed by that hook no longer signals through a
  // shell that is being torn down.
  disconnect(m_lifecycleConnection);
  disconnect(m_groupCallGone);
  if (m_parts.onStop) m_parts.onStop();
}

void AppShell::followGroupCall() {
  shared::GroupCallProvider* current = m_parts.groupCall ? m_parts.groupCall() : nullptr;
  // Repeated session notices with the same group call stay silent.
  if (current == m_groupCall) return;
  disconnect(m_groupCallGone);
  m_groupCall = current;
  if (current) {
    m_groupCallGone = connect(current, &QObject::destroyed, this, [this] {
      m_groupCall = nullptr;
      emit groupCallChanged();
    });
  }
  emit groupCallChanged();
}

void AppShell::onLifecycleChange(LifecycleState state) {
  switch (state) {
    case LifecycleState::resumed:
      // Each one logs its own failure; none waits for another.
      for (const ResumeAction& action : std::as_const(m_parts.onResume)) {
        if (action.run) backend::startDetached(action.run());
      }
      return;
    case LifecycleState::paused:
    case LifecycleState::detached:
      // A pause followed by a detach starts this twice.
      if (m_parts.onLeave) backend::startDetached(m_parts.onLeave());
      return;
    case LifecycleState::inactive:
    case LifecycleState::hidden: return;
  }
}

}  // namespace diz::app

#include "moc_app_shell.cpp"  // NOLINT(bugprone-suspicious-include): moc output
