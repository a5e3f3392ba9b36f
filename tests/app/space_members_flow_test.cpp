// The members of a space through the app's composition, with the real native library against the
// local servers: Anna owns a space of two channels that Bert joined; from the members part she
// raises Bert to moderator, then, with the space's vault on, bans him: he is banned in both
// channels and the space and the space's ring starts a new epoch; from the banned list she lifts
// the ban everywhere.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "composed_app_flow.h"
#include "language_scope.h"
#include "log_capture.h"
#include "run_task.h"
#include "server_calls.h"
#include "spaces/members/banned_members_controller.h"
#include "spaces/members/space_members_controller.h"
#include "test_text.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using testing::runTask;

class SpaceMembersFlow : public ComposedAppFlow, protected testing::ServerCalls {
 protected:
  SpaceMembersFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  static bool lists(const QVariantList& rows, const QString& userId) {
    for (const QVariant& row : rows)
      if (row.toMap().value(s("userId")).toString() == userId) return true;
    return false;
  }
  static bool listsMember(spacenav::SpaceMemberListModel* model, const QString& userId) {
    for (const spacenav::SpaceMemberRow& row : model->rows())
      if (row.userId == userId) return true;
    return false;
  }
};

TEST_F(SpaceMembersFlow, TheOwnerRaisesBansAndUnbansAMemberAcrossTheSpace) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const std::string annaToken = registered("anna")["access_token"];
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const QString bertId = q(bert["user_id"].get<std::string>());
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

  // The members part as the settings page places it for an owner.
  spacenav::SpaceMembersController members;
  members.setSpaceId(space);
  members.setEditor(true);
  members.setInviter(true);
  QSignalSpy done(&members, &spacenav::SpaceMembersController::actionDone);
  members.loadMembers();
  ASSERT_TRUE(QTest::qWaitFor([&] { return listsMember(members.members(), bertId); }, 30000));
  EXPECT_EQ(members.heading(), s("Mitglieder (2)"));
  EXPECT_EQ(members.roleSheet(bertId).value(s("moderate")).toBool(), true);

  members.choosePowerLevel(bertId, 50);
  ASSERT_TRUE(!done.isEmpty() || done.wait(60000));
  ASSERT_TRUE(done.takeFirst().first().toBool());
  EXPECT_EQ(levelOf(annaToken, space, bertId), 50) << "raised in the space";
  EXPECT_EQ(levelOf(annaToken, general, bertId), 0) << "the channels keep their levels";

  // With the space's vault on, the ban starts a new key epoch of its ring.
  backend::VaultRingStore& rings = graph->vaultRingStore();
  const backend::VaultKeyRing ring = runTask(rings.enableVault(space), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rings.isVaultEnabled(space); }, 30000));
  const testing::LogCapture log;
  members.banMember(bertId);
  ASSERT_TRUE(!done.isEmpty() || done.wait(60000));
  ASSERT_TRUE(done.takeFirst().first().toBool());
  for (const QString& room : {general, cash, space}) EXPECT_EQ(membershipOf(annaToken, room, bertId), "ban");
  EXPECT_EQ(log.linesStartingWith(s("[Tresor]")),
            QStringList{s("[Tresor] neue Epoche für ") + space + s(" (gesperrt: ") + bertId + s(")")});
  EXPECT_NE(rings.currentKid(space), ring.currentKid) << "the ring's meta names the new epoch";

  // The banned list shows him once the ban reached the space's state.
  spacenav::BannedMembersController banned;
  banned.setSpaceId(space);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        banned.reload();
        return lists(banned.members(), bertId);
      },
      60000));
  QSignalSpy unbanned(&banned, &spacenav::BannedMembersController::unbanDone);
  banned.unban(bertId);
  ASSERT_TRUE(!unbanned.isEmpty() || unbanned.wait(60000));
  ASSERT_TRUE(unbanned.first().first().toBool());
  for (const QString& room : {general, cash, space}) EXPECT_EQ(membershipOf(annaToken, room, bertId), "leave");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        banned.reload();
        return !lists(banned.members(), bertId);
      },
      60000))
      << "the list is read again and he is gone from it";
  EXPECT_TRUE(join(bertToken, space)) << "he may join again";

  runTask(composition->controller().signOut(), 60000);
}

}  // namespace
}  // namespace diz::app
