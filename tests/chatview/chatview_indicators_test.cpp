// The pinned strip's state over a signed-in account's real room state (the state cache as a
// sync fills it, the writes through the room state access) with its message fetch counted; the
// presence line over its indicator.

#include "people_account.h"

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/indicators/pinned_events.h"
#include "coroutine_gate.h"
#include "manual_time.h"
#include "pinned_message_bar_state.h"
#include "presence_line.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>

using diz::Json;
using diz::backend::DizMessage;
using diz::backend::DizPresence;
using diz::backend::DizRoom;
using diz::backend::PresenceEntry;
using diz::chatview::PinnedMessageBarState;
using diz::chatview::PresenceLine;
using diz::people::testing::kMe;
using diz::shared::PresenceIndicatorState;
using namespace std::chrono_literals;

namespace {

// Runs a pinned-message strip against the room state of a signed-in test account and a presence
// line against an indicator with scripted answers. In the strip tests the room, its power levels
// and the pin list go into the state cache first, because showStrip() makes the strip read them at
// once. Message texts come from a fake fetch that records each id it is asked for, so a test can
// tell a reused answer from a new request. Later changes go through syncBrings(), which also moves
// the manual clock far enough for the cache to announce them.
const QString kRoom = QStringLiteral("!r:hs");

// Messages by event id; a fetch of any other id gives none. Holds its answers at the gate while
// `holding`.
struct PinnedFetches {
  // Filled before the gate and before the lookup, so held fetches and fetches without an answer
  // count too.
  QStringList asked;
  std::map<QString, QString> texts;
  bool holding = false;
  diz::testing::CoroutineGate gate;

  // The returned function captures this object by pointer, so the fetches must outlive the strip
  // that calls it.
  PinnedMessageBarState::FetchFunction function() {
    return [this](QString roomId, QString eventId) -> QCoro::Task<std::optional<DizMessage>> {
      asked << eventId;
      // Copied when the fetch starts: clearing `holding` later lets new fetches through but does
      // not release one that already waits. That one goes on only when the gate opens.
      const bool wait = holding;
      if (wait) co_await gate.wait();
      const auto it = texts.find(eventId);
      if (it == texts.end()) co_return std::nullopt;
      DizMessage message;
      message.eventId = eventId;
      message.roomId = roomId;
      message.senderId = QStringLiteral("@anna:hs");
      message.displayText = it->second;
      co_return message;
    };
  }
};

class PinnedStrip : public diz::people::testing::PeopleAccount {
 protected:
  void SetUp() override {
    PeopleAccount::SetUp();
    // $b carries outer spaces and a line break to show that the preview is trimmed, and $leer is
    // blanks alone. $weg is left out on purpose, so a fetch for it gives no message.
    m_fetches.texts = {{QStringLiteral("$a"), QStringLiteral("erste Nachricht")},
                       {QStringLiteral("$b"), QStringLiteral("  zweite Nachricht \n")},
                       {QStringLiteral("$leer"), QStringLiteral("   ")}};
  }
  void TearDown() override {
    // The strip holds pointers into the account's graph, so it goes before the base class takes
    // the account down.
    m_strip.reset();
    PeopleAccount::TearDown();
  }

  // The room with the own level and power levels that let 50 change the pins.
  void room(qint64 ownLevel) {
    DizRoom room{kRoom, QStringLiteral("Team")};
    room.membership = diz::backend::DizMembership::join;
    room.ownPowerLevel = ownLevel;
    room.powerLevelKnown = true;
    setRooms({room});
    // The content has no entry of its own for the pin event, so state_default decides: a level of
    // 100 reaches 50 and may unpin, a level of 0 may not.
    putState(kRoom, QStringLiteral("m.room.power_levels"),
             {{QString(), Json{{"users", {{kMe.toStdString(), ownLevel}}}, {"state_default", 50}}}});
  }
  void pins(const std::optional<Json>& content) {
    // Without content the list of items stays empty, which stands for a room that has no pin
    // event. That differs from an event whose list is empty.
    QList<std::pair<QString, Json>> items;
    if (content) items.append({QString(), *content});
    putState(kRoom, diz::chat::kPinnedEventsType, items);
  }
  // A sync brings the list: the state cache announces its change a moment later.
  void syncBrings(const std::optional<Json>& content) {
    pins(content);
    // Without this step the cache would hold the new list while the strip still waits for the
    // notice.
    m_time.runFor(diz::backend::StateCache::kNotifyDelay);
  }
  void showStrip() {
    PinnedMessageBarState::Parts parts;
    parts.state = &m_graph->roomStateAccess();
    parts.changes = &m_graph->roomsFacade().changes();
    parts.fetch = m_fetches.function();
    parts.senderName = [](const DizMessage& message) { return message.senderId; };
    m_strip = std::make_unique<PinnedMessageBarState>(std::move(parts));
    // Comes last, since naming the room starts the first read and with it the first fetch; the
    // parts must be in place by then.
    m_strip->setRoomId(kRoom);
  }
  bool showsEvent(const char* id) {
    // Runs the event loop until the id matches, for at most 5000 ms, and gives false on timeout so
    // that the caller's ASSERT can stop the test.
    return QTest::qWaitFor([&] { return m_strip->eventId() == QString::fromLatin1(id); }, 5000);
  }

  PinnedFetches m_fetches;
  std::unique_ptr<PinnedMessageBarState> m_strip;
};

TEST_F(PinnedStrip, ShowsTheLastPinnedMessageAndAfterItsUnpinningTheOneBefore) {
  room(100);
  pins(Json{{"pinned", {"$a", "$b"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$b"));
  // Of the list $a, $b just the last id is fetched, so one request is recorded and $a is not
  // loaded ahead.
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$b")});
  EXPECT_TRUE(m_strip->shown());
  EXPECT_EQ(m_strip->previewText(), QStringLiteral("zweite Nachricht"));
  EXPECT_EQ(m_strip->senderName(), QStringLiteral("@anna:hs"));
  EXPECT_TRUE(m_strip->canUnpin());

  // The write finishes later, so the test polls the list in the room state rather than the strip,
  // which has not been told of a change yet.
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
  // The list shrinks from $a, $b to $b, but its last id is the same. The strip therefore keeps the
  // text it has, and the edited one is not fetched.
  syncBrings(Json{{"pinned", {"$b"}}});
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$b")});
  EXPECT_EQ(m_strip->previewText(), QStringLiteral("zweite Nachricht"));
}

TEST_F(PinnedStrip, NothingPinnedOrAnUnreadableListShowsNoStripWithoutAFetch) {
  // In the last case a single entry that is not a string makes the whole list unreadable; the
  // valid $a before it is not used.
  const struct {
    const char* what;
    std::optional<Json> content;
  } cases[] = {
      {"no state", std::nullopt},
      {"pinned not a list", Json{{"pinned", "$a"}}},
      {"an empty list", Json{{"pinned", Json::array()}}},
      {"a list with a number", Json{{"pinned", Json::array({"$a", 7})}}},
  };
  for (const auto& c : cases) {
    // Each case gets its own account, so the pins of the case before cannot decide the result.
    freshInstalledAccount();
    m_fetches.asked.clear();
    room(100);
    pins(c.content);
    showStrip();
    EXPECT_FALSE(m_strip->shown()) << c.what;
    EXPECT_TRUE(m_fetches.asked.isEmpty()) << c.what;
    // The strip points into this round's graph and must be gone before the next round sets up
    // another account.
    m_strip.reset();
  }
}

TEST_F(PinnedStrip, AnEmptiedListHidesTheStripWithoutAFetchAndAnUnreadableOneKeepsIt) {
  room(100);
  pins(Json{{"pinned", {"$a"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$a"));

  // The same content shows no strip when it is the first list read. Here a message is already
  // shown, and the unreadable list leaves it in place.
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
  // Waits for the request instead of a shown event, because this message never arrives.
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_fetches.asked.size() == 1; }, 5000));
  // Both calls find the same last id, whose fetch has already been tried, so the count stays at
  // one.
  m_strip->refresh();
  m_strip->refresh();
  EXPECT_EQ(m_fetches.asked, QStringList{QStringLiteral("$weg")});
  EXPECT_FALSE(m_strip->shown());
  // The id from the list stays known although there is no message to show for it.
  EXPECT_EQ(m_strip->pinnedEventId(), std::optional<QString>(QStringLiteral("$weg")));
}

TEST_F(PinnedStrip, AnEmptyTextLeavesThePreviewToTheAttachmentText) {
  room(100);
  pins(Json{{"pinned", {"$leer"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$leer"));
  EXPECT_TRUE(m_strip->shown());
  // The three blanks of $leer trim to nothing, yet the strip stays visible with an empty preview.
  EXPECT_EQ(m_strip->previewText(), QString());
}

TEST_F(PinnedStrip, AnAnswerForAnOlderLastIdIsDropped) {
  room(100);
  pins(Json{{"pinned", {"$a"}}});
  // Has to be set before the strip is shown, because the fetch reads the flag as it starts.
  m_fetches.holding = true;
  showStrip();
  ASSERT_EQ(m_fetches.asked, QStringList{QStringLiteral("$a")});

  // The newer pin's fetch answers first, then the held one for $a.
  m_fetches.holding = false;
  syncBrings(Json{{"pinned", {"$a", "$b"}}});
  ASSERT_TRUE(showsEvent("$b"));
  // Makes sure that the fetch for $a is still pending; otherwise opening the gate would deliver no
  // late answer and the checks below would prove nothing.
  ASSERT_TRUE(m_fetches.gate.isWaiting());
  m_fetches.gate.open();
  EXPECT_EQ(m_strip->eventId(), QStringLiteral("$b"));
  EXPECT_EQ(m_strip->previewText(), QStringLiteral("zweite Nachricht"));
}

// The presence line over an indicator whose answers the test gives.
TEST(PresenceLine, LabelsTheShownRecordAtTheClocksTime) {
  // Indicator and line share this clock, so the age in the label is exact and does not depend on
  // the run time.
  diz::backend::testing::ManualClock clock;
  // Captured by reference in the fetch: the test sets a new value and then calls refresh() to
  // bring it in.
  std::optional<PresenceEntry> answer;
  PresenceIndicatorState indicator(
      [&answer](QString) -> QCoro::Task<std::optional<PresenceEntry>> { co_return answer; }, clock.asClock());
  PresenceLine line(clock.asClock());
  line.setState(&indicator);
  line.setLanguageCode(QStringLiteral("de"));
  indicator.setUserId(QStringLiteral("@anna:hs"));
  EXPECT_FALSE(line.known()) << "a failed fetch shows nothing yet";
  EXPECT_EQ(line.encryptedLabel(), QStringLiteral("Verschlüsselt"));

  // The last activity lies 6 * 60 = 360 seconds back. That is too old to count as recently online
  // although the record says online, so the label gives the age, 6m.
  answer = PresenceEntry{QStringLiteral("@anna:hs"), DizPresence::online, clock.now().addSecs(qint64{-6} * 60)};
  indicator.refresh();
  ASSERT_TRUE(line.known());
  EXPECT_FALSE(line.recentlyOnline());
  EXPECT_EQ(line.label(), QStringLiteral("Aktiv vor 6m"));
  line.setLanguageCode(QStringLiteral("en"));
  EXPECT_EQ(line.label(), QStringLiteral("Active 6m ago"));

  // An online record without a time has no age to show; it counts as recently online and gets the
  // plain label.
  answer = PresenceEntry{QStringLiteral("@anna:hs"), DizPresence::online, std::nullopt};
  indicator.refresh();
  EXPECT_TRUE(line.recentlyOnline());
  EXPECT_EQ(line.label(), QStringLiteral("Online"));
}

}  // namespace
