// The per-space settings of the own account in its member events: the do-not-contact flag and
// the space profiles, their account-data formats, the walk over a space's rooms, and the two
// services the account's space services start and end with the account.

#include "people_account.h"

#include "backend/state/room_state_access.h"
#include "spaces/account_space_services.h"
#include "spaces/space_member_settings.h"

#include <gtest/gtest.h>

using namespace diz::people::testing;
using namespace diz::rooms;
using namespace std::chrono_literals;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::okText;

namespace {

const QString kTreeSpace = QStringLiteral("!space:hs");
const QString kTreeNested = QStringLiteral("!unter:hs");

// Keeps "no content" apart from JSON null: an absent text stays an empty optional, which the
// tables use for nothing stored or nothing to write.
std::optional<Json> parsed(const std::optional<const char*>& text) {
  return text ? std::optional<Json>(Json::parse(*text)) : std::nullopt;
}

// Works on the member events of "@me:hs" in a small tree of rooms. Tests put them as the server's
// state and read them back through the account's state access, which also shows the account's own
// pending writes.
class MemberSettings : public PeopleAccount {
 protected:
  static DizRoom channel(const char* id, const QString& parent, DizMembership membership = DizMembership::join) {
    DizRoom room{s(id), s(id)};
    room.membership = membership;
    room.parentSpaceIds = {parent};
    return room;
  }
  // The space with a joined channel, a left channel, and a nested space not joined whose own
  // channel is joined.
  void mirrorTree() {
    // The nested space is mirrored but not joined. The walk has to go through it to reach "!b:hs"
    // without counting the space itself.
    DizRoom nested = space(kTreeNested, DizMembership::invite);
    nested.parentSpaceIds = {kTreeSpace};
    setRooms({space(kTreeSpace), channel("!a:hs", kTreeSpace), channel("!weg:hs", kTreeSpace, DizMembership::leave),
              nested, channel("!b:hs", kTreeNested)});
    // The nested space gets no member event, so a test can tell that nothing was written there.
    for (const char* id : {"!space:hs", "!a:hs", "!b:hs"}) putMember(s(id), Json{{"membership", "join"}});
    putMember(s("!weg:hs"), Json{{"membership", "leave"}});
  }
  void putMember(const QString& roomId, const Json& content) { putState(roomId, s("m.room.member"), {{kMe, content}}); }
  // Reads through the same access the services write through, so a posted change is visible before
  // any sync brings it back.
  std::optional<Json> member(const QString& roomId) {
    return m_graph->roomStateAccess().readState(roomId, s("m.room.member"), kMe);
  }
  static QStringList idsOf(const QList<DizRoom>& rooms) {
    QStringList ids;
    for (const DizRoom& room : rooms) ids.append(room.roomId);
    return ids;
  }
};

// Clearing the flag removes its key and does not store false, so a content without the key already
// counts as cleared. Only a boolean is a set flag: the text "true" is overwritten. Members who
// left or are merely invited stay as they are, whatever flag they carry.
TEST_F(MemberSettings, TheFlagChangesOnlyJoinedMembersAndOnlyWhenItDiffers) {
  const struct {
    const char* name;
    const char* content;
    bool flag;
    std::optional<const char*> written;
  } cases[] = {
      {"false with the key present", R"({"membership":"join","com.diz.nicht_anschreiben":false})", false,
       R"({"membership":"join"})"},
      {"true over false", R"({"membership":"join","com.diz.nicht_anschreiben":false})", true,
       R"({"membership":"join","com.diz.nicht_anschreiben":true})"},
      {"true again", R"({"membership":"join","com.diz.nicht_anschreiben":true,"displayname":"A"})", true, std::nullopt},
      {"false without the key", R"({"membership":"join","displayname":"A"})", false, std::nullopt},
      {"a text counts as not set", R"({"membership":"join","com.diz.nicht_anschreiben":"true"})", true,
       R"({"membership":"join","com.diz.nicht_anschreiben":true})"},
      {"left", R"({"membership":"leave"})", true, std::nullopt},
      {"invited", R"({"membership":"invite","com.diz.nicht_anschreiben":true})", false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withDoNotContactFlag(Json::parse(c.content), c.flag), parsed(c.written)) << c.name;
  }
}

// Damaged parts are skipped one by one and do not spoil the rest: 7 in the opt-out list is ignored
// while "!space:hs" is kept. In the profiles "!b:hs" has just an empty nickname and vanishes,
// while "!d:hs" loses its numeric nickname and keeps its avatar.
TEST_F(MemberSettings, TheAccountDataIsReadAsFarAsItIsWellFormed) {
  const struct {
    const char* name;
    std::optional<const char*> content;
    QSet<QString> ids;
  } optOuts[] = {
      {"none", std::nullopt, {}},
      {"a text instead of a list", R"({"aus":"!space:hs"})", {}},
      {"an id and a number", R"({"aus":["!space:hs",7],"x":1})", {s("!space:hs")}},
  };
  for (const auto& c : optOuts) EXPECT_EQ(parseContactOptOuts(parsed(c.content)), c.ids) << c.name;

  const struct {
    const char* name;
    std::optional<const char*> content;
    QMap<QString, SpaceProfile> profiles;
  } profiles[] = {
      {"none", std::nullopt, {}},
      {"no object", R"({"profiles":[1]})", {}},
      {"both",
       R"({"profiles":{"!s:hs":{"nickname":"Kim","avatar_url":"mxc://hs/a"}}})",
       {{s("!s:hs"), SpaceProfile{s("Kim"), s("mxc://hs/a")}}}},
      {"empty texts and other values skipped",
       R"({"profiles":{"!a:hs":{"nickname":"","avatar_url":"mxc://hs/a"},"!b:hs":{"nickname":""},"!c:hs":3,)"
       R"("!d:hs":{"nickname":5,"avatar_url":"mxc://hs/d"}}})",
       {{s("!a:hs"), SpaceProfile{std::nullopt, s("mxc://hs/a")}},
        {s("!d:hs"), SpaceProfile{std::nullopt, s("mxc://hs/d")}}}},
  };
  for (const auto& c : profiles) EXPECT_EQ(parseSpaceProfiles(parsed(c.content)), c.profiles) << c.name;
  EXPECT_TRUE(SpaceProfile{}.isEmpty());
  // Empty texts count like missing ones, so such a profile sets nothing.
  EXPECT_TRUE((SpaceProfile{s(""), s("")}.isEmpty()));
  EXPECT_FALSE((SpaceProfile{std::nullopt, s("mxc://hs/a")}.isEmpty()));
}

TEST_F(MemberSettings, TheWalkVisitsNestedSpacesAndPostsOnlyInJoinedRooms) {
  mirrorTree();
  const std::optional<DizRoom> root = m_graph->roomMirror().room(kTreeSpace);
  ASSERT_TRUE(root);
  // The space comes first, then its own channel, then the channel of the nested space. The left
  // channel and the nested space that is not joined are missing from the list.
  EXPECT_EQ(idsOf(spaceTreeRooms(*m_graph, *root)), (QStringList{s("!space:hs"), s("!a:hs"), s("!b:hs")}));

  // One reply for each of the three joined rooms.
  for (int i = 0; i < 3; ++i) theDouble().script(21, okText(s("$e")));
  // The result is 0 here with three writes, and again below with none and for an unknown space, so
  // it is not the number of rooms written.
  EXPECT_EQ(runTask(postDoNotContactInSpace(*m_graph, kTreeSpace, true)), 0);
  for (const char* id : {"!space:hs", "!a:hs", "!b:hs"}) {
    EXPECT_EQ(member(s(id)), Json::parse(R"({"membership":"join","com.diz.nicht_anschreiben":true})")) << id;
  }
  EXPECT_EQ(member(s("!weg:hs")), Json::parse(R"({"membership":"leave"})"));
  EXPECT_FALSE(member(kTreeNested)) << "the nested space itself is not joined";

  // Nothing left to change: no write at all.
  const qsizetype sent = callsOf(21).size();
  EXPECT_EQ(runTask(postDoNotContactInSpace(*m_graph, kTreeSpace, true)), 0);
  // The flag is already set everywhere, so the second run leaves the count of sent state events
  // unchanged.
  EXPECT_EQ(callsOf(21).size(), sent);
  EXPECT_EQ(runTask(postDoNotContactInSpace(*m_graph, s("!unbekannt:hs"), true)), 0);
}

// A room belongs to the walk if it names the space as parent or if the space lists it with a
// content that is not empty. "!a:hs" meets both and still appears once.
TEST_F(MemberSettings, TheWalkTakesTheSpacesChildEntriesTooEachOnce) {
  // "!c:hs" names no parent; the space lists it. "!a:hs" is both; "!alt:hs" is an emptied entry.
  DizRoom listed{s("!c:hs"), s("!c:hs")};
  listed.membership = DizMembership::join;
  DizRoom emptied{s("!alt:hs"), s("!alt:hs")};
  // Joined like the others, so only its emptied child entry can keep it out.
  emptied.membership = DizMembership::join;
  setRooms({space(kTreeSpace), channel("!a:hs", kTreeSpace), listed, emptied});
  putState(kTreeSpace, s("m.space.child"),
           {{s("!a:hs"), Json{{"via", {"hs"}}}}, {s("!c:hs"), Json{{"via", {"hs"}}}}, {s("!alt:hs"), Json::object()}});
  const std::optional<DizRoom> root = m_graph->roomMirror().room(kTreeSpace);
  ASSERT_TRUE(root);
  EXPECT_EQ(idsOf(spaceTreeRooms(*m_graph, *root)), (QStringList{s("!space:hs"), s("!a:hs"), s("!c:hs")}));
}

// The flags say which fields to touch, so a nickname can change while the stored avatar stays. If
// the result equals the current content, nothing is written, as with "Kim" over "Kim".
TEST_F(MemberSettings, AProfileChangesOnlyWhatItSets) {
  const struct {
    const char* name;
    const char* content;
    std::optional<const char*> nickname;
    std::optional<const char*> avatar;
    SpaceProfileOutcome outcome;
    std::optional<const char*> written;
  } cases[] = {
      {"only the avatar", R"({"membership":"join","displayname":"Alt"})", std::nullopt, "mxc://hs/neu",
       SpaceProfileOutcome::written, R"({"membership":"join","displayname":"Alt","avatar_url":"mxc://hs/neu"})"},
      {"the same nickname, no avatar", R"({"membership":"join","displayname":"Kim"})", "Kim", std::nullopt,
       SpaceProfileOutcome::noChange, std::nullopt},
      {"a new nickname", R"({"membership":"join","displayname":"Alt","avatar_url":"mxc://hs/a"})", "Kim", std::nullopt,
       SpaceProfileOutcome::written, R"({"membership":"join","displayname":"Kim","avatar_url":"mxc://hs/a"})"},
  };
  setRooms({space(kTreeSpace)});
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A room of its own per case: a read gives the own pending write before the server's state.
    const QString roomId = s("!p") + QString::number(index++) + s(":hs");
    putMember(roomId, Json::parse(c.content));
    // A reply is prepared only where a write is expected.
    if (c.written) theDouble().script(21, okText(s("$e")));
    const std::optional<QString> nickname = c.nickname ? std::optional<QString>(s(*c.nickname)) : std::nullopt;
    const std::optional<QString> avatar = c.avatar ? std::optional<QString>(s(*c.avatar)) : std::nullopt;
    // The value alone cannot say whether a field is meant to be left alone, so each one travels
    // with a flag, here taken from whether the case sets it.
    EXPECT_EQ(
        runTask(applySpaceProfileToRoom(*m_graph, roomId, avatar, nickname, avatar.has_value(), nickname.has_value())),
        c.outcome);
    // Where nothing is written, the member event has to read back exactly as it was put.
    EXPECT_EQ(member(roomId), parsed(c.written ? *c.written : c.content));
  }
  // Without an own member event there is no content to change, and the outcome says so instead of
  // creating one.
  EXPECT_EQ(runTask(applySpaceProfileToRoom(*m_graph, s("!ohne:hs"), s("mxc://hs/x"), std::nullopt, true, false)),
            SpaceProfileOutcome::noMemberState);
  // The room of the first case does have a member event, but with both flags off there is nothing
  // to do.
  EXPECT_EQ(runTask(applySpaceProfileToRoom(*m_graph, s("!p0:hs"), std::nullopt, std::nullopt, false, false)),
            SpaceProfileOutcome::noChange);
}

TEST_F(MemberSettings, TheAccountsSpaceServicesStartBothAndSignOutEndsThem) {
  mirrorTree();
  // Both stored settings have to be in place before the start, because the profiles are applied at
  // once.
  putAccountData(kSpaceProfilesType, Json::parse(R"({"profiles":{"!space:hs":{"nickname":"Kim"}}})"));
  putAccountData(kContactOptOutType, Json::parse(R"({"aus":["!space:hs"]})"));
  // Three joined rooms with two writes each, first the profile and then the flag, make six
  // replies.
  for (int i = 0; i < 6; ++i) theDouble().script(21, okText(s("$e")));

  startAccountSpaceServices(*m_graph, AccountSpaceServices::Options{});
  AccountSpaceServices* services = AccountSpaceServices::find(*m_graph);
  ASSERT_TRUE(services);
  EXPECT_TRUE(services->spaceProfiles().isStarted());
  EXPECT_TRUE(services->noticeSync().isStarted());
  // The profiles at once, in every joined room of the tree.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !services->spaceProfiles().isRunning(); }, 5000));
  // The nickname from the account data has become the display name, and the flag is not there yet,
  // as its service still waits.
  for (const char* id : {"!space:hs", "!a:hs", "!b:hs"}) {
    EXPECT_EQ(member(s(id)), Json::parse(R"({"membership":"join","displayname":"Kim"})")) << id;
  }
  // The notices 8 s later.
  EXPECT_EQ(member(s("!a:hs"))->value("com.diz.nicht_anschreiben", false), false);
  // Each room change starts the 8 s anew; the changes of the profile writes may still arrive.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Every poll moves the test clock by a full delay, while the wait lets real events run in
        // between. A timer started anew by a late change therefore still fires in a later round.
        m_time.runFor(SpaceNoticeSync::kDelay);
        return member(s("!b:hs"))->value("com.diz.nicht_anschreiben", false);
      },
      5000));
  // The flag in "!b:hs" may show up before the run has ended, so its end is awaited before all
  // three rooms are compared.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !services->noticeSync().isRunning(); }, 5000));
  for (const char* id : {"!space:hs", "!a:hs", "!b:hs"}) {
    EXPECT_EQ(member(s(id)),
              Json::parse(R"({"membership":"join","displayname":"Kim","com.diz.nicht_anschreiben":true})"))
        << id;
  }

  // A fresh choice of the details screen is trusted over the account data for 60 s.
  services->noticeSync().storeChoice({});
  EXPECT_TRUE(services->noticeSync().ownContactOptOuts().isEmpty());
  // At exactly this age the stored choice no longer counts, and the opt-out from the account data
  // is back.
  m_time.advance(SpaceNoticeSync::kFreshChoice);
  EXPECT_EQ(services->noticeSync().ownContactOptOuts(), QSet<QString>{kTreeSpace});

  endAccountSpaceServices(*m_graph);
  // The lookup finds nothing any more, and the pointer taken above must not be used from here on.
  EXPECT_FALSE(AccountSpaceServices::find(*m_graph));
  // No timer of the gone service runs any more.
  const qsizetype sent = callsOf(21).size();
  // The member event is put back without the flag, so a timer that was still alive would have
  // something to write. After twice the delay the unchanged count proves that none is.
  putMember(s("!a:hs"), Json{{"membership", "join"}});
  m_time.runFor(SpaceNoticeSync::kDelay * 2);
  EXPECT_EQ(callsOf(21).size(), sent);
}

}  // namespace
