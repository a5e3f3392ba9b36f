/*
 * Queues room-state writes, one entry per room, type and state key, and announces changes to the
 * queue. Entries live in m_store, which this class changes in memory and asks to persist. New
 * writes, refusals and conflicts all pass through store, while remove compares versions so that a
 * finished delivery does not take newer content with it. An entry with an error or a foreign copy
 * stays queued but is not clean until retry, keepOwnVersion or a new write changes that.
 */
#include "backend/outbox/state_outbox.h"

#include "backend/state/state_write_key.h"
#include "log/dev_log.h"

#include <algorithm>

namespace diz::backend {

StateOutbox::StateOutbox(StateOutboxStore::HandleSource mirrorHandle, QObject* parent)
    : QObject(parent), m_store(std::move(mirrorHandle)) {}

QCoro::Task<void> StateOutbox::reload() {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await m_store.load();
  guard.check();
  emit changes();
  // Entries queued before the read are stored together with what was read.
  co_await m_store.flush();
}

// Oldest first by creation time; the stable sort leaves entries of the same millisecond in map
// order. Renewed content keeps its creation time and so its place in the queue.
QList<KorbEintrag> StateOutbox::entries() const {
  QList<KorbEintrag> all = m_store.entriesInMapOrder();
  std::stable_sort(all.begin(), all.end(),
                   [](const KorbEintrag& a, const KorbEintrag& b) { return a.created < b.created; });
  return all;
}

StateContentMap StateOutbox::cleanContentsOf(const QString& roomId, const QString& type) const {
  StateContentMap out;
  m_store.forEachEntry([&](const KorbEintrag& e) {
    if (e.isClean() && e.roomId == roomId && e.type == type) out.insert(e.stateKey, e.content);
  });
  return out;
}

// The entry is in memory before the first wait, so other readers see it while it is still being
// persisted. Without Persist::Now nothing is written here, and a later persist or flush has to do
// it.
QCoro::Task<void> StateOutbox::store(KorbEintrag entry, Persist persist) {
  const LifetimeGuard guard = m_lifetime.guard();
  m_store.put(std::move(entry));
  if (persist == Persist::Now) {
    co_await m_store.persist();
    guard.check();
  }
  emit changes();
}

QCoro::Task<void> StateOutbox::enqueue(std::optional<Json> base, Json content, qint64 timeMs, QString roomId,
                                       QString stateKey, std::optional<QString> ringId, QString type) {
  const QString itemKey = stateWriteKey(roomId, type, stateKey);
  KorbEintrag entry;
  // A write queued at 1000 with base A and content B, then again at 5000 with content C, gives one
  // entry: base A, content C, created 1000, version 5000. The second call's base and ring are
  // ignored.
  if (const KorbEintrag* existing = m_store.find(itemKey)) {
    // The first base stays: delivery checks against the state the first write started from.
    KorbEintrag::Changes newer;
    newer.content = std::move(content);
    newer.version = timeMs;
    // The old refusal or conflict belonged to the replaced content; left in place, it would keep
    // the new content from being clean.
    newer.clearError = true;
    newer.clearForeign = true;
    entry = existing->copyWith(std::move(newer));
  } else {
    entry.itemKey = itemKey;
    entry.roomId = std::move(roomId);
    entry.type = std::move(type);
    entry.stateKey = std::move(stateKey);
    entry.content = std::move(content);
    entry.base = std::move(base);
    entry.ringId = std::move(ringId);
    entry.created = timeMs;
    entry.version = timeMs;
  }
  co_await store(std::move(entry), Persist::Now);
}

// The version names the content that was delivered. If 1000 went out and the entry is now at 5000,
// the entry stays; without a version this check is passed over.
QCoro::Task<void> StateOutbox::remove(QString itemKey, std::optional<qint64> version, Persist persist) {
  const LifetimeGuard guard = m_lifetime.guard();
  const KorbEintrag* existing = m_store.find(itemKey);
  if (existing && version && *version < existing->version) {
    // What went out still settles an older entry that an earlier run stored and that is not
    // read yet.
    m_store.dropWhenRead(itemKey, *version);
    log::devLog(QStringLiteral("Ausgangskorb"),
                itemKey + QStringLiteral(" bleibt liegen — im Korb ist eine jüngere Fassung als die, die hinausging"));
    co_return;
  }
  if (persist == Persist::Now) {
    // Both ways report whether an entry went, so changes is not emitted when there was nothing to
    // remove.
    const bool removed = co_await m_store.remove(itemKey, version);
    guard.check();
    if (!removed) co_return;
  } else if (!m_store.erase(itemKey, version)) {
    co_return;
  }
  emit changes();
}

// Keeps the content and a foreign copy already there and adds the reason. From then on
// cleanContentsOf leaves the entry out. An unknown key does nothing, as the entry may have been
// removed meanwhile.
QCoro::Task<void> StateOutbox::markFailed(QString itemKey, QString error, Persist persist) {
  const KorbEintrag* existing = m_store.find(itemKey);
  if (!existing) co_return;
  KorbEintrag::Changes refused;
  refused.error = std::move(error);
  co_await store(existing->copyWith(std::move(refused)), persist);
}

// Records the server's content beside the queued one without touching the base, so both versions
// remain at hand until keepOwnVersion or a new write decides.
QCoro::Task<void> StateOutbox::markConflict(QString itemKey, Json serverContent, Persist persist) {
  const KorbEintrag* existing = m_store.find(itemKey);
  if (!existing) co_return;
  KorbEintrag::Changes conflict;
  conflict.foreign = std::move(serverContent);
  co_await store(existing->copyWith(std::move(conflict)), persist);
}

// Acts only on a refused entry. A foreign copy stays, so an entry that carries both is still not
// clean afterwards.
QCoro::Task<void> StateOutbox::retry(QString itemKey) {
  const KorbEintrag* existing = m_store.find(itemKey);
  if (!existing || !existing->error) co_return;
  KorbEintrag::Changes again;
  again.clearError = true;
  co_await store(existing->copyWith(std::move(again)), Persist::Now);
}

QCoro::Task<void> StateOutbox::keepOwnVersion(QString itemKey) {
  const KorbEintrag* existing = m_store.find(itemKey);
  if (!existing || !existing->foreign) co_return;
  // The server's version becomes the new base, so the next delivery writes over it.
  KorbEintrag entry = *existing;
  entry.base = std::move(entry.foreign);
  // Needed after the move: a moved-from optional still counts as filled, and the entry would go on
  // looking like a conflict.
  entry.foreign.reset();
  entry.error.reset();
  entry.version = entry.created;
  co_await store(std::move(entry), Persist::Now);
}

// The change is announced once the store has finished clearing, and not at all if the outbox is
// destroyed during that wait.
QCoro::Task<void> StateOutbox::clear() {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await m_store.clear();
  guard.check();
  emit changes();
}

QCoro::Task<void> StateOutbox::flush() { co_await m_store.flush(); }

}  // namespace diz::backend

#include "moc_state_outbox.cpp"  // NOLINT(bugprone-suspicious-include): moc output
