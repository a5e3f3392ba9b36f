// The room questions over the installed backend: the space that owns a room, whether a user
// needs approval to join a space, and the members of a room with or without a mirrored list.

#include "backend/services/room_queries.h"
#include "backend/state/state_cache.h"
#include "backend/state/state_event_conversion.h"
#include "installed_account.h"
#include "run_task.h"

using namespace diz::backend;
using namespace diz::backend::testing;
namespace bridge = diz::bridge;
using diz::testing::runTask;

namespace {

// Runs three questions about rooms against a signed-in account and checks their answers. The
// fixture signs the account in with an open mirror, the tests write rooms, members and state
// events straight into its room mirror and state cache, and the free functions under test then
// find that account through the installed backend. The member test also scripts numbered native
// calls for a room whose members are not mirrored. The last test does without the fixture and
// expects the state error.
const QString kQuestionSpace = QStringLiteral("!space:example.org");
const QString kUser = QStringLiteral("@bert:example.org");

class RoomQuestionsTest : public InstalledAccountTest {
 protected:
  void SetUp() override {
    InstalledAccountTest::SetUp();
    graph = signIn(s("@anna:example.org"), openMirror());
  }
  void TearDown() override {
    // Dropped before the base tears down, so that this reference does not keep the account alive
    // past it.
    graph.reset();
    InstalledAccountTest::TearDown();
  }
  void putSpaceState(const char* type, const char* content) {
    graph->stateCache().putType(kQuestionSpace, s(type), {fetchedStateEventOf(stateEvent(type, "", content))});
  }
  void mirrorMember(qint64 level) {
    DizUser member{kUser};
    member.powerLevel = level;
    graph->roomMirror().setMembers(kQuestionSpace, {member});
  }

  std::shared_ptr<AccountGraph> graph;
};

TEST_F(RoomQuestionsTest, TheOwningSpaceIsTheSpaceItselfOrTheFirstParent) {
  DizRoom space = DizRoom::fromSummary(summaryOf(kQuestionSpace));
  space.isSpace = true;
  DizRoom channel = DizRoom::fromSummary(summaryOf(s("!kanal:example.org")));
  // The order carries the test: both ids are parents, and the first one listed must be the answer.
  channel.parentSpaceIds = {kQuestionSpace, s("!andere:example.org")};
  DizRoom alone = DizRoom::fromSummary(summaryOf(s("!allein:example.org")));
  graph->roomMirror().upsertRooms({space, channel, alone});
  EXPECT_EQ(owningSpaceId(kQuestionSpace), kQuestionSpace);
  EXPECT_EQ(owningSpaceId(s("!kanal:example.org")), kQuestionSpace);
  EXPECT_FALSE(owningSpaceId(s("!allein:example.org")));
  // A room the mirror does not know gives no value, just like a known room without a parent, and
  // does not throw.
  EXPECT_FALSE(owningSpaceId(s("!unbekannt:example.org")));
}

TEST_F(RoomQuestionsTest, ApprovalIsNeededOnlyWhereTheSpaceAsksAndForNeitherModeratorsNorApproved) {
  struct Case {
    const char* name;
    std::optional<const char*> security;
    std::optional<const char*> approved;
    std::optional<qint64> memberLevel;
    bool needs;
  };
  // The level cases sit on both sides of the limit: 50 is exempt, 49 still needs approval. In the
  // last case the user's id is there, but as a bare string instead of a list, and that must not
  // count as an approval.
  const std::vector<Case> cases = {
      {"approval not asked", std::nullopt, std::nullopt, std::nullopt, false},
      {"approval switched off", R"({"require_invite_approval":false})", std::nullopt, std::nullopt, false},
      {"asked, a stranger", R"({"require_invite_approval":true})", std::nullopt, std::nullopt, true},
      {"asked, a moderator", R"({"require_invite_approval":true})", std::nullopt, 50, false},
      {"asked, a member below 50", R"({"require_invite_approval":true})", std::nullopt, 49, true},
      {"asked, approved", R"({"require_invite_approval":true})", R"({"approved":["@bert:example.org"]})", std::nullopt,
       false},
      {"asked, the list unreadable", R"({"require_invite_approval":true})", R"({"approved":"@bert:example.org"})",
       std::nullopt, true},
  };
  for (const Case& c : cases) {
    // State and members are both emptied, so that no approval or power level of the case before
    // decides this one.
    graph->stateCache().clear();
    graph->roomMirror().setMembers(kQuestionSpace, {});
    // A case without content still stores an event, with an empty object in it.
    putSpaceState("com.diz.space_security", c.security.value_or("{}"));
    putSpaceState("com.diz.approved_members", c.approved.value_or("{}"));
    if (c.memberLevel) mirrorMember(*c.memberLevel);
    EXPECT_EQ(needsMemberApproval(kQuestionSpace, kUser), c.needs) << c.name;
  }
}

TEST_F(RoomQuestionsTest, MembersComeFromTheMirrorElseFromTheCore) {
  mirrorMember(0);
  EXPECT_EQ(runTask(loadRoomMembers(kQuestionSpace)), QList<DizUser>{DizUser{kUser}});
  // With a mirrored list the answer comes without this native call.
  EXPECT_TRUE(callsOf(58).isEmpty());

  theDouble().script(58, okValue(quint32(1)));
  theDouble().script(57, okValue(QList<bridge::MemberRecord>{
                             bridge::MemberRecord{s("@carla:example.org"), s("Carla"), std::nullopt, s("join"), 100}}));
  const QList<DizUser> loaded = runTask(loadRoomMembers(kShared));
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded.first().displayName, s("Carla"));
  EXPECT_EQ(loaded.first().powerLevel, 100);

  // A failed call ends in an empty list, not in an exception.
  theDouble().script(58, errorFrame(s("Netzwerkfehler: weg")));
  EXPECT_TRUE(runTask(loadRoomMembers(s("!leer:example.org"))).isEmpty());
}

// Needs a process state with no account installed, hence a plain TEST and not the fixture.
TEST(RoomQuestionsWithoutBackend, FailWithTheBackendsStateError) {
  EXPECT_THROW(owningSpaceId(kQuestionSpace), diz::StateError);
  EXPECT_THROW(needsMemberApproval(kQuestionSpace, kUser), diz::StateError);
}

}  // namespace
