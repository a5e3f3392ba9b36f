// Seeding a room with many members, for benchmarks of member lists.
#include "fake_homeserver.h"

#include "membership_writer.h"
#include "room_factory.h"
#include "server_state.h"

namespace diz::testing {

using namespace homeserver;

SeededUser FakeHomeserver::seedRoomWithMembers(const std::string& localpart, int members) {
  // Held until the room is full, so no thread that takes this mutex sees it half seeded.
  std::unique_lock lock(m_state->mutex);
  ServerState& state = *m_state;
  SeededUser seeded;
  seeded.password = state.ids.text(24);
  const Account& owner = state.accounts.create(localpart, seeded.password);
  seeded.userId = owner.userId;
  const LoginResult login = state.accounts.login(owner.userId, std::nullopt);
  seeded.deviceId = login.deviceId;
  seeded.accessToken = login.accessToken;
  // Public, so that every member may join without an invitation.
  const std::string roomId = RoomFactory(state).create(
      seeded.userId, Json{{"name", "Mitgliederraum"}, {"preset", "public_chat"}, {"visibility", "private"}});
  MembershipWriter writer(state);
  for (int m = 0; m < members; ++m) {
    // With localpart "anna" and 3 members the accounts are anna-m0, anna-m1 and anna-m2, with an
    // empty password; only the owner is logged in here.
    const Account& member = state.accounts.create(localpart + "-m" + std::to_string(m), "");
    writer.join(member.userId, roomId, std::nullopt);
  }
  seeded.roomIds.push_back(roomId);
  // Released before the notification, so that woken waiters do not block on a mutex still held
  // here.
  lock.unlock();
  m_state->changed.notify_all();
  return seeded;
}

}  // namespace diz::testing
