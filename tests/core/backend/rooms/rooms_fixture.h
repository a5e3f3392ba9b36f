#pragma once

// One account's rooms facade over a real mirror and state cache, on a clock the tests move, with
// the native calls answered by the scriptable double.

#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "cycle_fixture.h"
#include "manual_time.h"
#include "native_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::backend::testing {

inline const QString kOwnUser = QStringLiteral("@ich:example.org");

inline bridge::MemberRecord memberRecord(const QString& userId, qint64 level = 0, const char* membership = "join") {
  return bridge::MemberRecord{userId, std::nullopt, std::nullopt, QString::fromUtf8(membership), level};
}

inline DizMessage messageOf(const char* eventId, DizSendState state) {
  DizMessage message;
  message.eventId = QString::fromUtf8(eventId);
  message.sendState = state;
  return message;
}

class RoomsFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    log::DebugLog::instance().clear();
    handle = openMirror();
    facade = std::make_unique<RoomsFacade>([] { return std::optional<QString>(kOwnUser); }, [this] { return handle; },
                                           mirror, cache, clock.asClock());
  }
  void TearDown() override {
    // No member load left under way: its next call would reach the next test's double.
    EXPECT_TRUE(waitFor([this] { return !facade || !facade->memberWorker().isRunning() || clock.pendingCount() > 0; }));
    facade.reset();
    theDouble().setHold(0);
  }

  // Rooms of the given ids, all joined, and the mirror loaded.
  void mirrorRooms(const QStringList& ids) {
    QList<DizRoom> rooms;
    for (const QString& id : ids) rooms.append(DizRoom::fromSummary(summaryOf(id)));
    mirror.replaceRooms(rooms);
  }
  void putRoom(const DizRoom& room) { mirror.upsertRooms({room}); }
  // The room id each call of `functionId` carried after its handle.
  static QStringList roomsOfCalls(int functionId) {
    QStringList out;
    for (int index : callsOf(functionId)) out.append(textArgsAfterHandle(index).value(0));
    return out;
  }
  static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  ManualClock clock;
  std::optional<bridge::DizSpiegel> handle;
  RoomMirror mirror{clock.asClock()};
  StateCache cache{clock.asClock()};
  std::unique_ptr<RoomsFacade> facade;
};

}  // namespace diz::backend::testing
