#pragma once

// Records of a sync cycle as the core sends them, and what the tests of the cycle's work read
// back from the DebugLog.

#include "backend/base/backend_enums.h"
#include "bridge/records.h"
#include "log/debug_log.h"

#include <QString>
#include <QStringList>
#include "test_text.h"

namespace diz::backend::testing {

inline bridge::RoomSummary summaryOf(const QString& roomId, qint64 lastActivityMs = 1000,
                                     const char* membership = "join") {
  bridge::RoomSummary r{};
  r.roomId = roomId;
  r.displayName = s("Raum");
  r.membership = s(membership);
  r.notificationMode = s("all");
  r.lastActivity = lastActivityMs;
  return r;
}

inline bridge::StateEventRecord stateEvent(const char* type, const char* stateKey, const char* contentJson,
                                           const char* sender = "@anna:example.org", qint64 ms = 1'700'000'000'000) {
  return bridge::StateEventRecord{s(type), s(stateKey), s(contentJson), s(sender), ms};
}

inline QStringList debugTexts() {
  QStringList out;
  for (const auto& e : log::DebugLog::instance().entriesSnapshot()) {
    out.append(e.detail ? e.text + QStringLiteral(" — ") + *e.detail : e.text);
  }
  return out;
}

inline log::OperationCounter counter(const char* key) { return log::DebugLog::instance().counters().value(s(key)); }

}  // namespace diz::backend::testing
