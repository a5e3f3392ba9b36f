/*
 * Converts cash books and bookings between room state JSON and typed records and does the
 * calculations on them. Reading runs from the fetch functions through readCashBooks() or
 * readBookings(), which drop dead entries, decode the rest one by one and sort the result. Fiscal
 * years and booking dates rest on carriedDate(), so both treat overflowing days and months alike.
 * Amounts are whole cents throughout, and the sign of a booking comes from its kind, not from the
 * stored amount. BookingFigures is the reduced form of a booking that the sums work on.
 */
#include "plugins/club/cashbook/cash_book_records.h"

#include "plugins/club/club_json.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/records/read_memo.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace diz::club {

namespace {

using json::arrayOf;
using json::boolOf;
using json::integerOf;
using json::optionalIntegerOf;
using json::optionalTextOf;
using json::putOptional;
using json::textOf;

// A fiscal start outside the calendar would make years of no length or of two: read as 1.
int calendarPart(qint64 value, qint64 last, const char* key, const QString& bookId) {
  // The day is checked against 31 whatever the month, so a start on 30 February passes here and
  // carriedDate() moves it into March.
  if (value >= 1 && value <= last) return int(value);
  log::devLog(QStringLiteral("Kasse"), QStringLiteral("Kassenbuch ") + bookId + QStringLiteral(": ") +
                                           QString::fromLatin1(key) + QStringLiteral(" ") + QString::number(value) +
                                           QStringLiteral(" liegt außerhalb des Kalenders — gelesen als 1"));
  return 1;
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString buchungsartName(Buchungsart kind) {
  switch (kind) {
    case Buchungsart::einnahme: return QStringLiteral("einnahme");
    case Buchungsart::umbuchung: return QStringLiteral("umbuchung");
    case Buchungsart::ausgabe: break;
  }
  // Expenses leave the switch and end here, as would a value outside the enum, so the function
  // always returns one of the three stored names.
  return QStringLiteral("ausgabe");
}

// The inverse of buchungsartName(). An empty or unknown name reads as an expense, and toJson()
// would then write "ausgabe" in its place.
Buchungsart buchungsartOf(const QString& name) {
  if (name == QLatin1String("einnahme")) return Buchungsart::einnahme;
  if (name == QLatin1String("umbuchung")) return Buchungsart::umbuchung;
  return Buchungsart::ausgabe;
}

CashBookAccount CashBookAccount::fromJson(const Json& content) {
  return {textOf(content, "id"), textOf(content, "name"), integerOf(content, "anfang_cent")};
}

Json CashBookAccount::toJson() const {
  return Json{{"id", toStdString(id)}, {"name", toStdString(name)}, {"anfang_cent", openingCents}};
}

QDate carriedDate(int year, int month, int day) {
  // Overflow carried over: month 13 is January of the next year, 30 February is 1 or 2 March.
  const qint64 monthIndex = qint64(month) - 1;
  // Division rounded down, also below zero, where plain integer division would round towards zero.
  // Month 13 has index 12: one year carried, month 1. Month 0 has index -1: -((11 + 1) / 12) = -1
  // year, and -1 + 12 + 1 gives month 12 of the year before.
  const qint64 carriedYears = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
  const QDate first(int(year + carriedYears), int(monthIndex - carriedYears * 12 + 1), 1);
  // Counting from the first of the month lets the calendar do the carrying. 30 February 2023 is 1
  // February plus 29 days, so 2 March; day 0 is the last day of the month before.
  return first.addDays(qint64(day) - 1);
}

// A year from 1 January to 1 January is named by its start alone, "2024". One from 1 July 2023 to
// 1 July 2024 is "2023/2024". closingKey() builds on this text, so changing it would change the
// keys of closings.
QString CashBookPeriod::label() const {
  if (start.month() == 1 && start.day() == 1) return QString::number(start.year());
  return QString::number(start.year()) + QStringLiteral("/") + QString::number(end.year());
}

// The end is the first day after the period, so it is also the start of the next one, with neither
// gap nor overlap.
CashBookPeriod CashBookPeriod::following() const { return {end, carriedDate(end.year() + 1, end.month(), end.day())}; }

// Sets what a new book needs and leaves the other fields at their defaults. Accounts and
// categories are the same as in newExtra of cashBookMember().
CashBookConfig CashBookConfig::initial(const QString& id, const QString& name, const QString& targetId) {
  CashBookConfig book;
  book.id = id;
  book.name = name;
  book.targetId = targetId;
  book.accounts = {{QStringLiteral("kasse"), QStringLiteral("Barkasse"), 0},
                   {QStringLiteral("bank"), QStringLiteral("Girokonto"), 0}};
  book.categories = {QStringLiteral("Mitgliedsbeiträge"), QStringLiteral("Spenden"),
                     QStringLiteral("Veranstaltungen"),   QStringLiteral("Miete"),
                     QStringLiteral("Material"),          QStringLiteral("Versicherung"),
                     QStringLiteral("Sonstiges")};
  return book;
}

CashBookConfig CashBookConfig::fromJson(const QString& stateKey, const Json& content) {
  CashBookConfig book;
  // The id comes from the state key, not from the content; toJson() accordingly does not write it.
  book.id = stateKey;
  book.name = textOf(content, "name");
  book.targetId = textOf(content, "ziel_id");
  if (const Json* accounts = arrayOf(content, "konten")) {
    for (const Json& account : *accounts) {
      // Elements that are not objects are passed over. An exception from inside an account object
      // ends the whole book's decoding, and readCashBooks() then skips that book.
      if (account.is_object()) book.accounts.append(CashBookAccount::fromJson(account));
    }
  }
  if (const Json* categories = arrayOf(content, "kategorien")) {
    for (const Json& category : *categories) {
      // A category that is not a string is kept as its JSON text, so the number 42 becomes "42".
      book.categories.append(category.is_string() ? toQString(category.get_ref<const std::string&>())
                                                  : toQString(category.dump()));
    }
  }
  book.yearStartDay = calendarPart(integerOf(content, "jahr_tag", 1), 31, "jahr_tag", stateKey);
  book.yearStartMonth = calendarPart(integerOf(content, "jahr_monat", 1), 12, "jahr_monat", stateKey);
  book.vat = boolOf(content, "ust");
  book.directDebit = boolOf(content, "lastschrift");
  book.proRata = boolOf(content, "anteilig");
  book.memberListId = optionalTextOf(content, "mitglieder_id");
  book.invoiceChannel = optionalTextOf(content, "beleg_kanal");
  // A book without a currency counts as a euro book. As toJson() writes the currency every time,
  // the key is there after the next save.
  book.currency = optionalTextOf(content, "waehrung").value_or(QStringLiteral("€"));
  return book;
}

Json CashBookConfig::toJson() const {
  Json out = Json::object();
  out["name"] = toStdString(name);
  out["ziel_id"] = toStdString(targetId);
  Json konten = Json::array();
  for (const CashBookAccount& account : accounts) konten.push_back(account.toJson());
  out["konten"] = std::move(konten);
  Json kategorien = Json::array();
  for (const QString& category : categories) kategorien.push_back(toStdString(category));
  out["kategorien"] = std::move(kategorien);
  out["jahr_tag"] = yearStartDay;
  out["jahr_monat"] = yearStartMonth;
  out["ust"] = vat;
  out["lastschrift"] = directDebit;
  out["anteilig"] = proRata;
  putOptional(out, "mitglieder_id", memberListId);
  putOptional(out, "beleg_kanal", invoiceChannel);
  out["waehrung"] = toStdString(currency);
  return out;
}

// Fields not set in the changes keep their value.
CashBookConfig CashBookConfig::copyWith(const Changes& changes) const {
  CashBookConfig copy = *this;
  if (changes.name) copy.name = *changes.name;
  if (changes.accounts) copy.accounts = *changes.accounts;
  if (changes.categories) copy.categories = *changes.categories;
  if (changes.yearStartDay) copy.yearStartDay = *changes.yearStartDay;
  if (changes.yearStartMonth) copy.yearStartMonth = *changes.yearStartMonth;
  if (changes.vat) copy.vat = *changes.vat;
  if (changes.directDebit) copy.directDebit = *changes.directDebit;
  if (changes.proRata) copy.proRata = *changes.proRata;
  if (changes.memberListId) copy.memberListId = changes.memberListId;
  // After the assignment above, so clearing wins if a change both sets and clears the member list.
  if (changes.clearMemberList) copy.memberListId.reset();
  if (changes.invoiceChannel) copy.invoiceChannel = changes.invoiceChannel;
  return copy;
}

QString CashBookConfig::accountName(const QString& accountId) const {
  for (const CashBookAccount& account : accounts) {
    if (account.id == accountId) return account.name;
  }
  return accountId;
}

// The fiscal year that contains the date, with the end excluded. For a start on 1 July, 10 March
// 2024 lies before 1 July 2024, so the period runs from 1 July 2023 to 1 July 2024. 1 July 2024
// itself already belongs to the next period.
CashBookPeriod CashBookConfig::fiscalYearOf(const QDate& date) const {
  QDate start = carriedDate(date.year(), yearStartMonth, yearStartDay);
  if (date < start) start = carriedDate(date.year() - 1, yearStartMonth, yearStartDay);
  return {start, carriedDate(start.year() + 1, yearStartMonth, yearStartDay)};
}

// One key per book and fiscal year: book "b1" with a year from 1 July 2023 gives "b1_2023/2024".
QString CashBookConfig::closingKey(const CashBookPeriod& period) const {
  return id + QStringLiteral("_") + period.label();
}

QDate bookingDateOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('-'));
  // Exactly three parts are needed. A leading minus sign yields a fourth, empty part and so the
  // fallback date.
  if (parts.size() != 3) return {1970, 1, 1};
  bool ok = false;
  int year = parts.at(0).toInt(&ok);
  // A part that is not a number is replaced on its own while the others stay: "2024-x-5" becomes 5
  // January 2024. Numbers out of range are carried instead, so "2024-13-5" becomes 5 January 2025.
  if (!ok) year = 1970;
  int month = parts.at(1).toInt(&ok);
  if (!ok) month = 1;
  int day = parts.at(2).toInt(&ok);
  if (!ok) day = 1;
  const QDate date = carriedDate(year, month, day);
  return date.isValid() ? date : QDate(1970, 1, 1);
}

// Pads with zeros, as in "2024-03-07", a form that bookingDateOf() reads back to the same date.
QString bookingDateText(const QDate& date) {
  return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + QStringLiteral("-") +
         twoDigits(date.month()) + QStringLiteral("-") + twoDigits(date.day());
}

QString localIsoDateTime(std::chrono::system_clock::time_point moment) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
  // Rounded down, so that the rest is between 0 and 999 also before 1970. For -1 microsecond this
  // gives -1 millisecond and a rest of 999.
  const qint64 millis = micros >= 0 ? micros / 1000 : -((999 - micros) / 1000);
  const qint64 restMicros = micros - millis * 1000;
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis);
  QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // The three further digits appear only when needed: 1500 microseconds end in ".001500", 2000 in
  // ".002".
  if (restMicros != 0) text += QStringLiteral("%1").arg(restMicros, 3, 10, QLatin1Char('0'));
  return text;
}

// Put together as text without a QDateTime, so no time zone rule can shift midnight.
QString localIsoDateTime(const QDate& day) { return bookingDateText(day) + QStringLiteral("T00:00:00.000"); }

// "bis" is the excluded end: the year 2024 is stored from 2024-01-01T00:00:00.000 to
// 2025-01-01T00:00:00.000. The moment of closing goes through the local time of this device.
Json closingContent(const CashBookConfig& book, const CashBookPeriod& period,
                    std::chrono::system_clock::time_point when, const QString& userId) {
  return Json{{"buch_id", toStdString(book.id)},
              {"jahr", toStdString(period.label())},
              {"von", toStdString(localIsoDateTime(period.start))},
              {"bis", toStdString(localIsoDateTime(period.end))},
              {"wann", toStdString(localIsoDateTime(when))},
              {"wer", toStdString(userId)}};
}

CashBooking CashBooking::fromJson(const QString& stateKey, const Json& content) {
  CashBooking booking;
  booking.id = stateKey;
  booking.bookId = textOf(content, "buch_id");
  // Without a "datum" the date keeps the field's default; a text that is present but unreadable
  // goes through the fallback of bookingDateOf().
  if (const std::optional<QString> date = optionalTextOf(content, "datum")) booking.date = bookingDateOf(*date);
  booking.accountId = textOf(content, "konto_id");
  booking.targetAccountId = optionalTextOf(content, "ziel_konto_id");
  booking.amountCents = integerOf(content, "betrag_cent");
  booking.kind = buchungsartOf(textOf(content, "art"));
  booking.category = textOf(content, "kategorie");
  booking.purpose = textOf(content, "zweck");
  booking.receipt = optionalTextOf(content, "beleg");
  booking.receiptRoom = optionalTextOf(content, "beleg_raum");
  booking.receiptEvent = optionalTextOf(content, "beleg_event");
  booking.unchecked = boolOf(content, "ungeprueft");
  booking.vatBasisPoints = optionalIntegerOf(content, "ust_bp");
  booking.memberId = optionalTextOf(content, "mitglied_id");
  return booking;
}

// The id, book, receipt and member are not part of the copied edit fields and stay as they were.
CashBooking CashBooking::copyWith(const Edit& edit) const {
  CashBooking copy = *this;
  copy.kind = edit.kind;
  copy.amountCents = edit.amountCents;
  copy.date = edit.date;
  copy.category = edit.category;
  copy.accountId = edit.accountId;
  copy.purpose = edit.purpose;
  copy.vatBasisPoints = edit.vatBasisPoints;
  // Taken over even when empty, so a transfer changed into an expense loses its target account.
  // The VAT rate above works the same way.
  copy.targetAccountId = edit.targetAccountId;
  // An empty receipt field in the edit means no change, unlike the target account: the existing
  // reference stays.
  if (edit.receiptRoom) copy.receiptRoom = edit.receiptRoom;
  if (edit.receiptEvent) copy.receiptEvent = edit.receiptEvent;
  // Whoever edits a booking has looked at it, so saving the edit also takes away the unchecked
  // mark.
  copy.unchecked = false;
  return copy;
}

Json CashBooking::toJson() const {
  Json out = Json::object();
  out["buch_id"] = toStdString(bookId);
  out["datum"] = toStdString(bookingDateText(date));
  out["konto_id"] = toStdString(accountId);
  putOptional(out, "ziel_konto_id", targetAccountId);
  out["betrag_cent"] = amountCents;
  out["art"] = toStdString(buchungsartName(kind));
  out["kategorie"] = toStdString(category);
  out["zweck"] = toStdString(purpose);
  putOptional(out, "beleg", receipt);
  putOptional(out, "beleg_raum", receiptRoom);
  putOptional(out, "beleg_event", receiptEvent);
  // Written only when set, so a checked booking does not carry the key.
  if (unchecked) out["ungeprueft"] = true;
  // Tests whether a rate is present, not its value: a rate of 0 is written and stays distinct from
  // no rate.
  if (vatBasisPoints) out["ust_bp"] = *vatBasisPoints;
  putOptional(out, "mitglied_id", memberId);
  return out;
}

// Leaves out the date, so whoever wants the figures of one year has to pick the bookings before
// converting them.
BookingFigures BookingFigures::of(const CashBooking& booking) {
  return {booking.id, booking.accountId, booking.targetAccountId, booking.amountCents, booking.kind, booking.category};
}

qint64 BookingFigures::effectOn(const QString& account) const {
  return effectOn(kind, accountId, targetAccountId, amountCents, account);
}

// The signed change of one account's balance in cents. A transfer of 5000 from "bank" to "kasse"
// is -5000 on "bank", 5000 on "kasse" and 0 on any other account, so moving money leaves the total
// of the two unchanged.
qint64 BookingFigures::effectOn(Buchungsart kind, const QString& accountId,
                                const std::optional<QString>& targetAccountId, qint64 amountCents,
                                const QString& account) {
  switch (kind) {
    case Buchungsart::einnahme: return accountId == account ? amountCents : 0;
    case Buchungsart::ausgabe: return accountId == account ? -amountCents : 0;
    case Buchungsart::umbuchung:
      if (accountId == account) return -amountCents;
      return targetAccountId && *targetAccountId == account ? amountCents : 0;
  }
  return 0;
}

QList<BookingFigures> figuresOf(const QList<CashBooking>& bookings) {
  QList<BookingFigures> figures;
  figures.reserve(bookings.size());
  for (const CashBooking& booking : bookings) figures.append(BookingFigures::of(booking));
  return figures;
}

// Income less expenses; transfers are left out because they only move money between accounts.
// Income of 10000, an expense of 2500 and a transfer of 5000 give 7500. The figures are not
// filtered by year here.
qint64 yearResultOf(const QList<BookingFigures>& figures) {
  qint64 result = 0;
  for (const BookingFigures& figure : figures) {
    if (figure.kind == Buchungsart::einnahme) result += figure.amountCents;
    if (figure.kind == Buchungsart::ausgabe) result -= figure.amountCents;
  }
  return result;
}

QList<QPair<QString, qint64>> sumByCategory(const QList<BookingFigures>& figures, Buchungsart kind) {
  QList<QPair<QString, qint64>> sums;
  for (const BookingFigures& figure : figures) {
    if (figure.kind != kind) continue;
    // Trimmed, so "Miete" and "Miete " share one sum. Bookings without a category are gathered
    // under the empty text.
    const QString key = figure.category.trimmed();
    auto found = std::find_if(sums.begin(), sums.end(), [&key](const auto& sum) { return sum.first == key; });
    if (found == sums.end()) {
      sums.append({key, 0});
      // Appending may move the list's storage, so the iterator is taken anew before it is used.
      found = std::prev(sums.end());
    }
    // Added without a sign, so the sums of expenses are positive as well. The categories come out
    // in the order of their first appearance.
    found->second += figure.amountCents;
  }
  return sums;
}

// Empty content counts as removed, as does "deleted" with the boolean true. A "deleted" of another
// type, such as the text "true", leaves the entry alive.
bool isLiveCashEntry(const QString& stateKey, const Json& content) {
  if (stateKey.isEmpty() || !content.is_object() || content.empty()) return false;
  const auto deleted = content.find("deleted");
  return !(deleted != content.end() && deleted->is_boolean() && deleted->get<bool>());
}

QList<CashBookConfig> readCashBooks(const backend::StateContentMap& entries) {
  QList<CashBookConfig> books;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!isLiveCashEntry(it.key(), it.value())) continue;
    // Inside the loop, so an entry that fails costs only itself.
    try {
      books.append(CashBookConfig::fromJson(it.key(), it.value()));
    } catch (const std::exception& e) {
      log::devLog(QStringLiteral("Kasse"), QStringLiteral("Kassenbuch ") + it.key() +
                                               QStringLiteral(" übersprungen: ") + QString::fromUtf8(e.what()));
    }
  }
  // Compares the names by character code, not by language rules, so "Z" comes before "a". Books of
  // the same name keep the order of the map.
  std::stable_sort(books.begin(), books.end(),
                   [](const CashBookConfig& a, const CashBookConfig& b) { return a.name < b.name; });
  return books;
}

namespace {

// A live entry of the book. Another book's entries are not read at all, so a broken one of theirs
// costs no log line here.
bool isBookingOf(const QString& stateKey, const Json& content, const std::string& bookId) {
  if (!isLiveCashEntry(stateKey, content)) return false;
  const auto book = content.find("buch_id");
  // An entry whose "buch_id" is missing or not a string belongs to no book.
  return book != content.end() && book->is_string() && book->get_ref<const std::string&>() == bookId;
}

}  // namespace

// Checks the membership itself, so it can also be used for a single entry. An empty result stands
// for both a foreign or dead entry and one that could not be decoded.
std::optional<CashBooking> readBooking(const QString& stateKey, const Json& content, const std::string& bookId) {
  if (!isBookingOf(stateKey, content, bookId)) return std::nullopt;
  try {
    return CashBooking::fromJson(stateKey, content);
  } catch (const std::exception& e) {
    log::devLog(QStringLiteral("Kasse"), QStringLiteral("Buchung ") + stateKey + QStringLiteral(" übersprungen: ") +
                                             QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

QList<CashBooking> readBookings(const backend::StateContentMap& entries, const QString& bookId,
                                plugins::DecodedByContent<std::optional<CashBooking>>* decoded) {
  QList<CashBooking> bookings;
  bookings.reserve(entries.size());
  // Converted once before the loop, because the JSON strings are compared as std::string.
  const std::string wanted = toStdString(bookId);
  if (decoded) decoded->beginPass();
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // Tombstones and other books' entries are told apart without a decode and without a keep.
    if (!isBookingOf(it.key(), it.value(), wanted)) continue;
    // Refers to the loop's iterator, so it must run within this round of the loop.
    const auto parse = [&it, &wanted] { return readBooking(it.key(), it.value(), wanted); };
    // Without a memo each call decodes every entry of the book. With one, the optional result type
    // also has room for an entry that yielded no booking.
    std::optional<CashBooking> booking = decoded ? decoded->decode(it.key(), it.value(), parse) : parse();
    if (booking) bookings.append(std::move(*booking));
  }
  if (decoded) decoded->endPass();
  // Bookings of the same day keep the order of the map, as the sort is stable and the date has no
  // time.
  std::stable_sort(bookings.begin(), bookings.end(),
                   [](const CashBooking& a, const CashBooking& b) { return a.date > b.date; });
  return bookings;
}

// The space id is taken by value so that it survives the suspension. The state access is only
// referenced and has to outlive the task.
QCoro::Task<QList<CashBookConfig>> fetchCashBooks(backend::RoomStateAccess& state, QString spaceId) {
  co_return readCashBooks(co_await state.fetchStates(spaceId, kCashBookConfigType));
}

QCoro::Task<QList<CashBooking>> fetchBookings(backend::RoomStateAccess& state, CashBookConfig book) {
  // A book without a channel has nowhere to hold bookings, so the list is empty without asking the
  // server.
  if (book.targetId.isEmpty()) co_return QList<CashBooking>{};
  co_return readBookings(co_await state.fetchStates(book.targetId, kCashBookingType), book.id);
}

}  // namespace diz::club
