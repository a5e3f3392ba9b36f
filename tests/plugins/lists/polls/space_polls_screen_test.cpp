// The space polls list over an account whose state the test fills and whose writes it can make
// fail: a failed vote shows the fixed vote text on the error snack bar and reloads nothing; a
// failed close, delete or create shows the error's user text and leaves the list as it was; a
// delete that succeeds drops the card, a create puts the new poll first.

#include "language_scope.h"
#include "run_task.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_road.h"
#include "plugins/lists/polls/space_polls_screens.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::plugins::lists::space_polls_screen_test {
namespace {

using namespace diz::backend;

// The polls, the section and the power levels below are all stored under this id, and the screen
// is pointed at it.
const QString kSpace = QStringLiteral("!space:hs");
const QString kOwn = QStringLiteral("@me:hs");

QString q(const char* text) { return QString::fromUtf8(text); }

// The co_return makes this a coroutine that finishes successfully without sending anything, so a
// write that passes the permission check counts as done.
QCoro::Task<void> writeLocally(QString, QString, QString, Json, std::optional<QString>) { co_return; }

// The tests run the controller's tasks directly, without QML, and read the result from its rows,
// its reload counter and the snack bar. Every write passes the check installed in SetUp, where the
// failing flag decides between success and an exception. The state cache is filled by hand, so the
// list has its data as soon as the space is set.
class SpacePollsList : public ::testing::Test {
 protected:
  void SetUp() override {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // The inner lambda captures the fixture and reads the flag at each write, not when the road is
    // made, so a test can switch it after SetUp. The graph holding these lambdas must therefore
    // not outlive the fixture.
    options.makeRoad = [this](RoomStateApi&, RoomStateFill&) {
      VaultRoad road;
      road.writeEncryptedState = &writeLocally;
      road.checkWriteAllowed = [this](const QString&, const QString&, const std::optional<QString>&) {
        // The text must stay the same as in expectedErrorText, which builds the expected message
        // from an equal exception.
        if (failing) throw std::runtime_error("Keine Verbindung zum Server");
      };
      return road;
    };
    graph = AccountGraph::create(std::move(options));
    // The own id is also the creator of both polls and the user with level 100 in the power
    // levels.
    graph->mirrorService().setSession(kOwn, std::nullopt, std::nullopt);
    DizRoom space;
    space.roomId = kSpace;
    space.isSpace = true;
    space.membership = DizMembership::join;
    space.ownPowerLevel = 100;
    space.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({space});
    // Both polls share this event time. They differ in created_at, where p1 is one day newer, and
    // that matches the expected order p1, p2.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
    QList<FetchedStateEvent> polls;
    for (const char* id : {"p1", "p2"}) {
      polls.append(
          {QStringLiteral("com.diz.poll"), q(id), kOwn,
           Json{{"question", std::string("Frage ") + id},
                {"options", Json::array({"A", "B"})},
                {"creator", kOwn.toStdString()},
                {"target_type", "section"},
                {"target_id", "sec"},
                {"multi_select", false},
                {"closed", false},
                {"created_at", std::string(id) == "p1" ? "2024-01-02T10:00:00.000Z" : "2024-01-01T10:00:00.000Z"}},
           at});
    }
    StateCache& cache = graph->stateCache();
    // Types without entries are put as empty lists too, so the cache has an entry for every poll
    // type and not only for the filled one.
    cache.putType(kSpace, QStringLiteral("com.diz.poll"), polls);
    cache.putType(kSpace, QStringLiteral("com.diz.poll.vote"), {});
    cache.putType(kSpace, QStringLiteral("com.diz.poll.votes"), {});
    // The key "sec" is the target_id of both polls, and its name is what turns the target into
    // "Ordner: Vorstand".
    cache.putType(kSpace, QStringLiteral("com.diz.section"),
                  {{QStringLiteral("com.diz.section"), QStringLiteral("sec"), kOwn, Json{{"name", "Vorstand"}}, at}});
    cache.putType(kSpace, QStringLiteral("m.room.power_levels"),
                  {{QStringLiteral("m.room.power_levels"), QString(), kOwn,
                    Json{{"users", {{kOwn.toStdString(), 100}}}, {"events", {{"com.diz.poll.vote", 0}}}}, at}});
    // The backend has to be installed before the controller exists: the controller is given no
    // graph, only the space id afterwards.
    DizBackend::install(std::make_unique<DizBackend>(graph));
    screen = std::make_unique<SpacePollsController>();
    screen->setSpaceId(kSpace);
    // The snack bar host is a single shared instance, so whatever an earlier test left on it is
    // replaced here.
    ui::SnackBarHost::instance().show(QString());
  }
  // The screen goes first, while the backend is still installed. The graph is shared with the
  // backend, so it is released only after the uninstall and this reset.
  void TearDown() override {
    screen.reset();
    DizBackend::uninstall();
    graph.reset();
  }
  // Keys come in row order, so one comparison covers both which polls are listed and how they are
  // sorted.
  QStringList keys() const {
    QStringList list;
    for (const QVariantMap& row : screen->polls()->rows()) list.append(row.value(q("key")).toString());
    return list;
  }
  static QString expectedErrorText() {
    return ui::userErrorText(std::make_exception_ptr(std::runtime_error("Keine Verbindung zum Server")));
  }

  // Members are built in order of declaration and destroyed in reverse, so German applies before
  // SetUp runs and until the graph and the screen are gone.
  const diz::testing::LanguageScope german{ui::AppLanguage::german};
  bool failing = false;
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<SpacePollsController> screen;
};

TEST_F(SpacePollsList, TheCardsAndTheirTargets) {
  EXPECT_TRUE(screen->spaceFound());
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(keys(), (QStringList{q("p1"), q("p2")})) << "newest first";
  EXPECT_EQ(screen->polls()->rowAt(0).value(q("target")).toString(), q("Ordner: Vorstand"));
  EXPECT_TRUE(screen->polls()->rowAt(0).value(q("canManage")).toBool());
}

// All four writes run against the same screen in turn. That works only because each leaves the
// list untouched: a leftover change from one would break the checks of the next.
TEST_F(SpacePollsList, FailedWritesAreToldAndLeaveTheListAsItWas) {
  failing = true;
  struct Case {
    const char* write;
    std::function<QCoro::Task<bool>(SpacePollsController&)> run;
    // The vote is the odd one out: it reports with kind Error and a fixed sentence, while the
    // other three use kind Plain and the text derived from the exception.
    ui::SnackBarHost::Kind kind;
    QString text;
  };
  const QVariantMap created{{q("question"), q("Neu?")},
                            {q("options"), QStringList{q("A"), q("B")}},
                            {q("targetType"), q("section")},
                            {q("targetId"), q("sec")},
                            {q("multiSelect"), false}};
  const Case cases[] = {
      {"vote", [](SpacePollsController& s) { return s.runVote(q("p1"), 0); }, ui::SnackBarHost::Kind::Error,
       q("Abstimmen momentan nicht möglich – warte auf Datenfreigabe.")},
      {"close", [](SpacePollsController& s) { return s.runClose(q("p1")); }, ui::SnackBarHost::Kind::Plain,
       expectedErrorText()},
      {"delete", [](SpacePollsController& s) { return s.runDelete(q("p2")); }, ui::SnackBarHost::Kind::Plain,
       expectedErrorText()},
      {"create", [created](SpacePollsController& s) { return s.runCreate(created); }, ui::SnackBarHost::Kind::Plain,
       expectedErrorText()},
  };
  for (const Case& c : cases) {
    // Without this reset the text of the previous case could satisfy the checks, since three of
    // the four cases expect the same message.
    ui::SnackBarHost::instance().show(QString());
    const int reloads = screen->reloads();
    EXPECT_FALSE(diz::testing::runTask(c.run(*screen))) << c.write;
    EXPECT_TRUE(ui::SnackBarHost::instance().showing()) << c.write;
    EXPECT_EQ(ui::SnackBarHost::instance().text(), c.text) << c.write;
    EXPECT_EQ(ui::SnackBarHost::instance().kind(), c.kind) << c.write;
    EXPECT_EQ(screen->reloads(), reloads) << c.write << ": nothing reloads";
    EXPECT_EQ(keys(), (QStringList{q("p1"), q("p2")})) << c.write;
    // Row 0 is p1, the poll that the close case tries to close, so a change made before the failed
    // write would show up here.
    EXPECT_FALSE(screen->polls()->rowAt(0).value(q("closed")).toBool()) << c.write;
  }
}

// The rows go from p1, p2 to p2 alone, then to the new poll and p2. The close at the end therefore
// looks for p2 in row 1.
TEST_F(SpacePollsList, ADeleteDropsTheCardAndACreateComesFirst) {
  ASSERT_TRUE(diz::testing::runTask(screen->runDelete(q("p1"))));
  EXPECT_EQ(keys(), QStringList{q("p2")});
  const QVariantMap created{{q("question"), q("Neu?")},
                            {q("options"), QStringList{q("A"), q("B")}},
                            {q("targetType"), q("section")},
                            {q("targetId"), q("sec")},
                            {q("multiSelect"), false}};
  ASSERT_TRUE(diz::testing::runTask(screen->runCreate(created)));
  ASSERT_EQ(keys().size(), 2);
  EXPECT_EQ(screen->polls()->rowAt(0).value(q("question")).toString(), q("Neu?"));
  ASSERT_TRUE(diz::testing::runTask(screen->runClose(q("p2"))));
  EXPECT_TRUE(screen->polls()->rowAt(1).value(q("closed")).toBool());
  // Nobody has voted on p2, so the results can show only because the poll is closed.
  EXPECT_TRUE(screen->polls()->rowAt(1).value(q("showResults")).toBool()) << "a closed poll shows its results";
}

}  // namespace
}  // namespace diz::plugins::lists::space_polls_screen_test
