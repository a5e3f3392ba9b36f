#pragma once

// A benchmark's timeline-backed store over a timeline the benchmark fed: the timeline handed out
// as it is, no older page, redactions and the read marker taken without a server, the given own
// user; and one confirmed event of the feed.

#include "backend/base/json.h"
#include "backend/timeline/room_timeline.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QString>

#include <memory>
#include <optional>

namespace diz::bench {

inline plugins::TimelineStoreParts fedTimelineParts(std::shared_ptr<backend::RoomTimeline> timeline,
                                                    QString ownUserId) {
  plugins::TimelineStoreParts parts;
  parts.openTimeline = [timeline](const QString&) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    return [](std::shared_ptr<backend::RoomTimeline> opened) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      co_return opened;
    }(timeline);
  };
  parts.loadOlder = [](std::shared_ptr<backend::RoomTimeline>) -> QCoro::Task<void> { co_return; };
  parts.redact = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
  parts.ownUserId = [ownUserId] { return std::optional<QString>(ownUserId); };
  parts.markRoomRead = [](QString, QList<backend::DizMessage>) -> QCoro::Task<void> { co_return; };
  return parts;
}

// The feed's event number `n` ("$e00042") of the sender, confirmed.
inline bridge::EventRecord fedEvent(int n, const QString& sender, const QString& type, const Json& content, qint64 ms) {
  bridge::EventRecord event;
  event.eventId = QStringLiteral("$e%1").arg(n, 5, 10, QLatin1Char('0'));
  event.senderId = sender;
  event.eventType = type;
  event.contentJson = QString::fromStdString(content.dump());
  event.originServerTs = ms;
  event.sendState = bridge::DizSendezustand::bestaetigt;
  return event;
}

}  // namespace diz::bench
