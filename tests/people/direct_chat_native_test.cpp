// A direct chat on the real native core against the home server: the first call creates an
// encrypted direct room with the partner invited and notes it in m.direct; once the account's
// sync shows it, the second call returns the same room and creates nothing.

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
#include "bridge/operations.h"
#include "people/direct_chat_service.h"

#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

// The rooms the account has joined, as the server holds them.
std::size_t joinedRooms(const NativeAccount& account) {
  const MatrixHttp http(TestHomeserver::instance());
  return http.callOk("GET", "/_matrix/client/v3/joined_rooms", nullptr, account.token())
      .value("joined_rooms", Json::array())
      .size();
}

TEST(DirectChatOnNativeCore, TheFirstCallCreatesTheRoomAndTheSecondReusesIt) {
  RoomPair pair = RoomPair::accounts();
  backend::AccountGraph& graph = installFor(pair.a);
  syncInto(pair.a, graph.roomMirror());
  const std::size_t createdBefore = joinedRooms(pair.a);

  // The core's member lists follow its sync, which the app's loop runs meanwhile.
  StartedTask<QString> creation(people::DirectChatService::openOrCreateDirectChat(pair.b.userId()));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return creation.done();
      },
      60000));
  ASSERT_FALSE(creation.error());
  const QString roomId = *creation.result();
  ASSERT_FALSE(roomId.isEmpty());
  EXPECT_EQ(joinedRooms(pair.a), createdBefore + 1);

  // The server holds an encrypted room with the partner invited.
  bool encrypted = false;
  bool invited = false;
  const MatrixHttp http(TestHomeserver::instance());
  const Json state =
      http.callOk("GET", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state", nullptr,
                  pair.a.token());
  for (const auto& event : state) {
    if (event.value("type", std::string()) == "m.room.encryption") encrypted = true;
    if (event.value("type", std::string()) == "m.room.member" &&
        event.value("state_key", std::string()) == pair.b.userId().toStdString() &&
        event["content"].value("membership", std::string()) == "invite") {
      invited = true;
    }
  }
  EXPECT_TRUE(encrypted);
  EXPECT_TRUE(invited);

  // m.direct names the room under the partner; the sync shows the room as the direct chat.
  const bool shown = QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return backend::DizBackend::instance().roomsFacade().directRoomIdWith(pair.b.userId()) == roomId;
      },
      30000);
  ASSERT_TRUE(shown);
  const std::optional<QString> direct =
      runTask(bridge::nativeGetAccountData(pair.a.mirror(), QStringLiteral("m.direct")));
  ASSERT_TRUE(direct);
  EXPECT_EQ(parse(*direct)[pair.b.userId().toStdString()], Json::array({roomId.toStdString()}));

  EXPECT_EQ(runTask(people::DirectChatService::openOrCreateDirectChat(pair.b.userId()), 60000), roomId);
  EXPECT_EQ(joinedRooms(pair.a), createdBefore + 1) << "no second room";
  backend::DizBackend::uninstall();
}

}  // namespace
}  // namespace diz::testing
