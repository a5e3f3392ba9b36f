/*
 * Turns the room state entries of a club's cash books and bookings into typed records. The fetch
 * functions read the state of one room, drop deleted entries, parse the rest through fromJson()
 * and return them sorted. The field readers accept a missing or null value but throw on a wrong
 * type. The fetch loops catch that for each entry, so a malformed record is logged and left out
 * while the others still load.
 */
#include "plugins/club/cash_book_records.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/club/cash_book_service.h"

#include <QCoroTask>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace diz::club {

namespace {

QString textOf(const Json& content, const char* key) {
  const auto it = content.find(key);
  if (it == content.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string(key) + " ist kein Text");
  return toQString(it->get<std::string>());
}

// A fraction is cut towards zero: 12.9 gives 12 and -12.9 gives -12. A number written as text is
// refused with an exception.
qint64 integerOf(const Json& content, const char* key) {
  const auto it = content.find(key);
  if (it == content.end() || it->is_null()) return 0;
  if (!it->is_number()) throw std::runtime_error(std::string(key) + " ist keine Zahl");
  return it->is_number_integer() ? it->get<qint64>() : qint64(std::trunc(it->get<double>()));
}

bool boolOf(const Json& content, const char* key) {
  const auto it = content.find(key);
  if (it == content.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw std::runtime_error(std::string(key) + " ist kein Wahrheitswert");
  return it->get<bool>();
}

// Empty content counts as removed, as does a boolean true under "deleted". A "deleted" of another
// type, such as the text "true", leaves the entry live.
bool isLiveEntry(const QString& stateKey, const Json& content) {
  if (stateKey.isEmpty() || !content.is_object() || content.empty()) return false;
  const auto deleted = content.find("deleted");
  return !(deleted != content.end() && deleted->is_boolean() && deleted->get<bool>());
}

}  // namespace

QString buchungsartName(Buchungsart kind) {
  switch (kind) {
    case Buchungsart::einnahme: return QStringLiteral("einnahme");
    case Buchungsart::umbuchung: return QStringLiteral("umbuchung");
    case Buchungsart::ausgabe: break;
  }
  // Placed after the switch so that a value outside the enumeration also gets a name.
  return QStringLiteral("ausgabe");
}

CashBookConfig CashBookConfig::fromJson(const QString& stateKey, const Json& content) {
  CashBookConfig book;
  book.id = stateKey;
  book.name = textOf(content, "name");
  book.targetId = textOf(content, "ziel_id");
  if (const auto accounts = content.find("konten"); accounts != content.end() && !accounts->is_null()) {
    if (!accounts->is_array()) throw std::runtime_error("konten ist keine Liste");
    for (const Json& account : *accounts) {
      // An element that is not an object is passed over alone, but a wrongly typed field inside an
      // account throws and so costs the whole book.
      if (!account.is_object()) continue;
      book.accounts.append({textOf(account, "id"), textOf(account, "name"), integerOf(account, "anfang_cent")});
    }
  }
  return book;
}

QString CashBookConfig::accountName(const QString& accountId) const {
  for (const CashBookAccount& account : accounts) {
    if (account.id == accountId) return account.name;
  }
  // An account missing from the book is shown by its id.
  return accountId;
}

// Does not throw. Text without exactly three parts, including an empty one, gives 1 January 1970;
// otherwise each unreadable part falls back alone. "2024-05-17T10:00" therefore becomes 1 May
// 2024, because "17T10:00" is not a number.
QDate bookingDateOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('-'));
  if (parts.size() != 3) return {1970, 1, 1};
  bool ok = false;
  int year = parts.at(0).toInt(&ok);
  if (!ok) year = 1970;
  int month = parts.at(1).toInt(&ok);
  if (!ok) month = 1;
  int day = parts.at(2).toInt(&ok);
  if (!ok) day = 1;
  // Overflow carried over: month 13 is January of the next year, 30 February is 1 or 2 March.
  const int monthIndex = month - 1;
  // Integer division rounds towards zero, so negative indexes need their own formula to round
  // down. Month 13 of 2024 has index 12, carries 1 and becomes January 2025; month 0 has index -1,
  // carries -1 and becomes December 2023.
  const int carriedYears = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
  const QDate first(year + carriedYears, monthIndex - carriedYears * 12 + 1, 1);
  // Counting days from the first of the month carries the day over as well: day 0 is the last day
  // of the month before.
  return first.addDays(day - 1);
}

CashBooking CashBooking::fromJson(const QString& stateKey, const Json& content) {
  CashBooking booking;
  booking.id = stateKey;
  booking.bookId = textOf(content, "buch_id");
  booking.date = bookingDateOf(textOf(content, "datum"));
  booking.accountId = textOf(content, "konto_id");
  booking.targetAccountId = textOf(content, "ziel_konto_id");
  booking.amountCents = integerOf(content, "betrag_cent");
  const QString kind = textOf(content, "art");
  // Another or a missing text leaves the kind at its default instead of failing the booking.
  if (kind == QLatin1String("einnahme")) booking.kind = Buchungsart::einnahme;
  if (kind == QLatin1String("umbuchung")) booking.kind = Buchungsart::umbuchung;
  booking.category = textOf(content, "kategorie");
  booking.purpose = textOf(content, "zweck");
  booking.unchecked = boolOf(content, "ungeprueft");
  return booking;
}

QCoro::Task<QList<CashBookConfig>> fetchCashBooks(backend::RoomStateAccess& state, QString spaceId) {
  // A failure of the fetch itself is not caught and reaches the caller; only the parsing of single
  // entries is.
  const backend::StateContentMap entries = co_await state.fetchStates(spaceId, kCashBookConfigType);
  QList<CashBookConfig> books;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!isLiveEntry(it.key(), it.value())) continue;
    try {
      books.append(CashBookConfig::fromJson(it.key(), it.value()));
    } catch (const std::exception& e) {
      log::devLog(QStringLiteral("Kasse"), QStringLiteral("Kassenbuch ") + it.key() +
                                               QStringLiteral(" übersprungen: ") + QString::fromUtf8(e.what()));
    }
  }
  // Compares by character code, so capitals come before small letters. Books of the same name keep
  // the order of the state map.
  std::stable_sort(books.begin(), books.end(),
                   [](const CashBookConfig& a, const CashBookConfig& b) { return a.name < b.name; });
  co_return books;
}

QCoro::Task<QList<CashBooking>> fetchBookings(backend::RoomStateAccess& state, CashBookConfig book) {
  QList<CashBooking> bookings;
  // Bookings live in the book's target room, so a book without a target has none and no fetch is
  // made.
  if (book.targetId.isEmpty()) co_return bookings;
  const backend::StateContentMap entries = co_await state.fetchStates(book.targetId, kCashBookingType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!isLiveEntry(it.key(), it.value())) continue;
    try {
      CashBooking booking = CashBooking::fromJson(it.key(), it.value());
      // Several books may share a target room, so the bookings of the others are filtered out by
      // the book id.
      if (booking.bookId == book.id) bookings.append(std::move(booking));
    } catch (const std::exception& e) {
      log::devLog(QStringLiteral("Kasse"), QStringLiteral("Buchung ") + it.key() + QStringLiteral(" übersprungen: ") +
                                               QString::fromUtf8(e.what()));
    }
  }
  // Newest first. Bookings of one day keep the map's order, and those without a usable date sort
  // as 1970, behind later ones.
  std::stable_sort(bookings.begin(), bookings.end(),
                   [](const CashBooking& a, const CashBooking& b) { return a.date > b.date; });
  co_return bookings;
}

}  // namespace diz::club
