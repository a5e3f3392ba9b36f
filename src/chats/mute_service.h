#pragma once

// Muting rooms from the app: the room's notification level goes to mentions only and the end of
// the mute is kept in the preference "mute_until_" + room id (a local ISO-8601 time, or
// "permanent"); timed mutes are lifted once their end has passed on the backend's clock.

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::chatlist {

class SpaceStille;

inline const QString kMuteUntilPrefix = QStringLiteral("mute_until_");
inline const QString kPermanentMute = QStringLiteral("permanent");

QString muteUntilKey(const QString& roomId);
// "permanent" without a duration, else now plus the duration as local time without zone.
QString muteUntilText(const std::optional<std::chrono::seconds>& duration, const QDateTime& now);

class MuteService {
 public:
  // Whether the room is a joined space channel that follows the quiet space level.
  using QuietChannelTest = std::function<bool(const QString& roomId)>;

  MuteService(backend::RoomsFacade& rooms, std::shared_ptr<backend::PreferencesStore> preferences, SpaceStille& stille,
              QuietChannelTest isQuietSpaceChannel, backend::Clock clock = {});

  // Mentions only; a mute without end also takes the room off the loud list. Failures are
  // logged and passed on.
  QCoro::Task<void> muteRoom(QString roomId, std::optional<std::chrono::seconds> duration);
  // A quiet-level space channel goes onto the loud list; the level back to all.
  QCoro::Task<void> unmuteRoom(QString roomId);
  // Unmutes every room whose stored end has passed; "permanent" and unreadable ends stay.
  QCoro::Task<void> checkExpiredMutes();

  // The stored end of the room's mute: none for no mute, an invalid time for "permanent".
  std::optional<QDateTime> muteEnd(const QString& roomId) const;

 private:
  QCoro::Task<void> mute(QString roomId, std::optional<std::chrono::seconds> duration);
  QCoro::Task<void> unmute(QString roomId);

  backend::RoomsFacade& m_rooms;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  SpaceStille& m_stille;
  QuietChannelTest m_isQuietSpaceChannel;
  backend::Clock m_clock;
  // The mutes set during this run: room id → end (invalid: permanent).
  QHash<QString, QDateTime> m_mutes;
  backend::LifetimeToken m_lifetime{"MuteService"};
};

}  // namespace diz::chatlist
