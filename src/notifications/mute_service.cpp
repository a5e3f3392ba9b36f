/*
 * Mutes rooms for a time or for good and lifts timed mutes once they have run out. The room's
 * notify level is changed through the rooms facade, while the end of the mute is kept as text in
 * the preferences under one key per room. A timed mute also arms a timer, which runs
 * checkExpiredMutes; that goes through all stored keys, arms timers for those still running and
 * lifts those that are over. Because the keys outlast the timers, a check after a restart picks up
 * earlier mutes again.
 */
#include "notifications/mute_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "log/dev_log.h"
#include "notifications/space_stille.h"

namespace diz::notifications {

namespace {

// Carries no zone or offset, so a stored end is local wall-clock time; endOf has to read it the
// same way.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

void muteLog(const QString& text) { log::devLog(QStringLiteral("MuteService: ") + text); }

// Call it from within a catch block: it reads the exception being handled.
void muteFailure(const char* what) {
  muteLog(QString::fromUtf8(what) + QStringLiteral(" failed: ") + backend::errorText(std::current_exception()));
}

// A stored end: an invalid time for "permanent", none for text that is no time.
std::optional<QDateTime> endOf(const QString& text) {
  // The result has three meanings: none is unreadable, an invalid time is permanent, a valid time
  // is the end. Callers must check both levels.
  if (text == kPermanentMute) return QDateTime();
  QDateTime end = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!end.isValid()) return std::nullopt;
  end.setTimeSpec(Qt::LocalTime);
  return end;
}

}  // namespace

QString muteUntilKey(const QString& roomId) { return kMuteUntilPrefix + roomId; }

// Eight hours (28800 s) from 22:00:00.000 normally give 06:00:00.000 on the next day; no duration
// gives the permanent marker.
QString muteUntilText(const std::optional<std::chrono::seconds>& duration, const QDateTime& now) {
  if (!duration) return kPermanentMute;
  return now.toLocalTime().addSecs(duration->count()).toString(kTimeFormat);
}

StoredMute classifyMute(const std::optional<QString>& stored, const QDateTime& now) {
  if (!stored) return StoredMute::invalid;
  const std::optional<QDateTime> end = endOf(*stored);
  if (!end) return StoredMute::invalid;
  if (!end->isValid()) return StoredMute::permanent;
  // An end equal to now already counts as expired.
  return *end > now ? StoredMute::active : StoredMute::expired;
}

MuteService::MuteService(backend::RoomsFacade& rooms, backend::RoomMirror& mirror,
                         std::shared_ptr<backend::PreferencesStore> preferences, SpaceStille& stille,
                         backend::Clock clock, QObject* parent)
    : QObject(parent),
      m_rooms(rooms),
      m_mirror(mirror),
      m_preferences(std::move(preferences)),
      m_stille(stille),
      m_clock(std::move(clock)) {}

QCoro::Task<void> MuteService::muteRoom(QString roomId, std::optional<std::chrono::seconds> duration) {
  try {
    co_await mute(std::move(roomId), duration);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    muteFailure("muteRoom");
    throw;
  }
}

// The level is set before anything is stored, so a failed request leaves no key for a mute that
// never took effect. The guard is checked after every await, before members are used again, as the
// service may be gone by then.
QCoro::Task<void> MuteService::mute(QString roomId, std::optional<std::chrono::seconds> duration) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_rooms.setNotifyLevel(roomId, backend::DizNotifyState::mentionsOnly);
  guard.check();
  if (!duration) {
    co_await m_stille.dropLoudChannel(roomId);
    guard.check();
  }
  // The clock is read after the awaits, so the duration starts once the level has been set.
  const QString text = muteUntilText(duration, m_clock.now());
  if (m_preferences) m_preferences->setString(muteUntilKey(roomId), text);
  // The end is parsed back from the stored text, so it equals the one checkExpiredMutes will read
  // and armTimer recognizes it as already armed.
  if (duration) armTimer(roomId, *endOf(text));
}

QCoro::Task<void> MuteService::unmuteRoom(QString roomId) {
  try {
    co_await unmute(std::move(roomId));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    muteFailure("unmuteRoom");
    throw;
  }
}

// The key goes last: if either request fails, the stored mute remains. A timer still pending is
// not cancelled; its check then finds no key for this room.
QCoro::Task<void> MuteService::unmute(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_stille.keepLoud(roomId);
  guard.check();
  co_await m_rooms.setNotifyLevel(roomId, backend::DizNotifyState::all);
  guard.check();
  if (m_preferences) m_preferences->remove(muteUntilKey(roomId));
}

std::optional<QDateTime> MuteService::muteEnd(const QString& roomId) const {
  if (!m_preferences) return std::nullopt;
  const std::optional<QString> stored = m_preferences->getString(muteUntilKey(roomId));
  return stored ? endOf(*stored) : std::nullopt;
}

void MuteService::armTimer(const QString& roomId, const QDateTime& end) {
  // Repeated checks would otherwise pile up timers for the same end. A changed end arms a second
  // timer, and the older one merely triggers an additional check.
  if (m_armed.value(roomId) == end) return;
  m_armed.insert(roomId, end);
  // Just after the end, so that the check finds it passed.
  const qint64 delay = std::max<qint64>(0, m_clock.now().msecsTo(end)) + 1;
  m_clock.callLater(std::chrono::milliseconds(delay), this, [this, roomId, end] {
    // Cleared before the check so that a mute still found active can be armed again. An entry with
    // a newer end belongs to another timer and stays.
    if (m_armed.value(roomId) == end) m_armed.remove(roomId);
    backend::startDetached(checkExpiredMutes());
  });
}

QCoro::Task<void> MuteService::checkExpiredMutes() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    if (!m_preferences) co_return;
    // The ids are gathered first because the loop removes keys and can suspend.
    QStringList roomIds;
    for (const QString& key : m_preferences->keys()) {
      if (key.startsWith(kMuteUntilPrefix)) roomIds << key.mid(kMuteUntilPrefix.size());
    }
    for (const QString& roomId : roomIds) {
      const QString key = muteUntilKey(roomId);
      const std::optional<QString> stored = m_preferences->getString(key);
      // Read anew for each room, since earlier requests may have taken time.
      const QDateTime now = m_clock.now();
      switch (classifyMute(stored, now)) {
        case StoredMute::permanent: continue;
        case StoredMute::active: armTimer(roomId, *endOf(*stored)); continue;
        // Also reached when the key has vanished since the ids were gathered.
        case StoredMute::invalid: m_preferences->remove(key); continue;
        case StoredMute::expired: break;
      }
      // A room the mirror does not know yet keeps its key for a later run.
      if (!m_mirror.isLoaded()) continue;
      const std::optional<backend::DizRoom> room = m_mirror.room(roomId);
      if (!room) continue;
      // A room that is already loud, or quiet by default, needs no request; just its key is
      // dropped.
      if (room->notifyState != backend::DizNotifyState::all && !m_stille.isQuietByDefault(roomId)) {
        try {
          co_await m_rooms.setNotifyLevel(roomId, backend::DizNotifyState::all);
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
          muteLog(QStringLiteral("unmute ") + roomId + QStringLiteral(" failed: ") +
                  backend::errorText(std::current_exception()));
          guard.check();
          // Keeps the key, so a later check tries again, and goes on with the other rooms.
          continue;
        }
        guard.check();
      }
      m_preferences->remove(key);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    muteFailure("checkExpiredMutes");
  }
}

}  // namespace diz::notifications

#include "moc_mute_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
