// App links through the app as its start composes it, with the real native library against the
// local servers: links that came before the sign-in wait for the session, a short link is
// resolved on the account's home server, the join asks first, and a role link's request lands in
// the space.

#include "app/shell/app_shell.h"
#include "app/shell/deep_link_handler.h"
#include "app/shell/join_prompt.h"
#include "app/shell/qr_scanner_controller.h"
#include "app/shell/shell_composition.h"
#include "app/start/app_lifecycle.h"
#include "backend/storage/in_memory_secure_store.h"
#include "bridge/operations.h"
#include "composed_app_flow.h"
#include "drawn_qr_code.h"
#include "native_account.h"
#include "people/contact_code.h"
#include "spaces/space_creation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace diz::app {
namespace {

using diz::testing::runTask;

class DeepLinksFlow : public ComposedAppFlow {
 protected:
  DeepLinksFlow() : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()) {}

  // The link of Anna's profile, as her profile screen shares it: her handle, her account's name
  // until she picks one.
  static QString annasLink() { return q("https://vynora.app/invite/user/" + account("anna") + "?c="); }
  nlohmann::json registered(const std::string& localpart) { return registeredOnServer(localpart); }
  // A second signed-in device the test drives with its own native store: it keeps its device
  // keys on the server and reads the Olm-encrypted device messages sent to it.
  struct DrivenDevice {
    std::string userId;
    std::string token;
    QTemporaryDir storeRoot;
    bridge::DizSpiegel mirror;
    std::optional<QString> since;
  };
  std::unique_ptr<DrivenDevice> drivenDevice(const nlohmann::json& account) {
    auto device = std::make_unique<DrivenDevice>();
    device->userId = account["user_id"];
    device->token = account["access_token"];
    if (!device->storeRoot.isValid()) throw std::runtime_error("no store directory");
    device->mirror = runTask(bridge::openMirrorAfterLogin(
                                 q(homeServerUrl()), QString(), QString(), QString(), homeServerRoots(),
                                 device->storeRoot.filePath(QStringLiteral("store")), diz::testing::randomStoreKey(),
                                 q(device->userId), q(account["device_id"].get<std::string>()), q(device->token)),
                             60000);
    deviceCycle(*device);
    return device;
  }
  // One sync cycle of the driven device; the device messages it brought.
  QList<bridge::ToDeviceRecord> deviceCycle(DrivenDevice& device) {
    const bridge::SyncResult result = runTask(bridge::nativeCatchUp(device.mirror, device.since, 0), 60000);
    device.since = result.nextBatch;
    return runTask(bridge::nativeFetchDeviceMessages(device.mirror), 60000);
  }
  // A request of another member with his own token; the answer's body, empty on a failure.
  nlohmann::json request(const std::string& method, const std::string& token, const std::string& path,
                         const nlohmann::json& body = nlohmann::json::object()) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const httplib::Result answer =
        method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body.dump(), "application/json");
    if (!answer || answer->status != 200) return nlohmann::json();
    return nlohmann::json::parse(answer->body, nullptr, false);
  }
};

TEST_F(DeepLinksFlow, ARoleLinkAndAShortLinkBeforeTheSignInJoinTheSpaceAfterTheQuestionAndAskForTheRole) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  // The levels the app gives a new space: members may send its requests.
  const nlohmann::json space = request(
      "POST", annaToken, "/_matrix/client/v3/createRoom",
      {{"name", "Kegelclub"},
       {"preset", "public_chat"},
       {"creation_content", {{"type", "m.space"}}},
       {"power_level_content_override", rooms::spaceDefaultPowerLevels(q(anna["user_id"].get<std::string>()), {})}});
  ASSERT_TRUE(space.contains("room_id")) << space.dump();
  const std::string spaceId = space["room_id"];
  // Anna's invitation card: the role link and its short link from the app server.
  const shared::HttpResponse answer = runTask(
      http->post(QUrl(q(servers.baseUrl()) + QStringLiteral("/_diz/s/create")),
                 QByteArray::fromStdString(
                     nlohmann::json{{"space_id", spaceId}, {"role_id", "helfer"}, {"token", "tok-kurz"}}.dump()),
                 {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + q(annaToken)},
                  {QStringLiteral("Content-Type"), QStringLiteral("application/json")}}));
  const nlohmann::json made = nlohmann::json::parse(answer.body.toStdString(), nullptr, false);
  ASSERT_TRUE(made.contains("url")) << made.dump();
  const QString shortLink = q(made["url"].get<std::string>());
  const QString roleLink = QStringLiteral("diz://space/") + q(spaceId) + QStringLiteral("/join/helfer?token=tok-lang");

  registered("bert");
  AppLifecycle lifecycle;
  std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, {}, {session, nullptr, preferences});
  DeepLinkHandler* links = shell->deepLinks();
  runTask(links->handleLink(roleLink));
  runTask(links->handleLink(shortLink));
  runTask(links->handleLink(shortLink));
  EXPECT_EQ(links->pendingQueue(), (QStringList{roleLink, shortLink})) << "both wait for the session, once each";
  EXPECT_EQ(servers.appServer().state().shortLinkResolves, 0);

  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("bert")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  const std::string bertId = graph->mirrorService().userId()->toStdString();

  // Every question names the space; B says yes until he is in it.
  JoinPrompt* prompt = shell->joinPrompt();
  const auto joined = [&] {
    const std::optional<backend::DizRoom> room = graph->roomsFacade().room(q(spaceId));
    return room && room->membership == backend::DizMembership::join;
  };
  QStringList asked;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (prompt->isOpen()) {
          asked << prompt->spaceName();
          prompt->answer(true);
        }
        return joined();
      },
      60000));
  ASSERT_FALSE(asked.isEmpty());
  for (const QString& name : asked)
    EXPECT_TRUE(name == QStringLiteral("Kegelclub") || name == q(spaceId)) << name.toStdString();
  EXPECT_GE(servers.appServer().state().shortLinkResolves, 1) << "the short link was resolved after the sign-in";
  EXPECT_TRUE(links->pendingQueue().isEmpty());

  // The role request is in the space, from B, for the role of a link he joined by.
  bool requested = false;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json page =
            request("GET", annaToken, "/_matrix/client/v3/rooms/" + spaceId + "/messages?dir=b&limit=50");
        if (!page.contains("chunk")) return false;
        for (const nlohmann::json& event : page["chunk"]) {
          if (event.value("type", "") != "com.diz.role_request") continue;
          const nlohmann::json& content = event["content"];
          requested = event.value("sender", "") == bertId && content.value("role_id", "") == "helfer" &&
                      content.value("target_user_id", "") == bertId &&
                      (content.value("token", "") == "tok-kurz" || content.value("token", "") == "tok-lang");
          if (requested) return true;
        }
        return false;
      },
      30000));
  EXPECT_TRUE(requested);
}

TEST_F(DeepLinksFlow, AProfileLinkWithACodeOpensANewChatCarryingTheProof) {
  const nlohmann::json anna = registered("anna");
  const std::string annaId = anna["user_id"];
  {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + anna["access_token"].get<std::string>()}};
    const httplib::Result named = client.Put("/_matrix/client/v3/profile/" + annaId + "/displayname", headers,
                                             R"({"displayname":"Anna Berg"})", "application/json");
    ASSERT_TRUE(named && named->status == 200);
  }
  registered("bert");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("bert")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  const QString bertId = *graph->mirrorService().userId();
  AppLifecycle lifecycle;
  // The routes the links open, heard instead of the app's router (whose guard knows no sign-in here).
  QStringList opened;
  ShellHooks hooks;
  hooks.links.push = [&opened](const QString& route) { opened << route; };
  std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, hooks, {session, nullptr, preferences});

  // The web form names the person by the handle; its code is the proof's.
  const QString code = QStringLiteral("abcdefABC123");
  QCoro::Task<void> opening = shell->deepLinks()->handleLink(annasLink() + code);
  // The new chat invites Anna: only after Bert's yes to the question naming her.
  JoinPrompt* prompt = shell->joinPrompt();
  QStringList asked;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (prompt->isOpen()) {
          asked << prompt->spaceName();
          prompt->answer(true);
        }
        return !opened.isEmpty();
      },
      60000));
  runTask(std::move(opening), 60000);
  EXPECT_EQ(asked.size(), 1);
  // The chat opens once it is made; its mark as a direct chat comes back with a later sync.
  std::optional<QString> room;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        room = graph->roomsFacade().directRoomIdWith(q(annaId));
        return room.has_value();
      },
      60000))
      << "a direct chat with the handle's own account";
  EXPECT_EQ(opened, QStringList{QStringLiteral("/chat/") + *room});
  const nlohmann::json proof =
      request("GET", graph->mirrorService().accessToken()->toStdString(),
              "/_matrix/client/v3/rooms/" + room->toStdString() + "/state/com.diz.kontaktbeleg/");
  EXPECT_EQ(proof.value("beleg", ""), people::contactProof(code, bertId).toStdString()) << proof.dump();

  // A second tap opens the same chat.
  runTask(shell->deepLinks()->handleLink(annasLink() + code), 60000);
  EXPECT_EQ(graph->roomsFacade().directRoomIdWith(q(annaId)), room);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("/chat/") + *room, QStringLiteral("/chat/") + *room}));
}

TEST_F(DeepLinksFlow, AnInviteOnlySpaceIsJoinedThroughTheSpaceBotsInvitation) {
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  // The account's space bot: on the account's own server under its fixed local part.
  const std::unique_ptr<DrivenDevice> bot = drivenDevice(registered("space-bot"));
  const nlohmann::json space =
      request("POST", annaToken, "/_matrix/client/v3/createRoom",
              {{"name", "Schachfreunde"},
               {"preset", "private_chat"},
               {"creation_content", {{"type", "m.space"}}},
               {"invite", {bot->userId}},
               {"power_level_content_override",
                rooms::spaceDefaultPowerLevels(q(anna["user_id"].get<std::string>()), q(bot->userId))}});
  ASSERT_TRUE(space.contains("room_id")) << space.dump();
  const std::string spaceId = space["room_id"];
  ASSERT_TRUE(request("POST", bot->token, "/_matrix/client/v3/rooms/" + spaceId + "/join").contains("room_id"));

  registered("bert");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("bert")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  const std::string bertId = graph->mirrorService().userId()->toStdString();
  AppLifecycle lifecycle;
  std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, {}, {session, nullptr, preferences});
  const QString link = QStringLiteral("diz://space/") + q(spaceId) + QStringLiteral("/join/helfer?token=tok-bot");
  QCoro::Task<void> opening = shell->deepLinks()->handleLink(link);

  // B says yes; the join by the link alone is refused, so the app asks the bot, which reads the
  // request from its device messages and invites B; then B's join goes through.
  JoinPrompt* prompt = shell->joinPrompt();
  const auto joined = [&] {
    const std::optional<backend::DizRoom> room = graph->roomsFacade().room(q(spaceId));
    return room && room->membership == backend::DizMembership::join;
  };
  QList<nlohmann::json> requests;
  QStringList asked;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (prompt->isOpen()) {
          asked << prompt->spaceName();
          prompt->answer(true);
        }
        for (const bridge::ToDeviceRecord& message : deviceCycle(*bot)) {
          if (message.eventType != QStringLiteral("com.diz.invite_request")) continue;
          EXPECT_EQ(message.senderId.toStdString(), bertId);
          EXPECT_TRUE(message.encrypted);
          const nlohmann::json content = nlohmann::json::parse(message.contentJson.toStdString(), nullptr, false);
          requests << content;
          if (content.value("target_user_id", "") == bertId && content.value("space", "") == spaceId) {
            request("POST", bot->token, "/_matrix/client/v3/rooms/" + spaceId + "/invite", {{"user_id", bertId}});
          }
        }
        return joined();
      },
      90000));
  // The link's question, and the invitation's when it arrives before the link's next join round.
  ASSERT_FALSE(asked.isEmpty());
  for (const QString& name : asked)
    EXPECT_TRUE(name == QStringLiteral("Schachfreunde") || name == q(spaceId)) << name.toStdString();
  ASSERT_FALSE(requests.isEmpty());
  EXPECT_EQ(requests.front(), (nlohmann::json{{"space", spaceId}, {"token", "tok-bot"}, {"target_user_id", bertId}}));
  runTask(std::move(opening), 60000);
  const nlohmann::json members =
      request("GET", annaToken, "/_matrix/client/v3/rooms/" + spaceId + "/state/m.room.member/" + bertId);
  EXPECT_EQ(members.value("membership", ""), "join");
}

TEST_F(DeepLinksFlow, AScannedProfileCodeOpensItsChatOnceAndTheSameCodeAgainDoesNothingMore) {
  const nlohmann::json anna = registered("anna");
  const std::string annaId = anna["user_id"];
  registered("bert");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("bert")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  const QString bertId = *graph->mirrorService().userId();
  AppLifecycle lifecycle;
  QStringList opened;
  ShellHooks hooks;
  hooks.links.push = [&opened](const QString& route) { opened << route; };
  std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, hooks, {session, nullptr, preferences});

  // The scanner as its screen makes it; this desktop has no camera, so the frames are fed.
  QrScannerController scanner;
  scanner.componentComplete();
  QSignalSpy closed(&scanner, &QrScannerController::closed);
  const QString code = QStringLiteral("xyzXYZ789abc");
  const QImage frame = diz::testing::drawnQrCode(annasLink() + code);
  scanner.feedFrame(frame);
  // The new chat invites Anna and tells her Bert's account: only after Bert's yes.
  JoinPrompt* prompt = shell->joinPrompt();
  QStringList asked;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (prompt->isOpen()) {
          asked << prompt->spaceName();
          prompt->answer(true);
        }
        return !opened.isEmpty();
      },
      60000));
  EXPECT_EQ(asked.size(), 1) << "asked once, before the chat was made";
  // The chat opens by its room id; the account's direct mark for it comes back with a later sync.
  std::optional<QString> room;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        room = graph->roomsFacade().directRoomIdWith(q(annaId));
        return room.has_value();
      },
      30000));
  EXPECT_EQ(opened, QStringList{QStringLiteral("/chat/") + *room});
  EXPECT_TRUE(scanner.isHandled());
  EXPECT_EQ(closed.size(), 1) << "the scanner closes for what it read";
  const nlohmann::json proof =
      request("GET", graph->mirrorService().accessToken()->toStdString(),
              "/_matrix/client/v3/rooms/" + room->toStdString() + "/state/com.diz.kontaktbeleg/");
  EXPECT_EQ(proof.value("beleg", ""), people::contactProof(code, bertId).toStdString()) << proof.dump();

  // The camera still sees the same code: it is read, and nothing more happens.
  scanner.feedFrame(frame);
  ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.detections() == 2; }, 10000));
  EXPECT_EQ(opened, QStringList{QStringLiteral("/chat/") + *room});
  EXPECT_EQ(graph->roomsFacade().directRoomIdWith(q(annaId)), room);
  EXPECT_EQ(closed.size(), 1);
}

}  // namespace
}  // namespace diz::app
