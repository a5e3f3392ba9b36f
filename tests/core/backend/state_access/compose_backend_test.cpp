// The composed backend: one account graph with its ten services wired to the account's caches
// and to the account held by its MirrorService, the slots it fills itself, the outbox read when
// the mirror opens, the helpers that read the installed backend, a second composition replacing
// the first, sign-out, and an ended account that goes once its last call has ended.

#include "native_test_env.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/backend_access.h"
#include "backend/composition/backend_slots.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/outbox/state_outbox.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_store.h"
#include "base/diz_error.h"
#include "failure_text.h"
#include "manual_time.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

// Composes the whole backend over a scripted native double and checks how its parts are wired and
// how long an account lives. composeBackend builds an account graph and installs it; a session and
// a mirror handle then reach it through its MirrorService, and the services read both from there.
// Native calls are told apart by number, and a reply has to be scripted before the step that
// triggers its call. The lifetime tests hold a reply back, end the account and watch it through a
// weak pointer until the reply is released.
const QString kHomeServer = QStringLiteral("https://hs.example");

class Composed : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    composeBackend(kHomeServer);
  }
  // The installed account.
  static AccountGraph& graph() { return DizBackend::instance().graph(); }
  // Passing std::nullopt signs in without a token, which differs from leaving the argument out.
  static void signIn(std::optional<QString> token = s("token")) {
    graph().mirrorService().setSession(s("@me:hs"), s("DEV"), std::move(token));
  }
};

// Compares addresses, not values: the accessors of the backend and the free helpers must hand out
// the very objects the installed graph owns.
TEST_F(Composed, TheBackendIsInstalledAndASecondCompositionReplacesIt) {
  DizBackend& first = DizBackend::instance();
  AccountGraph& firstGraph = first.graph();
  EXPECT_EQ(&first.roomStateAccess(), &firstGraph.roomStateAccess());
  EXPECT_EQ(&first.callManager(), &firstGraph.callManager());
  EXPECT_EQ(&backendMediaService(), &first.mediaService());
  EXPECT_EQ(&backendAccountData(), &first.accountDataStore());
  // A weak pointer, because a shared one would itself keep the replaced account alive and the
  // check at the end could not succeed.
  const std::weak_ptr<AccountGraph> replaced = firstGraph.weak_from_this();

  // From here on the references into the first account must not be used; only the weak pointer may
  // still be asked about it.
  AccountGraph& second = composeBackend(kHomeServer);
  EXPECT_EQ(&DizBackend::instance().graph(), &second);
  EXPECT_EQ(&backendAccountData(), &second.accountDataStore());
  EXPECT_TRUE(replaced.expired()) << "nothing ran on the replaced account, so it went at once";
}

TEST_F(Composed, TheServicesReadTheAccountsCachesAndItsMirrorService) {
  // Put into the cache directly and by another user, "@x:hs". The read below finds it before
  // anyone has signed in, so it can only come from the account's own cache.
  graph().stateCache().putType(s("!r:hs"), s("com.diz.todo"),
                               {FetchedStateEvent{s("com.diz.todo"), s("a"), s("@x:hs"), Json::parse(R"({"v":1})"),
                                                  QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)}});
  RoomStateAccess& access = DizBackend::instance().roomStateAccess();
  EXPECT_EQ(access.readState(s("!r:hs"), s("com.diz.todo"), s("a")), Json::parse(R"({"v":1})"));

  signIn();
  graph().mirrorService().setHandle(openMirror());
  theDouble().script(1, theDouble().handleReply(0));
  theDouble().script(21, okText(s("$w")));
  runTask(access.writeState(s("!r:hs"), s("com.diz.todo"), s("a"), Json::parse(R"({"v":2})")));
  // The write's task is done once the write is accepted, which can be before it is sent, so the
  // send has to be waited for.
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(21) == 1; }, 5000));
  const QByteArray takeOver = callsOf(1).value(0);
  for (const char* part : {"https://hs.example", "@me:hs", "DEV", "token"}) {
    EXPECT_TRUE(takeOver.contains(part)) << part << " reaches the session takeover";
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [] {
        const auto items = graph().stateCache().statesOfType(s("!r:hs"), s("com.diz.todo"));
        return items && items->value(s("a")).content == Json::parse(R"({"v":2})");
      },
      5000));
  // The seeded entry came from "@x:hs"; the signed-in user as sender shows that the write replaced
  // the whole entry and not just its content.
  EXPECT_EQ(graph().stateCache().statesOfType(s("!r:hs"), s("com.diz.todo"))->value(s("a")).sender, s("@me:hs"));

  // An empty event list is enough here, since only the call itself is counted.
  theDouble().script(
      112, diz::bridge::testing::hex("00") + diz::bridge::testing::encodeAll(QList<diz::bridge::StateEventRecord>{}));
  runTask(DizBackend::instance().roomsFacade().loadFullState(s("!r:hs")));
  EXPECT_EQ(callCountOf(112), 1) << "the facade reads the mirror handle of the account's MirrorService";
}

TEST_F(Composed, TheAuthorizationHeaderNeedsAToken) {
  EXPECT_TRUE(matrixAuthHeader().isEmpty()) << "signed out";
  signIn(s(""));
  EXPECT_TRUE(matrixAuthHeader().isEmpty()) << "no header with an empty bearer";
  signIn(s("secret"));
  // The whole map is compared: exactly one entry, its key in lower case, its value the token after
  // "Bearer ".
  EXPECT_EQ(matrixAuthHeader(), (QMap<QString, QString>{{s("authorization"), s("Bearer secret")}}));
}

// The user id is part of the key, so two users on one device do not share a badge cache.
TEST_F(Composed, TheBadgeCacheKeyNamesTheSignedInUser) {
  EXPECT_EQ(badgeCacheKey(), std::nullopt);
  graph().mirrorService().setSession(s(""), std::nullopt, std::nullopt);
  EXPECT_EQ(badgeCacheKey(), std::nullopt);
  signIn();
  EXPECT_EQ(badgeCacheKey(), s("badge_cache_@me:hs"));
}

TEST_F(Composed, TheCompositionFillsItsOwnSlotsAndLeavesTheStartSequencesAlone) {
  int reports = 0;
  BackendSlots startSlots;
  startSlots.refusedWriteReport = [&](const QString&, const QString&) { ++reports; };
  // Copied out before the second composition, which replaces the account whose table holds it.
  const auto firstSender = graph().backendSlots().outboxSenderSlot;
  ASSERT_TRUE(firstSender);
  EXPECT_EQ(firstSender.get(), &graph().outboxSender());
  // The given table and the composition's own entries must end up in one: the report callback from
  // startSlots survives while the sender is filled in beside it.
  BackendSlots& table = composeBackend(kHomeServer, startSlots).backendSlots();
  ASSERT_TRUE(table.outboxSenderSlot);
  EXPECT_NE(table.outboxSenderSlot, firstSender) << "each composition brings its own sender";
  ASSERT_TRUE(table.refusedWriteReport) << "filled by the start sequence, not by the composition";
  EXPECT_FALSE(table.writeUnlockPrompt) << "the start sequence left it empty";
  table.reportRefusedWrite(s("k"), s("e"));
  EXPECT_EQ(reports, 1);

  diz::log::DebugLog::instance().clear();
  // startSlots set no reporter for this, so the log line comes from the one the composition fills
  // in. The count 3, the type and the ring id all have to appear in the text.
  table.reportVaultContradiction(s("!space:hs#sec"), s("com.diz.todo"), 3);
  EXPECT_EQ(debugLines(), QStringList{s("Tresor WIDERSPRUCH: 3 Eintrag/Einträge in com.diz.todo verschlüsselt, "
                                        "aber com.diz.vault sagt AUS für !space:hs#sec — es wird nie nach dem Ring "
                                        "gefragt")});
}

TEST_F(Composed, EmptySlotsAreSkipped) {
  BackendSlots& table = graph().backendSlots();
  // This slot is emptied by hand because the composition fills it. The slot for refused writes is
  // empty already, as the fixture composes without start slots. Both report methods must therefore
  // look at the slot before calling it.
  table.vaultContradictionReporter = {};
  diz::log::DebugLog::instance().clear();
  table.reportVaultContradiction(s("!space:hs#sec"), s("com.diz.todo"), 1);
  table.reportRefusedWrite(s("k"), s("e"));
  EXPECT_TRUE(debugLines().isEmpty());
}

TEST_F(Composed, TheRingExchangeReadsTheAccountAndAsksTheMirrorForTheDeviceId) {
  // The same function table is used before and after the sign-in. Its answers change in between,
  // so the functions must read the account when they are called and not keep what they found when
  // they were built.
  const VaultRingExchange::Functions& f = graph().vaultRingExchange().functions();
  EXPECT_EQ(f.ownUserId(), QString()) << "signed out";
  EXPECT_EQ(runTask(f.deviceId()), QString()) << "no mirror";
  // A missing mirror is treated in two ways: the device id comes back empty, while asking for the
  // handle itself throws.
  EXPECT_THROW(f.mirrorHandle(), diz::StateError);

  signIn();
  graph().mirrorService().setHandle(openMirror());
  EXPECT_EQ(f.ownUserId(), s("@me:hs"));
  // The session was set with the device id "DEV". Getting "NATIVEDEV" proves that the id comes
  // from the native call and not from the session.
  theDouble().script(45, diz::bridge::testing::hex("00"
                                                   "01") +
                             diz::bridge::testing::encodeAll(s("NATIVEDEV")));
  EXPECT_EQ(runTask(f.deviceId()), s("NATIVEDEV"));
  // A reply that carries no id ends as an empty string, the same answer as without a mirror.
  theDouble().script(45, diz::bridge::testing::hex("00"
                                                   "00"));
  EXPECT_EQ(runTask(f.deviceId()), QString());
}

// An account on a clock the test moves, with the vault of a space switched on and no ring for
// it on this device.
class ComposedVault : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    AccountGraph::Options options;
    options.homeServer = kHomeServer;
    options.clock = m_time.asClock();
    // Built and installed by hand, because the movable clock goes in through the options of the
    // account.
    DizBackend::install(std::make_unique<DizBackend>(AccountGraph::create(std::move(options))));
    AccountGraph& graph = DizBackend::instance().graph();
    graph.mirrorService().setSession(s("@me:hs"), s("DEV"), s("token"));
    graph.mirrorService().setHandle(openMirror());
    graph.stateCache().putType(
        kSpace, s("com.diz.vault"),
        {FetchedStateEvent{s("com.diz.vault"), QString(), s("@me:hs"), Json{{"enabled", true}}, m_time.now()}});
    DizRoom space;
    space.roomId = kSpace;
    space.isSpace = true;
    space.membership = DizMembership::join;
    graph.roomMirror().replaceRooms({space});
    // "@bert:hs" is listed twice on purpose: the request must still name him only once.
    graph.roomMirror().setMembers(kSpace, {DizUser{s("@me:hs"), std::nullopt}, DizUser{s("@bert:hs"), std::nullopt},
                                           DizUser{s("@bert:hs"), std::nullopt}});
  }
  // The account runs on a clock made from m_time, a member of this fixture, so it is uninstalled
  // while m_time still exists.
  void TearDown() override { DizBackend::uninstall(); }

  // One request as the core was asked to send it: its arguments' bytes.
  static void answerOneRequest() {
    theDouble().script(45, diz::bridge::testing::hex("0001") + diz::bridge::testing::encodeAll(s("DEV")));
    theDouble().script(29, okUnit());
  }
  // Cuts the id out of the JSON text inside the argument bytes. Without a match it returns an
  // empty string, so a caller that compares two ids must first check that one is not empty.
  static QString requestIdOf(const QByteArray& args) {
    const QRegularExpressionMatch found =
        QRegularExpression(s(R"re("request_id":"([^"]+)")re")).match(QString::fromUtf8(args));
    return found.hasMatch() ? found.captured(1) : QString();
  }

  const QString kSpace = s("!space:hs");
  ManualClock m_time;
};

TEST_F(ComposedVault, AMissingRingIsAskedOfTheMembersDevicesAtMostOncePer20Seconds) {
  RoomVault& vault = DizBackend::instance().graph().roomVault();
  answerOneRequest();
  runTask(vault.requestRingKeys(kSpace));
  ASSERT_EQ(callCountOf(29), 1);
  const QByteArray first = callsOf(29).constFirst();
  EXPECT_TRUE(first.contains("com.diz.vault.request"));
  EXPECT_TRUE(first.contains("@bert:hs") && first.contains("@me:hs")) << "every member's devices, the own too";
  EXPECT_EQ(first.count("@bert:hs"), 1) << "each member once";
  EXPECT_TRUE(first.contains(R"("space_id":"!space:hs")"));
  EXPECT_TRUE(first.contains(R"("requesting_device_id":"DEV")"));
  const QString requestId = requestIdOf(first);
  // Without this check the later comparison of the two ids would also hold if neither request
  // carried one.
  EXPECT_FALSE(requestId.isEmpty());

  // 19 s later nobody is asked again; 20 s after the first the same request goes once more.
  m_time.advance(std::chrono::seconds(19));
  runTask(vault.requestRingKeys(kSpace));
  EXPECT_EQ(callCountOf(29), 1);
  // 19 s and 1 s make exactly 20 s since the first request, so the limit itself already lets the
  // next one through.
  m_time.advance(std::chrono::seconds(1));
  answerOneRequest();
  runTask(vault.requestRingKeys(kSpace));
  ASSERT_EQ(callCountOf(29), 2);
  EXPECT_EQ(requestIdOf(callsOf(29).at(1)), requestId) << "the open request keeps its id";

  // Forced, the pause does not hold it back.
  answerOneRequest();
  // No time has passed since the second request, so only the force flag can let this one out.
  runTask(DizBackend::instance().graph().vaultRingExchange().requestRing(kSpace, true));
  EXPECT_EQ(callCountOf(29), 3);
}

// Each ring store must point to the state fill of the graph it belongs to. One still pointing to
// the fill of the replaced account would refer to an object that goes with that account.
TEST_F(Composed, TheRingStoreHoldsTheStateFillOfItsOwnAccount) {
  AccountGraph& first = graph();
  EXPECT_EQ(&first.vaultRingStore().roomStateFill(), &first.stateFill());
  AccountGraph& second = composeBackend(kHomeServer);
  EXPECT_EQ(&second.vaultRingStore().roomStateFill(), &second.stateFill());
}

// The first reading of the outbox happens once a handle exists, so an earlier start step
// cannot mark it loaded with nothing in it.
TEST_F(Composed, TheOutboxReadsItsStoredEntriesWhenTheHandleArrives) {
  // Two entries as the stored outbox holds them, in one JSON array split over two literals. The
  // field "ziel" joins room, type and key with "|" and comes back as the entry's itemKey.
  const char* stored =
      R"([{"ziel":"!r:hs|com.diz.note|a","raum":"!r:hs","typ":"com.diz.note","schluessel":"a","inhalt":{"t":1},"erstellt":5},)"
      R"({"ziel":"!r:hs|com.diz.note|b","raum":"!r:hs","typ":"com.diz.note","schluessel":"b","inhalt":{"t":2},"erstellt":6}])";
  StateOutbox& outbox = graph().outbox();
  EXPECT_FALSE(outbox.isLoaded());
  EXPECT_EQ(callCountOf(49), 0) << "no handle, nothing to read";

  // Scripted before the handle is set, because the arrival of the handle is what starts the read.
  theDouble().script(49, okText(s(stored)));
  graph().mirrorService().setHandle(openMirror());
  EXPECT_TRUE(QTest::qWaitFor([&] { return outbox.isLoaded(); }, 5000));
  EXPECT_EQ(callCountOf(49), 1);
  ASSERT_EQ(outbox.entries().size(), 2);
  EXPECT_EQ(outbox.entries().at(0).itemKey, s("!r:hs|com.diz.note|a"));

  // A second handle (the store reopened) does not read again over what is in memory.
  graph().mirrorService().setHandle(openMirror());
  // Gives a read queued by the new handle the chance to run; without it the count could look right
  // merely because nothing had happened yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(callCountOf(49), 1);
}

// The device's stores go to every account composed with them; the asked state and account-data
// types land in the preferences file.
TEST_F(Composed, EachAccountGetsTheDevicesStoresAndRemembersTheAskedTypesInThePreferences) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(s("preferences.json"));
  // Both compositions below get these same two objects, as two accounts on one device would.
  const DeviceStores stores{std::make_shared<InMemorySecureStore>(), std::make_shared<PreferencesStore>(file)};
  AccountGraph& first = composeBackend(kHomeServer, {}, stores);
  EXPECT_EQ(&first.secureStore(), stores.secureStore.get());
  EXPECT_TRUE(first.stringListPrefs().isConnected());

  DizRoom room{s("!r:hs"), s("Raum")};
  room.membership = DizMembership::join;
  // Asked with no mirror open: remembered, and no fetch starts.
  const auto ask = [&room](AccountGraph& account, const char* type) {
    account.roomMirror().upsertRooms({room});
    account.stateFill().requestStateFetch(room.roomId, s(type));
  };
  ask(first, "com.diz.todo");
  // Nothing is cached, so the read gives no value. It matters for its side effect: asking is what
  // gets the type remembered, as the last check shows.
  EXPECT_FALSE(DizBackend::instance().accountDataStore().read(s("com.diz.contacts")));

  AccountGraph& second = composeBackend(kHomeServer, {}, stores);
  EXPECT_EQ(&second.secureStore(), stores.secureStore.get()) << "one keychain for every account";
  ask(second, "com.diz.poll");
  ask(second, "com.diz.todo");
  // A new store on the same path, so the lists are checked as they stand in the file and not in
  // the memory of the store that wrote them.
  const PreferencesStore reread(file);
  EXPECT_EQ(reread.getStringList(RoomStateFill::kAskedTypesKey), (QStringList{s("com.diz.todo"), s("com.diz.poll")}));
  EXPECT_EQ(reread.getStringList(AccountDataStore::kAskedTypesKey), QStringList{s("com.diz.contacts")});
}

TEST_F(Composed, WithoutTheDevicesStoresAnAccountKeepsSecretsInMemoryAndRemembersNoTypes) {
  AccountGraph& first = graph();
  EXPECT_FALSE(first.stringListPrefs().isConnected());
  // Goes into the first account's own store. The next account is composed without shared stores
  // and must not find it.
  runTask(first.secureStore().write(s("diz_native_geraet_sitzung"), s("{}")));
  AccountGraph& second = composeBackend(kHomeServer);
  EXPECT_NE(&second.secureStore(), &first.secureStore());
  EXPECT_EQ(runTask(second.secureStore().read(s("diz_native_geraet_sitzung"))), std::nullopt);
}

// The two ways an account ends: sign-out, and a new sign-in that replaces it.
struct AccountEnd {
  const char* name;
  std::function<void()> end;
  // After a sign-out nothing is installed; after a new sign-in the new account is, while the old
  // one has ended in both cases.
  bool installedAfter;
};
const AccountEnd kAccountEnds[] = {
    {"signed out", [] { DizBackend::uninstall(); }, false},
    {"replaced by a new sign-in", [] { composeBackend(kHomeServer); }, true},
};

TEST_F(Composed, AnEndedAccountWithNothingRunningGoesAtOnce) {
  for (const AccountEnd& c : kAccountEnds) {
    // Composed anew in each round, because the sign-out case leaves nothing installed for the next
    // one.
    composeBackend(kHomeServer);
    const std::weak_ptr<AccountGraph> ended = graph().weak_from_this();
    c.end();
    EXPECT_TRUE(ended.expired()) << c.name;
    EXPECT_EQ(DizBackend::isInstalled(), c.installedAfter) << c.name;
  }
  // The loop ends with the new sign-in, so an account is still installed and has to go before the
  // error can be checked.
  DizBackend::uninstall();
  EXPECT_EQ(failureText<diz::StateError>([] { DizBackend::instance(); }), DizBackend::notInstalledText())
      << "after sign-out every use fails as before the first install";
  EXPECT_EQ(failureText<diz::StateError>([] { matrixAuthHeader(); }), DizBackend::notInstalledText());
}

// Adds an account that is fully open before a test starts to hold replies. Its tests call SetUp
// and TearDown themselves for each way of ending, and TearDown switches the hold off again so that
// the calls made while opening the next account are answered at once.
class EndedAccount : public Composed {
 protected:
  // The installed account signed in, its session taken over and its mirror open (with an empty
  // stored outbox, read).
  AccountGraph& openAccount() {
    AccountGraph& account = graph();
    signIn();
    theDouble().script(1, theDouble().handleReply(0));
    // The session is taken over now, so that a later write under hold does not stop at the
    // takeover first.
    EXPECT_TRUE(runTask(account.sessions().session()).has_value());
    theDouble().script(49, okText(QString()));
    account.mirrorService().setHandle(openMirror());
    // Waits until the outbox has been read. Otherwise that read could still be on its way when the
    // test sets its hold, and a held count of 1 would not surely mean the call under test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return account.outbox().isLoaded(); }, 5000));
    return account;
  }
  void TearDown() override { theDouble().setHold(0); }
};

TEST_F(EndedAccount, AnAwaitedCallKeepsItsAccountUntilItHasAnswered) {
  const QString type = s("com.diz.contacts");
  for (const AccountEnd& c : kAccountEnds) {
    SetUp();
    AccountGraph& account = openAccount();
    const std::weak_ptr<AccountGraph> ended = account.weak_from_this();
    // The spy keeps its own list of signals, so the count can still be read at the end, when the
    // account and its cache are gone.
    QSignalSpy heard(&account.accountDataCache().watch(type), &AccountDataWatch::contentChanged);
    theDouble().script(48, diz::bridge::testing::hex("00") +
                               diz::bridge::testing::encodeAll(std::optional<QString>(s(R"({"ids":["@a:hs"]})"))));
    // Set only after the account is open and the reply is scripted: from here on an answer waits
    // until it is released.
    theDouble().setHold(1);
    QCoro::Task<std::optional<Json>> call = backendAccountData().load(type);
    ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000)) << c.name;

    c.end();
    EXPECT_FALSE(ended.expired()) << c.name << ": the held call keeps the account";
    // After this the account may go at any moment, so from here on only the weak pointer, the spy
    // and the task are used.
    theDouble().release(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.isReady(); }, 5000)) << c.name;
    EXPECT_TRUE(ended.expired()) << c.name << ": its last call has ended";
    EXPECT_EQ(heard.count(), 1) << c.name << ": the ended account's cache took the answer";
    EXPECT_EQ(counter(s("konto:readSicher")).nativeCalls, 1) << c.name;
    // The result lies in the task itself and can be taken out although the account that produced
    // it is gone.
    EXPECT_EQ(runTask(std::move(call)), Json::parse(R"({"ids":["@a:hs"]})")) << c.name;
    TearDown();
  }
}

TEST_F(EndedAccount, AWriteOnItsWayKeepsItsAccountUntilItIsQueued) {
  for (const AccountEnd& c : kAccountEnds) {
    SetUp();
    AccountGraph& account = openAccount();
    const std::weak_ptr<AccountGraph> ended = account.weak_from_this();
    // A refused connection is a failure the write survives: the entry goes to the outbox through
    // call 50 instead of being lost.
    theDouble().script(21, nativeError(s("error sending request: connection refused")));
    theDouble().script(50, okUnit());
    theDouble().setHold(1);
    // Returns although the reply to the send is still held, as the write counts as done for its
    // caller once it is accepted.
    runTask(DizBackend::instance().roomStateAccess().writeState(s("!r:hs"), s("com.diz.todo"), s("a"),
                                                                Json::parse(R"({"v":1})")));
    ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000)) << c.name;
    // Emptied so that the single outbox line expected at the end must have been written after the
    // account ended.
    m_devLog.clear();

    c.end();
    EXPECT_FALSE(ended.expired()) << c.name << ": the write on its way keeps the account";
    // Lets the send fail. The account then makes one more native call to store the entry, and that
    // reply is held in its turn.
    theDouble().release(0);
    ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(50) == 1 && theDouble().heldCount() == 1; }, 5000))
        << c.name << ": the failed write is queued in the stored outbox";
    EXPECT_FALSE(ended.expired()) << c.name << ": still kept while the outbox is written";
    // Index 0 again, since the first reply has left the queue and the outbox write is the only one
    // held.
    theDouble().release(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.expired(); }, 5000)) << c.name << ": the write has ended";
    EXPECT_TRUE(textAfterHandle(callsOf(50).value(0)).contains(s(R"("inhalt":{"v":1})"))) << c.name;
    EXPECT_EQ(m_devLog.linesWithTag(s("Ausgangskorb")).size(), 1) << c.name;
    TearDown();
  }
}

TEST(BackendHelpers, SetsAreEqualWhenTheyHoldTheSameElements) {
  using Set = QSet<QString>;
  struct Case {
    Set a;
    Set b;
    bool equal;
  };
  // The smaller set stands once on each side, because a check in one direction only would take
  // {!a} and {!a, !b} for equal. The last pair has equal sizes, so comparing sizes is not enough
  // either.
  const Case cases[] = {
      {{}, {}, true},
      {{s("!a"), s("!b")}, {s("!b"), s("!a")}, true},
      {{s("!a")}, {s("!a"), s("!b")}, false},
      {{s("!a"), s("!b")}, {s("!a")}, false},
      {{s("!a"), s("!b")}, {s("!a"), s("!c")}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(setsEqual(c.a, c.b), c.equal) << c.a.size() << " vs " << c.b.size();
}

// What counts is that a full list has arrived, not that it holds rooms: an empty upsert changes
// nothing, while replacing the list with an empty one marks it loaded. A user without rooms is
// thus not left waiting.
TEST(BackendHelpers, RoomsCountAsLoadedOnceTheMirrorHasARoomList) {
  RoomMirror mirror;
  EXPECT_FALSE(roomsLoadedPredicate(mirror));
  mirror.upsertRooms({});
  EXPECT_FALSE(roomsLoadedPredicate(mirror));
  mirror.replaceRooms({});
  EXPECT_TRUE(roomsLoadedPredicate(mirror));
}

}  // namespace
