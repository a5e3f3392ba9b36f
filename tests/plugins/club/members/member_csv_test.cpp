// A spreadsheet's CSV as rows of a member list and the list as CSV text: the separator, the one
// pass over the characters, the widths, the decoding, the automatic mapping and the round trip.

#include "plugins/club/members/member_csv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::club::member_csv_test {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The input is bytes and not text, so that the decoding is tested along with the splitting.
struct CsvCase {
  const char* name;
  QByteArray bytes;
  CsvRows rows;
};

// The rows follow from a few rules: bytes that are not valid UTF-8 are read as Latin-1, rows of
// only blanks and separators are dropped, and the first row sets the width. With a first row of
// three cells, five cells are cut to three and two are filled up with an empty one.
TEST(MemberCsv, FilesReadAsRows) {
  // A quote opens a quoted cell only as the cell's first character. In the row with a blank before
  // the quote, the semicolon therefore splits the text into three cells, and the third, c, is cut
  // because the heading has two.
  const CsvCase cases[] = {
      {"LF", "a;b\nc;d\n", {{s("a"), s("b")}, {s("c"), s("d")}}},
      {"CRLF", "a;b\r\nc;d\r\n", {{s("a"), s("b")}, {s("c"), s("d")}}},
      {"lone CR", "a;b\rc;d", {{s("a"), s("b")}, {s("c"), s("d")}}},
      {"BOM", "\xEF\xBB\xBFName;Vorname\nA;B", {{s("Name"), s("Vorname")}, {s("A"), s("B")}}},
      {"Latin-1", "M\xFCller;Anna\n", {{s("Müller"), s("Anna")}}},
      {"UTF-8", "M\xC3\xBCller;Anna\n", {{s("Müller"), s("Anna")}}},
      {"semicolon wins a tie", "a;b,c\nd;e,f", {{s("a"), s("b,c")}, {s("d"), s("e,f")}}},
      {"comma", "a,b,c\nd,e,f", {{s("a"), s("b"), s("c")}, {s("d"), s("e"), s("f")}}},
      {"tab", "a\tb\nc\td", {{s("a"), s("b")}, {s("c"), s("d")}}},
      {"pipe", "a|b\nc|d", {{s("a"), s("b")}, {s("c"), s("d")}}},
      {"quoted comma not counted",
       "\"Adler, Eva\";7\n\"Berg, Udo\";8",
       {{s("Adler, Eva"), s("7")}, {s("Berg, Udo"), s("8")}}},
      {"one column", "Anna\nBernd\n", {{s("Anna")}, {s("Bernd")}}},
      {"quoted line break and separator", "\"a;\nb\";\"x\"\"y\"\nc;d", {{s("a;\nb"), s("x\"y")}, {s("c"), s("d")}}},
      {"blank before a quote", "h;i\n \"a;b\";c", {{s("h"), s("i")}, {s(" \"a"), s("b\"")}}},
      {"quote inside a cell", "ab\"c;d", {{s("ab\"c"), s("d")}}},
      {"text after the closing quote", "\"ab\"cd;e", {{s("abcd"), s("e")}}},
      {"last quote ends the text", "\"ab", {{s("ab")}}},
      {"blank rows and separators only", "a;b\n\n ; \n;;\nc;d\n  \n", {{s("a"), s("b")}, {s("c"), s("d")}}},
      {"widths",
       "a;b;c\n1;2;3;4;5\n1;2",
       {{s("a"), s("b"), s("c")}, {s("1"), s("2"), s("3")}, {s("1"), s("2"), s("")}}},
      {"cells untrimmed", " a ; b \n", {{s(" a "), s(" b ")}}},
      {"empty", "", {}},
  };
  for (const CsvCase& c : cases) EXPECT_EQ(memberCsvRowsOf(c.bytes), c.rows) << c.name;
}

TEST(MemberCsv, TheSeparatorCountsOutsideQuotesOverFiveLines) {
  // Three semicolons, of which the quoted one does not count.
  EXPECT_EQ(countSeparatorOutsideQuotes(s("\"a;b\";c;d"), QLatin1Char(';')), 2);
  // Blank lines are skipped before the five are counted, so f is the sixth and left out, and the
  // lines keep their blanks.
  EXPECT_EQ(csvSampleLines(s("\n a\n\nb\nc\n \nd\ne\nf")), (QStringList{s(" a"), s("b"), s("c"), s("d"), s("e")}));
  // The sixth line's commas are not looked at.
  EXPECT_EQ(detectCsvSeparator(s("a;b\na;b\na;b\na;b\na;b\n1,2,3,4,5,6,7,8,9,10,11")), QLatin1Char(';'));
  // Without any separator the semicolon is the fallback, which gives a file of one column.
  EXPECT_EQ(detectCsvSeparator(s("nothing")), QLatin1Char(';'));
  // Only one mark is removed; a second one belongs to the text.
  EXPECT_EQ(stripByteOrderMark(QString(QChar(0xFEFF)) + QChar(0xFEFF) + s("x")), QString(QChar(0xFEFF)) + s("x"));
}

TEST(MemberCsv, AFileIsReadWholeAndAMissingOneFailsForTheUser) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(s("liste.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Nachname;Vorname;Eintritt\r\nM\xFCller;Anna;05.03.07\r\nSchmidt;Bernd;\r\n");
  // Closing writes out the buffer, so the reader finds the whole file.
  file.close();
  // The date stays the text it was, and the empty last cell of Schmidt's row is kept.
  EXPECT_EQ(readMemberCsvFile(path), (CsvRows{{s("Nachname"), s("Vorname"), s("Eintritt")},
                                              {s("Müller"), s("Anna"), s("05.03.07")},
                                              {s("Schmidt"), s("Bernd"), s("")}}));
  EXPECT_THROW(readMemberCsvFile(dir.filePath(s("fehlt.csv"))), std::exception);
}

TEST(MemberCsv, CellsAreQuotedAndMarkedForSpreadsheets) {
  // Only the semicolon, quotes and line breaks force quoting, so commas and tabs stay bare. The
  // apostrophe is set before the cell is quoted and ends up inside the quotes, as for "=a;b".
  const std::pair<const char*, const char*> cases[] = {
      {"Adler", "Adler"},
      {"a,b", "a,b"},
      {"a\tb", "a\tb"},
      {"Spende; \"Müller\"", "\"Spende; \"\"Müller\"\"\""},
      {"Miete\nDezember", "\"Miete\nDezember\""},
      {"a\rb", "\"a\rb\""},
      {"=1+1", "'=1+1"},
      {"+49 30 1", "'+49 30 1"},
      {"-5", "'-5"},
      {"@x", "'@x"},
      {"=a;b", "\"'=a;b\""},
      {"", ""},
  };
  for (const auto& [text, cell] : cases) EXPECT_EQ(memberCsvCell(s(text)), s(cell)) << text;
  // Import trims the cell and takes the apostrophe away only when a formula character follows it
  // directly, so "'abc" and "''=x" keep theirs.
  EXPECT_EQ(importedMemberCell(s(" '=1+1 ")), s("=1+1"));
  EXPECT_EQ(importedMemberCell(s("'abc")), s("'abc"));
  EXPECT_EQ(importedMemberCell(s("''=x")), s("''=x"));
}

MemberList listOf(const QStringList& labels) {
  MemberList list{s("l1"), s("Mitglieder"), s("!k:x"), {}};
  int order = 0;
  for (const QString& label : labels) {
    // The order is part of the id, so two columns with the same label still have different ids.
    list.columns.append({label.toLower() + QString::number(order), label, Spaltenart::text, order, {}});
    ++order;
  }
  return list;
}

TEST(MemberCsv, HeadingsMapToLabelsInOrderOnce) {
  const MemberList list = listOf({s("Nachname"), s("Vorname"), s("Eintrittsdatum"), s("E-Mail"), s("E-Mail")});
  const QList<MemberListColumn> columns = list.sortedColumns();
  // Headings match trimmed and without regard to case, but as a whole: "Eintritt" is not
  // "Eintrittsdatum". Each column is given away once, so the third e-mail heading finds none left.
  const CsvRows rows = {{s(" NACHNAME "), s("Vorname"), s("Eintritt"), s("E-Mail"), s("e-mail"), s("E-Mail"), s("")}};
  const QMap<int, QString> mapping = autoMapMemberColumns(rows, columns);
  EXPECT_EQ(
      mapping,
      (QMap<int, QString>{{0, columns.at(0).id}, {1, columns.at(1).id}, {3, columns.at(3).id}, {4, columns.at(4).id}}));
  EXPECT_TRUE(autoMapMemberColumns({}, columns).isEmpty());
  // Values are trimmed, an empty cell gives no entry, and a mapped index beyond the row, here 7,
  // is passed over.
  EXPECT_EQ(importedRowValues({s(" Anna "), s(""), s("x")}, {{0, s("a")}, {1, s("b")}, {7, s("c")}}),
            (QMap<QString, QString>{{s("a"), s("Anna")}}));
}

TEST(MemberCsv, AnExportReadsBackIntoTheSameValues) {
  const MemberList list = listOf({s("Name"), s("Notiz"), s("Name")});
  const QList<MemberListColumn> columns = list.sortedColumns();
  // The second member has no name and a value under an id that no column has; the export leaves
  // that value out.
  QList<MemberValues> members = {
      {s("e1"),
       s("l1"),
       {{columns.at(0).id, s("Adler, Eva")},
        {columns.at(1).id, s("sagt \"hallo\"; geht\r\nweg")},
        {columns.at(2).id, s("=1+1")}},
       s("@eva:x")},
      {s("e2"), s("l1"), {{columns.at(1).id, s("-")}, {s("geloescht"), s("alt")}}, std::nullopt},
  };
  const QString text = buildMemberListCsv(list, members);
  EXPECT_EQ(text.toStdString(),
            "Name;Notiz;Name\n"
            "Adler, Eva;\"sagt \"\"hallo\"\"; geht\r\nweg\";'=1+1\n"
            ";'-;\n");
  const CsvRows rows = memberCsvRowsOf(text.toUtf8());
  // The heading and two members: the line break inside the quoted note must not start a new row.
  ASSERT_EQ(rows.size(), 3);
  const QMap<int, QString> mapping = autoMapMemberColumns(rows, columns);
  EXPECT_EQ(mapping.size(), 3) << "two columns of one label map in order";
  // Row 0 is the heading, so member m is in row m + 1. Empty cells give no entry, which is why the
  // second member matches without any for the two name columns.
  for (int m = 0; m < 2; ++m) {
    QMap<QString, QString> expected = members.at(m).values;
    expected.remove(s("geloescht"));
    EXPECT_EQ(importedRowValues(rows.at(m + 1), mapping), expected) << m;
  }
}

}  // namespace
}  // namespace diz::club::member_csv_test
