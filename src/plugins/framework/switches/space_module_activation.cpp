/*
 * Answers whether a plugin is switched on in a space and changes that switch. isActive() asks
 * m_cache first and the room state second; write() fills the cache before it sends the state, and
 * onRoomChange() empties it for the changed space, which needs an earlier start(). activate() and
 * deactivate() go through write() and, for the support plugin alone, then invite or remove the
 * bot. The guards taken before each wait are checked after it, before members are used again.
 */
#include "plugins/framework/switches/space_module_activation.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <QDateTime>
#include <QTimer>

namespace diz::plugins {

SpaceModuleActivation::SpaceModuleActivation(Parts parts) : m_parts(std::move(parts)) {}

// The connection's context is the mirror, not this object, so it would outlive this object and
// call the lambda with a dangling pointer.
SpaceModuleActivation::~SpaceModuleActivation() { QObject::disconnect(m_subscription); }

void SpaceModuleActivation::start() {
  if (m_subscription) return;
  m_subscription = QObject::connect(&m_parts.mirror, &backend::RoomMirror::roomChanged, &m_parts.mirror,
                                    [this](const backend::RoomChange& change) { onRoomChange(change); });
}

void SpaceModuleActivation::onRoomChange(const backend::RoomChange& change) {
  // Drops the cached entries of all plugins in the space, since the plugin is not looked up in the
  // change; the next isActive() reads the state again.
  if (change.types.contains(kModuleActivationType)) m_cache.remove(change.roomId);
}

bool SpaceModuleActivation::isCached(const QString& spaceId, const QString& pluginId) const {
  const auto space = m_cache.constFind(spaceId);
  return space != m_cache.cend() && space->contains(pluginId);
}

bool SpaceModuleActivation::isActive(const QString& spaceId, const QString& pluginId) const {
  const auto space = m_cache.constFind(spaceId);
  if (space != m_cache.cend()) {
    const auto cached = space->constFind(pluginId);
    // A cached false decides as much as a cached true; the state is read only when the plugin has
    // no entry.
    if (cached != space->cend()) return *cached;
  }
  const std::optional<Json> entry = m_parts.state.readState(spaceId, kModuleActivationType, pluginId);
  if (!entry || !entry->is_object()) return false;
  const auto active = entry->find("active");
  // A missing "active" or one that is no boolean, such as the text "true", counts as switched off.
  return active != entry->end() && active->is_boolean() && active->get<bool>();
}

QCoro::Task<void> SpaceModuleActivation::write(QString spaceId, QString pluginId, bool active) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Set before the wait, so isActive() gives the new value while the write is still under way.
  m_cache[spaceId][pluginId] = active;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  Json content = Json::object();
  if (active) {
    const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
    content = Json{{"active", true}, {"activated_by", toStdString(own.value_or(QString()))}, {"activated_at", now}};
  } else {
    content = Json{{"active", false}, {"removed_by_user", true}, {"removed_at", now}};
  }
  std::exception_ptr failure;
  try {
    co_await m_parts.state.writeState(spaceId, kModuleActivationType, pluginId, content);
  } catch (...) {
    // Kept instead of handled here, so that the guard is checked after a failure as well, before
    // the cache is touched.
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    // What the state holds counts again, not a switch that never reached it.
    m_cache.remove(spaceId);
    std::rethrow_exception(failure);
  }
}

QCoro::Task<void> SpaceModuleActivation::activate(QString spaceId, QString pluginId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A failed write throws here, so no bot is invited for a switch that was not stored.
  co_await write(spaceId, pluginId, true);
  guard.check();
  if (pluginId != kSupportPluginId) co_return;
  const std::optional<QString> bot = m_parts.supportBotUserId ? m_parts.supportBotUserId() : std::nullopt;
  if (!bot) co_return;
  co_await addSupportBot(spaceId, *bot);
}

QCoro::Task<void> SpaceModuleActivation::addSupportBot(QString spaceId, QString botId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await m_parts.rooms.inviteUser(spaceId, botId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A failed invitation is logged and the rank is still tried; neither failure makes activate()
    // fail, as the switch is already stored.
    log::devLog(QStringLiteral("Module: Support-Bot nicht eingeladen: ") +
                backend::errorText(std::current_exception()));
  }
  guard.check();
  try {
    co_await m_parts.rooms.setPowerLevel(spaceId, botId, 50);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Module: Support-Bot ohne Rang: ") + backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> SpaceModuleActivation::deactivate(QString spaceId, QString pluginId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await write(spaceId, pluginId, false);
  guard.check();
  if (pluginId != kSupportPluginId) co_return;
  const std::optional<QString> bot = m_parts.supportBotUserId ? m_parts.supportBotUserId() : std::nullopt;
  if (!bot) co_return;
  // Runs after this object may be gone, so it captures copies of the ids and a weak pointer
  // instead of this.
  std::function<void()> removal = [weak = std::weak_ptr<const int>(m_alive), rooms = &m_parts.rooms, spaceId,
                                   botId = *bot] {
    // m_alive ends with this object; the facade behind the raw pointer is not touched after that.
    if (weak.expired()) return;
    backend::startDetached(rooms->kick(spaceId, botId));
  };
  if (m_parts.later) {
    m_parts.later(500, std::move(removal));
  } else {
    // With the mirror as context, the timer's step is dropped if the mirror is destroyed within
    // the 500 ms.
    QTimer::singleShot(500, &m_parts.mirror, std::move(removal));
  }
}

}  // namespace diz::plugins
