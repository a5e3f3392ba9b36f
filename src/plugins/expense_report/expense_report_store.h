#pragma once

// The one view of the signed-in user's expense data: the personal expense room (found through
// the account data "com.diz.expense_room", made as "Reisekosten" when there is none), its
// timeline folded into the profile, the settings, the reports, their items and the receipt
// photos, and the writes that send new record versions into the room. Only the own user's
// events count: the room is personal, so a record or receipt another member sends into it is
// never read. Made per account by the account's timeline stores under the personal tool's id
// "expense_report" and freed with them at sign-out; its revision is the change stream.

#include "backend/base/diz_message.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/expense_report/expense_amounts.h"
#include "plugins/expense_report/expense_records.h"
#include "plugins/framework/history/record_attachments.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins::expense_report {

// The personal tool's id, which names the store among the account's timeline stores.
inline const QString kExpenseReportKey = QStringLiteral("expense_report");
inline const QString kHistoryLogLine = QStringLiteral("[Expense] Historie unvollständig: ");
inline const QString kNoExpenseRoom = QStringLiteral("Reisekosten-Raum nicht verfügbar");
// The storage back-fill's key of the receipt photos.
inline const QString kBackfillKey = QStringLiteral("expense");

class ExpenseReportStore : public TimelineRecordStore {
  Q_OBJECT

 public:
  // How a receipt photo leaves: RoomsFacade::sendFile with the extra content, and the booking of
  // the sent file's size on the user's storage.
  using ReceiptSending = AttachmentSending;

  ExpenseReportStore(RoomLookup lookup, TimelineStoreParts parts);

  // The account's store, made on first use with the account's expense room lookup.
  static std::shared_ptr<ExpenseReportStore> of(backend::AccountGraph& graph);

  void setReceiptSending(ReceiptSending sending) { m_sending = std::move(sending); }
  bool hasReceiptSending() const { return bool(m_sending.sendFile); }

  // The expense room, or none (no user, no room list in time, the pointer's room not there).
  QCoro::Task<std::optional<QString>> ensureRoom();

  // The reading side.
  const ExpenseProfile& profile() const { return m_profile; }
  const ExpenseSettings& settings() const { return m_settings; }
  const QHash<QString, ExpenseReport>& reports() const { return m_reports; }
  const QHash<QString, ExpenseItem>& items() const { return m_items; }
  std::optional<ExpenseReport> report(const QString& reportId) const;
  // By date, equal dates by creation time.
  QList<ExpenseItem> itemsOf(const QString& reportId) const;
  // Without the mileage and per-diem items while their modules are off.
  QList<ExpenseItem> visibleItemsOf(const QString& reportId) const;
  // The visible items of every report in one pass, in no order; a report without visible items
  // has no entry.
  QHash<QString, QList<ExpenseItem>> visibleItemsByReport() const;
  QList<ExpenseItemKind> enabledKinds() const { return m_settings.enabledKinds(); }
  // Oldest first; empty without any.
  QList<backend::DizMessage> receiptsFor(const QString& itemId) const;
  // Per visible item in order, its receipts oldest first.
  QList<QPair<backend::DizMessage, ExpenseItem>> receiptsOfReport(const QString& reportId) const;
  ExpenseTotals totalsOf(const QString& reportId) const;
  // By "updated_at", the newest first.
  QList<ExpenseReport> reportsNewestFirst() const;
  // A new position with the current settings' rates, not stored.
  ExpenseItem newItem(const QString& reportId, ExpenseItemKind kind) const;

  // The writes: each awaits the room and fails with "Reisekosten-Raum nicht verfügbar" without
  // one; the maps change only after the send was handed over.
  QCoro::Task<ExpenseReport> createReport(QString title, QString purpose, QString destination,
                                          std::optional<QDateTime> startDate, std::optional<QDateTime> endDate);
  QCoro::Task<void> updateReport(ExpenseReport report);
  // Every item (also those of switched-off kinds) deleted first, then the report's tombstone.
  QCoro::Task<void> deleteReport(QString reportId);
  QCoro::Task<ExpenseItem> addItem(ExpenseItem item);
  QCoro::Task<void> updateItem(ExpenseItem item);
  // Each receipt redacted and its stored file released (failures ignored), then the tombstone.
  QCoro::Task<void> deleteItem(QString itemId);
  // The photo as an image message tagged with the item; it shows once the timeline has it.
  QCoro::Task<void> attachReceipt(QString itemId, PendingReceiptPhoto photo);
  // One receipt removed with its stored file; a failed redaction reaches the caller.
  QCoro::Task<void> deleteReceipt(backend::DizMessage receipt);
  QCoro::Task<void> saveSettings(ExpenseSettings settings);
  QCoro::Task<void> saveProfile(ExpenseProfile profile);

 protected:
  void fold(const QList<backend::DizMessage>& messages) override;

 private:
  QCoro::Task<QString> requireRoom();
  qint64 nowMs() const;
  // Whether the item's module is on.
  bool isShown(const ExpenseItem& item) const;

  RoomLookup m_lookup;
  ReceiptSending m_sending;
  ExpenseProfile m_profile;
  ExpenseSettings m_settings;
  QHash<QString, ExpenseReport> m_reports;
  QHash<QString, ExpenseItem> m_items;
  QHash<QString, QList<backend::DizMessage>> m_receipts;
  // The records the last fold read, by the event id of their version.
  QHash<QString, ExpenseReport> m_reportReads;
  QHash<QString, ExpenseItem> m_itemReads;
};

}  // namespace diz::plugins::expense_report
