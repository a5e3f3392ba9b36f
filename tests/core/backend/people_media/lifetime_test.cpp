// The sending paths and the ignore list built on their own, outside an account graph, so that
// each may go while its call is on its way: what resumes afterwards stops at its guard.

#include "native_test_env.h"

#include "manual_time.h"
#include "run_task.h"

#include "backend/base/lifetime_token.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/people_service.h"
#include "backend/services/room_sending.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace diz::backend;
using namespace diz::backend::testing;
using namespace std::chrono_literals;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::StartedTask;

namespace {

// Each test starts a task on an object held by a unique_ptr, destroys that object while the task
// is suspended, and then lets the pending step finish. The task must end with ObjectGone, and the
// call it would have made next must be missing from the double's record. The mirror handle, the
// clock and the room list belong to the fixture, so they outlast the destroyed object.
class GoneMidCall : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    m_handle = openMirror();
    m_rooms = std::make_unique<RoomMirror>(m_time.asClock());
    m_rooms->upsertRooms({DizRoom{s("!r:hs"), s("Raum")}});
  }

  // Declared before m_rooms, which is built with its clock, so it is destroyed after the room
  // mirror.
  ManualClock m_time;
  std::optional<diz::bridge::DizSpiegel> m_handle;
  std::unique_ptr<RoomMirror> m_rooms;
};

TEST_F(GoneMidCall, AFileSendWhoseSenderWentStopsItsProgressAndReloadsNothing) {
  auto sending =
      std::make_unique<RoomSending>(RoomSending::Parts{[this] { return m_handle; }, {}, *m_rooms, m_time.asClock()});
  theDouble().script(36, okText(s("$datei")));
  theDouble().setHold(1);
  int heard = 0;
  const StartedTask<std::optional<QString>> send(
      sending->sendFile(s("!r:hs"), OutgoingAttachment{QByteArray("x"), s("a.bin")}, std::nullopt,
                        [&heard](qint64, qint64) { ++heard; }));
  ASSERT_TRUE(holdAt(36));

  // This has to happen while operation 36 is held: once the call is released the send could finish
  // normally, and the guard would go untested.
  sending.reset();
  EXPECT_EQ(releaseAndCountCallsMeanwhile(*m_handle), 0);
  ASSERT_TRUE(send.finish());
  EXPECT_THROW(std::rethrow_exception(send.error()), ObjectGone);
  // At one reading per 200 ms, a progress timer that survived its sender would read five times in
  // this second.
  m_time.runFor(1s);
  EXPECT_EQ(callCountOf(94), 0);
  EXPECT_EQ(heard, 0);
}

TEST_F(GoneMidCall, AnImageWhoseSenderWentWhileItsPreviewWasMadeIsNeverSent) {
  std::promise<void> letGo;
  const std::shared_future<void> released = letGo.get_future().share();
  const auto started = std::make_shared<std::atomic<bool>>(false);
  // The preview function blocks on a worker until the promise is fulfilled. It returns no preview,
  // which by itself does not stop a send, so the missing call 36 at the end comes from the guard
  // alone.
  auto sending = std::make_unique<RoomSending>(RoomSending::Parts{[this] { return m_handle; },
                                                                  {},
                                                                  *m_rooms,
                                                                  m_time.asClock(),
                                                                  [released, started](const QByteArray&) {
                                                                    *started = true;
                                                                    released.wait();
                                                                    return std::optional<ImagePreview>();
                                                                  }});
  const StartedTask<std::optional<QString>> send(
      sending->sendFile(s("!r:hs"), OutgoingAttachment{QByteArray("png"), s("bild.png")}));
  // Waiting for the flag proves that the worker is inside the preview function before the sender
  // goes.
  ASSERT_TRUE(QTest::qWaitFor([started] { return started->load(); }, 5000)) << "the preview is made on a worker";

  sending.reset();
  letGo.set_value();
  ASSERT_TRUE(send.finish());
  EXPECT_THROW(std::rethrow_exception(send.error()), ObjectGone);
  EXPECT_EQ(callCountOf(36), 0);
}

TEST_F(GoneMidCall, ABlockWhoseServiceWentWritesNothing) {
  NativeSessionProvider sessions(
      s("https://hs"), [] { return std::optional(s("@me:hs")); }, [] { return std::optional(s("DEV")); },
      [] { return std::optional(s("token")); });
  auto people = std::make_unique<PeopleService>(sessions, [this] { return m_handle; });
  // An account without a stored list would lead straight to a write through operation 22, so the
  // zero count below shows that the task stopped after its read.
  theDouble().script(48, hex("00") + encodeAll(std::optional<QString>()));
  theDouble().setHold(1);
  const StartedTask<void> block(people->blockUser(s("@b:hs")));
  ASSERT_TRUE(holdAt(48));

  people.reset();
  EXPECT_EQ(releaseAndCountCallsMeanwhile(*m_handle), 0);
  ASSERT_TRUE(block.finish());
  EXPECT_THROW(std::rethrow_exception(block.error()), ObjectGone);
  EXPECT_EQ(callCountOf(22), 0);
}

}  // namespace
