#include "backend/timeline/room_timeline.h"

#include "operations.h"

namespace diz::backend {

RoomTimeline::RoomTimeline(QString roomId, bridge::DizSpiegel mirror, QObject* parent)
    : QObject(parent), m_roomId(std::move(roomId)), m_mirror(std::move(mirror)) {}

void RoomTimeline::applyWindow(const bridge::TimelinePage& page, bool silent) {
  m_hasOlder = page.hasOlder;
  if (!page.events.isEmpty()) {
    QList<DizMessage> messages;
    messages.reserve(page.events.size());
    for (const bridge::EventRecord& event : page.events) messages.append(DizMessage::fromEvent(event, m_roomId));
    m_messages = std::move(messages);
  }
  if (!silent) emit changed(DizTimelineChange{});
}

QCoro::Task<void> RoomTimeline::refresh(bool silent) {
  const LifetimeGuard guard = m_lifetime.guard();
  const bridge::TimelinePage page = co_await bridge::nativeTimelineWindow(m_mirror, m_roomId);
  guard.check();
  applyWindow(page, silent);
}

}  // namespace diz::backend
