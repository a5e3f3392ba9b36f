#pragma once

// The records of a cash book's contributions, all in the book's channel and all naming the book
// in "buch_id": the tiers ("com.diz.beitrag.stufe", state key = tier id), one assignment of a
// member to a tier ("com.diz.beitrag.zuordnung", state key = book id + "_" + member id) and the
// payments ("com.diz.beitrag.zahlung", state key = payment id). Members are the entries of the
// member list the book links, named by the entry's id. Deletion writes {"deleted": true}. A
// reader skips tombstones, foreign books and empty entries; an entry of the wrong shape is
// skipped with one developer-log line, so one bad entry never hides every member's dues.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"
#include "plugins/club/cashbook/cash_book_records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace diz::club {

inline const QString kContributionTierType = QStringLiteral("com.diz.beitrag.stufe");
inline const QString kContributionAssignmentType = QStringLiteral("com.diz.beitrag.zuordnung");
inline const QString kContributionPaymentType = QStringLiteral("com.diz.beitrag.zahlung");

// The value names are also the stored texts.
enum class Rhythmus { jaehrlich, halbjaehrlich, vierteljaehrlich, monatlich };
QString rhythmusName(Rhythmus rhythm);
// The exact name of a rhythm; any other text is jaehrlich.
Rhythmus rhythmusOf(const QString& name);
// 1, 2, 4 or 12.
int dueDatesPerYear(Rhythmus rhythm);
// "jährlich", "halbjährlich", "vierteljährlich", "monatlich" (German; the screens translate it).
QString rhythmusLabel(Rhythmus rhythm);
inline constexpr Rhythmus kRhythms[] = {Rhythmus::jaehrlich, Rhythmus::halbjaehrlich, Rhythmus::vierteljaehrlich,
                                        Rhythmus::monatlich};

// Never stored: anteilig when the book's "anteilig" is set, else voll.
enum class Eintrittsregel { voll, anteilig };
Eintrittsregel eintrittsregelOf(const CashBookConfig& book);

// A date text split at "-": exactly three parts give year, month and day (an unreadable part
// reads as 1970, 1 or 1; the overflow carried into the next months); any other count gives none.
std::optional<QDate> contributionDateOf(const QString& text);

struct ContributionTier {
  QString id;
  QString bookId;
  QString name;
  qint64 amountCents = 0;
  Rhythmus rhythm = Rhythmus::jaehrlich;

  // Fails on a present key of the wrong type.
  static ContributionTier fromJson(const QString& stateKey, const Json& content);
  // {"buch_id", "name", "betrag_cent", "rhythmus"}.
  Json toJson() const;
  bool operator==(const ContributionTier&) const = default;
};

struct ContributionAssignment {
  QString bookId;
  QString memberId;
  QString tierId;
  // Overrides the tier's amount per due date.
  std::optional<qint64> amountCents;
  std::optional<QDate> start;
  std::optional<QDate> end;

  // The state key: book id + "_" + member id.
  static QString keyOf(const QString& bookId, const QString& memberId) {
    return bookId + QStringLiteral("_") + memberId;
  }
  // Fails on a present id or amount of the wrong type; a start or end that is no text reads as none.
  static ContributionAssignment fromJson(const Json& content);
  // {"buch_id", "mitglied_id", "stufe_id"}, then "betrag_cent", "ab", "bis" when set.
  Json toJson() const;
  bool operator==(const ContributionAssignment&) const = default;
};

struct ContributionPayment {
  QString id;
  QString bookId;
  QString memberId;
  qint64 amountCents = 0;
  QDate date{1970, 1, 1};
  std::optional<QString> bookingId;

  // Fails on a present key of the wrong type.
  static ContributionPayment fromJson(const QString& stateKey, const Json& content);
  // {"buch_id", "mitglied_id", "betrag_cent", "datum"[, "buchung_id"]}.
  Json toJson() const;
  bool operator==(const ContributionPayment&) const = default;
};

struct MemberDues {
  qint64 soll = 0;
  qint64 gezahlt = 0;
  bool operator==(const MemberDues&) const = default;
};

// What one member owes per fiscal year.
struct DuesPlan {
  qint64 amountCents = 0;
  Rhythmus rhythm = Rhythmus::jaehrlich;
  std::optional<QDate> start;
  std::optional<QDate> end;

  // The year's soll: amount × due dates, for anteilig in proportion to the active months
  // (rounded half away from zero); 0 outside the membership.
  qint64 dueIn(const CashBookPeriod& year, Eintrittsregel rule) const;
  // The months of the year the membership touches, 0 … 12; days do not count.
  int activeMonths(const CashBookPeriod& year) const;
};

// The book's contributions as one read of the three types gives them.
struct ContributionLedger {
  // By amount, highest first.
  QList<ContributionTier> tiers;
  QHash<QString, ContributionAssignment> assignments;
  // By member; each newest first.
  QHash<QString, QList<ContributionPayment>> payments;

  const ContributionTier* tier(const QString& tierId) const;
  // Soll and gezahlt of the member in the year: none assigned, nothing (and no payment counted).
  MemberDues duesOf(const QString& memberId, const CashBookPeriod& year, Eintrittsregel rule) const;
};

// The one reader of each type, for the book: live entries only, a broken one skipped with a log line.
QList<ContributionTier> readContributionTiers(const backend::StateContentMap& entries, const QString& bookId);
QHash<QString, ContributionAssignment> readContributionAssignments(const backend::StateContentMap& entries,
                                                                   const QString& bookId);
// The book's payments by member, each member's newest first.
QHash<QString, QList<ContributionPayment>> readContributionPayments(const backend::StateContentMap& entries,
                                                                    const QString& bookId);
// The payment of one entry as readContributionPayments reads it: none for a tombstone, another
// book's entry or a broken one (with its log line).
std::optional<ContributionPayment> readContributionPayment(const QString& stateKey, const Json& content,
                                                           const std::string& bookId);
// The order of a member's payments: the newer day first, of one day by id (the state key).
inline bool paymentListedBefore(const ContributionPayment& a, const ContributionPayment& b) {
  return a.date != b.date ? a.date > b.date : a.id < b.id;
}
// The assignment stored under one key; none when missing, a tombstone, foreign or broken.
std::optional<ContributionAssignment> readContributionAssignment(const std::optional<Json>& content,
                                                                 const QString& bookId);

}  // namespace diz::club
