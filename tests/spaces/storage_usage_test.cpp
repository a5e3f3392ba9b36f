// The storage card's numbers: sizes across their units, the bar's fraction and its warning, and
// the answer of the storage endpoint read as it comes.

#include "spaces/storage_usage.h"
#include "backend/base/user_message_error.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <vector>

using diz::Json;
using namespace diz::rooms;

namespace {

// Runs formatByteSize over the edges of each unit: 1536 bytes are 1.5 KB and keep one decimal,
// while 100 KB has none.
TEST(StorageSizes, EachUnitWithOneDecimalBelowAHundredAndACommaAsDecimalPoint) {
  constexpr qint64 kib = 1024;
  struct Case {
    qint64 bytes;
    const char* text;
  };
  // The unit is chosen before rounding: 1023 * 1024 + 1000 bytes are about 1023.98 KB, which gives
  // "1024 KB" and not "1,0 MB". TB is the largest unit, so 2048 TB stays in it. The 2.5 GB row
  // multiplies before it divides, since 5 / 2 in integers would be 2.
  for (const Case& c : std::vector<Case>{
           {0, "0 B"},
           {1023, "1023 B"},
           {1024, "1,0 KB"},
           {1536, "1,5 KB"},
           {100 * kib, "100 KB"},
           {1023 * kib + 1000, "1024 KB"},
           {kib * kib, "1,0 MB"},
           {5 * kib * kib * kib / 2, "2,5 GB"},
           {kib * kib * kib * kib, "1,0 TB"},
           {2048 * kib * kib * kib * kib, "2048 TB"},
       }) {
    EXPECT_EQ(formatByteSize(c.bytes), s(c.text)) << c.bytes;
  }
}

TEST(StorageSizes, TheFractionItsPercentAndTheWarning) {
  struct Case {
    StorageUsage usage;
    double fraction;
    int percent;
    bool almostFull;
  };
  // A limit of 0 gives the fraction 0 and no division by zero, and the fraction is held between 0
  // and 1. The warning goes by the fraction, not the rounded percent: 896 of 1000 shows 90 percent
  // but stays below 0.9. 5 of 1000 is half a percent and shows as 1.
  for (const Case& c : std::vector<Case>{{{500, 0}, 0.0, 0, false},
                                         {{896, 1000}, 0.896, 90, false},
                                         {{900, 1000}, 0.9, 90, true},
                                         {{2000, 1000}, 1.0, 100, true},
                                         {{-5, 1000}, 0.0, 0, false},
                                         {{5, 1000}, 0.005, 1, false}}) {
    EXPECT_DOUBLE_EQ(c.usage.fraction(), c.fraction) << c.usage.usedBytes;
    EXPECT_EQ(c.usage.percent(), c.percent) << c.usage.usedBytes;
    EXPECT_EQ(c.usage.almostFull(), c.almostFull) << c.usage.usedBytes;
  }
}

TEST(StorageAnswer, MissingValuesAreZeroFractionsCutAndOtherTypesFail) {
  const StorageUsageReport report = storageUsageReportOf(
      Json::parse(R"({"user": {"used_bytes": 12.9}, "space": {"used_bytes": 3, "limit_bytes": 10}})"));
  EXPECT_EQ(report.user, (StorageUsage{12, 0}));
  ASSERT_TRUE(report.space);
  EXPECT_EQ(*report.space, (StorageUsage{3, 10}));
  // A "space" of the wrong type counts as absent, and an empty "user" object is enough for a valid
  // answer.
  EXPECT_FALSE(storageUsageReportOf(Json::parse(R"({"user": {}, "space": "none"})")).space);
  // In contrast, a missing "user", one that is not an object, a number sent as a string and an
  // answer that is not an object each throw.
  for (const char* answer : {R"({"space": {}})", R"({"user": []})", R"({"user": {"used_bytes": "12"}})", "[]"}) {
    EXPECT_THROW(storageUsageReportOf(Json::parse(answer)), diz::backend::UserMessageError) << answer;
  }
}

}  // namespace
