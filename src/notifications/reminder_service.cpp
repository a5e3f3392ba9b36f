#include "notifications/reminder_service.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/storage/preferences_store.h"
#include "log/dev_log.h"

namespace diz::notifications {

namespace {
const QString kTag = QStringLiteral("Erinnerungen");
}

QCoro::Task<void> ReminderPlanner::run() {
  if (m_running) {
    m_rerun = true;
    co_return;
  }
  m_running = true;
  // The step is copied: the planner may go while a run waits.
  const PlanStep step = m_step;
  while (true) {
    m_rerun = false;
    ++m_runs;
    try {
      if (step) co_await step();
    } catch (...) {
      m_running = false;
      throw;
    }
    if (!m_rerun) break;
  }
  m_running = false;
}

QCoro::Task<void> ReminderPlanner::setEnabled(bool on) {
  if (on == m_enabled) co_return;
  m_enabled = on;
  co_await run();
}

ReminderService::ReminderService(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

void ReminderService::ensurePlanner() {
  if (!m_planner) m_planner = std::make_unique<ReminderPlanner>(m_parts.planStep);
}

void ReminderService::registerSources() {
  if (m_sourcesRegistered) return;
  m_registry.add(ReminderSource{kTravelSource});
  m_registry.add(ReminderSource{kCustomerFolderSource});
  m_sourcesRegistered = true;
}

bool ReminderService::remindersEnabled() const {
  if (!m_parts.preferences) return true;
  return m_parts.preferences->getBool(kEnabledKey).value_or(true);
}

QCoro::Task<void> ReminderService::start() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  ensurePlanner();
  registerSources();
  m_planner->takeEnabled(remindersEnabled());
  co_await replan();
}

QCoro::Task<void> ReminderService::setEnabled(bool on) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    if (m_parts.preferences) m_parts.preferences->setBool(kEnabledKey, on);
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Schalter nicht gespeichert: ") + backend::errorText(std::current_exception()));
  }
  ensurePlanner();
  if (on) registerSources();
  co_await m_planner->setEnabled(on);
}

QCoro::Task<void> ReminderService::replan() {
  if (!m_planner) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await m_planner->run();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Planen fehlgeschlagen: ") + backend::errorText(std::current_exception()));
  }
}

void ReminderService::scheduleReplan() {
  const quint64 generation = ++m_replanGeneration;
  m_replanPending = true;
  m_parts.clock.callLater(kReplanDelay, this, [this, generation] {
    if (generation != m_replanGeneration) return;
    m_replanPending = false;
    backend::startDetached(replan());
  });
}

void ReminderService::reset() {
  m_registry.remove(kTravelSource);
  m_sourcesRegistered = false;
  ++m_replanGeneration;
  m_replanPending = false;
  // Nothing is scheduled on this desktop, so there is nothing to cancel.
  m_planner.reset();
}

}  // namespace diz::notifications

#include "moc_reminder_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
