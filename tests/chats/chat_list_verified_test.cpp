// The chat list while only verified accounts may write: a pending direct invitation whose
// inviter was looked up and found without badge is left out, the inviters still unknown are
// looked up, and the list follows the switch and the look-ups.

#include "backend/base/one_shot.h"
#include "chatlist_fixture.h"
#include "chats/chat_list_model.h"
#include "model_signals.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;

namespace {

// Checks how the verified-only switch drops or keeps a pending direct invitation. The model learns
// about inviters through three callbacks: one names the inviter, one tells whether that account is
// known to be unverified, and one starts a look-up. The fixture answers them from plain sets that
// tests may change at any time, but the model sees such a change only at its next evaluation. Most
// tests store the invitation first, build the model, turn the switch on and then check the rows.
const QString kInvite = QStringLiteral("!einladung:example.org");
const QString kInviter = QStringLiteral("@fremd:example.org");

class VerifiedOnlyTest : public ChatListAccountTest {
 protected:
  // Adds one joined room that the switch must not touch. The model is not built here, because each
  // test first decides what is known about the inviter.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    graph->roomMirror().replaceRooms({roomOf(s("!offen:example.org"), 500)});
  }
  void TearDown() override {
    tester.reset();
    log.reset();
    model.reset();
    ChatListAccountTest::TearDown();
  }

  void makeModel() {
    ChatListModel::Options options;
    options.clock = clock.asClock();
    // The inviter is the sender of the own member event, so without that state the model gets
    // nobody to judge.
    options.directInviter = [this](const QString& roomId) { return graph->roomsFacade().inviterOf(roomId); };
    options.isKnownUnverified = [this](const QString& userId) { return unverified.contains(userId); };
    // The body never suspends: asked is filled during the call, which lets tests check it right
    // after turning the switch on.
    options.requestBadges = [this](QStringList userIds) -> QCoro::Task<void> {
      asked.append(userIds);
      // What the look-up finds becomes known when it completes.
      unverified.unite(foundUnverified);
      co_return;
    };
    model = std::make_unique<ChatListModel>(graph->roomMirror(), graph->roomStateAccess(), options);
    tester =
        std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    log = std::make_unique<diz::testing::ModelSignals>(*model);
  }
  // A pending invitation; its own member event names the inviter as sender.
  void invite(bool direct, const QString& inviter, bool memberStateLoaded = true) {
    DizRoom room = roomOf(kInvite, 2000);
    room.membership = DizMembership::invite;
    room.isDirect = direct;
    graph->roomMirror().upsertRooms({room});
    if (memberStateLoaded) putState(kInvite, s("m.room.member"), kOwn, R"({"membership":"invite"})", inviter);
  }
  bool listsInvite() const { return model->rowOf(kInvite) >= 0; }

  QSet<QString> unverified;
  QSet<QString> foundUnverified;
  QStringList asked;
  std::unique_ptr<ChatListModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::unique_ptr<diz::testing::ModelSignals> log;
};

// The cases below are filled by position, and five neighbouring bools would still compile if
// swapped, so the order of the fields must match the table.
struct VerifiedCase {
  const char* name;
  bool switchOn;
  bool direct;
  bool memberStateLoaded;
  bool inviterKnownUnverified;
  bool listed;
  bool inviterAsked;
};

class VerifiedOnlyCases : public VerifiedOnlyTest, public ::testing::WithParamInterface<VerifiedCase> {};

TEST_P(VerifiedOnlyCases, ListsTheInvitationAsItsInviterIsKnown) {
  const VerifiedCase& c = GetParam();
  // Set before the model is built, so its first evaluation with the switch on already knows the
  // inviter.
  if (c.inviterKnownUnverified) unverified.insert(kInviter);
  invite(c.direct, kInviter, c.memberStateLoaded);
  makeModel();
  model->setVerifiedOnly(c.switchOn);
  EXPECT_EQ(listsInvite(), c.listed);
  EXPECT_TRUE(model->rowOf(s("!offen:example.org")) >= 0);
  EXPECT_EQ(asked.contains(kInviter), c.inviterAsked) << asked.join(s(", ")).toStdString();
}

// Only the unknown inviter of a direct invitation is looked up, and the invitation stays listed
// meanwhile. The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Invitations, VerifiedOnlyCases,
    ::testing::Values(VerifiedCase{"SwitchOffKeepsAnUnverifiedInviter", false, true, true, true, true, false},
                      VerifiedCase{"UnverifiedInviterIsDropped", true, true, true, true, false, false},
                      VerifiedCase{"InviterNotYetKnownStaysAndIsAsked", true, true, true, false, true, true},
                      VerifiedCase{"GroupInvitationHasNoDirectInviter", true, false, true, true, true, false},
                      VerifiedCase{"MemberStateNotLoadedGivesNoInviter", true, true, false, true, true, false}),
    [](const ::testing::TestParamInfo<VerifiedCase>& info) { return std::string(info.param.name); });

TEST_F(VerifiedOnlyTest, SwitchingItOffListsTheInvitationAgain) {
  unverified.insert(kInviter);
  invite(true, kInviter);
  makeModel();
  ASSERT_TRUE(listsInvite());
  model->setVerifiedOnly(true);
  EXPECT_FALSE(listsInvite());
  // The invitation leaves and returns as a single row at 0; the joined room below it causes no
  // signal.
  EXPECT_EQ(log->take(), (QStringList{s("remove 0-0")}));
  model->setVerifiedOnly(false);
  EXPECT_TRUE(listsInvite());
  EXPECT_EQ(log->take(), (QStringList{s("insert 0-0")}));
  EXPECT_FALSE(model->verifiedOnly());
}

TEST_F(VerifiedOnlyTest, ALookUpThatFindsNoBadgeDropsTheInvitation) {
  foundUnverified.insert(kInviter);
  invite(true, kInviter);
  makeModel();
  model->setVerifiedOnly(true);
  EXPECT_EQ(asked, (QStringList{kInviter}));
  // The look-up's result is applied without a call from the test, so the row's removal is awaited
  // on the event loop.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !listsInvite(); }, 10000));
  // Once known, the inviter is not asked for again.
  asked.clear();
  model->reevaluateAll();
  EXPECT_TRUE(asked.isEmpty()) << asked.join(s(", ")).toStdString();
  EXPECT_FALSE(listsInvite());
}

// foundUnverified stays empty, so the look-up itself leaves the invitation listed. Changing the
// set sends no signal; reevaluateAll() makes the model ask again, and it works in both directions.
TEST_F(VerifiedOnlyTest, AnInviterFoundUnverifiedLaterIsDroppedOnTheNextEvaluation) {
  invite(true, kInviter);
  makeModel();
  model->setVerifiedOnly(true);
  ASSERT_TRUE(listsInvite());
  // The badges changed elsewhere; the composition re-evaluates on their notice.
  unverified.insert(kInviter);
  model->reevaluateAll();
  EXPECT_FALSE(listsInvite());
  unverified.remove(kInviter);
  model->reevaluateAll();
  EXPECT_TRUE(listsInvite());
}

TEST_F(VerifiedOnlyTest, AJoinedDirectChatIsNeverDropped) {
  unverified.insert(kInviter);
  invite(true, kInviter);
  makeModel();
  model->setVerifiedOnly(true);
  ASSERT_FALSE(listsInvite());
  DizRoom joined = graph->roomMirror().room(kInvite).value();
  // Only the membership changes. The room is still direct and its inviter still known as
  // unverified, so the reappearing row shows that the rule applies to pending invitations alone.
  joined.membership = DizMembership::join;
  graph->roomMirror().upsertRooms({joined});
  EXPECT_TRUE(listsInvite());
}

TEST_F(VerifiedOnlyTest, TheModelMayGoWhileALookUpIsUnderWay) {
  invite(true, kInviter);
  ChatListModel::Options options;
  options.directInviter = [this](const QString& roomId) { return graph->roomsFacade().inviterOf(roomId); };
  // The gate holds the look-up open, so the model can be destroyed between its start and its end.
  auto gate = std::make_shared<diz::backend::OneShot>();
  bool resumed = false;
  options.requestBadges = [this, gate, &resumed](QStringList) -> QCoro::Task<void> {
    const bool completed = co_await diz::backend::OneShot::wait(gate, clock.asClock(), std::chrono::hours(1));
    resumed = completed;
  };
  // The inviter counts as not yet known, which is what makes the model start the look-up when the
  // switch goes on.
  options.isKnownUnverified = [](const QString&) { return false; };
  model = std::make_unique<ChatListModel>(graph->roomMirror(), graph->roomStateAccess(), options);
  model->setVerifiedOnly(true);
  // The order is the point of the test: the model goes first, then the gate opens. resumed turns
  // true only if the wait reports completion.
  model.reset();
  gate->complete();
  EXPECT_TRUE(QTest::qWaitFor([&] { return resumed; }, 10000));
}

}  // namespace
