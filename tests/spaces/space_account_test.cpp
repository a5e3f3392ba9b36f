// The space model on an installed account whose native calls run through the real bridge
// against the scriptable double, on a clock the test moves: who may raise ranks through the
// member-roles table, the leave watcher's 300 s rule and its counts across a restart, and a
// setup kit's retry after a rate limit.

#include "backend/account_data/account_data_cache.h"
#include "backend/base/detached_task.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_store.h"
#include "installed_account.h"
#include "rooms_fixture.h"
#include "run_task.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/rank_reconcile.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "spaces/vault_leave_watcher.h"
#include "spaces/vault_renewal_service.h"
#include "test_text.h"

#include <QHash>
#include <QPair>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::rooms {
namespace {

using namespace std::chrono_literals;
using backend::testing::theDouble;
using diz::testing::runTask;

const QString kOwn = QStringLiteral("@ich:example.org");
const QString kSpace = QStringLiteral("!space:example.org");
// The id sorts before the own one and the bot is listed at the same level 100, so it would win the
// choice of who rotates if bots were not left out.
const QString kBot = QStringLiteral("@aaa-bot:example.org");

// Each test signs in as the own user and gets a graph whose mirror holds one joined space. State
// goes in through putState, answers of native calls are scripted on the double before the code
// asks for them, and time passes only when the test moves the clock.
class SpaceAccountTest : public backend::testing::InstalledAccountTest {
 protected:
  void SetUp() override {
    InstalledAccountTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    graph = signIn(kOwn, backend::testing::openMirror());
    backend::DizRoom space = backend::DizRoom::fromSummary(backend::testing::summaryOf(kSpace));
    space.isSpace = true;
    space.membership = backend::DizMembership::join;
    space.ownPowerLevel = 100;
    space.powerLevelKnown = true;
    // The starting count for the watcher tests; they lower it through setMemberCount to make a
    // leave visible.
    space.joinedMemberCount = 3;
    graph->roomMirror().replaceRooms({space});
  }
  void TearDown() override {
    // The graph is released before the base takes down what it was signed in on.
    graph.reset();
    InstalledAccountTest::TearDown();
  }
  // putType takes the events of a type as one list, so this keeps its own list per room and type
  // and hands over all of it. An event with the same state key is replaced, others stay: a second
  // table under the empty key takes the place of the first. The sender matters, since the trust in
  // a member-roles table hangs on it.
  void putState(const QString& roomId, const QString& type, const QString& stateKey, const char* contentJson,
                const QString& sender = kOwn) {
    QList<backend::FetchedStateEvent>& events = m_state[qMakePair(roomId, type)];
    events.erase(std::remove_if(events.begin(), events.end(),
                                [&](const backend::FetchedStateEvent& e) { return e.stateKey == stateKey; }),
                 events.end());
    events.append(backend::FetchedStateEvent{type, stateKey, sender, Json::parse(contentJson), clock.now()});
    graph->stateCache().putType(roomId, type, events);
  }
  // Changes the count alone, on a copy of the mirrored room, which must already be there. The
  // member list a watcher fetches is scripted separately and need not agree with this number.
  void setMemberCount(qint64 count) {
    backend::DizRoom space = *graph->roomMirror().room(kSpace);
    space.joinedMemberCount = count;
    graph->roomMirror().upsertRooms({space});
  }
  // Each call makes a new store over the same p.json. That is how a second watcher in the same
  // test stands for the app after a restart: it shares the file, not the object.
  std::shared_ptr<backend::PreferencesStore> preferences() {
    return std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
  }

  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> graph;

 private:
  QHash<QPair<QString, QString>, QList<backend::FetchedStateEvent>> m_state;
};

// A member is named by his user id alone: the display name any of the account's rooms knows him
// by, else the local part of the id.
TEST_F(SpaceAccountTest, AMemberIsNamedByADisplayNameFromAnyRoomElseByTheLocalPart) {
  // The three members cover a name, an empty name and no name at all; the last two both fall back
  // to the local part.
  graph->roomMirror().setMembers(
      kSpace, {backend::DizUser{s("@anna:test"), s("Anna Berg")}, backend::DizUser{s("@leer:test"), QString()},
               backend::DizUser{s("@ohne:test"), std::nullopt}});
  // The local part ends at the first colon, so a server with a port still gives "fremd". Text that
  // is no full id comes back unchanged.
  const struct {
    const char* userId;
    const char* name;
  } cases[] = {
      {"@anna:test", "Anna Berg"},         {"@leer:test", "leer"}, {"@ohne:test", "ohne"},
      {"@fremd:andere.org:8448", "fremd"}, {"fremd", "fremd"},
  };
  for (const auto& c : cases) EXPECT_EQ(userDisplayName(s(c.userId)), s(c.name)) << c.userId;
}

TEST_F(SpaceAccountTest, AMemberRolesTableSentBelowRank99RaisesNoLevel) {
  putState(kSpace, s("m.room.power_levels"), QString(),
           R"({"users":{"@ich:example.org":100,"@mod:example.org":50},"state_default":50,"users_default":0})");
  // The role's right to manage roles is what makes its holder due for rank 99, as the second half
  // of the test shows.
  putState(kSpace, s("com.diz.role"), s("admin"), R"({"name":"Admin","permissions":{"manageRoles":true}})");
  // The moderator gave himself the admin role: the server let him, at level 50.
  putState(kSpace, s("com.diz.member_roles"), QString(), R"({"assignments":{"@mod:example.org":["admin"]}})",
           s("@mod:example.org"));
  // The table's sender stands at 50, below the 99 needed to be believed, so the alignment changes
  // nothing and returns 0. Otherwise a moderator could raise himself by writing the table.
  EXPECT_FALSE(memberRolesTrusted(kSpace));
  EXPECT_EQ(runTask(alignPowerLevelsWithRoles(kSpace)), 0);
  // Read without risk of a crash: a missing event gives an empty map, and value(1) past the end
  // gives a level of 0, so a failure shows as a wrong number. The second entry is the moderator,
  // as the map keeps the order of the JSON.
  EXPECT_EQ(usersMapOf(graph->roomStateAccess().readState(kSpace, s("m.room.power_levels"), QString()))
                .value_or(UsersMap{})
                .value(1)
                .second,
            50)
      << "his level stays";

  // The same table from the own account at 100 is one to follow.
  theDouble().script(21, backend::testing::okValue(s("$e")));
  // The same empty state key, so this replaces the moderator's table. Only the sender differs, now
  // the own user at 100 by default.
  putState(kSpace, s("com.diz.member_roles"), QString(), R"({"assignments":{"@mod:example.org":["admin"]}})");
  EXPECT_TRUE(memberRolesTrusted(kSpace));
  // The result counts the levels changed. The new 99 can be read from the state at once, without a
  // sync in between.
  EXPECT_EQ(runTask(alignPowerLevelsWithRoles(kSpace)), 1);
  EXPECT_EQ(levelIn(*usersMapOf(graph->roomStateAccess().readState(kSpace, s("m.room.power_levels"), QString())),
                    s("@mod:example.org")),
            99);
}

TEST_F(SpaceAccountTest, ALeaveInsideThePauseRotatesWhenItEndsAndTheCountsOutliveARestart) {
  // The last rotation lies 100 s back, which leaves 200 s of the 300 s pause. The text is local
  // time without a zone, and the literal zeros after the milliseconds bring the fraction to six
  // digits.
  const QString recently = clock.now().addSecs(-100).toLocalTime().toString(s("yyyy-MM-ddTHH:mm:ss.zzz000"));
  putState(
      kSpace, s("com.diz.vault"), QString(),
      QString(s(R"({"enabled":true,"current_kid":"k1","alg":"aes-256-gcm","rotated_at":")") + recently + s(R"("})"))
          .toUtf8()
          .constData());
  // The ring's current key has the same id as current_kid in the vault state. A rotation is later
  // seen by this id no longer being k1.
  runTask(graph->vaultRingStore().storeRing(kSpace, backend::VaultKeyRing{{{s("k1"), QByteArray(32, 'a')}}, s("k1")}));
  const auto members = [](bool withB = false) {
    QList<bridge::MemberRecord> records{backend::testing::memberRecord(kBot, 100),
                                        backend::testing::memberRecord(kOwn, 100)};
    if (withB) records.append(backend::testing::memberRecord(s("@b:example.org"), 0));
    return backend::testing::okValue(records);
  };
  const std::function<bool(const QString&)> isBot = [](const QString& id) { return id == kBot; };
  backend::testing::scriptSession();
  // The session is opened before the watcher starts, so its native calls find one ready.
  ASSERT_TRUE(runTask(graph->sessions().session()).has_value());
  {
    // The inner scope destroys this watcher before the next one is made, as a restart would.
    VaultLeaveWatcher watcher(preferences(), isBot);
    // The first look takes the set of members; B leaves after it.
    theDouble().script(58, backend::testing::okValue(quint32(1)));
    theDouble().script(57, members(true));
    watcher.start();
    // The count comes from the mirror and is there as soon as start returns; the member set comes
    // from native calls and has to be waited for. The count must not drop before that set is in,
    // or there would be nothing to compare the later members with.
    EXPECT_EQ(watcher.lastCount(kSpace), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.lastMembers(kSpace).has_value(); }, 5000));
    EXPECT_EQ(watcher.lastMembers(kSpace)->size(), 3);
    // The replies without B are laid in before the count drops, because the drop is what makes the
    // watcher look again. Four rounds leave room for more than one look.
    for (int i = 0; i < 4; ++i) {
      theDouble().script(58, backend::testing::okValue(quint32(1)));
      theDouble().script(57, members());
    }
    theDouble().script(21, backend::testing::okValue(s("$meta")));
    setMemberCount(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backend::testing::callsOf(57).isEmpty(); }, 5000));
    // 100 s had passed at the start and 199 s more make 299, one short of the pause. The next
    // second completes the 300.
    clock.runFor(199s);
    EXPECT_EQ(watcher.rotations(), 0) << "100 s after the last rotation the pause still runs";
    clock.runFor(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.rotations() == 1; }, 5000))
        << "the own device rotates when the pause ended; the bot at 100 with the smaller id is no candidate";
    EXPECT_NE(graph->vaultRingStore().openedRing(kSpace)->currentKid, s("k1"));
  }
  // The next start knows the count from before.
  VaultLeaveWatcher next(preferences(), isBot);
  // A new watcher knows no count until start reads it, so the 2 below is the work of start.
  EXPECT_EQ(next.lastCount(kSpace), std::nullopt);
  next.start();
  EXPECT_EQ(next.lastCount(kSpace), 2);
}

// Someone else is chosen to renew the ring after a leave; this device holds the ring too and
// renews it one pause later when no new epoch came, and leaves it when one did.
TEST_F(SpaceAccountTest, AMemberWhoHoldsTheRingStandsInWhenTheChosenOneRenewsNothing) {
  // No rotated_at here, so no earlier rotation holds anything up. The pause in this test is the
  // time the chosen member is given.
  putState(kSpace, s("com.diz.vault"), QString(), R"({"enabled":true,"current_kid":"k1","alg":"aes-256-gcm"})");
  runTask(graph->vaultRingStore().storeRing(kSpace, backend::VaultKeyRing{{{s("k1"), QByteArray(32, 'a')}}, s("k1")}));
  // At the same level 100 as the own user, but with the smaller id, so the choice falls on this
  // member and the own device only stands in.
  const QString chosen = s("@aaa:example.org");
  const auto members = [&](const QStringList& others) {
    QList<bridge::MemberRecord> records{backend::testing::memberRecord(chosen, 100),
                                        backend::testing::memberRecord(kOwn, 100)};
    for (const QString& other : others) records.append(backend::testing::memberRecord(other, 0));
    return backend::testing::okValue(records);
  };
  // Each round scripts one answer for call 58 and one for call 57, the pair a look at the members
  // needs.
  const auto scriptMembers = [&](const QStringList& others, int times) {
    for (int i = 0; i < times; ++i) {
      theDouble().script(58, backend::testing::okValue(quint32(1)));
      theDouble().script(57, members(others));
    }
  };
  backend::testing::scriptSession();
  ASSERT_TRUE(runTask(graph->sessions().session()).has_value());
  VaultLeaveWatcher watcher(preferences(), {});
  scriptMembers({s("@b:example.org"), s("@c:example.org")}, 1);
  watcher.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.lastMembers(kSpace).has_value(); }, 5000));

  // B leaves; the chosen member's device does nothing.
  scriptMembers({s("@c:example.org")}, 3);
  theDouble().script(21, backend::testing::okValue(s("$meta")));
  setMemberCount(2);
  // The clock may move only after the watcher is standing in, since the 300 s count from there: at
  // 299 s nothing has happened, at 300 s this device rotates.
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.isStandingIn(kSpace); }, 5000));
  EXPECT_EQ(watcher.lastMembers(kSpace)->size(), 3);
  clock.runFor(299s);
  EXPECT_EQ(watcher.rotations(), 0) << "the chosen one has the pause to renew it";
  clock.runFor(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.rotations() == 1; }, 5000)) << "this device stands in";
  EXPECT_NE(graph->vaultRingStore().openedRing(kSpace)->currentKid, s("k1"));

  // C leaves and the chosen member renews the ring within the pause: this device leaves it.
  clock.runFor(100s);
  scriptMembers({}, 3);
  // What matters is that the count falls. It goes 3, 2, 1 while the scripted lists hold 4, 3 and 2
  // members.
  setMemberCount(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.isStandingIn(kSpace); }, 5000));
  EXPECT_EQ(watcher.lastMembers(kSpace)->size(), 2) << "only the two";
  clock.runFor(100s);
  const QString renewedAt = clock.now().toLocalTime().toString(s("yyyy-MM-ddTHH:mm:ss.zzz000"));
  // The chosen member's renewal comes 100 s into the pause. The key id stays k1 here, so the newer
  // rotated_at alone tells that a new epoch came.
  putState(
      kSpace, s("com.diz.vault"), QString(),
      QString(s(R"({"enabled":true,"current_kid":"k1","alg":"aes-256-gcm","rotated_at":")") + renewedAt + s(R"("})"))
          .toUtf8()
          .constData(),
      chosen);
  // Makes sure the written time is readable as a rotation; without it the check below would not be
  // about a renewal.
  ASSERT_TRUE(graph->vaultRingStore().lastRotation(kSpace).has_value());
  // 100 s and 200 s make up the full pause. The events are then processed once more, so that a
  // rotation due now would get its turn before the count is compared.
  clock.runFor(200s);
  QCoreApplication::processEvents();
  EXPECT_EQ(watcher.rotations(), 1) << "a new epoch came within the pause";
}

// Making a kit channel takes two steps here, the room and then its place in the section. The
// second fails once with a rate limit, and the retry must go on with the room it has.
TEST_F(SpaceAccountTest, AKitChannelRetriedAfterARateLimitReusesTheChannelAlreadyMade) {
  theDouble().script(64, backend::testing::okValue(s("!kanal:example.org")));
  // The new channel is mirrored at once.
  graph->roomMirror().upsertRooms(
      {backend::DizRoom::fromSummary(backend::testing::summaryOf(s("!kanal:example.org")))});
  int hookCalls = 0;
  // The first call throws the rate limit, the second passes. The co_return makes the lambda a
  // coroutine, so the error reaches the caller through its co_await.
  setSectionChangeHook([&hookCalls](QString, QStringList, std::optional<SpaceSection>) -> QCoro::Task<void> {
    if (++hookCalls == 1) throw StateError(s("M_LIMIT_EXCEEDED: Too Many Requests"));
    co_return;
  });
  SetupKitRun run;
  run.spaceId = kSpace;
  bool done = false;
  bool created = false;
  // The lambda captures nothing and takes references as parameters: the lambda object is gone
  // after this statement, while parameters live on in the coroutine's frame. The three locals must
  // outlive the coroutine, which is why the test waits for done.
  backend::startDetached([](SetupKitRun& kit, bool& finished, bool& result) -> QCoro::Task<void> {
    QStringList allowed;
    allowed.append(s("vorstand"));
    result = co_await createKitChannel(kit, s("Kasse"), s("b1"), std::move(allowed));
    finished = true;
  }(run, done, created));
  // The first failure must have happened before the clock moves by the 2 s the retry waits.
  ASSERT_TRUE(QTest::qWaitFor([&] { return hookCalls == 1; }, 5000));
  clock.runFor(2s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  // The hook is shared beyond this test and refers to the local counter, so it is taken out before
  // that goes away.
  setSectionChangeHook({});
  EXPECT_TRUE(created);
  EXPECT_EQ(backend::testing::callsOf(64).size(), 1) << "one room made, not two";
  EXPECT_EQ(run.channelsCreated, 1);
  // A step that succeeds on its retry is not a failed one; the wait leaves just its line in the
  // log.
  EXPECT_EQ(run.failedSteps, 0);
  EXPECT_EQ(run.log, QStringList{s("    (rate-limit, retry in 2s)")});
}

}  // namespace
}  // namespace diz::rooms
