/*
 * Keeps one event list that the test edits and projects its newest end onto a real room timeline,
 * while parts() yields the callbacks through which a store reaches that list. The callbacks
 * capture the room by pointer, so the room must stay in place and outlive the store and any call
 * still held at a gate. Sends and redactions are only recorded; neither changes the history, so a
 * test that wants an echo adds it itself.
 */
#pragma once

// A room for the lists family's store tests: its timeline shows the events the test adds
// (oldest first, as the core gives them), its sends are recorded and may be refused, and its
// power levels, clock and own user are the test's.

#include "coroutine_gate.h"

#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "backend/timeline/room_timeline.h"
#include "base/diz_error.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace diz::testing {

inline const QString kMe = QStringLiteral("@ich:fake.test");
inline const QString kOther = QStringLiteral("@andere:fake.test");
inline const QString kAdmin = QStringLiteral("@chefin:fake.test");
inline const QString kRoom = QStringLiteral("!raum:fake.test");

inline bridge::EventRecord eventRecord(const QString& eventId, const QString& type, const QString& sender,
                                       const Json& content, qint64 ms,
                                       bridge::DizSendezustand state = bridge::DizSendezustand::bestaetigt) {
  bridge::EventRecord record;
  record.eventId = eventId;
  record.senderId = sender;
  record.eventType = type;
  record.contentJson = QString::fromStdString(content.dump());
  record.originServerTs = ms;
  record.sendState = state;
  return record;
}

inline bridge::EventRecord eventRecord(const char* eventId, const QString& type, const QString& sender,
                                       const Json& content, qint64 ms,
                                       bridge::DizSendezustand state = bridge::DizSendezustand::bestaetigt) {
  return eventRecord(QString::fromLatin1(eventId), type, sender, content, ms, state);
}

struct ListTestRoom {
  QList<bridge::EventRecord> history;
  // Counts from the newest event, so a limited window slides forward as events are added.
  int shown = -1;  // -1: all
  int opens = 0;
  int openFailures = 0;
  CoroutineGate* openGate = nullptr;
  std::shared_ptr<backend::RoomTimeline> timeline;
  QList<QPair<QString, std::optional<QString>>> redactions;
  CoroutineGate* redactGate = nullptr;
  int redactionsRunning = 0;
  // Goes above 1 only when redactGate holds one redaction while another starts.
  int mostRedactionsAtOnce = 0;
  // What the store sent: type and content.
  QList<QPair<QString, Json>> sent;
  // The send of this number (0-based) fails.
  int failSendAt = -1;
  int sendAttempts = 0;
  Json powerLevels = Json{{"users", {{kAdmin.toStdString(), 50}}}, {"users_default", 0}};
  int powerLevelReads = 0;
  bool ownAdmin = false;
  qint64 nowMicros = 1'700'000'000'000'000;

  // With five events and shown = 2 the page holds the last two and hasOlder is true; with shown =
  // 10 the start is clamped to 0, so all five come and hasOlder is false.
  bridge::TimelinePage window() const {
    bridge::TimelinePage page;
    const qsizetype count = shown < 0 ? history.size() : shown;
    page.events = history.mid(std::max<qsizetype>(0, history.size() - count));
    page.hasOlder = count < history.size();
    return page;
  }
  // Adds an event; the timeline (when open) shows it with a change notice.
  void add(const bridge::EventRecord& record) {
    history.append(record);
    if (timeline) timeline->applyWindow(window(), false);
  }
  // For tests that change history or shown directly; without this call an open timeline keeps its
  // old window.
  void refresh() {
    if (timeline) timeline->applyWindow(window(), false);
  }

  plugins::TimelineStoreParts parts() {
    plugins::TimelineStoreParts parts;
    parts.openTimeline = [this](QString roomId) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      ++opens;
      if (openGate) co_await openGate->wait();
      // Checked after the gate, so a test can still decide the outcome of an open that is being
      // held. A failed open leaves the timeline member as it was.
      if (openFailures > 0) {
        --openFailures;
        throw backend::NoSdkPathError(QStringLiteral("Zeitleiste öffnen"));
      }
      auto opened = std::make_shared<backend::RoomTimeline>(roomId, bridge::DizSpiegel{});
      opened->applyWindow(window(), true);
      timeline = opened;
      co_return opened;
    };
    parts.loadOlder = [this](std::shared_ptr<backend::RoomTimeline> t) -> QCoro::Task<void> {
      // Lifts the limit for good: one call reveals the whole history, and later opens show all of
      // it too.
      shown = -1;
      t->applyWindow(window(), false);
      co_return;
    };
    parts.redact = [this](QString, QString eventId, std::optional<QString> reason) -> QCoro::Task<void> {
      // Recorded before the gate, so a test sees the request while it is still held.
      redactions.append({eventId, reason});
      ++redactionsRunning;
      mostRedactionsAtOnce = std::max(mostRedactionsAtOnce, redactionsRunning);
      if (redactGate) co_await redactGate->wait();
      --redactionsRunning;
    };
    parts.ownUserId = [] { return std::optional<QString>(kMe); };
    parts.markRoomRead = [](QString, QList<backend::DizMessage>) -> QCoro::Task<void> { co_return; };
    parts.powerLevels = [this](const QString&) -> std::optional<Json> {
      ++powerLevelReads;
      return powerLevels;
    };
    parts.sendEvent = [this](QString, QString type, Json content) -> QCoro::Task<void> {
      // Refused sends count as well: with failSendAt = 1 the second send throws, a retry has index
      // 2 and succeeds, and sent holds just the accepted ones.
      const int index = sendAttempts++;
      if (index == failSendAt) throw DizError(QStringLiteral("M_FORBIDDEN"));
      sent.append({type, content});
      co_return;
    };
    parts.isOwnAdmin = [this](const QString&) { return ownAdmin; };
    parts.nowMicros = [this] { return nowMicros; };
    return parts;
  }
};

}  // namespace diz::testing
