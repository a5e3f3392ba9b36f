#pragma once

// The level of space channels (account data "com.diz.space_benachrichtigung"): quiet ("leise"),
// where every joined channel of a space is set to mentions only so that only mentions push, or
// loud ("laut"), where channels notify like groups; single channels stay loud on the loud list.
// Applied to the channels' own levels 5 s after the last change of the rooms.

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "chats/chat_list_filter.h"
#include "notifications/notification_levels.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountDataStore;
class RoomMirror;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::notifications {

struct SpaceNotificationSettings {
  static inline const QString kLoud = QStringLiteral("laut");
  static inline const QString kQuiet = QStringLiteral("leise");

  QString level = kQuiet;
  QStringList loudRooms;

  // "stufe" "laut" is loud; anything else, or no content, is quiet. "laut" lists the rooms.
  static SpaceNotificationSettings fromJson(const std::optional<Json>& content);
  // Over `base` (its other keys kept): the level and the loud rooms sorted ascending.
  Json toJson(const std::optional<Json>& base = std::nullopt) const;

  SpaceNotificationSettings copyWithLoud(QStringList loud) const { return {level, std::move(loud)}; }
  SpaceNotificationSettings withoutLoudRoom(const QString& roomId) const;
  SpaceNotificationSettings withLoudRoom(const QString& roomId) const;
  bool isQuiet() const { return level != kLoud; }
  SpaceNotifyLevel notifyLevel() const { return isQuiet() ? SpaceNotifyLevel::leise : SpaceNotifyLevel::laut; }
  bool operator==(const SpaceNotificationSettings&) const = default;
};

// A room that carries a support ticket or is the requests channel of one of its spaces.
using SupportRoomTest = std::function<bool(const backend::DizRoom& room)>;

// The quiet-level test of one room with a chat-list filter made for the run: joined, neither a
// space nor a direct chat, a space's channel, no room of a tool, no status room, no support room.
bool isSpaceChannelForQuiet(const backend::DizRoom& room, rooms::ChatListFilter& filter,
                            const SupportRoomTest& isSupportRoom);

class SpaceStille : public QObject {
  Q_OBJECT

 public:
  static inline const QString kType = QStringLiteral("com.diz.space_benachrichtigung");
  static constexpr std::chrono::seconds kCacheTime{60};
  static constexpr std::chrono::seconds kDebounce{5};

  struct Parts {
    backend::AccountDataStore& accountData;
    backend::RoomsFacade& rooms;
    backend::RoomMirror& mirror;
    SupportRoomTest isSupportRoom{};
    rooms::ContactRequestTest contactRequest{};
    backend::Clock clock{};
  };

  explicit SpaceStille(Parts parts, QObject* parent = nullptr);
  ~SpaceStille() override;

  // The cached settings while younger than kCacheTime, else read from the cached account data.
  SpaceNotificationSettings settings();
  // Applies the change to the current settings and writes the result; a failed write passes on
  // and the cache keeps the new value.
  QCoro::Task<void> update(std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change);
  // Stores the level with an empty loud list, then quiets (leise) or restores (laut) the
  // channels; answers how many could not be switched.
  QCoro::Task<int> setLevel(SpaceNotifyLevel level);
  // Sets every quiet-level channel still at all to mentions only; one run at a time, a request
  // during a run is dropped; never fails.
  QCoro::Task<void> applyQuietLevel();
  // Whether the room's mentions-only level comes from the quiet default.
  bool isQuietByDefault(const QString& roomId);
  bool isQuietSpaceChannel(const QString& roomId);
  // Off the loud list (a mute without end) / onto it when the quiet level would silence it.
  QCoro::Task<void> dropLoudChannel(QString roomId);
  QCoro::Task<void> keepLoud(QString roomId);
  // After the first sync: follows the rooms' changes (5 s after the last one) and applies now.
  void start();
  // Sign-out: the subscription and the timer end, the cache and the failed channels go.
  void reset();

  QSet<QString> failedChannels() const { return m_failed; }
  bool isStarted() const { return bool(m_subscription); }

 private:
  std::optional<SpaceNotificationSettings> freshCache() const;
  void scheduleApply();

  Parts m_parts;
  std::optional<SpaceNotificationSettings> m_cached;
  QDateTime m_cachedAt;
  QSet<QString> m_failed;
  QMetaObject::Connection m_subscription;
  int m_debounce = 0;
  bool m_running = false;
  backend::LifetimeToken m_lifetime{"SpaceStille"};
};

// For the space rail's long press: a quiet-level channel while the level is quiet.
bool followsQuietLevel(const QString& roomId, SpaceStille& stille);

}  // namespace diz::notifications
