#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::notifications {

// A module with dated items that could announce them before they are due.
struct ReminderSource {
  QString id;
};

// The reminder sources by id.
class ReminderSourceRegistry {
 public:
  void add(const ReminderSource& source) { m_sources.insert(source.id, source); }
  void remove(const QString& id) { m_sources.remove(id); }
  bool contains(const QString& id) const { return m_sources.contains(id); }
  QStringList ids() const { return m_sources.keys(); }

 private:
  QHash<QString, ReminderSource> m_sources;
};

// Plans the reminders anew; runs one after another, and the requests that come during a run make
// exactly one more run.
class ReminderPlanner {
 public:
  using PlanStep = std::function<QCoro::Task<void>()>;
  explicit ReminderPlanner(PlanStep step) : m_step(std::move(step)) {}

  QCoro::Task<void> run();
  // A changed value is kept and planned with.
  QCoro::Task<void> setEnabled(bool on);
  // The value taken as it is, without a run (the service's start).
  void takeEnabled(bool on) { m_enabled = on; }

  bool enabled() const { return m_enabled; }
  bool isRunning() const { return m_running; }
  int runs() const { return m_runs; }

 private:
  PlanStep m_step;
  bool m_enabled = true;
  bool m_running = false;
  bool m_rerun = false;
  int m_runs = 0;
};

// The appointment reminders of this device: the switch "diz_erinnerungen_an", the sources and
// the planner. This desktop schedules nothing, so the planning step is empty; the switch is kept
// and the planner runs all the same.
class ReminderService : public QObject {
  Q_OBJECT

 public:
  static inline const QString kEnabledKey = QStringLiteral("diz_erinnerungen_an");
  static inline const QString kTravelSource = QStringLiteral("travel");
  static inline const QString kCustomerFolderSource = QStringLiteral("kundenordner");
  static constexpr std::chrono::milliseconds kReplanDelay{3000};

  struct Parts {
    std::shared_ptr<backend::PreferencesStore> preferences;
    backend::Clock clock;
    // The planning step; empty: nothing to plan (this desktop).
    ReminderPlanner::PlanStep planStep;
  };

  explicit ReminderService(Parts parts, QObject* parent = nullptr);

  // The planner made, the sources registered, the switch read, then the first run.
  QCoro::Task<void> start();
  // The switch stored (a failure only logged), and planned anew when it changed.
  QCoro::Task<void> setEnabled(bool on);
  // A run of the planner when it exists; never fails.
  QCoro::Task<void> replan();
  // The stored switch; on when missing.
  bool remindersEnabled() const;
  void registerSources();
  // A watched source changed: a re-plan 3 s after the last such change.
  void scheduleReplan();
  // Sign-out: sources, timer and planner gone.
  void reset();

  ReminderPlanner* planner() const { return m_planner.get(); }
  const ReminderSourceRegistry& registry() const { return m_registry; }
  bool sourcesRegistered() const { return m_sourcesRegistered; }
  bool replanPending() const { return m_replanPending; }

 private:
  void ensurePlanner();

  Parts m_parts;
  std::unique_ptr<ReminderPlanner> m_planner;
  ReminderSourceRegistry m_registry;
  bool m_sourcesRegistered = false;
  bool m_replanPending = false;
  quint64 m_replanGeneration = 0;
  backend::LifetimeToken m_lifetime{"ReminderService"};
};

}  // namespace diz::notifications
