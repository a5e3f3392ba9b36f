#pragma once

// The account's notification levels and preview mode, as the settings screen shows them and the
// account data "com.diz.notification_prefs" stores them (by their value names).

#include <QString>

#include <optional>

namespace diz::notifications {

// The global levels of direct chats and groups, in this order.
enum class NotificationLevel { all, mentionsOnly, none };
// How much a notification outside the app shows.
enum class NotificationPreviewMode { full, senderOnly, none };
// The level of space channels: quiet (mentions only) or loud (like groups).
enum class SpaceNotifyLevel { leise, laut };

QString levelName(NotificationLevel level);
// One of the three names exactly, else none.
std::optional<NotificationLevel> levelFromName(const QString& name);
QString previewModeName(NotificationPreviewMode mode);
// "senderOnly" and "none" by name; anything else is full.
NotificationPreviewMode previewModeFromName(const QString& name);
QString spaceLevelName(SpaceNotifyLevel level);

// The account's preferences as read on demand, never cached.
struct NotificationSettings {
  bool masterEnabled = true;
  NotificationLevel directLevel = NotificationLevel::all;
  NotificationLevel groupLevel = NotificationLevel::all;
  NotificationPreviewMode previewMode = NotificationPreviewMode::full;
  bool operator==(const NotificationSettings&) const = default;
};

}  // namespace diz::notifications
