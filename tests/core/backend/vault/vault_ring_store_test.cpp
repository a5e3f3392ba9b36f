// The ring store: rings kept in the secure store (space and room rings) or the protected key
// store (section rings), section rings that close after their idle time or soon after the app
// went to the background (on a clock the test moves), switching a vault on, deleting a ring, and
// the epoch new writes use.

#include "backend/vault/vault_ring_store.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/mirror/room_mirror.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/vault/protected_key_store.h"
#include "backend/vault/room_vault.h"
#include "base/text.h"
#include "coroutine_gate.h"
#include "manual_time.h"
#include "run_task.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace diz::backend;
using namespace diz::backend::testing;
using namespace std::chrono_literals;
using diz::Json;

namespace {

// The section ring lies in the same room as the space ring. The entry names written out in the
// tests are built from these ids, such as "diz_vault_@ich:hs_!space:hs#kasse".
const QString kOwn = s("@ich:hs");
const QString kSpace = s("!space:hs");
const QString kSection = s("!space:hs#kasse");

struct MetaWrite {
  QString roomId;
  QString type;
  QString stateKey;
  Json content;
};

// A secure store whose reads wait until the test opens the gate.
class GatedSecureStore : public InMemorySecureStore {
 public:
  // The key is taken by value, so the coroutine owns it while it waits at the gate. A reference
  // could dangle by the time the gate opens.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    co_await gate.wait();
    co_return co_await InMemorySecureStore::read(std::move(key));
  }
  diz::testing::CoroutineGate gate;
};

class RingStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { useStore(rings); }

  // Connects a store to the one shared secure store and to the recording lists. A second
  // VaultRingStore connected this way behaves like the app after a restart: its memory is empty,
  // but the entries are still there. The callbacks capture the fixture, so a store must not
  // outlive it.
  void useStore(VaultRingStore& store) {
    store.setStores(secure, [] { return kOwn; });
    // The device owner's check, answered as the test says.
    store.setOwnerCheck([this](QString reason) -> QCoro::Task<bool> {
      // Noted before the possible throw, so a check that fails still counts as asked.
      ownerAsked.append(reason);
      if (ownerThrows) throw std::runtime_error("kein Server");
      co_return ownerConfirms;
    });
    // Only records the write. Nothing goes back into the cache, so a test that needs the store to
    // see a meta must put it there with meta().
    store.setStatePort([this](QString roomId, QString type, QString stateKey, Json content) -> QCoro::Task<void> {
      written.push_back({roomId, type, stateKey, content});
      co_return;
    });
    store.setOnClosed([this](const QString& ringId) { closed.append(ringId); });
    store.setOnOpened([this](const QString& ringId) { opened.append(ringId); });
    store.setRingRequest([this](QString ringId, bool force) -> QCoro::Task<void> {
      // The suffix lets one list of texts show both which ring was requested and whether the
      // request was forced.
      requested.append(ringId + (force ? s(" (force)") : QString()));
      co_return;
    });
  }

  // Adds to the events set earlier and puts the whole list into the cache, so metas with different
  // state keys can stand side by side. To replace a meta, a test clears metaEvents first. The room
  // is kSpace even for a section, whose name is the state key.
  void meta(const QString& stateKey, const char* content) {
    metaEvents.append(FetchedStateEvent{s("com.diz.vault"), stateKey, kOwn, Json::parse(content), QDateTime()});
    cache.putType(kSpace, s("com.diz.vault"), metaEvents);
  }

  // The key has a fixed fill instead of random bytes, so two calls with the same arguments give
  // equal rings. Its 32 bytes pass the length check in mergeRing.
  static VaultKeyRing ringOf(const char* kid, char fill = 'a') {
    return VaultKeyRing{{{s(kid), QByteArray(32, fill)}}, s(kid)};
  }

  // The order of these members matters: each is built from ones above it (cache from clock, api
  // from sessions, fill from api, mirror and cache, rings from fill), and they are destroyed in
  // reverse.
  ManualClock clock;
  RoomMirror mirror;
  StateCache cache{clock.asClock()};
  NativeSessionProvider sessions{s("https://hs"), [] { return std::optional<QString>(kOwn); },
                                 [] { return std::optional<QString>(s("GERAET")); },
                                 [] { return std::optional<QString>(s("geheim")); }};
  RoomStateApi api{sessions};
  RoomStateFill fill{api, [] { return std::optional<diz::bridge::DizSpiegel>(); }, mirror, cache, clock.asClock()};
  std::shared_ptr<InMemorySecureStore> secure = std::make_shared<InMemorySecureStore>();
  VaultRingStore rings{fill, clock.asClock()};
  QList<FetchedStateEvent> metaEvents;
  std::vector<MetaWrite> written;
  QStringList closed;
  QStringList opened;
  QStringList requested;
  QStringList ownerAsked;
  bool ownerConfirms = true;
  bool ownerThrows = false;
};

TEST_F(RingStoreTest, ASpaceRingIsKeptInTheSecureStoreAndLoadsOnTheNextStart) {
  diz::testing::runTask(rings.storeRing(kSpace, ringOf("k1")));
  const QString entry = s("diz_vault_@ich:hs_!space:hs");
  ASSERT_TRUE(secure->entries().contains(entry));
  EXPECT_EQ(Json::parse(secure->entries().value(entry).toStdString()), ringOf("k1").toJson());

  VaultRingStore next{fill, clock.asClock()};
  useStore(next);
  // Connecting the stores reads nothing by itself. The ring is open only after loadRing.
  EXPECT_FALSE(next.isRingOpen(kSpace));
  EXPECT_EQ(diz::testing::runTask(next.loadRing(kSpace)), ringOf("k1"));
  EXPECT_TRUE(next.isRingOpen(kSpace));
}

TEST_F(RingStoreTest, AnUnreadableStoredRingCountsAsAbsentAndStaysStored) {
  // The first text is no JSON at all, the second is valid JSON with a number as the key. Both must
  // give an empty result without a throw, and the entry must not be overwritten or removed.
  for (const char* text : {"kein json", R"({"keys":{"k1":7}})"}) {
    diz::testing::runTask(secure->write(s("diz_vault_@ich:hs_!space:hs"), s(text)));
    EXPECT_FALSE(diz::testing::runTask(rings.loadRing(kSpace))) << text;
    EXPECT_EQ(secure->entries().value(s("diz_vault_@ich:hs_!space:hs")), s(text));
  }
}

TEST_F(RingStoreTest, ASectionRingIsKeptOnlyUnderTheProtectedKey) {
  diz::testing::runTask(rings.storeRing(kSection, ringOf("k1")));
  const QString name = s("diz_vault_@ich:hs_!space:hs#kasse");
  EXPECT_FALSE(secure->entries().contains(name));
  EXPECT_TRUE(secure->entries().contains(ProtectedKeyStore::entryName(name)));

  // A new start: the section ring opens only through the protected key, which starts its timer.
  VaultRingStore next{fill, clock.asClock()};
  useStore(next);
  // The plain load finds nothing for a section ring and does not ask the owner either: the list
  // checked below holds just the one question from openProtectedRing.
  EXPECT_FALSE(diz::testing::runTask(next.loadRing(kSection)));
  EXPECT_EQ(diz::testing::runTask(next.openProtectedRing(kSection, s("Geschützter Bereich"))), ringOf("k1"));
  EXPECT_EQ(opened, QStringList{kSection});
  EXPECT_EQ(ownerAsked, QStringList{s("Geschützter Bereich")});
  // The first store also has this ring open on the same clock, yet one timer is pending. So
  // storeRing starts none, and the one seen here comes from opening the ring.
  EXPECT_EQ(clock.pendingCount(), 1);
  EXPECT_EQ(clock.delayOf(0), 300s);
}

TEST_F(RingStoreTest, AProtectedRingIsReleasedOnlyAfterTheOwnersCheck) {
  diz::testing::runTask(rings.storeRing(kSection, ringOf("k1")));
  // A copy in the plain store (an earlier version's) is no way around the check either.
  diz::testing::runTask(
      secure->write(s("diz_vault_@ich:hs_!space:hs#kasse"), diz::toQString(ringOf("k1").toJson().dump())));
  const struct {
    const char* name;
    bool confirms;
    bool throws;
    bool opens;
  } cases[] = {
      {"refused", false, false, false},
      {"the check failed", false, true, false},
      {"confirmed", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a store with nothing in memory, because a ring that is already open is
    // handed out without the owner's check.
    VaultRingStore next{fill, clock.asClock()};
    useStore(next);
    ownerAsked.clear();
    opened.clear();
    ownerConfirms = c.confirms;
    ownerThrows = c.throws;
    const std::optional<VaultKeyRing> ring =
        diz::testing::runTask(next.openProtectedRing(kSection, s("Geschützter Bereich")));
    EXPECT_EQ(ownerAsked, QStringList{s("Geschützter Bereich")});
    EXPECT_EQ(ring.has_value(), c.opens);
    EXPECT_EQ(next.isRingOpen(kSection), c.opens);
    EXPECT_EQ(opened.isEmpty(), !c.opens);
    // Open, it is used without asking again until it closes.
    if (c.opens) {
      EXPECT_TRUE(diz::testing::runTask(next.openProtectedRing(kSection, s("Geschützter Bereich"))));
      // The count stays at 1, so the second call was answered from the open ring.
      EXPECT_EQ(ownerAsked.size(), 1);
    }
  }
  ownerThrows = false;
}

// A delivered ring whose key is no AES-256 key would fail every write from then on.
TEST_F(RingStoreTest, ADeliveredRingWithAKeyThatIsNot32BytesIsRefusedWhole) {
  // The ring already held shows that a refused delivery leaves it open and stored as it was.
  diz::testing::runTask(rings.storeRing(kSpace, ringOf("k1")));
  const struct {
    const char* name;
    VaultKeyRing delivered;
    bool taken;
  } cases[] = {
      {"16 bytes", VaultKeyRing{{{s("k2"), QByteArray(16, 'b')}}, s("k2")}, false},
      {"31 bytes", VaultKeyRing{{{s("k2"), QByteArray(31, 'b')}}, s("k2")}, false},
      {"33 bytes", VaultKeyRing{{{s("k2"), QByteArray(33, 'b')}}, s("k2")}, false},
      {"empty", VaultKeyRing{{{s("k2"), QByteArray()}}, s("k2")}, false},
      {"one good, one short", VaultKeyRing{{{s("k2"), QByteArray(32, 'b')}, {s("k3"), QByteArray(8, 'c')}}, s("k2")},
       false},
      {"32 bytes", VaultKeyRing{{{s("k2"), QByteArray(32, 'b')}}, s("k2")}, true},
  };
  // All cases work on the same ring, so the accepted one must come last: once k2 is merged it
  // stays, and every later refusal would find it there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    diz::testing::runTask(rings.mergeRing(kSpace, c.delivered));
    const std::optional<VaultKeyRing> open = rings.openedRing(kSpace);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->keys.contains(s("k2")), c.taken);
    // In the mixed case k3 has 8 bytes, and the valid k2 beside it must not be taken either. A
    // delivery is merged completely or not at all.
    EXPECT_FALSE(open->keys.contains(s("k3")));
    const Json stored = Json::parse(secure->entries().value(s("diz_vault_@ich:hs_!space:hs")).toStdString());
    // The stored entry must agree with the open ring, or the next start would load different keys.
    EXPECT_EQ(stored["keys"].contains("k2"), c.taken);
  }
}

TEST_F(RingStoreTest, ASectionRingClosesAfterFiveIdleMinutesAndEachReadRestartsTheTime) {
  diz::testing::runTask(rings.storeRing(kSection, ringOf("k1")));
  // Starts the idle time, which storeRing alone does not do.
  rings.touchRing(kSection);
  clock.runFor(299s);
  // Reading the keys starts the 300 seconds anew. The ring is therefore still open 598 seconds
  // after the touch and closes one second later, 300 after this read.
  ASSERT_TRUE(rings.openRingKeys(kSection));
  clock.runFor(299s);
  // Asking whether the ring is open does not count as use. If it did, the ring would not close
  // after the one second that follows.
  EXPECT_TRUE(rings.isRingOpen(kSection));
  EXPECT_TRUE(closed.isEmpty());
  clock.runFor(1s);
  EXPECT_FALSE(rings.isRingOpen(kSection));
  EXPECT_FALSE(rings.openRingKeys(kSection));
  EXPECT_EQ(closed, QStringList{kSection});
  // Of all the steps above only the closing is counted as a change. Storing, touching and reading
  // are not.
  EXPECT_EQ(rings.changes(), 1);
}

TEST_F(RingStoreTest, InTheBackgroundASectionRingClosesAfterThirtySeconds) {
  diz::testing::runTask(rings.storeRing(kSection, ringOf("k1")));
  rings.touchRing(kSection);
  // Going to the background replaces the running 300 seconds with 30.
  rings.setForeground(false);
  clock.runFor(20s);
  // A read in the background does not give it the long period again.
  ASSERT_TRUE(rings.openRingKeys(kSection));
  // The read after 20 seconds started a new short period, so the ring is still open at second 49
  // and closes at second 50. Without the restart it would have closed at 30.
  clock.runFor(29s);
  EXPECT_TRUE(rings.isRingOpen(kSection));
  clock.runFor(1s);
  EXPECT_FALSE(rings.isRingOpen(kSection));
  EXPECT_EQ(closed, QStringList{kSection});
}

TEST_F(RingStoreTest, BackInTheForegroundTheLongPeriodHoldsAgain) {
  diz::testing::runTask(rings.storeRing(kSection, ringOf("k1")));
  // The ring was never touched here, so its timer comes from the change between background and
  // foreground alone.
  rings.setForeground(false);
  clock.runFor(10s);
  rings.setForeground(true);
  // The 10 seconds spent in the background do not count: the full 300 seconds run from the return.
  clock.runFor(299s);
  EXPECT_TRUE(rings.isRingOpen(kSection));
  clock.runFor(1s);
  EXPECT_FALSE(rings.isRingOpen(kSection));
}

TEST_F(RingStoreTest, SpaceAndRoomRingsNeverCloseByTime) {
  diz::testing::runTask(rings.storeRing(kSpace, ringOf("k1")));
  rings.touchRing(kSpace, false);
  rings.setForeground(false);
  // Neither the touch nor the move to the background may start a timer for a ring without a
  // section.
  EXPECT_EQ(clock.pendingCount(), 0);
  clock.runFor(24h);
  EXPECT_TRUE(rings.isRingOpen(kSpace));
  EXPECT_TRUE(closed.isEmpty());
}

TEST_F(RingStoreTest, WithoutProtectionASectionRingLivesOnlyInMemory) {
  // This store gets neither stores nor callbacks. Storing then keeps the ring in memory only, and
  // closing must work with nobody listening.
  VaultRingStore bare{fill, clock.asClock()};
  diz::testing::runTask(bare.storeRing(kSection, ringOf("k1")));
  EXPECT_TRUE(bare.isRingOpen(kSection));
  bare.touchRing(kSection);
  clock.runFor(300s);
  EXPECT_FALSE(bare.isRingOpen(kSection));
  // Once closed, the ring cannot be recovered, as there is no protected copy. The call returns
  // nothing instead of throwing.
  EXPECT_FALSE(diz::testing::runTask(bare.openProtectedRing(kSection, s("Geschützter Bereich"))));
  EXPECT_TRUE(secure->entries().isEmpty());
}

TEST_F(RingStoreTest, SwitchingOnCreatesStoresAndWritesTheMeta) {
  // Moves the clock away from its start, so that the time in the meta can be compared with the
  // clock's own.
  clock.advance(1234ms);
  const VaultKeyRing ring = diz::testing::runTask(rings.enableVault(kSection));
  EXPECT_EQ(ring.keys.size(), 1);
  EXPECT_TRUE(rings.isRingOpen(kSection));
  EXPECT_TRUE(secure->entries().contains(ProtectedKeyStore::entryName(s("diz_vault_@ich:hs_!space:hs#kasse"))));
  ASSERT_EQ(written.size(), 1U);
  // The ring id is taken apart for the state event: the room part says where it is written, and
  // the section becomes the state key.
  EXPECT_EQ(written[0].roomId, kSpace);
  EXPECT_EQ(written[0].type, s("com.diz.vault"));
  EXPECT_EQ(written[0].stateKey, s("kasse"));
  const Json& content = written[0].content;
  EXPECT_EQ(content["enabled"], true);
  EXPECT_EQ(content["current_kid"], diz::toStdString(ring.currentKid));
  EXPECT_EQ(content["alg"], "aes-256-gcm");
  EXPECT_EQ(content["bereich"], "kasse");
  const QString since = diz::toQString(content["since"].get<std::string>());
  // The time is local and has no zone. The clock gives milliseconds, and three zeros fill them up
  // to six digits, so .234 is written as .234000.
  EXPECT_EQ(since, clock.now().toLocalTime().toString(s("yyyy-MM-ddTHH:mm:ss.zzz")) + s("000"));
  std::vector<std::string> keys;
  // Walks through the members because their order is part of what is expected, not only their
  // presence.
  for (auto it = content.begin(); it != content.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "current_kid", "alg", "since", "bereich"}));
}

TEST_F(RingStoreTest, SwitchingOnAnEnabledRingThatIsNotHere) {
  // Both metas say the vault is on, but this device has no ring. Creating a new key here would put
  // it beside the k1 that the state already names, so switching on must refuse.
  meta(QString(), R"({"enabled":true,"current_kid":"k1"})");
  meta(s("kasse"), R"({"enabled":true,"current_kid":"k1"})");
  struct Case {
    QString ring;
    const char* text;
    const char* request;
  };
  // The two refusals differ in what happens next. A section ring may be present but locked, so the
  // user is told to unlock it and nothing is requested. For a space ring the key is requested with
  // force.
  const std::vector<Case> cases = {
      {kSection,
       "Der Bereich ist bereits gesichert, sein Schlüssel ist auf diesem Gerät aber verschlossen. Bitte den Bereich "
       "zuerst entsperren.",
       nullptr},
      {kSpace,
       "Die Verschlüsselung ist bereits eingeschaltet, der Schlüssel liegt auf diesem Gerät aber noch nicht vor. Er "
       "wurde bei den anderen Geräten angefragt — bitte kurz warten und erneut versuchen.",
       "!space:hs (force)"},
  };
  for (const Case& c : cases) {
    requested.clear();
    try {
      diz::testing::runTask(rings.enableVault(c.ring));
      ADD_FAILURE() << "switched on";
    } catch (const VaultSetupError& e) {
      EXPECT_EQ(e.message(), s(c.text));
    }
    EXPECT_EQ(requested, c.request ? QStringList{s(c.request)} : QStringList{});
    // The refusal must come before the state is touched, so no meta is written in either case.
    EXPECT_TRUE(written.empty());
  }
}

TEST_F(RingStoreTest, SwitchingOnAStoredEnabledSpaceRingWritesTheMetaAgain) {
  meta(QString(), R"({"enabled":true,"current_kid":"k1","since":"alt"})");
  diz::testing::runTask(rings.storeRing(kSpace, ringOf("k1")));
  // The held ring is reused and comes back unchanged. A fresh key would not match the k1 in the
  // state.
  EXPECT_EQ(diz::testing::runTask(rings.enableVault(kSpace)), ringOf("k1"));
  ASSERT_EQ(written.size(), 1U);
  // Switching on again sets a new time, unlike rotate, which carries the old "since" over.
  EXPECT_NE(written[0].content["since"], "alt");
  EXPECT_FALSE(written[0].content.contains("bereich"));
}

TEST_F(RingStoreTest, SwitchingOnWithoutAStatePortFailsAfterStoringTheRing) {
  VaultRingStore unwired{fill, clock.asClock()};
  // The secure store is connected but the state port is not, so the ring can be saved while the
  // meta cannot be written.
  unwired.setStores(secure, [] { return kOwn; });
  try {
    diz::testing::runTask(unwired.enableVault(kSpace));
    ADD_FAILURE() << "switched on";
  } catch (const diz::StateError& e) {
    EXPECT_EQ(e.message(), s("Vault: RoomStatePort nicht verdrahtet"));
  }
  // The ring is stored before the meta is written. In the other order, a failure between the two
  // could announce a key that no device holds.
  EXPECT_TRUE(secure->entries().contains(s("diz_vault_@ich:hs_!space:hs")));
}

TEST_F(RingStoreTest, DeletingARingRemovesItEverywhereAndWritesAnEmptyMeta) {
  diz::testing::runTask(rings.storeRing(kSection, ringOf("k1")));
  diz::testing::runTask(rings.deleteRing(kSection));
  EXPECT_FALSE(rings.isRingOpen(kSection));
  // Covers the plain and the protected entry alike: nothing of the ring may be left over.
  EXPECT_TRUE(secure->entries().isEmpty());
  ASSERT_EQ(written.size(), 1U);
  EXPECT_EQ(written[0].stateKey, s("kasse"));
  // The meta is overwritten with an empty object, which isVaultEnabled reads as off.
  EXPECT_EQ(written[0].content, Json::object());

  // Never stored: the meta is still cleared; an unwired port is only logged.
  diz::testing::runTask(rings.deleteRing(kSpace));
  EXPECT_EQ(written.size(), 2U);
  VaultRingStore unwired{fill, clock.asClock()};
  // Without stores and without a port the call must still finish normally. An exception here would
  // fail the test.
  diz::testing::runTask(unwired.deleteRing(kSpace));
}

TEST_F(RingStoreTest, TheVaultIsOnOnlyForEnabledExactlyTrue) {
  struct Case {
    const char* meta;
    bool on;
  };
  // The value must be the JSON boolean. The text "true" and the number 1 look similar but leave
  // the vault off.
  const std::vector<Case> cases = {
      {R"({"enabled":true})", true},
      {R"({"enabled":"true"})", false},
      {R"({"enabled":1})", false},
      {R"({"enabled":false})", false},
      {R"({})", false},
  };
  for (const Case& c : cases) {
    metaEvents.clear();
    meta(QString(), c.meta);
    EXPECT_EQ(rings.isVaultEnabled(kSpace), c.on) << c.meta;
  }
  EXPECT_FALSE(rings.isVaultEnabled(s("!anders:hs")));
}

TEST_F(RingStoreTest, TheEpochOfNewWritesFollowsTheRoomState) {
  using Keys = QMap<QString, QByteArray>;
  // These keys have four bytes. storeRing takes them as they are, since the check for 32 bytes
  // belongs to merging a delivered ring.
  diz::testing::runTask(rings.storeRing(kSpace, VaultKeyRing{Keys{{s("k1"), "eins"}, {s("k2"), "zwei"}}, s("k2")}));
  struct Case {
    const char* name;
    std::optional<const char*> meta;
    std::optional<const char*> kid;
  };
  // The state decides over the ring's own current key: with k1 in the meta, new writes use k1
  // although the ring says k2. If the state names a key that is not held, there is no epoch at
  // all, rather than a silent return to k2. A value that is not text is treated like a missing
  // one.
  const std::vector<Case> cases = {
      {"no meta: the ring's own current", std::nullopt, "k2"},
      {"the state names a held key", R"({"current_kid":"k1"})", "k1"},
      {"the state names a key this device lacks", R"({"current_kid":"k9"})", std::nullopt},
      {"a current kid of another kind", R"({"current_kid":4})", "k2"},
  };
  for (const Case& c : cases) {
    metaEvents.clear();
    // Clearing the list alone would leave the previous case's meta in the cache, so an empty list
    // is put there too.
    cache.putType(kSpace, s("com.diz.vault"), {});
    if (c.meta) meta(QString(), *c.meta);
    const std::optional<RingEpoch> epoch = rings.currentRingKey(kSpace);
    ASSERT_EQ(epoch.has_value(), c.kid.has_value()) << c.name;
    if (epoch) {
      EXPECT_EQ(epoch->kid, s(*c.kid)) << c.name;
      EXPECT_EQ(epoch->key, QByteArray(*c.kid == std::string("k1") ? "eins" : "zwei")) << c.name;
    }
  }
  // The section ring is not open, and the open ring of its space must not stand in for it.
  EXPECT_FALSE(rings.currentRingKey(kSection));
}

TEST_F(RingStoreTest, TheLastRotationIsReadWhenItIsADate) {
  meta(QString(), R"({"rotated_at":"2026-03-01T10:20:30.123456"})");
  ASSERT_TRUE(rings.lastRotation(kSpace));
  EXPECT_EQ(rings.lastRotation(kSpace)->date(), QDate(2026, 3, 1));
  metaEvents.clear();
  // A text that is no date gives no rotation time instead of an error.
  meta(QString(), R"({"rotated_at":"gestern"})");
  EXPECT_FALSE(rings.lastRotation(kSpace));
}

TEST_F(RingStoreTest, SignOutClosesEveryRingAndItsTimer) {
  diz::testing::runTask(rings.storeRing(kSpace, ringOf("k1")));
  diz::testing::runTask(rings.storeRing(kSection, ringOf("k2")));
  // Makes sure a timer is running when clearAll comes. Otherwise the wait below would prove
  // nothing.
  rings.touchRing(kSection);
  rings.clearAll();
  EXPECT_FALSE(rings.isRingOpen(kSpace));
  EXPECT_FALSE(rings.isRingOpen(kSection));
  // Goes one second past the 300. A timer left behind would fire in this time and report a
  // closing.
  clock.runFor(301s);
  EXPECT_TRUE(closed.isEmpty());
  // Signing out is not counted as a change and is not reported through the closed callback, unlike
  // a closing by time.
  EXPECT_EQ(rings.changes(), 0);
}

TEST_F(RingStoreTest, AStoreThatGoesWhileARingLoadsEndsTheLoad) {
  // The test shares ownership of the secure store, so the gate and the suspended read live on
  // after the ring store is destroyed.
  const auto gated = std::make_shared<GatedSecureStore>();
  auto store = std::make_unique<VaultRingStore>(fill, clock.asClock());
  store->setStores(gated, [] { return kOwn; });
  QCoro::Task<std::optional<VaultKeyRing>> load = store->loadRing(kSpace);
  // Proves that the load has started and is suspended inside the read. Only then does the reset
  // below hit a load in progress.
  ASSERT_TRUE(gated->gate.isWaiting());
  store.reset();
  gated->gate.open();
  // When the load resumes, it must notice that its store is gone before it uses any member. It
  // ends with ObjectGone, not with an empty result that would look like a missing ring.
  EXPECT_THROW(diz::testing::runTask(std::move(load)), ObjectGone);
}

TEST_F(RingStoreTest, AVaultThatGoesWhileItsWriteWaitsForTheRingEndsTheWrite) {
  const auto gated = std::make_shared<GatedSecureStore>();
  VaultRingStore store{fill, clock.asClock()};
  store.setStores(gated, [] { return kOwn; });
  // With the vault on, the write needs the ring, which is not in memory and must be read through
  // the gate. This is what holds the write in the middle.
  meta(QString(), R"({"enabled":true})");
  auto vault = std::make_unique<RoomVault>(RoomVault::Parts{fill, api, mirror, store});
  QCoro::Task<void> write = vault->writeEncryptedState(kSpace, s("com.diz.notes"), s("a"), Json{{"t", 1}});
  ASSERT_TRUE(gated->gate.isWaiting());
  // Only the vault goes here, while the ring store lives on. The load can therefore finish, and it
  // is the vault's own write that must notice and stop.
  vault.reset();
  gated->gate.open();
  EXPECT_THROW(diz::testing::runTask(std::move(write)), ObjectGone);
}

}  // namespace

namespace {

TEST_F(RingStoreTest, AReceivedSectionRingStaysUnderTheProtectedKeyAndClosesAfterItsIdleTime) {
  // Unlike storeRing, merging starts the idle time by itself. No touch follows here, yet the ring
  // must close after 300 seconds.
  diz::testing::runTask(rings.mergeRing(kSection, ringOf("k1")));
  ASSERT_TRUE(rings.isRingOpen(kSection));
  EXPECT_TRUE(secure->entries().contains(ProtectedKeyStore::entryName(s("diz_vault_@ich:hs_!space:hs#kasse"))));
  clock.runFor(300s);
  EXPECT_FALSE(rings.isRingOpen(kSection)) << "not open until the sign-out";
  EXPECT_EQ(closed, QStringList{kSection});
}

TEST_F(RingStoreTest, ARotationKeepsEveryEpochAndAnnouncesTheNewOneWithItsSince) {
  // At this point there is neither a ring nor a meta, so there is nothing to renew.
  EXPECT_THROW(diz::testing::runTask(rings.rotate(kSpace)), diz::StateError);
  meta(QString(), R"({"enabled":true,"current_kid":"k1","alg":"aes-256-gcm","since":"2026-01-02T03:04:05.000000"})");
  diz::testing::runTask(rings.storeRing(kSpace, ringOf("k1")));
  const VaultKeyRing renewed = diz::testing::runTask(rings.rotate(kSpace));
  EXPECT_NE(renewed.currentKid, s("k1"));
  EXPECT_EQ(renewed.keys.size(), 2);
  // The earlier epoch stays in the ring, so content written under k1 can still be decrypted after
  // the rotation.
  EXPECT_EQ(renewed.keys.value(s("k1")), QByteArray(32, 'a'));
  EXPECT_EQ(rings.openedRing(kSpace), renewed);
  ASSERT_EQ(written.size(), 1U);
  EXPECT_EQ(written[0].roomId, kSpace);
  EXPECT_EQ(written[0].type, s("com.diz.vault"));
  EXPECT_EQ(written[0].stateKey, QString());
  const Json& content = written[0].content;
  EXPECT_EQ(content["current_kid"], renewed.currentKid.toStdString());
  // Taken over from the earlier meta: a rotation does not change since when the vault has been on.
  // Its own time goes into "rotated_at".
  EXPECT_EQ(content["since"], "2026-01-02T03:04:05.000000");
  EXPECT_TRUE(content["rotated_at"].is_string());
  EXPECT_TRUE(content["enabled"].get<bool>());
  EXPECT_FALSE(content.contains("bereich"));
  // A section ring's meta names its section.
  diz::testing::runTask(rings.storeRing(kSection, ringOf("s1")));
  // No meta was set for this section, so holding the ring is enough for a rotation.
  diz::testing::runTask(rings.rotate(kSection));
  EXPECT_EQ(written.back().stateKey, s("kasse"));
  EXPECT_EQ(written.back().content["bereich"], "kasse");
}

}  // namespace
