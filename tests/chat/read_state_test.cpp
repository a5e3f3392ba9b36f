// The read tick's rule, the receipts' signature and the unread repair's decision.

#include "chat/read_state.h"

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::chat;
using diz::backend::DizMessage;
using diz::backend::DizSendState;
using diz::backend::ReadReceipt;
using diz::backend::ReceiptMap;

namespace {

// Seconds after one fixed instant, in UTC, so the cases read as small numbers and do not depend on
// the machine's time zone.
QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC); }

DizMessage confirmed(const char* eventId) {
  DizMessage message;
  message.eventId = s(eventId);
  message.sendState = DizSendState::synced;
  return message;
}

TEST(ReadStateTest, ReceiptsCoverAMessageTheyNameOrOneNoLaterThanTheirEvent) {
  // Loaded messages: $alt at 10 s, $neu at 20 s.
  const MessageTimeLookup lookup = [](const QString& eventId) -> std::optional<QDateTime> {
    if (eventId == s("$alt")) return at(10);
    if (eventId == s("$neu")) return at(20);
    // No time means the event is not loaded. Then the receipt's own time decides: $unbekannt read
    // at 25 s, or at exactly 20 s, covers the message sent at 20 s.
    return std::nullopt;
  };
  struct Case {
    const char* name;
    ReceiptMap receipts;
    bool covered;
  };
  const Case cases[] = {
      {"no receipts", {}, false},
      {"names the message", {{s("@b:hs"), ReadReceipt{s("$neu"), at(0)}}}, true},
      {"a later loaded event", {{s("@b:hs"), ReadReceipt{s("$spaeter"), at(5)}}}, false},
      {"an unloaded event read later", {{s("@b:hs"), ReadReceipt{s("$unbekannt"), at(25)}}}, true},
      {"an unloaded event read at the same time", {{s("@b:hs"), ReadReceipt{s("$unbekannt"), at(20)}}}, true},
      {"an older loaded event, whatever the receipt's time", {{s("@b:hs"), ReadReceipt{s("$alt"), at(99)}}}, false},
      {"one of two",
       {{s("@b:hs"), ReadReceipt{s("$alt"), at(10)}}, {s("@c:hs"), ReadReceipt{s("$neu"), at(20)}}},
       true},
      {"only the own receipt", {{s("@ich:hs"), ReadReceipt{s("$neu"), at(20)}}}, false},
      {"the own receipt read later", {{s("@ich:hs"), ReadReceipt{s("$unbekannt"), at(25)}}}, false},
      {"the own and an older other one",
       {{s("@ich:hs"), ReadReceipt{s("$neu"), at(20)}}, {s("@b:hs"), ReadReceipt{s("$alt"), at(10)}}},
       false},
      {"the own and another's",
       {{s("@ich:hs"), ReadReceipt{s("$neu"), at(20)}}, {s("@b:hs"), ReadReceipt{s("$neu"), at(21)}}},
       true},
  };
  // The message asked about is $neu at 20 s, the own user @ich:hs. Naming the message is enough,
  // even with a receipt time of 0. For a loaded event the event's time counts: $alt is from 10 s,
  // so its receipt read at 99 s covers nothing. The own receipts are left out, even when they name
  // the message.
  for (const Case& c : cases)
    EXPECT_EQ(receiptsCoverMessage(c.receipts, s("$neu"), at(20), lookup, s("@ich:hs")), c.covered) << c.name;
}

TEST(ReadStateTest, TheSignatureIsSortedAndChangesOnlyWithTheEvents) {
  // Listed with @zeta first, so the expected order below comes from the sorting and not from the
  // input.
  const ReceiptMap receipts = {{s("@zeta:hs"), ReadReceipt{s("$2"), at(1)}},
                               {s("@anna:hs"), ReadReceipt{s("$1"), at(2)}}};
  EXPECT_EQ(receiptsSignature(receipts), s("@anna:hs=$1|@zeta:hs=$2"));
  ReceiptMap later = receipts;
  // Moves just the time of a receipt; the signature is built from user and event ids and must stay
  // as it was.
  later[s("@anna:hs")].time = at(50);
  EXPECT_EQ(receiptsSignature(later), receiptsSignature(receipts));
  EXPECT_EQ(receiptsSignature({}), QString());
}

// The checks build on each other: the room must be in front and one of the two counters above 0. A
// marker that is not on the latest confirmed message is then moved there, whatever the number of
// attempts. If it is there already, or there is no confirmed message to mark, the server is asked.
TEST(ReadStateTest, TheRepairMarksTheLatestOrAsksTheServerUpToThreeTimes) {
  const std::optional<DizMessage> latest = confirmed("$neu");
  struct Case {
    const char* name;
    bool inFront;
    qint64 first;
    qint64 second;
    std::optional<DizMessage> latest;
    std::optional<QString> marker;
    // The resyncs already made: 2 still permits the third, 3 permits none. It limits resyncs
    // alone, as "no marker yet" marks the latest with 3.
    int attempts;
    UnreadRepairDecision expected;
  };
  const Case cases[] = {
      {"in the background", false, 3, 0, latest, s("$alt"), 0, UnreadRepairDecision::none},
      {"both counters 0", true, 0, 0, latest, s("$alt"), 0, UnreadRepairDecision::none},
      {"marker behind", true, 3, 0, latest, s("$alt"), 0, UnreadRepairDecision::markLatest},
      {"no marker yet", true, 0, 1, latest, std::nullopt, 3, UnreadRepairDecision::markLatest},
      {"marker on the latest", true, 2, 0, latest, s("$neu"), 0, UnreadRepairDecision::resync},
      {"third resync", true, 2, 0, latest, s("$neu"), 2, UnreadRepairDecision::resync},
      {"resyncs used up", true, 2, 0, latest, s("$neu"), 3, UnreadRepairDecision::none},
      {"no confirmed message", true, 2, 0, std::nullopt, s("$neu"), 0, UnreadRepairDecision::resync},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unreadRepairDecision(c.inFront, c.first, c.second, c.latest, c.marker, c.attempts), c.expected) << c.name;
  }
}

}  // namespace
