// The chat info screen's controller on the double: role labels and the role sheet's entries,
// what the screen shows and enables for groups, direct chats and the community space, the
// member sheet's flags, and the actions with their writes and snack bars.

#include "chat_info_account.h"

#include "chat/info/chat_info_controller.h"
#include "chat/info/chat_member_model.h"
#include "chat/info/member_roles.h"
#include "people/contact_service.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace diz::chatinfo;
using namespace diz::chatinfo::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::argsAfterHandle;
using diz::backend::testing::callCountOf;
using diz::backend::testing::callsOf;
using diz::backend::testing::nativeError;
using diz::backend::testing::okText;
using diz::backend::testing::okUnit;
using diz::backend::testing::textAfterHandle;
using diz::backend::testing::textsAfterHandle;
using diz::backend::testing::theDouble;
using diz::testing::runTask;

namespace {

const QString kGroup = QStringLiteral("!gruppe:hs");
const QString kDirect = QStringLiteral("!dm:hs");
const QString kBert = QStringLiteral("@b:hs");
const QString kCommunity = QStringLiteral("!community:hs");

// The cases sit on both sides of each limit: 99 is still an admin and 98 a moderator, 50 a
// moderator and 49 a member, 0 a member and -1 muted. An invitation outranks the level, so 100 and
// -1 both read as invited.
TEST(RoleLabels, FollowThePowerLevelAndAnInvitation) {
  struct Case {
    qint64 level;
    DizMembership membership;
    RoleLabel label;
  };
  const Case cases[] = {
      {100, DizMembership::join, {s("roleAdmin"), RoleTone::accent, false}},
      {99, DizMembership::join, {s("roleAdmin"), RoleTone::accent, false}},
      {98, DizMembership::join, {s("roleModerator"), RoleTone::moderator, false}},
      {50, DizMembership::join, {s("roleModerator"), RoleTone::moderator, false}},
      {49, DizMembership::join, {s("roleMember"), RoleTone::secondary, false}},
      {0, DizMembership::join, {s("roleMember"), RoleTone::secondary, false}},
      {-1, DizMembership::join, {s("roleMuted"), RoleTone::secondary, false}},
      {100, DizMembership::invite, {s("invited"), RoleTone::secondary, true}},
      {-1, DizMembership::invite, {s("invited"), RoleTone::secondary, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roleLabelOf(c.level, c.membership), c.label) << c.level;
  }
}

// An entry is enabled when its level lies under the own one: at 50, Moderator is already off.
// Mitglied at an own level of 0 is enabled as well, as the last case shows. The check mark works
// by range for a member at 30, who counts as Mitglied, while 99 matches no entry.
TEST(RoleSheet, EnablesWhatLiesBelowTheOwnLevelAndChecksTheCurrentRole) {
  struct Case {
    const char* name;
    qint64 member;
    qint64 own;
    // Admin, Moderator, Mitglied, Stummgeschaltet.
    std::array<bool, 4> enabled;
    std::array<bool, 4> checked;
  };
  // Each pair of arrays follows the order of the sheet, from Admin down to Stummgeschaltet.
  const Case cases[] = {
      {"a moderator changing a member", 0, 50, {false, false, true, true}, {false, false, true, false}},
      {"an admin changing a moderator", 50, 100, {false, true, true, true}, {false, true, false, false}},
      {"a member at 30", 30, 100, {false, true, true, true}, {false, false, true, false}},
      {"a muted member", -1, 100, {false, true, true, true}, {false, false, false, true}},
      {"a member at 99", 99, 100, {false, true, true, true}, {false, false, false, false}},
      {"a muted member under a level of 0", -1, 0, {false, false, true, true}, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    const QList<RoleOption> options = roleOptionsFor(c.member, c.own);
    ASSERT_EQ(options.size(), 4) << c.name;
    // The levels that the entries write, in the order of the sheet; the index links them to the
    // two arrays of the case.
    const std::array<qint64, 4> levels{100, 50, 0, -1};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(options.at(i).level, levels.at(i)) << c.name;
      EXPECT_EQ(options.at(i).enabled, c.enabled.at(i)) << c.name << " entry " << i;
      EXPECT_EQ(options.at(i).checked, c.checked.at(i)) << c.name << " entry " << i;
    }
  }
}

// Tests script the double first and open the screen afterwards, because setting the room id
// already starts a member load that consumes the scripted answers.
class ChatInfo : public ChatInfoAccount {
 protected:
  // The screen goes before the account it works on. The environment variable is removed so that no
  // later test takes one of its rooms for the community.
  void TearDown() override {
    m_screen.reset();
    qunsetenv("VYNORA_COMMUNITY_SPACE");
    ChatInfoAccount::TearDown();
  }

  // The levels of a group as a new room has them.
  static Json groupLevels(const Json& users = Json::object()) {
    // With these levels changing room details needs 50, while inviting is open to a member at 0.
    return Json{{"state_default", 50}, {"events_default", 0}, {"invite", 0}, {"users", users}};
  }
  DizRoom group(qint64 ownLevel, const Json& levels = groupLevels()) {
    DizRoom room = joinedRoom(kGroup, ownLevel, levels);
    room.name = s("Vorstand");
    return room;
  }
  // The room's name is a user id whose short form is "@bert", whereas the partner is "@b:hs". A
  // test can therefore tell whether a shown name came from the room or from the partner.
  DizRoom directChat(bool encrypted = true) {
    DizRoom room = joinedRoom(kDirect, 100, groupLevels());
    room.name = s("@bert:hs");
    room.isDirect = true;
    room.isEncrypted = encrypted;
    room.directPartnerId = kBert;
    room.joinedMemberCount = 2;
    return room;
  }
  // The screen for the room, its first member load ended.
  ChatInfoController& open(const QString& roomId) {
    // Replaces an earlier screen, so a reference returned before becomes invalid. It waits for the
    // load to end in either way; a failed load ends the loading too.
    m_screen = std::make_unique<ChatInfoController>();
    m_screen->setRoomId(roomId);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_screen->loading(); }, 5000));
    return *m_screen;
  }
  // One admin, one moderator with a display name and one invited member without one: a different
  // role label for each row.
  void threeMembers() {
    scriptMembers({member("@me:hs", 100), member("@b:hs", 50, "join", s("Bert")), member("@c:hs", 0, "invite")});
  }
  // The task's run with the screen gone before its first wait ended.
  QStringList writesOf(int op, int texts) const {
    // Gives each recorded call as one string, its first texts joined by a bar: a rename reads
    // "!gruppe:hs|Neuer Vorstand". Failed calls are included, since the double records them as
    // well.
    QStringList out;
    for (const QByteArray& args : callsOf(op)) out.append(textsAfterHandle(args, texts).join(s("|")));
    return out;
  }

  // Held by pointer so that a test can destroy the screen at a chosen moment, even while one of
  // its tasks runs.
  std::unique_ptr<ChatInfoController> m_screen;
};

TEST_F(ChatInfo, AGroupShowsItsEditControlsAndTheMembersWithTheirRoles) {
  setRooms({group(100)});
  threeMembers();
  m_screen = std::make_unique<ChatInfoController>();
  m_screen->setRoomId(kGroup);
  // While the first load runs the heading counts none.
  EXPECT_TRUE(m_screen->loading());
  // Checked before events are processed, so the scripted answer cannot have arrived yet.
  EXPECT_EQ(m_screen->membersHeading(), s("Mitglieder (0)"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !m_screen->loading(); }, 5000));

  ChatInfoController& info = *m_screen;
  EXPECT_TRUE(info.found());
  EXPECT_EQ(info.displayName(), s("Vorstand"));
  EXPECT_TRUE(info.canEditRoomDetails());
  EXPECT_TRUE(info.showDescription());
  // The group is not encrypted, so encryption can still be switched on. The direct chat further
  // down is encrypted and offers nothing.
  EXPECT_TRUE(info.showEnableEncryption());
  EXPECT_FALSE(info.showContactControl());
  EXPECT_FALSE(info.isMemberListHidden());
  EXPECT_TRUE(info.showInviteEntry());
  EXPECT_FALSE(info.hasLoadError());
  EXPECT_EQ(info.membersHeading(), s("Mitglieder (3)"));

  const QAbstractItemModel& rows = *info.memberModel();
  ASSERT_EQ(rows.rowCount(), 3);
  // Reads one cell of the model by row and role, the way a view would.
  const auto cell = [&rows](int row, ChatMemberModel::Role role) { return rows.data(rows.index(row, 0), role); };
  // Without a display name the row shows the id's local part: "@me:hs" becomes "me".
  EXPECT_EQ(cell(0, ChatMemberModel::NameRole).toString(), s("me"));
  EXPECT_EQ(cell(0, ChatMemberModel::RoleTextRole).toString(), s("Admin"));
  EXPECT_EQ(cell(0, ChatMemberModel::RoleToneRole).toString(), s("accent"));
  EXPECT_EQ(cell(1, ChatMemberModel::NameRole).toString(), s("Bert"));
  EXPECT_EQ(cell(1, ChatMemberModel::ShortIdRole).toString(), s("@b"));
  EXPECT_EQ(cell(1, ChatMemberModel::RoleTextRole).toString(), s("Moderator"));
  EXPECT_EQ(cell(1, ChatMemberModel::RoleToneRole).toString(), s("moderator"));
  // The third member has level 0, yet the label is the invitation and not Mitglied.
  EXPECT_EQ(cell(2, ChatMemberModel::RoleTextRole).toString(), s("Eingeladen"));
  EXPECT_TRUE(cell(2, ChatMemberModel::InvitedRole).toBool());
  EXPECT_EQ(textAfterHandle(callsOf(57).front()), kGroup);
}

TEST_F(ChatInfo, AMemberWithoutRightsSeesNoEditControlsAndAnEmptyTopicHidesTheDescription) {
  // The own level 0 is under both limits of 50, so neither the edit controls nor the invite entry
  // appear. The topic is empty too; the admin in the test before still gets the description
  // because he can fill it.
  setRooms({group(0, Json{{"state_default", 50}, {"invite", 50}})});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  EXPECT_FALSE(info.canEditRoomDetails());
  EXPECT_FALSE(info.showDescription());
  EXPECT_FALSE(info.showEnableEncryption());
  EXPECT_FALSE(info.showInviteEntry());
}

TEST_F(ChatInfo, WithoutAnInviteLevelEveryJoinedMemberMayInvite) {
  // The invite key is left out altogether. A missing level counts as 0, which the own level 0
  // meets.
  setRooms({group(0, Json{{"state_default", 50}})});
  threeMembers();
  EXPECT_TRUE(open(kGroup).showInviteEntry());
}

TEST_F(ChatInfo, ADirectChatShowsTheContactControlAndTheRenegotiationButNoEditing) {
  setRooms({directChat()});
  scriptMembers({member("@me:hs", 100), member("@b:hs", 100)});
  ChatInfoController& info = open(kDirect);
  EXPECT_TRUE(info.isDirect());
  EXPECT_FALSE(info.canEditRoomDetails());
  // The chat is already encrypted, so there is nothing to switch on even though the own level is
  // 100.
  EXPECT_FALSE(info.showEnableEncryption());
  EXPECT_FALSE(info.showInviteEntry());
  EXPECT_TRUE(info.showContactControl());
  EXPECT_TRUE(info.isEncrypted());
  EXPECT_FALSE(info.isContact());
  // A partner without a display name in the mirror: the room's name in its short form.
  EXPECT_EQ(info.displayName(), s("@bert"));

  // The control adds him, then removes him.
  putAccountData(diz::people::ContactService::kType, Json{{"ids", Json::array()}});
  // One answer for one write: the first toggle stores the list with Bert, the second stores it
  // empty again.
  theDouble().script(22, okUnit());
  runTask(info.runToggleContact());
  EXPECT_EQ(m_snacks, QStringList{s("Kontakt hinzugefügt")});
  EXPECT_TRUE(info.isContact());
  theDouble().script(22, okUnit());
  runTask(info.runToggleContact());
  EXPECT_EQ(m_snacks.last(), s("Kontakt entfernt"));
  EXPECT_FALSE(info.isContact());
  // The order matters: the second write proves that the removal started from the list left by the
  // first.
  EXPECT_EQ(accountDataWrites(),
            (QStringList{s(R"(com.diz.contacts {"ids":["@b:hs"]})"), s(R"(com.diz.contacts {"ids":[]})")}));
}

TEST_F(ChatInfo, TheCommunityHidesItsMemberListBelowLevelFifty) {
  // Set before a screen is created, so that each controller in the loop sees the community's id.
  qputenv("VYNORA_COMMUNITY_SPACE", kCommunity.toUtf8());
  // The mirror lists a room under a space by the room's parents, so the parent case covers both.
  struct Case {
    const char* name;
    QString roomId;
    bool parentNamed;
  };
  const Case cases[] = {
      {"the community space itself", kCommunity, false},
      {"a room naming it as its parent", kGroup, true},
      {"a room outside it", kGroup, false},
  };
  // Three cases at two levels each. 49 and 50 sit directly on either side of the limit.
  for (const Case& c : cases) {
    for (const qint64 level : {49, 50}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(level));
      // The old screen is dropped before its account is replaced, so it cannot act on the new one.
      m_screen.reset();
      freshInstalledAccount();
      DizRoom room = joinedRoom(c.roomId, level, groupLevels());
      room.isSpace = c.roomId == kCommunity;
      if (c.parentNamed) room.parentSpaceIds = {kCommunity};
      QList<DizRoom> rooms{room};
      // The community is added as a room of its own unless it is the one under test, which would
      // list it twice.
      if (c.roomId != kCommunity) {
        DizRoom community = joinedRoom(kCommunity, 0, groupLevels());
        community.isSpace = true;
        rooms.append(community);
      }
      setRooms(rooms);
      scriptMembers({member("@me:hs", level)});
      // Both conditions have to hold: the level is under 50, and the room is the community or
      // names it as its parent. The unrelated group stays open at 49 although the community exists
      // beside it.
      EXPECT_EQ(open(c.roomId).isMemberListHidden(), level < 50 && (c.roomId == kCommunity || c.parentNamed));
    }
  }
  // Outside the community nothing is hidden at 0.
  m_screen.reset();
  freshInstalledAccount();
  setRooms({group(0)});
  scriptMembers({member("@me:hs", 0)});
  EXPECT_FALSE(open(kGroup).isMemberListHidden());
}

TEST_F(ChatInfo, AnUnknownRoomIsNotFoundAndLoadsNothing) {
  setRooms({group(100)});
  m_screen = std::make_unique<ChatInfoController>();
  m_screen->setRoomId(s("!fremd:hs"));
  // Checked at once and without waiting: for a room the account does not know no load is started,
  // which the call count at the end confirms.
  EXPECT_FALSE(m_screen->found());
  EXPECT_FALSE(m_screen->canEditRoomDetails());
  EXPECT_FALSE(m_screen->isMemberListHidden());
  EXPECT_TRUE(m_screen->memberSheet(kBert).isEmpty());
  EXPECT_EQ(callCountOf(57), 0);
}

TEST_F(ChatInfo, AFailedLoadShowsTheErrorViewAndTheRetryLoadsAgain) {
  setRooms({group(100)});
  // The load asks for the count first, so failing that one answer is enough to fail the whole
  // load.
  theDouble().script(58, nativeError(s("Netzwerkfehler: weg")));
  ChatInfoController& info = open(kGroup);
  EXPECT_TRUE(info.hasLoadError());
  EXPECT_EQ(info.loadError(), s("Netzwerkfehler: weg"));
  EXPECT_EQ(info.memberModel()->rowCount(), 0);

  // New answers are scripted before the retry, which uses both of them and has to clear the
  // earlier error.
  threeMembers();
  runTask(info.runLoadMembers());
  EXPECT_FALSE(info.hasLoadError());
  EXPECT_FALSE(info.loading());
  EXPECT_EQ(info.memberModel()->rowCount(), 3);
}

TEST_F(ChatInfo, TheMemberSheetOffersWhatTheMemberAndTheOwnRightsAllow) {
  setRooms({group(50, groupLevels())});
  // The ignore list is in place before the sheets are read; it is what makes @blocked:hs come out
  // as blocked.
  putAccountData(s("m.ignored_user_list"), Json{{"ignored_users", {{"@blocked:hs", Json::object()}}}});
  scriptMembers({member("@me:hs", 50), member("@b:hs", 0), member("@same:hs", 50), member("@c:hs", 0, "invite"),
                 member("@blocked:hs", 0)});
  ChatInfoController& info = open(kGroup);
  struct Case {
    const char* userId;
    bool isSelf;
    bool isBlocked;
    bool canChangeRole;
    bool canInviteAgain;
    bool showMessage;
  };
  // The own level is 50. Members at 0 can be given another role, the one at the same 50 cannot.
  // Only the invited member can be invited again, and a blocked one is not offered a message
  // although his role may still be changed.
  const Case cases[] = {
      {"@me:hs", true, false, false, false, false},     {"@b:hs", false, false, true, false, true},
      {"@same:hs", false, false, false, false, true},   {"@c:hs", false, false, true, true, true},
      {"@blocked:hs", false, true, true, false, false},
  };
  for (const Case& c : cases) {
    const QVariantMap sheet = info.memberSheet(s(c.userId));
    EXPECT_EQ(sheet.value(s("isSelf")).toBool(), c.isSelf) << c.userId;
    EXPECT_EQ(sheet.value(s("isBlocked")).toBool(), c.isBlocked) << c.userId;
    EXPECT_EQ(sheet.value(s("canChangeRole")).toBool(), c.canChangeRole) << c.userId;
    EXPECT_EQ(sheet.value(s("canInviteAgain")).toBool(), c.canInviteAgain) << c.userId;
    EXPECT_EQ(sheet.value(s("showMessage")).toBool(), c.showMessage) << c.userId;
    // Only the own entry has no block entry; a room in no space lets everyone be written to.
    EXPECT_EQ(sheet.value(s("showBlock")).toBool(), !c.isSelf) << c.userId;
    EXPECT_EQ(sheet.value(s("messageEnabled")).toBool(), c.showMessage) << c.userId;
  }
  // An id that is not among the loaded members gives an empty map, and not a sheet with all flags
  // off.
  EXPECT_TRUE(info.memberSheet(s("@niemand:hs")).isEmpty());
}

TEST_F(ChatInfo, AMemberWhoMayNotBeWrittenToHasTheGreyedEntryWithItsReason) {
  DizRoom space = joinedRoom(s("!space:hs"), 0, groupLevels());
  space.isSpace = true;
  space.name = s("Verein");
  DizRoom channel = group(0);
  channel.parentSpaceIds = {space.roomId};
  // The group is linked from both sides, by its parent list and by the space's child event, and
  // Bert's member event in the space carries his opt-out.
  putState(space.roomId, s("m.space.child"), {{kGroup, Json{{"via", {"hs"}}}}});
  putState(space.roomId, s("m.room.member"),
           {{kBert, Json{{"membership", "join"}, {"com.diz.nicht_anschreiben", true}}}});
  setRooms({channel, space});
  scriptMembers({member("@me:hs", 0), member("@b:hs", 0)});
  ChatInfoController& info = open(kGroup);

  struct Case {
    const char* name;
    Json rule;
    QString hint;
  };
  // Bert has opted out in both cases, but the first shows the space's text. The space's rule is
  // therefore judged before the member's own wish.
  const Case cases[] = {
      {"contact switched off", Json{{"enabled", false}}, s("In diesem Space ist das Anschreiben abgeschaltet.")},
      {"the member opted out", Json{{"enabled", true}},
       s("Dieses Mitglied möchte aus dem Space heraus nicht angeschrieben werden.")},
  };
  for (const Case& c : cases) {
    // The rule is changed while the screen stays open; the sheet has to reflect it on the next
    // call without another load.
    putState(space.roomId, s("com.diz.space_anschreiben"), {{QString(), c.rule}});
    const QVariantMap sheet = info.memberSheet(kBert);
    // The entry stays on the sheet but cannot be used, and the hint gives the reason. Hiding it
    // would leave the user without an explanation.
    EXPECT_TRUE(sheet.value(s("showMessage")).toBool()) << c.name;
    EXPECT_FALSE(sheet.value(s("messageEnabled")).toBool()) << c.name;
    EXPECT_EQ(sheet.value(s("messageHint")).toString(), c.hint) << c.name;
    // The tap checks again and refuses with the same text.
    m_snacks.clear();
    runTask(info.runMessageMember(kBert));
    EXPECT_EQ(m_snacks, QStringList{c.hint}) << c.name;
    EXPECT_TRUE(m_pushed.isEmpty()) << c.name;
  }
}

// "Nachricht senden" opens the direct chat under its encoded address: a room id with "/", "?"
// or "#" stays one segment and names no other route.
TEST_F(ChatInfo, SendingAMessageOpensTheDirectChatUnderItsEncodedAddress) {
  DizRoom direct = directChat();
  // The id holds "/", "?" and "#", each of which would end or split a path segment. In the route
  // they become %2F, %3F and %23.
  direct.roomId = s("!d/m?x#y:hs");
  setRooms({group(100), direct});
  scriptMembers({member("@me:hs", 100), member("@b:hs", 0, "join", s("Bert"))});
  ChatInfoController& info = open(kGroup);
  // The direct chat's members: the partner is still in it.
  scriptMembers({member("@me:hs", 100), member("@b:hs", 0, "join", s("Bert"))});
  runTask(info.runMessageMember(kBert));
  EXPECT_TRUE(m_snacks.isEmpty()) << m_snacks.join(s("; ")).toStdString();
  EXPECT_EQ(m_pushed, QStringList{s("/chat/%21d%2Fm%3Fx%23y%3Ahs")});
}

TEST_F(ChatInfo, ARoleChangeWritesOnlyANewLevelAndLoadsTheMembersAgain) {
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100), member("@b:hs", 30)});
  ChatInfoController& info = open(kGroup);
  const QVariantList options = info.roleOptions(kBert);
  ASSERT_EQ(options.size(), 4);
  // Level 30 falls under Mitglied, the third entry. That entry is checked although choosing it
  // would still write a different number, 0.
  EXPECT_TRUE(options.at(2).toMap().value(s("checked")).toBool());
  EXPECT_EQ(options.at(2).toMap().value(s("label")).toString(), s("Mitglied"));

  // The current level writes nothing.
  runTask(info.runChangeRole(kBert, 30));
  EXPECT_EQ(callCountOf(54), 0);

  // "Mitglied" for a member at 30 writes 0, then the list is read again.
  theDouble().script(54, okUnit());
  // The answers for the reload have to be scripted before the change runs, since the reload
  // belongs to the same task.
  scriptMembers({member("@me:hs", 100), member("@b:hs", 0)});
  runTask(info.runChangeRole(kBert, 0));
  ASSERT_EQ(callsOf(54).size(), 1);
  const auto [room, user, level] = argsAfterHandle<QString, QString, std::int64_t>(callsOf(54).front());
  EXPECT_EQ(room, kGroup);
  EXPECT_EQ(user, kBert);
  EXPECT_EQ(level, 0);
  // One load from opening the screen and one after the change.
  EXPECT_EQ(callCountOf(57), 2);
  // The level comes from the reloaded list, which was scripted with 0.
  EXPECT_EQ(info.members().member(kBert)->powerLevel, 0);

  // A refusal is shown as the user text of the error and reloads nothing.
  theDouble().script(54, nativeError(s("Server antwortete 403 DIZ_ERRCODE=M_FORBIDDEN")));
  runTask(info.runChangeRole(kBert, -1));
  ASSERT_EQ(m_snacks.size(), 1);
  // Still two loads: after a refused write the list on screen is left as it was.
  EXPECT_EQ(callCountOf(57), 2);
  // Never the own level or above it, and never the own entry.
  runTask(info.runChangeRole(s("@me:hs"), 0));
  // The accepted write and the refused one make two; the attempt on the own entry never reached
  // the double.
  EXPECT_EQ(callCountOf(54), 2);
}

TEST_F(ChatInfo, RenamingToBlanksIsIgnoredAndABlankDescriptionClearsTheTopic) {
  setRooms({group(100)});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  runTask(info.runRename(s("   ")));
  // A name of blanks alone is dropped before anything is written, so no answer is scripted for it.
  EXPECT_EQ(callCountOf(66), 0);
  theDouble().script(66, okUnit());
  runTask(info.runRename(s("  Neuer Vorstand ")));
  // The blanks around the name are cut off before the write.
  EXPECT_EQ(writesOf(66, 2), QStringList{s("!gruppe:hs|Neuer Vorstand")});

  theDouble().script(67, okUnit());
  runTask(info.runSetDescription(s("  \n ")));
  // Nothing follows the bar: the description is trimmed to an empty text and still written, unlike
  // a blank name, because that is how a topic is removed.
  EXPECT_EQ(writesOf(67, 2), QStringList{s("!gruppe:hs|")});
  EXPECT_TRUE(m_snacks.isEmpty());

  // A failed write is shown.
  theDouble().script(66, nativeError(s("Server antwortete 403 DIZ_ERRCODE=M_FORBIDDEN")));
  runTask(info.runRename(s("Anders")));
  EXPECT_EQ(m_snacks.size(), 1);
}

TEST_F(ChatInfo, TheRenegotiationEndsWithOneOfItsThreeTextsAndTheButtonUsableAgain) {
  setRooms({directChat()});
  scriptMembers({member("@me:hs", 100), member("@b:hs", 100)});
  ChatInfoController& info = open(kDirect);
  struct Case {
    const char* name;
    QByteArray discard;
    std::optional<diz::bridge::KeyRequestResult> keys;
    QString text;
  };
  // An answer is the success mark followed by the encoded value, here whether a session was
  // discarded.
  const QByteArray yes = okUnit() + diz::bridge::testing::encodeAll(true);
  const QByteArray no = okUnit() + diz::bridge::testing::encodeAll(false);
  // With a session discarded, the third number alone picks the text: {3,2,0} reads as if nothing
  // had been asked for, {1,0,1} as keys requested. Without a discarded session, or when that call
  // fails, the text is the failure one whatever the keys say.
  const Case cases[] = {
      {"nothing missing", yes, diz::bridge::KeyRequestResult{0, 0, 0, {}},
       s("Neuer Schlüssel wird mit der nächsten Nachricht verteilt")},
      {"keys requested", yes, diz::bridge::KeyRequestResult{3, 2, 1, {}},
       s("Fehlende Schlüssel angefordert, neuer Schlüssel folgt mit der nächsten Nachricht")},
      {"keys still missing but none asked for now", yes, diz::bridge::KeyRequestResult{3, 2, 0, {}},
       s("Neuer Schlüssel wird mit der nächsten Nachricht verteilt")},
      {"a key asked for that is no longer missing", yes, diz::bridge::KeyRequestResult{1, 0, 1, {}},
       s("Fehlende Schlüssel angefordert, neuer Schlüssel folgt mit der nächsten Nachricht")},
      {"no session discarded", no, diz::bridge::KeyRequestResult{0, 0, 0, {}}, s("Neu aushandeln fehlgeschlagen")},
      {"the core fails", nativeError(s("Speicherfehler: weg")), std::nullopt, s("Neu aushandeln fehlgeschlagen")},
  };
  for (const Case& c : cases) {
    m_snacks.clear();
    theDouble().script(91, c.discard);
    // The failing case has no key result, so no answer is prepared for that call.
    if (c.keys) theDouble().script(73, okUnit() + diz::bridge::testing::encodeAll(*c.keys));
    theDouble().script(93, okUnit() + diz::bridge::testing::encodeAll(QList<diz::bridge::SelfCheckFinding>{}));
    bool sawRunning = false;
    // The running state is over before runTask() returns, so it can only be seen from the change
    // signal.
    const QMetaObject::Connection watch =
        QObject::connect(&info, &ChatInfoController::changed, [&] { sawRunning = sawRunning || info.renegotiating(); });
    runTask(info.runRenegotiate());
    // The connection captures sawRunning by reference, and that variable ends with this round.
    // Left connected, it would write to a dead variable in the next one.
    QObject::disconnect(watch);
    EXPECT_TRUE(sawRunning) << c.name;
    EXPECT_FALSE(info.renegotiating()) << c.name;
    EXPECT_EQ(m_snacks, QStringList{c.text}) << c.name;
  }
}

TEST_F(ChatInfo, SwitchingEncryptionOnAndInvitingAgainReportTheirOutcome) {
  setRooms({group(100)});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  theDouble().script(102, okUnit());
  runTask(info.runEnableEncryption());
  // Only the room id is compared, the one text read from the call.
  EXPECT_EQ(writesOf(102, 1), QStringList{kGroup});
  EXPECT_EQ(m_snacks, QStringList{s("Ende-zu-Ende-Verschlüsselung aktiviert")});

  m_snacks.clear();
  theDouble().script(38, okUnit());
  runTask(info.runInviteAgain(s("@c:hs")));
  EXPECT_EQ(writesOf(38, 2), QStringList{s("!gruppe:hs|@c:hs")});
  EXPECT_EQ(m_snacks, QStringList{s("Einladung gesendet")});
  // Inviting again reloads nothing.
  EXPECT_EQ(callCountOf(57), 1);

  m_snacks.clear();
  theDouble().script(38, nativeError(s("Server antwortete 403 DIZ_ERRCODE=M_FORBIDDEN")));
  runTask(info.runInviteAgain(s("@c:hs")));
  ASSERT_EQ(m_snacks.size(), 1);
  // Only shows that the success text was not used; the wording of the error is left open.
  EXPECT_NE(m_snacks.front(), s("Einladung gesendet"));
}

TEST_F(ChatInfo, AnInvitationSentShowsOnTheSuccessColourAndAFailureInTheErrorColour) {
  setRooms({group(100)});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  // Called after the screen is open, and it still takes effect, so the screen looks up its hooks
  // when it shows something. From here on the texts land in m_kindedSnacks and no longer in
  // m_snacks.
  catchSnackKinds();
  theDouble().script(102, okUnit());
  runTask(info.runEnableEncryption());
  // Switching encryption on uses the plain snack bar, while a sent invitation uses the success
  // one.
  EXPECT_EQ(m_kindedSnacks, QStringList{s("plain: Ende-zu-Ende-Verschlüsselung aktiviert")});

  m_kindedSnacks.clear();
  theDouble().script(38, okUnit());
  runTask(info.runInviteAgain(s("@c:hs")));
  EXPECT_EQ(m_kindedSnacks, QStringList{s("success: Einladung gesendet")});

  m_kindedSnacks.clear();
  theDouble().script(38, nativeError(s("Server antwortete 403 DIZ_ERRCODE=M_FORBIDDEN")));
  runTask(info.runInviteAgain(s("@c:hs")));
  ASSERT_EQ(m_kindedSnacks.size(), 1);
  EXPECT_TRUE(m_kindedSnacks.front().startsWith(s("error: "))) << m_kindedSnacks.front().toStdString();
}

TEST_F(ChatInfo, ThePictureIsUploadedAsAvatarAndSetOnlyWhenTheUploadGaveAnAddress) {
  setRooms({group(100)});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  // The address returned by the upload is what the second write has to carry; both answers are
  // needed for one run.
  theDouble().script(20, okText(s("mxc://hs/bild")));
  theDouble().script(65, okUnit());
  runTask(info.runChangePicture(QByteArrayLiteral("\x89PNG...."), s("image/png")));
  ASSERT_EQ(callsOf(20).size(), 1);
  // The bytes and the type arrive unchanged, while the file name is always "avatar" in this test's
  // upload.
  const auto [bytes, name, mime] = argsAfterHandle<QByteArray, QString, QString>(callsOf(20).front());
  EXPECT_EQ(bytes, QByteArrayLiteral("\x89PNG...."));
  EXPECT_EQ(name, s("avatar"));
  EXPECT_EQ(mime, s("image/png"));
  EXPECT_EQ(writesOf(65, 2), QStringList{s("!gruppe:hs|mxc://hs/bild")});

  // A failed upload writes and shows nothing.
  theDouble().script(20, nativeError(s("Netzwerkfehler: weg")));
  runTask(info.runChangePicture(QByteArrayLiteral("jpeg"), s("image/jpeg")));
  // Still the one write from the successful run: without an address the picture of the room is not
  // touched.
  EXPECT_EQ(callCountOf(65), 1);
  EXPECT_TRUE(m_snacks.isEmpty());
}

TEST_F(ChatInfo, LeavingGoesHomeAndAFailedLeaveStaysQuietly) {
  setRooms({group(100)});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  // The failure comes first, so that the empty list of navigations shows that the user stays where
  // he is.
  theDouble().script(99, nativeError(s("Server antwortete 500")));
  runTask(info.runLeave());
  EXPECT_TRUE(m_went.isEmpty());
  EXPECT_TRUE(m_snacks.isEmpty());

  theDouble().script(99, okUnit());
  runTask(info.runLeave());
  // Both attempts are recorded, so the last one is compared.
  EXPECT_EQ(writesOf(99, 1).last(), kGroup);
  EXPECT_EQ(m_went, QStringList{s("/")});
}

TEST_F(ChatInfo, BlockingAndUnblockingReportTheirOutcome) {
  setRooms({group(100)});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  putAccountData(s("m.ignored_user_list"), Json{{"ignored_users", Json::object()}});
  // Before the write the stored list is read from the account, so the new list is built on it. The
  // answer here is still empty; the one for unblocking already holds Bert.
  theDouble().script(48, diz::people::testing::storedAccountData(R"({"ignored_users":{}})"));
  theDouble().script(22, okUnit());
  runTask(info.runBlock(kBert));
  EXPECT_EQ(m_snacks, QStringList{s("User blockiert.")});

  theDouble().script(48, diz::people::testing::storedAccountData(R"({"ignored_users":{"@b:hs":{}}})"));
  theDouble().script(22, okUnit());
  runTask(info.runUnblock(kBert));
  EXPECT_EQ(m_snacks.last(), s("Block aufgehoben."));

  // Blocking oneself fails with its text.
  m_snacks.clear();
  // No answer is scripted, as the own id is refused before anything is read or written.
  runTask(info.runBlock(kMe));
  EXPECT_EQ(m_snacks, QStringList{s("Cannot block yourself.")});
}

TEST_F(ChatInfo, AScreenClosedWhileAWriteRunsShowsNothing) {
  setRooms({group(100)});
  threeMembers();
  ChatInfoController& info = open(kGroup);
  // The answer is held back by 200, which leaves time to destroy the screen while the write is
  // under way.
  theDouble().script(66, okUnit(), 200);
  diz::testing::StartedTask<void> rename(info.runRename(s("Später")));
  // Waits until the write has really gone out. Destroying the screen earlier would test a task
  // that had not yet begun to wait for its answer.
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(66) == 1; }, 5000));
  // From here on info refers to a destroyed object; only the task and the fixture's lists may
  // still be used.
  m_screen.reset();
  ASSERT_TRUE(rename.finish());
  // The task has to finish with an error rather than go on with the screen it belonged to, and
  // that error is not shown to the user.
  EXPECT_TRUE(rename.error());
  EXPECT_TRUE(m_snacks.isEmpty());
}

}  // namespace
