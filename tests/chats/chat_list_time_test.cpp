// The time label of lists against a fixed now, in local time; ctest runs it also in a zone
// whose clocks change within the week before that now.

#include "chats/chat_list_time.h"

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::chatlist;

namespace {

TEST(ChatListTimeTest, TodayYesterdayWeekdayOrDate) {
  const QDateTime now(QDate(2026, 3, 12), QTime(10, 15), Qt::LocalTime);  // a Thursday
  struct Case {
    const char* name;
    QDateTime time;
    const char* language;
    const char* label;
  };
  const std::vector<Case> cases{
      {"today", QDateTime(QDate(2026, 3, 12), QTime(8, 5), Qt::LocalTime), "de", "08:05"},
      {"yesterday just before midnight", QDateTime(QDate(2026, 3, 11), QTime(23, 59), Qt::LocalTime), "de", "Gestern"},
      {"yesterday in English", QDateTime(QDate(2026, 3, 11), QTime(0, 0), Qt::LocalTime), "en", "Yesterday"},
      {"yesterday in Portuguese", QDateTime(QDate(2026, 3, 11), QTime(12, 0), Qt::LocalTime), "pt", "Ontem"},
      {"6 days 23 hours ago", QDateTime(QDate(2026, 3, 5), QTime(11, 15), Qt::LocalTime), "en", "Thu"},
      {"7 days and a minute ago", QDateTime(QDate(2026, 3, 5), QTime(10, 14), Qt::LocalTime), "en", "05.03.26"},
      {"two days ago", QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::LocalTime), "de", "Di."},
      {"7 days ago", now.addDays(-7), "de", "05.03.26"},
      {"long ago", QDateTime(QDate(2025, 12, 24), QTime(18, 0), Qt::LocalTime), "fr", "24.12.25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatChatListTime(c.time, now, s(c.language)), s(c.label)) << c.name;
  }
  EXPECT_EQ(formatChatListTime(std::nullopt, now, s("de")), QString());
  EXPECT_EQ(formatChatListTime(QDateTime(), now, s("de")), QString());
}

}  // namespace
