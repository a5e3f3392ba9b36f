#pragma once

// The account's space notification settings (account data "com.diz.space_benachrichtigung"):
// whether space channels are quiet ("leise") or loud ("laut"), and the rooms set loud anyway.

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "chats/chat_list_filter.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountDataStore;
}

namespace diz::chatlist {

struct SpaceNotificationSettings {
  static inline const QString kLoud = QStringLiteral("laut");
  static inline const QString kQuiet = QStringLiteral("leise");

  QString level = kQuiet;
  QStringList loudRooms;

  // "stufe" "laut" is loud; anything else, or no content, is quiet. "laut" lists the rooms.
  static SpaceNotificationSettings fromJson(const std::optional<Json>& content);
  Json toJson() const;

  SpaceNotificationSettings copyWithLoud(QStringList loud) const { return {level, std::move(loud)}; }
  SpaceNotificationSettings withoutLoudRoom(const QString& roomId) const;
  SpaceNotificationSettings withLoudRoom(const QString& roomId) const;
  bool isQuiet() const { return level != kLoud; }
  bool operator==(const SpaceNotificationSettings&) const = default;
};

class SpaceStille {
 public:
  static inline const QString kType = QStringLiteral("com.diz.space_benachrichtigung");
  static constexpr std::chrono::seconds kCacheTime{60};

  SpaceStille(backend::AccountDataStore& accountData, backend::Clock clock = {});

  // The cached settings while younger than kCacheTime, else read from the account data.
  SpaceNotificationSettings settings();
  // Applies the change to the current settings and writes the result; a failed write passes on.
  QCoro::Task<void> update(std::function<SpaceNotificationSettings(const SpaceNotificationSettings&)> change);
  // Forgets the cached settings (sign-out).
  void reset() { m_cached.reset(); }

 private:
  backend::AccountDataStore& m_accountData;
  backend::Clock m_clock;
  std::optional<SpaceNotificationSettings> m_cached;
  QDateTime m_cachedAt;
  backend::LifetimeToken m_lifetime{"SpaceStille"};
};

// A joined space channel that follows the quiet level: a channel for quiet mode while the
// settings are quiet. Fails with the backend's state error when none is installed.
bool isQuietSpaceChannel(const QString& roomId, SpaceStille& stille,
                         const rooms::ContactRequestTest& contactRequest = {});

}  // namespace diz::chatlist
