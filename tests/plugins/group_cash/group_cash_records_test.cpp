// The group cash's records and their JSON on both roads, the reading rules of a box and an
// expense (defaults, wrong types, state keys), the amounts as shown and as typed, the shares of
// an expense, the balances and the settling payments.

#include "plugins/group_cash/group_cash_records.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/history/record_times.h"
#include "plugins/group_cash/group_cash_balances.h"

#include <gtest/gtest.h>

#include <limits>

namespace diz::plugins::group_cash::records_test {
namespace {

// Decodes as UTF-8, so the currency signs in the expected texts compare as characters and not as
// single bytes.
QString s(const char* text) { return QString::fromUtf8(text); }
Json j(const char* text) { return Json::parse(text); }

// Microseconds since the epoch, 2023-11-14T22:13:20.123456Z. The digits after the milliseconds are
// not zero, so a fallback time that lost its microseconds would show.
constexpr qint64 kNow = 1'700'000'000'123'456;

// Sets just the three fields that the sums below are checked on; id, box, title and creation time
// keep their defaults.
GroupCashExpense expense(const char* paidBy, qint64 cents, QStringList split) {
  GroupCashExpense made;
  made.paidBy = s(paidBy);
  made.amountCents = cents;
  made.splitAmong = std::move(split);
  return made;
}

// Whole dumps are compared, so a changed key order fails just as a changed value does. In room
// state the id arrives as the state key, beside the content; on the timeline it has to travel
// inside the content, in front of the same keys.
TEST(GroupCashRecords, EachRecordsJsonByteForByteOnBothRoads) {
  const char* boxJson =
      R"({"name":"Mallorca","target_type":"channel","target_id":"!urlaub:x","currency":"EUR","settled":true,)"
      R"("settled_at":"2025-03-01T17:04:05.123456Z","order":2,"custom_members":{"custom::abc":"Carla"}})";
  const GroupCashBox box = GroupCashBox::fromState(s("k1_a"), j(boxJson));
  EXPECT_EQ(box.id, s("k1_a"));
  EXPECT_EQ(box.settledAtMicros, 1'740'848'645'123'456);
  EXPECT_EQ(box.toJson().dump(), boxJson) << "room state: keys in order, the id never in the content";
  // boxJson + 1 skips the opening brace, so the expected text is the id key followed by the rest
  // of the very same record.
  EXPECT_EQ(timelineRecordContent(box.id, box.toJson()).dump(), std::string(R"({"id":"k1_a",)") + (boxJson + 1))
      << "timeline: \"id\" first, then the same keys";

  // The typed empty optional clears the settled time, which the box still had, while the closing
  // nullopt alters nothing in the output: the guest Carla is still there.
  GroupCashBox open = box.copyWith(false, std::optional<qint64>(), std::nullopt);
  EXPECT_EQ(open.toJson().dump(),
            R"({"name":"Mallorca","target_type":"channel","target_id":"!urlaub:x","currency":"EUR","settled":false,)"
            R"("order":2,"custom_members":{"custom::abc":"Carla"}})")
      << "\"settled_at\" only when set";
  // The fraction is written with three digits or with six: a whole second comes back as .000Z, not
  // without a fraction.
  const GroupCashBox whole = GroupCashBox::fromState(s("b"), j(R"({"name":"x","settled_at":"2025-03-01T17:04:05Z"})"));
  EXPECT_EQ(whole.toJson()["settled_at"], "2025-03-01T17:04:05.000Z") << "microsecond digits only when not zero";

  const char* expenseJson =
      R"({"gruppenkasse_id":"k1_a","title":"Finca","amount_cents":-9000,"currency":"EUR","paid_by":"@b:x",)"
      R"("split_among":["@a:x","@b:x","custom::abc"],"created_by":"@b:x","created_at":"2025-03-02T08:00:00.000001Z"})";
  // kNow is only the fallback here. The content has a creation time of its own, and that one must
  // win, down to its single microsecond.
  const GroupCashExpense read = GroupCashExpense::fromState(s("e1"), j(expenseJson), kNow);
  EXPECT_EQ(read.createdAtMicros, 1'740'902'400'000'001);
  EXPECT_EQ(read.toJson().dump(), expenseJson);
  EXPECT_EQ(timelineRecordContent(read.id, read.toJson()).dump(), std::string(R"({"id":"e1",)") + (expenseJson + 1));
  // An edit replaces title, amount, payer and split. The id, the box and the creation time have to
  // stay, since the first two form the state key under which the expense is found again.
  const GroupCashExpense changed = read.copyWith(s("Mietwagen"), 1, s("@a:x"), {s("@a:x")});
  EXPECT_EQ(changed.id, read.id);
  EXPECT_EQ(changed.boxId, read.boxId);
  EXPECT_EQ(changed.createdAtMicros, read.createdAtMicros);
  EXPECT_EQ(changed.title, s("Mietwagen"));
}

TEST(GroupCashRecords, DefaultsAndValuesOfTheWrongType) {
  struct Case {
    const char* name;
    const char* content;
    const char* expected;
  };
  // Wrong types fall back to the field's default and are not converted: the text "3" as order
  // gives 0, "ja" as settled gives false, and an unreadable time leaves settled_at out. Guest
  // names are the exception, where the number 7 becomes the text "7".
  const Case boxes[] = {
      {"nothing set", R"({"name":"Kasse"})",
       R"({"name":"Kasse","target_type":"channel","target_id":"","currency":"EUR","settled":false,"order":0,"custom_members":{}})"},
      {"a number as name", R"({"name":5,"order":1})",
       R"({"name":"","target_type":"channel","target_id":"","currency":"EUR","settled":false,"order":1,"custom_members":{}})"},
      {"a text as order, a bad time", R"({"name":"K","order":"3","settled_at":"kein Datum","settled":"ja"})",
       R"({"name":"K","target_type":"channel","target_id":"","currency":"EUR","settled":false,"order":0,"custom_members":{}})"},
      {"guests as text", R"({"name":"K","custom_members":{"custom::1":7,"custom::2":"Eva"}})",
       R"({"name":"K","target_type":"channel","target_id":"","currency":"EUR","settled":false,"order":0,"custom_members":{"custom::1":"7","custom::2":"Eva"}})"},
      {"guests not a map", R"({"name":"K","custom_members":["x"],"currency":["USD"]})",
       R"({"name":"K","target_type":"channel","target_id":"","currency":"EUR","settled":false,"order":0,"custom_members":{}})"},
  };
  for (const Case& c : boxes) {
    EXPECT_EQ(GroupCashBox::fromState(s("b"), j(c.content)).toJson().dump(), c.expected) << c.name;
  }
  const GroupCashExpense bare = GroupCashExpense::fromState(s("e"), j(R"({"title":"T"})"), kNow);
  EXPECT_EQ(bare.toJson().dump(), R"({"gruppenkasse_id":"","title":"T","amount_cents":0,"currency":"EUR","paid_by":"",)"
                                  R"("split_among":[],"created_by":"","created_at":"2023-11-14T22:13:20.123456Z"})")
      << "no creation time: now";
  // The same number is treated in two ways: as a title it gives an empty text, as a member of the
  // split it becomes the text "2". The amount "12" is not read as a number because it is a text.
  const GroupCashExpense wrong = GroupCashExpense::fromState(
      s("e"), j(R"({"title":3,"amount_cents":"12","split_among":["@a",2],"created_at":"morgen","paid_by":{}})"), kNow);
  EXPECT_EQ(wrong.title, QString());
  EXPECT_EQ(wrong.amountCents, 0);
  EXPECT_EQ(wrong.splitAmong, (QStringList{s("@a"), s("2")}));
  EXPECT_EQ(wrong.createdAtMicros, kNow) << "a text that does not parse reads as now";
  EXPECT_EQ(wrong.paidBy, QString());
  // A fraction of a cent is neither rounded nor cut to 12; an amount that is no whole number
  // counts as 0.
  EXPECT_EQ(GroupCashExpense::fromState(s("e"), j(R"({"title":"T","amount_cents":12.5})"), kNow).amountCents, 0);
}

TEST(GroupCashRecords, TheSpacesReaderSkipsWhatIsNoBox) {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(kNow / 1000, Qt::UTC);
  struct Case {
    const char* name;
    const char* key;
    const char* content;
    bool listed;
  };
  // What makes a box is a state key that is not empty and a name key that is present. The name's
  // type does not matter, so the number 1 is listed and later reads as an empty name.
  const Case cases[] = {
      {"an empty content", "b", "{}", false},
      {"without a name", "b", R"({"currency":"EUR"})", false},
      {"an empty state key", "", R"({"name":"K"})", false},
      {"a number as name is still a box", "b", R"({"name":1})", true},
      {"a box", "b", R"({"name":"K"})", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseSpaceBoard(SpaceBoardKind::groupCash, s(c.key), j(c.content), now).has_value(), c.listed) << c.name;
  }
  // The writer of the board records keeps every field of a box.
  const GroupCashBox box =
      GroupCashBox::fromState(s("b"), j(R"({"name":"K","currency":"CHF","custom_members":{"custom::1":"Eva"}})"));
  // Dereferenced without a check, which holds because this box has both a key and a name.
  const SpaceBoard board = *parseSpaceBoard(SpaceBoardKind::groupCash, s("b"), box.toJson(), now);
  EXPECT_EQ(spaceBoardToJson(SpaceBoardKind::groupCash, board).dump(), box.toJson().dump());
}

TEST(GroupCashRecords, ExpenseIdsFromStateKeys) {
  struct Case {
    const char* key;
    const char* box;
    std::optional<const char*> id;
  };
  // The key is box id, underscore, expense id, and both ids may contain underscores. With the
  // matching box as prefix, k1_a_k2_b gives k2_b. When the box does not match, the cut is at the
  // first underscore, so a_b_c gives b_c. An empty rest is still an id, while a key without any
  // underscore has none.
  const Case cases[] = {
      {"k1_a_k2_b", "k1_a", "k2_b"},  {"x_y", "z", "y"},    {"k1_a_", "k1_a", ""},
      {"ohne", "ohne", std::nullopt}, {"a_b_c", "", "b_c"},
  };
  for (const Case& c : cases) {
    const std::optional<QString> id = expenseIdOfStateKey(s(c.key), s(c.box));
    // Stops the test here if just one side has a value, so that neither optional is dereferenced
    // empty below.
    ASSERT_EQ(id.has_value(), c.id.has_value()) << c.key;
    if (id) {
      EXPECT_EQ(*id, s(*c.id)) << c.key;
    }
  }
  GroupCashExpense e;
  e.boxId = s("k1_a");
  e.id = s("k2_b");
  EXPECT_EQ(expenseStateKey(e), s("k1_a_k2_b"));
  // The number is written in base 36, where 36 is "10".
  EXPECT_EQ(newGuestId(36), s("custom::10"));
}

TEST(GroupCashAmounts, FormattedWithTheCurrencySymbol) {
  struct Case {
    qint64 cents;
    const char* code;
    const char* text;
  };
  // Thousands are not grouped, and a code without a symbol of its own is printed as it is. Yen are
  // shown without decimals although the amount is still in hundredths, rounded half away from
  // zero: 150 gives 2, 49 gives 0, -50 gives -1. The smallest qint64 is listed because its
  // positive counterpart does not fit the type.
  const Case cases[] = {
      {-1250, "EUR", "-12,50 €"},   {5, "EUR", "0,05 €"},
      {123456, "EUR", "1234,56 €"}, {999, "SEK", "9,99 kr"},
      {100, "XYZ", "1,00 XYZ"},     {150, "JPY", "2 ¥"},
      {50, "JPY", "1 ¥"},           {-50, "JPY", "-1 ¥"},
      {0, "EUR", "0,00 €"},         {199, "USD", "1,99 $"},
      {7, "GBP", "0,07 £"},         {100, "CHF", "1,00 CHF"},
      {1, "NOK", "0,01 kr"},        {-1, "DKK", "-0,01 kr"},
      {49, "JPY", "0 ¥"},           {std::numeric_limits<qint64>::min(), "EUR", "-92233720368547758,08 €"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatGroupCashAmount(c.cents, s(c.code)), s(c.text)) << c.cents << c.code;
}

TEST(GroupCashAmounts, TypedAmountsInCents) {
  struct Case {
    const char* typed;
    std::optional<qint64> cents;
  };
  // Comma and point both serve as the decimal sign, but only one of them may appear, and only
  // once. Further digits are rounded half away from zero: 0,125 is 12.5 cents and gives 13, -0,125
  // gives -13. The last three rows mark the range: ...58,08 fits as a negative amount but is one
  // cent too many as a positive one.
  const Case cases[] = {
      {"12,5", 1250},
      {"-3,999", -400},
      {"12.50", 1250},
      {"1,234.5", std::nullopt},
      {"12,5,0", std::nullopt},
      {"1234567890123456789012345", std::nullopt},
      {"0,125", 13},
      {"-0,125", -13},
      {"7", 700},
      {",5", 50},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1e3", std::nullopt},
      {"+5", std::nullopt},
      {"92233720368547758,07", std::numeric_limits<qint64>::max()},
      {"-92233720368547758,08", std::numeric_limits<qint64>::min()},
      {"92233720368547758,08", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseGroupCashAmount(s(c.typed)), c.cents) << c.typed;
}

TEST(GroupCashBalances, SharesOfOneExpense) {
  using Shares = QList<QPair<QString, qint64>>;
  struct Case {
    const char* name;
    qint64 cents;
    QStringList split;
    Shares shares;
  };
  // Ids are sorted first, then the cents left over go one by one to the front: 1000 / 3 is 333
  // with 1 left, so @a gets 334 whatever the order in the split. A negative amount hands out its
  // rest as -1. With @a named twice the sorted shares are 334, 333, 333, and the second @a
  // overwrites the first, leaving 333.
  const Case cases[] = {
      {"1000 among three",
       1000,
       {s("custom::c"), s("@b"), s("@a")},
       {{s("@a"), 334}, {s("@b"), 333}, {s("custom::c"), 333}}},
      {"-1000 among three", -1000, {s("@b"), s("@a"), s("@c")}, {{s("@a"), -334}, {s("@b"), -333}, {s("@c"), -333}}},
      {"2 among three", 2, {s("@c"), s("@b"), s("@a")}, {{s("@a"), 1}, {s("@b"), 1}, {s("@c"), 0}}},
      {"1 among three", 1, {s("@a"), s("@b"), s("@c")}, {{s("@a"), 1}, {s("@b"), 0}, {s("@c"), 0}}},
      {"a repeated id keeps its later share", 1000, {s("@a"), s("@b"), s("@a")}, {{s("@a"), 333}, {s("@b"), 333}}},
      {"an empty split", 500, {}, {}},
  };
  for (const Case& c : cases) {
    GroupCashExpense e = expense("@a", c.cents, c.split);
    EXPECT_EQ(splitShares(e), c.shares) << c.name;
  }
}

TEST(GroupCashBalances, BalancesAndSuggestions) {
  const QStringList abc{s("A"), s("B"), s("C")};
  using Transfers = QList<SettlementTransfer>;
  struct Case {
    const char* name;
    QList<GroupCashExpense> expenses;
    QList<GroupCashBalance> balances;
    Transfers transfers;
  };
  // In the example A is credited 9000 and charged 3000, giving 6000; B gets -3000 + 3000 - 1500 =
  // -1500; C gets -3000 - 1500 = -4500. Balances run from highest to lowest, equal ones in order
  // of first appearance, and zeros stay listed. An empty split charges nobody, which lets a row
  // set a balance directly. Payments start with the largest debt.
  const Case cases[] = {
      {"no expenses", {}, {}, {}},
      {"the example",
       {expense("A", 9000, abc), expense("B", 3000, {s("B"), s("C")})},
       {{s("A"), s("Anna"), 6000}, {s("B"), s("B"), -1500}, {s("C"), s("C"), -4500}},
       {{s("C"), s("Anna"), 4500}, {s("B"), s("Anna"), 1500}}},
      {"the payer alone", {expense("A", 800, {s("A")})}, {{s("A"), s("Anna"), 0}}, {}},
      {"a refund",
       {expense("A", -3000, abc)},
       {{s("B"), s("B"), 1000}, {s("C"), s("C"), 1000}, {s("A"), s("Anna"), -2000}},
       {{s("Anna"), s("B"), 1000}, {s("Anna"), s("C"), 1000}}},
      {"one creditor, two debtors",
       {expense("A", 1000, {}), expense("B", -600, {}), expense("C", -400, {})},
       {{s("A"), s("Anna"), 1000}, {s("C"), s("C"), -400}, {s("B"), s("B"), -600}},
       {{s("B"), s("Anna"), 600}, {s("C"), s("Anna"), 400}}},
      {"two creditors of 500",
       {expense("B", 500, {}), expense("A", 500, {}), expense("C", -1000, {})},
       {{s("B"), s("B"), 500}, {s("A"), s("Anna"), 500}, {s("C"), s("C"), -1000}},
       {{s("C"), s("B"), 500}, {s("C"), s("Anna"), 500}}},
      {"a carry-over without debtor",
       {expense("A", 900, {s("A"), s("B")}), expense("B", 900, {s("A"), s("B")}), expense("D", 2500, {})},
       {{s("D"), s("D"), 2500}, {s("A"), s("Anna"), 0}, {s("B"), s("B"), 0}},
       {}},
      {"one cent among three",
       {expense("A", 1, abc)},
       {{s("A"), s("Anna"), 0}, {s("B"), s("B"), 0}, {s("C"), s("C"), 0}},
       {}},
  };
  // Only A has a name; the other members appear under their id.
  const QHash<QString, QString> names{{s("A"), s("Anna")}};
  for (const Case& c : cases) {
    const QList<GroupCashBalance> found = balances(c.expenses, names);
    EXPECT_EQ(found, c.balances) << c.name;
    // The suggestions work on the computed balances, so a wrong balance or order usually fails
    // both checks.
    EXPECT_EQ(settlementSuggestions(found), c.transfers) << c.name;
  }
}

TEST(GroupCashBalances, HostileAmountsStopAtTheRangesEnd) {
  const qint64 most = std::numeric_limits<qint64>::max();
  // With empty splits nothing is subtracted, so the second amount is added to a balance already at
  // the maximum. Signed overflow is undefined in C++, hence the sum has to stop at the limit.
  const QList<GroupCashBalance> found = balances({expense("A", most, {}), expense("A", most, {})}, {});
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].balance, most);
}

TEST(GroupCashTimes, UtcTextAndBack) {
  EXPECT_EQ(utcMicrosText(1'740'848'645'123'456), s("2025-03-01T17:04:05.123456Z"));
  EXPECT_EQ(utcMicrosText(1'740'848'645'123'000), s("2025-03-01T17:04:05.123Z"));
  EXPECT_EQ(isoTextMicros(s("2025-03-01T17:04:05.123456Z")), 1'740'848'645'123'456);
  // The offset is taken off, 18:04 at +01:00 being 17:04 UTC, and a fraction of four digits is
  // filled up to six: .9999 is 999900 microseconds.
  EXPECT_EQ(isoTextMicros(s("2025-03-01T18:04:05.9999+01:00")), 1'740'848'645'999'900);
  EXPECT_EQ(isoTextMicros(s("kein Datum")), std::nullopt);
}

}  // namespace
}  // namespace diz::plugins::group_cash::records_test
