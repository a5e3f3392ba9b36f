// The chat list of a signed-in account as its graph keeps it: made once at the account start
// with its badge cache read back and the passed mutes lifted, following the account's
// verified-only switch and its contact list, and gone at sign-out.

#include "chats/account_chat_list.h"
#include "backend/composition/backend_access.h"
#include "backend/storage/preferences_store.h"
#include "chatlist_fixture.h"
#include "people/contact_service.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;
using namespace diz::backend::testing;

namespace {

// Starts, observes and ends the one chat list that an account graph holds. The fixture fills the
// room mirror with a plain room and a direct invitation; the tests then vary the contact list, the
// verified-only switch and the stored badge cache, and read the result as rows of the model. What
// is written before startAccountChatList is picked up at the start, while later changes have to
// arrive through the preferences store or the contact signal.
const QString kListInvite = QStringLiteral("!einladung:example.org");
const QString kListInviter = QStringLiteral("@fremd:example.org");
// The key ends in the account's own user id, so accounts that share a preferences store keep
// separate switches.
const QString kOwnSwitch = QStringLiteral("contactVerifiedOnly_@ich:example.org");

class AccountChatListTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
    // The list gets the same store object the tests write to, which is how a setBool after the
    // start reaches it.
    options.preferences = preferences;
    // Nothing is asked in these tests: the batch waits on the fixture's clock.
    options.badgeServer = diz::accounts::AccountServer::forHomeServer(QUrl(s("https://127.0.0.1:9")), {});
    DizRoom room = roomOf(kListInvite, 2000);
    room.membership = DizMembership::invite;
    room.isDirect = true;
    graph->roomMirror().replaceRooms({roomOf(s("!offen:example.org"), 500), room});
    // The inviter is given as the sender of this membership event; the room summary above leaves
    // inviterId unset.
    putState(kListInvite, s("m.room.member"), kOwn, R"({"membership":"invite"})", kListInviter);
  }
  void TearDown() override {
    // Ends the list before the base fixture tears down. It also runs after the test that has
    // already ended the list itself, so a second end must do no harm.
    endAccountChatList(*graph);
    ChatListAccountTest::TearDown();
  }
  // Usable only between start and end, since chatListModelOf returns null outside that span and
  // the pointer is not checked here.
  ChatListModel& model() { return *chatListModelOf(*graph); }
  bool listsInvite() { return model().rowOf(kListInvite) >= 0; }
  // Writes the account data only. A list that is already running does not react until
  // ContactService reports a change.
  void befriendInviter() { putAccountData("com.diz.contacts", R"({"ids":["@fremd:example.org"]})"); }

  QTemporaryDir dir;
  std::shared_ptr<diz::backend::PreferencesStore> preferences;
  AccountChatList::Options options;
};

TEST_F(AccountChatListTest, TheGraphKeepsOneChatListUntilSignOut) {
  EXPECT_EQ(chatListModelOf(*graph), nullptr);
  EXPECT_EQ(badgeServiceOf(*graph), nullptr);
  startAccountChatList(*graph, options);
  AccountChatList& made = AccountChatList::of(*graph);
  EXPECT_EQ(AccountChatList::find(*graph), &made);
  EXPECT_EQ(chatListModelOf(*graph), &made.model());
  EXPECT_EQ(badgeServiceOf(*graph), &made.badges());
  EXPECT_GE(model().rowOf(s("!offen:example.org")), 0);
  endAccountChatList(*graph);
  EXPECT_EQ(chatListModelOf(*graph), nullptr);
  EXPECT_EQ(badgeServiceOf(*graph), nullptr);
}

TEST_F(AccountChatListTest, AnInvitationFromAStrangerIsARequestUntilTheContactListNamesHim) {
  startAccountChatList(*graph, options);
  EXPECT_FALSE(listsInvite());
  befriendInviter();
  // The contact is stored by now, but no signal has been sent, so the invitation still counts as a
  // request.
  EXPECT_FALSE(listsInvite());
  emit diz::people::ContactService::changes().changed();
  EXPECT_TRUE(listsInvite());
}

TEST_F(AccountChatListTest, TheSwitchOfThisAccountNarrowsTheListAndItsEndListsAgain) {
  befriendInviter();
  // Must be written before the start, because the badge cache is read back at that point.
  preferences->setString(*diz::backend::badgeCacheKey(), s(R"({"verified":{},"unverified":["@fremd:example.org"]})"));
  startAccountChatList(*graph, options);
  EXPECT_TRUE(badgeServiceOf(*graph)->isKnownUnverified(kListInviter));
  EXPECT_FALSE(model().verifiedOnly());
  // The inviter is known to be unverified, yet the invitation stays: the cache entry hides nothing
  // while the switch is off.
  EXPECT_TRUE(listsInvite());

  // Another account's switch is not this one's.
  preferences->setBool(s("contactVerifiedOnly_@andere:example.org"), true);
  EXPECT_FALSE(model().verifiedOnly());
  EXPECT_TRUE(listsInvite());

  preferences->setBool(kOwnSwitch, true);
  EXPECT_TRUE(model().verifiedOnly());
  EXPECT_FALSE(listsInvite());
  preferences->setBool(kOwnSwitch, false);
  EXPECT_TRUE(listsInvite());
}

TEST_F(AccountChatListTest, AnInvitationKnownOnlyFromItsSummaryIsNarrowedByTheInviterItNames) {
  befriendInviter();
  // No member state cached for this one: the summary alone names who invited.
  const QString fromSummary = s("!nur-zusammenfassung:example.org");
  DizRoom room = roomOf(fromSummary, 3000);
  room.membership = DizMembership::invite;
  room.isDirect = true;
  room.inviterId = kListInviter;
  graph->roomMirror().replaceRooms({roomOf(s("!offen:example.org"), 500), room});
  preferences->setString(*diz::backend::badgeCacheKey(), s(R"({"verified":{},"unverified":["@fremd:example.org"]})"));
  preferences->setBool(kOwnSwitch, true);
  startAccountChatList(*graph, options);
  // The cache lists the inviter as unverified and the switch is on, so the row is missing
  // (negative index) even though only inviterId names him.
  EXPECT_LT(model().rowOf(fromSummary), 0);
  preferences->setBool(kOwnSwitch, false);
  EXPECT_GE(model().rowOf(fromSummary), 0);
}

TEST_F(AccountChatListTest, AStoredSwitchHoldsFromTheStartAndAnUnknownInviterIsAsked) {
  befriendInviter();
  preferences->setBool(kOwnSwitch, true);
  startAccountChatList(*graph, options);
  EXPECT_TRUE(model().verifiedOnly());
  // Not looked up yet: listed, and waiting for the next batch.
  EXPECT_TRUE(listsInvite());
  // The one pending lookup is the inviter's. An inviter with no known result is listed even with
  // the switch on; only a known unverified one is hidden.
  EXPECT_EQ(badgeServiceOf(*graph)->pendingCount(), 1);
}

TEST_F(AccountChatListTest, AnUnreadableBadgeCacheIsSkipped) {
  befriendInviter();
  preferences->setBool(kOwnSwitch, true);
  // Cut-off JSON must not stop the start. The inviter then counts as unknown instead of
  // unverified, so the invitation is listed despite the switch.
  preferences->setString(*diz::backend::badgeCacheKey(), s("{kaputt"));
  startAccountChatList(*graph, options);
  EXPECT_FALSE(badgeServiceOf(*graph)->isKnownUnverified(kListInviter));
  EXPECT_TRUE(listsInvite());
}

}  // namespace
