#pragma once

// The records of a cash book as its state stores them: the book ("com.diz.kasse.config" in the
// space, state key = book id) with its accounts and categories, its bookings
// ("com.diz.kasse.buchung" in the book's channel, state key = booking id) and its year closings
// ("com.diz.kasse.abschluss" in the channel, state key = book id + "_" + year label). Readers
// never fail on a missing key; an entry of the wrong shape is skipped with a log line so that one
// bad entry never hides the book from every member.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::plugins {
template <typename Value>
class DecodedByContent;
}

namespace diz::club {

inline const QString kCashBookConfigType = QStringLiteral("com.diz.kasse.config");
inline const QString kCashBookingType = QStringLiteral("com.diz.kasse.buchung");
inline const QString kCashBookClosingType = QStringLiteral("com.diz.kasse.abschluss");

enum class Buchungsart { einnahme, ausgabe, umbuchung };
// "einnahme", "ausgabe" or "umbuchung".
QString buchungsartName(Buchungsart kind);
// The exact name of a kind; any other text is an expense.
Buchungsart buchungsartOf(const QString& name);

struct CashBookAccount {
  QString id;
  QString name;
  qint64 openingCents = 0;

  // Fails on a present key of the wrong type.
  static CashBookAccount fromJson(const Json& content);
  // {"id", "name", "anfang_cent"}.
  Json toJson() const;
  bool operator==(const CashBookAccount&) const = default;
};

// One fiscal year: [start, end), end being the first day of the following year.
struct CashBookPeriod {
  QDate start;
  QDate end;

  // "2024" for a year from 1 January, else "2024/2025".
  QString label() const;
  CashBookPeriod following() const;
  bool contains(const QDate& date) const { return start <= date && date < end; }
  bool operator==(const CashBookPeriod& other) const { return start == other.start && end == other.end; }
};

struct CashBookConfig {
  QString id;
  QString name;
  QString targetId;
  QList<CashBookAccount> accounts;
  QStringList categories;
  // The day and month each fiscal year begins on; read as 1 when outside the calendar.
  int yearStartDay = 1;
  int yearStartMonth = 1;
  bool vat = false;
  bool directDebit = false;
  bool proRata = false;
  std::optional<QString> memberListId;
  std::optional<QString> invoiceChannel;
  QString currency = QStringLiteral("€");

  // What copyWith replaces; unset fields stay. The id, the channel and the currency always stay.
  struct Changes {
    std::optional<QString> name;
    std::optional<QList<CashBookAccount>> accounts;
    std::optional<QStringList> categories;
    std::optional<int> yearStartDay;
    std::optional<int> yearStartMonth;
    std::optional<bool> vat;
    std::optional<bool> directDebit;
    std::optional<bool> proRata;
    std::optional<QString> memberListId;
    // The invoice channel can be replaced, never removed.
    std::optional<QString> invoiceChannel;
    // Sets the member list to none (wins over memberListId).
    bool clearMemberList = false;
  };

  // A new book as the create flow writes it: two accounts, seven categories, calendar years, "€".
  static CashBookConfig initial(const QString& id, const QString& name, const QString& targetId);
  // Fails on a present key of the wrong type.
  static CashBookConfig fromJson(const QString& stateKey, const Json& content);
  // The content in the write order; never the id, the member list and invoice channel only when set.
  Json toJson() const;
  CashBookConfig copyWith(const Changes& changes) const;
  // The account's name, or the id itself when the book has no such account.
  QString accountName(const QString& accountId) const;
  // The fiscal year the day lies in.
  CashBookPeriod fiscalYearOf(const QDate& date) const;
  // The closing's state key of the year: book id + "_" + label.
  QString closingKey(const CashBookPeriod& period) const;
};

struct CashBooking {
  QString id;
  QString bookId;
  QDate date{1970, 1, 1};
  QString accountId;
  // The target account of a transfer; none for income and expenses.
  std::optional<QString> targetAccountId;
  qint64 amountCents = 0;
  Buchungsart kind = Buchungsart::ausgabe;
  QString category;
  QString purpose;
  std::optional<QString> receipt;
  std::optional<QString> receiptRoom;
  std::optional<QString> receiptEvent;
  bool unchecked = false;
  std::optional<qint64> vatBasisPoints;
  std::optional<QString> memberId;

  // What the booking editor sets on a stored booking.
  struct Edit {
    Buchungsart kind = Buchungsart::ausgabe;
    qint64 amountCents = 0;
    QDate date;
    QString category;
    QString accountId;
    QString purpose;
    // None removes a stored rate or target.
    std::optional<qint64> vatBasisPoints;
    std::optional<QString> targetAccountId;
    // None keeps the stored receipt.
    std::optional<QString> receiptRoom;
    std::optional<QString> receiptEvent;
  };

  // Fails on a present key of the wrong type.
  static CashBooking fromJson(const QString& stateKey, const Json& content);
  // The edited copy: id, book, "beleg" and member stay, the receipt room and event stay unless the
  // edit names new ones, and the copy counts as reviewed (never "ungeprueft").
  CashBooking copyWith(const Edit& edit) const;
  // The content in the write order; never the id, "ungeprueft" only when true.
  Json toJson() const;
  bool operator==(const CashBooking&) const = default;
};

// What sums need of a booking.
struct BookingFigures {
  QString id;
  QString accountId;
  std::optional<QString> targetAccountId;
  qint64 amountCents = 0;
  Buchungsart kind = Buchungsart::ausgabe;
  QString category;

  static BookingFigures of(const CashBooking& booking);
  static qint64 effectOn(Buchungsart kind, const QString& accountId, const std::optional<QString>& targetAccountId,
                         qint64 amountCents, const QString& account);
  // What the booking does to the account's balance; a transfer's source test comes first.
  qint64 effectOn(const QString& accountId) const;
};

QList<BookingFigures> figuresOf(const QList<CashBooking>& bookings);
// Income minus expenses; transfers and accounts do not matter.
qint64 yearResultOf(const QList<BookingFigures>& figures);
// The amounts of the kind per trimmed category, in the order the categories first appear.
QList<QPair<QString, qint64>> sumByCategory(const QList<BookingFigures>& figures, Buchungsart kind);

// "yyyy-M-d" with the overflow carried into the next months and years; anything else 1 Jan 1970.
QDate bookingDateOf(const QString& text);
// The day formed from year, month and day with the overflow carried over (month 13 is January of
// the next year, 30 February 2024 is 1 March 2024).
QDate carriedDate(int year, int month, int day);
// "yyyy-MM-dd", the year padded to four digits.
QString bookingDateText(const QDate& date);
// The local date and time as "yyyy-MM-ddTHH:mm:ss.zzz", three more digits when the microseconds
// are not zero; no zone.
QString localIsoDateTime(std::chrono::system_clock::time_point moment);
// The day's local midnight in the same form.
QString localIsoDateTime(const QDate& day);

// The closing's content: {"buch_id", "jahr", "von", "bis", "wann", "wer"}.
Json closingContent(const CashBookConfig& book, const CashBookPeriod& period,
                    std::chrono::system_clock::time_point when, const QString& userId);

// Whether a state entry counts: a key, a content that is an object with keys, "deleted" not true.
bool isLiveCashEntry(const QString& stateKey, const Json& content);
// The one reader of each collection: live entries only, a broken entry skipped with a log line;
// books by name (UTF-16 code units), the book's bookings newest first.
QList<CashBookConfig> readCashBooks(const backend::StateContentMap& entries);
// With `decoded`, an entry whose content is the one it was decoded from last is not decoded again
// (and a broken one logged once per content). A reader of one entry at a time keeps them in the
// same order through bookingDrawnBefore.
QList<CashBooking> readBookings(const backend::StateContentMap& entries, const QString& bookId,
                                plugins::DecodedByContent<std::optional<CashBooking>>* decoded = nullptr);

// The booking of one entry as readBookings reads it: none for a tombstone, another book's entry
// (not read at all) or a broken one (with its log line).
std::optional<CashBooking> readBooking(const QString& stateKey, const Json& content, const std::string& bookId);
// The order of readBookings: the newer day first, of one day by id (the state key).
inline bool bookingDrawnBefore(const CashBooking& a, const CashBooking& b) {
  return a.date != b.date ? a.date > b.date : a.id < b.id;
}

// The books of the space from the server (tombstones and empty entries skipped), by name.
QCoro::Task<QList<CashBookConfig>> fetchCashBooks(backend::RoomStateAccess& state, QString spaceId);
// The book's bookings from its channel, newest first.
QCoro::Task<QList<CashBooking>> fetchBookings(backend::RoomStateAccess& state, CashBookConfig book);

}  // namespace diz::club
