/*
 * Switches a space's channels between quiet and loud in two stages: first the shared loud list in
 * one settings update, then each room's own notification level. Both stages work on the same
 * filtered list, and the outcome counts only the second.
 */
#include "spaces/tab/space_menu_actions.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "log/dev_log.h"
#include "notifications/space_stille.h"
#include "ui/i18n.h"

namespace diz::spacenav {

std::optional<QString> QuietSwitchOutcome::failureText() const {
  if (failures == 0) return std::nullopt;
  return ui::I18n::translate(
      QStringLiteral("Nicht alle Kanäle konnten umgestellt werden. Bitte versuche es noch einmal."));
}

QCoro::Task<QuietSwitchOutcome> switchSpaceChannels(backend::RoomsFacade& rooms, notifications::SpaceStille& stille,
                                                    QStringList channelIds, bool makeLoud) {
  QuietSwitchOutcome outcome;
  QStringList quietChannels;
  for (const QString& id : channelIds) {
    if (notifications::followsQuietLevel(id, stille)) quietChannels.append(id);
  }
  // Nothing to switch leaves the settings unwritten and both counts at 0.
  if (quietChannels.isEmpty()) co_return outcome;
  const std::function<notifications::SpaceNotificationSettings(const notifications::SpaceNotificationSettings&)>
      change = [quietChannels, makeLoud](const notifications::SpaceNotificationSettings& current) {
        // Works from the settings handed to the callback; the contains test keeps an id from being
        // listed twice.
        QStringList loud = current.loudRooms;
        for (const QString& id : quietChannels) {
          if (makeLoud && !loud.contains(id)) loud.append(id);
          if (!makeLoud) loud.removeAll(id);
        }
        return current.copyWithLoud(loud);
      };
  co_await stille.update(change);
  for (const QString& id : quietChannels) {
    const std::optional<backend::DizRoom> room = rooms.room(id);
    if (!room) continue;
    std::optional<backend::DizNotifyState> target;
    // Going loud, a room on mentionsOnly gets all and counts as switched; one already on all has
    // no target and counts in neither number.
    if (makeLoud && room->notifyState == backend::DizNotifyState::mentionsOnly) target = backend::DizNotifyState::all;
    if (!makeLoud && room->notifyState == backend::DizNotifyState::all) target = backend::DizNotifyState::mentionsOnly;
    if (!target) continue;
    try {
      co_await rooms.setNotifyLevel(id, *target);
      ++outcome.switched;
    } catch (const DizError& e) {
      log::devLog(QStringLiteral("SpaceStille: ") + id + QStringLiteral(" nicht umgestellt: ") + e.message());
      ++outcome.failures;
    }
  }
  co_return outcome;
}

}  // namespace diz::spacenav
