#include "backend/services/rooms_facade.h"

#include "backend/base/error_text.h"
#include "backend/mirror/room_mirror.h"
#include "backend/session/native_calls.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/state/state_event_conversion.h"
#include "debug_log.h"
#include "dev_log.h"
#include "operation_constants.h"
#include "operations.h"

namespace diz::backend {

namespace {

const QString kLoadFullStateKey = QStringLiteral("loadFullState");
const QString kMembersKey = QStringLiteral("mitglieder");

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
  for (const bridge::StateEventRecord& record : records) events.append(fetchedStateEventOf(record));
  m_cache.replaceRoomState(roomId, events, false);
  log::DebugLog::instance().recordNative(kLoadFullStateKey);
}

QCoro::Task<QList<DizUser>> RoomsFacade::loadMembers(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle || !m_mirror.isLoaded()) co_return QList<DizUser>{};
  std::optional<QString> failure;
  QList<bridge::MemberRecord> records;
  try {
    co_await bridge::nativeMemberCount(*handle, roomId);
    records = co_await bridge::nativeMembers(*handle, roomId);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Mitglieder nativ nicht geladen, Ausweichweg: ") + *failure);
    log::DebugLog::instance().recordFallback(kMembersKey, failure);
    co_return QList<DizUser>{};
  }
  QList<DizUser> members;
  members.reserve(records.size());
  for (const bridge::MemberRecord& record : records) members.append(DizUser{record.userId});
  if (!members.isEmpty()) {
    m_mirror.setMembers(roomId, members);
    log::DebugLog::instance().recordNative(kMembersKey);
    co_return members;
  }
  QList<DizUser> kept = m_mirror.membersOf(roomId);
  if (!kept.isEmpty()) {
    log::DebugLog::instance().note(QStringLiteral("Mitglieder: leere Antwort für ") + roomId +
                                   QStringLiteral(" — behalte ") + QString::number(kept.size()));
    co_return kept;
  }
  log::DebugLog::instance().recordNative(kMembersKey);
  co_return QList<DizUser>{};
}

}  // namespace diz::backend
