#pragma once

// An installed account for the notification services: rooms the tests put into its mirror, the
// account data they cache, a preferences file of its own, and what the core was asked to do.

#include "backend/storage/preferences_store.h"
#include "chatlist_fixture.h"
#include "native_fixture.h"
#include "notifications/space_stille.h"

#include <QTemporaryDir>

#include <memory>

namespace diz::notifications::testing {

using backend::DizMembership;
using backend::DizNotifyState;
using backend::DizRoom;
using chatlist::testing::roomOf;

class NotificationsAccountTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(s("preferences.json")));
  }

  // The space channels' level on the fixture's account; support rooms are the ones named here.
  std::unique_ptr<SpaceStille> makeStille() {
    SpaceStille::Parts parts{
        graph->accountDataStore(), graph->roomsFacade(), graph->roomMirror(), {}, {}, clock.asClock()};
    parts.isSupportRoom = [this](const DizRoom& room) { return supportRooms.contains(room.roomId); };
    return std::make_unique<SpaceStille>(std::move(parts));
  }
  // The levels the core was asked to set, as "room level".
  static QStringList levelCalls() {
    QStringList calls;
    for (int index : backend::testing::callsOf(35))
      calls.append(backend::testing::textArgsAfterHandle(index).join(QLatin1Char(' ')));
    return calls;
  }
  // A joined channel of a space at the given level.
  static DizRoom channelOf(const QString& roomId, DizNotifyState level = DizNotifyState::all) {
    DizRoom room = roomOf(roomId);
    room.parentSpaceIds = {QStringLiteral("!space:example.org")};
    room.notifyState = level;
    return room;
  }

  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  QSet<QString> supportRooms;
};

}  // namespace diz::notifications::testing
