// The status feed's switch: stored, then applied to the joined status rooms whose level differs.

#include "notifications/status_feed_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/preferences_store.h"
#include "people/invites/status_room_notifications.h"
#include "run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::notifications {
namespace {

using backend::DizMembership;
using backend::DizNotifyState;
using backend::DizRoom;
using testing::runTask;

// Runs setFeedNotifications to its end with runTask, against a real preferences store in a
// temporary folder. Where the feed has rooms, they come from a room mirror filled by hand, and a
// lambda that notes its calls stands in for the one that sets a room's level. The outcome is then
// read from three sides: the service's getter, the stored keys and the noted calls.
DizRoom statusRoom(const char* id, DizMembership membership, DizNotifyState level) {
  DizRoom room;
  room.roomId = QString::fromLatin1(id);
  room.name = room.roomId;
  room.membership = membership;
  room.roomType = DizRoom::kStatusRoomType;
  room.notifyState = level;
  return room;
}

TEST(StatusFeedService, SwitchingOffSetsOnlyTheJoinedStatusRoomsThatDiffer) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
  backend::RoomMirror mirror;
  mirror.replaceRooms({statusRoom("!laut:s", DizMembership::join, DizNotifyState::mentionsOnly),
                       statusRoom("!still:s", DizMembership::join, DizNotifyState::none),
                       statusRoom("!verlassen:s", DizMembership::leave, DizNotifyState::mentionsOnly)});
  // Declared before the rooms object, whose lambda writes into it by reference.
  QStringList calls;
  invites::StatusRoomNotifications rooms(invites::StatusRoomNotifications::Parts{
      mirror, preferences, [&calls](QString roomId, DizNotifyState level) -> QCoro::Task<void> {
        // Room and level in one string, so that a single list comparison checks both, as in
        // "!laut:s=none".
        calls.append(roomId + QLatin1Char('=') + backend::enumValueText(level));
        co_return;
      }});
  // The service asks a function for the rooms rather than holding them, so the answer may also be
  // null, as in the next test.
  StatusFeedService feed(preferences, [&rooms] { return &rooms; });
  EXPECT_TRUE(feed.feedNotificationsEnabled()) << "on while never stored";
  runTask(feed.setFeedNotifications(false));
  EXPECT_FALSE(feed.feedNotificationsEnabled());
  // Read from the store itself, past the service's getter.
  EXPECT_EQ(preferences->getBool(invites::StatusRoomNotifications::kEnabledKey), false);
  EXPECT_EQ(calls, QStringList{QStringLiteral("!laut:s=none")}) << "the quiet one and the left one stay";
  // The stored ids cover both joined rooms, including the one that needed no call; the left room
  // is missing.
  EXPECT_EQ(preferences->getStringList(invites::StatusRoomNotifications::kRoomIdsKey),
            (QStringList{QStringLiteral("!laut:s"), QStringLiteral("!still:s")}));
}

TEST(StatusFeedService, WithoutTheFeedsRoomsOnlyTheSwitchIsStored) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
  // The cast gives the lambda the pointer as its return type; a bare nullptr would make it
  // std::nullptr_t.
  StatusFeedService feed(preferences, [] { return static_cast<invites::StatusRoomNotifications*>(nullptr); });
  runTask(feed.setFeedNotifications(false));
  EXPECT_FALSE(feed.feedNotificationsEnabled());
}

}  // namespace
}  // namespace diz::notifications
