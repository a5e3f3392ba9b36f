// The member list's screens' controllers on an installed account whose state the tests fill: the
// rows with their subtitles, the count and the search, the sort, the editor's save and its empty
// refusal, the import's mapping and run, and the columns editor's ids, order and rewrite over the
// stored config.

#include "plugins/club/members/member_list_screen.h"

#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/club/club_texts.h"
#include "plugins/club/members/member_list_service.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"
#include "ui/translation_table.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::club::member_screen_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Drives the controllers the way a screen would and compares their German texts, row maps and the
// JSON left in the rooms. Two plain tests check free functions without an account; the others
// share a fixture that stores one list in a space, points it at a channel and pins today's date.
// Reads answer at once, but saves and imports finish later, so a test creates its signal spy
// first, starts the action and then waits for the spy's count to rise.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kKanal = s("!mitglieder:example.org");

// The id is the label in lower case with one underscore for each character that is no plain letter
// or digit, then an underscore and the given count. Runs are not merged: in "stra_e___nr__7" the
// ß, both blanks, the ampersand and the dot each leave their own.
TEST(MemberColumnIds, ComeFromTheLabelAndTheCountBefore) {
  EXPECT_EQ(newMemberColumnId(s("Beitragsart"), 7), s("beitragsart_7"));
  EXPECT_EQ(newMemberColumnId(s("Straße & Nr."), 7), s("stra_e___nr__7"));
  EXPECT_EQ(newMemberColumnId(s("E-Mail 2"), 0), s("e_mail_2_0"));
  QList<MemberListColumn> columns = {{s("a"), s("A"), Spaltenart::text, 0, {}},
                                     {s("b"), s("B"), Spaltenart::auswahl, 5, {s("x")}},
                                     {s("c"), s("C"), Spaltenart::datum, 9, {}}};
  const QList<MemberListColumn> renumbered = renumberedColumns(columns);
  EXPECT_EQ(renumbered.at(1).order, 1);
  EXPECT_EQ(renumbered.at(2).order, 2);
  EXPECT_EQ(renumbered.at(1).optionen, QStringList{s("x")});
}

// The subtitle shows the cell the list is sorted by, behind its label, and falls back to the
// default without a sort or with an empty cell. A date adds the completed years: 5 March 2007 to
// 29 December 2026 is 19, as the twentieth ends only in March 2027.
TEST(MemberRowSubtitles, FollowTheSortColumn) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  const MemberList list{s("l1"), s("L"), kKanal, defaultMemberColumns()};
  const MemberValues anna{s("e1"),
                          s("l1"),
                          {{s("nummer"), s("17")}, {s("eintritt"), s("05.03.07")}, {s("email"), s("a@x")}},
                          {}};
  const MemberListColumn eintritt = list.columns.at(3);
  const MemberListColumn email = list.columns.at(4);
  const MemberListColumn telefon = list.columns.at(5);
  const QDate today(2026, 12, 29);
  EXPECT_EQ(memberRowSubtitle(anna, list, nullptr, today), s("17"));
  EXPECT_EQ(memberRowSubtitle(anna, list, &eintritt, today), s("Eintrittsdatum: 05.03.07 · 19 Jahre"));
  EXPECT_EQ(memberRowSubtitle(anna, list, &email, today), s("E-Mail: a@x"));
  EXPECT_EQ(memberRowSubtitle(anna, list, &telefon, today), s("17")) << "an empty sort cell keeps the default";
  // With only the two name columns left, which already make up the title, there is nothing to take
  // a default from.
  EXPECT_EQ(memberRowSubtitle(anna, MemberList{s("l1"), {}, {}, list.columns.mid(0, 2)}, nullptr, today), QString());
}

// Its tests start with a stored list of the seven default columns and an own level of 50 in both
// rooms. The account belongs to the base class, so SetUp calls that first and TearDown calls it
// last.
class MemberScreensTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const ui::TranslationBlock& block : clubTexts()) ui::addTranslations(block);
    ui::setCurrentLanguage(ui::AppLanguage::german);
    setMemberListTodayForTests([] { return QDate(2026, 12, 29); });
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    graph->roomMirror().replaceRooms({space, roomOf(kKanal)});
    noState(kSpace, kMemberListConfigType);
    noState(kKanal, kMemberEntryType);
    levels(kSpace, 50);
    levels(kKanal, 50);
    service = &MemberListService::of(*graph);
    list = testing::runTask(service->createBoard(kSpace, s("Mitglieder 2026"), kKanal));
  }
  void TearDown() override {
    // The empty function removes the pinned day, which would otherwise reach tests that run later
    // in the same process.
    setMemberListTodayForTests({});
    ChatListAccountTest::TearDown();
  }
  // Sets the own level in two places that have to agree: the power level state, where 50 is needed
  // for state events, and the mirrored room record. That record is built anew, so isSpace is
  // worked out again; without it the space would be handed in as an ordinary room.
  void levels(const QString& roomId, int own) {
    const std::string content = Json{{"users", {{kOwn.toStdString(), own}}}, {"state_default", 50}}.dump();
    putState(roomId, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom room = roomOf(roomId);
    room.isSpace = roomId == kSpace;
    room.ownPowerLevel = own;
    room.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({room});
  }
  // The id is the state key, so a second call with the same id replaces the entry. The UTF-8 bytes
  // are a temporary that lives only until putState returns.
  void entry(const char* id, const QString& content) {
    putState(kKanal, kMemberEntryType, s(id), content.toUtf8().constData());
  }
  std::optional<Json> stored(const QString& roomId, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(roomId, type, key);
  }
  static QStringList titles(MemberListController& screen) {
    QStringList out;
    for (const QVariantMap& row : screen.rows()->rows()) out.append(row.value(s("title")).toString());
    return out;
  }

  MemberListService* service = nullptr;
  MemberList list;
};

// e1 holds a value under "alt", which is none of the columns; e2 has a number to show as subtitle;
// e3 has no name at all, so its title falls back to the id and its badge to a question mark, and
// it comes first in the default order.
TEST_F(MemberScreensTest, RowsCountSearchAndSort) {
  entry("e1", s(R"({"liste_id": "%1", "werte": {"nachname": "Müller-Lüdenscheidt", "vorname": "Anna",
                   "eintritt": "05.03.07", "alt": "Geheimfach"}, "user_id": "@anna:x"})")
                  .arg(list.id));
  entry("e2",
        s(R"({"liste_id": "%1", "werte": {"nachname": "Schmidt", "vorname": "Bernd", "nummer": "7"}})").arg(list.id));
  entry("e3", s(R"({"liste_id": "%1", "werte": {"email": "x@y"}})").arg(list.id));
  MemberListController screen;
  screen.setSpaceId(kSpace);
  screen.setBoardId(list.id);
  ASSERT_TRUE(screen.found());
  EXPECT_TRUE(screen.mayWrite());
  EXPECT_EQ(screen.title(), s("Mitglieder 2026"));
  EXPECT_EQ(screen.countText(), s("3 Mitglieder"));
  EXPECT_EQ(titles(screen), (QStringList{s("e3"), s("Müller-Lüdenscheidt Anna"), s("Schmidt Bernd")}));
  const QVariantMap first = screen.rows()->rows().at(0);
  EXPECT_EQ(first.value(s("badge")).toString(), s("?"));
  const QVariantMap anna = screen.rows()->rows().at(1);
  EXPECT_EQ(anna.value(s("badge")).toString(), s("M"));
  EXPECT_TRUE(anna.value(s("linked")).toBool());
  EXPECT_EQ(screen.rows()->rows().at(2).value(s("subtitle")).toString(), s("7"));
  EXPECT_EQ(screen.sortLook(), s("none"));

  // Queries are trimmed, ignore case and also reach values no column shows: "geheim" finds e1
  // through "alt". Two blanks count as no search and bring back the plain count instead of "3 von
  // 3".
  const std::pair<const char*, const char*> searches[] = {{"MÜLLER ", "1 von 3"},
                                                          {"geheim", "1 von 3"},
                                                          {"nichts", "0 von 3"},
                                                          {"  ", "3 Mitglieder"}};
  for (const auto& [query, count] : searches) {
    screen.setSearchText(s(query));
    EXPECT_EQ(screen.countText(), s(count)) << query;
  }
  EXPECT_EQ(screen.emptyText(), s("Niemand passt zur Suche."));
  screen.setSearchText(QString());

  // The sheet's items: two per column, the date column by age.
  const QVariantList items = screen.sortItems();
  // Seven columns in two directions. Column n, counted from zero, has its ascending item at 2n and
  // its descending one at 2n + 1, so the entry date, column 3, sits at 6 and 7.
  ASSERT_EQ(items.size(), 14);
  EXPECT_EQ(items.at(6).toMap().value(s("label")).toString(), s("Eintrittsdatum: älteste zuerst"));
  EXPECT_EQ(items.at(7).toMap().value(s("label")).toString(), s("Eintrittsdatum: neueste zuerst"));
  EXPECT_EQ(items.at(1).toMap().value(s("label")).toString(), s("Nachname: absteigend"));
  screen.chooseSort(s("eintritt"), false);
  EXPECT_EQ(screen.sortLook(), s("up"));
  // The blank ones by id after the readable one.
  EXPECT_EQ(titles(screen), (QStringList{s("Müller-Lüdenscheidt Anna"), s("Schmidt Bernd"), s("e3")}));
  EXPECT_EQ(screen.rows()->rows().at(0).value(s("subtitle")).toString(), s("Eintrittsdatum: 05.03.07 · 19 Jahre"));
  EXPECT_TRUE(screen.sortItems().at(6).toMap().value(s("active")).toBool());
  // Descending swaps the two names, but e3 stays at the end: a blank cell takes no part in the
  // reversal.
  screen.chooseSort(s("nachname"), true);
  EXPECT_EQ(screen.sortLook(), s("down"));
  EXPECT_EQ(titles(screen), (QStringList{s("Schmidt Bernd"), s("Müller-Lüdenscheidt Anna"), s("e3")}));
  screen.chooseSort(QString(), true);
  EXPECT_EQ(screen.sortLook(), s("none"));
  EXPECT_TRUE(screen.defaultSort());

  // Only the changed row is sent again.
  entry("e2",
        s(R"({"liste_id": "%1", "werte": {"nachname": "Schmidt", "vorname": "Bernd", "nummer": "8"}})").arg(list.id));
  screen.reload();
  // The number is e2's subtitle, so its title and place stay the same. Resetting the whole model
  // would fail here even though the rows looked right.
  EXPECT_EQ(screen.rows()->lastChanges(), (plugins::KeyedRowModel::Changes{0, 0, 0, 1}));

  // A deleted list.
  testing::runTask(service->deleteBoard(kSpace, list));
  screen.reload();
  EXPECT_FALSE(screen.found());
  EXPECT_EQ(screen.emptyText(), s("Diese Liste gibt es nicht mehr."));
  EXPECT_EQ(screen.rows()->rowCountValue(), 0);
}

// The closed spy counts over the whole test, so each wait expects one more than the one before.
TEST_F(MemberScreensTest, TheEditorSavesTheColumnsValuesAndRefusesAnEmptyForm) {
  entry("e1",
        s(R"({"liste_id": "%1", "werte": {"nachname": "Adler", "geloescht": "alt"}, "user_id": "@a:x"})").arg(list.id));
  MemberListController screen;
  screen.setSpaceId(kSpace);
  screen.setBoardId(list.id);
  QSignalSpy closed(&screen, &MemberListController::editorClosed);

  screen.openEditor(QString());
  EXPECT_TRUE(screen.editorIsNew());
  EXPECT_EQ(screen.editorTitle(), s("Neues Mitglied"));
  ASSERT_EQ(screen.editorFields().size(), 7);
  // Blank text counts as no value. The refusal writes nothing and leaves the form open, so the
  // next save goes on with the same new member without another openEditor.
  screen.saveEditor({{s("nachname"), s("  ")}, {s("vorname"), QString()}});
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Ohne Angaben lässt sich niemand eintragen."));
  EXPECT_EQ(closed.size(), 0);
  EXPECT_EQ(service->loadEntries(list).size(), 1);

  // Values are trimmed, and "fremd" is dropped because it names no column.
  screen.saveEditor({{s("nachname"), s(" Berg ")}, {s("telefon"), s("0301")}, {s("fremd"), s("x")}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }));
  ASSERT_EQ(service->loadEntries(list).size(), 2);
  EXPECT_EQ(service->loadEntries(list).at(1).values,
            (QMap<QString, QString>{{s("nachname"), s("Berg")}, {s("telefon"), s("0301")}}));

  screen.openEditor(s("e1"));
  EXPECT_FALSE(screen.editorIsNew());
  EXPECT_EQ(screen.editorTitle(), s("Mitglied"));
  EXPECT_EQ(screen.editorFields().at(0).toMap().value(s("value")).toString(), s("Adler"));
  screen.saveEditor({{s("nachname"), s("Adler")}, {s("vorname"), s("Eva")}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 2; }));
  // Compared as text, so the order of the keys counts too. The form's values replace the old ones,
  // which removes "geloescht", while the user id, which the form does not pass, is carried over.
  EXPECT_EQ(stored(kKanal, kMemberEntryType, s("e1"))->dump(),
            R"({"liste_id":")" + list.id.toStdString() +
                R"(","werte":{"nachname":"Adler","vorname":"Eva"},"user_id":"@a:x"})");

  screen.openEditor(s("e1"));
  screen.deleteEditorEntry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 3; }));
  // Deleting overwrites the content under the same state key with a marker, as Matrix room state
  // has no way to take a key out. Readers skip the marker, which leaves Berg as the one member.
  EXPECT_EQ(stored(kKanal, kMemberEntryType, s("e1")), Json::parse(R"({"deleted": true})"));
  EXPECT_EQ(screen.countText(), s("1 Mitglieder"));

  // Without the right to write members no editor opens.
  levels(kKanal, 0);
  // Replaces the state levels has just written with one that names no user. The own user then has
  // the Matrix default of 0, below the needed 50, in line with the mirror.
  putState(kKanal, s("m.room.power_levels"), QString(),
           Json{{"users", Json::object()}, {"state_default", 50}}.dump().c_str());
  screen.reload();
  EXPECT_FALSE(screen.mayWrite());
  QSignalSpy opened(&screen, &MemberListController::editorOpened);
  screen.openEditor(QString());
  EXPECT_EQ(opened.size(), 0);
}

// The mapping leads from a file column, counted from zero, to a list column's id. A choice is a
// place in the offered list: 0 skips and n is the nth list column, so 2 is "vorname" and 4
// "eintritt". A list column belongs to one file column at a time.
TEST_F(MemberScreensTest, TheImportMapsRunsAndReports) {
  MemberListController screen;
  screen.setSpaceId(kSpace);
  screen.setBoardId(list.id);
  QSignalSpy opened(&screen, &MemberListController::importOpened);
  screen.startImport({{s("Nachname;Vorname")}});
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("In der Datei stehen keine Daten."));
  EXPECT_EQ(opened.size(), 0);

  screen.startImport({{s("Nachname"), s("Vorname"), s("Eintritt")},
                      {s("Müller"), s("Anna"), s("05.03.07")},
                      {s("Schmidt"), s("Bernd"), s("")}});
  ASSERT_EQ(opened.size(), 1);
  // Headings are matched with the labels up front. "Eintritt" is not "Eintrittsdatum", so the
  // third column stays unmapped; the button counts three rows less the heading.
  EXPECT_EQ(screen.importMapping(), (QMap<int, QString>{{0, s("nachname")}, {1, s("vorname")}}));
  EXPECT_EQ(screen.importButtonText(), s("2 Zeilen übernehmen"));
  const QVariantList cards = screen.importCards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards.at(2).toMap().value(s("title")).toString(), s("Eintritt"));
  EXPECT_EQ(cards.at(0).toMap().value(s("samples")).toString(), s("Müller · Schmidt"));
  EXPECT_EQ(cards.at(1).toMap().value(s("choice")).toInt(), 2);
  EXPECT_EQ(screen.importChoices().first(), s("— überspringen —"));
  // Without a heading the first row becomes data, making 3 rows, and cards are named by position
  // from one, so index 2 is "Spalte 3".
  screen.setHeadingRow(false);
  EXPECT_EQ(screen.importButtonText(), s("3 Zeilen übernehmen"));
  EXPECT_EQ(screen.importCards().at(2).toMap().value(s("title")).toString(), s("Spalte 3"));
  screen.setHeadingRow(true);
  // "Eintrittsdatum" (the fourth column) for the third file column; taking "Vorname" for it
  // first frees the second file column.
  screen.mapImportColumn(2, 2);
  EXPECT_EQ(screen.importMapping(), (QMap<int, QString>{{0, s("nachname")}, {2, s("vorname")}}));
  // Takes "vorname" back from the third file column, which is then free for "eintritt".
  screen.mapImportColumn(1, 2);
  screen.mapImportColumn(2, 4);
  EXPECT_EQ(screen.importMapping(), (QMap<int, QString>{{0, s("nachname")}, {1, s("vorname")}, {2, s("eintritt")}}));
  screen.mapImportColumn(0, 0);
  screen.mapImportColumn(0, 1);

  QSignalSpy finished(&screen, &MemberListController::importFinished);
  screen.runImport();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }));
  EXPECT_EQ(finished.first().first().toInt(), 2);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("2 Mitglieder übernommen."));
  EXPECT_EQ(screen.countText(), s("2 Mitglieder"));
  EXPECT_FALSE(screen.importing());

  // Mapping nothing leaves the button disabled.
  screen.startImport({{s("a")}, {s("b")}});
  // The heading "a" fits no label, so the mapping starts empty although there is a row to import.
  EXPECT_FALSE(screen.importReady());
  EXPECT_EQ(screen.importButtonText(), s("Erst Spalten zuordnen"));
}

// A change has to start from the config as stored at that moment and swap only its columns;
// writing back what was read when the editor opened would undo the rename made in between. Moves
// and deletes name a column by position, a rename by id.
TEST_F(MemberScreensTest, TheColumnsEditorRewritesOnlyTheColumnsOfTheStoredConfig) {
  MemberColumnsController columns;
  columns.setSpaceId(kSpace);
  columns.setBoardId(list.id);
  ASSERT_TRUE(columns.found());
  ASSERT_EQ(columns.columns()->rowCountValue(), 7);
  EXPECT_EQ(columns.columns()->rows().at(3).value(s("kindName")).toString(), s("Datum"));
  QSignalSpy saved(&columns, &MemberColumnsController::saved);

  // A rename from the overview while the sheet is open stays.
  testing::runTask(service->save(kSpace, list.copyWith(s("Umbenannt"))));
  columns.addColumn(s("Beitragsart"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 1; }));
  std::optional<MemberList> now = service->findBoard(kSpace, list.id);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->name, s("Umbenannt"));
  ASSERT_EQ(now->columns.size(), 8);
  // Seven columns stood before the new one, which gives both the 7 in its id and its position,
  // counted from zero.
  EXPECT_EQ(now->columns.at(7).toJson().dump(),
            R"({"id":"beitragsart_7","beschriftung":"Beitragsart","art":"text","reihenfolge":7})");

  // A choice column with gaps in the positions keeps its kind and options; every change renumbers.
  putState(kSpace, kMemberListConfigType, s("l2"),
           R"({"name": "L", "ziel_id": "!mitglieder:example.org", "spalten": [
               {"id": "a", "beschriftung": "A", "art": "text", "reihenfolge": 0},
               {"id": "b", "beschriftung": "B", "art": "auswahl", "reihenfolge": 5, "optionen": ["x", "y"]},
               {"id": "c", "beschriftung": "C", "art": "farbe", "reihenfolge": 9}]})");
  columns.setBoardId(s("l2"));
  columns.moveUp(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 2; }));
  now = service->findBoard(kSpace, s("l2"));
  // Moving b up gives b, a, c, and the positions 0, 5, 9 are rewritten as 0, 1, 2. Since "farbe"
  // is read as text, the save also stores c as text.
  EXPECT_EQ(now->toJson().dump(),
            R"({"name":"L","ziel_id":"!mitglieder:example.org","spalten":[)"
            R"({"id":"b","beschriftung":"B","art":"auswahl","reihenfolge":0,"optionen":["x","y"]},)"
            R"({"id":"a","beschriftung":"A","art":"text","reihenfolge":1},)"
            R"({"id":"c","beschriftung":"C","art":"text","reihenfolge":2}]})");
  EXPECT_TRUE(columns.columns()->rows().at(0).value(s("first")).toBool());
  columns.renameColumn(s("b"), s("Beitrag"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 3; }));
  EXPECT_EQ(service->findBoard(kSpace, s("l2"))->columns.at(0).optionen, (QStringList{s("x"), s("y")}));
  EXPECT_EQ(service->findBoard(kSpace, s("l2"))->columns.at(0).label, s("Beitrag"));
  // Position 1 is a since the move; once it is gone, c closes up from 2 to 1.
  columns.deleteColumn(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 4; }));
  now = service->findBoard(kSpace, s("l2"));
  ASSERT_EQ(now->columns.size(), 2);
  EXPECT_EQ(now->columns.at(1).id, s("c"));
  EXPECT_EQ(now->columns.at(1).order, 1);
  // Blank labels and moves out of range change nothing.
  columns.addColumn(s("  "));
  columns.moveUp(0);
  columns.deleteColumn(5);
  // Still the four earlier saves: the blank label is empty after trimming, position 0 has nothing
  // above it, and 5 lies past the two columns left.
  EXPECT_EQ(saved.size(), 4);
}

}  // namespace
}  // namespace diz::club::member_screen_test
