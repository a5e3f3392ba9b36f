// A room's last message, activity and latest event through redactions, edits and reactions:
// each case one room, its timeline answers one after another, and the summary built from the
// store afterwards.
#include "mirror_fixtures.h"

#include "mirror/mirror_schema.h"
#include "mirror/room_summary_builder.h"

#include <functional>

namespace diz::native::testing {
namespace {

const std::string kRoom = "!raum:hs.test";
const std::string kBob = "@bob:hs.test";
// The parameterized test searches the finished summary of each case for this text. A case may
// therefore use it only for a body that has to be gone at the end; edits whose text is meant to
// show carry another one, such as "Geheimzahl geändert".
const char* const kSecret = "PIN 1234";

// Room versions up to 10 carry the target at the top, 11 in the content.
Json redaction(const std::string& id, const std::string& target, std::int64_t ts, bool inContent) {
  Json ev = {{"type", "m.room.redaction"},
             {"sender", kBob},
             {"origin_server_ts", ts},
             {"event_id", id},
             {"content", Json::object()}};
  if (inContent) ev["content"]["redacts"] = target;
  else ev["redacts"] = target;
  return ev;
}

// The outer content and m.new_content differ on purpose: "* " plus the body as m.text outside, the
// bare body as m.notice inside. A summary that shows "* Geheimzahl geändert" or m.text has read
// the fallback instead of the replacement.
Json edit(const std::string& id, const std::string& sender, const std::string& target, const std::string& body,
          std::int64_t ts) {
  return Json{{"type", "m.room.message"},
              {"sender", sender},
              {"origin_server_ts", ts},
              {"event_id", id},
              {"content",
               {{"msgtype", "m.text"},
                {"body", "* " + body},
                {"m.new_content", {{"msgtype", "m.notice"}, {"body", body}}},
                {"m.relates_to", {{"rel_type", "m.replace"}, {"event_id", target}}}}}};
}

// The target need not be an event of the room: one case reacts to "$fremd", which no answer
// delivers.
Json reaction(const std::string& id, const std::string& target, std::int64_t ts) {
  return Json{{"type", "m.reaction"},
              {"sender", kBob},
              {"origin_server_ts", ts},
              {"event_id", id},
              {"content", {{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", target}, {"key", "👍"}}}}}};
}

// Every text of the summary, to find a redacted body wherever it might have gone.
std::string allTexts(const RoomSummary& s) {
  // The separator keeps the end of one field and the start of the next from forming a match by
  // accident. The search sees just the fields joined here, so a new text field of the summary has
  // to be added to stay covered.
  std::string all = s.displayName + "|" + s.latestEventId.value_or("");
  if (s.lastMessage) {
    const LastMessageSummary& m = *s.lastMessage;
    all += "|" + m.eventId + "|" + m.senderId + "|" + m.senderName + "|" + m.msgtype + "|" + m.body + "|" + m.eventType;
  }
  return all;
}

struct LastMessageCase {
  // Becomes part of the test's name with everything but letters and digits replaced, so two names
  // must differ in more than punctuation.
  const char* name;
  std::vector<std::vector<Json>> answers;  // the room's timeline events, one answer each
  // Runs once, on the summary after the last answer; states in between are not looked at.
  std::function<void(const RoomSummary&)> check;
};

// The time expected is that of the message shown, also when its text comes from an edit: an
// original of 1000 edited at 5000 is checked with 1000. The ASSERT leaves this helper before an
// empty lastMessage would be read.
void expectMessage(const RoomSummary& s, const std::string& id, const std::string& body, std::int64_t ts) {
  ASSERT_TRUE(s.lastMessage.has_value());
  EXPECT_EQ(s.lastMessage->eventId, id);
  EXPECT_EQ(s.lastMessage->body, body);
  EXPECT_EQ(s.lastMessage->timestamp, ts);
}

// Built at start-up from kBob and kSecret, which have to stay above it: within one file, globals
// are initialized in the order they are defined.
const LastMessageCase kCases[] = {
    {"redaction at the top falls back to the previous message",
     {{messageEvent("$m1", kBob, "Hallo", 1000)},
      {messageEvent("$m2", kBob, kSecret, 2000)},
      {redaction("$r", "$m2", 3000, false)}},
     [](const RoomSummary& s) {
       // Message and activity part ways here: the text goes back to $m1 at 1000, while activity
       // and latest event stay with the redacted $m2 at 2000, not with the redaction at 3000.
       expectMessage(s, "$m1", "Hallo", 1000);
       EXPECT_EQ(s.lastMessage->msgtype, "m.text");
       EXPECT_EQ(s.lastActivity, 2000) << "a redaction is no activity";
       EXPECT_EQ(s.latestEventId, "$m2");
     }},
    {"redaction in the content falls back to the previous message",
     {{messageEvent("$m1", kBob, "Hallo", 1000)},
      {messageEvent("$m2", kBob, kSecret, 2000)},
      {redaction("$r", "$m2", 3000, true)}},
     [](const RoomSummary& s) { expectMessage(s, "$m1", "Hallo", 1000); }},
    {"message and its redaction in one answer",
     {{messageEvent("$m1", kBob, "Hallo", 1000), messageEvent("$m2", kBob, kSecret, 2000),
       redaction("$r", "$m2", 3000, true)}},
     [](const RoomSummary& s) { expectMessage(s, "$m1", "Hallo", 1000); }},
    {"without an earlier message the redacted form stays",
     {{messageEvent("$m2", kBob, kSecret, 2000)}, {redaction("$r", "$m2", 3000, false)}},
     [](const RoomSummary& s) {
       // With nothing to fall back to, the entry keeps its id, sender, time and event type; only
       // body and msgtype are emptied.
       expectMessage(s, "$m2", "", 2000);
       EXPECT_EQ(s.lastMessage->msgtype, "");
       EXPECT_EQ(s.lastMessage->senderId, kBob);
       EXPECT_EQ(s.lastMessage->eventType, "m.room.message");
     }},
    {"an edit of a redacted message brings no text back",
     {{messageEvent("$m2", kBob, "Geheimzahl 1", 2000)},
      {redaction("$r", "$m2", 3000, true)},
      {edit("$e", kBob, "$m2", kSecret, 4000)}},
     [](const RoomSummary& s) { expectMessage(s, "$m2", "", 2000); }},
    {"redaction of an older message leaves the last one",
     {{messageEvent("$m1", kBob, "alt", 1000), messageEvent("$m2", kBob, "neu", 2000)},
      {redaction("$r", "$m1", 3000, false)}},
     [](const RoomSummary& s) { expectMessage(s, "$m2", "neu", 2000); }},
    {"edit of the last message shows the new text on the original",
     {{messageEvent("$m1", kBob, "Geheimzahl 1", 1000)}, {edit("$e", kBob, "$m1", "Geheimzahl geändert", 5000)}},
     [](const RoomSummary& s) {
       expectMessage(s, "$m1", "Geheimzahl geändert", 1000);
       EXPECT_EQ(s.lastMessage->msgtype, "m.notice") << "the replacement's msgtype";
       EXPECT_EQ(s.lastMessage->senderId, kBob);
       EXPECT_EQ(s.lastActivity, 1000) << "an edit is no activity";
       EXPECT_EQ(s.latestEventId, "$m1");
     }},
    {"edit by someone else is ignored",
     {{messageEvent("$m1", kBob, "Geheimzahl 1", 1000), edit("$e", "@mallory:hs.test", "$m1", "gefälscht", 2000)}},
     [](const RoomSummary& s) { expectMessage(s, "$m1", "Geheimzahl 1", 1000); }},
    {"edit of an older message does not move the room",
     {{messageEvent("$m1", kBob, "alt", 1000), messageEvent("$m2", kBob, "neu", 2000)},
      {edit("$e", kBob, "$m1", "alt, berichtigt", 5000)}},
     [](const RoomSummary& s) {
       expectMessage(s, "$m2", "neu", 2000);
       EXPECT_EQ(s.lastActivity, 2000);
       EXPECT_EQ(s.latestEventId, "$m2");
     }},
    {"redacting the shown edit brings the original text back",
     {{messageEvent("$m1", kBob, "Treffen um acht", 1000)},
      {edit("$e", kBob, "$m1", kSecret, 2000)},
      {redaction("$r", "$e", 3000, false)}},
     [](const RoomSummary& s) {
       // The secret is the edit's text here, so the search also proves that the withdrawn
       // replacement is gone. The msgtype has to return from m.notice to m.text along with the
       // body.
       expectMessage(s, "$m1", "Treffen um acht", 1000);
       EXPECT_EQ(s.lastMessage->msgtype, "m.text");
     }},
    {"reaction does not move the room",
     {{messageEvent("$m1", kBob, "Hallo", 1000)}, {reaction("$x", "$m1", 9000)}},
     [](const RoomSummary& s) {
       expectMessage(s, "$m1", "Hallo", 1000);
       EXPECT_EQ(s.lastActivity, 1000);
       EXPECT_EQ(s.latestEventId, "$m1");
     }},
    {"a room where nothing was written keeps no time",
     {{stateEvent("m.room.topic", "", {{"topic", "leer"}}, kBob, 4000), reaction("$x", "$fremd", 5000)}},
     [](const RoomSummary& s) {
       // The topic at 4000 and the reaction at 5000 both carry a time, yet neither counts as
       // something written: activity stays 0 instead of taking the later one.
       EXPECT_EQ(s.lastActivity, 0);
       EXPECT_FALSE(s.latestEventId.has_value());
       EXPECT_FALSE(s.lastMessage.has_value());
     }},
};

class LastMessageCases : public StoreHarness, public ::testing::WithParamInterface<LastMessageCase> {};

TEST_P(LastMessageCases, FollowsTheTimeline) {
  int n = 0;
  for (const auto& events : GetParam().answers) {
    ++n;
    // The answers are applied in order with the tokens s1, s2 and so on; the last argument is
    // false for the first and true for each later one. Events listed together go through a single
    // apply, which is how a message and its redaction meet in one answer.
    apply(syncAnswer("s" + std::to_string(n), {{kRoom, joinedRoom({member(kBob, "join", "Bob")}, events)}}), n > 1);
  }
  const RoomSummary s = summary(kRoom);
  GetParam().check(s);
  EXPECT_EQ(allTexts(s).find(kSecret), std::string::npos) << allTexts(s);
}

INSTANTIATE_TEST_SUITE_P(LastMessages, LastMessageCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LastMessageCase>& info) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in a parameter
                           // name: "edit by someone else is ignored" becomes
                           // edit_by_someone_else_is_ignored. The cast is needed because isalnum
                           // is undefined for negative char values.
                           for (const char c : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// A store written before the room rows knew edits and redactions gets the columns in place and
// keeps what it held.
TEST(LastMessageSchema, AnEarlierStoreGetsTheNewColumnsAndKeepsItsRooms) {
  TempDir dir;
  auto db = store::Database::open(dir.sub("store"), kStoreKey);
  // The table is written out by hand so that ensure meets an existing one in the earlier shape.
  // Its single row holds $m2 with its text, and no timeline event is stored beside it.
  db->exec(
      "CREATE TABLE mirror_rooms (room_id TEXT PRIMARY KEY, membership TEXT NOT NULL, inviter_id TEXT,"
      " notification_count INTEGER NOT NULL DEFAULT 0, highlight_count INTEGER NOT NULL DEFAULT 0,"
      " unread_count INTEGER, heroes TEXT, joined_count INTEGER, invited_count INTEGER,"
      " last_activity INTEGER NOT NULL DEFAULT 0, latest_event_id TEXT, lm_event_id TEXT, lm_ts INTEGER,"
      " lm_sender TEXT, lm_msgtype TEXT, lm_body TEXT, lm_type TEXT, lm_undecryptable INTEGER, fully_read TEXT,"
      " own_receipt TEXT, own_receipt_ts INTEGER);"
      "INSERT INTO mirror_rooms (room_id, membership, last_activity, latest_event_id, lm_event_id, lm_ts,"
      " lm_sender, lm_msgtype, lm_body, lm_type, lm_undecryptable)"
      " VALUES ('!raum:hs.test', 'join', 2000, '$m2', '$m2', 2000, '@bob:hs.test', 'm.text', 'PIN 1234',"
      " 'm.room.message', 0);");
  MirrorSchema::ensure(*db);
  MirrorSchema::ensure(*db);  // a second opening finds them there

  {
    // The block commits and ends the transaction before the lock for reading is taken below.
    store::Transaction tx(*db);
    SyncApplier applier(*db, kOwnUser, {});
    // The redaction's target exists only in the room row, so its text has to be cleared there; no
    // stored event could supply an earlier message.
    applier.apply(syncAnswer("s2", {{kRoom, joinedRoom({}, {redaction("$r", "$m2", 3000, false)})}}), {});
    tx.commit();
  }
  std::lock_guard lock(db->lock());
  const List<RoomSummary> list = RoomSummaryBuilder(*db, kOwnUser).build({kRoom});
  ASSERT_EQ(list.size(), 1u);
  // The 2000 comes from the old row: neither the added columns nor the redaction at 3000 may
  // change it.
  EXPECT_EQ(list[0].lastActivity, 2000);
  ASSERT_TRUE(list[0].lastMessage.has_value());
  EXPECT_EQ(list[0].lastMessage->eventId, "$m2");
  EXPECT_EQ(list[0].lastMessage->body, "") << "the redacted form: no timeline stored";
}

}  // namespace
}  // namespace diz::native::testing
