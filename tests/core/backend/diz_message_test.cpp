// A native timeline event read as the app's chat message: kind, text, edit and reply relations,
// media and reactions, and how malformed content is read.

#include "backend/base/diz_message.h"

#include <gtest/gtest.h>

#include <vector>
#include "test_text.h"

using namespace diz::backend;
using diz::bridge::EventRecord;
using diz::bridge::ReactionRecord;

namespace {

// Builds a confirmed message event that the tests then vary field by field. The content goes in as
// raw text, so a case can also pass something that isn't JSON. isMessage is set whatever the type,
// so a case with another event type must get its kind from the type itself.
EventRecord record(const char* type, const char* content, const char* body = "") {
  EventRecord e;
  e.eventId = s("$e");
  e.senderId = s("@anna:hs");
  e.eventType = s(type);
  e.body = s(body);
  e.contentJson = s(content);
  // Milliseconds since the epoch, with a part below one second (123), so that reading the value as
  // whole seconds would fail the time check.
  e.originServerTs = 1'700'000'000'123;
  e.isMessage = true;
  e.sendState = diz::bridge::DizSendezustand::bestaetigt;
  return e;
}

// The event type decides before msgtype does. Only m.room.message looks at msgtype, a sticker
// stays a sticker even when its content doesn't parse, and m.room.encrypted gives other although
// its content says m.text. An unknown, missing or non-string msgtype also ends as other.
TEST(DizMessageFromEvent, KindFollowsTypeAndMsgtype) {
  struct Case {
    const char* type;
    const char* content;
    DizMessageKind kind;
  };
  const std::vector<Case> cases = {
      {"m.room.message", R"({"msgtype":"m.text","body":"x"})", DizMessageKind::text},
      {"m.room.message", R"({"msgtype":"m.emote"})", DizMessageKind::emote},
      {"m.room.message", R"({"msgtype":"m.notice"})", DizMessageKind::notice},
      {"m.room.message", R"({"msgtype":"m.image","url":"mxc://hs/a"})", DizMessageKind::image},
      {"m.room.message", R"({"msgtype":"m.video"})", DizMessageKind::video},
      {"m.room.message", R"({"msgtype":"m.audio"})", DizMessageKind::audio},
      {"m.room.message", R"({"msgtype":"m.file"})", DizMessageKind::file},
      {"m.room.message", R"({"msgtype":"m.location"})", DizMessageKind::location},
      {"m.room.message", R"({"msgtype":"m.server_notice"})", DizMessageKind::other},
      {"m.room.message", R"({"body":"no msgtype"})", DizMessageKind::other},
      {"m.room.message", R"({"msgtype":7})", DizMessageKind::other},
      {"m.sticker", R"({"msgtype":"m.text"})", DizMessageKind::sticker},
      {"m.sticker", "not json", DizMessageKind::sticker},
      {"m.room.encrypted", R"({"msgtype":"m.text"})", DizMessageKind::other},
      {"com.diz.poll.vote", R"({"msgtype":"m.text"})", DizMessageKind::other},
      // An edit's kind is the new content's.
      {"m.room.message",
       R"({"msgtype":"m.text","m.new_content":{"msgtype":"m.notice","body":"n"},"m.relates_to":{"rel_type":"m.replace","event_id":"$o"}})",
       DizMessageKind::notice},
  };
  for (const Case& c : cases) {
    // The cases have no name, so type and content are printed to tell which row failed.
    EXPECT_EQ(DizMessage::fromEvent(record(c.type, c.content), s("!r")).kind, c.kind) << c.type << " " << c.content;
  }
}

// The message id is the event id when there is one, else the local id: "$e" with "abc" gives "$e",
// an empty event id with "abc" gives "abc", and with neither the id stays empty.
TEST(DizMessageFromEvent, TakesIdentityTimeStateAndFlagsFromTheRecord) {
  struct Case {
    const char* eventId;
    // Unset means the record's transactionId isn't touched at all, which differs from setting it
    // to an empty text.
    std::optional<const char*> localId;
    diz::bridge::DizSendezustand state;
    const char* extra;
    const char* expectedId;
    DizSendState expectedState;
    // Expected result for isRedacted, and also the input for the undecryptable flag below.
    bool redacted;
  };
  using diz::bridge::DizSendezustand;
  const std::vector<Case> cases = {
      {"$e", std::nullopt, DizSendezustand::bestaetigt, "", "$e", DizSendState::synced, false},
      {"", "abc", DizSendezustand::unterwegs, "", "abc", DizSendState::sending, false},
      {"", std::nullopt, DizSendezustand::gescheitert, "", "", DizSendState::error, false},
      {"$e", "abc", DizSendezustand::bestaetigt, R"({"redacted":true})", "$e", DizSendState::synced, true},
      {"$e", std::nullopt, DizSendezustand::bestaetigt, R"({"redacted":false})", "$e", DizSendState::synced, false},
      {"$e", std::nullopt, DizSendezustand::bestaetigt, "kaputt", "$e", DizSendState::synced, false},
  };
  for (const Case& c : cases) {
    EventRecord e = record("m.room.message", R"({"msgtype":"m.text","body":"hi"})");
    e.eventId = s(c.eventId);
    if (c.localId) e.transactionId = s(*c.localId);
    e.sendState = c.state;
    // An empty string leaves the record's extra as it is by default. The text "kaputt" is passed
    // on, and extra that can't be parsed must read as not redacted rather than fail the whole
    // message.
    if (*c.extra) e.extra = s(c.extra);
    e.undecryptable = c.redacted;
    const DizMessage m = DizMessage::fromEvent(e, s("!room:hs"));
    EXPECT_EQ(m.eventId, s(c.expectedId));
    EXPECT_EQ(m.sendState, c.expectedState);
    EXPECT_EQ(m.isRedacted, c.redacted) << c.extra;
    EXPECT_EQ(m.isUndecryptable, c.redacted);
    EXPECT_EQ(m.roomId, s("!room:hs"));
    EXPECT_EQ(m.senderId, s("@anna:hs"));
    // The record carries just the sender's id here, and the name stays unset instead of being
    // filled with that id.
    EXPECT_EQ(m.senderName, std::nullopt);
    EXPECT_EQ(m.time.toMSecsSinceEpoch(), 1'700'000'000'123);
    // Of the three send states, only synced counts as confirmed; sending and error don't.
    EXPECT_EQ(m.isConfirmed(), c.expectedState == DizSendState::synced);
  }
}

// The effective content is m.new_content if that is an object, else the event's own content. The
// record's body steps in when the content has no body or isn't a JSON object, as with the valid
// array [1,2] or the broken "{kaputt".
TEST(DizMessageFromEvent, BodyComesFromTheEffectiveContentElseFromTheRecord) {
  struct Case {
    const char* content;
    const char* recordBody;
    const char* body;
  };
  // A number as body is turned into text, so 42 gives "42" and doesn't fall back to the record's
  // body. Media fields are stricter: there a value of the wrong type counts as missing.
  const std::vector<Case> cases = {
      {R"({"msgtype":"m.text","body":"aus dem Inhalt"})", "vom Kern", "aus dem Inhalt"},
      {R"({"msgtype":"m.text"})", "vom Kern", "vom Kern"},
      {R"({"msgtype":"m.text","body":42})", "vom Kern", "42"},
      {"[1,2]", "vom Kern", "vom Kern"},
      {"{kaputt", "vom Kern", "vom Kern"},
      {R"({"body":"alt","m.new_content":{"body":"neu"}})", "", "neu"},
      {R"({"body":"alt","m.new_content":"kein Objekt"})", "", "alt"},
  };
  for (const Case& c : cases) {
    const DizMessage m = DizMessage::fromEvent(record("m.room.message", c.content, c.recordBody), s("!r"));
    EXPECT_EQ(m.body, s(c.body)) << c.content;
    EXPECT_EQ(m.displayText, m.body);
  }
}

TEST(DizMessageFromEvent, AnEditKeepsItsFullContentAndNamesItsTarget) {
  const char* content =
      R"({"msgtype":"m.text","body":"* neu","m.new_content":{"msgtype":"m.text","body":"neu"},"m.relates_to":{"rel_type":"m.replace","event_id":"$orig"}})";
  const DizMessage edit = DizMessage::fromEvent(record("m.room.message", content), s("!r"));
  EXPECT_TRUE(edit.isEdit);
  // Taken from m.new_content, so the "* " in front of the outer body doesn't show.
  EXPECT_EQ(edit.body, s("neu"));
  EXPECT_EQ(edit.replacesEventId, s("$orig"));
  EXPECT_EQ(edit.replyToEventId, std::nullopt);
  // The relation is read from the outer content; the new content in this event has none.
  EXPECT_EQ(*edit.relationMap, diz::Json::parse(R"({"rel_type":"m.replace","event_id":"$orig"})"));
  EXPECT_TRUE(edit.flag) << "the core's flag of a message";
  EXPECT_EQ(*edit.content, diz::Json::parse(content)) << "the content is the event's, not the new content";

  // The core shows an edit folded into its target: the target is no edit of another event.
  EventRecord folded = record("m.room.message", R"({"msgtype":"m.text","body":"neu"})");
  // The id of the edit sits in extra, not in a relation. So isEdit can be true while
  // replacesEventId is unset, and code that needs the target must check replacesEventId itself.
  folded.extra = s(R"({"edit":"$edit"})");
  const DizMessage target = DizMessage::fromEvent(folded, s("!r"));
  EXPECT_TRUE(target.isEdit);
  EXPECT_EQ(target.replacesEventId, std::nullopt);

  // Another relation is no edit.
  const DizMessage thread = DizMessage::fromEvent(
      record("m.room.message", R"({"body":"t","m.relates_to":{"rel_type":"m.thread","event_id":"$root"}})"), s("!r"));
  // An event_id in the relation isn't enough: rel_type has to be m.replace for the event to count
  // as an edit.
  EXPECT_FALSE(thread.isEdit);
  EXPECT_EQ(thread.replacesEventId, std::nullopt);
}

// The target is the event_id inside the m.in_reply_to object. An event_id directly in the
// relation, an m.in_reply_to that is a plain string, or a relation that is no object gives no
// target.
TEST(DizMessageFromEvent, ReplyTargetIsReadOnlyFromAnInReplyToMap) {
  struct Case {
    const char* relatesTo;
    std::optional<QString> target;
  };
  const std::vector<Case> cases = {
      {R"({"m.in_reply_to":{"event_id":"$q"}})", s("$q")},
      {R"({"m.in_reply_to":"$q"})", std::nullopt},
      {R"({"m.in_reply_to":{}})", std::nullopt},
      {R"({"event_id":"$q"})", std::nullopt},
      {R"("kein Objekt")", std::nullopt},
  };
  for (const Case& c : cases) {
    const diz::Json relatesTo = diz::Json::parse(c.relatesTo);
    EXPECT_EQ(DizMessage::replyTargetOf(relatesTo), c.target) << c.relatesTo;
    // Wraps the same relation into a whole event, so that fromEvent has to agree with
    // replyTargetOf on each case.
    const std::string content = std::string(R"({"body":"b","m.relates_to":)") + c.relatesTo + "}";
    EXPECT_EQ(DizMessage::fromEvent(record("m.room.message", content.c_str()), s("!r")).replyToEventId, c.target);
  }
}

// Content is media when it has a url or a file object. A body alone, or a file that is a plain
// string, gives no media.
TEST(DizMessageMedia, ReadsThePlainAndTheEncryptedForm) {
  const auto media = [](const char* content) { return DizMessage::parseMedia(diz::Json::parse(content)); };
  EXPECT_EQ(media(R"({"body":"nur Text"})"), std::nullopt);
  EXPECT_EQ(media(R"({"file":"kein Objekt"})"), std::nullopt);

  const std::optional<MessageMedia> plain = media(
      R"({"body":"bild.png","url":"mxc://hs/a","info":{"mimetype":"image/png","size":2048,"w":640,"h":480,"duration":1500.7,"thumbnail_url":"mxc://hs/t","thumbnail_info":{"w":64,"h":48}}})");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->uri, QUrl(s("mxc://hs/a")));
  EXPECT_EQ(plain->fileName, s("bild.png"));
  EXPECT_EQ(plain->mimeType, s("image/png"));
  EXPECT_EQ(plain->size, 2048);
  EXPECT_EQ(plain->width, 640);
  EXPECT_EQ(plain->height, 480);
  // The fraction is cut off, not rounded: 1500.7 becomes 1500 ms, where rounding would give 1501.
  EXPECT_EQ(plain->duration, std::chrono::milliseconds(1500));
  EXPECT_FALSE(plain->isEncrypted);
  EXPECT_TRUE(plain->hasThumbnail);
  EXPECT_EQ(plain->thumbnailWidth, 64);
  EXPECT_EQ(plain->thumbnailHeight, 48);

  // Both names and both addresses are present, to fix which one wins: filename over body, and
  // file.url over url. The empty thumbnail_file object is already enough for hasThumbnail.
  const std::optional<MessageMedia> encrypted = media(
      R"({"filename":"bericht.pdf","body":"Bericht","url":"mxc://hs/plain","file":{"url":"mxc://hs/enc"},"info":{"thumbnail_file":{}}})");
  ASSERT_TRUE(encrypted);
  EXPECT_EQ(encrypted->uri, QUrl(s("mxc://hs/enc"))) << "the file's own address wins";
  EXPECT_EQ(encrypted->fileName, s("bericht.pdf"));
  EXPECT_TRUE(encrypted->isEncrypted);
  EXPECT_TRUE(encrypted->hasThumbnail);

  // Media can therefore exist without an address, and a caller has to check uri before loading
  // anything.
  const std::optional<MessageMedia> noUrl = media(R"({"file":{}})");
  ASSERT_TRUE(noUrl) << "a file map alone is media";
  EXPECT_TRUE(noUrl->uri.isEmpty());
  EXPECT_TRUE(noUrl->isEncrypted);
  EXPECT_EQ(noUrl->fileName, std::nullopt);
}

// Each field is judged alone, so one bad value doesn't lose the rest. Numbers given as text aren't
// converted: "2048" leaves size unset. A filename that is no string falls back to body, here
// "name".
TEST(DizMessageMedia, ValuesOfTheWrongTypeCountAsMissing) {
  const std::optional<MessageMedia> m = DizMessage::parseMedia(diz::Json::parse(
      R"({"url":"mxc://hs/a","filename":5,"body":"name","info":{"mimetype":1,"size":"2048","w":"640","h":null,"duration":"1s","thumbnail_url":"","thumbnail_info":"x"}})"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->fileName, s("name"));
  EXPECT_EQ(m->mimeType, std::nullopt);
  EXPECT_EQ(m->size, std::nullopt);
  EXPECT_EQ(m->width, std::nullopt);
  EXPECT_EQ(m->height, std::nullopt);
  EXPECT_EQ(m->duration, std::nullopt);
  EXPECT_FALSE(m->hasThumbnail) << "an empty thumbnail address is none";
  EXPECT_EQ(m->thumbnailWidth, std::nullopt);

  // An info that is an array reads like no info at all; the url still makes it media.
  const std::optional<MessageMedia> noInfo =
      DizMessage::parseMedia(diz::Json::parse(R"({"url":"mxc://hs/a","info":[1]})"));
  ASSERT_TRUE(noInfo);
  EXPECT_EQ(noInfo->size, std::nullopt);
  EXPECT_FALSE(noInfo->hasThumbnail);
}

TEST(DizMessageReactions, GroupByKeyInRecordOrder) {
  EXPECT_TRUE(DizMessage::parseReactions({}).isEmpty());
  const MessageReactions reactions = DizMessage::parseReactions({
      ReactionRecord{s("👍"), s("@a:hs"), s("$r1")},
      ReactionRecord{s("❤"), s("@b:hs"), s("$r2")},
      ReactionRecord{s("👍"), s("@c:hs"), s("$r3")},
  });
  // Three records but two keys: both 👍 share one entry.
  ASSERT_EQ(reactions.size(), 2);
  // Within a key the order of the records holds, @a before @c, though the ❤ record stood between
  // them.
  EXPECT_EQ(reactions.value(s("👍")),
            (QList<ReactionEntry>{ReactionEntry{s("@a:hs"), s("$r1")}, ReactionEntry{s("@c:hs"), s("$r3")}}));
  EXPECT_EQ(reactions.value(s("❤")), (QList<ReactionEntry>{ReactionEntry{s("@b:hs"), s("$r2")}}));

  // The same grouping has to reach the message through fromEvent, which takes the reactions from
  // the record and not from the content.
  EventRecord e = record("m.room.message", R"({"msgtype":"m.text","body":"x"})");
  e.reactions = {ReactionRecord{s("👍"), s("@a:hs"), s("$r1")}};
  EXPECT_EQ(DizMessage::fromEvent(e, s("!r")).reactions.value(s("👍")).size(), 1);
}

}  // namespace
