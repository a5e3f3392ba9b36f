// The account's member list service on an installed account whose state the tests fill: the
// lists of the plugin room, a new list's columns, the entries of a channel with this device's
// writes, the import's one write after another, the rights and the ids.

#include "plugins/club/members/member_list_service.h"

#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "run_task.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace diz::club::member_service_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Calls the service directly and checks both what it returns and the JSON it leaves in the room
// state. List configs live in the space, while entries live in the channel a list points to and
// carry that list's id. Asynchronous calls go through runTask, which waits for the result, so a
// read right after a write already has to show it.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kKanal = s("!mitglieder:example.org");
const QString kAnders = s("!anders:example.org");

// Unlike a stored list, the lists of some tests are built by hand, since the entry calls take the
// record itself. Only the channel gets power levels here; the space gets them where a test needs
// them.
class MemberListServiceTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    graph->roomMirror().replaceRooms({space, roomOf(kKanal), roomOf(kAnders)});
    noState(kSpace, kMemberListConfigType);
    noState(kKanal, kMemberEntryType);
    levels(kKanal, 50, 50);
    service = &MemberListService::of(*graph);
  }
  // The entry type has its own level under "events", which in Matrix goes before "state_default",
  // so writing members can need more or less than other state. The mirrored record is set to the
  // same own level, and isSpace again because the record is new.
  void levels(const QString& roomId, int own, int entries) {
    const std::string content = Json{{"users", {{kOwn.toStdString(), own}}},
                                     {"state_default", 50},
                                     {"events", {{kMemberEntryType.toStdString(), entries}}}}
                                    .dump();
    putState(roomId, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom room = roomOf(roomId);
    room.ownPowerLevel = own;
    room.powerLevelKnown = true;
    if (roomId == kSpace) room.isSpace = true;
    graph->roomMirror().upsertRooms({room});
  }
  std::optional<Json> stored(const QString& roomId, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(roomId, type, key);
  }

  MemberListService* service = nullptr;
};

TEST_F(MemberListServiceTest, ANewListHasTheSevenColumnsAndIsFoundByRoomAndChannel) {
  const MemberList made = testing::runTask(service->createBoard(kSpace, s("Mitglieder 2026"), kKanal));
  // The id is a run of digits and lower-case letters, an underscore and four hex digits. Its value
  // differs from call to call, so the test checks the form only.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-z]+_[0-9a-f]{4}$")).match(made.id).hasMatch()) << made.id.toStdString();
  const std::optional<Json> config = stored(kSpace, kMemberListConfigType, made.id);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->dump(), R"({"name":"Mitglieder 2026","ziel_id":"!mitglieder:example.org","spalten":[)"
                            R"({"id":"nachname","beschriftung":"Nachname","art":"text","reihenfolge":0},)"
                            R"({"id":"vorname","beschriftung":"Vorname","art":"text","reihenfolge":1},)"
                            R"({"id":"nummer","beschriftung":"Mitgliedsnummer","art":"text","reihenfolge":2},)"
                            R"({"id":"eintritt","beschriftung":"Eintrittsdatum","art":"datum","reihenfolge":3},)"
                            R"({"id":"email","beschriftung":"E-Mail","art":"text","reihenfolge":4},)"
                            R"({"id":"telefon","beschriftung":"Telefon","art":"text","reihenfolge":5},)"
                            R"({"id":"anschrift","beschriftung":"Anschrift","art":"text","reihenfolge":6}]})");
  // Made second but named "Alt", so it comes first by name; it points at another channel, so the
  // lookup by channel has to leave it out.
  const MemberList other = testing::runTask(service->createBoard(kSpace, s("Alt"), kAnders));
  EXPECT_EQ(service->findBoard(kSpace, made.id), made);
  EXPECT_FALSE(service->findBoard(kSpace, s("fehlt")));
  ASSERT_EQ(service->loadBoards(kSpace).size(), 2);
  EXPECT_EQ(service->loadBoards(kSpace).first().id, other.id) << "by name";
  EXPECT_EQ(service->boardsInChannel(kSpace, kKanal), QList<MemberList>{made});

  testing::runTask(service->save(kSpace, made.copyWith(s("Umbenannt"))));
  EXPECT_EQ(service->findBoard(kSpace, made.id)->name, s("Umbenannt"));
  testing::runTask(service->deleteBoard(kSpace, made));
  // The key stays in the space with only a marker as content, and findBoard treats it as a list
  // that does not exist.
  EXPECT_EQ(stored(kSpace, kMemberListConfigType, made.id), Json::parse(R"({"deleted": true})"));
  EXPECT_FALSE(service->findBoard(kSpace, made.id));
  EXPECT_NE(service->newId(), service->newId());
}

TEST_F(MemberListServiceTest, EntriesAreWrittenToTheChannelAndReadWithThisDevicesWrites) {
  putState(kKanal, kMemberEntryType, s("alt"),
           R"({"liste_id": "l1", "werte": {"nachname": "Zorn", "weg": "x"}, "user_id": "@z:x"})");
  putState(kKanal, kMemberEntryType, s("fremd"), R"({"liste_id": "l2", "werte": {"nachname": "Fremd"}})");
  // Has the id l1 like the first stored entry. The second one sits in the same channel under l2
  // and has to stay out of each result.
  const MemberList list{s("l1"), s("Mitglieder"), kKanal, defaultMemberColumns()};
  const MemberValues anna =
      testing::runTask(service->createEntry(list, {{s("nachname"), s("Adler")}, {s("vorname"), s("Anna")}}));
  // No user id was given, so the key is left out of the content instead of being written as null
  // or empty.
  EXPECT_EQ(stored(kKanal, kMemberEntryType, anna.id)->dump(),
            R"({"liste_id":"l1","werte":{"nachname":"Adler","vorname":"Anna"}})");
  QList<MemberValues> entries = service->loadEntries(list);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries.at(0).id, anna.id);
  EXPECT_EQ(MemberListService::displayName(entries.at(0), list), s("Adler Anna"));

  // Saving keeps the id, the list and the user id; values of other ids go.
  MemberValues zorn = entries.at(1);
  zorn.values = {{s("nachname"), s("Zorn")}, {s("vorname"), s("Zoe")}};
  testing::runTask(service->saveEntry(list, zorn));
  EXPECT_EQ(stored(kKanal, kMemberEntryType, s("alt"))->dump(),
            R"({"liste_id":"l1","werte":{"nachname":"Zorn","vorname":"Zoe"},"user_id":"@z:x"})");

  testing::runTask(service->deleteEntry(list, anna));
  EXPECT_EQ(stored(kKanal, kMemberEntryType, anna.id), Json::parse(R"({"deleted": true})"));
  EXPECT_EQ(service->loadEntries(list).size(), 1);
  EXPECT_TRUE(service->loadEntries(MemberList{s("l1"), {}, {}, {}}).isEmpty()) << "no channel";
}

// A row becomes an entry only if a mapped cell holds more than blanks. The third row has just an
// "x" in the last column: it makes no member while that column is unmapped, and one as soon as it
// is mapped.
TEST_F(MemberListServiceTest, AnImportMakesOneEntryPerRowWithValues) {
  const MemberList list{s("l1"), s("Mitglieder"), kKanal, defaultMemberColumns()};
  const CsvRows rows = {{s("Nachname"), s("Vorname"), s("Eintritt")},
                        {s("Müller"), s("Anna"), s("05.03.07")},
                        {s(" "), s(""), s("x")},
                        {s("Schmidt"), s("Bernd"), s("")}};
  const QMap<int, QString> mapping = {{0, s("nachname")}, {1, s("vorname")}, {2, s("eintritt")}};
  QList<std::pair<int, int>> progress;
  const int made = testing::runTask(
      service->importRows(list, rows, {{0, s("nachname")}, {1, s("vorname")}}, true, [&](int done, int total) {
        progress.append({done, total});
      }));
  EXPECT_EQ(made, 2) << "the row with only an unmapped value makes none";
  // The total is the three rows below the heading, and the skipped row still counts as done, so
  // the progress reaches its end.
  EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  const QList<MemberValues> entries = service->loadEntries(list);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries.at(0).values, (QMap<QString, QString>{{s("nachname"), s("Müller")}, {s("vorname"), s("Anna")}}));
  EXPECT_FALSE(entries.at(0).userId);
  // Without the heading flag the first row becomes a member too, mapped by the same columns.
  EXPECT_EQ(testing::runTask(service->importRows(list, rows, mapping, false)), 4);
  // Two from the first run and four from this one, the heading row included. Nothing is matched
  // with existing members, so Müller and Schmidt are now there twice.
  EXPECT_EQ(service->loadEntries(list).size(), 6);
  EXPECT_EQ(testing::runTask(service->importRows(list, {}, mapping, true)), 0);
  // One line break each for the heading and the six members.
  EXPECT_EQ(service->buildCsv(list).count(QLatin1Char('\n')), 7);
}

// Managing lists needs 50 in the space: 50 passes and 49 does not. Writing entries compares the
// channel level with the entry type's own level, so 0 against 0 passes although "state_default" is
// 50, and 10 against 20 fails.
TEST_F(MemberListServiceTest, RightsFollowTheLevelsOfThePluginRoomAndTheChannel) {
  const MemberList list{s("l1"), s("Mitglieder"), kKanal, {}};
  const struct {
    int spaceLevel;
    int channelLevel;
    int entriesLevel;
    bool manage;
    bool write;
  } cases[] = {{100, 50, 50, true, true}, {50, 0, 50, true, false}, {0, 0, 0, false, true}, {49, 10, 20, false, false}};
  for (const auto& c : cases) {
    levels(kSpace, c.spaceLevel, 50);
    levels(kKanal, c.channelLevel, c.entriesLevel);
    EXPECT_EQ(service->canManage(kSpace), c.manage) << c.spaceLevel;
    EXPECT_EQ(service->canWriteEntries(list), c.write) << c.channelLevel << "/" << c.entriesLevel;
  }
  // Without a channel there is no room whose levels could allow the write.
  EXPECT_FALSE(service->canWriteEntries(MemberList{s("l1"), {}, {}, {}}));
}

}  // namespace
}  // namespace diz::club::member_service_test
