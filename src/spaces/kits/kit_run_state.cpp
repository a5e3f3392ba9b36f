/*
 * Drives one setup run at a time and turns its progress into properties and signals. runSetup()
 * builds a new run object, and drive() awaits the kit's steps in a detached coroutine that can
 * outlive this object. Both hold the run object: the steps write log and counters there, and the
 * getters read them back.
 */
#include "spaces/kits/kit_run_state.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"

#include <QPointer>
#include <QVariantMap>

namespace diz::kits {

// The tick is tested first, so a line with both marks is "accent"; a "⚠" line without either stays
// "secondary".
QString logLineTone(const QString& line) {
  if (line.contains(QStringLiteral("✓"))) return QStringLiteral("accent");
  if (line.contains(QStringLiteral("✗"))) return QStringLiteral("error");
  return QStringLiteral("secondary");
}

KitRunState::KitRunState(QObject* parent) : QObject(parent) {}

KitRunState::~KitRunState() {
  // The run goes on to the end of its step, then ends at its next line.
  if (m_run) {
    m_run->ended = true;
    m_run->changed = {};
  }
}

void KitRunState::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
}

QStringList KitRunState::log() const { return m_run ? m_run->log : QStringList{}; }

QVariantList KitRunState::logEntries() const {
  QVariantList entries;
  for (const QString& line : log())
    entries.append(QVariantMap{{QStringLiteral("text"), line}, {QStringLiteral("tone"), logLineTone(line)}});
  return entries;
}

int KitRunState::channelsCreated() const { return m_run ? m_run->channelsCreated : 0; }

int KitRunState::channelsFailed() const { return m_run ? m_run->failedSteps : 0; }

void KitRunState::runSetup() {
  if (m_running || m_spaceId.isEmpty()) return;
  KitRunPorts ports = m_ports ? *m_ports : KitRunPorts::installed();
  if (!ports.spaceKnown(m_spaceId)) return;
  if (m_run) m_run->changed = {};
  auto run = std::make_shared<rooms::SetupKitRun>();
  run->spaceId = m_spaceId;
  run->operations = ports.steps;
  run->clock = ports.clock;
  // The callback can outlast the wizard, so it holds a guarded pointer instead of this.
  const QPointer<KitRunState> self(this);
  run->changed = [self] {
    if (self) emit self->logChanged();
  };
  m_run = run;
  // Set before drive() is called: a QCoro task runs at once up to its first suspension, so a short
  // run may reach finish() before the call returns.
  m_running = true;
  m_done = false;
  emit stateChanged();
  emit logChanged();
  backend::startDetached(drive(self, run, body(), std::move(ports)));
}

QCoro::Task<void> KitRunState::drive(QPointer<KitRunState> self, std::shared_ptr<rooms::SetupKitRun> run, RunBody body,
                                     KitRunPorts ports) {
  std::optional<QString> failure;
  try {
    co_await body(run, ports);
  } catch (const backend::ObjectGone&) {
    // Caught ahead of the general handler, which would log it as a failure.
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) {
    // Nothing already made is taken back; the wizard shows its start page again.
    run->appendLogLine(QString());
    run->appendLogLine(QStringLiteral("✗ Fehler: ") + *failure);
    if (self) self->finish(false);
    co_return;
  }
  // Either condition means the wizard is gone or the run was ended, so no result is reported.
  if (!self || run->ended) co_return;
  self->finish(true);
  // The new sections and channels show in the space rail without waiting for a sync.
  co_await ports.reloadSections();
}

void KitRunState::finish(bool reachedEnd) {
  m_running = false;
  m_done = reachedEnd;
  emit stateChanged();
}

}  // namespace diz::kits

#include "moc_kit_run_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
