/*
 * Folds the messages of one personal room into the user's profile, settings, reports, items and
 * receipt photos, and sends changes back as new versions. fold() rebuilds the maps from the
 * messages it is given, reusing records the last fold parsed. A write runs the other way: it waits
 * for the room, sends the record, then updates the matching member and bumps the revision, so
 * readers see the change before the next fold. Receipts differ: a photo sent or deleted by itself
 * shows through a later fold. The reading methods return copies drawn from the same maps and
 * filter by the current settings.
 */
#include "plugins/expense_report/expense_report_store.h"

#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/record_attachments.h"
#include "plugins/framework/history/record_fold.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace diz::plugins::expense_report {

namespace {

using backend::DizMessage;

TimelineStoreOptions expenseOptions() {
  TimelineStoreOptions options;
  options.historyLogLine = kHistoryLogLine;
  // The clean-up of superseded versions gives no reason.
  options.cleanupReason = std::nullopt;
  // A long-used room pages on in later loads until its start: no old report goes missing.
  options.completeOnlyAtStart = true;
  options.coalesceRebuilds = true;
  return options;
}

// Lower case without braces. Reports and items share this form, and the id is the key that ties
// later versions, tombstones and receipts to their record.
QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

// The own user's live versions of an id-less record (the profile, the settings).
RecordVersions ownVersionsOf(const QList<DizMessage>& messages, const QString& type, const QString& own) {
  // These records carry no id to group by, so type and sender alone pick them out. Redacted
  // messages and failed sends are left out; other send states count, so a version still on its way
  // can already be the newest.
  RecordVersions versions;
  for (const DizMessage& message : messages) {
    if (message.eventType != type || message.isRedacted || message.sendState == backend::DizSendState::error) continue;
    if (message.senderId != own) continue;
    versions.append(recordVersionOf(message));
  }
  return versions;
}

// Creation time settles equal dates, which are common because new items are dated at midnight. Two
// items equal in both have no fixed order, as std::sort is not stable.
bool itemBefore(const ExpenseItem& a, const ExpenseItem& b) {
  if (a.date != b.date) return a.date < b.date;
  return a.createdAt < b.createdAt;
}

}  // namespace

// The base is built before the members, so it has to get a copy of the lookup; the move into
// m_lookup comes last. Moving it in the first place would leave m_lookup empty and ensureRoom()
// without a room.
ExpenseReportStore::ExpenseReportStore(RoomLookup lookup, TimelineStoreParts parts)
    : TimelineRecordStore(lookup, std::move(parts), expenseOptions()), m_lookup(std::move(lookup)) {}

std::shared_ptr<ExpenseReportStore> ExpenseReportStore::of(backend::AccountGraph& graph) {
  AccountTimelineStores& stores = AccountTimelineStores::of(graph);
  std::shared_ptr<ExpenseReportStore> store =
      stores.personalStore<ExpenseReportStore>(kExpenseReportKey, stores.expenseRoom());
  // The store may already exist from an earlier call, so the sending is set up just once. Without
  // it attachReceipt() fails.
  if (!store->hasReceiptSending()) {
    // The expense room lies in no space: the reporter books the file on the user.
    store->setReceiptSending(accountAttachmentSending(graph.roomsFacade(), stores.parts().storage.reporter));
  }
  return store;
}

QCoro::Task<std::optional<QString>> ExpenseReportStore::ensureRoom() {
  // An empty std::function throws when called, so a store without a lookup counts as having no
  // room.
  if (!m_lookup) co_return std::nullopt;
  co_return co_await m_lookup();
}

// Turns the missing room into an exception, so the writes stop here before anything is sent or any
// map changes.
QCoro::Task<QString> ExpenseReportStore::requireRoom() {
  const std::optional<QString> room = co_await ensureRoom();
  if (!room) throw StateError(kNoExpenseRoom);
  co_return *room;
}

// The injected clock counts microseconds while the records hold milliseconds: 5000999 becomes
// 5000, the rest being cut off. Without an injected clock the system time is used.
qint64 ExpenseReportStore::nowMs() const {
  if (parts().nowMicros) return parts().nowMicros() / 1000;
  return QDateTime::currentMSecsSinceEpoch();
}

// Reading

std::optional<ExpenseReport> ExpenseReportStore::report(const QString& reportId) const {
  const auto it = m_reports.constFind(reportId);
  if (it == m_reports.cend()) return std::nullopt;
  return it.value();
}

// Walks all items, since m_items is keyed by item id and keeps no index by report. For many
// reports at once visibleItemsByReport() does it in one pass.
QList<ExpenseItem> ExpenseReportStore::itemsOf(const QString& reportId) const {
  QList<ExpenseItem> items;
  for (const ExpenseItem& item : m_items) {
    if (item.reportId == reportId) items.append(item);
  }
  std::sort(items.begin(), items.end(), itemBefore);
  return items;
}

// Receipts have no switch and are shown in any case. An item of a switched-off kind is hidden but
// stays in m_items, so turning the kind back on brings it back.
bool ExpenseReportStore::isShown(const ExpenseItem& item) const {
  return !((item.kind == ExpenseItemKind::mileage && !m_settings.mileageEnabled) ||
           (item.kind == ExpenseItemKind::perDiem && !m_settings.perDiemEnabled));
}

QList<ExpenseItem> ExpenseReportStore::visibleItemsOf(const QString& reportId) const {
  QList<ExpenseItem> items = itemsOf(reportId);
  items.removeIf([this](const ExpenseItem& item) { return !isShown(item); });
  return items;
}

QHash<QString, QList<ExpenseItem>> ExpenseReportStore::visibleItemsByReport() const {
  QHash<QString, QList<ExpenseItem>> byReport;
  byReport.reserve(m_reports.size());
  for (const ExpenseItem& item : m_items) {
    // operator[] creates the list on the first visible item, which is why a report with none gets
    // no entry. Look up with value() rather than expecting each report's id as a key.
    if (isShown(item)) byReport[item.reportId].append(item);
  }
  return byReport;
}

QList<DizMessage> ExpenseReportStore::receiptsFor(const QString& itemId) const { return m_receipts.value(itemId); }

QList<QPair<DizMessage, ExpenseItem>> ExpenseReportStore::receiptsOfReport(const QString& reportId) const {
  QList<QPair<DizMessage, ExpenseItem>> pairs;
  for (const ExpenseItem& item : visibleItemsOf(reportId)) {
    for (const DizMessage& receipt : receiptsFor(item.id)) pairs.append({receipt, item});
  }
  return pairs;
}

// Sums the visible items, so hidden mileage and per-diem items do not count towards the total the
// user sees.
ExpenseTotals ExpenseReportStore::totalsOf(const QString& reportId) const {
  return computeExpenseTotals(visibleItemsOf(reportId), m_settings);
}

QList<ExpenseReport> ExpenseReportStore::reportsNewestFirst() const {
  QList<ExpenseReport> reports = m_reports.values();
  // updatedAt moves when the report itself is created or updated. Adding, changing or deleting an
  // item does not touch it and so does not reorder the list.
  std::sort(reports.begin(), reports.end(),
            [](const ExpenseReport& a, const ExpenseReport& b) { return a.updatedAt > b.updatedAt; });
  return reports;
}

ExpenseItem ExpenseReportStore::newItem(const QString& reportId, ExpenseItemKind kind) const {
  ExpenseItem item;
  item.id = newUuid();
  item.reportId = reportId;
  item.kind = kind;
  // Midnight local time, so items made on one day have equal dates and sort by createdAt.
  item.date = QDateTime(QDate::currentDate(), QTime(0, 0));
  item.category = ExpenseCategory::other;
  item.grossCents = 0;
  item.vatRateBp = m_settings.defaultVatRateBp;
  item.km = 0;
  // The rates are copied into the item rather than looked up later. If the rate per kilometre goes
  // from 30 to 38 cents, an item made before keeps its 30.
  item.mileageRateCents = m_settings.mileageRateCents;
  item.dayType = PerDiemDayType::full;
  item.fullDayCents = m_settings.perDiemFullDayCents;
  item.partialDayCents = m_settings.perDiemPartialDayCents;
  item.breakfastPct = m_settings.breakfastPct;
  item.lunchPct = m_settings.lunchPct;
  item.dinnerPct = m_settings.dinnerPct;
  item.createdAt = nowMs();
  return item;
}

void ExpenseReportStore::fold(const QList<DizMessage>& messages) {
  // The room is personal: only the own user's versions and photos count, on every client.
  const std::optional<QString> own = parts().ownUserId ? parts().ownUserId() : std::nullopt;
  // Without a known user no message can be told apart as own. Returning here leaves the last
  // fold's data in place instead of emptying it.
  if (!own || own->isEmpty()) return;
  const QString& me = *own;
  const RecordFilter ownOnly = [me](const DizMessage& message, const QString&) { return message.senderId == me; };

  for (const bool settings : {false, true}) {
    const RecordVersions versions = ownVersionsOf(messages, settings ? kSettingsType : kProfileType, me);
    // No version leaves the present value as it is, and newestRecordEvent() gets a list with at
    // least one entry.
    if (versions.isEmpty()) continue;
    const DizMessage& newest = newestRecordEvent(versions);
    cleanUpSuperseded(versions, newest);
    const Json& content = *newest.content;
    if (settings) {
      m_settings = ExpenseSettings::fromJson(content);
    } else {
      m_profile = ExpenseProfile::fromJson(content);
    }
  }

  const RecordGroups reportGroups = groupRecordEvents(messages, kReportType, "report_id", ownOnly);
  QHash<QString, ExpenseReport> reports;
  const QHash<QString, const DizMessage*> liveReports = liveRecords(reportGroups);
  reports.reserve(liveReports.size());
  // A version read before is taken from the last fold: a change re-reads only what changed.
  QHash<QString, ExpenseReport> reportReads;
  reportReads.reserve(liveReports.size());
  for (auto it = liveReports.cbegin(); it != liveReports.cend(); ++it) {
    const QString& eventId = it.value()->eventId;
    const auto known = m_reportReads.constFind(eventId);
    // An event id stands for one version, so a known one need not be parsed again. The record id
    // is compared as well, because it is part of the parsed record: the same event under another
    // key is read afresh.
    ExpenseReport read = known != m_reportReads.cend() && known->id == it.key()
                             ? *known
                             : ExpenseReport::fromJson(it.key(), *it.value()->content);
    // Collected into a new hash instead of added to the old one, so reads of superseded or deleted
    // versions drop out with each fold and the cache stays as large as the live records.
    reportReads.insert(eventId, read);
    reports.insert(it.key(), read);
  }

  const RecordGroups itemGroups = groupRecordEvents(messages, kItemType, "item_id", ownOnly);
  QHash<QString, ExpenseItem> items;
  const QHash<QString, const DizMessage*> liveItems = liveRecords(itemGroups);
  items.reserve(liveItems.size());
  QHash<QString, ExpenseItem> itemReads;
  itemReads.reserve(liveItems.size());
  for (auto it = liveItems.cbegin(); it != liveItems.cend(); ++it) {
    const QString& eventId = it.value()->eventId;
    const auto known = m_itemReads.constFind(eventId);
    // The same reuse as for the reports: if one of 200 items changed, one is parsed and 199 are
    // copied from the last fold.
    ExpenseItem read = known != m_itemReads.cend() && known->id == it.key()
                           ? *known
                           : ExpenseItem::fromJson(it.key(), *it.value()->content);
    itemReads.insert(eventId, read);
    items.insert(it.key(), read);
  }

  RecordGroups attachments = collectAttachments(messages, kReceiptItemKey, {backend::DizMessageKind::image});
  QHash<QString, QList<DizMessage>> receipts;
  for (auto it = attachments.begin(); it != attachments.end(); ++it) {
    RecordVersions& photos = it.value();
    // collectAttachments() takes no sender filter, so other members' photos are removed here. This
    // changes the groups in place, which matters because the same groups go to the back-fill
    // below.
    photos.removeIf([&me](const RecordVersion& photo) { return photo->senderId != me; });
    if (photos.isEmpty()) continue;
    QList<DizMessage>& list = receipts[it.key()];
    list.reserve(photos.size());
    for (const RecordVersion& photo : photos) list.append(*photo);
  }
  // Groups that held only other members' photos are empty by now and must not reach the back-fill.
  attachments.removeIf([](const auto& entry) { return entry.value().isEmpty(); });

  // The members are replaced once all new maps are built. The old read caches are needed until
  // this point, as the loops above look versions up in them. Entries a write had put in locally
  // are replaced too, by what the messages say.
  m_reports = std::move(reports);
  m_items = std::move(items);
  m_reportReads = std::move(reportReads);
  m_itemReads = std::move(itemReads);
  m_receipts = std::move(receipts);
  backfillStorage(kBackfillKey, attachments);
}

// Writing

QCoro::Task<ExpenseReport> ExpenseReportStore::createReport(QString title, QString purpose, QString destination,
                                                            std::optional<QDateTime> startDate,
                                                            std::optional<QDateTime> endDate) {
  // The guard is taken before the first suspension and checked after each one, before members are
  // used again: the store can be freed while the coroutine waits, for example at sign-out. The
  // parameters are taken by value for the same reason, so they live in the coroutine's own frame.
  // The other writes that touch members follow this pattern.
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  ExpenseReport report;
  report.id = newUuid();
  report.title = std::move(title);
  report.purpose = std::move(purpose);
  report.destination = std::move(destination);
  report.startDate = std::move(startDate);
  report.endDate = std::move(endDate);
  report.createdAt = nowMs();
  report.updatedAt = report.createdAt;
  co_await parts().sendEvent(room, kReportType, report.toJson());
  guard.check();
  m_reports.insert(report.id, report);
  bumpRevision();
  co_return report;
}

QCoro::Task<void> ExpenseReportStore::updateReport(ExpenseReport report) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // Stamped here, so the caller's updatedAt is ignored and the report moves to the front of
  // reportsNewestFirst().
  report.updatedAt = nowMs();
  co_await parts().sendEvent(room, kReportType, report.toJson());
  guard.check();
  m_reports.insert(report.id, report);
  bumpRevision();
}

QCoro::Task<void> ExpenseReportStore::deleteReport(QString reportId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // Works on the copy itemsOf() returns, since deleteItem() removes from m_items on the way. If an
  // item's deletion throws, the report has no tombstone yet and stays listed with its remaining
  // items, so the deletion can be repeated.
  for (const ExpenseItem& item : itemsOf(reportId)) {
    co_await deleteItem(item.id);
    guard.check();
  }
  co_await parts().sendEvent(room, kReportType, reportTombstone(reportId, nowMs()));
  guard.check();
  m_reports.remove(reportId);
  bumpRevision();
}

QCoro::Task<ExpenseItem> ExpenseReportStore::addItem(ExpenseItem item) {
  // Adding and updating are the same write: a version under the item's id, where insert() adds or
  // replaces. No guard is needed, as nothing of the store is used after the wait.
  co_await updateItem(item);
  co_return item;
}

QCoro::Task<void> ExpenseReportStore::updateItem(ExpenseItem item) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  co_await parts().sendEvent(room, kItemType, item.toJson());
  guard.check();
  m_items.insert(item.id, item);
  bumpRevision();
}

QCoro::Task<void> ExpenseReportStore::deleteItem(QString itemId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  // Copied into the coroutine frame, so the deletions below do not lean on the store's own parts
  // while they wait.
  const TimelineStoreParts storeParts = parts();
  for (const DizMessage& receipt : receiptsFor(itemId)) {
    try {
      // Redacted and its stored file released, so no photo of a deleted item stays on the
      // user's storage.
      co_await deleteRecordWithAttachment(storeParts, receipt);
    } catch (const std::exception&) {
      // The next photo and the tombstone follow.
    }
    // Outside the try block, so that a failed check ends the deletion instead of being swallowed
    // like a failed photo.
    guard.check();
  }
  co_await parts().sendEvent(room, kItemType, itemTombstone(itemId));
  guard.check();
  m_items.remove(itemId);
  m_receipts.remove(itemId);
  bumpRevision();
}

QCoro::Task<void> ExpenseReportStore::attachReceipt(QString itemId, PendingReceiptPhoto photo) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  if (!m_sending.sendFile) throw StateError(kNoExpenseRoom);
  // A copy, so the send keeps its functions even if the store goes away or gets a new sending
  // meanwhile.
  const ReceiptSending sending = m_sending;
  backend::OutgoingAttachment file;
  file.bytes = std::move(photo.bytes);
  file.fileName = std::move(photo.fileName);
  file.mimeType = photo.mimeType.isEmpty() ? QStringLiteral("image/jpeg") : photo.mimeType;
  // Named first: g++ 12 refuses a braced list inside a co_await.
  Json extra{{kReceiptItemKey, toStdString(itemId)}};
  co_await sendRecordAttachment(sending, room, std::move(file), std::move(extra));
}

QCoro::Task<void> ExpenseReportStore::deleteReceipt(DizMessage receipt) {
  co_await deleteRecordWithAttachment(parts(), std::move(receipt));
}

QCoro::Task<void> ExpenseReportStore::saveSettings(ExpenseSettings settings) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  co_await parts().sendEvent(room, kSettingsType, settings.toJson());
  guard.check();
  // Takes effect on the next read: switching mileage off hides those items in the lists and totals
  // without a new fold.
  m_settings = std::move(settings);
  bumpRevision();
}

QCoro::Task<void> ExpenseReportStore::saveProfile(ExpenseProfile profile) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QString room = co_await requireRoom();
  guard.check();
  co_await parts().sendEvent(room, kProfileType, profile.toJson());
  guard.check();
  m_profile = std::move(profile);
  bumpRevision();
}

}  // namespace diz::plugins::expense_report

#include "moc_expense_report_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
