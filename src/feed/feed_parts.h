#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "feed/status_feed_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::feed {

// What the feed's screens work with. An empty part is the installed account's (its
// StatusFeedService, room facade and media) or the app's snack bar; without an installed
// account the reads answer nothing.
struct FeedParts {
  std::function<QCoro::Task<QList<FeedEntry>>()> loadFeed;
  std::function<bool()> hasOwnStatusRoom;
  std::function<QCoro::Task<void>()> syncFeedMembers;
  std::function<QCoro::Task<void>()> applyNotifications;
  // Whose `changed` asks for a reload; null: the installed facade's changes.
  QObject* changes = nullptr;
  std::function<QCoro::Task<void>(backend::DizMessage message, QString key)> addReaction;
  std::function<QCoro::Task<void>(QString roomId, QString reactionEventId)> removeReaction;
  std::function<QCoro::Task<void>(backend::DizMessage message)> redact;
  std::function<QCoro::Task<void>(backend::DizMessage post, QString text)> edit;
  std::function<QCoro::Task<void>(backend::DizMessage post, QString text)> reply;
  std::function<QCoro::Task<void>(QString text, Period period)> postText;
  std::function<QCoro::Task<void>(QByteArray bytes, QString fileName, QString caption, Period period)> postImage;
  std::function<Period()> defaultExpiry;
  std::function<QCoro::Task<void>(std::optional<Period> period)> saveDefaultExpiry;
  std::function<QStringList()> cachedExclusions;
  std::function<QCoro::Task<void>(QString userId)> exclude;
  std::function<QCoro::Task<void>(QString userId)> include;
  std::function<QCoro::Task<QList<backend::DizUser>>()> loadContacts;
  // The member record of a user in a room, none when not mirrored.
  std::function<std::optional<backend::DizUser>(QString roomId, QString userId)> member;
  // How a user id is shortened ("@anna" or the own handle).
  std::function<QString(QString userId)> shortUserId;
  // The full media file of a message, none on any failure.
  std::function<QCoro::Task<std::optional<QByteArray>>(backend::DizMessage message)> download;
  // Snack bars of 4 s: plain and on the error colour.
  std::function<void(QString text)> snackBar;
  std::function<void(QString text)> errorSnackBar;
  std::optional<backend::Clock> clock;
};

// The parts with every empty one filled by the app's.
FeedParts withAppDefaults(FeedParts parts);

// Where screens made by QML take their parts from; unset: the app's.
void setFeedPartsSource(std::function<FeedParts()> source);
FeedParts takeFeedParts();

}  // namespace diz::feed
