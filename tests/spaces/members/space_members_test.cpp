// The members part of a space's settings on an installed account whose room operations the tests
// record: the levels offered, the rank rules and their refusals, who moderates whom, member
// actions across the space with the channels that refused, approvals and their writes, the
// banned members of a room, and the sheets of a member.

#include "backend/base/user_message_error.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_store.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "log/debug_log.h"
#include "log_capture.h"
#include "run_task.h"
#include "spaces/members/banned_members_controller.h"
#include "spaces/members/space_member_list_model.h"
#include "spaces/members/space_member_rules.h"
#include "spaces/members/space_members_controller.h"
#include "spaces/tab/space_member_actions.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::Json;
using diz::backend::DizUser;

namespace members_part {

// The tests set up a club space with two channels in the account's mirror and state, then call the
// rule functions directly or go through the controllers. Writes to the server are replaced by the
// operations from recording(), which note each call and can refuse by room. openClub() comes
// first, since it rewrites ranks, roles and assignments; a test's own putState() calls follow it.
// Results are read from the noted calls, the returned values, the log and the snack bar's text,
// which is why the language is fixed to German.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kKasse = QStringLiteral("!kasse:example.org");
const QString kPlausch = QStringLiteral("!plausch:example.org");
const QString kBert = QStringLiteral("@bert:example.org");
const QString kCarla = QStringLiteral("@carla:example.org");
const QString kDora = QStringLiteral("@dora:example.org");

// Without a name the display name stays unset, not empty; the rows then fall back to the short
// form of the id.
DizUser member(const QString& id, qint64 level, const char* name = nullptr) {
  DizUser user{id};
  user.powerLevel = level;
  if (name) user.displayName = QString::fromUtf8(name);
  return user;
}

// Adds a German language scope, the club and the recorder to the account fixture. The noted calls
// gather across a whole test, so a test that counts them more than once clears the list in
// between.
class SpaceMembersTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    m_german = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, so the language scope ends while the account still
    // stands.
    m_german.reset();
    ChatListAccountTest::TearDown();
  }
  // The club with two channels; the own level as given, Bert at 0, Carla at 50.
  void openClub(qint64 ownLevel) {
    // The own level goes into three places: the room's own power level, the member list and the
    // power levels event. They have to agree, or the outcome would depend on which of them a rule
    // reads.
    DizRoom club = roomOf(kClub);
    club.isSpace = true;
    club.ownPowerLevel = ownLevel;
    club.powerLevelKnown = true;
    DizRoom kasse = roomOf(kKasse);
    // "Kasse" gets a name while the other channel is given none here; the refusal text shows both
    // cases, the name and the short form of the id.
    kasse.name = QStringLiteral("Kasse");
    kasse.parentSpaceIds = {kClub};
    DizRoom plausch = roomOf(kPlausch);
    plausch.parentSpaceIds = {kClub};
    graph->roomMirror().replaceRooms({club, kasse, plausch});
    // The order own account, Bert, Carla is what the row tests index by. Dora is left out on
    // purpose of these lists and serves as the member the mirror does not know.
    graph->roomMirror().setMembers(kClub, {member(kOwn, ownLevel), member(kBert, 0, "Bert"), member(kCarla, 50)});
    // The own id is written out in the JSON and has to stay equal to kOwn. With ownLevel 99 the
    // users are "@ich:example.org" at 99 and Carla at 50; Bert is not listed and falls to the
    // default of 0.
    const std::string levels = R"({"users": {"@ich:example.org": )" + std::to_string(ownLevel) +
                               R"(, "@carla:example.org": 50}, "state_default": 50})";
    putState(kClub, s("m.room.power_levels"), QString(), levels.c_str());
    // The state key names the channel. In Matrix a child entry counts only with its "via" list, so
    // an empty content would unlink the channel.
    putState(kClub, s("m.space.child"), kKasse, R"({"via": ["example.org"]})");
    putState(kClub, s("m.space.child"), kPlausch, R"({"via": ["example.org"]})");
    // The positions 9 and 4 rank the two roles. Bert's assignment below also names "geloescht",
    // which has no definition here.
    putState(kClub, s("com.diz.role"), s("vorstand"), R"({"name": "Vorstand", "position": 9, "color": "#E74C3C"})");
    putState(kClub, s("com.diz.role"), s("kasse"), R"({"name": "Kassenwart", "position": 4})");
    putState(kClub, s("com.diz.member_roles"), QString(),
             R"({"assignments": {"@bert:example.org": ["kasse", "geloescht", "vorstand"]}})");
  }
  // Operations that note "<op> <room> <user> [level]" and refuse in the rooms of `refusing`.
  MemberOperations recording(const QStringList& refusing = {}) {
    MemberOperations operations;
    // The strings are taken by value and so live in the coroutine's frame. The captures stay in
    // the closure, so the operations object has to outlive a call that is still running.
    const auto note = [this, refusing](QString op, QString room, QString user) -> QCoro::Task<void> {
      // Noted before the refusal is thrown, so a refused call counts in calls as well.
      calls.append(op + QLatin1Char(' ') + room + QLatin1Char(' ') + user);
      if (refusing.contains(room)) throw diz::backend::UserMessageError(s("verboten in ") + room);
      co_return;
    };
    operations.kick = [note](QString room, QString user) { return note(s("kick"), std::move(room), std::move(user)); };
    operations.ban = [note](QString room, QString user) { return note(s("ban"), std::move(room), std::move(user)); };
    operations.unban = [note](QString room, QString user) {
      return note(s("unban"), std::move(room), std::move(user));
    };
    // The level is joined to the operation's name, so setting Bert to 50 is noted as "level50
    // !verein:example.org @bert:example.org".
    operations.setPowerLevel = [note](QString room, QString user, qint64 level) {
      return note(s("level") + QString::number(level), std::move(room), std::move(user));
    };
    return operations;
  }
  // Gives the text of a UserMessageError, or an empty string when the run went through. Other
  // exceptions are not caught and fail the test.
  static QString messageOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const diz::backend::UserMessageError& e) {
      return e.message();
    }
    return {};
  }

  // Calls in the order they were made, over all four operations; openClub() does not clear them.
  QStringList calls;

 private:
  // Held by pointer so that it can begin after the base's SetUp and end before its TearDown.
  std::unique_ptr<diz::testing::LanguageScope> m_german;
};

// Out of 0, 50 and 100 a level is offered when it lies strictly below the own one: 50 offers just
// 0, 51 adds 50, 101 adds 100. The 0 is offered even to someone at 0, so the list is not empty.
TEST(PowerLevelChoices, EachRankOffersOnlyLevelsBelowItself) {
  struct Case {
    qint64 own;
    QList<qint64> offered;
  };
  const Case cases[] = {{0, {0}}, {50, {0}}, {51, {0, 50}}, {99, {0, 50}}, {100, {0, 50}}, {101, {0, 50, 100}}};
  for (const Case& c : cases) EXPECT_EQ(powerLevelChoices(c.own), c.offered) << "own level " << c.own;
}

// Two rules are at work: the person must stand strictly below oneself, and the new level may not
// exceed the own one. At 50, Bert (0) passes the first, but 100 fails the second; Carla at 50
// fails the first. One's own account equals itself in rank and so cannot be changed, not even
// downwards.
TEST_F(SpaceMembersTest, TheRankRulesRefuseWhatLiesAboveTheOwnRank) {
  struct Case {
    qint64 own;
    QString user;
    qint64 level;
    QString refusal;
  };
  const Case cases[] = {
      {100, kBert, 50, {}},
      {100, kCarla, 0, {}},
      // Unknown to the mirror: level 0.
      {100, kDora, 50, {}},
      {50, kBert, 100,
       s("Dein Rang in diesem Space ist 50. Vergeben lässt sich höchstens der eigene Rang — für 100 braucht es "
         "mindestens 100.")},
      {50, kCarla, 0,
       s("Diese Person steht auf Rang 50, du selbst auf 50. Ändern lässt sich nur, wer unter dir steht.")},
      {100, kOwn, 0,
       s("Diese Person steht auf Rang 100, du selbst auf 100. Ändern lässt sich nur, wer unter dir steht.")},
  };
  for (const Case& c : cases) {
    // The club is rebuilt for each case, so no level carries over from the case before.
    openClub(c.own);
    calls.clear();
    const QString refusal = messageOf(
        [&] { diz::testing::runTask(setSpacePowerLevel(graph->roomsFacade(), kClub, c.user, c.level, recording())); });
    EXPECT_EQ(refusal, c.refusal) << c.user.toStdString() << " to " << c.level;
    // A refused case expects no call at all: the rules are checked before anything is written.
    const QStringList written = c.refusal.isEmpty()
                                    ? QStringList{s("level") + QString::number(c.level) + u' ' + kClub + u' ' + c.user}
                                    : QStringList{};
    EXPECT_EQ(calls, written) << "only the space's level is written, and only when allowed";
  }
}

TEST_F(SpaceMembersTest, AServerRefusalOfARankIsNotedAndPassedOn) {
  // At 100 over Bert's 0 the rank rules let the change pass, so the error can come only from the
  // operation itself.
  openClub(100);
  const QString refusal = messageOf(
      [&] { diz::testing::runTask(setSpacePowerLevel(graph->roomsFacade(), kClub, kBert, 50, recording({kClub}))); });
  EXPECT_EQ(refusal, s("verboten in ") + kClub);
  bool noted = false;
  // The log is shared by the whole process and may hold entries of other tests, so the entry is
  // looked for anywhere in it. Its text carries the person, the room, the wanted level, the own
  // rank and the server's words.
  for (const diz::log::DebugLogEntry& entry : diz::log::DebugLog::instance().entriesSnapshot()) {
    noted = noted || entry.text == s("Rang setzen abgelehnt: @bert:example.org in !verein:example.org auf 50 "
                                     "(eigener Rang 100) — verboten in !verein:example.org");
  }
  EXPECT_TRUE(noted);
}

// Moderating takes a level of at least 50 and a person strictly below it. 49 over Bert fails the
// first condition, 50 over Carla the second; Dora, unknown to the mirror, counts as 0 and can be
// moderated.
TEST_F(SpaceMembersTest, ModerationNeedsFiftyAndAMemberBelowOneself) {
  struct Case {
    qint64 own;
    QString user;
    bool moderates;
  };
  const Case cases[] = {{49, kBert, false},  {50, kBert, true},  {50, kCarla, false},
                        {100, kCarla, true}, {100, kOwn, false}, {50, kDora, true}};
  for (const Case& c : cases) {
    openClub(c.own);
    EXPECT_EQ(mayModerateMember(graph->roomsFacade(), kClub, kOwn, c.user), c.moderates)
        << c.own << " over " << c.user.toStdString();
  }
  EXPECT_FALSE(mayModerateMember(graph->roomsFacade(), s("!fremd:example.org"), kOwn, kBert)) << "not mirrored";
  // Managing roles begins at 99 for an account without a role of its own; 98 is one short.
  openClub(99);
  EXPECT_TRUE(mayManageSpaceRoles(graph->roomsFacade(), kClub, kOwn));
  openClub(98);
  EXPECT_FALSE(mayManageSpaceRoles(graph->roomsFacade(), kClub, kOwn));
}

// A refusal in a channel is collected and the action goes on; a refusal in the space itself fails
// the action. The space comes last, so the channels have been tried by then.
TEST_F(SpaceMembersTest, AnActionAcrossTheSpaceNamesTheChannelsThatRefused) {
  openClub(100);
  struct Case {
    MemberAction action;
    QString op;
    QStringList refusing;
    QStringList refused;
    bool fails;
  };
  const Case cases[] = {
      {MemberAction::ban, s("ban"), {}, {}, false},
      {MemberAction::ban, s("ban"), {kKasse}, {kKasse}, false},
      {MemberAction::remove, s("kick"), {kKasse, kPlausch}, {kKasse, kPlausch}, false},
      {MemberAction::unban, s("unban"), {kPlausch}, {kPlausch}, false},
      {MemberAction::ban, s("ban"), {kClub}, {}, true},
  };
  for (const Case& c : cases) {
    calls.clear();
    QStringList refused;
    bool failed = false;
    try {
      // When the space refuses, the exception skips this assignment, so the list stays empty; that
      // is what the last case expects.
      refused = diz::testing::runTask(memberActionAcrossSpace(*graph, kClub, kBert, c.action, recording(c.refusing)));
    } catch (const diz::backend::UserMessageError&) {
      failed = true;
    }
    EXPECT_EQ(failed, c.fails);
    EXPECT_EQ(refused, c.refused);
    // Two channels and the space make three calls in every case, since refused ones are noted too.
    ASSERT_EQ(calls.size(), 3) << "every channel, then the space";
    EXPECT_TRUE(calls.last().startsWith(c.op + u' ' + kClub));
  }
  // "Kasse" appears by its name, the nameless channel by the part of its id before the colon,
  // without the "!".
  EXPECT_EQ(refusedChannelsText({kKasse, kPlausch}),
            s("Nicht in allen Channels übernommen — abgelehnt in: Kasse, plausch"));
  EXPECT_TRUE(refusedChannelsText({}).isEmpty());

  // One below the 50 that moderation needs: the action stops before the first channel, so nobody
  // ends up banned from just a part of the space.
  openClub(49);
  calls.clear();
  EXPECT_EQ(messageOf([&] {
              diz::testing::runTask(memberActionAcrossSpace(*graph, kClub, kBert, MemberAction::ban, recording()));
            }),
            s("Keine Berechtigung zum sperren."));
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SpaceMembersTest, ARemovalOrBanStartsANewEpochWhenTheVaultIsOn) {
  openClub(100);
  // Has to exist before the actions, as it gathers what is logged from here on. It is read three
  // times below and keeps its lines in between.
  const diz::testing::LogCapture log;
  const QString vaultTag = s("[Tresor]");
  diz::testing::runTask(memberActionAcrossSpace(*graph, kClub, kBert, MemberAction::ban, recording()));
  EXPECT_TRUE(log.linesStartingWith(vaultTag).isEmpty()) << "the vault is off: nothing happens";

  // The vault is on, but this device holds no ring: the renewal fails, the removal does not.
  diz::backend::VaultRingStore& rings = graph->vaultRingStore();
  // The state names a current key, but no ring is stored for it; that lets the renewal start and
  // fail.
  putState(kClub, s("com.diz.vault"), QString(), R"({"enabled": true, "current_kid": "k1"})");
  ASSERT_TRUE(rings.isVaultEnabled(kClub));
  // An exception would end the test here, so passing this line already shows that the failed
  // renewal does not undo or fail the removal.
  diz::testing::runTask(memberActionAcrossSpace(*graph, kClub, kBert, MemberAction::remove, recording()));
  EXPECT_EQ(log.linesStartingWith(vaultTag),
            QStringList{s("[Tresor] Epoche für !verein:example.org NICHT erneuert (entfernt: @bert:example.org): "
                          "Vault: Rotation ohne Schlüsselring")});

  // Lifting a ban, or an action the space refused, renews nothing.
  diz::testing::runTask(memberActionAcrossSpace(*graph, kClub, kBert, MemberAction::unban, recording()));
  // The ban is refused by the space, so the action throws before a renewal is tried; the count
  // below stays at the one line logged earlier.
  EXPECT_THROW(
      diz::testing::runTask(memberActionAcrossSpace(*graph, kClub, kBert, MemberAction::ban, recording({kClub}))),
      diz::backend::UserMessageError);
  EXPECT_EQ(log.linesStartingWith(vaultTag).size(), 1);
}

// Carla is on the list already. Bert is approved twice: the first call adds him behind her, the
// second must leave the list as it is.
TEST_F(SpaceMembersTest, ApprovingAddsTheMemberOnceInOrder) {
  openClub(100);
  putState(kClub, s("com.diz.approved_members"), QString(), R"({"approved": ["@carla:example.org"]})");
  diz::backend::RoomStateAccess& state = graph->roomStateAccess();
  diz::testing::runTask(approveMember(state, kClub, kBert));
  diz::testing::runTask(approveMember(state, kClub, kBert));
  const std::optional<Json> written = state.readState(kClub, s("com.diz.approved_members"), QString());
  ASSERT_TRUE(written);
  // Compared as text, so the order of the entries and the absence of a duplicate are checked in
  // one go.
  EXPECT_EQ(written->dump(), R"({"approved":["@carla:example.org","@bert:example.org"]})");
}

TEST_F(SpaceMembersTest, WhoWaitsForApproval) {
  openClub(100);
  // Loaded once, because the cases change just the two state events and not the members.
  const QList<DizUser> loaded = graph->roomsFacade().members(kClub);
  struct Case {
    const char* security;
    const char* approved;
    QStringList waiting;
  };
  const Case cases[] = {
      {R"({"require_invite_approval": false})", R"({"approved": []})", {}},
      {R"({"require_invite_approval": true})", R"({"approved": []})", {kBert}},
      {R"({"require_invite_approval": true})", R"({"approved": ["@bert:example.org"]})", {}},
      {R"({"require_invite_approval": true})", R"({"approved": "kaputt"})", {kBert}},
  };
  // Someone waits when the space asks for approval and the person is not on the list. In the
  // second case nobody is approved, yet Bert alone waits: Carla at 50 and the own account at 100
  // do not. A list that is no array, as in the last case, counts as empty and lets nobody in.
  for (const Case& c : cases) {
    putState(kClub, s("com.diz.space_security"), QString(), c.security);
    putState(kClub, s("com.diz.approved_members"), QString(), c.approved);
    QStringList ids;
    for (const DizUser& user : waitingMembers(kClub, loaded)) ids.append(user.userId);
    EXPECT_EQ(ids, c.waiting) << c.security << " " << c.approved;
    // The same question asked through the rows, which take their facts from a separate object;
    // both ways have to give the same people.
    QStringList rows;
    for (const SpaceMemberRow& row : buildMemberRows(loaded, SpaceMemberFacts::of(kClub, {})))
      if (row.waiting) rows.append(row.userId);
    EXPECT_EQ(rows, c.waiting) << "the rows agree";
  }
}

// Rows keep the order of the member list: own account, Bert, Carla. Verification comes from the
// function passed in, which here says yes to Carla alone. Bert's three assigned ids leave two
// chips.
TEST_F(SpaceMembersTest, TheRowsCarryNamesChipsAndBadges) {
  openClub(100);
  const QList<SpaceMemberRow> rows =
      buildMemberRows(graph->roomsFacade().members(kClub),
                      SpaceMemberFacts::of(kClub, [](const QString& userId) { return userId == kCarla; }));
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.at(1).name, s("Bert"));
  EXPECT_EQ(rows.at(2).name, s("carla")) << "without a display name: the short name";
  EXPECT_EQ(rows.at(2).shortId, s("@carla"));
  EXPECT_TRUE(rows.at(2).verified);
  EXPECT_FALSE(rows.at(1).verified);
  ASSERT_EQ(rows.at(1).roles.size(), 2) << "a role id without a definition is skipped";
  EXPECT_EQ(rows.at(1).roles.at(0).toMap().value(s("name")).toString(), s("Kassenwart"));
  EXPECT_EQ(rows.at(1).roles.at(1).toMap().value(s("name")).toString(), s("Vorstand"));

  // The model is filled before the spies are attached, so the signals of the first filling are not
  // counted.
  SpaceMemberListModel model;
  model.setRows(rows);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QList<SpaceMemberRow> next = rows;
  next[2].verified = false;
  // The same people in the same order with one changed flag: the model has to report that row
  // alone. A reset would make a view rebuild its rows and lose its place.
  model.setRows(next);
  EXPECT_EQ(reset.size(), 0);
  ASSERT_EQ(changed.size(), 1) << "only the row that differs";
  // The first argument of dataChanged is the top left index, here Carla's row.
  EXPECT_EQ(changed.first().first().toModelIndex().row(), 2);
}

// Works on member events alone, without openClub(). Dora has joined and is left out. Carla's
// display name is a number and her avatar is missing, which leaves the name unset and the address
// empty but keeps her on the list.
TEST_F(SpaceMembersTest, TheBannedMembersOfARoom) {
  putState(kClub, s("m.room.member"), kBert,
           R"({"membership": "ban", "displayname": "Bert", "avatar_url": "mxc://x/b"})");
  putState(kClub, s("m.room.member"), kCarla, R"({"membership": "ban", "displayname": 7})");
  putState(kClub, s("m.room.member"), kDora, R"({"membership": "join", "displayname": "Dora"})");
  const QList<DizUser> banned = bannedMembersOf(graph->roomStateAccess(), kClub);
  ASSERT_EQ(banned.size(), 2);
  EXPECT_EQ(banned.at(0).userId, kBert);
  EXPECT_EQ(banned.at(0).displayName, s("Bert"));
  EXPECT_EQ(banned.at(0).avatarUrl, QUrl(s("mxc://x/b")));
  EXPECT_EQ(banned.at(1).userId, kCarla);
  EXPECT_FALSE(banned.at(1).displayName.has_value()) << "a name that is no text";
  EXPECT_EQ(banned.at(1).avatarUrl, QUrl());
  EXPECT_EQ(banned.at(1).membership, diz::backend::DizMembership::ban);
}

// At 100 both roles can be switched. At 99 the own highest role decides: with Vorstand (9) only
// Kassenwart (4) lies below it, and without a role nothing does. For the own account openMember()
// answers "roles" at 100 and an empty string at 50, and moderating oneself is not offered at
// either level.
TEST_F(SpaceMembersTest, TheSheetsOfAMemberFollowTheRanks) {
  struct Case {
    qint64 own;
    const char* ownRoles;
    QString user;
    QString opens;
    QList<bool> enabled;
    bool moderate;
  };
  // Roles highest first: Vorstand (9), Kassenwart (4).
  const Case cases[] = {
      {100, "[]", kBert, s("member"), {true, true}, true},
      {99, R"(["vorstand"])", kBert, s("member"), {false, true}, true},
      {99, "[]", kBert, s("member"), {false, false}, true},
      {100, "[]", kOwn, s("roles"), {true, true}, false},
      {50, "[]", kOwn, QString(), {false, false}, false},
  };
  for (const Case& c : cases) {
    openClub(c.own);
    const std::string assignments =
        std::string(R"({"assignments": {"@bert:example.org": ["kasse"], "@ich:example.org": )") + c.ownRoles + "}}";
    // Replaces the assignments openClub() has just written, so it has to come after it.
    putState(kClub, s("com.diz.member_roles"), QString(), assignments.c_str());
    // A new controller for each case, so nothing read for the previous ranks is kept.
    SpaceMembersController controller;
    controller.setSpaceId(kClub);
    EXPECT_EQ(controller.openMember(c.user), c.opens) << c.own;
    const QVariantMap sheet = controller.roleSheet(c.user);
    QList<bool> enabled;
    for (const QVariant& row : sheet.value(s("rows")).toList())
      enabled.append(row.toMap().value(s("enabled")).toBool());
    EXPECT_EQ(enabled, c.enabled) << c.own << " " << c.ownRoles;
    EXPECT_EQ(sheet.value(s("moderate")).toBool(), c.moderate) << c.own;
    // Blocking depends on who it is and not on rank: offered for others, not for oneself.
    EXPECT_EQ(sheet.value(s("block")).toBool(), c.user != kOwn);
  }
  // The last case left the club at an own level of 50, and this part relies on it: below 50 there
  // is just the 0. Reordering the cases would change the expected labels.
  SpaceMembersController controller;
  controller.setSpaceId(kClub);
  QStringList labels;
  for (const QVariant& choice : controller.powerLevelChoices())
    labels.append(choice.toMap().value(s("label")).toString());
  EXPECT_EQ(labels, QStringList{s("Mitglied (0)")}) << "at level 50";
}

// Two switches can close the entry: the space's rule for all members, and a mark in the member's
// own membership event for that one person. Each has its own reason text, and an open entry has an
// empty one.
TEST_F(SpaceMembersTest, TheDirectMessageEntryFollowsTheSpacesContactRules) {
  struct Case {
    const char* rule;
    const char* bertsMember;
    bool enabled;
    QString reason;
  };
  const Case cases[] = {
      {R"({"enabled": true})", R"({"membership": "join"})", true, {}},
      {R"({"enabled": false})", R"({"membership": "join"})", false,
       s("In diesem Space ist das Anschreiben abgeschaltet.")},
      {R"({"enabled": true})", R"({"membership": "join", "com.diz.nicht_anschreiben": true})", false,
       s("Dieses Mitglied möchte aus dem Space heraus nicht angeschrieben werden.")},
  };
  for (const Case& c : cases) {
    // Level 0 is an ordinary member, so the entry's state does not come from a higher rank.
    openClub(0);
    putState(kClub, s("com.diz.space_anschreiben"), QString(), c.rule);
    putState(kClub, s("m.room.member"), kBert, c.bertsMember);
    SpaceMembersController controller;
    controller.setSpaceId(kClub);
    const QVariantMap sheet = controller.memberSheet(kBert);
    EXPECT_EQ(sheet.value(s("messageEnabled")).toBool(), c.enabled) << c.rule << " " << c.bertsMember;
    EXPECT_EQ(sheet.value(s("messageReason")).toString(), c.reason) << c.rule << " " << c.bertsMember;
    EXPECT_FALSE(sheet.value(s("manageRoles")).toBool()) << "a member manages no roles";
    if (!c.enabled) {
      // The entry's state is checked again on the tap, so calling the controller directly gives
      // the same reason as the sheet.
      controller.messageMember(kBert);
      EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), c.reason) << "a tap says the same";
    }
  }
}

TEST_F(SpaceMembersTest, TheControllerShowsRefusalsAndFailures) {
  openClub(100);
  SpaceMembersController controller;
  controller.setSpaceId(kClub);
  // Attached before the first action, so a signal sent at once is not missed.
  QSignalSpy done(&controller, &SpaceMembersController::actionDone);
  controller.setOperations(recording({kKasse}));
  controller.banMember(kBert);
  // The action may have finished already, and wait() would then wait for a further signal; hence
  // the look at the spy first. takeFirst() empties it again, so the same check works for the next
  // action.
  ASSERT_TRUE(!done.isEmpty() || done.wait());
  // A channel's refusal still counts as success; the snack bar then names the channel.
  EXPECT_TRUE(done.takeFirst().first().toBool());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Nicht in allen Channels übernommen — abgelehnt in: Kasse"));

  // Rejecting a waiting member removes him from every channel and the space.
  calls.clear();
  controller.setOperations(recording());
  controller.rejectMember(kBert);
  ASSERT_TRUE(!done.isEmpty() || done.wait());
  EXPECT_TRUE(done.takeFirst().first().toBool());
  // Kasse, plausch and the space, each with a kick: a rejection runs as a removal across the
  // space.
  EXPECT_EQ(calls.size(), 3);
  for (const QString& call : calls) EXPECT_TRUE(call.startsWith(s("kick "))) << call.toStdString();

  // A rejection the space refuses shows its error.
  controller.setOperations(recording({kClub}));
  controller.rejectMember(kBert);
  ASSERT_TRUE(!done.isEmpty() || done.wait());
  EXPECT_FALSE(done.takeFirst().first().toBool());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("verboten in ") + kClub);

  // A refused rank shows the rule's text.
  openClub(50);
  // The operations still refuse in the club, yet the text shown is that of the rank rule: it is
  // checked first, and Carla at 50 is not below the own 50.
  controller.choosePowerLevel(kCarla, 0);
  ASSERT_TRUE(!done.isEmpty() || done.wait());
  EXPECT_FALSE(done.takeFirst().first().toBool());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(),
            s("Diese Person steht auf Rang 50, du selbst auf 50. Ändern lässt sich nur, wer unter dir steht."));
}

TEST_F(SpaceMembersTest, TheBannedListLiftsABanAcrossTheSpace) {
  openClub(100);
  putState(kClub, s("m.room.member"), kBert, R"({"membership": "ban"})");
  BannedMembersController banned;
  banned.setSpaceId(kClub);
  ASSERT_EQ(banned.members().size(), 1);
  // The ban event carries no display name, so the name comes from the id.
  EXPECT_EQ(banned.members().first().toMap().value(s("name")).toString(), s("bert"));
  banned.setOperations(recording({kPlausch}));
  QSignalSpy done(&banned, &BannedMembersController::unbanDone);
  banned.unban(kBert);
  ASSERT_TRUE(!done.isEmpty() || done.wait());
  // The refusal in one channel does not fail the lifting of the ban, just as with a ban; it is
  // named in the snack bar.
  EXPECT_TRUE(done.first().first().toBool());
  EXPECT_EQ(calls.size(), 3);
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Nicht in allen Channels übernommen — abgelehnt in: plausch"));
  // Below the 50 that moderation needs, so the second attempt is refused before any operation is
  // called.
  openClub(10);
  calls.clear();
  banned.unban(kBert);
  // The first signal was read but not taken out of the spy, so the second one is recognised by a
  // size above 1.
  ASSERT_TRUE(done.size() > 1 || done.wait());
  EXPECT_FALSE(done.last().first().toBool());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Keine Berechtigung zum entsperren."));
  EXPECT_TRUE(calls.isEmpty());
}

}  // namespace members_part
