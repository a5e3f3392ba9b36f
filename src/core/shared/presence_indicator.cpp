/*
 * Keeps the shown presence of one user up to date from two sources: fetched answers, repeated on a
 * timer, and change signals of a presence cache. Both end in show, which stores the entry and
 * notifies the view. The live indicators are also kept in one list, so refreshAll can reach them
 * all.
 */
#include "shared/presence_indicator.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/people_service.h"

#include <QList>
#include <QPointer>

namespace diz::shared {

QCoro::Task<std::optional<backend::PresenceEntry>> fetchPresence(QString userId) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  // Held in the coroutine's frame, so the account graph outlives the wait even if it is replaced
  // meanwhile.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_return co_await graph.peopleService().presence(std::move(userId));
}

PresenceIndicatorState::PresenceIndicatorState(QObject* parent) : PresenceIndicatorState(fetchPresence, {}, parent) {
  if (backend::DizBackend::isInstalled()) watch(backend::DizBackend::instance().graph().presenceCache());
}

namespace {

// The indicators alive now; all of them live on the UI thread.
QList<PresenceIndicatorState*>& liveIndicators() {
  static QList<PresenceIndicatorState*> indicators;
  return indicators;
}

}  // namespace

PresenceIndicatorState::PresenceIndicatorState(FetchFunction fetch, backend::Clock clock, QObject* parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_clock(std::move(clock)) {
  liveIndicators().append(this);
}

PresenceIndicatorState::~PresenceIndicatorState() { liveIndicators().removeOne(this); }

void PresenceIndicatorState::refreshAll() {
  // A copy: a refresh may end in an indicator going.
  const QList<PresenceIndicatorState*> indicators = liveIndicators();
  for (PresenceIndicatorState* indicator : indicators) {
    // An earlier refresh may have destroyed this one; the check compares the pointer without
    // following it.
    if (liveIndicators().contains(indicator)) indicator->refresh();
  }
}

void PresenceIndicatorState::watch(backend::PresenceCache& cache) {
  // Drops the former connection, so an indicator follows one cache at a time.
  disconnect(m_watch);
  m_watch =
      connect(&cache, &backend::PresenceCache::presenceChanged, this, [this](const backend::PresenceEntry& entry) {
        if (!m_userId.isEmpty() && entry.userId == m_userId) show(entry);
      });
}

void PresenceIndicatorState::setUserId(const QString& userId) {
  if (userId == m_userId) return;
  m_userId = userId;
  m_shown.reset();
  m_presence.clear();
  emit userIdChanged();
  emit presenceChanged();
  emit shownChanged();
  // Ends the former user's timer chain: a tick scheduled with generation 4 finds 5 and returns
  // without scheduling another. Without this, each change of user would add a chain. An empty id
  // stops the ticking altogether.
  ++m_tickGeneration;
  if (m_userId.isEmpty()) return;
  refresh();
  scheduleTick(m_tickGeneration);
}

void PresenceIndicatorState::refresh() {
  if (m_userId.isEmpty() || !m_fetch) return;
  backend::startDetached(fetchFor(m_userId));
}

void PresenceIndicatorState::scheduleTick(int generation) {
  m_clock.callLater(kRefreshPeriod, this, [this, generation] {
    if (generation != m_tickGeneration) return;
    refresh();
    scheduleTick(generation);
  });
}

QCoro::Task<void> PresenceIndicatorState::fetchFor(QString userId) {
  // The indicator can go during the wait, so the frame holds its own copies of the id and the
  // fetch function, and members are reached afterwards through this guarded pointer.
  const QPointer<PresenceIndicatorState> self(this);
  const FetchFunction fetch = m_fetch;
  std::optional<backend::PresenceEntry> answer;
  try {
    answer = co_await fetch(userId);
  } catch (...) {
    // Without a backend or an answer the indicator keeps what it shows.
    co_return;
  }
  // An answer for user A that arrives after the switch to B is dropped.
  if (!self || !answer || self->m_userId != userId) co_return;
  self->show(*answer);
}

void PresenceIndicatorState::show(const backend::PresenceEntry& entry) {
  m_shown = entry;
  const QString name = backend::enumValueText(entry.presence);
  if (name != m_presence) {
    m_presence = name;
    emit presenceChanged();
  }
  // Every answer redraws: the age of the last activity moves on even when the record does not.
  emit shownChanged();
}

}  // namespace diz::shared

#include "moc_presence_indicator.cpp"  // NOLINT(bugprone-suspicious-include): moc output
