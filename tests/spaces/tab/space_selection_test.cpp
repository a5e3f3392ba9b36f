// Opening a space: the decision for each child of the automatic joining, its summary line, the
// screenshot rule handed to the screen protection, and the channels listed by section.

#include "chatlist_fixture.h"
#include "run_task.h"
#include "spaces/tab/space_channel_join.h"
#include "spaces/tab/space_rail_state.h"

#include <gtest/gtest.h>

#include <vector>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::backend::DizMembership;

namespace {

// The table fixes which fact wins when several apply. Being joined beats all others, a remembered
// child is skipped even if it was also left, and an invitation opens a requests channel but
// overrides neither the memory nor missing access.
TEST(ChannelJoinDecision, EachChildByItsMembershipAndWhatIsRemembered) {
  struct Case {
    const char* name;
    ChannelJoinFacts facts;
    ChannelJoinDecision decision;
  };
  // The positional flags are: remembered, left by himself, needs a request or ticket, accessible.
  // No membership at all stands for a room the account does not know.
  const auto facts = [](std::optional<DizMembership> membership, bool remembered, bool selfLeft, bool requests,
                        bool accessible) {
    ChannelJoinFacts made;
    made.membership = membership;
    made.remembered = remembered;
    made.selfLeft = selfLeft;
    made.requestsOrTicket = requests;
    made.accessible = accessible;
    return made;
  };
  // Compare the two "requests channel" rows: without a membership the child is skipped, with an
  // invitation it is joined. The invitation no longer helps once the child is remembered or its
  // roles do not open it. A ban alone does not stop the attempt.
  for (const Case& c : std::vector<Case>{
           {"joined", facts(DizMembership::join, true, true, true, false), ChannelJoinDecision::alreadyIn},
           {"left", facts(DizMembership::leave, false, false, false, true), ChannelJoinDecision::leftAlone},
           {"remembered before", facts(std::nullopt, true, true, false, true), ChannelJoinDecision::skipped},
           {"left by himself", facts(std::nullopt, false, true, false, true), ChannelJoinDecision::leftAlone},
           {"unknown room", facts(std::nullopt, false, false, false, true), ChannelJoinDecision::join},
           {"requests channel", facts(std::nullopt, false, false, true, true), ChannelJoinDecision::skipped},
           {"invited to the requests channel", facts(DizMembership::invite, false, false, true, true),
            ChannelJoinDecision::join},
           {"invited, remembered", facts(DizMembership::invite, true, false, false, true),
            ChannelJoinDecision::skipped},
           {"roles do not open it", facts(std::nullopt, false, false, false, false), ChannelJoinDecision::skipped},
           {"invited while awaiting approval", facts(DizMembership::invite, false, false, false, false),
            ChannelJoinDecision::skipped},
           {"banned, not remembered", facts(DizMembership::ban, false, false, false, true), ChannelJoinDecision::join},
       }) {
    EXPECT_EQ(channelJoinDecision(c.facts), c.decision) << c.name;
  }
}

TEST(ChannelJoinSummary, CountsInTheirOrderAndTheSpaceIdCut) {
  ChannelJoinSummary summary;
  // The parts add up to the number of children: 1 already in, 2 joined, 1 left alone, 0 skipped
  // and 1 failure make 5.
  summary.children = 5;
  summary.alreadyIn = 1;
  summary.joined = 2;
  summary.leftAlone = 1;
  summary.skipped = 0;
  // Only the number of failures enters the line; the text of the entry does not appear in it.
  summary.failures = {QStringLiteral("!x: M_FORBIDDEN")};
  // The id is cut after twelve characters, the exclamation mark included: "!abcdefghijk" and then
  // the ellipsis.
  EXPECT_EQ(channelJoinSummaryText(QStringLiteral("!abcdefghijklmnop:example.org"), summary),
            QStringLiteral("Kanal-Beitritt in !abcdefghijk…: 5 eingetragen, 1 schon drin, 2 neu, "
                           "1 verlassen (in Ruhe gelassen), 0 übersprungen, 1 abgewiesen"));
  // An id shorter than the limit is kept whole, and the ellipsis follows all the same.
  EXPECT_TRUE(channelJoinSummaryText(QStringLiteral("!kurz"), summary)
                  .startsWith(QStringLiteral("Kanal-Beitritt in !kurz…: ")));
}

const QString kSelectedClub = QStringLiteral("!verein:example.org");

// Prepares a club with three child channels, one section and an own user at level 0. Nothing is
// selected yet, so each test decides what state exists when the space is opened.
class SpaceSelectionTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    SpaceRailState::Options options;
    // Records each call instead of switching anything, so the tests can check how often the rule
    // was handed over as well as its value.
    options.requireScreenProtection = [this](bool on) { required.push_back(on); };
    rail = std::make_unique<SpaceRailState>(*graph, options);
    DizRoom club = roomOf(kSelectedClub);
    club.isSpace = true;
    graph->roomMirror().replaceRooms(
        {club, channelOf("!a:example.org"), channelOf("!b:example.org"), channelOf("!c:example.org")});
    for (const char* child : {"!a:example.org", "!b:example.org", "!c:example.org"})
      putState(kSelectedClub, s("m.space.child"), s(child), R"({"via": ["example.org"]})");
    putState(kSelectedClub, s("com.diz.section"), s("b1"), R"({"name": "Eins", "order": 1})");
    // Only channel b is filed in the section; a and c stay without one, which gives two groups.
    putState(kSelectedClub, s("com.diz.channel_section"), s("!b:example.org"), R"({"section_id": "b1"})");
    // With level 0 the own user has no rights that would outweigh the roles, so a role guard
    // really hides a channel.
    putState(kSelectedClub, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 0}})");
  }
  void TearDown() override {
    // The rail holds a callback that writes into this fixture, and it is built on the graph, so it
    // has to go first.
    rail.reset();
    ChatListAccountTest::TearDown();
  }
  static DizRoom channelOf(const char* id) {
    DizRoom room = roomOf(s(id));
    room.parentSpaceIds = {kSelectedClub};
    return room;
  }
  // Reduces the result to section ids and room ids that can be compared directly. Channels without
  // a section appear under "-".
  QList<QPair<QString, QStringList>> grouped() const {
    QList<QPair<QString, QStringList>> groups;
    for (const auto& [section, channels] : rail->channelsBySection()) {
      QStringList ids;
      for (const DizRoom& channel : channels) ids.append(channel.roomId);
      groups.append({section.value_or(s("-")), ids});
    }
    return groups;
  }

  std::unique_ptr<SpaceRailState> rail;
  std::vector<bool> required;
};

TEST_F(SpaceSelectionTest, TheScreenshotRuleThatArrivesAfterTheSelectionStillApplies) {
  // The space starts without the security event, as if its state had not been synced yet.
  noState(kSelectedClub, s("com.diz.space_security"));
  diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kSelectedClub)));
  // Opening a space hands over a value even when no rule is known, and that value is false.
  EXPECT_EQ(required, (std::vector<bool>{false}));
  // The space's state comes with a later sync; another space's change or another type does nothing.
  putState(kSelectedClub, s("com.diz.space_security"), QString(), R"({"prevent_screenshots": true})");
  // This notice names another room and the next one another event type. The new rule is already
  // stored at this point, yet neither notice may trigger it.
  rail->onRoomChange({s("!anders:example.org"), {s("com.diz.space_security")}});
  rail->onRoomChange({kSelectedClub, {s("m.room.topic")}});
  EXPECT_EQ(required, (std::vector<bool>{false}));
  rail->onRoomChange({kSelectedClub, {s("com.diz.space_security")}});
  // The matching notice makes the rail read the state again and hand over the changed value.
  EXPECT_EQ(required, (std::vector<bool>{false, true}));
  // Unchanged, it is not handed over again; lifted, it is.
  rail->onRoomChange({kSelectedClub, {s("com.diz.space_security")}});
  putState(kSelectedClub, s("com.diz.space_security"), QString(), R"({"prevent_screenshots": false})");
  rail->onRoomChange({kSelectedClub, {s("com.diz.space_security")}});
  // Of the last two notices only the one with a changed value added an entry: the repeated true is
  // missing and the lifted rule gives the final false.
  EXPECT_EQ(required, (std::vector<bool>{false, true, false}));
}

TEST_F(SpaceSelectionTest, TheScreenshotRuleFollowsTheSelectedSpaceAndNoneSwitchesItOff) {
  putState(kSelectedClub, s("com.diz.space_security"), QString(), R"({"prevent_screenshots": true})");
  diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kSelectedClub)));
  EXPECT_TRUE(rail->preventsScreenshots(kSelectedClub));
  // A second selection of the same space applies it again.
  diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kSelectedClub)));
  // The word "true" as a string replaces the boolean, and no notice is sent for it, so the
  // recorded calls are not affected.
  putState(kSelectedClub, s("com.diz.space_security"), QString(), R"({"prevent_screenshots": "true"})");
  // The query reads the stored state anew, so the change shows without selecting the space again.
  EXPECT_FALSE(rail->preventsScreenshots(kSelectedClub)) << "only the boolean counts";
  // Without a selected space the protection must not stay on, so this hands over false.
  diz::testing::runTask(rail->selectSpace(std::nullopt));
  // One entry for each selection, including the repeated one, and one for closing the space. In
  // contrast to a repeated notice, a repeated selection hands the value over even when it is
  // unchanged.
  EXPECT_EQ(required, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(rail->sections().isEmpty());
  EXPECT_TRUE(rail->channelSections().isEmpty());
  // A type that was never stored gives an empty value and no error.
  EXPECT_TRUE(rail->readSpaceSetting(s("com.diz.nichts"), kSelectedClub).empty());
}

TEST_F(SpaceSelectionTest, ChannelsBySectionKeepTheOrderInWhichSectionsFirstAppear) {
  // Even with nothing selected there is one group, without a section and without channels, so
  // callers do not get an empty list.
  EXPECT_EQ(grouped(), (QList<QPair<QString, QStringList>>{{s("-"), {}}})) << "nothing selected";
  diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kSelectedClub)));
  // A space without roles and default role lists every visible channel.
  ASSERT_EQ(grouped().size(), 2);
  // Channel a comes first and has no section, so the group without a section leads; c joins it
  // although b lies between them.
  EXPECT_EQ(grouped().at(0).second, (QStringList{s("!a:example.org"), s("!c:example.org")}));
  EXPECT_EQ(grouped().at(1), (QPair<QString, QStringList>{s("b1"), {s("!b:example.org")}}));
  // A role that the own user lacks now guards channel c.
  putState(kSelectedClub, s("com.diz.role"), s("vorstand"), R"({"name": "Vorstand"})");
  // The guard is stored in the channel's own room, not in the space, and names the role by its id.
  putState(s("!c:example.org"), s("com.diz.channel_access"), QString(),
           R"({"isRestricted": true, "allowedRoles": ["vorstand"], "writeMode": "all"})");
  // The channels are filtered anew at each call, so c disappears without another selection, while
  // a stays because it has no guard.
  EXPECT_EQ(grouped().at(0).second, QStringList{s("!a:example.org")});
}

}  // namespace
