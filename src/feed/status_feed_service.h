#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "backend/base/lifetime_token.h"
#include "feed/feed_rules.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::feed {

struct Reactor {
  QString displayName;
  std::optional<QUrl> avatarUrl;
  bool isOwn = false;
};

struct ReactionGroup {
  QString key;
  int count = 0;
  std::optional<QString> ownEventId;
  QList<Reactor> reactors;
};

struct FeedComment {
  backend::DizMessage message;
  QString text;
  bool isOwn = false;
  QList<ReactionGroup> reactions;
};

struct FeedEntry {
  backend::DizMessage message;
  QString body;
  bool isOwn = false;
  QList<ReactionGroup> reactions;
  QList<FeedComment> comments;
};

// The account's status feed: its own status room (made by the first post, with the feed bot
// kept in it at level 100), who is a member of it (the visible contacts), reading every joined
// status room into posts with their comments and reactions, posting with a visibility period,
// the default period and the excluded contacts. Kept by the account graph; runs on the UI thread.
class StatusFeedService {
 public:
  static constexpr qint64 kBotLevel = 100;
  // How long a refused invitation is not repeated.
  static constexpr std::chrono::hours kRefusalMemory{12};

  explicit StatusFeedService(backend::AccountGraph& graph);
  StatusFeedService(const StatusFeedService&) = delete;
  StatusFeedService& operator=(const StatusFeedService&) = delete;

  // The graph's, made on first use.
  static StatusFeedService& of(backend::AccountGraph& graph);
  // The installed account's; fails with the backend's state error when none is installed.
  static StatusFeedService& installed();

  QList<backend::DizRoom> joinedStatusRooms() const;
  // The first mirrored status room the own user created, whatever the own membership.
  std::optional<backend::DizRoom> findOwnStatusRoom() const;
  QCoro::Task<backend::DizRoom> ensureOwnStatusRoom();
  std::optional<QString> feedBotUserId() const;

  QCoro::Task<void> syncFeedMembers();
  // Every joined status room's visible posts, newest first.
  QCoro::Task<QList<FeedEntry>> loadFeed();

  QCoro::Task<std::optional<QString>> postText(QString text, std::optional<Period> period);
  QCoro::Task<std::optional<QString>> postImage(QByteArray bytes, QString fileName, QString caption,
                                                std::optional<Period> period);

  Period defaultExpiry() const;
  QCoro::Task<void> saveDefaultExpiry(std::optional<Period> period);

  QStringList cachedExclusions() const;
  QCoro::Task<QStringList> loadExclusions();
  QCoro::Task<void> excludeContact(QString userId);
  QCoro::Task<void> includeContact(QString userId);

  // These four hand their work to the room facade, whose calls keep copies of what they need.
  QCoro::Task<QString> sendReply(const backend::DizMessage& post, const QString& text);
  QCoro::Task<QString> editPost(const backend::DizMessage& post, const QString& text);
  QCoro::Task<void> redactPost(const backend::DizMessage& message);
  QCoro::Task<void> addReaction(const backend::DizMessage& message, QString key);
  QCoro::Task<void> removeReaction(QString roomId, QString reactionEventId);

  // The refusals remembered, by user id (for the settings' tests).
  const QHash<QString, QDateTime>& refusals() const { return m_refusedAt; }

 private:
  QCoro::Task<void> provisionFeedBot(QString roomId);
  QCoro::Task<void> saveExclusions(QStringList ids);
  QCoro::Task<void> writeExpiryMarker(QString roomId, std::optional<QString> eventId, std::optional<Period> period,
                                      std::optional<QString> mediaUri);
  QCoro::Task<void> markRoomRead(QString roomId, std::optional<QString> newestEventId);
  QList<ReactionGroup> reactionGroupsOf(const backend::DizMessage& message, const QString& own);
  std::optional<QString> ownUserId() const;

  backend::AccountGraph& m_graph;
  QSet<QString> m_keysRequested;
  QHash<QString, QDateTime> m_refusedAt;
  backend::LifetimeToken m_lifetime{"StatusFeedService"};
};

}  // namespace diz::feed
