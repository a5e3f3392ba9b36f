#pragma once

// The records of a cash book as its state stores them: the book ("com.diz.kasse.config" in the
// space, state key = book id) with its accounts, and its bookings ("com.diz.kasse.buchung" in
// the book's channel, state key = booking id). Readers never fail on a missing key; an entry of
// the wrong shape is skipped with a log line so that one bad entry never hides the book.

#include "backend/base/json.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::club {

inline const QString kCashBookingType = QStringLiteral("com.diz.kasse.buchung");

enum class Buchungsart { einnahme, ausgabe, umbuchung };
// "einnahme", "ausgabe" or "umbuchung".
QString buchungsartName(Buchungsart kind);

struct CashBookAccount {
  QString id;
  QString name;
  qint64 openingCents = 0;
};

struct CashBookConfig {
  QString id;
  QString name;
  QString targetId;
  QList<CashBookAccount> accounts;

  // Fails on a present key of the wrong type.
  static CashBookConfig fromJson(const QString& stateKey, const Json& content);
  // The account's name, or the id itself when the book has no such account.
  QString accountName(const QString& accountId) const;
};

struct CashBooking {
  QString id;
  QString bookId;
  QDate date{1970, 1, 1};
  QString accountId;
  // The target account of a transfer; empty for income and expenses.
  QString targetAccountId;
  qint64 amountCents = 0;
  Buchungsart kind = Buchungsart::ausgabe;
  QString category;
  QString purpose;
  bool unchecked = false;

  static CashBooking fromJson(const QString& stateKey, const Json& content);
};

// "yyyy-M-d" with the overflow carried into the next months and years; anything else 1 Jan 1970.
QDate bookingDateOf(const QString& text);

// The books of the space from the server (tombstones and empty entries skipped), by name.
QCoro::Task<QList<CashBookConfig>> fetchCashBooks(backend::RoomStateAccess& state, QString spaceId);
// The book's bookings from its channel, newest first.
QCoro::Task<QList<CashBooking>> fetchBookings(backend::RoomStateAccess& state, CashBookConfig book);

}  // namespace diz::club
