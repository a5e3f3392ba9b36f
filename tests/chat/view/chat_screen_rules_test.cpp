// The chat page's rules that need no account: the module tabs that fit, the one other member of
// a room, the call ids and keys, and what a group call writes and announces, with the 4 h rule.

#include "chat/screen/chat_screen_rules.h"
#include "backend/base/json.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using diz::Json;
using diz::backend::DizUser;
using namespace diz::chat;

namespace {

// The cases fit one slot per 32 units of width past the first 90: 186 gives (186 - 90) / 32 = 3,
// 249.9 still gives 4 because a part of a tab does not count, and 250 gives 5. Below 90, also for
// a negative width, the result stays at 0.
TEST(ModuleTabBar, SlotsAreTheWholeTabsRightOfTheSubtitle) {
  const struct {
    double width;
    int tabSlots;
  } cases[] = {{0, 0}, {90, 0}, {121.9, 0}, {122, 1}, {186, 3}, {249.9, 4}, {250, 5}, {-10, 0}};
  for (const auto& c : cases) EXPECT_EQ(moduleTabSlots(c.width), c.tabSlots) << c.width;
}

// In a split the first number is the modules shown as tabs, the second those left to the menu, and
// the two add up to the module count. With 3 slots and 5 modules the menu takes one slot, so 2
// tabs stay and 3 modules move into it. With 1 slot the menu has it alone, and with none all
// modules count as left over.
TEST(ModuleTabBar, FewerSlotsThanModulesKeepOneSlotForTheMenu) {
  const struct {
    int tabSlots;
    int modules;
    ModuleTabSplit split;
  } cases[] = {
      {3, 5, {2, 3}}, {5, 5, {5, 0}}, {6, 5, {5, 0}}, {1, 2, {0, 2}},
      {0, 3, {0, 3}}, {4, 0, {0, 0}}, {0, 0, {0, 0}}, {2, 3, {1, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitModuleTabs(c.tabSlots, c.modules), c.split) << c.tabSlots << " slots, " << c.modules << " modules";
  }
  // The width where 3 tabs fit and five modules are on.
  EXPECT_EQ(splitModuleTabs(moduleTabSlots(186), 5), (ModuleTabSplit{2, 3}));
}

// Anna is the peer whether or not the member list holds the own id. Without an own id nobody can
// be left out of the count, so a list of two has no single peer.
TEST(OtherMemberIds, ExactlyOneOtherMemberIsThePeer) {
  const QString me = QStringLiteral("@me:hs");
  const DizUser self{me};
  const DizUser anna{QStringLiteral("@anna:hs")};
  const DizUser bert{QStringLiteral("@bert:hs")};
  const struct {
    const char* name;
    QList<DizUser> members;
    std::optional<QString> own;
    std::optional<QString> peer;
  } cases[] = {
      {"me and anna", {self, anna}, me, anna.userId},
      {"anna alone", {anna}, me, anna.userId},
      {"two others", {self, anna, bert}, me, std::nullopt},
      {"only me", {self}, me, std::nullopt},
      {"nobody", {}, me, std::nullopt},
      {"no own id counts everyone", {self, anna}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(otherMemberIds(c.members, c.own), c.peer) << c.name;
}

TEST(GroupCall, AnAnnouncedCallRunsForLessThanFourHours) {
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00.000Z"), Qt::ISODateWithMs);
  // A null argument leaves its key out of the content, which is how the rows build a state without
  // a type or without a time.
  const auto call = [](const char* type, const char* startedAt) {
    Json content = Json::object();
    if (type) content["type"] = type;
    if (startedAt) content["started_at"] = startedAt;
    return std::optional<Json>(content);
  };
  // An empty audioOnly stands for no running call. The limit itself is excluded: started at 08:00
  // with now at 12:00 is exactly 4 h and over, while 08:01 still runs.
  const struct {
    const char* name;
    std::optional<Json> state;
    std::optional<bool> audioOnly;
  } cases[] = {
      {"audio a minute ago", call("audio", "2026-03-01T11:59:00.000Z"), true},
      {"video 3:59 ago", call("video", "2026-03-01T08:01:00.000Z"), false},
      {"exactly 4 h ago", call("audio", "2026-03-01T08:00:00.000Z"), std::nullopt},
      {"yesterday", call("video", "2026-02-28T12:00:00Z"), std::nullopt},
      {"no type", call(nullptr, "2026-03-01T11:59:00.000Z"), std::nullopt},
      {"no time", call("audio", nullptr), std::nullopt},
      {"unreadable time", call("audio", "gestern"), std::nullopt},
      {"ended (empty content)", Json::object(), std::nullopt},
      {"no state", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<RunningGroupCall> running = runningGroupCall(c.state, now);
    // This has to be fatal: the line below reads c.audioOnly, which holds a value only if both
    // sides agree.
    ASSERT_EQ(running.has_value(), c.audioOnly.has_value()) << c.name;
    if (running) {
      EXPECT_EQ(running->audioOnly, *c.audioOnly) << c.name;
    }
  }
}

TEST(GroupCall, TheStateAndTheAnnouncementCarryTheKindStarterAndTime) {
  // The time is given with an offset of one hour, so the expected text shows the conversion to
  // UTC: 13:14:15.678+01:00 is written as 12:14:15.678Z.
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T13:14:15.678+01:00"), Qt::ISODateWithMs);
  // Comparing the dumped text also fixes the order of the keys and the milliseconds, which a
  // comparison of values would not show in full.
  EXPECT_EQ(activeCallContent(true, QStringLiteral("@me:hs"), now).dump(),
            R"({"type":"audio","started_by":"@me:hs","started_at":"2026-03-01T12:14:15.678Z"})");
  EXPECT_EQ(activeCallContent(false, QStringLiteral("@me:hs"), now)["type"], "video");
  EXPECT_EQ(callStartedContent(true, QStringLiteral("me"), QStringLiteral("@me:hs")).dump(),
            R"({"body":"me hat einen Sprachanruf gestartet","diz_kind":"voice","started_by":"@me:hs"})");
  EXPECT_EQ(callStartedContent(false, QStringLiteral("me"), QStringLiteral("@me:hs")).dump(),
            R"({"body":"me hat einen Videoanruf gestartet","diz_kind":"video","started_by":"@me:hs"})");
  // What the call itself writes is read back as running.
  EXPECT_TRUE(runningGroupCall(activeCallContent(true, QStringLiteral("@me:hs"), now), now.addSecs(60)));
}

}  // namespace
