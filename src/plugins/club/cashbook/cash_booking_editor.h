#pragma once

// The booking editor of a cash book, shown as a bottom sheet: a new booking or a change of a
// stored one with kind, amount, date, account and target or category, purpose, VAT rate and a
// receipt photo, which a scan attaches and reads. Saves and deletes through the account's
// CashBookService; the sheet closes on success and keeps its input on a failure.

#include "backend/base/lifetime_token.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/cashbook/receipt_parser.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

namespace diz::club {

// Whether a receipt room read from a booking may be opened as a chat: a room id ("!" … ":" …)
// without "/", "?" or "#".
bool isOpenableReceiptRoom(const QString& roomId);

class CashBookingEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString bookId READ bookId WRITE setBookId NOTIFY changed)
  // Whether the editor edits now (between start and its close).
  Q_PROPERTY(bool active READ active NOTIFY changed)
  Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // "einnahme", "ausgabe" or "umbuchung".
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
  Q_PROPERTY(QString currency READ currency NOTIFY changed)
  // "yyyy-MM-dd" for the date picker, and the row's "Datum: dd.MM.yyyy".
  Q_PROPERTY(QString dateIso READ dateIso NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY changed)
  Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY changed)
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
  // The category choice shows the category only when it is one of the book's.
  Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
  Q_PROPERTY(QString purposeText READ purposeText WRITE setPurposeText NOTIFY changed)
  // {"id", "name"} per account; the book's categories.
  Q_PROPERTY(QVariantList accountChoices READ accountChoices NOTIFY changed)
  Q_PROPERTY(QStringList categoryChoices READ categoryChoices NOTIFY changed)
  Q_PROPERTY(bool showVat READ showVat NOTIFY changed)
  // {"label", "value"}: "ohne" (-1), "7 %", "19 %", and a scanned rate as "{n} %".
  Q_PROPERTY(QVariantList vatChoices READ vatChoices NOTIFY changed)
  Q_PROPERTY(int vatIndex READ vatIndex NOTIFY changed)
  // "view" (the stored receipt), "scanning", "scan" (no photo) or "attached".
  Q_PROPERTY(QString receiptState READ receiptState NOTIFY changed)
  Q_PROPERTY(bool writing READ writing NOTIFY changed)

 public:
  explicit CashBookingEditorController(QObject* parent = nullptr);
  ~CashBookingEditorController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString bookId() const { return m_bookId; }
  void setBookId(const QString& bookId);
  bool active() const { return m_active; }
  bool isNew() const { return !m_booking.has_value(); }
  QString title() const;
  QString kind() const { return buchungsartName(m_kind); }
  void setKind(const QString& kind);
  QString amountText() const { return m_amountText; }
  void setAmountText(const QString& text);
  QString currency() const { return m_book ? m_book->currency : QString(); }
  QString dateIso() const { return bookingDateText(m_date); }
  QString dateText() const;
  QString accountLabel() const;
  QString accountId() const { return m_accountId; }
  void setAccountId(const QString& accountId);
  QString targetId() const { return m_targetId.value_or(QString()); }
  void setTargetId(const QString& targetId);
  QString category() const { return m_category; }
  void setCategory(const QString& category);
  int categoryIndex() const { return m_book ? int(m_book->categories.indexOf(m_category)) : -1; }
  QString purposeText() const { return m_purposeText; }
  void setPurposeText(const QString& text);
  QVariantList accountChoices() const;
  QStringList categoryChoices() const { return m_book ? m_book->categories : QStringList(); }
  bool showVat() const { return m_book && m_book->vat && m_kind != Buchungsart::umbuchung; }
  QVariantList vatChoices() const;
  int vatIndex() const;
  QString receiptState() const;
  bool writing() const { return m_writing; }

  const std::optional<CashBookConfig>& book() const { return m_book; }
  std::optional<qint64> vatBasisPoints() const { return m_vat; }
  QDate date() const { return m_date; }
  const std::optional<backend::OutgoingAttachment>& photo() const { return m_photo; }
  // The day a new booking starts on; unset: today.
  void setToday(std::function<QDate()> today) { m_today = std::move(today); }

  // Opens the editor for the booking with the id, or for a new one (empty id); false when the
  // book or the booking is gone.
  Q_INVOKABLE bool start(const QString& bookingId);
  Q_INVOKABLE void close();
  Q_INVOKABLE void pickDate(int year, int month, int day);
  // The VAT choice's value: -1 for "ohne".
  Q_INVOKABLE void setVat(int basisPoints);
  // "Beleg ansehen": the receipt's chat, only for a receipt room that is a room id.
  Q_INVOKABLE void openReceipt();
  // The picked image of a scan (a local file): scaled, attached, recognised.
  Q_INVOKABLE void scanPicked(const QUrl& file);
  Q_INVOKABLE void save();
  Q_INVOKABLE void remove();

  // The scan's result laid over the form, the photo attached; the snack text it shows.
  QString applyScan(const ReceiptScanResult& result, backend::OutgoingAttachment photo);
  QCoro::Task<void> runScan(QUrl file);
  // True when the sheet closed with a write.
  QCoro::Task<bool> runSave();
  QCoro::Task<bool> runRemove();

 signals:
  void changed();
  // The booking was written or deleted: the sheet closes and the book is drawn again.
  void saved();
  // The sheet closes (after a write, "Abbrechen" or a dismissal).
  void closed();

 private:
  void setWriting(bool writing);
  void snack(const QString& text);

  QString m_spaceId;
  QString m_bookId;
  std::function<QDate()> m_today;
  bool m_active = false;
  std::optional<CashBookConfig> m_book;
  std::optional<CashBooking> m_booking;
  Buchungsart m_kind = Buchungsart::ausgabe;
  QDate m_date;
  QString m_accountId;
  std::optional<QString> m_targetId;
  QString m_category;
  QString m_amountText;
  QString m_purposeText;
  std::optional<qint64> m_vat;
  std::optional<backend::OutgoingAttachment> m_photo;
  // The picked photo once sent: its event id (none when the send gave none). A retried save
  // sends it no second time.
  std::optional<std::optional<QString>> m_sentPhoto;
  bool m_scanning = false;
  bool m_writing = false;
  // Each start opens a new editing; what an older one still awaits is dropped.
  int m_session = 0;
  backend::LifetimeToken m_lifetime{"CashBookingEditorController"};
};

}  // namespace diz::club
