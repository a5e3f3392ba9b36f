// The one reader of room events and what each engine takes of it: the sync stores anything with
// a type and sane content, the timelines need an id, a sender and a time, and each names its own
// reason for what it refuses.
#include "event/json_fields.h"
#include "event/server_event.h"
#include "mirror/sync_event.h"
#include "timeline/readable_event.h"
#include "timeline/timeline_event.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>

namespace diz::native {
namespace {

Json message() {
  return Json{{"event_id", "$a"},
              {"sender", "@a:x"},
              {"type", "m.room.message"},
              {"origin_server_ts", 1000},
              {"content", {{"msgtype", "m.text"}, {"body", "hi"}}}};
}

Json nestedContent(int depth) {
  Json content = Json::object();
  for (int i = 0; i < depth; ++i) content = Json{{"x", content}};
  return content;
}

// "" for an accepted event, else the reason.
std::string syncRefusal(const Json& event) {
  const char* why = "";
  return SyncEvent::read(event, &why) ? "" : why;
}
std::string timelineRefusal(const Json& event) {
  std::string why;
  return TimelineEvent::fromServer(event, why) ? "" : why;
}

// A member is found by its whole name only, in an object only, and read as the kind asked.
TEST(EventReadingTest, AMemberIsFoundByItsWholeName) {
  const Json content = Json::parse(
      R"({"m.relates":1,"m.relates_to_x":{"a":1},"m.relates_tO":{"b":1},"m.relates_to":{"rel_type":"m.replace"},"":"empty"})");
  const Json* relation = jsonMember(content, "m.relates_to");
  ASSERT_NE(relation, nullptr);
  EXPECT_EQ(relation, &content.at("m.relates_to"));
  EXPECT_EQ(jsonObject(content, "m.relates_to"), relation);
  EXPECT_EQ(jsonString(content, "m.relates_to"), nullptr);
  EXPECT_EQ(jsonMember(content, "m.relates_t"), nullptr);
  EXPECT_EQ(jsonMember(content, "m.relates_to_"), nullptr);
  ASSERT_NE(jsonString(content, ""), nullptr);
  EXPECT_EQ(*jsonString(content, ""), "empty");
  EXPECT_EQ(jsonInteger(content, "m.relates"), 1);
  EXPECT_EQ(jsonMember(Json::parse(R"([{"m.relates_to":{}}])"), "m.relates_to"), nullptr);
  EXPECT_EQ(jsonMember(Json("m.relates_to"), "m.relates_to"), nullptr);
}

TEST(EventReadingTest, EachEngineTakesWhatItNeeds) {
  auto with = [](const char* key, Json value) {
    Json e = message();
    e[key] = std::move(value);
    return e;
  };
  auto without = [](const char* key) {
    Json e = message();
    e.erase(key);
    return e;
  };
  struct Case {
    const char* name;
    Json event;
    std::string sync;
    std::string timeline;
  };
  const Case cases[] = {
      {"a whole message", message(), "", ""},
      {"no object", Json::array({1}), "kein Objekt", "kein JSON-Objekt"},
      {"empty type", with("type", ""), "ohne gültigen Typ", "\"type\" ist leer oder zu lang"},
      {"content a list", with("content", Json::array()), "Inhalt ist kein Objekt",
       "\"content\" fehlt oder ist kein Objekt"},
      {"state key a number", with("state_key", 3), "Zustandsschlüssel ist kein Text", "\"state_key\" ist kein Text"},
      // Stripped invite state has neither id nor time.
      {"no event id", without("event_id"), "", "\"event_id\" fehlt oder ist kein Text"},
      {"no time", without("origin_server_ts"), "", "\"origin_server_ts\" fehlt oder ist keine ganze Zahl"},
      {"empty sender", with("sender", ""), "", "\"sender\" ist leer oder zu lang"},
      // The sync refuses hostile nesting before anything writes it out; the timelines get its
      // sections only after the sync took such events out.
      {"content nested 70 deep", with("content", nestedContent(70)), "Inhalt zu tief verschachtelt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(syncRefusal(c.event), c.sync);
    EXPECT_EQ(timelineRefusal(c.event), c.timeline);
  }
}

// The sync keeps content nested as deep as allowed, whatever sits at its bottom and beside it,
// and refuses one level more; texts and numbers add no level.
TEST(EventReadingTest, ContentAsDeepAsAllowedIsKept) {
  const auto event = [](const Json& content) {
    Json e = message();
    e["content"] = content;
    return e;
  };
  const auto wrapped = [](Json inner, int levels, bool inLists) {
    for (int i = 0; i < levels; ++i) inner = inLists ? Json::array({1, "t", inner, 2.5}) : Json{{"n", 1}, {"x", inner}};
    return inner;
  };
  for (const bool inLists : {false, true}) {
    for (const Json& bottom : {Json::object(), Json{{"deepest", "text"}}, Json::array({1, 2})}) {
      SCOPED_TRACE(std::string(inLists ? "lists" : "objects") + " down to " + bottom.dump());
      // The content object is the first level, the bottom the last.
      const Json allowed = Json{{"c", wrapped(bottom, kMaxContentDepth - 2, inLists)}};
      const Json deeper = Json{{"c", wrapped(bottom, kMaxContentDepth - 1, inLists)}};
      EXPECT_EQ(syncRefusal(event(allowed)), "");
      EXPECT_EQ(syncRefusal(event(deeper)), "Inhalt zu tief verschachtelt");
    }
  }
}

TEST(EventReadingTest, BothReadTheSameFieldsAndRelations) {
  struct Case {
    const char* name;
    Json event;
    std::string relType;
    std::string target;  // of the relation or the redaction
  };
  Json edit = message();
  edit["content"]["m.relates_to"] = {{"rel_type", "m.replace"}, {"event_id", "$o"}};
  Json reaction = message();
  reaction["type"] = "m.reaction";
  reaction["content"] = {{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", "$o"}, {"key", "👍"}}}};
  Json halfRelation = message();
  halfRelation["content"]["m.relates_to"] = {{"rel_type", "m.replace"}};
  Json oldRedaction = message();
  oldRedaction["type"] = "m.room.redaction";
  oldRedaction["redacts"] = "$o";
  oldRedaction["content"] = Json::object();
  Json newRedaction = oldRedaction;
  newRedaction["content"] = {{"redacts", "$n"}};
  const Case cases[] = {
      {"an edit", edit, "m.replace", "$o"},
      {"a reaction", reaction, "m.annotation", "$o"},
      {"a relation without a target", halfRelation, "", ""},
      {"a redaction up to room version 10", oldRedaction, "", "$o"},
      {"a redaction from room version 11, the content's target first", newRedaction, "", "$n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* why = "";
    const std::optional<SyncEvent> s = SyncEvent::read(c.event, &why);
    std::string reason;
    const std::optional<TimelineEvent> t = TimelineEvent::fromServer(c.event, reason);
    ASSERT_TRUE(s.has_value()) << why;
    ASSERT_TRUE(t.has_value()) << reason;
    EXPECT_EQ(s->type, t->type);
    EXPECT_EQ(s->sender, t->sender);
    EXPECT_EQ(s->eventId, t->eventId);
    EXPECT_EQ(s->ts, t->originServerTs);
    EXPECT_EQ(s->relType, c.relType);
    EXPECT_EQ(t->relType, c.relType);
    EXPECT_EQ(s->relType.empty() ? s->redacts : s->relatesTo, c.target);
    EXPECT_EQ(t->relTarget, c.target);
  }
  std::string why;
  EXPECT_EQ(TimelineEvent::fromServer(reaction, why)->reactionKey, "👍");
}

TEST(EventReadingTest, ATimeBeyondTheRangeIsTheLatestForTheTimelinesAndNoneForTheSync) {
  Json e = message();
  e["origin_server_ts"] = std::uint64_t{1} << 63;
  const char* why = "";
  ASSERT_TRUE(SyncEvent::read(e, &why).has_value());
  EXPECT_EQ(SyncEvent::read(e, &why)->ts, 0);
  std::string reason;
  ASSERT_TRUE(TimelineEvent::fromServer(e, reason).has_value());
  EXPECT_EQ(TimelineEvent::fromServer(e, reason)->originServerTs, INT64_MAX);
}

// The event as the timelines store it from the sync's reading; nothing, with the reason in why,
// when they refuse it.
std::optional<TimelineEvent> storedForm(SyncTimelineEvent read, std::string& why) {
  if (!readableSyncEvent(nullptr, "!r:x", read, why)) return std::nullopt;
  return std::move(read.event);
}

// Kept as text, the content is the text its reader wrote already, else written anew; a redacted
// event keeps none, and a content as tree is the event's own.
TEST(EventReadingTest, AContentKeptAsTextIsTheTextItsReaderWroteElseWrittenAnew) {
  const Json event = message();
  std::string why;
  const std::optional<TimelineEvent> fresh = storedForm(SyncTimelineEvent(event, ServerEvent::read(event)), why);
  ASSERT_TRUE(fresh.has_value()) << why;
  EXPECT_EQ(fresh->contentText, std::optional<std::string>(R"({"msgtype":"m.text","body":"hi"})"));
  EXPECT_TRUE(fresh->content.empty());

  const std::string written = R"({"body":"hi","msgtype":"m.text"})";
  const std::optional<TimelineEvent> kept =
      storedForm(SyncTimelineEvent(event, ServerEvent::read(event), nullptr, written), why);
  ASSERT_TRUE(kept.has_value()) << why;
  EXPECT_EQ(kept->contentText, std::optional<std::string>(written));
  EXPECT_TRUE(kept->content.empty());

  Json redacted = message();
  redacted["unsigned"] = {{"redacted_because", Json::object()}};
  const std::optional<TimelineEvent> gone =
      storedForm(SyncTimelineEvent(redacted, ServerEvent::read(redacted), nullptr, written), why);
  ASSERT_TRUE(gone.has_value()) << why;
  EXPECT_TRUE(gone->redacted);
  EXPECT_FALSE(gone->contentText.has_value());

  const std::optional<TimelineEvent> tree = TimelineEvent::fromServer(event, why);
  ASSERT_TRUE(tree.has_value()) << why;
  EXPECT_FALSE(tree->contentText.has_value());
  EXPECT_EQ(tree->content, event.at("content"));
}

// What the timelines keep of an event, field by field.
auto keptFields(const TimelineEvent& e) {
  return std::make_tuple(e.eventId, e.sender, e.type, e.content, e.originServerTs, e.stateKey, e.transactionId,
                         e.relType, e.relTarget, e.reactionKey, e.redacted, e.unverified, e.contentText);
}

// The sync reads each timeline event once and hands the timelines its texts: they take the same
// event from that as from reading it themselves, and refuse the same for the same reason.
TEST(EventReadingTest, TheTimelinesTakeTheSameEventFromTheSyncsReading) {
  const auto with = [](Json e, const char* key, Json value) {
    e[key] = std::move(value);
    return e;
  };
  const auto withContent = [](Json content) {
    Json e = message();
    e["content"] = std::move(content);
    return e;
  };
  Json oldRedaction = with(with(message(), "type", "m.room.redaction"), "redacts", "$o");
  oldRedaction["content"] = Json::object();
  Json noId = message();
  noId.erase("event_id");
  Json noTime = message();
  noTime.erase("origin_server_ts");
  const Json events[] = {
      message(),
      withContent({{"body", "neu"}, {"m.relates_to", {{"rel_type", "m.replace"}, {"event_id", "$o"}}}}),
      with(withContent({{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", "$o"}, {"key", "👍"}}}}), "type",
           "m.reaction"),
      withContent({{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", "$o"}}}}),
      withContent({{"m.relates_to", {{"rel_type", ""}, {"event_id", "$o"}}}}),
      withContent({{"m.relates_to", {{"rel_type", "m.replace"}}}}),
      withContent({{"m.relates_to", {{"event_id", "$o"}}}}),
      oldRedaction,
      with(with(message(), "type", "m.room.redaction"), "content", {{"redacts", "$n"}}),
      with(with(message(), "type", "m.room.name"), "state_key", ""),
      with(with(message(), "type", "m.room.member"), "state_key", "@b:x"),
      with(message(), "unsigned", {{"transaction_id", "t1"}}),
      with(with(message(), "unsigned", {{"redacted_because", Json::object()}}), "state_key", "k"),
      with(message(), "origin_server_ts", std::uint64_t{1} << 63),
      with(message(), "type", "m.room.encrypted"),
      // Refused by the timelines, taken by the sync.
      noId,
      noTime,
      with(message(), "sender", ""),
      with(message(), "event_id", std::string(kMaxIdBytes + 1, 'e')),
      // Refused by both.
      with(message(), "state_key", 3),
      with(message(), "content", Json::array()),
      with(message(), "type", ""),
      Json::array({1}),
  };
  for (const Json& raw : events) {
    SCOPED_TRACE(raw.dump());
    std::string ownWhy;
    const std::optional<TimelineEvent> own = TimelineEvent::fromServer(raw, ownWhy, true);
    // As the sync hands it over: read once, the sync's texts taken.
    const ServerEvent ev = ServerEvent::read(raw);
    const char* syncWhy = "";
    std::optional<SyncEvent> sync = SyncEvent::of(ev, &syncWhy);
    std::optional<EventTexts> texts;
    if (sync) texts = sync->takeTexts();
    std::string handedWhy;
    const std::optional<TimelineEvent> handed =
        storedForm(SyncTimelineEvent(raw, ev, texts ? &*texts : nullptr), handedWhy);
    ASSERT_EQ(own.has_value(), handed.has_value());
    EXPECT_EQ(ownWhy, handedWhy);
    if (own) EXPECT_EQ(keptFields(*own), keptFields(*handed));
  }
}

// The compact text of a value is the serializer's, byte for byte, whatever the value holds:
// escapes, bytes that are no UTF-8, numbers of every kind, nesting and empty containers.
TEST(EventReadingTest, AValuesTextIsTheSerializersText) {
  const auto expectSerialized = [](const Json& value) {
    EXPECT_EQ(jsonText(value), value.dump(-1, ' ', false, Json::error_handler_t::replace)) << value.dump(2);
  };
  const Json fixed[] = {
      Json::object(),
      Json::array(),
      Json(nullptr),
      Json(true),
      Json{{"body", "hi"}, {"n", -3}, {"big", std::uint64_t{18446744073709551615U}}, {"min", INT64_MIN}},
      Json{{"quote\"key", "back\\slash"},
           {"ctl", std::string("\x01\x1f\x7f\n\t\r\b\f", 8)},
           {"nul", std::string(1, '\0')}},
      Json{{"u", "Grüße \xE2\x80\xA8 \xF0\x9F\x98\x80"}, {"bad", "\xC3\x28 \xFF \xE2\x82"}, {"\xFEkey", 1}},
      Json{{"f", 1.0}, {"g", -0.0}, {"h", 1e300}, {"i", 0.1}, {"j", 123456789.125}, {"nan", std::nan("")}},
      Json{{"a", Json::array({Json::object(), Json::array(), 1, "x", nullptr, false})}, {"o", {{"p", {{"q", "r"}}}}}},
      Json::binary({1, 2, 3}),
  };
  for (const Json& value : fixed) expectSerialized(value);

  // Values made by chance from a fixed seed: each run checks the same ones.
  std::mt19937 random(20261229);
  const auto text = [&random] {
    std::string t;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      const unsigned pick = random() % 10;
      t += pick < 6 ? static_cast<char>('a' + random() % 26) : static_cast<char>(random() % 256);
    }
    return t;
  };
  std::function<Json(int)> make = [&](int depth) -> Json {
    switch (random() % (depth > 3 ? 6 : 8)) {
      case 0: return Json(text());
      case 1: return Json(static_cast<std::int64_t>(random()) - static_cast<std::int64_t>(random()) * 4096);
      case 2: return Json(static_cast<std::uint64_t>(random()) << 32 | random());
      case 3: return Json(static_cast<double>(static_cast<std::int32_t>(random())) / 64.0);
      case 4: return Json(random() % 2 == 0);
      case 5: return Json(nullptr);
      case 6: {
        Json object = Json::object();
        const int members = static_cast<int>(random() % 5);
        for (int i = 0; i < members; ++i) object[text()] = make(depth + 1);
        return object;
      }
      default: {
        Json array = Json::array();
        const int items = static_cast<int>(random() % 5);
        for (int i = 0; i < items; ++i) array.push_back(make(depth + 1));
        return array;
      }
    }
  };
  for (int i = 0; i < 3000; ++i) expectSerialized(make(0));
}

}  // namespace
}  // namespace diz::native
