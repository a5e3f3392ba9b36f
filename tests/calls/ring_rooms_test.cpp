// The list of rooms that ring, written 3 s after the last change and only when it changed, and
// the ringtone's stop winning over a start.

#include "calls/ring_rooms_publisher.h"
#include "calls/ringtone_player.h"

#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "backend/state/state_cache.h"
#include "manual_time.h"
#include "test_text.h"

#include <gtest/gtest.h>

namespace diz::calls {
namespace {

using backend::testing::ManualClock;

// The defaults describe a room that rings: joined, two members, no space. A test overrides just
// the value that should keep a room off the list.
backend::DizRoom joined(const char* id, qint64 members = 2, bool space = false) {
  backend::DizRoom room;
  room.roomId = s(id);
  room.membership = backend::DizMembership::join;
  room.joinedMemberCount = members;
  room.isSpace = space;
  return room;
}

TEST(RingRooms, OneWriteThreeSecondsAfterTheLastChangeAndNoneForTheSameList) {
  ManualClock clock;
  backend::RoomMirror mirror;
  backend::StateCache cache{clock.asClock()};
  backend::RoomsChanges changes(mirror, cache);
  QList<QStringList> writes;
  RingRoomsPublisher publisher(
      RingRoomsPublisher::Parts{[&mirror] { return RingRoomsPublisher::ringingRoomsOf(mirror); },
                                [&writes](const QStringList& rooms) { writes.append(rooms); }, clock.asClock()});
  // Given out of order, so that the sorted result below says something. The mirror is filled
  // before the start, which already begins a 3 s wait of its own.
  mirror.replaceRooms({joined("!b:hs"), joined("!a:hs"), joined("!gross:hs", 9), joined("!space:hs", 2, true)});
  publisher.start(changes);
  clock.runFor(std::chrono::seconds(1));
  emit changes.changed();
  clock.runFor(std::chrono::seconds(1));
  emit changes.changed();
  // Since the start 1 s, 1 s and now 2.999 s have passed, 4.999 s in all. The second change at 2 s
  // moved the write to 5 s; if changes did not restart the wait, the list would have been written
  // at 3 s.
  clock.runFor(std::chrono::milliseconds(2999));
  EXPECT_TRUE(writes.isEmpty()) << "not before 3 s after the second change";
  clock.runFor(std::chrono::milliseconds(1));
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(writes.first(), (QStringList{s("!a:hs"), s("!b:hs")})) << "sorted, without the big room and the space";
  emit changes.changed();
  clock.runFor(std::chrono::seconds(3));
  EXPECT_EQ(writes.size(), 1) << "an unchanged list is not written again";
  publisher.reset();
  emit changes.changed();
  clock.runFor(std::chrono::seconds(3));
  EXPECT_EQ(writes.size(), 1) << "the reset ends the subscription";
  EXPECT_FALSE(publisher.isStarted());
}

TEST(RingRooms, AFailedWriteIsTriedAgainOnTheNextChange) {
  ManualClock clock;
  backend::RoomMirror mirror;
  backend::StateCache cache{clock.asClock()};
  backend::RoomsChanges changes(mirror, cache);
  int attempts = 0;
  RingRoomsPublisher publisher(
      RingRoomsPublisher::Parts{[&mirror] { return RingRoomsPublisher::ringingRoomsOf(mirror); },
                                [&attempts](const QStringList&) {
                                  // The counter goes up before the throw, so the failed attempt
                                  // counts too. The second call passes.
                                  if (++attempts == 1) throw std::runtime_error("voll");
                                },
                                clock.asClock()});
  mirror.replaceRooms({joined("!a:hs")});
  publisher.start(changes);
  clock.runFor(std::chrono::seconds(3));
  // A failed write leaves the last published list empty. Were it stored anyway, the next change
  // would find the same list and skip the retry, as the rooms do not change in this test.
  EXPECT_EQ(publisher.lastPublished(), QString());
  emit changes.changed();
  clock.runFor(std::chrono::seconds(3));
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(publisher.lastPublished(), s("!a:hs"));
}

// The generation stands still on a repeated start and grows on a stop, so work begun under an
// older number can be told from current work. The test runs no event loop between start and stop.
TEST(Ringtone, AStopWinsOverAStartThatStillLoads) {
  RingtonePlayer ringtone;
  ringtone.start();
  const quint64 started = ringtone.generation();
  EXPECT_TRUE(ringtone.hasPlayer());
  ringtone.start();
  EXPECT_EQ(ringtone.generation(), started) << "a second start keeps the one player";
  ringtone.stop();
  EXPECT_FALSE(ringtone.hasPlayer());
  EXPECT_GT(ringtone.generation(), started);
  EXPECT_FALSE(ringtone.isPlaying());
}

}  // namespace
}  // namespace diz::calls
