// Invitations on the real native core: Bert invites Anna, whose invitation service joins what
// comes from a contact (a direct chat noted under Bert in her m.direct), leaves a stranger's
// invitation pending until she adds him to her contacts, and never joins a space unasked.

#include "account_rooms.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/sync_cycle_apply.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "chats/chat_list_model.h"
#include "people/contact_request.h"
#include "people/contact_service.h"
#include "people/invites/account_invites.h"
#include "people/invites/invite_rules.h"
#include "people/invites/invite_service.h"

#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {
namespace {

// Two fresh accounts invite each other's user over real sync cycles, first with an invitation
// service put together by hand, then with the services of an installed account graph. The room
// mirror links the steps: a cycle brings the invitation into it, the service decides by the
// contact list and joins, and a later cycle shows the room as joined. Joins and account data
// writes finish on the event loop, so the tests wait for a condition instead of checking right
// after a call.
const QString kContactsType = QStringLiteral("com.diz.contacts");

// Builds the service from its parts so that the test supplies the join, the m.direct note and the
// answer to the space question itself. The callbacks capture the fixture and reach Anna's rooms
// through it, so the service must not outlive it.
class InvitesOnNativeCore : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    a.openMirror();
    b.openMirror();
    anna = std::make_unique<AccountRooms>(a);
    // The first cycle runs before the service exists, so the service starts on a mirror that has
    // already been filled.
    anna->sync();
    b.sync();
    // The first three parts are given by position and follow the order of the struct's fields. The
    // rest start empty; three of them are set by name below, before the parts are moved into the
    // service.
    invites::InviteService::Parts parts{anna->mirror,
                                        anna->facade.changes(),
                                        invites::inviteRulesOver(anna->facade, anna->cache, isContact()),
                                        {},
                                        {},
                                        {},
                                        {},
                                        {},
                                        {}};
    parts.join = [this](QString roomId) { return anna->facade.join(std::move(roomId)); };
    parts.recordDirectChat = [this](QString roomId, QString partner) {
      return invites::addDirectRoom(anna->accountData(), std::move(roomId), std::move(partner));
    };
    // Records the question and declines it. A space could therefore not get joined through this
    // answer, and the list of names shows whether anyone was asked at all.
    parts.confirmSpaceJoin = [this](QString name) -> QCoro::Task<bool> {
      asked.append(name);
      co_return false;
    };
    service = std::make_unique<invites::InviteService>(std::move(parts));
    service->start();
  }

  // Anna's contacts as her account data holds them.
  std::function<bool(const QString&)> isContact() {
    // Reads the account data anew on each call, so a contact added in the middle of a test counts
    // at the next decision. Missing data, content that is no object or ids that are no array mean
    // that nobody is a contact.
    return [this](const QString& userId) {
      const std::optional<Json> content = anna->accountData().read(kContactsType);
      if (!content || !content->is_object() || !content->contains("ids")) return false;
      const Json& ids = content->at("ids");
      return ids.is_array() && std::find(ids.begin(), ids.end(), Json(s(userId))) != ids.end();
    };
  }
  // Writes the whole content and not an addition: afterwards the ids array holds Bert alone, in
  // the shape isContact reads.
  void addBertToContacts() { runTask(anna->accountData().write(kContactsType, Json{{"ids", {s(b.userId())}}})); }
  // An unknown room gives nullopt, which equals no membership, so a wait on this simply goes on
  // until the room turns up.
  std::optional<backend::DizMembership> membership(const QString& roomId) const {
    const std::optional<backend::DizRoom> room = anna->facade.room(roomId);
    if (!room) return std::nullopt;
    return room->membership;
  }
  // Counts instead of searching, so a room that was listed once as an invitation and again as
  // joined would give 2.
  int listed(const QString& roomId) const {
    int count = 0;
    for (const backend::DizRoom& room : anna->mirror.rooms()) count += room.roomId == roomId ? 1 : 0;
    return count;
  }

  // Members are destroyed in reverse order: the service goes before the rooms it works on, and
  // those go before the accounts.
  NativeAccount a = NativeAccount::registerNew("anna");
  NativeAccount b = NativeAccount::registerNew("bert");
  std::unique_ptr<AccountRooms> anna;
  std::unique_ptr<invites::InviteService> service;
  QStringList asked;
};

TEST_F(InvitesOnNativeCore, ADirectInvitationFromAContactIsJoinedOnceAndNotedUnderTheInviter) {
  // Comes before the invitation, so the service already finds Bert among the contacts when the
  // invitation arrives and needs no call to process().
  addBertToContacts();
  NewRoom direct;
  direct.isDirect = true;
  direct.invitees = {a.userId()};
  const QString roomId = b.createRoom(direct);

  anna->syncUntil("the direct chat joined", [&] { return membership(roomId) == backend::DizMembership::join; });
  // Accepted once its m.direct note is written too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return service->accepted().contains(roomId); }, 30000));
  std::optional<Json> stored;
  anna->syncUntil("m.direct with the chat under bert", [&] {
    stored = anna->storedAccountData(QStringLiteral("m.direct"));
    // Without an entry for Bert the default is an empty array and the wait goes on. The comparison
    // is with the whole array, so a room noted twice would not pass either.
    return stored && stored->value(s(b.userId()), Json::array()) == Json::array({s(roomId)});
  });
  anna->syncUntil("the room as her direct chat with bert",
                  [&] { return anna->facade.directRoomIdWith(b.userId()) == roomId; });
  EXPECT_EQ(listed(roomId), 1);
  const std::optional<backend::DizRoom> room = anna->facade.room(roomId);
  ASSERT_TRUE(room);
  EXPECT_TRUE(room->isDirect);
  EXPECT_EQ(room->directPartnerId, b.userId());
}

TEST_F(InvitesOnNativeCore, AStrangersInvitationWaitsUntilHeIsAContactAndASpaceIsNeverJoinedUnasked) {
  NewRoom group;
  group.name = QStringLiteral("Stammtisch");
  group.invitees = {a.userId()};
  const QString groupId = b.createRoom(group);
  NewRoom space;
  space.name = QStringLiteral("Verein");
  space.isSpace = true;
  space.invitees = {a.userId()};
  const QString spaceId = b.createRoom(space);

  anna->syncUntil("both invitations", [&] {
    return membership(groupId) == backend::DizMembership::invite &&
           membership(spaceId) == backend::DizMembership::invite;
  });
  // Checks both lists because a join that is still running would not show in the membership yet.
  EXPECT_TRUE(service->inFlight().isEmpty());
  EXPECT_TRUE(service->accepted().isEmpty());

  addBertToContacts();
  // Goes through the waiting invitations again, now that the contact check finds Bert. The group
  // and the space both come from him, so only the kind of room can make the difference.
  service->process();
  anna->syncUntil("the group joined", [&] { return membership(groupId) == backend::DizMembership::join; });
  // One more cycle, so that a join of the space, had one been started along with the group's, gets
  // a chance to show.
  anna->sync();
  EXPECT_EQ(membership(spaceId), backend::DizMembership::invite) << "a space from a contact is a request";
  // The space is not even put to Anna as a question; it just stays an invitation.
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(listed(groupId), 1);
}

// Anna as the app runs her: an account graph over her core installed as the backend, its sync
// cycles applied as the loop applies them, the invitation services started as the account
// services start them, and the chat list over the mirror.
class InstalledAccount {
 public:
  // Roots and session data are set before the mirror handle, and the backend is installed last,
  // when the graph is complete. The account's mirror has to be open by then, because its handle is
  // passed on here.
  explicit InstalledAccount(NativeAccount& account) : m_account(account) {
    backend::AccountGraph::Options options;
    options.homeServer = q(TestHomeserver::instance().baseUrl());
    graph = backend::AccountGraph::create(std::move(options));
    QList<QString> roots;
    for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
    graph->sessions().setRootCertificates(roots);
    graph->mirrorService().setSession(account.userId(), q(account.credentials().deviceId),
                                      q(account.credentials().accessToken));
    graph->mirrorService().setHandle(account.mirror());
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(graph));
  }
  // Takes things down against the order of their making: the chat list reads the graph's mirror
  // and goes first, then the invitation services end while the graph still lives, and only then is
  // the backend removed.
  ~InstalledAccount() {
    chats.reset();
    invites::endAccountInvites(*graph);
    backend::DizBackend::uninstall();
  }
  // The destructor uninstalls the one global backend, so a copy would take it away from the
  // original.
  InstalledAccount(const InstalledAccount&) = delete;
  InstalledAccount& operator=(const InstalledAccount&) = delete;

  // Runs a full cycle on each check and asks the condition only after the result is applied. A
  // failed ASSERT_TRUE leaves just this function; the test that called it carries on.
  void syncUntil(const std::string& what, const std::function<bool()>& holds) {
    const bool reached = QTest::qWaitFor(
        [&] {
          graph->syncCycleApply().apply(m_account.sync(1));
          return holds();
        },
        30000);
    ASSERT_TRUE(reached) << what;
  }

  std::shared_ptr<backend::AccountGraph> graph;
  std::unique_ptr<chatlist::ChatListModel> chats;

 private:
  // Only a reference, so the account has to be declared before this object in a test and outlive
  // it.
  NativeAccount& m_account;
};

TEST(InvitesOfTheInstalledAccount, ADirectChatFromANewContactIsJoinedAndListedOnceInTheChatList) {
  ensureNativeBridge();
  NativeAccount a = NativeAccount::registerNew("anna");
  NativeAccount b = NativeAccount::registerNew("bert");
  a.openMirror();
  b.openMirror();
  InstalledAccount anna(a);
  anna.syncUntil("the first cycle", [&] { return anna.graph->roomMirror().isLoaded(); });
  chatlist::ChatListModel::Options listOptions;
  // Decides which rooms the list leaves out as requests. Bert's invitation falls under it until
  // Anna adds him, which is why rowOf is negative for it further down.
  listOptions.contactRequest = [](const backend::DizRoom& room) { return people::isContactRequest(room); };
  anna.chats = std::make_unique<chatlist::ChatListModel>(anna.graph->roomMirror(), anna.graph->roomStateAccess(),
                                                         std::move(listOptions));
  // Started only after the first cycle has loaded the mirror.
  invites::startAccountInvites(*anna.graph);

  // An older chat of Anna's, so the place of the new one shows.
  NewRoom older;
  older.name = QStringLiteral("Früher");
  const QString olderId = a.createRoom(older);
  anna.syncUntil("her own room listed", [&] { return anna.chats->rowOf(olderId) >= 0; });

  NewRoom direct;
  direct.isDirect = true;
  direct.invitees = {a.userId()};
  const QString roomId = b.createRoom(direct);
  anna.syncUntil("bert's invitation", [&] {
    const std::optional<backend::DizRoom> room = anna.graph->roomsFacade().room(roomId);
    return room && room->membership == backend::DizMembership::invite;
  });
  EXPECT_LT(anna.chats->rowOf(roomId), 0) << "a stranger's invitation is a request, not a chat";
  invites::AccountInvites* invites = invites::AccountInvites::find(*anna.graph);
  ASSERT_NE(invites, nullptr);
  // Makes sure the invitation is really waiting as a request. Its absence from the chat list alone
  // could also mean that it had got lost.
  ASSERT_EQ(invites->requests().pendingRequests().size(), 1);

  // Adding him lets the waiting invitation through without a further sync.
  runTask(people::ContactService::addContact(b.userId()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return invites->invites().accepted().contains(roomId); }, 30000));
  // The newest activity comes first: Bert writes in the chat now.
  RoomPair::sendConfirmed(b, roomId, QStringLiteral("Hallo Anna"));
  anna.syncUntil("the joined direct chat at the top of her list", [&] {
    const std::optional<backend::DizRoom> room = anna.graph->roomsFacade().room(roomId);
    // All of this is asked in one condition because the join, the direct mark and Bert's message
    // may arrive in different cycles.
    return room && room->membership == backend::DizMembership::join && room->isDirect && anna.chats->rowOf(roomId) == 0;
  });
  int rows = 0;
  // Goes through every row, since rowOf gives a single position and would not reveal a second
  // entry for the same room.
  for (int row = 0; row < anna.chats->rowCount(); ++row) rows += anna.chats->roomAt(row).roomId == roomId ? 1 : 0;
  EXPECT_EQ(rows, 1);
  // With the new chat in row 0 the older one must follow directly; a duplicate between them would
  // push it to row 2.
  EXPECT_EQ(anna.chats->rowOf(olderId), 1);
  EXPECT_EQ(anna.chats->roomAt(0).directPartnerId, b.userId());
  // Accepting the invitation must also clear the request, or Anna would still be asked about a
  // chat she is already in.
  EXPECT_TRUE(invites->requests().pendingRequests().isEmpty());
  EXPECT_EQ(anna.graph->roomsFacade().directRoomIdWith(b.userId()), roomId);
}

}  // namespace
}  // namespace diz::testing
