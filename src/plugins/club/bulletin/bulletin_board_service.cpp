/*
 * Keeps bulletin boards and their posts as room state, and the account's read marks as account
 * data. Board records live in the home room, while posts live in the room postRoomOf derives from
 * the board; both are read afresh on each call. Post reads go through acceptedPosts and post
 * writes through writePost, with the home room as ring. A new post also sits in a pending cache
 * until a read finds it in the state. Reads return at once, while writes are coroutines that may
 * outlive the service, so those that touch members after an await check a lifetime guard first.
 */
#include "plugins/club/bulletin/bulletin_board_service.h"

#include "backend/account_data/account_data_store.h"
#include "backend/account_data/account_data_watch.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/history/owner_book.h"
#include "plugins/framework/history/record_fold.h"
#include "shared/local_id.h"

#include <QUuid>
#include <utility>

namespace diz::club {

namespace {

// Room ids can contain colons themselves, so loadPosts splits this key at the last one: "!r:host"
// and "p1" give "!r:host:p1". That holds as long as post ids have no colon, as with the UUIDs of
// createPost.
QString bulletinCacheKey(const QString& postRoom, const QString& postId) {
  return postRoom + QLatin1Char(':') + postId;
}

}  // namespace

void BulletinBoardCache::put(const QString& postRoom, const QString& postId, const Json& content) {
  m_posts.insert(bulletinCacheKey(postRoom, postId), content);
}

void BulletinBoardCache::drop(const QString& postRoom, const QString& postId) {
  m_posts.remove(bulletinCacheKey(postRoom, postId));
}

std::optional<Json> BulletinBoardCache::find(const QString& postRoom, const QString& postId) const {
  const auto found = m_posts.constFind(bulletinCacheKey(postRoom, postId));
  if (found == m_posts.cend()) return std::nullopt;
  return *found;
}

// m_posts is built from m_parts, not from the moved-from parameter, so m_parts has to be declared
// before m_posts in the class.
BulletinBoardService::BulletinBoardService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                           backend::AccountDataStore& accountData, plugins::SpaceRecordParts parts)
    : m_state(state),
      m_rooms(rooms),
      m_accountData(accountData),
      m_parts(std::move(parts)),
      m_posts(m_parts.owners, m_parts.history, kBulletinPostType) {}

// One service per account graph: a kept one is returned, otherwise a new one is built and kept.
// The anchor scope stays open until construction is done, and the general owner book is swapped
// for the bulletin plugin's own.
BulletinBoardService& BulletinBoardService::of(backend::AccountGraph& graph) {
  if (BulletinBoardService* existing = graph.kept<BulletinBoardService>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  plugins::SpaceRecordParts parts = plugins::accountSpaceRecordParts(graph);
  parts.owners = plugins::accountOwnerBook(graph, kBulletinPluginId);
  return plugins::keepFamilyService(graph,
                                    std::make_shared<BulletinBoardService>(graph.roomStateAccess(), graph.roomsFacade(),
                                                                           graph.accountDataStore(), std::move(parts)));
}

// Empty when no account id can be had; createPost then leaves the creator unset and markRead does
// nothing.
QString BulletinBoardService::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QDateTime BulletinBoardService::now() const {
  return m_parts.now ? m_parts.now().toUTC() : QDateTime::currentDateTimeUtc();
}

QList<BulletinBoard> BulletinBoardService::loadBoards(const QString& homeRoom) {
  return readBulletinBoards(m_state.readStates(homeRoom, kBulletinConfigType));
}

QList<BulletinBoard> BulletinBoardService::boardsInChannel(const QString& homeRoom, const QString& channelId) {
  return bulletinBoardsInChannel(loadBoards(homeRoom), channelId);
}

std::optional<BulletinBoard> BulletinBoardService::findBoard(const QString& homeRoom, const QString& boardId) {
  for (const BulletinBoard& board : loadBoards(homeRoom)) {
    if (board.id == boardId) return board;
  }
  return std::nullopt;
}

// The board id is the entry's key, so writing the same id again replaces the board's record.
// Creating, moving and deleting all end here.
QCoro::Task<void> BulletinBoardService::writeConfig(QString homeRoom, QString boardId, Json content) {
  co_await m_state.writeState(std::move(homeRoom), kBulletinConfigType, std::move(boardId), std::move(content));
}

QCoro::Task<BulletinBoard> BulletinBoardService::createBoard(QString homeRoom, QString name,
                                                             BulletinTargetType targetType, QString targetId) {
  BulletinBoard board;
  board.id = shared::generateLocalId();
  board.name = std::move(name);
  board.targetType = targetType;
  board.targetId = std::move(targetId);
  // A new board goes to the end: with three boards loaded it gets order 3. The count is taken
  // before the write, so the board does not count itself.
  board.order = loadBoards(homeRoom).size();
  co_await writeConfig(homeRoom, board.id, bulletinBoardToJson(board));
  co_return board;
}

// The record is overwritten with a deletion mark. The board's posts are not touched here.
QCoro::Task<void> BulletinBoardService::deleteBoard(QString homeRoom, QString boardId) {
  Json tombstone = Json::object();
  tombstone["deleted"] = true;
  co_await writeConfig(std::move(homeRoom), std::move(boardId), std::move(tombstone));
}

// Works out a move without writing anything. An unknown board throws a message for the user; the
// same type and the same target together count as unchanged.
BulletinBoardService::MovePlan BulletinBoardService::planMove(const QString& homeRoom, const QString& boardId,
                                                              BulletinTargetType targetType, const QString& targetId) {
  const std::optional<BulletinBoard> found = findBoard(homeRoom, boardId);
  if (!found) throw backend::UserMessageError(QStringLiteral("Eintrag nicht gefunden"));
  MovePlan plan;
  plan.before = *found;
  plan.moved = *found;
  plan.moved.targetType = targetType;
  plan.moved.targetId = targetId;
  plan.unchanged = found->targetType == targetType && found->targetId == targetId;
  return plan;
}

plugins::StateDoor BulletinBoardService::homeRingDoor(const QString& homeRoom) {
  // Both rooms are read and written with the home room's ring, as every reader asks with it;
  // only the accepted versions move, so a member's forged one stays behind.
  plugins::StateDoor door;
  // The type argument is ignored because this door only ever serves posts.
  door.readStates = [this, homeRoom](const QString& room, const QString&) {
    backend::StateContentMap accepted;
    const QMap<QString, Json> posts = acceptedPosts(homeRoom, room);
    for (auto it = posts.cbegin(); it != posts.cend(); ++it) accepted.insert(it.key(), it.value());
    return accepted;
  };
  // Goes through writePost, so a replacement set in m_writePost also receives the writes of a
  // move.
  door.writeState = [this, homeRoom](QString room, const QString&, QString key, Json content) {
    return writePost(std::move(room), std::move(key), std::move(content), homeRoom);
  };
  return door;
}

// Throwing here keeps moveBoard from reaching its config write, so even one failed post leaves the
// board's record pointing at the old place.
void BulletinBoardService::checkMoved(const plugins::MoveCounts& counts) {
  log::devLog(QStringLiteral("[Brett] Umzug ") + kBulletinPostType + QStringLiteral(": ") + counts.text());
  if (counts.failed > 0) {
    throw backend::UserMessageError(QStringLiteral("Umzug unvollständig (") + counts.text() +
                                    QStringLiteral(") — das Brett bleibt, wo es ist. Erneut versuchen setzt fort."));
  }
}

QCoro::Task<plugins::MoveCounts> BulletinBoardService::moveBoard(QString homeRoom, QString boardId,
                                                                 BulletinTargetType targetType, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const MovePlan plan = planMove(homeRoom, boardId, targetType, targetId);
  // Moving a board to where it already is reports zero counts and writes nothing.
  if (plan.unchanged) co_return plugins::MoveCounts{};
  // Every argument is a named value: the compiler destroys temporaries of an awaited call twice.
  const BulletinBoard before = plan.before;
  const QString movedId = plan.moved.id;
  const plugins::StateDoor door = homeRingDoor(homeRoom);
  // Several boards can share one post room, so only entries belonging to the board as it was
  // before the move are taken. The filter holds its own copy of that board.
  const plugins::EntryFilter filter = [before](const QString&, const Json& content) {
    return postContentBelongsTo(content, before);
  };
  // Only the board id is set; the other fields of a post travel unchanged.
  const plugins::EntryTransform withBoard = [movedId](const Json& content) -> std::optional<Json> {
    Json written = content;
    written["board_id"] = toStdString(movedId);
    return written;
  };
  const QString target = postRoomOf(plan.moved, homeRoom);
  const QString source = postRoomOf(plan.before, homeRoom);
  const plugins::MoveCounts counts =
      co_await plugins::moveStateEntries(door, filter, target, homeRoom, kBulletinPostType, source, withBoard);
  // The service may have been destroyed during the await; this check throws before any member is
  // used again.
  guard.check();
  checkMoved(counts);
  // Written last on purpose: until this succeeds, readers still resolve the board to its old room.
  co_await writeConfig(homeRoom, plan.moved.id, bulletinBoardToJson(plan.moved));
  co_return counts;
}

// The ring is the home room even when the posts lie in another room. loadPosts, getPost and moves
// all read through here, so they agree on which versions count.
QMap<QString, Json> BulletinBoardService::acceptedPosts(const QString& homeRoom, const QString& postRoom) {
  return plugins::followRoomState(m_posts, m_state, postRoom, kBulletinPostType, homeRoom, ownUserId(), "created_by");
}

std::optional<BulletinPost> BulletinBoardService::readPost(const QString& postRoom, const QString& postId,
                                                           const Json& content, const QDateTime& now) {
  bool wrongType = false;
  std::optional<BulletinPost> post = bulletinPostFromJson(postId, content, now, &wrongType);
  if (wrongType) {
    // Shared by all instances for the whole run: boards are read again and again, and without it
    // one malformed post would fill the log.
    static QSet<QString> noted;
    const QString key = bulletinCacheKey(postRoom, postId);
    if (!noted.contains(key)) {
      noted.insert(key);
      log::devLog(QStringLiteral("Brett"), QStringLiteral("Notiz ") + postId + QStringLiteral(" in ") + postRoom +
                                               QStringLiteral(" übersprungen: ein Wert hat den falschen Typ"));
    }
  }
  return post;
}

// Merges the accepted state with the pending posts of the same room, then sorts once both are in.
QList<BulletinPost> BulletinBoardService::loadPosts(const QString& homeRoom, const BulletinBoard& board) {
  const QString postRoom = postRoomOf(board, homeRoom);
  QList<BulletinPost> posts;
  const QMap<QString, Json> accepted = acceptedPosts(homeRoom, postRoom);
  posts.reserve(accepted.size());
  // One time for every post without a readable creation time.
  const QDateTime at = now();
  for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
    // Empty content is how deletePost marks a removed post.
    if (isEmptyBulletinContent(it.value())) continue;
    if (!postContentBelongsTo(it.value(), board)) continue;
    if (std::optional<BulletinPost> post = readPost(postRoom, it.key(), it.value(), at)) {
      posts.append(std::move(*post));
    }
  }
  // The iterator is advanced by hand, since erase already returns the next entry.
  for (auto it = m_cache.begin(); it != m_cache.end();) {
    // For "!r:host:p1" the last colon yields the room "!r:host" and the post "p1".
    const qsizetype colon = it.key().lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || it.key().left(colon) != postRoom) {
      ++it;
      continue;
    }
    const QString postId = it.key().mid(colon + 1);
    // A pending post the state now holds is shown from the state.
    if (const auto stored = accepted.constFind(postId); stored != accepted.cend() && !isEmptyBulletinContent(*stored)) {
      it = m_cache.erase(it);
      continue;
    }
    // A pending post of another board in the same room is left out of this list but stays cached
    // for its own board.
    if (postContentBelongsTo(it.value(), board)) {
      if (std::optional<BulletinPost> post = readPost(postRoom, postId, it.value(), at)) {
        posts.append(std::move(*post));
      }
    }
    ++it;
  }
  sortBulletinPosts(posts);
  return posts;
}

qsizetype BulletinBoardService::postCount(const QString& homeRoom, const BulletinBoard& board) {
  return loadPosts(homeRoom, board).size();
}

qsizetype BulletinBoardService::unreadCount(const QString& homeRoom, const BulletinBoard& board) {
  return postCounts(homeRoom, board).unread;
}

// One load serves both numbers: five posts of which two are marked read give posts 5 and unread 3.
// While the marks are not loaded yet, the read set is empty and all posts count as unread.
BulletinBoardService::PostCounts BulletinBoardService::postCounts(const QString& homeRoom, const BulletinBoard& board) {
  const ReadPostIds read = readIds();
  const QList<BulletinPost> posts = loadPosts(homeRoom, board);
  PostCounts counts;
  counts.posts = posts.size();
  counts.unread =
      std::count_if(posts.cbegin(), posts.cend(), [&](const BulletinPost& post) { return !read.contains(post.id); });
  return counts;
}

// The state wins over the pending copy, which is dropped as soon as the state holds the post.
// Nothing checks which board the post belongs to.
std::optional<BulletinPost> BulletinBoardService::getPost(const QString& homeRoom, const QString& postRoom,
                                                          const QString& postId) {
  const QMap<QString, Json> accepted = acceptedPosts(homeRoom, postRoom);
  const auto stored = accepted.constFind(postId);
  if (stored != accepted.cend() && !isEmptyBulletinContent(*stored)) {
    m_cache.drop(postRoom, postId);
    return readPost(postRoom, postId, *stored, now());
  }
  if (const std::optional<Json> pending = m_cache.find(postRoom, postId)) {
    return readPost(postRoom, postId, *pending, now());
  }
  return std::nullopt;
}

QCoro::Task<void> BulletinBoardService::writePost(QString postRoom, QString postId, Json content, QString ring) {
  if (m_writePost) {
    // The copy lives in the coroutine's frame, so the callable survives the await even if the
    // member is replaced meanwhile.
    const WritePost write = m_writePost;
    co_await write(std::move(postRoom), std::move(postId), std::move(content), std::move(ring));
    co_return;
  }
  co_await m_state.writeState(std::move(postRoom), kBulletinPostType, std::move(postId), std::move(content),
                              std::move(ring));
}

QCoro::Task<QString> BulletinBoardService::createPost(QString homeRoom, BulletinBoard board, QString title,
                                                      QString body, bool pinned, qint64 priority) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString postRoom = postRoomOf(board, homeRoom);
  BulletinPost post;
  post.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  post.title = std::move(title);
  post.body = std::move(body);
  post.pinned = pinned;
  post.priority = priority;
  const QString own = ownUserId();
  if (!own.isEmpty()) post.createdBy = own;
  post.createdAt = now();
  Json content = bulletinPostToJson(post, board.id, post.createdAt);
  // Cached before the write, so loadPosts can show the post while the write is still running.
  // After success it stays until a read finds it in the state.
  m_cache.put(postRoom, post.id, content);
  try {
    // If the service is gone, ObjectGone passes straight through, because the cache went with it.
    // Any other failure removes the pending post again, after the guard has confirmed that the
    // service still exists.
    co_await writePost(postRoom, post.id, std::move(content), homeRoom);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    m_cache.drop(postRoom, post.id);
    log::devLog(QStringLiteral("Post creation failed: ") + backend::errorText(std::current_exception()));
    throw;
  }
  co_return std::as_const(post.id);
}

// Reads the post, changes one field and writes the whole post back, since a state entry is
// replaced as a unit. An unknown post ends quietly without a write.
QCoro::Task<void> BulletinBoardService::setPinned(QString homeRoom, BulletinBoard board, QString postId, bool pinned) {
  const QString postRoom = postRoomOf(board, homeRoom);
  std::optional<BulletinPost> post = getPost(homeRoom, postRoom, postId);
  if (!post) co_return;
  post->pinned = pinned;
  co_await writePost(postRoom, postId, bulletinPostToJson(*post, board.id, now()), homeRoom);
}

// Replaces the content with an empty object, which loadPosts and getPost treat as no post.
QCoro::Task<void> BulletinBoardService::deletePost(QString homeRoom, BulletinBoard board, QString postId) {
  const QString postRoom = postRoomOf(board, homeRoom);
  co_await writePost(postRoom, postId, Json::object(), homeRoom);
}

// Parses the marks once and keeps the ids until the watch reports a change. The watch is connected
// before the first read, so a later change cannot leave stale ids behind.
ReadPostIds BulletinBoardService::readIds() {
  if (!m_marksWatch) {
    // Every change of the marks (this device's writes, another device's through sync) drops the
    // parsed ids.
    m_marksWatch = std::make_unique<QObject>();
    // m_marksWatch is only the context object of these connections: destroying it disconnects both
    // lambdas, which capture this.
    backend::AccountDataWatch& watch = m_accountData.watchType(kBulletinReadType);
    QObject::connect(&watch, &backend::AccountDataWatch::contentChanged, m_marksWatch.get(),
                     [this](const Json&) { m_readIds.reset(); });
    QObject::connect(&watch, &backend::AccountDataWatch::contentRemoved, m_marksWatch.get(),
                     [this] { m_readIds.reset(); });
  }
  if (m_readIds) return *m_readIds;
  // Read where the cache holds the marks, not copied out: thousands of them after a while.
  const Json* marks = m_accountData.readInPlace(kBulletinReadType);
  // A miss is asked again on the next read; the fetch lands later.
  if (!marks) return {};
  m_readIds = readPostIds(*marks);
  return *m_readIds;
}

bool BulletinBoardService::isRead(const QString& postId) { return readIds().contains(postId); }

// Loads the current marks, adds this post and writes the whole content back, so marks already
// there are carried into the new version. Without an account id nothing is written.
QCoro::Task<void> BulletinBoardService::markRead(QString postId) {
  if (ownUserId().isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> marks = co_await m_accountData.load(kBulletinReadType);
  guard.check();
  Json content = marksWithRead(marks, postId, now());
  if (m_writeMarks) {
    const WriteMarks write = m_writeMarks;
    co_await write(std::move(content));
    co_return;
  }
  co_await m_accountData.write(kBulletinReadType, std::move(content));
}

bool BulletinBoardService::mayManage(const QString& homeRoom) const { return m_rooms.isAdmin(homeRoom); }

// Asks for admin rights in the room holding the posts, which can differ from the home room that
// mayManage asks about.
bool BulletinBoardService::mayPost(const QString& homeRoom, const BulletinBoard& board) const {
  return m_rooms.isAdmin(postRoomOf(board, homeRoom));
}

}  // namespace diz::club
