/*
 * Turns the room's messages into seven maps of current records and sends edits back as new events.
 * A rebuild enters at fold, which counts the messages and runs foldKind once per record type; each
 * run replaces that type's map and its cache of decoded events. An edit goes the other way:
 * checkMaySend, then the awaited send, then the map entry, then the revision that tells the
 * screens. Because a send suspends, code that touches members afterwards takes a lifetime guard
 * before the await and asks it first.
 */
#include "plugins/travel/travel_room_store.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "base/diz_error.h"
#include "log/dev_log.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/travel/travel_kinds.h"

namespace diz::plugins::travel {

namespace {

TimelineStoreOptions travelOptions() {
  TimelineStoreOptions options;
  options.historyLogLine = kTravelLogTag + QStringLiteral("Historie unvollständig: ");
  options.coalesceRebuilds = true;
  // A long history pages on in later loads until its start, so old trips never vanish.
  options.completeOnlyAtStart = true;
  return options;
}

// QMap keeps its keys sorted, so the list comes out in the order of the record ids, not by date.
// It is a copy that later edits of the map don't touch.
template <class Record>
QList<Record> valuesOf(const QMap<QString, Record>& map) {
  return map.values();
}

}  // namespace

TravelRoomStore::TravelRoomStore(QString roomId, TimelineStoreParts parts)
    : RoomStore(std::move(roomId), std::move(parts), travelOptions()) {}

std::shared_ptr<TravelRoomStore> TravelRoomStore::of(backend::AccountGraph& graph, const QString& roomId) {
  return AccountTimelineStores::of(graph).listStore<TravelRoomStore>(kTravelKey, roomId);
}

// The connection belongs to the context object as well: Qt cuts it when the context is destroyed,
// so the callback can't run on a dead screen. The new revision number is dropped, and a caller
// that needs it reads travelRevision().
QMetaObject::Connection TravelRoomStore::onRevisionChanged(QObject* context, std::function<void()> changed) {
  return connect(this, &TimelineRecordStore::revisionChanged, context,
                 [changed = std::move(changed)](int) { changed(); });
}

// The counts start from zero because each rebuild gets the loaded messages anew and doesn't add to
// the last result.
void TravelRoomStore::fold(const QList<backend::DizMessage>& messages) {
  m_loadedEvents = int(messages.size());
  m_travelEvents = 0;
  m_undecryptable = 0;
  for (const backend::DizMessage& message : messages) {
    if (isTravelRecordType(message.eventType)) ++m_travelEvents;
    // This counts unreadable messages whatever they hold, since a sealed event doesn't show its
    // record type. The two counts are therefore tested independently, not as a split of one total.
    if (message.isUndecryptable) ++m_undecryptable;
  }
  if (m_undecryptable > 0) requestKeysOnce();
  // One reading of the clock serves all seven kinds, so records decoded in the same rebuild that
  // lack a date get the same moment.
  const qint64 now = nowMicros();
  // A further record type needs its own call here and an entry in both tuples, m_records and
  // m_decoded, because std::get picks the map by its type.
  foldKind<TravelTrip>(messages, now);
  foldKind<TravelLeg>(messages, now);
  foldKind<TravelStay>(messages, now);
  foldKind<TravelDocument>(messages, now);
  foldKind<TravelPackingItem>(messages, now);
  foldKind<TravelExpense>(messages, now);
  foldKind<TravelAgendaItem>(messages, now);
}

void TravelRoomStore::requestKeysOnce() { requestMissingKeysOnce(kTravelLogTag); }

// Rebuilds one type's map from the winning events. Two keys are in play: the cache goes by event
// id, which changes with each new version, while the folded map goes by record id, which stays. If
// record A moves from event e1 to e2, e2 misses the cache and is decoded, and e1 is not carried
// over.
template <class Record>
void TravelRoomStore::foldKind(const QList<backend::DizMessage>& messages, qint64 now) {
  const RecordGroups groups = groupRecordEvents(messages, TravelKind<Record>::type());
  // The newest version of each record, its own superseded versions cleaned up, tombstones out.
  const QHash<QString, const backend::DizMessage*> winners = liveRecords(groups);
  QHash<QString, Record>& decoded = std::get<QHash<QString, Record>>(m_decoded);
  QHash<QString, Record> kept;
  kept.reserve(winners.size());
  QMap<QString, Record> folded;
  for (auto it = winners.cbegin(); it != winners.cend(); ++it) {
    const backend::DizMessage& winner = *it.value();
    // A cached winner also keeps the default dates of its first decoding. Decoded afresh with the
    // current `now`, a record without a date would move forward at each rebuild and compare
    // unequal to itself.
    if (const auto known = decoded.constFind(winner.eventId); known != decoded.cend()) {
      kept.insert(winner.eventId, known.value());
      folded.insert(it.key(), known.value());
      continue;
    }
    // One unreadable record must not stop the fold of the others. It is missing from the map,
    // without falling back to an older version, and since it isn't cached either, the next rebuild
    // tries and logs it again.
    try {
      Record record = Record::fromJson(*winner.content, now);
      kept.insert(winner.eventId, record);
      folded.insert(it.key(), std::move(record));
    } catch (const TravelRecordError& error) {
      log::devLog(kTravelLogTag + QStringLiteral("Event ") + it.key() + QStringLiteral(" nicht lesbar: ") +
                  error.message());
    }
  }
  // Both containers are replaced whole. That drops cache entries of superseded events, so the
  // cache holds no more than the current winners, and removes records that no longer have a live
  // one.
  decoded = std::move(kept);
  records<Record>() = std::move(folded);
}

// Any id in the draft is overwritten with a fresh one. sendRecord gets a copy, so the draft is
// still whole when it is returned with its new id, and a failed send throws before that.
template <class Record>
QCoro::Task<Record> TravelRoomStore::addRecord(Record draft) {
  draft.id = makeRecordId(TravelKind<Record>::prefix());
  co_await sendRecord(draft);
  co_return draft;
}

// The required level is the type's own entry in "events", else "events_default", else 0; an entry
// that isn't an integer counts as absent. With {"events": {"com.diz.travel.leg": 50},
// "events_default": 0}, a member of level 0 may send a stay (0 >= 0) but is refused a leg (0 <
// 50).
void TravelRoomStore::checkMaySend(const QString& type) const {
  if (!parts().powerLevels) return;
  const std::optional<Json> levels = parts().powerLevels(roomId());
  if (!levels || !levels->is_object()) return;
  qint64 required = 0;
  const Json events = levels->value("events", Json::object());
  const std::string key = type.toStdString();
  if (events.is_object() && events.contains(key) && events.at(key).is_number_integer()) {
    required = events.at(key).get<qint64>();
  } else if (levels->contains("events_default") && levels->at("events_default").is_number_integer()) {
    required = levels->at("events_default").get<qint64>();
  }
  if (memberLevelIn(levels, currentUserId()) >= required) return;
  // The message carries Matrix's own code for a forbidden request, so a refusal made here can be
  // told by the same code as one from the server.
  throw DizError(
      QStringLiteral("Reise-Eintrag %1 verlangt Stufe %2 [DIZ_ERRCODE=M_FORBIDDEN]").arg(type).arg(required));
}

// Serves new and changed records alike, since the insert replaces an entry with the same id. The
// record is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the send suspends.
template <class Record>
QCoro::Task<void> TravelRoomStore::sendRecord(Record record) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  checkMaySend(TravelKind<Record>::type());
  co_await sendEvent(TravelKind<Record>::type(), record.toJson());
  // The store may have gone away during the send, so the guard is asked before the first member is
  // touched.
  guard.check();
  records<Record>().insert(record.id, record);
  bumpRevision();
}

// The id isn't looked up first: a tombstone goes out even for a record this store doesn't hold,
// and removing an absent key does nothing. With `raise` false the caller has to bump the revision
// itself, as deleteTrip does for its whole batch.
template <class Record>
QCoro::Task<void> TravelRoomStore::deleteRecord(QString recordId, bool raise) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  checkMaySend(TravelKind<Record>::type());
  co_await sendTombstone(TravelKind<Record>::type(), recordId);
  guard.check();
  records<Record>().remove(recordId);
  if (raise) bumpRevision();
}

QList<TravelTrip> TravelRoomStore::trips() const { return valuesOf(records<TravelTrip>()); }
QList<TravelLeg> TravelRoomStore::allLegs() const { return valuesOf(records<TravelLeg>()); }
QList<TravelStay> TravelRoomStore::allStays() const { return valuesOf(records<TravelStay>()); }
QList<TravelDocument> TravelRoomStore::allDocuments() const { return valuesOf(records<TravelDocument>()); }
QList<TravelPackingItem> TravelRoomStore::allPacking() const { return valuesOf(records<TravelPackingItem>()); }
QList<TravelExpense> TravelRoomStore::allExpenses() const { return valuesOf(records<TravelExpense>()); }
QList<TravelAgendaItem> TravelRoomStore::allAgenda() const { return valuesOf(records<TravelAgendaItem>()); }

// The trip has no id until addRecord gives it one, so callers must use the returned trip and not
// build their own.
QCoro::Task<TravelTrip> TravelRoomStore::createTrip(QString name, QString destination, RecordTime start,
                                                    RecordTime end) {
  TravelTrip trip;
  trip.name = std::move(name);
  trip.destination = std::move(destination);
  trip.startDate = std::move(start);
  trip.endDate = std::move(end);
  co_return co_await addRecord(std::move(trip));
}

// Sends under the id the trip already carries; unlike createTrip, nothing here makes one.
QCoro::Task<void> TravelRoomStore::upsertTrip(TravelTrip trip) { co_await sendRecord(std::move(trip)); }
QCoro::Task<void> TravelRoomStore::updateTrip(TravelTrip trip) { co_await sendRecord(std::move(trip)); }

QCoro::Task<void> TravelRoomStore::deleteTrip(QString tripId) {
  // Each record's tombstone is awaited before the next; a failure stops there, what was marked
  // stays deleted, the trip and the rest stay. The revision moves once at the end, after a failure
  // too once anything was marked, so that the screens show what the room now holds.
  const backend::LifetimeGuard guard = lifetimeGuard();
  // Becomes true once a record of the trip is deleted. If two legs go through and the first stay
  // fails, the screens get one revision and the caller the error; if the very first deletion
  // fails, nothing has changed and no revision is raised.
  bool marked = false;
  try {
    for (const TravelLeg& leg : legsOfTrip(tripId)) {
      co_await deleteRecord<TravelLeg>(leg.id, false);
      marked = true;
    }
    for (const TravelStay& stay : staysOfTrip(tripId)) {
      co_await deleteRecord<TravelStay>(stay.id, false);
      marked = true;
    }
    for (const TravelDocument& doc : documentsOfTrip(tripId)) {
      co_await deleteRecord<TravelDocument>(doc.id, false);
      marked = true;
    }
    for (const TravelPackingItem& item : packingOfTrip(tripId)) {
      co_await deleteRecord<TravelPackingItem>(item.id, false);
      marked = true;
    }
    for (const TravelExpense& expense : expensesOfTrip(tripId)) {
      co_await deleteRecord<TravelExpense>(expense.id, false);
      marked = true;
    }
    for (const TravelAgendaItem& item : agendaOfTrip(tripId)) {
      co_await deleteRecord<TravelAgendaItem>(item.id, false);
      marked = true;
    }
    // The trip goes last, so that after a failure its remaining records still have a trip they
    // belong to and the deletion can be started again from it.
    co_await deleteRecord<TravelTrip>(tripId, false);
  } catch (...) {
    // The failure may be the end of the store itself, so the revision is raised only while the
    // guard says it is alive.
    if (marked && guard.alive()) bumpRevision();
    throw;
  }
  bumpRevision();
}

QCoro::Task<TravelLeg> TravelRoomStore::addLeg(TravelLeg draft) { co_return co_await addRecord(std::move(draft)); }
QCoro::Task<void> TravelRoomStore::updateLeg(TravelLeg leg) { co_await sendRecord(std::move(leg)); }
QCoro::Task<void> TravelRoomStore::deleteLeg(QString legId) {
  co_await deleteRecord<TravelLeg>(std::move(legId), true);
}

QCoro::Task<TravelStay> TravelRoomStore::addStay(TravelStay draft) { co_return co_await addRecord(std::move(draft)); }
QCoro::Task<void> TravelRoomStore::updateStay(TravelStay stay) { co_await sendRecord(std::move(stay)); }
QCoro::Task<void> TravelRoomStore::deleteStay(QString stayId) {
  co_await deleteRecord<TravelStay>(std::move(stayId), true);
}

QCoro::Task<TravelDocument> TravelRoomStore::addDocument(TravelDocument draft) {
  // The url is emptied before the send, so neither the room's event nor the returned document
  // carries one.
  draft.url.clear();
  co_return co_await addRecord(std::move(draft));
}
QCoro::Task<void> TravelRoomStore::updateDocument(TravelDocument document) { co_await sendRecord(std::move(document)); }
QCoro::Task<void> TravelRoomStore::deleteDocument(QString documentId) {
  co_await deleteRecord<TravelDocument>(std::move(documentId), true);
}

QCoro::Task<void> TravelRoomStore::addPackingItem(QString tripId, QString name) {
  TravelPackingItem item;
  item.tripId = std::move(tripId);
  item.name = std::move(name);
  co_await addRecord(std::move(item));
}
QCoro::Task<void> TravelRoomStore::updatePackingItem(TravelPackingItem item) { co_await sendRecord(std::move(item)); }
// An unknown id ends quietly without a send. The flip is made on a copy, so the map keeps the old
// state until the send succeeds, and a failed send leaves the item as it was.
QCoro::Task<void> TravelRoomStore::togglePackingItem(QString itemId) {
  const auto it = records<TravelPackingItem>().constFind(itemId);
  if (it == records<TravelPackingItem>().cend()) co_return;
  TravelPackingItem toggled = it.value();
  toggled.checked = !toggled.checked;
  co_await sendRecord(std::move(toggled));
}
QCoro::Task<void> TravelRoomStore::deletePackingItem(QString itemId) {
  co_await deleteRecord<TravelPackingItem>(std::move(itemId), true);
}

// The amount is in cents, so 1250 stands for 12.50 euros. The expense starts unpaid, yet already
// names the current user in paidBy.
QCoro::Task<TravelExpense> TravelRoomStore::addExpense(QString tripId, QString category, qint64 amountCents,
                                                       QString desc) {
  TravelExpense expense;
  expense.tripId = std::move(tripId);
  expense.category = std::move(category);
  expense.amount = amountCents;
  expense.desc = std::move(desc);
  expense.paidBy = currentUserId();
  co_return co_await addRecord(std::move(expense));
}
QCoro::Task<void> TravelRoomStore::updateExpense(TravelExpense expense) { co_await sendRecord(std::move(expense)); }
// Works like togglePackingItem; paidBy stays as it is when the flag flips.
QCoro::Task<void> TravelRoomStore::toggleExpensePaid(QString expenseId) {
  const auto it = records<TravelExpense>().constFind(expenseId);
  if (it == records<TravelExpense>().cend()) co_return;
  TravelExpense toggled = it.value();
  toggled.paid = !toggled.paid;
  co_await sendRecord(std::move(toggled));
}
QCoro::Task<void> TravelRoomStore::deleteExpense(QString expenseId) {
  co_await deleteRecord<TravelExpense>(std::move(expenseId), true);
}

QCoro::Task<TravelAgendaItem> TravelRoomStore::addAgendaItem(TravelAgendaItem draft) {
  co_return co_await addRecord(std::move(draft));
}
QCoro::Task<void> TravelRoomStore::updateAgendaItem(TravelAgendaItem item) { co_await sendRecord(std::move(item)); }
QCoro::Task<void> TravelRoomStore::deleteAgendaItem(QString itemId) {
  co_await deleteRecord<TravelAgendaItem>(std::move(itemId), true);
}

// The room is left first: if that fails, the store stays registered and no revision is raised. The
// callbacks and the room id are copied into locals because dropping the store may destroy it, so
// the revision has to be raised before the drop and no member is read after it.
QCoro::Task<void> TravelRoomStore::leave() {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const auto leaveRoom = parts().leaveRoom;
  if (!leaveRoom) throw StateError(QStringLiteral("TravelRoomStore without a leave"));
  const QString room = roomId();
  co_await leaveRoom(room);
  guard.check();
  bumpRevision();
  // The registry holds this store; it may go with the removal.
  const auto drop = parts().dropRoomStore;
  if (drop) {
    drop(kTravelKey, room);
  } else {
    // Without a registry callback nobody else would close the store, so it disposes of itself.
    dispose();
  }
}

}  // namespace diz::plugins::travel

#include "moc_travel_room_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
