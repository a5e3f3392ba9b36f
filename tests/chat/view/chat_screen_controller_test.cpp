// The chat page's controller on a signed-in account installed as the backend, with the native
// calls answered by the scriptable double: the opening and the not-found view, the switch to
// another room, what redraws the header, the read-only decision, the link previews, the
// composer's members and slow mode, the block of a direct partner and the calls.

#include "chat_screen_account.h"

#include "backend/base/json.h"
#include "backend/calls/call_manager.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/chat_provider.h"
#include "chat/view/chat_screen_controller.h"
#include "chat/view/messages/message_action_hooks.h"
#include "chat/view/messages/message_list_controller.h"
#include "chat/view/messages/message_report.h"
#include "chat/view/messages/message_row_model.h"
#include "run_task.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace diz::chatview;
using namespace diz::chatview::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::callCountOf;
using diz::backend::testing::callsOf;
using diz::backend::testing::nativeError;
using diz::backend::testing::okUnit;
using diz::backend::testing::textsAfterHandle;
using diz::backend::testing::theDouble;
using diz::testing::runTask;

namespace {

// These ids come back spelled out in expected strings further down, such as "!gruppe:hs audio
// Vorstand" and "/chat/%21zweier%3Ahs", so a new value here has to be carried over there.
const QString kGroup = QStringLiteral("!gruppe:hs");
const QString kDirect = QStringLiteral("!zweier:hs");
const QString kBert = QStringLiteral("@bert:hs");

// Holds one page at a time on the account of the base fixture. A test first fills the room mirror
// with setRooms and the state with putState, then calls open(), then reads the page and the lists
// the hooks filled.
class ChatScreen : public ChatScreenAccount {
 protected:
  // Only builds the room and caches its state; the mirror has it once the test passes it to
  // setRooms. joinedRoom puts empty module, travel and channel settings, so the tests that need
  // entries of those types call this first and putState afterwards.
  DizRoom group() { return joinedRoom(kGroup, QStringLiteral("Vorstand"), 0, {}); }
  DizRoom direct() {
    DizRoom room = joinedRoom(kDirect, QStringLiteral("Bert"), 0, {});
    room.isDirect = true;
    room.directPartnerId = kBert;
    return room;
  }
  // The new controller is constructed before the assignment destroys the previous one, and the
  // room is set once the old page is gone. A reference returned by an earlier open() dangles from
  // then on, so tests that open several rooms must not keep it.
  ChatScreenController& open(const QString& roomId) {
    m_screen = std::make_unique<ChatScreenController>();
    m_screen->setRoomId(roomId);
    return *m_screen;
  }
  // Runs the change and waits until the rooms' change notice went out, which the page hears
  // before anyone who subscribed after it. The state cache sends its notice on the clock.
  void changeAndSettle(const std::function<void()>& change) {
    // Connected before the change runs, so a notice sent from inside change() is counted too; a
    // spy made afterwards would miss it and the wait would run into its timeout.
    QSignalSpy notices(&m_graph->roomsFacade().changes(), &diz::backend::RoomsChanges::changed);
    change();
    m_time.fireAll();
    // A failed ASSERT returns from this helper only. The calling test runs on after a timeout, so
    // its next expectations may fail as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 5000));
  }
  // The contents of the room's active-call state the native core was asked to write, in order.
  static QList<Json> activeCallWrites() {
    // Call 21 is filtered by room, type and empty state key, because other state could be written
    // through the same call. value() yields an empty string for a missing text, so a short
    // argument list is compared without reading past its end. The function is static so that the
    // waiting lambdas can call it without capturing the fixture.
    QList<Json> out;
    for (const QByteArray& args : callsOf(21)) {
      const QStringList texts = textsAfterHandle(args, 4);
      if (texts.value(0) == kGroup && texts.value(1) == QStringLiteral("com.diz.active_call") &&
          texts.value(2).isEmpty()) {
        out.append(Json::parse(texts.value(3).toStdString()));
      }
    }
    return out;
  }
  // The base waits for the account's use count to fall back to the number taken in SetUp, then
  // removes the hooks, whose lambdas capture this fixture. A test that has dropped the page itself
  // may still end here, since resetting an empty pointer does nothing.
  void TearDown() override {
    // The page goes before the account it shows.
    m_screen.reset();
    ChatScreenAccount::TearDown();
  }

  // Owns the page behind the reference that open() hands out.
  std::unique_ptr<ChatScreenController> m_screen;
};

TEST_F(ChatScreen, AnUnknownRoomShowsNotFoundUntilTheMirrorHasIt) {
  setRooms({});
  ChatScreenController& screen = open(kGroup);
  EXPECT_FALSE(screen.found());
  EXPECT_EQ(screen.provider(), nullptr);
  EXPECT_FALSE(screen.hasLowerBar());
  EXPECT_FALSE(screen.readOnly()) << "no room, no notice";
  EXPECT_EQ(screen.texts().value(s("notFound")).toString(), s("Chat nicht gefunden"));

  QSignalSpy redraws(&screen, &ChatScreenController::changed);
  const DizRoom arrived = group();
  changeAndSettle([&] { setRooms({arrived}); });
  // A chat made elsewhere reaches the mirror a sync round later: the page becomes that chat.
  EXPECT_TRUE(screen.found());
  // An assertion rather than an expectation, because the next check dereferences the provider and
  // has to be skipped when there is none.
  ASSERT_NE(screen.provider(), nullptr);
  EXPECT_EQ(screen.provider()->roomId(), kGroup);
  EXPECT_FALSE(redraws.isEmpty());
}

TEST_F(ChatScreen, OpeningAGroupMakesItsChatStateAndReadsItsModules) {
  DizRoom room = group();
  room.isEncrypted = true;
  setRooms({room});
  putState(kGroup, s("com.diz.room_plugin"),
           {{s("poll"), Json{{"enabled", true}}}, {s("todo"), Json::object()}, {s("shopping"), Json{{"x", 1}}}});
  ChatScreenController& screen = open(kGroup);
  ASSERT_TRUE(screen.found());
  ASSERT_NE(screen.provider(), nullptr);
  EXPECT_EQ(screen.provider()->roomId(), kGroup);
  EXPECT_EQ(screen.title(), s("Vorstand"));
  EXPECT_FALSE(screen.showVerifiedBadge());
  EXPECT_TRUE(screen.showEncryptionLine());
  EXPECT_TRUE(screen.hasLowerBar());
  EXPECT_EQ(screen.enabledPluginIds(), (QStringList{s("poll"), s("shopping")})) << "an empty entry is off";
  ASSERT_EQ(screen.modules().size(), 2);
  EXPECT_EQ(screen.modules().at(0).toMap().value(s("name")).toString(), s("Umfrage"));
  // 186 px hold three tabs: both show.
  EXPECT_EQ(screen.moduleTabs(186, 2).value(s("shown")).toInt(), 2);
  // At 100 px neither tab is shown and both move to the menu, so shown and inMenu still add up to
  // the two modules.
  EXPECT_EQ(screen.moduleTabs(100, 2).value(s("shown")).toInt(), 0);
  EXPECT_EQ(screen.moduleTabs(100, 2).value(s("inMenu")).toInt(), 2);
}

TEST_F(ChatScreen, TheLowerBarNeedsASubtitleOrModules) {
  // Each condition is tried alone: encryption in a group, a module in a group, and a direct chat
  // that has neither. The plain group meets none of them and gets no bar.
  const struct {
    const char* name;
    bool direct;
    bool encrypted;
    bool modules;
    bool lowerBar;
  } cases[] = {
      {"plain group", false, false, false, false},
      {"encrypted group", false, true, false, true},
      {"group with a module", false, false, true, true},
      {"direct chat", true, false, false, true},
  };
  for (const auto& c : cases) {
    DizRoom room = c.direct ? direct() : group();
    room.isEncrypted = c.encrypted;
    setRooms({room});
    // Rows one to three share the id of the group, so each round starts from empty module state
    // and only the row with modules fills it again.
    putState(room.roomId, s("com.diz.room_plugin"), {});
    if (c.modules) putState(room.roomId, s("com.diz.room_plugin"), {{s("todo"), Json{{"on", true}}}});
    ChatScreenController& screen = open(room.roomId);
    EXPECT_EQ(screen.hasLowerBar(), c.lowerBar) << c.name;
    EXPECT_EQ(screen.showEncryptionLine(), c.encrypted && !c.direct) << c.name;
  }
}

TEST_F(ChatScreen, SwitchingRoomsDisposesTheOldChatState) {
  setRooms({group(), direct()});
  putState(kGroup, s("com.diz.room_plugin"), {{s("poll"), Json{{"on", true}}}});
  putState(kDirect, s("com.diz.room_plugin"), {});
  ChatScreenController& screen = open(kGroup);
  // A QPointer turns null when its object is destroyed, so the deletion of the old chat state can
  // be checked without touching freed memory.
  QPointer<diz::chat::ChatProvider> first = screen.provider();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(screen.enabledPluginIds(), QStringList{s("poll")});

  QSignalSpy redraws(&screen, &ChatScreenController::changed);
  screen.setRoomId(kGroup);
  EXPECT_EQ(screen.provider(), first.data()) << "the same id changes nothing";
  EXPECT_TRUE(redraws.isEmpty());

  screen.toggleSearch();
  ASSERT_TRUE(screen.searchOpen());
  screen.setRoomId(kDirect);
  EXPECT_FALSE(screen.searchOpen()) << "a switch closes the search";
  EXPECT_EQ(screen.searchIndex(), -1);
  EXPECT_TRUE(first.isNull()) << "the old chat state is gone";
  ASSERT_NE(screen.provider(), nullptr);
  EXPECT_EQ(screen.provider()->roomId(), kDirect);
  EXPECT_EQ(screen.title(), s("Bert"));
  EXPECT_TRUE(screen.enabledPluginIds().isEmpty());
  // Counted since the spy was made: the repeated id, the opened search and the switch together
  // give exactly one redraw.
  EXPECT_EQ(redraws.size(), 1);

  QPointer<diz::chat::ChatProvider> second = screen.provider();
  screen.setRoomId(s("!unbekannt:hs"));
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(screen.provider(), nullptr);
  EXPECT_FALSE(screen.found());
  EXPECT_TRUE(screen.enabledPluginIds().isEmpty());
  // Nothing follows the rooms any more.
  redraws.clear();
  DizRoom renamed = group();
  renamed.name = s("Neu");
  // The empty spy means something only because changeAndSettle returns after the change notice
  // went out. Checked straight after setRooms, it could be empty just because the notice was still
  // pending.
  changeAndSettle([&] { setRooms({renamed, direct()}); });
  EXPECT_TRUE(redraws.isEmpty());
}

TEST_F(ChatScreen, OnlyNameDirectPartnerAvatarAndPluginChangesRedrawTheHeader) {
  DizRoom room = group();
  setRooms({room});
  putState(kGroup, s("com.diz.room_plugin"), {});
  ChatScreenController& screen = open(kGroup);
  QSignalSpy redraws(&screen, &ChatScreenController::changed);
  const struct {
    const char* name;
    std::function<void(DizRoom&)> change;
    bool redraw;
  } cases[] = {
      {"encryption", [](DizRoom& r) { r.isEncrypted = true; }, false},
      {"power level", [](DizRoom& r) { r.ownPowerLevel = 50; }, false},
      {"unread count", [](DizRoom& r) { r.notificationCount = 3; }, false},
      {"name", [](DizRoom& r) { r.name = s("Neuer Vorstand"); }, true},
      {"avatar", [](DizRoom& r) { r.avatar = QUrl(s("mxc://hs/bild")); }, true},
      {"partner", [](DizRoom& r) { r.directPartnerId = kBert; }, true},
      {"direct", [](DizRoom& r) { r.isDirect = true; }, true},
  };
  for (const auto& c : cases) {
    redraws.clear();
    // The changes pile up on one room, so each round differs from the last in a single field. When
    // the name row runs, the room is already encrypted, at level 50 and with 3 unread messages,
    // and only the new name can cause its redraw.
    c.change(room);
    changeAndSettle([&] { setRooms({room}); });
    EXPECT_EQ(redraws.size(), c.redraw ? 1 : 0) << c.name;
  }
  EXPECT_EQ(screen.title(), s("Neuer Vorstand"));
  EXPECT_EQ(screen.avatarUrl(), s("mxc://hs/bild"));

  redraws.clear();
  // Module state reaches the page through the state cache, whose notice waits on the test clock;
  // changeAndSettle fires that clock, so the redraw is there when the count is read.
  changeAndSettle([&] { putState(kGroup, s("com.diz.room_plugin"), {{s("doodle"), Json{{"on", true}}}}); });
  EXPECT_EQ(redraws.size(), 1) << "a module switched on";
  EXPECT_EQ(screen.enabledPluginIds(), QStringList{s("doodle")});

  redraws.clear();
  // Losing the room after opening differs from never having had it: a page opened on an empty
  // mirror shows the not-found view, while this one keeps its title and stays still.
  changeAndSettle([&] { setRooms({}); });
  EXPECT_TRUE(redraws.isEmpty()) << "a room gone from the mirror keeps its last data";
  EXPECT_EQ(screen.title(), s("Neuer Vorstand"));
}

TEST_F(ChatScreen, TheReadOnlyNoticeFollowsTheRightToSendMessages) {
  // The own level is 0 throughout the test. Against events_default 50 it is too low, against 0 it
  // suffices, and against the 10 set for m.room.message alone it is too low again, so the entry
  // for the message type counts even without a general default.
  setRooms({joinedRoom(kGroup, s("Ansagen"), 0, Json{{"events_default", 50}})});
  ChatScreenController& screen = open(kGroup);
  EXPECT_TRUE(screen.readOnly());
  // Asked again at every read, without a redraw of its own.
  putState(kGroup, s("m.room.power_levels"), {{QString(), Json{{"events_default", 0}}}});
  EXPECT_FALSE(screen.readOnly());
  putState(kGroup, s("m.room.power_levels"), {{QString(), Json{{"events", {{"m.room.message", 10}}}}}});
  EXPECT_TRUE(screen.readOnly());
}

TEST_F(ChatScreen, LinkPreviewsFollowTheOwningSpacesSwitch) {
  const QString spaceId = s("!space:hs");
  DizRoom channel = group();
  channel.parentSpaceIds = {spaceId};
  setRooms({channel, space(spaceId)});
  putState(spaceId, s("m.space.child"), {{kGroup, Json{{"via", {"hs"}}}}});
  // Only a real boolean false turns previews off. A missing setting and the string "false" both
  // fall back to allowed. The same page serves all four rows, so the answer must be worked out at
  // each call and not kept from the opening.
  const struct {
    const char* name;
    std::optional<Json> setting;
    bool allowed;
  } cases[] = {
      {"no setting", std::nullopt, true},
      {"switched off", Json{{"enabled", false}}, false},
      {"switched on", Json{{"enabled", true}}, true},
      {"not a flag", Json{{"enabled", "false"}}, true},
  };
  ChatScreenController& screen = open(kGroup);
  EXPECT_TRUE(screen.isChannel());
  EXPECT_EQ(screen.spaceId(), spaceId);
  for (const auto& c : cases) {
    // No setting means no event at all, which differs from an event under the empty state key.
    // Both branches name the list type because a bare braced list cannot be an operand of the
    // conditional operator.
    putState(spaceId, s("com.diz.space_linkvorschau"),
             c.setting ? QList<std::pair<QString, Json>>{{QString(), *c.setting}} : QList<std::pair<QString, Json>>{});
    EXPECT_EQ(screen.linkPreviewsAllowed(), c.allowed) << c.name;
  }
  // A chat outside spaces always may.
  setRooms({group()});
  EXPECT_TRUE(open(kGroup).linkPreviewsAllowed());
}

// A card in a space's channel depends on the space's rules: one from a stranger in an open space
// stays hidden, and once the space turns out to be one joined on invitation only, the shown row
// gets its card without another message or window.
TEST_F(ChatScreen, AChannelsCardShowsOnceTheSpaceItNeededArrives) {
  const QString spaceId = s("!verein:hs");
  DizRoom channel = group();
  channel.parentSpaceIds = {spaceId};
  setRooms({channel, space(spaceId)});
  putState(spaceId, s("m.space.child"), {{kGroup, Json{{"via", {"hs"}}}}});
  putState(spaceId, s("m.room.join_rules"), {{QString(), Json{{"join_rule", "public"}}}});
  ChatScreenController& screen = open(kGroup);
  ASSERT_NE(screen.provider(), nullptr);
  // A local of the test body, so it is destroyed before TearDown drops the page and the provider
  // this list was given.
  MessageListController list;
  list.setProvider(screen.provider());
  diz::backend::DizMessage shared;
  shared.eventId = s("$karte");
  shared.eventType = s("m.room.message");
  shared.roomId = kGroup;
  shared.senderId = kBert;
  shared.kind = diz::backend::DizMessageKind::text;
  shared.body = shared.displayText = s("Fest https://page.example/page");
  shared.content = Json{{"msgtype", "m.text"},
                        {"body", shared.body.toStdString()},
                        {"com.diz.link_vorschau", {{"url", "https://page.example/page"}, {"titel", "Fest"}}}};
  shared.time = QDateTime::currentDateTime();
  list.showMessages({shared}, channel);
  ASSERT_EQ(list.rowOfEvent(shared.eventId), 0);
  // Looks the row up anew at each call, which lets the wait below poll for the card instead of
  // comparing a copy taken earlier.
  const auto card = [&] { return list.messageValues(shared.eventId).value(s("linkPreview")).toMap(); };
  EXPECT_TRUE(card().isEmpty()) << "a stranger's card in an open space";

  QSignalSpy changed(list.rows(), &QAbstractItemModel::dataChanged);
  changeAndSettle([&] { putState(spaceId, s("m.room.join_rules"), {{QString(), Json{{"join_rule", "invite"}}}}); });
  // The settled notice only says that the page heard of the new join rule; the card may follow
  // later, so its title is awaited separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return card().value(s("title")) == s("Fest"); }, 5000));
  ASSERT_FALSE(changed.isEmpty());
  // The third argument of dataChanged is the list of changed roles. The preview role has to be
  // named in it: an empty list, which Qt reads as all roles, would not pass here.
  EXPECT_TRUE(changed.last().at(2).value<QList<int>>().contains(MessageRowModel::LinkPreviewRole));
}

TEST_F(ChatScreen, TheComposerGetsTheJoinedMembersOfAGroupOnly) {
  setRooms({group(), direct()});
  // One member for each case: two joined, one invited, one who left. Only the joined ones are
  // expected, in the order given here.
  setMembers(kGroup, {member(kMe, DizMembership::join, s("Ich")), member(kBert, DizMembership::join, s("Bert")),
                      member(s("@cara:hs"), DizMembership::invite), member(s("@dora:hs"), DizMembership::leave)});
  setMembers(kDirect, {member(kMe, DizMembership::join), member(kBert, DizMembership::join)});
  QStringList ids;
  for (const QVariant& entry : open(kGroup).members()) ids.append(entry.toMap().value(s("userId")).toString());
  EXPECT_EQ(ids, (QStringList{kMe, kBert}));
  // The direct chat has two joined members in the mirror as well, so the empty list comes from the
  // kind of room and not from missing data.
  EXPECT_TRUE(open(kDirect).members().isEmpty());
}

TEST_F(ChatScreen, SlowModeCountsDownTheWholeSecondsSinceTheLastSend) {
  setRooms({group()});
  putState(kGroup, s("com.diz.channel_config"), {{QString(), Json{{"slow_mode_seconds", 30}}}});
  ChatScreenController& screen = open(kGroup);
  ASSERT_NE(screen.provider(), nullptr);
  EXPECT_EQ(screen.slowModeSecondsLeft(), 0) << "nothing sent yet";
  QStringList sent;
  // A lambda that is a coroutine reaches its captures through the closure object and not through
  // its own frame, so the sender has a name here and outlives the task that runs it.
  const diz::chat::ChatProvider::TextSender send = [&sent](diz::chat::OutgoingText text) -> QCoro::Task<void> {
    sent.append(text.text);
    co_return;
  };
  runTask(screen.provider()->sendText(s("eins"), send));
  ASSERT_EQ(sent, QStringList{s("eins")});
  // 10.4 s count as 10 whole seconds, so 30 - 10 leaves 20. The next step brings the total to 31.0
  // s, where 30 - 31 would be -1 and the result stops at 0.
  m_time.advance(std::chrono::milliseconds(10'400));
  EXPECT_EQ(screen.slowModeSecondsLeft(), 20);
  m_time.advance(std::chrono::milliseconds(20'600));
  EXPECT_EQ(screen.slowModeSecondsLeft(), 0) << "31 s after the send";
}

TEST_F(ChatScreen, BlockingThePartnerReportsAndGoesHome) {
  setRooms({direct()});
  ChatScreenController& screen = open(kDirect);
  EXPECT_TRUE(screen.showVerifiedBadge());
  // The expected name is the local part of @bert:hs and not the room's name "Bert"; no member with
  // a display name was set for this room.
  EXPECT_EQ(screen.blockPartnerName(), s("bert"));
  EXPECT_EQ(screen.texts().value(s("blockQuestion")).toString(), s("User blockieren?"));
  // Both answers have to be scripted before the task runs. Call 48 hands out an ignore list with
  // nobody on it, and call 22 is the one that must then carry Bert's id.
  theDouble().script(48, storedAccountData(R"({"ignored_users":{}})"));
  theDouble().script(22, okUnit());
  runTask(screen.runBlockPartner());
  EXPECT_EQ(m_kindedSnacks, QStringList{s("plain: User blockiert.")});
  EXPECT_EQ(m_went, QStringList{s("/")});
  ASSERT_FALSE(callsOf(22).isEmpty());
  EXPECT_TRUE(textsAfterHandle(callsOf(22).first(), 2).join(s(" ")).contains(kBert));
}

TEST_F(ChatScreen, AFailedBlockShowsItsErrorAndStays) {
  DizRoom room = direct();
  // Making the own user the partner lets the block fail by its own rule, before call 22 goes out;
  // the count at the end covers this attempt and the one in the group.
  room.directPartnerId = kMe;
  setRooms({room});
  ChatScreenController& screen = open(kDirect);
  runTask(screen.runBlockPartner());
  EXPECT_EQ(m_kindedSnacks, QStringList{s("error: Cannot block yourself.")});
  EXPECT_TRUE(m_went.isEmpty());

  // A group has no partner to block.
  m_kindedSnacks.clear();
  setRooms({group()});
  runTask(open(kGroup).runBlockPartner());
  EXPECT_TRUE(m_kindedSnacks.isEmpty());
  EXPECT_EQ(callCountOf(22), 0);
}

TEST_F(ChatScreen, ABlockThatEndsAfterThePageClosedShowsNothing) {
  setRooms({direct()});
  ChatScreenController& screen = open(kDirect);
  theDouble().script(48, storedAccountData(R"({"ignored_users":{}})"));
  theDouble().script(22, okUnit(), 200);
  // Started without being awaited, so the test can close the page while the block is still
  // running.
  diz::testing::StartedTask<void> block(screen.runBlockPartner());
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(22) == 1; }, 5000));
  // Call 22 has been made but the block has not been finished, so the coroutine resumes after its
  // page is gone. The screen reference is dead from here on, and only the lists filled by the
  // hooks are checked.
  m_screen.reset();
  ASSERT_TRUE(block.finish());
  EXPECT_TRUE(m_kindedSnacks.isEmpty());
  EXPECT_TRUE(m_went.isEmpty());
}

TEST_F(ChatScreen, AGroupCallWritesTheActiveCallAndAnnouncesItOnce) {
  setRooms({group()});
  putState(kGroup, s("com.diz.active_call"), {});
  ChatScreenController& screen = open(kGroup);
  theDouble().script(74, okUnit());
  theDouble().script(21, okUnit());
  runTask(screen.runStartGroupCall(true));

  ASSERT_TRUE(QTest::qWaitFor([] { return activeCallWrites().size() == 1; }, 5000));
  const Json state = activeCallWrites().first();
  EXPECT_EQ(state["type"], "audio");
  EXPECT_EQ(state["started_by"], kMe.toStdString());
  // The time comes from the test clock in UTC with milliseconds. The clock does not move during
  // the test, so the string can be compared exactly.
  EXPECT_EQ(state["started_at"], m_time.now().toUTC().toString(Qt::ISODateWithMs).toStdString());

  ASSERT_EQ(callCountOf(74), 1);
  const QStringList sent = textsAfterHandle(callsOf(74).first(), 3);
  EXPECT_EQ(sent.value(1), s("com.diz.call.started"));
  // An audio call is "audio" in the room state but "voice" in the announcement. The name in the
  // text is the local part of @me:hs. Comparing parsed JSON keeps the order of the keys out of it.
  EXPECT_EQ(Json::parse(sent.value(2).toStdString()),
            (Json{{"body", "me hat einen Sprachanruf gestartet"}, {"diz_kind", "voice"}, {"started_by", "@me:hs"}}));
  ASSERT_EQ(m_groupCalls.size(), 1);
  EXPECT_EQ(m_groupCalls.first(), s("!gruppe:hs audio Vorstand"));
}

TEST_F(ChatScreen, ARunningGroupCallIsJoinedWithItsKindAndAnOldOneIsStartedAnew) {
  setRooms({group()});
  const QString now = m_time.now().toUTC().toString(Qt::ISODateWithMs);
  // A call started three hours ago still counts as running, one of five hours ago as over, so the
  // age limit lies somewhere between the two.
  const QString threeHoursAgo = m_time.now().addSecs(qint64(-3) * 3600).toUTC().toString(Qt::ISODateWithMs);
  const QString fiveHoursAgo = m_time.now().addSecs(qint64(-5) * 3600).toUTC().toString(Qt::ISODateWithMs);
  putState(kGroup, s("com.diz.active_call"),
           {{QString(), Json{{"type", "video"}, {"started_at", threeHoursAgo.toStdString()}}}});
  ChatScreenController& screen = open(kGroup);
  // Audio is asked for, but the running call is video and wins; nothing is written or announced
  // for a call that already exists.
  runTask(screen.runStartGroupCall(true));
  EXPECT_EQ(m_groupCalls, QStringList{s("!gruppe:hs video Vorstand")}) << "joined as the call runs";
  EXPECT_EQ(callCountOf(74), 0);
  EXPECT_EQ(callCountOf(21), 0);

  putState(kGroup, s("com.diz.active_call"),
           {{QString(), Json{{"type", "video"}, {"started_at", fiveHoursAgo.toStdString()}}}});
  // A failed announcement is only logged; the call goes on.
  theDouble().script(21, okUnit());
  runTask(screen.runStartGroupCall(false));
  EXPECT_EQ(m_groupCalls.last(), s("!gruppe:hs video Vorstand"));
  ASSERT_TRUE(QTest::qWaitFor([] { return activeCallWrites().size() == 1; }, 5000));
  // The old start time is replaced by the present one, so the next member to join finds a call
  // that counts as running.
  EXPECT_EQ(activeCallWrites().first()["started_at"], now.toStdString());
  EXPECT_EQ(activeCallWrites().first()["type"], "video");
  EXPECT_EQ(callCountOf(74), 1);
}

TEST_F(ChatScreen, AGroupCallOfTheConnectedRoomOnlyShowsIt) {
  setRooms({group()});
  putState(kGroup, s("com.diz.active_call"), {});
  // The groupCallRoom hook reads this field when it is called, so it must be set before the start.
  // The connect hook then still runs once, but the state write and the announcement are left out.
  m_connectedCallRoom = kGroup;
  runTask(open(kGroup).runStartGroupCall(false));
  EXPECT_EQ(m_groupCalls, QStringList{s("!gruppe:hs video Vorstand")});
  EXPECT_EQ(callCountOf(21), 0);
  EXPECT_EQ(callCountOf(74), 0);
}

TEST_F(ChatScreen, ADirectCallSendsTheInvitationAtOnceAndConnects) {
  setRooms({direct()});
  ChatScreenController& screen = open(kDirect);
  theDouble().script(75, diz::backend::testing::okText(s("$einladung")));
  // Here true asks for video, as the invitation's diz_kind shows, whereas true in
  // runStartGroupCall asks for audio only. Mixing up the two flags compiles without complaint.
  runTask(screen.runStartDirectCall(true));
  EXPECT_EQ(m_renderersPrepared, QList<bool>{false}) << "the video renderers are prepared before the call starts";
  ASSERT_EQ(callCountOf(75), 1);
  const QStringList sent = textsAfterHandle(callsOf(75).first(), 3);
  EXPECT_EQ(sent.value(0), kDirect);
  EXPECT_EQ(sent.value(1), s("m.call.invite"));
  const Json invite = Json::parse(sent.value(2).toStdString());
  EXPECT_EQ(invite["version"], "1");
  EXPECT_EQ(invite["lifetime"], 60000);
  EXPECT_EQ(invite["com.diz.livekit"], true);
  EXPECT_EQ(invite["diz_kind"], "video");
  EXPECT_EQ(invite["com.diz.livekit.key"].get<std::string>().size(), 44u);
  const std::optional<diz::backend::DizCall> call = m_graph->callManager().call();
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->roomId, kDirect);
  // The call manager and the invitation must carry the same id.
  EXPECT_EQ(call->id.toStdString(), invite["call_id"].get<std::string>());
  EXPECT_EQ(call->stage, diz::backend::DizCallStage::connecting) << "an outgoing call never rings on its own side";
  EXPECT_FALSE(call->incoming);

  // The running call is returned; nothing new is sent.
  runTask(screen.runStartDirectCall(false));
  EXPECT_EQ(callCountOf(75), 1);

  // A failed invitation is only logged.
  runTask(m_graph->callManager().hangUp(false));
  // Without the hang-up this start would only return the running call, as just shown, and the
  // count would stay at 1. Now a second invitation goes out, and after its failure no call is left
  // behind.
  runTask(screen.runStartDirectCall(false));
  EXPECT_EQ(callCountOf(75), 2);
  EXPECT_FALSE(m_graph->callManager().call());
}

TEST_F(ChatScreen, ATapOnASenderOpensTheDirectChatOutsideSpacesOnly) {
  const QString spaceId = s("!space:hs");
  DizRoom channel = joinedRoom(s("!kanal:hs"), s("Kanal"), 0, {});
  channel.parentSpaceIds = {spaceId};
  setRooms({group(), direct(), channel, space(spaceId)});

  runTask(open(s("!kanal:hs")).runOpenDirectChatWithSender(kBert));
  EXPECT_TRUE(m_pushed.isEmpty()) << "in a channel a tap does nothing";
  runTask(open(kGroup).runOpenDirectChatWithSender(kMe));
  EXPECT_TRUE(m_pushed.isEmpty()) << "the own user";

  // Bert's direct chat exists already, and he is in it.
  scriptMembers({ChatInfoAccount::member("@me:hs", 0), ChatInfoAccount::member("@bert:hs", 0)});
  runTask(open(kGroup).runOpenDirectChatWithSender(kBert));
  EXPECT_EQ(m_pushed, QStringList{s("/chat/%21zweier%3Ahs")});
}

TEST_F(ChatScreen, ATabOfNoSwitchedOnToolOpensNothingAndTheModulePageIsNoRoute) {
  setRooms({group()});
  ChatScreenController& screen = open(kGroup);
  screen.openPlugin(s("poll"));
  screen.openModulePage();
  EXPECT_TRUE(m_pushed.isEmpty());
  // Opening the details does push a route, which shows that the empty list before it was not due
  // to a hook that never fires.
  screen.openDetails();
  EXPECT_EQ(m_pushed, QStringList{s("/chat/%21gruppe%3Ahs/details")});
}

// A file dropped on the page takes the picked file's way: too large, it is refused with the
// limit's text and nothing goes out; else the upload row names it until it went.
TEST_F(ChatScreen, ADroppedFileIsSentAsAPickedOneWithItsLimitAndUploadRow) {
  setRooms({group()});
  ChatScreenController& screen = open(kGroup);
  ASSERT_NE(screen.provider(), nullptr);
  QTemporaryDir dir;
  const QString big = dir.filePath(s("gross.pdf"));
  {
    QFile file(big);
    // One byte above 15 MB counted in steps of 1024, that is 15,728,641 bytes. resize sets the
    // length without the test having to write any content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(15 * 1024 * 1024 + 1));
  }
  const QString small = dir.filePath(s("plan.pdf"));
  {
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QFile buffers what is written; the end of this block closes the file, so the content is on
    // disk before the page reads it.
    file.write("%PDF-1.4 klein");
  }
  QStringList rows;
  QObject::connect(screen.provider(), &diz::chat::ChatProvider::changed, screen.provider(), [&] {
    const diz::chat::ChatProvider& chat = *screen.provider();
    // Adds one entry per change: the file name while sending, "?" if a send has no name, "-" when
    // idle. A complete upload therefore begins with "plan.pdf" and ends with "-".
    rows.append(chat.isSending() ? chat.uploadFileName().value_or(s("?")) : s("-"));
  });
  screen.sendDroppedFile(big);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_kindedSnacks.isEmpty(); }, 10000));
  EXPECT_EQ(m_kindedSnacks, QStringList{s("plain: Datei ist zu groß — höchstens 15 MB")});
  EXPECT_EQ(callCountOf(36), 0);

  rows.clear();
  theDouble().script(36, diz::backend::testing::okText(s("$plan")));
  screen.sendDroppedFile(small);
  // Both conditions are needed: the call is counted while the upload may still be running, and
  // isSending alone is also false before it has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return callCountOf(36) == 1 && !screen.provider()->isSending(); }, 10000));
  EXPECT_EQ(textsAfterHandle(callsOf(36).constFirst(), 3), (QStringList{kGroup, s("plan.pdf"), s("application/pdf")}));
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.constFirst(), s("plan.pdf")) << "the upload row while it goes";
  EXPECT_EQ(rows.constLast(), s("-"));
  EXPECT_EQ(m_kindedSnacks.size(), 1);
}

// A room id the server chose stays one segment of the route, whatever it holds.
TEST_F(ChatScreen, TheRoutesToARoomEncodeItsId) {
  const QString odd = s("!a/b?c#d:hs");
  setRooms({joinedRoom(odd, s("Seltsam"), 0, {})});
  open(odd).openDetails();
  ASSERT_EQ(m_pushed.size(), 1);
  EXPECT_EQ(m_pushed.first(), s("/chat/%21a%2Fb%3Fc%23d%3Ahs/details"));
  // An unencoded slash in the id would give four segments instead of chat, id and details; a bare
  // "?" or "#" would end the path early when read as a URL.
  const QStringList segments = m_pushed.first().split(u'/', Qt::SkipEmptyParts);
  ASSERT_EQ(segments.size(), 3);
  EXPECT_EQ(QUrl::fromPercentEncoding(segments.at(1).toLatin1()), odd);
}

TEST_F(ChatScreen, AReportSendsTheReasonInTheCurrentLanguageAndStaysOpenWhenItFails) {
  setRooms({group()});
  QStringList snacks;
  QString language = s("de");
  MessageActionHooks hooks;
  hooks.successSnackBar = [&](const QString& text, std::chrono::milliseconds) { snacks.append(s("success: ") + text); };
  hooks.errorSnackBar = [&](const QString& text, std::chrono::milliseconds) { snacks.append(s("error: ") + text); };
  hooks.pick = [&](const QVariantMap& byCode) { return byCode.value(language).toString(); };
  MessageActionHooks::install(hooks);
  // The hooks hold references to the local snacks and language. This guard is declared after both,
  // so it removes the hooks before they are destroyed, also when a failed assertion leaves the
  // test early.
  struct Uninstall {
    ~Uninstall() { MessageActionHooks::install({}); }
  } uninstall;

  MessageReport report;
  // setProperty finds the property by its name at run time. A misspelled name would merely create
  // a dynamic property on the object, and the report would go out without the value.
  report.setProperty("roomId", kGroup);
  report.setProperty("eventId", s("$werbung"));
  QSignalSpy sent(&report, &MessageReport::sent);
  // Untouched: "Spam" in every language.
  theDouble().script(56, okUnit());
  runTask(report.submitReport());
  ASSERT_EQ(callsOf(56).size(), 1);
  EXPECT_EQ(textsAfterHandle(callsOf(56).back(), 3), (QStringList{kGroup, s("$werbung"), s("Spam")}));
  EXPECT_EQ(sent.size(), 1);
  EXPECT_EQ(snacks, QStringList{s("success: Meldung gesendet")});

  // A refusal keeps the dialog with its choice; the label follows the language at sending.
  report.setReason(2);
  report.setReason(7);
  report.setProperty("details", s("   "));
  theDouble().script(56, nativeError(s("M_FORBIDDEN")));
  runTask(report.submitReport());
  EXPECT_EQ(textsAfterHandle(callsOf(56).back(), 3).value(2), s("Sonstiges")) << "blank details are left out";
  EXPECT_EQ(sent.size(), 1);
  EXPECT_FALSE(report.busy());
  EXPECT_EQ(report.reason(), 2) << "a choice outside the three is ignored";
  EXPECT_EQ(snacks.last(), s("error: Meldung fehlgeschlagen"));
  language = s("en");
  theDouble().script(56, okUnit());
  runTask(report.submitReport());
  // The choice is still 2 from before the refusal. Only the language changed, and "Sonstiges"
  // became "Other" because pick reads the language when it is called.
  EXPECT_EQ(textsAfterHandle(callsOf(56).back(), 3).value(2), s("Other"));
  EXPECT_EQ(snacks.last(), s("success: Report sent"));

  // Closed while it ran: nothing is shown and nothing closes.
  report.setProperty("shown", false);
  theDouble().script(56, okUnit());
  const qsizetype before = snacks.size();
  runTask(report.submitReport());
  EXPECT_EQ(snacks.size(), before);
  // The two signals belong to the first report and the English one; neither the refused report nor
  // the one closed early adds another.
  EXPECT_EQ(sent.size(), 2);
}

}  // namespace
