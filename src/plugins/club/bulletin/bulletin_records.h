#pragma once

// The bulletin board's records: the boards in the home room ("com.diz.bulletin_board.config",
// state key = board id), the posts in the board's post room ("com.diz.bulletin_board.post", state
// key = a lower-case version-4 UUID) and the account's read marks ("com.diz.bulletin_board.read").
// Contents are written in the tables' key order; a board or post with a value of the wrong type
// is skipped with one developer-log line, so the others stay readable.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace diz::club {

inline const QString kBulletinConfigType = QStringLiteral("com.diz.bulletin_board.config");
inline const QString kBulletinPostType = QStringLiteral("com.diz.bulletin_board.post");
inline const QString kBulletinReadType = QStringLiteral("com.diz.bulletin_board.read");
inline const QString kBulletinPluginId = QStringLiteral("bulletin_board");
// The board list (the room plugin's screen) and the screen of one board ("bulletin_board.board").
inline const QString kBulletinListScreenSource =
    QStringLiteral("qrc:/Vynora/Club/bulletin/qml/BulletinBoardPluginScreen.qml");
inline const QString kBulletinBoardScreenSource =
    QStringLiteral("qrc:/Vynora/Club/bulletin/qml/BulletinBoardScreen.qml");

enum class BulletinTargetType { channel, section };

QString bulletinTargetText(BulletinTargetType type);
// Anything but "section" is a channel.
BulletinTargetType bulletinTargetFromText(const QString& text);

struct BulletinBoard {
  QString id;
  QString name;
  BulletinTargetType targetType = BulletinTargetType::channel;
  QString targetId;
  qint64 order = 0;

  bool operator==(const BulletinBoard&) const = default;
};

// The room the board's posts lie in: the channel, or the home room for a section board.
QString postRoomOf(const BulletinBoard& board, const QString& homeRoom);

struct BulletinPost {
  QString id;
  QString title;
  QString body;
  bool pinned = true;
  qint64 priority = 0;
  std::optional<QString> boardId;
  std::optional<QString> createdBy;
  QDateTime createdAt;

  bool operator==(const BulletinPost&) const = default;
};

inline constexpr qint64 kPriorityNormal = 0;
inline constexpr qint64 kPriorityImportant = 1;
inline constexpr qint64 kPriorityUrgent = 2;

// One board's configuration; none for a tombstone, an empty content, a missing name or a value of
// the wrong type (then `wrongType` is set).
std::optional<BulletinBoard> bulletinBoardFromJson(const QString& id, const Json& content, bool* wrongType = nullptr);
Json bulletinBoardToJson(const BulletinBoard& board);
// The boards of a home room, sorted by order (equal orders by id); broken ones logged once per run.
QList<BulletinBoard> readBulletinBoards(const backend::StateContentMap& entries);
// The channel boards whose channel is the given one, in board order.
QList<BulletinBoard> bulletinBoardsInChannel(const QList<BulletinBoard>& boards, const QString& channelId);

// One post; none for an empty content or a value of the wrong type. A missing or unreadable
// creation time reads as `now`.
std::optional<BulletinPost> bulletinPostFromJson(const QString& id, const Json& content, const QDateTime& now,
                                                 bool* wrongType = nullptr);
// All eight keys in their order; `updatedAt` is the time of this write.
Json bulletinPostToJson(const BulletinPost& post, const QString& boardId, const QDateTime& updatedAt);
// Whether a post with this `board_id` (none: the key is missing) belongs to the board.
bool postBelongsTo(const std::optional<QString>& postBoardId, const BulletinBoard& board);
bool postContentBelongsTo(const Json& content, const BulletinBoard& board);
// Pinned first, then higher priority, then newer.
void sortBulletinPosts(QList<BulletinPost>& posts);

// A tombstone-free reader's test: no object, or an empty one.
bool isEmptyBulletinContent(const Json& content);

// UTC ISO text with milliseconds and "Z".
QString bulletinTimeText(const QDateTime& time);
// The read post ids of the account's read marks; none read when "posts" is missing or no object.
// Made in one pass over the marks, thousands of them after a while: the ASCII ids (every id the
// app writes) lie in one block of text under a table of their places, not one text each; copies
// share it.
class ReadPostIds {
 public:
  ReadPostIds() = default;
  explicit ReadPostIds(const Json& marks);

  bool contains(const QString& postId) const;
  qsizetype size() const { return m_ids ? qsizetype(m_ids->spans.size()) + m_ids->others.size() : 0; }
  bool isEmpty() const { return size() == 0; }

 private:
  struct Span {
    std::size_t hash = 0;
    std::size_t at = 0;
    std::size_t length = 0;
  };
  struct Ids {
    // The ASCII ids, one after the other, and where each one lies.
    std::string texts;
    std::vector<Span> spans;
    // Open addressing over the spans (the place of one + 1; 0: free): a power of two, at most
    // half of it taken.
    std::vector<std::uint32_t> places;
    // The rest, as texts (an id that is no valid UTF-8 reads as its text does).
    QSet<QString> others;

    // The span of the ASCII id, or null; `slot` says where in `places` it stands, or the free
    // place it would take.
    const Span* find(std::string_view id, std::size_t hash, std::size_t& slot) const;
  };
  std::shared_ptr<const Ids> m_ids;
};
ReadPostIds readPostIds(const std::optional<Json>& marks);
ReadPostIds readPostIds(const Json& marks);
// The marks with the post set as read at the time, the other entries kept.
Json marksWithRead(const std::optional<Json>& marks, const QString& postId, const QDateTime& at);

}  // namespace diz::club
