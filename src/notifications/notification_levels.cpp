/*
 * Translates levels and preview modes between enum values and the names that are stored, so
 * renaming one here makes values already stored under the old name unreadable or read as the
 * default.
 */
#include "notifications/notification_levels.h"

namespace diz::notifications {

QString levelName(NotificationLevel level) {
  switch (level) {
    case NotificationLevel::all: return QStringLiteral("all");
    case NotificationLevel::mentionsOnly: return QStringLiteral("mentionsOnly");
    // Leaves the switch for the shared return, which also covers a value outside the enum.
    case NotificationLevel::none: break;
  }
  return QStringLiteral("none");
}

std::optional<NotificationLevel> levelFromName(const QString& name) {
  // Compares with levelName itself, so both directions share one spelling; "All" matches nothing
  // and gives none.
  for (NotificationLevel level : {NotificationLevel::all, NotificationLevel::mentionsOnly, NotificationLevel::none}) {
    if (levelName(level) == name) return level;
  }
  return std::nullopt;
}

QString previewModeName(NotificationPreviewMode mode) {
  switch (mode) {
    case NotificationPreviewMode::full: return QStringLiteral("full");
    case NotificationPreviewMode::senderOnly: return QStringLiteral("senderOnly");
    case NotificationPreviewMode::none: break;
  }
  return QStringLiteral("none");
}

NotificationPreviewMode previewModeFromName(const QString& name) {
  if (name == QLatin1String("senderOnly")) return NotificationPreviewMode::senderOnly;
  if (name == QLatin1String("none")) return NotificationPreviewMode::none;
  return NotificationPreviewMode::full;
}

QString spaceLevelName(SpaceNotifyLevel level) {
  return level == SpaceNotifyLevel::laut ? QStringLiteral("laut") : QStringLiteral("leise");
}

}  // namespace diz::notifications
