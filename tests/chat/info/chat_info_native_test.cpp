// The chat info screen's actions on the real native core against the fake home server: the
// name, the description, the invitation from the invite sheet, a role and the encryption, each
// through the screen's controllers, and what the server holds afterwards.

#include "installed_account.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "chat/info/chat_info_controller.h"
#include "chat/info/chat_info_hooks.h"
#include "chat/info/invite_member_controller.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

// The content of the state event of the type and key the server holds for the room, as the
// member reads it; none when there is none.
std::optional<Json> serverState(const NativeAccount& member, const QString& roomId, const std::string& type,
                                const std::string& key = {}) {
  const MatrixHttp http(TestHomeserver::instance());
  const HttpAnswer answer = http.call("GET",
                                      "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) +
                                          "/state/" + MatrixHttp::escape(type) + "/" + MatrixHttp::escape(key),
                                      nullptr, member.token());
  if (answer.status == 404) return std::nullopt;
  EXPECT_EQ(answer.status, 200) << answer.body;
  return Json::parse(answer.body, nullptr, false);
}

TEST(ChatInfoOnNativeCore, TheActionsWriteWhatTheServerThenHolds) {
  RoomPair pair = RoomPair::accounts();
  backend::AccountGraph& graph = installFor(pair.a);
  QStringList snacks;
  chatinfo::ChatInfoHooks hooks;
  hooks.snackBar = [&snacks](const QString& text) { snacks.append(text); };
  chatinfo::ChatInfoHooks::install(hooks);
  const auto restore = qScopeGuard([] {
    chatinfo::ChatInfoHooks::install({});
    backend::DizBackend::uninstall();
  });

  syncInto(pair.a, graph.roomMirror());
  backend::NewRoomOptions options;
  options.name = QStringLiteral("Vorstand");
  options.encrypted = false;
  const QString roomId = runTask(graph.roomsFacade().createRoom(options), 30000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return graph.roomsFacade().room(roomId).has_value() && graph.roomsFacade().room(roomId)->powerLevelKnown;
      },
      30000));

  chatinfo::ChatInfoController info;
  info.setRoomId(roomId);
  ASSERT_TRUE(info.found());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !info.loading(); }, 30000));
  ASSERT_FALSE(info.hasLoadError()) << info.loadError()->toStdString();
  // The power levels come into the cache on the first question.
  ASSERT_TRUE(QTest::qWaitFor([&] { return info.canEditRoomDetails(); }, 30000));

  runTask(info.runRename(QStringLiteral("  Neuer Vorstand ")), 30000);
  EXPECT_EQ(serverState(pair.a, roomId, "m.room.name").value_or(Json())["name"], "Neuer Vorstand");
  runTask(info.runSetDescription(QStringLiteral("Sitzungen jeden Montag")), 30000);
  EXPECT_EQ(serverState(pair.a, roomId, "m.room.topic").value_or(Json())["topic"], "Sitzungen jeden Montag");
  runTask(info.runSetDescription(QStringLiteral("   ")), 30000);
  EXPECT_EQ(serverState(pair.a, roomId, "m.room.topic").value_or(Json())["topic"], "");

  // The invitation from the sheet: no shared space, so nothing stands against it.
  chatinfo::InviteMemberController sheet;
  sheet.setRoomId(roomId);
  runTask(sheet.inviteFromSheet(pair.b.userId()), 30000);
  EXPECT_EQ(snacks.last(), QStringLiteral("Einladung gesendet"));
  EXPECT_EQ(serverState(pair.a, roomId, "m.room.member", pair.b.userId().toStdString()).value_or(Json())["membership"],
            "invite");

  // The invited member at 0 becomes a moderator. The core's member list follows its sync.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        runTask(info.runLoadMembers(), 30000);
        return info.members().member(pair.b.userId()).has_value();
      },
      30000));
  EXPECT_EQ(info.members().member(pair.b.userId())->membership, backend::DizMembership::invite);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return backend::DizBackend::instance().roomStateAccess().canWriteState(roomId,
                                                                               QStringLiteral("m.room.power_levels"));
      },
      30000));
  runTask(info.runChangeRole(pair.b.userId(), 50), 30000);
  EXPECT_EQ(serverState(pair.a, roomId, "m.room.power_levels").value_or(Json())["users"][pair.b.userId().toStdString()],
            50);

  runTask(info.runEnableEncryption(), 30000);
  EXPECT_EQ(serverState(pair.a, roomId, "m.room.encryption").value_or(Json())["algorithm"], "m.megolm.v1.aes-sha2");
  EXPECT_EQ(snacks.last(), QStringLiteral("Ende-zu-Ende-Verschlüsselung aktiviert"));
}

}  // namespace
}  // namespace diz::testing
