// The rule for records that members write, read through the account's own state road and vault
// while the room's ring comes later: what the rule learned from the room's history while the ring
// was closed (a sealed last valid version it could not open) is read again once the ring opens,
// is merged or replaced, and the screens of the type are told; a version the state no longer
// holds rolls back to the last valid version, not to another member's forged clearing, and so does
// a record whose own write the server refused while the state holds another member's version.

#include "state_access_fixture.h"

#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/accepted_states.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace diz::plugins::accepted_ring_test {
namespace {

using backend::FetchedStateEvent;
using backend::VaultKeyRing;

const QString kRoom = s("!verein:hs");
const QString kType = s("com.diz.aushang.notiz");

QByteArray keyOf(char fill) { return QByteArray(32, fill); }

// A version of the record "k": sealed with the epoch's key, or plain.
FetchedStateEvent version(const char* content, const char* sender, const char* kid = nullptr) {
  FetchedStateEvent event;
  event.type = kType;
  event.stateKey = s("k");
  event.sender = s(sender);
  event.content = Json::parse(content);
  if (kid) {
    event.content = backend::encryptStateContent(event.content, kType, keyOf(kid[1]), s(kid), kRoom, event.stateKey);
  }
  event.time = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
  return event;
}

QCoro::Task<QList<FetchedStateEvent>> answered(QList<FetchedStateEvent> log) { co_return log; }

class AcceptedRing : public backend::testing::StateRoad {
 protected:
  AcceptedRing() { m_accountVault = true; }

  void SetUp() override {
    StateRoad::SetUp();
    m_graph->roomVault().setRingRequest([](QString, bool) -> QCoro::Task<void> { co_return; });
    m_cache->putType(kRoom, s("m.room.power_levels"),
                     {backend::testing::stateEvent("m.room.power_levels", "", R"({"users":{"@me:hs":50}})")});
  }

 public:
  backend::VaultRingStore& rings() { return m_graph->vaultRingStore(); }
  // The ring with the epochs named ("k1": the key of '1').
  static VaultKeyRing ringOf(const std::vector<const char*>& kids) {
    VaultKeyRing ring;
    for (const char* kid : kids) ring.keys.insert(s(kid), keyOf(kid[1]));
    ring.currentKid = s(kids.back());
    return ring;
  }
  void holds(const std::optional<FetchedStateEvent>& current) {
    m_cache->putType(kRoom, kType, current ? QList<FetchedStateEvent>{*current} : QList<FetchedStateEvent>{});
  }
  std::string shown(AcceptedStates& accepted) {
    const QMap<QString, Json> held =
        followRoomState(accepted, *m_access, kRoom, kType, std::nullopt, QString(), "created_by");
    return held.contains(s("k")) ? held.value(s("k")).dump() : std::string("none");
  }
};

struct RingStep {
  const char* what;
  std::function<void(AcceptedRing&)> act;
  // What shows once the reads settle ("none": nothing).
  const char* shown;
  // The screens of the type are told after the step.
  bool told = false;
};

struct RingCase {
  const char* name;
  // The ring open before the first read (none: closed).
  std::optional<std::vector<const char*>> ringAtStart;
  // The record's versions in the room's history, oldest first.
  QList<FetchedStateEvent> history;
  std::vector<RingStep> steps;
};

const char* const kPost = R"({"created_by":"@a:hs","title":"Training fällt aus"})";
const char* const kForged = R"({"created_by":"@b:hs","title":"Gefälscht"})";
const char* const kManagers = R"({"created_by":"@a:hs","title":"Halle gesperrt"})";

TEST_F(AcceptedRing, WhatTheHistoryCouldNotOpenIsReadAgainOnceTheRingIsThere) {
  const auto openRing = [](std::vector<const char*> kids) {
    return [kids](AcceptedRing& t) { testing::runTask(t.rings().storeRing(kRoom, ringOf(kids))); };
  };
  const auto mergeRing = [](AcceptedRing& t) { testing::runTask(t.rings().mergeRing(kRoom, ringOf({"k1"}))); };
  const auto state = [](std::optional<FetchedStateEvent> current) {
    return [current](AcceptedRing& t) { t.holds(current); };
  };
  const std::vector<RingCase> cases = {
      {"a member's forged clearing over a sealed version, the ring opened later",
       std::nullopt,
       {version(kPost, "@a:hs", "k1"), version("{}", "@b:hs")},
       {{"the clearing read while the ring is closed", state(version("{}", "@b:hs")), "none"},
        {"the ring opens", openRing({"k1"}), kPost, true}}},
      {"a member's forged plain rewrite over a sealed version, the ring merged later",
       std::nullopt,
       {version(kPost, "@a:hs", "k1"), version(kForged, "@b:hs")},
       {{"the rewrite read while the ring is closed", state(version(kForged, "@b:hs")), "none"},
        {"the ring is merged", mergeRing, kPost, true}}},
      {"a sealed version under an epoch the ring lacked, the ring replaced",
       std::vector<const char*>{"k0"},
       {version(kPost, "@a:hs", "k1"), version("{}", "@b:hs")},
       {{"the clearing read with the old ring", state(version("{}", "@b:hs")), "none"},
        {"the ring is replaced by one with the epoch", openRing({"k0", "k1"}), kPost, true}}},
      {"the owner's sealed post read once the ring came",
       std::nullopt,
       {version(kPost, "@a:hs", "k1")},
       {{"the post read while the ring is closed", state(version(kPost, "@a:hs", "k1")), "none"},
        {"the ring opens", openRing({"k1"}), kPost, true}}},
      {"a manager's version the state no longer holds rolls back past the forged clearing",
       std::vector<const char*>{"k1"},
       {version(kPost, "@a:hs", "k1"), version("{}", "@b:hs")},
       {{"the forged clearing met on a start", state(version("{}", "@b:hs")), kPost},
        {"the own manager's version", state(version(kManagers, "@me:hs", "k1")), kManagers},
        {"the write refused: the state no longer holds the record", state(std::nullopt), "none"},
        {"the clearing again", state(version("{}", "@b:hs")), kPost}}},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    rings().clearAll();
    if (c.ringAtStart) testing::runTask(rings().storeRing(kRoom, ringOf(*c.ringAtStart)));
    int learned = 0;
    RecordHistory history = accountSpaceRecordParts(*m_graph).history;
    history.stateLog = [log = c.history](const QString&) { return answered(log); };
    history.learned = [&learned](const QString& room, const QString& type) {
      EXPECT_EQ(room, kRoom);
      EXPECT_EQ(type, kType);
      ++learned;
    };
    AcceptedStates accepted({}, history, kType);
    for (const RingStep& step : c.steps) {
      const int before = learned;
      step.act(*this);
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown(accepted) == step.shown; }, 5000))
          << step.what << ": " << shown(accepted) << " instead of " << step.shown;
      if (step.told) EXPECT_GT(learned, before) << step.what << ": the screens of the type are told";
    }
    // Settled: reading again changes nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(accepted), c.steps.back().shown);
  }
}

struct RefusalCase {
  const char* name;
  // The record's versions in the room's history, oldest first; the state holds the last.
  QList<FetchedStateEvent> history;
  // This device's write of the record (a moderator's: level 50).
  const char* ownWrite;
  // The server refuses it.
  bool refused;
  // What shows once the write has ended and the reads settled.
  const char* shown;
};

// The moderator's own clearing or rewrite of a member's record, which another member had forged
// before: when the server refuses her write, her version goes and the record rolls back to its
// owner's, read from the history again, although the state holds the forger's version; a write
// the server takes stands.
TEST_F(AcceptedRing, AnOwnWriteTheServerRefusedLeavesTheOwnersVersionOverAForgedOne) {
  const std::vector<RefusalCase> cases = {
      {"her clearing refused over a member's forged rewrite",
       {version(kPost, "@a:hs"), version(kForged, "@b:hs")},
       "{}",
       true,
       kPost},
      {"her rewrite refused over a member's forged clearing",
       {version(kPost, "@a:hs"), version("{}", "@b:hs")},
       kManagers,
       true,
       kPost},
      {"her clearing refused over the owner's own version", {version(kPost, "@a:hs")}, "{}", true, kPost},
      // Last: the write taken stays on its way for the rest of the test.
      {"her clearing taken over a member's forged rewrite",
       {version(kPost, "@a:hs"), version(kForged, "@b:hs")},
       "{}",
       false,
       "none"},
  };
  signIn();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_refused.clear();
    holds(c.history.back());
    int historyReads = 0;
    RecordHistory history = accountSpaceRecordParts(*m_graph).history;
    history.stateLog = [&historyReads, log = c.history](const QString&) {
      ++historyReads;
      return answered(log);
    };
    AcceptedStates accepted({}, history, kType);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(accepted) == kPost; }, 5000))
        << "the owner's version before her write: " << shown(accepted);
    const int readsBefore = historyReads;
    backend::testing::theDouble().script(21, c.refused
                                                 ? backend::testing::nativeError(s("M_FORBIDDEN: Power level too low"))
                                                 : backend::testing::okText(s("$w")));
    testing::runTask(m_access->writeState(kRoom, kType, s("k"), Json::parse(c.ownWrite)));
    EXPECT_EQ(shown(accepted), Json::parse(c.ownWrite).empty() ? std::string("none") : Json::parse(c.ownWrite).dump())
        << "her write shows at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_access->sendsUnderWay() == 0; }, 5000));
    EXPECT_EQ(m_refused.size(), c.refused ? 1 : 0) << m_refused.join(s(" / ")).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(accepted) == c.shown; }, 5000))
        << shown(accepted) << " instead of " << c.shown;
    // Settled: reading again changes nothing; the forger's version sent the rule to the history
    // again.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(accepted), c.shown);
    if (c.refused && c.history.back().sender != s("@a:hs")) EXPECT_GT(historyReads, readsBefore);
  }
}

}  // namespace
}  // namespace diz::plugins::accepted_ring_test
