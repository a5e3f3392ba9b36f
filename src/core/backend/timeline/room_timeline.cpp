/*
 * Holds one room's message window and keeps it in step with the core. A window read from the core
 * is awaited as an undecoded frame, decoded and converted on the preparing thread against the
 * window applied last, and then applied by applyPrepared(), which may still turn it down. open()
 * applies the first window silently, registers the timeline and starts watch(), which runs until
 * close() or the destructor completes m_closed. refresh() and loadOlder() can overlap with that
 * loop, so m_version decides whether a window is still current.
 */
#include "backend/timeline/room_timeline.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/timeline/open_timelines.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <utility>
#include <variant>

namespace diz::backend {

namespace {

void timelineLog(const QString& text) { log::devLog(QStringLiteral("Zeitleiste"), text); }

// The event's key across windows: its id, else the local id of its echo.
QString keyOf(const bridge::EventRecord& event) {
  if (!event.eventId.isEmpty()) return event.eventId;
  return event.transactionId.value_or(QString());
}

// The messages of a window, newest first; an event unchanged since the last window keeps its
// message.
QList<DizMessage> convertWindow(const QList<bridge::EventRecord>& events, const QList<bridge::EventRecord>& lastRecords,
                                const QList<DizMessage>& lastMessages, const QString& roomId) {
  // Windows overlap: an older page comes before the last window's oldest event, a new event
  // after its newest. Where the last window stands in this one, by either end.
  const qsizetype oldCount = lastRecords.size();
  // Index in events where the last window's oldest event stands. With last window c d e and new
  // window a b c d e f it is 2, so new index 3 (d) maps to old index 1.
  std::optional<qsizetype> offset;
  if (oldCount > 0) {
    const auto at = [&](const QString& key) -> std::optional<qsizetype> {
      // An event may have neither id; without this check two such events would count as the same
      // one.
      if (key.isEmpty()) return std::nullopt;
      for (qsizetype i = 0; i < events.size(); ++i) {
        if (keyOf(events[i]) == key) return i;
      }
      return std::nullopt;
    };
    offset = at(keyOf(lastRecords.front()));
    if (!offset) {
      // The last window's oldest event is not in this one, so count back from its newest. With
      // last window a b c and new window c d, c is found at 0 and the offset is 0 - 2 = -2; new
      // index 0 then maps to old index 2.
      if (const std::optional<qsizetype> newest = at(keyOf(lastRecords.back()))) offset = *newest - (oldCount - 1);
    }
  }
  QList<DizMessage> messages;
  messages.reserve(events.size());
  // The core gives the window oldest first; the app reads it newest first.
  for (qsizetype i = events.size() - 1; i >= 0; --i) {
    const qsizetype j = offset ? i - *offset : -1;
    // The offset only proposes a partner. The records must also be equal, so an event that was
    // edited or has shifted is converted afresh instead of showing an old message.
    if (j >= 0 && j < oldCount && lastRecords[j] == events[i]) {
      // lastMessages runs the other way round from lastRecords: of three, record 0 belongs to
      // message 2. Both lists must therefore have the same length and be replaced together.
      messages.append(lastMessages[oldCount - 1 - j]);
    } else {
      messages.append(DizMessage::fromEvent(events[i], roomId));
    }
  }
  return messages;
}

// Runs work on the preparing thread and resumes the caller with its result. An exception travels
// back as alternative 0 of the variant and is rethrown after the await, so callers can catch the
// type that work threw.
template <class Out, class Work>
QCoro::Task<Out> onPreparingThread(Work work) {
  using Outcome = std::variant<std::exception_ptr, Out>;
  QFuture<Outcome> future = QtConcurrent::run(&RoomTimeline::preparingThread(), [work = std::move(work)]() -> Outcome {
    try {
      return Outcome(std::in_place_index<1>, work());
    } catch (...) {
      return Outcome(std::in_place_index<0>, std::current_exception());
    }
  });
  Outcome outcome = co_await future;
  if (outcome.index() == 0) std::rethrow_exception(std::get<0>(outcome));
  co_return std::get<1>(std::move(outcome));
}

}  // namespace

// One thread: windows come back in the order they went.
QThreadPool& RoomTimeline::preparingThread() {
  // Never deleted, so the pool stays usable until the process ends.
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    return p;
  }();
  return *pool;
}

RoomTimeline::RoomTimeline(QString roomId, bridge::DizSpiegel mirror, Clock clock, QObject* parent)
    : QObject(parent),
      m_roomId(std::move(roomId)),
      m_mirror(std::move(mirror)),
      m_clock(std::move(clock)),
      m_closed(std::make_shared<OneShot>()) {}

// A back-off under way ends at once.
RoomTimeline::~RoomTimeline() { m_closed->complete(); }

// Counts one more opening on a match, so whoever gets a timeline from here owes it one close().
std::shared_ptr<RoomTimeline> RoomTimeline::shareOpen(const QString& roomId, const bridge::DizSpiegel& mirror) {
  for (const std::shared_ptr<RoomTimeline>& open : openTimelines().snapshot()) {
    if (open->m_open && open->m_roomId == roomId && open->m_mirror == mirror) {
      ++open->m_openings;
      return open;
    }
  }
  return nullptr;
}

QCoro::Task<std::shared_ptr<RoomTimeline>> RoomTimeline::open(QString roomId, bridge::DizSpiegel mirror, Clock clock) {
  // Two callers can both pass this check while neither has registered its timeline; the second
  // check, after the reads, catches the later one.
  if (std::shared_ptr<RoomTimeline> shared = shareOpen(roomId, mirror)) co_return shared;
  auto timeline = std::make_shared<RoomTimeline>(roomId, mirror, std::move(clock));
  co_await bridge::nativeOpenTimeline(mirror, roomId);
  bridge::ReplyFrame<bridge::TimelinePage> frame = co_await bridge::nativeTimelineWindow.frame(mirror, roomId);
  QCoro::Task<Prepared> preparing = prepare(std::move(frame), timeline->basis());
  Prepared window = co_await std::move(preparing);
  // Another opening of the room finished while this one read: this one's core opening is closed again.
  if (std::shared_ptr<RoomTimeline> shared = shareOpen(roomId, mirror)) {
    try {
      co_await bridge::nativeCloseTimeline(mirror, roomId);
    } catch (...) {
      timelineLog(QStringLiteral("Schließen fehlgeschlagen: ") + errorText(std::current_exception()));
    }
    co_return shared;
  }
  // No await lies between the second check and add(), so two overlapping openings cannot both
  // register.
  timeline->applyPrepared(std::move(window), true);
  openTimelines().add(timeline);
  startDetached(timeline->watch());
  co_return timeline;
}

QCoro::Task<void> RoomTimeline::close() {
  if (!m_open) co_return;
  // With two openings the first close() only lowers the count to 1; the second brings it to 0 and
  // goes on.
  if (--m_openings > 0) co_return;
  // Set before the await below, so shareOpen() no longer hands this timeline out and watch() stops
  // at its next check.
  m_open = false;
  m_announcing = false;
  m_closed->complete();
  // Copies first: the open timelines may hold the last reference to this one.
  const bridge::DizSpiegel mirror = m_mirror;
  const QString roomId = m_roomId;
  openTimelines().remove(this);
  try {
    co_await bridge::nativeCloseTimeline(mirror, roomId);
  } catch (...) {
    timelineLog(QStringLiteral("Schließen fehlgeschlagen: ") + errorText(std::current_exception()));
  }
}

std::optional<DizMessage> RoomTimeline::latestSentMessage() const {
  // The messages run newest first, so the first confirmed one found is the newest.
  const auto found =
      std::find_if(m_messages.cbegin(), m_messages.cend(), [](const DizMessage& m) { return m.isConfirmed(); });
  if (found == m_messages.cend()) return std::nullopt;
  return *found;
}

// Converts on the calling thread, unlike the reads below, then goes through the same checks.
void RoomTimeline::applyWindow(const bridge::TimelinePage& page, bool silent) {
  QList<DizMessage> messages = convertWindow(page.events, m_records, m_messages, m_roomId);
  applyPrepared(Prepared{page, std::move(messages)}, silent);
}

void RoomTimeline::applyPrepared(Prepared window, bool silent) {
  // Only a strictly lower version is dropped: after 7, a window with 6 is refused and another with
  // 7 is applied.
  if (window.page.version < m_version) {
    timelineLog(QStringLiteral("veralteter Ausschnitt für ") + m_roomId + QStringLiteral(" verworfen (Stand ") +
                QString::number(window.page.version) + QStringLiteral(" nach ") + QString::number(m_version) +
                QStringLiteral(")"));
    return;
  }
  m_version = window.page.version;
  m_hasMore = window.page.hasOlder;
  // Version and hasMore are already taken over here; only the shown messages stay, and nothing is
  // announced. An empty window over an empty one passes on.
  if (window.page.events.isEmpty() && !m_messages.isEmpty()) {
    timelineLog(QStringLiteral("leerer Ausschnitt für ") + m_roomId + QStringLiteral(" verworfen — ") +
                QString::number(m_messages.size()) + QStringLiteral(" Nachrichten bleiben stehen"));
    return;
  }
  // The last window goes on the preparing thread: freeing thousands of events is no work for the UI thread.
  Basis released{std::exchange(m_records, std::move(window.page.events)),
                 std::exchange(m_messages, std::move(window.messages)),
                 {}};
  // Queued behind the windows still being prepared. If someone else shares the lists, this only
  // drops a reference.
  preparingThread().start([released = std::move(released)] {});
  if (!silent && m_announcing) emit changed(DizTimelineChange{});
}

// Static, with frame and basis moved into the work, so the thread never touches the timeline,
// which may be destroyed meanwhile.
QCoro::Task<RoomTimeline::Prepared> RoomTimeline::prepare(bridge::ReplyFrame<bridge::TimelinePage> frame, Basis basis) {
  QCoro::Task<Prepared> work = onPreparingThread<Prepared>([frame = std::move(frame), basis = std::move(basis)] {
    bridge::TimelinePage page = frame.decode();
    QList<DizMessage> messages = convertWindow(page.events, basis.records, basis.messages, basis.roomId);
    return Prepared{std::move(page), std::move(messages)};
  });
  co_return co_await std::move(work);
}

QCoro::Task<std::optional<RoomTimeline::Prepared>> RoomTimeline::prepare(
    bridge::ReplyFrame<std::optional<bridge::TimelinePage>> frame, Basis basis) {
  QCoro::Task<std::optional<Prepared>> work =
      onPreparingThread<std::optional<Prepared>>([frame = std::move(frame), basis = std::move(basis)] {
        std::optional<bridge::TimelinePage> page = frame.decode();
        // A reply without a page stays empty, and watch() then applies nothing.
        if (!page) return std::optional<Prepared>();
        QList<DizMessage> messages = convertWindow(page->events, basis.records, basis.messages, basis.roomId);
        return std::optional<Prepared>(Prepared{std::move(*page), std::move(messages)});
      });
  co_return co_await std::move(work);
}

QCoro::Task<void> RoomTimeline::refresh(bool silent) {
  // Taken before the first await and checked after each one, before members are used again.
  const LifetimeGuard guard = m_lifetime.guard();
  bridge::ReplyFrame<bridge::TimelinePage> frame = co_await bridge::nativeTimelineWindow.frame(m_mirror, m_roomId);
  guard.check();
  // Another window may be applied while this one is prepared. The basis is a copy whose records
  // and messages belong together, so the conversion stays right and at worst reuses fewer
  // messages.
  QCoro::Task<Prepared> preparing = prepare(std::move(frame), basis());
  Prepared window = co_await std::move(preparing);
  guard.check();
  applyPrepared(std::move(window), silent);
}

QCoro::Task<void> RoomTimeline::loadOlder(int count) {
  if (!m_hasMore) co_return;
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> failure;
  try {
    // The clamp keeps the count within qint16: 0 asks for 1 and 5000 for 1000.
    bridge::ReplyFrame<bridge::TimelinePage> frame =
        co_await bridge::nativeLoadOlder.frame(m_mirror, m_roomId, static_cast<qint16>(std::clamp(count, 1, 1000)));
    guard.check();
    QCoro::Task<Prepared> preparing = prepare(std::move(frame), basis());
    Prepared window = co_await std::move(preparing);
    guard.check();
    applyPrepared(std::move(window), false);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  if (failure) timelineLog(QStringLiteral("Nachladen fehlgeschlagen: ") + *failure);
}

QCoro::Task<void> RoomTimeline::watch() {
  const LifetimeGuard guard = m_lifetime.guard();
  // Held by the loop: the timeline may go while a wait is under way.
  const std::shared_ptr<OneShot> closed = m_closed;
  // Copies like this one let the loop call the core and wait without reading members of a timeline
  // that may be gone.
  const bridge::DizSpiegel mirror = m_mirror;
  const QString roomId = m_roomId;
  const Clock clock = m_clock;
  while (!closed->isDone()) {
    std::optional<QString> failure;
    try {
      bridge::ReplyFrame<std::optional<bridge::TimelinePage>> frame =
          co_await bridge::nativeWaitTimeline.frame(mirror, roomId, kWaitMs);
      // The guard comes first, since m_open may only be read while the timeline exists.
      guard.check();
      if (!m_open) co_return;
      QCoro::Task<std::optional<Prepared>> preparing = prepare(std::move(frame), basis());
      std::optional<Prepared> window = co_await std::move(preparing);
      guard.check();
      // Checked again because close() may have run while the window was being prepared.
      if (!m_open) co_return;
      if (window) applyPrepared(std::move(*window), false);
      // A wait that went through, with or without a window, starts the next at once; what follows
      // is for failures only.
      continue;
    } catch (const ObjectGone&) {
      // Must be caught ahead of the general handler, which would treat the end of the timeline as
      // a failed wait and go on to reopen it.
      throw;
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    // C++ allows no co_await inside a catch handler, so the failure is carried out as text and the
    // back-off and reopening happen here.
    timelineLog(QStringLiteral("Warten fehlgeschlagen: ") + *failure);
    if (closed->isDone()) co_return;
    // True when the timeline was closed during the pause, which then ends early instead of lasting
    // the full 2000 ms.
    const bool closedMeanwhile = co_await OneShot::wait(closed, clock, kWaitBackOff);
    if (closedMeanwhile) co_return;
    guard.check();
    std::optional<QString> reopenFailure;
    try {
      co_await bridge::nativeReopenTimeline(mirror, roomId);
      guard.check();
      // The reopened core counts from the start again. With m_version still at 42, its window with
      // version 1 would be dropped as outdated.
      m_version = 0;
      co_await refresh(false);
      guard.check();
      log::DebugLog::instance().note(QStringLiteral("Zeitleiste wieder geoeffnet"));
    } catch (const ObjectGone&) {
      throw;
    } catch (...) {
      reopenFailure = errorText(std::current_exception());
    }
    // A failed reopening does not end the loop: it waits on the core again, and if that fails too,
    // the next back-off and reopening follow.
    if (reopenFailure) timelineLog(QStringLiteral("Wiederöffnen fehlgeschlagen: ") + *reopenFailure);
  }
}

}  // namespace diz::backend

#include "moc_room_timeline.cpp"  // NOLINT(bugprone-suspicious-include): moc output
