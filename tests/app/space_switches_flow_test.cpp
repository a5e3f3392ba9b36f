// The switches and the own profile of a space's details page through the app's composition, with
// the real native library against the local servers: Anna owns a space of two channels that
// Bert joined; she sets her name for this space, which lands in her member events of the space
// and both channels, and turns on its screenshot lock; once Bert signs in and opens the space,
// his client requires the screen protection.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chats/visible_channels.h"
#include "composed_app_flow.h"
#include "language_scope.h"
#include "run_task.h"
#include "server_calls.h"
#include "spaces/settings_parts/space_profile_controller.h"
#include "spaces/settings_parts/space_security_controller.h"
#include "spaces/tab/space_rail_state.h"
#include "test_text.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using testing::runTask;

class SpaceSwitchesFlow : public ComposedAppFlow, protected testing::ServerCalls {
 protected:
  SpaceSwitchesFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}
};

TEST_F(SpaceSwitchesFlow, TheOwnersScreenshotLockReachesTheMembersClient) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  const QString annaId = q(anna["user_id"].get<std::string>());
  const std::string bertToken = registered("bert")["access_token"];
  const QString general = createRoom(annaToken, {{"name", "Allgemein"}, {"preset", "public_chat"}});
  const QString cash = createRoom(annaToken, {{"name", "Kasse"}, {"preset", "public_chat"}});
  const QString space = createRoom(
      annaToken, {{"name", "Verein"}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}});
  ASSERT_FALSE(general.isEmpty() || cash.isEmpty() || space.isEmpty());
  for (const QString& channel : {general, cash}) {
    ASSERT_FALSE(call("PUT", annaToken,
                      "/_matrix/client/v3/rooms/" + encoded(space) + "/state/m.space.child/" + encoded(channel),
                      {{"via", {homeServerName()}}})
                     .empty());
  }
  for (const QString& room : {space, general, cash}) ASSERT_TRUE(join(bertToken, room));

  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  backend::RoomsFacade& rooms = graph->roomsFacade();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> mirrored = rooms.room(space);
        return mirrored && mirrored->ownPowerLevel >= 100 && chatlist::visibleChannelsOfSpace(space).size() == 2;
      },
      60000))
      << "the space, Anna's rank and both channels are mirrored";

  // Her name for this space, through the account's space profile service.
  spacenav::SpaceProfileController profile;
  profile.setSpaceId(space);
  QSignalSpy named(&profile, &spacenav::SpaceProfileController::done);
  profile.saveNickname(s("Vorsitzende Anna"));
  ASSERT_TRUE(!named.isEmpty() || named.wait(60000));
  EXPECT_TRUE(named.first().at(0).toBool()) << named.first().at(1).toString().toStdString();
  // The space and both channels are visited; the account's own reconcile may have written some first.
  // (or lacks a room's member event as yet).
  EXPECT_TRUE(QRegularExpression(s("^In [0-3]/3 Kanälen gesetzt(, [1-3] ohne Member-State)?$"))
                  .match(named.first().at(1).toString())
                  .hasMatch())
      << named.first().at(1).toString().toStdString();
  EXPECT_EQ(profile.buttonText(), s("Mein Name hier: Vorsitzende Anna"));
  for (const QString& room : {space, general, cash}) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return stateOf(annaToken, room, "m.room.member", annaId).value("displayname", std::string()) ==
                 "Vorsitzende Anna";
        },
        60000))
        << room.toStdString();
  }

  // The screenshot lock, as the security switches write it.
  spacenav::SpaceSecurityController security;
  security.setSpaceId(space);
  security.setEditor(true);
  ASSERT_FALSE(security.screenshotLock());
  QSignalSpy written(&security, &spacenav::SpaceSecurityController::writeDone);
  security.setScreenshotLock(true);
  ASSERT_TRUE(!written.isEmpty() || written.wait(60000));
  ASSERT_TRUE(written.first().first().toBool());
  EXPECT_TRUE(security.screenshotLock());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return stateOf(annaToken, space, "com.diz.space_security") == nlohmann::json{{"prevent_screenshots", true}};
      },
      60000))
      << "the lock reached the server";
  runTask(composition->controller().signOut(), 60000);

  // Bert's client: opening the space requires the screen protection.
  ASSERT_TRUE(signIn("bert")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rooms.room(space).has_value(); }, 60000));
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  EXPECT_FALSE(parts.screenProtection.required());
  ASSERT_TRUE(runTask(rail->openSpace(space), 60000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return parts.screenProtection.required(); }, 60000))
      << "the space's lock, read by the member's client";
  runTask(rail->selectSpace(std::nullopt), 10000);
  EXPECT_FALSE(parts.screenProtection.required()) << "no space selected, no requirement";

  runTask(composition->controller().signOut(), 60000);
}

}  // namespace
}  // namespace diz::app
