/*
 * Mutes rooms for a time or for good, and lifts mutes that have run out. Muting sets the room's
 * notify level and then records the end both in memory and in the preferences; unmuting removes
 * both records. checkExpiredMutes() gathers the rooms from both places and sends the due ones
 * through unmuteRoom(). After each awaited call the lifetime guard is checked before members are
 * used again, since the service may have gone meanwhile.
 */
#include "chats/mute_service.h"

#include "backend/base/error_text.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "chats/space_stille.h"
#include "log/dev_log.h"

namespace diz::chatlist {

namespace {

// Carries no zone or offset, so endOf() has to read the text back as local time.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

void logFailure(const char* what) {
  log::devLog(QStringLiteral("MuteService: ") + QString::fromUtf8(what) + QStringLiteral(" failed: ") +
              backend::errorText(std::current_exception()));
}

// A stored end: an invalid time for "permanent", none for text that is no time.
std::optional<QDateTime> endOf(const QString& text) {
  if (text == kPermanentMute) return QDateTime();
  QDateTime end = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!end.isValid()) return std::nullopt;
  end.setTimeSpec(Qt::LocalTime);
  return end;
}

}  // namespace

QString muteUntilKey(const QString& roomId) { return kMuteUntilPrefix + roomId; }

QString muteUntilText(const std::optional<std::chrono::seconds>& duration, const QDateTime& now) {
  if (!duration) return kPermanentMute;
  // With a duration of 3600 s at 14:00 local time the text names 15:00 on the same day.
  return now.toLocalTime().addSecs(duration->count()).toString(kTimeFormat);
}

MuteService::MuteService(backend::RoomsFacade& rooms, std::shared_ptr<backend::PreferencesStore> preferences,
                         SpaceStille& stille, QuietChannelTest isQuietSpaceChannel, backend::Clock clock)
    : m_rooms(rooms),
      m_preferences(std::move(preferences)),
      m_stille(stille),
      m_isQuietSpaceChannel(std::move(isQuietSpaceChannel)),
      m_clock(std::move(clock)) {}

QCoro::Task<void> MuteService::muteRoom(QString roomId, std::optional<std::chrono::seconds> duration) {
  try {
    co_await mute(std::move(roomId), duration);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    logFailure("muteRoom");
    throw;
  }
}

QCoro::Task<void> MuteService::mute(QString roomId, std::optional<std::chrono::seconds> duration) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The level goes first and the record last: if this call throws, no end is stored for a mute
  // that never took effect.
  co_await m_rooms.setNotifyLevel(roomId, backend::DizNotifyState::mentionsOnly);
  guard.check();
  // Only a permanent mute takes the room off the loud list; a timed one leaves that choice in
  // place for when it ends.
  if (!duration && m_stille.settings().loudRooms.contains(roomId)) {
    std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change =
        [roomId](const SpaceNotificationSettings& s) { return s.withoutLoudRoom(roomId); };
    co_await m_stille.update(std::move(change));
    guard.check();
  }
  // The clock is read after the awaits, so the duration counts from when the mute is in place.
  const QString text = muteUntilText(duration, m_clock.now());
  if (m_preferences) m_preferences->setString(muteUntilKey(roomId), text);
  // Parsed back from the stored text, so memory holds the same value a later read of the
  // preferences gives.
  m_mutes.insert(roomId, *endOf(text));
}

QCoro::Task<void> MuteService::unmuteRoom(QString roomId) {
  try {
    co_await unmute(std::move(roomId));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    logFailure("unmuteRoom");
    throw;
  }
}

QCoro::Task<void> MuteService::unmute(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A room in a quiet space has to be on the loud list as well to be unmuted; one already there
  // needs no update.
  if (m_isQuietSpaceChannel && m_isQuietSpaceChannel(roomId) && !m_stille.settings().loudRooms.contains(roomId)) {
    std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change =
        [roomId](const SpaceNotificationSettings& s) { return s.withLoudRoom(roomId); };
    co_await m_stille.update(std::move(change));
    guard.check();
  }
  co_await m_rooms.setNotifyLevel(roomId, backend::DizNotifyState::all);
  guard.check();
  if (m_preferences) m_preferences->remove(muteUntilKey(roomId));
  m_mutes.remove(roomId);
}

std::optional<QDateTime> MuteService::muteEnd(const QString& roomId) const {
  // contains() is asked first because a permanent mute is stored as an invalid time, which value()
  // alone could not tell from a missing entry.
  if (m_mutes.contains(roomId)) return m_mutes.value(roomId);
  if (!m_preferences) return std::nullopt;
  const std::optional<QString> stored = m_preferences->getString(muteUntilKey(roomId));
  return stored ? endOf(*stored) : std::nullopt;
}

QCoro::Task<void> MuteService::checkExpiredMutes() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A copy of the keys, since unmute() removes entries from m_mutes while the loop runs.
  QStringList roomIds = m_mutes.keys();
  if (m_preferences) {
    for (const QString& key : m_preferences->keys()) {
      const QString roomId = key.mid(kMuteUntilPrefix.size());
      if (key.startsWith(kMuteUntilPrefix) && !roomIds.contains(roomId)) roomIds.append(roomId);
    }
  }
  const QDateTime now = m_clock.now();
  for (const QString& roomId : roomIds) {
    const std::optional<QDateTime> end = muteEnd(roomId);
    // Skips rooms without a readable end, permanent mutes and ends still ahead. An end equal to
    // now is due.
    if (!end || !end->isValid() || *end > now) continue;
    try {
      co_await unmuteRoom(roomId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Logged by unmuteRoom; the room is tried again on the next check.
    }
    guard.check();
  }
}

}  // namespace diz::chatlist
