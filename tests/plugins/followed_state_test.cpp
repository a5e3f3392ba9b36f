// What followRoomState answers on an installed account whose state cache the tests fill: a second
// read of the same cached items answers the first one's map, and every change that moves what the
// rule accepts (a new version, the room's levels, a history read, a write on its way) answers anew.
// A change of some items judges those alone: the answer equals what a follow of all entries gives.

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "chatlist_fixture.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/boards/record_time.h"
#include "plugins/framework/records/read_memo.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
    // An answer that moved is never the kept one; one that did not (nothing changed, a refused
    // rewrite) is the same map, followed item by item without a copy.
    const bool moved = shown(after, "k") != first || shown(after, "j") != "none";
    EXPECT_EQ(after.isSharedWith(before), !moved)
        << c.name << (moved ? ": a kept answer would be stale" : ": an unchanged answer was made anew");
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

// "key:v" of each held record, in key order.
std::string summary(const QMap<QString, Json>& held) {
  std::string out;
  for (auto it = held.cbegin(); it != held.cend(); ++it) {
    if (!out.empty()) out += ' ';
    out += it.key().toStdString() + ':' + it.value().value("v", Json()).dump();
  }
  return out;
}

// Versions of records one sync brings, all from one sender.
struct Sync {
  QList<std::pair<const char*, const char*>> versions;
  const char* sender;
};

class FollowedItems;

struct ItemStep {
  const char* name;
  QList<Sync> syncs;
  // Besides the syncs.
  std::function<void(FollowedItems&)> change;
  // What shows once the history answered what the step asked of it.
  const char* shown;
  // Whether the room state's items are followed one by one (nothing lies over the cache).
  bool followed = true;
};

class FollowedItems : public FollowedState {
 public:
  // The record's version as a sync brings it, into the room's state and its history.
  void sync(QList<std::pair<const char*, const char*>> versions, const char* sender) {
    QList<backend::FetchedStateEvent> events;
    for (const auto& [key, content] : versions) {
      backend::FetchedStateEvent event{kType, s(key), s(sender), stored(key, content), {}};
      held.insert(event.stateKey, event);
      log.append(event);
      events.append(event);
    }
    graph->stateCache().applyStateEvents(kRoom, events);
  }
  // The state read anew without the record (its history keeps it).
  void drop(const char* key) {
    held.remove(s(key));
    graph->stateCache().putType(kRoom, kType, held.values());
  }
  void ringOpens() {
    // The room's ring stored anew on this device: what the vault opened under it goes.
    if (sealedState) storeRing();
    fast->ringChanged(QString());
    whole->ringChanged(QString());
  }

  // The room's vault on and its ring open: every version a sync brings is sealed, in the state
  // and in the history.
  void sealState() {
    putState(kRoom, s("com.diz.vault"), QString(), R"({"enabled":true,"current_kid":"k1"})");
    storeRing();
    sealedState = true;
  }
  void storeRing() {
    backend::VaultKeyRing ring;
    ring.keys.insert(s("k1"), QByteArray(32, 'R'));
    ring.currentKid = s("k1");
    testing::runTask(graph->vaultRingStore().storeRing(kRoom, ring));
  }
  Json stored(const char* key, const char* content) const {
    const Json plain = Json::parse(content);
    if (!sealedState) return plain;
    return backend::encryptStateContent(plain, kType, QByteArray(32, 'R'), s("k1"), kRoom, s(key));
  }
  void runItemSteps();

  QMap<QString, backend::FetchedStateEvent> held;
  QList<backend::FetchedStateEvent> log;
  int asked = 0;
  bool sealedState = false;
  std::unique_ptr<AcceptedStates> fast;
  std::unique_ptr<AcceptedStates> whole;

 protected:
  RecordHistory history() {
    RecordHistory made;
    made.stateLog = [this](const QString&) {
      ++asked;
      return answered(log);
    };
    made.open = [this](const QString& roomId, const QString& type, const QString& stateKey, const Json& content,
                       const std::optional<QString>& ringId) {
      return graph->roomVault().decryptStateContent(roomId, type, stateKey, content, ringId.value_or(roomId));
    };
    made.levelIn = [this](const QString&, const QString& userId) { return memberLevelIn(levelsNow(), userId); };
    made.ownUserId = [] { return std::optional<QString>(kOwn); };
    return made;
  }
  std::optional<Json> levelsNow() { return graph->roomStateAccess().readState(kRoom, kLevels, QString()); }
  // Every history read asked for has answered: each turn of the event loop runs the reads
  // started before it, until a turn starts none.
  void settle() {
    int before = 0;
    do {
      before = asked;
      bool turned = false;
      QTimer::singleShot(0, [&turned] { turned = true; });
      ASSERT_TRUE(QTest::qWaitFor([&turned] { return turned; }, 5000));
    } while (asked != before);
  }
};

// The read that follows the cached items item by item answers what a follow of all the room's
// entries answers, over a run of changes as syncs bring them: records added, changed, removed, a
// change of sender or level, a ring that opens, a write on its way. What stayed the same keeps its
// version, what changed gets a new one.
TEST_F(FollowedItems, FollowingTheItemsOneByOneAnswersWhatAWholeFollowAnswers) { runItemSteps(); }

// The same run in a room whose vault is on: the sealed items, as the vault opened them, are
// followed one by one as the plain ones are, and answer what a follow of the whole read answers.
TEST_F(FollowedItems, InARoomWithItsVaultOnTheOpenedItemsAreFollowedOneByOne) {
  sealState();
  runItemSteps();
}

void FollowedItems::runItemSteps() {
  const char* kLevelsWithB = R"({"users":{"@ich:example.org":100,"@mod:x":50,"@b":50},"state_default":50})";
  const char* kOwnNew = R"({"creator":"@ich:example.org","v":1})";
  const std::vector<ItemStep> steps = {
      {"the room as first read",
       {{{{"a", R"({"creator":"@a","v":1})"}, {"b", R"({"creator":"@a","v":1})"}}, "@a"},
        {{{"b", R"({"creator":"@a","v":2})"}}, "@b"},
        {{{"m", R"({"creator":"@z","v":1})"}}, "@mod:x"}},
       {},
       "a:1 b:1 m:1"},
      {"the owner's new version", {{{{"a", R"({"creator":"@a","v":2})"}}, "@a"}}, {}, "a:2 b:1 m:1"},
      {"a member's rewrite of another's record", {{{{"a", R"({"creator":"@a","v":3})"}}, "@b"}}, {}, "a:2 b:1 m:1"},
      {"a member's new record", {{{{"c", R"({"creator":"@c","v":1})"}}, "@c"}}, {}, "a:2 b:1 c:1 m:1"},
      {"the own user's new record", {{{{"o", kOwnNew}}, "@ich:example.org"}}, {}, "a:2 b:1 c:1 m:1 o:1"},
      {"a moderator's deletion", {{{{"m", "{}"}}, "@mod:x"}}, {}, "a:2 b:1 c:1 o:1"},
      {"the accepted version sent again by another member",
       {{{{"a", R"({"creator":"@a","v":2})"}}, "@b"}},
       {},
       "a:2 b:1 c:1 o:1"},
      {"two records in one sync, one of them not the sender's",
       {{{{"b", R"({"creator":"@a","v":3})"}, {"c", R"({"creator":"@c","v":2})"}}, "@a"}},
       {},
       "a:2 b:3 c:1 o:1"},
      {"a record gone from the state", {}, [](FollowedItems& t) { t.drop("c"); }, "a:2 b:3 o:1"},
      {"the gone record back", {{{{"c", R"({"creator":"@c","v":3})"}}, "@c"}}, {}, "a:2 b:3 c:3 o:1"},
      {"a member raised to 50 rewrites",
       {{{{"a", R"({"creator":"@a","v":4})"}}, "@b"}},
       [kLevelsWithB](FollowedItems& t) { t.levels(kLevelsWithB); },
       "a:4 b:3 c:3 o:1"},
      {"lowered again, his rewrite is refused",
       {{{{"a", R"({"creator":"@a","v":5})"}}, "@b"}},
       [](FollowedItems& t) { t.levels(kFirstLevels); },
       "a:4 b:3 c:3 o:1"},
      {"a ring opens", {}, [](FollowedItems& t) { t.ringOpens(); }, "a:4 b:3 c:3 o:1"},
      {"a change after the ring opened", {{{{"b", R"({"creator":"@a","v":4})"}}, "@a"}}, {}, "a:4 b:4 c:3 o:1"},
      // Last: the write stays on its way for the rest of the test.
      {"the own write on its way",
       {},
       [](FollowedItems& t) { t.ownWrite("o", R"({"creator":"@ich:example.org","v":2})"); },
       "a:4 b:4 c:3 o:2",
       false},
  };
  noState(kRoom, kType);
  fast = std::make_unique<AcceptedStates>(OwnerBook{}, history(), kType);
  whole = std::make_unique<AcceptedStates>(OwnerBook{}, history(), kType);
  const auto named = [](const QString&, const Json& content) { return creatorNamedBy(content, "creator"); };
  QMap<QString, Json> before;
  QHash<QString, quint64> versionsBefore;
  for (const ItemStep& step : steps) {
    SCOPED_TRACE(step.name);
    // The levels before the syncs: a raised member's version comes after his raise.
    if (step.change) step.change(*this);
    for (const Sync& one : step.syncs) sync(one.versions, one.sender);
    for (const char* when : {"at once", "once the history answered"}) {
      if (std::string(when) != "at once") settle();
      EXPECT_EQ(graph->roomStateAccess().readPlainItems(kRoom, kType).has_value(), step.followed) << when;
      const AcceptedStates::AcceptedItems& items =
          followRoomItems(*fast, graph->roomStateAccess(), kRoom, kType, std::nullopt, kOwn, "creator");
      const QMap<QString, Json> contents = items.contents;
      const QHash<QString, quint64> versions = items.versions;
      const std::optional<Json> levelsRead = levelsNow();
      const auto levelOf = [&levelsRead](const QString& userId) { return memberLevelIn(levelsRead, userId); };
      const QMap<QString, Json> all =
          whole->follow(kRoom, graph->roomStateAccess().readStatesWithSender(kRoom, kType), named, levelOf);
      EXPECT_EQ(summary(contents), summary(all)) << when;
      EXPECT_EQ(contents, all) << when;
      for (auto it = all.cbegin(); it != all.cend(); ++it) {
        EXPECT_EQ(fast->creatorOf(kRoom, it.key()), whole->creatorOf(kRoom, it.key()))
            << when << " " << it.key().toStdString();
      }
      EXPECT_EQ(QSet<QString>(versions.keyBegin(), versions.keyEnd()),
                QSet<QString>(contents.keyBegin(), contents.keyEnd()))
          << when << ": a version for each content";
      for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.cend()) continue;
        EXPECT_EQ(versions.value(it.key()) == versionsBefore.value(it.key()), *was == it.value())
            << when << " " << it.key().toStdString() << ": the version changes with the content alone";
      }
      before = contents;
      versionsBefore = versions;
    }
    EXPECT_EQ(summary(before), step.shown);
  }
}

}  // namespace
}  // namespace diz::plugins::followed_state_test
