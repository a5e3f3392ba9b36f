/*
 * Decides from mirrored data alone, without waiting, whether the own user may send an event of a
 * given type. The room entry supplies membership and own rank, the state cache supplies the
 * power-levels content, and the level derived from that content is compared with the rank. When
 * either source is missing, the answer is no and a fetch is requested, so a later call can answer
 * differently.
 */
#include "backend/state/power_level_check.h"

#include "backend/base/json.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "base/text.h"
#include "log/debug_log.h"

#include <optional>

namespace diz::backend {

namespace {

const QString kPowerLevels = QStringLiteral("m.room.power_levels");

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

QString shortRoomId(const QString& roomId) { return roomId.size() <= 12 ? roomId : roomId.left(12) + QChar(0x2026); }

// Only JSON integers count: a level written as "50" or 50.5 is treated as absent, and the caller's
// default applies.
std::optional<qint64> integerMember(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

// The level the power-levels content asks for the event type.
qint64 requiredLevel(const std::optional<Json>& content, const QString& type, bool isStateEvent) {
  // An entry for the type itself wins over both defaults. With events {"a": 75} and state_default
  // 60, state event "a" needs 75 and state event "b" needs 60; a message "b" needs 0 without
  // events_default.
  if (content && content->is_object()) {
    const auto events = content->find("events");
    if (events != content->end() && events->is_object()) {
      if (const auto level = integerMember(*events, toStdString(type).c_str())) return *level;
    }
  }
  if (!isStateEvent) return content ? integerMember(*content, "events_default").value_or(0) : 0;
  // No power-levels content at all asks for 0, whereas content that merely lacks state_default
  // asks for 50.
  if (!content) return 0;
  return integerMember(*content, "state_default").value_or(50);
}

}  // namespace

PowerLevelCheck::PowerLevelCheck(RoomMirror& mirror, StateCache& cache, RoomStateFill& fill)
    : m_mirror(mirror), m_cache(cache), m_fill(fill) {}

bool PowerLevelCheck::canWrite(const QString& roomId, const QString& type, bool isStateEvent) {
  const QString counterKey =
      isStateEvent ? QStringLiteral("zustand:canWriteState") : QStringLiteral("zustand:canWrite");
  const std::optional<DizRoom> room = m_mirror.room(roomId);
  const auto levels = m_cache.statesOfType(roomId, kPowerLevels);
  // Not a refusal but a lack of data, so it is counted as a fallback and not noted.
  if (!room || !levels) {
    m_fill.requestStateFetch(roomId, kPowerLevels);
    debugLog().recordFallback(counterKey);
    return false;
  }
  debugLog().recordNative(counterKey);
  std::optional<Json> content;
  // The power levels sit under the empty state key; a loaded type without that item leaves
  // `content` empty.
  if (const StateRecord* item = levels->find(QString())) content = item->content;
  const bool isMember = room->membership == DizMembership::join;
  // An unknown rank counts as 0, which still passes where the required level is 0 or lower.
  const qint64 ownLevel = room->powerLevelKnown ? room->ownPowerLevel : 0;
  const qint64 required = requiredLevel(content, type, isStateEvent);
  const bool allowed = isMember && ownLevel >= required;
  if (!allowed) noteRefusal(roomId, type, isStateEvent, ownLevel, room->powerLevelKnown, required, isMember);
  return allowed;
}

void PowerLevelCheck::noteRefusal(const QString& roomId, const QString& type, bool isStateEvent, qint64 ownLevel,
                                  bool levelKnown, qint64 required, bool isMember) {
  const QString key = roomId + QLatin1Char('|') + type + QLatin1Char('|') +
                      (isStateEvent ? QStringLiteral("true") : QStringLiteral("false"));
  // The ranks are not part of the key, so a repeated refusal stays silent even if the levels have
  // changed since.
  if (m_loggedRefusals.contains(key)) return;
  m_loggedRefusals.insert(key);
  debugLog().note(QStringLiteral("Nicht erlaubt: ") + type + QStringLiteral(" in ") + shortRoomId(roomId) +
                  QStringLiteral(" — eigener Rang ") + QString::number(ownLevel) +
                  (levelKnown ? QString() : QStringLiteral(" (UNBEKANNT, gilt als 0)")) + QStringLiteral(", noetig ") +
                  QString::number(required) + (isMember ? QString() : QStringLiteral(", nicht Mitglied")));
}

}  // namespace diz::backend
