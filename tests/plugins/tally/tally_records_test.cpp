// The tally's records read from and written to room state key by key, the item id of a state
// key, the money texts and the price rule, as tables of cases.

#include "plugins/tally/tally_records.h"
#include "test_text.h"

#include <limits>

#include <gtest/gtest.h>

namespace diz::plugins::tally::records_test {
namespace {

// The case tables hold narrow UTF-8 literals, so every text goes through here before it meets a
// QString. Decoding as UTF-8 keeps the euro sign in the expected amounts intact.
QString t(const char* text) { return QString::fromUtf8(text); }

// An entry without a separator is whole cents ("350" is 350), one with a single comma or point is
// euros ("3,5" is 350). Blanks are dropped first, and two separators are refused, so there is no
// thousands grouping. A third decimal rounds: "12,345" gives 1235, but "1,005" gives 100, because
// 1.005 has no exact binary form and 1.005 * 100 lands just below 100.5. The largest qint64 must
// come back exactly, which a detour through double could not do.
TEST(TallyPriceRule, ReadsTheTable) {
  struct Case {
    const char* entry;
    std::optional<qint64> cents;
  };
  const Case cases[] = {
      {"350", 350},
      {"-2", -2},
      {"3,50", 350},
      {"3.5", 350},
      {"-2,5", -250},
      {"12,345", 1235},
      {"0,005", 1},
      {"1,005", 100},
      {"19,99", 1999},
      {"1.234,56", std::nullopt},
      {"0", 0},
      {"0,00", 0},
      {"3 50", 350},
      {" 3, 5 ", 350},
      {"-", std::nullopt},
      {"abc", std::nullopt},
      {"3,5x", std::nullopt},
      {"12a", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12345678901234567890", std::nullopt},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"99999999999999999999,5", std::nullopt},
  };
  for (const Case& c : cases) {
    // Comparing the optionals keeps "no price" apart from a price of 0: "0" must give 0, "-" must
    // give nothing.
    EXPECT_EQ(parsePriceCents(t(c.entry)), c.cents) << c.entry;
  }
}

TEST(TallyMoneyText, WritesEurosAndCents) {
  struct Case {
    qint64 cents;
    const char* amount;
    const char* input;
  };
  // For -5 the sign has to be written separately, since the euro part -5 / 100 is 0 in integer
  // division and would lose it. Thousands stay ungrouped, because the price rule refuses an entry
  // such as "1.234,56".
  const Case cases[] = {
      {350, "3,50 €", "3,50"},          {0, "0,00 €", "0,00"},      {7, "0,07 €", "0,07"}, {-5, "-0,05 €", "-0,05"},
      {123456, "1234,56 €", "1234,56"}, {-250, "-2,50 €", "-2,50"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatTallyAmount(c.cents), t(c.amount)) << c.cents;
    EXPECT_EQ(formatTallyPriceInput(c.cents), t(c.input)) << c.cents;
  }
}

// A sheet id may itself contain "_", so the known sheet id is cut off first: "a_b_c_d" with sheet
// "a_b" leaves "c_d". If the sheet is empty or does not match, the first "_" splits the key and
// leaves "b_c_d". An empty rest is no id.
TEST(TallyItemKey, TakesTheSheetPrefixFirst) {
  struct Case {
    const char* key;
    const char* sheet;
    std::optional<const char*> id;
  };
  const Case cases[] = {
      {"a_b_c_d", "a_b", "c_d"},
      {"a_b_c_d", "", "b_c_d"},
      {"a_b_c_d", "x_y", "b_c_d"},
      {"nokey", "", std::nullopt},
      {"trailing_", "", std::nullopt},
      // The prefix alone is no id: the first "_" decides.
      {"a_b_", "a_b", "b_"},
      {"a_b", "a_b", "b"},
  };
  for (const Case& c : cases) {
    const std::optional<QString> id = tallyItemIdFromKey(t(c.key), t(c.sheet));
    // This has to stop the test on a mismatch: if only the result held an id, *c.id below would
    // read an empty optional.
    ASSERT_EQ(id.has_value(), c.id.has_value()) << c.key << " / " << c.sheet;
    if (id) {
      EXPECT_EQ(*id, t(*c.id)) << c.key;
    }
  }
}

TEST(TallySheetState, ReadsAndWritesInKeyOrder) {
  const char* stored = R"({"name":"Stammtisch","target_type":"section","target_id":"sec1","order":3})";
  const std::optional<TallySheet> sheet = TallySheet::fromState(t("s1"), Json::parse(stored));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->id, t("s1"));
  EXPECT_EQ(sheet->targetType, BierdeckelTargetType::section);
  EXPECT_EQ(sheet->order, 3);
  // The comparison is on the dumped text, so the order of the keys counts as well as their values.
  EXPECT_EQ(sheet->toContent().dump(), stored);
  EXPECT_EQ(targetTypeText(BierdeckelTargetType::channel), t("BierdeckelTargetType.channel"));
  EXPECT_EQ(targetTypeText(BierdeckelTargetType::section), t("BierdeckelTargetType.section"));
}

// A sheet needs a state key that is not empty and a name that is a text. Any other field that is
// absent or of the wrong type falls back to its default instead of rejecting the sheet.
TEST(TallySheetState, SkipsAndDefaults) {
  struct Case {
    const char* name;
    const char* key;
    const char* content;
    bool read;
    BierdeckelTargetType type;
    const char* targetId;
    qint64 order;
  };
  const Case cases[] = {
      {"no name", "s", R"({"target_id":"c"})", false, {}, "", 0},
      {"empty content", "s", R"({})", false, {}, "", 0},
      {"empty state key", "", R"({"name":"x"})", false, {}, "", 0},
      {"a name of another type", "s", R"({"name":5})", false, {}, "", 0},
      {"only a name", "s", R"({"name":"x"})", true, BierdeckelTargetType::channel, "", 0},
      {"an unknown target type", "s", R"({"name":"x","target_type":"folder"})", true, BierdeckelTargetType::channel, "",
       0},
      {"wrong types take defaults", "s", R"({"name":"x","target_type":7,"target_id":[1],"order":"2"})", true,
       BierdeckelTargetType::channel, "", 0},
      {"a fractional order takes the default", "s", R"({"name":"x","order":1.5})", true, BierdeckelTargetType::channel,
       "", 0},
  };
  for (const Case& c : cases) {
    const std::optional<TallySheet> sheet = TallySheet::fromState(t(c.key), Json::parse(c.content));
    ASSERT_EQ(sheet.has_value(), c.read) << c.name;
    // For a refused row the remaining columns are only fillers, and there is no sheet to compare
    // them with.
    if (!sheet) continue;
    EXPECT_EQ(sheet->targetType, c.type) << c.name;
    EXPECT_EQ(sheet->targetId, t(c.targetId)) << c.name;
    EXPECT_EQ(sheet->order, c.order) << c.name;
  }
}

TEST(TallyItemState, ReadsAndWritesInKeyOrder) {
  const char* stored = R"({"bierdeckel_id":"a_b","name":"Helles","price_cents":380,"count":2,"order":1})";
  const std::optional<TallyItem> item = TallyItem::fromState(t("a_b_c_d"), Json::parse(stored));
  ASSERT_TRUE(item);
  // The content's bierdeckel_id "a_b" is what makes the id "c_d"; split at the first "_" it would
  // be "b_c_d". The full key is kept beside it in stateKey.
  EXPECT_EQ(item->id, t("c_d"));
  EXPECT_EQ(item->stateKey, t("a_b_c_d"));
  EXPECT_EQ(item->priceCents, 380);
  EXPECT_EQ(item->count, 2);
  EXPECT_EQ(item->toContent().dump(), stored);
}

// An item is dropped for a missing name or a key without "_". Bad numbers only become 0, and a
// negative price is kept as it is.
TEST(TallyItemState, SkipsAndDefaults) {
  struct Case {
    const char* name;
    const char* key;
    const char* content;
    bool read;
    qint64 price;
    qint64 count;
  };
  const Case cases[] = {
      {"no name", "a_b", R"({"bierdeckel_id":"a","price_cents":1})", false, 0, 0},
      {"empty content", "a_b", R"({})", false, 0, 0},
      {"no id in the key", "ab", R"({"name":"x"})", false, 0, 0},
      {"absent numbers are 0", "a_b", R"({"name":"x"})", true, 0, 0},
      {"a negative price", "a_b", R"({"name":"x","price_cents":-50,"count":1})", true, -50, 1},
      {"numbers as texts take defaults", "a_b", R"({"name":"x","price_cents":"350","count":"2"})", true, 0, 0},
      {"a bierdeckel_id of another type", "a_b", R"({"name":"x","bierdeckel_id":3,"count":4})", true, 0, 4},
  };
  for (const Case& c : cases) {
    const std::optional<TallyItem> item = TallyItem::fromState(t(c.key), Json::parse(c.content));
    ASSERT_EQ(item.has_value(), c.read) << c.name;
    if (!item) continue;
    EXPECT_EQ(item->priceCents, c.price) << c.name;
    EXPECT_EQ(item->count, c.count) << c.name;
  }
}

}  // namespace
}  // namespace diz::plugins::tally::records_test
