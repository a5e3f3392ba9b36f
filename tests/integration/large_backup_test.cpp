// A key backup larger than one answer may weigh, through the real bridge and a build of the
// native library whose limit of that answer is 8 KiB: a new device restores every session of
// two rooms, fetched room by room, and decrypts what came before it signed in.

#include "bridge/operations.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <gtest/gtest.h>

#include <string>

namespace diz::testing {
namespace {

using bridge::DizSicherungsStand;
using bridge::TimelinePage;

constexpr int kLargeSetupMs = 60000;
// Sessions per room: each weighs about 900 bytes in the answer, so one room stays under the
// limit and both rooms together pass it.
constexpr int kSessionsPerRoom = 6;

bool decrypted(const TimelinePage& page, const QString& body) {
  for (const bridge::EventRecord& event : page.events) {
    if (!event.undecryptable && event.body == body) return true;
  }
  return false;
}

TEST(LargeBackup, ABackupAboveTheAnswerLimitIsRestoredRoomByRoom) {
  useNativeLibrary(QStringLiteral(DIZ_SMALL_BACKUP_ANSWERS_LIB_PATH));
  RoomPair pair = RoomPair::make("Erster Sicherungsraum", true);
  NewRoom secondRoom;
  secondRoom.name = QStringLiteral("Zweiter Sicherungsraum");
  secondRoom.encrypted = true;
  const QString otherRoomId = pair.a.createRoom(secondRoom);
  NativeAccount& first = pair.a;
  first.syncUntil("the second room, encrypted", [&](const bridge::SyncResult& r) {
    const auto room = findRoom(r, otherRoomId);
    return room && room->isEncrypted;
  });
  const bridge::BackupSetupResult setup =
      runTask(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt), kLargeSetupMs);

  // Every message under a session of its own.
  std::vector<std::pair<QString, QString>> sent;
  for (const QString& roomId : {pair.roomId, otherRoomId}) {
    for (int i = 0; i < kSessionsPerRoom; ++i) {
      const QString body = QStringLiteral("Nachricht %1 in %2").arg(i).arg(roomId);
      RoomPair::sendConfirmed(first, roomId, body);
      runTask(bridge::nativeDiscardRoomSession(first.mirror(), roomId));
      sent.emplace_back(roomId, body);
    }
  }
  first.syncUntil("every session in the backup", [&](const bridge::SyncResult&) {
    return runTask(bridge::nativeBackupState(first.mirror())) == DizSicherungsStand::eingerichtet;
  });

  const MatrixHttp http(TestHomeserver::instance());
  const Json version = http.callOk("GET", "/_matrix/client/v3/room_keys/version", nullptr, first.token());
  ASSERT_EQ(version.value("count", 0), 2 * kSessionsPerRoom) << version.dump();

  NativeAccount second = first.signInAgain();
  second.openMirror();
  second.syncUntil("both rooms on the new device", [&](const bridge::SyncResult&) {
    return RoomPair::window(second, pair.roomId).events.size() > 0 &&
           RoomPair::window(second, otherRoomId).events.size() > 0;
  });
  const quint32 restored = runTask(bridge::nativeRestoreKeyBackup(second.mirror(), setup.recoveryKey), kLargeSetupMs);
  EXPECT_EQ(restored, quint32(2 * kSessionsPerRoom));
  for (const auto& entry : sent) {
    const auto& body = entry.second;
    RoomPair::windowUntil(second, entry.first, "\"" + s(body) + "\" decrypted",
                          [&](const TimelinePage& page) { return decrypted(page, body); });
  }
}

}  // namespace
}  // namespace diz::testing
