// The main screen's state: the layout thresholds, the tab requests, the connection banner, the
// two-pane selection and the account's chat list as sign-in and sign-out change it.

#include "chats/home/home_controller.h"
#include "chats/account_chat_list.h"
#include "chats/home/home_tab_request.h"
#include "home_account.h"
#include "ui/app_language.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace diz::home;
using namespace diz::home::testing;

namespace {

using HomeControllerTest = HomeAccountTest;

// The window width alone decides the wide layout, from 600 on. Two panes need that and a content
// width of at least 840: a window of 599 with content of 900 stays at one pane, and 1200 with 839
// is wide but undivided.
TEST(HomeLayout, NarrowBelow600AndTwoPanesFrom840) {
  const struct {
    qreal window;
    qreal content;
    bool wide;
    bool twoPanes;
  } cases[] = {
      {599, 599, false, false}, {600, 511, true, false}, {600, 840, true, true},
      {1200, 839, true, false}, {1200, 840, true, true}, {599, 900, false, false},
  };
  for (const auto& c : cases) {
    HomeController home;
    home.setWindowWidth(c.window);
    home.setContentWidth(c.content);
    EXPECT_EQ(home.wideLayout(), c.wide) << c.window;
    EXPECT_EQ(home.twoPanes(), c.twoPanes) << c.window << " " << c.content;
    // The static function has to agree with what the object worked out from the same width.
    EXPECT_EQ(HomeController::isWideLayout(c.window), c.wide);
  }
}

// The state before the first sync hides the banner just as a finished sync does, so only a running
// sync and an error show one.
TEST(HomeConnection, TheBannerFollowsTheSyncState) {
  const struct {
    SyncStatus status;
    HomeController::Connection connection;
    const char* text;
  } cases[] = {
      {SyncStatus::initial, HomeController::Connection::Hidden, ""},
      {SyncStatus::syncing, HomeController::Connection::Syncing, "Verbindung wird wiederhergestellt..."},
      {SyncStatus::synced, HomeController::Connection::Hidden, ""},
      {SyncStatus::error, HomeController::Connection::Lost, "Verbindung verloren"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HomeController::connectionOf(c.status), c.connection);
    EXPECT_EQ(HomeController::connectionTextOf(c.connection), QString::fromUtf8(c.text));
  }
}

TEST_F(HomeControllerTest, TheBannerChangesWithTheSessionsNotices) {
  HomeController home;
  QSignalSpy changes(&home, &HomeController::connectionChanged);
  EXPECT_EQ(home.connection(), HomeController::Connection::Hidden);
  // Setting the status signals nothing by itself. The controller reads it again when notifySession
  // renames the fixture's session object, whose name change is the signal being watched.
  status = SyncStatus::error;
  notifySession();
  EXPECT_EQ(home.connection(), HomeController::Connection::Lost);
  EXPECT_EQ(home.connectionText(), QStringLiteral("Verbindung verloren"));
  status = SyncStatus::syncing;
  notifySession();
  EXPECT_EQ(home.connection(), HomeController::Connection::Syncing);
  status = SyncStatus::synced;
  notifySession();
  EXPECT_EQ(home.connection(), HomeController::Connection::Hidden);
  EXPECT_TRUE(home.connectionText().isEmpty());
  // One signal for each of the three changes: Hidden to Lost, Lost to Syncing, Syncing to Hidden.
  EXPECT_EQ(changes.count(), 3);
}

TEST_F(HomeControllerTest, ARequestBeforeTheStartIsTakenOnceAndAsecondBuildStaysOnChats) {
  tabRequest.request(1);
  HomeController first;
  EXPECT_EQ(first.selectedTab(), 1);
  // -1 means that no tab is asked for. The first controller took the request while being built, so
  // the second one finds none and starts on tab 0.
  EXPECT_EQ(tabRequest.requestedTab(), -1);
  HomeController second;
  EXPECT_EQ(second.selectedTab(), 0);
}

// A language switch builds every screen again: the rebuilt main screen shows the tab the user
// switched the language on; a main screen built for any other reason starts on the chats.
TEST_F(HomeControllerTest, ALanguageSwitchKeepsTheTabItWasMadeOn) {
  const diz::ui::AppLanguage before = diz::ui::currentLanguage();
  // Held by pointer so that it can be destroyed between the language switch and the rebuilding, as
  // happens with a real screen.
  auto shown = std::make_unique<HomeController>();
  shown->selectTab(4);
  // Switches to whichever of the two languages is not current, since setting the same one again
  // would be no switch.
  diz::ui::setCurrentLanguage(before == diz::ui::AppLanguage::english ? diz::ui::AppLanguage::german
                                                                      : diz::ui::AppLanguage::english);
  // Only after the switch: the tab is handed over by a main screen that exists while the language
  // changes.
  shown.reset();
  HomeController rebuilt;
  EXPECT_EQ(rebuilt.selectedTab(), 4);
  EXPECT_EQ(tabRequest.requestedTab(), -1) << "taken";
  rebuilt.selectTab(1);
  // Serves as the second switch and also puts back the language, which is shared by the whole
  // process and would otherwise leak into later tests.
  diz::ui::setCurrentLanguage(before);
  // The previous controller is still alive here; the tab must go to the newly built one
  // nonetheless.
  HomeController again;
  EXPECT_EQ(again.selectedTab(), 1) << "the tab shown at the second switch";
  HomeController another;
  EXPECT_EQ(another.selectedTab(), 0) << "no switch: the chats";
}

// Once the main screen is gone (signed out), a language switch asks for no tab.
TEST_F(HomeControllerTest, ALanguageSwitchWithoutAMainScreenAsksForNoTab) {
  const diz::ui::AppLanguage before = diz::ui::currentLanguage();
  {
    HomeController gone;
    // A tab other than the first, so that a request wrongly left behind by this controller could
    // be told apart from the default.
    gone.selectTab(3);
  }
  diz::ui::setCurrentLanguage(before == diz::ui::AppLanguage::english ? diz::ui::AppLanguage::german
                                                                      : diz::ui::AppLanguage::english);
  EXPECT_EQ(tabRequest.requestedTab(), -1);
  // Restores the language for later tests. It is a switch without a main screen as well, so the
  // next controller must start on the chats.
  diz::ui::setCurrentLanguage(before);
  HomeController next;
  EXPECT_EQ(next.selectedTab(), 0);
}

TEST_F(HomeControllerTest, ARequestWhileShownSwitchesTheTabAndClearsTheOpenedChat) {
  HomeController home;
  home.setWindowWidth(1200);
  // At least 840 in a wide window, so there are two panes and the row opens beside the list.
  // Without that there would be no opened chat to clear.
  home.setContentWidth(1111);
  home.openRow(QStringLiteral("!a:example.org"));
  ASSERT_EQ(home.openedChatId(), QStringLiteral("!a:example.org"));
  tabRequest.request(1);
  EXPECT_EQ(home.selectedTab(), 1);
  EXPECT_TRUE(home.openedChatId().isEmpty());
  // The controller takes the request as soon as it is made; left standing, it would move the next
  // main screen to this tab too.
  EXPECT_EQ(tabRequest.requestedTab(), -1);
  // Outside the five tabs nothing is asked.
  tabRequest.request(5);
  tabRequest.request(-1);
  EXPECT_EQ(tabRequest.requestedTab(), -1);
  EXPECT_EQ(home.selectedTab(), 1);
}

TEST_F(HomeControllerTest, ARowOpensBesideTheListOnlyInTwoPanes) {
  HomeController home;
  home.setWindowWidth(1200);
  // One short of the threshold for two panes, so the chat is pushed as a page of its own.
  home.setContentWidth(839);
  home.openRow(QStringLiteral("!a:example.org"));
  EXPECT_TRUE(home.openedChatId().isEmpty());
  // The room id is percent-encoded within the path: "!" becomes %21 and ":" becomes %3A.
  EXPECT_EQ(pushed, QStringList{QStringLiteral("/chat/%21a%3Aexample.org")});
  home.setContentWidth(840);
  home.openRow(QStringLiteral("!b:example.org"));
  EXPECT_EQ(home.openedChatId(), QStringLiteral("!b:example.org"));
  // Still the one page from before: a chat opened beside the list pushes nothing.
  EXPECT_EQ(pushed.size(), 1);
  // Away and back: no chat is opened any more.
  home.selectTab(2);
  EXPECT_TRUE(home.openedChatId().isEmpty());
  home.selectTab(0);
  EXPECT_TRUE(home.openedChatId().isEmpty());
  // The content width stays at 840, yet the narrow window alone takes the second pane away, so the
  // row is pushed again.
  home.setWindowWidth(599);
  home.openRow(QStringLiteral("!c:example.org"));
  EXPECT_EQ(pushed.last(), QStringLiteral("/chat/%21c%3Aexample.org"));
}

// Labels and help topics are matched by tab index, and the two differ in wording: the tab labelled
// "Communities" has the topic "spaces".
TEST_F(HomeControllerTest, TheTabsCarryTheirLabelsAndHelpTopics) {
  HomeController home;
  const QStringList labels{QStringLiteral("Chats"), QStringLiteral("Communities"), QStringLiteral("Feed"),
                           QStringLiteral("Profil"), QStringLiteral("Einstellungen")};
  const QStringList topics{QStringLiteral("chats"), QStringLiteral("spaces"), QStringLiteral("feed"),
                           QStringLiteral("profil"), QStringLiteral("einstellungen")};
  ASSERT_EQ(home.tabs().size(), 5);
  for (int i = 0; i < 5; ++i) {
    home.selectTab(i);
    EXPECT_EQ(home.tabs().at(i).toMap().value(QStringLiteral("label")).toString(), labels.at(i));
    EXPECT_EQ(home.helpTopic(), topics.at(i));
  }
  home.newChat();
  home.openFeedSettings();
  // The list holds just these two targets, so selecting the five tabs before pushed no page.
  EXPECT_EQ(pushed, (QStringList{QStringLiteral("/create-group"), QStringLiteral("/feed/settings")}));
}

TEST_F(HomeControllerTest, TheListLoadsThenShowsRoomsAndTheirCounts) {
  HomeController home;
  EXPECT_EQ(home.chatList(), nullptr);
  EXPECT_TRUE(home.loading());
  EXPECT_FALSE(home.empty());

  // Starting the list does not reach the controller by itself; it picks the list up with the
  // session notice that follows.
  diz::chatlist::startAccountChatList(*graph);
  QSignalSpy account(&home, &HomeController::accountChanged);
  notifySession();
  ASSERT_NE(home.chatList(), nullptr);
  EXPECT_EQ(account.count(), 1);
  // The list exists, but the mirror has not been given any rooms yet, so an empty list must not be
  // reported as an account without chats.
  EXPECT_TRUE(home.loading());

  // Handing over no rooms still counts as loaded, which turns loading into empty.
  graph->roomMirror().replaceRooms({});
  EXPECT_FALSE(home.loading());
  EXPECT_TRUE(home.empty());

  DizRoom muted = roomAt(QStringLiteral("!leise:example.org"), 2);
  muted.notifyState = DizNotifyState::mentionsOnly;
  muted.notificationCount = 5;
  // Must not be added on top of the notifications: the expected sum is 5 + 3 = 8, not 10.
  muted.highlightCount = 2;
  DizRoom loud = roomAt(QStringLiteral("!laut:example.org"), 1);
  loud.notificationCount = 3;
  graph->roomMirror().replaceRooms({muted, loud});
  EXPECT_FALSE(home.empty());
  EXPECT_EQ(home.chatList()->rowCount(), 2);
  // The muted room counts on the tab too.
  EXPECT_EQ(home.chatsUnreadCount(), 8);
  // Neither room is a space, so the communities tab counts nothing.
  EXPECT_EQ(home.communitiesUnreadCount(), 0);
  EXPECT_FALSE(home.hasQuietSpaces());
}

TEST_F(HomeControllerTest, SignOutDropsTheListAndTheNextAccountBringsItsOwn) {
  diz::chatlist::startAccountChatList(*graph);
  graph->roomMirror().replaceRooms({roomAt(QStringLiteral("!alt:example.org"), 1)});
  // Built after the list and its room are there, so it has to find them without a session notice.
  HomeController home;
  ASSERT_NE(home.chatList(), nullptr);
  EXPECT_EQ(home.chatList()->rowCount(), 1);

  // The list ends while its graph is still installed, then the backend goes, and the notice comes
  // last so that the controller finds no account when it looks again.
  diz::chatlist::endAccountChatList(*graph);
  diz::backend::DizBackend::uninstall();
  notifySession();
  EXPECT_EQ(home.chatList(), nullptr);
  EXPECT_EQ(home.chatsUnreadCount(), 0);
  EXPECT_TRUE(home.loading());

  diz::backend::AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs.example.org");
  // The second account runs on the same hand-moved clock as the first.
  options.clock = clock.asClock();
  std::shared_ptr<diz::backend::AccountGraph> next = diz::backend::AccountGraph::create(std::move(options));
  next->mirrorService().setSession(QStringLiteral("@neu:example.org"), QStringLiteral("G2"), QStringLiteral("t"));
  diz::backend::DizBackend::install(std::make_unique<diz::backend::DizBackend>(next));
  diz::chatlist::startAccountChatList(*next);
  // Ends the loading of the new list; without it the controller would report loading instead of
  // empty.
  next->roomMirror().replaceRooms({});
  notifySession();
  ASSERT_NE(home.chatList(), nullptr);
  // The room of the first account must not show up in the list of the second.
  EXPECT_TRUE(home.empty());
  diz::chatlist::endAccountChatList(*next);
}

}  // namespace
