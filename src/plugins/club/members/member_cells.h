#pragma once

// How a member list's cells read by their column's kind, how members sort by a column, the
// search over their stored values and the stored sort of one list on this device. The stored
// text is never changed by any of these.

#include "plugins/club/members/member_list_records.h"

#include <QDate>
#include <QString>

#include <optional>

namespace diz::club {

// The comparison kind of a column: datum, zahl and jaNein map to themselves, text and auswahl to text.
enum class SortierArt { text, zahl, datum, jaNein };
SortierArt sortKindOfColumn(Spaltenart art);

// "ja", "j", "true", "wahr", "x", "1", "yes" give yes; "nein", "n", "false", "falsch", "0", "no"
// give no (trimmed, any case); anything else none.
std::optional<bool> parseYesNo(const QString& cell);
// d.m.y or d/m/y (a year of up to two digits: 0-29 → 20xx, 30-99 → 19xx) or yyyy-m-d; none for
// anything else or a day the calendar does not have.
std::optional<QDate> parseMemberDate(const QString& cell);
// Every "." removed, then every "," as the decimal point: "1.234,5" reads 1234.5.
std::optional<double> parseMemberNumber(const QString& cell);
// Full years from the date to today; none for no date, a date after today or a negative result.
std::optional<int> fullYearsSince(const std::optional<QDate>& date, const QDate& today);

// Blank: empty after trimming, or for zahl, datum and jaNein a cell its reader gives no value for.
bool isBlankForSort(const QString& cell, SortierArt kind);
// Two readable cells: text by trimmed lower case, numbers, dates earlier first, yes before no.
int compareCells(const QString& a, const QString& b, SortierArt kind);
// The readable members by their cell (ties by id ascending in both directions), then the blank
// ones by id.
QList<MemberValues> sortMemberEntries(const QList<MemberValues>& members, const MemberListColumn& column,
                                      bool descending);

// Whether any stored value (also under ids of deleted columns) holds the query, which is trimmed
// and lower-cased first; an empty query matches every member.
bool memberMatchesSearch(const MemberValues& member, const QString& query);

// The preference key of a list's sort: "mitglieder_sort_" + list id.
QString memberListSortPrefKey(const QString& listId);
struct MemberSortChoice {
  std::optional<QString> columnId;
  bool descending = false;
  bool operator==(const MemberSortChoice&) const = default;
};
// "column|ab" or "column|auf"; an empty column is the default order.
MemberSortChoice memberSortFromPref(const QString& stored);
QString memberSortPrefText(const MemberSortChoice& choice);

}  // namespace diz::club
