/*
 * Turns the stored JSON of contribution tiers, assignments and payments into records and back, and
 * works out from them what a member owes and has paid in a fiscal year. The map readers go over
 * the entries, drop those that are not live or belong to another book, and parse the rest inside a
 * try block, so a broken entry costs one log line and not the whole read. ContributionLedger then
 * joins the results: the assignment leads to the tier, both fill a DuesPlan, and the payments of
 * the year are added up beside it. Nothing is kept between calls.
 */
#include "plugins/club/contributions/contribution_records.h"

#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/club/club_json.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace diz::club {

namespace {

using json::optionalIntegerOf;
using json::optionalTextOf;
using json::putOptional;
using json::textOf;
using json::valueAt;

// A start or end date: a text of three parts, else none; never a failure.
std::optional<QDate> optionalDateOf(const Json& content, const char* key) {
  // A value of another type counts as no date here, whereas a payment's "datum" of the wrong type
  // throws. An unreadable start or end therefore leaves the membership open on that side instead
  // of losing the whole assignment.
  const Json* value = valueAt(content, key);
  if (!value || !value->is_string()) return std::nullopt;
  return contributionDateOf(toQString(value->get_ref<const std::string&>()));
}

// Gives a line such as "Zahlung p1 übersprungen: datum ist kein Text", with the state key in it so
// that the entry can be found.
void skipped(const char* what, const QString& key, const std::exception& error) {
  log::devLog(QStringLiteral("Beiträge"), QString::fromUtf8(what) + QStringLiteral(" ") + key +
                                              QStringLiteral(" übersprungen: ") + QString::fromUtf8(error.what()));
}

// Whether the content names the book (given as its stored text); fails on a "buch_id" that is no text.
bool ofBook(const Json& content, const std::string& bookId) {
  // Looked at before the full parse, so an entry of another book is dropped without a log line
  // even when its other keys are broken. An entry without the key matches only an empty book id.
  const Json* value = valueAt(content, "buch_id");
  if (!value) return bookId.empty();
  if (!value->is_string()) throw std::runtime_error("buch_id ist kein Text");
  return value->get_ref<const std::string&>() == bookId;
}

// A payment's day: "yyyy-M-d" of plain digits read straight from the stored text (a book's
// thousands of payments are read on every draw); any other text as bookingDateOf reads it.
QDate paymentDateOf(const std::string& text) {
  // "2026-3-07" fills parts with 2026, 3 and 7; digits counts the digits of the current part only
  // and starts again at each dash.
  int parts[3] = {0, 0, 0};
  int part = 0;
  int digits = 0;
  const auto slow = [&text] { return bookingDateOf(toQString(text)); };
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      // The limit of four digits keeps a part at 9999 or below, so the multiplication cannot
      // overflow; a longer part goes to the slow reader.
      if (++digits > 4) return slow();
      parts[part] = parts[part] * 10 + (c - '0');
    } else if (c == '-' && digits > 0 && part < 2) {
      ++part;
      digits = 0;
    } else {
      return slow();
    }
  }
  // Catches a missing part ("2026-03") and a trailing dash ("2026-03-"), where the last part has
  // no digits.
  if (part != 2 || digits == 0) return slow();
  // The loop checks no ranges, so a month of 13 or a day of 40 gets as far as carriedDate. An
  // invalid result becomes 1 January 1970, the same day a payment without a date gets.
  const QDate date = carriedDate(parts[0], parts[1], parts[2]);
  return date.isValid() ? date : QDate(1970, 1, 1);
}

}  // namespace

// These texts are stored in the tiers. Renaming one would make rhythmusOf read the tiers already
// saved under the old name as yearly.
QString rhythmusName(Rhythmus rhythm) {
  switch (rhythm) {
    case Rhythmus::halbjaehrlich: return QStringLiteral("halbjaehrlich");
    case Rhythmus::vierteljaehrlich: return QStringLiteral("vierteljaehrlich");
    case Rhythmus::monatlich: return QStringLiteral("monatlich");
    case Rhythmus::jaehrlich: break;
  }
  return QStringLiteral("jaehrlich");
}

// Searches kRhythms, so a new rhythm must be listed there too; otherwise it would be written by
// name but read back as jaehrlich.
Rhythmus rhythmusOf(const QString& name) {
  for (const Rhythmus rhythm : kRhythms) {
    if (rhythmusName(rhythm) == name) return rhythm;
  }
  return Rhythmus::jaehrlich;
}

int dueDatesPerYear(Rhythmus rhythm) {
  switch (rhythm) {
    case Rhythmus::halbjaehrlich: return 2;
    case Rhythmus::vierteljaehrlich: return 4;
    case Rhythmus::monatlich: return 12;
    case Rhythmus::jaehrlich: break;
  }
  return 1;
}

// For display only: "halbjährlich" with its umlaut is not the stored name, and rhythmusOf would
// turn it into jaehrlich.
QString rhythmusLabel(Rhythmus rhythm) {
  switch (rhythm) {
    case Rhythmus::halbjaehrlich: return QStringLiteral("halbjährlich");
    case Rhythmus::vierteljaehrlich: return QStringLiteral("vierteljährlich");
    case Rhythmus::monatlich: return QStringLiteral("monatlich");
    case Rhythmus::jaehrlich: break;
  }
  return QStringLiteral("jährlich");
}

Eintrittsregel eintrittsregelOf(const CashBookConfig& book) {
  return book.proRata ? Eintrittsregel::anteilig : Eintrittsregel::voll;
}

// Empty parts count in the split, so "2026--" has three parts and is passed on, while "2026-03"
// has two and gives none.
std::optional<QDate> contributionDateOf(const QString& text) {
  if (text.split(QLatin1Char('-')).size() != 3) return std::nullopt;
  return bookingDateOf(text);
}

// The id comes from the state key because the content does not carry it. A missing amount reads as
// 0, which makes the tier free of charge.
ContributionTier ContributionTier::fromJson(const QString& stateKey, const Json& content) {
  ContributionTier tier;
  tier.id = stateKey;
  tier.bookId = textOf(content, "buch_id");
  tier.name = textOf(content, "name");
  tier.amountCents = json::integerOf(content, "betrag_cent");
  // A rhythm of another name (or another type) is read as yearly.
  const Json* rhythm = valueAt(content, "rhythmus");
  if (rhythm && rhythm->is_string()) tier.rhythm = rhythmusOf(toQString(rhythm->get_ref<const std::string&>()));
  return tier;
}

Json ContributionTier::toJson() const {
  Json out = Json::object();
  out["buch_id"] = toStdString(bookId);
  out["name"] = toStdString(name);
  out["betrag_cent"] = amountCents;
  out["rhythmus"] = toStdString(rhythmusName(rhythm));
  return out;
}

// A missing "betrag_cent" stays none and lets the tier's amount apply, while a stored 0 is a real
// override and means that nothing is due.
ContributionAssignment ContributionAssignment::fromJson(const Json& content) {
  ContributionAssignment assignment;
  assignment.bookId = textOf(content, "buch_id");
  assignment.memberId = textOf(content, "mitglied_id");
  assignment.tierId = textOf(content, "stufe_id");
  assignment.amountCents = optionalIntegerOf(content, "betrag_cent");
  assignment.start = optionalDateOf(content, "ab");
  assignment.end = optionalDateOf(content, "bis");
  return assignment;
}

// Optional keys are left out rather than written as 0 or an empty text, so reading the result back
// gives none for them again.
Json ContributionAssignment::toJson() const {
  Json out = Json::object();
  out["buch_id"] = toStdString(bookId);
  out["mitglied_id"] = toStdString(memberId);
  out["stufe_id"] = toStdString(tierId);
  if (amountCents) out["betrag_cent"] = *amountCents;
  if (start) out["ab"] = toStdString(bookingDateText(*start));
  if (end) out["bis"] = toStdString(bookingDateText(*end));
  return out;
}

ContributionPayment ContributionPayment::fromJson(const QString& stateKey, const Json& content) {
  ContributionPayment payment;
  payment.id = stateKey;
  payment.bookId = textOf(content, "buch_id");
  payment.memberId = textOf(content, "mitglied_id");
  payment.amountCents = json::integerOf(content, "betrag_cent");
  const Json* date = valueAt(content, "datum");
  // A wrong type throws, so the reader skips the payment; only a missing or null date falls back
  // to 1970.
  if (date && !date->is_string()) throw std::runtime_error("datum ist kein Text");
  payment.date = date ? paymentDateOf(date->get_ref<const std::string&>()) : QDate(1970, 1, 1);
  payment.bookingId = optionalTextOf(content, "buchung_id");
  return payment;
}

Json ContributionPayment::toJson() const {
  Json out = Json::object();
  out["buch_id"] = toStdString(bookId);
  out["mitglied_id"] = toStdString(memberId);
  out["betrag_cent"] = amountCents;
  out["datum"] = toStdString(bookingDateText(date));
  putOptional(out, "buchung_id", bookingId);
  return out;
}

// Widens the start to the first of its month and the end to the first of the month after, as
// year.end is the first day past the year. For the year from 1 January 2026 to 1 January 2027, a
// membership from 15 March to 10 September runs from 1 March to 1 October and gives 7.
int DuesPlan::activeMonths(const CashBookPeriod& year) const {
  QDate from = year.start;
  if (start && *start > from) from = QDate(start->year(), start->month(), 1);
  QDate to = year.end;
  if (end && *end < to) to = QDate(end->year(), end->month(), 1).addMonths(1);
  const int months = (to.year() - from.year()) * 12 + to.month() - from.month();
  // An end before the start, or a start after the year, gives a negative count, which becomes 0.
  return std::clamp(months, 0, 12);
}

qint64 DuesPlan::dueIn(const CashBookPeriod& year, Eintrittsregel rule) const {
  if (amountCents < 1) return 0;
  // A start on year.end belongs to the next year, while an end on the first day of the year still
  // counts as inside it.
  if (start && !(*start < year.end)) return 0;
  if (end && *end < year.start) return 0;
  const qint64 whole = amountCents * dueDatesPerYear(rhythm);
  if (rule == Eintrittsregel::anteilig) {
    // A quarterly 1000 cents makes 4000 for the year; with 7 active months that is 2333.33, so
    // 2333 are due. Under voll the same member owes the whole 4000.
    const int months = activeMonths(year);
    // std::round rounds halves away from zero.
    if (months < 12) return qint64(std::round(double(whole) * double(months) / 12.0));
  }
  return whole;
}

// The pointer leads into tiers and holds only as long as that list is neither changed nor
// destroyed.
const ContributionTier* ContributionLedger::tier(const QString& tierId) const {
  for (const ContributionTier& candidate : tiers) {
    if (candidate.id == tierId) return &candidate;
  }
  return nullptr;
}

MemberDues ContributionLedger::duesOf(const QString& memberId, const CashBookPeriod& year, Eintrittsregel rule) const {
  const auto assigned = assignments.constFind(memberId);
  if (assigned == assignments.cend()) return {};
  const ContributionTier* found = tier(assigned->tierId);
  DuesPlan plan;
  // The member's own amount wins over the tier's. If the tier is gone, the own amount still
  // counts, as a yearly one; without it the amount is 0 and nothing is due.
  plan.amountCents = assigned->amountCents.value_or(found ? found->amountCents : 0);
  plan.rhythm = found ? found->rhythm : Rhythmus::jaehrlich;
  plan.start = assigned->start;
  plan.end = assigned->end;
  MemberDues dues;
  dues.soll = plan.dueIn(year, rule);
  for (const ContributionPayment& payment : payments.value(memberId)) {
    if (year.contains(payment.date)) dues.gezahlt += payment.amountCents;
  }
  return dues;
}

QList<ContributionTier> readContributionTiers(const backend::StateContentMap& entries, const QString& bookId) {
  const std::string book = toStdString(bookId);
  QList<ContributionTier> tiers;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!isLiveCashEntry(it.key(), it.value())) continue;
    try {
      if (!ofBook(it.value(), book)) continue;
      tiers.append(ContributionTier::fromJson(it.key(), it.value()));
    } catch (const std::exception& e) {
      skipped("Beitragsstufe", it.key(), e);
    }
  }
  // The sort is stable, so tiers of equal amount keep the order in which the map gave them.
  std::stable_sort(tiers.begin(), tiers.end(),
                   [](const ContributionTier& a, const ContributionTier& b) { return a.amountCents > b.amountCents; });
  return tiers;
}

std::optional<ContributionAssignment> readContributionAssignment(const std::optional<Json>& content,
                                                                 const QString& bookId) {
  // The key names the book already; a content of another book is still not this book's.
  if (!content || !isLiveCashEntry(QStringLiteral("_"), *content)) return std::nullopt;
  try {
    ContributionAssignment assignment = ContributionAssignment::fromJson(*content);
    if (assignment.bookId != bookId) return std::nullopt;
    return assignment;
  } catch (const std::exception& e) {
    skipped("Zuordnung", bookId, e);
    return std::nullopt;
  }
}

QHash<QString, ContributionAssignment> readContributionAssignments(const backend::StateContentMap& entries,
                                                                   const QString& bookId) {
  QHash<QString, ContributionAssignment> assignments;
  // The prefix is a quick first filter but proves nothing: for book "a", the key "a_b_m" of a book
  // "a_b" starts with "a_" too. The comparison with the content below settles it.
  const QString prefix = bookId + QStringLiteral("_");
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!it.key().startsWith(prefix) || !isLiveCashEntry(it.key(), it.value())) continue;
    try {
      ContributionAssignment assignment = ContributionAssignment::fromJson(it.value());
      // Only the entry under the member's own key counts, as a single read would find it.
      if (assignment.bookId != bookId || it.key() != ContributionAssignment::keyOf(bookId, assignment.memberId)) {
        continue;
      }
      const QString member = assignment.memberId;
      assignments.insert(member, assignment);
    } catch (const std::exception& e) {
      skipped("Zuordnung", it.key(), e);
    }
  }
  return assignments;
}

// Takes the book id as std::string so that a caller reading many entries converts it once and not
// for each entry.
std::optional<ContributionPayment> readContributionPayment(const QString& stateKey, const Json& content,
                                                           const std::string& bookId) {
  if (!isLiveCashEntry(stateKey, content)) return std::nullopt;
  try {
    if (!ofBook(content, bookId)) return std::nullopt;
    return ContributionPayment::fromJson(stateKey, content);
  } catch (const std::exception& e) {
    skipped("Zahlung", stateKey, e);
    return std::nullopt;
  }
}

QHash<QString, QList<ContributionPayment>> readContributionPayments(const backend::StateContentMap& entries,
                                                                    const QString& bookId) {
  const std::string book = toStdString(bookId);
  QHash<QString, QList<ContributionPayment>> payments;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    std::optional<ContributionPayment> payment = readContributionPayment(it.key(), it.value(), book);
    if (!payment) continue;
    // The member id is copied out first because the record is moved into the list on the next
    // line.
    const QString member = payment->memberId;
    payments[member].append(std::move(*payment));
  }
  for (QList<ContributionPayment>& own : payments) {
    std::stable_sort(own.begin(), own.end(),
                     [](const ContributionPayment& a, const ContributionPayment& b) { return a.date > b.date; });
  }
  return payments;
}

}  // namespace diz::club
