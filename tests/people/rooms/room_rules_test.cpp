// The room rules every screen shares: which accounts are the app's bots (by full id), how rooms
// and members are named, what a status room is and how m.direct gains a direct chat.

#include "backend/account_data/account_data_cache.h"
#include "base/diz_error.h"
#include "installed_account.h"
#include "people/rooms/bot_accounts.h"
#include "people/rooms/room_classification.h"
#include "people/rooms/room_names.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using namespace diz::rooms;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

const QString kOwn = QStringLiteral("@ich:example.org");

// An empty optional is a member without a stored name; a blank text is a stored name that still
// has to be treated as none. The tests need both.
DizUser member(const char* id, std::optional<QString> name) {
  DizUser user{s(id)};
  user.displayName = std::move(name);
  return user;
}

// The whole id has to match, including "@" and the server. "@admin:vynora.app" is a bot, while
// "admin:vynora.app" and "@admin" are not, and "@feed-bot:vynora.app" shows that a bot-like name
// is not enough.
TEST(BotAccountsTest, OnlyTheConfiguredFullIdsAreBots) {
  BotAccounts::configure(BotAccounts::defaultIdsOn(s("vynora.app")));
  struct Case {
    const char* userId;
    bool bot;
  };
  for (const Case& c : {Case{"@admin:vynora.app", true}, Case{"@support-bot:vynora.app", true},
                        Case{"@space-bot:vynora.app", true}, Case{"@sub-bot:vynora.app", true},
                        // A bot's local part elsewhere is somebody else.
                        Case{"@admin:other.example", false}, Case{"@support-bot:evil.example", false},
                        Case{"@feed-bot:vynora.app", false}, Case{"@anna:vynora.app", false}, Case{"admin", false},
                        Case{"@admin", false}, Case{"admin:vynora.app", false}, Case{"", false}}) {
    EXPECT_EQ(isBotAccount(s(c.userId)), c.bot) << c.userId;
  }
  // The configured list is shared by the whole process. Emptying it proves that no id is built in,
  // and keeps this test's bots from reaching later tests.
  BotAccounts::configure({});
  EXPECT_FALSE(isBotAccount(s("@admin:vynora.app")));
}

TEST(BotAccountsTest, TheSettingWinsOverTheDefaultsOnTheHomeServer) {
  // Without a setting the defaults are placed on the home server's name, which is the address
  // without its scheme.
  EXPECT_EQ(BotAccounts::resolve(std::nullopt, s("https://matrix.vynora.app")),
            (QStringList{s("@admin:matrix.vynora.app"), s("@support-bot:matrix.vynora.app"),
                         s("@space-bot:matrix.vynora.app"), s("@sub-bot:matrix.vynora.app")}));
  // A list of blanks counts as no setting, so the defaults return. The port belongs to the server
  // name and stays in the id.
  EXPECT_EQ(BotAccounts::resolve(QStringList{s(" "), s("")}, s("https://hs.example.org:8448")).first(),
            s("@admin:hs.example.org:8448"));
  // One usable entry replaces all defaults, and the blanks around it are cut.
  EXPECT_EQ(BotAccounts::resolve(QStringList{s(" @bot:example.org ")}, s("https://hs.example.org")),
            QStringList{s("@bot:example.org")});
  EXPECT_EQ(BotAccounts::serverNameOf(s("example.org")), s("example.org"));
  // Without a server name there are no ids at all, instead of broken ones ending in a colon.
  EXPECT_TRUE(BotAccounts::defaultIdsOn(QString()).isEmpty());

  // Trimming comes before the search for duplicates, so the first two entries become one, and the
  // empty entry is dropped.
  BotAccounts::configure({s(" @bot:example.org"), s("@bot:example.org"), s("")});
  EXPECT_EQ(BotAccounts::configured(), QStringList{s("@bot:example.org")});
  EXPECT_TRUE(isBotAccount(s("@bot:example.org")));
  EXPECT_FALSE(isBotAccount(s("@admin:example.org")));
  BotAccounts::configure({});
}

// Blankness only decides whether the name is used; a used name is not trimmed, so " Anna " keeps
// its spaces. The local part ends at the first colon, which gives "bert" for "@bert:a:b", and an
// id without "@" or colon is returned whole.
TEST(MemberLabelTest, ABlankNameGivesTheLocalPart) {
  struct Case {
    const char* userId;
    std::optional<QString> name;
    const char* label;
  };
  for (const Case& c : {Case{"@anna:example.org", s("Anna"), "Anna"}, Case{"@anna:example.org", s(" Anna "), " Anna "},
                        Case{"@anna:example.org", s("   "), "anna"}, Case{"@anna:example.org", std::nullopt, "anna"},
                        Case{"@bert:a:b", std::nullopt, "bert"}, Case{"carla", std::nullopt, "carla"}}) {
    EXPECT_EQ(memberLabel(member(c.userId, c.name)), s(c.label)) << c.userId;
  }
  EXPECT_EQ(localpartOf(s("@anna:example.org")), s("anna"));
  EXPECT_EQ(localpartOf(s("")), s(""));
}

// The current content may come in any shape. Anything but an object is replaced, an entry that is
// no list is dropped, and items that are not non-empty texts are removed. In the last case "@b:x"
// holds an object, so it is thrown away and begins anew with the added room. A room already listed
// keeps its place.
TEST(AddDirectRoomTest, KeepsListsOfTextsAndAddsTheRoomOnce) {
  struct Case {
    const char* name;
    std::optional<Json> current;
    Json expected;
  };
  const std::vector<Case> cases{
      {"nothing stored", std::nullopt, Json::parse(R"({"@b:x":["!r:x"]})")},
      {"no object", Json::array(), Json::parse(R"({"@b:x":["!r:x"]})")},
      {"already there", Json::parse(R"({"@b:x":["!r:x","!s:x"]})"), Json::parse(R"({"@b:x":["!r:x","!s:x"]})")},
      {"appended", Json::parse(R"({"@b:x":["!s:x"]})"), Json::parse(R"({"@b:x":["!s:x","!r:x"]})")},
      {"non-lists dropped, items cleaned", Json::parse(R"({"@c:x":"!t:x","@d:x":["!u:x",3,"",null],"@b:x":{}})"),
       Json::parse(R"({"@d:x":["!u:x"],"@b:x":["!r:x"]})")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addDirectRoom(c.current, s("@b:x"), s("!r:x")).dump(), c.expected.dump()) << c.name;
  }
}

TEST(RoomRulesWithoutBackendTest, FailWithTheStateError) {
  // The backend is installed for the whole process, so one left by an earlier test would hide the
  // errors expected here.
  DizBackend::uninstall();
  EXPECT_THROW(isStatusRoom(s("!r:example.org")), diz::StateError);
  DizRoom direct;
  direct.isDirect = true;
  // The partner gives the naming a member to look up, and that lookup needs the backend.
  direct.directPartnerId = s("@b:x");
  EXPECT_THROW(roomDisplayName(direct), diz::StateError);
  EXPECT_THROW(displayNameInRoomOrSpace(s("@a:x"), s("!r:x")), diz::StateError);
}

// Signs in with an open mirror and keeps the graph, so that a test can fill rooms, members and
// account data directly.
class RoomNamesTest : public InstalledAccountTest {
 protected:
  void SetUp() override {
    InstalledAccountTest::SetUp();
    graph = signIn(kOwn, openMirror());
  }
  void TearDown() override {
    // The fixture's own hold on the graph is given up before the base class takes the account
    // down, so it cannot keep the graph alive beyond that.
    graph.reset();
    InstalledAccountTest::TearDown();
  }
  DizRoom room(const char* id, const char* name) {
    DizRoom r = DizRoom::fromSummary(summaryOf(s(id)));
    r.name = s(name);
    return r;
  }
  std::shared_ptr<AccountGraph> graph;
};

TEST_F(RoomNamesTest, StatusRoomsAreMirroredRoomsOfTheStatusType) {
  DizRoom status = room("!status:example.org", "Status");
  status.roomType = DizRoom::kStatusRoomType;
  DizRoom other = room("!andere:example.org", "Andere");
  other.roomType = s("m.space");
  graph->roomMirror().replaceRooms({status, other, room("!ohne:example.org", "Ohne")});
  EXPECT_TRUE(isStatusRoom(s("!status:example.org")));
  // The room object answers from its own type; the free function with an id has to find the room
  // in the mirror first. An id the mirror does not know gives false and no error.
  EXPECT_TRUE(status.isStatusRoom());
  EXPECT_FALSE(isStatusRoom(s("!andere:example.org")));
  EXPECT_FALSE(isStatusRoom(s("!ohne:example.org")));
  EXPECT_FALSE(isStatusRoom(s("!unbekannt:example.org")));
}

// A direct chat takes the partner's stored name if it says more than the short user name.
// Otherwise the room's own name is used, cut at the first colon: "@dora:example.org" becomes
// "@dora" and "a:b:c" becomes "a". A cut that would leave nothing is not made, so ":x" stays.
TEST_F(RoomNamesTest, ARoomIsNamedByItsPartnerOrItsShortenedName) {
  DizRoom named = room("!bert:example.org", "Raum mit Bert");
  named.isDirect = true;
  named.directPartnerId = s("@bert:example.org");
  DizRoom unnamedPartner = room("!carla:example.org", "Carla Raum");
  unnamedPartner.isDirect = true;
  unnamedPartner.directPartnerId = s("@carla:example.org");
  DizRoom idName = room("!dora:example.org", "@dora:example.org");
  idName.isDirect = true;
  DizRoom emptyPartner = room("!leer:example.org", "Leer");
  emptyPartner.isDirect = true;
  // A partner id that is present but empty has to count as no partner.
  emptyPartner.directPartnerId = QString();
  graph->roomMirror().replaceRooms({named, unnamedPartner, idName, emptyPartner});
  graph->roomMirror().setMembers(named.roomId, {member("@bert:example.org", s("Bert B."))});
  // A partner whose stored name is his short user name brings nothing new.
  graph->roomMirror().setMembers(unnamedPartner.roomId, {member("@carla:example.org", s("carla"))});

  struct Case {
    DizRoom room;
    const char* shown;
  };
  for (const Case& c : {Case{named, "Bert B."}, Case{unnamedPartner, "Carla Raum"}, Case{idName, "@dora"},
                        Case{emptyPartner, "Leer"}, Case{room("!g:example.org", "Gruppe"), "Gruppe"},
                        Case{room("!h:example.org", "a:b:c"), "a"}, Case{room("!i:example.org", ":x"), ":x"}}) {
    EXPECT_EQ(roomDisplayName(c.room), s(c.shown)) << c.room.roomId.toStdString();
  }
}

TEST_F(RoomNamesTest, TheOwnAccountIsShortenedToItsHandle) {
  EXPECT_EQ(shortUserId(kOwn), s("@ich"));
  // Stored only after the first check, so the test sees both states: the local part "ich" without
  // a handle, then "anna" in its place.
  graph->accountDataCache().put(s("com.diz.handle"), Json::parse(R"({"handle":"anna"})"));
  EXPECT_EQ(shortUserId(kOwn), s("@anna"));
  EXPECT_EQ(shortUserName(kOwn), s("anna"));
  // A room whose name is the own id is shortened by the same rule, handle included.
  EXPECT_EQ(roomDisplayName(room("!selbst:example.org", "@ich:example.org")), s("@anna"));
  // Somebody else's id keeps its own local part.
  EXPECT_EQ(shortUserName(s("@bert:example.org")), s("bert"));
  EXPECT_EQ(shortUserId(QString()), QString());
}

// Three sources in order: the stored name, the name passed by the caller, the local part of the
// id. A blank text is skipped at both of the first two steps, so "  " with " " as fallback ends at
// "a".
TEST_F(RoomNamesTest, MemberDisplayNameSkipsBlankNames) {
  graph->roomMirror().setMembers(kShared, {member("@a:example.org", s("  ")), member("@b:example.org", s("Bea"))});
  EXPECT_EQ(memberDisplayName(kShared, s("@b:example.org")), s("Bea"));
  EXPECT_EQ(memberDisplayName(kShared, s("@a:example.org"), s("Alex")), s("Alex"));
  EXPECT_EQ(memberDisplayName(kShared, s("@a:example.org"), s(" ")), s("a"));
  EXPECT_EQ(memberDisplayName(kShared, s("@z:example.org")), s("z"));
}

// The room's name wins over the space's: " Rita " is chosen over "X" and shown trimmed. The space
// is asked only when the room has nothing usable, as for the blank member who becomes "Sven". An
// empty space id works like none.
TEST_F(RoomNamesTest, AMemberIsNamedInTheRoomThenInTheSpace) {
  const QString space = s("!space:example.org");
  graph->roomMirror().replaceRooms({room("!geteilt:example.org", "Kanal"), room("!space:example.org", "Space")});
  graph->roomMirror().setMembers(kShared,
                                 {member("@blank:example.org", s("   ")), member("@r:example.org", s(" Rita "))});
  graph->roomMirror().setMembers(space, {member("@blank:example.org", s(" Sven ")), member("@r:example.org", s("X"))});
  EXPECT_EQ(displayNameInRoomOrSpace(s("@r:example.org"), kShared, space), s("Rita"));
  EXPECT_EQ(displayNameInRoomOrSpace(s("@blank:example.org"), kShared, space), s("Sven"));
  EXPECT_EQ(displayNameInRoomOrSpace(s("@blank:example.org"), kShared), s("blank"));
  EXPECT_EQ(displayNameInRoomOrSpace(s("@blank:example.org"), kShared, QString()), s("blank"));
}

TEST_F(RoomNamesTest, AMemberNotMirroredHasTheRoomsMembersRequested) {
  // The replies have to be scripted before the name is asked for, because that question is what
  // starts the fetch.
  theDouble().script(57, okValue(QList<bridge::MemberRecord>{}));
  theDouble().script(58, okValue(quint32(0)));
  theDouble().script(57, okValue(QList<bridge::MemberRecord>{}));
  // Shows that nothing was requested so far, so a later call can only come from the lookup below.
  EXPECT_TRUE(callsOf(57).isEmpty());
  // The answer comes at once from the id; the caller does not wait for the members to arrive.
  EXPECT_EQ(displayNameInRoomOrSpace(s("@fremd:example.org"), kShared), s("fremd"));
  // The request goes out through the event loop after the lookup has returned, so the test has to
  // let events run until it appears.
  EXPECT_TRUE(QTest::qWaitFor([] { return !callsOf(57).isEmpty(); }, 10000));
}

}  // namespace
