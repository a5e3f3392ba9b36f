// parseServerAnswer reads every answer exactly as the plain parse of the JSON type does (value,
// member order, integer kinds, repeated keys), whichever of its two roads takes it, and refuses
// what passes a limit with the first fault in the text.
#include "net/server_answer.h"
#include "net/answer_tree.h"
#include "net/json.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace diz::native::net {
namespace {

// Same value, same member order and the same kind of every number, written the same.
void expectSameTree(const Json& actual, const Json& expected, const std::string& where) {
  ASSERT_EQ(actual.type(), expected.type()) << where;
  ASSERT_EQ(actual.dump(), expected.dump()) << where;
  if (actual.is_array()) {
    for (std::size_t i = 0; i < actual.size(); ++i)
      expectSameTree(actual[i], expected[i], where + "/" + std::to_string(i));
  } else if (actual.is_object()) {
    auto e = expected.begin();
    for (auto a = actual.begin(); a != actual.end(); ++a, ++e) {
      ASSERT_EQ(a.key(), e.key()) << where;
      expectSameTree(a.value(), e.value(), where + "/" + a.key());
    }
  }
}

std::string nested(int levels) { return std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']'); }

std::string objectWithKeys(int keys, const std::string& repeated) {
  std::string body = "{";
  for (int i = 0; i < keys; ++i) body += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  return body + repeated + "}";
}

const std::vector<std::string>& bodies() {
  static const std::vector<std::string> all = {
      R"({"a":1,"b":-2,"c":1.5,"d":"x","e":true,"f":false,"g":null,"h":[],"i":{}})",
      R"([18446744073709551615, 9223372036854775807, 9223372036854775808, -9223372036854775808])",
      R"([18446744073709551616, -9223372036854775809, 123456789012345678901234567890])",
      R"([1e2, 1E-2, 0.1, -0.0, 1.0, 5e-324, 1.7976931348623157e308, 0.30000000000000004])",
      R"([-0, 0, [-0], {"z":-0}])",
      R"({"text":"\u00e9\ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t \u0000 \u001f","raw":"é😀"})",
      R"({"b":1,"a":2,"b":3})",
      objectWithKeys(40, R"("k3":"again","k39":"last")"),
      objectWithKeys(40, R"("k0":{"nested":[1,{"k0":2,"k0":3}]})"),
      "\xEF\xBB\xBF{\"bom\":1}",
      " \t\r\n{\"ws\" : [ 1 , 2 ] }\n ",
      "5",
      "\"only text\"",
      "null",
      nested(128),
      // Not JSON, each in its own way.
      "",
      "   ",
      R"({"a":1} x)",
      "{} {}",
      R"({"a":)",
      "[1,2",
      "[1,]",
      R"({"a" 1})",
      "nul",
      "tru",
      "01",
      "1.",
      ".5",
      "+1",
      "NaN",
      "1e400",
      R"(["\ud800"])",
      R"(["\udc00x"])",
      "[\"\x01\"]",
      "[\"\xff\"]",
      "[\"\xc0\xaf\"]",
      "{\"a\":1,}",
      "[\"unterminated]",
  };
  return all;
}

TEST(ServerAnswer, ReadsEveryBodyAsThePlainParseDoes) {
  for (const std::string& body : bodies()) {
    SCOPED_TRACE(body.substr(0, 80));
    const Json expected = Json::parse(body, nullptr, false);
    const ParsedAnswer answer = parseServerAnswer(body);
    if (expected.is_discarded()) {
      EXPECT_EQ(answer.fault, AnswerFault::NotJson);
      EXPECT_TRUE(answer.value.is_null());
      continue;
    }
    ASSERT_EQ(answer.fault, AnswerFault::None);
    expectSameTree(answer.value, expected, "");
  }
}

// A body read where it lies gives the same tree and is as it was afterwards, with or without
// room behind it, small or large.
TEST(ServerAnswer, AnOwnedBodyReadsAlikeAndStaysAsItWas) {
  std::vector<std::string> all = bodies();
  std::string large = "[";
  for (int i = 0; i < 40000; ++i) large += "\"" + std::string(40, char('a' + i % 26)) + "\",";
  large += "\"ende\"]";
  all.push_back(large);
  for (const std::string& original : all) {
    for (const bool roomy : {false, true}) {
      SCOPED_TRACE(original.substr(0, 80) + (roomy ? " with room" : " without room"));
      std::string body = original;
      if (roomy) {
        body.reserve(body.size() + kAnswerPadding);
      } else {
        body.shrink_to_fit();
      }
      const ParsedAnswer owned = parseOwnedAnswer(body, AnswerLimits{std::size_t{1} << 30, 4'000'000});
      const ParsedAnswer viewed = parseServerAnswer(original, AnswerLimits{std::size_t{1} << 30, 4'000'000});
      EXPECT_EQ(body, original);
      ASSERT_EQ(owned.fault, viewed.fault);
      expectSameTree(owned.value, viewed.value, "");
    }
  }
}

// The quick road answers only what it reads exactly alike; what it declines, the other decides.
TEST(ServerAnswer, TheQuickRoadTakesOrdinaryAnswersAndDeclinesTheRest) {
  struct Case {
    std::string body;
    bool taken;
  };
  const Case cases[] = {
      {R"({"next_batch":"s1","rooms":{"join":{"!a:x":{"timeline":{"events":[{"type":"m.room.message"}]}}}}})", true},
      {R"({"b":1,"a":2,"b":3})", true},
      {objectWithKeys(40, R"("k3":"again")"), true},
      {R"(["-0 inside a text is text"])", true},
      {"[-0]", false},                     // an integer to one parser, a double to the other
      {"[-0.5, -0e1, -0E1]", true},        // doubles to both
      {"\xEF\xBB\xBF{\"bom\":1}", false},  // the plain parse skips it; the quick one does not
      {"[1,]", false},
      {nested(129), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 80));
    const std::optional<Json> quick = quickAnswerTree(c.body, AnswerLimits{});
    ASSERT_EQ(quick.has_value(), c.taken);
    if (quick) expectSameTree(*quick, Json::parse(c.body), "");
  }
}

// A text ends at the first quote behind an even run of backslashes, wherever the run falls in
// the text: a "-0" behind it is a number, one in front of an escaped quote is still text.
TEST(ServerAnswer, ATextEndsAtItsFirstQuoteNotEscaped) {
  for (int lead = 0; lead < 20; ++lead) {
    for (int run = 0; run < 6; ++run) {
      const std::string start = "[\"" + std::string(std::size_t(lead), 'a') + std::string(std::size_t(run), '\\');
      const std::string body = run % 2 == 0 ? start + "\",-0]" : start + "\",-0 still text\"]";
      SCOPED_TRACE(body);
      const std::optional<Json> quick = quickAnswerTree(body, AnswerLimits{});
      ASSERT_EQ(quick.has_value(), run % 2 == 1);
      if (quick) expectSameTree(*quick, Json::parse(body), "");
    }
  }
}

TEST(ServerAnswer, ALargeAnswerReadsAlikeOnItsOwnParser) {
  Json rooms = Json::object();
  for (int r = 0; r < 400; ++r) {
    Json events = Json::array();
    for (int e = 0; e < 30; ++e) {
      events.push_back(Json{{"type", "m.room.member"},
                            {"state_key", "@u" + std::to_string(e) + ":x"},
                            {"content", {{"membership", "join"}, {"displayname", std::string(60, 'n')}}},
                            {"origin_server_ts", 1700000000000 + e},
                            {"depth", -e}});
    }
    rooms["!r" + std::to_string(r) + ":x"] = Json{{"state", {{"events", events}}}};
  }
  const std::string body = Json{{"next_batch", "s9"}, {"rooms", {{"join", rooms}}}}.dump();
  ASSERT_GT(body.size(), std::size_t{1} << 20);
  const ParsedAnswer answer = parseServerAnswer(body, AnswerLimits{std::size_t{1} << 30, 4'000'000});
  ASSERT_EQ(answer.fault, AnswerFault::None);
  expectSameTree(answer.value, Json::parse(body), "");
  EXPECT_TRUE(quickAnswerTree(body, AnswerLimits{std::size_t{1} << 30, 4'000'000}).has_value());
}

TEST(ServerAnswer, LimitsHoldWithTheFirstFaultInTheText) {
  struct Case {
    const char* name;
    std::string body;
    AnswerLimits limits;
    AnswerFault fault;
  };
  const AnswerLimits ordinary;
  const AnswerLimits fourValues{ordinary.maxBytes, 4, ordinary.maxDepth};
  const AnswerLimits threeDeep{ordinary.maxBytes, ordinary.maxValues, 3};
  const Case cases[] = {
      {"as deep as allowed", nested(128), ordinary, AnswerFault::None},
      {"one level deeper", nested(129), ordinary, AnswerFault::TooDeep},
      {"far deeper", nested(20000), ordinary, AnswerFault::TooDeep},
      {"deeper in an object", R"({"a":{"b":{"c":{}}}})", threeDeep, AnswerFault::TooDeep},
      {"deep scalars count no level", R"({"a":{"b":{"c":1}}})", threeDeep, AnswerFault::None},
      {"as many values as allowed", "[1,2,3]", fourValues, AnswerFault::None},
      {"one value more", "[1,2,3,4]", fourValues, AnswerFault::TooManyValues},
      {"keys are no values", R"({"a":1,"b":2,"c":3})", fourValues, AnswerFault::None},
      {"empty containers close to the limit", "[[],[],[]]", fourValues, AnswerFault::None},
      {"too many before a syntax fault", "[1,2,3,4,x", fourValues, AnswerFault::TooManyValues},
      {"too deep before a syntax fault", "[[[[x", threeDeep, AnswerFault::TooDeep},
      {"a syntax fault before the depth", "[x,[[[[]]]]]", threeDeep, AnswerFault::NotJson},
      {"a syntax fault before the count", "[x,1,2,3,4,5]", fourValues, AnswerFault::NotJson},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedAnswer answer = parseServerAnswer(c.body, c.limits);
    EXPECT_EQ(answer.fault, c.fault);
    if (c.fault == AnswerFault::None) expectSameTree(answer.value, Json::parse(c.body), "");
    else EXPECT_TRUE(answer.value.is_null());
  }
}

// The member named key when it is of the kind asked, as the applier looks for it.
const Json* memberOf(const Json& j, const char* key, bool (Json::*kind)() const noexcept) {
  if (!j.is_object()) return nullptr;
  const auto it = j.find(key);
  return it != j.end() && ((*it).*kind)() ? &*it : nullptr;
}
const Json* objectAt(const Json& j, const char* key) { return memberOf(j, key, &Json::is_object); }

// An answer with `count` joined rooms, each with a message and a state event of its own; every
// seventh room is no object.
std::string manyRooms(int count) {
  std::string rooms;
  for (int i = 0; i < count; ++i) {
    if (!rooms.empty()) rooms += ",";
    const std::string n = std::to_string(i);
    rooms += "\"!r" + n + ":x\":";
    rooms += i % 7 == 3
                 ? "[" + n + "]"
                 : R"({"state":{"events":[{"type":"t","state_key":"","content":{"n":)" + n +
                       R"(}}]},"timeline":{"events":[{"type":"m.room.message","content":{"body":"b)" + n + R"("}}]}})";
  }
  return R"({"next_batch":"s1","rooms":{"join":{)" + rooms + "}}}";
}

// A sync answer's document hands out the parts of the whole tree: the rest with each room
// section empty, each room's own tree in order, and a type's timeline events with their rooms.
TEST(SyncDocument, ItsPartsAreThoseOfTheWholeTree) {
  const std::string encrypted = R"({"type":"m.room.encrypted","event_id":"$e","content":{"ciphertext":"c"}})";
  const std::string bodies[] = {
      R"({"next_batch":"s1","rooms":{"join":{"!a:x":{"timeline":{"events":[)" + encrypted +
          R"(,{"type":"m.room.message","content":{}}]}},"!b:x":{"state":{"events":[{"type":"t","state_key":"","content":{"v":-0.5}}]}}},)"
          R"("invite":{"!c:x":{"invite_state":{"events":[]}}},"leave":{"!d:x":{"timeline":{"events":[)" +
          encrypted +
          R"(]}}},"knock":{"!e:x":{}}},"to_device":{"events":[{"type":"m.dummy","content":{}}]},"next_batch":"s2"})",
      // Rooms that are no objects, sections that are none, and no rooms at all.
      R"({"next_batch":"s1","rooms":{"join":{"!a:x":[1,2],"!b:x":"text","!c:x":{"timeline":"none"}},"invite":[],"leave":7}})",
      R"({"next_batch":"s1","rooms":[{"join":{}}]})",
      R"({"next_batch":"s1"})",
      // A room's own repeated keys: the later value, as the whole tree keeps it.
      R"({"rooms":{"join":{"!a:x":{"timeline":{"events":[]},"timeline":{"events":[)" + encrypted +
          R"(,{"type":"x","type":"m.room.encrypted","content":{}}]}}}}})",
      R"([1,2,3])",
      // Many rooms, some of them no objects.
      manyRooms(300),
  };
  for (const std::string& text : bodies) {
    SCOPED_TRACE(text.substr(0, 120));
    const Json whole = Json::parse(text);
    std::string body = text;
    const std::unique_ptr<SyncDocument> document = SyncDocument::read(body, AnswerLimits{});
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(body, text);

    Json rest = whole;
    const Json* rooms = whole.is_object() ? objectAt(whole, "rooms") : nullptr;
    for (const char* section : SyncDocument::kRoomSections) {
      if (rooms && objectAt(*rooms, section)) rest["rooms"][section] = Json::object();
    }
    expectSameTree(document->rest(), rest, "rest");

    for (const char* section : SyncDocument::kRoomSections) {
      const Json* found = rooms ? objectAt(*rooms, section) : nullptr;
      const Json none = Json::object();
      const Json* expected = found ? found : &none;
      std::vector<std::pair<std::string, Json>> handed;
      document->eachRoom(section, [&](const std::string& id, const Json& room) { handed.emplace_back(id, room); });
      ASSERT_EQ(handed.size(), expected->size()) << section;
      std::size_t i = 0;
      for (const auto& [id, room] : expected->items()) {
        EXPECT_EQ(handed[i].first, id);
        expectSameTree(handed[i].second, room, std::string(section) + "/" + id);
        ++i;
      }

      std::vector<std::pair<std::string, Json>> events;
      for (const auto& [id, room] : expected->items()) {
        const Json* timeline = room.is_object() ? objectAt(room, "timeline") : nullptr;
        const Json* list = timeline ? memberOf(*timeline, "events", &Json::is_array) : nullptr;
        for (const Json& e : list ? *list : Json::array()) {
          const Json* type = memberOf(e, "type", &Json::is_string);
          if (type && *type == "m.room.encrypted") events.emplace_back(id, e);
        }
      }
      const auto typed = document->timelineEvents(section, "m.room.encrypted");
      ASSERT_EQ(typed.size(), events.size()) << section;
      for (std::size_t e = 0; e < typed.size(); ++e) {
        EXPECT_EQ(typed[e].first, events[e].first);
        expectSameTree(typed[e].second, events[e].second, "event");
      }
    }
  }
}

// A visitor that fails stops the rooms there: the failure reaches the caller, the rooms before it
// came in order and none after it, and the document serves a later pass whole.
TEST(SyncDocument, AFailingVisitorEndsTheRoomsWithItsFailure) {
  for (const int count : {10, 300}) {
    SCOPED_TRACE(count);
    std::string body = manyRooms(count);
    const std::unique_ptr<SyncDocument> document = SyncDocument::read(body, AnswerLimits{});
    ASSERT_NE(document, nullptr);
    const int failAt = count / 2;
    std::vector<std::string> handed;
    EXPECT_THROW(document->eachRoom("join",
                                    [&](const std::string& id, const Json&) {
                                      handed.push_back(id);
                                      if (static_cast<int>(handed.size()) == failAt + 1) throw std::runtime_error(id);
                                    }),
                 std::runtime_error);
    ASSERT_EQ(handed.size(), static_cast<std::size_t>(failAt + 1));
    for (int i = 0; i <= failAt; ++i) EXPECT_EQ(handed[static_cast<std::size_t>(i)], "!r" + std::to_string(i) + ":x");
    // The document serves a second pass whole.
    std::size_t again = 0;
    document->eachRoom("join", [&](const std::string&, const Json&) { ++again; });
    EXPECT_EQ(again, static_cast<std::size_t>(count));
  }
}

// Each room is visited on the caller's thread (which holds the store's lock), in order, with the
// tree the whole answer holds there.
TEST(SyncDocument, EachRoomIsVisitedOnTheCallersThreadWithItsWholeTree) {
  std::string body = manyRooms(200);
  const Json whole = Json::parse(body);
  const std::unique_ptr<SyncDocument> document = SyncDocument::read(body, AnswerLimits{});
  ASSERT_NE(document, nullptr);
  const std::thread::id caller = std::this_thread::get_id();
  const Json& expected = whole["rooms"]["join"];
  auto next = expected.items().begin();
  std::size_t visited = 0;
  document->eachRoom("join", [&](const std::string& id, const Json& room) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    ASSERT_NE(next, expected.items().end());
    EXPECT_EQ(id, next.key());
    EXPECT_EQ(room, next.value());
    ++next;
    ++visited;
  });
  EXPECT_EQ(visited, expected.size());
}

// What the whole tree reads its own way (a repeated room, section or "rooms", and whatever the
// quick road declines) has no document, and the body stays as it was for the other road.
TEST(SyncDocument, WhatOnlyTheWholeTreeDecidesHasNoDocument) {
  const std::string cases[] = {
      R"({"rooms":{"join":{"!a:x":{"v":1},"!a:x":{"v":2}}}})",
      R"({"rooms":{"join":{"!a:x":{}},"join":{"!b:x":{}}}})",
      R"({"rooms":{"join":{}},"rooms":{"invite":{}}})",
      R"({"rooms":{"leave":{"!a:x":{}}},"next_batch":"s","rooms":{}})",
      "{\"rooms\":[-0]}",
      "\xEF\xBB\xBF{\"rooms\":{}}",
      R"({"rooms":{"join":{"!a:x":{}})",
      "",
      "{\"rooms\":" + nested(128) + "}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    std::string body = text;
    EXPECT_EQ(SyncDocument::read(body, AnswerLimits{}), nullptr);
    EXPECT_EQ(body, text);
  }
  // The limits of the call hold as on the quick road: too many values is no document either.
  std::string many = R"({"rooms":{"join":{"!a:x":[1,2,3,4]}}})";
  EXPECT_EQ(SyncDocument::read(many, AnswerLimits{AnswerLimits{}.maxBytes, 4, AnswerLimits{}.maxDepth}), nullptr);
  EXPECT_NE(SyncDocument::read(many, AnswerLimits{}), nullptr);
  // Other keys repeated are the whole tree's way too: the later value in the first place.
  std::string repeated = R"({"next_batch":"a","rooms":{"join":{},"x":1,"x":2},"next_batch":"b"})";
  const auto document = SyncDocument::read(repeated, AnswerLimits{});
  ASSERT_NE(document, nullptr);
  expectSameTree(document->rest(), Json::parse(repeated), "");
}

}  // namespace
}  // namespace diz::native::net
