// Blocking the partner of a direct chat from the chat page, on the real native core against the
// fake home server: the page opens the chat, the block is what the server then holds, the
// direct chat is left, and the page reports it and goes home.

#include "installed_account.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "chat/view/chat_screen_controller.h"
#include "chat/view/chat_screen_hooks.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

TEST(ChatScreenOnNativeCore, BlockingTheDirectPartnerIgnoresHimLeavesTheChatAndGoesHome) {
  RoomPair pair = RoomPair::make("Zu zweit");
  backend::AccountGraph& graph = installFor(pair.a);
  QStringList snacks;
  QStringList went;
  chatview::ChatScreenHooks hooks;
  hooks.snackBar = [&snacks](const QString& text) { snacks.append(text); };
  hooks.errorSnackBar = [&snacks](const QString& text) { snacks.append(QStringLiteral("error: ") + text); };
  hooks.go = [&went](const QString& route) { went.append(route); };
  chatview::ChatScreenHooks::install(hooks);
  const auto restore = qScopeGuard([] {
    chatview::ChatScreenHooks::install({});
    backend::DizBackend::uninstall();
  });

  // A notes the room as her direct chat with B, as the chat's creation does.
  MatrixHttp http(TestHomeserver::instance());
  const std::string a = pair.a.credentials().userId;
  const std::string b = pair.b.credentials().userId;
  http.callOk("PUT", "/_matrix/client/v3/user/" + MatrixHttp::escape(a) + "/account_data/m.direct",
              Json{{b, {pair.roomId.toStdString()}}}, pair.a.token());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        const std::optional<backend::DizRoom> room = graph.roomsFacade().room(pair.roomId);
        return room && room->isDirect && room->directPartnerId == pair.b.userId();
      },
      30000));

  chatview::ChatScreenController screen;
  screen.setRoomId(pair.roomId);
  ASSERT_TRUE(screen.found());
  ASSERT_TRUE(screen.isDirect());
  ASSERT_EQ(screen.partnerId(), pair.b.userId());
  ASSERT_NE(screen.provider(), nullptr);

  runTask(screen.runBlockPartner(), 30000);
  EXPECT_EQ(snacks, QStringList{QStringLiteral("User blockiert.")});
  EXPECT_EQ(went, QStringList{QStringLiteral("/")});
  EXPECT_EQ(http.callOk("GET", "/_matrix/client/v3/user/" + MatrixHttp::escape(a) + "/account_data/m.ignored_user_list",
                        nullptr, pair.a.token()),
            (Json{{"ignored_users", {{b, Json::object()}}}}));
  // The direct chat with him is left, as the partner reads the room's state.
  const Json member = http.callOk("GET",
                                  "/_matrix/client/v3/rooms/" + MatrixHttp::escape(pair.roomId.toStdString()) +
                                      "/state/m.room.member/" + MatrixHttp::escape(a),
                                  nullptr, pair.b.token());
  EXPECT_EQ(member.value("membership", std::string()), "leave");
}

}  // namespace
}  // namespace diz::testing
