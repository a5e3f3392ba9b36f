#pragma once

// A signed-in account on the scriptable double with the chat page's hooks caught: the snack bars
// by kind, the navigations and the group calls connected.

#include "chat_info_account.h"

#include "backend/calls/call_manager.h"
#include "backend/mirror/room_mirror.h"
#include "chat/view/chat_screen_hooks.h"
#include "test_catalog.h"

#include <QStringList>

namespace diz::chatview::testing {

using chatinfo::testing::kMe;
using people::testing::storedAccountData;

class ChatScreenAccount : public chatinfo::testing::ChatInfoAccount {
 protected:
  void SetUp() override {
    ChatInfoAccount::SetUp();
    // The catalog as the start registers it: the module tabs name the tools.
    diz::testing::handBuiltinCatalog(*m_graph);
    ChatScreenHooks hooks;
    hooks.snackBar = [this](const QString& text) { m_kindedSnacks.append(QStringLiteral("plain: ") + text); };
    hooks.errorSnackBar = [this](const QString& text) { m_kindedSnacks.append(QStringLiteral("error: ") + text); };
    hooks.push = [this](const QString& route) { m_pushed.append(route); };
    hooks.go = [this](const QString& route) { m_went.append(route); };
    hooks.groupCallRoom = [this] { return m_connectedCallRoom; };
    hooks.connectGroupCall = [this](const QString& roomId, bool audioOnly, const QString& name) {
      m_groupCalls.append(roomId + (audioOnly ? QStringLiteral(" audio ") : QStringLiteral(" video ")) + name);
    };
    // Whether a call ran when the renderers were prepared.
    hooks.ensureCallRenderers = [this] { m_renderersPrepared.append(m_graph->callManager().call().has_value()); };
    ChatScreenHooks::install(std::move(hooks));
    m_accountHolders = m_graph.use_count();
  }
  void TearDown() override {
    // The page's loads started without waiting hold the account until their replies came.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_graph.use_count() <= m_accountHolders; }, 10000));
    ChatScreenHooks::install({});
    ChatInfoAccount::TearDown();
  }

  // A joined room with its name, the own level and its power levels, and the other types the
  // rules read cached (no room tools, no channel settings).
  backend::DizRoom joinedRoom(const QString& id, const QString& name, qint64 ownLevel, const Json& powerLevels) {
    backend::DizRoom room = ChatInfoAccount::joinedRoom(id, ownLevel, powerLevels);
    room.name = name;
    for (const char* type : {"com.diz.room_plugin", "com.diz.travel.room", "com.diz.channel_config"}) {
      putState(id, QString::fromUtf8(type), {});
    }
    return room;
  }
  void setMembers(const QString& roomId, const QList<backend::DizUser>& members) {
    m_graph->roomMirror().setMembers(roomId, members);
  }
  static backend::DizUser member(const QString& id, backend::DizMembership membership,
                                 std::optional<QString> name = std::nullopt) {
    backend::DizUser user{id, std::move(name)};
    user.membership = membership;
    return user;
  }

  long m_accountHolders = 0;
  QString m_connectedCallRoom;
  QStringList m_groupCalls;
  QList<bool> m_renderersPrepared;
};

}  // namespace diz::chatview::testing
