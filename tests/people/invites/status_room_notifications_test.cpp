// The joined status rooms notify on mentions only or not at all, as the device's switch says.

#include "invite_fixture.h"
#include "log_capture.h"
#include "run_task.h"

#include "backend/mirror/room_mirror.h"
#include "backend/storage/preferences_store.h"
#include "people/invites/status_room_notifications.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace diz::invites::testing {
namespace {

using backend::DizNotifyState;
using backend::DizRoom;
using diz::testing::LogCapture;
using diz::testing::runTask;

// invitation() starts with the membership invite, and joined() replaces it. The level is set last
// because the helpers leave it at its default.
DizRoom statusRoom(const QString& id, DizNotifyState state) {
  DizRoom room = joined(asStatusRoom(invitation(id, std::nullopt)));
  room.notifyState = state;
  return room;
}

// The status rooms of one mirror, with a preferences file of their own and recorded levels.
class StatusWorld {
 public:
  StatusWorld()
      : preferences(std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")))),
        notifications(StatusRoomNotifications::Parts{
            mirror, preferences, [this](QString roomId, DizNotifyState level) -> QCoro::Task<void> {
              // Recorded before the refusal, so calls lists attempts and not successes.
              calls.append(roomId + QLatin1Char('=') + backend::enumValueText(level));
              if (failing.contains(roomId)) throw std::runtime_error("push rule refused");
              co_return;
            }}) {}

  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  backend::RoomMirror mirror;
  QStringList calls;
  QStringList failing;
  // Declared last because its parts take the mirror and the preferences, which have to be
  // constructed by then.
  StatusRoomNotifications notifications;
};

class StatusRooms : public ::testing::Test, public StatusWorld {};

TEST_F(StatusRooms, TheSwitchSetsEveryJoinedStatusRoomThatDiffersAndKeepsTheirIds) {
  struct Case {
    const char* what;
    std::optional<bool> stored;
    QStringList expectedCalls;
  };
  // Only a room whose level differs gets a call. When on, !quiet is already at mentionsOnly and is
  // left out, while !mute is raised from none. When off, the target is none, so !mute is left out
  // and !quiet is lowered.
  const Case cases[] = {
      {"unset reads on: mentions only, never all", std::nullopt,
       texts({"!loud:x=mentionsOnly", "!mute:x=mentionsOnly"})},
      {"on", true, texts({"!loud:x=mentionsOnly", "!mute:x=mentionsOnly"})},
      {"off: nothing", false, texts({"!loud:x=none", "!quiet:x=none"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusWorld fresh;
    // Leaves the key out when the row has no value, so that the first row really tests an unset
    // switch.
    if (c.stored) fresh.preferences->setBool(StatusRoomNotifications::kEnabledKey, *c.stored);
    DizRoom invited = asStatusRoom(invitation(QStringLiteral("!invited:x"), std::nullopt));
    DizRoom chat = joined(invitation(QStringLiteral("!chat:x"), std::nullopt));
    // The order given is loud, quiet, mute, but calls and kept ids are expected sorted by id. The
    // invitation and the ordinary chat are mixed in and must appear in neither.
    fresh.mirror.replaceRooms({statusRoom(QStringLiteral("!loud:x"), DizNotifyState::all),
                               statusRoom(QStringLiteral("!quiet:x"), DizNotifyState::mentionsOnly), invited, chat,
                               statusRoom(QStringLiteral("!mute:x"), DizNotifyState::none)});
    runTask(fresh.notifications.applyStatusFeedNotifications());
    EXPECT_EQ(fresh.calls, c.expectedCalls);
    // Holds for each row alike: the kept ids name the joined status rooms, including those that
    // needed no call.
    EXPECT_EQ(fresh.preferences->getStringList(StatusRoomNotifications::kRoomIdsKey),
              texts({"!loud:x", "!mute:x", "!quiet:x"}));
  }
}

TEST_F(StatusRooms, ARoomThatCannotBeSetIsLoggedAndTheNextOneStillSet) {
  failing.append(QStringLiteral("!a:x"));
  mirror.replaceRooms({statusRoom(QStringLiteral("!a:x"), DizNotifyState::all),
                       statusRoom(QStringLiteral("!b:x"), DizNotifyState::all)});
  LogCapture log;
  runTask(notifications.applyStatusFeedNotifications());
  // The refused room appears too, since the attempt was made. What counts is that !b follows it.
  EXPECT_EQ(calls, texts({"!a:x=mentionsOnly", "!b:x=mentionsOnly"}));
  EXPECT_EQ(log.linesStartingWith(QStringLiteral("[StatusFeed] push rule !a:x failed: push rule refused")).size(), 1);
}

TEST_F(StatusRooms, BeforeTheRoomListThereAreNoStatusRoomsAndTheKeptIdsAreEmptied) {
  // An id from an earlier run. The empty mirror must replace the list, not merely add nothing to
  // it.
  preferences->setStringList(StatusRoomNotifications::kRoomIdsKey, {QStringLiteral("!stale:x")});
  EXPECT_TRUE(notifications.joinedStatusRooms().isEmpty());
  runTask(notifications.applyStatusFeedNotifications());
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(preferences->getStringList(StatusRoomNotifications::kRoomIdsKey), QStringList{});
}

TEST_F(StatusRooms, AHandedOverRoomGetsTheSwitchsLevelAndJoinsTheKeptIds) {
  preferences->setBool(StatusRoomNotifications::kEnabledKey, false);
  const DizRoom fresh = statusRoom(QStringLiteral("!new:x"), DizNotifyState::all);
  // !old is already at the level the switch asks for, so a call for it would be one too many.
  mirror.replaceRooms({statusRoom(QStringLiteral("!old:x"), DizNotifyState::none), fresh});
  runTask(notifications.handOverStatusRoom(fresh));
  EXPECT_EQ(calls, texts({"!new:x=none"}));
  // Nothing was kept before, so !old can only come from the mirror: the hand-over writes the
  // joined status rooms anew, sorted, instead of appending the one it was given.
  EXPECT_EQ(preferences->getStringList(StatusRoomNotifications::kRoomIdsKey), texts({"!new:x", "!old:x"}));
}

}  // namespace
}  // namespace diz::invites::testing
