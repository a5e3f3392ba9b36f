// The board plugins' parameters: their types, defaults, filters and transforms, driven through
// each member's service on an installed account; the items move on a memory state door.

#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "chatlist_fixture.h"
#include "plugins/agenda/agenda_family.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/club_family.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/education/course_plan_service.h"
#include "plugins/education/education_family.h"
#include "plugins/education/video_course_service.h"
#include "plugins/fieldservice/fieldservice_family.h"
#include "plugins/fieldservice/folder_service.h"
#include "plugins/fieldservice/material_order_service.h"
#include "plugins/fieldservice/order_service.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/office/office_family.h"
#include "plugins/office/personnel_file_service.h"
#include "plugins/office/room_booking_service.h"
#include "plugins/shifts/roster_service.h"
#include "plugins/shifts/shifts_family.h"
#include "plugins/timetracking/time_tracking_board_service.h"
#include "plugins/timetracking/timetracking_family.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"
#include "ui/translation_table.h"

#include <gtest/gtest.h>

namespace diz::plugins::board_members {
namespace {

using chatlist::testing::roomOf;

// Decodes as UTF-8, so literals such as "Aufträge", "Café" and "€" compare equal to what the
// services write.
QString s(const char* text) { return QString::fromUtf8(text); }

// Item state held in memory as room and type, then state key, then content. Only the items pass
// through here; the boards' configs stay in the account's own state, where Members::config() reads
// them. A test of a move therefore has to look in both places.
struct Items {
  QHash<QString, backend::StateContentMap> rooms;
  // Folds room and type into one hash key, for example "!x:example.org|com.diz.zeit.kalender".
  // door(), put(), filled() and at() all go through it, so they agree on where an item lies.
  static QString slot(const QString& room, const QString& type) { return room + s("|") + type; }
  // Both functions capture this Items by pointer, so it must be alive for as long as a service
  // still moves items through the door. The write takes its arguments by value because it is a
  // coroutine, whose references could outlive the caller's temporaries.
  StateDoor door() {
    return {[this](const QString& room, const QString& type) { return rooms.value(slot(room, type)); },
            [this](QString room, QString type, QString key, Json content) -> QCoro::Task<void> {
              // A write replaces the key's whole content; nothing is merged. The door has no way
              // to remove a key, so an item that has left a room remains as a key without content,
              // and filled() has to skip it.
              rooms[slot(room, type)][key] = std::move(content);
              co_return;
            }};
  }
  // Seeds an item directly, without the door, so the setup does not depend on the write path under
  // test. The content must be valid JSON, or parse throws.
  void put(const QString& room, const char* type, const char* key, const char* content) {
    rooms[slot(room, s(type))][s(key)] = Json::parse(content);
  }
  // Lists the keys that still hold an item: a null, a non-object or {} counts as gone. The keys
  // come in the map's own order, which the checks that expect two keys rely on.
  QStringList filled(const QString& room, const char* type) const {
    QStringList keys;
    const backend::StateContentMap map = rooms.value(slot(room, s(type)));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
      if (it.value().is_object() && !it.value().empty()) keys.append(it.key());
    }
    return keys;
  }
  // A missing room, type or key yields a null Json instead of failing, so a wrong move shows up as
  // a mismatch in the expectation.
  Json at(const QString& room, const char* type, const char* key) const {
    return rooms.value(slot(room, s(type))).value(s(key));
  }
};

// Gives each test an account with one space, in which the user has power level 100, and the two
// channels between which boards move. The level is high enough for every board action here; tests
// of a refusal lower it by replacing the rooms.
class Members : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.ownPowerLevel = 100;
    // This replaces the whole mirror instead of adding to it. A test that calls it again must name
    // every room it still needs.
    graph->roomMirror().replaceRooms({space, roomOf(kX), roomOf(kY)});
  }
  // Reads a board's config from the space room, where it is stored under the board's id. Absent
  // state becomes a null Json, which no expected value matches.
  Json config(const QString& type, const QString& id) {
    return graph->roomStateAccess().readState(kSpace, type, id).value_or(Json());
  }
  const QString kSpace = s("!space:example.org");
  const QString kX = s("!x:example.org");
  const QString kY = s("!y:example.org");
};

// One member with the parameters expected of it. The types are compared as an ordered list, so a
// type that is added, dropped or moved to another position fails the case.
struct MemberCase {
  const char* name;
  BoardMember member;
  const char* configType;
  const char* defaultName;
  QStringList types;
  // True if the member must bring a text for a refused place. It is false for "cash" and
  // "members", whose placeError has to be empty.
  bool channelOnly;
};

TEST_F(Members, TheTwelveMembersTypesAndDefaults) {
  // The time member gets a null second argument; that is enough here because this test only reads
  // parameters and never runs a move or delete.
  const MemberCase cases[] = {
      {"video",
       education::videoLibraryMember(),
       "com.diz.videokurs.config",
       "",
       {s("com.diz.videokurs.kurs"), s("com.diz.videokurs.abschnitt"), s("com.diz.videokurs.lektion")},
       true},
      {"roster",
       shifts::rosterMember(),
       "com.diz.dienstplan.config",
       "",
       {s("com.diz.dienstplan.stelle"), s("com.diz.dienstplan.muster"), s("com.diz.dienstplan.schicht"),
        s("com.diz.dienstplan.abwesenheit")},
       true},
      {"booking",
       office::bookingPlanMember(),
       "com.diz.raumbuchung.config",
       "Buchungsplan",
       {s("com.diz.raumbuchung.ressource"), s("com.diz.raumbuchung.buchung")},
       true},
      {"material",
       fieldservice::materialOrderMember(),
       "com.diz.material.config",
       "Materialbestellung",
       {s("com.diz.material.bestellung")},
       true},
      {"order",
       fieldservice::orderBookMember(),
       "com.diz.auftrag.config",
       "Aufträge",
       {s("com.diz.auftrag.auftrag")},
       true},
      {"folder",
       fieldservice::folderBoardMember(),
       "com.diz.mappe.config",
       "Mappen",
       {s("com.diz.mappe.mappe"), s("com.diz.mappe.station")},
       true},
      {"course",
       education::coursePlanMember(),
       "com.diz.kursplan.config",
       "Kursplan",
       {s("com.diz.kursplan.kurs"), s("com.diz.kursplan.termin")},
       true},
      {"agenda",
       agenda::agendaMember(),
       "com.diz.agenda.config",
       "Agenda",
       {s("com.diz.agenda.eintrag"), s("com.diz.agenda.notiz")},
       true},
      {"personnel",
       office::personnelFileMember(),
       "com.diz.personalakte.akte",
       "",
       {s("com.diz.personalakte.stamm"), s("com.diz.personalakte.verwalter")},
       true},
      {"time",
       timetracking::timeBoardMember(graph->roomStateAccess(), nullptr),
       "com.diz.zeit.brett",
       "Zeiterfassung",
       {s("com.diz.zeit.kalender")},
       true},
      {"cash", club::cashBookMember(), "com.diz.kasse.config", "", {}, false},
      {"members", club::memberListMember(), "com.diz.mitglieder.config", "", {s("com.diz.mitglieder.eintrag")}, false},
  };
  // The members' texts are their families' rows, which each family's registration brings.
  PluginCatalog catalog;
  // The registry works on the catalog, which is declared before it and so is destroyed after it.
  FamilyRegistry families(catalog);
  registerFamilies(
      families, {agenda::registerFamily, club::registerFamily, education::registerFamily, fieldservice::registerFamily,
                 office::registerFamily, shifts::registerFamily, timetracking::registerFamily});
  // The rows of all families in one list. The global translation table alone could not show
  // whether a text was registered by a family or came from elsewhere, so the loop below checks
  // both.
  QStringList familyRows;
  for (const QString& family : families.families()) familyRows += families.translationsOf(family);
  for (const MemberCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.member.read.configType, s(c.configType));
    EXPECT_EQ(c.member.read.defaultName, s(c.defaultName));
    QStringList types;
    for (const BoardItemType& item : c.member.itemTypes) types.append(item.type);
    EXPECT_EQ(types, c.types);
    // Ties the two together in both directions: a member with channelOnly must have the text, and
    // one without must not. For "cash" the left side is false because placeError is empty.
    EXPECT_EQ(!c.member.placeError.isEmpty(), c.channelOnly);
    // What the member's flows show stands in all seven languages.
    for (const QString& text : {c.member.placeError, c.member.notFoundText, c.member.moveTitle, c.member.successText}) {
      // Not every member has every text, and an empty one has nothing to translate. The cash
      // book's placeError, for instance, is skipped here.
      if (text.isEmpty()) continue;
      EXPECT_TRUE(ui::translationTable().contains(text)) << text.toStdString();
      EXPECT_TRUE(familyRows.contains(text)) << text.toStdString() << " is not a family's own row";
    }
  }
  EXPECT_FALSE(office::bookingPlanMember().levelsAfterMove) << "a booking plan opens its levels at creation only";
  EXPECT_TRUE(fieldservice::materialOrderMember().levelsAfterMove);
  EXPECT_TRUE(club::cashBookMember().read.skipEmptyKey);
  EXPECT_TRUE(club::memberListMember().read.skipEmptyKey);
  EXPECT_TRUE(club::memberListMember().noSuccessSnack);
}

TEST_F(Members, FiltersAndTransformsOfTheItems) {
  Items items;
  // Roster items name the roster and get its id written; personnel items by "akte_id".
  items.put(kX, "com.diz.dienstplan.schicht", "s1", R"({"brett_id":"r1","x":1})");
  // Lies in the same channel with the same type but names roster r2. It must stay behind when r1
  // moves, which proves that the filter goes by brett_id and not just by room and type.
  items.put(kX, "com.diz.dienstplan.schicht", "s2", R"({"brett_id":"r2"})");
  // The config has to exist before the move, since moveBoard is given only the id. Its ziel_id is
  // the only thing that tells the service that the items are to be fetched from kX.
  putState(kSpace, shifts::kRosterConfigType, s("r1"),
           R"({"name":"Plan","ziel_id":"!x:example.org","order":0,"ziel_art":"channel"})");
  shifts::RosterService& rosters = shifts::RosterService::of(*graph);
  rosters.setStateDoor(items.door());
  testing::runTask(rosters.moveBoard(kSpace, s("r1"), true, kY));
  EXPECT_EQ(items.filled(kY, "com.diz.dienstplan.schicht"), QStringList{s("s1")});
  // The whole content is compared, so the foreign key "x" must survive the move and brett_id must
  // still come first.
  EXPECT_EQ(items.at(kY, "com.diz.dienstplan.schicht", "s1").dump(), R"({"brett_id":"r1","x":1})");
  EXPECT_EQ(items.filled(kX, "com.diz.dienstplan.schicht"), QStringList{s("s2")});
  EXPECT_EQ(config(shifts::kRosterConfigType, s("r1"))["ziel_id"], kY.toStdString());

  items.put(kX, "com.diz.personalakte.stamm", "p1", R"({"akte_id":"a1"})");
  putState(kSpace, office::kPersonnelFileConfigType, s("a1"), R"({"name":"HR","ziel_id":"!x:example.org"})");
  office::PersonnelFileService& files = office::PersonnelFileService::of(*graph);
  files.setStateDoor(items.door());
  testing::runTask(files.moveBoard(kSpace, s("a1"), true, kY));
  EXPECT_EQ(items.filled(kY, "com.diz.personalakte.stamm"), QStringList{s("p1")});
}

// Sections and lessons name only their course, not the library, so the filter needs two steps:
// first the courses whose bibliothek_id is "lib", then whatever names one of those courses.
TEST_F(Members, AVideoLibraryMovesItsCoursesSectionsAndLessonsOnly) {
  Items items;
  items.put(kX, "com.diz.videokurs.kurs", "k1", R"({"bibliothek_id":"lib"})");
  items.put(kX, "com.diz.videokurs.kurs", "k2", R"({"bibliothek_id":"lib"})");
  items.put(kX, "com.diz.videokurs.kurs", "fremd", R"({"bibliothek_id":"andere"})");
  for (const char* key : {"a1", "a2", "a3"}) items.put(kX, "com.diz.videokurs.abschnitt", key, R"({"kurs_id":"k1"})");
  // Belongs to the course "fremd", which is in another library. It would be dragged along if
  // sections were taken by channel alone.
  items.put(kX, "com.diz.videokurs.abschnitt", "a9", R"({"kurs_id":"fremd"})");
  for (const char* key : {"l1", "l2", "l3"}) items.put(kX, "com.diz.videokurs.lektion", key, R"({"kurs_id":"k2"})");
  for (const char* key : {"l4", "l5"}) items.put(kX, "com.diz.videokurs.lektion", key, R"({"kurs_id":"k1"})");
  // A kurs_id that is a number and not a string matches no course. The item must stay where it is,
  // and the move must not fail because of it.
  items.put(kX, "com.diz.videokurs.lektion", "l9", R"({"kurs_id":7})");
  education::VideoCourseService& videos = education::VideoCourseService::of(*graph);
  videos.setStateDoor(items.door());
  // This overload takes the board itself, so no config is put into the space beforehand. The id
  // "lib" selects the courses and kX is the source channel.
  const PluginBoard library{s("lib"), s("Schulungen"), kX, 0, Json::object()};
  testing::runTask(videos.moveBoard(kSpace, library, true, kY));
  // Ten items arrive: two courses (k1, k2), three sections (a1 to a3) and five lessons (l1 to l5).
  // The three checks below then name the one item of each type that stays.
  EXPECT_EQ(items.filled(kY, "com.diz.videokurs.kurs").size() + items.filled(kY, "com.diz.videokurs.abschnitt").size() +
                items.filled(kY, "com.diz.videokurs.lektion").size(),
            10);
  EXPECT_EQ(items.filled(kX, "com.diz.videokurs.kurs"), QStringList{s("fremd")});
  EXPECT_EQ(items.filled(kX, "com.diz.videokurs.abschnitt"), QStringList{s("a9")});
  EXPECT_EQ(items.filled(kX, "com.diz.videokurs.lektion"), QStringList{s("l9")});
}

TEST_F(Members, AFolderBoardMovesTheStationsOfOpenAndClosedFolders) {
  Items items;
  items.put(kX, "com.diz.mappe.mappe", "m1", R"({"brett_id":"f","status":"offen"})");
  // Stations are found through their folder, so the closed folder has to count as well. If only
  // open folders were collected, s2 would be left in the old channel.
  items.put(kX, "com.diz.mappe.mappe", "m2", R"({"brett_id":"f","status":"geschlossen"})");
  items.put(kX, "com.diz.mappe.station", "s1", R"({"mappe_id":"m1"})");
  items.put(kX, "com.diz.mappe.station", "s2", R"({"mappe_id":"m2"})");
  // Names a folder that is not on this board, so it must not follow.
  items.put(kX, "com.diz.mappe.station", "s3", R"({"mappe_id":"anderes"})");
  putState(kSpace, fieldservice::kFolderConfigType, s("f"),
           R"({"name":"Kunden","ziel_id":"!x:example.org","art":"kunde"})");
  fieldservice::FolderService& folders = fieldservice::FolderService::of(*graph);
  folders.setStateDoor(items.door());
  testing::runTask(folders.moveBoard(kSpace, s("f"), true, kY));
  EXPECT_EQ(items.filled(kY, "com.diz.mappe.station"), (QStringList{s("s1"), s("s2")}));
  EXPECT_EQ(items.filled(kX, "com.diz.mappe.station"), QStringList{s("s3")});
  EXPECT_EQ(config(fieldservice::kFolderConfigType, s("f"))["art"], "kunde") << "the member's keys stay";
}

// With ziel_art "section" the ziel_id names no room, so the roster's items are in the space room
// itself. The move has to read them from kSpace and not from a room called "sektion".
TEST_F(Members, ARosterOnASectionMovesOutOfTheSpaceRoom) {
  Items items;
  items.put(kSpace, "com.diz.dienstplan.stelle", "st", R"({"brett_id":"r"})");
  putState(kSpace, shifts::kRosterConfigType, s("r"), R"({"name":"Alt","ziel_id":"sektion","ziel_art":"section"})");
  shifts::RosterService& rosters = shifts::RosterService::of(*graph);
  rosters.setStateDoor(items.door());
  testing::runTask(rosters.moveBoard(kSpace, s("r"), true, kY));
  EXPECT_EQ(items.filled(kY, "com.diz.dienstplan.stelle"), QStringList{s("st")});
  const Json written = config(shifts::kRosterConfigType, s("r"));
  // The kind of target must change together with the id. With "section" left in place, the items
  // would be looked for in the space room again, though they are now in kY.
  EXPECT_EQ(written["ziel_art"], "channel");
  EXPECT_EQ(written["ziel_id"], kY.toStdString());
}

TEST_F(Members, ACoursePlanLeavesTheEnrolmentsBehind) {
  Items items;
  items.put(kX, "com.diz.kursplan.kurs", "k", R"({"brett_id":"p"})");
  // The enrolment names the same plan as the course does, so only its type keeps it behind:
  // com.diz.kursplan.belegung is not among the member's item types.
  items.put(kX, "com.diz.kursplan.belegung", "b", R"({"brett_id":"p"})");
  putState(kSpace, education::kCoursePlanConfigType, s("p"), R"({"name":"Kurse","ziel_id":"!x:example.org"})");
  education::CoursePlanService& plans = education::CoursePlanService::of(*graph);
  plans.setStateDoor(items.door());
  testing::runTask(plans.moveBoard(kSpace, s("p"), true, kY));
  EXPECT_EQ(items.filled(kY, "com.diz.kursplan.kurs"), QStringList{s("k")});
  EXPECT_EQ(items.filled(kX, "com.diz.kursplan.belegung"), QStringList{s("b")});
  // The member holds the raw text with {kanal} still in it; the channel's name is not filled in at
  // this point.
  EXPECT_TRUE(plans.member().successText.startsWith(s("Verschoben nach {kanal}. Angemeldete bleiben angemeldet")));
}

TEST_F(Members, NewBoardsCarryTheMembersDefaults) {
  const PluginBoard book =
      testing::runTask(club::CashBookService::of(*graph).createBoard(kSpace, true, s("Kasse"), kX));
  const Json cash = config(club::kCashBookConfigType, book.id);
  // Cash books and member lists are written without an "order" key, unlike the order book and the
  // roster below, which get "order":0 as the first board of their type.
  EXPECT_FALSE(cash.contains("order"));
  // Comparing the dump fixes the key order and the number types too, not just the values.
  EXPECT_EQ(cash["konten"].dump(),
            R"([{"id":"kasse","name":"Barkasse","anfang_cent":0},{"id":"bank","name":"Girokonto","anfang_cent":0}])");
  EXPECT_EQ(cash["kategorien"].size(), 7u);
  EXPECT_EQ(cash["waehrung"], "€");
  EXPECT_FALSE(cash.contains("beleg_kanal"));
  const PluginBoard list =
      testing::runTask(club::MemberListService::of(*graph).createBoard(kSpace, true, s("Mitglieder"), kX));
  const Json members = config(club::kMemberListConfigType, list.id);
  EXPECT_FALSE(members.contains("order"));
  ASSERT_EQ(members["spalten"].size(), 7u);
  // Index 3 is the fourth column, and its reihenfolge is 3 as well, since the columns are numbered
  // from zero.
  EXPECT_EQ(members["spalten"][3].dump(),
            R"({"id":"eintritt","beschriftung":"Eintrittsdatum","art":"datum","reihenfolge":3})");
  const PluginBoard orders =
      testing::runTask(fieldservice::OrderService::of(*graph).createBoard(kSpace, true, s("Montage"), kX));
  EXPECT_EQ(
      config(fieldservice::kOrderConfigType, orders.id).dump(),
      R"({"name":"Montage","ziel_id":"!x:example.org","order":0,"firma":{"name":"","adresse":"","zusatz":"","bedingungen":"","mwst_prozent":19}})");
  const PluginBoard roster =
      testing::runTask(shifts::RosterService::of(*graph).createBoard(kSpace, true, s("Café"), kX));
  EXPECT_EQ(
      config(shifts::kRosterConfigType, roster.id).dump(),
      R"({"name":"Café","ziel_id":"!x:example.org","order":0,"ziel_art":"channel","wochenendbetrieb":true,"standard_ansicht":"woche"})");
}

TEST_F(Members, TheCompanyHeaderAndTheFolderKind) {
  // The VAT text is trimmed, must be a whole number and is limited to 0 to 100. "150" becomes 100,
  // "-3" becomes 0 and " 7 " becomes 7, while "7,5" and the empty text fall back to 19.
  const std::pair<const char*, int> vats[] = {{"7,5", 19}, {"150", 100}, {"-3", 0}, {"", 19}, {" 7 ", 7}};
  for (const auto& [text, expected] : vats)
    EXPECT_EQ(fieldservice::OrderService::vatPercentOf(s(text)), expected) << text;
  fieldservice::OrderService& orders = fieldservice::OrderService::of(*graph);
  const PluginBoard book = testing::runTask(orders.createBoard(kSpace, true, s("Buch"), kX));
  // The name loses its outer spaces, and "7,5" goes through the rule above, so 19 is what gets
  // stored.
  testing::runTask(orders.saveCompany(kSpace, book, s(" Firma "), s("Weg 1"), s(""), s("7,5"), s("Bar")));
  EXPECT_EQ(config(fieldservice::kOrderConfigType, book.id)["firma"].dump(),
            R"({"name":"Firma","adresse":"Weg 1","zusatz":"","bedingungen":"Bar","mwst_prozent":19})");
  fieldservice::FolderService& folders = fieldservice::FolderService::of(*graph);
  const PluginBoard board = testing::runTask(folders.createFolderBoard(kSpace, true, s("Reha"), kX, s("patient")));
  EXPECT_EQ(config(fieldservice::kFolderConfigType, board.id)["art"], "patient");
  testing::runTask(folders.updateBoard(kSpace, board, s("Reha 2"), s("klient")));
  EXPECT_EQ(config(fieldservice::kFolderConfigType, board.id)["name"], "Reha 2");
  // Without the moderation right both refuse.
  backend::DizRoom space = roomOf(kSpace);
  space.isSpace = true;
  // Power level 10 is too low for moderation. The boards and their state remain, so the right is
  // the only thing that can make the two calls below fail.
  space.ownPowerLevel = 10;
  graph->roomMirror().replaceRooms({space});
  try {
    testing::runTask(orders.saveCompany(kSpace, book, s("X"), {}, {}, {}, {}));
    // Reached only if nothing was thrown. FAIL() returns from the test, so a missing refusal
    // cannot pass unnoticed.
    FAIL();
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), s("Dafür fehlt das Moderationsrecht."));
  }
  EXPECT_THROW(testing::runTask(folders.updateBoard(kSpace, board, s("X"), s("projekt"))), StateError);
}

// The time service as the home server answers it: every call kept, refused while `refusal` is set.
struct TimeService {
  // Path and body of each call in the order they arrived, including the refused ones, since a call
  // is recorded before its answer is chosen.
  QList<std::pair<QString, Json>> calls;
  std::optional<QString> refusal;
  // Each call builds a new store, whose client points back to this object. The TimeService must
  // therefore outlive the board service that uses the store.
  std::shared_ptr<timetracking::TimeTrackingStore> store() {
    return std::make_shared<timetracking::TimeTrackingStore>(
        timetracking::TimeServiceClient([this](QString path, QByteArray body) -> QCoro::Task<shared::HttpResponse> {
          calls.append({path, Json::parse(body.toStdString())});
          shared::HttpResponse response;
          // A refusal answers 403 with its text under "fehler", which is the message the caller's
          // error has to carry. Otherwise the answer is 200 with an empty object.
          response.status = refusal ? 403 : 200;
          response.body = QByteArray::fromStdString(refusal ? Json{{"fehler", refusal->toStdString()}}.dump() : "{}");
          co_return response;
        }));
  }
};

TEST_F(Members, TheTimeServiceHearsOfAMoveAndADeleteBeforeTheRoom) {
  TimeService service;
  Items items;
  // The calendar carries no brett_id; its state key is the board's id. The move must pick it by
  // key, which leaves the calendar "anderes" in kX.
  items.put(kX, "com.diz.zeit.kalender", "t", R"({"land":"nw"})");
  items.put(kX, "com.diz.zeit.kalender", "anderes", R"({"land":"by"})");
  putState(kSpace, timetracking::kTimeBoardConfigType, s("t"),
           R"({"name":"Stunden","ziel_id":"!x:example.org","order":0})");
  // Built by hand and not fetched from the account, so that its store talks to the TimeService
  // above.
  timetracking::TimeTrackingBoardService boards(graph->roomStateAccess(), graph->roomsFacade(),
                                                AccountPlugins::of(*graph).sharedPermissions(), service.store());
  boards.setStateDoor(items.door());
  // The snapshot is kept per channel and board. It shows whether the store was touched: it must
  // survive the refused move and be gone after the accepted one, since the board is no longer in
  // kX.
  boards.store().putSnapshot(kX, s("t"), Json::object());

  // A refused post writes nothing: the calendar stays, the config names the old channel.
  service.refusal = s("Keine Verwaltungsrechte im Space");
  try {
    testing::runTask(boards.moveBoard(kSpace, s("t"), true, kY));
    FAIL() << "the refusal reaches the caller";
  } catch (const DizError& error) {
    EXPECT_EQ(error.message(), s("Keine Verwaltungsrechte im Space"));
  }
  EXPECT_TRUE(items.filled(kY, "com.diz.zeit.kalender").isEmpty());
  EXPECT_EQ(config(timetracking::kTimeBoardConfigType, s("t"))["ziel_id"], kX.toStdString());
  EXPECT_TRUE(boards.store().hasSnapshot(kX, s("t")));
  // The refusal is still set, so the delete fails as well, and the config must keep its name
  // instead of becoming a tombstone.
  EXPECT_THROW(testing::runTask(boards.deleteBoard(kSpace, s("t"))), DizError);
  EXPECT_EQ(config(timetracking::kTimeBoardConfigType, s("t"))["name"], "Stunden");

  // Accepted: the service first, then the board's own calendar moves and the config follows.
  service.refusal.reset();
  // Drops the calls that were refused above, so the counts from here on cover only accepted ones.
  service.calls.clear();
  testing::runTask(boards.moveBoard(kSpace, s("t"), true, kY));
  ASSERT_EQ(service.calls.size(), 1);
  EXPECT_EQ(service.calls[0].first, s("umziehen"));
  // The body carries both channels: "kanal" is the target kY and "von_kanal" the source kX. The
  // source must be read from the config before that is rewritten.
  EXPECT_EQ(service.calls[0].second.dump(),
            R"({"space":"!space:example.org","kanal":"!y:example.org","brett":"t","von_kanal":"!x:example.org"})");
  EXPECT_FALSE(boards.store().hasSnapshot(kX, s("t")));
  EXPECT_EQ(items.filled(kY, "com.diz.zeit.kalender"), QStringList{s("t")});
  // The seeded calendar had no brett_id, so this value was written during the move.
  EXPECT_EQ(items.at(kY, "com.diz.zeit.kalender", "t")["brett_id"], "t");
  EXPECT_EQ(items.filled(kX, "com.diz.zeit.kalender"), QStringList{s("anderes")});
  EXPECT_EQ(config(timetracking::kTimeBoardConfigType, s("t"))["ziel_id"], kY.toStdString());

  testing::runTask(boards.deleteBoard(kSpace, s("t")));
  // The calls were not cleared after the move, so the delete is the second one.
  ASSERT_EQ(service.calls.size(), 2);
  EXPECT_EQ(service.calls[1].first, s("brett/loeschen"));
  // The delete names kY, which shows that the channel is taken from the config as the move left
  // it.
  EXPECT_EQ(service.calls[1].second.dump(), R"({"space":"!space:example.org","kanal":"!y:example.org","brett":"t"})");
  EXPECT_EQ(config(timetracking::kTimeBoardConfigType, s("t")).dump(), R"({"deleted":true})");
  // Deleted meanwhile by someone else: the tombstone again, no call.
  testing::runTask(boards.deleteBoard(kSpace, s("t")));
  EXPECT_EQ(service.calls.size(), 2);
}

// The video service as the home server answers the tidy-up: every body kept, refused while
// `refusal` is set, else naming `removed`.
struct VideoService {
  QList<Json> calls;
  bool refusal = false;
  int removed = 0;
  education::VideoCourseSyncClient client() {
    // The client points back to this object, which has to live as long as the service that was
    // given the client.
    return education::VideoCourseSyncClient([this](QByteArray body) -> QCoro::Task<shared::HttpResponse> {
      calls.append(Json::parse(body.toStdString()));
      shared::HttpResponse response;
      response.status = refusal ? 403 : 200;
      response.body = QByteArray::fromStdString(refusal ? R"({"fehler":"Keine Verwaltungsrechte im Space"})"
                                                        : Json{{"entfernt", removed}}.dump());
      co_return response;
    });
  }
};

// The tidy-up asks the video service only as a manager and only when every library's channel
// could be read; the service keeps the videos of the lessons seen. A refusal stays silent.
TEST_F(Members, TheVideoTidyUpKeepsTheVideosOfTheLessonsSeenAndAsksOnlyWhenEveryChannelWasRead) {
  const QString kZ = s("!z:example.org");
  // Sets the mirror for one case: the user's level in the space and the membership of kZ vary,
  // while the space and kX are always joined. The lessons are put only once, as replacing the
  // rooms does not touch the state.
  const auto rooms = [&](qint64 ownLevel, backend::DizMembership zMembership) {
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.membership = backend::DizMembership::join;
    space.ownPowerLevel = ownLevel;
    backend::DizRoom x = roomOf(kX);
    x.membership = backend::DizMembership::join;
    backend::DizRoom z = roomOf(kZ);
    z.membership = zMembership;
    graph->roomMirror().replaceRooms({space, x, z});
  };
  putState(kX, education::kVideoLessonType, s("l1"), R"({"kurs_id":"k1","video_id":"v1"})");
  putState(kX, education::kVideoLessonType, s("l2"), R"({"kurs_id":"k1","video_id":"v2"})");
  // Shares the video v1 with l1 but belongs to another course. The expected list names v1 once, so
  // the kept videos are a set.
  putState(kX, education::kVideoLessonType, s("l3"), R"({"kurs_id":"k2","video_id":"v1"})");
  // A lesson without a video: it is loaded, but must not add an empty id to the kept list.
  putState(kX, education::kVideoLessonType, s("l4"), R"({"kurs_id":"k2","video_id":""})");
  // Empty content is a deleted lesson, so loadLessons leaves this key out while it still returns
  // l4.
  putState(kX, education::kVideoLessonType, s("leer"), R"({})");
  putState(kZ, education::kVideoLessonType, s("l9"), R"({"kurs_id":"k9","video_id":"v9"})");
  const PluginBoard inX{s("a"), s("Schulungen"), kX, 0, Json::object()};
  const PluginBoard inZ{s("b"), s("Einarbeitung"), kZ, 1, Json::object()};
  education::VideoCourseService& videos = education::VideoCourseService::of(*graph);
  EXPECT_EQ(videos.loadLessons(kSpace, inX).keys(), (QStringList{s("l1"), s("l2"), s("l3"), s("l4")}));

  VideoService service;
  videos.setSyncClient(service.client());
  const struct {
    const char* name;
    qint64 ownLevel;
    backend::DizMembership z;
    bool refusal;
    // The number the service reported as removed. It is empty both when nothing was asked and when
    // the service refused, so the body below is needed to tell the two apart.
    std::optional<int> removed;
    const char* body;
  } cases[] = {
      {"manager, every channel joined", 50, backend::DizMembership::join, false, 3,
       R"({"space":"!space:example.org","behalten":["v1","v2","v9"]})"},
      {"a library's channel not joined", 100, backend::DizMembership::invite, false, std::nullopt, nullptr},
      {"no manager", 49, backend::DizMembership::join, false, std::nullopt, nullptr},
      {"refused", 100, backend::DizMembership::join, true, std::nullopt,
       R"({"space":"!space:example.org","behalten":["v1","v2","v9"]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Levels 50 and 49 mark the border: at 50 the user counts as a manager and the service is
    // asked, at 49 it is not.
    rooms(c.ownLevel, c.z);
    service.calls.clear();
    service.refusal = c.refusal;
    service.removed = 3;
    // In the refused case the result is empty although a call went out, and no exception may reach
    // the test.
    EXPECT_EQ(testing::runTask(videos.tidyUp(kSpace, {inX, inZ})), c.removed);
    // A null body means that no call may go out at all. With a channel that could not be read, v9
    // would be missing from the kept list, and the service would take it for unused.
    if (c.body) {
      ASSERT_EQ(service.calls.size(), 1);
      EXPECT_EQ(service.calls[0].dump(), c.body);
    } else {
      EXPECT_TRUE(service.calls.isEmpty());
    }
  }
}

// No state door is set here, so the calendar goes into the account's own state: in the channel kX,
// under the new board's id.
TEST_F(Members, ANewTimeBoardGetsItsCalendar) {
  TimeService service;
  timetracking::TimeTrackingBoardService boards(graph->roomStateAccess(), graph->roomsFacade(),
                                                AccountPlugins::of(*graph).sharedPermissions(), service.store());
  const PluginBoard board = testing::runTask(boards.createBoard(kSpace, true, s("Team"), kX));
  const Json calendar =
      graph->roomStateAccess().readState(kX, timetracking::kTimeCalendarType, board.id).value_or(Json());
  EXPECT_EQ(calendar["woche"].dump(), "[480,480,480,480,480,0,0]");
  // The sum of the week above: five days of 480 minutes make 2400, and the last two days add
  // nothing.
  EXPECT_EQ(calendar["arbeitszeit"]["wochen_minuten"], 2400);
  EXPECT_EQ(calendar["sondertage"][1]["grund"], "Silvester");
  EXPECT_FALSE(calendar.contains("uebertrag_hoechstens_hundertstel"));
  // Creating a board makes no call to the time service, unlike moving or deleting one.
  EXPECT_TRUE(service.calls.isEmpty());
}

}  // namespace
}  // namespace diz::plugins::board_members
