/*
 * Converts the space notification settings between JSON and a value type, keeps one copy cached
 * for kCacheTime and writes changes back. The with and without methods return changed copies,
 * which lets update take a function from the old settings to the new ones. Reads and writes share
 * m_cached and m_cachedAt, and isQuietSpaceChannel reads through the same cache.
 */
#include "chats/space_stille.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/services/rooms_facade.h"
#include "base/text.h"

namespace diz::chatlist {

SpaceNotificationSettings SpaceNotificationSettings::fromJson(const std::optional<Json>& content) {
  SpaceNotificationSettings settings;
  if (backend::nonEmptyTextOf(content, "stufe") == kLoud) settings.level = kLoud;
  settings.loudRooms = backend::listTextsOf(content, "laut");
  return settings;
}

Json SpaceNotificationSettings::toJson() const {
  Json loud = Json::array();
  for (const QString& roomId : loudRooms) loud.push_back(toStdString(roomId));
  return Json{{"stufe", toStdString(level)}, {"laut", std::move(loud)}};
}

SpaceNotificationSettings SpaceNotificationSettings::withoutLoudRoom(const QString& roomId) const {
  QStringList loud = loudRooms;
  loud.removeAll(roomId);
  return copyWithLoud(std::move(loud));
}

// Adding a room twice leaves one entry; withoutLoudRoom would drop every copy of a duplicated id.
SpaceNotificationSettings SpaceNotificationSettings::withLoudRoom(const QString& roomId) const {
  QStringList loud = loudRooms;
  if (!loud.contains(roomId)) loud.append(roomId);
  return copyWithLoud(std::move(loud));
}

SpaceStille::SpaceStille(backend::AccountDataStore& accountData, backend::Clock clock)
    : m_accountData(accountData), m_clock(std::move(clock)) {}

SpaceNotificationSettings SpaceStille::settings() {
  const QDateTime now = m_clock.now();
  // With 60 s of cache time, an age of 59,999 ms returns the copy and 60,000 ms reads again.
  if (m_cached && m_cachedAt.msecsTo(now) < std::chrono::milliseconds(kCacheTime).count()) return *m_cached;
  m_cached = SpaceNotificationSettings::fromJson(m_accountData.read(kType));
  m_cachedAt = now;
  return *m_cached;
}

QCoro::Task<void> SpaceStille::update(
    std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const SpaceNotificationSettings next = change(settings());
  co_await m_accountData.write(kType, next.toJson());
  // This object may be gone once the write returns, so the guard is checked before a member is
  // touched. A write that throws does not get here, which leaves the cache on the old settings.
  guard.check();
  m_cached = next;
  m_cachedAt = m_clock.now();
}

bool isQuietSpaceChannel(const QString& roomId, SpaceStille& stille, const rooms::ContactRequestTest& contactRequest) {
  const std::optional<backend::DizRoom> room = backend::DizBackend::instance().roomsFacade().room(roomId);
  if (!room) return false;
  rooms::ChatListFilter filter = rooms::buildChatListFilter(contactRequest);
  // The channel test comes first, so other rooms cause no read of the settings.
  return rooms::isSpaceChannelForQuietMode(*room, filter) && stille.settings().isQuiet();
}

}  // namespace diz::chatlist
