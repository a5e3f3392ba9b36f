#include "backend/timeline/room_timeline.h"

#include "backend/base/error_text.h"
#include "backend/timeline/open_timelines.h"
#include "dev_log.h"
#include "operations.h"

namespace diz::backend {

RoomTimeline::RoomTimeline(QString roomId, bridge::DizSpiegel mirror, QObject* parent)
    : QObject(parent), m_roomId(std::move(roomId)), m_mirror(std::move(mirror)) {}

QCoro::Task<std::shared_ptr<RoomTimeline>> RoomTimeline::open(QString roomId, bridge::DizSpiegel mirror) {
  auto timeline = std::make_shared<RoomTimeline>(roomId, mirror);
  co_await bridge::nativeOpenTimeline(mirror, roomId);
  const bridge::TimelinePage page = co_await bridge::nativeTimelineWindow(mirror, roomId);
  timeline->applyWindow(page, true);
  openTimelines().add(timeline);
  co_return timeline;
}

QCoro::Task<void> RoomTimeline::close() {
  if (!m_open) co_return;
  m_open = false;
  // Copies first: the open timelines may hold the last reference to this one.
  const bridge::DizSpiegel mirror = m_mirror;
  const QString roomId = m_roomId;
  openTimelines().remove(this);
  try {
    co_await bridge::nativeCloseTimeline(mirror, roomId);
  } catch (...) {
    log::devLog(QStringLiteral("Zeitleiste"),
                QStringLiteral("Schließen fehlgeschlagen: ") + errorText(std::current_exception()));
  }
}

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
