#pragma once

// A room whose timeline the test fills for the stores of the polls and date polls: events oldest
// first as the core gives them, the sends and clean-up redactions the store asks for, the
// senders' levels, the own user and the time.

#include "backend/base/json.h"
#include "backend/timeline/room_timeline.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace diz::plugins::lists::fed {

inline const QString kMe = QStringLiteral("@ich:fake.test");
inline const QString kOther = QStringLiteral("@andere:fake.test");
inline const QString kAdmin = QStringLiteral("@admin:fake.test");
inline const QString kRoom = QStringLiteral("!raum:fake.test");

inline bridge::EventRecord eventRecord(const QString& eventId, const QString& type, const QString& sender,
                                       const Json& content, qint64 ms,
                                       bridge::DizSendezustand state = bridge::DizSendezustand::bestaetigt,
                                       bool redacted = false) {
  bridge::EventRecord record;
  record.eventId = eventId;
  record.senderId = sender;
  record.eventType = type;
  record.contentJson = QString::fromStdString(content.dump());
  record.originServerTs = ms;
  record.sendState = state;
  if (redacted) record.extra = QStringLiteral(R"({"redacted":true})");
  return record;
}

struct FedRoom {
  QList<bridge::EventRecord> history;
  std::shared_ptr<backend::RoomTimeline> timeline;
  QList<QPair<QString, Json>> sent;
  QList<QPair<QString, std::optional<QString>>> redactions;
  QHash<QString, qint64> levels{{kAdmin, 100}};
  bool ownAdmin = false;
  qint64 nowMicros = 1'700'000'000'123'456;
  int nextEvent = 0;

  bridge::TimelinePage window() const {
    bridge::TimelinePage page;
    page.events = history;
    page.hasOlder = false;
    return page;
  }
  // An event of another member, or of the own user, arrives.
  void add(const QString& type, const QString& sender, const Json& content, qint64 ms,
           bridge::DizSendezustand state = bridge::DizSendezustand::bestaetigt) {
    history.append(eventRecord(QStringLiteral("$e%1").arg(++nextEvent, 4, 10, QLatin1Char('0')), type, sender, content,
                               ms, state));
    if (timeline) timeline->applyWindow(window(), true);
  }

  // The timeline announces its window again, as on every change after the first.
  void announce() {
    if (timeline) timeline->applyWindow(window(), false);
  }
  // An event arrives and the timeline announces it.
  void arrive(const QString& type, const QString& sender, const Json& content, qint64 ms) {
    add(type, sender, content, ms);
    announce();
  }

  // The parts below, the own sends coming back through the timeline and announced like every
  // change.
  TimelineStoreParts announcingParts() {
    TimelineStoreParts parts = this->parts();
    auto send = parts.sendEvent;
    parts.sendEvent = [this, send](QString roomId, QString type, Json content) -> QCoro::Task<void> {
      co_await send(roomId, type, content);
      announce();
    };
    return parts;
  }

  // The parts below, every send failing as without a connection.
  TimelineStoreParts failingParts() {
    TimelineStoreParts parts = this->parts();
    parts.sendEvent = [](QString, QString, Json) -> QCoro::Task<void> {
      throw std::runtime_error("Keine Verbindung zum Server");
      co_return;
    };
    return parts;
  }

  TimelineStoreParts parts() {
    TimelineStoreParts parts;
    parts.openTimeline = [this](QString roomId) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      auto opened = std::make_shared<backend::RoomTimeline>(roomId, bridge::DizSpiegel{});
      opened->applyWindow(window(), true);
      timeline = opened;
      co_return opened;
    };
    parts.loadOlder = [](std::shared_ptr<backend::RoomTimeline>) -> QCoro::Task<void> { co_return; };
    parts.redact = [this](QString, QString eventId, std::optional<QString> reason) -> QCoro::Task<void> {
      redactions.append({eventId, reason});
      co_return;
    };
    parts.ownUserId = [] { return std::optional<QString>(kMe); };
    parts.markRoomRead = [](QString, QList<backend::DizMessage>) -> QCoro::Task<void> { co_return; };
    parts.memberLevel = [this](const QString&, const QString& userId) { return levels.value(userId, 0); };
    // The own send comes back as a message being sent, one millisecond after the last event.
    parts.sendEvent = [this](QString, QString type, Json content) -> QCoro::Task<void> {
      sent.append({type, content});
      const qint64 ms = history.isEmpty() ? 1000 : history.constLast().originServerTs + 1;
      add(type, kMe, content, ms, bridge::DizSendezustand::unterwegs);
      co_return;
    };
    parts.isOwnAdmin = [this](const QString&) { return ownAdmin; };
    parts.nowMicros = [this] { return nowMicros; };
    return parts;
  }
};

}  // namespace diz::plugins::lists::fed
