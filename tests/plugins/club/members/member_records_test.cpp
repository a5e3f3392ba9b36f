// The member list's records as the rooms hold them, the cell readers by column kind, the sort by
// a column, the search over stored values and the stored sort choice.

#include "plugins/club/members/member_cells.h"
#include "plugins/club/members/member_list_records.h"

#include <gtest/gtest.h>

namespace diz::club::member_records_test {
namespace {

// Feeds hand-written JSON and cell texts to the record and cell functions, with no account or
// rooms involved. Broken input is the main subject: reading has to turn it into defaults, leave it
// out or report no value, so that one bad entry does not spoil a list. The cell readers then carry
// the sort, since a cell its column's kind cannot read counts as blank there. Most tests run a
// table of inputs and print the failing one.
QString s(const char* text) { return QString::fromUtf8(text); }

// Each column breaks one rule: an unknown kind, a fractional position, a number among the options,
// a number as label, a text as position. The two bare values are no columns at all.
const char* kConfig = R"({"name": "Mitglieder", "ziel_id": "!k:x", "spalten": [
    {"id": "vorname", "beschriftung": "Vorname", "art": "farbe", "reihenfolge": 1},
    "kaputt", 17,
    {"id": "status", "beschriftung": "Status", "art": "auswahl", "reihenfolge": 2.7, "optionen": ["aktiv", 3]},
    {"id": "nachname", "beschriftung": "Nachname", "art": "datum", "reihenfolge": 0},
    {"id": "ohne", "beschriftung": 5, "reihenfolge": "3"}]})";

TEST(MemberRecords, TheConfigReadsItsColumnsAndSkipsWhatIsNoColumn) {
  const MemberList list = MemberList::fromState(s("l1"), Json::parse(kConfig));
  EXPECT_EQ(list.name, s("Mitglieder"));
  EXPECT_EQ(list.targetId, s("!k:x"));
  ASSERT_EQ(list.columns.size(), 4);
  EXPECT_EQ(list.columns.at(0).art, Spaltenart::text) << "farbe names no kind";
  EXPECT_EQ(list.columns.at(1).order, 2) << "2.7 is cut";
  EXPECT_EQ(list.columns.at(1).optionen, (QStringList{s("aktiv"), s("3")}));
  EXPECT_EQ(list.columns.at(2).art, Spaltenart::datum);
  EXPECT_EQ(list.columns.at(3).label, QString()) << "a number as label reads as missing";
  EXPECT_EQ(list.columns.at(3).order, 0) << "a text as position reads as missing";
  QStringList order;
  for (const MemberListColumn& column : list.sortedColumns()) order.append(column.id);
  // The columns keep their stored order and only sortedColumns goes by position. "nachname" and
  // "ohne" share position 0 and come out in the order they are stored.
  EXPECT_EQ(order, (QStringList{s("nachname"), s("ohne"), s("vorname"), s("status")}));
}

TEST(MemberRecords, TheConfigIsWrittenInKeyOrderWithTheUnknownKindAsTextAndOptionsOnlyWhenSet) {
  const MemberList list = MemberList::fromState(s("l1"), Json::parse(kConfig));
  const Json written = list.toJson();
  EXPECT_EQ(written.dump(),
            R"({"name":"Mitglieder","ziel_id":"!k:x","spalten":[)"
            R"({"id":"vorname","beschriftung":"Vorname","art":"text","reihenfolge":1},)"
            R"({"id":"status","beschriftung":"Status","art":"auswahl","reihenfolge":2,"optionen":["aktiv","3"]},)"
            R"({"id":"nachname","beschriftung":"Nachname","art":"datum","reihenfolge":0},)"
            R"({"id":"ohne","beschriftung":"","art":"text","reihenfolge":0}]})");
  // Reading has already put the odd values right, so writing and reading once more changes
  // nothing.
  EXPECT_EQ(MemberList::fromState(s("l1"), written), list);
  const MemberList renamed = list.copyWith(s("Neu"));
  EXPECT_EQ(renamed.name, s("Neu"));
  EXPECT_EQ(renamed.columns, list.columns);
  EXPECT_EQ(list.copyWith(std::nullopt, s("!n:x"), QList<MemberListColumn>{}).targetId, s("!n:x"));
  // An empty list is a value and clears the columns, while nullopt keeps them.
  EXPECT_TRUE(list.copyWith(std::nullopt, std::nullopt, QList<MemberListColumn>{}).columns.isEmpty());
  EXPECT_EQ(MemberList::fromState(s("x"), Json::parse(R"({"name": 3, "spalten": "a"})")).name, QString());
}

// Only a real true under "deleted" marks a tombstone, so e2 with the text "true" stays. e4 and e5
// name no list, e3 names another, and the empty key is skipped although its content fits. Values
// that are no text are kept as their JSON text, even null; "werte" that is no object reads as
// empty, and the member stays.
TEST(MemberRecords, TheReadersSkipTombstonesEmptyKeysAndOtherListsEntries) {
  const backend::StateContentMap entries = {
      {s("e1"), Json::parse(R"({"liste_id": "l1", "werte": {"nachname": 17, "vorname": true, "x": null}})")},
      {s("e2"), Json::parse(R"({"liste_id": "l1", "deleted": "true", "werte": {"nachname": "Adler"}})")},
      {s("e3"), Json::parse(R"({"liste_id": "l2", "werte": {"nachname": "Fremd"}})")},
      {s("e4"), Json::parse(R"({"deleted": true})")},
      {s("e5"), Json::object()},
      {s(""), Json::parse(R"({"liste_id": "l1", "werte": {"nachname": "Leer"}})")},
      {s("e6"), Json::parse(R"({"liste_id": "l1", "werte": "kaputt", "user_id": "@b:x"})")},
  };
  const MemberList list = MemberList::fromState(s("l1"), Json::parse(kConfig));
  const QList<MemberValues> members = readMemberEntries(entries, list);
  QStringList ids;
  for (const MemberValues& member : members) ids.append(member.id);
  // By display name in lower case: "" (e6), "17 true", "adler".
  EXPECT_EQ(ids, (QStringList{s("e6"), s("e1"), s("e2")}));
  EXPECT_EQ(members.at(1).values.value(s("x")), s("null"));
  EXPECT_EQ(members.at(1).values.value(s("vorname")), s("true"));
  EXPECT_EQ(members.at(0).userId, s("@b:x"));
  EXPECT_TRUE(members.at(0).values.isEmpty());
  EXPECT_EQ(members.at(0).toJson().dump(), R"({"liste_id":"l1","werte":{},"user_id":"@b:x"})");
  EXPECT_EQ(members.at(2).toJson().dump(), R"({"liste_id":"l1","werte":{"nachname":"Adler"}})");
}

// Names are compared by character code, so capitals come before small letters and "Zeta" stands
// before "alpha"; members, in contrast, sort in lower case. The text "true" does not delete a list
// either.
TEST(MemberRecords, ListsSortAsPlainTextAndTombstonesGo) {
  const backend::StateContentMap configs = {
      {s("a"), Json::parse(R"({"name": "beta"})")},  {s("b"), Json::parse(R"({"name": "Alpha"})")},
      {s("c"), Json::parse(R"({"name": "alpha"})")}, {s("d"), Json::parse(R"({"name": "Zeta"})")},
      {s("e"), Json::parse(R"({"deleted": true})")}, {s("f"), Json::parse(R"({"deleted": "true", "name": "X"})")},
  };
  QStringList names;
  for (const MemberList& list : readMemberLists(configs)) names.append(list.name);
  EXPECT_EQ(names, (QStringList{s("Alpha"), s("X"), s("Zeta"), s("alpha"), s("beta")}));
}

TEST(MemberRecords, TheDisplayNameTakesTheFirstTwoColumns) {
  MemberValues entry{s("e1"), s("l1"), {{s("a"), s("Adler")}, {s("b"), s("Eva")}, {s("c"), s("7")}}, std::nullopt};
  const MemberListColumn a{s("a"), s("A"), Spaltenart::text, 0, {}};
  const MemberListColumn b{s("b"), s("B"), Spaltenart::text, 1, {}};
  const MemberListColumn c{s("c"), s("C"), Spaltenart::text, 2, {}};
  EXPECT_EQ(memberDisplayName(entry, MemberList{s("l1"), {}, {}, {}}), s("e1")) << "no columns";
  EXPECT_EQ(memberDisplayName(entry, MemberList{s("l1"), {}, {}, {b}}), s("Eva")) << "one column";
  // The columns are given backwards, so the name has to follow their positions and not their place
  // in the list.
  EXPECT_EQ(memberDisplayName(entry, MemberList{s("l1"), {}, {}, {c, b, a}}), s("Adler Eva"));
  entry.values.remove(s("a"));
  EXPECT_EQ(memberDisplayName(entry, MemberList{s("l1"), {}, {}, {a, b}}), s("Eva")) << "trimmed";
}

// An invalid date, written as {}, means that the text must not be read as a date.
struct DateCase {
  const char* text;
  QDate date;
};

// Two-digit years split at 30: 29 is 2029 and 30 is 1930. Three digits are taken as they stand, so
// 202 is the year 202, and a single digit is refused. Days have to exist in the calendar, which
// rules out 29 February 2023. Text after the date and digits of other scripts are refused as well.
TEST(MemberCells, DatesReadInBothPatterns) {
  const DateCase cases[] = {
      {"05.03.07", {2007, 3, 5}},
      {"5/3/30", {1930, 3, 5}},
      {"2024-2-29", {2024, 2, 29}},
      {" 1.1.29 ", {2029, 1, 1}},
      {"01.01.1990", {1990, 1, 1}},
      {"1.2.202", {202, 2, 1}},
      {"2023-2-29", {}},
      {"1.13.2020", {}},
      {"31.02.2020", {}},
      {"32.1.2020", {}},
      {"", {}},
      {"2020-01-01x", {}},
      {"1.1.1", {}},
      {"١.١.٢٠٢٠", {}},
  };
  for (const DateCase& c : cases) {
    const std::optional<QDate> read = parseMemberDate(s(c.text));
    if (c.date.isValid()) {
      EXPECT_EQ(read, c.date) << c.text;
    } else {
      EXPECT_FALSE(read) << c.text;
    }
  }
}

// Numbers are read the German way: dots are dropped and the comma is the decimal point, so
// "1.234,5" is 1234.5 but "1,234.5" becomes 1.2345. A number too large for a double gives none.
// For yes and no, an unknown or blank word gives no answer, which is not the same as no.
TEST(MemberCells, NumbersAndYesNoRead) {
  const std::pair<const char*, std::optional<double>> numbers[] = {
      {"12", 12},   {"12,5", 12.5},     {"1.000", 1000},       {"1.234,5", 1234.5},    {"1,234.5", 1.2345},
      {" -3 ", -3}, {"", std::nullopt}, {"abc", std::nullopt}, {"1e999", std::nullopt}};
  for (const auto& [text, value] : numbers) EXPECT_EQ(parseMemberNumber(s(text)), value) << text;
  const std::pair<const char*, std::optional<bool>> words[] = {{" X ", true},       {"ja", true},
                                                               {"J", true},         {"WAHR", true},
                                                               {"1", true},         {"yes", true},
                                                               {"true", true},      {"nein", false},
                                                               {"n", false},        {"falsch", false},
                                                               {"0", false},        {"No", false},
                                                               {"false", false},    {"vielleicht", std::nullopt},
                                                               {"  ", std::nullopt}};
  for (const auto& [text, value] : words) EXPECT_EQ(parseYesNo(s(text)), value) << text;
}

// The anniversary itself completes a year: 5 March 2007 gives 19 on 5 March 2026, and 6 March
// still 18. 1 April checks that the month goes before the day, as its day alone would already have
// passed. A later date gives nothing, not a negative number.
TEST(MemberCells, FullYearsCountOnlyCompletedYears) {
  const QDate today(2026, 3, 5);
  EXPECT_EQ(fullYearsSince(QDate(2007, 3, 5), today), 19);
  EXPECT_EQ(fullYearsSince(QDate(2007, 3, 6), today), 18);
  EXPECT_EQ(fullYearsSince(QDate(2007, 4, 1), today), 18);
  EXPECT_EQ(fullYearsSince(QDate(2026, 3, 5), today), 0);
  EXPECT_FALSE(fullYearsSince(QDate(2026, 3, 6), today)) << "after today";
  EXPECT_FALSE(fullYearsSince(std::nullopt, today));
}

// Ids count up from m0 in the order of the cells, which is what the sort falls back on for ties. A
// null string leaves the cell out, while an empty one is stored as empty.
QList<MemberValues> membersWith(const QStringList& cells) {
  QList<MemberValues> members;
  int n = 0;
  for (const QString& cell : cells) {
    MemberValues member{QStringLiteral("m%1").arg(n++), s("l1"), {}, std::nullopt};
    if (!cell.isNull()) member.values.insert(s("c"), cell);
    members.append(member);
  }
  return members;
}

QStringList cellsOf(const QList<MemberValues>& members) {
  QStringList cells;
  // The placeholder tells a missing cell from an empty one, which would otherwise look the same.
  for (const MemberValues& member : members) cells.append(member.values.value(s("c"), s("<leer>")));
  return cells;
}

struct SortCase {
  const char* name;
  Spaltenart art;
  QStringList cells;
  bool descending;
  QStringList order;
};

// Descending is not the ascending result reversed: "" and "abc" stay last in both number cases, in
// id order. Equal cells keep that order too, so "A " (m1) stands before "a" (m2) even when
// descending, as the text compare trims and ignores case. Yes sorts before no.
TEST(MemberCells, ColumnsSortWithBlanksLastInCreationOrder) {
  const SortCase cases[] = {
      {"zahl auf",
       Spaltenart::zahl,
       {s("10"), s("9,5"), s(""), s("abc"), s("2")},
       false,
       {s("2"), s("9,5"), s("10"), s(""), s("abc")}},
      {"zahl ab",
       Spaltenart::zahl,
       {s("10"), s("9,5"), s(""), s("abc"), s("2")},
       true,
       {s("10"), s("9,5"), s("2"), s(""), s("abc")}},
      {"datum",
       Spaltenart::datum,
       {s("3.3.05"), s("kaputt"), s("1995-06-01"), s("01.01.1990")},
       false,
       {s("01.01.1990"), s("1995-06-01"), s("3.3.05"), s("kaputt")}},
      {"jaNein",
       Spaltenart::jaNein,
       {s("vielleicht"), s("nein"), s("ja"), s("x"), s("1")},
       false,
       {s("ja"), s("x"), s("1"), s("nein"), s("vielleicht")}},
      {"text ties by id both ways",
       Spaltenart::auswahl,
       {s("b"), s("A "), s("a"), QString(), s("c")},
       true,
       {s("c"), s("b"), s("A "), s("a"), s("<leer>")}},
  };
  for (const SortCase& c : cases) {
    const MemberListColumn column{s("c"), s("C"), c.art, 0, {}};
    EXPECT_EQ(cellsOf(sortMemberEntries(membersWith(c.cells), column, c.descending)), c.order) << c.name;
  }
  EXPECT_EQ(sortKindOfColumn(Spaltenart::auswahl), SortierArt::text);
  EXPECT_FALSE(isBlankForSort(s("abc"), SortierArt::text));
  // Whether a cell is blank depends on the kind: "abc" is a text but no number.
  EXPECT_TRUE(isBlankForSort(s("abc"), SortierArt::zahl));
  EXPECT_LT(compareCells(s("ja"), s("nein"), SortierArt::jaNein), 0);
}

// The search is given the member without its list, so it cannot tell that "weg" belongs to no
// column. A blank query fits everyone.
TEST(MemberCells, TheSearchLooksAtEveryStoredValue) {
  const MemberValues member{
      s("e1"),
      s("l1"),
      {{s("nachname"), s("Müller-Lüdenscheidt")}, {s("weg"), s("Geheimfach")}, {s("n"), s("null")}},
      std::nullopt};
  const std::pair<const char*, bool> cases[] = {{"MÜLLER ", true}, {"geheim", true}, {"null", true},
                                                {"", true},        {"  ", true},     {"Meier", false}};
  for (const auto& [query, found] : cases) EXPECT_EQ(memberMatchesSearch(member, s(query)), found) << query;
}

// The text is the column id, a bar and the direction. Only "ab" means descending; another word or
// no bar means ascending, and further parts are ignored. Without a column the direction is still
// kept, as "|ab" shows.
TEST(MemberCells, TheStoredSortIsReadAndWritten) {
  const std::pair<const char*, MemberSortChoice> cases[] = {
      {"|ab", {std::nullopt, true}},
      {"eintritt", {s("eintritt"), false}},
      {"eintritt|ab", {s("eintritt"), true}},
      {"eintritt|auf", {s("eintritt"), false}},
      {"eintritt|ab|x", {s("eintritt"), true}},
      {"", {}},
  };
  for (const auto& [text, choice] : cases) EXPECT_EQ(memberSortFromPref(s(text)), choice) << text;
  EXPECT_EQ(memberSortPrefText({s("nummer"), true}), s("nummer|ab"));
  EXPECT_EQ(memberSortPrefText({}), s("|auf"));
  // The list id is part of the key, so each list keeps its own sort.
  EXPECT_EQ(memberListSortPrefKey(s("l1")), s("mitglieder_sort_l1"));
}

}  // namespace
}  // namespace diz::club::member_records_test
