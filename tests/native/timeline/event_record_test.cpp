// Event records from fixture events: checked fields, edits folded, reactions aggregated,
// redactions, malformed events skipped.
#include "timeline/event_record_builder.h"
#include "timeline/timeline_event.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

namespace diz::native {
namespace {

using namespace testing;

// Puts hand-built server events through TimelineEvent::fromServer, then hands the parsed events
// and their relations to EventRecordBuilder::build and compares the finished record. The parsing
// tests start from a good message and change it one part at a time, so a refusal can be traced to
// that part. The record tests get their input through parsed(), which reports a refusal with its
// reason but lets the test run on with a default event. JSON is compared as text, so the order of
// keys counts as well as their values.
TimelineEvent parsed(const Json& raw) {
  std::string why;
  auto e = TimelineEvent::fromServer(raw, why);
  EXPECT_TRUE(e.has_value()) << why;
  return e.value_or(TimelineEvent{});
}

// The reason is only a fragment that the refusal text must contain, mostly the quoted field name,
// so the wording around it can change without touching the table.
struct MalformedCase {
  const char* name;
  Json event;
  const char* reason;
};

TEST(TimelineEventTest, MalformedEventsAreRejectedWithTheReason) {
  Json good = messageEvent("$a", "@a:x", "hi");
  // Both helpers copy the good event on each call, so a row differs from it in one field and no
  // change leaks into the next row.
  auto with = [&](const char* key, Json value) {
    Json e = good;
    e[key] = std::move(value);
    return e;
  };
  auto without = [&](const char* key) {
    Json e = good;
    e.erase(key);
    return e;
  };
  // The times "1000" and 1.5 are both refused, so only a whole JSON number passes. The id of 300
  // characters shows that the length is bounded somewhere below that.
  const std::vector<MalformedCase> cases = {
      {"not an object", Json::array({1, 2}), "kein JSON-Objekt"},
      {"no event id", without("event_id"), "\"event_id\""},
      {"numeric sender", with("sender", 7), "\"sender\""},
      {"empty type", with("type", ""), "\"type\""},
      {"content a list", with("content", Json::array()), "\"content\""},
      {"no content", without("content"), "\"content\""},
      {"time as text", with("origin_server_ts", "1000"), "\"origin_server_ts\""},
      {"time fractional", with("origin_server_ts", 1.5), "\"origin_server_ts\""},
      {"state key a number", with("state_key", 3), "\"state_key\""},
      {"overlong id", with("event_id", std::string(300, 'x')), "\"event_id\""},
  };
  for (const MalformedCase& c : cases) {
    std::string why;
    EXPECT_FALSE(TimelineEvent::fromServer(c.event, why).has_value()) << c.name;
    // A refusal alone is not enough: a row could be turned down for the wrong field and still pass
    // the check above.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

// Relations and unsigned data are optional, so text or a number where an object belongs reads as
// absent. Refusing the event instead would lose a message that is otherwise readable.
TEST(TimelineEventTest, OddOptionalPartsAreIgnoredNotRejected) {
  Json e = messageEvent("$a", "@a:x", "hi");
  e["content"]["m.relates_to"] = "nonsense";
  e["unsigned"] = 5;
  const TimelineEvent t = parsed(e);
  EXPECT_EQ(t.relType, "");
  EXPECT_FALSE(t.transactionId.has_value());
  EXPECT_FALSE(t.hidden());
}

// Edits and reactions name their target in m.relates_to, redactions in "redacts"; both end up in
// relTarget.
TEST(TimelineEventTest, RelationsAndRedactionTargetsAreRead) {
  EXPECT_EQ(parsed(editEvent("$e", "@a:x", "$a", "neu")).relType, "m.replace");
  const TimelineEvent reaction = parsed(reactionEvent("$r", "@b:x", "$a", "👍"));
  EXPECT_EQ(reaction.relTarget, "$a");
  EXPECT_EQ(reaction.reactionKey, "👍");
  EXPECT_TRUE(reaction.hidden());
  EXPECT_EQ(parsed(redactionEvent("$x", "@a:x", "$a")).relTarget, "$a");
  // Room version 11 moves "redacts" into the content.
  Json v11 = redactionEvent("$y", "@a:x", "$old");
  // With the top-level "$old" gone, the "$b" expected below can only have come from the content.
  v11.erase("redacts");
  v11["content"]["redacts"] = "$b";
  EXPECT_EQ(parsed(v11).relTarget, "$b");
  Json own = messageEvent("$o", "@me:x", "mine");
  // A Matrix server returns the transaction id here to the device that sent the event, which lets
  // the client match the echo to its own send.
  own["unsigned"] = {{"transaction_id", "txn1"}};
  EXPECT_EQ(parsed(own).transactionId, "txn1");
  Json gone = messageEvent("$g", "@a:x", "secret");
  // The presence of redacted_because is enough, even as an empty object. The content is dropped
  // while parsing, although "secret" still stands in the input.
  gone["unsigned"] = {{"redacted_because", Json::object()}};
  const TimelineEvent redacted = parsed(gone);
  EXPECT_TRUE(redacted.redacted);
  EXPECT_TRUE(redacted.content.empty());
}

TEST(EventRecordBuilderTest, PlainMessageAndOtherTypes) {
  const EventRecord message = EventRecordBuilder::build(parsed(messageEvent("$a", "@a:x", "Hallo", 1234)), {});
  EXPECT_EQ(message.eventId, "$a");
  EXPECT_EQ(message.senderId, "@a:x");
  EXPECT_EQ(message.body, "Hallo");
  // Keys keep the order in which they were put in; sorted by name, "body" would come first.
  EXPECT_EQ(message.contentJson, R"({"msgtype":"m.text","body":"Hallo"})");
  EXPECT_EQ(message.originServerTs, 1234);
  EXPECT_TRUE(message.isMessage);
  EXPECT_FALSE(message.undecryptable);
  EXPECT_EQ(message.sendState, DizSendezustand::bestaetigt);
  // With nothing to report, extra is absent rather than an empty object.
  EXPECT_FALSE(message.extra.has_value());

  // A state event whose content happens to hold a "body". That text must not reach the record,
  // because body is filled for messages only.
  Json topic{{"event_id", "$t"},       {"sender", "@a:x"},
             {"type", "m.room.topic"}, {"state_key", ""},
             {"origin_server_ts", 5},  {"content", {{"topic", "T"}, {"body", "not a message body"}}}};
  const EventRecord state = EventRecordBuilder::build(parsed(topic), {});
  EXPECT_FALSE(state.isMessage);
  EXPECT_EQ(state.body, "");
  // An empty state key is still a state key, so it has to be reported and not treated as missing.
  EXPECT_EQ(state.extra, R"({"stateKey":""})");

  // The type is still m.room.encrypted when the builder sees it, so the event is marked
  // undecryptable and does not count as a message.
  Json encrypted{{"event_id", "$c"},
                 {"sender", "@a:x"},
                 {"type", "m.room.encrypted"},
                 {"origin_server_ts", 5},
                 {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}, {"ciphertext", "AAA"}}}};
  const EventRecord undecryptable = EventRecordBuilder::build(parsed(encrypted), {});
  EXPECT_TRUE(undecryptable.undecryptable);
  EXPECT_FALSE(undecryptable.isMessage);
}

TEST(EventRecordBuilderTest, LatestEditByTheSenderIsFoldedIn) {
  Json original = messageEvent("$a", "@a:x", "alt");
  // The edits relate only to "$a", so the "$q" in the result has to come from the original.
  original["content"]["m.relates_to"] = {{"m.in_reply_to", {{"event_id", "$q"}}}};
  // Both edits by @a:x carry the fixture's default time of 2000, so the time cannot decide between
  // them; "$e2", the later in the list, wins. "$evil" stands last and must still lose, as its
  // sender is not the original's.
  const std::vector<TimelineEvent> relations = {
      parsed(editEvent("$e1", "@a:x", "$a", "erste Fassung")), parsed(editEvent("$e2", "@a:x", "$a", "zweite Fassung")),
      parsed(editEvent("$evil", "@b:x", "$a", "fremd")),  // anyone may send one; ignored
  };
  const EventRecord r = EventRecordBuilder::build(parsed(original), relations);
  EXPECT_EQ(r.body, "zweite Fassung");
  // The text is taken from m.new_content, not from the edit's own body, which would read "* zweite
  // Fassung". The reply relation of the original survives the exchange of the content.
  EXPECT_EQ(r.contentJson,
            R"({"msgtype":"m.text","body":"zweite Fassung","m.relates_to":{"m.in_reply_to":{"event_id":"$q"}}})");
  EXPECT_EQ(r.extra, R"({"edit":"$e2","replyTo":"$q"})");
}

// Of three edits by the right sender only the first counts: "$e2" is redacted and "$e3" has text
// where m.new_content should be an object. The builder has to pass over both and go on to "$e1",
// not give up and show "alt".
TEST(EventRecordBuilderTest, RedactedEditsAndBrokenEditsDoNotCount) {
  TimelineEvent late = parsed(editEvent("$e2", "@a:x", "$a", "zurückgezogen"));
  late.redact();
  Json broken = editEvent("$e3", "@a:x", "$a", "x");
  // Parsing still accepts this event, since its outer content is an object; it is the builder that
  // has to cope with the inner part.
  broken["content"]["m.new_content"] = "kein Objekt";
  const std::vector<TimelineEvent> relations = {parsed(editEvent("$e1", "@a:x", "$a", "gilt")), late, parsed(broken)};
  EXPECT_EQ(EventRecordBuilder::build(parsed(messageEvent("$a", "@a:x", "alt")), relations).body, "gilt");
}

// Five reactions become three records: "$r2" repeats the key and user of "$r1", and "$r4" is
// withdrawn. Records follow the order of the list, and for a repeated pair the id of the first
// event is kept.
TEST(EventRecordBuilderTest, ReactionsOncePerKeyAndUserWithoutRedactedOnes) {
  TimelineEvent withdrawn = parsed(reactionEvent("$r4", "@c:x", "$a", "🎉"));
  withdrawn.redact();
  const std::vector<TimelineEvent> relations = {
      parsed(reactionEvent("$r1", "@b:x", "$a", "👍")),
      parsed(reactionEvent("$r2", "@b:x", "$a", "👍")),  // the same user twice: counted once
      parsed(reactionEvent("$r3", "@c:x", "$a", "👍")),
      withdrawn,
      parsed(reactionEvent("$r5", "@b:x", "$a", "❤")),
  };
  const EventRecord r = EventRecordBuilder::build(parsed(messageEvent("$a", "@a:x", "x")), relations);
  // Stops the test on a wrong count, as the lines below index the list directly.
  ASSERT_EQ(r.reactions.size(), 3u);
  EXPECT_EQ(r.reactions[0], (ReactionRecord{"👍", "@b:x", "$r1"}));
  EXPECT_EQ(r.reactions[1], (ReactionRecord{"👍", "@c:x", "$r3"}));
  EXPECT_EQ(r.reactions[2], (ReactionRecord{"❤", "@b:x", "$r5"}));
}

// The relations passed in are intact, yet neither may show: folding the edit in would put text
// back under a removed message.
TEST(EventRecordBuilderTest, RedactedEventKeepsItsPlaceWithEmptyContent) {
  TimelineEvent e = parsed(messageEvent("$a", "@a:x", "weg damit"));
  e.redact();
  const EventRecord r = EventRecordBuilder::build(
      e, {parsed(reactionEvent("$r", "@b:x", "$a", "👍")), parsed(editEvent("$e", "@a:x", "$a", "neu"))});
  EXPECT_EQ(r.eventId, "$a");
  EXPECT_EQ(r.contentJson, "{}");
  EXPECT_EQ(r.body, "");
  EXPECT_TRUE(r.reactions.empty());
  EXPECT_EQ(r.extra, R"({"redacted":true})");
  // This goes by the event's type, which a redaction leaves alone.
  EXPECT_TRUE(r.isMessage);
}

}  // namespace
}  // namespace diz::native
