#include "backend/services/rooms_facade.h"

#include "backend/mirror/room_mirror.h"
#include "backend/session/native_calls.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "debug_log.h"
#include "operation_constants.h"
#include "operations.h"

#include <QDateTime>

namespace diz::backend {

namespace {

const QString kLoadFullStateKey = QStringLiteral("loadFullState");

// Content that is not a readable JSON object becomes {}.
Json objectContent(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  Json parsed = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

FetchedStateEvent fromRecord(const bridge::StateEventRecord& record) {
  FetchedStateEvent event;
  event.type = record.eventType;
  event.stateKey = record.stateKey;
  event.sender = record.senderId;
  event.content = objectContent(record.contentJson);
  event.time = QDateTime::fromMSecsSinceEpoch(record.timestamp, Qt::UTC);
  return event;
}

}  // namespace

RoomsFacade::RoomsFacade(UserIdFunction ownUserId, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache)
    : m_ownUserId(std::move(ownUserId)), m_mirrorHandle(std::move(mirrorHandle)), m_mirror(mirror), m_cache(cache) {}

QCoro::Task<void> RoomsFacade::loadFullState(QString roomId) {
  // Holds the account while the read runs and its result goes into the cache.
  const LifetimeGuard lease = m_lifetime.guard();
  // Named objects, not temporaries, inside the awaited call: g++ 12 destroys temporaries of a
  // co_await expression twice.
  const MirrorAccess access{m_mirrorHandle, [this] { return m_mirror.isLoaded(); }};
  std::function<QCoro::Task<void>(bridge::DizSpiegel)> read = [this, roomId](bridge::DizSpiegel handle) {
    return loadFullStateFrom(std::move(handle), roomId);
  };
  std::function<QCoro::Task<void>()> nothing = []() -> QCoro::Task<void> { co_return; };
  co_await quietNativeRead<void>(access, std::move(read), std::move(nothing), kLoadFullStateKey);
}

QCoro::Task<void> RoomsFacade::loadFullStateFrom(bridge::DizSpiegel handle, QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QList<bridge::StateEventRecord> records =
      co_await bridge::nativeLoadFullState(handle, roomId, bridge::constants::kLoadFullStateRefresh);
  guard.check();
  QList<FetchedStateEvent> events;
  events.reserve(records.size());
  for (const bridge::StateEventRecord& record : records) events.append(fromRecord(record));
  m_cache.replaceRoomState(roomId, events, false);
  log::DebugLog::instance().recordNative(kLoadFullStateKey);
}

}  // namespace diz::backend
