// The chat info screen's actions on the real native core against the fake home server: the
// name, the description, the invitation from the invite sheet, a role and the encryption, each
// through the screen's controllers, and what the server holds afterwards.

#include "installed_account.h"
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
#include "chat_info_controller.h"
#include "chat_info_hooks.h"
#include "invite_member_controller.h"

#include "../support/fake_homeserver/fake_homeserver.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

// The newest state event of the type and key the server holds for the room.
std::optional<Json> serverState(const QString& roomId, const std::string& type, const std::string& key = {}) {
  const Json events = TestHomeserver::instance().fake()->storedEvents(roomId.toStdString());
  std::optional<Json> newest;
  for (const Json& event : events) {
    if (event.value("type", std::string()) == type && event.contains("state_key") &&
        event.value("state_key", std::string()) == key) {
      newest = event.value("content", Json::object());
    }
  }
  return newest;
}

TEST(ChatInfoOnNativeCore, TheActionsWriteWhatTheServerThenHolds) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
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
  EXPECT_EQ(serverState(roomId, "m.room.name").value_or(Json())["name"], "Neuer Vorstand");
  runTask(info.runSetDescription(QStringLiteral("Sitzungen jeden Montag")), 30000);
  EXPECT_EQ(serverState(roomId, "m.room.topic").value_or(Json())["topic"], "Sitzungen jeden Montag");
  runTask(info.runSetDescription(QStringLiteral("   ")), 30000);
  EXPECT_EQ(serverState(roomId, "m.room.topic").value_or(Json())["topic"], "");

  // The invitation from the sheet: no shared space, so nothing stands against it.
  chatinfo::InviteMemberController sheet;
  sheet.setRoomId(roomId);
  runTask(sheet.inviteFromSheet(pair.b.userId()), 30000);
  EXPECT_EQ(snacks.last(), QStringLiteral("Einladung gesendet"));
  EXPECT_EQ(serverState(roomId, "m.room.member", pair.b.userId().toStdString()).value_or(Json())["membership"],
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
  EXPECT_EQ(serverState(roomId, "m.room.power_levels").value_or(Json())["users"][pair.b.userId().toStdString()], 50);

  runTask(info.runEnableEncryption(), 30000);
  EXPECT_EQ(serverState(roomId, "m.room.encryption").value_or(Json())["algorithm"], "m.megolm.v1.aes-sha2");
  EXPECT_EQ(snacks.last(), QStringLiteral("Ende-zu-Ende-Verschlüsselung aktiviert"));
}

}  // namespace
}  // namespace diz::testing
