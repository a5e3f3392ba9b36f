/*
 * Holds the small decisions behind the chat screen as free functions without state of their own:
 * header tab layout, the direct partner of a room, group call events and the link preview switch.
 * activeCallContent writes the state that runningGroupCall later reads, so their field names and
 * time format must stay in step. Missing or wrongly typed fields are treated as absent rather than
 * as errors.
 */
#include "chat/screen/chat_screen_rules.h"

#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"

#include <QByteArray>

#include <cmath>

namespace diz::chat {

namespace {

constexpr double kSubtitleReserve = 90;
constexpr double kTabWidth = 32;

QString textOf(const Json& content, const char* field) {
  const auto it = content.find(field);
  return it != content.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

}  // namespace

int moduleTabSlots(double width) {
  // Written as a negation so that a NaN width also gives 0. A width of 200 gives (200 - 90) / 32 =
  // 3.4, so 3 slots.
  if (!(width > kSubtitleReserve)) return 0;
  return static_cast<int>(std::floor((width - kSubtitleReserve) / kTabWidth));
}

ModuleTabSplit splitModuleTabs(int tabSlots, int moduleCount) {
  if (moduleCount <= 0) return {};
  if (tabSlots >= moduleCount) return {moduleCount, 0};
  // When not all fit, one slot is held back from the tabs: 3 slots and 5 modules show 2 and put 3
  // into the menu.
  const int shown = tabSlots > 0 ? tabSlots - 1 : 0;
  return {shown, moduleCount - shown};
}

std::optional<QString> otherMemberIds(const QList<backend::DizUser>& members, const std::optional<QString>& ownUserId) {
  std::optional<QString> other;
  for (const backend::DizUser& member : members) {
    // With no own id known nothing is skipped, so only a list of one member gives a result.
    if (member.userId == ownUserId) continue;
    if (other) return std::nullopt;
    other = member.userId;
  }
  return other;
}

std::optional<RunningGroupCall> runningGroupCall(const std::optional<Json>& activeCall, const QDateTime& now) {
  if (!activeCall || !activeCall->is_object()) return std::nullopt;
  const QString type = textOf(*activeCall, "type");
  if (type.isEmpty()) return std::nullopt;
  const QDateTime startedAt = QDateTime::fromString(textOf(*activeCall, "started_at"), Qt::ISODateWithMs);
  if (!startedAt.isValid()) return std::nullopt;
  const qint64 ageMs = startedAt.msecsTo(now);
  // Exactly 4 h already counts as over. A start time ahead of now gives a negative age and counts
  // as running.
  if (ageMs >= std::chrono::duration_cast<std::chrono::milliseconds>(kActiveCallLifetime).count()) return std::nullopt;
  return RunningGroupCall{type == QStringLiteral("audio")};
}

Json activeCallContent(bool audioOnly, const QString& ownUserId, const QDateTime& now) {
  return Json{{"type", audioOnly ? "audio" : "video"},
              {"started_by", toStdString(ownUserId)},
              {"started_at", toStdString(now.toUTC().toString(Qt::ISODateWithMs))}};
}

Json callStartedContent(bool audioOnly, const QString& ownShortName, const QString& ownUserId) {
  const QString body = ownShortName + (audioOnly ? QStringLiteral(" hat einen Sprachanruf gestartet")
                                                 : QStringLiteral(" hat einen Videoanruf gestartet"));
  return Json{{"body", toStdString(body)},
              {"diz_kind", audioOnly ? "voice" : "video"},
              {"started_by", toStdString(ownUserId)}};
}

bool isLinkPreviewDisabled(backend::RoomStateAccess& state, const QString& spaceId) {
  const std::optional<Json> content = state.readState(spaceId, QStringLiteral("com.diz.space_linkvorschau"), QString());
  if (!content || !content->is_object()) return false;
  const auto it = content->find("enabled");
  // Only a stored boolean false disables previews; no state, no field or another type leaves them
  // on.
  return it != content->end() && it->is_boolean() && !it->get<bool>();
}

}  // namespace diz::chat
