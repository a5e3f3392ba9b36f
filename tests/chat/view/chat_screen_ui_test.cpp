// The chat page on its route "/chat/<id>", offscreen through the app's router view over an
// account on the double, without a QML warning: a group, a room the mirror does not know, a
// direct chat with its presence line, an encrypted group with its lock and the read-only notice.

#include "chat_screen_account.h"

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "bridge/records.h"
#include "chat/view/chat_screen_controller.h"
#include "chat/view/messages/message_list_controller.h"
#include "native_test_env.h"
#include "qml_fixture.h"
#include "window_input.h"
#include "wire_test_util.h"

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include "app_plugin_import.h"

using namespace diz::chatview::testing;
using diz::Json;
using diz::backend::DizRoom;
using diz::backend::testing::okUnit;
using diz::backend::testing::theDouble;
using diz::bridge::EventRecord;

namespace {

// Both ids contain characters that must be escaped in a route, which is why show() encodes them.
const QString kScreenGroup = QStringLiteral("!gruppe:hs");
const QString kScreenDirect = QStringLiteral("!zweier:hs");

// A confirmed text message of Bert's, `minutesAgo` before now.
EventRecord searchedText(const char* eventId, const char* body, qint64 minutesAgo) {
  // The body stands both in the record and in the content JSON, so the two agree as they would for
  // a received message.
  EventRecord e;
  e.eventId = s(eventId);
  e.senderId = s("@bert:hs");
  e.eventType = s("m.room.message");
  e.body = s(body);
  e.contentJson = QString::fromStdString(Json{{"msgtype", "m.text"}, {"body", body}}.dump());
  // The age is turned into milliseconds, so 4 minutes become 240000 ms before now. Larger values
  // of minutesAgo give older messages.
  e.originServerTs = QDateTime::currentMSecsSinceEpoch() - minutesAgo * 60'000;
  e.isMessage = true;
  e.sendState = diz::bridge::DizSendezustand::bestaetigt;
  return e;
}

// The app's engine with its router view, as the QML fixture sets it up, beside the account.
class RouterWindow : public diz::testing::QmlFixture {
 public:
  // The test base class leaves TestBody abstract. An empty body makes this fixture an ordinary
  // object that another fixture can hold as a member.
  void TestBody() override {}
  // SetUp and TearDown are run by hand, since the test framework does not call them for a member.
  // Each start() needs its stop().
  void start() { SetUp(); }
  void stop() { TearDown(); }
  using QmlFixture::findItem;
  using QmlFixture::findItems;
  using QmlFixture::shownScreen;
  using QmlFixture::showRouterView;
  QQuickWindow* window() const { return m_window; }
};

// The account comes by inheritance and the window as a member, so one test has both. A test first
// sets the rooms, then calls show(), and reads the page through the helpers by object name.
class ChatScreenUi : public ChatScreenAccount {
 protected:
  // The account is set up before the window, so it is there before the engine starts. The router
  // is configured last and before any route is opened by show().
  void SetUp() override {
    ChatScreenAccount::SetUp();
    m_window.start();
    diz::app::RouterSlots inputs;
    // Both answers are fixed to true, so these tests run as a signed-in user who has finished
    // onboarding.
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    diz::app::Router::instance().configure(diz::app::appRouteTable(), inputs);
  }
  // The order is the reverse of SetUp: the window goes first, while the router and the account its
  // page uses still exist.
  void TearDown() override {
    m_window.stop();
    diz::app::Router::instance().reset();
    ChatScreenAccount::TearDown();
  }

  // The page of the room on top of the router view.
  QQuickItem* show(const QString& roomId) {
    // The route is set before the view is shown, so the view comes up on the chat page. The id is
    // percent-encoded: "!gruppe:hs" becomes "%21gruppe%3Ahs", and the route keeps a single segment
    // for it.
    diz::app::Router::instance().go(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(roomId)));
    m_window.showRouterView(720, 900);
    // A fatal failure inside showRouterView() ends that function alone, so it is checked here. The
    // callers then stop at their own check for null.
    if (HasFatalFailure()) return nullptr;
    QQuickItem* screen = m_window.shownScreen();
    EXPECT_NE(screen, nullptr);
    // The expectation above does not end the function, so a missing page must not be read here.
    if (screen) {
      EXPECT_EQ(screen->objectName(), s("chatScreen"));
    }
    return screen;
  }
  // A missing item is reported by its name but does not end the test. A caller that goes on to use
  // the pointer has to check it for null.
  QQuickItem* item(QQuickItem* screen, const char* name) const {
    QQuickItem* found = RouterWindow::findItem(screen, QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Shown on the page: the item and all its parents up to the page are visible.
  bool shown(QQuickItem* screen, const char* name) const {
    QQuickItem* found = RouterWindow::findItem(screen, QString::fromLatin1(name));
    return found && found->isVisible();
  }
  // A click on the item through the window.
  void tap(QQuickItem* item) const { ASSERT_TRUE(diz::testing::clickThrough(m_window.window(), item)); }
  // The chat menu opened by its button, then its search entry.
  void pickSearch(QQuickItem* screen) const {
    tap(item(screen, "chatMenuButton"));
    tap(qobject_cast<QQuickItem*>(screen->findChild<QObject*>(s("searchItem"))));
  }
  // The field's text replaced by what is typed into it; an empty text by deleting the selection.
  void typeInto(QQuickItem* field, const QString& text) const {
    ASSERT_TRUE(diz::testing::typeThrough(m_window.window(), field, text));
    // With no character to type nothing would replace the selected text, so the key press has to
    // delete it.
    if (text.isEmpty()) diz::testing::pressKey(m_window.window(), Qt::Key_Backspace);
  }
  // For a missing item the failure is already recorded by item(), and the empty string lets the
  // test go on without reading a null pointer.
  QString textOf(QQuickItem* screen, const char* name) const {
    QQuickItem* found = item(screen, name);
    return found ? found->property("text").toString() : QString();
  }

  RouterWindow m_window;
};

// The plain case the other tests vary: a room that is not direct, not encrypted, in no space and
// without modules. None of the things that fill the lower bar is there, so the bar is hidden.
TEST_F(ChatScreenUi, AGroupShowsItsNameCallsAndComposer) {
  setRooms({joinedRoom(kScreenGroup, s("Vorstand"), 0, {})});
  QQuickItem* screen = show(kScreenGroup);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->property("roomId").toString(), kScreenGroup);
  EXPECT_EQ(textOf(screen, "chatTitle"), s("Vorstand"));
  EXPECT_TRUE(shown(screen, "audioCallButton"));
  EXPECT_TRUE(shown(screen, "videoCallButton"));
  EXPECT_TRUE(shown(screen, "modulesButton")) << "a room outside spaces has the modules button";
  EXPECT_TRUE(shown(screen, "chatHelp"));
  EXPECT_TRUE(shown(screen, "chatMenuButton")) << "every chat has its menu, with the search";
  EXPECT_FALSE(shown(screen, "chatLowerBar")) << "no subtitle, no modules";
  EXPECT_TRUE(shown(screen, "messageArea"));
  EXPECT_TRUE(shown(screen, "composerSlot"));
  EXPECT_FALSE(shown(screen, "readOnlyNotice"));
  EXPECT_FALSE(shown(screen, "chatNotFound"));
}

// The mirror is given an empty list of rooms, so the id in the route matches nothing. The page
// still opens on its route and replaces title and content by the notice, with neither call buttons
// nor a drop zone.
TEST_F(ChatScreenUi, AnUnknownRoomShowsNotFound) {
  setRooms({});
  QQuickItem* screen = show(s("!fehlt:hs"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(shown(screen, "chatNotFound"));
  EXPECT_EQ(textOf(screen, "chatNotFoundText"), s("Chat nicht gefunden"));
  EXPECT_EQ(textOf(screen, "chatTitle"), s("Chat nicht gefunden"));
  EXPECT_FALSE(shown(screen, "audioCallButton"));
  EXPECT_FALSE(shown(screen, "chatDropZone"));
}

// The partner's id is set on the room alone and must reach both the presence line and the avatar.
// The room is not marked as encrypted, so the lower bar appears for the presence line without the
// lock.
TEST_F(ChatScreenUi, ADirectChatHasItsPresenceLineBadgeAndMenu) {
  DizRoom room = joinedRoom(kScreenDirect, s("Bert"), 0, {});
  room.isDirect = true;
  room.directPartnerId = s("@bert:hs");
  setRooms({room});
  QQuickItem* screen = show(kScreenDirect);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(shown(screen, "chatLowerBar"));
  EXPECT_TRUE(shown(screen, "presenceSlot"));
  EXPECT_EQ(item(screen, "presenceSlot")->property("partnerId").toString(), s("@bert:hs"));
  EXPECT_FALSE(shown(screen, "encryptionLine"));
  EXPECT_FALSE(shown(screen, "typingIndicator")) << "nobody types";
  EXPECT_TRUE(shown(screen, "chatMenuButton"));
  QQuickItem* avatar = item(screen, "chatAvatar");
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->property("userId").toString(), s("@bert:hs"));
  // The badge is looked up and not tested for being visible, as this test does not set up a
  // verified partner.
  EXPECT_NE(item(screen, "chatVerifiedBadge"), nullptr);
}

// Encryption alone is enough to bring up the lower bar. The room has no partner, so the presence
// line stays away.
TEST_F(ChatScreenUi, AnEncryptedGroupShowsTheLockLine) {
  DizRoom room = joinedRoom(kScreenGroup, s("Geheimrat"), 0, {});
  room.isEncrypted = true;
  setRooms({room});
  QQuickItem* screen = show(kScreenGroup);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(shown(screen, "chatLowerBar"));
  EXPECT_TRUE(shown(screen, "encryptionLine"));
  EXPECT_EQ(textOf(screen, "encryptionText"), s("Verschlüsselt"));
  EXPECT_FALSE(shown(screen, "presenceSlot"));
}

// The parent space makes the room a channel. Its three modules all fit as tabs at the width set in
// show(), while the header shows two of them as buttons and counts the third as "+1".
TEST_F(ChatScreenUi, AChannelWithModulesShowsThemAsTabsAndHeaderButtons) {
  DizRoom room = joinedRoom(kScreenGroup, s("Kanal"), 0, {});
  room.parentSpaceIds = {s("!space:hs")};
  setRooms({room});
  // The state is stored before the page opens, so the modules are there from its first reading of
  // the room.
  putState(kScreenGroup, s("com.diz.room_plugin"),
           {{s("poll"), Json{{"on", true}}}, {s("todo"), Json{{"on", true}}}, {s("doodle"), Json{{"on", true}}}});
  QQuickItem* screen = show(kScreenGroup);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(shown(screen, "chatLowerBar"));
  EXPECT_EQ(RouterWindow::findItems(screen, s("moduleTab")).size(), 3);
  EXPECT_FALSE(shown(screen, "moreModules"));
  EXPECT_EQ(RouterWindow::findItems(screen, s("headerModuleButton")).size(), 2);
  EXPECT_TRUE(shown(screen, "moreHeaderModules"));
  EXPECT_EQ(textOf(screen, "moreHeaderModules"), s("+1"));
  EXPECT_FALSE(shown(screen, "modulesButton"));
}

// A group outside any space keeps its tools in the lower bar, also those switched on while the
// page is open, and has the modules button in the header instead of module buttons.
TEST_F(ChatScreenUi, AGroupWithoutASpaceShowsItsToolsInTheLowerBarAlsoOnesSwitchedOnWhileItIsOpen) {
  DizRoom room = joinedRoom(kScreenGroup, s("Team"), 0, {});
  room.isEncrypted = true;
  setRooms({room});
  QQuickItem* screen = show(kScreenGroup);
  ASSERT_NE(screen, nullptr);
  // No tab at the start, so the three counted later can come only from the state stored while the
  // page is open.
  EXPECT_TRUE(RouterWindow::findItems(screen, s("moduleTab")).isEmpty());
  putState(kScreenGroup, s("com.diz.room_plugin"),
           {{s("poll"), Json{{"on", true}}}, {s("todo"), Json{{"on", true}}}, {s("doodle"), Json{{"on", true}}}});
  // The room is handed over again under another name after the state was stored, so the open page
  // gets a changed room to react to.
  room.name = s("Team 2");
  setRooms({room});
  // The page may take the change in a later turn of the event loop, hence the wait. On failure the
  // number of tabs reached is printed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return RouterWindow::findItems(screen, s("moduleTab")).size() == 3; }))
      << RouterWindow::findItems(screen, s("moduleTab")).size();
  EXPECT_FALSE(shown(screen, "moreModules"));
  // The tools appear as tabs in the lower bar alone. Unlike in a channel, the header has no module
  // buttons and no "+1", and the button for managing modules stays.
  EXPECT_TRUE(RouterWindow::findItems(screen, s("headerModuleButton")).isEmpty());
  EXPECT_FALSE(shown(screen, "moreHeaderModules"));
  EXPECT_TRUE(shown(screen, "modulesButton"));
}

// Sending needs level 50 here, and nobody is given a level of their own, so the account stands at
// the default of 0 and may only read. The notice takes the place of the composer.
TEST_F(ChatScreenUi, WhoMayNotWriteReadsTheNotice) {
  setRooms({joinedRoom(kScreenGroup, s("Ansagen"), 0, Json{{"events_default", 50}})});
  QQuickItem* screen = show(kScreenGroup);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(shown(screen, "readOnlyNotice"));
  EXPECT_EQ(textOf(screen, "readOnlyText"), s("Du kannst in diesem Channel nur mitlesen."));
  EXPECT_FALSE(shown(screen, "composerSlot"));
}

// Three of the four messages contain "hallo" when case is ignored, and "$mitte" does not. The hits
// are counted from the newest to the oldest, so the first is "$neuer" and the last "$alt".
TEST_F(ChatScreenUi, TheMenuOpensTheSearchWhichCountsAndStepsThroughTheHits) {
  setRooms({joinedRoom(kScreenGroup, s("Vorstand"), 0, {})});
  // The window the chat opens on, oldest first; every opening of the page's chat gets it.
  const QByteArray window =
      okUnit() + diz::bridge::testing::encodeAll(diz::bridge::TimelinePage{
                     {searchedText("$alt", "Hallo zusammen", 4), searchedText("$mitte", "tschüss", 3),
                      searchedText("$neu", "HALLO Welt", 2), searchedText("$neuer", "hallo", 1)},
                     false,
                     0});
  // Both answers are scripted once per opening, and the page may open the chat more than once
  // before the list settles.
  for (int opening = 0; opening < 4; ++opening) {
    theDouble().script(105, okUnit());
    theDouble().script(100, window);
  }
  QQuickItem* screen = show(kScreenGroup);
  ASSERT_NE(screen, nullptr);
  // The property yields null if it does not hold this controller type, so the pointer is checked
  // before it is used.
  auto* chat = screen->property("controller").value<diz::chatview::ChatScreenController*>();
  ASSERT_NE(chat, nullptr);
  auto* list = item(screen, "chatMessageList");
  ASSERT_NE(list, nullptr);
  auto* listController = list->property("controller").value<diz::chatview::MessageListController*>();
  ASSERT_NE(listController, nullptr);
  // The search works on loaded messages, so nothing is typed before the list is filled. If that
  // never happens, the list's state and the provider's loading error are printed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return listController->listState() == s("list"); }, 10000))
      << listController->listState().toStdString() << " "
      << chat->provider()->loadError().value_or(QString()).toStdString();
  EXPECT_FALSE(shown(screen, "chatSearchBar"));

  // The menu's entry shows the bar with its field focused.
  QObject* searchItem = screen->findChild<QObject*>(s("searchItem"));
  ASSERT_NE(searchItem, nullptr);
  EXPECT_FALSE(screen->findChild<QObject*>(s("blockUserItem"))->property("visible").toBool())
      << "blocking is for direct chats only";
  ASSERT_NO_FATAL_FAILURE(pickSearch(screen));
  // The menu and the bar are brought up over several turns of the event loop, so the bar is waited
  // for and not expected at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(screen, "chatSearchBar"); }, 5000));
  QQuickItem* field = item(screen, "chatSearchField");
  ASSERT_NE(field, nullptr);
  // The focus matters for what follows: the keys are sent to the window and land in whichever item
  // has it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000));
  EXPECT_EQ(field->property("placeholderText").toString(), s("Nachrichten suchen"));
  EXPECT_FALSE(shown(screen, "chatSearchCounter")) << "no text, no counter";

  diz::testing::typeKeys(m_window.window(), s("hallo"));
  // The counter is read right after the last key without a wait, so the hits have to be worked out
  // while the text changes.
  EXPECT_EQ(textOf(screen, "chatSearchCounter"), s("1/3"));
  EXPECT_EQ(listController->highlightedEventId(), s("$neuer")) << "the newest hit is shown";
  // Next goes to older messages and wraps from 3/3 to 1/3. Previous wraps the other way, from 1/3
  // back to 3/3. The highlighted event is checked along with the counter, so the two cannot drift
  // apart.
  const struct {
    const char* button;
    const char* counter;
    const char* highlighted;
  } steps[] = {
      {"chatSearchNext", "2/3", "$neu"},
      {"chatSearchNext", "3/3", "$alt"},
      {"chatSearchNext", "1/3", "$neuer"},
      {"chatSearchPrevious", "3/3", "$alt"},
  };
  for (const auto& step : steps) {
    ASSERT_NO_FATAL_FAILURE(tap(item(screen, step.button))) << step.button;
    EXPECT_EQ(textOf(screen, "chatSearchCounter"), s(step.counter)) << step.button;
    EXPECT_EQ(listController->highlightedEventId(), s(step.highlighted)) << step.button;
  }

  // A query that finds nothing: the text and disabled arrows.
  ASSERT_NO_FATAL_FAILURE(typeInto(field, s("nichts davon")));
  // The new text replaces "hallo" and restarts the search, so neither the old count nor the old
  // arrows may remain.
  EXPECT_EQ(textOf(screen, "chatSearchCounter"), s("Keine Ergebnisse"));
  EXPECT_FALSE(item(screen, "chatSearchNext")->isEnabled());
  EXPECT_FALSE(item(screen, "chatSearchPrevious")->isEnabled());
  ASSERT_NO_FATAL_FAILURE(typeInto(field, QString()));
  // An empty field is told apart from a search without hits: here the counter disappears instead
  // of showing the text for no results.
  EXPECT_FALSE(shown(screen, "chatSearchCounter"));
  EXPECT_EQ(chat->searchHitCount(), 0);

  // The close button hides the bar; the menu brings a new one with an empty field.
  ASSERT_NO_FATAL_FAILURE(typeInto(field, s("tschüss")));
  // One hit is needed before closing, so the zero expected afterwards shows that the close button
  // cleared the search.
  EXPECT_EQ(chat->searchHitCount(), 1);
  ASSERT_NO_FATAL_FAILURE(tap(item(screen, "chatSearchClose")));
  EXPECT_FALSE(shown(screen, "chatSearchBar"));
  EXPECT_EQ(chat->searchHitCount(), 0);
  // An index of -1 means no current hit. Zero would point to the first one.
  EXPECT_EQ(chat->searchIndex(), -1);
  // The keys go on to the composer, not to the closed bar.
  diz::testing::typeKeys(m_window.window(), s("hallo"));
  EXPECT_EQ(textOf(screen, "composerField"), s("hallo"));
  // The composer is emptied so that the exact comparison with "da" at the end is not disturbed by
  // this "hallo".
  ASSERT_NO_FATAL_FAILURE(typeInto(item(screen, "composerField"), QString()));
  ASSERT_NO_FATAL_FAILURE(pickSearch(screen));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(screen, "chatSearchBar"); }, 5000));
  // The last search was "tschüss", so an empty field shows that the closed bar left no text
  // behind.
  EXPECT_TRUE(textOf(screen, "chatSearchField").isEmpty());
  // Escape closes it alike.
  diz::testing::pressKey(m_window.window(), Qt::Key_Escape);
  EXPECT_FALSE(shown(screen, "chatSearchBar"));
  // After Escape, too, the focus must be back in the composer without a click.
  diz::testing::typeKeys(m_window.window(), s("da"));
  EXPECT_EQ(textOf(screen, "composerField"), s("da"));
}

}  // namespace
