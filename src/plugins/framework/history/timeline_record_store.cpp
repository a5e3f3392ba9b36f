/*
 * Turns a room's timeline into records: a load opens the timeline, pages older events in up to a
 * limit and rebuilds, and later timeline changes rebuild again. A rebuild folds a snapshot of the
 * messages and then raises the revision for listeners. For grouped versions, liveRecords finds the
 * owner, keeps the versions that count and queues the user's own superseded events for redaction.
 * The store can be destroyed while a coroutine waits, so the member coroutines consult a lifetime
 * guard before they touch members again.
 */
#include "plugins/framework/history/timeline_record_store.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/timeline/room_timeline.h"
#include "log/dev_log.h"
#include "plugins/framework/history/record_attachments.h"

#include <QCoroSignal>

#include <exception>

namespace diz::plugins {

using backend::DizMessage;

// One load attempt, shared by everyone who waits for it. `failure` has to be written before `done`
// completes, because the waiters read it as soon as they wake.
struct TimelineRecordStore::Loading {
  std::shared_ptr<backend::OneShot> done = std::make_shared<backend::OneShot>();
  std::exception_ptr failure;
};

// m_owners is built from m_parts and not from the parameter, which has been moved from by then;
// this needs m_parts to be declared before m_owners.
TimelineRecordStore::TimelineRecordStore(QString roomId, TimelineStoreParts parts, TimelineStoreOptions options)
    : m_roomId(std::move(roomId)), m_parts(std::move(parts)), m_options(std::move(options)), m_owners(m_parts.owners) {}

// The room id stays empty until openOnce has looked it up.
TimelineRecordStore::TimelineRecordStore(RoomLookup lookup, TimelineStoreParts parts, TimelineStoreOptions options)
    : m_lookup(std::move(lookup)), m_parts(std::move(parts)), m_options(std::move(options)), m_owners(m_parts.owners) {}

TimelineRecordStore::~TimelineRecordStore() { QObject::disconnect(m_subscription); }

// Callers during a running load join it, and after a complete one they return at once, since
// m_loading keeps the finished attempt.
QCoro::Task<void> TimelineRecordStore::ensureLoaded() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Held here: a load that fails at once has forgotten itself before it returns.
  std::shared_ptr<Loading> loading = m_loading;
  if (!loading) {
    loading = m_loading = std::make_shared<Loading>();
    backend::startDetached(runLoading(loading));
  }
  // A load that finished without suspending has already signalled, and waiting for a past signal
  // would not end.
  if (!loading->done->isDone()) co_await qCoro(loading->done.get(), &backend::OneShot::done);
  guard.check();
  if (loading->failure) std::rethrow_exception(loading->failure);
}

// An attempt that leaves the history incomplete is forgotten, whether it threw or found no room,
// so the next ensureLoaded tries again. If dispose and a new load have replaced m_loading
// meanwhile, the newer attempt is left alone.
QCoro::Task<void> TimelineRecordStore::runLoading(std::shared_ptr<Loading> loading) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await load();
  } catch (...) {
    loading->failure = std::current_exception();
  }
  // Gone meanwhile: the waiters learn it from their own guards.
  if (guard.alive() && !m_historyComplete && m_loading == loading) m_loading.reset();
  // Completed last, so a waiter that wakes here and calls ensureLoaded again no longer finds the
  // forgotten attempt.
  loading->done->complete();
}

// Gives false when the lookup finds no room, which is not an error. ensureLoaded and loadUnguarded
// can both be in here at once, so m_timeline is tested again after each wait.
QCoro::Task<bool> TimelineRecordStore::openOnce() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_lookup) {
    const RoomLookup lookup = m_lookup;
    const std::optional<QString> room = co_await lookup();
    guard.check();
    if (!room || room->isEmpty()) co_return false;
    // Once a timeline is open the id stays, so both keep naming the same room.
    if (!m_timeline) m_roomId = *room;
  }
  if (!m_timeline) {
    const auto open = m_parts.openTimeline;
    std::shared_ptr<backend::RoomTimeline> opened = co_await open(m_roomId);
    guard.check();
    if (!m_timeline) m_timeline = std::move(opened);
  }
  // A second connection would rebuild twice for each change.
  if (!m_subscription) {
    m_subscription =
        connect(m_timeline.get(), &backend::RoomTimeline::changed, this, &TimelineRecordStore::onTimelineChanged);
  }
  co_return true;
}

// A failure while paging or fetching power levels does not fail the load: whatever has arrived is
// still folded. Failures of opening the timeline and of marking the room read do reach the
// waiters.
QCoro::Task<void> TimelineRecordStore::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const bool opened = co_await openOnce();
  guard.check();
  if (!opened) co_return;
  // Held locally, because dispose may clear m_timeline during a wait.
  const std::shared_ptr<backend::RoomTimeline> timeline = m_timeline;
  const auto loadOlder = m_parts.loadOlder;
  try {
    int pages = 0;
    while (timeline->hasMore() && pages < m_options.maxPages) {
      co_await loadOlder(timeline);
      guard.check();
      ++pages;
    }
    // With maxPages 5 and more history left after the fifth page, the load counts as complete
    // unless completeOnlyAtStart is set; then the flag stays false and the next ensureLoaded pages
    // on. A paging failure skips this line and leaves the flag as it was.
    m_historyComplete = !(m_options.completeOnlyAtStart && timeline->hasMore());
    // Without the room's power levels the first fold would count no manager's version and
    // nothing would fold again when they arrive: they are fetched before it.
    if (m_parts.powerLevels && m_parts.fetchPowerLevels && !m_parts.powerLevels(m_roomId)) {
      const auto fetch = m_parts.fetchPowerLevels;
      std::optional<Json> fetched = co_await fetch(m_roomId);
      guard.check();
      m_fetchedPowerLevels = std::move(fetched);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    if (!m_options.historyLogLine.isEmpty()) {
      log::devLog(m_options.historyLogLine + backend::errorText(std::current_exception()));
    }
  }
  rebuild();
  if (m_options.marksRoomRead && m_parts.markRoomRead) {
    const auto markRead = m_parts.markRoomRead;
    co_await markRead(m_roomId, timeline->messageSnapshot());
    guard.check();
  }
}

// Runs beside m_loading and joins no load in progress. A paging failure goes straight to the
// caller, without a rebuild, and neither power levels nor the read marker are handled here.
QCoro::Task<void> TimelineRecordStore::loadUnguarded() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_historyComplete) co_return;
  const bool opened = co_await openOnce();
  guard.check();
  if (!opened) co_return;
  const std::shared_ptr<backend::RoomTimeline> timeline = m_timeline;
  const auto loadOlder = m_parts.loadOlder;
  int pages = 0;
  while (timeline->hasMore() && pages < m_options.maxPages) {
    co_await loadOlder(timeline);
    guard.check();
    ++pages;
  }
  m_historyComplete = !(m_options.completeOnlyAtStart && timeline->hasMore());
  rebuild();
}

void TimelineRecordStore::onTimelineChanged() {
  if (!m_options.coalesceRebuilds) {
    rebuild();
    return;
  }
  // Three changes before the event loop runs again thus cause one rebuild, not three.
  if (m_rebuildQueued) return;
  m_rebuildQueued = true;
  // The store is the context of the call, so Qt drops it when the store is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A rebuild meanwhile (the load's own) has taken these changes in already.
        if (std::exchange(m_rebuildQueued, false)) rebuild();
      },
      Qt::QueuedConnection);
}

void TimelineRecordStore::rebuild() {
  // Cleared before the fold, so a change signalled during it can queue another rebuild.
  m_rebuildQueued = false;
  if (!m_timeline) return;
  fold(m_timeline->messageSnapshot());
  // The owners the fold met first, written once.
  m_owners.flush();
  // Raised after the fold, so listeners read the new records.
  bumpRevision();
}

void TimelineRecordStore::requestMissingKeysOnce(const QString& logPrefix) {
  if (!m_parts.requestMissingKeys || !m_parts.keyRequestedRooms || m_roomId.isEmpty()) return;
  if (m_parts.keyRequestedRooms->contains(m_roomId)) return;
  // Noted before the request starts, so any store holding the same set does not ask for this room
  // again.
  m_parts.keyRequestedRooms->insert(m_roomId);
  // The values are passed as parameters because a coroutine copies those into its frame; captures
  // would be gone with the temporary lambda at the first suspension.
  backend::startDetached(
      [](std::function<QCoro::Task<void>(QString)> request, QString roomId, QString prefix) -> QCoro::Task<void> {
        try {
          co_await request(roomId);
        } catch (...) {
          // Nothing recovered, nothing missing: the request is not repeated in this run.
          log::devLog(prefix + QStringLiteral("Schlüsselanfrage ") + roomId + QStringLiteral(": ") +
                      backend::errorText(std::current_exception()));
        }
      }(m_parts.requestMissingKeys, m_roomId, logPrefix));
}

void TimelineRecordStore::bumpRevision() {
  ++m_revision;
  emit revisionChanged(m_revision);
}

// Puts the store back to its unloaded state, from which ensureLoaded can open the timeline anew.
// The connection is cut first, so closing the timeline triggers no rebuild.
void TimelineRecordStore::dispose() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
  if (std::shared_ptr<backend::RoomTimeline> timeline = std::exchange(m_timeline, nullptr)) {
    if (timeline->isOpen()) backend::startDetached(timeline->close());
  }
  m_historyComplete = false;
  // Waiters hold their own pointer to the attempt and still wake when it completes.
  m_loading.reset();
}

// Gives the newest version of each record that is not deleted. The pointers lead to the messages
// behind `groups`, so those have to outlive the result.
QHash<QString, const DizMessage*> TimelineRecordStore::liveRecords(const RecordGroups& groups,
                                                                   const std::optional<OwnerRule>& rule,
                                                                   QHash<QString, QString>* owners) {
  QHash<QString, const DizMessage*> live;
  live.reserve(groups.size());
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    const RecordVersions& group = it.value();
    RecordVersions versions = group;
    std::optional<QString> owner;
    if (rule) {
      owner = recordOwner(*rule, it.key(), group);
      versions = authorVersions(group, owner, rule->levels);
      // Equal sizes mean that no version was passed over, which saves the search through the
      // group.
      if (versions.size() != group.size()) {
        for (const RecordVersion& version : group) {
          if (!versions.contains(version)) notePassedOver(*version, it.key());
        }
      }
    }
    // A record without any version that counts appears neither in the result nor in `owners`.
    if (versions.isEmpty()) continue;
    // Deleted records are entered too; an empty text stands for an unknown owner or a call without
    // a rule.
    if (owners) owners->insert(it.key(), owner.value_or(QString()));
    const DizMessage& newest = newestRecordEvent(versions);
    // Comes before the deletion test, so the versions that a tombstone replaces are considered as
    // well.
    cleanUpSuperseded(versions, newest, &group);
    if (!isRecordDeleted(newest)) live.insert(it.key(), &newest);
  }
  return live;
}

TimelineRecordStore::OwnerRule TimelineRecordStore::ownerRule(const QList<DizMessage>& messages,
                                                              const QString& type) const {
  // Without more to page in, the loaded history starts where the room does.
  const bool reachesStart = m_timeline && !m_timeline->hasMore();
  return {type, typeHistoryOf(messages, type, reachesStart), authorRule()};
}

std::optional<QString> TimelineRecordStore::recordOwner(const OwnerRule& rule, const QString& recordId,
                                                        const RecordVersions& group) {
  const QString key = rule.type + QLatin1Char('|') + recordId;
  // A kept owner wins over the loaded history, so paging in older events later does not change it.
  if (std::optional<QString> kept = m_owners.owner(m_roomId, key)) return kept;
  std::optional<QString> founder = founderOf(recordId, group, rule.history);
  // The own new record is the own user's at once; it is kept once the server took it.
  if (founder && oldestRecordVersion(group)->isConfirmed()) m_owners.keepLater(m_roomId, key, *founder);
  return founder;
}

void TimelineRecordStore::notePassedOver(const DizMessage& version, const QString& recordId) {
  // Each rebuild folds the whole snapshot again; the set limits the log to one line per event.
  if (m_passedOver.contains(version.eventId)) return;
  m_passedOver.insert(version.eventId);
  log::devLog(QStringLiteral("Plugin"), QStringLiteral("Version von ") + version.senderId + QStringLiteral(" für ") +
                                            recordId + QStringLiteral(" in ") + m_roomId +
                                            QStringLiteral(" übergangen"));
}

// Live power levels come before the fetched ones, and memberLevel serves only when the parts have
// no powerLevels function. The levels are captured by value, so one rule judges all versions alike
// even if the room's levels change meanwhile.
AuthorRule TimelineRecordStore::authorRule() const {
  AuthorRule rule;
  if (m_parts.powerLevels) {
    std::optional<Json> levels = m_parts.powerLevels(m_roomId);
    if (!levels) levels = m_fetchedPowerLevels;
    rule.levelOf = [levels = std::move(levels)](const QString& userId) { return memberLevelIn(levels, userId); };
  } else if (m_parts.memberLevel) {
    rule.levelOf = [levelIn = m_parts.memberLevel, room = m_roomId](const QString& userId) {
      return levelIn(room, userId);
    };
  }
  return rule;
}

void TimelineRecordStore::cleanUpSuperseded(const RecordVersions& versions, const DizMessage& newest,
                                            const RecordVersions* group) {
  if (!m_parts.ownUserId || !m_parts.redact) return;
  for (const RecordVersion& version : supersededOwnEvents(versions, newest, m_parts.ownUserId(), group)) {
    // Successive rebuilds can find the same event until its redaction shows in the timeline; the
    // set keeps it from being queued twice.
    if (m_cleanupSet.contains(version->eventId)) continue;
    m_cleanupSet.insert(version->eventId);
    m_redactionQueue.append(version->eventId);
  }
  if (!m_redactionQueue.isEmpty() && !m_redacting) {
    // Set before the start, because the task may run to its end and clear the flag before
    // startDetached returns.
    m_redacting = true;
    backend::startDetached(redactQueued());
  }
}

// Redacts one event at a time. Events queued by a rebuild during a wait are picked up by the same
// loop, as the queue is tested anew each round.
QCoro::Task<void> TimelineRecordStore::redactQueued() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const auto redact = m_parts.redact;
  while (!m_redactionQueue.isEmpty()) {
    // Taken out before the wait and not put back here on failure, so failing calls alone cannot
    // keep the loop going.
    const QString eventId = m_redactionQueue.takeFirst();
    bool failed = false;
    try {
      co_await redact(m_roomId, eventId, m_options.cleanupReason);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Just a local note, since members may be touched only after the guard check below.
      failed = true;
    }
    guard.check();
    // Tried again on a later rebuild.
    if (failed) m_cleanupSet.remove(eventId);
  }
  m_redacting = false;
}

void TimelineRecordStore::deleteOrphanedNoteAttachments(QList<DizMessage> orphans) {
  if (orphans.isEmpty() || m_orphanCleanupStarted) return;
  // Set only for a list with entries, so an early fold without orphans does not use up the single
  // run.
  m_orphanCleanupStarted = true;
  backend::startDetached(deleteOneByOne(std::move(orphans)));
}

void TimelineRecordStore::backfillStorage(const QString& pluginKey, const RecordGroups& attachments) {
  // Spares copying the messages on each rebuild after the first run; the claim in
  // backfillStorageUsage is what decides.
  if (!m_parts.storage.reporter || !m_parts.storage.runs || m_parts.storage.runs->contains(pluginKey)) return;
  QList<DizMessage> messages;
  for (const RecordVersions& group : attachments) {
    // Copied, because the detached run can outlast the snapshot that the versions point to.
    for (const RecordVersion& version : group) messages.append(*version);
  }
  backend::startDetached(backfillStorageUsage(pluginKey, std::move(messages), m_parts.storage));
}

QCoro::Task<void> TimelineRecordStore::deleteOneByOne(QList<DizMessage> orphans) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A copy in the frame, so a deletion in progress does not depend on the store's own parts.
  const TimelineStoreParts parts = m_parts;
  for (const DizMessage& orphan : orphans) {
    try {
      co_await deleteRecordWithAttachment(parts, orphan);
    } catch (const backend::ObjectGone&) {
      // Ends the whole run, while any other failure skips just this orphan and goes on with the
      // next.
      throw;
    } catch (...) {
    }
    guard.check();
  }
}

}  // namespace diz::plugins

#include "moc_timeline_record_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
