/*
 * Reads members' free-text cells as yes/no, dates or numbers, and sorts and searches members by
 * them. The parsers answer text they cannot read with an empty optional; sortKeyOf passes that on,
 * and sortMemberEntries places such members after the readable ones in either direction. Parsing
 * is finished before std::sort starts, so the comparison only sees ready keys. The current day
 * comes in as a parameter, which keeps the clock out of this code. The last functions turn a sort
 * choice into one preference text and back.
 */
#include "plugins/club/members/member_cells.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace diz::club {

// An auswahl column takes the text path, so its cells sort alphabetically and not in the order of
// the column's optionen.
SortierArt sortKindOfColumn(Spaltenart art) {
  switch (art) {
    case Spaltenart::zahl: return SortierArt::zahl;
    case Spaltenart::datum: return SortierArt::datum;
    case Spaltenart::jaNein: return SortierArt::jaNein;
    case Spaltenart::text:
    case Spaltenart::auswahl: break;
  }
  return SortierArt::text;
}

std::optional<bool> parseYesNo(const QString& cell) {
  const QString word = cell.trimmed().toLower();
  if (word.isEmpty()) return std::nullopt;
  // Built on the first call and kept for later ones, since a sort calls this once per member. The
  // word is already lower case here, so new entries must be lower case too.
  static const QStringList yes = {QStringLiteral("ja"),   QStringLiteral("j"), QStringLiteral("true"),
                                  QStringLiteral("wahr"), QStringLiteral("x"), QStringLiteral("1"),
                                  QStringLiteral("yes")};
  static const QStringList no = {QStringLiteral("nein"),   QStringLiteral("n"), QStringLiteral("false"),
                                 QStringLiteral("falsch"), QStringLiteral("0"), QStringLiteral("no")};
  if (yes.contains(word)) return true;
  if (no.contains(word)) return false;
  return std::nullopt;
}

std::optional<QDate> parseMemberDate(const QString& cell) {
  const QString text = cell.trimmed();
  if (text.isEmpty()) return std::nullopt;
  // ASCII digits only, as the patterns are written.
  static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,2})[./]([0-9]{1,2})[./]([0-9]{2,4})$"));
  // Both patterns are anchored at each end: a cell such as "ab 1.2.2020" is not read as a date.
  static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
  int year = 0;
  int month = 0;
  int day = 0;
  if (const QRegularExpressionMatch m = dotted.match(text); m.hasMatch()) {
    day = m.captured(1).toInt();
    month = m.captured(2).toInt();
    year = m.captured(3).toInt();
    // "5.3.29" becomes 2029 and "5.3.30" becomes 1930; a year written with three or four digits is
    // taken as it stands.
    if (m.captured(3).size() <= 2) year += year < 30 ? 2000 : 1900;
  } else if (const QRegularExpressionMatch i = iso.match(text); i.hasMatch()) {
    year = i.captured(1).toInt();
    month = i.captured(2).toInt();
    day = i.captured(3).toInt();
  } else {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // The range test lets "31.4.2024" through, but April has no such day and QDate turns invalid.
  // Year 0 ends the same way, as QDate has none.
  const QDate date(year, month, day);
  if (!date.isValid() || date.year() != year || date.month() != month || date.day() != day) return std::nullopt;
  return date;
}

std::optional<double> parseMemberNumber(const QString& cell) {
  QString text = cell.trimmed();
  if (text.isEmpty()) return std::nullopt;
  // The dots have to go before the commas become dots, or the decimal point would be removed as
  // well: "2.500,75" turns into "2500,75" and then "2500.75". Two commas leave two points, which
  // no conversion below accepts.
  text.remove(QLatin1Char('.'));
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const qlonglong whole = text.toLongLong(&ok);
  if (ok) return double(whole);
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> fullYearsSince(const std::optional<QDate>& date, const QDate& today) {
  if (!date || !date->isValid() || *date > today) return std::nullopt;
  int years = today.year() - date->year();
  // One year less while this year's anniversary is still ahead: from 20 May 2000 to 19 May 2024 is
  // 24 - 1 = 23, a day later 24. For 29 February the year is full on 1 March in a common year.
  if (today.month() < date->month() || (today.month() == date->month() && today.day() < date->day())) --years;
  if (years < 0) return std::nullopt;
  return years;
}

// True exactly where sortKeyOf gives no key, so a change to one of them belongs in the other too.
bool isBlankForSort(const QString& cell, SortierArt kind) {
  if (cell.trimmed().isEmpty()) return true;
  switch (kind) {
    case SortierArt::zahl: return !parseMemberNumber(cell);
    case SortierArt::datum: return !parseMemberDate(cell);
    case SortierArt::jaNein: return !parseYesNo(cell);
    case SortierArt::text: break;
  }
  return false;
}

namespace {

template <typename T>
int memberThreeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// An unreadable cell counts as 0, as an invalid date or as no; isBlankForSort is what tells it
// apart from a real value.
int compareCells(const QString& a, const QString& b, SortierArt kind) {
  switch (kind) {
    case SortierArt::zahl: return memberThreeWay(parseMemberNumber(a).value_or(0), parseMemberNumber(b).value_or(0));
    case SortierArt::datum:
      return memberThreeWay(parseMemberDate(a).value_or(QDate()), parseMemberDate(b).value_or(QDate()));
    case SortierArt::jaNein:
      // Yes first.
      return memberThreeWay(!parseYesNo(a).value_or(false), !parseYesNo(b).value_or(false));
    case SortierArt::text: break;
  }
  return memberThreeWay(a.trimmed().toLower(), b.trimmed().toLower());
}

namespace {

// A readable cell's comparison key, read once per member: the number, the date's day number, 0
// for yes and 1 for no, or the trimmed text in lower case.
struct SortKey {
  double number = 0;
  QString text;
};

std::optional<SortKey> sortKeyOf(const QString& cell, SortierArt kind) {
  if (cell.trimmed().isEmpty()) return std::nullopt;
  switch (kind) {
    case SortierArt::zahl:
      if (const std::optional<double> number = parseMemberNumber(cell)) return SortKey{*number, {}};
      return std::nullopt;
    case SortierArt::datum:
      // A Julian day number fits a double exactly, so dates can share the number field and its
      // comparison.
      if (const std::optional<QDate> date = parseMemberDate(cell)) return SortKey{double(date->toJulianDay()), {}};
      return std::nullopt;
    case SortierArt::jaNein:
      if (const std::optional<bool> yes = parseYesNo(cell)) return SortKey{*yes ? 0.0 : 1.0, {}};
      return std::nullopt;
    case SortierArt::text: break;
  }
  return SortKey{0, cell.trimmed().toLower()};
}

}  // namespace

QList<MemberValues> sortMemberEntries(const QList<MemberValues>& members, const MemberListColumn& column,
                                      bool descending) {
  const SortierArt kind = sortKindOfColumn(column.art);
  // Pointers into the caller's list, which stays unchanged during the sort; the members themselves
  // are copied once, at the end.
  QList<std::pair<SortKey, const MemberValues*>> readable;
  QList<const MemberValues*> blank;
  readable.reserve(members.size());
  for (const MemberValues& member : members) {
    if (std::optional<SortKey> key = sortKeyOf(member.values.value(column.id), kind)) {
      readable.append({std::move(*key), &member});
    } else {
      blank.append(&member);
    }
  }
  const bool text = kind == SortierArt::text;
  std::sort(readable.begin(), readable.end(), [&](const auto& a, const auto& b) {
    int order = text ? memberThreeWay(a.first.text, b.first.text) : memberThreeWay(a.first.number, b.first.number);
    // Only the cell order is reversed, not the tie rule below. Descending over b="10", a="2",
    // c="10" gives b, c, a.
    if (descending) order = -order;
    if (order != 0) return order < 0;
    // std::sort is not stable, so without the id equal cells could come out in a different order.
    return a.second->id < b.second->id;
  });
  std::sort(blank.begin(), blank.end(), [](const MemberValues* a, const MemberValues* b) { return a->id < b->id; });
  QList<MemberValues> sorted;
  sorted.reserve(members.size());
  for (const auto& pair : readable) sorted.append(*pair.second);
  for (const MemberValues* member : blank) sorted.append(*member);
  return sorted;
}

bool memberMatchesSearch(const MemberValues& member, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return true;
  // Each value is tested on its own: "anna muster" finds nobody whose first and last name sit in
  // two columns.
  return std::any_of(member.values.cbegin(), member.values.cend(),
                     [&q](const QString& value) { return value.contains(q, Qt::CaseInsensitive); });
}

QString memberListSortPrefKey(const QString& listId) { return QStringLiteral("mitglieder_sort_") + listId; }

MemberSortChoice memberSortFromPref(const QString& stored) {
  MemberSortChoice choice;
  // Text without a bar is a column id alone and sorts ascending. With one, "name_0|ab" gives
  // column name_0 descending; whatever follows a second bar is ignored.
  const qsizetype bar = stored.indexOf(QLatin1Char('|'));
  const QString column = bar < 0 ? stored : stored.left(bar);
  if (!column.isEmpty()) choice.columnId = column;
  if (bar >= 0) choice.descending = QStringView(stored).mid(bar + 1).split(QLatin1Char('|')).first() == u"ab";
  return choice;
}

// No chosen column leaves the part before the bar empty, which memberSortFromPref reads back as no
// column.
QString memberSortPrefText(const MemberSortChoice& choice) {
  return choice.columnId.value_or(QString()) + QLatin1Char('|') +
         (choice.descending ? QStringLiteral("ab") : QStringLiteral("auf"));
}

}  // namespace diz::club
