// parseServerAnswer reads every answer exactly as the plain parse of the JSON type does (value,
// member order, integer kinds, repeated keys), whichever of its two roads takes it, and refuses
// what passes a limit with the first fault in the text.
#include "net/server_answer.h"
#include "net/answer_tree.h"
#include "net/json.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace diz::native::net
