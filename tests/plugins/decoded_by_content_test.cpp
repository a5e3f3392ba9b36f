// The framework's per-item decodes: an item is decoded again only when its content changed, a
// pass keeps only the items it met, and a failed decode keeps nothing.

#include "plugins/framework/records/read_memo.h"

#include <gtest/gtest.h>

#include <stdexcept>

using diz::Json;
using diz::plugins::DecodedByContent;

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

struct Item {
  const char* key;
  int content;
};

TEST(DecodedByContent, OnlyChangedOrReturningItemsAreDecodedAgain) {
  DecodedByContent<int> decoded;
  QStringList decodes;
  const auto pass = [&](const QList<Item>& items) {
    QList<int> values;
    decoded.beginPass();
    for (const Item& item : items) {
      const QString key = q(item.key);
      values.append(decoded.decode(key, Json{{"n", item.content}}, [&] {
        decodes.append(key);
        return item.content * 10;
      }));
    }
    decoded.endPass();
    return values;
  };
  struct Step {
    const char* name;
    QList<Item> items;
    QList<int> values;
    QStringList decodes;
  };
  const Step steps[] = {
      {"the first pass decodes all", {{"a", 1}, {"b", 2}, {"c", 3}}, {10, 20, 30}, {q("a"), q("b"), q("c")}},
      {"the same contents decode nothing", {{"a", 1}, {"b", 2}, {"c", 3}}, {10, 20, 30}, {}},
      {"one content changed", {{"a", 1}, {"b", 5}, {"c", 3}}, {10, 50, 30}, {q("b")}},
      {"one item gone", {{"a", 1}, {"c", 3}}, {10, 30}, {}},
      {"the gone item back: decoded anew", {{"a", 1}, {"b", 5}, {"c", 3}}, {10, 50, 30}, {q("b")}},
  };
  for (const Step& step : steps) {
    decodes.clear();
    EXPECT_EQ(pass(step.items), step.values) << step.name;
    EXPECT_EQ(decodes, step.decodes) << step.name;
  }
}

TEST(DecodedByContent, AFailedDecodeKeepsNothingAndAnUnfinishedPassLosesNothing) {
  DecodedByContent<int> decoded;
  int decodes = 0;
  const auto value = [&](const char* key, int content) {
    return decoded.decode(q(key), Json{{"n", content}}, [&] {
      ++decodes;
      if (content < 0) throw std::runtime_error("broken");
      return content;
    });
  };
  decoded.beginPass();
  EXPECT_EQ(value("a", 1), 1);
  EXPECT_THROW(value("b", -1), std::runtime_error);
  decoded.endPass();
  // A pass that stops early (its reader failed) keeps what it met and what it did not reach.
  decoded.beginPass();
  EXPECT_THROW(value("b", -1), std::runtime_error) << "a failure is tried again";
  decoded.beginPass();
  EXPECT_EQ(value("a", 1), 1);
  decoded.endPass();
  EXPECT_EQ(decodes, 3) << "a decoded once, the broken b twice";
}

}  // namespace
