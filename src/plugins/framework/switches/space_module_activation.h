#pragma once

#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class RoomMirror;
class RoomStateAccess;
class RoomsFacade;
struct RoomChange;
}  // namespace diz::backend

namespace diz::plugins {

inline const QString kModuleActivationType = QStringLiteral("com.diz.store.active");
inline const QString kSupportPluginId = QStringLiteral("support");

// Which room plugins are switched on in a space: "com.diz.store.active" in the space room, one
// entry per plugin id, its "active" deciding. This account's own switches are cached and win
// over the room state; a space's cached entries are dropped when a sync brings a change of the
// type (another manager's switch) and when an own write fails.
class SpaceModuleActivation {
 public:
  struct Parts {
    backend::RoomStateAccess& state;
    backend::RoomsFacade& rooms;
    backend::RoomMirror& mirror;
    std::function<std::optional<QString>()> ownUserId;
    // The support bot's full user id; none: the bot steps are skipped.
    std::function<std::optional<QString>()> supportBotUserId;
    // Runs the step after the delay (the support bot's removal after 500 ms); empty: a timer.
    std::function<void(int delayMs, std::function<void()> step)> later;
  };

  explicit SpaceModuleActivation(Parts parts);
  ~SpaceModuleActivation();
  SpaceModuleActivation(const SpaceModuleActivation&) = delete;
  SpaceModuleActivation& operator=(const SpaceModuleActivation&) = delete;

  bool isActive(const QString& spaceId, const QString& pluginId) const;
  QCoro::Task<void> activate(QString spaceId, QString pluginId);
  QCoro::Task<void> deactivate(QString spaceId, QString pluginId);

  // Follows the sync's room changes (idempotent).
  void start();
  bool isCached(const QString& spaceId, const QString& pluginId) const;

 private:
  QCoro::Task<void> write(QString spaceId, QString pluginId, bool active);
  QCoro::Task<void> addSupportBot(QString spaceId, QString botId);
  void onRoomChange(const backend::RoomChange& change);

  Parts m_parts;
  QHash<QString, QHash<QString, bool>> m_cache;
  QMetaObject::Connection m_subscription;
  // Watched by the delayed removal of the support bot.
  std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
  backend::LifetimeToken m_lifetime{"SpaceModuleActivation"};
};

}  // namespace diz::plugins
