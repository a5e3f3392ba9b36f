// The channel actions of a channel row through the app's composition, with the real native
// library against the local servers: Anna owns a space with a channel; as a member, Bert gets
// only "mute" and "leave", his rename is refused by the server and shown as such; Anna mutes the
// channel for an hour, unmutes it, renames it (trimmed) and deletes a second channel; Bert leaves
// the first after the question.

#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "composed_app_flow.h"
#include "language_scope.h"
#include "run_task.h"
#include "server_calls.h"
#include "spaces/section_wipe.h"
#include "spaces/tab/channel_actions_controller.h"
#include "spaces/tab/space_rail_state.h"
#include "test_text.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using testing::runTask;

class ChannelActionsFlow : public ComposedAppFlow, protected testing::ServerCalls {
 protected:
  ChannelActionsFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  std::optional<backend::DizRoom> mirrored(const QString& roomId) const { return graph->roomMirror().room(roomId); }
  static QStringList idsOf(const QVariantList& entries) {
    QStringList ids;
    for (const QVariant& entry : entries) ids.append(entry.toMap().value(QStringLiteral("id")).toString());
    return ids;
  }
};

TEST_F(ChannelActionsFlow, RowsByTheChannelsLevelAndEachActionOnTheServer) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const QString channel = createRoom(annaToken, {{"name", "Plaudern"}, {"preset", "public_chat"}});
  ASSERT_FALSE(channel.isEmpty());
  const QString space = createRoom(
      annaToken, {{"name", "Verein"}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}});
  ASSERT_FALSE(call("PUT", annaToken,
                    "/_matrix/client/v3/rooms/" + encoded(space) + "/state/m.space.child/" + encoded(channel),
                    {{"via", {homeServerName()}}})
                   .empty());
  ASSERT_FALSE(call("POST", bertToken, "/_matrix/client/v3/join/" + encoded(channel)).empty());
  // A second channel, which its owner deletes from the row.
  const QString old = createRoom(annaToken, {{"name", "Alt"}, {"preset", "public_chat"}});
  ASSERT_FALSE(old.isEmpty());
  ASSERT_FALSE(call("PUT", annaToken,
                    "/_matrix/client/v3/rooms/" + encoded(space) + "/state/m.space.child/" + encoded(old),
                    {{"via", {homeServerName()}}})
                   .empty());
  ASSERT_FALSE(call("PUT", annaToken,
                    "/_matrix/client/v3/rooms/" + encoded(old) + "/state/m.space.parent/" + encoded(space),
                    {{"via", {homeServerName()}}})
                   .empty());
  ASSERT_FALSE(call("POST", bertToken, "/_matrix/client/v3/join/" + encoded(old)).empty());

  // Bert, a member: no rename and no deletion; the server refuses his rename, the snack says so.
  ASSERT_TRUE(signIn("bert")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mirrored(channel).has_value(); }, 30000));
  spacenav::ChannelActionsController bertActions;
  bertActions.setSpaceId(space);
  EXPECT_EQ(idsOf(bertActions.actionEntries(channel)), (QStringList{s("mute"), s("leave"), s("cancel")}));
  QSignalSpy bertDone(&bertActions, &spacenav::ChannelActionsController::actionDone);
  QSignalSpy snacks(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed);
  bertActions.rename(channel, s("Gekapert"));
  ASSERT_TRUE(bertDone.wait(60000));
  EXPECT_FALSE(snacks.isEmpty());
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error) << "the refusal is shown";
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  EXPECT_NE(stateOf(annaToken, channel, "m.room.name").dump().find("Plaudern"), std::string::npos);
  // Blank names do nothing at all.
  bertActions.rename(channel, s("   "));
  EXPECT_EQ(bertDone.size(), 1);
  runTask(composition->controller().signOut(), 60000);

  // Anna, the owner: every row; mute for an hour, unmute, rename.
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mirrored(channel) && mirrored(channel)->ownPowerLevel >= 100; }, 30000));
  spacenav::ChannelActionsController annaActions;
  annaActions.setSpaceId(space);
  EXPECT_EQ(idsOf(annaActions.actionEntries(channel)),
            (QStringList{s("mute"), s("edit"), s("delete"), s("leave"), s("cancel")}));
  QSignalSpy annaDone(&annaActions, &spacenav::ChannelActionsController::actionDone);
  annaActions.mute(channel, 0);
  ASSERT_TRUE(annaDone.wait(60000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return mirrored(channel) && mirrored(channel)->notifyState == backend::DizNotifyState::mentionsOnly; },
      60000));
  EXPECT_EQ(idsOf(annaActions.actionEntries(channel)).first(), s("unmute"));
  annaActions.unmute(channel);
  ASSERT_TRUE(annaDone.wait(60000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return mirrored(channel) && mirrored(channel)->notifyState == backend::DizNotifyState::all; }, 60000));
  annaActions.rename(channel, s("  Vorstand "));
  ASSERT_TRUE(annaDone.wait(60000));
  EXPECT_EQ(stateOf(annaToken, channel, "m.room.name").value("name", std::string()), "Vorstand");
  // The old channel's deletion: the server refuses Bert's removal once, so the channel is not
  // taken out, left or forgotten, and trying again reaches him. The refusal is steered on the fake
  // alone; a real server goes straight to the deletion that reaches him.
  const QString bertId = q(bert["user_id"].get<std::string>());
  ASSERT_TRUE(QTest::qWaitFor([&] { return rooms::isOwnChannelOfSpace(space, old); }, 30000))
      << "the space's own channel, both entries from its owner";
  if (!realHomeserver()) {
    servers.homeserver().failNext("/_matrix/client/v3/rooms/" + old.toStdString() + "/kick", 403,
                                  R"({"errcode":"M_FORBIDDEN","error":"nein"})");
    const qsizetype refused = annaDone.size();
    annaActions.deleteChannel(old);
    ASSERT_TRUE(annaDone.size() > refused || annaDone.wait(120000));
    EXPECT_EQ(ui::SnackBarHost::instance().text(),
              s("Nicht alles konnte gelöscht werden. Bitte erneut versuchen, solange die Sicherung noch vorliegt."));
    EXPECT_EQ(stateOf(annaToken, old, "m.room.member", bertId).value("membership", std::string()), "join");
    EXPECT_EQ(stateOf(annaToken, space, "m.space.child", old).value("via", nlohmann::json()).size(), 1U)
        << "still a child of the space";
    ASSERT_TRUE(mirrored(old).has_value()) << "not forgotten";
    EXPECT_EQ(mirrored(old)->membership, backend::DizMembership::join) << "and not left";
  }
  const qsizetype done = annaDone.size();
  annaActions.deleteChannel(old);
  ASSERT_TRUE(annaDone.size() > done || annaDone.wait(120000));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Gelöscht — 0 Einträge entfernt, 1 Mitglieder hinausgeworfen"));
  // Read by Bert: the owner has left and forgotten the deleted channel, and a real server shows
  // its state only to those who were in it.
  EXPECT_EQ(membershipOf(bertToken, old, bertId), "leave");
  // The emptied child entry is written behind (accepted here, sent after), so the server holds it
  // a moment after the action, however fast the server is.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return stateOf(annaToken, space, "m.space.child", old) == nlohmann::json::object(); }, 30000))
      << "its child entry reads {}: " << stateOf(annaToken, space, "m.space.child", old).dump();
  runTask(composition->controller().signOut(), 60000);

  // Bert leaves after the question's yes.
  ASSERT_TRUE(signIn("bert")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mirrored(channel).has_value(); }, 30000));
  spacenav::ChannelActionsController leaving;
  QSignalSpy left(&leaving, &spacenav::ChannelActionsController::actionDone);
  leaving.leave(channel);
  ASSERT_TRUE(left.wait(60000));
  const nlohmann::json member = stateOf(annaToken, channel, "m.room.member", q(bert["user_id"].get<std::string>()));
  EXPECT_EQ(member.value("membership", std::string()), "leave");
  runTask(composition->controller().signOut(), 60000);
}

}  // namespace
}  // namespace diz::app
