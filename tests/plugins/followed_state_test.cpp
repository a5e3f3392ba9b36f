// What followRoomState answers on an installed account whose state cache the tests fill: a second
// read of the same cached items answers the first one's map, and every change that moves what the
// rule accepts (a new version, the room's levels, a history read, a write on its way) answers anew.

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/boards/record_time.h"
#include "plugins/framework/records/read_memo.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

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

struct FollowCase {
  const char* name;
  // Between the second read and the third.
  std::function<void(FollowedState&)> change;
  const char* k;
  const char* j;
  // Read with the ring named, as the event calendars read their data rooms.
  std::optional<QString> ring;
};

const char* const kFirst = R"({"creator":"@a","v":1})";

QList<FollowCase> followCases() {
  return {
      {"nothing changes", [](FollowedState&) {}, kFirst, "none", std::nullopt},
      {"nothing changes, a named ring", [](FollowedState&) {}, kFirst, "none", s("!space:x")},
      {"the owner's new version", [](FollowedState& t) { t.item("k", R"({"creator":"@a","v":2})", "@a"); },
       R"({"creator":"@a","v":2})", "none", std::nullopt},
      {"the owner's new version, a named ring",
       [](FollowedState& t) { t.item("k", R"({"creator":"@a","v":2})", "@a"); }, R"({"creator":"@a","v":2})", "none",
       s("!space:x")},
      {"a member's rewrite is refused as before",
       [](FollowedState& t) { t.item("k", R"({"creator":"@a","v":3})", "@b"); }, kFirst, "none", std::nullopt},
      {"a moderator's deletion", [](FollowedState& t) { t.item("k", "{}", "@mod:x"); }, "none", "none", std::nullopt},
      {"the member who wrote the other item raised to 50, no item changed",
       [](FollowedState& t) { t.levels(R"({"users":{"@ich:example.org":100,"@mod:x":50,"@b":50}})"); }, kFirst,
       R"({"creator":"@a","v":9})", std::nullopt},
      // Last: the write stays on its way for the rest of the test.
      {"the own write on its way", [](FollowedState& t) { t.ownWrite("k", R"({"creator":"@a","v":4})"); },
       R"({"creator":"@a","v":4})", "none", std::nullopt},
  };
}

TEST_F(FollowedState, ASecondReadOfTheSameItemsAnswersTheFirstMapAndEveryChangeAnswersAnew) {
  using Case = FollowCase;
  const char* first = kFirst;
  const QList<FollowCase> cases = followCases();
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

// The same cases through followRead over the room's entries read with their senders, as the
// calendar reads its events: a second read of unchanged entries answers the first map.
TEST_F(FollowedState, FollowingTheSameEntriesAgainAnswersTheFirstMapAndEveryChangeAnswersAnew) {
  for (const FollowCase& c : followCases()) {
    if (c.ring) continue;
    levels(kFirstLevels);
    item("k", kFirst, "@a");
    item("j", R"({"creator":"@a","v":9})", "@b");
    AcceptedStates accepted;
    const auto follow = [&] {
      backend::RoomStateAccess& state = graph->roomStateAccess();
      const std::optional<Json> held = state.readState(kRoom, kLevels, QString());
      const auto levelOf = [&held](const QString& userId) { return memberLevelIn(held, userId); };
      const auto named = [](const QString&, const Json& content) { return creatorNamedBy(content, "creator"); };
      return accepted.followRead(kRoom, state.readStatesWithSender(kRoom, kType), named, levelOf, held);
    };
    const QMap<QString, Json> before = follow();
    EXPECT_EQ(shown(before, "k"), kFirst) << c.name;
    EXPECT_EQ(shown(before, "j"), "none") << c.name;
    EXPECT_TRUE(follow().isSharedWith(before)) << c.name << ": the same entries are not followed again";
    c.change(*this);
    const QMap<QString, Json> after = follow();
    EXPECT_EQ(shown(after, "k"), std::string(c.k)) << c.name;
    EXPECT_EQ(shown(after, "j"), std::string(c.j)) << c.name;
    EXPECT_EQ(after.isSharedWith(before), QString::fromUtf8(c.name).startsWith(s("nothing changes"))) << c.name;
  }
}

// A family's records made of reads: handed out again only while every read is the same shared
// copy, and made anew after any of them changed or under another key.
TEST_F(FollowedState, RecordsMadeOfReadsAreKeptOnlyWhileEveryReadIsTheSame) {
  backend::RoomStateAccess& state = graph->roomStateAccess();
  item("k", kFirst, "@a");
  ReadMemo<int, backend::StateContentMap, backend::StateContentMap> memo;
  const backend::StateContentMap items = state.readStates(kRoom, kType);
  const backend::StateContentMap levelsRead = state.readStates(kRoom, kLevels);
  EXPECT_EQ(memo.find(s("a"), items, levelsRead), nullptr) << "nothing kept yet";
  EXPECT_EQ(memo.keep(s("a"), 7, items, levelsRead), 7);
  const int* kept = memo.find(s("a"), state.readStates(kRoom, kType), state.readStates(kRoom, kLevels));
  ASSERT_NE(kept, nullptr) << "a second read of the unchanged room answers the same maps";
  EXPECT_EQ(*kept, 7);
  EXPECT_EQ(memo.find(s("b"), items, levelsRead), nullptr) << "another key";
  levels(R"({"users":{"@ich:example.org":100}})");
  EXPECT_EQ(memo.find(s("a"), state.readStates(kRoom, kType), state.readStates(kRoom, kLevels)), nullptr)
      << "the levels changed";
  EXPECT_NE(memo.find(s("a"), items, levelsRead), nullptr) << "the reads it was made of are still the same copies";
  item("k", R"({"creator":"@a","v":2})", "@a");
  const backend::StateContentMap changed = state.readStates(kRoom, kType);
  EXPECT_EQ(shown(changed, "k"), R"({"creator":"@a","v":2})");
  EXPECT_EQ(memo.find(s("a"), changed, levelsRead), nullptr) << "the item changed";
  memo.keep(s("a"), 8, changed, levelsRead);
  EXPECT_EQ(memo.find(s("a"), items, levelsRead), nullptr) << "replaced by what was kept last";
  memo.clear();
  EXPECT_EQ(memo.find(s("a"), changed, levelsRead), nullptr);
}

// Each item decoded once per content: a pass over the same contents decodes nothing, a changed
// item is decoded alone, a key a pass did not meet is forgotten, and a decode that throws keeps
// nothing.
TEST(DecodedItems, EachItemIsDecodedOncePerContent) {
  DecodedByContent<std::string> decoded;
  QStringList decodedKeys;
  const auto pass = [&](const QList<std::pair<const char*, const char*>>& items) {
    QStringList values;
    decoded.beginPass();
    for (const auto& [key, content] : items) {
      const Json parsed = Json::parse(content);
      const QString stateKey = s(key);
      try {
        values.append(QString::fromStdString(decoded.decode(stateKey, parsed, [&]() -> std::string {
          decodedKeys.append(stateKey);
          if (!parsed.contains("v")) throw std::runtime_error("no value");
          return parsed.at("v").dump();
        })));
      } catch (const std::runtime_error&) {
        values.append(s("-"));
      }
    }
    decoded.endPass();
    return values;
  };
  struct Case {
    const char* name;
    QList<std::pair<const char*, const char*>> items;
    QStringList values;
    QStringList decodedKeys;
  };
  const QList<Case> cases{
      {"the first pass decodes every item",
       {{"a", R"({"v":1})"}, {"b", R"({"v":2})"}},
       {s("1"), s("2")},
       {s("a"), s("b")}},
      {"the same contents again", {{"a", R"({"v":1})"}, {"b", R"({"v":2})"}}, {s("1"), s("2")}, {}},
      {"one item changed", {{"a", R"({"v":1})"}, {"b", R"({"v":3})"}}, {s("1"), s("3")}, {s("b")}},
      {"an item that fails to decode", {{"a", R"({"v":1})"}, {"b", R"({"w":3})"}}, {s("1"), s("-")}, {s("b")}},
      {"it fails again: nothing was kept", {{"a", R"({"v":1})"}, {"b", R"({"w":3})"}}, {s("1"), s("-")}, {s("b")}},
      {"an item left out", {{"b", R"({"v":3})"}}, {s("3")}, {s("b")}},
      {"the item left out comes back with its old content",
       {{"a", R"({"v":1})"}, {"b", R"({"v":3})"}},
       {s("1"), s("3")},
       {s("a")}},
  };
  for (const Case& c : cases) {
    decodedKeys.clear();
    EXPECT_EQ(pass(c.items), c.values) << c.name;
    EXPECT_EQ(decodedKeys, c.decodedKeys) << c.name;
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

TEST_F(FollowedState, ASealedHistoryCountsOpenedByTheRingTheDeviceHolds) {
  // A member's own tick over the manager's first version, both sealed in the history: a device
  // that holds neither judges the tick on what the opened versions say; without the ring the
  // record stays hidden.
  const auto sealed = [](const char* cipher) {
    return Json{{"v", 1}, {"alg", "aes-256-gcm"}, {"kid", "k1"}, {"iv", "iv"}, {"ct", cipher}};
  };
  const Json first{{"title", "Training"}, {"present", Json::array()}};
  const Json ticked{{"title", "Training"}, {"present", Json::array({"@b"})}};
  const QList<backend::FetchedStateEvent> log{{kType, s("k"), s("@a"), sealed("first"), {}},
                                              {kType, s("k"), s("@b"), sealed("ticked"), {}}};
  for (const bool ringHeld : {true, false}) {
    int learned = 0;
    RecordHistory history;
    history.stateLog = [log](const QString&) { return answered(log); };
    history.levelIn = [](const QString&, const QString& user) -> qint64 { return user == s("@a") ? 100 : 0; };
    history.ownUserId = [] { return std::optional<QString>(kOwn); };
    history.learned = [&learned](const QString&, const QString&) { ++learned; };
    history.open = [&](const QString&, const QString&, const QString&, const Json& envelope,
                       const std::optional<QString>&) {
      if (!ringHeld) return std::optional<Json>();
      return std::optional<Json>(envelope.at("ct") == "first" ? first : ticked);
    };
    AcceptedStates accepted({}, history, kType);
    accepted.setRule(
        {.ownerWrites = false,
         .amendment = [](const QString&, const QString&, const QString&, const Json& before, const Json& after) {
           return before.value("title", "") == after.value("title", "-");
         }});
    const backend::StateSenderMap entries{{s("k"), {ticked, s("@b")}}};
    const auto levelOf = [](const QString& user) -> qint64 { return user == s("@a") ? 100 : 0; };
    const auto noCreator = [](const QString&, const Json&) { return QString(); };
    EXPECT_TRUE(accepted.follow(kRoom, entries, noCreator, levelOf).isEmpty()) << "hidden until the history answers";
    ASSERT_TRUE(QTest::qWaitFor([&] { return learned == 1; }, 5000));
    const QMap<QString, Json> after = accepted.follow(kRoom, entries, noCreator, levelOf);
    EXPECT_EQ(shown(after, "k"), ringHeld ? ticked.dump() : std::string("none")) << ringHeld;
  }
}

}  // namespace
}  // namespace diz::plugins::followed_state_test
