// What followRoomState answers on an installed account whose state cache the tests fill: a second
// read of the same cached items answers the first one's map, and every change that moves what the
// rule accepts (a new version, the room's levels, a history read, a write on its way) answers anew.

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/framework/boards/accepted_states.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace diz::plugins::followed_state_test {
namespace {

using chatlist::testing::kOwn;

QString s(const char* text) { return QString::fromUtf8(text); }

const QString kRoom = s("!folge:example.org");
const QString kType = s("com.diz.folge_test");
const QString kLevels = s("m.room.power_levels");

// The held version of each key, "none" for a missing one.
std::string shown(const QMap<QString, Json>& held, const char* key) {
  return held.contains(s(key)) ? held.value(s(key)).dump() : std::string("none");
}

class FollowedState : public chatlist::testing::ChatListAccountTest {
 public:
  void levels(const char* content) { putState(kRoom, kLevels, QString(), content); }
  void item(const char* key, const char* content, const char* sender) {
    putState(kRoom, kType, s(key), content, s(sender));
  }
  void ownWrite(const char* key, const char* content) {
    testing::runTask(graph->roomStateAccess().writeState(kRoom, kType, s(key), Json::parse(content)));
  }

 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    levels(kFirstLevels);
    noState(kRoom, kType);
  }
  QMap<QString, Json> read(AcceptedStates& accepted, const std::optional<QString>& ring = std::nullopt) {
    return followRoomState(accepted, graph->roomStateAccess(), kRoom, kType, ring, kOwn, "creator");
  }

  static constexpr const char* kFirstLevels = R"({"users":{"@ich:example.org":100,"@mod:x":50},"state_default":50})";
};

TEST_F(FollowedState, ASecondReadOfTheSameItemsAnswersTheFirstMapAndEveryChangeAnswersAnew) {
  struct Case {
    const char* name;
    // Between the second read and the third.
    std::function<void(FollowedState&)> change;
    const char* k;
    const char* j;
    // Read with the ring named, as the event calendars read their data rooms.
    std::optional<QString> ring;
  };
  const char* first = R"({"creator":"@a","v":1})";
  const Case cases[] = {
      {"nothing changes", [](FollowedState&) {}, first, "none", std::nullopt},
      {"nothing changes, a named ring", [](FollowedState&) {}, first, "none", s("!space:x")},
      {"the owner's new version", [](FollowedState& t) { t.item("k", R"({"creator":"@a","v":2})", "@a"); },
       R"({"creator":"@a","v":2})", "none", std::nullopt},
      {"the owner's new version, a named ring",
       [](FollowedState& t) { t.item("k", R"({"creator":"@a","v":2})", "@a"); }, R"({"creator":"@a","v":2})", "none",
       s("!space:x")},
      {"a member's rewrite is refused as before",
       [](FollowedState& t) { t.item("k", R"({"creator":"@a","v":3})", "@b"); }, first, "none", std::nullopt},
      {"a moderator's deletion", [](FollowedState& t) { t.item("k", "{}", "@mod:x"); }, "none", "none", std::nullopt},
      {"the member who wrote the other item raised to 50, no item changed",
       [](FollowedState& t) { t.levels(R"({"users":{"@ich:example.org":100,"@mod:x":50,"@b":50}})"); }, first,
       R"({"creator":"@a","v":9})", std::nullopt},
      // Last: the write stays on its way for the rest of the test.
      {"the own write on its way", [](FollowedState& t) { t.ownWrite("k", R"({"creator":"@a","v":4})"); },
       R"({"creator":"@a","v":4})", "none", std::nullopt},
  };
  for (const Case& c : cases) {
    levels(kFirstLevels);
    item("k", first, "@a");
    item("j", R"({"creator":"@a","v":9})", "@b");
    AcceptedStates accepted;
    const QMap<QString, Json> before = read(accepted, c.ring);
    EXPECT_EQ(shown(before, "k"), first) << c.name;
    EXPECT_EQ(shown(before, "j"), "none") << c.name << ": a version naming another creator";
    const QMap<QString, Json> again = read(accepted, c.ring);
    EXPECT_TRUE(again.isSharedWith(before)) << c.name << ": the same items are not followed again";
    c.change(*this);
    const QMap<QString, Json> after = read(accepted, c.ring);
    EXPECT_EQ(shown(after, "k"), std::string(c.k)) << c.name;
    EXPECT_EQ(shown(after, "j"), std::string(c.j)) << c.name;
    if (!QString::fromUtf8(c.name).startsWith(s("nothing changes"))) {
      EXPECT_FALSE(after.isSharedWith(before)) << c.name << ": a kept answer would be stale";
    }
  }
}

QCoro::Task<QList<backend::FetchedStateEvent>> answered(QList<backend::FetchedStateEvent> log) { co_return log; }

TEST_F(FollowedState, WhatTheHistoryTaughtShowsOnTheSameItems) {
  // The current version names no creator; only the history tells that its sender wrote the first.
  item("k", R"({"v":2})", "@a");
  int learned = 0;
  RecordHistory history;
  const QList<backend::FetchedStateEvent> log{{kType, s("k"), s("@a"), Json{{"v", 1}}, {}},
                                              {kType, s("k"), s("@a"), Json{{"v", 2}}, {}}};
  history.stateLog = [log](const QString&) { return answered(log); };
  history.levelIn = [](const QString&, const QString&) -> qint64 { return 0; };
  history.ownUserId = [] { return std::optional<QString>(kOwn); };
  history.learned = [&learned](const QString&, const QString&) { ++learned; };
  AcceptedStates accepted({}, history, kType);
  EXPECT_EQ(shown(read(accepted), "k"), "none") << "hidden until the history answers";
  EXPECT_EQ(shown(read(accepted), "k"), "none");
  ASSERT_TRUE(QTest::qWaitFor([&] { return learned == 1; }, 5000));
  EXPECT_EQ(shown(read(accepted), "k"), R"({"v":2})") << "the kept answer from before the history is stale";
}

}  // namespace
}  // namespace diz::plugins::followed_state_test
