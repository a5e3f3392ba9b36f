#pragma once

// The background catch-up: one direct sync request against the account's home server with the
// token and position the app left, a message notification for each new message to the user, and
// the handled list shared with the push worker. It runs without the native core.

#include "notifications/push/ntfy_service.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

namespace diz::notifications::push {

inline const QString kBackgroundTaskName = QStringLiteral("diz_background_sync");
inline const QString kBackgroundTokenSecureKey = QStringLiteral("diz_bg_access_token");
inline const QString kBackgroundTokenKey = QStringLiteral("bg_access_token");
inline const QString kBackgroundUserKey = QStringLiteral("bg_user_id");
inline const QString kBackgroundSinceKey = QStringLiteral("bg_sync_since");
inline const QString kFeedNotificationsKey = QStringLiteral("feed_notifications_enabled");
inline const QString kFeedRoomsKey = QStringLiteral("feed_room_ids");

class BackgroundTaskScheduler;

// The task's token: the secure store's, else the older preference moved there.
QCoro::Task<std::optional<QString>> backgroundAccessToken(PushWorkerParts& parts);
// The sender's display name in the room, else the localpart; cached by room and user.
QCoro::Task<QString> backgroundMemberName(PushWorkerParts& parts, QString accessToken, QHash<QString, QString>& cache,
                                          QString roomId, QString userId);
// One run of the task; it never throws.
QCoro::Task<void> runBackgroundSync(PushWorkerParts parts);
// The task worker's entry point: the scheduler's executor runs the catch-up for its task and
// reports success for every task.
void callbackDispatcher(BackgroundTaskScheduler& scheduler, const PushWorkerParts& parts);

// Registers the task with the platform's scheduler: there is none on this desktop.
class BackgroundSyncService {
 public:
  static QCoro::Task<void> registerTask();
};

}  // namespace diz::notifications::push
