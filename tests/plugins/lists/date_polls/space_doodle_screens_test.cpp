// The room plugin's date poll pages on an installed account whose state cache the tests fill:
// the list's cards and local additions, the editor's working options, the vote grid (own row
// first, totals, best options, the vote cycle written per voter), and both pages redrawn by the
// room's state changes while they are shown.

#include "plugins/lists/date_polls/space_doodle_screens.h"

#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins::lists::space_doodle_screens_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using diz::testing::LanguageScope;

// Exercises the list, editor and detail controllers directly against a SpaceDoodles service whose
// stored state the fixture writes. The fixture gives that service a fixed own user and a fixed
// clock and installs it as the test service, so each test builds its controllers after SetUp. The
// helpers doodle and voter only change stored state; announce emits the room mirror's signal,
// which makes a page already shown read that state again. Controller tasks run to their end
// through runTask before the tests compare rows, or the stored state itself, with what is
// expected.
QString s(const char* text) { return QString::fromUtf8(text); }

const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'999, Qt::UTC);
const char* kDoodle = "com.diz.doodle";
const char* kAnswer = "com.diz.doodle.answer";
const char* kVotes = "com.diz.doodle.votes";

class SpaceDoodlePages : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    graph->roomMirror().replaceRooms({roomOf(kRoom)});
    // Every test starts with no entries of the three poll types; what a page shows comes from the
    // entries the test adds.
    for (const char* type : {kDoodle, kAnswer, kVotes}) noState(kRoom, s(type));
    // Only @admin:x is given a level here. The own user has no entry, so the right to manage a
    // poll in these tests comes from having created it.
    putState(kRoom, s("m.room.power_levels"), QString(), R"({"users":{"@admin:x":50}})", s("@admin:x"));
    // The service reads through the same graph that putState fills. Its two callbacks replace the
    // signed-in user and the current time.
    doodles = std::make_unique<SpaceDoodles>(
        graph->roomStateAccess(), graph->roomsFacade(), plugins::AccountPlugins::of(*graph).sharedPermissions(),
        SpaceDoodles::Parts{[] { return std::optional<QString>(kOwn); }, [] { return kNow; }});
    // The test service is handed over as a raw pointer and the fixture keeps ownership, so it has
    // to be withdrawn before doodles is destroyed.
    setSpaceDoodlesServiceForTests(doodles.get());
  }
  void TearDown() override {
    // The order matters: first the pointer is withdrawn, then the service goes, and only then the
    // base fixture, which supplied the graph parts the service was built from.
    setSpaceDoodlesServiceForTests(nullptr);
    doodles.reset();
    ChatListAccountTest::TearDown();
  }
  // The arguments are spliced into the JSON as they are: options must be a JSON array, created a
  // number, and title and creator free of characters that need escaping. The creator is also the
  // sender, so the entry counts as the creator's own version. The all_day list is present but
  // empty, which makes every option a timed one, even at midnight.
  void doodle(const char* key, const char* creator, const char* options, bool closed = false,
              const char* created = "1717000000000", const char* title = "Grillen") {
    const std::string content = std::string(R"({"title":")") + title + R"(","options":)" + options +
                                R"(,"creator_id":")" + creator + R"(","closed":)" + (closed ? "true" : "false") +
                                R"(,"created_at":)" + created + R"(,"all_day":[]})";
    putState(kRoom, s(kDoodle), s(key), content.c_str(), s(creator));
  }
  // Writes one entry per poll and voter under a joined key such as "d1|@anna:x", sent by the
  // voter. The own vote made through the controller is stored differently, under the user id alone
  // with an entry for each poll.
  void voter(const char* key, const char* user, const char* answers) {
    const std::string content =
        std::string(R"({"doodle_id":")") + key + R"(","answers":)" + answers + R"(,"voter":")" + user + R"("})";
    putState(kRoom, s(kAnswer), s(key) + s("|") + s(user), content.c_str(), s(user));
  }
  // The sync loop names the changed types of the room.
  void announce(const char* type) { emit graph->roomMirror().roomChanged({kRoom, {s(type)}}); }

  const QString kRoom = s("!raum:example.org");
  const LanguageScope german{ui::AppLanguage::german};
  std::unique_ptr<SpaceDoodles> doodles;
};

// The creation times run against the key order: d2 is newest, then d1, then d3, so rows sorted by
// key would fail.
TEST_F(SpaceDoodlePages, CardsShowDatesBadgesAndWhoManages) {
  doodle("d1", "@anna:x", R"(["2024-07-01T19:00:00"])", false, "1717000000000", "Grillen");
  doodle("d2", "@ich:example.org", "[]", true, "1718000000000", "Kino");
  doodle("d3", "@anna:x", R"(["2024-07-01T19:00:00","2024-07-05T00:00:00"])", false, "1716000000000", "Wandern");
  SpaceDoodleListController list;
  list.setRoomId(kRoom);
  const KeyedRowModel& rows = *list.doodles();
  ASSERT_EQ(rows.rows().size(), 3);
  struct Card {
    const char* title;
    const char* line;
    bool closed;
    bool canManage;
  };
  // The line holds the option count and the first and last date: no option gives dashes, one gives
  // a single date, two give a range. Only Kino was created by the own user, hence its canManage.
  const Card cards[] = {
      {"Kino", "0 Optionen · – – –", true, true},
      {"Grillen", "1 Optionen · 01.07.2024", false, false},
      {"Wandern", "2 Optionen · 01.07.2024 – 05.07.2024", false, false},
  };
  for (int i = 0; i < 3; ++i) {
    const QVariantMap& row = rows.rows().at(i);
    EXPECT_EQ(row.value(s("title")).toString(), s(cards[i].title)) << "newest created first";
    EXPECT_EQ(row.value(s("line")).toString(), s(cards[i].line)) << cards[i].title;
    EXPECT_EQ(row.value(s("closed")).toBool(), cards[i].closed) << cards[i].title;
    EXPECT_EQ(row.value(s("canManage")).toBool(), cards[i].canManage) << cards[i].title;
  }
}

TEST_F(SpaceDoodlePages, TheEditorKeepsOneOfEachDateAndReturnsThePoll) {
  SpaceDoodleEditorController editor;
  editor.start(std::nullopt);
  EXPECT_EQ(editor.heading(), s("Neue Terminumfrage"));
  EXPECT_EQ(editor.actionLabel(), s("Erstellen"));
  EXPECT_FALSE(editor.canSave());
  editor.setTitle(s("  "));
  EXPECT_TRUE(editor.addOption(QDate(2024, 7, 3), false, 10, 0));
  EXPECT_FALSE(editor.canSave()) << "a title of blanks";
  editor.setTitle(s(" Team "));
  EXPECT_TRUE(editor.canSave());
  EXPECT_FALSE(editor.addOption(QDate(2024, 7, 3), false, 10, 0)) << "the same date and time again";
  // Added second but dated earlier, so it is listed first: the rows follow the dates and not the
  // order of adding.
  EXPECT_TRUE(editor.addOption(QDate(2024, 7, 1), true));
  EXPECT_EQ(editor.optionRows(),
            (QVariantList{QVariantMap{{s("date"), s("Mo., 01.07.2024")}, {s("time"), s("Ganztägig")}},
                          QVariantMap{{s("date"), s("Mi., 03.07.2024")}, {s("time"), s("10:00")}}}));
  // Removed and added again as a timed option at 00:00: it shows its time.
  editor.removeOption(0);
  // The all-day option on 1 July and the timed one at 00:00 have the same date and time. The
  // removal must therefore drop the all-day mark too, or this row would still read "Ganztägig".
  EXPECT_TRUE(editor.addOption(QDate(2024, 7, 1), false, 0, 0));
  EXPECT_EQ(editor.optionRows().at(0).toMap().value(s("time")).toString(), s("00:00"));
  const SpaceDoodle result = editor.result();
  EXPECT_EQ(result.title, s("Team"));
  EXPECT_EQ(result.options.size(), 2);
  EXPECT_TRUE(result.allDayOptions.isEmpty());
  // The all-day list counts as present although it is empty. Without it, the option at midnight
  // would be read as all-day.
  EXPECT_TRUE(result.hasAllDayList);

  doodle("d1", "@ich:example.org", R"(["2024-07-01T00:00:00","2024-07-02T18:30:00"])");
  const SpaceDoodle stored = doodles->readSpaceDoodle(kRoom, s("d1"), SpaceDoodle{});
  // Starting again with a stored poll replaces everything left from the first round: title,
  // options, heading and button label.
  editor.start(stored);
  EXPECT_EQ(editor.heading(), s("Terminumfrage bearbeiten"));
  EXPECT_EQ(editor.actionLabel(), s("Speichern"));
  EXPECT_EQ(editor.title(), s("Grillen"));
  EXPECT_EQ(editor.options(), stored.options);
}

TEST_F(SpaceDoodlePages, CreateEditCloseAndDeleteFromTheList) {
  SpaceDoodleListController list;
  list.setRoomId(kRoom);
  list.openEditor();
  list.editor()->setTitle(s("Treffen"));
  list.editor()->addOption(QDate(2024, 7, 2), false, 19, 0);
  ASSERT_TRUE(testing::runTask(list.runSaveEditor()));
  ASSERT_EQ(list.doodles()->rows().size(), 1) << "shown at once";
  // The id is made during saving, so the test takes it from the row and uses it for the later
  // steps.
  const QString id = list.doodles()->rows().at(0).value(s("key")).toString();
  EXPECT_EQ(list.localAdditions().size(), 1);
  EXPECT_TRUE(list.doodles()->rows().at(0).value(s("canManage")).toBool());

  // With an id the editor opens on the existing poll, and saving changes that poll.
  list.openEditor(id);
  EXPECT_EQ(list.editorDoodleId(), id);
  list.editor()->setTitle(s("Treffen am See"));
  ASSERT_TRUE(testing::runTask(list.runSaveEditor()));
  EXPECT_EQ(list.doodles()->rows().at(0).value(s("title")).toString(), s("Treffen am See"));

  ASSERT_TRUE(testing::runTask(list.runClose(id)));
  EXPECT_TRUE(list.doodles()->rows().at(0).value(s("closed")).toBool());
  // The row could be changed by the controller alone; reading through the service shows that the
  // closed flag was stored as well.
  EXPECT_TRUE(doodles->readSpaceDoodle(kRoom, id, SpaceDoodle{}).closed);

  ASSERT_TRUE(testing::runTask(list.runDelete(id)));
  // The poll was also held as a local addition, which must not bring the row back after the
  // deletion.
  EXPECT_TRUE(list.doodles()->rows().isEmpty());
}

TEST_F(SpaceDoodlePages, TheListFollowsOthersWhileShown) {
  SpaceDoodleListController list;
  list.setRoomId(kRoom);
  // The subscription has to exist before the signal is emitted, since a signal without a receiver
  // is lost.
  ASSERT_TRUE(list.watch() && list.watch()->subscribed());
  EXPECT_TRUE(list.doodles()->rows().isEmpty());
  doodle("d1", "@anna:x", R"(["2024-07-01T19:00:00"])");
  announce(kDoodle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.doodles()->rows().size() == 1; }, 10000));
  // Three signals follow: a foreign room, an unrelated type, and an answer in this room. Only the
  // last may count, so the counter ends at before + 1.
  const int before = list.redraws();
  emit graph->roomMirror().roomChanged({s("!anderer:example.org"), {s(kDoodle)}});
  emit graph->roomMirror().roomChanged({kRoom, {s("m.room.topic")}});
  announce(kAnswer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.redraws() > before; }, 10000));
  EXPECT_EQ(list.redraws(), before + 1) << "other rooms and other types redraw nothing";
}

TEST_F(SpaceDoodlePages, TheGridPutsTheOwnRowFirstAndTotalsTheYes) {
  doodle("d1", "@anna:x", R"(["2024-07-01T19:00:00","2024-07-02T00:00:00","2024-07-03T10:00:00"])");
  SpaceDoodleDetailController detail;
  detail.setRoomId(kRoom);
  detail.setDoodleId(s("d1"));
  EXPECT_EQ(detail.title(), s("Grillen"));
  EXPECT_EQ(detail.participantsLine(), s("0 Teilnehmer"));
  ASSERT_EQ(detail.voters()->rows().size(), 1) << "only the own row without votes";
  EXPECT_EQ(detail.voters()->rows().at(0).value(s("name")).toString(), s("ich (Du)"));
  // The own row has one cell per option, and -1 stands for no answer.
  EXPECT_EQ(detail.voters()->rows().at(0).value(s("cells")).toList(), (QVariantList{-1, -1, -1}));
  for (const QVariantMap& column : detail.columns()->rows()) {
    EXPECT_EQ(column.value(s("total")).toInt(), 0);
    EXPECT_FALSE(column.value(s("best")).toBool()) << "no yes: no highlight";
  }
  EXPECT_EQ(detail.columns()->rows().at(0).value(s("head")).toString(), s("Mo.\n01.07."));
  EXPECT_EQ(detail.columns()->rows().at(1).value(s("time")).toString(), s("00:00"))
      << "an empty all-day list makes midnight a time";
  EXPECT_FALSE(detail.canClose()) << "not the creator";

  // Anna's list is shorter than the three options; she simply has no value for the last one.
  voter("d1", "@anna:x", "[2,0]");
  voter("d1", "@bernd:x", "[2,-1,2]");
  announce(kAnswer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return detail.voters()->rows().size() == 3; }, 10000));
  EXPECT_EQ(detail.participantsLine(), s("2 Teilnehmer"));
  EXPECT_EQ(detail.voters()->rows().at(0).value(s("key")).toString(), kOwn);
  EXPECT_EQ(detail.voters()->rows().at(1).value(s("name")).toString(), s("anna"));
  EXPECT_EQ(detail.voters()->rows().at(2).value(s("cells")).toList(), (QVariantList{2, -1, 2}));
  const QList<QVariantMap> columns = detail.columns()->rows();
  // The total counts yes answers and does not add up their values: the first column has a 2 from
  // Anna and from Bernd, so 2 and not 4. The third has one yes from Bernd, which is below that and
  // so not best.
  EXPECT_EQ(columns.at(0).value(s("total")).toInt(), 2);
  EXPECT_TRUE(columns.at(0).value(s("best")).toBool());
  EXPECT_FALSE(columns.at(2).value(s("best")).toBool());

  // The own taps cycle: no answer → yes → maybe → no → no answer, each written per voter.
  const int cycle[] = {2, 1, 0, -1};
  // Option 1 starts at -1 in the own row, so four votes lead through every value and back to the
  // start.
  for (const int expected : cycle) {
    ASSERT_TRUE(testing::runTask(detail.runVote(1)));
    EXPECT_EQ(detail.voters()->rows().at(0).value(s("cells")).toList().at(1).toInt(), expected);
  }
  const std::optional<Json> own = graph->roomStateAccess().readState(kRoom, s(kAnswer), kOwn);
  ASSERT_TRUE(own) << "the own entry under the own user id";
  // Taking the vote back does not remove the entry; it stays with -1 for each of the three
  // options.
  EXPECT_EQ((*own)["entries"]["d1"]["answers"].dump(), "[-1,-1,-1]");
}

TEST_F(SpaceDoodlePages, TheCreatorClosesAndDeletesFromTheGrid) {
  doodle("d1", "@ich:example.org", R"(["2024-07-01T19:00:00"])");
  SpaceDoodleDetailController detail;
  detail.setRoomId(kRoom);
  detail.setDoodleId(s("d1"));
  EXPECT_TRUE(detail.canClose());
  ASSERT_TRUE(testing::runTask(detail.runClose()));
  EXPECT_TRUE(detail.closed());
  EXPECT_FALSE(detail.canClose()) << "no menu once closed";
  EXPECT_FALSE(testing::runTask(detail.runVote(0))) << "a closed poll takes no vote";
  int finished = 0;
  // Connected before the deletion runs, so that the signal is not missed.
  QObject::connect(&detail, &SpaceDoodleDetailController::finished, [&] { ++finished; });
  ASSERT_TRUE(testing::runTask(detail.runDelete()));
  EXPECT_EQ(finished, 1);
  // A deleted poll stays as a state entry with empty content, which is why readState still returns
  // a value here.
  EXPECT_EQ(graph->roomStateAccess().readState(kRoom, s(kDoodle), s("d1"))->dump(), "{}");
}

}  // namespace
}  // namespace diz::plugins::lists::space_doodle_screens_test
