/*
 * Holds quickReadJsonObject against Json::parse as the reference. A text the quick read accepts
 * must give the same value as the parser, and a text it leaves alone comes back as an empty
 * optional. One test lists texts it must read, one lists texts it must decline, and one changes a
 * text at random and compares wherever the quick read answers. sameValue compares more strictly
 * than Json's own equality, and parsed turns the parser's exceptions into an empty optional.
 */
#include "backend/base/json_quick_read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using diz::Json;
using diz::backend::quickReadJsonObject;

namespace {

// Equal values of equal types all the way down (unsigned 5 and signed 5 are equal to Json).
bool sameValue(const Json& a, const Json& b) {
  // Checked at each level of the recursion, so a differing number type deep inside a list is found
  // too. The a == b at the end then compares only values of one type.
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // Both objects are walked in step, so the order of the members counts. The sizes are equal
    // here, which keeps right from running past its end.
    auto left = a.begin();
    auto right = b.begin();
    for (; left != a.end(); ++left, ++right) {
      if (left.key() != right.key() || !sameValue(left.value(), right.value())) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a.at(i), b.at(i))) return false;
    }
    return true;
  }
  return a == b;
}

// What the parser makes of the text; none where it refuses it (also a number out of range).
std::optional<Json> parsed(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TEST(JsonQuickRead, ReadsTheAppsObjectsAsTheParserDoes) {
  const std::vector<std::string> texts{
      R"({})",
      R"( { } )",
      "\t{\r\n\"a\" :\n1 }\n",
      R"({"title":"Ankündigung 7","body":"Training am Dienstag fällt aus.","pinned":true,"priority":2,)"
      R"("board_id":"big","created_by":"@me:hs","created_at":"2026-01-10T10:00:00.000Z","updated_at":null})",
      R"({"n":0,"m":-0,"big":999999999999999999,"low":-999999999999999999,"f":false})",
      R"({"list":[],"nested":{"deeper":{"x":[1,"zwei",{"drei":[null,true]}]}}})",
      R"({"escaped":"Zeile 1\nZeile 2\t\"zitiert\" \\ \/ \b\f\r"})",
      R"({"emoji":"😀 ∑ ß 𐍈 ÿ"})",
      R"({"twice":1,"other":2,"twice":"last"})",
      R"({"":""})",
  };
  for (const std::string& text : texts) {
    const std::optional<Json> quick = quickReadJsonObject(text);
    // Has to stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(quick.has_value()) << text;
    EXPECT_TRUE(sameValue(*quick, Json::parse(text))) << text;
  }
  // A member named twice keeps its first place and its last value.
  EXPECT_EQ(quickReadJsonObject(R"({"twice":1,"other":2,"twice":"last"})")->dump(), R"({"twice":"last","other":2})");
  EXPECT_TRUE(quickReadJsonObject(R"({"n":5,"m":-5})")->at("n").is_number_unsigned());
  EXPECT_TRUE(quickReadJsonObject(R"({"n":5,"m":-5})")->at("m").is_number_integer());
  // is_number_integer is true for unsigned numbers as well, so only this check shows that -5 was
  // stored as signed.
  EXPECT_FALSE(quickReadJsonObject(R"({"n":5,"m":-5})")->at("m").is_number_unsigned());
}

TEST(JsonQuickRead, LeavesToTheParserWhatItDoesNotReadItself) {
  // JSON the parser reads.
  const std::vector<std::string> others{
      R"({"u":"\u00e4"})",
      R"({"f":1.5})",
      R"({"e":1e3})",
      R"({"E":2E-1})",
      R"({"n":1234567890123456789})",
      R"({"n":-1234567890123456789})",
      R"({"n":18446744073709551616})",
      R"([1,2])",
      R"("text")",
      "\xEF\xBB\xBF{}",
      std::string(65, '[') + std::string(65, ']'),
      "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}",
  };
  // The parser must read each text first, so an empty answer means declined, not broken. The 19
  // digits of 1234567890123456789 would fit into 64 bits and are still declined, while 18 digits
  // are read in the test above.
  for (const std::string& text : others) {
    ASSERT_TRUE(parsed(text).has_value()) << text;
    EXPECT_FALSE(quickReadJsonObject(text).has_value()) << text;
  }
  // No JSON at all, as the parser refuses it.
  const std::vector<std::string> broken{
      "",
      "{",
      R"({"a":1,})",
      R"({"a" 1})",
      R"({"a":01})",
      R"({"a":-})",
      R"({"a":tru})",
      R"({"a":truex})",
      R"({"a":1} x)",
      R"({"a":1}{})",
      R"({a:1})",
      R"({"a":'b'})",
      R"({"a":"\x"})",
      R"({"a":"unterminated})",
      std::string("{\"a\":\"\x01\"}"),
      std::string("{\"a\":\"tab\there\"}"),
      std::string("{\"a\":\"nul\0\"}", 12),
      "{\"a\":\"\xC0\x80\"}",
      "{\"a\":\"\xC3\"}",
      "{\"a\":\"\xE0\x80\x80\"}",
      "{\"a\":\"\xED\xA0\x80\"}",
      "{\"a\":\"\xF0\x80\x80\x80\"}",
      "{\"a\":\"\xF4\x90\x80\x80\"}",
      "{\"a\":\"\xF5\x80\x80\x80\"}",
      "{\"a\":\"\x80\"}",
      "{\"a\":\"\xE2\x82\"}",
  };
  // The text with the zero byte is built with its length, 12, because a plain C string would end
  // at that byte.
  for (const std::string& text : broken) {
    ASSERT_FALSE(parsed(text).has_value()) << text;
    EXPECT_FALSE(quickReadJsonObject(text).has_value()) << text;
  }
  // Nesting of 64 levels is read.
  const std::string deep = std::string(63, '[');
  // The object is a level itself: 1 brace and 63 brackets make 64. With 64 brackets, as in the
  // list of others, it is 65 and declined.
  const std::string text = "{\"a\":" + deep + std::string(63, ']') + "}";
  ASSERT_TRUE(quickReadJsonObject(text).has_value());
  EXPECT_TRUE(sameValue(*quickReadJsonObject(text), Json::parse(text)));
}

// Texts changed byte by byte from a content: whatever the quick read makes of one is what the
// parser makes of it.
TEST(JsonQuickRead, ChangedTextsReadAsTheParserReadsThem) {
  const std::string base =
      R"({"title":"Grüße \"alle\"","body":"a\nb","pinned":false,"priority":-12,"tags":["x",{"y":null}],)"
      R"("created_at":"2026-01-10T10:00:00.000Z","n":9})";
  const std::string alphabet = std::string("{}[]\":,\\ -0159.eEtrufalsn\n\t") + "\xC3\xA4\xED\xF0\x80\xBF\x01";
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 random(20260110);
  int quickRead = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = base;
    const int changes = 1 + int(random() % 3);
    for (int i = 0; i < changes; ++i) {
      // At most three characters are erased from a much longer base, so the size never reaches
      // zero here.
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = alphabet[random() % alphabet.size()]; break;
        case 1: text.insert(text.begin() + std::ptrdiff_t(at), alphabet[random() % alphabet.size()]); break;
        default: text.erase(at, 1); break;
      }
    }
    const std::optional<Json> quick = quickReadJsonObject(text);
    // Declining is allowed for any text, so only an answer is compared with the parser.
    if (!quick) continue;
    ++quickRead;
    const std::optional<Json> reference = parsed(text);
    ASSERT_TRUE(reference.has_value()) << text;
    ASSERT_TRUE(sameValue(*quick, *reference)) << text;
  }
  // Many of the changed texts are still JSON the quick read takes.
  EXPECT_GT(quickRead, 100);
}
