/*
 * Wires the real mirror, cache, session provider, state fill and power-level check together, so
 * that a test replaces just the native side and the clock. A read goes to the fill, which looks in
 * the cache and on a miss calls the double through the mirror handle; the answer comes back into
 * the cache. Tests script or hold the double's answer before they start a read, and then wait
 * until no fetch is running. The log and the double outlive a single test, so both are reset at
 * the start of each.
 */
#pragma once

// A RoomStateFill and the power-level check over a real mirror and cache, with their native calls
// answered by the double.

#include "backend/mirror/room_mirror.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/power_level_check.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "dev_log_capture.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "native_fixture.h"

#include <QTest>

#include <gtest/gtest.h>
#include "test_text.h"

namespace diz::backend::testing {

inline DizRoom roomModel(const char* roomId, DizMembership membership = DizMembership::join, qint64 level = 0,
                         bool levelKnown = true) {
  DizRoom r{s(roomId), s("Raum")};
  r.membership = membership;
  r.ownPowerLevel = level;
  r.powerLevelKnown = levelKnown;
  return r;
}

// The default time is a whole number of seconds in milliseconds; tests about which record is newer
// pass their own.
inline bridge::StateEventRecord serverEvent(const char* type, const char* stateKey, const char* contentJson,
                                            const char* sender = "@anna:example.org", qint64 ms = 1'700'000'000'000) {
  return bridge::StateEventRecord{s(type), s(stateKey), s(contentJson), s(sender), ms};
}

class RoomStateFillTest : public ::testing::Test {
 protected:
  // The double is reset before the mirror is opened, because the opening is itself a scripted
  // native call.
  void SetUp() override {
    theDouble().reset();
    log::DebugLog::instance().clear();
    handle = openMirror();
    mirror.replaceRooms({roomModel("!r:example.org")});
    prefsStore.clear();
    fill.setPrefs(StringListPrefs{[this](const QString& key) { return prefsStore.value(key); },
                                  [this](const QString& key, const QStringList& v) { prefsStore.insert(key, v); }});
    fill.setOwnUserId([] { return std::optional<QString>(QStringLiteral("@ich:example.org")); });
  }

  // Waits with the event loop running, since a fetch ends through it. With nothing under way it
  // returns at once.
  void waitForFills() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return fill.runningFetchCount() == 0; }, 5000));
  }
  const log::OperationCounter counter(const char* key) const {
    return log::DebugLog::instance().counters().value(s(key));
  }
  // A detail is joined to its text with a dash, so tests can match an entry as one line.
  QStringList debugTexts() const {
    QStringList out;
    for (const auto& e : log::DebugLog::instance().entriesSnapshot()) {
      out.append(e.detail ? e.text + QStringLiteral(" — ") + *e.detail : e.text);
    }
    return out;
  }

  const QString room = s("!r:example.org");
  ManualClock clock;
  RoomMirror mirror;
  StateCache cache{clock.asClock()};
  NativeSessionProvider sessions{
      s("https://hs.example.org"), [] { return std::optional<QString>(s("@ich:example.org")); },
      [] { return std::optional<QString>(s("GERAET")); }, [] { return std::optional<QString>(s("geheim")); }};
  RoomStateApi api{sessions};
  std::optional<bridge::DizSpiegel> handle;
  // The handle is read anew through the function each time, so a test can take it away or put it
  // back while the fill exists.
  RoomStateFill fill{api, [this] { return handle; }, mirror, cache, clock.asClock()};
  PowerLevelCheck powerLevels{mirror, cache, fill};
  QHash<QString, QStringList> prefsStore;
};

}  // namespace diz::backend::testing
