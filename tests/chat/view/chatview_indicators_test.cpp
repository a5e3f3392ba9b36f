// The pinned strip's state over a signed-in account's real room state (the state cache as a
// sync fills it, the writes through the room state access) with its message fetch counted; the
// presence line over its indicator.

#include "pinned_strip_account.h"

#include "chat/view/presence_line.h"
#include "manual_time.h"

#include <gtest/gtest.h>
#include <utility>

using diz::Json;
using diz::backend::DizPresence;
using diz::backend::PresenceEntry;
using diz::chatview::PinnedMessageBarState;
using diz::chatview::PresenceLine;
using diz::shared::PresenceIndicatorState;
using namespace std::chrono_literals;

namespace {

using namespace diz::chatview::testing;

// A test sets up the room with room() and pins(), creates the strip with showStrip(), and brings
// later lists with syncBrings(). m_fetches supplies the message texts and notes each id asked for,
// so the tests can tell a fresh fetch from a kept preview.
class PinnedStrip : public PinnedStripAccount {};

TEST_F(PinnedStrip, ShowsTheLastPinnedMessageAndAfterItsUnpinningTheOneBefore) {
  room(100);
  pins(Json{{"pinned", {"$a", "$b"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$b"));
  // Only the last id of the list is fetched; $a is not asked for until it becomes the last one.
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$b")});
  EXPECT_TRUE(m_strip->shown());
  EXPECT_EQ(m_strip->previewText(), QStringLiteral("zweite Nachricht"));
  EXPECT_EQ(m_strip->senderName(), QStringLiteral("@anna:hs"));
  EXPECT_TRUE(m_strip->canUnpin());

  m_strip->unpin();
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        return diz::chat::pinnedEventIds(m_graph->roomStateAccess(), kRoom) == QStringList{QStringLiteral("$a")};
      },
      5000))
      << "the write takes $b out of the list at once";
  // The strip follows the next change: the sync that brings the new list.
  syncBrings(Json{{"pinned", {"$a"}}});
  ASSERT_TRUE(showsEvent("$a"));
  EXPECT_EQ(m_fetches.asked, (QStringList{QStringLiteral("$b"), QStringLiteral("$a")}));
  EXPECT_EQ(m_strip->previewText(), QStringLiteral("erste Nachricht"));
}

TEST_F(PinnedStrip, AChangeThatKeepsTheLastIdFetchesNothing) {
  room(0);
  pins(Json{{"pinned", {"$a", "$b"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$b"));
  EXPECT_FALSE(m_strip->canUnpin()) << "a member below the pins' level";

  // The pinned message was edited meanwhile; the list keeps its last id.
  m_fetches.texts[QStringLiteral("$b")] = QStringLiteral("bearbeitet");
  // The list shrinks from two ids to one, yet its last id is still $b, so the strip keeps the text
  // it already has and the edit does not appear.
  syncBrings(Json{{"pinned", {"$b"}}});
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$b")});
  EXPECT_EQ(m_strip->previewText(), QStringLiteral("zweite Nachricht"));
}

TEST_F(PinnedStrip, NothingPinnedOrAnUnreadableListShowsNoStripWithoutAFetch) {
  const struct {
    const char* what;
    // nullopt stands for a room without any pinned state, which is a different case from a state
    // with an empty list.
    std::optional<Json> content;
  } cases[] = {
      {"no state", std::nullopt},
      {"pinned not a list", Json{{"pinned", "$a"}}},
      {"an empty list", Json{{"pinned", Json::array()}}},
      {"a list with a number", Json{{"pinned", Json::array({"$a", 7})}}},
  };
  for (const auto& c : cases) {
    // All cases share one fixture object, so each pass starts with a new account and an empty
    // fetch record; otherwise the pins of one case would leak into the next.
    freshInstalledAccount();
    m_fetches.asked.clear();
    room(100);
    pins(c.content);
    showStrip();
    EXPECT_FALSE(m_strip->shown()) << c.what;
    EXPECT_TRUE(m_fetches.asked.isEmpty()) << c.what;
    // The strip goes before the next pass replaces the account it was built over.
    m_strip.reset();
  }
}

TEST_F(PinnedStrip, AnEmptiedListHidesTheStripWithoutAFetchAndAnUnreadableOneKeepsIt) {
  room(100);
  pins(Json{{"pinned", {"$a"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$a"));

  // One entry that is not a string makes the whole list unreadable; the valid $a beside it is not
  // picked out.
  syncBrings(Json{{"pinned", Json::array({"$a", 7})}});
  EXPECT_TRUE(m_strip->shown()) << "a list that cannot be read changes nothing";

  syncBrings(Json{{"pinned", Json::array()}});
  EXPECT_FALSE(m_strip->shown());
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$a")});
}

TEST_F(PinnedStrip, AMessageThatCannotBeFetchedIsNotFetchedAgainUntilTheLastIdChanges) {
  room(100);
  pins(Json{{"pinned", {"$a", "$weg"}}});
  showStrip();
  // The wait is for the request, since no message will ever show for this id.
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_fetches.asked.size() == 1; }, 5000));
  m_strip->refresh();
  m_strip->refresh();
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$weg")});
  EXPECT_FALSE(m_strip->shown());
  // The id stays known although the strip is hidden, so a failed fetch can be told from nothing
  // being pinned.
  EXPECT_EQ(m_strip->pinnedEventId(), std::optional<QString>(QStringLiteral("$weg")));
}

TEST_F(PinnedStrip, AnEmptyTextLeavesThePreviewToTheAttachmentText) {
  room(100);
  pins(Json{{"pinned", {"$leer"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$leer"));
  EXPECT_TRUE(m_strip->shown());
  // An empty text is still a fetched message: the strip shows, unlike after a failed fetch.
  EXPECT_EQ(m_strip->previewText(), QString());
}

TEST_F(PinnedStrip, AnAnswerForAnOlderLastIdIsDropped) {
  room(100);
  pins(Json{{"pinned", {"$a"}}});
  // While holding is set, a fetch stops at the gate, so the request for $a stays open until the
  // test lets it go.
  m_fetches.holding = true;
  showStrip();
  ASSERT_EQ(m_fetches.asked, QStringList{QStringLiteral("$a")});

  // The newer pin's fetch answers first, then the held one for $a.
  m_fetches.holding = false;
  syncBrings(Json{{"pinned", {"$a", "$b"}}});
  ASSERT_TRUE(showsEvent("$b"));
  // Proves that the answer for $a is still outstanding; without this the late arrival below would
  // test nothing.
  ASSERT_TRUE(m_fetches.gate.isWaiting());
  m_fetches.gate.open();
  EXPECT_EQ(m_strip->eventId(), QStringLiteral("$b"));
  EXPECT_EQ(m_strip->previewText(), QStringLiteral("zweite Nachricht"));
}

TEST_F(PinnedStrip, AStripWhoseAccountWentReadsAndWritesNothing) {
  room(100);
  pins(Json{{"pinned", {"$a"}}});
  // The strip's callback refers to this variable, so it is declared first and outlives the strip.
  bool alive = true;
  PinnedMessageBarState::Parts parts;
  parts.state = &m_graph->roomStateAccess();
  parts.fetch = m_fetches.function();
  parts.alive = [&alive] { return alive; };
  PinnedMessageBarState strip(std::move(parts));
  strip.setRoomId(kRoom);
  ASSERT_TRUE(QTest::qWaitFor([&strip] { return strip.shown(); }, 5000));

  alive = false;
  // With $b now last, a working refresh() would fetch it and a working unpin() would shorten the
  // list; neither may happen while alive is false.
  pins(Json{{"pinned", {"$a", "$b"}}});
  strip.refresh();
  strip.unpin();
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$a")});
  alive = true;
  EXPECT_EQ(diz::chat::pinnedEventIds(m_graph->roomStateAccess(), kRoom),
            (QStringList{QStringLiteral("$a"), QStringLiteral("$b")}))
      << "nothing was written";
}

// The presence line over an indicator whose answers the test gives.
TEST(PresenceLine, LabelsTheShownRecordAtTheClocksTime) {
  diz::backend::testing::ManualClock clock;
  std::optional<PresenceEntry> answer;
  // The coroutine never suspends, so each refresh is complete when the call returns and the checks
  // need no waiting. as_const makes co_return copy the answer instead of moving it out, which
  // leaves it in place for the next fetch.
  PresenceIndicatorState indicator(
      [&answer](QString) -> QCoro::Task<std::optional<PresenceEntry>> { co_return std::as_const(answer); },
      clock.asClock());
  PresenceLine line(clock.asClock());
  line.setState(&indicator);
  line.setLanguageCode(QStringLiteral("de"));
  indicator.setUserId(QStringLiteral("@anna:hs"));
  EXPECT_FALSE(line.known()) << "a failed fetch shows nothing yet";
  EXPECT_EQ(line.encryptedLabel(), QStringLiteral("Verschlüsselt"));

  // The entry lies 360 seconds before the clock's time, which gives the 6 minutes in the label; at
  // that age even an online record no longer counts as recently online.
  answer = PresenceEntry{QStringLiteral("@anna:hs"), DizPresence::online, clock.now().addSecs(qint64{-6} * 60)};
  indicator.refresh();
  ASSERT_TRUE(line.known());
  EXPECT_FALSE(line.recentlyOnline());
  EXPECT_EQ(line.label(), QStringLiteral("Aktiv vor 6m"));
  // Changing the language alone renews the label, without another refresh of the indicator.
  line.setLanguageCode(QStringLiteral("en"));
  EXPECT_EQ(line.label(), QStringLiteral("Active 6m ago"));

  // An online record without a time counts as recently online, so the label names no age.
  answer = PresenceEntry{QStringLiteral("@anna:hs"), DizPresence::online, std::nullopt};
  indicator.refresh();
  EXPECT_TRUE(line.recentlyOnline());
  EXPECT_EQ(line.label(), QStringLiteral("Online"));
}

}  // namespace
