#pragma once

// The bulletin boards of one signed-in account: the boards of a home room, their posts with this
// device's unconfirmed ones laid over, the read marks in the account data, the rights, and the
// board's move with its posts. Every read and write of posts names the home room as the vault
// ring, also when the posts lie in a channel. A post's versions count only from its creator (its
// `created_by`, as its first accepted version names it) or from a member of level 50 or more in
// the post room (the framework's rule for records that members write), on every client and after
// every restart. Kept by the account graph and released at sign-out, with its cache.

#include "backend/base/lifetime_token.h"
#include "plugins/club/bulletin/bulletin_records.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountDataStore;
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::club {

// The posts this device wrote whose state event reads do not return yet: post room id + ":" +
// post id → content.
class BulletinBoardCache {
 public:
  void put(const QString& postRoom, const QString& postId, const Json& content);
  void drop(const QString& postRoom, const QString& postId);
  std::optional<Json> find(const QString& postRoom, const QString& postId) const;
  const QHash<QString, Json>& entries() const { return m_posts; }
  // Drops the entry of the key; the next one.
  QHash<QString, Json>::iterator erase(QHash<QString, Json>::iterator at) { return m_posts.erase(at); }
  QHash<QString, Json>::iterator begin() { return m_posts.begin(); }
  QHash<QString, Json>::iterator end() { return m_posts.end(); }

 private:
  QHash<QString, Json> m_posts;
};

class BulletinBoardService {
 public:
  BulletinBoardService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                       backend::AccountDataStore& accountData, plugins::SpaceRecordParts parts);

  // The account's, made on first use; gone at sign-out.
  static BulletinBoardService& of(backend::AccountGraph& graph);

  QList<BulletinBoard> loadBoards(const QString& homeRoom);
  QList<BulletinBoard> boardsInChannel(const QString& homeRoom, const QString& channelId);
  std::optional<BulletinBoard> findBoard(const QString& homeRoom, const QString& boardId);
  QCoro::Task<BulletinBoard> createBoard(QString homeRoom, QString name, BulletinTargetType targetType,
                                         QString targetId);
  QCoro::Task<void> deleteBoard(QString homeRoom, QString boardId);
  // Carries the board's posts to the new place, then rewrites its configuration; fails with a
  // UserMessageError when the board is gone or a post could not be written (the board stays).
  QCoro::Task<plugins::MoveCounts> moveBoard(QString homeRoom, QString boardId, BulletinTargetType targetType,
                                             QString targetId);

  QList<BulletinPost> loadPosts(const QString& homeRoom, const BulletinBoard& board);
  qsizetype postCount(const QString& homeRoom, const BulletinBoard& board);
  qsizetype unreadCount(const QString& homeRoom, const BulletinBoard& board);
  // A board's card in the list: its posts and the unread ones among them, from one read of them.
  struct PostCounts {
    qsizetype posts = 0;
    qsizetype unread = 0;
  };
  PostCounts postCounts(const QString& homeRoom, const BulletinBoard& board);
  std::optional<BulletinPost> getPost(const QString& homeRoom, const QString& postRoom, const QString& postId);
  // The new post's id once the write is recorded locally; a refused write drops the post from the
  // cache, is logged and is passed on.
  QCoro::Task<QString> createPost(QString homeRoom, BulletinBoard board, QString title, QString body, bool pinned,
                                  qint64 priority);
  QCoro::Task<void> setPinned(QString homeRoom, BulletinBoard board, QString postId, bool pinned);
  QCoro::Task<void> deletePost(QString homeRoom, BulletinBoard board, QString postId);

  bool isRead(const QString& postId);
  // The read post ids, from the account-data cache (a miss starts a fetch and reads none).
  ReadPostIds readIds();
  // Nothing without an own user id; a failed write leaves the marks as they were.
  QCoro::Task<void> markRead(QString postId);

  bool mayManage(const QString& homeRoom) const;
  bool mayPost(const QString& homeRoom, const BulletinBoard& board) const;

  BulletinBoardCache& cache() { return m_cache; }
  QString ownUserId() const;

  // The write of a post (RoomStateAccess::writeState with the home room as ring unless set);
  // tests refuse writes here.
  using WritePost = std::function<QCoro::Task<void>(QString postRoom, QString postId, Json content, QString ring)>;
  void setWritePost(WritePost write) { m_writePost = std::move(write); }

  // The write of the read marks (AccountDataStore::write unless set); tests answer it here.
  using WriteMarks = std::function<QCoro::Task<void>(Json content)>;
  void setWriteMarks(WriteMarks write) { m_writeMarks = std::move(write); }

 private:
  struct MovePlan {
    BulletinBoard before;
    BulletinBoard moved;
    bool unchanged = false;
  };
  MovePlan planMove(const QString& homeRoom, const QString& boardId, BulletinTargetType targetType,
                    const QString& targetId);
  plugins::StateDoor homeRingDoor(const QString& homeRoom);
  static void checkMoved(const plugins::MoveCounts& counts);
  QDateTime now() const;
  // The accepted post contents of the room, read with the home room's ring.
  QMap<QString, Json> acceptedPosts(const QString& homeRoom, const QString& postRoom);
  // A post whose creation time is missing or unreadable reads as created `now`.
  std::optional<BulletinPost> readPost(const QString& postRoom, const QString& postId, const Json& content,
                                       const QDateTime& now);
  QCoro::Task<void> writePost(QString postRoom, QString postId, Json content, QString ring);
  QCoro::Task<void> writeConfig(QString homeRoom, QString boardId, Json content);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  backend::AccountDataStore& m_accountData;
  plugins::SpaceRecordParts m_parts;
  plugins::AcceptedStates m_posts;
  BulletinBoardCache m_cache;
  // The read post ids of the marks the account-data cache holds, parsed once per change of them.
  std::optional<ReadPostIds> m_readIds;
  std::unique_ptr<QObject> m_marksWatch;
  WritePost m_writePost;
  WriteMarks m_writeMarks;
  backend::LifetimeToken m_lifetime{"BulletinBoardService"};
};

}  // namespace diz::club
