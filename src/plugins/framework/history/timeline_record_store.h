#pragma once

// The base of every plugin store whose records are timeline events of a room (date finding,
// polls, shopping and to-do lists, group cash, shared travel, expense reports, personal notes):
// it opens the room's timeline once and follows it, pages back through the history up to its
// bound, folds the messages into records on every change (the family's `fold`, built on
// record_fold.h), redacts the own user's superseded versions once the newer one is confirmed,
// and counts its rebuilds in a revision that screens redraw on.
//
// A per-room store is made for its room; a personal store (expense reports, personal notes)
// finds its room when loading, through its room lookup.

#include "backend/base/backend_clock.h"
#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "plugins/framework/history/owner_book.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/storage_backfill.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class RoomTimeline;
}  // namespace diz::backend

namespace diz::plugins {

inline constexpr char kCleanupReason[] = "com.diz.plugin.cleanup";

// What a store reaches of its account; AccountTimelineStores fills them from the account graph,
// tests bring their own.
struct TimelineStoreParts {
  // Opens the room's timeline (RoomsFacade::openTimeline); fails without a native session.
  std::function<QCoro::Task<std::shared_ptr<backend::RoomTimeline>>(QString roomId)> openTimeline;
  // One page of older messages (RoomTimeline::loadOlder with its default page).
  std::function<QCoro::Task<void>(std::shared_ptr<backend::RoomTimeline> timeline)> loadOlder;
  // RoomStateAccess::redactEvent.
  std::function<QCoro::Task<void>(QString roomId, QString eventId, std::optional<QString> reason)> redact;
  std::function<std::optional<QString>()> ownUserId;
  // markPluginRoomRead; never fails.
  std::function<QCoro::Task<void>(QString roomId, QList<backend::DizMessage> messages)> markRoomRead;
  // A member's power level in a room (for the author rule).
  std::function<qint64(const QString& roomId, const QString& userId)> memberLevel;
  // The room's m.room.power_levels content; when given, a rebuild reads it once for all its
  // senders instead of asking memberLevel per sender.
  std::function<std::optional<Json>(const QString& roomId)> powerLevels;
  // The room's m.room.power_levels content from the server, for a load that finds none in the
  // cache (a start before the room's state is filled); unset: the load does not ask.
  std::function<QCoro::Task<std::optional<Json>>(QString roomId)> fetchPowerLevels;
  // RoomStateAccess::sendEvent of one item event (type, content) to the room.
  std::function<QCoro::Task<void>(QString roomId, QString type, Json content)> sendEvent;
  // The same send with the immediate flag: it ends once the server answered and fails with the
  // server's refusal ("M_TOO_LARGE"), for records whose editor must not close on a failed send.
  std::function<QCoro::Task<void>(QString roomId, QString type, Json content)> sendEventNow;
  // Whether the own power level in the room is at least 50 (RoomsFacade::isAdmin).
  std::function<bool(const QString& roomId)> isOwnAdmin;
  // The time the stores' last use and their sweep read, and the sweep's timer.
  backend::Clock clock;
  // The current time in microseconds since the epoch for record ids and record times; unset:
  // the system clock.
  std::function<qint64()> nowMicros;
  // Asks the storage service to release an attachment's stored file; unset: nothing.
  std::function<QCoro::Task<void>(QUrl mediaUri)> releaseStoredMedia;
  // The storage back-fill of attachments (the device's preferences and the booking).
  StorageBackfillParts storage;
  // Where the owners of the records are kept beyond a run; empty: for the run only.
  OwnerBook owners;
  // CryptoService::requestMissingKeys of the room, its counts not needed; unset: nothing asked.
  std::function<QCoro::Task<void>(QString roomId)> requestMissingKeys;
  // The rooms whose missing keys a store of this account asked for in this run, shared by all
  // the account's stores (a new account on the device starts with none).
  std::shared_ptr<QSet<QString>> keyRequestedRooms;
  // RoomsFacade::leaveRoom.
  std::function<QCoro::Task<void>(QString roomId)> leaveRoom;
  // Takes the family's store of the room out of the account's registry and disposes it.
  std::function<void(const QString& family, const QString& roomId)> dropRoomStore;
};

// What tells one family's store from another's.
struct TimelineStoreOptions {
  // The developer-log line of an incomplete history, the error follows ("[Poll] Historie
  // unvollständig: "); empty: no line.
  QString historyLogLine;
  // The reason of the clean-up redactions; none: redacted without one.
  std::optional<QString> cleanupReason = QString::fromLatin1(kCleanupReason);
  // The own read marker follows the room's newest sent event after each load.
  bool marksRoomRead = true;
  int maxPages = 100;
  // The history counts as complete only once its start was reached: a load that stopped at
  // `maxPages` is forgotten, so the next ensureLoaded pages on from where it stopped.
  bool completeOnlyAtStart = false;
  // Timeline changes that arrive within one pass of the event loop make one rebuild, run when
  // the loop comes back; off: every change notice rebuilds at once.
  bool coalesceRebuilds = false;
};

class TimelineRecordStore : public QObject {
  Q_OBJECT

 public:
  // The room a personal store folds; none: the user has no such room (yet).
  using RoomLookup = std::function<QCoro::Task<std::optional<QString>>()>;

  TimelineRecordStore(QString roomId, TimelineStoreParts parts, TimelineStoreOptions options);
  TimelineRecordStore(RoomLookup lookup, TimelineStoreParts parts, TimelineStoreOptions options);
  ~TimelineRecordStore() override;
  TimelineRecordStore(const TimelineRecordStore&) = delete;
  TimelineRecordStore& operator=(const TimelineRecordStore&) = delete;

  // The room whose history it folds; empty while a personal store has not found its room.
  QString roomId() const { return m_roomId; }
  int revision() const { return m_revision; }
  bool isHistoryComplete() const { return m_historyComplete; }
  // The event ids whose clean-up redaction this store started (and that did not fail).
  const QSet<QString>& cleanupSet() const { return m_cleanupSet; }
  std::shared_ptr<backend::RoomTimeline> timeline() const { return m_timeline; }

  // The shared load: the first call starts `load`, concurrent and later callers wait for the
  // same one. A load that ends without the complete history (failed, or stopped on a page) is
  // forgotten when it ends, so the next call loads again; a complete one is never repeated.
  QCoro::Task<void> ensureLoaded();
  // The load itself: the timeline opened and followed once, the history paged back (at most
  // `maxPages` pages), one rebuild, then the read marker for stores that move it.
  QCoro::Task<void> load();
  // The personal notes' load: nothing once the history is complete; no retry wrapper and no own
  // handling of a failed page. With `completeOnlyAtStart` a load that stopped at `maxPages` does
  // not count as complete, so the next one pages on from there.
  QCoro::Task<void> loadUnguarded();

  // Folds the timeline's current messages (nothing without a timeline) and counts the revision.
  void rebuild();
  // Stops following the timeline and closes it; the load is forgotten, the records stay.
  void dispose();

 signals:
  // After every rebuild; screens showing the store redraw.
  void revisionChanged(int revision);

 protected:
  // The family's records from the messages (newest first), built on the helpers below.
  virtual void fold(const QList<backend::DizMessage>& messages) = 0;

  // The owner rule of one record type in this store's room: the type's history (for the owners)
  // and the members' levels, read once for the rule's life.
  struct OwnerRule {
    QString type;
    TypeHistory history;
    AuthorRule levels;
  };
  OwnerRule ownerRule(const QList<backend::DizMessage>& messages, const QString& type) const;

  // Per record of the groups: the newest version (with a rule: of the versions its owner or a
  // member of level 50 or more wrote), the clean-up of the own superseded versions, and the newest
  // version when it is no tombstone. With a rule, `owners` takes the owner of each record that
  // has a version left (empty while unknown), and each dropped version is logged once.
  QHash<QString, const backend::DizMessage*> liveRecords(const RecordGroups& groups,
                                                         const std::optional<OwnerRule>& rule = std::nullopt,
                                                         QHash<QString, QString>* owners = nullptr);
  // The record's owner: the one kept in the account's book, else the sender of its first version
  // as the room's history shows it (`founderOf`; kept in the book once that version is
  // confirmed; written after the fold). None while the history does not show it.
  std::optional<QString> recordOwner(const OwnerRule& rule, const QString& recordId, const RecordVersions& group);
  // One developer-log line per version passed over by an owner rule.
  void notePassedOver(const backend::DizMessage& version, const QString& recordId);
  // The author rule of this store's room; the power levels are read once for the rule's life.
  AuthorRule authorRule() const;
  // Asks the account once per room and run for the keys of undecryptable messages
  // (TimelineStoreParts::requestMissingKeys, without waiting); a failure is one developer-log
  // line, `logPrefix` + "Schlüsselanfrage " + room + ": " + error, and is not repeated.
  void requestMissingKeysOnce(const QString& logPrefix);
  // The revision raised by one without a fold (the local writes of the list stores).
  void bumpRevision();
  // Queues the redaction of each own superseded version not yet in the cleanup set. The queued
  // redactions run one after another in the background (a first load may find many), in the
  // order they were queued.
  // `group`: all versions of the record, whose oldest stays while another member has one there.
  void cleanUpSuperseded(const RecordVersions& versions, const backend::DizMessage& newest,
                         const RecordVersions* group = nullptr);
  // Once per store: deletes the given attachments one after another without waiting, each with
  // its record message (deleteRecordWithAttachment); a failure is ignored and the next follows.
  void deleteOrphanedNoteAttachments(QList<backend::DizMessage> orphans);
  bool orphanCleanupStarted() const { return m_orphanCleanupStarted; }
  // The storage back-fill of the attachments under the plugin key, without waiting (at most one
  // run per key and process).
  void backfillStorage(const QString& pluginKey, const RecordGroups& attachments);
  const TimelineStoreParts& parts() const { return m_parts; }
  // Held by the families' write coroutines across their waits.
  backend::LifetimeGuard lifetimeGuard() const { return m_lifetime.guard(); }

 private:
  struct Loading;
  QCoro::Task<void> runLoading(std::shared_ptr<Loading> loading);
  // The timeline opened and subscribed when there is none; false when a personal store finds
  // no room.
  QCoro::Task<bool> openOnce();
  QCoro::Task<void> redactQueued();
  QCoro::Task<void> deleteOneByOne(QList<backend::DizMessage> orphans);
  // A change notice of the timeline: a rebuild now, or one queued for the loop's next pass.
  void onTimelineChanged();

  QString m_roomId;
  RoomLookup m_lookup;
  TimelineStoreParts m_parts;
  TimelineStoreOptions m_options;
  int m_revision = 0;
  QSet<QString> m_cleanupSet;
  std::shared_ptr<backend::RoomTimeline> m_timeline;
  QMetaObject::Connection m_subscription;
  bool m_historyComplete = false;
  // The power levels a load fetched while the cache had none; the cache's win once it has them.
  std::optional<Json> m_fetchedPowerLevels;
  bool m_orphanCleanupStarted = false;
  bool m_rebuildQueued = false;
  QList<QString> m_redactionQueue;
  OwnerLedger m_owners;
  // The versions an owner rule passed over, logged once each.
  QSet<QString> m_passedOver;
  bool m_redacting = false;
  std::shared_ptr<Loading> m_loading;
  backend::LifetimeToken m_lifetime{"TimelineRecordStore"};
};

}  // namespace diz::plugins
