// The space settings page's decisions on an installed account whose native calls run through the
// real bridge against the scriptable double: which parts each rank sees, the opening line, the
// visibility and space bot writes, the invitation link's forms, and the encryption card's steps.

#include "spaces/settings/space_settings_state.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "bridge/records.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "run_task.h"
#include "spaces/role_invites.h"
#include "spaces/settings/space_encryption_controller.h"
#include "spaces/settings/space_invite_link.h"
#include "spaces/short_link_service.h"
#include "spaces/tab/space_rail_state.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::spacesettings;
using namespace diz::chatlist::testing;
using diz::Json;
using diz::backend::testing::callsOf;
using diz::backend::testing::errorFrame;
using diz::backend::testing::okFrame;
using diz::backend::testing::okValue;
using diz::backend::testing::textArgsAfterHandle;
using diz::backend::testing::theDouble;
using diz::spacenav::SpaceRailState;

namespace {

// The first two ids are tested at the same ranks to show where the community space differs:
// kCommunity goes to the rail as its communitySpaceId, while kClub stands for a space without that
// role.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kCommunity = QStringLiteral("!gemeinschaft:example.org");
const QString kBot = QStringLiteral("@spacebot:example.org");

// Adds the German language and a rail to the account fixture. A test first places a space in the
// mirror with putSpace and then builds the page with open; putState may change single state events
// before or after that.
class SpaceSettingsTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    // The expected texts in this file are German because of this scope. A test that checks English
    // opens a second scope inside its own body.
    m_german = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
    SpaceRailState::Options options;
    options.communitySpaceId = kCommunity;
    // The rail is built on the account's graph, so the base SetUp has to have run before this
    // line.
    rail = std::make_unique<SpaceRailState>(*graph, options);
    // No app server here: short links fall back to the long link without asking anyone.
    diz::rooms::ShortLinkService::instance().setTargetSource([] { return std::nullopt; });
  }
  void TearDown() override {
    // Undone in reverse order: the rail was built from the graph and goes before the base
    // fixture's own teardown.
    rail.reset();
    m_german.reset();
    ChatListAccountTest::TearDown();
  }
  // A mirrored space at the own level; the name needs 50, the rules 99, an invitation 0.
  void putSpace(const QString& spaceId, qint64 ownLevel, std::optional<QString> alias = std::nullopt) {
    DizRoom space = roomOf(spaceId);
    space.name = s("Verein");
    space.isSpace = true;
    space.ownPowerLevel = ownLevel;
    space.powerLevelKnown = true;
    space.canonicalAlias = std::move(alias);
    // The list is read, extended and handed back whole, so spaces put earlier stay in the mirror.
    // Nothing looks for an entry with the same id; a test that puts the same space repeatedly has
    // to empty the mirror in between.
    QList<DizRoom> rooms = graph->roomMirror().rooms();
    rooms.append(space);
    graph->roomMirror().replaceRooms(rooms);
    // The own level stands in two places, in the room record above and in this event, and both
    // come from ownLevel so that they agree. With ownLevel 50 the users entry reads 50, which
    // meets the name's 50 but not the 99 of the rules.
    const std::string levels = R"({"users": {"@ich:example.org": )" + std::to_string(ownLevel) +
                               R"(}, "users_default": 0, "state_default": 50, "invite": 0,)"
                               R"( "events": {"m.room.name": 50, "com.diz.space_rules": 99}})";
    putState(spaceId, s("m.room.power_levels"), QString(), levels.c_str());
  }
  // Gives back a page that has finished loading. The page receives the rail as a raw pointer, so
  // it must not outlive the fixture's rail; tests keep it in a local, which is gone before
  // TearDown runs.
  std::unique_ptr<SpaceSettingsState> open(const QString& spaceId) {
    SpaceSettingsState::Parts parts;
    parts.rail = rail.get();
    parts.spaceBotUserId = kBot;
    auto state = std::make_unique<SpaceSettingsState>(parts);
    // Setting the id starts the loading that the next step waits for. That wait is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value; after a timeout the
    // failure is recorded and the state is still handed out.
    state->setSpaceId(spaceId);
    // The refresh the page starts runs into the double's missing answers and settles.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state->loading(); }, 10000));
    return state;
  }
  static QStringList idsOf(const QVariantList& entries) {
    QStringList ids;
    // An entry without an id adds an empty string instead of being skipped, so the positions still
    // match the entries.
    for (const QVariant& entry : entries) ids.append(entry.toMap().value(s("id")).toString());
    return ids;
  }
  // The texts of the state writes sent since the call with that index: room, type, key, content.
  static QList<QStringList> writesSince(int first) {
    // Callers take callCount() before the action and pass it as first. If 12 calls were recorded
    // by then, they have the indexes 0 to 11, and the comparison with >= lets index 12 through as
    // the first new one.
    QList<QStringList> writes;
    for (int index : callsOf(21)) {
      if (index >= first) writes.append(textArgsAfterHandle(index));
    }
    return writes;
  }

  // Owned here; open passes the bare pointer on to the page.
  std::unique_ptr<SpaceRailState> rail;

 private:
  // Held by pointer so that the language can begin after the base SetUp and end before the base
  // TearDown.
  std::unique_ptr<diz::testing::LanguageScope> m_german;
};

TEST_F(SpaceSettingsTest, EachRankSeesThePartsThatConcernIt) {
  // The flags in a row follow the order of these fields, and the checks in the loop read them in
  // that same order.
  struct Case {
    const char* name;
    QString spaceId;
    qint64 level;
    bool approval;
    bool editor, owner, rulesEditor, inviter, botMissing, approvalRequired, hidden, deleteOffered;
    int adminEntries;
  };
  // The rows sit on both sides of the limits: level 50 brings the five administration entries, 99
  // the rules, 100 ownership and the report of the missing bot. Inviting holds in each row because
  // the invite level is 0. The community space differs twice: its plain member has the member list
  // hidden, and its owner is not offered deletion.
  const std::vector<Case> cases = {
      {"a member", kClub, 0, false, false, false, false, true, false, false, false, false, 0},
      {"an editor at 50", kClub, 50, true, true, false, false, true, false, true, false, false, 5},
      {"an editor at 99", kClub, 99, false, true, false, true, true, false, false, false, false, 5},
      {"an owner", kClub, 100, true, true, true, true, true, true, true, false, true, 5},
      {"a member of the community space", kCommunity, 0, false, false, false, false, true, false, false, true, false,
       0},
      {"a moderator of the community space", kCommunity, 50, false, true, false, false, true, false, false, false,
       false, 5},
      {"the community space's owner", kCommunity, 100, false, true, true, true, true, true, false, false, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, putSpace would add a second entry for the same id from the previous row, and
    // the page could read the old rank.
    graph->roomMirror().replaceRooms({});
    putSpace(c.spaceId, c.level);
    // Rows without approval store the text "ja" instead of leaving the key out, so they also show
    // that a value that is not a boolean counts as not required.
    putState(c.spaceId, s("com.diz.space_security"), QString(),
             c.approval ? R"({"require_invite_approval": true})" : R"({"require_invite_approval": "ja"})");
    const std::unique_ptr<SpaceSettingsState> state = open(c.spaceId);
    EXPECT_TRUE(state->found());
    EXPECT_EQ(state->title(), s("Space-Info"));
    EXPECT_EQ(state->editor(), c.editor);
    EXPECT_EQ(state->owner(), c.owner);
    EXPECT_EQ(state->rulesEditor(), c.rulesEditor);
    EXPECT_EQ(state->inviter(), c.inviter);
    EXPECT_EQ(state->spaceBotMissing(), c.botMissing);
    EXPECT_EQ(state->approvalRequired(), c.approvalRequired);
    EXPECT_EQ(state->memberListHidden(), c.hidden);
    EXPECT_EQ(state->deleteOffered(), c.deleteOffered);
    EXPECT_EQ(state->adminEntries().size(), c.adminEntries);
  }
}

TEST_F(SpaceSettingsTest, TheAdministrationBlockPushesItsRoutesWithTheEncodedSpaceId) {
  putSpace(kClub, 50);
  const std::unique_ptr<SpaceSettingsState> state = open(kClub);
  const QVariantList entries = state->adminEntries();
  // Whole lists are compared, so the order of the entries is fixed along with their content. Level
  // 50 is the lowest rank in the rank test that gets this block.
  EXPECT_EQ(idsOf(entries), (QStringList{s("roles"), s("memberRoles"), s("inviteLinks"), s("auditLog"), s("banned")}));
  QStringList labels;
  QStringList routes;
  for (const QVariant& entry : entries) {
    labels.append(entry.toMap().value(s("label")).toString());
    routes.append(entry.toMap().value(s("route")).toString());
  }
  EXPECT_EQ(labels, (QStringList{s("Rollen verwalten"), s("Mitglieder-Rollen"), s("Einladungslinks"),
                                 s("Aktivitätsprotokoll"), s("Gebannte Mitglieder")}));
  // "!" and ":" may stand in a path segment.
  const QString base = s("/space/!verein:example.org");
  // The last segment is not derived from the entry's id: "inviteLinks" leads to "/role-qr", and
  // "memberRoles" to "/member-roles".
  EXPECT_EQ(routes, (QStringList{base + s("/roles"), base + s("/member-roles"), base + s("/role-qr"),
                                 base + s("/audit-log"), base + s("/banned")}));
}

TEST_F(SpaceSettingsTest, ASpaceTheMirrorDoesNotKnowGivesTheDetailsPageAndItsLine) {
  // Built directly instead of through open, so that the call count can be taken between
  // construction and setSpaceId. The second part stays at its default.
  const std::unique_ptr<SpaceSettingsState> state =
      std::make_unique<SpaceSettingsState>(SpaceSettingsState::Parts{rail.get(), {}, kBot});
  const int calls = theDouble().callCount();
  state->setSpaceId(s("!fremd:example.org"));
  // Checked right after setSpaceId, without any waiting: an unknown id is settled on the spot.
  EXPECT_FALSE(state->found());
  EXPECT_EQ(state->title(), s("Details"));
  EXPECT_EQ(state->texts().value(s("notFound")).toString(), s("Chat nicht gefunden"));
  EXPECT_FALSE(state->editor());
  EXPECT_EQ(theDouble().callCount(), calls) << "no request is made";
  // The same state object is asked again under English, so its texts must follow the language at
  // the time of reading and not the one at construction. "Details" happens to be the same word in
  // both.
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  EXPECT_EQ(state->title(), s("Details"));
  EXPECT_EQ(state->texts().value(s("notFound")).toString(), s("Chat not found"));
}

TEST_F(SpaceSettingsTest, TheOpeningLineNamesMembershipRankRoleAndUnread) {
  DizRoom space = roomOf(kClub);
  space.ownPowerLevel = 50;
  space.powerLevelKnown = true;
  space.unreadCount = 3;
  // A copy of the first record, so each field that should differ is set anew, the level included:
  // it goes to 0 along with the unknown mark, as the line prints both.
  DizRoom unknown = space;
  unknown.ownPowerLevel = 0;
  unknown.powerLevelKnown = false;
  unknown.membership = DizMembership::invite;
  unknown.unreadCount = 0;
  struct Case {
    std::optional<DizRoom> space;
    std::optional<QString> role;
    QString line;
  };
  // openingLine gets everything as arguments, so no page or mirror entry is needed. A missing
  // record yields the "nicht im Spiegel" line, a missing role prints "keine", and an unknown level
  // is printed as 0 with a remark, so it can be told from a real 0.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, s("Space !verein:example.org: nicht im Spiegel — nicht beigetreten?")},
      {space, s("vorstand"),
       s("Space !verein:example.org: Mitgliedschaft join, Rang 50, DIZ-Rolle vorstand, 3 ungelesen")},
      {unknown, std::nullopt,
       s("Space !verein:example.org: Mitgliedschaft invite, Rang 0 (UNBEKANNT, gilt als 0), DIZ-Rolle keine, 0 "
         "ungelesen")},
  };
  for (const Case& c : cases) EXPECT_EQ(SpaceSettingsState::openingLine(kClub, c.space, c.role), c.line);
}

TEST_F(SpaceSettingsTest, TheVisibilityCardReadsTheJoinRuleAndWritesPublicOrInvite) {
  putSpace(kClub, 100);
  struct Case {
    const char* rule;
    bool shownPublic;
    QString text;
  };
  // Only the exact rule "public" shows as public. "knock" and an event without any rule fall to
  // the invitation side, so a missing value never makes the space look open.
  const std::vector<Case> cases = {
      {R"({"join_rule": "public"})", true, s("Öffentlich (jeder mit Link)")},
      {R"({"join_rule": "knock"})", false, s("Nur per Einladung")},
      {R"({"join_rule": "invite"})", false, s("Nur per Einladung")},
      {R"({})", false, s("Nur per Einladung")},
  };
  const std::unique_ptr<SpaceSettingsState> state = open(kClub);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // The page is opened once before the loop and sees each new rule through its getters, without
    // a reload.
    putState(kClub, s("m.room.join_rules"), QString(), c.rule);
    EXPECT_EQ(state->isPublic(), c.shownPublic);
    EXPECT_EQ(state->visibilityText(), c.text);
  }
  diz::backend::testing::scriptSession();
  struct Write {
    bool on;
    QString content;
    bool shownPublic;
  };
  // The last rule read above was the empty one, so the first write changes the space to public and
  // the second changes it back; both really alter what is shown.
  for (const Write& w :
       {Write{true, s(R"({"join_rule":"public"})"), true}, Write{false, s(R"({"join_rule":"invite"})"), false}}) {
    SCOPED_TRACE(w.content.toStdString());
    // Empties the bar, as both writes end in the same text and the first one's message would
    // otherwise satisfy the second check.
    diz::ui::SnackBarHost::instance().show(QString());
    theDouble().script(21, okValue(s("$regel")));
    const int first = theDouble().callCount();
    EXPECT_TRUE(diz::testing::runTask(state->writeVisibility(w.on)));
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Sichtbarkeit geändert."));
    EXPECT_EQ(state->isPublic(), w.shownPublic) << "the written rule shows at once";
    // The task's end and the recording of the write are separate events, so the test waits for the
    // call before it looks at its arguments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !writesSince(first).isEmpty(); }, 10000));
    EXPECT_EQ(writesSince(first).first(), (QStringList{kClub, s("m.room.join_rules"), QString(), w.content}));
  }
}

TEST_F(SpaceSettingsTest, TheSpaceBotIsInvitedAndGivenNinetyNineAtMostAlsoWhenTheInvitationFails) {
  // The bot gets the own level, capped at 99: 100 and 150 both become 99, and 99 stays.
  EXPECT_EQ(SpaceSettingsState::spaceBotLevel(100), 99);
  EXPECT_EQ(SpaceSettingsState::spaceBotLevel(150), 99);
  EXPECT_EQ(SpaceSettingsState::spaceBotLevel(99), 99);
  putSpace(kClub, 100);
  const std::unique_ptr<SpaceSettingsState> state = open(kClub);
  ASSERT_TRUE(state->spaceBotMissing());
  struct Case {
    const char* name;
    QByteArray invitation;
    QByteArray level;
    bool done;
    QString snack;
  };
  // The level decides the outcome. In the second row the invitation is refused and the level
  // accepted, which still counts as done, because a bot that is already invited only needs its
  // rank. In the third row the refused level makes the whole action fail.
  const std::vector<Case> cases = {
      {"invited", okFrame(), okFrame(), true, s("Space-Bot eingeladen")},
      {"already invited", errorFrame(s("M_FORBIDDEN: already invited")), okFrame(), true, s("Space-Bot eingeladen")},
      {"the level refused", okFrame(), errorFrame(s("DIZ_ERRCODE=M_FORBIDDEN")), false,
       s("Keine Berechtigung für diese Aktion")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    diz::ui::SnackBarHost::instance().show(QString());
    // The answers for all steps are laid down before the action starts, as it runs through in one
    // go inside runTask.
    theDouble().script(38, c.invitation);
    theDouble().script(112, okValue(QList<diz::bridge::StateEventRecord>{}));
    theDouble().script(54, c.level);
    const int first = theDouble().callCount();
    EXPECT_EQ(diz::testing::runTask(state->runSpaceBotInvitation()), c.done);
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), c.snack);
    QList<int> invites;
    for (int index : callsOf(38)) {
      if (index >= first) invites.append(index);
    }
    // Exactly one invitation is sent in each row, also where it fails: a refusal is neither
    // repeated nor does it stop the level from being set.
    ASSERT_EQ(invites.size(), 1);
    EXPECT_EQ(textArgsAfterHandle(invites.first()), (QStringList{kClub, kBot}));
    QList<int> levels;
    for (int index : callsOf(54)) {
      if (index >= first) levels.append(index);
    }
    ASSERT_EQ(levels.size(), 1);
    // The level is a number, so the helper for text arguments does not fit and the bytes are read
    // by hand. The first 8 bytes come before the arguments and are skipped. The bytes stay in a
    // named local because the reader works on a pointer into them.
    const QByteArray args = theDouble().callArgs(levels.first()).mid(8);
    diz::wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()), std::size_t(args.size()), nullptr);
    QString room;
    QString user;
    std::int64_t level = 0;
    // The reader moves forward with each value, so these three reads must keep the order room,
    // user, level; swapping them would read the wrong bytes.
    diz::bridge::readValue(r, room);
    diz::bridge::readValue(r, user);
    diz::bridge::readValue(r, level);
    EXPECT_EQ(room, kClub);
    EXPECT_EQ(user, kBot);
    EXPECT_EQ(level, 99) << "no bot is made an owner";
  }
}

TEST_F(SpaceSettingsTest, TheInvitationLinkNamesTheAliasOrTheEncodedIdAndItsToken) {
  struct Case {
    const char* name;
    QString spaceId;
    std::optional<QString> alias;
    std::optional<QString> token;
    QString link;
  };
  // An alias contributes just the part between "#" and the server, here "verein"; without a server
  // part the link falls back to the id. Unlike the page's routes, the link encodes "!" and ":" as
  // %21 and %3A. The token is encoded as well: "a+b/c" becomes "a%2Bb%2Fc", since a bare plus in a
  // query is often read as a space.
  const std::vector<Case> cases = {
      {"by alias with a token", kClub, s("#verein:example.org"), s("abc-_DEF"),
       s("https://vynora.app/invite/space/verein?token=abc-_DEF")},
      {"by id", kClub, std::nullopt, std::nullopt, s("https://vynora.app/invite/space/%21verein%3Aexample.org")},
      {"an alias without server is no alias", kClub, s("#verein"), std::nullopt,
       s("https://vynora.app/invite/space/%21verein%3Aexample.org")},
      {"an empty token is none", kClub, s("#verein:example.org"), QString(),
       s("https://vynora.app/invite/space/verein")},
      {"a token with reserved characters is encoded", s("!a/b:example.org"), std::nullopt, s("a+b/c"),
       s("https://vynora.app/invite/space/%21a%2Fb%3Aexample.org?token=a%2Bb%2Fc")},
  };
  for (const Case& c : cases) EXPECT_EQ(buildSpaceInviteLink(c.spaceId, c.alias, c.token), c.link) << c.name;
}

TEST_F(SpaceSettingsTest, TheSharedLinkCarriesATokenOnlyForADefaultRoleGivenByLink) {
  putSpace(kClub, 100, s("#verein:example.org"));
  // Two roles to tell apart: "mitglied" carries no permissions, while "vorstand" stands higher and
  // may kick members. Only the first may be handed out by a link.
  putState(kClub, s("com.diz.role"), s("mitglied"), R"({"name": "Mitglied", "position": 1})");
  putState(kClub, s("com.diz.role"), s("vorstand"),
           R"({"name": "Vorstand", "position": 9, "permissions": {"kickMembers": true}})");
  // An invitation this device made: the state holds the token's hash, the device keeps the token.
  diz::backend::testing::scriptSession();
  theDouble().script(21, okValue(s("$einladung")));
  // The invitation is made through the real service so that the device comes to hold its token; an
  // event placed in the state alone would not provide that.
  const diz::rooms::RoleInvite made =
      diz::testing::runTask(diz::rooms::RoleInviteService::create(kClub, s("mitglied"), std::nullopt));
  // Puts the matching event into the state under the key the service chose, so that the invitation
  // exists on both sides when the link looks for it.
  putState(kClub, s("com.diz.role_invite"), made.stateKey, R"({"role_id": "mitglied"})");
  // One whose token lies open in the state (the older form) rides on no link.
  putState(kClub, s("com.diz.role_invite"), s("gueltig1234567890abcdef"), R"({"role_id": "mitglied"})");
  struct Case {
    const char* name;
    const char* roleConfig;
    QString link;
  };
  // Three of the four rows end in the same plain link: no default role, one with a permission, and
  // one whose id "weg" matches no role. Just the second row has both a fitting role and an
  // invitation to reuse.
  const std::vector<Case> cases = {
      {"no default role", R"({})", s("https://vynora.app/invite/space/verein")},
      {"a default role given by link", R"({"default_role": "mitglied"})",
       s("https://vynora.app/invite/space/verein?token=") + made.token},
      {"a default role with a rank", R"({"default_role": "vorstand"})", s("https://vynora.app/invite/space/verein")},
      {"a default role that is gone", R"({"default_role": "weg"})", s("https://vynora.app/invite/space/verein")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putState(kClub, s("com.diz.role_config"), QString(), c.roleConfig);
    const int first = theDouble().callCount();
    // The caller is allowed to make an invitation here, so the missing writes come from the link's
    // own decision and not from a lack of rights.
    EXPECT_EQ(diz::testing::runTask(spaceShareLink(kClub, true)), c.link);
    EXPECT_TRUE(writesSince(first).isEmpty()) << "no invitation is made";
  }
}

TEST_F(SpaceSettingsTest, AnEditorWithoutAValidInvitationMakesOneWithoutExpiry) {
  putSpace(kClub, 100);
  putState(kClub, s("com.diz.role"), s("mitglied"), R"({"name": "Mitglied", "position": 1})");
  putState(kClub, s("com.diz.role_config"), QString(), R"({"default_role": "mitglied"})");
  // Settles that the space has no invitations, so the allowed caller further down has nothing to
  // reuse.
  noState(kClub, s("com.diz.role_invite"));
  // A member who may not make one gets the plain link.
  EXPECT_EQ(diz::testing::runTask(spaceShareLink(kClub, false)),
            s("https://vynora.app/invite/space/%21verein%3Aexample.org"));
  diz::backend::testing::scriptSession();
  theDouble().script(21, okValue(s("$einladung")));
  const int first = theDouble().callCount();
  // The scripted answer serves the one write that this call is expected to make.
  const QString link = diz::testing::runTask(spaceShareLink(kClub, true));
  ASSERT_TRUE(link.startsWith(s("https://vynora.app/invite/space/%21verein%3Aexample.org?token=")));
  const QString token = link.section(s("?token="), 1);
  EXPECT_EQ(token.size(), 22);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !writesSince(first).isEmpty(); }, 10000));
  // The state key is the hash of the token from the link, so the two can be matched without
  // storing the token. The content holds the role alone, with no expiry field.
  EXPECT_EQ(writesSince(first).first(),
            (QStringList{kClub, s("com.diz.role_invite"), diz::rooms::inviteTokenHash(token),
                         s(R"({"role_id":"mitglied"})")}))
      << "the state holds the token's hash, never the token";
  // The second press reuses it.
  EXPECT_EQ(diz::testing::runTask(spaceShareLink(kClub, true)), link);
}

TEST_F(SpaceSettingsTest, TheEncryptionCardSwitchesOnThenSealsAndReportsEachFailure) {
  struct Case {
    const char* name;
    bool confirmed;
    bool reencryptFails;
    bool ok;
    int reencrypted;
    QString snack;
  };
  // The two steps run strictly in order. Without the confirmation the sealing is never started,
  // hence the count 0 in the second row; in the third row it was started and failed, hence 1 with
  // a failed result.
  const std::vector<Case> cases = {
      {"confirmed and sealed", true, false, true, 1, QString()},
      {"no confirmation from the server", false, false, false, 0,
       s("Aktivierung fehlgeschlagen: Server-Bestätigung ausgeblieben — bitte erneut versuchen")},
      {"the sealing fails", true, true, false, 1, s("Aktivierung fehlgeschlagen: Keine Berechtigung für diese Aktion")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    diz::ui::SnackBarHost::instance().show(QString());
    int reencrypted = 0;
    QStringList progressSeen;
    SpaceEncryptionController::Steps steps;
    // The steps must exist before the card can be built, yet they look at the card. They therefore
    // capture this pointer by reference, and it is filled in after construction and before the
    // activation runs.
    SpaceEncryptionController* self = nullptr;
    // The id is taken by value because this is a coroutine: a reference parameter could dangle
    // once the coroutine is suspended. The body checks the card from within the step, the moment
    // when it must be busy and show its progress.
    steps.enableAndWait = [&](QString spaceId) -> QCoro::Task<bool> {
      EXPECT_EQ(spaceId, kClub);
      progressSeen.append(self->progress());
      EXPECT_TRUE(self->busy());
      co_return c.confirmed;
    };
    steps.reencrypt = [&](QString spaceId) -> QCoro::Task<void> {
      EXPECT_EQ(spaceId, kClub);
      ++reencrypted;
      // Thrown inside the coroutine, the error reaches whoever awaits the step. The card turns the
      // code into the readable text about missing permission and puts its own prefix in front.
      if (c.reencryptFails) throw diz::StateError(s("DIZ_ERRCODE=M_FORBIDDEN"));
      co_return;
    };
    SpaceEncryptionController card(steps);
    self = &card;
    card.setSpaceId(kClub);
    EXPECT_FALSE(card.vaultOn());
    EXPECT_EQ(card.description(),
              s("Modul-Daten dieses Space liegen unverschlüsselt auf dem Server. Nach der Aktivierung werden neue und "
                "bestehende Einträge Ende-zu-Ende verschlüsselt."));
    EXPECT_EQ(diz::testing::runTask(card.runActivation()), c.ok);
    EXPECT_EQ(progressSeen, QStringList{s("Schlüssel wird erzeugt …")});
    EXPECT_EQ(reencrypted, c.reencrypted);
    // Busy and progress must be reset on the failing paths too, or the card would stay locked and
    // could not be tried again.
    EXPECT_FALSE(card.busy());
    EXPECT_TRUE(card.progress().isEmpty());
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), c.snack);
    if (!c.snack.isEmpty()) {
      EXPECT_EQ(diz::ui::SnackBarHost::instance().kind(), diz::ui::SnackBarHost::Kind::Error);
    }
  }
  // The card's texts stay German in every language, but for the cancel label.
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  // Built without steps, which is enough for reading texts, and inside the English scope, so
  // German results here cannot come from the fixture's language.
  SpaceEncryptionController card;
  EXPECT_EQ(card.texts().value(s("title")).toString(), s("Datenverschlüsselung"));
  EXPECT_EQ(card.texts().value(s("confirm")).toString(), s("Aktivieren"));
  EXPECT_EQ(card.texts().value(s("cancel")).toString(), s("Cancel"));
}

}  // namespace

namespace {

TEST_F(SpaceSettingsTest, ThePictureIsUploadedSetAndWaitedForAtMostFiveSeconds) {
  putSpace(kClub, 100);
  const std::unique_ptr<SpaceSettingsState> state = open(kClub);
  diz::backend::testing::scriptSession();
  // What the mirror reports after the picture is set: a change in this space, a change in a
  // different room, or nothing because the action ends before that.
  enum class Notice { arrives, another, none };
  struct Case {
    const char* name;
    QByteArray upload;
    Notice notice;
    bool done;
    QString snack;
  };
  // Success stays silent, so the first row expects an empty bar. An upload that yields an empty
  // address ends the action before the set call.
  const std::vector<Case> cases = {
      {"set and told", okValue(s("mxc://example.org/bild")), Notice::arrives, true, QString()},
      {"no address from the upload", okValue(QString()), Notice::none, false, s("Fehler")},
      {"only another room's notice", okValue(s("mxc://example.org/bild")), Notice::another, false,
       s("Keine Verbindung — bitte später erneut versuchen")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    diz::ui::SnackBarHost::instance().show(QString());
    theDouble().script(20, c.upload);
    theDouble().script(65, okFrame());
    const int first = theDouble().callCount();
    // The clock's list of delays keeps entries from earlier rows, so the search further down
    // starts at this position and cannot mistake an old five-second wait for the current one.
    const std::size_t scheduledBefore = clock.scheduled().size();
    // The task is started but not awaited yet: it runs while the test plays the server's part
    // below, and its result is collected with runTask at the end of the pass.
    QCoro::Task<bool> change = state->runAvatarChange(QByteArray("png-bytes"), s("image/png"));
    const auto avatarCalls = [&] {
      QList<int> calls;
      for (int index : callsOf(65)) {
        if (index >= first) calls.append(index);
      }
      return calls;
    };
    if (c.notice != Notice::none) {
      // The notice must not be sent before the set call has gone out, otherwise it would not be an
      // answer to this change.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !avatarCalls().isEmpty(); }, 10000));
      EXPECT_EQ(textArgsAfterHandle(avatarCalls().first()), (QStringList{kClub, s("mxc://example.org/bild")}));
      const QString room = c.notice == Notice::arrives ? kClub : s("!anders:example.org");
      // The signal is emitted by hand in place of a real sync. It names the room and the changed
      // event type, and the row with the other room shows that the type alone does not end the
      // wait.
      emit graph->roomMirror().roomChanged(diz::backend::RoomChange{room, {s("m.room.avatar")}});
      if (c.notice == Notice::another) {
        // The wait for the notice runs on the account's clock: five seconds pass without it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
              // Time may be moved on only after the five-second wait has been registered with the
              // clock; moving it earlier would pass before the wait exists and leave the task
              // hanging.
              const auto& delays = clock.scheduled();
              return std::find(delays.begin() + std::ptrdiff_t(scheduledBefore), delays.end(),
                               std::chrono::milliseconds(5000)) != delays.end();
            },
            10000));
        clock.runFor(std::chrono::milliseconds(5000));
      }
    }
    EXPECT_EQ(diz::testing::runTask(std::move(change)), c.done);
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), c.snack);
    if (c.notice == Notice::none) {
      EXPECT_TRUE(avatarCalls().isEmpty()) << "nothing is set without an address";
    }
    QList<int> uploads;
    for (int index : callsOf(20)) {
      if (index >= first) uploads.append(index);
    }
    // One upload per pass, also when the action fails: nothing is tried again on its own.
    ASSERT_EQ(uploads.size(), 1);
  }
}

}  // namespace

namespace {

TEST_F(SpaceSettingsTest, ABlankNameKeepsTheNameAndAnEmptyTopicClearsIt) {
  putSpace(kClub, 100);
  const std::unique_ptr<SpaceSettingsState> state = open(kClub);
  // A row without a value in sent expects no call at all, which differs from a row that sends an
  // empty string.
  struct Case {
    const char* name;
    std::function<void()> edit;
    int operation;
    std::optional<QStringList> sent;
  };
  // Blank input means different things for the two fields: three spaces as a name are dropped, but
  // an empty topic is passed on as an empty string and so removes the old one. Names are trimmed
  // before sending, "  Neuer Verein " becoming "Neuer Verein".
  const std::vector<Case> cases = {
      {"a blank name", [&] { state->rename(s("   ")); }, 66, std::nullopt},
      {"a name, trimmed", [&] { state->rename(s("  Neuer Verein ")); }, 66, QStringList{kClub, s("Neuer Verein")}},
      {"an empty topic", [&] { state->setTopic(QString()); }, 67, QStringList{kClub, QString()}},
      {"a topic", [&] { state->setTopic(s("Für alle")); }, 67, QStringList{kClub, s("Für alle")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scripted just for rows that send something; an answer left over from the blank name would
    // otherwise be waiting for the next row, which uses the same operation.
    if (c.sent) theDouble().script(c.operation, okFrame());
    const int first = theDouble().callCount();
    // The spy is attached before the edit so that no signal can be missed.
    QSignalSpy done(state.get(), &SpaceSettingsState::actionDone);
    c.edit();
    if (!c.sent) {
      // Refused before anything starts.
      EXPECT_TRUE(done.isEmpty());
      EXPECT_EQ(theDouble().callCount(), first) << "nothing is written";
      continue;
    }
    // wait counts emissions from this point on, so it relies on the action finishing through the
    // event loop and not inside the edit call itself.
    ASSERT_TRUE(done.wait(10000));
    QList<int> calls;
    for (int index : callsOf(c.operation)) {
      if (index >= first) calls.append(index);
    }
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(textArgsAfterHandle(calls.first()), *c.sent);
  }
}

}  // namespace
