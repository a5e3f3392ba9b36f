// The backup files before channels are wiped: CSV fields and amounts, booking dates as the cash
// book stores them, the cash-book file and the channel-state JSON byte for byte, and the member
// list in column order.

#include "spaces/channel_backup.h"
#include "plugins/club/cashbook/cash_book_records.h"
#include "plugins/club/members/member_csv.h"
#include "plugins/club/members/member_list_records.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <vector>

using diz::Json;
using namespace diz::rooms;

namespace {

// Two channels of one name, or a channel renamed to another's name, never share a file name.
TEST(BackupFileNames, EachChannelHasItsOwnNamesWhateverItIsCalled) {
  // The two calls differ in the room id alone, so the id must go into the name.
  const QString a =
      diz::rooms::backupFileBase(QStringLiteral("Verein"), QStringLiteral("Kasse"), QStringLiteral("!a:x"));
  const QString b =
      diz::rooms::backupFileBase(QStringLiteral("Verein"), QStringLiteral("Kasse"), QStringLiteral("!b:x"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.startsWith(QStringLiteral("Verein_Kasse_"))) << a.toStdString();
  // The same three inputs give the same name again, so the name may not depend on the time or on a
  // counter.
  EXPECT_EQ(a, diz::rooms::backupFileBase(QStringLiteral("Verein"), QStringLiteral("Kasse"), QStringLiteral("!a:x")));
  // A slash left in the name would turn part of it into a directory and lead the file out of its
  // folder.
  const QString renamed =
      diz::rooms::backupFileBase(QStringLiteral("Verein"), QStringLiteral("../Kasse"), QStringLiteral("!c:x"));
  EXPECT_FALSE(renamed.contains(QLatin1Char('/'))) << renamed.toStdString();
  const QString renamedLikeA =
      diz::rooms::backupFileBase(QStringLiteral("Verein"), QStringLiteral("Kasse"), QStringLiteral("!c:x"));
  EXPECT_NE(renamedLikeA, a) << "a channel renamed to another's name keeps its own files";
  // Same room id as the first call but no channel name: the name part also counts, and an empty
  // one still yields a base of its own.
  const QString unnamed = diz::rooms::backupFileBase(QStringLiteral("Verein"), QString(), QStringLiteral("!a:x"));
  EXPECT_NE(unnamed, a);
}

// Two rules meet here. A semicolon, a quote, \n or \r puts the field in quotes, with inner quotes
// doubled; a comma or tab does not, since the separator is the semicolon.
TEST(BackupCsv, FieldsAreQuotedWhenTheyHoldASeparatorAQuoteOrALineBreak) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A leading =, +, - or @ gets an apostrophe in front, so that a spreadsheet takes the field as
  // text and not as a formula. The apostrophe goes inside the quotes: =A1;B1 becomes "'=A1;B1". In
  // a=b the sign is not at the start, so nothing changes.
  for (const Case& c : std::vector<Case>{
           {"Miete", "Miete"},
           {"", ""},
           {"Miete; Mai", "\"Miete; Mai\""},
           {"Der \"Große\"", "\"Der \"\"Große\"\"\""},
           {"zwei\nZeilen", "\"zwei\nZeilen\""},
           {"Wagen\rRücklauf", "\"Wagen\rRücklauf\""},
           {"Komma, Tab\tbleiben", "Komma, Tab\tbleiben"},
           {"=SUMME(A1)", "'=SUMME(A1)"},
           {"+49 30 1234", "'+49 30 1234"},
           {"-Rabatt", "'-Rabatt"},
           {"@otto", "'@otto"},
           {"=A1;B1", "\"'=A1;B1\""},
           {"a=b", "a=b"},
       }) {
    EXPECT_EQ(backupCsvField(QString::fromUtf8(c.text)), QString::fromUtf8(c.field)) << c.text;
  }
}

// The sign needs care below one unit: -5 / 100 is 0 in whole numbers and would lose the minus, yet
// -0,05 is expected. Thousands are not grouped, so 123456789 becomes 1234567,89.
TEST(BackupCsv, AmountsInCentsWithTwoDecimalsAndAComma) {
  struct Case {
    qint64 cents;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{5, "0,05"},
                                         {-1234, "-12,34"},
                                         {0, "0,00"},
                                         {-5, "-0,05"},
                                         {100, "1,00"},
                                         {123456789, "1234567,89"}}) {
    EXPECT_EQ(backupAmount(c.cents), s(c.text)) << c.cents;
  }
}

// Months and days beyond their range carry over instead of failing: 30 February 2024 is one day
// past the 29th and becomes 1 March, month 13 becomes January 2025, and month 0 is the December
// before. Text that does not split into year, month and day at its hyphens falls back to 1 January
// 1970.
TEST(BackupCsv, BookingDatesCarryTheirOverflow) {
  struct Case {
    const char* text;
    QDate date;
  };
  for (const Case& c : std::vector<Case>{{"2024-5-7", {2024, 5, 7}},
                                         {"2024-05", {1970, 1, 1}},
                                         {"07.05.2024", {1970, 1, 1}},
                                         {"2024-02-30", {2024, 3, 1}},
                                         {"2024-13-01", {2025, 1, 1}},
                                         {"2024-00-10", {2023, 12, 10}},
                                         {"abcd-x-y", {1970, 1, 1}}}) {
    EXPECT_EQ(diz::club::bookingDateOf(s(c.text)), c.date) << c.text;
  }
}

TEST(BackupCsv, TheCashBookFileOldestFirstByteForByte) {
  const diz::club::CashBookConfig book =
      diz::club::CashBookConfig::fromJson(s("buch1"), Json::parse(R"({"name": "Vereinskasse", "ziel_id": "!kasse:x",
        "konten": ["kein Konto", {"id": "kasse", "name": "Barkasse"}, {"id": "bank", "name": "Girokonto"}]})"));
  // The bare string in the list is no account and is passed over, so two of the three entries
  // remain.
  ASSERT_EQ(book.accounts.size(), 2);
  QList<diz::club::CashBooking> bookings;
  // The bookings are handed over as b2, b1, b3, while the file lists February, March, December, so
  // the sorting is the builder's work.
  for (const auto& [key, content] : std::vector<std::pair<const char*, const char*>>{
           {"b2", R"({"buch_id": "buch1", "datum": "2024-03-15", "konto_id": "bank", "betrag_cent": 1250.9,
                     "art": "einnahme", "kategorie": "Spenden", "zweck": "Spende; \"Müller\""})"},
           {"b1", R"({"buch_id": "buch1", "datum": "2024-2-3", "konto_id": "kasse", "ziel_konto_id": "bank",
                     "betrag_cent": 5, "art": "umbuchung", "kategorie": "", "zweck": "=1+1", "ungeprueft": true})"},
           {"b3", R"({"buch_id": "buch1", "datum": "2024-12-31", "konto_id": "weg", "betrag_cent": 123456,
                     "art": "Einnahme", "zweck": "Miete\nDezember"})"},
       }) {
    bookings.append(diz::club::CashBooking::fromJson(s(key), Json::parse(content)));
  }
  // Odd input has fixed results: 1250.9 cents are cut to 1250 and give 12,50; the account id "weg"
  // matches no account and is written itself; "Einnahme" with a capital is not recognised and
  // comes out as ausgabe; a missing category leaves an empty field.
  EXPECT_EQ(buildCashBookCsv(book, bookings).toUtf8().toStdString(),
            "Datum;Konto;Gegenkonto;Art;Kategorie;Zweck;Betrag;Ungeprüft\n"
            "03.02.2024;Barkasse;Girokonto;umbuchung;;'=1+1;0,05;ja\n"
            "15.03.2024;Girokonto;;einnahme;Spenden;\"Spende; \"\"Müller\"\"\";12,50;\n"
            "31.12.2024;weg;;ausgabe;;\"Miete\nDezember\";1234,56;\n");
  // Without bookings the file still has its heading line.
  EXPECT_EQ(buildCashBookCsv(book, {}), s("Datum;Konto;Gegenkonto;Art;Kategorie;Zweck;Betrag;Ungeprüft\n"));
}

TEST(BackupCsv, TheMemberListInColumnOrderWithEveryValueAsText) {
  // The columns follow reihenfolge (0, 1, 2.7), not their place in the list, and the entry that is
  // no object is dropped.
  const diz::club::MemberList list =
      diz::club::MemberList::fromState(s("liste"), Json::parse(R"({"name": "Mitglieder", "ziel_id": "!k:x", "spalten": [
        {"id": "vorname", "beschriftung": "Vorname", "reihenfolge": 1},
        "kaputt",
        {"id": "nachname", "beschriftung": "Nachname", "reihenfolge": 0},
        {"id": "tel", "beschriftung": "Telefon", "reihenfolge": 2.7}]})"));
  // The value under "alt" belongs to no column and must not reach the file. The second member's
  // number, boolean and null are to be written as the texts 17, true and null.
  const QList<diz::club::MemberValues> members = {
      diz::club::MemberValues::fromState(
          s("e1"), Json::parse(R"({"liste_id": "liste", "werte": {"nachname": "Adler", "vorname": "Eva",
                                   "tel": "+49 30 1", "alt": "weg"}})")),
      diz::club::MemberValues::fromState(s("e2"), Json::parse(R"({"liste_id": "liste", "werte": {"nachname": 17,
                                   "vorname": true, "tel": null}})")),
  };
  // The display name joins the surname and first name in column order and leaves the telephone
  // out.
  EXPECT_EQ(diz::club::memberDisplayName(members.at(0), list), s("Adler Eva"));
  EXPECT_EQ(buildMemberListCsv(list, members).toStdString(),
            "Nachname;Vorname;Telefon\nAdler;Eva;'+49 30 1\n17;true;null\n");
}

TEST(BackupJson, TheChannelStateIndentedByTwoInLogOrder) {
  // The 123 ms at the end show that the written time keeps its milliseconds.
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
  // The file holds local time, so the expected text is converted the same way and the test passes
  // in any time zone.
  const QString local = time.toLocalTime().toString(s("yyyy-MM-dd'T'HH:mm:ss.zzz"));
  const std::optional<QByteArray> text = channelStateJsonOf(
      s("!k:x"), s("Kasse"),
      {{s("com.diz.kanban.board"), s("b1"), s("@anna:x"), time, Json::parse(R"({"titel": "Plan", "a": 1})")}});
  ASSERT_TRUE(text);
  // "titel" stays before "a": the keys keep the order they arrived in and are not sorted. The text
  // ends at the brace, without a line break.
  EXPECT_EQ(text->toStdString(),
            "{\n"
            "  \"kanal\": \"!k:x\",\n"
            "  \"name\": \"Kasse\",\n"
            "  \"eintraege\": [\n"
            "    {\n"
            "      \"typ\": \"com.diz.kanban.board\",\n"
            "      \"schluessel\": \"b1\",\n"
            "      \"absender\": \"@anna:x\",\n"
            "      \"zeit\": \"" +
                local.toStdString() +
                "\",\n"
                "      \"inhalt\": {\n"
                "        \"titel\": \"Plan\",\n"
                "        \"a\": 1\n"
                "      }\n"
                "    }\n"
                "  ]\n"
                "}");
  // A channel without entries yields no document at all, not one with an empty list.
  EXPECT_FALSE(channelStateJsonOf(s("!k:x"), std::nullopt, {}));
  // The same bytes as the whole document encoded with an indent of two, for nested, empty and
  // escaped contents.
  const QList<ChannelStateItem> items = {
      {s("com.diz.a"), s("k\"1"), s("@a:x"), time, Json::parse(R"({"liste": [1, {"b": []}], "leer": {}})")},
      {s("com.diz.b"), s("ü\n"), s("@b:x"), QDateTime(), Json::parse(R"({"t": "\u00e4\t\"", "n": null})")},
      {s("com.diz.c"), QString(), s("@c:x"), time, Json::object()}};
  // The expected document is built by hand and encoded in one piece, to be compared with what
  // channelStateJsonOf puts together.
  Json entries = Json::array();
  for (const ChannelStateItem& item : items) {
    entries.push_back(Json{{"typ", item.type.toStdString()},
                           {"schluessel", item.stateKey.toStdString()},
                           {"absender", item.sender.toStdString()},
                           {"zeit", item.time.isValid() ? local.toStdString() : std::string()},
                           {"inhalt", item.content}});
  }
  const Json document{{"kanal", "!k:x"}, {"name", "Kasse \"Süd\""}, {"eintraege", entries}};
  EXPECT_EQ(channelStateJsonOf(s("!k:x"), s("Kasse \"Süd\""), items)->toStdString(), document.dump(2));
  const std::optional<QByteArray> unnamed = channelStateJsonOf(
      s("!k:x"), std::nullopt, {{s("com.diz.x"), QString(), s("@a:x"), time, Json::object({{"v", 1}})}});
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(Json::parse(unnamed->toStdString())["name"], Json());
}

}  // namespace
