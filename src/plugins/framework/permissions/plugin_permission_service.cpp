/*
 * Adds missing event levels to a room's power levels and remembers which requests are settled. A
 * call passes the cheap checks first, then merges the levels into a copy of the current content
 * and writes only if something was added. The key goes into the done set last, so a call that
 * stops earlier leaves the room open for another try.
 */
#include "plugins/framework/permissions/plugin_permission_service.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <QStringList>

namespace diz::plugins {

PluginPermissionService::PluginPermissionService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms)
    : m_state(state), m_rooms(rooms) {}

// Room "r" with types a and b gives "r|a,b". The levels are not part of the key, but the order of
// the types is: b before a makes another key.
QString PluginPermissionService::doneKey(const QString& roomId, const EventLevels& levels) {
  QStringList types;
  for (const auto& [type, level] : levels) types.append(type);
  return roomId + QStringLiteral("|") + types.join(QLatin1Char(','));
}

QCoro::Task<void> PluginPermissionService::ensureEventPowerLevels(QString roomId, EventLevels levels) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString key = doneKey(roomId, levels);
  if (m_done.contains(key)) co_return;
  if (!m_rooms.isAdmin(roomId)) co_return;
  const std::optional<Json> current = m_state.readState(roomId, QStringLiteral("m.room.power_levels"), QString());
  if (!current || !current->is_object()) co_return;
  // The whole content is copied, because a state write replaces the event and would otherwise lose
  // the fields not touched here.
  Json content = *current;
  Json events = content.contains("events") && content["events"].is_object() ? content["events"] : Json::object();
  bool changed = false;
  for (const auto& [type, level] : levels) {
    const std::string name = toStdString(type);
    const auto existing = events.find(name);
    // A level of another kind, such as the text "50", does not count and is overwritten.
    if (existing != events.end() && existing->is_number_integer()) continue;
    events[name] = level;
    changed = true;
  }
  if (changed) {
    content["events"] = events;
    bool failed = false;
    try {
      co_await m_state.writeState(roomId, QStringLiteral("m.room.power_levels"), QString(), content);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failed = true;
      log::devLog(QStringLiteral("PluginPermissionService: PL-Nachzug fehlgeschlagen: ") +
                  backend::errorText(std::current_exception()));
    }
    // The service may have gone during the write, so this comes before m_done is touched.
    guard.check();
    if (failed) co_return;
  }
  m_done.insert(key);
}

}  // namespace diz::plugins
