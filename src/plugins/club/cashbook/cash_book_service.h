#pragma once

// The cash book's rules for one account: the books of a space ("com.diz.kasse.config"), the
// bookings and year closings in the book's channel, fiscal years, balances and sums, who may book
// and manage, and the import of invoice files from a channel. It holds no data: every call reads
// the room state anew (this device's pending writes laid over), so the answers follow the latest
// sync. Kept by the account graph (CashBookService::of) and freed at sign-out. The board list's
// create, rename and delete run through the shared board flows with the book's own reader and
// writer. A cash book does not move.

#include "backend/base/backend_enums.h"
#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/club/cashbook/cash_book_records.h"
#include "plugins/framework/boards/board_service.h"
#include "plugins/framework/records/read_memo.h"

#include <QCoroTask>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::club {

plugins::BoardMember cashBookMember();

// A booking to add; the id and the book come from the service.
struct NewCashBooking {
  Buchungsart kind = Buchungsart::ausgabe;
  qint64 amountCents = 0;
  QDate date;
  QString category;
  QString accountId;
  QString purpose;
  std::optional<QString> targetAccountId;
  std::optional<QString> receipt;
  std::optional<QString> receiptRoom;
  std::optional<QString> receiptEvent;
  bool unchecked = false;
  std::optional<qint64> vatBasisPoints;
  std::optional<QString> memberId;
};

// The figures one draw of a book shows for a fiscal year, read from one read of the bookings.
struct CashBookDraw {
  QList<CashBooking> yearBookings;
  // One per account in list order: at the end of the year, or after every booking of the book.
  QList<qint64> balances;
  qint64 total = 0;
  qint64 yearResult = 0;
};

struct InvoiceFetchResult {
  int booked = 0;
  int recognised = 0;
  // One per message whose booking failed: file name (else event id), ": ", the failure.
  QStringList errors;

  bool isEmpty() const { return booked == 0 && errors.isEmpty(); }
};

// Whether a file is an invoice: an image or a PDF by MIME type, by the name's ending without one.
bool isReceiptFile(const std::optional<QString>& mimeType, const std::optional<QString>& fileName);

// What the invoice import reads of the chat: the room, one channel timeline opened for the run,
// the reaction and the debug protocol. The account's rooms facade unless replaced.
struct InvoiceTimeline {
  std::function<bool()> hasOlder;
  std::function<QCoro::Task<void>(int count)> loadOlder;
  // Newest first.
  std::function<QList<backend::DizMessage>()> snapshot;
  std::function<QCoro::Task<void>()> close;
};
struct InvoiceDoor {
  std::function<std::optional<backend::DizRoom>(const QString& roomId)> room;
  std::function<QCoro::Task<InvoiceTimeline>(QString roomId)> openTimeline;
  std::function<QCoro::Task<void>(QString roomId, QString eventId, QString key)> react;
  std::function<void(const QString& text)> note;
};

class CashBookService : public plugins::BoardService {
 public:
  static constexpr int kInvoicePages = 6;
  static constexpr int kInvoicePageSize = 50;

  CashBookService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                  std::shared_ptr<plugins::PluginPermissionService> permissions);

  static CashBookService& of(backend::AccountGraph& graph);

  using Clock = std::function<std::chrono::system_clock::time_point()>;
  void setOwnUserId(std::function<std::optional<QString>()> ownUserId) { m_ownUserId = std::move(ownUserId); }
  void setClock(Clock now) { m_now = std::move(now); }
  void setInvoiceDoor(InvoiceDoor door) { m_invoices = std::move(door); }
  // The booking of an uploaded receipt photo; unset: nothing is booked.
  using UploadReport = std::function<QCoro::Task<void>(QString roomId, QString eventId, qint64 bytes)>;
  void setUploadReport(UploadReport report) { m_uploadReport = std::move(report); }

  // The books of the space by name; the first with the id. (The shared board flows keep their
  // PluginBoard forms under BoardService.)
  QList<CashBookConfig> loadBoards(const QString& spaceId) const;
  std::optional<CashBookConfig> findBoard(const QString& spaceId, const QString& bookId) const;
  QCoro::Task<void> saveConfig(QString spaceId, CashBookConfig book);
  using BoardService::deleteBoard;
  QCoro::Task<void> deleteBoard(QString spaceId, CashBookConfig book);

  QList<CashBooking> loadBookings(const CashBookConfig& book) const;
  QList<CashBooking> bookingsInYear(const CashBookConfig& book, const CashBookPeriod& period) const;
  static CashBookPeriod fiscalYearOf(const CashBookConfig& book, const QDate& date) { return book.fiscalYearOf(date); }
  bool isYearClosed(const CashBookConfig& book, const CashBookPeriod& period) const;
  // Fails with "Das Geschäftsjahr {label} ist abgeschlossen. …" when the day's year is closed, or
  // when the day lies in the span of any closing of the book (a closing made before the fiscal
  // start moved).
  void ensureYearOpen(const CashBookConfig& book, const QDate& date) const;
  QCoro::Task<CashBooking> addCashBooking(CashBookConfig book, NewCashBooking input);
  // The stored booking replaced, when its (new) day's year is open.
  QCoro::Task<void> updateBooking(CashBookConfig book, CashBooking booking);
  // A tombstone in its place, when its stored day's year is open.
  QCoro::Task<void> deleteBooking(CashBookConfig book, CashBooking booking);
  // A receipt photo as a file message in the book's channel, its upload booked (also outside
  // spaces); the sent event's id, none when the send gave none. Failures of the send propagate.
  QCoro::Task<std::optional<QString>> sendReceiptPhoto(CashBookConfig book, backend::OutgoingAttachment photo);
  QCoro::Task<void> closeYear(CashBookConfig book, CashBookPeriod period);
  QCoro::Task<void> reopenYear(CashBookConfig book, CashBookPeriod period);

  qint64 accountBalance(const CashBookConfig& book, const CashBookAccount& account,
                        const std::optional<CashBookPeriod>& period = std::nullopt) const;
  qint64 totalBalance(const CashBookConfig& book, const std::optional<CashBookPeriod>& period = std::nullopt) const;
  static qint64 yearResult(const QList<BookingFigures>& figures) { return yearResultOf(figures); }
  // A year's figures from one read of the bookings; the balances at the year's end, or with
  // `everyYear` over every booking (the screen's header).
  CashBookDraw drawFigures(const CashBookConfig& book, const CashBookPeriod& period, bool everyYear = false) const;

  // The room's name on this device; its id when the device has none.
  QString roomName(const QString& roomId) const;
  bool canBook(const CashBookConfig& book) const;
  bool canManage(const QString& spaceId) const;

  QCoro::Task<InvoiceFetchResult> fetchInvoices(CashBookConfig book);
  QCoro::Task<void> bookInvoiceMessage(CashBookConfig book, backend::DizMessage message, backend::MessageMedia media);

 private:
  QString ownUserId() const;
  // The day of the stored live booking of this book; none without one.
  std::optional<QDate> storedDate(const CashBookConfig& book, const QString& bookingId) const;
  QCoro::Task<InvoiceFetchResult> walkInvoices(CashBookConfig book, InvoiceTimeline timeline);

  backend::RoomStateAccess& m_state;
  std::function<std::optional<QString>()> m_ownUserId;
  Clock m_now;
  InvoiceDoor m_invoices;
  UploadReport m_uploadReport;
  // Per channel and book, while nothing lies over the cached bookings (sealed ones opened): the
  // record of each item and the book's bookings in readBookings' order, brought up to a change
  // item by item, so a draw after one changed booking decodes and places that one alone.
  struct FollowedBookings {
    plugins::FollowedItems<std::optional<CashBooking>> items;
    QList<CashBooking> ordered;
  };
  const QList<CashBooking>& followBookings(const QString& key, const backend::StateItems& items,
                                           const QString& bookId) const;
  mutable QHash<QString, FollowedBookings> m_followedBookings;
  // Otherwise (writes on their way, sealed items): the bookings the last read made while that read
  // is unchanged, and the records decoded from each item's content, so a changed read decodes only
  // what changed.
  mutable plugins::ReadMemo<QList<CashBooking>, backend::StateContentMap> m_bookingsRead;
  mutable QHash<QString, plugins::DecodedByContent<std::optional<CashBooking>>> m_decodedBookings;
};

}  // namespace diz::club
