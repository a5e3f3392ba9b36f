// The poll screens offscreen without a QML warning: the chat's polls over a store whose timeline
// the test fills (cards with counts, bars and voter lines, a vote tapped, the editor and the
// delete question), the space's polls over an installed account's state (no results before the
// own vote, the tap that votes and shows them, the create page and its target choice), and a
// space without its room model.

#include "../fed_room.h"

#include "chatlist_fixture.h"
#include "language_scope.h"
#include "list_screens_ui.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/lists/polls/polls_screen_controller.h"
#include "plugins/lists/polls/space_polls_screens.h"
#include "shots.h"

#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins::lists::poll_screens_ui {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Literals below hold characters such as the middle dot, which takes two bytes in UTF-8. Decoding
// them as Latin-1 would yield two characters for one, and comparisons with the screens' texts
// would fail.
QString s(const char* text) { return QString::fromUtf8(text); }

// Each test first fills its data, the chat from a FedRoom and the space from account state written
// by statePoll and stateVote, then shows a QML screen and drives it by object name with taps and
// typed text. What comes out is checked at both ends: in the visible texts, and in the events sent
// or the tally of the index. Reactions to a tap may arrive later, so the tests wait with qWaitFor
// before they compare.
class PollScreensUi : public chatlist::testing::ChatListAccountTest, protected ListScreensQml {
 protected:
  // The base SetUp has to run first, since the lines after it use the graph. The index is built
  // and registered before the QML side starts, so a screen shown by a test finds it in place.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    backend::DizRoom space = roomOf(kSpaceRoom);
    space.isSpace = true;
    space.name = s("Verein");
    // The level matches the 100 given to the own user in the power levels state below. It is what
    // lets the second test expect a close button on a poll that another member created.
    space.ownPowerLevel = 100;
    space.powerLevelKnown = true;
    backend::DizRoom channel = roomOf(kChannel);
    channel.name = s("Allgemein");
    graph->roomMirror().replaceRooms({space, channel});
    // The helpers of this fixture later fill the first two types. For com.diz.poll.votes they add
    // nothing, so this line is its whole setup.
    for (const char* type : {"com.diz.poll", "com.diz.poll.vote", "com.diz.poll.votes"}) noState(kSpaceRoom, s(type));
    // A vote needs level 0, so an ordinary member may cast one, while the own user stands at 100.
    putState(kSpaceRoom, s("m.room.power_levels"), QString(),
             R"({"users":{"@ich:example.org":100},"events":{"com.diz.poll.vote":0}})");
    index = std::make_unique<PollIndex>(graph->roomStateAccess(), graph->roomsFacade(),
                                        plugins::AccountPlugins::of(*graph).sharedPermissions(),
                                        PollIndex::Parts{[] { return std::optional<QString>(kOwn); }, {}});
    // The service gets a bare pointer and the fixture keeps ownership, so the pointer must be
    // cleared before the index is destroyed.
    setPollIndexServiceForTests(index.get());
    startQml();
  }
  // Teardown runs against the order of SetUp: the QML side ends while the index still exists, then
  // the registered pointer is cleared, then the index goes, and the base comes last because the
  // index was built from parts of its graph.
  void TearDown() override {
    finishQml();
    setPollIndexServiceForTests(nullptr);
    index.reset();
    ChatListAccountTest::TearDown();
  }
  // The content is joined as plain text without escaping, so question, creator and created must
  // not contain quotes or backslashes. The creator is also passed on as the last argument of
  // putState. The three fixed options are why the percent lists in the tests have three entries.
  void statePoll(const char* key, const char* creator, const char* question, bool closed, const char* created) {
    const std::string content = std::string(R"({"question":")") + question +
                                R"(","options":["Grillen","Wandern","Kino"],"creator":")" + creator +
                                R"(","target_type":"channel","target_id":"!kanal:example.org","multi_select":false,)"
                                R"("closed":)" +
                                (closed ? "true" : "false") + R"(,"created_at":")" + created + R"("})";
    putState(kSpaceRoom, s("com.diz.poll"), s(key), content.c_str(), s(creator));
  }
  // Here options is JSON text, not a list: "[0]" stands for a vote on the first option. Poll and
  // user together form the state key, for example "s1|@anna:x", so a second call for the same pair
  // addresses the same entry.
  void stateVote(const char* poll, const char* user, const char* options) {
    const std::string content =
        std::string(R"({"poll_id":")") + poll + R"(","options":)" + options + R"(,"voter":")" + user + R"("})";
    putState(kSpaceRoom, s("com.diz.poll.vote"), s(poll) + s("|") + s(user), content.c_str(), s(user));
  }

  const QString kSpaceRoom = s("!space:example.org");
  // This id is written out again as target_id in statePoll. The two must stay equal, or the card
  // could not show the channel's name as its target.
  const QString kChannel = s("!kanal:example.org");
  std::unique_ptr<PollIndex> index;
};

Json chatPoll(const char* id, const char* question, const QString& creator, bool closed, bool multiSelect) {
  ChatPoll poll;
  poll.id = s(id);
  poll.question = s(question);
  poll.options = {s("Pizza"), s("Pasta"), s("Salat")};
  poll.creator = creator;
  // The values are microseconds. The open poll is 100 seconds newer than the closed one.
  poll.createdAtMicros = closed ? 1'700'000'000'000'000 : 1'700'000'100'000'000;
  poll.closed = closed;
  poll.multiSelect = multiSelect;
  return poll.toJson();
}

// The options are zero-based positions in the list from chatPoll: {0} is Pizza, {0, 2} is Pizza
// and Salat.
Json chatVote(const char* poll, const QString& voter, QList<int> options) {
  ChatPollVote vote;
  vote.pollId = s(poll);
  vote.voter = voter;
  vote.options = options;
  return vote.toJson();
}

// The room plays both ends of the timeline: it supplies the events the store reads and records in
// room.sent what the screen sends. The steps build on each other, so the vote and the new poll
// from the first half are still there when the editor opens on p1.
TEST_F(PollScreensUi, TheChatsPollsVoteAndTheEditor) {
  fed::FedRoom room;
  room.add(kChatPollType, fed::kMe, chatPoll("p1", "Was essen wir?", fed::kMe, false, false), 10);
  room.add(kChatPollType, fed::kOther, chatPoll("p2", "Welche Filme?", fed::kOther, true, true), 11);
  const char* voters[] = {"@eva:fake.test", "@anna:fake.test", "@ben:fake.test", "@carl:fake.test", "@dora:fake.test"};
  // Five voters on one option are more than the voter line names, which brings out the "+2".
  for (const char* voter : voters) room.add(kChatPollVoteType, s(voter), chatVote("p1", s(voter), {0}), 20);
  // One member picks two options here, and the status is still expected to say one person: it
  // counts voters, not choices.
  room.add(kChatPollVoteType, fed::kOther, chatVote("p2", fed::kOther, {0, 2}), 21);
  TimelineStoreParts parts = room.announcingParts();
  auto store = std::make_shared<PollRoomStore>(fed::kRoom, parts);

  QQuickItem* screen = show("PollsScreen { anchors.fill: parent; roomId: \"\" }", "pollsScreen", {});
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<PollsScreenController*>();
  ASSERT_NE(controller, nullptr);
  // For "@eva:fake.test" the colon is at index 4, so mid(1, 3) gives "eva" and the result is
  // "Eva". Only "anna" stays in lower case, which makes the sort order of the names visible in the
  // voter line.
  controller->setNameOf([](const QString&, const QString& userId) {
    const QString local = userId.mid(1, userId.indexOf(QLatin1Char(':')) - 1);
    return local == s("anna") ? local : local.left(1).toUpper() + local.mid(1);
  });
  EXPECT_NE(shown("pollsLoading"), nullptr) << "no store yet";
  controller->setStore(store);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("pollQuestion").size() == 2; }));
  EXPECT_EQ(visibleTexts("pollQuestion"), (QStringList{s("Was essen wir?"), s("Welche Filme?")}))
      << "open before closed";
  EXPECT_EQ(visibleTexts("pollStatus"), (QStringList{s("Noch offen · 5 Personen haben abgestimmt"),
                                                     s("Geschlossen · Mehrfachauswahl · 1 Person hat abgestimmt")}));
  // Ignoring case, the names sort as anna, Ben, Carl, Dora, Eva and the line would begin with
  // anna. The expected text has upper case ahead of lower case: Ben, Carl, Dora, with Eva and anna
  // left for the "+2".
  EXPECT_TRUE(visibleTexts("pollOptionVoters").contains(s("Ben, Carl, Dora +2")))
      << visibleTexts("pollOptionVoters").join(s(" | ")).toStdString();
  // The search also returns hidden items, so both cards contribute a menu and visibility is
  // checked separately.
  QList<QQuickItem*> menus = findItems(m_window->contentItem(), s("pollMenu"));
  ASSERT_EQ(menus.size(), 2);
  EXPECT_TRUE(menus.at(0)->isVisible()) << "the own poll";
  EXPECT_FALSE(menus.at(1)->isVisible()) << "another member's poll";
  saveShot(m_window, s("polls-chat-screen"));

  // A tap on the second option votes.
  QQuickItem* card = item("pollCard_p1");
  ASSERT_NE(card, nullptr);
  // Both polls have a second option with this object name, so the search is limited to the card of
  // p1.
  tap(findItem(card, s("pollOption_1")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !room.sent.isEmpty(); }));
  EXPECT_EQ(room.sent.last().first, kChatPollVoteType);
  EXPECT_EQ(room.sent.last().second["options"], Json::array({1}));
  // The own user had not voted yet, so the count goes from 5 to 6. The new number also shows that
  // the sent vote has come back through the store to the card.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("pollStatus").first().startsWith(s("Noch offen · 6")); }));

  // A new poll through the editor.
  tap(item("pollAdd"));
  ASSERT_NE(shown("pollEditorQuestion"), nullptr);
  EXPECT_FALSE(item("editorSave")->isEnabled());
  EXPECT_FALSE(item("pollEditorRemove")->isVisible()) << "two fields";
  type(item("pollEditorQuestion"), s("Wann treffen wir uns?"));
  tap(item("pollEditorAddOption"));
  ASSERT_NE(shown("pollEditorOption_2"), nullptr);
  EXPECT_TRUE(item("pollEditorRemove")->isVisible()) << "three fields";
  // The blank entry in the middle must not block saving, and it must be gone from the sent
  // options: three fields go in, two options come out.
  const char* texts[] = {"Freitag", "  ", "Samstag"};
  for (int i = 0; i < 3; ++i) {
    // The temporary byte array lives until the end of the full statement, so the pointer from
    // constData is valid during the call. It must not be kept beyond it.
    QQuickItem* field = item(QStringLiteral("pollEditorOption_%1").arg(i).toUtf8().constData());
    ASSERT_NE(field, nullptr);
    type(field, s(texts[i]));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("editorSave")->isEnabled(); }));
  opened("pollEditor");
  saveShot(m_window, s("polls-chat-editor"));
  // This count serves twice: the wait below needs it to notice the save, and the last check
  // compares against it after the cancel.
  const qsizetype before = room.sent.size();
  tap(item("editorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return room.sent.size() > before; }));
  EXPECT_EQ(room.sent.last().first, kChatPollType);
  EXPECT_EQ(room.sent.last().second["options"], Json::array({"Freitag", "Samstag"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("pollQuestion").size() == 3; }));

  // The editor of a poll with votes: locked options, the note, multiple choice still there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item("pollEditor") || !item("pollEditor")->isVisible(); }));
  // The card is looked up again because the list has grown since the first lookup, and a delegate
  // pointer from before may no longer be valid.
  tap(findItem(item("pollCard_p1"), s("pollMenu")));
  tap(shown("pollEdit"));
  ASSERT_NE(shown("pollEditorLocked"), nullptr);
  EXPECT_FALSE(item("pollEditorAddOption")->isVisible());
  EXPECT_FALSE(item("pollEditorOption_0")->isEnabled());
  EXPECT_TRUE(item("pollEditorMultiSelect")->isEnabled());
  tap(item("editorCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->editorOpen(); }));
  // The one extra event is the poll saved above; opening the editor and cancelling must add none.
  EXPECT_EQ(room.sent.size(), before + 1) << "cancel saves nothing";
}

// Two polls cover the two ways to see results: s1 is open and reveals them with the own vote, s2
// is closed and shows them at once. They also differ in creator, which separates the rights of an
// admin from those of the poll's owner.
TEST_F(PollScreensUi, TheSpacesPollsShowResultsAfterTheOwnVote) {
  statePoll("s1", "@anna:x", "Wohin geht der Ausflug?", false, "2024-06-02T10:00:00.000Z");
  statePoll("s2", "@ich:example.org", "Sommerfest?", true, "2024-06-01T10:00:00.000Z");
  // Before the own vote s1 stands at 1, 1, 0. The single vote on s2 falls on its third option,
  // hence 0%, 0%, 100%.
  stateVote("s1", "@anna:x", "[0]");
  stateVote("s1", "@bernd:x", "[1]");
  stateVote("s2", "@anna:x", "[2]");
  QQuickItem* screen =
      show("SpacePollsScreen { anchors.fill: parent; spaceId: host.room }", "spacePollsScreen", kSpaceRoom);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("spacePollQuestion").size() == 2; }));
  EXPECT_EQ(visibleTexts("spacePollQuestion"), (QStringList{s("Wohin geht der Ausflug?"), s("Sommerfest?")}));
  EXPECT_EQ(visibleTexts("spacePollTarget").first(), s("Channel: Allgemein"));
  EXPECT_EQ(visibleTexts("spacePollTotal"), (QStringList{s("2 Stimmen"), s("1 Stimmen")}));
  EXPECT_FALSE(item("spacePollsHelp")->isVisible());
  QQuickItem* open = item("spacePollCard_s1");
  QQuickItem* closed = item("spacePollCard_s2");
  ASSERT_TRUE(open && closed);
  // Labels can exist while hidden, so only visible ones are collected. The lambda reads the card
  // anew on each call, which lets the same check run before and after the vote.
  const auto percentsOf = [&](QQuickItem* card) {
    QStringList texts;
    for (QQuickItem* label : findItems(card, s("spacePollOptionPercent"))) {
      if (label->isVisible()) texts << textOf(label);
    }
    return texts;
  };
  EXPECT_TRUE(percentsOf(open).isEmpty()) << "before the own vote";
  EXPECT_EQ(percentsOf(closed), (QStringList{s("0%"), s("0%"), s("100%")})) << "a closed poll shows them";
  EXPECT_TRUE(findItem(closed, s("spacePollClosed"))->isVisible());
  EXPECT_FALSE(findItem(closed, s("spacePollClose"))->isVisible()) << "closed already";
  EXPECT_TRUE(findItem(closed, s("spacePollDelete"))->isVisible()) << "the own poll";
  EXPECT_TRUE(findItem(open, s("spacePollClose"))->isVisible()) << "an admin manages it";

  // The own vote on the second option: the results show.
  tap(findItem(findItem(open, s("spacePollOption_1")), s("spacePollOptionTap")));
  // With the own vote the counts are 1, 2, 0 out of 3, shown rounded as 33%, 67% and 0%.
  ASSERT_TRUE(QTest::qWaitFor([&] { return percentsOf(open).size() == 3; }));
  EXPECT_EQ(percentsOf(open), (QStringList{s("33%"), s("67%"), s("0%")}));
  // Asking the index directly shows that the vote reached the shared tally and not just the card.
  EXPECT_EQ(index->tallyOf(kSpaceRoom, s("s1")).ownChoices(kOwn), QList<int>{1});
  saveShot(m_window, s("polls-space-screen"));

  // The create page: the channel list, an incomplete form does nothing, then a complete one.
  tap(item("spacePollAdd"));
  auto* list = screen->property("controller").value<SpacePollsController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(shown("pollEditorScreen"), nullptr);
  // The page's own load of the space's places has landed; the test's places take its place.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->editor()->loading(); }));
  // This section is handed to the editor alone and not written to the space's state. That is why
  // the finished card can show only its id.
  rooms::SpaceSection section;
  section.id = s("sec-1");
  section.name = s("Vorstand");
  list->editor()->setPlaces({{kChannel, s("Allgemein")}}, {section});
  ASSERT_NE(shown("pollEditorQuestionField"), nullptr);
  type(item("pollEditorQuestionField"), s("Welcher Termin?"));
  for (const auto& [name, text] :
       {std::pair{"pollEditorOptionField_0", "Mai"}, std::pair{"pollEditorOptionField_1", "Juni"}}) {
    QQuickItem* field = item(name);
    ASSERT_NE(field, nullptr);
    type(field, s(text));
  }
  tap(item("pollEditorSave"));
  EXPECT_TRUE(item("pollEditorScreen")->isVisible()) << "no target yet";
  // The type has to be chosen first: the section's entry is expected to show only after this tap.
  tap(item("pollEditorTypeSection"));
  ASSERT_NE(shown("pollEditorTarget_sec-1"), nullptr);
  tap(item("pollEditorTarget_sec-1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->editor()->targetId() == s("sec-1"); }));
  opened("pollEditorPage");
  saveShot(m_window, s("polls-space-create"));
  tap(item("pollEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("spacePollQuestion").size() == 3; }));
  EXPECT_EQ(list->polls()->rowAt(0).value(s("question")).toString(), s("Welcher Termin?")) << "the new poll first";
  // The space's own state names no such section: the card shows its id.
  EXPECT_EQ(list->polls()->rowAt(0).value(s("target")).toString(), s("Ordner: sec-1"));

  // Delete: the question, then the card goes. The card lies below the window's edge: the list is
  // scrolled to its end, the add button's clearance included, as a user's swipe would (a scroll, not a press of the
  // screen's own).
  QQuickItem* cards = item("spacePollCards");
  ASSERT_NE(cards, nullptr);
  // The furthest scroll position is the end of the content plus the margin, less the visible
  // height. With an origin of 0, a content height of 900, a margin of 80 and a height of 600,
  // contentY would be 380.
  cards->setProperty("contentY", cards->property("originY").toReal() + cards->property("contentHeight").toReal() +
                                     cards->property("bottomMargin").toReal() - cards->height());
  tap(findItem(item("spacePollCard_s2"), s("spacePollDelete")));
  ASSERT_NE(shown("spacePollDeleteConfirm"), nullptr);
  tap(item("spacePollDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("spacePollCard_s2") == nullptr; }));
}

// The id passed here is not among the rooms given to the mirror in SetUp, so the screen falls back
// to its message and offers no way to add a poll.
TEST_F(PollScreensUi, ASpaceWithoutItsRoomModel) {
  ASSERT_NE(show("SpacePollsScreen { anchors.fill: parent; spaceId: host.room }", "spacePollsScreen",
                 s("!fehlt:example.org")),
            nullptr);
  EXPECT_EQ(textOf(shown("spacePollsNoSpace")), s("Space not found"));
  EXPECT_TRUE(item("spacePollsHelp")->isVisible());
  EXPECT_FALSE(item("spacePollAdd")->isVisible());
}

TEST_F(PollScreensUi, TheSpacesPollsInEnglish) {
  // The scope is opened before the screen is shown and lasts to the end of the test, so all texts
  // read below are produced under English.
  const diz::testing::LanguageScope english{ui::AppLanguage::english};
  // A single closed poll keeps the lookups by object name unambiguous and makes the closed label
  // visible without a vote.
  statePoll("s1", "@anna:x", "Wohin geht der Ausflug?", true, "2024-06-02T10:00:00.000Z");
  stateVote("s1", "@anna:x", "[0]");
  ASSERT_NE(show("SpacePollsScreen { anchors.fill: parent; spaceId: host.room }", "spacePollsScreen", kSpaceRoom),
            nullptr);
  ASSERT_NE(shown("spacePollClosed"), nullptr);
  EXPECT_EQ(textOf(item("spacePollClosed")), s("Closed"));
  EXPECT_EQ(textOf(item("spacePollTotal")), s("1 votes"));
  EXPECT_EQ(textOf(item("spacePollTarget")), s("Channel: Allgemein"));
  EXPECT_EQ(item("spacePollsScreen")->property("title").toString(), s("Polls"));
}

}  // namespace
}  // namespace diz::plugins::lists::poll_screens_ui
