// The contacts as people: which accounts the maker's server knows as deleted (over HTTPS on
// loopback), the contacts with their profiles, deleted flags and direct-chat pictures, the rule
// that lets a new account write only to people it shares something with, and new groups.

#include "people_account.h"

#include "app_state.h"
#include "failure_text.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "people/account_status.h"
#include "people/contact_service.h"
#include "people/group_chat.h"
#include "people/new_account_messaging_rule.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::people;
using namespace diz::people::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::DizUser;
using diz::backend::testing::argsAfterHandle;
using diz::backend::testing::callsOf;
using diz::backend::testing::DevLogCapture;
using diz::backend::testing::nativeError;
using diz::backend::testing::textAfterHandle;
using diz::backend::testing::theDouble;
using diz::testing::FakeAppServer;
using diz::testing::FakeHomeserver;
using diz::testing::runTask;
using namespace std::chrono_literals;

namespace {

// The account on the double, with the maker's endpoints on a fake app server.
class ContactProfiles : public PeopleAccount {
 protected:
  // The base class goes first because it provides m_graph, on which the lookup is installed. The
  // CA file must be written and closed before TrustedRoots reads it, or the client could not
  // verify the fake server's certificate.
  void SetUp() override {
    PeopleAccount::SetUp();
    const QString caFile = m_dir.filePath(QStringLiteral("app_ca.pem"));
    QFile file(caFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(m_app.caPem()));
    file.close();
    m_server = diz::accounts::AccountServer{
        QUrl(q(m_app.baseUrl())),
        [] {
          return diz::shared::HttpHeaders{{QStringLiteral("X-DIZ-Client"), QStringLiteral("c1")}};
        },
        std::make_shared<diz::shared::HttpClient>(diz::shared::TrustedRoots(caFile).configuration())};
    // Tests change this member later. The installed lookup reads it through its callback, so a
    // change counts without a new installation.
    m_token = q(m_me.accessToken);
    useLookup();
  }
  // The account's lookup goes to the fake app server with the current token.
  void useLookup() {
    AccountStatusLookup::installFor(*m_graph,
                                    std::make_shared<AccountStatusLookup>(m_server, [this] { return m_token; }));
  }
  void markDeleted(const QString& userId) {
    // The fake server's state is shared with the code that answers requests, so it may be changed
    // only under its mutex.
    std::lock_guard lock(m_app.state().mutex);
    m_app.state().deletedAccounts.insert(userId.toStdString());
  }
  // Counts since the server started, so a test with several steps has to compare before and after.
  int statusRequests() const { return m_app.requestCount("POST", "/_diz/account/status"); }

  // The order of these members matters, as they are built from top to bottom: m_app and m_me both
  // use m_homeserver, so it must come first.
  FakeHomeserver m_homeserver;
  FakeAppServer m_app{m_homeserver};
  diz::testing::SeededUser m_me = m_homeserver.seedUserWithRooms("me", 0, 0);
  QTemporaryDir m_dir;
  diz::accounts::AccountServer m_server;
  std::optional<QString> m_token;
};

TEST_F(ContactProfiles, TheStatusRequestAsksForTheIdsAndAnswersTheDeletedOnes) {
  const QString gone = QStringLiteral("@gone:hs");
  markDeleted(gone);
  // One deleted and one living account are asked for together; only the deleted one may come back,
  // and the living one must not be taken for an error.
  const QSet<QString> deleted = runTask(fetchDeletedAccounts({gone, s("@da:hs")}));
  EXPECT_EQ(deleted, QSet<QString>{gone});

  const auto requests = m_app.requests("POST", "/_diz/account/status");
  ASSERT_EQ(requests.size(), 1U);
  // The ids go out in the order they were given, in one body.
  EXPECT_EQ(Json::parse(requests.front().body), (Json{{"user_ids", {"@gone:hs", "@da:hs"}}}));
  EXPECT_EQ(requests.front().headers.at("authorization"), "Bearer " + m_me.accessToken);
  EXPECT_EQ(requests.front().headers.at("content-type"), "application/json");
  // This header comes from the header callback of m_server, the bearer token above from the token
  // callback of the lookup.
  EXPECT_EQ(requests.front().headers.at("x-diz-client"), "c1");
  // One lookup per account, whose client serves every request.
  EXPECT_EQ(&AccountStatusLookup::of(*m_graph), &AccountStatusLookup::of(*m_graph));
}

// A long contact list goes in batches the server takes; each id is asked once.
TEST_F(ContactProfiles, ALongListIsAskedInBatchesWithinTheServersLimit) {
  // Taken from the lookup itself, so the test keeps its meaning when the limit changes.
  const qsizetype batch = AccountStatusLookup::kMaxIdsPerRequest;
  QStringList ids;
  QSet<QString> gone;
  // Two full batches and a rest of 100 make three requests.
  for (qsizetype i = 0; i < 2 * batch + 100; ++i) {
    const QString id = QStringLiteral("@kontakt%1:hs").arg(i);
    ids.append(id);
    // One deleted account in each batch, one at each batch's edge.
    if (i == 0 || i == batch - 1 || i == batch || i == 2 * batch + 99) {
      markDeleted(id);
      gone.insert(id);
    }
  }
  // Repeated ids are asked once.
  ids.append(ids.mid(0, 50));
  // The answers of the three requests are joined into one set.
  EXPECT_EQ(runTask(fetchDeletedAccounts(ids)), gone);
  const auto requests = m_app.requests("POST", "/_diz/account/status");
  ASSERT_EQ(requests.size(), 3U);
  std::size_t asked = 0;
  for (const auto& request : requests) {
    const Json body = Json::parse(request.body);
    EXPECT_LE(body["user_ids"].size(), static_cast<std::size_t>(batch));
    asked += body["user_ids"].size();
  }
  // The sum shows that the 50 repeated ids were removed before the list was cut; with them it
  // would be 50 higher.
  EXPECT_EQ(asked, static_cast<std::size_t>(2 * batch + 100));
}

TEST_F(ContactProfiles, TheStatusRequestNeverFails) {
  struct Case {
    const char* name;
    // Only three kinds matter here: none, empty, and any other text, which the loop replaces with
    // the real token.
    std::optional<QString> token;
    QStringList ids;
    std::optional<std::pair<int, std::string>> answer;  // none: the server's own
    bool requested;
    std::optional<const char*> logged;  // the start of the log line's error part
  };
  const std::vector<Case> cases = {
      {"no token", std::nullopt, {s("@a:hs")}, std::nullopt, false, std::nullopt},
      {"an empty token", QString(), {s("@a:hs")}, std::nullopt, false, std::nullopt},
      {"no ids", s("token"), {}, std::nullopt, false, std::nullopt},
      {"the server fails",
       s("token"),
       {s("@a:hs")},
       std::pair{500, std::string(R"({"errcode":"M_UNKNOWN"})")},
       true,
       ""},
      {"no object", s("token"), {s("@a:hs")}, std::pair{200, std::string("[]")}, true, ""},
      {"without deleted", s("token"), {s("@a:hs")}, std::pair{200, std::string("{}")}, true, std::nullopt},
      {"deleted is no list",
       s("token"),
       {s("@a:hs")},
       std::pair{200, std::string(R"({"deleted":"@a:hs"})")},
       true,
       std::nullopt},
  };
  // The server does know this account as deleted, so an empty result comes from the condition of
  // the case and not from an unknown id.
  markDeleted(s("@a:hs"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The account's real token is used for every non-empty one, so no case depends on how the
    // server treats a made-up token.
    m_token = c.token ? (c.token->isEmpty() ? c.token : std::optional<QString>(q(m_me.accessToken))) : std::nullopt;
    // Applies to the next request only. Each case that sets an answer also makes a request, so
    // none is left for a later case.
    if (c.answer) m_app.answerNext("/_diz/account/status", c.answer->first, c.answer->second);
    const int before = statusRequests();
    DevLogCapture log;
    const QSet<QString> deleted = runTask(fetchDeletedAccounts(c.ids));
    EXPECT_TRUE(deleted.isEmpty());
    // Without a token or without ids the lookup ends before the network; in the other cases it
    // asks exactly once and does not repeat a failed request.
    EXPECT_EQ(statusRequests() - before, c.requested ? 1 : 0);
    const QStringList lines = log.lines().filter(QStringLiteral("[Kontostand] nicht abrufbar: "));
    // A server error and a body that is no object are logged. An object without a usable list,
    // such as {} or a text under deleted, just counts as nobody deleted.
    EXPECT_EQ(lines.size(), c.logged ? 1 : 0) << log.lines().join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(ContactProfiles, ContactsComeWithProfilesDeletedFlagsAndTheDirectChatsPicture) {
  putAccountData(ContactService::kType, Json{{"ids", {"@anna:hs", "@bert:hs", "@cleo:hs", "@dora:hs", "@emil:hs"}}});
  markDeleted(s("@bert:hs"));
  markDeleted(s("@cleo:hs"));
  QList<DizRoom> rooms;
  for (const char* partner : {"@cleo:hs", "@dora:hs", "@emil:hs"}) {
    DizRoom direct{s("!dm-") + s(partner).mid(1, 4) + s(":hs"), s("dm")};
    direct.isDirect = true;
    direct.membership = DizMembership::join;
    direct.directPartnerId = s(partner);
    direct.avatar = QUrl(s("mxc://hs/dm-") + s(partner).mid(1, 4));
    rooms.append(direct);
  }
  setRooms(rooms);
  // The answers of op 9 are matched by order alone, so they follow the ids above: Anna, Bert,
  // Cleo, Dora, Emil. The failure is Cleo's; moving a line would give a contact the wrong profile.
  theDouble().script(9, ok(diz::bridge::ProfileRecord{s("Anna"), s("mxc://hs/anna")}));
  theDouble().script(9, ok(diz::bridge::ProfileRecord{s("Bert"), std::nullopt}));
  theDouble().script(9, nativeError(s("Netzwerkfehler")));
  theDouble().script(9, ok(diz::bridge::ProfileRecord{s("Dora"), std::nullopt}));
  theDouble().script(9, ok(diz::bridge::ProfileRecord{s("Emil"), s("mxc://hs/emil")}));

  // One unreadable profile must not fail the whole list: Cleo still appears, without a name.
  const QList<DizUser> contacts = runTask(ContactService::loadContacts());

  struct Expected {
    const char* id;
    std::optional<const char*> name;
    std::optional<const char*> avatar;
    bool deleted;
  };
  const std::vector<Expected> expected = {
      {"@anna:hs", "Anna", "mxc://hs/anna", false},
      {"@bert:hs", "Bert", std::nullopt, true},              // deleted with a profile, no direct chat
      {"@cleo:hs", std::nullopt, "mxc://hs/dm-cleo", true},  // deleted, no profile: the chat's picture
      {"@dora:hs", "Dora", "mxc://hs/dm-dora", false},       // a profile without picture
      {"@emil:hs", "Emil", "mxc://hs/emil", false},          // the own picture wins
  };
  // Has to stop the test on a mismatch, since at() below needs a valid index.
  ASSERT_EQ(contacts.size(), qsizetype(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DizUser& user = contacts.at(qsizetype(i));
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(user.userId, s(expected[i].id));
    EXPECT_EQ(user.displayName, expected[i].name ? std::optional<QString>(s(*expected[i].name)) : std::nullopt);
    // The picture is chosen in steps: the profile's own, else that of the direct chat, else none.
    // Emil has both and keeps his own, Dora gets the chat's, and Bert has neither.
    EXPECT_EQ(user.avatarUrl, expected[i].avatar ? std::optional<QUrl>(QUrl(s(*expected[i].avatar))) : std::nullopt);
    EXPECT_EQ(user.accountDeleted, expected[i].deleted);
    EXPECT_EQ(user.membership, DizMembership::join);
    EXPECT_EQ(user.powerLevel, 0);
  }
  // The profiles were read in list order, one status request for all.
  QStringList asked;
  for (const QByteArray& args : callsOf(9)) asked.append(textAfterHandle(args));
  EXPECT_EQ(asked, (QStringList{s("@anna:hs"), s("@bert:hs"), s("@cleo:hs"), s("@dora:hs"), s("@emil:hs")}));
  // The five contacts share one request; asking for each alone would make five.
  EXPECT_EQ(statusRequests(), 1);
}

TEST_F(ContactProfiles, WithoutATokenNobodyIsMarkedDeleted) {
  putAccountData(ContactService::kType, Json{{"ids", {"@bert:hs"}}});
  markDeleted(s("@bert:hs"));
  // The server knows Bert as deleted, but without a token it is not asked. The contact still
  // loads, with the flag at false.
  m_token.reset();
  theDouble().script(9, ok(diz::bridge::ProfileRecord{s("Bert"), std::nullopt}));
  const QList<DizUser> contacts = runTask(ContactService::loadContacts());
  ASSERT_EQ(contacts.size(), 1);
  EXPECT_FALSE(contacts.first().accountDeleted);
  EXPECT_EQ(statusRequests(), 0);
}

// The rule on a new account, created at `createdAgo` before now (none: no creation time cached).
class NewAccounts : public PeopleAccount {
 protected:
  // Stores the creation time in milliseconds, counted back from the test's own clock. For 23h +
  // 59min that is 86,340,000 before now, 60,000 short of a full day.
  void createdAgo(std::optional<std::chrono::milliseconds> ago) {
    if (!ago) {
      putAccountData(NewAccountMessagingRule::kCreatedAtType, std::nullopt);
      return;
    }
    const qint64 ts = m_time.now().toMSecsSinceEpoch() - ago->count();
    putAccountData(NewAccountMessagingRule::kCreatedAtType, Json{{"ts", ts}});
  }
};

TEST_F(NewAccounts, WritesToStrangersOnlyAfterADay) {
  const QString stranger = s("@fremd:hs");
  const QString member = s("@mitglied:hs");
  const QString inviter = s("@einlader:hs");
  // The account shares this space with the member, whose id is put into the room mirror below. The
  // rule finds him there without a request.
  DizRoom club = space(s("!club:hs"));
  DizRoom invitation{s("!einladung:hs"), s("Einladung")};
  invitation.membership = DizMembership::invite;
  invitation.inviterId = inviter;
  DizRoom oldInvitation{s("!alt:hs"), s("Alt")};
  oldInvitation.membership = DizMembership::join;
  oldInvitation.inviterId = stranger;  // joined long ago: no longer an invitation
  setRooms({club, invitation, oldInvitation});
  // The members are set after the rooms, because they belong to a room that the mirror must
  // already hold.
  m_graph->roomMirror().setMembers(club.roomId, {DizUser{kMe}, DizUser{member}});

  struct Case {
    const char* name;
    std::optional<std::chrono::milliseconds> ago;
    QString userId;
    bool may;
  };
  // The limit is inclusive: at exactly 24 h a stranger may be written to, one second earlier not.
  // A shared space or an open invitation lifts the limit at any age, and so does a missing
  // creation time.
  const std::vector<Case> cases = {
      {"23 h 59 min, a stranger", 23h + 59min, stranger, false},
      {"24 h, a stranger", 24h, stranger, true},
      {"23 h 59 min 59 s, a stranger", 24h - 1s, stranger, false},
      {"no creation time cached", std::nullopt, stranger, true},
      {"a member of a space", 23h + 59min, member, true},
      {"the inviter of an open invitation", 23h + 59min, inviter, true},
      {"a minute old, a stranger", 1min, stranger, false},
  };
  for (const Case& c : cases) {
    createdAgo(c.ago);
    EXPECT_EQ(NewAccountMessagingRule::mayMessage(c.userId), c.may) << c.name;
  }
  // A ts that is not a whole number is treated like a missing one, so damaged account data does
  // not lock the user out of writing. The text is refused although its digits would make a number.
  const std::vector<std::pair<const char*, Json>> unreadable = {
      {"ts is a text", Json{{"ts", "1700000000000"}}},
      {"ts is a fraction", Json{{"ts", 1.5}}},
      {"no ts", Json::object()},
  };
  for (const auto& [name, content] : unreadable) {
    putAccountData(NewAccountMessagingRule::kCreatedAtType, content);
    EXPECT_TRUE(NewAccountMessagingRule::mayMessage(stranger)) << name;
  }
}

TEST_F(NewAccounts, AStrangerNotFoundInASpaceHasItsMembersAskedFor) {
  // No members are set for this space, so the mirror cannot tell whether the stranger belongs to
  // it.
  DizRoom club = space(s("!club:hs"));
  setRooms({club});
  createdAgo(1h);
  // The answer comes at once from what is cached and is no; it does not wait for the loading it
  // sets off.
  EXPECT_FALSE(NewAccountMessagingRule::mayMessage(s("@fremd:hs")));
  // The space's members are loaded in the background, so that a later question may find him.
  EXPECT_TRUE(QTest::qWaitFor(
      [] {
        // Either op counts as asking for the members, as long as its first text after the handle
        // is this space's id. The wait runs the event loop, without which the background task
        // would not get on.
        for (const int op : {57, 58}) {
          for (const QByteArray& args : callsOf(op)) {
            if (textAfterHandle(args) == s("!club:hs")) return true;
          }
        }
        return false;
      },
      5000));
}

TEST_F(NewAccounts, WithoutABackendTheAccountCountsAsOldEnough) {
  // Takes away the backend that SetUp installed. With no account data to read there is no creation
  // time, and the rule answers as for an old account instead of failing.
  diz::backend::DizBackend::uninstall();
  EXPECT_TRUE(NewAccountMessagingRule::isOldEnough());
  EXPECT_TRUE(NewAccountMessagingRule::mayMessage(s("@fremd:hs")));
}

TEST_F(ContactProfiles, AGroupIsAnEncryptedRoomWithNameTopicAndInviteesNotDirect) {
  setRooms({});
  // The room id that the caller gets is the one answered by op 64.
  theDouble().script(64, ok(s("!gruppe:hs")));
  const QString roomId =
      runTask(createGroupChat(s("Wandern"), {s("@b:hs"), s("@c:hs")}, std::optional<QString>(s("Sonntags"))));
  EXPECT_EQ(roomId, s("!gruppe:hs"));
  const QList<QByteArray> calls = callsOf(64);
  ASSERT_EQ(calls.size(), 1);
  // The types decode the arguments by position, so they must match the order in which they were
  // written. Four bools stand side by side: swapping two of them would still compile and would
  // check the wrong flag.
  const auto [name, topic, encrypted, isSpace, isDirect, open, invitees, initial, creation, levels] =
      argsAfterHandle<std::optional<QString>, std::optional<QString>, bool, bool, bool, bool, QList<QString>, QString,
                      std::optional<QString>, std::optional<QString>>(calls.first());
  EXPECT_EQ(name, s("Wandern"));
  EXPECT_EQ(topic, s("Sonntags"));
  EXPECT_TRUE(encrypted);
  EXPECT_FALSE(isSpace);
  EXPECT_FALSE(isDirect);
  // The invitees are part of the creation call itself and keep their order.
  EXPECT_EQ(invitees, (QList<QString>{s("@b:hs"), s("@c:hs")}));
  // No direct chat: m.direct is neither read nor written.
  EXPECT_TRUE(callsOf(22).isEmpty());
}

TEST_F(ContactProfiles, AFailedGroupCreationReachesTheCaller) {
  setRooms({});
  theDouble().script(64, nativeError(s("M_FORBIDDEN: nein")));
  // Unlike the status lookup, which swallows its errors, a failed creation is thrown as DizError
  // with the server's reason in its text. The topic is left out here, as it is optional.
  const QString text = diz::testing::failureText<diz::DizError>(createGroupChat(s("Wandern"), {s("@b:hs")}));
  EXPECT_TRUE(text.contains(s("nein"))) << text.toStdString();
}

}  // namespace
