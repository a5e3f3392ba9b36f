// A space end to end, on an account composed as the app's start composes it (the backend, the
// space hooks and the account's space services), with the real native library against the home
// server of the integration tests: Anna makes a space, a restricted section with its own key
// and a channel in it; she gives Bernd a role and takes it again; Clara leaves and Anna's device
// starts a new epoch of the space ring, which Bernd's device fetches through the ring exchange
// to read what Anna writes next.

#include "matrix_http.h"
#include "native_account.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/room_event_stream.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/pending_writes.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "spaces/account_space_services.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/channel_visibility.h"
#include "spaces/protected_key_check.h"
#include "spaces/rank_reconcile.h"
#include "spaces/ring_request_answer.h"
#include "spaces/role_assignment.h"
#include "spaces/role_invites.h"
#include "spaces/role_request_grant.h"
#include "spaces/section_service.h"
#include "spaces/section_wipe.h"
#include "spaces/space_creation.h"
#include "spaces/vault_leave_watcher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {
namespace {

constexpr int kWait = 40000;

QList<QString> rootCertificates() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// A graph of the account with its sync loop running over the account's native mirror.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  graph->sessions().setRootCertificates(rootCertificates());
  // The device owner confirms every check of this device.
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

class SpacesFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (graph && graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    rooms::setSpaceBotUserId(QString());
    rooms::setProtectedKeyCheck({});
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }

  // The room's state event as the server holds it, read with the reader's token.
  Json serverState(const NativeAccount& reader, const QString& roomId, const std::string& type,
                   const std::string& stateKey = {}) const {
    const HttpAnswer answer = MatrixHttp(TestHomeserver::instance())
                                  .call("GET",
                                        "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(roomId)) + "/state/" + type +
                                            "/" + MatrixHttp::escape(stateKey),
                                        nullptr, reader.token());
    return answer.status == 200 ? answer.json() : Json();
  }
  std::string membershipOf(const NativeAccount& reader, const QString& roomId, const NativeAccount& member) const {
    const Json content = serverState(reader, roomId, "m.room.member", member.credentials().userId);
    return content.is_object() ? content.value("membership", std::string()) : std::string();
  }
  void join(const NativeAccount& account, const QString& roomId) const {
    MatrixHttp(TestHomeserver::instance())
        .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(roomId)) + "/join", Json::object(),
                account.token());
  }
  static std::string s(const QString& text) { return text.toStdString(); }

  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(SpacesFlow, ASpaceWithAProtectedSectionRolesGivenAndTakenAndANewEpochAfterALeave) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  NativeAccount bernd = NativeAccount::registerNew("bernd");
  NativeAccount clara = NativeAccount::registerNew("clara");
  NativeAccount bot = NativeAccount::registerNew("space-bot");
  anna.openMirror();
  bernd.openMirror();

  // Anna's account as the app composes it: the backend installed, the structure's hooks filled
  // and the account's space services started with the app's bots.
  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  rooms::installSpaceHooks();
  rooms::setSpaceBotUserId(bot.userId());
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  QStringList notices;
  rooms::AccountSpaceServices::Options options;
  options.preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("anna-dienste.json")));
  options.isBot = [id = bot.userId()](const QString& user) { return user == id; };
  options.showNotice = [&notices](const QString& text) { notices.append(text); };
  startLoop(*a, anna);
  rooms::startAccountSpaceServices(*a, options);
  // Bernd's device: an account graph of its own, its sync loop running, with the signing
  // identity every device of the app makes after its sign-in.
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);
  if (runTask(bridge::nativeBackupStatusText(bernd.mirror()), 30000)
          .contains(QStringLiteral("Signaturidentität FEHLT"))) {
    bernd.makeSigningIdentity();
  }
  rooms::AccountSpaceServices* services = rooms::AccountSpaceServices::find(*a);
  ASSERT_NE(services, nullptr);

  // The space as the server holds it: levels, join rule, default roles, the creator's role and
  // the vault switched on.
  const QString space = runTask(rooms::createSpace(QStringLiteral("Verein"), QStringLiteral("Für alle")), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return serverState(anna, space, "com.diz.member_roles").is_object(); }, kWait));
  const Json levels = serverState(anna, space, "m.room.power_levels");
  EXPECT_EQ(levels["users"], (Json{{anna.credentials().userId, 100}, {bot.credentials().userId, 100}}));
  EXPECT_EQ(levels["events"]["com.diz.role"], 100);
  EXPECT_EQ(serverState(anna, space, "m.room.join_rules")["join_rule"], "public");
  EXPECT_EQ(serverState(anna, space, "com.diz.role", "admin")["name"], "Admin");
  EXPECT_EQ(serverState(anna, space, "com.diz.role", "member")["position"], 0);
  EXPECT_EQ(serverState(anna, space, "com.diz.role_config")["default_role"], "member");
  EXPECT_EQ(serverState(anna, space, "com.diz.member_roles")["assignments"],
            (Json{{anna.credentials().userId, Json::array({"admin"})}}));
  EXPECT_EQ(membershipOf(anna, space, bot), "invite");
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->vaultRingStore().isVaultEnabled(space); }, kWait));

  join(bernd, space);
  join(clara, space);

  // A section restricted to moderators, with its own key, and a channel in it.
  const rooms::SpaceSection section =
      runTask(rooms::createSection(space, QStringLiteral("Vorstand"), true, {QStringLiteral("moderator")}), 30000);
  rooms::ChannelAccess access;
  access.isRestricted = true;
  access.allowedRoles = {QStringLiteral("moderator")};
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Kasse"), space, access), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().roomsInSpace(space).contains(channel); }, kWait))
      << "the channel names its space: " << serverState(anna, channel, "m.space.parent", s(space)).dump() << " "
      << a->roomStateAccess().canWriteState(channel, QStringLiteral("m.space.parent")) << " "
      << (a->roomsFacade().room(channel)
              ? a->roomsFacade().room(channel)->parentSpaceIds.join(QStringLiteral(",")).toStdString()
              : std::string("kein Raum"));
  runTask(rooms::assignChannelToSection(space, channel, section.id), 30000);
  ASSERT_TRUE(runTask(rooms::setUpSectionRing(section.id, {channel}, space), 30000));
  const QString sectionRing = backend::composeRingId(space, section.id);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return serverState(anna, channel, "com.diz.vault")["ring"] == s(sectionRing); }, kWait));
  EXPECT_EQ(serverState(anna, space, "m.space.child", s(channel))["via"].size(), 1U);
  EXPECT_EQ(serverState(anna, channel, "m.space.parent", s(space))["canonical"], true);
  EXPECT_EQ(serverState(anna, channel, "m.room.join_rules")["join_rule"], "invite")
      << "the default role does not reach the channel";
  EXPECT_EQ(serverState(anna, channel, "com.diz.channel_access")["allowedRoles"], Json::array({"moderator"}));
  const Json sectionMeta = serverState(anna, space, "com.diz.vault", s(section.id));
  EXPECT_EQ(sectionMeta["bereich"], s(section.id));

  // The role given: the table, the invitation into the channel, the levels the role implies.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizUser> members = runTask(a->roomsFacade().loadMembers(space), 30000);
        return std::count_if(members.cbegin(), members.cend(), [](const backend::DizUser& m) {
                 return m.membership == backend::DizMembership::join;
               }) == 3;
      },
      kWait));
  runTask(rooms::assignRole(space, bernd.userId(), QStringLiteral("moderator")), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return membershipOf(anna, channel, bernd) == "invite"; }, kWait));
  join(bernd, channel);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return serverState(anna, space, "m.room.power_levels")["users"].value(bernd.credentials().userId, 0) == 50;
      },
      kWait));
  EXPECT_EQ(serverState(anna, space, "com.diz.member_roles")["assignments"][bernd.credentials().userId],
            Json::array({"moderator"}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return serverState(anna, channel, "m.room.power_levels")["users"].value(bernd.credentials().userId, 0) == 50;
      },
      kWait));

  // Anna's device has synced Bernd's join.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizUser> members = runTask(a->roomsFacade().loadMembers(channel), 30000);
        return std::any_of(members.cbegin(), members.cend(), [&](const backend::DizUser& m) {
          return m.userId == bernd.userId() && m.membership == backend::DizMembership::join;
        });
      },
      kWait));

  // The role taken: out of the channel, the levels dropped, the section's ring renewed.
  const QString sectionKidBefore = QString::fromStdString(sectionMeta.value("current_kid", std::string()));
  runTask(rooms::removeRole(space, bernd.userId(), QStringLiteral("moderator")), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return membershipOf(anna, channel, bernd) == "leave"; }, kWait)) << [&] {
    std::string out = "trusted " + std::to_string(rooms::memberRolesTrusted(space)) + " may " +
                      std::to_string(rooms::canAccessChannel(space, bernd.userId(), channel)) + " members:";
    for (const backend::DizUser& m : a->roomsFacade().members(channel)) {
      out += " " + m.userId.toStdString() + "=" + std::to_string(int(m.membership));
    }
    for (const auto& entry : log::DebugLog::instance().entriesSnapshot()) out += "\n" + entry.text.toStdString();
    return out;
  }();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !serverState(anna, space, "m.room.power_levels")["users"].contains(bernd.credentials().userId); },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json meta = serverState(anna, space, "com.diz.vault", s(section.id));
        return meta.contains("rotated_at") && meta.value("current_kid", std::string()) != s(sectionKidBefore);
      },
      kWait))
      << "a new epoch of the section ring";
  EXPECT_FALSE(services->renewal().isDue(sectionRing));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices.first().contains(QStringLiteral("Vorstand"))) << notices.first().toStdString();

  ASSERT_TRUE(QTest::qWaitFor([&] { return b->roomMirror().contains(space); }, kWait));

  // Clara leaves; Anna's device (at 100, the space bot never counts) starts a new epoch.
  ASSERT_TRUE(QTest::qWaitFor([&] { return services->leaveWatcher().lastCount(space) == 3; }, kWait))
      << services->leaveWatcher().lastCount(space).value_or(-1);
  const QString spaceKidBefore = a->vaultRingStore().currentKid(space);
  MatrixHttp(TestHomeserver::instance())
      .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(space)) + "/leave", Json::object(),
              clara.token());
  ASSERT_TRUE(QTest::qWaitFor([&] { return services->leaveWatcher().rotations() == 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json meta = serverState(anna, space, "com.diz.vault");
        return meta.value("current_kid", std::string()) != s(spaceKidBefore) && meta.contains("rotated_at");
      },
      kWait));

  // Anna writes under the new epoch; Bernd's device asks for the ring, gets it from Anna's
  // device and reads the write.
  const QString notes = QStringLiteral("com.diz.notes");
  runTask(a->roomStateAccess().writeState(space, notes, QStringLiteral("n1"), Json{{"titel", "Nach dem Austritt"}}));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return backend::isVaultEnvelope(serverState(bernd, space, s(notes), "n1")); }, kWait));
  EXPECT_EQ(serverState(bernd, space, s(notes), "n1")["kid"], s(a->vaultRingStore().currentKid(space)));
  runTask(b->roomsFacade().loadFullState(space), 30000);
  EXPECT_EQ(b->roomStateAccess().readState(space, notes, QStringLiteral("n1")), std::nullopt) << "no ring yet";
  runTask(b->vaultRingExchange().requestRing(space, true), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b->vaultRingExchange().receivedRings() == 1; }, 60000))
      << "the ring came through the exchange" << [&] {
           std::string out;
           for (const auto& entry : log::DebugLog::instance().entriesSnapshot()) {
             if (entry.text.contains(QStringLiteral("Tresor")) || entry.text.contains(QStringLiteral("vault")) ||
                 entry.text.contains(QStringLiteral("Geräte")) || entry.text.contains(QStringLiteral("tresor"))) {
               out += "\n" + entry.text.toStdString() + " " + entry.detail.value_or(QString()).toStdString();
             }
           }
           return out;
         }();
  runTask(b->roomsFacade().loadFullState(space), 30000);
  EXPECT_EQ(b->roomStateAccess().readState(space, notes, QStringLiteral("n1")), (Json{{"titel", "Nach dem Austritt"}}));

  // A ring from another account is taken only from a known device and only when it opens what
  // its keys sealed: one with the right key id but another key is refused.
  const backend::VaultKeyRing real = *a->vaultRingStore().openedRing(space);
  const QString berndDevice = q(bernd.credentials().deviceId);
  EXPECT_EQ(runTask(rooms::checkForeignRing(bernd.userId(), berndDevice, space, real), 30000), std::nullopt);
  backend::VaultKeyRing forged = real;
  forged.keys.insert(real.currentKid, QByteArray(32, 'x'));
  EXPECT_TRUE(runTask(rooms::checkForeignRing(bernd.userId(), berndDevice, space, forged), 30000)
                  .value_or(QString())
                  .contains(QStringLiteral("öffnet")));
  EXPECT_TRUE(runTask(rooms::checkForeignRing(bernd.userId(), QStringLiteral("UNBEKANNT"), space, real), 30000)
                  .value_or(QString())
                  .contains(QStringLiteral("unbekannt")));
  EXPECT_TRUE(runTask(rooms::checkForeignRing(clara.userId(), berndDevice, space, real), 30000).has_value())
      << "Clara left";

  // A request for the section ring while it is closed here waits until it opens; then it is
  // answered, and refused: Bernd holds no role of the section any more.
  a->vaultRingStore().closeRing(sectionRing);
  runTask(b->vaultRingExchange().requestRing(sectionRing, true), 30000);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return a->vaultRingExchange().postponedRequests(sectionRing).size() == 1; }, kWait));
  const qint64 refusedBefore =
      log::DebugLog::instance().counters().value(QStringLiteral("vault:ringGeben")).fallbackCalls;
  ASSERT_TRUE(runTask(a->vaultRingStore().openProtectedRing(sectionRing, QStringLiteral("Geschützter Bereich"))));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return log::DebugLog::instance().counters().value(QStringLiteral("vault:ringGeben")).fallbackCalls >
               refusedBefore;
      },
      kWait));
  EXPECT_TRUE(a->vaultRingExchange().postponedRequests(sectionRing).isEmpty());
  EXPECT_EQ(b->vaultRingExchange().receivedRings(), 1) << "no section ring reached Bernd";

  // What the space screens run first: the whole state loaded again.
  runTask(rooms::reloadSpaceState(space), 30000);
  EXPECT_TRUE(a->stateCache().isFullyLoaded(space));

  // The section wiped: its channel emptied, left and out of the space, its ring and its record
  // gone.
  const rooms::WipeReport wiped = runTask(rooms::SpaceLeaveService::wipeSection(section.id, space), 60000);
  EXPECT_TRUE(wiped.succeeded()) << wiped.errors.join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(wiped.channelsRemoved, 1);
  EXPECT_GE(wiped.entriesCleared, 2) << "the access rule and the ring pointer";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return serverState(anna, space, "com.diz.section", s(section.id)).empty() &&
               serverState(anna, space, "m.space.child", s(channel)).empty() &&
               serverState(anna, space, "com.diz.vault", s(section.id)).empty();
      },
      kWait));
  EXPECT_EQ(membershipOf(bernd, space, anna), "join");
  EXPECT_FALSE(a->vaultRingStore().isRingOpen(sectionRing));
  // The own-rank repair, which the account start runs 8 s after it: Anna’s 100 stays, her role says 99.
  runTask(services->repairRanks(), kWait);
  EXPECT_TRUE(services->roleRepairDone());
  EXPECT_EQ(serverState(anna, space, "m.room.power_levels")["users"][anna.credentials().userId], 100);
}

// What a member writes counts only when he may write it. Anna owns the space, Bernd moderates
// at level 50 (a rank given from outside the roles), Clara is a plain member; each case is a
// write Bernd or Clara may make on the server and the sound outcome on Anna's device.
TEST_F(SpacesFlow, HostileWritesOfMembersChangeNoRightOnTheOwnersDevice) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  NativeAccount bernd = NativeAccount::registerNew("bernd");
  NativeAccount clara = NativeAccount::registerNew("clara");
  NativeAccount dora = NativeAccount::registerNew("dora");
  NativeAccount bot = NativeAccount::registerNew("space-bot");
  anna.openMirror();
  bernd.openMirror();
  MatrixHttp http(TestHomeserver::instance());
  const auto put = [&](const NativeAccount& who, const QString& room, const std::string& type, const std::string& key,
                       const Json& content) {
    http.callOk(
        "PUT",
        "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(room)) + "/state/" + type + "/" + MatrixHttp::escape(key),
        content, who.token());
  };
  // Anna's own write of a table stays laid over the server's for up to 60 s (a list value never
  // confirms it), so a later write of another member shows only after that.
  const auto senderSeen = [&](const QString& room, const QString& type, const QString& key, const QString& sender) {
    return QTest::qWaitFor(
        [&] {
          const backend::StateSenderMap entries = a->roomStateAccess().readStatesWithSender(room, type);
          return entries.contains(key) && entries.value(key).sender == sender;
        },
        kWait + backend::PendingWrites::kLifetimeMs);
  };
  const auto levelOn = [&](const QString& room, const NativeAccount& member) {
    return serverState(anna, room, "m.room.power_levels")["users"].value(member.credentials().userId, 0);
  };
  const auto fallbacks = [] {
    return log::DebugLog::instance().counters().value(QStringLiteral("vault:ringGeben")).fallbackCalls;
  };
  const auto logHas = [](const QString& part) {
    for (const auto& entry : log::DebugLog::instance().entriesSnapshot()) {
      if (entry.text.contains(part)) return true;
    }
    return false;
  };

  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  rooms::installSpaceHooks();
  rooms::setSpaceBotUserId(bot.userId());
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  rooms::AccountSpaceServices::Options options;
  options.preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("anna-dienste.json")));
  options.isBot = [id = bot.userId()](const QString& user) { return user == id; };
  startLoop(*a, anna);
  rooms::startAccountSpaceServices(*a, options);
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);
  if (runTask(bridge::nativeBackupStatusText(bernd.mirror()), 30000)
          .contains(QStringLiteral("Signaturidentität FEHLT"))) {
    // A real server asks for the password before the first upload.
    try {
      runTask(bridge::nativeCreateSigningIdentity(bernd.mirror()), 60000);
    } catch (const std::exception&) {
      runTask(bridge::nativeRenewSigningKeyWithToken(bernd.mirror(), q(bernd.credentials().password)), 60000);
    }
  }

  // The space with the vault on, a section of moderators with its own key and a channel in it,
  // a channel in which only moderators write, and a link role.
  const QString space = runTask(rooms::createSpace(QStringLiteral("Verein"), QStringLiteral("Für alle")), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->vaultRingStore().isVaultEnabled(space); }, kWait));
  join(bernd, space);
  join(clara, space);
  rooms::SpaceRole helper;
  helper.id = QStringLiteral("helfer");
  helper.name = QStringLiteral("Helfer");
  runTask(a->roomStateAccess().writeState(space, QStringLiteral("com.diz.role"), helper.id, helper.toJson()));
  const rooms::SpaceSection section =
      runTask(rooms::createSection(space, QStringLiteral("Vorstand"), true, {QStringLiteral("moderator")}), 30000);
  rooms::ChannelAccess closed;
  closed.isRestricted = true;
  closed.allowedRoles = {QStringLiteral("moderator")};
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Kasse"), space, closed), 60000);
  rooms::ChannelAccess moderatorsWrite;
  moderatorsWrite.writeMode = rooms::ChannelWriteMode::roles;
  moderatorsWrite.writeAllowedRoles = {QStringLiteral("moderator")};
  const QString board = runTask(rooms::createChannel(QStringLiteral("Aushang"), space, moderatorsWrite), 60000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return a->roomsFacade().roomsInSpace(space).contains(channel) &&
               a->roomsFacade().roomsInSpace(space).contains(board);
      },
      kWait));
  runTask(rooms::assignChannelToSection(space, channel, section.id), 30000);
  ASSERT_TRUE(runTask(rooms::setUpSectionRing(section.id, {channel}, space), 30000));
  const QString sectionRing = backend::composeRingId(space, section.id);
  // Bernd's rank comes from the levels alone.
  Json levels = serverState(anna, space, "m.room.power_levels");
  levels["users"][bernd.credentials().userId] = 50;
  put(anna, space, "m.room.power_levels", "", levels);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rooms::roleAuthorityOf(space).levelOf(bernd.userId()) == 50; }, kWait));
  rooms::AccountSpaceServices* services = rooms::AccountSpaceServices::find(*a);
  ASSERT_NE(services, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return services->leaveWatcher().lastMembers(space).value_or(QStringList{}).size() == 3; }, kWait))
      << "the watcher knows who is in the space";

  // 1. Bernd gives himself the admin role in a per-user entry: no level follows from it.
  put(bernd, space, "com.diz.member_roles", bernd.credentials().userId, Json{{"roles", Json::array({"admin"})}});
  ASSERT_TRUE(senderSeen(space, QStringLiteral("com.diz.member_roles"), bernd.userId(), bernd.userId()));
  EXPECT_EQ(rooms::impliedPowerLevel(space, bernd.userId()), 0) << "case 1: his own entry counts for nothing";
  EXPECT_EQ(runTask(rooms::alignPowerLevelsWithRoles(space), 60000), 0) << "case 1";
  EXPECT_EQ(levelOn(space, bernd), 50) << "case 1: no level raised";

  // 2. Bernd writes the central table naming himself moderator (the section's role) and admin:
  // his device asks for the section's ring and gets none; the section right is no.
  put(bernd, space, "com.diz.member_roles", "",
      Json{{"assignments",
            {{anna.credentials().userId, Json::array({"admin"})},
             {bernd.credentials().userId, Json::array({"admin", "moderator"})}}}});
  ASSERT_TRUE(senderSeen(space, QStringLiteral("com.diz.member_roles"), QString(), bernd.userId()));
  EXPECT_TRUE(rooms::memberRoleAssignments(space).value(bernd.userId()).isEmpty()) << "case 2: nothing of it counts";
  const qint64 refusedBefore = fallbacks();
  runTask(b->vaultRingExchange().requestRing(sectionRing, true), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fallbacks() > refusedBefore; }, kWait)) << "case 2: the request answered";
  EXPECT_TRUE(logHas(QStringLiteral("Bereich ") + section.id + QStringLiteral(": false"))) << "case 2: no right";
  EXPECT_EQ(b->vaultRingExchange().receivedRings(), 0) << "case 2: no ring sent";

  // 5. The write rule of the moderators' channel applied on Anna's device: Bernd is no writer.
  runTask(rooms::writeChannelAccess(board, moderatorsWrite), 60000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> local =
            a->roomStateAccess().readState(board, QStringLiteral("m.room.power_levels"), QString());
        return local && serverState(anna, board, "m.room.power_levels") == *local;
      },
      kWait))
      << "the rule's levels reached the server";
  EXPECT_EQ(levelOn(board, bernd), 0) << "case 5: the forged table names no writer";

  // 3. Anna's next role change writes the checked table: the forged entries are not carried over
  // under her name, and the reconcile raises nobody.
  runTask(rooms::assignRole(space, clara.userId(), QStringLiteral("moderator")), 60000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return serverState(anna, space, "com.diz.member_roles")["assignments"].contains(clara.credentials().userId);
      },
      kWait));
  EXPECT_FALSE(serverState(anna, space, "com.diz.member_roles")["assignments"].contains(bernd.credentials().userId))
      << "case 3: " << serverState(anna, space, "com.diz.member_roles").dump();
  runTask(rooms::alignPowerLevelsWithRoles(space), 60000);
  EXPECT_EQ(levelOn(space, bernd), 50) << "case 3: no level raised";
  runTask(rooms::removeRole(space, clara.userId(), QStringLiteral("moderator")), 60000);

  // 4. A link role: Clara reads the invitation's state key and names it; nothing is given. With
  // the link's token she gets the role once; taken again, her request read again gives nothing.
  const rooms::RoleInvite invite =
      runTask(rooms::RoleInviteService::create(space, helper.id, rooms::kDefaultInviteValidity), 30000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return serverState(clara, space, "com.diz.role_invite", s(invite.stateKey)).is_object(); }, kWait));
  EXPECT_NE(invite.stateKey, invite.token);
  const Json stateOfSpace =
      http.callOk("GET", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(space)) + "/state", nullptr, clara.token());
  QStringList readKeys;
  for (const Json& event : stateOfSpace) {
    if (event.value("type", std::string()) == "com.diz.role_invite")
      readKeys.append(q(event["state_key"].get<std::string>()));
  }
  ASSERT_FALSE(readKeys.isEmpty());
  EXPECT_FALSE(readKeys.contains(invite.token)) << "case 4: no member reads the token";
  QList<backend::DizMessage> requests;
  QObject::connect(&a->roomsFacade().eventStream(), &backend::RoomEventStream::eventFetched,
                   [&requests](const backend::DizMessage& message, const QString&) {
                     if (message.eventType == rooms::kRoleRequestType) requests.append(message);
                   });
  const auto sendRequest = [&](const QString& token) {
    http.callOk("PUT",
                "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(space)) + "/send/com.diz.role_request/" +
                    s(token.left(8)) + std::to_string(requests.size()),
                Json{{"role_id", "helfer"}, {"token", s(token)}, {"target_user_id", clara.credentials().userId}},
                clara.token());
  };
  sendRequest(readKeys.first());
  ASSERT_TRUE(QTest::qWaitFor([&] { return logHas(QStringLiteral("Rollenanfrage von ") + clara.userId()); }, kWait))
      << "case 4: the request was seen";
  EXPECT_FALSE(rooms::memberRoleIds(space, clara.userId()).contains(helper.id)) << "case 4: no role from a read key";
  QSignalSpy granted(&services->roleRequests(), &rooms::RoleRequestGrant::granted);
  const int seenBefore = int(requests.size());
  sendRequest(invite.token);
  ASSERT_TRUE(QTest::qWaitFor([&] { return granted.size() == 1; }, kWait)) << "case 4: the link gives the role";
  ASSERT_GT(requests.size(), seenBefore);
  const backend::DizMessage honoured = requests.last();
  runTask(rooms::removeRole(space, clara.userId(), helper.id), 60000);
  // The table comes back with the next sync; only then does a second reading find Clara
  // without the role, so that what keeps it from her is the request's record alone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rooms::memberRoleIds(space, clara.userId()).contains(helper.id); }, kWait))
      << "case 4: the role taken";
  a->roomsFacade().eventStream().emitFetchedEvents({{honoured, space}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return logHas(QStringLiteral("schon erfüllt")); }, kWait))
      << "case 4: the request read again";
  EXPECT_EQ(granted.size(), 1) << "case 4: no role given again";
  EXPECT_FALSE(rooms::memberRoleIds(space, clara.userId()).contains(helper.id));

  // 7. While Anna's app is closed Clara leaves and Dora joins: the count stays, the set does
  // not, and the next start renews the space's ring.
  rooms::endAccountSpaceServices(*a);
  const QString spaceKidBefore = a->vaultRingStore().currentKid(space);
  http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(space)) + "/leave", Json::object(),
              clara.token());
  join(dora, space);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizUser> members = runTask(a->roomsFacade().loadMembers(space), 30000);
        const auto joined = [&](const NativeAccount& who) {
          return std::any_of(members.cbegin(), members.cend(), [&](const backend::DizUser& m) {
            return m.userId == who.userId() && m.membership == backend::DizMembership::join;
          });
        };
        return joined(dora) && !joined(clara) && a->roomsFacade().room(space)->joinedMemberCount == 3;
      },
      kWait));
  rooms::startAccountSpaceServices(*a, options);
  services = rooms::AccountSpaceServices::find(*a);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json meta = serverState(anna, space, "com.diz.vault");
        return meta.value("current_kid", std::string()) != s(spaceKidBefore) && meta.contains("rotated_at");
      },
      kWait))
      << "case 7: a new epoch after a balanced leave and join";

  // 6. Bernd tags a room of Anna's outside the space into the section; the section's wipe
  // leaves it alone.
  const QString privat = q(http.callOk("POST", "/_matrix/client/v3/createRoom",
                                       Json{{"name", "Privat"}, {"invite", Json::array({bernd.credentials().userId})}},
                                       anna.token())["room_id"]
                               .get<std::string>());
  join(bernd, privat);
  put(anna, privat, "com.diz.notiz", "n1", Json{{"text", "bleibt"}});
  put(bernd, space, "m.space.child", s(privat), Json{{"via", Json::array({"localhost"})}});
  put(bernd, space, "com.diz.channel_section", s(privat), Json{{"section_id", s(section.id)}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return rooms::channelSections(space).contains(privat); }, kWait));
  const rooms::WipeReport wiped = runTask(rooms::SpaceLeaveService::wipeSection(section.id, space), 60000);
  EXPECT_EQ(wiped.channelsRemoved, 1) << "case 6: only the space's own channel";
  EXPECT_TRUE(wiped.skipped.contains(privat)) << "case 6: the foreign room is named";
  EXPECT_EQ(serverState(anna, privat, "com.diz.notiz", "n1"), (Json{{"text", "bleibt"}})) << "case 6";
  EXPECT_EQ(membershipOf(anna, privat, bernd), "join") << "case 6: nobody removed";
  EXPECT_TRUE(a->roomsFacade().room(privat).has_value()) << "case 6: not forgotten";

  // 8. Anna blocks Bernd: his device asks for the space's ring and is refused.
  http.callOk(
      "PUT",
      "/_matrix/client/v3/user/" + MatrixHttp::escape(anna.credentials().userId) + "/account_data/m.ignored_user_list",
      Json{{"ignored_users", {{bernd.credentials().userId, Json::object()}}}}, anna.token());
  const qint64 beforeBlocked = fallbacks();
  runTask(b->vaultRingExchange().requestRing(space, true), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fallbacks() > beforeBlocked; }, kWait)) << "case 8: the request answered";
  EXPECT_TRUE(logHas(QStringLiteral("für ") + bernd.userId() + QLatin1Char('/') + q(bernd.credentials().deviceId) +
                     QStringLiteral(" — Mitglied true, Gerät bekannt true, gesperrt true")))
      << "case 8: the device of a blocked user is refused";
  EXPECT_EQ(b->vaultRingExchange().receivedRings(), 0) << "case 8: no ring sent";
}

}  // namespace
}  // namespace diz::testing
